#include <tessaly/widgets/outline_tree_p.h>

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaly {
namespace {

// Gives every row at least the height of the tallest row an outline has: with a type
// icon, a check box and text in the tree's font, upright and italic. Rows without icon
// or check box, and with an empty name, then take that height too.
class OutlineRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), full_row_height(option)));
        return size;
    }

private:
    static int full_row_height(const QStyleOptionViewItem &option)
    {
        QStyleOptionViewItem full = option;
        full.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration
                         | QStyleOptionViewItem::HasCheckIndicator;
        full.text = QStringLiteral("Xg");
        const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        int height = 0;
        for (const bool italic : {false, true}) {
            full.font.setItalic(italic);
            full.fontMetrics = QFontMetrics(full.font);
            height = std::max(height, style->sizeFromContents(QStyle::CT_ItemViewItem, &full, QSize(), option.widget)
                                          .height());
        }
        return height;
    }
};

} // namespace

QVariant _type_role_value(std::optional<ormund::ShapeType> shape_type)
{
    return shape_type ? QVariant::fromValue(*shape_type) : QVariant();
}

std::optional<ormund::ShapeType> _row_shape_type(const QTreeWidgetItem *item)
{
    const QVariant value = item->data(0, TYPE_ROLE);
    if (value.metaType() != QMetaType::fromType<ormund::ShapeType>()) {
        return std::nullopt;
    }
    return value.value<ormund::ShapeType>();
}

QString _row_shape_id(const QTreeWidgetItem *item)
{
    return item->data(0, Qt::UserRole).toString();
}

OutlineRowPositions::OutlineRowPositions(QTreeWidget *tree)
    : _tree(tree)
{
    // clear() deletes every row at once: forget them all.
    connect(tree->model(), &QAbstractItemModel::modelReset, this, [this] { _out_of_step = true; });
}

int OutlineRowPositions::row_of(const QTreeWidgetItem *row)
{
    if (!_out_of_step) {
        const int slot = _slots.value(row, -1);
        const int place = slot < 0 ? -1 : _taken_before(slot);
        if (place >= 0 && _tree->topLevelItem(place) == row) {
            return place;
        }
    }
    // The rows changed other than through append() and remove(): number them afresh.
    _renumber();
    return _slots.value(row, -1);
}

void OutlineRowPositions::reorder()
{
    _out_of_step = true;
}

void OutlineRowPositions::append(const QTreeWidgetItem *row)
{
    if (_out_of_step) {
        return;
    }
    // The new slot's entry counts the slots of (slot + 1 - lowest bit, slot], and itself.
    const int slot = int(_counts.size());
    const int index = slot + 1;
    _counts.push_back(1 + _taken_before(slot) - _taken_before(index - (index & -index)));
    _slots.insert(row, slot);
}

void OutlineRowPositions::remove(const QTreeWidgetItem *row)
{
    if (_out_of_step) {
        return;
    }
    const auto entry = _slots.constFind(row);
    if (entry == _slots.cend()) {
        _out_of_step = true;
        return;
    }
    _add(entry.value(), -1);
    _slots.erase(entry);
    // The slots start again when the last row leaves, and are numbered afresh once most
    // of them are free, so that there are at most four slots for each row.
    if (_slots.isEmpty()) {
        _counts.clear();
    } else if (_counts.size() > 64 && 4 * std::size_t(_slots.size()) < _counts.size()) {
        _out_of_step = true;
    }
}

void OutlineRowPositions::_add(int slot, int delta)
{
    for (std::size_t index = std::size_t(slot) + 1; index <= _counts.size(); index += index & -index) {
        _counts[index - 1] += delta;
    }
}

int OutlineRowPositions::_taken_before(int slot) const
{
    int taken = 0;
    for (int index = slot; index > 0; index -= index & -index) {
        taken += _counts[std::size_t(index - 1)];
    }
    return taken;
}

void OutlineRowPositions::_renumber()
{
    const int count = _tree->topLevelItemCount();
    _slots.clear();
    _slots.reserve(count);
    _counts.assign(std::size_t(count), 1);
    for (int i = 0; i < count; ++i) {
        _slots.insert(_tree->topLevelItem(i), i);
        const std::size_t index = std::size_t(i) + 1;
        const std::size_t above = index + (index & -index);
        if (above <= _counts.size()) {
            _counts[above - 1] += _counts[index - 1];
        }
    }
    _out_of_step = false;
}

OutlineTree::OutlineTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderLabels({QStringLiteral("Shape")});
    setColumnCount(1);
    header()->hide();
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setIndentation(20);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setItemDelegate(new OutlineRowDelegate(this));
    setUniformRowHeights(true);
    _removal_connection =
        connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, &OutlineTree::_rows_about_to_be_removed);
    _reset_connection = connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (_all_leaving) {
            _all_leaving();
        }
    });
}

OutlineTree::~OutlineTree()
{
    // The model outlives this part of the tree, and resets as it goes.
    disconnect(_removal_connection);
    disconnect(_reset_connection);
}

