#pragma once

#include <tessaly/widgets/triad_manipulator_export.h>

#include <ormund/models/value_types.h>

#include <AIS_InteractiveContext.hxx>
#include <Graphic3d_ZLayerId.hxx>
#include <V3d_View.hxx>

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tessaly {

class TriadManipulatorPrivate;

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
 * Origin and frame are stored as given (never normalised): pass unit, mutually orthogonal directions.
 * A frame the manipulator cannot be drawn in (a direction that is not finite or shorter than 1e-9, or z
 * parallel to x) and an origin that is not finite are refused with a logged warning, and the previous
 * ones are kept. No operation throws: a presentation that cannot be built at the current size (after an
 * extreme zoom) keeps its previous shape, with a debug message; any other failure is logged as a warning.
 * Picking and the drag projections fall back to fixed values.
 *
 * Signals are emitted synchronously on the GUI thread, inside the operation that causes them.
 */
class TRIAD_MANIPULATOR_EXPORT TriadManipulator : public QObject
{
    Q_OBJECT

public:
    /**
     * Creates a hidden manipulator that draws into @p context and converts through @p view, neither of
     * which it owns. Either may be null: without a context nothing is drawn; without a view the scale is
     * 1 model unit per pixel and picking finds nothing.
     */
    TriadManipulator(const Handle(AIS_InteractiveContext) & context, const Handle(V3d_View) & view,
                     QObject *parent = nullptr);
    /// Removes the manipulator's own presentations from the context without updating the viewer; the
    /// owner's next redraw no longer shows them.
    ~TriadManipulator() override;

    /// Stores @p origin and the frame unchanged, becomes visible and redraws. A running drag and the
    /// hover highlight are left alone. A frame or origin the manipulator refuses changes nothing.
    void show(const ormund::Vec3 &origin, const ormund::Vec3 &x_dir, const ormund::Vec3 &y_dir,
              const ormund::Vec3 &z_dir);
    /// Removes every presentation of the manipulator, ends a running drag without a signal (a frame
    /// turned by a ring drag stays turned) and becomes hidden. Origin and frame stay.
    void hide();
    /// Stores a new origin; redraws when visible.
    void move(const ormund::Vec3 &origin);
    /// Stores a new frame unchanged; redraws when visible.
    void set_orientation(const ormund::Vec3 &x_dir, const ormund::Vec3 &y_dir, const ormund::Vec3 &z_dir);
    /// Sets the world axes as the frame; redraws when visible.
    void reset_orientation();
    /// Stores @p origin and the world axes as the frame without redrawing, whatever the visibility.
    void reset_frame(const ormund::Vec3 &origin = {});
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
    ormund::Vec3 origin() const;
    /// The frame's x direction; turns live during a ring drag.
    ormund::Vec3 x_dir() const;
    /// The frame's y direction; turns live during a ring drag.
    ormund::Vec3 y_dir() const;
    /// The frame's z direction; turns live during a ring drag.
    ormund::Vec3 z_dir() const;
    /// True from show() to hide().
    bool is_visible() const;
    /// True while an axis drag runs.
    bool is_dragging_axis() const;
    /// True while a ring drag runs.
    bool is_dragging_ring() const;
    /// Offset of the latest update of the running axis drag, in whole model units; 0.0 otherwise.
    double drag_offset() const;
    /// Pixel of the latest press that started a drag (0 before any).
    int drag_start_x() const;
    /// Pixel of the latest press that started a drag (0 before any).
    int drag_start_y() const;

Q_SIGNALS:
    /// An arrow tip was pressed; @p axis is that arrow's direction.
    void axis_drag_started(const ormund::Vec3 &axis);
    /// The axis drag moved: @p offset in whole model units since the press, and the preview point
    /// origin + offset * axis.
    void axis_drag_updated(double offset, const ormund::Vec3 &preview);
    /// The axis drag ended at @p new_origin; the manipulator itself has not moved.
    void axis_drag_committed(const ormund::Vec3 &new_origin);
    /// A ring was pressed; @p ring is the letter of the frame axis it turns about: "X", "Y" or "Z".
    void ring_drag_started(const QString &ring);
    /// The ring drag turned the frame by @p angle_deg whole degrees since the press.
    void ring_drag_updated(const QString &ring, double angle_deg);
    /// The ring drag ended with the rotated frame, which the manipulator keeps.
    void ring_drag_committed(const ormund::Vec3 &x_dir, const ormund::Vec3 &y_dir, const ormund::Vec3 &z_dir);
    /// A running drag was abandoned through cancel_drag().
    void drag_cancelled();
    /// The element under the pointer changed; @p tag is the new hover tag or none.
    void hover_changed(const std::optional<QString> &tag);

private:
    std::unique_ptr<TriadManipulatorPrivate> const d;
};

} // namespace tessaly
