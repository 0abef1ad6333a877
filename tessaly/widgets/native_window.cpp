#include <tessaly/widgets/native_window_p.h>

#include <ormund/support/error_guard.h>

#include <algorithm>

#if defined(_WIN32)
#include <WNT_Window.hxx>
#elif defined(__APPLE__)
#include <Cocoa_Window.hxx>
#else
#include <Aspect_NeutralWindow.hxx>

#include <GL/glx.h>
#include <X11/Xlib.h>
#endif

namespace tessaly::viewer_core {

using ormund::catching;
using ormund::ErrorReport;
using ormund::with_trace;

namespace {

#if defined(_WIN32)
constexpr auto NATIVE_PLATFORM = "windows";
#elif defined(__APPLE__)
constexpr auto NATIVE_PLATFORM = "cocoa";
#else
constexpr auto NATIVE_PLATFORM = "xcb";
#endif

constexpr auto OPENGL_HINT = "Hint: OpenGL hardware acceleration is unavailable. Try setting "
                             "LIBGL_ALWAYS_SOFTWARE=1 to use Mesa software rendering.";

} // namespace

QString native_platform_name()
{
    return QString::fromLatin1(NATIVE_PLATFORM);
}

bool is_opengl_failure(const QString &error_text)
{
    // Matches case-sensitive names inside the error text; bind_native_window() adds the hint on a
    // match and the trace otherwise.
    return error_text.contains(QLatin1String("glXCreateContext"))
        || error_text.contains(QLatin1String("GraphicDeviceDefinition"));
}

QString opengl_hint()
{
    return QString::fromLatin1(OPENGL_HINT);
}

bool native_binding_wanted()
{
    return qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen");
}

std::optional<QString> bind_native_window(const Handle(V3d_View) & view,
                                          const Handle(Aspect_DisplayConnection) & connection, quintptr window_id,
                                          const QString &platform_name, const QSize &size)
{
    if (view.IsNull()) {
        return QStringLiteral("no view to bind");
    }
    if (platform_name != native_platform_name()) {
        // The two-argument arg() fills both places in one pass, %2 twice: "wayland" on an X11
        // build yields "... no xcb window to bind; run with QT_QPA_PLATFORM=xcb".
        return QStringLiteral("the Qt platform \"%1\" has no %2 window to bind; run with QT_QPA_PLATFORM=%2")
            .arg(platform_name, native_platform_name());
    }
    // Stays empty unless the failure handler below fills it, so an empty result means bound.
    std::optional<QString> error;
    catching(
        [&] {
            Q_UNUSED(connection);
#if defined(_WIN32)
            Q_UNUSED(size);
            Handle(Aspect_Window) window = new WNT_Window(reinterpret_cast<Aspect_Handle>(window_id));
#elif defined(__APPLE__)
            Q_UNUSED(size);
            Handle(Aspect_Window) window = new Cocoa_Window(reinterpret_cast<NSView *>(window_id));
#else
            Handle(Aspect_NeutralWindow) window = new Aspect_NeutralWindow();
            window->SetNativeHandle(static_cast<Aspect_Drawable>(window_id));
            // Clamped because a widget may have no size yet: an invalid QSize of -1 x -1 binds as
            // 1 x 1, never as an empty window.
            window->SetSize(std::max(size.width(), 1), std::max(size.height(), 1));
#endif
            view->SetWindow(window);
            if (!window->IsMapped()) {
                window->Map();
            }
        },
        [&error](const ErrorReport &report) {
            error = is_opengl_failure(report.text) ? report.text + QLatin1Char('\n') + opengl_hint()
                                                   : with_trace(report.text, report);
        });
    return error;
}

quintptr make_stand_in_window(const Handle(Aspect_DisplayConnection) & connection)
{
#if defined(_WIN32) || defined(__APPLE__)
    Q_UNUSED(connection);
    return 0;
#else
    Display *const display =
        connection.IsNull() ? nullptr : reinterpret_cast<Display *>(connection->GetDisplayAspect());
    // A null connection ends here too, and callers must take 0 as no window.
    if (!display) {
        return 0;
    }
    // Never mapped; the screen's default visual, as the widgets' native windows have.
    return quintptr(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0));
#endif
}

void release_gl_context(const Handle(Aspect_DisplayConnection) & connection)
{
#if defined(_WIN32) || defined(__APPLE__)
    Q_UNUSED(connection);
#else
    Display *const display =
        connection.IsNull() ? nullptr : reinterpret_cast<Display *>(connection->GetDisplayAspect());
    // The display comparison leaves a context of another X connection current, since releasing it
    // would disturb its owner.
    if (display && glXGetCurrentContext() && glXGetCurrentDisplay() == display) {
        glXMakeCurrent(display, None, nullptr);
    }
#endif
}

bool set_window_size(const Handle(V3d_View) & view, const QSize &size)
{
#if defined(_WIN32) || defined(__APPLE__)
    Q_UNUSED(view);
    Q_UNUSED(size);
    return false;
#else
    // The downcast gives a null handle for an unbound view or another window class, and the result
    // is then false.
    const auto window = view.IsNull() ? Handle(Aspect_NeutralWindow)()
                                      : Handle(Aspect_NeutralWindow)::DownCast(view->Window());
    // An empty widget keeps the last size: OCCT cannot fit a camera to an empty window.
    return !window.IsNull() && !size.isEmpty() && window->SetSize(size.width(), size.height());
#endif
}

} // namespace tessaly::viewer_core
