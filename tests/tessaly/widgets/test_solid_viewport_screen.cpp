// What the viewers show on the screen itself, read back from the X server. Runs alone: a
// grab of the screen must not see another test's windows.

#include "canvas_test_support.h"
#include "viewport_test_support.h"

#include <tessaly/managers/figure_registry.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

#include <ormund/services/view_service.h>

#include <tessaly/widgets/viewer_frames_p.h>

#include <support/frame_count.h>
#include <support/image_compare.h>
#include <support/log_capture.h>
#include <support/settle.h>
#include <support/wm_delete.h>
#include <support/x_requests.h>

#include <QDockWidget>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QOpenGLWidget>
#include <QPixmap>
#include <QScreen>
#include <QSplitter>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using namespace viewport_test;

namespace {

const ormund::Color GREEN{0.0, 1.0, 0.0};

/// The size of the X window @p window as the X server has it.
QSize server_size(WId window)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        return {};
    }
    xcb_connection_t *connection = x11->connection();
    xcb_get_geometry_reply_t *reply =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, xcb_drawable_t(window)), nullptr);
    const QSize size = reply ? QSize(reply->width, reply->height) : QSize();
    std::free(reply);
    return size;
}

/// A viewer, the 3D viewport or the sketch canvas, of 800 x 600: a top-level window of its
/// own, or filling one.
class ViewerHost
{
public:
    ViewerHost(bool canvas, bool own_window)
    {
        QWidget *parent = own_window ? nullptr : &_frame;
        if (canvas) {
            const auto plane = canvas_test::make_plane(0, 0, 0, 0, 0, 1);
            _registry = std::make_unique<tessaly::FigureRegistry>(QStringLiteral("plane_1"), plane);
            _canvas = new tessaly::PlaneCanvas(QStringLiteral("plane_1"), plane, _registry.get(), parent);
            widget = _canvas;
        } else {
            _viewport = new SolidViewport(parent);
            widget = _viewport;
        }
        if (own_window) {
            _owned.reset(widget);
            window = widget;
        } else {
            auto *layout = new QVBoxLayout(&_frame);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(widget);
            window = &_frame;
        }
        window->resize(800, 600);
    }

    Handle(V3d_View) view() const
    {
        return _viewport ? _viewport->get_view() : tessaly::PlaneCanvasPrivate::get(_canvas)->view;
    }

    /// Shows the window, waits for the deferred set-up and the re-sync, and gives the view
    /// a green background.
    bool show_and_set_up()
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window) || !QTest::qWaitFor([this] { return has_window(view()); })
            || !QTest::qWaitFor([this] { return window_size() == widget->size() * widget->devicePixelRatio(); })) {
            return false;
        }
        if (_viewport) {
            _viewport->set_background_color(GREEN);
            _viewport->update_display();
        } else {
            tessaly::PlaneCanvasPrivate::get(_canvas)->view_service->set_background_color(GREEN);
            _canvas->update_display();
        }
        return true;
    }

    /// The size of the view's window as OCCT has it.
    QSize window_size() const
    {
        Standard_Integer w = 0;
        Standard_Integer h = 0;
        view()->Window()->Size(w, h);
        return {w, h};
    }

    /// Whether the view fills the widget: its window has the widget's size, and the corners
    /// of the widget on the screen show the background (not black, not stale).
    bool fills() const
    {
        if (window_size() != widget->size() * widget->devicePixelRatio()) {
            return false;
        }
        const QImage image = QGuiApplication::primaryScreen()->grabWindow(widget->winId()).toImage();
        if (image.size() != window_size()) {
            return false;
        }
        for (const QPoint corner : {QPoint(4, 4), QPoint(image.width() - 5, 4), QPoint(4, image.height() - 5),
                                    QPoint(image.width() - 5, image.height() - 5)}) {
            if (!close_to(image.pixelColor(corner), QColor(0, 255, 0), 0.1)) {
                return false;
            }
        }
        return true;
    }

    /// The top-level window: the viewer itself or the frame that holds it.
    QWidget *window = nullptr;
    QWidget *widget = nullptr;

