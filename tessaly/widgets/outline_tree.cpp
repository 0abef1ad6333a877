#include <tessaly/widgets/outline_tree_p.h>

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QPointer>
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
}

void OutlineTree::add_top_level_row(QTreeWidgetItem *row)
{
    addTopLevelItem(row);
    // The model index of a row comes from the place it last had, checked, and from a
    // search from the last row when that is wrong; found now, at the end, it is kept.
    indexFromItem(row);
}

QTreeWidgetItem *OutlineTree::take_top_level_row(QTreeWidgetItem *row)
{
    if (!row || row->treeWidget() != this || row->parent()) {
        return nullptr;
    }
    const int last = topLevelItemCount() - 1;
    int index = last;
    if (topLevelItem(last) != row) {
        index = topLevelItem(0) == row ? 0 : indexFromItem(row).row();
    }
    return takeTopLevelItem(index);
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
    QTreeWidget::dropEvent(event);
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
