// PlaneCanvas on Qt's offscreen platform, where no native window is bound; a canvas
// whose viewer could not be built; and the canvas's pure rules.

#include "canvas_test_support.h"

#include <support/settle.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <TopoDS_Shape.hxx>

#include <QGuiApplication>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>
#include <functional>
#include <typeinfo>
#include <limits>

// Registers the pointer type with Qt's meta-type system, so the data tables can store it in a
// column and QFETCH can take it out again. The macro has to stand at global scope, before the
// first use of the type in a table.
Q_DECLARE_METATYPE(ormund::ShapePropertiesPtr)

using namespace canvas_test;
namespace cv = tessaly::canvas;

// Qt Test runs the private slots in the order they are declared, and a slot with a matching _data
// slot runs once for each row of that table. The first three tests build a CanvasHost and look at
// the canvas's private state through d(). The others call free functions of tessaly::canvas with
// plain values or records, so they need no canvas and share no state with each other.
class TestPlaneCanvasOffscreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so the connection is taken before goesOnWithoutViewer
    // points DISPLAY elsewhere.
    void initTestCase() { hold_display_connection(); }
    void setUpRunsWithoutBindingOrLogging();
    void bindsOnlyOnThePlatformOfItsWindowClass();
    void goesOnWithoutViewer();

    void validPlanes_data();
    void validPlanes();
    void rectanglePlacement_data();
    void rectanglePlacement();
    void circlePlacement_data();
    void circlePlacement();
    void lineArcAndPolylinePlacement();
    void repeatedPolylinePoint_data();
    void repeatedPolylinePoint();
    void readoutNumber_data();
    void readoutNumber();
    void readoutLines_data();
    void readoutLines();
    void reservedIds_data();
    void reservedIds();
    void controlPoints();
    void vertexMove_data();
    void vertexMove();
    void mappedPoints();
};

// Follows a canvas from construction through show and set-up to a resize, and expects a complete
// view with no window bound and an empty log at the end.
void TestPlaneCanvasOffscreen::setUpRunsWithoutBindingOrLogging()
{
    // The platform is fixed when the application object is created, before any slot runs. Checking
    // it first makes a run on another platform fail here rather than at a less obvious check
    // below.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    // The capture is made before the host, so messages logged while the canvas is being
    // constructed are counted too.
    LogCapture log(CANVAS_LOG);
    CanvasHost host;
    QVERIFY(host.show_and_set_up());
    tessaly::PlaneCanvasPrivate *d = host.d();
    QVERIFY(d->view->Window().IsNull());
    // The set-up ran all its steps: the view is styled and locked, the marker excluded.
    QCOMPARE(d->view->RenderingParams().ShadingModel, Graphic3d_TOSM_UNLIT);
    QVERIFY(d->view->Camera()->IsOrthographic());
    // The size is checked before first() is called below, because first() must not be used on an
    // empty list. A failing QCOMPARE returns from the test function at once.
    QCOMPARE(d->origin_markers.size(), 1);
    QVERIFY(d->view_service->get_context()->IsDisplayed(d->origin_markers.first()));
    // The resize comes before the log check, so it too has to pass quietly without a bound window.
    host.canvas.resize(640, 480);
    QVERIFY2(log.messages().isEmpty(), qPrintable(log.messages().join(QLatin1Char('\n'))));
}

void TestPlaneCanvasOffscreen::bindsOnlyOnThePlatformOfItsWindowClass()
{
    // The environment no longer says "offscreen" but Qt still runs offscreen: its window
    // ids are no X windows, and binding one would take the process down.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "xcb");
    LogCapture log(CANVAS_LOG);
    CanvasHost host;
    const bool set_up = host.show_and_set_up();
    // The variable is put back before the first check. QVERIFY2 returns on failure, and restoring
    // it later would leave "xcb" in the environment for the tests that follow.
    qputenv("QT_QPA_PLATFORM", platform);
    QVERIFY2(set_up, qPrintable(log.messages().join(QLatin1Char('\n'))));

    QVERIFY(host.d()->view->Window().IsNull());
    // The refused binding is reported exactly once and does not fail the set-up. The comparison
    // covers only the start of the message, so the details after the line break may vary.
    QCOMPARE(log.messages().size(), 1);
    QVERIFY2(log.messages().first().startsWith(QStringLiteral("Error creating sketch OCC window\n")),
             qPrintable(log.messages().first()));
}

