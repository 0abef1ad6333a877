/*
 * Shows shapes as rows of a tree and turns what the user does there into signals carrying shape
 * ids. Each row holds its id in Qt::UserRole, and the map _shapes leads from an id back to its
 * row; the two have to stay in step. Rows enter through add_shape, while ids are forgotten through
 * callbacks that the tree runs when rows leave. The on_ slots translate records into these row
 * operations. Changes made by code to a name or check state block the tree's signals, so they are
 * not reported as user actions.
 */
#include "figure_outline_p.h"

#include <QKeyEvent>
#include <QSignalBlocker>

Q_LOGGING_CATEGORY(lcFigureOutline, "tessaly.widgets.figure_outline")

namespace tessaly {
namespace {

// Only top-level rows can be checked and dragged; component rows can just be selected.
constexpr Qt::ItemFlags TOP_LEVEL_FLAGS =
    Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled;
constexpr Qt::ItemFlags CHILD_FLAGS = Qt::ItemIsEnabled | Qt::ItemIsSelectable;

} // namespace

FigureOutlineTree::FigureOutlineTree(FigureOutlineWidget *outer, QWidget *parent)
    : OutlineTree(parent)
    , _outer(outer)
{
}

// Delete removes no row here; it emits shape_deleted for each selected id and leaves the removal
// to the receivers. Other keys, or a selection without ids, go to the base class.
void FigureOutlineTree::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Delete) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    const QStringList shape_ids = _row_ids(selectedItems());
    if (shape_ids.isEmpty()) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    // Walks over ids collected beforehand, not over items, because a slot may delete rows between
    // two signals.
    for (const QString &shape_id : shape_ids) {
        Q_EMIT _outer->shape_deleted(shape_id);
    }
    event->accept();
}

FigureOutlineWidgetPrivate::FigureOutlineWidgetPrivate(FigureOutlineWidget *q)
    : q(q)
{
}

void FigureOutlineWidgetPrivate::_setup_ui()
{
    tree = new FigureOutlineTree(q);
    QObject::connect(tree, &QTreeWidget::customContextMenuRequested, q,
                     [this](const QPoint &position) { _on_context_menu(position); });
    QObject::connect(tree, &QTreeWidget::itemChanged, q,
                     [this](QTreeWidgetItem *item, int column) { _on_item_changed(item, column); });
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, q, [this] { _on_selection_changed(); });
    // Rows leave through the outline or through whoever holds its tree: forget their ids.
    tree->follow_leaving_rows([this](QTreeWidgetItem *row) { _forget_row(_shapes, row); }, [this] { _shapes.clear(); });
    _lay_out_outline(q, QStringLiteral("Sketch Shapes"), tree);
}

void FigureOutlineWidgetPrivate::_on_item_changed(QTreeWidgetItem *item, int column)
{
    // itemChanged fires for any data change of a row, not just its check box, which is why
    // update_shape_name has to block it.
    if (column != 0) {
        return;
    }
    const QString shape_id = _row_shape_id(item);
    if (shape_id.isEmpty()) {
        return;
    }
    // A row without a check state, as component rows are created, counts as not visible.
    const bool visible = item->data(0, Qt::CheckStateRole).isValid() && item->checkState(0) == Qt::Checked;
    Q_EMIT q->shape_visibility_changed(shape_id, visible);
}

void FigureOutlineWidgetPrivate::_on_selection_changed()
{
    Q_EMIT q->shapes_selected(_row_ids(tree->selectedItems()));
}

FigureOutlineWidget::FigureOutlineWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<FigureOutlineWidgetPrivate>(this))
{
    d->_setup_ui();
}

FigureOutlineWidget::~FigureOutlineWidget()
{
    // The tree outlives d while QWidget deletes its children: cut its reports first.
    QObject::disconnect(d->tree, nullptr, this, nullptr);
    // These callbacks are not Qt connections, so the disconnect above does not reach them, and
    // they use _shapes, which goes away with d.
    d->tree->follow_leaving_rows({}, {});
}

QTreeWidget *FigureOutlineWidget::tree() const
{
    return d->tree;
}