private:
    std::unique_ptr<tessaly::FigureRegistry> _registry;
    QWidget _frame;
    std::unique_ptr<QWidget> _owned;
    SolidViewport *_viewport = nullptr;
    tessaly::PlaneCanvas *_canvas = nullptr;
};

/// The frame OCCT renders for @p view now, off screen.
QImage rendered(const Handle(V3d_View) & view)
{
    return tessaly::testing::ViewImage(view).image();
}

/// A viewer in the first pane of a splitter in a dock of a main window, as a host lays out
/// a sketch canvas, over a model of its own: two shapes apart in view.
class DockedViewer
{
public:
    explicit DockedViewer(bool canvas)
    {
        window.resize(1000, 800);
        window.setCentralWidget(new QLabel(QStringLiteral("centre")));
        dock = new QDockWidget(QStringLiteral("Viewer"), &window);
        splitter = new QSplitter(Qt::Horizontal, dock);
        if (canvas) {
            const auto plane = canvas_test::make_plane(0, 0, 0, 0, 0, 1);
            _figures = std::make_unique<tessaly::FigureRegistry>(QStringLiteral("plane_1"), plane);
            _canvas = new tessaly::PlaneCanvas(QStringLiteral("plane_1"), plane, _figures.get(), splitter);
            widget = _canvas;
        } else {
            _shapes = std::make_unique<tessaly::ShapeRegistry>();
            _viewport = new SolidViewport(splitter);
            QObject::connect(_shapes.get(), &tessaly::ShapeRegistry::shape_created, _viewport,
                             &SolidViewport::on_shape_created);
            widget = _viewport;
        }
        // A minimum size, as a host gives it: the splitter collapses it only past that size.
        widget->setMinimumSize(200, 120);
        splitter->addWidget(widget);
        splitter->addWidget(new QLabel(QStringLiteral("beside")));
        dock->setWidget(splitter);
        window.addDockWidget(Qt::BottomDockWidgetArea, dock);
        window.resizeDocks({dock}, {500}, Qt::Vertical);
    }

    Handle(V3d_View) view() const
    {
        return _viewport ? _viewport->get_view() : tessaly::PlaneCanvasPrivate::get(_canvas)->view;
    }

    /// Whether the view draws into a window of the widget's size.
    bool fills() const { return widget->isVisible() && view_size() == widget->size() * widget->devicePixelRatio(); }

    /// The size of the view's window as OCCT has it; empty without a window.
    QSize view_size() const
    {
        if (!has_window(view()))
            return {};
        Standard_Integer w = 0;
        Standard_Integer h = 0;
        view()->Window()->Size(w, h);
        return {w, h};
    }

    /// What fills() reads, for a failure message.
    QString sizes() const
    {
        return QStringLiteral("view %1x%2, widget %3x%4%5")
            .arg(view_size().width())
            .arg(view_size().height())
            .arg(widget->width())
            .arg(widget->height())
            .arg(widget->isVisible() ? QString() : QStringLiteral(", hidden"));
    }

