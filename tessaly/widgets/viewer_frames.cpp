/*
 * Reports the start and end of a view's frames by replacing the frame statistics of its GL context
 * with a hook that wraps the earlier ones. Each hook holds its predecessor, so the hooks form a
 * chain with the newest on the context. The chain can be read off one window's context and set on
 * another's, which keeps the hooks across a rebinding. Without a GL window or context, nothing is
 * hooked.
 */
#include <tessaly/widgets/viewer_frames_p.h>

#include <OpenGl_Context.hxx>
#include <OpenGl_FrameStats.hxx>
#include <OpenGl_View.hxx>
#include <OpenGl_Window.hxx>
#include <V3d_View.hxx>

#include <utility>

namespace tessaly::viewer_core {

namespace {

/// The view's GL window; null without one.
Handle(OpenGl_Window) gl_window(const Handle(V3d_View) & view)
{
    if (view.IsNull()) {
        return {};
    }
    const auto gl_view = Handle(OpenGl_View)::DownCast(view->View());
    return gl_view.IsNull() ? Handle(OpenGl_Window)() : gl_view->GlWindow();
}

/// Frame statistics that also report the start and end of each frame, and pass each on to
/// the statistics they replaced (another hook, or a test's frame count).
class FrameHook : public OpenGl_FrameStats
{
public:
    FrameHook(FrameCallback starting, FrameCallback presented, Handle(OpenGl_FrameStats) previous)
        : _starting(std::move(starting))
        , _presented(std::move(presented))
        , _previous(std::move(previous))
    {
    }

    void FrameStart(const Handle(Graphic3d_CView) & view, bool immediate_only) override
    {
        if (_starting) {
            _starting(immediate_only);
        }
        OpenGl_FrameStats::FrameStart(view, immediate_only);
        // With hook B installed over A, the start callbacks run B then A, and the presented ones A
        // then B.
        if (!_previous.IsNull()) {
            _previous->FrameStart(view, immediate_only);
        }
    }

    void FrameEnd(const Handle(Graphic3d_CView) & view, bool immediate_only) override
    {
        OpenGl_FrameStats::FrameEnd(view, immediate_only);
        if (!_previous.IsNull()) {
            _previous->FrameEnd(view, immediate_only);
        }
        // Either callback may be empty: bind_window() passes none here, and clear() empties both.
        if (_presented) {
            _presented(immediate_only);
        }
    }

    // Silences this hook but leaves it linked, so the statistics behind it still get their frames.
    void clear()
    {
        _starting = nullptr;
        _presented = nullptr;
    }

private:
    FrameCallback _starting;
    FrameCallback _presented;
    Handle(OpenGl_FrameStats) _previous;
};

} // namespace

// No value means there is no GL window, while an empty size means one without area; _cannot_draw()
// names a different cause for each.
std::optional<QSize> gl_window_size(const Handle(V3d_View) & view)
{
    const Handle(OpenGl_Window) window = gl_window(view);
    if (window.IsNull()) {
        return std::nullopt;
    }
    return QSize(window->Width(), window->Height());
}

Handle(Standard_Transient) hook_frames(const Handle(V3d_View) & view, FrameCallback starting, FrameCallback presented)
{
    const Handle(OpenGl_Window) window = gl_window(view);
    if (window.IsNull() || window->GetGlContext().IsNull()) {
        return {};
    }
    const Handle(OpenGl_Context) &context = window->GetGlContext();
    // The current statistics must be taken before SetFrameStats() replaces them, or the chain
    // behind would be lost.
    const Handle(FrameHook) hook = new FrameHook(std::move(starting), std::move(presented), context->FrameStats());
    context->SetFrameStats(hook);
    return Handle(Standard_Transient)(hook);
}

void unhook_frames(const Handle(Standard_Transient) & hook)
{
    // A null handle, as before the first binding, fails the cast and does nothing.
    if (const auto frame_hook = Handle(FrameHook)::DownCast(hook); !frame_hook.IsNull()) {
        frame_hook->clear();
    }
}

Handle(Standard_Transient) frame_hooks(const Handle(V3d_View) & view)
{
    const Handle(OpenGl_Window) window = gl_window(view);
    if (window.IsNull() || window->GetGlContext().IsNull()) {
        return {};
    }
    return Handle(Standard_Transient)(window->GetGlContext()->FrameStats());
}

// Replaces the context's statistics instead of chaining to them; null hooks leave them as they
// are.
void set_frame_hooks(const Handle(V3d_View) & view, const Handle(Standard_Transient) & hooks)
{
    const Handle(OpenGl_Window) window = gl_window(view);
    const auto stats = Handle(OpenGl_FrameStats)::DownCast(hooks);
    if (!window.IsNull() && !window->GetGlContext().IsNull() && !stats.IsNull()) {
        window->GetGlContext()->SetFrameStats(stats);
    }
}

} // namespace tessaly::viewer_core
