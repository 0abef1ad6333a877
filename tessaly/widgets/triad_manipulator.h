#pragma once

#include <tessaly/widgets/triad_manipulator_export.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <AIS_Trihedron.hxx>
#include <Graphic3d_Camera.hxx>
#include <Graphic3d_ZLayerId.hxx>
#include <V3d_View.hxx>
#include <gp_Pnt.hxx>

#include <QMetaType>
#include <QObject>
#include <QString>

#include <optional>

namespace tessaly {

/// A point or direction triple in model units (x, y, z). The manipulator links no core layer, so it
/// carries its own triple; it converts field by field to and from ormund::Vec3.
struct TRIAD_MANIPULATOR_EXPORT TriadVector {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    friend bool operator==(const TriadVector &a, const TriadVector &b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    friend bool operator!=(const TriadVector &a, const TriadVector &b) { return !(a == b); }
};

/// Pure helpers of the manipulator's screen maths, free of any view. Internal to the library.
namespace triad {

/// Rounds to the nearest whole number, ties to the even one; a result of zero is always +0.0.
TRIAD_MANIPULATOR_EXPORT double round_whole(double value);

/// Signed length in pixels of the pointer offset (dx, dy) along the screen direction (sdx, sdy).
/// None when the screen direction is shorter than 0.001 px.
TRIAD_MANIPULATOR_EXPORT std::optional<double> offset_along(double dx, double dy, double sdx, double sdy);

/// Angle in degrees for a pointer offset (dx, dy) along a ring whose screen tangent (sdx, sdy) spans one
/// ring radius: one radius of motion along the tangent is one radian. None when the tangent is shorter
/// than 0.001 px.
TRIAD_MANIPULATOR_EXPORT std::optional<double> ring_angle_deg(double dx, double dy, double sdx, double sdy);

/// Euclidean distance between two pixels.
TRIAD_MANIPULATOR_EXPORT double pixel_distance(double x1, double y1, double x2, double y2);

/// Sample @p index of @p intervals along the quarter ring of radius @p radius about @p origin, from
/// origin + radius * a (index 0) to origin + radius * b (index == intervals).
TRIAD_MANIPULATOR_EXPORT TriadVector ring_sample(const TriadVector &origin, double radius, const TriadVector &a,
                                                 const TriadVector &b, int index, int intervals);

/// The first of @p candidates that is set and not nearly parallel to @p axis (|dot| < 0.9), used as the
/// reference direction of a ring drag. None when no candidate qualifies.
TRIAD_MANIPULATOR_EXPORT std::optional<TriadVector>
ring_reference_direction(const TriadVector &axis, const std::optional<TriadVector> &first,
                         const std::optional<TriadVector> &second, const std::optional<TriadVector> &third);

/// Unit tangent axis x reference, or none when its length is below 1e-10.
TRIAD_MANIPULATOR_EXPORT std::optional<TriadVector> unit_cross(const TriadVector &axis, const TriadVector &reference);

/// Model units per pixel at the depth of @p point for @p camera and a viewport @p width_px wide.
/// None when it cannot be measured (no camera, no width, a degenerate or non-finite result).
TRIAD_MANIPULATOR_EXPORT std::optional<double> scale_at_depth(const Handle(Graphic3d_Camera) &camera, int width_px,
                                                              const gp_Pnt &point);

/// The window pixel of @p point for @p camera in a window of @p width_px by @p height_px, exactly as
/// V3d_View::Convert computes it (x to the right, y downward, truncated to whole pixels).
TRIAD_MANIPULATOR_EXPORT void window_pixel(const Handle(Graphic3d_Camera) &camera, int width_px, int height_px,
                                           const gp_Pnt &point, int &xp, int &yp);

} // namespace triad

/**
 * A 3-axis manipulator drawn at a constant size on screen into an interactive context and a view that
 * belong to its owner: three arrows with a shaft along each axis, three quarter rings, and while a ring
 * is dragged a sector that shows the rotation.
 *
 * The owner forwards pointer positions (whole window pixels, x to the right, y downward) to
 * handle_hover(), handle_press(), handle_drag() and handle_release(), and calls cancel_drag() to abandon
 * a drag. An axis drag reports offsets in whole model units and never moves the manipulator: the owner
 * calls move() when it accepts the committed origin. A ring drag turns the frame live in whole degrees;
 * the release keeps the rotation and cancel_drag() puts back the frame of the press. Drag state is
 * cleared before a committed signal goes out, so a slot finds the manipulator idle.
 *
 * The manipulator keeps its on-screen size only when redrawn: the owner calls refresh() after zooming,
 * orbiting or resizing the view. It displays, updates and removes only its own presentations.
 *
 * Origin and frame are stored exactly as given (never normalised or checked): pass unit, mutually
 * orthogonal directions. Operations that draw may throw Standard_Failure from OCCT (a zero-length or
 * degenerate frame); the fields set before the failure keep their new values and the caller is expected
 * to catch it. Picking and the drag projections never throw: they fall back to fixed values.
 *
 * Signals are emitted synchronously on the GUI thread, inside the operation that causes them.
 */
class TRIAD_MANIPULATOR_EXPORT TriadManipulator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tessaly::TriadVector origin READ origin)
    Q_PROPERTY(tessaly::TriadVector x_dir READ x_dir)
    Q_PROPERTY(tessaly::TriadVector y_dir READ y_dir)
    Q_PROPERTY(tessaly::TriadVector z_dir READ z_dir)
    Q_PROPERTY(bool is_visible READ is_visible)
    Q_PROPERTY(bool is_dragging_axis READ is_dragging_axis)
    Q_PROPERTY(bool is_dragging_ring READ is_dragging_ring)
    Q_PROPERTY(double drag_offset READ drag_offset)
    Q_PROPERTY(int drag_start_x READ drag_start_x)
    Q_PROPERTY(int drag_start_y READ drag_start_y)

public:
    /**
     * Creates a hidden manipulator that draws into @p context and converts through @p view, neither of
     * which it owns. Either may be null: without a context nothing is drawn; without a view the scale is
     * 1 model unit per pixel and picking finds nothing.
     */
    TriadManipulator(const Handle(AIS_InteractiveContext) &context, const Handle(V3d_View) &view,
                     QObject *parent = nullptr);
    /// Removes the manipulator's own presentations from the context without updating the viewer; the
    /// owner's next redraw no longer shows them.
    ~TriadManipulator() override;

