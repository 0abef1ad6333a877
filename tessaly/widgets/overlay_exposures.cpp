#include <tessaly/widgets/overlay_exposures_p.h>
#include <tessaly/widgets/viewer_frames_p.h>

#include <V3d_View.hxx>

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#if !defined(_WIN32) && !defined(__APPLE__)
#define TESSALY_X11_OVERLAYS
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace tessaly {

namespace {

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
    // the next full frame, so the wait is seldom felt.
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

void OverlayExposures::watch(QWidget *overlay)
{
    if (!overlay) {
        return;
    }
    overlay->installEventFilter(this);
    _watched.push_back({overlay, overlay->isVisible() ? overlay->geometry() : QRect()});
}

bool OverlayExposures::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _viewer) {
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
    if (_contents_kept) {
        return;
    }
    _ask_round_trip();
    _pending += area;
    // Uncovered again: no frame fills it until the next one.
    _presented -= area;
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
        [self](bool immediate_only) {
            if (self && !immediate_only) {
                self->frame_starting();
            }
        },
        [self](bool immediate_only) {
            if (self && !immediate_only) {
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

void OverlayExposures::frame_starting()
{
    if (_pending.isEmpty()) {
        return;
    }
    _finish_round_trip();
    _in_frame = _pending;
    _pending = QRegion();
}

void OverlayExposures::frame_presented()
{
    // Only the latest frame counts: the exposes of what it filled come before the next one,
    // and an older area might since have been covered and uncovered by another window.
    _presented = _in_frame;
    _in_frame = QRegion();
}

bool OverlayExposures::already_shown(const QRegion &exposed)
{
    if (_presented.isEmpty() || _view.IsNull() || _view->IsInvalidated() || !exposed.subtracted(_presented).isEmpty()) {
        // The caller shows the last frame there: no later frame needs to fill it.
        _pending -= exposed;
        return false;
    }
    _presented -= exposed;
    return true;
}

} // namespace tessaly
