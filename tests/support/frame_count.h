#pragma once

// Test support: a count of the frames OCCT renders for a view.

#include <OpenGl_Context.hxx>
#include <OpenGl_FrameStats.hxx>
#include <OpenGl_View.hxx>
#include <OpenGl_Window.hxx>
#include <V3d_View.hxx>

namespace tessaly::testing {

/// Counts the frames the OpenGL driver renders for a view while alive: the full frames
/// (the scene drawn anew) and the immediate-only ones (the last frame shown again, with the
/// highlights). The statistics the view had go on receiving every frame.
class FrameCount
{
public:
    explicit FrameCount(const Handle(V3d_View) & view)
    {
        const auto gl_view = Handle(OpenGl_View)::DownCast(view->View());
        if (!gl_view.IsNull() && !gl_view->GlWindow().IsNull()) {
            _context = gl_view->GlWindow()->GetGlContext();
            _counter = new Counter(_context->FrameStats());
            _context->SetFrameStats(_counter);
        }
    }
    ~FrameCount()
    {
        if (!_context.IsNull()) {
            _context->SetFrameStats(_counter->previous);
        }
    }
    FrameCount(const FrameCount &) = delete;
    FrameCount &operator=(const FrameCount &) = delete;

    /// Whether the view has a window whose frames can be counted.
    bool installed() const { return !_counter.IsNull(); }
    /// Full frames.
    int count() const { return _counter.IsNull() ? 0 : _counter->frames; }
    /// Immediate-only frames.
    int immediate_count() const { return _counter.IsNull() ? 0 : _counter->immediate_frames; }
    /// Lets the view's GL context go: the count goes on for as long as the context lives
    /// and stays readable after it is gone (the context's statistics are then not restored).
    void let_context_go() { _context.Nullify(); }
    void reset()
    {
        if (!_counter.IsNull()) {
            _counter->frames = 0;
            _counter->immediate_frames = 0;
        }
    }

private:
    class Counter : public OpenGl_FrameStats
    {
    public:
        explicit Counter(const Handle(OpenGl_FrameStats) & previous_stats)
            : previous(previous_stats)
        {
        }
        void FrameStart(const Handle(Graphic3d_CView) & view, bool immediate_only) override
        {
            ++(immediate_only ? immediate_frames : frames);
            OpenGl_FrameStats::FrameStart(view, immediate_only);
            if (!previous.IsNull()) {
                previous->FrameStart(view, immediate_only);
            }
        }
        void FrameEnd(const Handle(Graphic3d_CView) & view, bool immediate_only) override
        {
            OpenGl_FrameStats::FrameEnd(view, immediate_only);
            if (!previous.IsNull()) {
                previous->FrameEnd(view, immediate_only);
            }
        }
        Handle(OpenGl_FrameStats) previous;
        int frames = 0;
        int immediate_frames = 0;
    };

    Handle(OpenGl_Context) _context;
    Handle(Counter) _counter;
};

} // namespace tessaly::testing
