// The model outline in a dock beside the viewport, wired to the registry and the viewport.
#include "workbench_window.h"

#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/model_outline.h>
#include <tessaly/widgets/solid_viewport.h>

#include <QDockWidget>
#include <QHash>
#include <QMenu>
#include <QStatusBar>

#include <algorithm>
#include <functional>

// Has to run before _connect_outline, which reads the _outline pointer set here. The dock is a
// child of the window and the outline a child of the dock, so both go with the window. The object
// name is a key: _arrange_docks and _build_view_menu find the dock by it and pass over it if the
// name differs.
void WorkbenchWindow::_build_outline_dock()
{
    auto *dock = new QDockWidget(tr("Outline"), this);
    dock->setObjectName(QStringLiteral("outline_dock"));
    _outline = new tessaly::ModelOutlineWidget(dock);
    dock->setWidget(_outline);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    // A first width only: _arrange_docks sets 420 once it finds the inspector dock as well.
    resizeDocks({dock}, {240}, Qt::Horizontal);
}

// Rows follow the registry's signals, while the outline's own requests go to the window or the
// registry. The viewport has to exist by now if it is to be wired: without one, the registry and
// request connections still stand, but visibility and the context menu stay unconnected.
void WorkbenchWindow::_connect_outline()
{
    tessaly::ShapeRegistry *registry = _registry.get();
    tessaly::ModelOutlineWidget *outline = _outline;
    connect(registry, &tessaly::ShapeRegistry::shape_created, outline, &tessaly::ModelOutlineWidget::on_shape_created);
    connect(registry, &tessaly::ShapeRegistry::shape_updated, outline, &tessaly::ModelOutlineWidget::on_shape_updated);
    connect(registry, &tessaly::ShapeRegistry::shape_removed, outline, &tessaly::ModelOutlineWidget::on_shape_removed);
    connect(registry, &tessaly::ShapeRegistry::all_cleared, outline, &tessaly::ModelOutlineWidget::on_all_cleared);

    // Goes through the window and not straight to the registry, because a declined name needs an
    // answer to the row.
    connect(outline, &tessaly::ModelOutlineWidget::shape_rename_requested, this,
            &WorkbenchWindow::_rename_from_outline);
    // Only the registry is told; the outline hears of the removal through shape_removed, like one
    // that started elsewhere.
    connect(outline, &tessaly::ModelOutlineWidget::shape_deleted, this,
            [registry](const QString &shape_id) { registry->remove_shape(shape_id); });
    _connect_outline_requests();

    if (!_viewport)
        return;
    // Neither side echoes a programmatic visibility change, so both directions can be
    // connected at once; the selection goes through the window (workbench_selection.cpp).
    connect(outline, &tessaly::ModelOutlineWidget::shape_visibility_changed, _viewport,
            &tessaly::SolidViewport::set_shape_visibility);
    // The viewport shows no menu of its own: the outline's menu answers its requests.
    connect(_viewport, &tessaly::SolidViewport::context_menu_requested, outline,
            &tessaly::ModelOutlineWidget::show_context_for_shape_ids);
}

void WorkbenchWindow::_connect_outline_requests()
{
    using Outline = tessaly::ModelOutlineWidget;
    tessaly::ShapeRegistry *registry = _registry.get();
    connect(_outline, &Outline::shape_creation_requested, this, &WorkbenchWindow::_create_primitive);
    // The normal is the unit vector along the axis the plane's name lacks: XY gives (0, 0, 1), YZ
    // gives (1, 0, 0). XZ gives (0, 1, 0), the positive axis, although X cross Z points along -Y.
    connect(_outline, &Outline::create_standard_plane_requested, this, [this, registry](ormund::StandardPlane plane) {
        ormund::PlaneProperties props;
        props.standard_plane = ormund::to_value(plane);
        props.normal_x = plane == ormund::StandardPlane::YZ ? 1.0 : 0.0;
        props.normal_y = plane == ormund::StandardPlane::XZ ? 1.0 : 0.0;
        props.normal_z = plane == ormund::StandardPlane::XY ? 1.0 : 0.0;
        _select_new_shape(registry->create_plane(props));
    });
    // The prompt is given no id, so the selection has to be made before it opens.
    connect(_outline, &Outline::shape_fillet_requested, this, [this](const QString &shape_id) {
        _select_shapes({shape_id});
        _open_fillet_prompt();
    });
    // This prompt and the polyline one get the id too; selecting first keeps the window's
    // selection on the shape being rounded.
    connect(_outline, &Outline::shape_corner_round_requested, this, [this](const QString &shape_id) {
        _select_shapes({shape_id});
        _open_corner_round_prompt(shape_id);
    });
    connect(_outline, &Outline::shape_polyline_round_requested, this, [this](const QString &shape_id) {
        _select_shapes({shape_id});
        _open_polyline_round_prompt(shape_id);
    });

    // Requests this workbench has no operation for.
    const auto unavailable = [this](const QString &operation) {
        // The name is captured by value: the argument is a temporary, gone long before the signal
        // comes. Taking no parameters lets one handler fit signals with different arguments, which
        // connect drops.
        return [this, operation] { _report_unavailable(operation); };
    };
    connect(_outline, &Outline::shapes_union_requested, this, unavailable(tr("Union")));
    connect(_outline, &Outline::shapes_subtract_requested, this, unavailable(tr("Subtraction")));
    connect(_outline, &Outline::export_step_requested, this, unavailable(tr("STEP export")));
    connect(_outline, &Outline::export_iges_requested, this, unavailable(tr("IGES export")));
    connect(_outline, &Outline::import_requested, this, unavailable(tr("Import")));
    connect(_outline, &Outline::shape_split_to_faces_requested, this, unavailable(tr("Splitting to surfaces")));
    connect(_outline, &Outline::shape_array_requested, this, unavailable(tr("Arrays")));
    connect(_outline, &Outline::shape_extrude_requested, this, unavailable(tr("Extrusion")));
    connect(_outline, &Outline::create_plane_from_face_requested, this, unavailable(tr("Planes from faces")));
    connect(_outline, &Outline::create_plane_from_viewport_face_requested, this, unavailable(tr("Planes from faces")));
    connect(_outline, &Outline::create_arbitrary_plane_requested, this, unavailable(tr("Custom planes")));
    connect(_outline, &Outline::open_sketch_requested, this, unavailable(tr("Sketching")));
    // The one request among these that has an operation behind it.
    connect(_outline, &Outline::draw_polyline_requested, this, &WorkbenchWindow::_draw_polyline);
    connect(_outline, &Outline::shape_decompose_requested, this, unavailable(tr("Decomposition")));
}