// Builds a canvas while DISPLAY names a display that cannot be opened, then takes it through its
// life: show, paint, display calls, pointer input, registry changes and destruction. Each stage
// has to be harmless without a viewer.
void TestPlaneCanvasOffscreen::goesOnWithoutViewer()
{
    const QByteArray display = qgetenv("DISPLAY");
    // DISPLAY has to be changed before the host is built, because the viewer is attempted during
    // construction: the error is already logged before the canvas is shown.
    qputenv("DISPLAY", ":nonexistent.0");
    LogCapture log(CANVAS_LOG);
    // Held by pointer so that the canvas can be destroyed inside the test, at a chosen point.
    auto host = std::make_unique<CanvasHost>();
    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing. Telling them apart restores the exact earlier state, and doing it before the checks
    // keeps a failure from leaking the bad value.
    if (display.isNull()) {
        qunsetenv("DISPLAY");
    } else {
        qputenv("DISPLAY", display);
    }
    QCOMPARE(log.messages().size(), 1);
    QVERIFY2(log.messages().first().startsWith(QStringLiteral("Error initialising sketch viewer\n")),
             qPrintable(log.messages().first()));

    tessaly::PlaneCanvasPrivate *d = host->d();
    // The services and handles tied to the viewer are absent, while the sketch and grid services
    // exist. Code in the canvas therefore has to test the former before use.
    QVERIFY(!d->view_service && !d->selection_service && d->view.IsNull() && d->display_connection.IsNull());
    QVERIFY(d->sketch_service && d->grid_service);

    // Showing, resizing, painting and zooming do nothing, and the set-up returns quietly.
    log.clear();
    host->canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host->canvas));
    // The set-up finishes from the event loop some time after show(), so the test has to keep
    // processing events until the flag is set.
    QTRY_VERIFY(d->setup_done);
    QVERIFY(tessaly::testing::settle());
    host->canvas.resize(700, 500);
    host->canvas.repaint();
    turn_wheel(&host->canvas, 120);
    // These steps belong to the viewer set-up. Calling them directly shows that each guards itself
    // against the missing services, whatever its caller checks.
    d->display_origin();
    d->reactivate_selection();
    QVERIFY(d->origin_markers.isEmpty());
    QVERIFY(log.messages().isEmpty());

    // The display calls do nothing; the grid and snap setters keep their state and
    // snapping works.
    tessaly::PlaneCanvas &canvas = host->canvas;
    // The spy is attached before the display calls, so a selection signal from any of them,
    // select_shapes included, would show up in the count below.
    QSignalSpy selections(&canvas, &tessaly::PlaneCanvas::shape_selection_changed);
    // Displaying reports failure through its return value, with nothing written to the log.
    QVERIFY(!canvas.display_shape(TopoDS_Shape(), QStringLiteral("a")));
    canvas.erase_shape(QStringLiteral("a"));
    canvas.update_display();
    canvas.erase_all();
    canvas.fit_all();
    canvas.set_selection_mode(ormund::SelectionMode::EDGE);
    canvas.select_shapes({QStringLiteral("a")});
    canvas.set_shape_visibility(QStringLiteral("a"), false);
    canvas.set_grid_visible(true);
    canvas.set_snap_enabled(true);
    canvas.set_grid_spacing(4.0);
    QVERIFY(d->grid_visible && d->snap_enabled);
    QCOMPARE(d->grid_spacing, 4.0);
    // With a spacing of 4, each coordinate goes to the nearest multiple: 5 / 4 = 1.25 rounds to 1
    // and gives 4, and -7 / 4 = -1.75 rounds to -2 and gives -8. No viewer is needed for this.
    QCOMPARE(d->apply_snap(5.0, -7.0), QPointF(4.0, -8.0));
    // Waits until no grid refresh is pending, so that one started by the setters above runs here,
    // without a viewer, and not in the middle of later checks.
    QTRY_VERIFY(!d->grid_refresh_timer->isActive());
    d->emit_selection_changed();
    QCOMPARE(selections.count(), 0);

    // Pointer input does nothing: no move candidate, no pixel length, no markers.
    QVERIFY(host->registry.create_sketch_polyline({QPointF(0, 0), QPointF(10, 0)}));
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mouseMove(&canvas, QPoint(220, 150));
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(220, 150));
    QVERIFY(!d->move && !d->markers);
    // With no view to convert a pixel into plane units, the threshold falls back to the fixed
    // value 10.0.
    QCOMPARE(d->screen_pixel_to_uv_threshold(200, 150), 10.0);
    host->registry.clear();

    // The registry stays connected, and its changes reach a canvas without services.
    QSignalSpy created(&host->registry, &tessaly::FigureRegistry::shape_created);
    QVERIFY(host->registry.create_line(QPointF(0, 0), QPointF(10, 0)));
    QCOMPARE(created.count(), 1);
    host->registry.clear();
    QVERIFY(log.messages().isEmpty());
    // Destroys the canvas while the log capture and the Qt event system are still in place, so
    // tearing down without services is exercised as well.
    host.reset();
}