    /// Shows the window with the two shapes in view.
    bool show_and_set_up()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window) || !QTest::qWaitFor([this] { return fills(); }))
            return false;
        if (_viewport) {
            ormund::BoxProperties box;
            box.width = box.depth = box.height = 20;
            _first = _shapes->create_box(box).value_or(QString());
            box.translation = {60, 0, 0};
            _shapes->create_box(box);
            _viewport->fit_all();
        } else {
            _first = _figures->create_circle(-40, 0, 20).value_or(QString());
            _figures->create_circle(40, 0, 20);
            view()->SetSize(200.0);
            view()->SetAt(0.0, 0.0, 0.0);
            _canvas->update_display();
        }
        return tessaly::testing::settle();
    }

    /// Asks for a redraw: a new shape between the two, or the first one selected.
    void ask(bool selection)
    {
        if (selection) {
            if (_viewport)
                _viewport->select_shapes({_first});
            else
                _canvas->select_shapes({_first});
        } else if (_viewport) {
            ormund::BoxProperties box;
            box.width = box.depth = box.height = 10;
            box.translation = {35, 5, 5};
            _shapes->create_box(box);
        } else {
            _figures->create_circle(0, 0, 10);
        }
    }

    /// The widget as the screen shows it.
    QImage on_screen() const
    {
        return QGuiApplication::primaryScreen()->grabWindow(widget->winId()).toImage();
    }

    /// Whether the screen shows the frame @p now, where it differs from @p before too.
    bool shows(const QImage &before, const QImage &now) const
    {
        const QImage screen = on_screen().convertToFormat(QImage::Format_RGB32);
        if (screen.size() != now.size())
            return false;
        int changed = 0;
        int shown = 0;
        for (int y = 0; y < now.height(); ++y) {
            for (int x = 0; x < now.width(); ++x) {
                if (!tessaly::testing::colors_differ(now.pixelColor(x, y), before.pixelColor(x, y), 16))
                    continue;
                ++changed;
                shown += tessaly::testing::colors_differ(screen.pixelColor(x, y), now.pixelColor(x, y), 16) ? 0 : 1;
            }
        }
        return changed > 50 && shown >= 0.95 * changed
            && tessaly::testing::compare_images(screen, now, 16).differing_share() < 0.01;
    }

    /// Whether the screen shows the frame @p now, at its size.
    bool shows_frame(const QImage &now) const
    {
        const QImage screen = on_screen().convertToFormat(QImage::Format_RGB32);
        return screen.size() == now.size()
            && tessaly::testing::compare_images(screen, now, 16).differing_share() < 0.01;
    }

    /// Whether the view is bound to the widget's native window as it is now.
    bool follows_window() const
    {
        return has_window(view()) && widget->internalWinId() != 0
            && quintptr(view()->Window()->NativeHandle()) == quintptr(widget->internalWinId());
    }

    /// The logging category of the viewer.
    const char *category() const
    {
        return _viewport ? "tessaly.widgets.solid_viewport" : "tessaly.widgets.plane_canvas";
    }

    QMainWindow window;
    QDockWidget *dock = nullptr;
    QSplitter *splitter = nullptr;
    QWidget *widget = nullptr;

private:
    std::unique_ptr<tessaly::ShapeRegistry> _shapes;
    std::unique_ptr<tessaly::FigureRegistry> _figures;
    SolidViewport *_viewport = nullptr;
    tessaly::PlaneCanvas *_canvas = nullptr;
    QString _first;
};

/// Rows of a column "canvas": the host docks the 3D viewport, or the sketch canvas.
void add_viewer_rows()
{
    QTest::addColumn<bool>("canvas");
    QTest::newRow("viewport") << false;
    QTest::newRow("canvas") << true;
}

} // namespace

class TestSolidViewportScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsAResizeMadeWhileHidden_data();
    void followsAResizeMadeWhileHidden();
    void drawsOnlyWhenShown_data();
    void drawsOnlyWhenShown();
    void closeSentToTheViewersWindowClosesItsWindow_data();
    void closeSentToTheViewersWindowClosesItsWindow();
    void closedBeforeSetUpMakesNoWindowsAndSetsUpWhenShownAgain_data();
    void closedBeforeSetUpMakesNoWindowsAndSetsUpWhenShownAgain();
    void closedWindowIsNeverAsked_data();
    void closedWindowIsNeverAsked();
    void closedThenDeletedMakesNoXError_data();
    void closedThenDeletedMakesNoXError();
    void resizedWhileClosedDrawsAtTheNewSize_data();
    void resizedWhileClosedDrawsAtTheNewSize();
    void followsItsWindowMadeAnew_data();
    void followsItsWindowMadeAnew();
    void framesPastTheCore_data();
    void framesPastTheCore();
};

