// What the viewport shows on the screen itself, read back from the X server. Runs alone:
// a grab of the screen must not see another test's windows.

#include "viewport_test_support.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>

using namespace viewport_test;

namespace {

const ormund::Color GREEN{0.0, 1.0, 0.0};

/// The viewport's native window as the screen shows it.
QImage on_screen(const SolidViewport &viewport)
{
    return QGuiApplication::primaryScreen()->grabWindow(viewport.winId()).toImage();
}

/// Whether the view fills the viewport: its window has the widget's size, and the corners of
/// the widget on the screen show the background.
bool fills(const SolidViewport &viewport, const QSize &window_size)
{
    if (window_size != viewport.size() * viewport.devicePixelRatio())
        return false;
    const QImage image = on_screen(viewport);
    if (image.size() != window_size)
        return false;
    for (const QPoint corner : {QPoint(4, 4), QPoint(image.width() - 5, 4), QPoint(4, image.height() - 5),
                                QPoint(image.width() - 5, image.height() - 5)}) {
        if (!close_to(image.pixelColor(corner), QColor(0, 255, 0), 0.1))
            return false;
    }
    return true;
}

} // namespace

class TestSolidViewportScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsAResizeMadeWhileHidden_data();
    void followsAResizeMadeWhileHidden();
};

void TestSolidViewportScreen::followsAResizeMadeWhileHidden_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("window hidden") << QStringLiteral("window");
    QTest::newRow("viewport hidden") << QStringLiteral("viewport");
    QTest::newRow("viewport moved to a larger window") << QStringLiteral("moved");
}

void TestSolidViewportScreen::followsAResizeMadeWhileHidden()
{
    QFETCH(QString, way);
    Host host;
    QVERIFY(host.show_and_set_up());
    SolidViewport *viewport = host.viewport;
    viewport->set_background_color(GREEN);
    viewport->update_display();
    QTRY_VERIFY(fills(*viewport, host.window_size()));

    QWidget larger;
    if (way == QLatin1String("window")) {
        host.window.hide();
        host.window.resize(1100, 800);
        host.window.show();
    } else if (way == QLatin1String("viewport")) {
        viewport->hide();
        host.window.resize(1100, 800);
        QTest::qWait(50);
        viewport->show();
    } else {
        larger.resize(1100, 800);
        auto *layout = new QVBoxLayout(&larger);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(viewport);
        larger.show();
        QVERIFY(QTest::qWaitForWindowExposed(&larger));
    }
    QTRY_COMPARE(viewport->size(), QSize(1100, 800));
    QTRY_VERIFY2(fills(*viewport, host.window_size()),
                 qPrintable(QStringLiteral("view %1x%2, widget %3x%4")
                                .arg(host.window_size().width())
                                .arg(host.window_size().height())
                                .arg(viewport->width())
                                .arg(viewport->height())));
    // The camera follows the new aspect too.
    QCOMPARE(viewport->get_view()->Camera()->Aspect(), 1100.0 / 800.0);
}

QTEST_MAIN(TestSolidViewportScreen)
#include "test_solid_viewport_screen.moc"
