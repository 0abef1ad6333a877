// Reordering the model outline's rows by drag and drop, through Qt's real drag loop.
#include <tessaly/widgets/model_outline.h>
#include <tessaly/widgets/outline_tree_p.h>

#include "model_outline_spies.h"
#include "outline_test_support.h"

#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <random>

using ormund::ShapeType;
using outline_test::above;
using outline_test::child_ids;
using outline_test::drag_and_drop;
using outline_test::record;
using tessaly::ModelOutlineWidget;

namespace {

// Qt gives no order for the selected items, so the ids are sorted. With "c1" picked before "b" the
// result is still "b", "c1".
QStringList selected_ids(QTreeWidget *tree)
{
    QStringList ids = outline_test::ids_of(tree->selectedItems());
    ids.sort();
    return ids;
}

// Each test starts from the top-level rows a, u, b, d, with c1 and c2 below u. A test selects
// rows, drags from the centre of one row to a point in the viewport, and compares the ids with the
// expected order. Where OutlineSpies are used, they are made after the selection, so that anything
// the selection emits is not counted against the drag.
class TestModelOutlineDrag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void drop_between_top_level_rows_moves_silently();
    void drop_below_the_last_row_appends();
    void selected_component_rows_keep_their_place();
    void drop_next_to_a_component_row_is_ignored();
    void rows_removed_in_any_order_after_a_move_leave_the_rest();

private:
    QTreeWidgetItem *row(const QString &shape_id) const;

    std::unique_ptr<ModelOutlineWidget> _outline;
    // Taken from the outline in init(), so it is valid only until cleanup() destroys that outline.
    QTreeWidget *_tree = nullptr;
};

// The order of these calls fixes the starting order a, u, b, d, which the expected lists in the
// tests rely on.
void TestModelOutlineDrag::init()
{
    _outline = std::make_unique<ModelOutlineWidget>();
    _outline->add_shape(QStringLiteral("a"), QStringLiteral("Box"));
    _outline->on_shape_created(QStringLiteral("u"),
                               record(QStringLiteral("u"), ShapeType::UNION, QStringLiteral("Union"),
                                      {record(QStringLiteral("c1"), ShapeType::BOX, QStringLiteral("C1")),
                                       record(QStringLiteral("c2"), ShapeType::BOX, QStringLiteral("C2"))}));
    _outline->add_shape(QStringLiteral("b"), QStringLiteral("Box"));
    _outline->add_shape(QStringLiteral("d"), QStringLiteral("Box"));
    // The height leaves empty space below the last row, which drop_below_the_last_row_appends()
    // needs as its target.
    _outline->resize(300, 400);
    _outline->show();
    // The drag and the row rectangles need a window that is really on screen. If it is not exposed
    // in time, init() ends here and _tree is not set.
    QVERIFY(QTest::qWaitForWindowExposed(_outline.get()));
    _tree = _outline->tree();
}

void TestModelOutlineDrag::cleanup()
{
    _outline.reset();
}

QTreeWidgetItem *TestModelOutlineDrag::row(const QString &shape_id) const
{
    return outline_test::find_row(_tree, shape_id);
}

void TestModelOutlineDrag::drop_between_top_level_rows_moves_silently()
{
    row(QStringLiteral("d"))->setSelected(true);
    OutlineSpies spies(_outline.get());
    drag_and_drop(_tree, _tree->visualItemRect(row(QStringLiteral("d"))).center(),
                  above(_tree, row(QStringLiteral("a"))));
    // The comparison is retried for a while, so the new order may also arrive shortly after the
    // drag loop ends. Row d goes from place 3 to place 0 and the others shift down by one.
    QTRY_COMPARE(_outline->get_shape_ids(), (QStringList{"d", "a", "u", "b"}));
    QCOMPARE(spies.total(), 0);
    QCOMPARE(selected_ids(_tree), QStringList{"d"});
    QCOMPARE(child_ids(row(QStringLiteral("u"))), (QStringList{"c1", "c2"}));
    // The rows are still found by id.
    _outline->remove_shape(QStringLiteral("d"));
    QCOMPARE(_outline->get_shape_ids(), (QStringList{"a", "u", "b"}));
}

