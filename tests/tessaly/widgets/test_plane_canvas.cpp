// PlaneCanvas on a real X window: construction, first-show set-up, the head-on view lock
// and the origin marker checked on the rendered view, wheel zoom and the information pill.

#include "canvas_test_support.h"

#include <support/settle.h>
#include "viewport_test_support.h"

#include <ormund/services/selection_service.h>
#include <ormund/services/sketch_grid_service.h>
#include <ormund/services/sketch_service.h>
#include <ormund/services/view_service.h>
#include <tessaly/widgets/overlay_label_p.h>

#include <Graphic3d_Camera.hxx>
#include <Quantity_Color.hxx>
#include <StdSelect_ViewerSelector3d.hxx>

#include <QApplication>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>
#include <limits>

using namespace canvas_test;
using tessaly::PlaneCanvas;
using tessaly::SketchOverlayWidget;
using viewport_test::pixel_of;
using viewport_test::ViewImage;

namespace {

// Background of the set-up view, (0.96, 0.97, 0.98) in linear RGB, as shown on screen.
const QColor BACKGROUND = tessaly::testing::shown_color(Quantity_Color(0.96, 0.97, 0.98, Quantity_TOC_RGB));

/// Bounding box of the pixels of @p image that differ from the background.
QRect drawn_area(const ViewImage &image)
{
    // Starts as a null rectangle, which uniting with a pixel's rectangle replaces. An image
    // showing nothing but background therefore returns an empty area.
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The tolerance of 0.03 keeps slight colour differences in the background from
            // counting as drawn.
            if (!viewport_test::close_to(image.at(x, y), BACKGROUND, 0.03)) {
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    return area;
}

// gp_Dir normalises its input, so (1, 0, 1) becomes about (0.707, 0, 0.707) and can be compared
// with a camera direction. A zero vector raises an exception.
gp_Dir unit(double x, double y, double z)
{
    return gp_Dir(x, y, z);
}

} // namespace

// Tests other than pillPaintsItsText build a fresh CanvasHost, and most show it before checking.
// They look into the canvas's private data through host.d(), so renaming or moving a private
// member breaks them.
class TestPlaneCanvas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void constructionState();
    void setUpRunsOnceAndStylesTheView();
    void viewLooksHeadOnAtThePlane_data();
    void viewLooksHeadOnAtThePlane();
    void markerKeepsItsSizeWhenZooming();
    void refusedPlaneKeepsThePreviousOne();
    void wheelZoom_data();
    void wheelZoom();
    void pillPlacement_data();
    void pillPlacement();
    void pillHidesAndClears();
    void pointerAtTheIntLimits_data();
    void pointerAtTheIntLimits();
    void pillPaintsItsText();
    void paintDrawsAnewOnlyWhatChanged();
};

