#pragma once

// Internal to the viewer core; not installed.

#include <Aspect_DisplayConnection.hxx>
#include <V3d_View.hxx>

#include <QSize>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tessaly::viewer_core {

/// The Qt platform name ("xcb", "windows" or "cocoa") whose native windows the OCCT window
/// class compiled on this system can wrap.
QString native_platform_name();

/// Whether a window-binding error text points at missing OpenGL acceleration.
bool is_opengl_failure(const QString &error_text);

/// Hint logged with a binding error that points at missing OpenGL acceleration.
QString opengl_hint();

/// Binds @p view to the native window @p window_id of the Qt platform @p platform_name
/// (pass QGuiApplication::platformName()) and maps it.
///
/// On X11 the view's window is a neutral one that holds the handle and @p size (device
/// pixels), which set_window_size() changes: OCCT never asks the X server for the size
/// (a synchronous round trip at every depth fit and pick, and an error once the native
/// window is gone). Elsewhere the platform's own window class wraps the handle.
///
/// Binds nothing and returns an error text when @p platform_name is not the platform the
/// window class serves (a window id of another windowing system would take the process
/// down), or when OCCT fails to make the window; returns none once bound. Never throws.
/// @p connection is the display connection of the view's graphic driver (X11 only).
std::optional<QString> bind_native_window(const Handle(V3d_View) & view,
                                          const Handle(Aspect_DisplayConnection) & connection, quintptr window_id,
                                          const QString &platform_name, const QSize &size);

/// Makes a window of the display connection @p connection that is never shown, for a view
/// to hold in place of a native window that goes (see bind_native_window()): it lives as
/// long as the connection. Returns 0 where the views' windows are not X windows, or when
/// the window could not be made.
quintptr make_stand_in_window(const Handle(Aspect_DisplayConnection) & connection);

/// Makes no GL context current in this thread where the current one is of the display
/// connection @p connection (X11 only): a context left current on a window that goes would
/// be made current on it again by whoever restores the current context.
void release_gl_context(const Handle(Aspect_DisplayConnection) & connection);

/// Gives the view's window the size @p size in device pixels, where the window holds a
/// size of its own (see bind_native_window()); returns whether the size changed.
bool set_window_size(const Handle(V3d_View) & view, const QSize &size);

/// Whether viewers bind native windows at all: false when QT_QPA_PLATFORM is "offscreen".
bool native_binding_wanted();

} // namespace tessaly::viewer_core