void TestSolidViewportScreen::closeSentToTheViewersWindowClosesItsWindow_data()
{
    add_viewer_rows();
}

void TestSolidViewportScreen::closeSentToTheViewersWindowClosesItsWindow()
{
    QFETCH(bool, canvas);
    DockedViewer host(canvas);
    QVERIFY2(host.show_and_set_up(), qPrintable(host.sizes()));
    // The viewer's own native window, not the window it lies in, is asked to close.
    QVERIFY(tessaly::testing::send_wm_delete(host.widget->internalWinId()));
    QTRY_VERIFY2(!host.window.isVisible(), "the window the viewer lies in stayed open");
    QVERIFY2(!host.widget->isHidden(), "the viewer was closed itself");

    // Shown again, the viewer is there and fills its window.
    QVERIFY2(host.show_and_set_up(), qPrintable(host.sizes()));
}

void TestSolidViewportScreen::closedBeforeSetUpMakesNoWindowsAndSetsUpWhenShownAgain_data()
{
    add_viewer_rows();
}

void TestSolidViewportScreen::closedBeforeSetUpMakesNoWindowsAndSetsUpWhenShownAgain()
{
    QFETCH(bool, canvas);
    DockedViewer host(canvas);
    // Closed before the event loop ran the set-up the first show asked for.
    host.window.show();
    host.window.close();
    QVERIFY(tessaly::testing::settle());
    QVERIFY2(!host.window.testAttribute(Qt::WA_WState_Created) && host.widget->internalWinId() == 0,
             "the closed window's native windows were made anew");
    QVERIFY(!has_window(host.view()));

    // Shown again, the viewer is set up and fills its window.
    QVERIFY2(host.show_and_set_up(), qPrintable(host.sizes()));
}

void TestSolidViewportScreen::followsAResizeMadeWhileHidden_data()
{
    QTest::addColumn<bool>("canvas");
    QTest::addColumn<QString>("way");
    for (const bool canvas : {false, true}) {
        const char *viewer = canvas ? "canvas" : "viewport";
        QTest::addRow("%s, window hidden", viewer) << canvas << QStringLiteral("window");
        QTest::addRow("%s, widget hidden", viewer) << canvas << QStringLiteral("widget");
        QTest::addRow("%s, moved into a larger window", viewer) << canvas << QStringLiteral("moved");
    }
}

void TestSolidViewportScreen::followsAResizeMadeWhileHidden()
{
    QFETCH(bool, canvas);
    QFETCH(QString, way);
    // The viewer hidden with its window is a window of its own, as a host may show a canvas.
    ViewerHost host(canvas, way == QLatin1String("window"));
    QVERIFY(host.show_and_set_up());
    QWidget *viewer = host.widget;
    QTRY_VERIFY(host.fills());
    // What the first show left pending is done: the resize below meets a viewer at rest.
    QVERIFY(tessaly::testing::settle());

    QWidget larger;
    if (way == QLatin1String("window")) {
        host.window->hide();
        host.window->resize(1100, 800);
        host.window->show();
    } else if (way == QLatin1String("widget")) {
        viewer->hide();
        host.window->resize(1100, 800);
        // The viewer is shown again once the X server has applied the resize.
        QTRY_COMPARE(server_size(host.window->winId()), QSize(1100, 800) * host.window->devicePixelRatio());
        viewer->show();
    } else {
        larger.resize(1100, 800);
        auto *layout = new QVBoxLayout(&larger);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(viewer);
        larger.show();
        QVERIFY(QTest::qWaitForWindowExposed(&larger));
    }
    QTRY_COMPARE(viewer->size(), QSize(1100, 800));
    QTRY_VERIFY2(host.fills(),
                 qPrintable(QStringLiteral("view %1x%2, widget %3x%4")
                                .arg(host.window_size().width())
                                .arg(host.window_size().height())
                                .arg(viewer->width())
                                .arg(viewer->height())));
    // The camera follows the new aspect too.
    QCOMPARE(host.view()->Camera()->Aspect(), 1100.0 / 800.0);
}

