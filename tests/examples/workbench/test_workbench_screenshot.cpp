// The example host's --screenshot: the picture it writes shows the window once ready: the
// menu bar, the outline's title and the viewport's contents where the window lays them out,
// in their colours. The layout and the colours come from a window of the same host built
// here: its widgets' geometry and palette, and its viewport's frame read from OCCT.
// It reads the screen, so it runs on an X server of its own.
#include "workbench_screenshot.h"
#include "workbench_window.h"

#include <tessaly/widgets/solid_viewport.h>

#include <support/pixels.h>

#include <QDockWidget>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <V3d_View.hxx>

#include <cstdlib>
#include <optional>

namespace {

// How far (of 255) a channel may be from the expected colour.
constexpr int CHANNEL_TOLERANCE = 24;
// A text pixel is this much darker (in grey level) than the background around it.
constexpr int TEXT_CONTRAST = 90;
// Share of an area that must show its background colour.
constexpr double BACKGROUND_SHARE = 0.6;
// Fewest text pixels that make a readable title.
constexpr int MIN_TEXT_PIXELS = 12;
// Grid of points read in the viewport, and the share of them that must show what OCCT drew.
constexpr int VIEWPORT_GRID = 24;
constexpr double VIEWPORT_MATCHING_SHARE = 0.95;

bool close_to(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= CHANNEL_TOLERANCE && std::abs(a.green() - b.green()) <= CHANNEL_TOLERANCE
        && std::abs(a.blue() - b.blue()) <= CHANNEL_TOLERANCE;
}

/// Where the window shows what, and in which colours: read from a ready window of the host.
struct Layout {
    QSize window;
    QRect menu_bar;
    QRect first_menu_title; // the first menu's title in the menu bar
    QColor menu_bar_background;
    QRect outline_title; // the outline dock's title bar
    QColor outline_title_background;
    QRect viewport;
    QColor viewport_background;
    QImage viewport_frame; // the viewport's frame as OCCT renders it
};

/// A text in @p area of @p picture: its background colour covers most of it, and enough
/// pixels are much darker than that. Empty when so, else what is wrong.
QString text_on_background(const QImage &picture, const QRect &area, const QColor &background, const QString &what)
{
    int on_background = 0;
    int text = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (close_to(c, background))
                ++on_background;
            else if (qGray(c.rgb()) < qGray(background.rgb()) - TEXT_CONTRAST)
                ++text;
        }
    }
    const int total = area.width() * area.height();
    if (on_background < BACKGROUND_SHARE * total)
        return QStringLiteral("%1: %2 of %3 pixels show its background %4")
            .arg(what)
            .arg(on_background)
            .arg(total)
            .arg(background.name());
    if (text < MIN_TEXT_PIXELS)
        return QStringLiteral("%1: no text (%2 dark pixels)").arg(what).arg(text);
    return {};
}

/// What @p picture gets wrong against @p layout; empty when it shows the window as it should.
QStringList faults_of(const QImage &picture, const Layout &layout)
{
    if (picture.isNull())
        return {QStringLiteral("no picture")};
    if (picture.size() != layout.window)
        return {QStringLiteral("the picture is %1x%2, the window %3x%4")
                    .arg(picture.width())
                    .arg(picture.height())
                    .arg(layout.window.width())
                    .arg(layout.window.height())};
    QStringList faults;
    for (const QString &fault :
         {text_on_background(picture, layout.menu_bar, layout.menu_bar_background, QStringLiteral("menu bar")),
          text_on_background(picture, layout.first_menu_title, layout.menu_bar_background,
                             QStringLiteral("first menu's title")),
          text_on_background(picture, layout.outline_title, layout.outline_title_background,
                             QStringLiteral("outline's title"))}) {
        if (!fault.isEmpty())
            faults.append(fault);
    }

    // The viewport shows OCCT's frame: its background where OCCT drew background, the model
    // elsewhere.
    int matching = 0;
    int background = 0;
    int total = 0;
    for (int i = 0; i < VIEWPORT_GRID; ++i) {
        for (int j = 0; j < VIEWPORT_GRID; ++j) {
            const QPoint in_view(layout.viewport.width() * (2 * i + 1) / (2 * VIEWPORT_GRID),
                                 layout.viewport.height() * (2 * j + 1) / (2 * VIEWPORT_GRID));
            const QColor drawn = layout.viewport_frame.pixelColor(in_view);
            const QColor shown = picture.pixelColor(layout.viewport.topLeft() + in_view);
            ++total;
            matching += close_to(shown, drawn) ? 1 : 0;
            background += close_to(shown, layout.viewport_background) ? 1 : 0;
        }
    }
    if (matching < VIEWPORT_MATCHING_SHARE * total)
        faults.append(QStringLiteral("viewport: %1 of %2 points show what OCCT drew").arg(matching).arg(total));
    if (background < total / 4)
        faults.append(QStringLiteral("viewport: %1 of %2 points show its background %3")
                          .arg(background)
                          .arg(total)
                          .arg(layout.viewport_background.name()));
    return faults;
}

class TestWorkbenchScreenshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void host_writes_the_ready_window();
    void unready_pictures_are_refused_data();
    void unready_pictures_are_refused();
    void hidden_window_is_never_ready();

private:
    std::unique_ptr<WorkbenchWindow> _window;
    QImage _at_once; // the window grabbed as soon as it was shown
    Layout _layout;
};

void TestWorkbenchScreenshot::initTestCase()
{
    _window = std::make_unique<WorkbenchWindow>();
    _window->move(0, 0);
    _window->show();
    // What the host wrote after its fixed delay on a loaded machine: nothing painted yet.
    _at_once = workbench_screenshot(_window.get());

    QString missing;
    const QImage ready = WindowReadiness::wait(_window.get(), 60000, &missing);
    QVERIFY2(!ready.isNull(), qPrintable(missing));
    tessaly::SolidViewport *viewport = _window->viewport();
    if (!viewport || viewport->get_view().IsNull())
        QSKIP("no viewer on this display");

    _layout.window = _window->size();
    QMenuBar *bar = _window->menuBar();
    _layout.menu_bar = QRect(bar->mapTo(_window.get(), QPoint(0, 0)), bar->size());
    QVERIFY(!bar->actions().isEmpty());
    _layout.first_menu_title = bar->actionGeometry(bar->actions().constFirst()).translated(_layout.menu_bar.topLeft());
    _layout.menu_bar_background = bar->palette().color(bar->backgroundRole());

    auto *outline_dock = _window->findChild<QDockWidget *>(QStringLiteral("outline_dock"));
    QVERIFY(outline_dock && outline_dock->widget());
    // The title bar: the dock's top strip above its contents, less the float button at its right.
    const int title_height = outline_dock->widget()->geometry().top();
    QVERIFY(title_height > 0);
    _layout.outline_title = QRect(outline_dock->mapTo(_window.get(), QPoint(0, 0)),
                                  QSize(outline_dock->width() / 2, title_height));
    _layout.outline_title_background = outline_dock->palette().color(outline_dock->backgroundRole());

    _layout.viewport = QRect(viewport->mapTo(_window.get(), QPoint(0, 0)), viewport->size());
    _layout.viewport_background = tessaly::testing::shown_color(viewport->get_view()->BackgroundColor());
    const tessaly::testing::ViewImage frame(viewport->get_view());
    QVERIFY(frame.ok());
    QCOMPARE(QSize(frame.width(), frame.height()), viewport->size());
    _layout.viewport_frame = frame.image();

    // The ready window itself passes the checks: they hold for a good picture.
    const QStringList faults = faults_of(ready, _layout);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    _window->hide();
}

void TestWorkbenchScreenshot::cleanupTestCase()
{
    _window.reset();
}

void TestWorkbenchScreenshot::host_writes_the_ready_window()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("workbench.png"));
    QProcess host;
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    host.start(QStringLiteral(TESSALY_WORKBENCH_EXECUTABLE), {QStringLiteral("--screenshot"), path});
    QVERIFY(host.waitForStarted());
    QVERIFY2(host.waitForFinished(120000), "the host did not end within two minutes");
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 0);

    const QImage picture(path);
    QVERIFY2(!picture.isNull(), qPrintable(QStringLiteral("no PNG image at %1").arg(path)));
    const QStringList faults = faults_of(picture, _layout);
    if (!faults.isEmpty()) {
        const QString kept = QStringLiteral(TESSALY_SCREENSHOT_OUTPUT);
        picture.save(kept, "PNG");
        QFAIL(qPrintable(faults.join(QStringLiteral("; ")) + QStringLiteral("; picture kept at ") + kept));
    }
}

void TestWorkbenchScreenshot::unready_pictures_are_refused_data()
{
    QTest::addColumn<QImage>("picture");
    QImage black(_layout.window, QImage::Format_RGB32);
    black.fill(Qt::black);
    QTest::newRow("black") << black;
    QTest::newRow("grabbed as soon as shown") << _at_once;
}

void TestWorkbenchScreenshot::unready_pictures_are_refused()
{
    QFETCH(QImage, picture);
    QVERIFY(!faults_of(picture, _layout).isEmpty());
}

void TestWorkbenchScreenshot::hidden_window_is_never_ready()
{
    // The bound of the wait is its subject here: it ends, with no picture and the reason.
    QVERIFY(!_window->isVisible());
    QString missing;
    QVERIFY(WindowReadiness::wait(_window.get(), 300, &missing).isNull());
    QCOMPARE(missing, QStringLiteral("the window is not exposed"));
}

} // namespace

QTEST_MAIN(TestWorkbenchScreenshot)
#include "test_workbench_screenshot.moc"
