#include <tessaly/widgets/deferred_view_p.h>

#include <Graphic3d_CView.hxx>

#include <algorithm>
#include <utility>

namespace tessaly::viewer_core {

DeferredView::DeferredView(const Handle(V3d_Viewer) & viewer, std::function<void()> asked)
    : V3d_View(viewer)
    , _asked(std::move(asked))
{
    SetImmediateUpdate(false);
}

bool DeferredView::_offscreen() const
{
    // ToPixMap (and Dump) binds a frame buffer of its own and redraws into it at once.
    return !View().IsNull() && !View()->FBO().IsNull();
}

void DeferredView::Redraw() const
{
    if (_offscreen()) {
        V3d_View::Redraw();
        return;
    }
    // The depth range fits the scene as at once, as a redraw leaves it: picking reads the
    // camera before the frame is drawn. The frame fits it again from what it then shows.
    AutoZFit();
    _ask(Pending::Full);
}

void DeferredView::RedrawImmediate() const
{
    if (_offscreen()) {
        V3d_View::RedrawImmediate();
    } else {
        _ask(Pending::Immediate);
    }
}

void DeferredView::_ask(Pending what) const
{
    if (_stopped) {
        return;
    }
    _pending = std::max(_pending, what);
    if (_asked) {
        _asked();
    }
}

bool DeferredView::draw_pending()
{
    switch (std::exchange(_pending, Pending::None)) {
    case Pending::Full:
        V3d_View::Redraw();
        return true;
    case Pending::Immediate:
        V3d_View::RedrawImmediate();
        return true;
    case Pending::None:
        break;
    }
    return false;
}

void DeferredView::stop()
{
    _stopped = true;
    _pending = Pending::None;
    _asked = nullptr;
}

} // namespace tessaly::viewer_core
