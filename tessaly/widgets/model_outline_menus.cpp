// The create-shape, sketch-component and shape context menus of the model outline.
#include "model_outline_p.h"

#include <tessaly/resources/glyph_source.h>

#include <QMenu>

using ormund::ShapeType;
using ormund::StandardPlane;

namespace tessaly {
namespace {

// Label and type of an entry whose choice is sent out through shape_creation_requested().
struct CreateEntry {
    const char *text;
    ShapeType type;
};

// The order here is the order in the submenu.
constexpr CreateEntry VOLUME_ENTRIES[] = {
    {"Box", ShapeType::BOX},   {"Sphere", ShapeType::SPHERE}, {"Cylinder", ShapeType::CYLINDER},
    {"Cone", ShapeType::CONE}, {"Torus", ShapeType::TORUS},
};

constexpr CreateEntry SURFACE_ENTRIES[] = {
    {"Rectangle", ShapeType::RECTANGLE},
    {"Circle", ShapeType::CIRCLE},
};

// Standard planes need their own entry type because their signal carries an ormund::StandardPlane
// and not a shape type.
struct PlaneEntry {
    const char *text;
    StandardPlane plane;
};

constexpr PlaneEntry STANDARD_PLANE_ENTRIES[] = {
    {"Top Plane (XZ)", StandardPlane::XZ},
    {"Front Plane (XY)", StandardPlane::XY},
    {"Right Plane (YZ)", StandardPlane::YZ},
};

// Icon names are plain string literals, so reading them as Latin-1 is enough.
QIcon icon(const char *name)
{
    return get_icon(QLatin1String(name));
}

} // namespace

// Hangs the "Create Shape" tree of submenus under the given menu, which owns them, so they go when
// it is deleted. Volumes and surfaces share one signal that carries the type. The polyline, the
// standard planes and the custom plane each have a signal of their own.
void ModelOutlineWidgetPrivate::_build_create_shape_menu(QMenu *parent_menu)
{
    ModelOutlineWidget *outline = q;
    QMenu *create = parent_menu->addMenu(QStringLiteral("Create Shape"));

    QMenu *volumes = create->addMenu(QStringLiteral("Volume Shapes"));
    for (const CreateEntry &entry : VOLUME_ENTRIES) {
        // The lambda captures this copy by value. It runs after the loop has ended, when a
        // captured reference to the loop variable would no longer be valid.
        const ShapeType type = entry.type;
        _add_menu_entry(volumes, _get_icon_for_type(type), QLatin1String(entry.text),
                        [outline, type] { Q_EMIT outline->shape_creation_requested(type); });
    }

    QMenu *surfaces = create->addMenu(QStringLiteral("Surface Shapes"));
    for (const CreateEntry &entry : SURFACE_ENTRIES) {
        const ShapeType type = entry.type;
        _add_menu_entry(surfaces, _get_icon_for_type(type), QLatin1String(entry.text),
                        [outline, type] { Q_EMIT outline->shape_creation_requested(type); });
    }

    QMenu *curves = create->addMenu(QStringLiteral("Curves"));
    // A polyline is asked for with draw_polyline_requested(), which carries no type, and not with
    // shape_creation_requested() as the volumes and surfaces are.
    _add_menu_entry(curves, _get_icon_for_type(ShapeType::POLYLINE), QStringLiteral("Polyline"),
                    [outline] { Q_EMIT outline->draw_polyline_requested(); });

    QMenu *planes = create->addMenu(QStringLiteral("Reference Planes"));
    for (const PlaneEntry &entry : STANDARD_PLANE_ENTRIES) {
        const StandardPlane plane = entry.plane;
        _add_menu_entry(planes, _get_icon_for_type(ShapeType::PLANE), QLatin1String(entry.text),
                        [outline, plane] { Q_EMIT outline->create_standard_plane_requested(plane); });
    }
    planes->addSeparator();
    _add_menu_entry(planes, icon("compass"), QStringLiteral("Custom Plane..."),
                    [outline] { Q_EMIT outline->create_arbitrary_plane_requested(); });
}

// The menu of a sketch shown under another shape. It acts on the id passed in, whatever is
// selected, and offers no deletion or export.
void ModelOutlineWidgetPrivate::_show_sketch_component_context_menu(const QString &sketch_id, const QPoint &global_pos)
{
    ModelOutlineWidget *outline = q;
    auto *menu = new QMenu(q);
    _add_menu_entry(menu, icon("pencil"), QStringLiteral("Edit Sketch"),
                    [outline, sketch_id] { Q_EMIT outline->open_sketch_requested(sketch_id); });
    _exec_and_delete_menu(menu, global_pos);
}

void ModelOutlineWidgetPrivate::_on_context_menu(const QPoint &position)
{
    const QPoint global_pos = tree->viewport()->mapToGlobal(position);
    // itemAt() expects viewport coordinates, so it takes the position as it came and not the
    // mapped one.
    const QTreeWidgetItem *item = tree->itemAt(position);
    // Here the row under the pointer decides, before the selection is looked at. A top-level
    // sketch does not match and gets the single-shape menu, where its type brings up "Edit
    // Sketch".
    if (item && item->parent() && _row_shape_type(item) == ShapeType::SKETCH) {
        const QString sketch_id = _row_shape_id(item);
        // A sketch row without an id falls through to the menu for the selection.
        if (!sketch_id.isEmpty()) {
            _show_sketch_component_context_menu(sketch_id, global_pos);
            return;
        }
    }
    _build_and_exec_context_menu(_row_ids(tree->selectedItems(), true), global_pos);
}

// Picks the menu by the number of ids: none gives creation and import, one gives the entries for
// its type, two or more give booleans and deletion. It does not check whether the ids have rows.
void ModelOutlineWidgetPrivate::_build_and_exec_context_menu(const QStringList &shape_ids, const QPoint &global_pos)
{
    auto *menu = new QMenu(q);
    if (shape_ids.isEmpty()) {
        ModelOutlineWidget *outline = q;
        _build_create_shape_menu(menu);
        menu->addSeparator();
        _add_menu_entry(menu, icon("upload"), QStringLiteral("Import ZARN File..."),
                        [outline] { Q_EMIT outline->import_requested(); });
    } else if (shape_ids.size() == 1) {
        _fill_single_shape_menu(menu, shape_ids.first());
    } else {
        _fill_many_shapes_menu(menu, shape_ids);
    }
    _exec_and_delete_menu(menu, global_pos);
}

// The type found for the id decides which groups appear between creation at the top and export and
// deletion at the bottom. The id of a component row has no type here, so the groups that compare
// with a fixed type are left out for it.
void ModelOutlineWidgetPrivate::_fill_single_shape_menu(QMenu *menu, const QString &shape_id)
{
    ModelOutlineWidget *outline = q;
    const std::optional<ShapeType> selected_type = _get_shape_type_for_id(shape_id);
    const bool volume = ormund::is_volume_type(selected_type);

    _build_create_shape_menu(menu);

    QMenu *modify = nullptr;
    // Makes the separator and the submenu on the first call and returns the same submenu
    // afterwards, so a type without a matching entry leaves no empty "Modify Shape" behind. A
    // volume calls it three times or more and still gets one submenu. The lambda refers to a local
    // variable, so it must not be kept beyond this method.
    const auto modify_menu = [menu, &modify] {
        if (!modify) {
            menu->addSeparator();
            modify = menu->addMenu(QStringLiteral("Modify Shape"));
        }
        return modify;
    };
    if (volume) {
        _add_menu_entry(modify_menu(), icon("scissors"), QStringLiteral("Split to Surfaces"),
                        [outline, shape_id] { Q_EMIT outline->shape_split_to_faces_requested(shape_id); });
        _add_menu_entry(modify_menu(), _get_icon_for_type(ShapeType::ARRAY), QStringLiteral("Create Array"),
                        [outline, shape_id] { Q_EMIT outline->shape_array_requested(shape_id); });
        _add_menu_entry(modify_menu(), _get_icon_for_type(ShapeType::FILLET), QStringLiteral("Apply Fillet..."),
                        [outline, shape_id] { Q_EMIT outline->shape_fillet_requested(shape_id); });
    }
    if (selected_type == ShapeType::RECTANGLE) {
        _add_menu_entry(modify_menu(), _get_icon_for_type(ShapeType::CORNER_ROUND),
                        QStringLiteral("Apply Corner Round..."),
                        [outline, shape_id] { Q_EMIT outline->shape_corner_round_requested(shape_id); });
    }
    if (selected_type == ShapeType::POLYLINE) {
        _add_menu_entry(modify_menu(), _get_icon_for_type(ShapeType::POLYLINE_ROUND),
                        QStringLiteral("Apply Polyline Round..."),
                        [outline, shape_id] { Q_EMIT outline->shape_polyline_round_requested(shape_id); });
    }
    // Independent of the checks above: a type can get this entry next to another one in the same
    // submenu.
    if (ormund::is_extrude_source_type(selected_type)) {
        _add_menu_entry(modify_menu(), _get_icon_for_type(ShapeType::EXTRUDE), QStringLiteral("Extrude..."),
                        [outline, shape_id] { Q_EMIT outline->shape_extrude_requested(shape_id); });
    }

    // The outer condition is the union of the two inner ones, so the submenu is not created
    // without an entry to fill it.
    if (volume || selected_type == ShapeType::FACE) {
        menu->addSeparator();
        QMenu *planes = menu->addMenu(QStringLiteral("Create Plane"));
        if (volume) {
            // The id names the volume, not a face. The face itself is still to be chosen in the
            // viewport, unlike the entry below, where the shape is the face.
            _add_menu_entry(planes, icon("target"), QStringLiteral("From Viewport Selection..."), [outline, shape_id] {
                Q_EMIT outline->create_plane_from_viewport_face_requested(shape_id);
            });
        }
        if (selected_type == ShapeType::FACE) {
            _add_menu_entry(planes, _get_icon_for_type(ShapeType::FACE), QStringLiteral("From This Face"),
                            [outline, shape_id] { Q_EMIT outline->create_plane_from_face_requested(shape_id); });
        }
    }
    if (selected_type == ShapeType::PLANE) {
        menu->addSeparator();
        // Planes and sketches share open_sketch_requested(), so the receiver has to tell from the
        // id which of the two it was given.
        _add_menu_entry(menu, icon("pencil"), QStringLiteral("Open Sketch"),
                        [outline, shape_id] { Q_EMIT outline->open_sketch_requested(shape_id); });
    }
    if (selected_type == ShapeType::SKETCH) {
        menu->addSeparator();
        _add_menu_entry(menu, icon("pencil"), QStringLiteral("Edit Sketch"),
                        [outline, shape_id] { Q_EMIT outline->open_sketch_requested(shape_id); });
    }
    if (ormund::is_decomposable_type(selected_type)) {
        menu->addSeparator();
        _add_menu_entry(menu, icon("ungroup"), QStringLiteral("Decompose / Unbox"),
                        [outline, shape_id] { Q_EMIT outline->shape_decompose_requested(shape_id); });
    }

    // From here on the entries do not depend on the type, so a shape of unknown type can still be
    // exported and deleted.
    menu->addSeparator();
    QMenu *exports = menu->addMenu(QStringLiteral("Export Shape"));
    _add_menu_entry(exports, icon("download"), QStringLiteral("Export as STEP..."),
                    [outline, shape_id] { Q_EMIT outline->export_step_requested(shape_id); });
    _add_menu_entry(exports, icon("download"), QStringLiteral("Export as IGES..."),
                    [outline, shape_id] { Q_EMIT outline->export_iges_requested(shape_id); });

    menu->addSeparator();
    // Goes through the same helper as the Delete key, with a list of one id, so both ways emit
    // shape_deleted() alike.
    _add_menu_entry(menu, icon("trash-2"), QStringLiteral("Delete Shape"),
                    [this, shape_id] { _delete_selected_shapes({shape_id}); });
}

// Takes the ids as given, without looking at types or at whether a row is a component. Three ids
// give "Union (3 shapes)", "Subtract (3 shapes)" and "Delete 3 Shapes".
void ModelOutlineWidgetPrivate::_fill_many_shapes_menu(QMenu *menu, const QStringList &shape_ids)
{
    ModelOutlineWidget *outline = q;
    const QString count = QString::number(shape_ids.size());
    QMenu *booleans = menu->addMenu(QStringLiteral("Boolean Operations"));
    _add_menu_entry(booleans, _get_icon_for_type(ShapeType::UNION), QStringLiteral("Union (%1 shapes)").arg(count),
                    [outline, shape_ids] { Q_EMIT outline->shapes_union_requested(shape_ids); });
    // The list goes out in the order it came in, which matters here because a subtraction, unlike
    // a union, depends on the order of its operands.
    _add_menu_entry(booleans, _get_icon_for_type(ShapeType::SUBTRACTION),
                    QStringLiteral("Subtract (%1 shapes)").arg(count),
                    [outline, shape_ids] { Q_EMIT outline->shapes_subtract_requested(shape_ids); });
    menu->addSeparator();
    _add_menu_entry(menu, icon("trash-2"), QStringLiteral("Delete %1 Shapes").arg(count),
                    [this, shape_ids] { _delete_selected_shapes(shape_ids); });
}

void ModelOutlineWidget::show_context_for_shape_ids(const QStringList &shape_ids, const QPoint &global_pos)
{
    // Skips the check for a sketch under the pointer made in _on_context_menu(), so the id of a
    // sketch component gets the general single-shape menu here.
    d->_build_and_exec_context_menu(shape_ids, global_pos);
}

} // namespace tessaly
