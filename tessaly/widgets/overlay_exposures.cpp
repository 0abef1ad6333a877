#include <tessaly/widgets/overlay_exposures_p.h>
#include <tessaly/widgets/deferred_view_p.h>
#include <tessaly/widgets/viewer_frames_p.h>

#include <Graphic3d_CView.hxx>
#include <V3d_View.hxx>

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <utility>

#if !defined(_WIN32) && !defined(__APPLE__)
#define TESSALY_X11_OVERLAYS
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace tessaly {

namespace {

/// Areas waiting for an expose at most, before the next frame.
constexpr std::size_t MAX_WAITING = 16;

#ifdef TESSALY_X11_OVERLAYS
/// The application's X connection, which moves the overlay windows; null off X11.
xcb_connection_t *application_connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

/// Asks the X server to keep the contents of @p window where other windows cover it
/// (backing store), so that moving them exposes nothing; returns whether the server keeps
/// window contents at all.
bool keep_contents(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen || screen->backing_stores == XCB_BACKING_STORE_NOT_USEFUL) {
        return false;
    }
    const uint32_t when_mapped = XCB_BACKING_STORE_WHEN_MAPPED;
    xcb_change_window_attributes(connection, window, XCB_CW_BACKING_STORE, &when_mapped);
    xcb_flush(connection);
    return true;
}
#endif

} // namespace

OverlayExposures::OverlayExposures(QWidget *viewer, const Handle(V3d_View) & view)
    : _viewer(viewer)
    , _view(view)
{
    if (viewer) {
        viewer->installEventFilter(this);
    }
}

OverlayExposures::~OverlayExposures()
{
#ifdef TESSALY_X11_OVERLAYS
    if (xcb_connection_t *connection = _round_trip ? application_connection() : nullptr) {
        xcb_discard_reply(connection, *_round_trip);
    }
#endif
}

void OverlayExposures::_ask_round_trip()
{
#ifdef TESSALY_X11_OVERLAYS
    // The viewer draws through an X connection of its own: the frame that fills the
    // uncovered area must reach the server after the moves, which a reply to a request sent
    // after them on the application's connection vouches for. Asked for now, waited for at
    // the next frame, so the wait is seldom felt.
    if (xcb_connection_t *connection = application_connection()) {
        if (_round_trip) {
            xcb_discard_reply(connection, *_round_trip);
        }
        _round_trip = xcb_get_input_focus(connection).sequence;
        xcb_flush(connection);
    }
#endif
}

void OverlayExposures::_finish_round_trip()
{
#ifdef TESSALY_X11_OVERLAYS
    if (xcb_connection_t *connection = _round_trip ? application_connection() : nullptr) {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus_cookie_t{*_round_trip}, nullptr));
    }
#endif
    _round_trip.reset();
}

void OverlayExposures::_subtract(Areas &areas, const QRegion &region)
{
    for (QRegion &area : areas) {
        area -= region;
    }
    areas.erase(std::remove_if(areas.begin(), areas.end(), [](const QRegion &area) { return area.isEmpty(); }),
                areas.end());
}

void OverlayExposures::watch(QWidget *overlay)
{
    if (!overlay) {
        return;
    }
    overlay->installEventFilter(this);
    _watched.push_back({overlay, overlay->isVisible() ? overlay->geometry() : QRect()});
}

void OverlayExposures::shown()
{
    if (!_viewer) {
        return;
    }
    // The native window of a widget is made anew when its top-level window closes.
    if (QWindow *native = _viewer->windowHandle(); native != _native) {
        if (_native) {
            _native->removeEventFilter(this);
        }
        _native = native;
        if (_native) {
            _native->installEventFilter(this);
        }
    }
    // A native window made anew (its top-level window closed and shown again) is mapped anew.
    if (const WId id = _viewer->internalWinId(); id != _native_id) {
        _unmapped = _unmapped || _native_id != 0;
        _native_id = id;
    }
    ++_shows;
    _show = _native ? Show::Awaiting : Show::None;
}

bool OverlayExposures::stop_awaiting(unsigned int show)
{
    if (show != _shows || _show != Show::Awaiting) {
        return false;
    }
    _show = Show::None;
    return true;
}

OverlayExposures::ShowPaint OverlayExposures::show_paint()
{
    switch (_show) {
    case Show::None:
        break;
    case Show::Awaiting:
        return ShowPaint::Early;
    case Show::Exposed:
        // On xcb a window mapped anew is exposed twice (for its map, then by the server);
        // one whose top-level window alone was mapped again, once. The frame drawn now
        // fills them, and no expose after the next frame.
        _show = _unmapped ? Show::Filled : Show::None;
        _show_frame = _unmapped;
        return ShowPaint::Expose;
    case Show::Filled:
        _show = Show::None;
        return ShowPaint::Filled;
    }
    return ShowPaint::None;
}