// Expects a name already translated, which fills the place in the sentence: "Union" gives "Union
// is not available in this example."
void WorkbenchWindow::_report_unavailable(const QString &operation)
{
    statusBar()->showMessage(tr("%1 is not available in this example.").arg(operation), MESSAGE_TIME_MS);
}

// Works on the entries the menu holds at the time of the call; entries added later need another
// call. Matching is by displayed text, so an entry whose wording changes, or is translated, no
// longer matches and stays enabled.
void WorkbenchWindow::_disable_unavailable_entries(QMenu *menu)
{
    // Entries of the outlines' menus this example has no operation for, by their path
    // through the menus; the boolean entries by the start of their text.
    static const QStringList unavailable{
        QStringLiteral("Create Shape>Surface Shapes>Rectangle"),
        QStringLiteral("Create Shape>Surface Shapes>Circle"),
        QStringLiteral("Create Shape>Reference Planes>Custom Plane..."),
        QStringLiteral("Import ZARN File..."),
        QStringLiteral("Modify Shape>Split to Surfaces"),
        QStringLiteral("Modify Shape>Create Array"),
        QStringLiteral("Modify Shape>Extrude..."),
        QStringLiteral("Create Plane>From Viewport Selection..."),
        QStringLiteral("Create Plane>From This Face"),
        QStringLiteral("Open Sketch"),
        QStringLiteral("Edit Sketch"),
        QStringLiteral("Decompose / Unbox"),
        QStringLiteral("Export Shape>Export as STEP..."),
        QStringLiteral("Export Shape>Export as IGES..."),
    };
    // What follows the parenthesis may vary, so only the start is compared. Keeping the
    // parenthesis in it leaves out longer names: "Union All" would not match.
    static const QStringList unavailable_starts{
        QStringLiteral("Boolean Operations>Union ("),
        QStringLiteral("Boolean Operations>Subtract ("),
    };
    // Entries whose tool tip says more than that they are not available.
    static const QHash<QString, const char *> reasons{
        {QStringLiteral("Create Shape>Surface Shapes>Rectangle"),
         QT_TR_NOOP("Not available in this example: the model has no operation that makes a rectangle surface")},
        {QStringLiteral("Create Shape>Surface Shapes>Circle"),
         QT_TR_NOOP("Not available in this example: the model has no operation that makes a circle surface")},
    };
    // A std::function because the lambda calls itself by name; capturing by reference is enough,
    // as it runs only within this call.
    const std::function<void(QMenu *, const QString &)> walk = [&](QMenu *level, const QString &path) {
        // Menus hide their entries' tool tips by default, and a submenu does not take the setting
        // from its parent.
        level->setToolTipsVisible(true);
        for (QAction *action : level->actions()) {
            // text() returns a copy, so the entry keeps its mnemonic. "&Create Shape" becomes
            // "Create Shape", its submenu is walked with "Create Shape>", and two levels down
            // "Circle" completes "Create Shape>Surface Shapes>Circle".
            const QString entry = path + action->text().remove(QLatin1Char('&'));
            // A submenu is entered, never disabled itself, even when every entry in it is off.
            if (QMenu *sub = action->menu()) {
                walk(sub, entry + QLatin1Char('>'));
                continue;
            }
            const bool off = unavailable.contains(entry)
                || std::any_of(unavailable_starts.cbegin(), unavailable_starts.cend(),
                               [&](const QString &start) { return entry.startsWith(start); });
            if (off) {
                action->setEnabled(false);
                // The hash holds untranslated literals, marked for translation; tr looks them up
                // when the tip is set.
                const char *reason = reasons.value(entry, QT_TR_NOOP("Not available in this example"));
                action->setToolTip(tr(reason));
            }
        }
    };
    // With an empty starting path, top-level entries match by their text alone, as "Open Sketch"
    // does.
    walk(menu, QString());
}

// When the registry declines, its unchanged record is handed to the slot that shape_updated
// normally calls. The call is direct, so no other listener of the registry is stirred. If the
// shape is gone by then, nothing is done.
void WorkbenchWindow::_rename_from_outline(const QString &shape_id, const QString &name)
{
    if (_registry->rename_shape(shape_id, name))
        return;
    // Declined: give the row its name back.
    if (const ormund::ManagedShapePtr shape = _registry->get_shape(shape_id))
        _outline->on_shape_updated(shape_id, shape);
}