void TestSolidViewportScreen::drawsOnlyWhenShown_data()
{
    QTest::addColumn<bool>("canvas");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("selection");
    for (const bool canvas : {false, true}) {
        for (const char *way : {"widget hidden", "window closed", "dock hidden", "dock hidden, window resized",
                                "dock floated, then hidden", "dock floated, then docked", "collapsed in a splitter",
                                "updates disabled"}) {
            for (const bool selection : {false, true}) {
                QTest::addRow("%s, %s, %s", canvas ? "canvas" : "viewport", way,
                              selection ? "selection" : "registry change")
                    << canvas << QString::fromLatin1(way) << selection;
            }
        }
    }
}

void TestSolidViewportScreen::drawsOnlyWhenShown()
{
    QFETCH(bool, canvas);
    QFETCH(QString, way);
    QFETCH(bool, selection);
    // A host whose X error handler takes every error as fatal, through the delete.
    const tessaly::testing::XRequests requests;
    auto owned = std::make_unique<DockedViewer>(canvas);
    DockedViewer &host = *owned;
    QVERIFY(host.show_and_set_up());
    QImage before = rendered(host.view());

    // Out of sight, a way a user puts it there.
    const QList<int> sizes = host.splitter->sizes();
    if (way == QLatin1String("widget hidden")) {
        host.widget->hide();
    } else if (way == QLatin1String("window closed")) {
        host.window.close();
    } else if (way.startsWith(QLatin1String("dock hidden"))) {
        host.dock->toggleViewAction()->trigger();
    } else if (way == QLatin1String("updates disabled")) {
        // In sight, as a host batches its changes.
        host.widget->setUpdatesEnabled(false);
    } else if (way.startsWith(QLatin1String("dock floated"))) {
        host.dock->setFloating(true);
        QVERIFY(QTest::qWaitForWindowExposed(host.dock));
        QTRY_VERIFY2(host.fills(), qPrintable(host.sizes()));
        QVERIFY(tessaly::testing::settle());
        before = rendered(host.view());
        host.dock->hide();
    } else {
        // The splitter keeps the viewer shown at its minimum size, moved out of its sight.
        host.splitter->setSizes({0, sizes.at(0) + sizes.at(1)});
        QTRY_VERIFY(host.widget->visibleRegion().isEmpty());
    }
    QVERIFY(tessaly::testing::settle());

    // A redraw asked for meanwhile draws nothing.
    tessaly::testing::FrameCount frames(host.view());
    QVERIFY(frames.installed());
    host.ask(selection);
    QVERIFY(tessaly::testing::settle());
    QCOMPARE(frames.count() + frames.immediate_count(), 0);
    // Shown again at another size than it was hidden at.
    const bool new_size =
        way == QLatin1String("dock hidden, window resized") || way == QLatin1String("dock floated, then docked");
    std::unique_ptr<SolidViewport> other;
    if (new_size) {
        if (way == QLatin1String("dock hidden, window resized")) {
            // The window takes a new size while the viewer is out of sight: still no frame.
            host.window.resize(1200, 950);
            QTRY_COMPARE(server_size(host.window.winId()), QSize(1200, 950) * host.window.devicePixelRatio());
            QVERIFY(tessaly::testing::settle());
            QCOMPARE(frames.count() + frames.immediate_count(), 0);
        }
        // Another viewer draws meanwhile, as a host's 3D view does when its window changes:
        // its GL context is the current one when the viewer is shown again.
        other = std::make_unique<SolidViewport>();
        other->resize(300, 200);
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(other.get()));
        QTRY_VERIFY(has_window(other->get_view()));
        QVERIFY(tessaly::testing::settle());
        // Out of the way of the screen grab.
        other->hide();
        QVERIFY(tessaly::testing::settle());
    }

    // Shown again, the screen shows the scene as it is now.
    if (way == QLatin1String("widget hidden"))
        host.widget->show();
    else if (way == QLatin1String("window closed"))
        host.window.show();
    else if (way == QLatin1String("dock floated, then docked")) {
        // Docked again at its place in the window, of another size.
        host.dock->setFloating(false);
        host.dock->show();
    } else if (way.startsWith(QLatin1String("dock")))
        host.dock->show();
    else if (way == QLatin1String("updates disabled")) {
        // The batch drew nothing; updates enabled again draw it once.
        host.widget->setUpdatesEnabled(true);
        QTRY_COMPARE(frames.count(), 1);
        QVERIFY(tessaly::testing::settle());
        QCOMPARE(frames.count(), 1);
    }
    else
        host.splitter->setSizes(sizes);
    QTRY_VERIFY2(host.fills(), qPrintable(host.sizes()));
    QVERIFY(QTest::qWaitForWindowExposed(host.widget->window()));
    QVERIFY(tessaly::testing::settle());
    const QImage now = rendered(host.view());
    if (!new_size) {
        // Where the asked change shows in the frame, the screen shows it too.
        QCOMPARE(now.size(), before.size());
        QTRY_VERIFY(host.shows(before, now));
    }
    // The whole widget shows the frame, at the widget's size.
    QCOMPARE(now.size(), host.widget->size() * host.widget->devicePixelRatio());
    QTRY_VERIFY(host.shows_frame(now));

    owned.reset();
    QVERIFY(tessaly::testing::settle());
    QCOMPARE(requests.errors(), QStringList());
}

