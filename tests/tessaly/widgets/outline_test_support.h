// Records, menu drivers and a pointer drag shared by the outline tests.
#pragma once

#include <ormund/models/managed_shape.h>
#include <tessaly/widgets/outline_tree_p.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace outline_test {

/// Spies on several signals of one object, so that a test can say "this one and
/// nothing else". A derived class declares its spies as references after this base.
class SpyGroup
{
public:
    /// Emissions of every signal together.
    qsizetype total() const
    {
        qsizetype count = 0;
        for (const auto &spy : _all) {
            count += spy->count();
        }
        return count;
    }

    void clear()
    {
        for (const auto &spy : _all) {
            spy->clear();
        }
    }

protected:
    template<typename Object, typename Signal>
    QSignalSpy &add(Object *object, Signal signal)
    {
        _all.push_back(std::make_unique<QSignalSpy>(object, signal));
        return *_all.back();
    }

private:
    std::vector<std::unique_ptr<QSignalSpy>> _all;
};

inline ormund::ManagedShapePtr record(const QString &shape_id, std::optional<ormund::ShapeType> shape_type,
                                      const QString &name, const QList<ormund::ManagedShapePtr> &components = {},
                                      const std::optional<QString> &parent_id = std::nullopt)
{
    auto shape = std::make_shared<ormund::ManagedShape>();
    shape->shape_id = shape_id;
    shape->shape_type = shape_type;
    shape->name = name;
    shape->components = components;
    shape->parent_id = parent_id;
    return shape;
}

/// The menu as lines: an entry's text, "-" for a separator, a sub-menu's title followed
/// by ">" and its entries indented by two blanks.
inline QStringList describe(const QMenu *menu, const QString &indent = QString())
{
    QStringList lines;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions) {
        if (action->isSeparator()) {
            lines.append(indent + QLatin1Char('-'));
        } else if (action->menu()) {
            lines.append(indent + action->text() + QLatin1Char('>'));
            lines += describe(action->menu(), indent + QLatin1String("  "));
        } else {
            lines.append(indent + action->text());
        }
    }
    return lines;
}

/// The entry reached through @p path ("Create Shape>Volume Shapes>Box"), or null.
inline QAction *find_entry(const QMenu *menu, const QString &path)
{
    const QStringList steps = path.split(QLatin1Char('>'));
    const QMenu *current = menu;
    for (int i = 0; i < steps.size() && current; ++i) {
        QAction *found = nullptr;
        const QList<QAction *> actions = current->actions();
        for (QAction *action : actions) {
            if (!action->isSeparator() && action->text() == steps.at(i)) {
                found = action;
                break;
            }
        }
        if (!found || i == steps.size() - 1) {
            return found;
        }
        current = found->menu();
    }
    return nullptr;
}

/**
 * Calls @p look with the next menu that pops up, inside its modal run, then closes the
 * menu. @p look may trigger an entry. When no menu shows within a few seconds, @p look
 * gets null.
 */
inline void on_next_menu(std::function<void(QMenu *)> look)
{
    auto *poll = new QTimer;
    poll->setInterval(0);
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, look] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu && !deadline->hasExpired()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        look(menu);
        if (menu) {
            menu->close();
        }
    });
    poll->start();
}

/// Opens a menu through @p open and returns its description, closing it unchosen.
inline QStringList menu_lines(const std::function<void()> &open)
{
    QStringList lines;
    bool shown = false;
    on_next_menu([&](QMenu *menu) {
        shown = menu != nullptr;
        if (menu) {
            lines = describe(menu);
        }
    });
    open();
    return shown ? lines : QStringList{QStringLiteral("<no menu>")};
}

/// Opens a menu through @p open and chooses the entry at @p path; false when there is
/// no menu or no such entry.
inline bool choose(const std::function<void()> &open, const QString &path)
{
    bool chosen = false;
    on_next_menu([&](QMenu *menu) {
        QAction *action = menu ? find_entry(menu, path) : nullptr;
        if (action && !action->menu()) {
            action->trigger();
            chosen = true;
        }
    });
    open();
    return chosen;
}

/**
 * Drags with the left button from @p from to @p to in @p tree's viewport and drops
 * there, through Qt's real drag loop. Needs a windowing system with drag and drop (xcb).
 */
inline void drag_and_drop(QTreeWidget *tree, const QPoint &from, const QPoint &to)
{
    QWidget *viewport = tree->viewport();
    QPointer<QWidget> guard(viewport);
    // Runs inside QDrag::exec, which the moves below start.
    QTimer::singleShot(0, viewport, [guard, to] {
        QTest::mouseMove(guard, to + QPoint(0, 3));
        QTest::mouseMove(guard, to);
        QTimer::singleShot(0, guard, [guard, to] { QTest::mouseRelease(guard, Qt::LeftButton, {}, to); });
    });
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    const int step = QApplication::startDragDistance() + 5;
    const int direction = to.y() < from.y() ? -1 : 1;
    QTest::mouseMove(viewport, from + QPoint(0, direction * step));
    QTest::mouseMove(viewport, from + QPoint(0, direction * 2 * step));
}

