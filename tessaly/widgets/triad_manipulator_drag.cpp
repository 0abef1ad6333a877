// The drag lifecycle: axis drags (translation) and ring drags (rotation of the frame).

#include <tessaly/widgets/triad_manipulator.h>

#include "triad_manipulator_p.h"

#include <ormund/support/whole_units.h>

#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

namespace tessaly {

using namespace triad;

bool TriadManipulator::handle_press(int sx, int sy)
{
    if (!d->is_visible)
        return false;

    if (const std::optional<Grip> arrow = d->pick_axis_screen(sx, sy)) {
        d->apply_hover(std::nullopt);
        const gp_XYZ axis = d->frame[std::size_t(row(*arrow).a)];
        d->axis_drag = TriadManipulatorPrivate::AxisDrag{axis, 0.0};
        d->drag_start_x = sx;
        d->drag_start_y = sy;
        Q_EMIT axis_drag_started(to_vec3(axis));
        return true;
    }

    const std::optional<Grip> ring = d->pick_ring_screen(sx, sy);
    if (!ring)
        return false;
    d->apply_hover(std::nullopt);
    d->ring_drag = TriadManipulatorPrivate::RingDrag{*ring, d->frame[std::size_t(rotation_axis(*ring))], d->frame};
    d->drag_start_x = sx;
    d->drag_start_y = sy;
    Q_EMIT ring_drag_started(QString::fromLatin1(row(*ring).letter));
    return true;
}

void TriadManipulator::handle_drag(int sx, int sy)
{
    const double dx = double(sx) - d->drag_start_x;
    const double dy = double(sy) - d->drag_start_y;
    if (d->axis_drag) {
        const double offset = ormund::round_whole(d->project_drag_onto_axis(dx, dy));
        d->axis_drag->offset = offset;
        Q_EMIT axis_drag_updated(offset, to_vec3(d->origin + d->axis_drag->axis * offset));
    } else if (d->ring_drag) {
        const double angle = ormund::round_whole(d->project_drag_onto_ring(dx, dy));
        const QString letter = QString::fromLatin1(row(d->ring_drag->ring).letter);
        d->apply_triad_rotation(angle);
        d->update_rotation_arc(angle);
        Q_EMIT ring_drag_updated(letter, angle);
    }
}

void TriadManipulator::handle_release()
{
    if (d->axis_drag) {
        const gp_XYZ new_origin = d->origin + d->axis_drag->axis * d->axis_drag->offset;
        d->axis_drag.reset();
        Q_EMIT axis_drag_committed(to_vec3(new_origin));
    } else if (d->ring_drag) {
        const TriadManipulatorPrivate::Frame frame = d->frame;
        d->ring_drag.reset();
        clear_rotation_arc();
        Q_EMIT ring_drag_committed(to_vec3(frame[0]), to_vec3(frame[1]), to_vec3(frame[2]));
    }
}

void TriadManipulator::cancel_drag()
{
    if (d->ring_drag) {
        d->frame = d->ring_drag->pre_frame;
        d->ring_drag.reset();
        clear_rotation_arc();
        d->update_trihedron();
        Q_EMIT drag_cancelled();
    } else if (d->axis_drag) {
        d->axis_drag.reset();
        Q_EMIT drag_cancelled();
    }
}

double TriadManipulatorPrivate::project_drag_onto_axis(double mouse_dx, double mouse_dy) const
{
    const double scale = compute_view_scale();
    const double fallback = mouse_dx * scale;
    if (view.IsNull() || !axis_drag)
        return fallback;
    try {
        const PixelProjector to_pixel(view);
        const auto [orig_sx, orig_sy] = to_pixel(origin);
        const auto [tip_sx, tip_sy] = to_pixel(origin + axis_drag->axis * trihedron_len_world);
        const std::optional<double> pixels =
            offset_along(mouse_dx, mouse_dy, double(tip_sx) - orig_sx, double(tip_sy) - orig_sy);
        return pixels ? *pixels * scale : fallback;
    } catch (const Standard_Failure &) {
        return fallback;
    }
}

double TriadManipulatorPrivate::project_drag_onto_ring(double mouse_dx, double mouse_dy) const
{
    const double fallback = mouse_dx * ROTATION_DEG_PER_PX;
    if (view.IsNull() || !ring_drag)
        return fallback;
    try {
        const gp_XYZ &n = ring_drag->axis;
        const Frame &pre = ring_drag->pre_frame;
        const double radius = trihedron_len_world * RING_RADIUS_RATIO;
        const std::optional<gp_XYZ> reference = ring_reference_direction(n, pre[0], pre[1], pre[2]);
        if (!reference)
            return fallback;
        const std::optional<gp_XYZ> tangent = unit_cross(n, *reference);
        if (!tangent)
            return fallback;
        const PixelProjector to_pixel(view);
        const auto [orig_sx, orig_sy] = to_pixel(origin);
        const auto [t_sx, t_sy] = to_pixel(origin + *tangent * radius);
        return ring_angle_deg(mouse_dx, mouse_dy, double(t_sx) - orig_sx, double(t_sy) - orig_sy).value_or(fallback);
    } catch (const Standard_Failure &) {
        return fallback;
    }
}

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