void TestPlaneCanvas::constructionState()
{
    CanvasHost host;
    PlaneCanvas &canvas = host.canvas;
    tessaly::PlaneCanvasPrivate *d = host.d();

    QCOMPARE(canvas.plane_id(), QStringLiteral("plane_1"));
    // Compares the pointers: the canvas shares the caller's plane record and holds no copy.
    // refusedPlaneKeepsThePreviousOne depends on this when it edits the record in place.
    QCOMPARE(canvas.plane_props().get(), host.plane.get());
    QCOMPARE(canvas.figure_registry(), &host.registry);
    QCOMPARE(canvas.minimumSize(), QSize(400, 300));
    QVERIFY(canvas.hasMouseTracking());
    QCOMPARE(canvas.focusPolicy(), Qt::StrongFocus);
    for (const Qt::WidgetAttribute attribute :
         {Qt::WA_NativeWindow, Qt::WA_NoSystemBackground, Qt::WA_OpaquePaintEvent, Qt::WA_PaintOnScreen}) {
        QVERIFY(canvas.testAttribute(attribute));
    }
    // A widget that paints straight to the screen outside Qt's own painting has to return no paint
    // engine; this belongs with WA_PaintOnScreen above.
    QCOMPARE(canvas.paintEngine(), nullptr);

    QCOMPARE(d->active_tool, ormund::DrawingTool::SELECT);
    QVERIFY(!d->grid_visible);
    QVERIFY(!d->snap_enabled);
    QCOMPARE(d->grid_spacing, 10.0);
    QVERIFY(d->grid_refresh_timer->isSingleShot());
    QVERIFY(!d->grid_refresh_timer->isActive());
    // As a child of the canvas the timer is destroyed with it and cannot fire into a deleted
    // canvas.
    QCOMPARE(d->grid_refresh_timer->parent(), &canvas);
    QCOMPARE(d->mode, tessaly::PlaneCanvasPrivate::Mode::Idle);
    QVERIFY(!d->placement && !d->path_prompt);
    QVERIFY(!d->move);
    QVERIFY(!d->markers);
    QVERIFY(!d->pointer && !d->setup_done);

    QVERIFY(d->overlay);
    QCOMPARE(d->overlay->parentWidget(), &canvas);
    QVERIFY(d->overlay->isHidden());
    QVERIFY(d->view_service && d->selection_service && !d->view.IsNull() && !d->display_connection.IsNull());
    // The grid has to work on the same sketch service as the canvas, not on a second instance.
    QVERIFY(d->grid_service->sketch_service() == d->sketch_service);
    // Nothing is bound or displayed before the first show.
    QVERIFY(d->view->Window().IsNull());
    QVERIFY(d->origin_markers.isEmpty());
}

void TestPlaneCanvas::setUpRunsOnceAndStylesTheView()
{
    CanvasHost host;
    // Listens from before the first show, so that a warning logged during set-up fails the check
    // at the end.
    LogCapture log(CANVAS_LOG);
    QVERIFY(host.show_and_set_up());
    tessaly::PlaneCanvasPrivate *d = host.d();
    QVERIFY(!d->view->Window().IsNull());
    // Without lighting, shapes appear in the colours they were given, whatever the angle of the
    // view.
    QCOMPARE(d->view->RenderingParams().ShadingModel, Graphic3d_TOSM_UNLIT);
    QCOMPARE(d->view_service->get_context()->MainSelector()->CustomPixelTolerance(), 8);
    QVERIFY(d->view->Camera()->IsOrthographic());

    // A second show must not repeat the set-up. The marker list is the evidence: it must still
    // hold one entry afterwards.
    host.canvas.hide();
    host.canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.canvas));
    QVERIFY(tessaly::testing::settle());
    QCOMPARE(d->origin_markers.size(), 1);

    const ViewImage image(d->view);
    QVERIFY(image.ok());
    // The message names the colour that was found, so a failure can be understood without the
    // image.
    QVERIFY2(viewport_test::close_to(image.at(5, 5), BACKGROUND), qPrintable(image.at(5, 5).name()));
    QVERIFY2(log.messages().isEmpty(), qPrintable(log.messages().join(QLatin1Char('\n'))));
}

void TestPlaneCanvas::viewLooksHeadOnAtThePlane_data()
{
    QTest::addColumn<double>("ox");
    QTest::addColumn<double>("oy");
    QTest::addColumn<double>("oz");
    QTest::addColumn<double>("nx");
    QTest::addColumn<double>("ny");
    QTest::addColumn<double>("nz");

    // Origin first, then the normal. The normals need not have unit length, as the other two rows
    // show.
    QTest::newRow("xy plane away from the origin") << 100.0 << 50.0 << 0.0 << 0.0 << 0.0 << 1.0;
    QTest::newRow("tilted plane") << 30.0 << -20.0 << 10.0 << 1.0 << 0.0 << 1.0;
    // The length of 2 checks that the normal's direction counts and not its size.
    QTest::newRow("plane facing -y") << -60.0 << 0.0 << 40.0 << 0.0 << -2.0 << 0.0;
}

