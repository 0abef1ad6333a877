/*
 * Builds the model outline around its tree and turns key presses into deletions and in-place
 * edits. The tree's signals run into handlers of the private object, which answer with signals of
 * the widget and leave the model alone. The handlers share two tables keyed by shape id, one for
 * rows and one for names, and callbacks on leaving rows keep both in step with the tree. The
 * private object must exist before _setup_ui() runs, because the tree keeps a pointer to it.
 */
#include "model_outline_p.h"

#include <QKeyEvent>

Q_LOGGING_CATEGORY(lcModelOutline, "tessaly.widgets.model_outline")

namespace tessaly {

ModelOutlineTree::ModelOutlineTree(ModelOutlineWidgetPrivate *outer, QWidget *parent)
    : OutlineTree(parent)
    , _outer(outer)
{
}

void ModelOutlineTree::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        // Without ids to delete, the key press is not consumed here and goes on to the base class
        // at the end.
        const QStringList shape_ids = _row_ids(selectedItems(), true);
        if (!shape_ids.isEmpty()) {
            _outer->_delete_selected_shapes(shape_ids);
            event->accept();
            return;
        }
    } else if (event->key() == Qt::Key_F2) {
        QTreeWidgetItem *item = currentItem();
        // Component rows lack the editable flag, so F2 opens no editor on them and is passed on.
        if (item && item->flags().testFlag(Qt::ItemIsEditable)) {
            editItem(item, 0);
            event->accept();
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

ModelOutlineWidgetPrivate::ModelOutlineWidgetPrivate(ModelOutlineWidget *q)
    : q(q)
{
}

void ModelOutlineWidgetPrivate::_setup_ui()
{
    tree = new ModelOutlineTree(this);
    QObject::connect(tree, &QTreeWidget::customContextMenuRequested, q,
                     [this](const QPoint &position) { _on_context_menu(position); });
    QObject::connect(tree, &QTreeWidget::itemChanged, q,
                     [this](QTreeWidgetItem *item, int column) { _on_item_changed(item, column); });
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, q, [this] { _on_item_selection_changed(); });
    // Rows leave through the outline or through whoever holds its tree: forget their ids.
    tree->follow_leaving_rows(
        [this](QTreeWidgetItem *row) {
            // An empty result means no id was given up, so the name table stays as it is.
            const QString shape_id = _forget_row(_shapes, row);
            if (!shape_id.isEmpty()) {
                _item_names.remove(shape_id);
            }
        },
        [this] {
            _shapes.clear();
            _item_names.clear();
        });
    _lay_out_outline(q, QStringLiteral("Model Outline"), tree);
}

void ModelOutlineWidgetPrivate::_delete_selected_shapes(const QStringList &shape_ids)
{
    for (const QString &shape_id : shape_ids) {
        Q_EMIT q->shape_deleted(shape_id);
    }
}

ModelOutlineWidget::ModelOutlineWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<ModelOutlineWidgetPrivate>(this))
{
    d->_setup_ui();
}

ModelOutlineWidget::~ModelOutlineWidget()
{
    // The tree outlives d while QWidget deletes its children: cut its reports first.
    QObject::disconnect(d->tree, nullptr, this, nullptr);
    // The row callbacks are not Qt connections, so disconnect() does not reach them. They capture
    // the private object and have to be replaced by empty ones separately.
    d->tree->follow_leaving_rows({}, {});
}

QTreeWidget *ModelOutlineWidget::tree() const
{
    return d->tree;
}

} // namespace tessaly
