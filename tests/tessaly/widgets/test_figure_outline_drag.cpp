// Reordering the figure outline's rows by drag and drop, through Qt's real drag loop.
#include <tessaly/widgets/figure_outline.h>
#include <tessaly/widgets/outline_tree_p.h>

#include "figure_outline_spies.h"
#include "outline_test_support.h"

#include <QTest>
#include <QTreeWidget>

using ormund::ShapeType;
using outline_test::above;
using outline_test::drag_and_drop;
using outline_test::top_level_ids;
using tessaly::FigureOutlineWidget;

namespace {

// Drags rows of a shown outline with drag_and_drop() and compares the row order that results. Qt
// Test calls init() before each test function and cleanup() after it, so every drop starts from
// the top-level rows a, p and b, with c1 and c2 under p. A drop between top-level rows moves the
// dragged row, while one beside a child row changes nothing.
class TestFigureOutlineDrag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void drop_between_top_level_rows_moves_silently();
    void drop_below_the_last_row_appends();
    void selected_child_rows_keep_their_place();
    void drop_next_to_a_child_row_is_ignored();

private:
    std::unique_ptr<FigureOutlineWidget> _outline;
    QTreeWidget *_tree = nullptr;
    QTreeWidgetItem *_a = nullptr;
    QTreeWidgetItem *_p = nullptr;
    QTreeWidgetItem *_b = nullptr;
};

void TestFigureOutlineDrag::init()
{
    _outline = std::make_unique<FigureOutlineWidget>();
    _outline->add_shape(QStringLiteral("a"), ShapeType::RECTANGLE, QStringLiteral("A"));
    _outline->add_shape(QStringLiteral("p"), ShapeType::UNION, QStringLiteral("P"));
    _outline->add_shape(QStringLiteral("c1"), ShapeType::LINE, QStringLiteral("C1"), QStringLiteral("p"));
    _outline->add_shape(QStringLiteral("c2"), ShapeType::ARC, QStringLiteral("C2"), QStringLiteral("p"));
    _outline->add_shape(QStringLiteral("b"), ShapeType::CIRCLE, QStringLiteral("B"));
    _outline->resize(300, 400);
    _outline->show();
    // The drags take their start and end points from row rectangles, so the window has to be up
    // first. If it does not appear, init() fails and Qt Test skips the test function.
    QVERIFY(QTest::qWaitForWindowExposed(_outline.get()));
    _tree = _outline->tree();
    // These items belong to the tree, so the pointers are good until cleanup() destroys the
    // widget.
    _a = _tree->topLevelItem(0);
    _p = _tree->topLevelItem(1);
    _b = _tree->topLevelItem(2);
}

void TestFigureOutlineDrag::cleanup()
{
    _outline.reset();
}

void TestFigureOutlineDrag::drop_between_top_level_rows_moves_silently()
{
    _b->setSelected(true);
    // The spies start after the selection, so its signal is not counted against the move.
    FigureSpies spies(_outline.get());
    drag_and_drop(_tree, _tree->visualItemRect(_b).center(), above(_tree, _a));
    QCOMPARE(top_level_ids(_tree), (QStringList{"b", "a", "p"}));
    QCOMPARE(spies.total(), 0);
    QCOMPARE(_tree->selectedItems(), QList<QTreeWidgetItem *>{_b});
    // The moved rows are the same rows, still found by id.
    _outline->update_shape_name(QStringLiteral("b"), QStringLiteral("Moved"));
    QCOMPARE(_tree->topLevelItem(0)->text(0), QStringLiteral("Moved"));
}

void TestFigureOutlineDrag::drop_below_the_last_row_appends()
{
    _a->setSelected(true);
    const QRect last = _tree->visualItemRect(_b);
    // Thirty pixels under the last row is empty space in the tree, where a drop means append.
    drag_and_drop(_tree, _tree->visualItemRect(_a).center(), QPoint(last.center().x(), last.bottom() + 30));
    QCOMPARE(top_level_ids(_tree), (QStringList{"p", "b", "a"}));
}

void TestFigureOutlineDrag::selected_child_rows_keep_their_place()
{
    _p->child(1)->setSelected(true);
    _b->setSelected(true);
    FigureSpies spies(_outline.get());
    // Both c2 and b are selected, yet just b travels: a, p, b becomes b, a, p.
    drag_and_drop(_tree, _tree->visualItemRect(_b).center(), above(_tree, _a));
    QCOMPARE(top_level_ids(_tree), (QStringList{"b", "a", "p"}));
    QCOMPARE(_p->childCount(), 2);
    QCOMPARE(tessaly::_row_shape_id(_p->child(1)), QStringLiteral("c2"));
    QVERIFY(_p->child(1)->isSelected());
    QCOMPARE(spies.total(), 0);
}

void TestFigureOutlineDrag::drop_next_to_a_child_row_is_ignored()
{
    _b->setSelected(true);
    FigureSpies spies(_outline.get());
    // The drop point is the upper edge of c2, inside p, so b stays last.
    drag_and_drop(_tree, _tree->visualItemRect(_b).center(), above(_tree, _p->child(1)));
    QCOMPARE(top_level_ids(_tree), (QStringList{"a", "p", "b"}));
    QCOMPARE(_p->childCount(), 2);
    QCOMPARE(spies.total(), 0);
}

} // namespace

QTEST_MAIN(TestFigureOutlineDrag)
#include "test_figure_outline_drag.moc"
