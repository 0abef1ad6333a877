// What the manipulator leaves on the screen itself, read back from the X server. Runs
// alone: a grab of the screen must not see another test's windows.

#include "triad_test_view.h"

#include <Aspect_Window.hxx>

#include <QImage>
#include <QPixmap>
#include <QScreen>

using namespace triad_test;
using tessaly::TriadManipulator;

namespace {

/// Pixels of the view's window on the screen in the x arrow's orange.
int orange_pixels(const TestView &tv)
{
    const WId window = WId(tv.view->Window()->NativeHandle());
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 100 && c.green() < 180 && c.blue() < 60)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestTriadManipulatorScreen : public TriadTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void hidden_manipulator_leaves_no_pixel_data()
    {
        QTest::addColumn<bool>("ring_drag");
        QTest::newRow("shown") << false;
        QTest::newRow("during a ring drag") << true;
    }

    void hidden_manipulator_leaves_no_pixel()
    {
        QFETCH(bool, ring_drag);
        TriadManipulator m(_tv->context, _tv->view);
        _tv->view->Redraw();
        QCOMPARE(orange_pixels(*_tv), 0);

        m.show({}, X_AXIS, Y_AXIS, Z_AXIS);
        if (ring_drag) {
            const QPoint press = _tv->anchor(m, "ring_yz");
            QVERIFY(m.handle_press(press.x(), press.y()));
            m.handle_drag(press.x() + 20, press.y() - 30);
        }
        QTRY_VERIFY(orange_pixels(*_tv) > 0);

        m.hide();
        QTRY_COMPARE(orange_pixels(*_tv), 0);
    }
};

QTEST_MAIN(TestTriadManipulatorScreen)
#include "test_triad_manipulator_screen.moc"
