// PlaneCanvas drawing tools on a real X window, driven by QTest events: one road per
// tool, invalid placements, previews, the readout pill, the polyline prompt, click
// selection, the context request, panning and the repaint count of a preview move.

#include "canvas_test_support.h"

#include <support/image_compare.h>
#include <support/settle.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDockWidget>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>

#include <limits>

using namespace canvas_test;
using ormund::DrawingTool;
namespace cv = tessaly::canvas;

// Each test drives one canvas with synthetic pointer and key events, then checks four places: the
// figure registry for what was created, the view service for what is drawn, the private state
// behind d for the anchor, prompt and pill, and signal spies for what was announced. Points are
// written in plane coordinates and turned into pixels. The canvas snaps them to multiples of 5, so
// a click at (29.4, 10.6) places (30, 10).
class TestPlaneCanvasTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void oneFigurePerTool_data();
    void oneFigurePerTool();
    void invalidPlacementsCreateNothing_data();
    void invalidPlacementsCreateNothing();
    void placementSignalReachesTheHostAfterTheCanvas();
    void previewsAppearAndAreErased();
    void pillShowsTheReadout();
    void onePreviewMoveRepaintsOnce();

    void polylineAccepted();
    void polylineAcceptedWithTooFewPoints();
    void polylineCancelled();
    void polylineClosedByAChangeOfTool();
    void polylineBackspaceAndEscape();
    void promptDeletedElsewhereIsNotUsed();
    void placementHandlersCheckTheirInput();

    void clickOrDrag_data();
    void clickOrDrag();
    void clickNeverReportsReservedIds();
    void contextRequestSendsTheSelection();
    void middleDragPans();
    void panAtAnyZoom_data();
    void panAtAnyZoom();
    void panAfterItsWindowIsRemade();

private:
    QPoint pixel(double u, double v) const { return _host->pixel(u, v); }
    /// A pointer motion to @p p with @p buttons held, delivered at once.
    void move(const QPoint &p, Qt::MouseButtons buttons = Qt::NoButton) { send_motion(canvas(), p, buttons); }
    // Sends a motion to the pixel before the click, so the canvas has hovered there, as with a
    // real pointer. The plane point is turned into a pixel once, before the motion, and both
    // events use that same pixel.
    void click(double u, double v, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint p = pixel(u, v);
        move(p);
        QTest::mouseClick(canvas(), Qt::LeftButton, modifiers, p);
    }
    tessaly::PlaneCanvas *canvas() const { return &_host->canvas; }
    /// Three middle drags of (31, 20) px on @p target: each moves the camera against the
    /// pointer by that many plane lengths of a pixel, and the view service warns of nothing.
    static void pans_follow_the_pointer(tessaly::PlaneCanvas *target);

    // Owns the canvas and its registry. It is rebuilt for every test function and every data row,
    // so no figure, tool or selection carries over.
    std::unique_ptr<CanvasHost> _host;
    // Borrowed from the canvas inside _host, and valid only while that host lives. A test that
    // resets _host must not use d or canvas() afterwards.
    tessaly::PlaneCanvasPrivate *d = nullptr;
};

// If the host does not come up, QVERIFY leaves d null, and Qt Test skips the test function that
// would have used it.
void TestPlaneCanvasTools::init()
{
    _host = std::make_unique<CanvasHost>();
    QVERIFY(_host->show_for_tools());
    d = _host->d();
}

void TestPlaneCanvasTools::cleanup()
{
    _host.reset();
    d = nullptr;
}

void TestPlaneCanvasTools::oneFigurePerTool_data()
{
    // Each row gives raw clicks that miss the grid slightly, and the points that define the figure
    // once they are snapped.
    QTest::addColumn<DrawingTool>("tool");
    QTest::addColumn<QList<QPointF>>("clicks");
    QTest::addColumn<ormund::ShapeType>("type");
    QTest::addColumn<QList<QPointF>>("defined_by");

    QTest::newRow("line") << DrawingTool::LINE << QList<QPointF>{{-20.6, 10.9}, {30.2, -14.8}}
                          << ormund::ShapeType::LINE << QList<QPointF>{{-20, 10}, {30, -15}};
    // The corners are clicked right to left and top to bottom. They snap to (30, 10) and (-20,
    // -15), and the figure is stored as its lower left corner (-20, -15) with the size 30 + 20 =
    // 50 by 10 + 15 = 25.
    QTest::newRow("rectangle") << DrawingTool::RECTANGLE << QList<QPointF>{{29.4, 10.6}, {-20.3, -15.2}}
                               << ormund::ShapeType::RECTANGLE << QList<QPointF>{{-20, -15}, {50, 25}};
    // The second click snaps to (15, 20), which lies 25 from the centre, as 225 + 400 = 625. The
    // expected pair holds the centre, then the radius in its first coordinate.
    QTest::newRow("circle") << DrawingTool::CIRCLE << QList<QPointF>{{0.4, -0.3}, {15.6, 19.8}}
                            << ormund::ShapeType::CIRCLE << QList<QPointF>{{0, 0}, {25, 0}};
    QTest::newRow("arc") << DrawingTool::ARC << QList<QPointF>{{-20.4, 0.2}, {0.3, 19.6}, {19.9, -0.4}}
                         << ormund::ShapeType::ARC << QList<QPointF>{{-20, 0}, {0, 20}, {20, 0}};
    QTest::newRow("polyline") << DrawingTool::POLYLINE << QList<QPointF>{{0.2, 0.1}, {30.3, 0.4}, {30.1, 19.7}}
                              << ormund::ShapeType::SKETCH_POLYLINE << QList<QPointF>{{0, 0}, {30, 0}, {30, 20}};
}

