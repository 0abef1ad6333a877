#pragma once

// Shared by the OCCT viewers: spares a viewer the frame that the expose of an area left by
// one of its overlay windows, or by a resize, would cost, when a frame presented since fills
// that area.

#include <Standard_Handle.hxx>

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QSize>
#include <QWindow>

#include <optional>
#include <vector>

class V3d_View;
class QWidget;

namespace tessaly {

/// Follows the small top-level windows (readouts, hints, information pill) that a viewer
/// moves over its OCCT window as the pointer moves, and the viewer's resizes.
///
/// On an X server without a compositor each move or hide of such a window exposes the
/// viewer's window beneath it, and showing the last frame again for it costs a whole
/// present. Once the view is bound, the viewer's window asks the server to keep its
/// contents (backing store); a server that does sends no such exposes. Where it does not,
/// the step that moves an overlay mostly presents a frame anyway (the highlight's, a drag's,
/// a preview's): before a frame is drawn, the window moves made so far are known to be
/// carried out by the X server, so the frame fills what they uncovered and their exposes need
/// nothing more. A resize is followed on every server: its frame fills both the repaint Qt
/// asks for and the server's expose of the new area.
///
/// A show is followed too: a frame drawn before the X server has mapped the viewer's window
/// does not reach the screen, and only the expose of the window tells that it has. The
/// show's frame waits for that expose, and fills the other exposes the show brings.
class OverlayExposures : public QObject
{
public:
    /// What a paint is to the latest show of the viewer.
    enum class ShowPaint {
        None, ///< no show is followed: the paint is an ordinary one
        Early, ///< Qt's repaint of the show, before the window system exposed the window
        Expose, ///< the first expose of the show: its frame is drawn now
        Filled, ///< another expose of the show, which the show's frame filled
    };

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

    /// Waits until the X server has carried out the window requests made so far on the
    /// application's connection: the viewer's window has the size Qt gave it.
    void await_window_size();
    /// The viewer was resized from @p old_size (invalid for the first size): waits until the
    /// X server has carried out the window requests made so far, so that the frame drawn
    /// next reaches a window of the new size; the repaint of the whole viewer and the expose
    /// of the area it gained are then filled by that frame.
    void resized(const QSize &old_size);

    /// Whether the view's last frame already shows @p exposed (viewer pixels): the view
    /// holds no change waiting to be drawn and every exposed pixel lies in an area that an
    /// overlay uncovered or a resize changed just before the latest frame. Each such
    /// uncovering counts for one expose. On false the caller shows the last frame again.
    /// Called after a frame drawn for @p exposed too, to count its expose.
    bool already_shown(const QRegion &exposed);

    /// The viewer, whose view is bound to its native window, was shown: its frames wait for
    /// the window system to expose that window.
    void shown();
    /// Whether the viewer was shown and its native window not exposed since.
    bool awaiting_expose() const { return _show == Show::Awaiting; }
    /// Stops waiting for the expose of show number @p show (from shows()), if it is the
    /// latest and still waited for; returns whether it was. For a server that kept the
    /// window's contents and sends no expose.
    bool stop_awaiting(unsigned int show);
    /// How many shows have been followed.
    unsigned int shows() const { return _shows; }
    /// What the paint being handled is to the latest show. The frame drawn for the show's
    /// first expose fills its other one, if it comes before the next frame.
    ShowPaint show_paint();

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

    /// Areas that each wait for one expose.
    using Areas = std::vector<QRegion>;

    void _uncovered(const QRegion &area);
    /// Adds @p area to those waiting for an expose after the next frame.
    void _expect(const QRegion &area);
    void _ask_round_trip();
    void _finish_round_trip();
    static void _subtract(Areas &areas, const QRegion &region);
    /// Whether the frame being drawn goes into an off-screen dump.
    bool _dumping() const;

    /// Where the latest show stands.
    enum class Show { None, Awaiting, Exposed, Filled };

    QPointer<QWidget> _viewer;
    /// The viewer's native window, whose exposes are followed.
    QPointer<QWindow> _native;
    Show _show = Show::None;
    unsigned int _shows = 0;
    WId _native_id = 0; // the native window's id at the latest show
    bool _unmapped = false; // the viewer's own native window was unmapped since the latest show
    bool _show_frame = false; // the next frame presented is the show's
    Handle(V3d_View) _view;
    Handle(Standard_Transient) _hook;
    /// Sequence number of the X round trip asked for since the last full frame.
    std::optional<unsigned int> _round_trip;
    std::vector<Watched> _watched;
    bool _contents_kept = false; // the X server keeps what overlays cover: nothing to follow
    Areas _pending;   // uncovered, no frame presented since
    Areas _in_frame;  // uncovered before the frame being drawn
    Areas _presented; // uncovered, then filled by the latest frame, expose not seen yet
};

} // namespace tessaly
