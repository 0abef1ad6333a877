// What the sketch canvas shows on the screen while its information pill follows the pointer,
// read back from the X server, and what the pill's moves cost in frames, on an X server that
// keeps window contents and on one that does not. Runs alone: a grab of the screen must not
// see another test's windows.

#include "canvas_test_support.h"

#include <support/settle.h>

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace canvas_test;
using ormund::DrawingTool;

namespace {

/// A pixel of the pill's dark body.
bool is_pill_dark(const QColor &c)
{
    return c.red() < 45 && c.green() < 45 && c.blue() < 45;
}

/// Whether the X server keeps the contents of windows that ask for it (backing store): the
/// canvas does, so that the pill's moves expose nothing. The test also runs on a server
/// started without (-bs).
bool server_keeps_contents()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const xcb_screen_t *screen = x11 ? xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data : nullptr;
    return screen && screen->backing_stores != XCB_BACKING_STORE_NOT_USEFUL;
}

/// Lets every event the X server has generated so far reach the widgets: a round trip on
/// the application's connection (which also sends what Qt has buffered), then the events.
void settle_x_events()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11);
    xcb_connection_t *connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    QCoreApplication::processEvents();
}

/// Counts the paint events a widget receives.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

class TestPlaneCanvasScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void pillLeavesNoTrail_data();
    void pillLeavesNoTrail();
    void pillMovesCostNoFrameDuringAPreview();
    void pillMovesWhileHoveringDrawNothing();
    void pillStaysShownWhereItCoversThePointer();

private:
    tessaly::PlaneCanvas *canvas() const { return &_host->canvas; }
    /// The pill's geometry in canvas pixels.
    QRect pill_rect() const
    {
        const QRect global = d->overlay->geometry();
        return QRect(canvas()->mapFromGlobal(global.topLeft()), global.size());
    }

    std::unique_ptr<CanvasHost> _host;
    tessaly::PlaneCanvasPrivate *d = nullptr;
};

void TestPlaneCanvasScreen::init()
{
    _host = std::make_unique<CanvasHost>();
    QVERIFY(_host->show_for_tools());
    d = _host->d();
}

void TestPlaneCanvasScreen::cleanup()
{
    // Keeps the real pointer off the next test's canvas.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    _host.reset();
    d = nullptr;
}

void TestPlaneCanvasScreen::pillLeavesNoTrail_data()
{
    QTest::addColumn<DrawingTool>("tool");
    // Hovering presents no frame of its own: each expose shows the last frame again.
    QTest::newRow("hover") << DrawingTool::SELECT;
    // Each move presents a frame, which fills what the pill left.
    QTest::newRow("line preview") << DrawingTool::LINE;
    QTest::newRow("rectangle preview") << DrawingTool::RECTANGLE;
}

void TestPlaneCanvasScreen::pillLeavesNoTrail()
{
    QFETCH(DrawingTool, tool);
    canvas()->set_drawing_tool(tool);
    if (tool != DrawingTool::SELECT) {
        const QPoint anchor = _host->pixel(0, 0);
        send_motion(canvas(), anchor);
        QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, anchor);
    }
    QRegion left;
    for (int i = 0; i < 12; ++i) {
        send_motion(canvas(), QPoint(120 + 45 * i, 150 + 25 * (i % 4)));
        QVERIFY(d->overlay->isVisible());
        left += pill_rect();
        // The exposes of the area the pill left arrive and are handled.
        QVERIFY(tessaly::testing::settle(1));
    }
    left -= pill_rect();
    QCOMPARE(QGuiApplication::primaryScreen()->grabWindow(canvas()->winId()).size(),
             canvas()->size() * canvas()->devicePixelRatio());

    // Pill pixels left where the pill no longer is. The exposes of those areas come back
    // late on a loaded machine: wait until they are handled, as a trail never goes.
    const auto trail = [this, &left] {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(canvas()->winId()).toImage();
        int dark = 0;
        for (const QRect &r : left) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    dark += screen.rect().contains(x, y) && is_pill_dark(screen.pixelColor(x, y)) ? 1 : 0;
                }
            }
        }
        return dark;
    };
    QTRY_COMPARE_WITH_TIMEOUT(trail(), 0, 10000);
}