// In make_plane the first three numbers are the origin and the last three the normal. A plane is
// valid when its origin is finite and its normal has a usable, finite length.
void TestPlaneCanvasOffscreen::validPlanes_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<std::shared_ptr<ormund::PlaneProperties>>("plane");
    QTest::addColumn<bool>("valid");
    QTest::newRow("xy") << make_plane(0, 0, 0, 0, 0, 1) << true;
    // A normal need not have length one: (3, 0, 4) has length 5 and is accepted.
    QTest::newRow("tilted, unnormalised") << make_plane(100, 50, 0, 3, 0, 4) << true;
    QTest::newRow("small normal") << make_plane(0, 0, 0, 1e-9, 0, 0) << true;
    // 1e-200 squared would be 1e-400, below the smallest double, so it becomes 0 and the length is
    // lost. The 1e-9 of the row above squares to 1e-18, which is still representable.
    QTest::newRow("normal too small to square") << make_plane(0, 0, 0, 1e-200, 0, 0) << false;
    QTest::newRow("zero normal") << make_plane(0, 0, 0, 0, 0, 0) << false;
    QTest::newRow("nan normal") << make_plane(0, 0, 0, nan, 0, 1) << false;
    QTest::newRow("infinite normal") << make_plane(0, 0, 0, 0, inf, 0) << false;
    // Each component is finite, but 1e300 squared overflows to infinity, so finite components
    // alone do not make a normal valid.
    QTest::newRow("huge normal") << make_plane(0, 0, 0, 1e300, 1e300, 0) << false;
    QTest::newRow("nan origin") << make_plane(0, nan, 0, 0, 0, 1) << false;
    QTest::newRow("infinite origin") << make_plane(0, 0, -inf, 0, 0, 1) << false;
}

void TestPlaneCanvasOffscreen::validPlanes()
{
    QFETCH(std::shared_ptr<ormund::PlaneProperties>, plane);
    QFETCH(bool, valid);
    QCOMPARE(cv::is_valid_sketch_plane(*plane), valid);
}

void TestPlaneCanvasOffscreen::rectanglePlacement_data()
{
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("second");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<QRectF>("rectangle");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("corners in order") << QPointF(0, 0) << QPointF(10, 5) << true << QRectF(0, 0, 10, 5);
    // The smaller coordinate on each axis becomes the corner: u = min(10, 4) = 4 and v = min(20,
    // 25) = 20, with sizes 6 and 5. Dragging in any direction thus yields positive sizes.
    QTest::newRow("corners reversed") << QPointF(10, 20) << QPointF(4, 25) << true << QRectF(4, 20, 6, 5);
    // A rectangle without width or height is refused. The empty QRectF in the refused rows is a
    // filler that the test does not compare.
    QTest::newRow("same u") << QPointF(3, 0) << QPointF(3, 8) << false << QRectF();
    QTest::newRow("same v") << QPointF(0, 0) << QPointF(3, 0) << false << QRectF();
    QTest::newRow("not finite") << QPointF(0, 0) << QPointF(nan, 4) << false << QRectF();
    // Both corners are finite, but the width 1e308 - (-1e308) = 2e308 exceeds the largest double,
    // about 1.8e308. The computed size has to be checked, not just the input.
    QTest::newRow("overflowing size") << QPointF(-1e308, 0) << QPointF(1e308, 4) << false << QRectF();
}

void TestPlaneCanvasOffscreen::rectanglePlacement()
{
    QFETCH(QPointF, first);
    QFETCH(QPointF, second);
    QFETCH(bool, placed);
    QFETCH(QRectF, rectangle);
    const auto result = cv::rectangle_placement(first, second);
    QCOMPARE(result.has_value(), placed);
    // An empty optional must not be dereferenced, so the geometry is compared for placed rows
    // only.
    if (placed) {
        QCOMPARE(QRectF(result->u, result->v, result->width, result->height), rectangle);
    }
}