void TestPlaneCanvas::viewLooksHeadOnAtThePlane()
{
    QFETCH(double, ox);
    QFETCH(double, oy);
    QFETCH(double, oz);
    QFETCH(double, nx);
    QFETCH(double, ny);
    QFETCH(double, nz);
    CanvasHost host(make_plane(ox, oy, oz, nx, ny, nz));
    QVERIFY(host.show_and_set_up());
    const Handle(V3d_View) view = host.d()->view;

    // The eye looks back along the normal, with the plane's v axis up on screen.
    const Handle(Graphic3d_Camera) camera = view->Camera();
    QVERIFY(camera->IsOrthographic());
    // The view direction is the reversed normal: for a normal of (0, -2, 0) the camera looks along
    // (0, 1, 0).
    QVERIFY(camera->Direction().IsEqual(unit(-nx, -ny, -nz), 1e-9));
    // The expected up vector comes from the sketch service, so the test holds the camera to the
    // same v axis that the sketch's own calculations use.
    const ormund::Vec3 up = host.d()->sketch_service->up_vector_for_normal(nx, ny, nz);
    QVERIFY(camera->Up().IsEqual(unit(up.x, up.y, up.z), 1e-9));

    // The marker stands on the plane origin: its axes start at the origin's pixel and
    // reach right (u) and up (v), the normal pointing at the eye.
    const QPoint origin = pixel_of(view, gp_Pnt(ox, oy, oz));
    const ViewImage image(view);
    QVERIFY(image.ok());
    const QRect area = drawn_area(image);
    QVERIFY2(!area.isEmpty(), "the marker is drawn");
    // Screen rows grow downwards, so the marker's lower left corner is its left and bottom edge.
    // It may lie up to 6 pixels from the origin's pixel, which leaves room for the thickness of
    // the lines.
    QVERIFY2(std::abs(area.left() - origin.x()) <= 6 && std::abs(area.bottom() - origin.y()) <= 6,
             qPrintable(QStringLiteral("drawn over (%1, %2)-(%3, %4), origin at (%5, %6)")
                            .arg(area.left())
                            .arg(area.top())
                            .arg(area.right())
                            .arg(area.bottom())
                            .arg(origin.x())
                            .arg(origin.y())));
    // Together with the corner check this proves that the axes extend to the right and upwards: an
    // axis pointing the other way would move the corner away from the origin.
    QVERIFY(area.width() >= 45 && area.height() >= 45);
}

// The marker has a fixed size in pixels. Two notches enlarge the scene by 1.2 * 1.2 = 1.44, so a
// marker scaled with it would grow from 45 to about 65 pixels, far beyond the 2 allowed here.
void TestPlaneCanvas::markerKeepsItsSizeWhenZooming()
{
    CanvasHost host(make_plane(100, 50, 0, 0, 0, 1));
    QVERIFY(host.show_and_set_up());
    const Handle(V3d_View) view = host.d()->view;
    const QRect before = drawn_area(ViewImage(view));
    turn_wheel(&host.canvas, 120);
    turn_wheel(&host.canvas, 120);
    const QRect after = drawn_area(ViewImage(view));
    QVERIFY(std::abs(after.width() - before.width()) <= 2 && std::abs(after.height() - before.height()) <= 2);
    // Computed anew after zooming, since the plane's origin may then be shown at another pixel.
    const QPoint origin = pixel_of(view, gp_Pnt(100, 50, 0));
    QVERIFY(std::abs(after.left() - origin.x()) <= 6 && std::abs(after.bottom() - origin.y()) <= 6);
}