    /// Stores @p origin and the frame unchanged, becomes visible and redraws. A running drag and the
    /// hover highlight are left alone.
    void show(const tessaly::TriadVector &origin, const tessaly::TriadVector &x_dir,
              const tessaly::TriadVector &y_dir, const tessaly::TriadVector &z_dir);
    /// Removes every presentation of the manipulator, ends a running drag without a signal (a frame
    /// turned by a ring drag stays turned) and becomes hidden. Origin and frame stay.
    void hide();
    /// Stores a new origin; redraws when visible.
    void move(const tessaly::TriadVector &origin);
    /// Stores a new frame unchanged; redraws when visible.
    void set_orientation(const tessaly::TriadVector &x_dir, const tessaly::TriadVector &y_dir,
                         const tessaly::TriadVector &z_dir);
    /// Sets the world axes as the frame; redraws when visible.
    void reset_orientation();
    /// Stores @p origin and the world axes as the frame without redrawing, whatever the visibility.
    void reset_frame(const tessaly::TriadVector &origin = {});
    /// Redraws at the current view scale when visible; does nothing when hidden.
    void refresh();
    /// Removes the rotation sector, if shown, and updates the viewer; otherwise does nothing.
    void clear_rotation_arc();
    /// Moves the arrows, rings and shafts that exist now (not the rotation sector) to @p z_layer_id and
    /// updates the viewer. The layer is not remembered: presentations created later start in the
    /// context's default layer.
    void set_z_layer(Graphic3d_ZLayerId z_layer_id);

    /// Starts a drag when (sx, sy) is within reach of an arrow tip (tested first) or a ring. Returns
    /// true when a drag started; false when hidden or nothing is hit.
    bool handle_press(int sx, int sy);
    /// Picks at (sx, sy), moves the highlight and emits hover_changed() when the tag changed. Returns
    /// "x", "y", "z", "ring_xy", "ring_yz", "ring_xz", or none.
    std::optional<QString> handle_hover(int sx, int sy);
    /// Advances the running drag to (sx, sy), measured from the press; does nothing without a drag.
    void handle_drag(int sx, int sy);
    /// Commits the running drag; does nothing without a drag.
    void handle_release();
    /// Abandons the running drag (a ring drag restores the frame of the press) and emits
    /// drag_cancelled(); does nothing without a drag.
    void cancel_drag();