/// The shape ids of @p rows, in order; an empty one for a row that keeps none.
inline QStringList ids_of(const QList<QTreeWidgetItem *> &rows)
{
    QStringList ids;
    for (const QTreeWidgetItem *row : rows) {
        ids.append(tessaly::_row_shape_id(row));
    }
    return ids;
}

/// The shape ids of @p tree's top-level rows, in order.
inline QStringList top_level_ids(const QTreeWidget *tree)
{
    QStringList ids;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        ids.append(tessaly::_row_shape_id(tree->topLevelItem(i)));
    }
    return ids;
}

/// The shape ids of @p item's child rows, in order.
inline QStringList child_ids(const QTreeWidgetItem *item)
{
    QStringList ids;
    for (int i = 0; i < item->childCount(); ++i) {
        ids.append(tessaly::_row_shape_id(item->child(i)));
    }
    return ids;
}

/// The row of @p tree, at any depth, that keeps @p shape_id; the last in tree order when
/// rows share it, null when none does.
inline QTreeWidgetItem *find_row(const QTreeWidget *tree, const QString &shape_id)
{
    const QList<QTreeWidgetItem *> rows = tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    QTreeWidgetItem *found = nullptr;
    for (QTreeWidgetItem *row : rows) {
        if (tessaly::_row_shape_id(row) == shape_id) {
            found = row;
        }
    }
    return found;
}

/// A point just inside the top edge of @p item's row, where a drop goes above the row.
inline QPoint above(QTreeWidget *tree, QTreeWidgetItem *item)
{
    const QRect rect = tree->visualItemRect(item);
    return {rect.center().x(), rect.top() + 1};
}

/// The height of each row of @p tree whose ancestors are expanded, in the order of the
/// rows: with @p own_heights as each row asks for itself, else as the tree lays them out.
inline QList<int> row_heights(QTreeWidget *tree, bool own_heights)
{
    const bool uniform = tree->uniformRowHeights();
    tree->setUniformRowHeights(!own_heights && uniform);
    QList<int> heights;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QTreeWidgetItem *parent = (*it)->parent();
        if (!parent || parent->isExpanded()) {
            heights.append(tree->visualItemRect(*it).height());
        }
    }
    tree->setUniformRowHeights(uniform);
    return heights;
}

/// Rows of a column "point_size" for a font of the outline: text lower than the type
/// icon and the check box, about as high, and higher.
inline void add_point_size_rows()
{
    QTest::addColumn<int>("point_size");
    QTest::newRow("6 pt") << 6;
    QTest::newRow("11 pt") << 11;
    QTest::newRow("28 pt") << 28;
}

/// Gives @p widget its font at @p point_size points.
inline void set_point_size(QWidget *widget, int point_size)
{
    QFont font = widget->font();
    font.setPointSize(point_size);
    widget->setFont(font);
}

/// Checks that @p tree lays its rows out as rows of one height and that every row asks
/// for that height itself: no row is clipped or stretched.
inline void verify_rows_of_one_height(QTreeWidget *tree)
{
    QVERIFY(tree->uniformRowHeights());
    const QList<int> own = row_heights(tree, true);
    QVERIFY(own.size() > 1);
    QVERIFY2(own.first() > 0, "rows laid out");
    QCOMPARE(QList<int>(own.size(), own.first()), own);
    QCOMPARE(row_heights(tree, false), own);
}

/// @p row and the rows under it, one line each in tree order: the id and the text,
/// indented by two blanks per level, and "[x]" or "[ ]" after a ticked or cleared check box.
inline QStringList row_lines(const QTreeWidgetItem *row, const QString &indent = QString())
{
    QString line = indent + tessaly::_row_shape_id(row) + QLatin1Char(' ') + row->text(0);
    if (row->data(0, Qt::CheckStateRole).isValid()) {
        line += row->checkState(0) == Qt::Checked ? QLatin1String(" [x]") : QLatin1String(" [ ]");
    }
    QStringList lines{line};
    for (int i = 0; i < row->childCount(); ++i) {
        lines += row_lines(row->child(i), indent + QLatin1String("  "));
    }
    return lines;
}

/// Every row of @p tree as row_lines() gives them.
inline QStringList tree_lines(const QTreeWidget *tree)
{
    QStringList lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        lines += row_lines(tree->topLevelItem(i));
    }
    return lines;
}

/**
 * Rows of the columns "edit" and "call" for check_host_edit(): each change that a host
 * makes to the tree it is handed, against each call of an outline that takes ids.
 */
inline void add_host_edit_rows()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("call");
    for (const char *edit : {"clear", "delete row", "take row", "delete component row", "take component row"}) {
        for (const char *call : {"select", "remove", "set visible", "update", "menu", "create again"}) {
            QTest::addRow("%s, %s", edit, call) << QString::fromLatin1(edit) << QString::fromLatin1(call);
        }
    }
}

