#pragma once

// What the viewers ask of OCCT's OpenGL driver beyond its public view interface: the size
// its GL window last took and a hook on the frames it renders. The only code that reaches
// into the driver's internals. Internal to the viewer core; not installed.

#include <Standard_Handle.hxx>
#include <Standard_Transient.hxx>

#include <QSize>

#include <functional>
#include <optional>

class V3d_View;

namespace tessaly::viewer_core {

/// The size in pixels the view's GL window last took, as OCCT keeps it (no round trip to
/// the window system); none while the view has no GL window (no window bound yet).
std::optional<QSize> gl_window_size(const Handle(V3d_View) & view);

/// Called at the start and at the end of each frame the driver renders;
/// @p immediate_only is true for a frame that shows the last one again (with highlights)
/// without drawing the scene anew.
using FrameCallback = std::function<void(bool immediate_only)>;

/// Hooks @p starting and @p presented on the frames rendered for @p view, ahead of the
/// hooks it already has. Returns the hook, which the context keeps (the callbacks must stay
/// safe to call until unhook_frames(), or for as long as the view lives); null when the
/// view has no GL window yet.
Handle(Standard_Transient) hook_frames(const Handle(V3d_View) & view, FrameCallback starting, FrameCallback presented);

/// Stops @p hook (from hook_frames()) calling its callbacks; frames pass through it on.
void unhook_frames(const Handle(Standard_Transient) & hook);

/// Every hook on the frames of the view's GL context, with their counts, to hand on to the GL
/// context of the view's next window (set_frame_hooks()); null when the view has no GL window.
Handle(Standard_Transient) frame_hooks(const Handle(V3d_View) & view);

/// Puts @p hooks (from frame_hooks()) on the frames of the view's GL context; nothing when
/// either is null.
void set_frame_hooks(const Handle(V3d_View) & view, const Handle(Standard_Transient) & hooks);

} // namespace tessaly::viewer_core