void TestPlaneCanvasTools::oneFigurePerTool()
{
    QFETCH(DrawingTool, tool);
    QFETCH(QList<QPointF>, clicks);
    QFETCH(ormund::ShapeType, type);
    QFETCH(QList<QPointF>, defined_by);
    QSignalSpy switched(canvas(), &tessaly::PlaneCanvas::tool_auto_switched);
    QSignalSpy created(&_host->registry, &tessaly::FigureRegistry::shape_created);

    canvas()->set_drawing_tool(tool);
    for (const QPointF &point : clicks) {
        click(point.x(), point.y());
    }
    // The other tools finish with their last click. A polyline has no fixed number of points, so
    // nothing may be created until Return ends it.
    if (tool == DrawingTool::POLYLINE) {
        QCOMPARE(created.count(), 0);
        QTest::keyClick(canvas(), Qt::Key_Return);
    }

    QCOMPARE(created.count(), 1);
    QCOMPARE(_host->registry.shape_count(), 1);
    const ormund::ManagedShapePtr figure = _host->registry.get_all_shapes().first();
    QCOMPARE(figure->shape_type, std::optional(type));
    QCOMPARE(defining_points(figure->properties), defined_by);
    // Drawn through the registry slot, the preview gone, back on the select tool.
    QVERIFY(d->view_service->get_shape_info(figure->shape_id));
    QVERIFY(!d->view_service->get_shape_info(cv::PREVIEW_SHAPE_ID));
    QCOMPARE(canvas()->active_tool(), DrawingTool::SELECT);
    // The number of announcements depends on the tool: an accepted polyline sends two, as
    // polylineAccepted shows. Only the last one is compared, since that is where the canvas ends
    // up.
    QVERIFY(switched.count() >= 1);
    QCOMPARE(switched.last().at(0).value<DrawingTool>(), DrawingTool::SELECT);
}

// These rows are degenerate only after snapping, apart from the arcs, whose points are already on
// the grid. In the first row 0.4 snaps to 0, so the rectangle is 20 wide and 0 high. In the circle
// row both clicks land on (10, 10).
void TestPlaneCanvasTools::invalidPlacementsCreateNothing_data()
{
    QTest::addColumn<DrawingTool>("tool");
    QTest::addColumn<QList<QPointF>>("clicks");
    QTest::newRow("rectangle of zero height") << DrawingTool::RECTANGLE << QList<QPointF>{{0, 0}, {20, 0.4}};
    QTest::newRow("circle of zero radius") << DrawingTool::CIRCLE << QList<QPointF>{{10, 10}, {10.4, 9.8}};
    QTest::newRow("line of zero length") << DrawingTool::LINE << QList<QPointF>{{5, 5}, {5.3, 4.9}};
    QTest::newRow("collinear arc points") << DrawingTool::ARC << QList<QPointF>{{-20, 0}, {0, 0}, {20, 0}};
    QTest::newRow("coincident arc points") << DrawingTool::ARC << QList<QPointF>{{5, 5}, {5, 5}, {5, 5}};
}

void TestPlaneCanvasTools::invalidPlacementsCreateNothing()
{
    QFETCH(DrawingTool, tool);
    QFETCH(QList<QPointF>, clicks);
    QSignalSpy switched(canvas(), &tessaly::PlaneCanvas::tool_auto_switched);
    canvas()->set_drawing_tool(tool);
    for (const QPointF &point : clicks) {
        click(point.x(), point.y());
    }
    QCOMPARE(_host->registry.shape_count(), 0);
    QCOMPARE(canvas()->active_tool(), DrawingTool::SELECT);
    // A refused placement still ends the tool: the canvas goes back to select and says so once, so
    // a host that mirrors the active tool stays in step.
    QCOMPARE(switched.count(), 1);
    QVERIFY(!d->view_service->get_shape_info(cv::PREVIEW_SHAPE_ID));
}