void TestSolidViewportScreen::closedWindowIsNeverAsked_data()
{
    add_viewer_rows();
}

void TestSolidViewportScreen::closedWindowIsNeverAsked()
{
    QFETCH(bool, canvas);
    DockedViewer host(canvas);
    QVERIFY(host.show_and_set_up());
    const QImage before = rendered(host.view());

    // A host whose X error handler takes every error as fatal.
    tessaly::testing::XRequests requests;
    host.window.close();
    QVERIFY(tessaly::testing::settle());
    // The close moved the view to a stand-in window of its own (making its GL context asks
    // for its visual); from here on the closed viewer asks nothing.
    QCOMPARE(requests.errors(), QStringList());
    requests.reset();
    for (int i = 0; i < 3; ++i)
        host.ask(false);
    QVERIFY(tessaly::testing::settle());
    const QImage dumped = rendered(host.view());
    QVERIFY(tessaly::testing::settle());
    QCOMPARE(requests.errors(), QStringList());
    QCOMPARE(requests.size_queries(), 0);
    QVERIFY(!dumped.isNull());

    // Shown again, the screen shows the scene as it is now.
    host.window.show();
    QTRY_VERIFY2(host.fills(), qPrintable(host.sizes()));
    QVERIFY(QTest::qWaitForWindowExposed(host.widget->window()));
    QVERIFY(tessaly::testing::settle());
    const QImage now = rendered(host.view());
    QCOMPARE(now, dumped);
    QTRY_VERIFY(host.shows(before, now));
    QCOMPARE(requests.errors(), QStringList());
}

void TestSolidViewportScreen::closedThenDeletedMakesNoXError_data()
{
    QTest::addColumn<bool>("one_window");
    QTest::addColumn<int>("last");
    // The viewer that draws last keeps its GL context current when the window goes.
    QTest::newRow("viewport and canvas in one window, viewport drew last") << true << 0;
    QTest::newRow("viewport and canvas in one window, canvas drew last") << true << 1;
    QTest::newRow("two top-level viewports, the other drew last") << false << 1;
}

