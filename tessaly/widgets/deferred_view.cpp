/*
 * Collects redraw requests and draws them later as one frame. A request raises the pending level
 * and, unless one is already on its way, posts a single call through the owner's callback; the
 * owner then reports its arrival with posted_arrived() and calls draw_pending(), which runs the
 * base class's redraw.
 */
#include <tessaly/widgets/deferred_view_p.h>

#include <Graphic3d_CView.hxx>

#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace tessaly::viewer_core {

bool renders_offscreen(const V3d_View &view)
{
    // ToPixMap (and Dump) binds a frame buffer of its own and redraws into it at once.
    return !view.View().IsNull() && !view.View()->FBO().IsNull();
}

DeferredView::Gathering::Gathering(const DeferredView &view)
    : _view(view)
    , _was_gathering(std::exchange(view._frames.gathering, true))
{
}

DeferredView::Gathering::~Gathering()
{
    _view._frames.gathering = _was_gathering;
}

DeferredView::DeferredView(const Handle(V3d_Viewer) & viewer, std::function<void()> post)
    : V3d_View(viewer)
    , _post(std::move(post))
{
    SetImmediateUpdate(false);
}

void DeferredView::Redraw() const
{
    if (offscreen()) {
        V3d_View::Redraw();
    } else {
        _ask(Pending::Full);
    }
}

void DeferredView::RedrawImmediate() const
{
    if (offscreen()) {
        V3d_View::RedrawImmediate();
    } else {
        _ask(Pending::Immediate);
    }
}

void DeferredView::_ask(Pending what) const
{
    if (_frames.stopped) {
        return;
    }
    // Relies on the enumerators being declared from weakest to strongest: Immediate after Full
    // leaves Full.
    _frames.pending = std::max(_frames.pending, what);
    if (!_frames.gathering) {
        post_pending();
    }
}

void DeferredView::post_pending() const
{
    if (_frames.stopped || _frames.posted || _frames.pending == Pending::None || !_post) {
        return;
    }
    // Set before the callback runs, so a request made from inside it does not post a second call.
    _frames.posted = true;
    _post();
}

bool DeferredView::draw_pending()
{
    // A request made while this frame is drawn stays pending, posted for the next.
    const QScopedValueRollback drawing(_frames.drawing, true);
    // Pending is cleared before drawing, so a request made during the frame is not wiped
    // afterwards. The qualified base calls are needed because this class's own overrides would
    // merely ask again.
    switch (std::exchange(_frames.pending, Pending::None)) {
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
    _frames.stopped = true;
    _frames.pending = Pending::None;
    _post = nullptr;
}

} // namespace tessaly::viewer_core