void TestModelOutlineDrag::drop_below_the_last_row_appends()
{
    row(QStringLiteral("a"))->setSelected(true);
    const QRect last = _tree->visualItemRect(row(QStringLiteral("d")));
    // The drop goes 30 pixels below the last row. This check keeps that point inside the viewport
    // with about 10 pixels to spare, so a change of font or row height fails here and not in the
    // order below.
    QVERIFY(last.bottom() + 40 < _tree->viewport()->height());
    drag_and_drop(_tree, _tree->visualItemRect(row(QStringLiteral("a"))).center(),
                  QPoint(last.center().x(), last.bottom() + 30));
    QTRY_COMPARE(_outline->get_shape_ids(), (QStringList{"u", "b", "d", "a"}));
}

// The selection mixes a component row with a top-level row. Only b moves: c1 stays first under u,
// and both rows are still selected afterwards.
void TestModelOutlineDrag::selected_component_rows_keep_their_place()
{
    row(QStringLiteral("c1"))->setSelected(true);
    row(QStringLiteral("b"))->setSelected(true);
    OutlineSpies spies(_outline.get());
    drag_and_drop(_tree, _tree->visualItemRect(row(QStringLiteral("b"))).center(),
                  above(_tree, row(QStringLiteral("a"))));
    QTRY_COMPARE(_outline->get_shape_ids(), (QStringList{"b", "a", "u", "d"}));
    QCOMPARE(child_ids(row(QStringLiteral("u"))), (QStringList{"c1", "c2"}));
    QCOMPARE(selected_ids(_tree), (QStringList{"b", "c1"}));
    QCOMPARE(spies.total(), 0);
}

// A drop above c2 would put d among the components of u. The order, the components and the signal
// count must all stay as they were.
void TestModelOutlineDrag::drop_next_to_a_component_row_is_ignored()
{
    row(QStringLiteral("d"))->setSelected(true);
    OutlineSpies spies(_outline.get());
    drag_and_drop(_tree, _tree->visualItemRect(row(QStringLiteral("d"))).center(),
                  above(_tree, row(QStringLiteral("c2"))));
    // The drag loop has ended when drag_and_drop() returns.
    QCOMPARE(_outline->get_shape_ids(), (QStringList{"a", "u", "b", "d"}));
    QCOMPARE(child_ids(row(QStringLiteral("u"))), (QStringList{"c1", "c2"}));
    QCOMPARE(spies.total(), 0);
}

// The list "expected" is changed by hand alongside the outline and compared in full, so a removal
// that hits the wrong row shows up at once.
void TestModelOutlineDrag::rows_removed_in_any_order_after_a_move_leave_the_rest()
{
    // Enough rows that most places are freed on the way, and a row added after the move.
    QStringList expected{"a", "u", "b", "d"};
    for (int i = 0; i < 100; ++i) {
        const QString shape_id = QStringLiteral("s%1").arg(i);
        _outline->add_shape(shape_id, QStringLiteral("Box"));
        expected.append(shape_id);
    }
    row(QStringLiteral("d"))->setSelected(true);
    drag_and_drop(_tree, _tree->visualItemRect(row(QStringLiteral("d"))).center(),
                  above(_tree, row(QStringLiteral("a"))));
    // Place 3 is d, behind a, u and b. The list then starts d, a, u, b, s0.
    expected.move(3, 0);
    QTRY_COMPARE(_outline->get_shape_ids(), expected);
    // These take rows from the middle, from near the front, from before the added rows and from
    // the very end.
    for (const QString &shape_id : {"s50", "s3", "a", "s99"}) {
        _outline->remove_shape(shape_id);
        expected.removeOne(shape_id);
    }
    _outline->add_shape(QStringLiteral("e"), QStringLiteral("Box"));
    expected.append(QStringLiteral("e"));
    QCOMPARE(_outline->get_shape_ids(), expected);

    QStringList order = expected;
    // The fixed seed repeats the same shuffle on each run with the same standard library, so a
    // failure can be reproduced.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    // The loop walks the copy because "expected" shrinks inside it. It starts with 101 ids (104
    // rows, less four, plus e) and ends with an empty outline.
    for (const QString &shape_id : order) {
        _outline->remove_shape(shape_id);
        expected.removeOne(shape_id);
        QCOMPARE(_outline->get_shape_ids(), expected);
    }
}

} // namespace

QTEST_MAIN(TestModelOutlineDrag)
#include "test_model_outline_drag.moc"
