// Records, menu drivers and a pointer drag shared by the outline tests.
#pragma once

#include <ormund/models/managed_shape.h>
#include <tessaly/widgets/outline_tree_p.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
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

} // namespace outline_test