// Qt calls directly connected slots in the order of their connection. The canvas connected its own
// handler first, so a host's slot already finds the figure in the registry and the select tool
// active.
void TestPlaneCanvasTools::placementSignalReachesTheHostAfterTheCanvas()
{
    // Neither start value can pass the checks below. If the slot is not called, or a QCOMPARE in
    // it fails and returns from the lambda alone, figures_seen stays at -1 and the test fails.
    int figures_seen = -1;
    DrawingTool tool_seen = DrawingTool::MOVE;
    connect(canvas(), &tessaly::PlaneCanvas::sketch_placement_requested, this,
            [&](DrawingTool tool, double u1, double v1, double u2, double v2) {
                QCOMPARE(tool, DrawingTool::RECTANGLE);
                QCOMPARE(QRectF(QPointF(u1, v1), QPointF(u2, v2)), QRectF(0, 0, 10, 5));
                figures_seen = _host->registry.shape_count();
                tool_seen = canvas()->active_tool();
            });
    canvas()->set_drawing_tool(DrawingTool::RECTANGLE);
    Q_EMIT canvas()->sketch_placement_requested(DrawingTool::RECTANGLE, 0, 0, 10, 5);
    QCOMPARE(figures_seen, 1);
    QCOMPARE(tool_seen, DrawingTool::SELECT);
    const auto rectangle = std::dynamic_pointer_cast<const ormund::RectangleProperties>(
        _host->registry.get_all_shapes().first()->properties);
    QCOMPARE(QRectF(rectangle->local_u, rectangle->local_v, rectangle->width, rectangle->height), QRectF(0, 0, 10, 5));
}

void TestPlaneCanvasTools::previewsAppearAndAreErased()
{
    canvas()->set_drawing_tool(DrawingTool::LINE);
    move(pixel(10, 10));
    QVERIFY2(!d->view_service->get_shape_info(cv::PREVIEW_SHAPE_ID), "no preview before the anchor");
    click(0, 0);
    move(pixel(20, 10));
    const auto preview = d->view_service->get_shape_info(cv::PREVIEW_SHAPE_ID);
    QVERIFY(preview);
    QCOMPARE(preview->color, std::optional(cv::PREVIEW_COLOR));
    move(pixel(25, 10));
    // The pointer goes from one grid point to the next, 20 to 25, so the preview has a new shape
    // object. It replaces the old one under the same reserved id, which is why the view still
    // counts one shape.
    QVERIFY(d->view_service->get_shape_info(cv::PREVIEW_SHAPE_ID)->ais_shape != preview->ais_shape);
    QCOMPARE(d->view_service->get_shape_count(), 1);

    // Escape drops the anchor and the preview; the tool stays and nothing is announced.
    QSignalSpy switched(canvas(), &tessaly::PlaneCanvas::tool_auto_switched);
    QTest::keyClick(canvas(), Qt::Key_Escape);
    QVERIFY(!d->placement);
    QVERIFY(!d->view_service->get_shape_info(cv::PREVIEW_SHAPE_ID));
    QCOMPARE(canvas()->active_tool(), DrawingTool::LINE);
    QCOMPARE(switched.count(), 0);

    // The arc previews a segment, then an arc; the select tool previews nothing.
    canvas()->set_drawing_tool(DrawingTool::ARC);
    // The first point leaves a segment to preview and the second leaves an arc, so the preview is
    // checked after each. Changing the tool before the third point must drop both the preview and
    // the points placed.
    click(-20, 0);
    move(pixel(0, 20));
    QVERIFY(d->view_service->get_shape_info(cv::PREVIEW_SHAPE_ID));
    click(0, 20);
    move(pixel(20, 0));
    QVERIFY(d->view_service->get_shape_info(cv::PREVIEW_SHAPE_ID));
    canvas()->set_drawing_tool(DrawingTool::SELECT);
    QVERIFY(!d->view_service->get_shape_info(cv::PREVIEW_SHAPE_ID));
    QVERIFY(!d->placement);
}

void TestPlaneCanvasTools::pillShowsTheReadout()
{
    canvas()->set_drawing_tool(DrawingTool::RECTANGLE);
    click(5, 5);
    // The pointer snaps to (0, 0), as 2.2 is nearer to 0 than to 5. The readout therefore shows
    // the snapped point, and the size 5 by 5 measured from the anchor (5, 5).
    move(pixel(2.2, 0.9));
    QVERIFY(d->overlay->isVisible());
    QCOMPARE(d->overlay->lines(), (QStringList{"U: 0.00  V: 0.00", "W: 5.00  H: 5.00"}));
    // A press hides it; it keeps its text.
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(2.2, 0.9));
    QVERIFY(!d->overlay->isVisible());
    QVERIFY(!d->overlay->lines().isEmpty());
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(2.2, 0.9));
    // Leaving the canvas hides it.
    move(pixel(10, 10));
    QVERIFY(d->overlay->isVisible());
    // The Leave event is sent straight to the canvas, so the check does not depend on where the
    // real pointer stands.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas(), &leave);
    QVERIFY(!d->overlay->isVisible());
}

