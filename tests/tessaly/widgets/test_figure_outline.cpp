// The figure outline: frame, nested rows, registry slots, no echo, Delete and the menu.
#include <tessaly/widgets/figure_outline.h>
#include <tessaly/widgets/outline_tree_p.h>

#include <tessaly/resources/glyph_source.h>

#include "figure_outline_spies.h"
#include "outline_test_support.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

using ormund::ShapeType;
using outline_test::choose;
using outline_test::menu_lines;
using outline_test::record;
using tessaly::FigureOutlineWidget;

namespace {

// These are the default flags of a QTreeWidgetItem without ItemIsDropEnabled: a top-level row can
// be dragged and checked, but nothing can be dropped onto it. The tests compare the whole set, so
// an added flag fails too.
constexpr Qt::ItemFlags TOP_LEVEL_FLAGS =
    Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled;
// A child row can be neither dragged nor checked by the user.
constexpr Qt::ItemFlags CHILD_FLAGS = Qt::ItemIsEnabled | Qt::ItemIsSelectable;

// The entries that end each menu, in menu order. menu_entries_emit() pairs them by index with its
// list of types, so both lists must change together.
const QStringList ADD_LINES = {"Add Rectangle", "Add Circle", "Add Line", "Add Arc", "Add Polyline"};
// A global position: menu_from_the_tree() expects a menu opened through open() to appear exactly
// here.
const QPoint MENU_POS(40, 30);

// Each test function, and each row of a data table, gets a fresh widget from init(). Most tests
// fill it, attach FigureSpies after the set-up they do not want counted, act, and then compare
// both the rows and the total of emitted signals.
class TestFigureOutline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void frame();
    void top_level_and_child_rows();
    void rows_of_one_height_data();
    void rows_of_one_height();
    void missing_parent_makes_a_top_level_row();
    void removing_an_ancestor_removes_the_subtree();
    void removal_keeps_entries_of_other_rows();
    void same_id_twice();
    void registry_slots();
    void programmatic_calls_emit_nothing_data();
    void programmatic_calls_emit_nothing();
    void clear_reports_a_lost_selection();
    void user_changes_are_reported();
    void delete_key();
    void menu_data();
    void menu();
    void menu_entries_emit();
    void menu_from_the_tree();
    void menus_are_deleted_after_use();
    void host_edits_of_the_tree_data();
    void host_edits_of_the_tree();

private:
    QTreeWidgetItem *row(const QString &shape_id) const;
    // Opens the menu for the given ids, whatever is selected in the tree. The tests hand it as a
    // callable to menu_lines() or choose(), which deal with the menu that appears.
    void open(const QStringList &shape_ids) { _outline->show_context_for_shape_ids(shape_ids, MENU_POS); }
    /// Rows a (rectangle), p (union) with child c (line), b (circle).
    void add_family();

    // The widget has no parent, so this pointer alone owns it.
    std::unique_ptr<FigureOutlineWidget> _outline;
    // Not owned: the tree sits in the layout of the outline and dies with it. The pointer is valid
    // from init() to cleanup().
    QTreeWidget *_tree = nullptr;
};

// QtTest calls this before each test function and each data row, so no rows, selection or
// connections carry over.
void TestFigureOutline::init()
{
    _outline = std::make_unique<FigureOutlineWidget>();
    _outline->resize(300, 400);
    _tree = _outline->tree();
}

void TestFigureOutline::cleanup()
{
    _outline.reset();
}

QTreeWidgetItem *TestFigureOutline::row(const QString &shape_id) const
{
    return outline_test::find_row(_tree, shape_id);
}

// The parent p must be added before its child c, as a row whose parent is unknown becomes a
// top-level row. The top-level rows are then a, p and b at the indexes 0, 1 and 2, on which
// several tests rely.
void TestFigureOutline::add_family()
{
    _outline->add_shape(QStringLiteral("a"), ShapeType::RECTANGLE, QStringLiteral("Rect"));
    _outline->add_shape(QStringLiteral("p"), ShapeType::UNION, QStringLiteral("Union"));
    _outline->add_shape(QStringLiteral("c"), ShapeType::LINE, QStringLiteral("Line"), QStringLiteral("p"));
    _outline->add_shape(QStringLiteral("b"), ShapeType::CIRCLE, QStringLiteral("Circle"));
}

