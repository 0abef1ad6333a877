#pragma once

// The view of a viewer widget: every redraw asked of it waits for the widget's next frame.
// Internal to the viewer core; not installed.

#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

#include <functional>

namespace tessaly::viewer_core {

/// Whether @p view draws into a frame buffer of its own now (an off-screen dump such as
/// `ToPixMap` or `Dump`), which needs its frame at once and never reaches the window.
bool renders_offscreen(const V3d_View &view);

/**
 * A view that draws only when its owner says so, and the one holder of its frame state.
 *
 * `Redraw` and `RedrawImmediate`, and so every viewer or context update that ends in them
 * (`AIS_InteractiveContext::UpdateCurrentViewer`, `V3d_Viewer::Redraw`, a highlight
 * drawn by `MoveTo`), record what is asked (a full frame outranks an immediate one) and
 * have the owner post one call of draw_pending() through the callback, which draws the one
 * frame they add up to. A request made while a frame is drawn is posted for the next one;
 * one made inside a Gathering is drawn by the owner right after it, and posts nothing.
 * A request fits nothing: the frame fits the camera's depth range to what it shows, and
 * picking fits it before it picks. A redraw into an off-screen frame buffer (`ToPixMap`,
 * `Dump`) draws at once. The view's implicit updates (`V3d_View::Update`, inside
 * `Rotation`, `Pan`, `SetProj` and the like) would draw at once: they are switched off.
 */
class DeferredView : public V3d_View
{
public:
    /// What is asked for and not drawn yet.
    enum class Pending { None, Immediate, Full };

    /// While alive, requests are drawn by the owner's draw_pending() that follows: none is
    /// posted.
    class Gathering
    {
    public:
        explicit Gathering(const DeferredView &view);
        ~Gathering();
        Gathering(const Gathering &) = delete;
        Gathering &operator=(const Gathering &) = delete;

    private:
        const DeferredView &_view;
        const bool _was_gathering;
    };

    /// A view of @p viewer that calls @p post when a request needs a draw_pending() call
    /// posted (once until posted_arrived()).
    DeferredView(const Handle(V3d_Viewer) & viewer, std::function<void()> post);

    void Redraw() const override;
    void RedrawImmediate() const override;

    /// What the next frame must draw.
    Pending pending() const { return _frames.pending; }
    /// Whether draw_pending() is drawing a frame now.
    bool drawing() const { return _frames.drawing; }
    /// Whether the view draws into a frame buffer of its own now: renders_offscreen().
    bool offscreen() const { return renders_offscreen(*this); }
    /// The posted call has come: a later request posts another.
    void posted_arrived() { _frames.posted = false; }
    /// Posts a call for what is pending, if any and none is posted.
    void post_pending() const;
    /// Draws what was asked since the last frame, once; returns whether it drew.
    bool draw_pending();
    /// Drops every later request without telling anyone: the owner is going away.
    void stop();

private:
    void _ask(Pending what) const;

    /// Where the frames stand.
    struct Frames {
        Pending pending = Pending::None;
        bool posted = false; ///< a draw_pending() call is on its way
        bool gathering = false; ///< requests are drawn right after, by the owner
        bool drawing = false; ///< a frame is being drawn
        bool stopped = false; ///< the owner is going away
    };

    std::function<void()> _post;
    mutable Frames _frames;
};

DEFINE_STANDARD_HANDLE(DeferredView, V3d_View)

} // namespace tessaly::viewer_core