void OutlineTree::follow_leaving_rows(std::function<void(QTreeWidgetItem *)> row_leaving,
                                      std::function<void()> all_leaving)
{
    _row_leaving = std::move(row_leaving);
    _all_leaving = std::move(all_leaving);
}

void OutlineTree::_rows_about_to_be_removed(const QModelIndex &parent, int first, int last)
{
    if (_dropping) {
        return;
    }
    QTreeWidgetItem *parent_row = parent.isValid() ? itemFromIndex(parent) : nullptr;
    for (int i = first; i <= last; ++i) {
        QTreeWidgetItem *row = parent_row ? parent_row->child(i) : topLevelItem(i);
        if (!row) {
            continue;
        }
        if (!parent_row) {
            _positions.remove(row);
        }
        if (_row_leaving) {
            _announce_leaving(row);
        }
    }
}

void OutlineTree::_announce_leaving(QTreeWidgetItem *row)
{
    _row_leaving(row);
    const int count = row->childCount();
    for (int i = 0; i < count; ++i) {
        _announce_leaving(row->child(i));
    }
}

void OutlineTree::add_top_level_row(QTreeWidgetItem *row)
{
    addTopLevelItem(row);
    _positions.append(row);
    // The model index of a row comes from the place it last had, checked, and from a
    // search from the last row when that is wrong; found now, at the end, it is kept.
    indexFromItem(row);
}

QTreeWidgetItem *OutlineTree::take_top_level_row(QTreeWidgetItem *row)
{
    if (!row || row->treeWidget() != this || row->parent()) {
        return nullptr;
    }
    // The removal forgets the row's place.
    return takeTopLevelItem(_positions.row_of(row));
}

void OutlineTree::select_rows(const QList<QTreeWidgetItem *> &rows)
{
    QItemSelection selection;
    QSet<const QTreeWidgetItem *> seen;
    for (QTreeWidgetItem *row : rows) {
        if (seen.contains(row)) {
            continue;
        }
        seen.insert(row);
        const QModelIndex index = indexFromItem(row);
        selection.select(index, index);
    }
    selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void OutlineTree::dropEvent(QDropEvent *event)
{
    if (dropIndicatorPosition() == QAbstractItemView::OnItem) {
        event->ignore();
        return;
    }
    const QTreeWidgetItem *target = itemAt(event->position().toPoint());
    if (target && target->parent()) {
        event->ignore();
        return;
    }
    // QTreeWidget moves every selected row and drops the selection of the moved ones:
    // take the child rows out of the selection for the move, then select as before.
    const QList<QTreeWidgetItem *> selected = selectedItems();
    const QSignalBlocker blocker(this);
    for (QTreeWidgetItem *item : selected) {
        if (item->parent()) {
            item->setSelected(false);
        }
    }
    {
        const QScopedValueRollback<bool> dropping(_dropping, true);
        QTreeWidget::dropEvent(event);
    }
    _positions.reorder();
    for (QTreeWidgetItem *item : selected) {
        item->setSelected(true);
    }
}

void _exec_and_delete_menu(QMenu *menu, const QPoint &global_pos)
{
    const QPointer<QMenu> guard(menu);
    menu->exec(global_pos);
    delete guard.data();
}

QStringList _row_ids(const QList<QTreeWidgetItem *> &items, bool top_level_only)
{
    QStringList shape_ids;
    for (const QTreeWidgetItem *item : items) {
        const QString shape_id = _row_shape_id(item);
        if (!shape_id.isEmpty() && !(top_level_only && item->parent())) {
            shape_ids.append(shape_id);
        }
    }
    return shape_ids;
}

void _select_rows_by_id(OutlineTree *tree, const QHash<QString, QTreeWidgetItem *> &rows_by_id,
                        const QStringList &shape_ids)
{
    QList<QTreeWidgetItem *> rows;
    for (const QString &shape_id : shape_ids) {
        if (QTreeWidgetItem *row = rows_by_id.value(shape_id)) {
            rows.append(row);
        }
    }
    const QSignalBlocker blocker(tree);
    tree->clearSelection();
    tree->select_rows(rows);
}

QString _forget_row(QHash<QString, QTreeWidgetItem *> &rows_by_id, const QTreeWidgetItem *row)
{
    QString shape_id = _row_shape_id(row);
    const auto entry = rows_by_id.constFind(shape_id);
    if (entry == rows_by_id.cend() || entry.value() != row) {
        return QString();
    }
    rows_by_id.erase(entry);
    return shape_id;
}

void _lay_out_outline(QWidget *outline, const QString &title, OutlineTree *tree)
{
    auto *layout = new QVBoxLayout(outline);
    layout->setContentsMargins(5, 5, 5, 5);

    auto *label = new QLabel(title);
    label->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold;"));
    layout->addWidget(label);
    layout->addWidget(tree);
}

} // namespace tessaly
