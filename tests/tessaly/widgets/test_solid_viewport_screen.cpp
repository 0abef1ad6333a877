// What the viewers show on the screen itself, read back from the X server. Runs alone: a
// grab of the screen must not see another test's windows.

#include "canvas_test_support.h"
#include "viewport_test_support.h"

#include <tessaly/managers/figure_registry.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

#include <ormund/services/view_service.h>

#include <support/settle.h>

#include <QImage>
#include <QPixmap>
#include <QScreen>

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

QTEST_MAIN(TestSolidViewportScreen)
#include "test_solid_viewport_screen.moc"