void TestFigureOutline::frame()
{
    auto *layout = qobject_cast<QVBoxLayout *>(_outline->layout());
    QVERIFY(layout);
    QCOMPARE(layout->contentsMargins(), QMargins(5, 5, 5, 5));
    auto *label = qobject_cast<QLabel *>(layout->itemAt(0)->widget());
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Sketch Shapes"));
    QCOMPARE(label->styleSheet(), QStringLiteral("font-size: 14px; font-weight: bold;"));
    QCOMPARE(layout->itemAt(1)->widget(), _tree);
    QCOMPARE(_tree->columnCount(), 1);
    QCOMPARE(_tree->headerItem()->text(0), QStringLiteral("Shape"));
    QVERIFY(_tree->header()->isHidden());
    QVERIFY(_tree->alternatingRowColors());
    QCOMPARE(_tree->indentation(), 20);
    QCOMPARE(_tree->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(_tree->dragDropMode(), QAbstractItemView::InternalMove);
    QCOMPARE(_tree->defaultDropAction(), Qt::MoveAction);
    QCOMPARE(_tree->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(_tree->topLevelItemCount(), 0);
}

void TestFigureOutline::top_level_and_child_rows()
{
    // The spies are attached before the first row, so the signals of adding rows are counted too.
    // None may come.
    FigureSpies spies(_outline.get());
    _outline->add_shape(QStringLiteral("r"), ShapeType::RECTANGLE, QStringLiteral(" Rect "));
    QTreeWidgetItem *rect = _tree->topLevelItem(0);
    // The name is shown as given, with its outer blanks.
    QCOMPARE(rect->text(0), QStringLiteral(" Rect "));
    QCOMPARE(rect->data(0, Qt::UserRole).toString(), QStringLiteral("r"));
    QCOMPARE(tessaly::_row_shape_type(rect), std::optional<ShapeType>(ShapeType::RECTANGLE));
    // QIcon has no equality operator. Copies of one icon share their cache key, so equal keys mean
    // that the row holds the very icon that get_icon() hands out for this name.
    QCOMPARE(rect->icon(0).cacheKey(), tessaly::get_icon(QStringLiteral("rectangle-horizontal")).cacheKey());
    QCOMPARE(rect->flags(), TOP_LEVEL_FLAGS);
    QCOMPARE(rect->checkState(0), Qt::Checked);

    _outline->add_shape(QStringLiteral("l"), ShapeType::LINE, QStringLiteral("Line"), QStringLiteral("r"));
    QCOMPARE(rect->childCount(), 1);
    QTreeWidgetItem *line = rect->child(0);
    QCOMPARE(line->flags(), CHILD_FLAGS);
    // An invalid value is not the same as Qt::Unchecked: without any data for this role Qt draws
    // no check box.
    QVERIFY(!line->data(0, Qt::CheckStateRole).isValid());
    // Adding a child opens its parent, so that the new row can be seen.
    QVERIFY(rect->isExpanded());

    _outline->add_shape(QStringLiteral("n"), std::nullopt, QStringLiteral("None"));
    QTreeWidgetItem *none = _tree->topLevelItem(1);
    // A shape without a type still gets a row, but neither an icon nor a stored type.
    QVERIFY(none->icon(0).isNull());
    QVERIFY(!none->data(0, tessaly::TYPE_ROLE).isValid());
    QCOMPARE(spies.total(), 0);
}

void TestFigureOutline::rows_of_one_height_data()
{
    outline_test::add_point_size_rows();
}

void TestFigureOutline::rows_of_one_height()
{
    QFETCH(int, point_size);
    // The font size is set before any row exists, so the rows are created under it.
    outline_test::set_point_size(_outline.get(), point_size);
    // Icons, rows without type or icon, empty names, and child rows without check box.
    add_family();
    _outline->add_shape(QStringLiteral("n"), std::nullopt, QString());
    _outline->add_shape(QStringLiteral("m"), std::nullopt, QString(), QStringLiteral("p"));
    _outline->add_shape(QStringLiteral("d"), ShapeType::ARC, QStringLiteral("Arc"), QStringLiteral("c"));
    _outline->show();
    // The check of the heights needs rows that have been laid out, so it waits until the window is
    // on screen.
    QVERIFY(QTest::qWaitForWindowExposed(_outline.get()));
    outline_test::verify_rows_of_one_height(_tree);
}

// The parent is looked up once, when the row is added. The row named later arrives last and does
// not take over the orphan that asked for it, so all three rows stay at the top level without
// children. An empty parent id gives a top-level row too.
void TestFigureOutline::missing_parent_makes_a_top_level_row()
{
    _outline->add_shape(QStringLiteral("orphan"), ShapeType::LINE, QStringLiteral("Orphan"), QStringLiteral("later"));
    _outline->add_shape(QStringLiteral("blank"), ShapeType::LINE, QStringLiteral("Blank"), QString());
    _outline->add_shape(QStringLiteral("later"), ShapeType::RECTANGLE, QStringLiteral("Later"));
    QCOMPARE(_tree->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(_tree->topLevelItem(i)->flags(), TOP_LEVEL_FLAGS);
        QCOMPARE(_tree->topLevelItem(i)->childCount(), 0);
    }
}

void TestFigureOutline::removing_an_ancestor_removes_the_subtree()
{
    add_family();
    _outline->add_shape(QStringLiteral("g"), ShapeType::ARC, QStringLiteral("Arc"), QStringLiteral("c"));
    // The rows are now nested three deep, p over c over g, so removing p has to reach a grandchild
    // as well.
    QCOMPARE(row(QStringLiteral("g"))->parent(), row(QStringLiteral("c")));
    FigureSpies spies(_outline.get());
    _outline->remove_shape(QStringLiteral("p"));
    QCOMPARE(_tree->topLevelItemCount(), 2);
    QVERIFY(!row(QStringLiteral("g")));

    // None of the three ids may still lead to a row, since the rows behind them are gone. Each
    // call must do nothing for such an id.
    for (const QString &id : {QStringLiteral("p"), QStringLiteral("c"), QStringLiteral("g")}) {
        _outline->set_shape_visible(id, false);
        _outline->update_shape_name(id, QStringLiteral("x"));
        _outline->select_shapes({id});
        _outline->remove_shape(id);
        // The removed id serves as the parent. If it were still registered, the probe would be
        // attached to a deleted row instead of becoming a top-level one.
        _outline->add_shape(QStringLiteral("probe"), ShapeType::LINE, QStringLiteral("Probe"), id);
        QCOMPARE(row(QStringLiteral("probe"))->parent(), nullptr);
        _outline->remove_shape(QStringLiteral("probe"));
    }
    QVERIFY(_tree->selectedItems().isEmpty());
    QCOMPARE(spies.total(), 0);

    // A child row leaves its parent alone, expanded as it was.
    _outline->add_shape(QStringLiteral("k"), ShapeType::LINE, QStringLiteral("Kid"), QStringLiteral("a"));
    _outline->remove_shape(QStringLiteral("k"));
    QCOMPARE(row(QStringLiteral("a"))->childCount(), 0);
    // The row stays expanded after losing its last child.
    QVERIFY(row(QStringLiteral("a"))->isExpanded());
}

void TestFigureOutline::removal_keeps_entries_of_other_rows()
{
    add_family();
    // A later top-level row takes the id of the child row c.
    _outline->add_shape(QStringLiteral("c"), ShapeType::ARC, QStringLiteral("Arc"));
    // The top-level rows are a, p, b and then this one, hence index 3. From here on the id c
    // stands for this row and no longer for the child of p.
    QTreeWidgetItem *arc = _tree->topLevelItem(3);
    // This also deletes the old child row with the id c. Its removal must not drop the entry for
    // c, which by now belongs to the other row.
    _outline->remove_shape(QStringLiteral("p"));
    _outline->set_shape_visible(QStringLiteral("c"), false);
    // Shows that c still leads to the later row after p is gone. The next removal then takes that
    // row away and leaves a and b.
    QCOMPARE(arc->checkState(0), Qt::Unchecked);
    _outline->remove_shape(QStringLiteral("c"));
    QCOMPARE(_tree->topLevelItemCount(), 2);
}

// An id added twice makes two rows, and the later one answers to the id. Removing the id deletes
// only that row, and the older one stays in the tree.
void TestFigureOutline::same_id_twice()
{
    _outline->add_shape(QStringLiteral("a"), ShapeType::LINE, QStringLiteral("Old"));
    _outline->add_shape(QStringLiteral("a"), ShapeType::LINE, QStringLiteral("New"));
    QCOMPARE(_tree->topLevelItemCount(), 2);
    _outline->update_shape_name(QStringLiteral("a"), QStringLiteral("Renamed"));
    QCOMPARE(_tree->topLevelItem(1)->text(0), QStringLiteral("Renamed"));
    _outline->remove_shape(QStringLiteral("a"));
    QCOMPARE(_tree->topLevelItemCount(), 1);
    QCOMPARE(_tree->topLevelItem(0)->text(0), QStringLiteral("Old"));
}

void TestFigureOutline::registry_slots()
{
    FigureSpies spies(_outline.get());
    _outline->on_shape_created(QStringLiteral("l1"),
                               record(QStringLiteral("l1"), ShapeType::LINE, QStringLiteral("L1")));
    // The record brings nested children. l1 already has a row and must neither be doubled nor
    // moved, r1 becomes a child of the union, and deep, one level further down, gets no row. This
    // leaves two top-level rows and one child.
    _outline->on_shape_created(
        QStringLiteral("u"),
        record(QStringLiteral("u"), ShapeType::UNION, QStringLiteral("Union"),
               {record(QStringLiteral("l1"), ShapeType::LINE, QStringLiteral("L1")),
                record(QStringLiteral("r1"), ShapeType::RECTANGLE, QStringLiteral("R1"),
                       {record(QStringLiteral("deep"), ShapeType::LINE, QStringLiteral("Deep"))})}));
    QCOMPARE(_tree->topLevelItemCount(), 2);
    QTreeWidgetItem *union_row = _tree->topLevelItem(1);
    QCOMPARE(union_row->childCount(), 1);
    QCOMPARE(union_row->child(0)->text(0), QStringLiteral("R1"));
    QCOMPARE(union_row->child(0)->childCount(), 0);
    QCOMPARE(row(QStringLiteral("l1"))->parent(), nullptr);

    // A record that names its parent is placed below that row, next to R1.
    _outline->on_shape_created(
        QStringLiteral("k"),
        record(QStringLiteral("k"), ShapeType::ARC, QStringLiteral("Kid"), {}, QStringLiteral("u")));
    QCOMPARE(row(QStringLiteral("k"))->parent(), union_row);

    // The record differs from the row in type, parent and children, but only the new name is taken
    // over. The row stays a top-level union and keeps its two children, R1 and Kid.
    _outline->on_shape_updated(
        QStringLiteral("u"),
        record(QStringLiteral("u"), ShapeType::LINE, QStringLiteral("Renamed"), {}, QStringLiteral("l1")));
    QCOMPARE(union_row->text(0), QStringLiteral("Renamed"));
    QCOMPARE(tessaly::_row_shape_type(union_row), std::optional<ShapeType>(ShapeType::UNION));
    QCOMPARE(union_row->parent(), nullptr);
    QCOMPARE(union_row->childCount(), 2);
    QCOMPARE(spies.total(), 0);

    // The children go with the union, so only the row l1 is left.
    _outline->on_shape_removed(QStringLiteral("u"));
    QCOMPARE(_tree->topLevelItemCount(), 1);
    _outline->on_all_cleared();
    QCOMPARE(_tree->topLevelItemCount(), 0);
    QCOMPARE(spies.total(), 0);
}

void TestFigureOutline::programmatic_calls_emit_nothing_data()
{
    QTest::addColumn<QString>("call");
    for (const char *call : {"update_shape_name", "on_shape_updated", "set_shape_visible", "set_child_visible",
                             "select_shapes", "select_unknown", "select_none", "remove_unselected", "add_shape"}) {
        // Each name selects one branch of the test below. An unknown name would fall into its last
        // branch, which adds a shape.
        QTest::newRow(call) << QString::fromLatin1(call);
    }
}

void TestFigureOutline::programmatic_calls_emit_nothing()
{
    QFETCH(QString, call);
    add_family();
    // Selected before the spies are attached, so it is not counted. The selecting calls below then
    // really change the selection, and their silence means something.
    row(QStringLiteral("b"))->setSelected(true);
    FigureSpies spies(_outline.get());
    if (call == QLatin1String("update_shape_name")) {
        _outline->update_shape_name(QStringLiteral("a"), QStringLiteral("New"));
        QCOMPARE(row(QStringLiteral("a"))->text(0), QStringLiteral("New"));
    } else if (call == QLatin1String("on_shape_updated")) {
        _outline->on_shape_updated(QStringLiteral("c"),
                                   record(QStringLiteral("c"), ShapeType::LINE, QStringLiteral("New")));
        QCOMPARE(row(QStringLiteral("c"))->text(0), QStringLiteral("New"));
    } else if (call == QLatin1String("set_shape_visible")) {
        _outline->set_shape_visible(QStringLiteral("a"), false);
        QCOMPARE(row(QStringLiteral("a"))->checkState(0), Qt::Unchecked);
        // The user's click afterwards is reported.
        row(QStringLiteral("a"))->setCheckState(0, Qt::Checked);
        // Exactly one report shows that the silence of set_shape_visible() ends with the call and
        // does not swallow later changes.
        QCOMPARE(spies.visibility.count(), 1);
        QCOMPARE(spies.visibility.first(), (QVariantList{"a", true}));
        // The report of the click was expected, so it is cleared before the common check at the
        // end.
        spies.clear();
    } else if (call == QLatin1String("set_child_visible")) {
        _outline->set_shape_visible(QStringLiteral("c"), true);
        // A child row starts without a check state, but showing it from code gives it one.
        QCOMPARE(row(QStringLiteral("c"))->checkState(0), Qt::Checked);
    } else if (call == QLatin1String("select_shapes")) {
        _outline->select_shapes({QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("x")});
        // The unknown id x is skipped, and the two known ids, one of them a child row, are
        // selected.
        QCOMPARE(_tree->selectedItems().size(), 2);
        QVERIFY(row(QStringLiteral("c"))->isSelected());
    } else if (call == QLatin1String("select_unknown")) {
        _outline->select_shapes({QStringLiteral("x")});
        QVERIFY(_tree->selectedItems().isEmpty());
    } else if (call == QLatin1String("select_none")) {
        _outline->select_shapes({});
        QVERIFY(_tree->selectedItems().isEmpty());
    } else if (call == QLatin1String("remove_unselected")) {
        // Qt reports rows shifting under a selection as a change: remove the last row.
        _outline->select_shapes({QStringLiteral("a")});
        _outline->remove_shape(QStringLiteral("b"));
    } else {
        // The parent b is selected at this point, and gaining a child must not count as a change
        // of the selection.
        _outline->add_shape(QStringLiteral("n"), ShapeType::ARC, QStringLiteral("Arc"), QStringLiteral("b"));
    }
    QCOMPARE(spies.total(), 0);
}

// Clearing is silent when nothing was selected. Otherwise it is reported, unlike the other calls
// from code, because the listeners would be left with ids that are gone.
void TestFigureOutline::clear_reports_a_lost_selection()
{
    add_family();
    FigureSpies spies(_outline.get());
    _outline->clear();
    QCOMPARE(spies.total(), 0);

    add_family();
    _outline->select_shapes({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    _outline->clear();
    // Three rows lose their selection, yet there is one signal, with an empty list.
    QCOMPARE(spies.selected.count(), 1);
    QCOMPARE(spies.selected.first().first().toStringList(), QStringList());
    QCOMPARE(spies.total(), 1);
    // The id a was forgotten by clear(), so the new row finds no parent and goes to the top level.
    _outline->add_shape(QStringLiteral("x"), ShapeType::LINE, QStringLiteral("X"), QStringLiteral("a"));
    QCOMPARE(_tree->topLevelItem(0)->flags(), TOP_LEVEL_FLAGS);
}

void TestFigureOutline::user_changes_are_reported()
{
    add_family();
    FigureSpies spies(_outline.get());
    // Changing the item directly sends the same itemChanged signal of the tree as a click on the
    // check box, so it stands in for the user here.
    row(QStringLiteral("a"))->setCheckState(0, Qt::Unchecked);
    QCOMPARE(spies.visibility.last(), (QVariantList{"a", false}));
    // Any column-0 change of a row with an id reports its check state; no check box is false.
    row(QStringLiteral("c"))->setData(0, Qt::ToolTipRole, QStringLiteral("tip"));
    QCOMPARE(spies.visibility.last(), (QVariantList{"c", false}));
    QCOMPARE(spies.visibility.count(), 2);

    row(QStringLiteral("p"))->setSelected(true);
    row(QStringLiteral("c"))->setSelected(true);
    // The order of the reported ids is compared with that of selectedItems(), not with the order
    // in which the rows were selected.
    const QStringList expected = outline_test::ids_of(_tree->selectedItems());
    QCOMPARE(spies.selected.last().first().toStringList(), expected);
    QCOMPARE(expected.size(), 2);
    spies.clear();
    _tree->clearSelection();
    QCOMPARE(spies.selected.count(), 1);
    QCOMPARE(spies.selected.first().first().toStringList(), QStringList());
}

void TestFigureOutline::delete_key()
{
    add_family();
    // A row that the outline did not add and that carries no id. The tree takes ownership of it.
    auto *stray = new QTreeWidgetItem(QStringList{QStringLiteral("no id")});
    _tree->addTopLevelItem(stray);
    _tree->setCurrentItem(nullptr);
    FigureSpies spies(_outline.get());
    // Returns the ids requested so far and clears the spies, so each check sees only the key press
    // before it. Signals from selecting rows are dropped along with them.
    const auto deleted = [&spies] {
        QStringList ids;
        for (const QVariantList &arguments : std::as_const(spies.deleted)) {
            ids.append(arguments.first().toString());
        }
        spies.clear();
        return ids;
    };
    const auto press = [this](Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(_tree, Qt::Key_Delete, modifiers);
    };

    _outline->select_shapes({QStringLiteral("a"), QStringLiteral("p"), QStringLiteral("b")});
    // Taken before the key press, as the requests are expected in the order of the tree's own
    // selection.
    const QStringList selected = outline_test::ids_of(_tree->selectedItems());
    press();
    QCOMPARE(deleted(), selected);
    // The key only asks for the deletion. The three shapes and the stray row are still there until
    // someone calls remove_shape().
    QCOMPARE(_tree->topLevelItemCount(), 4);

    _outline->select_shapes({QStringLiteral("p")});
    press(Qt::ShiftModifier);
    // Only the selected row is named. Its child c is not requested, although it would go with p.
    QCOMPARE(deleted(), QStringList{"p"});

    _outline->select_shapes({QStringLiteral("p"), QStringLiteral("c")});
    press(Qt::ControlModifier);
    // A parent and its child are both requested when both are selected, without merging them.
    QCOMPARE(deleted().size(), 2);

    // Rows without id, or nothing selected, pass the key on; so does any other key.
    _tree->clearSelection();
    stray->setSelected(true);
    // Changing the selection directly on the tree is reported, so those signals are cleared before
    // the keys that must stay silent.
    spies.clear();
    press();
    _outline->select_shapes({});
    press();
    _outline->select_shapes({QStringLiteral("a")});
    QTest::keyClick(_tree, Qt::Key_F2);
    QCOMPARE(spies.total(), 0);

    // A slot that removes rows does not stop the later requests.
    connect(_outline.get(), &FigureOutlineWidget::shape_deleted, _outline.get(), [this](const QString &) {
        // The first request already removes both rows. The ids must therefore be collected before
        // the first signal goes out, as the items of the selection may be deleted while the loop
        // still runs.
        _outline->remove_shape(QStringLiteral("a"));
        _outline->remove_shape(QStringLiteral("b"));
    });
    _outline->select_shapes({QStringLiteral("a"), QStringLiteral("b")});
    press();
    // The second request still arrives, although its row is gone by then.
    QCOMPARE(spies.deleted.count(), 2);
}

// The column head holds the lines before the common add entries. In these lines a closing > marks
// a submenu, two leading blanks mark its entries, and - is a separator.
void TestFigureOutline::menu_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("head");
    const QStringList booleans3{"Boolean Operations>", "  Union (3 shapes)", "  Subtract (3 shapes)"};
    const QStringList booleans2{"Boolean Operations>", "  Union (2 shapes)", "  Subtract (2 shapes)"};
    // Without ids there is no head at all, not even a separator.
    QTest::newRow("none") << QStringList() << QStringList();
    QTest::newRow("rectangle") << QStringList{"a"} << QStringList{"Delete Shape", "-"};
    QTest::newRow("union") << QStringList{"p"} << QStringList{"Delete Shape", "Decompose / Unbox", "-"};
    QTest::newRow("subtraction") << QStringList{"s"} << QStringList{"Delete Shape", "Decompose / Unbox", "-"};
    // Decompose is offered only for a union or subtraction at the top level, not for one that is a
    // child row.
    QTest::newRow("child union") << QStringList{"cu"} << QStringList{"Delete Shape", "-"};
    QTest::newRow("three") << QStringList{"a", "p", "b"}
                           << QStringList{"Delete 3 Shapes"} + booleans3 + QStringList{"-"};
    // Both ids count for deleting, but only p is a top-level row. One such row is too few for the
    // Boolean entries and enough for Decompose.
    QTest::newRow("parent and child") << QStringList{"p", "cu"}
                                      << QStringList{"Delete 2 Shapes", "Decompose / Unbox", "-"};
    // The unknown id counts for deleting but not for the Boolean entries, so the numbers differ: 3
    // shapes against 2.
    QTest::newRow("one unknown") << QStringList{"a", "x", "b"}
                                 << QStringList{"Delete 3 Shapes"} + booleans2 + QStringList{"-"};
    // Duplicates are not merged: the same id given twice counts as two in both places.
    QTest::newRow("twice") << QStringList{"a", "a"} << QStringList{"Delete 2 Shapes"} + booleans2 + QStringList{"-"};
    // With two top-level rows the Boolean entries take the place of Decompose.
    QTest::newRow("two unions") << QStringList{"p", "s"}
                                << QStringList{"Delete 2 Shapes"} + booleans2 + QStringList{"-"};
    QTest::newRow("unknown only") << QStringList{"x"} << QStringList{"Delete Shape", "-"};
}

void TestFigureOutline::menu()
{
    QFETCH(QStringList, ids);
    QFETCH(QStringList, head);
    add_family();
    // The rows s and cu complete the ids used in the table. cu is a union below p, for the cases
    // with a child row.
    _outline->add_shape(QStringLiteral("s"), ShapeType::SUBTRACTION, QStringLiteral("Subtraction"));
    _outline->add_shape(QStringLiteral("cu"), ShapeType::UNION, QStringLiteral("Child union"), QStringLiteral("p"));
    QCOMPARE(menu_lines([&] { open(ids); }), head + ADD_LINES);
}

void TestFigureOutline::menu_entries_emit()
{
    add_family();
    FigureSpies spies(_outline.get());
    QVERIFY(choose(
        [this] {
            open({QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("b")});
        },
        QStringLiteral("Delete 3 Shapes")));
    QCOMPARE(spies.deleted.count(), 3);
    // Deleting is requested for the unknown id too, in its place between the others.
    QCOMPARE(spies.deleted.at(1).first().toString(), QStringLiteral("x"));
    QVERIFY(choose(
        [this] {
            open({QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("b")});
        },
        QStringLiteral("Boolean Operations>Union (2 shapes)")));
    // The Boolean signal leaves out the unknown id and keeps the order of the rest.
    QCOMPARE(spies.union_.first().first().toStringList(), (QStringList{"a", "b"}));
    QVERIFY(choose(
        [this] {
            open({QStringLiteral("a"), QStringLiteral("a")});
        },
        QStringLiteral("Boolean Operations>Subtract (2 shapes)")));
    // The duplicate is passed on as given, which matches the count in the entry.
    QCOMPARE(spies.subtract.first().first().toStringList(), (QStringList{"a", "a"}));
    QVERIFY(choose([this] { open({QStringLiteral("p"), QStringLiteral("c")}); }, QStringLiteral("Decompose / Unbox")));
    // Of the two ids only the top-level union is sent, not its child c.
    QCOMPARE(spies.decompose.first().first().toString(), QStringLiteral("p"));
    // Three deletions, one union, one subtraction and one decomposition make six. Opening a menu
    // adds no signal of its own.
    QCOMPARE(spies.total(), 6);

    // Same order as ADD_LINES. The entry Add Polyline asks for SKETCH_POLYLINE, not for POLYLINE.
    const ShapeType types[] = {ShapeType::RECTANGLE, ShapeType::CIRCLE, ShapeType::LINE, ShapeType::ARC,
                               ShapeType::SKETCH_POLYLINE};
    for (int i = 0; i < ADD_LINES.size(); ++i) {
        spies.clear();
        QVERIFY(choose([this] { open({}); }, ADD_LINES.at(i)));
        QCOMPARE(spies.create.count(), 1);
        QCOMPARE(spies.create.first().first().value<ShapeType>(), types[i]);
        QCOMPARE(spies.total(), 1);
    }
    // Dismissed, a menu emits nothing.
    spies.clear();
    menu_lines([this] { open({QStringLiteral("a"), QStringLiteral("p")}); });
    QCOMPARE(spies.total(), 0);
}

void TestFigureOutline::menu_from_the_tree()
{
    add_family();
    auto *stray = new QTreeWidgetItem(QStringList{QStringLiteral("no id")});
    // This row has an id, but an empty one, which must be treated like none.
    stray->setData(0, Qt::UserRole, QString());
    _tree->addTopLevelItem(stray);
    _outline->show();
    QVERIFY(QTest::qWaitForWindowExposed(_outline.get()));
    const QPoint position(10, 10);

    // The menu follows the selection and not the row at the position. With nothing selected only
    // the add entries appear.
    QCOMPARE(menu_lines([&] { Q_EMIT _tree->customContextMenuRequested(position); }), ADD_LINES);

    stray->setSelected(true);
    row(QStringLiteral("a"))->setSelected(true);
    QPoint shown_at;
    QStringList lines;
    // The handler has to be in place before the request is made. It copies the position and the
    // lines out, because the menu does not outlive its use.
    outline_test::on_next_menu([&](QMenu *menu) {
        if (menu) {
            shown_at = menu->pos();
            lines = outline_test::describe(menu);
        }
    });
    Q_EMIT _tree->customContextMenuRequested(position);
    const QStringList delete_lines{"Delete Shape", "-"};
    // Two rows are selected, but the one with the empty id does not count. The entry is thus for a
    // single shape.
    QCOMPARE(lines, delete_lines + ADD_LINES);
    // The tree gives the position in coordinates of its viewport, so it has to be mapped to the
    // screen before the menu opens.
    QCOMPARE(shown_at, _tree->viewport()->mapToGlobal(position));

    outline_test::on_next_menu([&](QMenu *menu) {
        if (menu) {
            shown_at = menu->pos();
        }
    });
    open({});
    // A position passed in directly is already global and must not be mapped again.
    QCOMPARE(shown_at, MENU_POS);
}

void TestFigureOutline::menus_are_deleted_after_use()
{
    add_family();
    // Many menus in a row, each dismissed, would pile up as children of the outline if they were
    // kept. The one below is closed by choosing an entry, which is the other way out of a menu.
    for (int i = 0; i < 50; ++i) {
        menu_lines([this] { open({QStringLiteral("a"), QStringLiteral("b")}); });
    }
    QVERIFY(choose([this] { open({QStringLiteral("p")}); }, QStringLiteral("Decompose / Unbox")));
    QCOMPARE(_outline->findChildren<QMenu *>(), QList<QMenu *>());
    // The actions are searched for separately, since an action parented to the outline would
    // survive its menu. findChildren() looks through all levels.
    QCOMPARE(_outline->findChildren<QAction *>(), QList<QAction *>());
}

void TestFigureOutline::host_edits_of_the_tree_data()
{
    outline_test::add_host_edit_rows();
}

void TestFigureOutline::host_edits_of_the_tree()
{
    QFETCH(QString, edit);
    QFETCH(QString, call);
    // The helper does both the edit and the call named by the data row and makes its own checks.
    // The type of the spies is a template argument, as the helper is not tied to this outline.
    outline_test::check_host_edit<FigureSpies>(*_outline, edit, call);
}

} // namespace

// Widgets need a full QApplication, which this macro creates. The class lives in an unnamed
// namespace, so its moc code must be included in this same source file to see it.
QTEST_MAIN(TestFigureOutline)
#include "test_figure_outline.moc"