// Covers both a record that is bad from the start, where the canvas falls back to a default plane,
// and one that turns bad later, where the last valid plane stays in use.
void TestPlaneCanvas::refusedPlaneKeepsThePreviousOne()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Set up before the host, because the first refusal is already logged by the time the canvas
    // has been built.
    LogCapture log(CANVAS_LOG);
    CanvasHost host(make_plane(0, 0, 0, nan, 0, 1));
    QVERIFY(!log.messages().isEmpty());
    QVERIFY(log.messages().first().startsWith(QStringLiteral("Refusing sketch plane")));
    QVERIFY(host.show_and_set_up());
    // Refusing the values does not drop the record: the canvas still holds the same object and can
    // take it up once it is valid.
    QCOMPARE(host.canvas.plane_props().get(), host.plane.get());

    // The canvas looks at the XY plane through the origin instead of a NaN camera.
    const Handle(Graphic3d_Camera) camera = host.d()->view->Camera();
    QVERIFY(camera->Direction().IsEqual(unit(0, 0, -1), 1e-9));
    QVERIFY(std::isfinite(camera->Eye().X()) && std::isfinite(camera->Scale()));

    // A valid record is taken up; a later bad one is refused and the valid one kept.
    host.plane->normal_x = 0.0;
    host.plane->origin_x = 5.0;
    QCOMPARE(host.d()->sketch_plane().origin_x, 5.0);
    // An infinite origin cannot be placed, and a normal of length zero has no direction.
    for (const auto &bad : {make_plane(inf, 0, 0, 0, 0, 1), make_plane(0, 0, 0, 0, 0, 0)}) {
        // A copy of the contents, put back below. The record is overwritten in place, so the
        // canvas keeps pointing at the same object throughout.
        const ormund::PlaneProperties valid = *host.plane;
        *host.plane = *bad;
        log.clear();
        // The origin is still 5, the value of the last valid record, although the record now holds
        // infinity or 0.
        QCOMPARE(host.d()->sketch_plane().origin_x, 5.0);
        QCOMPARE(host.d()->sketch_plane().normal_z, 1.0);
        // One warning while the record stays refused.
        QCOMPARE(log.messages().size(), 1);
        *host.plane = valid;
        // The valid record is read again before the next bad one is tried, which is then expected
        // to log a single warning of its own.
        QCOMPARE(host.d()->sketch_plane().origin_x, 5.0);
    }
}

void TestPlaneCanvas::wheelZoom_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("factor");
    // The sign of the delta alone decides the factor: steps of 1, 120 and 240 all zoom by 1.2.
    QTest::newRow("one notch forward") << 120 << 1.2;
    QTest::newRow("smallest forward step") << 1 << 1.2;
    QTest::newRow("two notches forward") << 240 << 1.2;
    // A horizontal wheel reports a vertical delta of 0, which is not positive and so takes the
    // same branch as turning backwards.
    QTest::newRow("horizontal wheel") << 0 << 0.8;
    QTest::newRow("backward") << -120 << 0.8;
}

void TestPlaneCanvas::wheelZoom()
{
    QFETCH(int, delta);
    QFETCH(double, factor);
    CanvasHost host;
    QVERIFY(host.show_and_set_up());
    const Handle(Graphic3d_Camera) camera = host.d()->view->Camera();
    const double before = camera->Scale();
    turn_wheel(&host.canvas, delta);
    // The scale of an orthographic camera is the extent of the scene that it shows, so it shrinks
    // on zooming in. That is why the old value is divided by the new: 120 / 100 gives 1.2.
    QVERIFY(qFuzzyCompare(before / camera->Scale(), factor));
}

void TestPlaneCanvas::pillPlacement_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QPoint>("pointer");
    // Names the placement to expect: "free" beside the pointer, or the canvas edge that holds the
    // pill back.
    QTest::addColumn<QString>("rule");

    const QStringList one{QStringLiteral("U: 12.00  V: -3.50")};
    const QStringList three{QStringLiteral("U: 1.00  V: 2.00"), QStringLiteral("W: 30.00  H: 4.25"),
                            QStringLiteral("x")};
    QTest::newRow("middle, one line") << one << QPoint(300, 300) << QStringLiteral("free");
    QTest::newRow("middle, three lines") << three << QPoint(300, 300) << QStringLiteral("free");
    QTest::newRow("near the right edge") << one << QPoint(790, 300) << QStringLiteral("right");
    // The pill's lower edge would sit 4 pixels below the pointer, at 7, which leaves no room for
    // three lines above it.
    QTest::newRow("near the top edge") << three << QPoint(300, 3) << QStringLiteral("top");
    // A pill that cannot fit keeps to the left edge and runs over the right one, so the beginning
    // of the line stays in place.
    QTest::newRow("wider than the canvas")
        << QStringList{QString(200, QLatin1Char('W'))} << QPoint(300, 300) << QStringLiteral("left");
    // A broken or hostile input device can report such pointer positions.
    constexpr int MAX = std::numeric_limits<int>::max();
    constexpr int MIN = std::numeric_limits<int>::min();
    QTest::newRow("at the int maxima") << one << QPoint(MAX, MAX) << QStringLiteral("right");
    // The pill is held at the left edge here; the rule checks the horizontal position.
    QTest::newRow("at the int minima") << three << QPoint(MIN, MIN) << QStringLiteral("left");
}