void TestPlaneCanvasScreen::pillMovesCostNoFrameDuringAPreview()
{
    canvas()->set_drawing_tool(DrawingTool::LINE);
    const QPoint anchor = _host->pixel(0, 0);
    send_motion(canvas(), anchor);
    QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, anchor);
    send_motion(canvas(), anchor + QPoint(40, 10));
    QVERIFY(tessaly::testing::settle());

    FrameCount frames(d->view);
    QVERIFY(frames.installed());
    const int moves = 10;
    for (int i = 0; i < moves; ++i) {
        send_motion(canvas(), anchor + QPoint(60 + 30 * i, 20 + 7 * i));
        // The expose of the area the pill left arrives and is handled.
        QVERIFY(tessaly::testing::settle(1));
    }
    // One frame per move shows the preview; the pill's exposes need none of their own.
    QCOMPARE(frames.count(), moves);
    QCOMPARE(frames.immediate_count(), 0);
}

void TestPlaneCanvasScreen::pillMovesWhileHoveringDrawNothing()
{
    send_motion(canvas(), QPoint(100, 100));
    QVERIFY(tessaly::testing::settle());
    FrameCount frames(d->view);
    QVERIFY(frames.installed());
    PaintCount paints(canvas());
    for (int i = 0; i < 10; ++i) {
        send_motion(canvas(), QPoint(120 + 20 * i, 90 + 9 * i));
        QVERIFY(d->overlay->isVisible());
        QVERIFY(tessaly::testing::settle(1));
    }
    QCOMPARE(frames.count(), 0);
    if (server_keeps_contents()) {
        // The server keeps what the pill covers: no expose, no frame shown again.
        QVERIFY(tessaly::testing::settle());
        QCOMPARE(paints.count, 0);
        QCOMPARE(frames.immediate_count(), 0);
    } else {
        // Each expose shows the last frame again; the exposes come back late on a loaded
        // machine.
        QTRY_VERIFY_WITH_TIMEOUT(paints.count > 0, 30000);
        QCOMPARE(frames.count(), 0);
    }
}

void TestPlaneCanvasScreen::pillStaysShownWhereItCoversThePointer()
{
    canvas()->set_snap_enabled(false);
    // Near the right edge the pill is kept inside the canvas, so it stands under the pointer.
    const QPoint first(canvas()->width() - 12, canvas()->height() / 2);
    QCursor::setPos(canvas()->mapToGlobal(first));
    QTRY_VERIFY(d->overlay->isVisible() && d->overlay->geometry().contains(QCursor::pos()));
    settle_x_events();
    QVERIFY2(d->overlay->isVisible(), "the canvas lost the pointer to the pill");
    const QStringList first_lines = d->overlay->lines();

    // Real motion over the pill still reaches the canvas: the readout follows it.
    QCursor::setPos(canvas()->mapToGlobal(first - QPoint(6, 0)));
    QTRY_VERIFY(d->overlay->lines() != first_lines);
    settle_x_events();
    QVERIFY(d->overlay->isVisible());
    QVERIFY(d->overlay->geometry().contains(QCursor::pos()));

    // The screen shows the pill's dark body around the pointer.
    const QRect pill = d->overlay->geometry();
    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0, pill.x(), pill.y(), pill.width(), pill.height()).toImage();
    QCOMPARE(shot.size(), pill.size() * d->overlay->devicePixelRatio());
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            dark += is_pill_dark(shot.pixelColor(x, y)) ? 1 : 0;
        }
    }
    QVERIFY2(dark > shot.width() * shot.height() / 2, qPrintable(QString::number(dark)));
}

QTEST_MAIN(TestPlaneCanvasScreen)
#include "test_plane_canvas_screen.moc"