// A radius of 0.0 in this table means that no circle is expected; the test maps an empty result to
// that value. The other radii are the distance from centre to rim, such as sqrt(9 + 16) = 5.
void TestPlaneCanvasOffscreen::circlePlacement_data()
{
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<QPointF>("rim");
    QTest::addColumn<double>("radius");
    QTest::newRow("3-4-5") << QPointF(0, 0) << QPointF(3, 4) << 5.0;
    QTest::newRow("negative side") << QPointF(1, 1) << QPointF(1, -2) << 3.0;
    QTest::newRow("rim on the centre") << QPointF(2, 2) << QPointF(2, 2) << 0.0;
    QTest::newRow("not finite") << QPointF(0, 0) << QPointF(std::numeric_limits<double>::infinity(), 0) << 0.0;
}

void TestPlaneCanvasOffscreen::circlePlacement()
{
    QFETCH(QPointF, centre);
    QFETCH(QPointF, rim);
    QFETCH(double, radius);
    QCOMPARE(cv::circle_placement(centre, rim).value_or(0.0), radius);
}

void TestPlaneCanvasOffscreen::lineArcAndPolylinePlacement()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(!cv::line_placement(QPointF(1, 2), QPointF(1, 2)));
    // The ends differ by the smallest step above 2.0, about 4.4e-16, and still make a line.
    // QPointF's own == is fuzzy and would call them equal, so the rule cannot rest on it.
    QVERIFY(cv::line_placement(QPointF(1, 2), QPointF(1, std::nextafter(2.0, 3.0))));
    QVERIFY(!cv::line_placement(QPointF(1, 2), QPointF(nan, 2)));
    // Coincident or collinear arc points are handed on; the registry refuses them.
    QVERIFY(cv::arc_placement(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1)));
    QVERIFY(cv::arc_placement(QPointF(0, 0), QPointF(1, 1), QPointF(2, 2)));
    QVERIFY(!cv::arc_placement(QPointF(0, 0), QPointF(1, nan), QPointF(2, 0)));
    // A polyline needs two points, and one non-finite coordinate is enough to refuse the whole
    // list.
    QVERIFY(!cv::polyline_placement({QPointF(0, 0)}));
    QVERIFY(cv::polyline_placement({QPointF(0, 0), QPointF(1, 0)}));
    QVERIFY(!cv::polyline_placement({QPointF(0, 0), QPointF(1, nan)}));
}

// The tolerance grows with the coordinates but has a floor near zero. At 1000 the rows place it
// between 5e-7 and 2e-6; near zero they place it between 5e-10 and 2e-9.
void TestPlaneCanvasOffscreen::repeatedPolylinePoint_data()
{
    QTest::addColumn<QPointF>("last");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("repeats");
    QTest::newRow("large, within the relative tolerance")
        << QPointF(1000.0, 5.0) << QPointF(1000.0 + 5e-7, 5.0) << true;
    QTest::newRow("large, beyond it") << QPointF(1000.0, 5.0) << QPointF(1000.0 + 2e-6, 5.0) << false;
    QTest::newRow("small, beyond the floor") << QPointF(0.5, 0.5) << QPointF(0.5 + 2e-9, 0.5) << false;
    // A purely relative tolerance would be far too small here to accept a difference of 5e-10 from
    // zero, hence the floor.
    QTest::newRow("zero, within the floor") << QPointF(0.0, 0.0) << QPointF(5e-10, 0.0) << true;
    // u is within the floor but v is not, and the point counts as new. Both coordinates have to be
    // close for a repeat.
    QTest::newRow("one coordinate close only") << QPointF(0.0, 0.0) << QPointF(5e-10, 2e-9) << false;
}

void TestPlaneCanvasOffscreen::repeatedPolylinePoint()
{
    QFETCH(QPointF, last);
    QFETCH(QPointF, point);
    QFETCH(bool, repeats);
    QCOMPARE(cv::repeats_polyline_point(last, point), repeats);
}

void TestPlaneCanvasOffscreen::readoutNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("rounded down") << -3.254 << QStringLiteral("-3.25");
    // 0.125 is exact in binary, so this is a true tie between 0.12 and 0.13, and the even last
    // digit wins. Rounding halves away from zero would give 0.13.
    QTest::newRow("binary tie to even") << 0.125 << QStringLiteral("0.12");
    QTest::newRow("whole") << 12.5 << QStringLiteral("12.50");
    // The value rounds to zero but keeps its sign in the text.
    QTest::newRow("negative zero") << -0.001 << QStringLiteral("-0.00");
    QTest::newRow("no grouping") << 12345.678 << QStringLiteral("12345.68");
}