void TestSolidViewportScreen::closedThenDeletedMakesNoXError()
{
    QFETCH(bool, one_window);
    QFETCH(int, last);
    // A host whose X error handler takes every error as fatal, through the close and the delete.
    const tessaly::testing::XRequests requests;
    const auto plane = canvas_test::make_plane(0, 0, 0, 0, 0, 1);
    tessaly::FigureRegistry figures(QStringLiteral("plane_1"), plane);

    // The window that is closed and deleted, and the viewers: the first one in it.
    auto closed = std::make_unique<QWidget>();
    std::unique_ptr<QWidget> other;
    QList<QWidget *> viewers;
    QList<Handle(V3d_View)> views;
    if (one_window) {
        auto *viewport = new SolidViewport(closed.get());
        auto *canvas = new tessaly::PlaneCanvas(QStringLiteral("plane_1"), plane, &figures, closed.get());
        auto *layout = new QHBoxLayout(closed.get());
        layout->addWidget(viewport);
        layout->addWidget(canvas);
        closed->resize(1200, 600);
        viewers = {viewport, canvas};
        views = {viewport->get_view(), tessaly::PlaneCanvasPrivate::get(canvas)->view};
    } else {
        closed = std::make_unique<SolidViewport>();
        other = std::make_unique<SolidViewport>();
        viewers = {closed.get(), other.get()};
        for (QWidget *viewer : viewers)
            views.append(static_cast<SolidViewport *>(viewer)->get_view());
    }
    for (QWidget *viewer : viewers) {
        viewer->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer->window()));
    }
    for (const Handle(V3d_View) & view : views)
        QTRY_VERIFY(has_window(view));
    QVERIFY(tessaly::testing::settle());

    {
        tessaly::testing::FrameCount frames(views.at(last));
        QVERIFY(frames.installed());
        views.at(last)->Redraw();
        QTRY_COMPARE(frames.count(), 1);
    }

    closed->close();
    QVERIFY(tessaly::testing::settle());
    QCOMPARE(requests.errors(), QStringList());
    views.clear();
    closed.reset();
    QVERIFY(tessaly::testing::settle());
    QCOMPARE(requests.errors(), QStringList());

    if (other) {
        // The other viewer draws on.
        const Handle(V3d_View) view = static_cast<SolidViewport *>(other.get())->get_view();
        tessaly::testing::FrameCount frames(view);
        QVERIFY(frames.installed());
        view->Redraw();
        QTRY_COMPARE(frames.count(), 1);
        other.reset();
        QVERIFY(tessaly::testing::settle());
        QCOMPARE(requests.errors(), QStringList());
    }
}

void TestSolidViewportScreen::resizedWhileClosedDrawsAtTheNewSize_data()
{
    add_viewer_rows();
}

void TestSolidViewportScreen::resizedWhileClosedDrawsAtTheNewSize()
{
    QFETCH(bool, canvas);
    // A host whose X error handler takes every error as fatal, through the delete.
    const tessaly::testing::XRequests requests;
    auto owned = std::make_unique<DockedViewer>(canvas);
    DockedViewer &host = *owned;
    QVERIFY(host.show_and_set_up());
    const QSize old_size = host.widget->size();

    // Closed, changed and given a new size, shown again; meanwhile another viewer draws,
    // whose GL context is then the current one.
    host.window.close();
    QVERIFY(tessaly::testing::settle());
    SolidViewport other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QTRY_VERIFY(has_window(other.get_view()));
    QVERIFY(tessaly::testing::settle());
    host.ask(false);
    host.window.resize(1200, 950);
    QVERIFY(tessaly::testing::settle());
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QTRY_VERIFY2(host.fills(), qPrintable(host.sizes()));
    QVERIFY(host.widget->size() != old_size);
    QVERIFY(tessaly::testing::settle());

    // The screen shows the scene as it is now, at the new size.
    const QImage now = rendered(host.view());
    QCOMPARE(now.size(), host.widget->size() * host.widget->devicePixelRatio());
    QTRY_VERIFY(host.shows_frame(now));

    owned.reset();
    QVERIFY(tessaly::testing::settle());
    QCOMPARE(requests.errors(), QStringList());
}

