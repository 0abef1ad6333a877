#pragma once

#include <tessaly/widgets/model_outline.h>
#include <tessaly/widgets/outline_tree_p.h>

#include <QHash>
#include <QList>
#include <QLoggingCategory>

class QKeyEvent;
class QMenu;
class QTreeWidgetItem;

Q_DECLARE_LOGGING_CATEGORY(lcModelOutline)

namespace tessaly {

class ModelOutlineWidgetPrivate;

/// The model outline's tree: Delete asks for the selected top-level shapes to be
/// deleted, F2 renames the current row.
class ModelOutlineTree : public OutlineTree
{
    Q_OBJECT

public:
    explicit ModelOutlineTree(ModelOutlineWidgetPrivate *outer, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    ModelOutlineWidgetPrivate *const _outer;
};

class ModelOutlineWidgetPrivate
{
public:
    explicit ModelOutlineWidgetPrivate(ModelOutlineWidget *q);

    void _setup_ui();
    void _delete_selected_shapes(const QStringList &shape_ids);

    // Rows and registry bookkeeping (model_outline_items.cpp)
    QTreeWidgetItem *_create_tree_item(const QString &shape_id, std::optional<ormund::ShapeType> shape_type,
                                       const QString &name, bool is_component = false) const;
    void _clear_component_items(QTreeWidgetItem *parent);
    bool _add_component_items(QTreeWidgetItem *parent_item, const QList<ormund::ManagedShapePtr> &components);
    std::optional<ormund::ShapeType> _get_shape_type_for_id(const QString &shape_id) const;
    void _update_row(const QString &shape_id, const ormund::ManagedShape &managed_shape);

    // Check boxes, rename and selection (model_outline_items.cpp)
    void _on_item_changed(QTreeWidgetItem *item, int column);
    void _on_item_selection_changed();
    void _set_row_text(QTreeWidgetItem *item, const QString &text);

    // Menus (model_outline_menus.cpp)
    void _on_context_menu(const QPoint &position);
    void _show_sketch_component_context_menu(const QString &sketch_id, const QPoint &global_pos);
    void _build_create_shape_menu(QMenu *parent_menu);
    void _build_and_exec_context_menu(const QStringList &shape_ids, const QPoint &global_pos);
    void _fill_single_shape_menu(QMenu *menu, const QString &shape_id);
    void _fill_many_shapes_menu(QMenu *menu, const QStringList &shape_ids);

    ModelOutlineWidget *const q;
    /// Shape id to its row, top-level and component rows alike; an id leaves with its row.
    QHash<QString, QTreeWidgetItem *> _shapes;
    /// Shape id to the name the outline was last given for it, for the ids of _shapes.
    QHash<QString, QString> _item_names;
    /// Automatic names handed out since construction or the last clear_all().
    int _shape_counter = 0;
    ModelOutlineTree *tree = nullptr;
};

} // namespace tessaly