// A move replaces the preview and updates the pill, yet it must cost one frame. Drawing separately
// for the erase and for the new shape would make the count 2.
void TestPlaneCanvasTools::onePreviewMoveRepaintsOnce()
{
    FrameCount frames(d->view);
    QVERIFY(frames.installed());
    for (const DrawingTool tool : {DrawingTool::LINE, DrawingTool::RECTANGLE, DrawingTool::CIRCLE}) {
        canvas()->set_drawing_tool(tool);
        click(0, 0);
        // The first move creates the preview, and its frame is drawn before the counter is reset.
        // Without the settle that frame would fall into the count of the second move.
        move(pixel(20, 15));
        // Each move's frame is drawn once the event loop has run.
        QVERIFY(tessaly::testing::settle());
        frames.reset();
        move(pixel(30, 25));
        QVERIFY(tessaly::testing::settle());
        QCOMPARE(frames.count(), 1);
        QVERIFY(d->view_service->get_shape_info(cv::PREVIEW_SHAPE_ID));
        // Drops the anchor, so the next tool in the loop starts with its own first click.
        QTest::keyClick(canvas(), Qt::Key_Escape);
    }
}

void TestPlaneCanvasTools::polylineAccepted()
{
    QSignalSpy switched(canvas(), &tessaly::PlaneCanvas::tool_auto_switched);
    QSignalSpy requested(canvas(), &tessaly::PlaneCanvas::sketch_polyline_placement_requested);
    canvas()->set_drawing_tool(DrawingTool::POLYLINE);
    // A guarded pointer of the test's own, kept because the canvas clears path_prompt when the
    // prompt closes. It turns null when the dialog is really deleted.
    const QPointer<tessaly::PathPrompt> prompt = d->path_prompt;
    QVERIFY(prompt && prompt->isVisible());
    for (const QPointF &point : QList<QPointF>{{0, 0}, {20, 0}, {20, 20}}) {
        click(point.x(), point.y());
    }
    // A click that repeats the last point is dropped.
    click(20.4, 19.8);
    // The fourth click snaps from (20.4, 19.8) to (20, 20), the point already placed, so the list
    // still holds three points.
    QCOMPARE(d->placement->points.size(), 3);
    prompt->chk_closed()->setChecked(true);
    prompt->chk_fill()->setChecked(true);
    prompt->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();

    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.first().at(1).toBool(), true);
    QCOMPARE(requested.first().at(2).toBool(), true);
    QCOMPARE(_host->registry.shape_count(), 1);
    const auto polyline = std::dynamic_pointer_cast<const ormund::SketchPolylineProperties>(
        _host->registry.get_all_shapes().first()->properties);
    QVERIFY(polyline->closed && polyline->filled);
    // A cancelled prompt announces the tool once, and so does a placement request emitted by
    // itself, as other tests here show. Accepting the prompt goes through both steps and announces
    // it twice.
    QCOMPARE(switched.count(), 2);
    QCOMPARE(canvas()->active_tool(), DrawingTool::SELECT);
    QVERIFY(!d->path_prompt);
    // The canvas has let go of the prompt by now, but the dialog may be deleted only when the
    // event loop runs, hence the wait.
    QTRY_VERIFY(!prompt);
}

void TestPlaneCanvasTools::polylineAcceptedWithTooFewPoints()
{
    QSignalSpy switched(canvas(), &tessaly::PlaneCanvas::tool_auto_switched);
    canvas()->set_drawing_tool(DrawingTool::POLYLINE);
    click(0, 0);
    // Return needs two points: it is passed on and the prompt stays.
    QTest::keyClick(canvas(), Qt::Key_Return);
    QVERIFY(d->path_prompt);
    // Accepting through the dialog skips the check that Return makes in the canvas. One point
    // makes no figure, and the tool ends with a single announcement, as after a cancel.
    d->path_prompt->accept();
    QCOMPARE(_host->registry.shape_count(), 0);
    QCOMPARE(switched.count(), 1);
    QCOMPARE(canvas()->active_tool(), DrawingTool::SELECT);
}

// A cancel has to clear everything the tool put up: the points, the prompt, the preview and the
// pill. The move before it makes sure there is a preview to remove.
void TestPlaneCanvasTools::polylineCancelled()
{
    QSignalSpy switched(canvas(), &tessaly::PlaneCanvas::tool_auto_switched);
    canvas()->set_drawing_tool(DrawingTool::POLYLINE);
    click(0, 0);
    click(20, 0);
    move(pixel(20, 20));
    QVERIFY(d->view_service->get_shape_info(cv::PREVIEW_SHAPE_ID));
    d->path_prompt->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(_host->registry.shape_count(), 0);
    QCOMPARE(switched.count(), 1);
    QCOMPARE(canvas()->active_tool(), DrawingTool::SELECT);
    QVERIFY(!d->placement && !d->path_prompt);
    QVERIFY(!d->view_service->get_shape_info(cv::PREVIEW_SHAPE_ID));
    QVERIFY(!d->overlay->isVisible());
}