void TestPlaneCanvas::pillPlacement()
{
    QFETCH(QStringList, lines);
    QFETCH(QPoint, pointer);
    QFETCH(QString, rule);
    CanvasHost host;
    QVERIFY(host.show_and_set_up());
    SketchOverlayWidget *pill = host.d()->overlay;
    pill->update_info(lines, pointer.x(), pointer.y());
    QVERIFY(pill->isVisible());
    QCOMPARE(pill->lines(), lines);

    // Measured with the font that the pill itself uses, so the expected size follows whatever font
    // the machine provides.
    const QFontMetrics metrics(tessaly::overlay_label::font());
    int widest = 0;
    for (const QString &line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const QRect box = pill->geometry();
    // The widest line sets the width, with 10 pixels added in all. The height gets the same 10:
    // three lines of 15 pixels would make 55.
    QCOMPARE(box.width(), widest + 10);
    QCOMPARE(box.height(), metrics.height() * int(lines.size()) + 10);

    const QPoint global = host.canvas.mapToGlobal(pointer);
    // The pill is a window of its own, so its geometry is in screen coordinates, and the canvas
    // has to be mapped to them before the two can be compared.
    const QRect canvas_rect(host.canvas.mapToGlobal(QPoint(0, 0)), host.canvas.size());
    if (rule == QLatin1String("free")) {
        // For a pointer at (300, 300) on the screen the pill starts at x = 316 and its lower edge
        // lies at y = 304.
        QCOMPARE(box.left(), global.x() + 16);
        QCOMPARE(box.top() + box.height(), global.y() + 4);
    } else if (rule == QLatin1String("right")) {
        // Left plus width is used because QRect::right() lies one pixel short of it. The pill
        // stays 2 pixels inside the canvas.
        QCOMPARE(box.left() + box.width(), canvas_rect.left() + canvas_rect.width() - 2);
    } else if (rule == QLatin1String("top")) {
        QCOMPARE(box.top(), canvas_rect.top() + 2);
    } else {
        QCOMPARE(box.left(), canvas_rect.left() + 2);
    }
}

void TestPlaneCanvas::pointerAtTheIntLimits_data()
{
    constexpr int MAX = std::numeric_limits<int>::max();
    constexpr int MIN = std::numeric_limits<int>::min();
    QTest::addColumn<ormund::DrawingTool>("tool");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("hover, maxima to minima")
        << ormund::DrawingTool::SELECT << Qt::NoButton << QPoint(MAX, MAX) << QPoint(MIN, MIN);
    QTest::newRow("select drag, maxima to minima")
        << ormund::DrawingTool::SELECT << Qt::LeftButton << QPoint(MAX, MAX) << QPoint(MIN, MIN);
    // With the line tool a left drag draws, so the extreme positions pass through the drawing code
    // instead of selection.
    QTest::newRow("line drag, minima to maxima")
        << ormund::DrawingTool::LINE << Qt::LeftButton << QPoint(MIN, MIN) << QPoint(MAX, MAX);
    // The other coordinate stays ordinary, so the huge distance appears along one axis at a time.
    QTest::newRow("pan, right edge to left edge")
        << ormund::DrawingTool::SELECT << Qt::MiddleButton << QPoint(MAX, 300) << QPoint(MIN, 300);
    QTest::newRow("pan, top to bottom") << ormund::DrawingTool::SELECT << Qt::MiddleButton << QPoint(400, MIN)
                                        << QPoint(400, MAX);
}

void TestPlaneCanvas::pointerAtTheIntLimits()
{
    QFETCH(ormund::DrawingTool, tool);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    CanvasHost host;
    QVERIFY(host.show_and_set_up());
    host.canvas.set_drawing_tool(tool);
    // Begins after the tool is set, so that it holds messages from the pointer events alone.
    LogCapture log(CANVAS_LOG);

    // Pixel differences between such positions do not fit an int.
    const auto send = [&host](QEvent::Type type, const QPoint &pos, Qt::MouseButton changed, Qt::MouseButtons held) {
        // The same point serves as local and global position, which spares the test a mapping of
        // the extreme values.
        QMouseEvent event(type, QPointF(pos), QPointF(pos), changed, held, Qt::NoModifier);
        QApplication::sendEvent(&host.canvas, &event);
    };
    if (button == Qt::NoButton) {
        send_motion(&host.canvas, from);
        send_motion(&host.canvas, to);
    } else {
        // The button arguments follow Qt's convention: a press lists its button as held, a move
        // names no changed button, and a release no longer lists the button as held.
        send(QEvent::MouseButtonPress, from, button, button);
        send(QEvent::MouseMove, to, Qt::NoButton, button);
        send(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }
    QVERIFY2(log.messages().isEmpty(), qPrintable(log.messages().join(QLatin1Char('\n'))));

    // The canvas stays usable: a hover in its middle shows the pill there, inside it.
    host.canvas.set_drawing_tool(ormund::DrawingTool::SELECT);
    send_motion(&host.canvas, QPoint(200, 200));
    SketchOverlayWidget *pill = host.d()->overlay;
    QVERIFY(pill->isVisible());
    QVERIFY(!pill->lines().isEmpty());
    const QRect canvas_rect(host.canvas.mapToGlobal(QPoint(0, 0)), host.canvas.size());
    // Checks the pill's whole rectangle, so a pill that sticks out on one side fails as well.
    QVERIFY(canvas_rect.contains(pill->geometry()));
}

// Hiding and clearing differ: hide() keeps the lines, while clear() or an update with no lines
// drops them too.
void TestPlaneCanvas::pillHidesAndClears()
{
    CanvasHost host;
    QVERIFY(host.show_and_set_up());
    SketchOverlayWidget *pill = host.d()->overlay;
    QVERIFY(pill->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The attribute above works among Qt's own widgets. The pill is a separate window over the
    // canvas, so the window system must pass its input through as well.
    QVERIFY(pill->windowFlags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(pill->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(pill->windowFlags().testFlag(Qt::Tool) && pill->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Noted before the pill is shown, to prove that showing it does not take the keyboard focus
    // from the canvas.
    QWidget *focus = QApplication::focusWidget();

    const QStringList lines{QStringLiteral("U: 0.00  V: 0.00")};
    pill->update_info(lines, 100, 100);
    QVERIFY(pill->isVisible());
    QCOMPARE(QApplication::focusWidget(), focus);

    pill->hide();
    QVERIFY(!pill->isVisible());
    QCOMPARE(pill->lines(), lines);
    // Updating a hidden pill shows it again, even when the text is the same as before.
    pill->update_info(lines, 120, 100);
    QVERIFY(pill->isVisible());

    // An empty list acts like clear(), so no empty box is left on the screen.
    pill->update_info({}, 120, 100);
    QVERIFY(!pill->isVisible());
    QVERIFY(pill->lines().isEmpty());

    pill->update_info(lines, 120, 100);
    pill->clear();
    QVERIFY(!pill->isVisible());
    QVERIFY(pill->lines().isEmpty());

    // Without a parent the pill stays within the fixed screen bounds.
    SketchOverlayWidget loose(nullptr);
    loose.update_info(lines, 20000, -50);
    const QRect box = loose.geometry();
    // The right bound is 9999: x = 20000 is pulled back until the pill ends at 9997, 2 pixels
    // inside. The y of -50 is likewise moved to 2.
    QCOMPARE(box.left(), 9999 - box.width() - 2);
    QCOMPARE(box.top(), 2);
}

void TestPlaneCanvas::pillPaintsItsText()
{
    SketchOverlayWidget pill(nullptr);
    pill.update_info({QStringLiteral("R: 12.50")}, 100, 100);
    // grab() paints the widget into a pixmap, so neither a visible window nor a canvas is
    // involved.
    const QImage image = pill.grab().toImage();
    QVERIFY(!image.isNull());
    // The dark box, its rounded corners, and white text inside.
    QCOMPARE(image.pixelColor(image.width() / 2, 2), QColor(20, 20, 20));
    bool has_text = false;
    for (int x = 5; x < image.width() - 5 && !has_text; ++x) {
        for (int y = 5; y < image.height() - 5 && !has_text; ++y) {
            // The box has a lightness of 20 and the text is white, so a value above 200 can only
            // come from a letter. Starting 5 pixels in leaves out the margin.
            has_text = image.pixelColor(x, y).lightness() > 200;
        }
    }
    QVERIFY(has_text);

    pill.clear();
    SketchOverlayWidget empty(nullptr);
    empty.resize(40, 20);
    QImage blank(empty.size(), QImage::Format_ARGB32);
    blank.fill(Qt::magenta);
    // The empty flags leave out the window background that render() would draw by default. A
    // magenta pixel in the middle thus shows that the paint event of a pill without lines draws
    // nothing.
    empty.render(&blank, QPoint(), QRegion(), QWidget::RenderFlags());
    QCOMPARE(blank.pixelColor(20, 10), QColor(Qt::magenta));
}

// Drawing the scene is costly, so a paint should show the last frame again unless the scene has
// changed. FrameCount counts the frames that are really drawn.
void TestPlaneCanvas::paintDrawsAnewOnlyWhatChanged()
{
    CanvasHost host;
    QVERIFY(host.show_and_set_up());
    // The set-up's last step, the re-sync once the layout has settled, redraws once the
    // event loop has run.
    QVERIFY(tessaly::testing::settle());
    PlaneCanvas &canvas = host.canvas;
    // Attached after the event loop has settled; a redraw left over from set-up would otherwise be
    // counted below.
    FrameCount frames(host.d()->view);
    QVERIFY(frames.installed());

    // Nothing changed since the last frame: a paint shows it again without drawing the scene.
    canvas.repaint();
    QCOMPARE(frames.count(), 0);
    // A shape shown without an update makes the next paint draw the scene.
    QVERIFY(host.registry.create_circle(0, 0, 20));
    // The last argument, false, asks for no update, so drawing is left to the next paint.
    canvas.display_shape(host.d()->sketch_service->create_circle_on_plane(*host.plane, 5, 5, 10), "extra", std::nullopt,
                         false);
    // Resets the count after the shape is added, so that the 1 below belongs to the repaint.
    frames.reset();
    canvas.repaint();
    QCOMPARE(frames.count(), 1);
    // The change has been drawn by now, so this paint shows the existing frame and the count stays
    // at 1.
    canvas.repaint();
    QCOMPARE(frames.count(), 1);

    // The pill moving over the canvas draws nothing anew (what it costs on the screen is
    // followed by test_plane_canvas_screen).
    send_motion(&canvas, QPoint(300, 300));
    send_motion(&canvas, QPoint(100, 200));
    QVERIFY(host.d()->overlay->isVisible());
    // Lets paints that the pill's moves have queued run first; without it the count could be read
    // before they happen.
    QVERIFY(tessaly::testing::settle());
    QCOMPARE(frames.count(), 1);
}

QTEST_MAIN(TestPlaneCanvas)
#include "test_plane_canvas.moc"
