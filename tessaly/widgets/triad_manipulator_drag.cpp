// The drag lifecycle: axis drags (translation) and ring drags (rotation of the frame).

#include <tessaly/widgets/triad_manipulator.h>

#include "triad_manipulator_p.h"

#include <ormund/support/error_guard.h>
#include <ormund/support/whole_units.h>

#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

namespace tessaly {

using namespace triad;

// Answers whether a drag has begun. The flag is assigned only after press() returns, so an
// exception inside it leaves false. A hidden manipulator takes no press.
bool TriadManipulator::handle_press(int sx, int sy)
{
    if (!d->is_visible)
        return false;
    bool started = false;
    ormund::guarded(lcTriadManipulator(), "handle_press", [&] { started = d->press(sx, sy); });
    return started;
}

// Tests the arrows before the rings, so where both lie under the pointer the arrow wins. The hover
// highlight is dropped before the drag state is stored and the start signal goes out.
bool TriadManipulatorPrivate::press(int sx, int sy)
{
    if (const std::optional<Grip> arrow = pick_axis_screen(sx, sy)) {
        apply_hover(std::nullopt);
        const gp_XYZ axis = frame[std::size_t(row(*arrow).a)];
        axis_drag = AxisDrag{axis, 0.0};
        drag_start_x = sx;
        drag_start_y = sy;
        Q_EMIT q->axis_drag_started(to_vec3(axis));
        return true;
    }

    const std::optional<Grip> ring = pick_ring_screen(sx, sy);
    if (!ring)
        return false;
    apply_hover(std::nullopt);
    // The frame is stored by value: drag() turns the live frame, while this copy stays the base of
    // each rotation and what cancel() puts back.
    ring_drag = RingDrag{*ring, frame[std::size_t(rotation_axis(*ring))], frame};
    drag_start_x = sx;
    drag_start_y = sy;
    Q_EMIT q->ring_drag_started(QString::fromLatin1(row(*ring).letter));
    return true;
}

void TriadManipulator::handle_drag(int sx, int sy)
{
    ormund::guarded(lcTriadManipulator(), "handle_drag", [&] { d->drag(sx, sy); });
}

// Measures from the press position rather than from the previous event, so rounding errors do not
// add up over a long drag. An axis drag leaves the origin alone and only reports where it would
// land; a ring drag turns the frame straight away.
void TriadManipulatorPrivate::drag(int sx, int sy)
{
    const double dx = double(sx) - drag_start_x;
    const double dy = double(sy) - drag_start_y;
    if (axis_drag) {
        const double offset = ormund::round_whole(project_drag_onto_axis(dx, dy));
        axis_drag->offset = offset;
        Q_EMIT q->axis_drag_updated(offset, to_vec3(origin + axis_drag->axis * offset));
    } else if (ring_drag) {
        const double angle = ormund::round_whole(project_drag_onto_ring(dx, dy));
        const QString letter = QString::fromLatin1(row(ring_drag->ring).letter);
        // The rotation comes first because it redraws through update_trihedron(), which refreshes
        // trihedron_len_world, and the sector takes its radius from that length.
        apply_triad_rotation(angle);
        update_rotation_arc(angle);
        Q_EMIT q->ring_drag_updated(letter, angle);
    }
}

void TriadManipulator::handle_release()
{
    ormund::guarded(lcTriadManipulator(), "handle_release", [this] { d->release(); });
}

// Ends the drag by reporting its result. The new origin is only sent, not stored here. Drag state
// is cleared before the signal, so a slot sees no drag running.
void TriadManipulatorPrivate::release()
{
    if (axis_drag) {
        // With origin (10, 0, 0), axis (1, 0, 0) and a last offset of 5 this gives (15, 0, 0); a
        // press without any movement gives the origin itself.
        const gp_XYZ new_origin = origin + axis_drag->axis * axis_drag->offset;
        axis_drag.reset();
        Q_EMIT q->axis_drag_committed(to_vec3(new_origin));
    } else if (ring_drag) {
        const Frame turned = frame;
        ring_drag.reset();
        q->clear_rotation_arc();
        Q_EMIT q->ring_drag_committed(to_vec3(turned[0]), to_vec3(turned[1]), to_vec3(turned[2]));
    }
}

void TriadManipulator::cancel_drag()
{
    ormund::guarded(lcTriadManipulator(), "cancel_drag", [this] { d->cancel(); });
}

// A ring drag has already changed the frame, so it must be restored and redrawn; an axis drag has
// changed nothing but its own state, and dropping that is enough. With no drag running no signal
// is sent.
void TriadManipulatorPrivate::cancel()
{
    if (ring_drag) {
        frame = ring_drag->pre_frame;
        ring_drag.reset();
        q->clear_rotation_arc();
        update_trihedron();
        Q_EMIT q->drag_cancelled();
    } else if (axis_drag) {
        axis_drag.reset();
        Q_EMIT q->drag_cancelled();
    }
}

// Projects the pointer offset onto the arrow's screen direction and converts pixels to model
// units. If the arrow runs from (100, 100) to (200, 100) on screen and the scale is 0.1, an offset
// of (30, 40) counts as 30 px, hence 3.0. Horizontal motion alone is used without a view, after a
// failed conversion, or when the arrow points almost straight along the line of sight.
double TriadManipulatorPrivate::project_drag_onto_axis(double mouse_dx, double mouse_dy) const
{
    const double scale = compute_view_scale();
    const double fallback = mouse_dx * scale;
    if (view.IsNull() || !axis_drag)
        return fallback;
    double projected = fallback;
    ormund::catching(
        [&] {
            const PixelProjector to_pixel(view);
            const auto [orig_sx, orig_sy] = to_pixel(origin);
            const auto [tip_sx, tip_sy] = to_pixel(origin + axis_drag->axis * trihedron_len_world);
            if (const auto pixels =
                    offset_along(mouse_dx, mouse_dy, double(tip_sx) - orig_sx, double(tip_sy) - orig_sy))
                projected = *pixels * scale;
        },
        [](const ormund::ErrorReport &) {});
    return projected;
}

// Treats motion along the ring's screen tangent as rotation. If one radius of tangent covers 60
// px, moving 60 px along it is one radian, about 57.3 degrees. The fallback counts horizontal
// motion at half a degree per pixel, so 40 px gives 20 degrees.
double TriadManipulatorPrivate::project_drag_onto_ring(double mouse_dx, double mouse_dy) const
{
    const double fallback = mouse_dx * ROTATION_DEG_PER_PX;
    if (view.IsNull() || !ring_drag)
        return fallback;
    double angle = fallback;
    ormund::catching(
        [&] {
            const gp_XYZ &n = ring_drag->axis;
            const Frame &pre = ring_drag->pre_frame;
            const double radius = trihedron_len_world * RING_RADIUS_RATIO;
            // The frame of the press is used, not the live one, so the tangent does not turn along
            // with the drag it measures.
            const std::optional<gp_XYZ> reference = ring_reference_direction(n, pre[0], pre[1], pre[2]);
            const std::optional<gp_XYZ> tangent = reference ? unit_cross(n, *reference) : std::nullopt;
            if (!tangent)
                return;
            const PixelProjector to_pixel(view);
            const auto [orig_sx, orig_sy] = to_pixel(origin);
            const auto [t_sx, t_sy] = to_pixel(origin + *tangent * radius);
            angle =
                ring_angle_deg(mouse_dx, mouse_dy, double(t_sx) - orig_sx, double(t_sy) - orig_sy).value_or(fallback);
        },
        [](const ormund::ErrorReport &) {});
    return angle;
}

// Turns the frame of the press by the whole angle, not the current frame by a step: calls with 10
// and then 15 degrees end at 15, not 25. Passing through gp_Dir also makes the stored directions
// unit length.
void TriadManipulatorPrivate::apply_triad_rotation(double angle_deg)
{
    if (!ring_drag)
        return;
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(origin), gp_Dir(ring_drag->axis)), angle_deg * PI / 180.0);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = gp_Dir(ring_drag->pre_frame[i]).Transformed(turn).XYZ();
    update_trihedron();
}

} // namespace tessaly
