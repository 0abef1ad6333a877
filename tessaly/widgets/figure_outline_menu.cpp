// The context menu of the figure outline.
#include "figure_outline_p.h"

#include <tessaly/resources/glyph_source.h>

#include <QMenu>

using ormund::ShapeType;

namespace tessaly {
namespace {

// One row of the table below: the label shown in the menu and the type sent out with
// create_shape_requested().
struct AddEntry {
    const char *text;
    ShapeType type;
};

// The menu lists these entries in the order of the table, and an entry added here needs no further
// code.
constexpr AddEntry ADD_ENTRIES[] = {
    {"Add Rectangle", ShapeType::RECTANGLE},
    {"Add Circle", ShapeType::CIRCLE},
    {"Add Line", ShapeType::LINE},
    {"Add Arc", ShapeType::ARC},
    {"Add Polyline", ShapeType::SKETCH_POLYLINE},
};

} // namespace

void FigureOutlineWidgetPrivate::_on_context_menu(const QPoint &position)
{
    // The position comes in viewport coordinates, so it is mapped through the viewport and not
    // through the tree itself, whose frame would shift the menu. The selection decides what the
    // menu acts on, not the row under the pointer.
    q->show_context_for_shape_ids(_row_ids(tree->selectedItems()), tree->viewport()->mapToGlobal(position));
}

void FigureOutlineWidget::show_context_for_shape_ids(const QStringList &shape_ids, const QPoint &global_pos)
{
    FigureOutlineWidget *outline = this;
    auto *menu = new QMenu(this);

    // Booleans and decomposition work on this filtered list, deletion on the list as given. An
    // unknown id looks up as null and is dropped here. Example: two top-level ids and one child id
    // give "Delete 3 Shapes" but "Union (2 shapes)".
    QStringList top_level_ids;
    for (const QString &shape_id : shape_ids) {
        const QTreeWidgetItem *row = d->_shapes.value(shape_id);
        if (row && !row->parent()) {
            top_level_ids.append(shape_id);
        }
    }

    if (!shape_ids.isEmpty()) {
        const QString text = shape_ids.size() == 1 ? QStringLiteral("Delete Shape")
                                                   : QStringLiteral("Delete %1 Shapes").arg(shape_ids.size());
        // The lambda holds its own copy of the list, so a slot that removes rows or changes the
        // selection during the loop does not disturb it.
        _add_menu_entry(menu, get_icon(QStringLiteral("trash-2")), text, [outline, shape_ids] {
            for (const QString &shape_id : shape_ids) {
                Q_EMIT outline->shape_deleted(shape_id);
            }
        });

        if (top_level_ids.size() >= 2) {
            const QString count = QString::number(top_level_ids.size());
            QMenu *booleans = menu->addMenu(QStringLiteral("Boolean Operations"));
            _add_menu_entry(booleans, _get_icon_for_type(ShapeType::UNION),
                            QStringLiteral("Union (%1 shapes)").arg(count),
                            [outline, top_level_ids] { Q_EMIT outline->shapes_union_requested(top_level_ids); });
            _add_menu_entry(booleans, _get_icon_for_type(ShapeType::SUBTRACTION),
                            QStringLiteral("Subtract (%1 shapes)").arg(count),
                            [outline, top_level_ids] { Q_EMIT outline->shapes_subtract_requested(top_level_ids); });
        } else if (top_level_ids.size() == 1) {
            const QString shape_id = top_level_ids.first();
            // A row without a type gives an empty optional, which equals neither type, so it gets
            // no decompose entry.
            const std::optional<ShapeType> type = _row_shape_type(d->_shapes.value(shape_id));
            if (type == ShapeType::UNION || type == ShapeType::SUBTRACTION) {
                _add_menu_entry(menu, get_icon(QStringLiteral("ungroup")), QStringLiteral("Decompose / Unbox"),
                                [outline, shape_id] { Q_EMIT outline->shape_decompose_requested(shape_id); });
            }
        }
        menu->addSeparator();
    }

    for (const AddEntry &entry : ADD_ENTRIES) {
        const ShapeType type = entry.type;
        _add_menu_entry(menu, _get_icon_for_type(type), QLatin1String(entry.text),
                        [outline, type] { Q_EMIT outline->create_shape_requested(type); });
    }
    _exec_and_delete_menu(menu, global_pos);
}

} // namespace tessaly