// Closing the prompt must not take the canvas back to select when the user has just chosen another
// tool. The line tool stays active, the points are discarded and one change is announced.
void TestPlaneCanvasTools::polylineClosedByAChangeOfTool()
{
    QSignalSpy switched(canvas(), &tessaly::PlaneCanvas::tool_auto_switched);
    canvas()->set_drawing_tool(DrawingTool::POLYLINE);
    // Choosing the polyline tool again keeps the prompt and its points.
    click(0, 0);
    canvas()->set_drawing_tool(DrawingTool::POLYLINE);
    QCOMPARE(d->placement->points.size(), 1);
    QCOMPARE(canvas()->findChildren<tessaly::PathPrompt *>().size(), 1);

    const QPointer<tessaly::PathPrompt> prompt = d->path_prompt;
    canvas()->set_drawing_tool(DrawingTool::LINE);
    QCOMPARE(switched.count(), 1);
    QCOMPARE(canvas()->active_tool(), DrawingTool::LINE);
    QVERIFY(!d->path_prompt && !d->placement);
    QTRY_VERIFY(!prompt);
    QCOMPARE(_host->registry.shape_count(), 0);
}

// Escape works in two ways here. With no points it leaves the prompt open, and with points it
// drops them, closes the prompt and returns to select. This differs from the line tool, which
// stays active after Escape.
void TestPlaneCanvasTools::polylineBackspaceAndEscape()
{
    QSignalSpy switched(canvas(), &tessaly::PlaneCanvas::tool_auto_switched);
    canvas()->set_drawing_tool(DrawingTool::POLYLINE);
    QTest::keyClick(canvas(), Qt::Key_Escape);
    QVERIFY2(d->path_prompt, "Escape without points leaves the prompt open");
    click(0, 0);
    click(20, 0);
    // Backspace takes back the last point only: of (0, 0) and (20, 0) the first remains.
    QTest::keyClick(canvas(), Qt::Key_Backspace);
    QCOMPARE(d->placement->points, (QList<QPointF>{{0, 0}}));
    QTest::keyClick(canvas(), Qt::Key_Escape);
    QVERIFY(!d->placement && !d->path_prompt);
    QCOMPARE(canvas()->active_tool(), DrawingTool::SELECT);
    QCOMPARE(switched.count(), 1);
}

void TestPlaneCanvasTools::promptDeletedElsewhereIsNotUsed()
{
    canvas()->set_drawing_tool(DrawingTool::POLYLINE);
    click(0, 0);
    click(20, 0);
    QSignalSpy switched(canvas(), &tessaly::PlaneCanvas::tool_auto_switched);
    // The deletion takes effect at once and makes the canvas's guarded pointer null. Clicks must
    // still collect points after that, while Return has no prompt to accept and creates nothing.
    delete d->path_prompt.data();
    QVERIFY(!d->path_prompt);
    click(20, 20);
    QTest::keyClick(canvas(), Qt::Key_Return);
    QCOMPARE(d->placement->points.size(), 3);
    canvas()->set_drawing_tool(DrawingTool::SELECT);
    QCOMPARE(_host->registry.shape_count(), 0);
    // With no prompt left to close, the change of tool is silent, unlike in
    // polylineClosedByAChangeOfTool, where it is announced once.
    QCOMPARE(switched.count(), 0);
}

// The placement signals are public, so values that no click produces can arrive through them. An
// arc sent with only two points, a NaN coordinate and a polyline of one point must each be
// refused. Each refusal still ends the tool, which gives five announcements for five signals.
void TestPlaneCanvasTools::placementHandlersCheckTheirInput()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QSignalSpy switched(canvas(), &tessaly::PlaneCanvas::tool_auto_switched);
    Q_EMIT canvas()->sketch_placement_requested(DrawingTool::ARC, 0, 0, 10, 10);
    Q_EMIT canvas()->sketch_placement_requested(DrawingTool::LINE, 0, 0, nan, 10);
    Q_EMIT canvas()->sketch_arc_placement_requested(0, 0, 5, nan, 10, 0);
    Q_EMIT canvas()->sketch_polyline_placement_requested({QPointF(0, 0)}, false, false);
    Q_EMIT canvas()->sketch_polyline_placement_requested({QPointF(0, 0), QPointF(nan, 1)}, false, false);
    QCOMPARE(_host->registry.shape_count(), 0);
    QCOMPARE(switched.count(), 5);
}

