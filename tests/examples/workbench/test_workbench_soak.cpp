// A short soak of the example host: a seeded random sequence of pointer, wheel and key
// events and registry operations over all of its widgets, after which the host still
// works and its OCCT contexts hold nothing that no registry or widget owns.
#include "workbench_soak.h"
#include "workbench_window.h"

#include <ormund/services/view_service.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/model_outline.h>
#include <tessaly/widgets/solid_viewport.h>

#include <QGuiApplication>
#include <QTest>
#include <QTreeWidget>

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <V3d_View.hxx>

namespace {

constexpr quint32 SEED = 20261217;
constexpr int EVENTS = 3000;

class TestWorkbenchSoak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void random_input_leaves_nothing_behind();
    void drags_over_the_outline_end();
    void random_input_with_the_sketch_out_of_sight();
};

void TestWorkbenchSoak::random_input_leaves_nothing_behind()
{
    WorkbenchWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (!window.viewport())
        QSKIP("no viewer on this display");
    QTRY_VERIFY(!window.viewport()->get_view()->Window().IsNull());

    SoakDriver driver(&window, SEED);
    driver.run(EVENTS);
    QVERIFY(driver.events() >= EVENTS);
    driver.settle();
    const QStringList unowned = driver.unowned_presentations();
    QVERIFY2(unowned.isEmpty(), qPrintable(unowned.join(u'\n')));

    // The accounting sees a presentation that nobody owns.
    const Handle(AIS_Shape) stray = new AIS_Shape(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape());
    window.viewport()->get_context()->Display(stray, Standard_False);
    QCOMPARE(driver.unowned_presentations().size(), 1);
    window.viewport()->get_context()->Remove(stray, Standard_False);

    // The host still follows its registry.
    tessaly::ShapeRegistry *registry = window.registry();
    registry->clear();
    const std::optional<QString> box_id = registry->create_box();
    QVERIFY(box_id);
    QVERIFY(window.viewport()->get_view_service()->get_shape_info(*box_id).has_value());
}

void TestWorkbenchSoak::drags_over_the_outline_end()
{
    // A press and motion over the outline's rows start a drag whose loop waits for a release
    // of the real pointer; the driver ends it and goes on (the watchdog ends a run that hangs).
    WorkbenchWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTreeWidget *tree = window.outline()->tree();
    QVERIFY(tree->dragEnabled());
    QVERIFY(tree->topLevelItemCount() > 0);

    SoakDriver driver(&window, SEED);
    driver.set_stall_limit(30);
    driver.add_target(QStringLiteral("outline rows"), 1000000,
                      [tree](QRandomGenerator &) -> QWidget * { return tree->viewport(); });
    driver.run(300);
    QVERIFY(driver.drags_ended() > 0);
    QCOMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
}

void TestWorkbenchSoak::random_input_with_the_sketch_out_of_sight()
{
    // The canvas and its registry go on receiving steps while the Sketch dock is put away in
    // each of its ways; what they ask to be drawn meanwhile must not reach a hidden window.
    WorkbenchWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (!window.sketch_canvas())
        QSKIP("no viewer on this display");
    SoakDriver driver(&window, SEED + 1);
    driver.set_sketch_dock_hidden(true);
    driver.run(EVENTS / 3);
    QVERIFY(driver.sketch_hidings() > 0);
    driver.settle();
    const QStringList unowned = driver.unowned_presentations();
    QVERIFY2(unowned.isEmpty(), qPrintable(unowned.join(u'\n')));
}

} // namespace

QTEST_MAIN(TestWorkbenchSoak)
#include "test_workbench_soak.moc"
