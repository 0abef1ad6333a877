#pragma once

// What the 3D viewport and the sketch canvas do alike: their viewer stack, window binding
// and paint, resize and show policy. Internal to the viewer core; not installed.

#include <tessaly/widgets/deferred_view_p.h>
#include <tessaly/widgets/overlay_exposures_p.h>

#include <ormund/support/error_guard.h>

#include <AIS_InteractiveContext.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <Graphic3d_GraphicDriver.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

#include <QLoggingCategory>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>
#include <utility>

class QCloseEvent;
class QObject;
class QRegion;
class QWidget;
class QWindow;

namespace ormund {
class SelectionService;
class ViewService;
} // namespace ormund

namespace tessaly {

/**
 * The base of a viewer widget's private class: the OCCT viewer stack over the widget's
 * native window, its view and selection services, and the bodies of the widget's paint,
 * resize and show events.
 *
 * Policy: the view takes the widget's size when the widget is resized, shown or painted,
 * and once the event loop has run after a show (a frame only if the size changed). A show
 * draws one frame: what was asked for while hidden, drawn at the expose of the window (a
 * frame drawn before the X server maps it would not reach the screen), or else the last
 * frame shown again for that expose; an expose that a frame already shows costs nothing.
 *
 * Frames: this is the one place that draws. Whoever asks the view for a redraw (the
 * widget, a service, the manipulator, a prompt) only marks a frame as wanted; once the
 * event loop has run what is pending (or at the next paint, if one comes first), the one
 * frame they add up to is drawn; a request made while a frame is drawn gets a frame of
 * its own. It draws only while the widget is shown in a window that is not minimized, with
 * its updates enabled, its view is bound to its current native window (followed at every
 * show and paint) with a non-zero size and its destruction has not begun; a frame wanted
 * meanwhile is drawn at the next paint that may draw (the next show, expose, resize or
 * re-enabling of updates). A frame that starts past the core (a host that switched the
 * view's implicit updates on, or called `V3d_View::Update`) while the widget cannot draw
 * is logged as a warning naming the cause (hidden, window gone, updates disabled), once
 * until the widget can draw again. The view's window holds the widget's size: nothing
 * asks the window system for it.
 *
 * Windows: when Qt is about to destroy the native window the view is bound to (a close of
 * its top-level window, a re-creation in place, a delete), the view lets go of it: no GL
 * context stays current on it, and the view moves to a stand-in window of its own, never
 * shown, until a show binds it to the widget's new native window. Nothing of OCCT (a resize,
 * a dump, the teardown, the next binding) touches a native window once it is gone.
 */
class ViewerPrivate
{
public:
    /// The texts that start the viewer's error messages.
    struct Messages {
        const char *building; ///< the stack could not be built
        const char *binding; ///< the native window could not be bound
        const char *setting_up; ///< the first-show set-up failed
    };

    /// A viewer over @p widget logging to @p category; the stack is built by build_stack().
    ViewerPrivate(QWidget *widget, const QLoggingCategory &category, const Messages &messages);
    virtual ~ViewerPrivate();

    ViewerPrivate(const ViewerPrivate &) = delete;
    ViewerPrivate &operator=(const ViewerPrivate &) = delete;

    /// Builds the display connection, driver, viewer, view, context and both services
    /// under one error guard, with the viewer's default lights when @p lights. On an error
    /// the cause is logged and the members from the failed step on stay unset. The overlay
    /// exposure follower is made either way. Returns whether the whole stack was built.
    bool build_stack(bool lights);

    /// Runs @p body; an error it raises is logged as a warning naming @p where and goes no
    /// further. For Qt event handlers, slots and timer callbacks.
    template<typename Body>
    bool guarded(const char *where, Body &&body) const noexcept
    {
        return ormund::guarded(_category, where, std::forward<Body>(body));
    }

    // Event bodies of the widget

    /// Paints: follows a size the view has not taken yet with a new frame, else shows the
    /// last frame again unless it already shows @p exposed.
    void paint(const QRegion &exposed);
    /// Resizes the view to the widget, which had @p old_size, and redraws, then calls
    /// resized(). The frame also fills the repaint and the exposes the resize brings. A
    /// hidden widget's view keeps its size: the show follows the new one, once Qt has given
    /// the native window that size.
    void resize(const QSize &old_size);
    /// The first show sets the view up once the event loop has run, unless the widget is
    /// hidden by then (the next show does). A later show has what was asked for meanwhile
    /// drawn at the expose of the window (or, where none comes, a moment later). Every show
    /// has the view follow the widget's size once the event loop has run.
    void show();
    /// Takes a close request. One the window system aimed at the viewer's own native window,
    /// while the viewer lies in a window, goes to that window: the viewer itself is not
    /// closed (Qt would hide it for good, and leave its window open).
    void close(QCloseEvent *event);