void TestSolidViewportScreen::followsItsWindowMadeAnew_data()
{
    add_viewer_rows();
}

void TestSolidViewportScreen::followsItsWindowMadeAnew()
{
    QFETCH(bool, canvas);
    // A host whose X error handler takes every error as fatal, through the delete.
    const tessaly::testing::XRequests requests;
    auto owned = std::make_unique<DockedViewer>(canvas);
    DockedViewer &host = *owned;
    QVERIFY(host.show_and_set_up());
    const WId old_window = host.widget->winId();

    // Qt makes every native window of a shown window anew, in place, when an OpenGL widget
    // joins it.
    host.window.setCentralWidget(new QOpenGLWidget);
    QTRY_VERIFY(host.widget->internalWinId() != 0 && host.widget->internalWinId() != old_window);
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QTRY_VERIFY(host.follows_window());
    QVERIFY(tessaly::testing::settle());

    // The screen shows the scene in the new window.
    host.ask(false);
    QVERIFY(tessaly::testing::settle());
    const QImage now = rendered(host.view());
    QTRY_VERIFY(host.shows_frame(now));

    owned.reset();
    QVERIFY(tessaly::testing::settle());
    QCOMPARE(requests.errors(), QStringList());
}

void TestSolidViewportScreen::framesPastTheCore_data()
{
    QTest::addColumn<bool>("canvas");
    QTest::addColumn<QString>("host_does");
    for (const bool canvas : {false, true}) {
        for (const char *host : {"Update() while hidden", "implicit update while hidden", "redraw asked in a frame"})
            QTest::addRow("%s, %s", canvas ? "canvas" : "viewport", host) << canvas << QString::fromLatin1(host);
    }
}

void TestSolidViewportScreen::framesPastTheCore()
{
    QFETCH(bool, canvas);
    QFETCH(QString, host_does);
    DockedViewer host(canvas);
    QVERIFY(host.show_and_set_up());
    const Handle(V3d_View) view = host.view();

    if (host_does == QLatin1String("redraw asked in a frame")) {
        tessaly::testing::FrameCount frames(view);
        QVERIFY(frames.installed());
        // Asked once, at the end of the next frame.
        bool asked = false;
        const Handle(Standard_Transient) hook = tessaly::viewer_core::hook_frames(view, {}, [&](bool) {
            if (!std::exchange(asked, true))
                view->Redraw();
        });
        host.ask(false);
        QTRY_COMPARE(frames.count(), 2);
        QVERIFY(tessaly::testing::settle());
        QCOMPARE(frames.count(), 2);
        tessaly::viewer_core::unhook_frames(hook);
        return;
    }

    host.widget->hide();
    QVERIFY(tessaly::testing::settle());
    tessaly::testing::FrameCount frames(view);
    QVERIFY(frames.installed());
    const tessaly::testing::LogCapture log(host.category());
    // Past the core: the host draws into a hidden window, which the viewer reports.
    if (host_does == QLatin1String("Update() while hidden")) {
        view->Update();
    } else {
        view->SetImmediateUpdate(Standard_True);
        view->SetProj(V3d_Xpos);
        view->SetImmediateUpdate(Standard_False);
    }
    QVERIFY(tessaly::testing::settle());
    QVERIFY(frames.count() + frames.immediate_count() > 0);
    QCOMPARE(tessaly::testing::LogCapture::messages().size(), 1);
    QVERIFY(tessaly::testing::LogCapture::messages().constFirst().contains(QLatin1String("ask the view for a redraw")));
}

QTEST_MAIN(TestSolidViewportScreen)
#include "test_solid_viewport_screen.moc"