void FigureOutlineWidget::add_shape(const QString &shape_id, std::optional<ormund::ShapeType> shape_type,
                                    const QString &name, const std::optional<QString> &parent_id)
{
    auto *row = new QTreeWidgetItem(QStringList{name});
    row->setData(0, Qt::UserRole, shape_id);
    row->setData(0, TYPE_ROLE, _type_role_value(shape_type));
    const QIcon icon = _get_icon_for_type(shape_type);
    if (!icon.isNull()) {
        row->setIcon(0, icon);
    }
    // An unknown parent id gives a null row, and the shape then lands at top level. A parent must
    // therefore be added before its children.
    QTreeWidgetItem *parent_row = parent_id && !parent_id->isEmpty() ? d->_shapes.value(*parent_id) : nullptr;
    if (parent_row) {
        row->setFlags(CHILD_FLAGS);
        parent_row->addChild(row);
        parent_row->setExpanded(true);
    } else {
        row->setFlags(TOP_LEVEL_FLAGS);
        row->setCheckState(0, Qt::Checked);
        d->tree->add_top_level_row(row);
    }
    // An id added twice now names the newer row; the older one stays in the tree but can no longer
    // be found by id.
    d->_shapes.insert(shape_id, row);
}

void FigureOutlineWidget::remove_shape(const QString &shape_id)
{
    QTreeWidgetItem *row = d->_shapes.value(shape_id);
    if (!row) {
        return;
    }
    // The tree reports the rows leaving, which forgets their ids; an id given to a later
    // row elsewhere names that row and stays.
    QTreeWidgetItem *taken = nullptr;
    if (QTreeWidgetItem *parent = row->parent()) {
        parent->removeChild(row);
        taken = row;
    } else {
        taken = d->tree->take_top_level_row(row);
    }
    // Deleting a row deletes its child rows as well. removeChild only detaches the row, so it has
    // to be freed here.
    delete taken;
}

void FigureOutlineWidget::update_shape_name(const QString &shape_id, const QString &name)
{
    if (QTreeWidgetItem *row = d->_shapes.value(shape_id)) {
        // Without this, setText would emit itemChanged and _on_item_changed would report a
        // visibility change for a mere rename.
        const QSignalBlocker blocker(d->tree);
        row->setText(0, name);
    }
}

void FigureOutlineWidget::select_shapes(const QStringList &shape_ids)
{
    _select_rows_by_id(d->tree, d->_shapes, shape_ids);
}

void FigureOutlineWidget::clear()
{
    // _shapes is not emptied here; that is left to the second callback given to
    // follow_leaving_rows.
    d->tree->clear();
}

void FigureOutlineWidget::set_shape_visible(const QString &shape_id, bool visible)
{
    if (QTreeWidgetItem *row = d->_shapes.value(shape_id)) {
        const QSignalBlocker blocker(d->tree);
        row->setCheckState(0, visible ? Qt::Checked : Qt::Unchecked);
    }
}

void FigureOutlineWidget::on_shape_created(const QString &shape_id, const ormund::ManagedShapePtr &ms)
{
    if (!ms) {
        qCWarning(lcFigureOutline) << "Ignoring a null record created as" << shape_id;
        return;
    }
    // The shape's own row comes first, so that its components find it as their parent.
    add_shape(shape_id, ms->shape_type, ms->name, ms->parent_id);
    for (const ormund::ManagedShapePtr &component : ms->components) {
        if (!component) {
            qCWarning(lcFigureOutline) << "Skipping a null component record of" << shape_id;
            continue;
        }
        // A component that already has a row keeps it where it is and is not moved under this
        // shape.
        if (!d->_shapes.contains(component->shape_id)) {
            add_shape(component->shape_id, component->shape_type, component->name, shape_id);
        }
    }
}

void FigureOutlineWidget::on_shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &ms)
{
    if (!ms) {
        qCWarning(lcFigureOutline) << "Ignoring a null record updated as" << shape_id;
        return;
    }
    // Only the name is taken from the record; a changed type, parent or component list does not
    // alter the rows.
    update_shape_name(shape_id, ms->name);
}

void FigureOutlineWidget::on_shape_removed(const QString &shape_id)
{
    remove_shape(shape_id);
}

void FigureOutlineWidget::on_all_cleared()
{
    clear();
}

} // namespace tessaly