    /// Resizes the view to the widget and redraws when its size is not the widget's;
    /// nothing without view services.
    void sync_viewport();
    /// Whether a frame may be drawn now: the widget is shown, in sight, in a window that is
    /// not minimized, and its view is bound to its current native window, which has a size.
    /// Once drawing has stopped the view holds nothing to draw.
    bool can_draw() const;
    /// Whether the view is bound to the widget's native window as it is now: false before
    /// the binding, and from the closing of the widget's top-level window (which destroys
    /// the native windows in it) until the next show binds the view to the new one.
    bool window_is_current() const;
    /// Draws the frame the requests since the last one add up to, if drawing may happen now.
    void draw_pending();
    /// Stops every later frame: called once the widget's destruction has begun. Requests
    /// made after it (by services, prompts or the manipulator being torn down) go nowhere.
    void stop_drawing();
    /// Tears the viewer stack down, from the widget's destructor: stops drawing, takes the
    /// viewer's own presentations (release_presentations()) and every other object out of
    /// the context, removes the view while the window it is bound to exists, leaves no GL
    /// context current and releases the stack. Never throws.
    void tear_down() noexcept;
    /// Resizes the view when its window's size is not the widget's, once the X server has
    /// the native window at the widget's size, then calls resized(); returns whether it did.
    bool follow_widget_size();
    /// Pans the camera by a pointer step in widget pixels and asks for a frame; nothing while
    /// the view is bound to a native window that is gone (no pixel length to pan by).
    void pan_by(const QPoint &step);
    /// Gives the view's window the widget's size and has the view follow it (no round trip
    /// to the window system).
    void resize_view();

    QWidget *const widget;

    Handle(Aspect_DisplayConnection) display_connection;
    Handle(Graphic3d_GraphicDriver) graphic_driver;
    Handle(V3d_Viewer) viewer;
    /// The widget's view: its redraws wait for the widget's next paint.
    Handle(viewer_core::DeferredView) view;
    Handle(AIS_InteractiveContext) context;
    std::shared_ptr<ormund::SelectionService> selection_service;
    std::shared_ptr<ormund::ViewService> view_service;
    /// Spares the frames of the exposes the overlay windows cause; goes before the view.
    std::unique_ptr<OverlayExposures> overlay_exposures;
    bool setup_done = false;

protected:
    /// Binds the view to the widget's native window and starts following its frames
    /// (nothing on the offscreen platform); a failure is logged.
    void bind_window();
    /// Binds the view again, with its camera kept, when the widget's native window is not
    /// the one bound (a closed top-level window shown again has new native windows).
    void follow_native_window();
    /// Logs @p report of a failed step as critical, after @p message.
    void log_failure(const char *message, const ormund::ErrorReport &report) const;

    /// The first-show set-up of the view; runs under an error guard that logs the
    /// set-up message. Starts by binding the window.
    virtual void set_up_view() = 0;
    /// Called after the view followed a resize of the widget.
    virtual void resized() { }
    /// Called by tear_down() before the context is emptied: the viewer's own presentations
    /// leave it.
    virtual void release_presentations() { }

    const QLoggingCategory &_category;
    const Messages _messages;

private:
    /// Posts a call of draw_pending() for the view's requests.
    void _post_frame();
    /// A frame is starting: warns when the core did not start it and the widget cannot
    /// show it, once until the widget can draw again.
    void _frame_starting();
    /// Why no frame may be drawn now, as the warning names it; null when one may.
    const char *_cannot_draw() const;
    /// Ends the spell of frames past the core while the widget could not draw, if it can now.
    void _could_draw();
    /// The widget's size in device pixels.
    QSize _device_size() const;
    /// Follows the native window just bound: lets go of it when Qt is about to destroy it.
    void _watch_native_window();
    /// Qt is about to destroy the native window of @p window: when the view is bound to it,
    /// lets go of it and binds the view to the stand-in window, with its camera and frame
    /// hooks kept.
    void _let_go_of_window(QWindow *window);

    /// The hook on the view's frames that warns of frames drawn past the core.
    Handle(Standard_Transient) _frame_hook;
    /// Watches the QWindow of the native window bound for its destruction.
    std::unique_ptr<QObject> _window_watch;
    /// The window the view holds while the widget has no native window; 0 until needed.
    quintptr _stand_in_window = 0;
    /// A frame past the core was warned of since the widget could last draw.
    bool _warned_past_core = false;
};

} // namespace tessaly