    /// Where the manipulator stands.
    tessaly::TriadVector origin() const { return _origin; }
    /// The frame's x direction; turns live during a ring drag.
    tessaly::TriadVector x_dir() const { return _x_dir; }
    /// The frame's y direction; turns live during a ring drag.
    tessaly::TriadVector y_dir() const { return _y_dir; }
    /// The frame's z direction; turns live during a ring drag.
    tessaly::TriadVector z_dir() const { return _z_dir; }
    /// True from show() to hide().
    bool is_visible() const { return _is_visible; }
    /// True while an axis drag runs.
    bool is_dragging_axis() const { return _drag_axis.has_value(); }
    /// True while a ring drag runs.
    bool is_dragging_ring() const { return _drag_ring_axis.has_value(); }
    /// Offset of the latest update of the running axis drag, in whole model units; 0.0 otherwise.
    double drag_offset() const { return _drag_current_offset; }
    /// Pixel of the latest press that started a drag (0 before any).
    int drag_start_x() const { return _drag_start_x; }
    /// Pixel of the latest press that started a drag (0 before any).
    int drag_start_y() const { return _drag_start_y; }

Q_SIGNALS:
    /// An arrow tip was pressed; @p axis is that arrow's direction.
    void axis_drag_started(const tessaly::TriadVector &axis);
    /// The axis drag moved: @p offset in whole model units since the press, and the preview point
    /// origin + offset * axis.
    void axis_drag_updated(double offset, const tessaly::TriadVector &preview);
    /// The axis drag ended at @p new_origin; the manipulator itself has not moved.
    void axis_drag_committed(const tessaly::TriadVector &new_origin);
    /// A ring was pressed; @p ring is the letter of the frame axis it turns about: "X", "Y" or "Z".
    void ring_drag_started(const QString &ring);
    /// The ring drag turned the frame by @p angle_deg whole degrees since the press.
    void ring_drag_updated(const QString &ring, double angle_deg);
    /// The ring drag ended with the rotated frame, which the manipulator keeps.
    void ring_drag_committed(const tessaly::TriadVector &x_dir, const tessaly::TriadVector &y_dir,
                             const tessaly::TriadVector &z_dir);
    /// A running drag was abandoned through cancel_drag().
    void drag_cancelled();
    /// The element under the pointer changed; @p tag is the new hover tag or none.
    void hover_changed(const std::optional<QString> &tag);

private:
    double _compute_view_scale() const;
    void _update_trihedron();
    void _update_axis_shafts();
    void _update_rings();
    void _update_rotation_arc(double angle_deg);
    void _clear_rings();
    void _clear_axis_shafts();

    std::optional<TriadVector> _pick_axis_screen(int sx, int sy) const;
    std::optional<TriadVector> _pick_ring_screen(int sx, int sy) const;
    std::optional<QString> _get_hover_tag(int sx, int sy) const;
    void _apply_hover(const std::optional<QString> &new_hover);

    double _project_drag_onto_axis(int mouse_dx, int mouse_dy) const;
    double _project_drag_onto_ring(int mouse_dx, int mouse_dy) const;
    void _apply_triad_rotation(double angle_deg);

    Handle(AIS_InteractiveContext) _context;
    Handle(V3d_View) _view;
    TriadVector _origin;
    TriadVector _x_dir{1.0, 0.0, 0.0};
    TriadVector _y_dir{0.0, 1.0, 0.0};
    TriadVector _z_dir{0.0, 0.0, 1.0};
    Handle(AIS_Trihedron) _trihedron;
    double _trihedron_len_world = 1.5;
    Handle(AIS_Shape) _ring_xy_ais;
    Handle(AIS_Shape) _ring_yz_ais;
    Handle(AIS_Shape) _ring_xz_ais;
    Handle(AIS_Shape) _ax_x_ais;
    Handle(AIS_Shape) _ax_y_ais;
    Handle(AIS_Shape) _ax_z_ais;
    Handle(AIS_Shape) _rotation_arc_ais;
    std::optional<QString> _hovered;
    std::optional<TriadVector> _drag_axis;
    std::optional<TriadVector> _drag_ring_axis;
    QString _drag_ring_name;
    int _drag_start_x = 0;
    int _drag_start_y = 0;
    double _drag_current_offset = 0.0;
    std::optional<TriadVector> _pre_drag_x;
    std::optional<TriadVector> _pre_drag_y;
    std::optional<TriadVector> _pre_drag_z;
    bool _is_visible = false;
};

} // namespace tessaly

Q_DECLARE_METATYPE(tessaly::TriadVector)