// The two rows stand on either side of the limit: a press and release 2 px apart still select, and
// 3 px apart they do not.
void TestPlaneCanvasTools::clickOrDrag_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("selects");
    QTest::newRow("2 px step is a click") << 2 << true;
    QTest::newRow("3 px step is a drag") << 3 << false;
}

void TestPlaneCanvasTools::clickOrDrag()
{
    QFETCH(int, step);
    QFETCH(bool, selects);
    const auto id = _host->registry.create_line(QPointF(-30, 0), QPointF(30, 0));
    QVERIFY(id);
    // A figure is selected before the spy starts, so a click on empty space has a selection to
    // empty and reports an empty list. A drag must report nothing.
    canvas()->select_shapes({*id});
    // On empty space: a press on a figure would start a move instead.
    QSignalSpy selections(canvas(), &tessaly::PlaneCanvas::shape_selection_changed);
    const QPoint start = pixel(0, 40);
    move(start);
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, start);
    move(start + QPoint(step, 0), Qt::LeftButton);
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, start + QPoint(step, 0));
    QCOMPARE(selections.count(), selects ? 1 : 0);
    if (selects) {
        QVERIFY(selections.first().at(0).toStringList().isEmpty());
        // A click on a figure selects it; Shift adds; a click on empty space with the
        // move tool empties the selection.
        click(0, 0);
        QCOMPARE(selections.last().at(0).toStringList(), QStringList{*id});
        const auto other = _host->registry.create_line(QPointF(-30, 20), QPointF(30, 20));
        click(0, 20, Qt::ShiftModifier);
        // The new figure follows the one already selected. The comparison is of the order as well
        // as of the ids.
        QCOMPARE(selections.last().at(0).toStringList(), (QStringList{*id, *other}));
        canvas()->set_drawing_tool(DrawingTool::MOVE);
        click(0, -40);
        QVERIFY(selections.last().at(0).toStringList().isEmpty());
    }
}

// The vertex markers are drawn in the same view as the figures and can be picked like them. The
// click lands on the middle vertex, where marker 1 and the polyline overlap, and the ids reported
// to the host must not include a marker's.
void TestPlaneCanvasTools::clickNeverReportsReservedIds()
{
    const auto id = _host->registry.create_sketch_polyline({QPointF(-20, 0), QPointF(0, 0), QPointF(0, 20)});
    QVERIFY(id);
    // Hovering the polyline shows its vertex markers; re-running the pick mode makes them pickable.
    move(pixel(-10, 0));
    QCOMPARE(marker_count(d), 3);
    QCOMPARE(marked_polyline(d), id);
    QVERIFY(d->view_service->get_shape_info(cv::VERTEX_MARKER_PREFIX + QLatin1Char('1')));
    canvas()->set_selection_mode(ormund::SelectionMode::VOLUME);

    QSignalSpy selections(canvas(), &tessaly::PlaneCanvas::shape_selection_changed);
    const QPoint vertex = pixel(0, 0);
    move(vertex);
    QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, vertex);
    QCOMPARE(selections.count(), 1);
    for (const QString &reported : selections.first().at(0).toStringList()) {
        QVERIFY2(!cv::is_reserved_id(reported), qPrintable(reported));
    }

    // Moving off the polyline removes its markers.
    move(pixel(60, 60));
    QCOMPARE(marker_count(d), 0);
    QVERIFY(!d->view_service->get_shape_info(cv::VERTEX_MARKER_PREFIX + QLatin1Char('0')));
}

// The request carries the whole selection although the pointer is over empty space, and the right
// click leaves that selection as it was. The position is sent in screen coordinates, so a host can
// open a menu there directly.
void TestPlaneCanvasTools::contextRequestSendsTheSelection()
{
    const auto a = _host->registry.create_line(QPointF(-30, 0), QPointF(30, 0));
    const auto b = _host->registry.create_circle(0, 0, 10);
    canvas()->select_shapes({*b, *a});
    QSignalSpy requests(canvas(), &tessaly::PlaneCanvas::context_menu_requested);
    QSignalSpy selections(canvas(), &tessaly::PlaneCanvas::shape_selection_changed);
    const QPoint at = pixel(40, 40);
    QTest::mouseClick(canvas(), Qt::RightButton, Qt::NoModifier, at);
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.first().at(0).toStringList().size(), 2);
    QCOMPARE(requests.first().at(1).toPoint(), canvas()->mapToGlobal(at));
    QCOMPARE(selections.count(), 0);

    // A right drag sends nothing.
    QTest::mousePress(canvas(), Qt::RightButton, Qt::NoModifier, at);
    // A step of 5 px is beyond the 3 px that already count as a drag for the left button.
    move(at + QPoint(5, 0), Qt::RightButton);
    QTest::mouseRelease(canvas(), Qt::RightButton, Qt::NoModifier, at + QPoint(5, 0));
    QCOMPARE(requests.count(), 1);
}

