// Construction, viewer stack, native painting, first-show set-up, window binding and teardown.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_p.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>
#include <ormund/support/native_window.h>

#include <OpenGl_GraphicDriver.hxx>
#include <OpenGl_View.hxx>
#include <OpenGl_Window.hxx>

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcSolidViewport, "tessaly.widgets.solid_viewport")

namespace tessaly {

using ormund::with_trace;
using viewport::guarded;

SolidViewportPrivate::SolidViewportPrivate(SolidViewport *viewport)
    : q(viewport)
{
}

SolidViewport::SolidViewport(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<SolidViewportPrivate>(this))
{
    setMinimumSize(640, 480);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_PaintOnScreen);

    d->init_viewer();
    if (d->viewer.IsNull()) {
        throw std::runtime_error("Viewer failed to initialize");
    }
    if (d->context.IsNull()) {
        throw std::runtime_error("Context failed to initialize");
    }
    d->build();
}

SolidViewport::~SolidViewport()
{
    d->teardown();
}

void SolidViewportPrivate::init_viewer()
{
    ormund::catching(
        [this] {
            display_connection = new Aspect_DisplayConnection();
            graphic_driver = new OpenGl_GraphicDriver(display_connection);
            viewer = new V3d_Viewer(graphic_driver);
            viewer->SetDefaultLights();
            viewer->SetLightOn();
            view = viewer->CreateView();
            context = new AIS_InteractiveContext(viewer);
        },
        [](const ormund::ErrorReport &report) {
            qCCritical(lcSolidViewport).noquote()
                << with_trace(QStringLiteral("Error initializing viewer: %1").arg(report.text), report);
        });
}

void SolidViewportPrivate::build()
{
    selection_service = std::make_shared<ormund::SelectionService>(context);
    view_service = std::make_shared<ormund::ViewService>(view, viewer, context);
    gizmo = new TriadManipulator(context, view, q);
    connect_gizmo();
    make_overlays();
}

void SolidViewportPrivate::teardown() noexcept
{
    overlay_exposures.reset();
    ormund::guarded(lcSolidViewport(), "~SolidViewport", [this] {
        // The manipulator takes its own presentations out of the context as it goes.
        delete gizmo;
        gizmo = nullptr;
        if (!context.IsNull()) {
            context->RemoveAll(false);
        }
        // Releases the view's window while the native window still exists.
        if (!view.IsNull()) {
            view->Remove();
        }
    });
    polyline = PolylineSession();
    view_service.reset();
    selection_service.reset();
    context.Nullify();
    view.Nullify();
    viewer.Nullify();
    graphic_driver.Nullify();
    display_connection.Nullify();
}

QPaintEngine *SolidViewport::paintEngine() const
{
    return nullptr;
}

void SolidViewport::paintEvent(QPaintEvent *event)
{
    guarded("paintEvent", [this, event] {
        // Where the X server keeps no window contents, most paints are exposes (the readouts
        // and hints are windows of their own that follow the pointer): nothing to do when a
        // frame presented since they moved shows the area, and showing OCCT's last frame
        // again is enough while nothing changed.
        if (d->follow_widget_size()) {
            d->view_service->redraw();
        } else if (!d->overlay_exposures->already_shown(event->region())) {
            d->view_service->show_exposed();
        }
    });
}

void SolidViewport::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    guarded("resizeEvent", [this] {
        d->view_service->must_be_resized();
        d->view_service->redraw();
        if (d->gizmo_follows()) {
            d->gizmo->refresh();
        }
        d->reposition_overlays();
    });
}

void SolidViewport::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    d->reposition_overlays();
}

void SolidViewport::contextMenuEvent(QContextMenuEvent *event)
{
    // Context requests come from the right-button release; no menu is shown here.
    event->accept();
}

void SolidViewport::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!d->setup_done) {
        d->setup_done = true;
        QTimer::singleShot(0, this, [this] { d->setup_view(); });
    } else {
        // A resize made while hidden reaches the X server only now: follow it once it has.
        QTimer::singleShot(0, this, [this] { guarded("sync_viewport", [this] { d->sync_viewport(); }); });
    }
    // Follow moves of the top-level window with the overlays. Installing twice is harmless.
    QWidget *top = window();
    if (top != this) {
        top->installEventFilter(this);
    }
}

bool SolidViewport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move) {
        d->reposition_overlays();
    }
    return QWidget::eventFilter(watched, event);
}

void SolidViewportPrivate::setup_view()
{
    ormund::catching(
        [this] {
            create_occ_window();
            overlay_exposures->follow_frames();
            view_service->must_be_resized();
            view_service->setup_initial_view();
            selection_service->configure_selection_colors();
            reactivate_selection();
            q->fit_all();
            QTimer::singleShot(0, q, [this] { guarded("sync_viewport", [this] { sync_viewport(); }); });
        },
        [](const ormund::ErrorReport &report) {
            qCCritical(lcSolidViewport).noquote()
                << with_trace(QStringLiteral("Error setting up view: %1").arg(report.text), report);
        });
}

void SolidViewportPrivate::create_occ_window()
{
    if (!ormund::native_binding_wanted()) {
        return;
    }
    if (const auto error =
            ormund::bind_native_window(view, display_connection, q->winId(), QGuiApplication::platformName())) {
        qCCritical(lcSolidViewport).noquote() << QStringLiteral("Error creating OCC window: %1").arg(*error);
    }
}

void SolidViewportPrivate::sync_viewport()
{
    view_service->must_be_resized();
    view_service->redraw();
}

bool SolidViewportPrivate::follow_widget_size()
{
    if (view.IsNull()) {
        return false;
    }
    // The size the GL window last took, kept by OCCT: asking the native window would cost
    // an X round trip at every expose. No GL window yet: no window bound.
    const auto gl_view = Handle(OpenGl_View)::DownCast(view->View());
    if (gl_view.IsNull() || gl_view->GlWindow().IsNull()) {
        return false;
    }
    const Handle(OpenGl_Window) &gl_window = gl_view->GlWindow();
    if (QSize(gl_window->Width(), gl_window->Height()) == q->size() * q->devicePixelRatio()) {
        return false;
    }
    view_service->must_be_resized();
    return true;
}

} // namespace tessaly