bool OverlayExposures::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _native) {
        // The window system exposes the window (an expose, or a paint for one already
        // exposed): the window is mapped, and a frame drawn now reaches the screen.
        if ((event->type() == QEvent::Expose || event->type() == QEvent::Paint) && _show == Show::Awaiting
            && _native->isExposed()) {
            _show = Show::Exposed;
        }
        return false;
    }
    if (watched == _viewer) {
        if (event->type() == QEvent::Hide) {
            // Its own native window is unmapped, not only its top-level one's.
            _unmapped = _viewer->isWindow() || _viewer->isHidden();
            _show = Show::None;
        }
        // Hidden, not just minimized: its window closed, say. Qt hides no child that is a
        // window of its own, and a readout left on screen would outlive the close.
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            for (const Watched &entry : _watched) {
                if (entry.overlay) {
                    entry.overlay->hide();
                }
            }
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        break;
    default:
        return false;
    }
    if (_contents_kept) {
        // The server shows what the overlays uncover: nothing to follow.
        return false;
    }
    for (Watched &entry : _watched) {
        if (entry.overlay != watched) {
            continue;
        }
        const QRect now = entry.overlay->isVisible() ? entry.overlay->geometry() : QRect();
        if (!entry.shown.isNull() && entry.shown != now && _viewer) {
            const QRegion left = QRegion(entry.shown).subtracted(QRegion(now));
            _uncovered(left.translated(-_viewer->mapToGlobal(QPoint(0, 0))));
        }
        entry.shown = now;
        break;
    }
    return false;
}

void OverlayExposures::_uncovered(const QRegion &area)
{
    follow_frames();
    if (_contents_kept || _hook.IsNull()) {
        return;
    }
    _ask_round_trip();
    _expect(area);
    // Uncovered again: no frame fills it until the next one.
    _subtract(_presented, area);
}

void OverlayExposures::await_window_size()
{
    // The resize of the viewer's window is sent, not yet carried out: OCCT's own connection
    // reads the window's size, and draws frames, after it.
    _ask_round_trip();
    _finish_round_trip();
}

void OverlayExposures::resized(const QSize &old_size)
{
    // Without frames followed (no window bound yet), no frame would take the areas; a hidden
    // viewer takes its size when shown.
    if (!_viewer || _hook.IsNull() || !_viewer->isVisible()) {
        return;
    }
    await_window_size();
    const QRect now = _viewer->rect();
    // Qt repaints the whole viewer; the server exposes what it gained (kept contents or not).
    _expect(QRegion(now));
    const QRegion gained = QRegion(now).subtracted(old_size.isValid() ? QRegion(QRect(QPoint(), old_size)) : QRegion());
    if (!gained.isEmpty()) {
        _expect(gained);
    }
}

void OverlayExposures::_expect(const QRegion &area)
{
    // Many changes with no frame between them (a drag-resize): their exposes may come merged,
    // and fewer areas waiting can only cost a frame.
    if (_pending.size() >= MAX_WAITING) {
        _pending.front() += area;
    } else {
        _pending.push_back(area);
    }
}

void OverlayExposures::follow_new_window()
{
    _hook.Nullify();
    follow_frames();
}

void OverlayExposures::follow_frames()
{
    if (!_hook.IsNull() || _view.IsNull()) {
        return;
    }
    // The view outlives this follower: the hook reaches it through a guarded pointer.
    const QPointer<OverlayExposures> self(this);
    _hook = viewer_core::hook_frames(
        _view,
        // An immediate frame presents the whole window too (the last scene with the highlights).
        [self](bool) {
            if (self) {
                self->frame_starting();
            }
        },
        [self](bool) {
            if (self) {
                self->frame_presented();
            }
        });
    if (_hook.IsNull()) {
        return;
    }
#ifdef TESSALY_X11_OVERLAYS
    // internalWinId(): once the viewer's window has closed, winId() would make its native
    // windows anew.
    if (xcb_connection_t *connection = application_connection(); connection && _viewer && _viewer->internalWinId()) {
        _contents_kept = keep_contents(connection, xcb_window_t(_viewer->internalWinId()));
    }
#endif
}

bool OverlayExposures::_dumping() const
{
    // A dump (ToPixMap) renders into a frame buffer of its own: nothing reaches the window.
    return _view.IsNull() || _view->View().IsNull() || viewer_core::renders_offscreen(*_view);
}

void OverlayExposures::frame_starting()
{
    if (_pending.empty() || _dumping()) {
        return;
    }
    _finish_round_trip();
    _in_frame = std::move(_pending);
    _pending.clear();
}

void OverlayExposures::frame_presented()
{
    if (_dumping()) {
        return;
    }
    // Only the latest frame counts: the exposes of what it filled come before the next one,
    // and an older area might since have been covered and uncovered by another window.
    if (!std::exchange(_show_frame, false) && _show == Show::Filled) {
        _show = Show::None;
    }
    _presented = std::move(_in_frame);
    _in_frame.clear();
}

bool OverlayExposures::already_shown(const QRegion &exposed)
{
    QRegion filled;
    for (const QRegion &area : _presented) {
        filled += area;
    }
    if (filled.isEmpty() || _view.IsNull() || _view->IsInvalidated() || !exposed.subtracted(filled).isEmpty()) {
        // The caller shows the last frame there: no later frame needs to fill it.
        _subtract(_pending, exposed);
        return false;
    }
    // The expose takes its pixels from the first areas that hold them.
    QRegion left = exposed;
    for (QRegion &area : _presented) {
        const QRegion taken = area.intersected(left);
        area -= taken;
        left -= taken;
    }
    _subtract(_presented, QRegion());
    return true;
}

} // namespace tessaly
