#pragma once

// The view of a viewer widget: every redraw asked of it waits for the widget's next frame.
// Internal to the viewer core; not installed.

#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

#include <functional>

namespace tessaly::viewer_core {

/**
 * A view that draws only when its owner says so.
 *
 * `Redraw` and `RedrawImmediate`, and so every viewer or context update that ends in them
 * (`AIS_InteractiveContext::UpdateCurrentViewer`, `V3d_Viewer::Redraw`, a highlight
 * drawn by `MoveTo`), record what is asked (a full frame outranks an immediate one) and
 * tell the owner through the callback; the owner draws the one frame they add up to with
 * draw_pending(). A request for a full frame fits the camera's depth range at once, as a
 * redraw does, since picking reads it before the frame. A redraw into an off-screen frame buffer (`ToPixMap`, `Dump`) draws at
 * once. The view's implicit updates (`V3d_View::Update`, inside `Rotation`, `Pan`,
 * `SetProj` and the like) would draw at once: they are switched off.
 */
class DeferredView : public V3d_View
{
public:
    /// What is asked for and not drawn yet.
    enum class Pending { None, Immediate, Full };

    /// A view of @p viewer that calls @p asked at each request.
    DeferredView(const Handle(V3d_Viewer) & viewer, std::function<void()> asked);

    void Redraw() const override;
    void RedrawImmediate() const override;

    /// What the next frame must draw.
    Pending pending() const { return _pending; }
    /// Draws what was asked since the last frame, once; returns whether it drew.
    bool draw_pending();
    /// Drops every later request without telling anyone: the owner is going away.
    void stop();

private:
    /// Whether the view draws into a frame buffer of its own (an off-screen dump), which
    /// needs its frame at once and never reaches the window.
    bool _offscreen() const;
    void _ask(Pending what) const;

    std::function<void()> _asked;
    mutable Pending _pending = Pending::None;
    bool _stopped = false;
};

DEFINE_STANDARD_HANDLE(DeferredView, V3d_View)

} // namespace tessaly::viewer_core