/**
 * Gives @p outline a union "a" with the component "c" and a box "b", makes the host's
 * @p edit to its tree, then @p call with the ids whose rows went: each must do what it
 * does for an id the outline never knew, while the other ids keep working. A row that the
 * host took stays as the host left it. @p Spies watches every signal of the outline.
 */
template<typename Spies, typename Outline>
void check_host_edit(Outline &outline, const QString &edit, const QString &call)
{
    using ormund::ShapeType;
    QTreeWidget *tree = outline.tree();
    const auto component = record(QStringLiteral("c"), ShapeType::BOX, QStringLiteral("C"));
    const QHash<QString, ormund::ManagedShapePtr> records{
        {QStringLiteral("a"), record(QStringLiteral("a"), ShapeType::UNION, QStringLiteral("A"), {component})},
        {QStringLiteral("b"), record(QStringLiteral("b"), ShapeType::BOX, QStringLiteral("B"))},
        {QStringLiteral("c"), component},
    };
    outline.on_shape_created(QStringLiteral("a"), records.value(QStringLiteral("a")));
    outline.on_shape_created(QStringLiteral("b"), records.value(QStringLiteral("b")));
    QTreeWidgetItem *union_row = find_row(tree, QStringLiteral("a"));
    QCOMPARE(tree_lines(tree), (QStringList{"a A [x]", "  c C", "b B [x]"}));

    std::unique_ptr<QTreeWidgetItem> held;
    QStringList gone{QStringLiteral("a"), QStringLiteral("c")};
    QStringList kept{QStringLiteral("b")};
    if (edit == QLatin1String("clear")) {
        tree->clear();
        gone.append(QStringLiteral("b"));
        kept.clear();
    } else if (edit == QLatin1String("delete row")) {
        delete union_row;
    } else if (edit == QLatin1String("take row")) {
        held.reset(tree->takeTopLevelItem(0));
    } else {
        gone = QStringList{QStringLiteral("c")};
        kept = QStringList{QStringLiteral("a"), QStringLiteral("b")};
        if (edit == QLatin1String("delete component row")) {
            delete union_row->child(0);
        } else {
            held.reset(union_row->takeChild(0));
        }
    }
    QStringList lines = tree_lines(tree);
    const QStringList held_lines = held ? row_lines(held.get()) : QStringList();
    Spies spies(&outline);

    if (call == QLatin1String("select")) {
        outline.select_shapes(gone + kept);
        QStringList selected = ids_of(tree->selectedItems());
        selected.sort();
        QCOMPARE(selected, kept);
    } else if (call == QLatin1String("remove")) {
        for (const QString &shape_id : gone) {
            outline.remove_shape(shape_id);
            outline.on_shape_removed(shape_id);
        }
    } else if (call == QLatin1String("set visible")) {
        for (const QString &shape_id : gone) {
            outline.set_shape_visible(shape_id, false);
        }
    } else if (call == QLatin1String("update")) {
        for (const QString &shape_id : gone) {
            outline.on_shape_updated(shape_id,
                                     record(shape_id, ShapeType::UNION, QStringLiteral("Renamed"),
                                            {record(QStringLiteral("n"), ShapeType::BOX, QStringLiteral("N"))}));
        }
    } else if (call == QLatin1String("menu")) {
        const QPoint position(40, 30);
        QStringList never;
        for (const QString &shape_id : gone) {
            QCOMPARE(menu_lines([&] { outline.show_context_for_shape_ids({shape_id}, position); }),
                     menu_lines([&] { outline.show_context_for_shape_ids({QStringLiteral("never")}, position); }));
            never.append(QStringLiteral("never %1").arg(never.size()));
        }
        QCOMPARE(menu_lines([&] { outline.show_context_for_shape_ids(gone, position); }),
                 menu_lines([&] { outline.show_context_for_shape_ids(never, position); }));
    } else {
        // Each comes back as created first, the component with its union when both went.
        const QHash<QString, QStringList> created_lines{
            {QStringLiteral("a"), {"a A [x]", "  c C"}},
            {QStringLiteral("b"), {"b B [x]"}},
            {QStringLiteral("c"), {"c C [x]"}},
        };
        for (const QString &shape_id : gone) {
            if (shape_id == QLatin1String("c") && gone.contains(QStringLiteral("a"))) {
                continue;
            }
            outline.on_shape_created(shape_id, records.value(shape_id));
            lines += created_lines.value(shape_id);
        }
        outline.select_shapes(gone);
        QStringList selected = ids_of(tree->selectedItems());
        selected.sort();
        gone.sort();
        QCOMPARE(selected, gone);
        kept += gone;
    }
    QCOMPARE(tree_lines(tree), lines);
    QCOMPARE(held ? row_lines(held.get()) : QStringList(), held_lines);
    QCOMPARE(spies.total(), 0);

    // The ids the outline knows still reach their rows, which then leave.
    for (const QString &shape_id : kept) {
        outline.remove_shape(shape_id);
    }
    QCOMPARE(tree_lines(tree), QStringList());
}

} // namespace outline_test