void TestPlaneCanvasOffscreen::readoutNumber()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(cv::readout_number(value), text);
}

// Each row gives the drawing state, the hovered record and the cursor, and the lines expected from
// them. The first line is the cursor position; a second one describes the figure being drawn or,
// failing that, the hovered one.
void TestPlaneCanvasOffscreen::readoutLines_data()
{
    using ormund::DrawingTool;
    // The tool travels as an int, converted by the lambda below and cast back in the test, so the
    // enum itself does not have to be a column type.
    QTest::addColumn<int>("tool");
    QTest::addColumn<std::optional<QPointF>>("anchor");
    QTest::addColumn<int>("arc_points");
    QTest::addColumn<int>("poly_points");
    QTest::addColumn<ormund::ShapePropertiesPtr>("hovered");
    QTest::addColumn<QPointF>("cursor");
    QTest::addColumn<QStringList>("lines");

    // Typed empty values are needed because Qt Test checks the type of each streamed value against
    // its column; a bare nullopt or nullptr would not match.
    const std::optional<QPointF> none;
    const ormund::ShapePropertiesPtr nothing;
    auto circle = std::make_shared<ormund::CircleProperties>();
    circle->radius = 12.5;
    auto rectangle = std::make_shared<ormund::RectangleProperties>();
    rectangle->width = 30.0;
    // The negative height shows that a hovered rectangle's stored size is printed as it is, "H:
    // -4.00".
    rectangle->height = -4.0;
    auto polyline = std::make_shared<ormund::SketchPolylineProperties>();
    polyline->points_uv = {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)};
    // The start stays at QPointF's default (0, 0), so the chord to the end (2, 0) is 2.00. The
    // midpoint has no part in it.
    auto arc = std::make_shared<ormund::ArcProperties>();
    arc->mid = QPointF(1, 1);
    arc->end = QPointF(2, 0);
    auto line = std::make_shared<ormund::LineProperties>();
    line->p2 = QPointF(3, 4);
    const auto tool = [](DrawingTool t) { return int(t); };

    // A zero height is still shown in the readout, although rectangle_placement would refuse to
    // create such a rectangle.
    QTest::newRow("rectangle, zero height")
        << tool(DrawingTool::RECTANGLE) << std::optional(QPointF(0, 0)) << 0 << 0 << nothing << QPointF(3, 0)
        << QStringList{"U: 3.00  V: 0.00", "W: 3.00  H: 0.00"};
    // Sizes of a rectangle being drawn are absolute: |2 - 5| = 3 and |1 - 5| = 4, although the
    // cursor lies below and left of the anchor.
    QTest::newRow("rectangle, cursor below left")
        << tool(DrawingTool::RECTANGLE) << std::optional(QPointF(5, 5)) << 0 << 0 << nothing << QPointF(2, 1)
        << QStringList{"U: 2.00  V: 1.00", "W: 3.00  H: 4.00"};
    QTest::newRow("circle on its centre") << tool(DrawingTool::CIRCLE) << std::optional(QPointF(2, 2)) << 0 << 0
                                          << nothing << QPointF(2, 2) << QStringList{"U: 2.00  V: 2.00", "R: 0.00"};
    QTest::newRow("line 3-4-5") << tool(DrawingTool::LINE) << std::optional(QPointF(0, 0)) << 0 << 0 << nothing
                                << QPointF(3, 4) << QStringList{"U: 3.00  V: 4.00", "L: 5.00"};
    // A circle is hovered as well, yet no radius appears: an arc in progress takes precedence over
    // the hovered figure.
    QTest::newRow("arc, one point") << tool(DrawingTool::ARC) << none << 1 << 0 << ormund::ShapePropertiesPtr(circle)
                                    << QPointF(0, 0) << QStringList{"U: 0.00  V: 0.00", "Arc pts: 1/2 set"};
    QTest::newRow("arc, two points") << tool(DrawingTool::ARC) << none << 2 << 0 << nothing << QPointF(0, 0)
                                     << QStringList{"U: 0.00  V: 0.00", "Arc pts: 2/2 set"};
    QTest::newRow("arc, none placed") << tool(DrawingTool::ARC) << none << 0 << 0 << nothing << QPointF(0, 0)
                                      << QStringList{"U: 0.00  V: 0.00"};
    QTest::newRow("polyline, one point") << tool(DrawingTool::POLYLINE) << none << 0 << 1 << nothing << QPointF(0, 0)
                                         << QStringList{"U: 0.00  V: 0.00",
                                                        "Points: 1  (Enter to confirm, Backspace to undo)"};
    // With no anchor yet, a drawing tool has nothing of its own to measure, so the hovered figure
    // is described just as with the select tool.
    QTest::newRow("line tool before its first click, circle hovered")
        << tool(DrawingTool::LINE) << none << 0 << 0 << ormund::ShapePropertiesPtr(circle) << QPointF(0, 0)
        << QStringList{"U: 0.00  V: 0.00", "R: 12.50"};
    QTest::newRow("select, polyline hovered")
        << tool(DrawingTool::SELECT) << none << 0 << 0 << ormund::ShapePropertiesPtr(polyline) << QPointF(0, 0)
        << QStringList{"U: 0.00  V: 0.00", "Pts: 4"};
    QTest::newRow("select, arc hovered") << tool(DrawingTool::SELECT) << none << 0 << 0
                                         << ormund::ShapePropertiesPtr(arc) << QPointF(0, 0)
                                         << QStringList{"U: 0.00  V: 0.00", "Chord: 2.00"};
    QTest::newRow("select, line hovered")
        << tool(DrawingTool::SELECT) << none << 0 << 0 << ormund::ShapePropertiesPtr(line) << QPointF(0, 0)
        << QStringList{"U: 0.00  V: 0.00", "L: 5.00"};
    QTest::newRow("select, rectangle hovered, stored sizes")
        << tool(DrawingTool::SELECT) << none << 0 << 0 << ormund::ShapePropertiesPtr(rectangle) << QPointF(0, 0)
        << QStringList{"U: 0.00  V: 0.00", "W: 30.00  H: -4.00"};
    QTest::newRow("select, nothing hovered") << tool(DrawingTool::SELECT) << none << 0 << 0 << nothing
                                             << QPointF(-3.254, 0.0) << QStringList{"U: -3.25  V: 0.00"};
}

