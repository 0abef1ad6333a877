#pragma once

// Shared by the OCCT viewers: spares a viewer the frame that the expose of an area left by
// one of its overlay windows would cost, when a whole frame presented since fills that area.

#include <Standard_Handle.hxx>

#include <QObject>
#include <QPointer>
#include <QRegion>

#include <optional>
#include <vector>

class V3d_View;
class QWidget;

namespace tessaly {

/// Follows the small top-level windows (readouts, hints, information pill) that a viewer
/// moves over its OCCT window as the pointer moves.
///
/// On an X server without a compositor each move or hide of such a window exposes the
/// viewer's window beneath it, and showing the last frame again for it costs a whole
/// present. Once the view is bound, the viewer's window asks the server to keep its
/// contents (backing store); a server that does sends no such exposes. Where it does not,
/// during a drag or a preview the viewer presents a new frame at each step anyway:
/// before a full frame is drawn, the window moves made so far are known to be carried out by
/// the X server, so the frame fills what they uncovered and their exposes need nothing more.
class OverlayExposures : public QObject
{
public:
    /// Follows overlays over @p viewer, whose OCCT view is @p view (frames are followed
    /// once the view is bound to its window).
    OverlayExposures(QWidget *viewer, const Handle(V3d_View) & view);
    ~OverlayExposures() override;

    OverlayExposures(const OverlayExposures &) = delete;
    OverlayExposures &operator=(const OverlayExposures &) = delete;

    /// Follows the moves, resizes and hides of @p overlay, a top-level window, and hides it
    /// whenever the viewer is hidden (minimizing aside).
    void watch(QWidget *overlay);

    /// Starts following the view's frames and asks the X server to keep the viewer's window
    /// contents; does nothing before the view has a window.
    /// Called once the window is bound (and again at each overlay move until it is).
    void follow_frames();
    /// Follows the frames of the window the view was bound to anew.
    void follow_new_window();

    /// Whether the view's last frame already shows @p exposed (viewer pixels): the view
    /// holds no change waiting to be drawn and every exposed pixel lies in an area that an
    /// overlay uncovered just before the latest full frame. Such an area counts once. On
    /// false the caller shows the last frame again.
    bool already_shown(const QRegion &exposed);

    /// Hooks called by the view's frame statistics.
    void frame_starting();
    void frame_presented();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Watched {
        QPointer<QWidget> overlay;
        QRect shown; // global geometry while shown, else null
    };

    void _uncovered(const QRegion &area);
    void _ask_round_trip();
    void _finish_round_trip();

    QPointer<QWidget> _viewer;
    Handle(V3d_View) _view;
    Handle(Standard_Transient) _hook;
    /// Sequence number of the X round trip asked for since the last full frame.
    std::optional<unsigned int> _round_trip;
    std::vector<Watched> _watched;
    bool _contents_kept = false; // the X server keeps what overlays cover: nothing to follow
    QRegion _pending;   // uncovered, no full frame presented since
    QRegion _in_frame;  // uncovered before the full frame being drawn
    QRegion _presented; // uncovered, then filled by the latest full frame, expose not seen yet
};

} // namespace tessaly
