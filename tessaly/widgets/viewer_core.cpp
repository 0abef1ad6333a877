#include <tessaly/widgets/viewer_core_p.h>
#include <tessaly/widgets/native_window_p.h>
#include <tessaly/widgets/viewer_frames_p.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <Graphic3d_Camera.hxx>
#include <OpenGl_GraphicDriver.hxx>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

namespace tessaly {

namespace {

/// Calls back when Qt is about to destroy the native window of a QWindow it filters.
class SurfaceWatch : public QObject
{
public:
    explicit SurfaceWatch(std::function<void(QWindow *)> going)
        : _going(std::move(going))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
                == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
            if (auto *window = qobject_cast<QWindow *>(watched)) {
                _going(window);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QWindow *)> _going;
};

/// How long a show waits for the expose of the window before it draws anyway.
constexpr int EXPOSE_WAIT_MS = 500;

} // namespace

ViewerPrivate::ViewerPrivate(QWidget *widget_, const QLoggingCategory &category, const Messages &messages)
    : widget(widget_)
    , _category(category)
    , _messages(messages)
{
}

ViewerPrivate::~ViewerPrivate()
{
    viewer_core::unhook_frames(_frame_hook);
}

void ViewerPrivate::log_failure(const char *message, const ormund::ErrorReport &report) const
{
    qCCritical(_category).noquote() << ormund::with_trace(QString::fromLatin1(message) + report.text, report);
}

bool ViewerPrivate::build_stack(bool lights)
{
    const bool built = ormund::catching(
        [this, lights] {
            display_connection = new Aspect_DisplayConnection();
            graphic_driver = new OpenGl_GraphicDriver(display_connection);
            viewer = new V3d_Viewer(graphic_driver);
            if (lights) {
                viewer->SetDefaultLights();
                viewer->SetLightOn();
            }
            view = new viewer_core::DeferredView(viewer, [this] { _post_frame(); });
            context = new AIS_InteractiveContext(viewer);
            selection_service = std::make_shared<ormund::SelectionService>(context);
            view_service = std::make_shared<ormund::ViewService>(view, viewer, context);
        },
        [this](const ormund::ErrorReport &report) { log_failure(_messages.building, report); });
    overlay_exposures = std::make_unique<OverlayExposures>(widget, view);
    return built;
}

void ViewerPrivate::bind_window()
{
    if (view.IsNull() || !viewer_core::native_binding_wanted()) {
        return;
    }
    if (const auto error = viewer_core::bind_native_window(view, display_connection, widget->winId(),
                                                           QGuiApplication::platformName(), _device_size())) {
        qCCritical(_category).noquote() << QString::fromLatin1(_messages.binding) + *error;
    }
    overlay_exposures->follow_frames();
    viewer_core::unhook_frames(_frame_hook);
    _frame_hook = viewer_core::hook_frames(view, [this](bool) { _frame_starting(); }, {});
    _watch_native_window();
}

void ViewerPrivate::_watch_native_window()
{
    QWindow *const window = widget->windowHandle();
    if (!window) {
        return;
    }
    if (!_window_watch) {
        _window_watch = std::make_unique<SurfaceWatch>(
            [this](QWindow *going) { guarded("let_go_of_window", [this, going] { _let_go_of_window(going); }); });
    }
    // Once per window: installing again only moves the filter to the front.
    window->installEventFilter(_window_watch.get());
}

void ViewerPrivate::_let_go_of_window(QWindow *window)
{
    // handle(): asking winId() of a window without one would make one.
    if (view.IsNull() || view->Window().IsNull() || !window->handle()
        || quintptr(view->Window()->NativeHandle()) != quintptr(window->winId())) {
        return;
    }
    // Whoever restores the current GL context later (Qt making a context of its own) would
    // make it current on the window that is gone.
    viewer_core::release_gl_context(display_connection);
    if (_stand_in_window == 0) {
        _stand_in_window = viewer_core::make_stand_in_window(display_connection);
    }
    if (_stand_in_window == 0) {
        return;
    }
    // The view's GL window goes while its native window exists; the stand-in's takes the
    // frame hooks (the core's, the overlay follower's, a host's counts) and keeps them.
    Handle(Graphic3d_Camera) camera = new Graphic3d_Camera();
    camera->Copy(view->Camera());
    const Handle(Standard_Transient) hooks = viewer_core::frame_hooks(view);
    if (const auto error = viewer_core::bind_native_window(view, display_connection, _stand_in_window,
                                                           QGuiApplication::platformName(), _device_size())) {
        qCCritical(_category).noquote() << QString::fromLatin1(_messages.binding) + *error;
        return;
    }
    viewer_core::set_frame_hooks(view, hooks);
    view->Camera()->Copy(camera);
}

QSize ViewerPrivate::_device_size() const
{
    return widget->size() * widget->devicePixelRatio();
}

void ViewerPrivate::_frame_starting()
{
    // Only a host that draws past the core gets here (an implicit update switched on, or
    // V3d_View::Update): the frame reaches a window that is hidden or gone.
    if (view->drawing() || view->offscreen()) {
        return;
    }
    const char *cause = _cannot_draw();
    if (!cause) {
        _warned_past_core = false;
        return;
    }
    // Once until the viewer can draw again: a host that draws past the core draws often.
    if (std::exchange(_warned_past_core, true)) {
        return;
    }
    qCWarning(_category,
              "A frame is drawn past the viewer while %s: ask the view for a redraw instead, and the viewer "
              "draws it when it can",
              cause);
}

void ViewerPrivate::pan_by(const QPoint &step)
{
    if (view_service && window_is_current()) {
        view_service->pan(step.x(), step.y());
    }
}

void ViewerPrivate::resize_view()
{
    viewer_core::set_window_size(view, _device_size());
    view_service->must_be_resized();
}

bool ViewerPrivate::window_is_current() const
{
    // internalWinId(): asking winId() would make a native window.
    return !view.IsNull() && !view->Window().IsNull()
        && quintptr(view->Window()->NativeHandle()) == quintptr(widget->internalWinId());
}

void ViewerPrivate::follow_native_window()
{
    if (view.IsNull() || view->Window().IsNull() || window_is_current() || widget->internalWinId() == 0) {
        return;
    }
    Handle(Graphic3d_Camera) camera = new Graphic3d_Camera();
    camera->Copy(view->Camera());
    bind_window();
    // Binding fits the camera to the window's ratio; the user's view stays, at the ratio of
    // the window's size now (a resize while hidden left the view alone).
    view->Camera()->Copy(camera);
    if (view_service) {
        view_service->must_be_resized();
    }
    overlay_exposures->follow_new_window();
    view->Redraw();
}

void ViewerPrivate::paint(const QRegion &exposed)
{
    if (!view_service) {
        return;
    }
    const OverlayExposures::ShowPaint show = overlay_exposures->show_paint();
    if (show == OverlayExposures::ShowPaint::Early) {
        // Qt repaints a shown widget before the X server has mapped its window: a frame now
        // might never reach the screen. The window's expose draws.
        return;
    }
    _could_draw();
    // A frame asked for before this paint is drawn in it, and fills the exposed area too.
    bool drawing = view->pending() != viewer_core::DeferredView::Pending::None;
    {
        // The requests made here are drawn just below: no further paint for them.
        const viewer_core::DeferredView::Gathering gathering(*view);
        // Where the X server keeps no window contents, most paints are exposes (the overlay
        // windows follow the pointer): nothing to do when a frame presented since they moved
        // shows the area, and showing OCCT's last frame again is enough while nothing changed.
        if (follow_widget_size()) {
            view_service->redraw();
            drawing = true;
        } else if (!drawing && show == OverlayExposures::ShowPaint::Expose) {
            // The show's one frame: nothing changed while hidden, but the window is empty.
            view_service->show_exposed();
            drawing = true;
        } else if (!drawing && !(show == OverlayExposures::ShowPaint::Filled && !view->IsInvalidated())
                   && !overlay_exposures->already_shown(exposed)) {
            view_service->show_exposed();
        }
    }
    draw_pending();
    if (drawing) {
        // The expose that an area the frame filled was waiting for: it counts.
        overlay_exposures->already_shown(exposed);
    }
}

void ViewerPrivate::_post_frame()
{
    // Drawn once the event loop has run what is pending: one frame for all the requests an
    // event (or a batch of them) made. Not a widget update: a paint may come for an expose
    // first and draw it, and the update's own paint would then show the frame again.
    QMetaObject::invokeMethod(
        widget,
        [this] {
            view->posted_arrived();
            guarded("draw_pending", [this] { draw_pending(); });
        },
        Qt::QueuedConnection);
}

const char *ViewerPrivate::_cannot_draw() const
{
    if (!window_is_current()) {
        return "its window is gone";
    }
    // A minimized window is unmapped on X, though Qt still counts it visible. Collapsed in
    // a splitter, the widget keeps its size out of its parent's sight.
    if (!widget->isVisible() || widget->window()->isMinimized() || widget->width() <= 0 || widget->height() <= 0
        || widget->visibleRegion().isEmpty()) {
        return "it is hidden";
    }
    if (!widget->updatesEnabled()) {
        return "its updates are disabled";
    }
    const std::optional<QSize> size = viewer_core::gl_window_size(view);
    if (!size) {
        return "its window is gone";
    }
    return size->isEmpty() ? "it is hidden" : nullptr;
}

bool ViewerPrivate::can_draw() const
{
    return _cannot_draw() == nullptr;
}

void ViewerPrivate::_could_draw()
{
    if (can_draw()) {
        _warned_past_core = false;
    }
}

void ViewerPrivate::draw_pending()
{
    // A native window made anew without a hide and show (Qt may re-create it in place).
    follow_native_window();
    // A frame asked for since a show waits for the expose of the window.
    if (view.IsNull() || view->pending() == viewer_core::DeferredView::Pending::None || !can_draw()
        || overlay_exposures->awaiting_expose()) {
        return;
    }
    _warned_past_core = false;
    view->draw_pending();
}

void ViewerPrivate::stop_drawing()
{
    // The view drops every later request and the one it held: nothing is left to draw.
    viewer_core::unhook_frames(_frame_hook);
    if (!view.IsNull()) {
        view->stop();
    }
}

void ViewerPrivate::tear_down() noexcept
{
    // What the teardown asks of the view (a presentation's removal, a prompt giving its pick
    // mode back) draws nothing: the window is on its way out.
    stop_drawing();
    _window_watch.reset();
    overlay_exposures.reset();
    guarded("tear_down", [this] {
        release_presentations();
        if (!context.IsNull()) {
            context->RemoveAll(false);
        }
        // Releases the view's GL window while the window it is bound to exists: the
        // widget's native window, or the stand-in of one that went.
        if (!view.IsNull()) {
            view->Remove();
        }
        // Qt destroys the native window next.
        viewer_core::release_gl_context(display_connection);
    });
    view_service.reset();
    selection_service.reset();
    context.Nullify();
    view.Nullify();
    viewer.Nullify();
    graphic_driver.Nullify();
    display_connection.Nullify();
}

void ViewerPrivate::resize(const QSize &old_size)
{
    if (!view_service) {
        return;
    }
    if (!widget->isVisible()) {
        // Sent as the widget is shown, before Qt gives its native window the new size: a view
        // resized now would have its GL drawable keep the old one. The show follows the size.
        resized();
        return;
    }
    overlay_exposures->resized(old_size);
    resize_view();
    view_service->redraw();
    resized();
}

void ViewerPrivate::show()
{
    if (!setup_done) {
        setup_done = true;
        QTimer::singleShot(0, widget, [this] {
            if (view.IsNull() || !view_service || !selection_service) {
                return;
            }
            if (!widget->isVisible()) {
                // Closed before the event loop ran: asking for the native window now would
                // make the closed window's native windows anew. The next show sets up.
                setup_done = false;
                return;
            }
            ormund::catching(
                [this] {
                    bind_window();
                    resize_view();
                    set_up_view();
                },
                [this](const ormund::ErrorReport &report) { log_failure(_messages.setting_up, report); });
            QTimer::singleShot(0, widget, [this] { guarded("sync_viewport", [this] { sync_viewport(); }); });
        });
        return;
    }
    guarded("follow_native_window", [this] { follow_native_window(); });
    _could_draw();
    if (window_is_current()) {
        // What was asked for while hidden (a resize made meanwhile reached the view with the
        // show's resize event) is drawn at the expose of the window, which it also fills:
        // drawn before the X server maps the window, it would not reach the screen.
        overlay_exposures->shown();
        QTimer::singleShot(EXPOSE_WAIT_MS, widget, [this, show = overlay_exposures->shows()] {
            // A server that kept the window's contents sends no expose.
            if (overlay_exposures->stop_awaiting(show)) {
                guarded("draw_pending", [this] { draw_pending(); });
            }
        });
    } else if (!view.IsNull()) {
        view->post_pending();
    }
    QTimer::singleShot(0, widget, [this] { guarded("sync_viewport", [this] { sync_viewport(); }); });
}

void ViewerPrivate::close(QCloseEvent *event)
{
    // Qt gives every native window the window system's close requests, though only a
    // top-level window is one the user can close: a request sent to the window under the
    // pointer, say, reaches the viewer's. The window the viewer lies in closes instead,
    // once this request is done with.
    if (!event->spontaneous() || widget->isWindow()) {
        event->accept();
        return;
    }
    event->ignore();
    QMetaObject::invokeMethod(widget->window(), &QWidget::close, Qt::QueuedConnection);
}

void ViewerPrivate::sync_viewport()
{
    // A frame only when the view had not taken the widget's size yet.
    if (view_service && follow_widget_size()) {
        view_service->redraw();
    }
}

bool ViewerPrivate::follow_widget_size()
{
    // The size the GL window last took. No GL window yet: no window bound.
    const std::optional<QSize> size = viewer_core::gl_window_size(view);
    if (!size || *size == _device_size() || !view_service) {
        return false;
    }
    // The GL drawable takes the native window's size from the X server as the view resizes.
    overlay_exposures->await_window_size();
    resize_view();
    resized();
    return true;
}

} // namespace tessaly