// The plane follows the pointer: the origin's pixel moves by the same (31, 20). One pixel of
// difference is allowed on each axis because both positions are rounded to whole pixels.
void TestPlaneCanvasTools::middleDragPans()
{
    const QPoint origin_before = pixel(0, 0);
    const QPoint start(400, 300);
    QTest::mousePress(canvas(), Qt::MiddleButton, Qt::NoModifier, start);
    move(start + QPoint(1, 0), Qt::MiddleButton);
    move(start + QPoint(31, 20), Qt::MiddleButton);
    QTest::mouseRelease(canvas(), Qt::MiddleButton, Qt::NoModifier, start + QPoint(31, 20));
    const QPoint moved = pixel(0, 0) - origin_before;
    QVERIFY2(std::abs(moved.x() - 31) <= 1 && std::abs(moved.y() - 20) <= 1,
             qPrintable(QStringLiteral("moved by (%1, %2)").arg(moved.x()).arg(moved.y())));
}

// Positive notches zoom in and negative ones out. The far figures put the camera at coordinates in
// the millions while the view may be only a few units wide, where the rounding of a double starts
// to matter.
void TestPlaneCanvasTools::panAtAnyZoom_data()
{
    QTest::addColumn<int>("notches");
    QTest::addColumn<QList<QPointF>>("figures");

    QTest::newRow("no zoom") << 0 << QList<QPointF>{};
    for (const int notches : {20, 100, 400}) {
        QTest::addRow("%d notches in", notches) << notches << QList<QPointF>{};
        QTest::addRow("%d notches out", notches) << -notches << QList<QPointF>{};
    }
    // Circles of radius 1 at these centres, then a fit.
    QTest::newRow("fit, far corner") << 0 << QList<QPointF>{{1e6, 1e6}};
    QTest::newRow("fit, far corner, 400 in") << 400 << QList<QPointF>{{1e6, 1e6}};
    QTest::newRow("fit, far corner, 400 out") << -400 << QList<QPointF>{{1e6, 1e6}};
    QTest::newRow("fit, far apart") << 0 << QList<QPointF>{{-9e6, 0}, {9e6, 5e6}};
    QTest::newRow("fit, near the model limit, 100 in") << 100 << QList<QPointF>{{9.9e6, -9.9e6}};
}

void TestPlaneCanvasTools::panAtAnyZoom()
{
    QFETCH(int, notches);
    QFETCH(QList<QPointF>, figures);
    for (const QPointF &centre : figures) {
        QVERIFY(_host->registry.create_circle(centre.x(), centre.y(), 1.0));
    }
    if (!figures.isEmpty()) {
        canvas()->fit_all();
    }
    for (int i = 0; i < std::abs(notches); ++i) {
        // An angle of 120 is one wheel notch in Qt, and its sign gives the direction.
        turn_wheel(canvas(), notches > 0 ? 120 : -120);
    }
    pans_follow_the_pointer(canvas());
}

// Static and given its canvas, so that it also serves a canvas outside _host. A failed check
// returns from this function only, so a caller with more to do must ask whether the test has
// failed. The plane's u and v must run along the model's X and Y, as the camera centre is compared
// on those axes.
void TestPlaneCanvasTools::pans_follow_the_pointer(tessaly::PlaneCanvas *target)
{
    const Handle(V3d_View) view = tessaly::PlaneCanvasPrivate::get(target)->view;
    LogCapture log("ormund.services.view_service");
    const Handle(Graphic3d_Camera) camera = view->Camera();
    const QPoint start(400, 300);
    const QPoint step(31, 20);
    for (int i = 0; i < 3; ++i) {
        // The handle refers to the view's live camera, which the drag changes, so the centre is
        // copied before the press.
        const gp_Pnt before = camera->Center();
        // The plane length of one pixel at this zoom.
        const double unit = view->Convert(1000) / 1000.0;
        // One motion goes straight from the press to the end point, and the full step must count.
        // At 0.1 units per pixel the centre moves by -3.1 in X and +2.0 in Y, because pixel rows
        // grow downwards and Y grows upwards.
        QTest::mousePress(target, Qt::MiddleButton, Qt::NoModifier, start);
        send_motion(target, start + step, Qt::MiddleButton);
        QTest::mouseRelease(target, Qt::MiddleButton, Qt::NoModifier, start + step);
        // The camera goes against the pointer: left for a step right, up for a step down.
        const gp_Pnt after = camera->Center();
        const double du = after.X() - before.X();
        const double dv = after.Y() - before.Y();
        const QString moved = QStringLiteral("pan %1 moved the centre by (%2, %3) at %4 per pixel")
                                  .arg(i)
                                  .arg(du, 0, 'g', 17)
                                  .arg(dv, 0, 'g', 17)
                                  .arg(unit, 0, 'g', 17);
        // Within a part in a thousand, or the rounding of a far coordinate.
        const auto near = [](double delta, double expected, double coordinate) {
            // For an expected -3.1 near the origin the first term allows 0.0031. At a coordinate
            // of 9.9e6 the second adds about 1.8e-8, which dominates once the zoom makes the
            // expected step tiny.
            return std::abs(delta - expected)
                <= 1e-3 * std::abs(expected) + 8 * std::numeric_limits<double>::epsilon() * std::abs(coordinate);
        };
        QVERIFY2(near(du, -step.x() * unit, before.X()), qPrintable(moved));
        QVERIFY2(near(dv, step.y() * unit, before.Y()), qPrintable(moved));
        QCOMPARE(after.Z(), before.Z());
    }
    QVERIFY2(log.messages().isEmpty(), qPrintable(log.messages().join(QLatin1Char('\n'))));
    // The depth range must still be a real one after extreme zooms and fits, with its far plane
    // beyond its near plane.
    QVERIFY(camera->ZFar() > camera->ZNear());
}

