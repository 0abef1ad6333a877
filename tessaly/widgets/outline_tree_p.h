#pragma once

// The outline tree and row helpers that the model and figure outlines share; linked
// into both from an internal library, never installed.

#include <ormund/enums.h>

#include <QAction>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QDropEvent;
class QPoint;
class QTreeWidgetItem;

namespace tessaly {

/**
 * Item-data role under which an outline row keeps the ormund::ShapeType of its shape
 * (Qt::UserRole + 1); Qt::UserRole keeps the shape id.
 */
inline constexpr int TYPE_ROLE = Qt::UserRole + 1;

/**
 * The type icon of @p shape_type: get_icon() of the type's icon name at 16 px in the
 * palette's window-text colour. A null icon for none, or when the icon set has no
 * resource of that name.
 */
QIcon _get_icon_for_type(std::optional<ormund::ShapeType> shape_type);

/// What a row keeps under TYPE_ROLE for @p shape_type: an invalid QVariant for none.
QVariant _type_role_value(std::optional<ormund::ShapeType> shape_type);

/// The shape type that column 0 of @p item keeps under TYPE_ROLE; none when it keeps none.
std::optional<ormund::ShapeType> _row_shape_type(const QTreeWidgetItem *item);

/// The shape id that column 0 of @p item keeps under Qt::UserRole; empty when it keeps none.
QString _row_shape_id(const QTreeWidgetItem *item);

/// The shape ids of @p items that keep one, in order; with @p top_level_only, of the
/// top-level rows among them only.
QStringList _row_ids(const QList<QTreeWidgetItem *> &items, bool top_level_only = false);

/**
 * The places of a tree's top-level rows, found in logarithmic time: each row takes the
 * next slot when it is appended, and a Fenwick tree counts the slots still taken, so
 * that a row's place is the number of taken slots before its own. When the rows change
 * other than through append() and remove() (a move, a clear(), rows inserted directly),
 * a place found is not the row's: the positions then number the rows afresh from the
 * tree.
 */
class OutlineRowPositions : public QObject
{
public:
    /// Follows the top-level rows of @p tree, which outlives the positions.
    explicit OutlineRowPositions(QTreeWidget *tree);

    /// Notes @p row, just appended to the tree as its last top-level row.
    void append(const QTreeWidgetItem *row);

    /// Forgets @p row, a top-level row about to leave the tree.
    void remove(const QTreeWidgetItem *row);

    /// Notes that the top-level rows changed their order.
    void reorder();

    /// The place of the top-level row @p row; -1 when it is none of the tree.
    int row_of(const QTreeWidgetItem *row);

private:
    void _add(int slot, int delta);
    int _taken_before(int slot) const;
    void _renumber();

    QTreeWidget *_tree;
    QHash<const QTreeWidgetItem *, int> _slots;
    // Fenwick tree over the slots: _counts[i - 1] counts the taken slots of
    // (i - lowest bit of i, i].
    std::vector<int> _counts;
    bool _out_of_step = false;
};

/**
 * The inner tree of an outline: one column under a hidden header labelled "Shape",
 * alternating row colours, extended selection, 20 px indentation, internal moves and a
 * custom context menu.
 *
 * Every row is of one height, that of a row with a type icon, a check box and a line of
 * text in the tree's font, upright or italic, so that the tree lays its rows out as rows
 * of one height (uniformRowHeights()), in constant time per row.
 *
 * A drop moves top-level rows only: a drop onto a row, or next to a child row, is
 * ignored, and a selected child row keeps its place even when it is selected together
 * with the dragged rows (QTreeWidget moves every selected row). The rows that were
 * selected stay selected, and the drop emits no signal of the tree.
 */
class OutlineTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit OutlineTree(QWidget *parent = nullptr);
    ~OutlineTree() override;

    /// Adds @p rows (rows of this tree; a repeated row counts once) to the selection in
    /// one step, as setSelected(true) on each would; the current row does not change.
    void select_rows(const QList<QTreeWidgetItem *> &rows);

    /**
     * Appends @p row as the last top-level row, as addTopLevelItem() does, and has Qt
     * note its place: a later change of the row finds it at once while no row above it
     * has left or moved, rather than searching the rows from the last.
     */
    void add_top_level_row(QTreeWidgetItem *row);

    /**
     * Takes the top-level row @p row out of the tree and returns it; null when @p row is
     * not a top-level row of this tree. The row is found without a search, in any order
     * of removal, also after rows were taken or deleted directly.
     */
    QTreeWidgetItem *take_top_level_row(QTreeWidgetItem *row);

    /**
     * Has @p row_leaving called for each row about to leave the tree, taken or deleted by
     * whoever holds the tree, alone or with a row it is nested under: a row before the
     * rows nested under it, while they are still in the tree, also while the tree's
     * signals are blocked. The rows that a drop moves stay. A clear() calls
     * @p all_leaving instead. Empty functions end the calls.
     */
    void follow_leaving_rows(std::function<void(QTreeWidgetItem *)> row_leaving, std::function<void()> all_leaving);

protected:
    void dropEvent(QDropEvent *event) override;

private:
    void _rows_about_to_be_removed(const QModelIndex &parent, int first, int last);
    void _announce_leaving(QTreeWidgetItem *row);

    OutlineRowPositions _positions{this};
    std::function<void(QTreeWidgetItem *)> _row_leaving;
    std::function<void()> _all_leaving;
    // Set while a drop moves rows: they leave the tree only to come back.
    bool _dropping = false;
    QMetaObject::Connection _removal_connection;
    QMetaObject::Connection _reset_connection;
};

/**
 * Makes the rows of @p shape_ids that @p rows_by_id knows the whole selection of @p tree,
 * in one step and without signals of the tree; unknown ids are skipped.
 */
void _select_rows_by_id(OutlineTree *tree, const QHash<QString, QTreeWidgetItem *> &rows_by_id,
                        const QStringList &shape_ids);

/**
 * Forgets the entry of @p rows_by_id that names @p row, under the shape id that @p row
 * keeps; an entry of that id naming another row stays. Returns the id forgotten, empty
 * when there was none.
 */
QString _forget_row(QHash<QString, QTreeWidgetItem *> &rows_by_id, const QTreeWidgetItem *row);

/**
 * Lays out @p outline: 5 px margins, @p title in bold 14 px, and below it @p tree, which
 * the outline takes.
 */
void _lay_out_outline(QWidget *outline, const QString &title, OutlineTree *tree);

/**
 * Adds to @p menu an entry with @p icon and @p text whose choice calls @p handler. The
 * action belongs to @p menu and goes with it.
 */
template<typename Handler>
QAction *_add_menu_entry(QMenu *menu, const QIcon &icon, const QString &text, Handler handler)
{
    auto *action = new QAction(icon, text, menu);
    QObject::connect(action, &QAction::triggered, menu, [handler = std::move(handler)](bool) { handler(); });
    menu->addAction(action);
    return action;
}

/**
 * Runs @p menu modally at @p global_pos, then deletes it with its sub-menus and actions
 * (unless its parent took it along meanwhile). The chosen entry has run its handler when
 * this returns.
 */
void _exec_and_delete_menu(QMenu *menu, const QPoint &global_pos);

} // namespace tessaly