void TestPlaneCanvasOffscreen::readoutLines()
{
    QFETCH(int, tool);
    QFETCH(std::optional<QPointF>, anchor);
    QFETCH(int, arc_points);
    QFETCH(int, poly_points);
    QFETCH(ormund::ShapePropertiesPtr, hovered);
    QFETCH(QPointF, cursor);
    QFETCH(QStringList, lines);
    const cv::ReadoutState state{ormund::DrawingTool(tool), anchor, arc_points, poly_points};
    int lookups = 0;
    // The hovered record is supplied through a callback, so it can be looked up on demand. The
    // counter allows the lookup to be skipped but not repeated within one readout.
    const QStringList result = cv::overlay_lines(state, cursor.x(), cursor.y(), [&] {
        ++lookups;
        return hovered;
    });
    QCOMPARE(result, lines);
    QVERIFY(lookups <= 1);
}

// The reserved rows all begin with two underscores; a single leading underscore stays available
// for ordinary ids.
void TestPlaneCanvasOffscreen::reservedIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("reserved");
    QTest::newRow("preview") << QStringLiteral("__sketch_preview__") << true;
    QTest::newRow("marker") << QStringLiteral("__vmarker_12") << true;
    QTest::newRow("grid") << QStringLiteral("__sketch_grid_minor__") << true;
    QTest::newRow("registry id") << QStringLiteral("line_1") << false;
    QTest::newRow("one underscore") << QStringLiteral("_x") << false;
}

void TestPlaneCanvasOffscreen::reservedIds()
{
    QFETCH(QString, id);
    QFETCH(bool, reserved);
    QCOMPARE(cv::is_reserved_id(id), reserved);
}

namespace {

// Makes a fresh record, gives it a plane id and lets the caller fill in the rest. Record has to be
// named at the call, since it cannot be deduced from a lambda passed as std::function.
template<typename Record>
std::shared_ptr<Record> record_of(const std::function<void(Record &)> &fill)
{
    auto record = std::make_shared<Record>();
    // A recognisable id that vertexMove looks for afterwards, to show that copying a record keeps
    // fields other than the geometry.
    record->plane_id = QStringLiteral("plane_1");
    fill(*record);
    return record;
}

ormund::ShapePropertiesPtr a_line()
{
    return record_of<ormund::LineProperties>([](auto &r) {
        r.p1 = QPointF(0, 0);
        r.p2 = QPointF(4, 0);
    });
}

ormund::ShapePropertiesPtr an_arc()
{
    return record_of<ormund::ArcProperties>([](auto &r) {
        r.start = QPointF(0, 0);
        r.mid = QPointF(1, 1);
        r.end = QPointF(2, 0);
    });
}

// Both flags are set to true so that a copy which carried over just the points would be noticed.
ormund::ShapePropertiesPtr a_polyline()
{
    return record_of<ormund::SketchPolylineProperties>([](auto &r) {
        r.points_uv = {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1)};
        r.closed = true;
        r.filled = true;
    });
}