void TestPlaneCanvasTools::panAfterItsWindowIsRemade()
{
    // The canvas in a dock that floats, is closed and shown again: closing its window
    // destroys the native windows in it, and the show makes new ones.
    _host.reset();
    const auto plane = make_plane(0, 0, 0, 0, 0, 1);
    // Declared before the window, so it is destroyed after it: the docked canvas holds a pointer
    // to this registry. The window owns the dock, and the dock owns the canvas.
    tessaly::FigureRegistry registry(QStringLiteral("plane_1"), plane);
    QMainWindow window;
    auto *dock = new QDockWidget(QStringLiteral("Sketch"), &window);
    auto *docked = new tessaly::PlaneCanvas(QStringLiteral("plane_1"), plane, &registry);
    dock->setWidget(docked);
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    window.resize(900, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // This test has reset _host, so d points to a canvas that is gone. Everything below goes
    // through dd.
    tessaly::PlaneCanvasPrivate *const dd = tessaly::PlaneCanvasPrivate::get(docked);
    // An exposed window is not enough to go on. The test waits until the canvas has put its origin
    // markers in the view.
    QVERIFY(QTest::qWaitFor([dd] { return !dd->origin_markers.isEmpty(); }));
    QVERIFY(registry.create_circle(0, 0, 40));
    dock->setFloating(true);
    QVERIFY(QTest::qWaitForWindowExposed(dock));
    // Kept to prove below that the native window really was replaced. With the same window the
    // remaining checks would show nothing about a remade one.
    const WId before = docked->winId();
    dock->close();
    {
        // Meanwhile the view's window is gone: a pan does nothing and warns of nothing.
        LogCapture log("ormund.services.view_service");
        const gp_Pnt centre = dd->view->Camera()->Center();
        QTest::mousePress(docked, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
        send_motion(docked, QPoint(131, 120), Qt::MiddleButton);
        QTest::mouseRelease(docked, Qt::MiddleButton, Qt::NoModifier, QPoint(131, 120));
        QVERIFY2(log.messages().isEmpty(), qPrintable(log.messages().join(QLatin1Char('\n'))));
        QCOMPARE(dd->view->Camera()->Center().X(), centre.X());
        QCOMPARE(dd->view->Camera()->Center().Y(), centre.Y());
    }
    dock->show();
    QVERIFY(QTest::qWaitForWindowExposed(dock));
    QVERIFY(docked->winId() != before);

    // The view must have been moved to the new native window. If it still held the old id, it
    // would draw into a window that no longer exists.
    QCOMPARE(quintptr(dd->view->Window()->NativeHandle()), quintptr(docked->winId()));
    pans_follow_the_pointer(docked);
    // A failure inside the helper does not stop this function, so it is asked for here before the
    // wait on the screen.
    if (QTest::currentTestFailed()) {
        return;
    }
    // The canvas draws into its new window: the screen shows what the view renders.
    const auto on_screen = [docked, dd] {
        const tessaly::testing::ViewImage rendered(dd->view);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(docked->winId()).toImage();
        QImage expected(rendered.width(), rendered.height(), QImage::Format_RGB32);
        for (int y = 0; y < rendered.height(); ++y) {
            for (int x = 0; x < rendered.width(); ++x) {
                expected.setPixelColor(x, y, rendered.at(x, y));
            }
        }
        const auto comparison = tessaly::testing::compare_images(screen.convertToFormat(QImage::Format_RGB32), expected, 8);
        return rendered.ok() && comparison.same_size && comparison.differing_share() < 0.01;
    };
    QTRY_VERIFY(on_screen());
}

QTEST_MAIN(TestPlaneCanvasTools)
#include "test_plane_canvas_tools.moc"
