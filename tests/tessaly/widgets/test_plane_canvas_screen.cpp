// What the sketch canvas shows on the screen while its information pill follows the pointer,
// read back from the X server, and what the pill's moves cost in frames. Runs alone: a grab
// of the screen must not see another test's windows.

#include "canvas_test_support.h"

#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QScreen>

using namespace canvas_test;
using ormund::DrawingTool;

namespace {

/// A pixel of the pill's dark body.
bool is_pill_dark(const QColor &c)
{
    return c.red() < 45 && c.green() < 45 && c.blue() < 45;
}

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
        QTest::qWait(20);
    }
    QTest::qWait(100);
    left -= pill_rect();

    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(canvas()->winId()).toImage();
    QCOMPARE(screen.size(), canvas()->size() * canvas()->devicePixelRatio());
    int dark = 0;
    for (const QRect &r : left) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                dark += screen.rect().contains(x, y) && is_pill_dark(screen.pixelColor(x, y)) ? 1 : 0;
            }
        }
    }
    QCOMPARE(dark, 0);
}

void TestPlaneCanvasScreen::pillMovesCostNoFrameDuringAPreview()
{
    canvas()->set_drawing_tool(DrawingTool::LINE);
    const QPoint anchor = _host->pixel(0, 0);
    send_motion(canvas(), anchor);
    QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, anchor);
    send_motion(canvas(), anchor + QPoint(40, 10));
    QTest::qWait(50);

    FrameCount frames(d->view);
    QVERIFY(frames.installed());
    const int moves = 10;
    for (int i = 0; i < moves; ++i) {
        send_motion(canvas(), anchor + QPoint(60 + 30 * i, 20 + 7 * i));
        // The expose of the area the pill left arrives and is handled.
        QTest::qWait(30);
    }
    // One frame per move shows the preview; the pill's exposes need none of their own.
    QCOMPARE(frames.count(), moves);
    QCOMPARE(frames.immediate_count(), 0);
}

QTEST_MAIN(TestPlaneCanvasScreen)
#include "test_plane_canvas_screen.moc"