ormund::ShapePropertiesPtr a_rectangle()
{
    return record_of<ormund::RectangleProperties>([](auto &r) {
        r.local_u = 1;
        r.local_v = 2;
        r.width = 3;
        r.height = 4;
        r.filled = true;
    });
}

ormund::ShapePropertiesPtr a_circle()
{
    return record_of<ormund::CircleProperties>([](auto &r) {
        r.local_u = -1;
        r.local_v = 5;
        r.radius = 2.5;
    });
}

} // namespace

// Lines, arcs and polylines give their points in drawing order. Rectangles and circles have none
// that can be dragged, and a null record gives an empty list as well.
void TestPlaneCanvasOffscreen::controlPoints()
{
    QCOMPARE(cv::control_points(a_line().get()), (QList<QPointF>{{0, 0}, {4, 0}}));
    QCOMPARE(cv::control_points(an_arc().get()), (QList<QPointF>{{0, 0}, {1, 1}, {2, 0}}));
    const ormund::ShapePropertiesPtr polyline = a_polyline();
    QList<QPointF> points = cv::control_points(polyline.get());
    QCOMPARE(points, (QList<QPointF>{{0, 0}, {1, 0}, {1, 1}}));
    // Changing the returned list must leave the record as it was, which shows that callers get
    // their own copy of the points.
    points[0] = QPointF(9, 9);
    QCOMPARE(std::static_pointer_cast<const ormund::SketchPolylineProperties>(polyline)->points_uv.first(),
             QPointF(0, 0));
    QVERIFY(cv::control_points(a_rectangle().get()).isEmpty());
    QVERIFY(cv::control_points(a_circle().get()).isEmpty());
    QVERIFY(cv::control_points(nullptr).isEmpty());
}

// Every row moves the indexed point to (4, 3). "copied" tells whether a new record is expected or
// the same pointer back, and "points" is what defining_points reports afterwards.
void TestPlaneCanvasOffscreen::vertexMove_data()
{
    QTest::addColumn<ormund::ShapePropertiesPtr>("record");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QList<QPointF>>("points");

    QTest::newRow("line p1") << a_line() << 0 << true << QList<QPointF>{{4, 3}, {4, 0}};
    QTest::newRow("line p2") << a_line() << 1 << true << QList<QPointF>{{0, 0}, {4, 3}};
    // An index outside a line or an arc hands back the original record, so a caller can see from
    // the pointer that nothing moved.
    QTest::newRow("line, no point 2") << a_line() << 2 << false << QList<QPointF>{{0, 0}, {4, 0}};
    QTest::newRow("line, no point -1") << a_line() << -1 << false << QList<QPointF>{{0, 0}, {4, 0}};
    QTest::newRow("arc mid") << an_arc() << 1 << true << QList<QPointF>{{0, 0}, {4, 3}, {2, 0}};
    QTest::newRow("arc end") << an_arc() << 2 << true << QList<QPointF>{{0, 0}, {1, 1}, {4, 3}};
    QTest::newRow("arc, no point 3") << an_arc() << 3 << false << QList<QPointF>{{0, 0}, {1, 1}, {2, 0}};
    QTest::newRow("polyline last") << a_polyline() << 2 << true << QList<QPointF>{{0, 0}, {1, 0}, {4, 3}};
    // Polylines differ here: an index out of range still yields a new record, with its points
    // unchanged. A different pointer is therefore no proof that a point moved.
    QTest::newRow("polyline, past the end") << a_polyline() << 3 << true << QList<QPointF>{{0, 0}, {1, 0}, {1, 1}};
    QTest::newRow("polyline, -1 is no index") << a_polyline() << -1 << true << QList<QPointF>{{0, 0}, {1, 0}, {1, 1}};
    // For these two kinds the second pair holds sizes, not a position: width and height here,
    // radius and 0 for the circle.
    QTest::newRow("rectangle") << a_rectangle() << 0 << false << QList<QPointF>{{1, 2}, {3, 4}};
    QTest::newRow("circle") << a_circle() << 0 << false << QList<QPointF>{{-1, 5}, {2.5, 0}};
}

void TestPlaneCanvasOffscreen::vertexMove()
{
    QFETCH(ormund::ShapePropertiesPtr, record);
    QFETCH(int, index);
    QFETCH(bool, copied);
    QFETCH(QList<QPointF>, points);
    // Taken before the call, so that the comparison below can show the original was not altered in
    // place.
    const QList<QPointF> before = defining_points(record);
    const ormund::ShapePropertiesPtr moved = cv::with_control_point(record, index, QPointF(4, 3));
    // Compares the pointers, not the contents: this is about identity.
    QCOMPARE(moved != record, copied);
    QCOMPARE(defining_points(moved), points);
    QCOMPARE(defining_points(record), before);
    // Dereferencing gives the type of the actual object, so a copy cut down to a base class would
    // fail here.
    QCOMPARE(typeid(*moved), typeid(*record));
    QCOMPARE(moved->to_dict().value(QStringLiteral("plane_id")), QVariant(QStringLiteral("plane_1")));
    // The cast gives null for the other kinds, so the flags are checked on polyline rows only.
    if (const auto polyline = std::dynamic_pointer_cast<const ormund::SketchPolylineProperties>(moved)) {
        QVERIFY(polyline->closed && polyline->filled);
    }
}

void TestPlaneCanvasOffscreen::mappedPoints()
{
    const auto shift = [](const QPointF &p) { return p + QPointF(10, -1); };
    const auto same = [](const QPointF &p) { return p; };
    // Sizes and flags are kept; only the placing points move.
    QCOMPARE(defining_points(cv::with_mapped_points(a_rectangle(), shift)), (QList<QPointF>{{11, 1}, {3, 4}}));
    QVERIFY(std::static_pointer_cast<const ormund::RectangleProperties>(cv::with_mapped_points(a_rectangle(), shift))
                ->filled);
    QCOMPARE(defining_points(cv::with_mapped_points(a_circle(), shift)), (QList<QPointF>{{9, 4}, {2.5, 0}}));
    QCOMPARE(defining_points(cv::with_mapped_points(a_line(), shift)), (QList<QPointF>{{10, -1}, {14, -1}}));
    QCOMPARE(defining_points(cv::with_mapped_points(an_arc(), shift)), (QList<QPointF>{{10, -1}, {11, 0}, {12, -1}}));
    const auto polyline =
        std::dynamic_pointer_cast<const ormund::SketchPolylineProperties>(cv::with_mapped_points(a_polyline(), shift));
    QCOMPARE(polyline->points_uv, (QList<QPointF>{{10, -1}, {11, -1}, {11, 0}}));
    QVERIFY(polyline->closed && polyline->filled);

    // An unchanged mapping still makes a new record of each kind; other kinds come back themselves.
    for (const ormund::ShapePropertiesPtr &record : {a_rectangle(), a_circle(), a_line(), an_arc(), a_polyline()}) {
        const ormund::ShapePropertiesPtr copy = cv::with_mapped_points(record, same);
        // The pointers have to differ although the contents compared next are equal, so callers
        // may rely on a separate record even when the mapping changes nothing.
        QVERIFY(copy != record);
        QCOMPARE(copy->to_dict(), record->to_dict());
    }
    // With no points the mapping has nothing to act on, but the result is still a separate record,
    // with an empty list.
    const ormund::ShapePropertiesPtr empty = record_of<ormund::SketchPolylineProperties>([](auto &) {});
    const ormund::ShapePropertiesPtr empty_copy = cv::with_mapped_points(empty, shift);
    QVERIFY(empty_copy != empty);
    QVERIFY(std::static_pointer_cast<const ormund::SketchPolylineProperties>(empty_copy)->points_uv.isEmpty());
    // A plane is not one of the five figure kinds handled, so both functions return the same
    // pointer and leave it untouched.
    const ormund::ShapePropertiesPtr plane = std::make_shared<ormund::PlaneProperties>();
    QCOMPARE(cv::with_mapped_points(plane, shift), plane);
    QCOMPARE(cv::with_control_point(plane, 0, QPointF()), plane);
}

// Creates the application object and runs the slots. The .moc include after it is needed because a
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPlaneCanvasOffscreen)
#include "test_plane_canvas_offscreen.moc"
