// The drag lifecycle: axis drags (translation) and ring drags (rotation of the frame).

#include <tessaly/widgets/triad_manipulator.h>

#include "triad_manipulator_p.h"

#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

namespace tessaly {

using namespace triad;

bool TriadManipulator::handle_press(int sx, int sy)
{
    if (!_is_visible)
        return false;

    if (const std::optional<TriadVector> axis = _pick_axis_screen(sx, sy)) {
        _apply_hover(std::nullopt);
        _drag_axis = axis;
        _drag_start_x = sx;
        _drag_start_y = sy;
        _drag_current_offset = 0.0;
        Q_EMIT axis_drag_started(*axis);
        return true;
    }

    const std::optional<TriadVector> ring = _pick_ring_screen(sx, sy);
    if (!ring)
        return false;
    _apply_hover(std::nullopt);
    _drag_ring_axis = ring;
    _drag_start_x = sx;
    _drag_start_y = sy;
    _pre_drag_x = _x_dir;
    _pre_drag_y = _y_dir;
    _pre_drag_z = _z_dir;
    if (*ring == _z_dir)
        _drag_ring_name = QStringLiteral("Z");
    else if (*ring == _x_dir)
        _drag_ring_name = QStringLiteral("X");
    else
        _drag_ring_name = QStringLiteral("Y");
    Q_EMIT ring_drag_started(_drag_ring_name);
    return true;
}

void TriadManipulator::handle_drag(int sx, int sy)
{
    const int dx = sx - _drag_start_x;
    const int dy = sy - _drag_start_y;
    if (_drag_axis) {
        const double offset = round_whole(_project_drag_onto_axis(dx, dy));
        _drag_current_offset = offset;
        Q_EMIT axis_drag_updated(offset, along(_origin, *_drag_axis, offset));
    } else if (_drag_ring_axis) {
        const double angle = round_whole(_project_drag_onto_ring(dx, dy));
        _apply_triad_rotation(angle);
        _update_rotation_arc(angle);
        Q_EMIT ring_drag_updated(_drag_ring_name, angle);
    }
}

void TriadManipulator::handle_release()
{
    if (_drag_axis) {
        const TriadVector new_origin = along(_origin, *_drag_axis, _drag_current_offset);
        _drag_axis.reset();
        _drag_current_offset = 0.0;
        Q_EMIT axis_drag_committed(new_origin);
    } else if (_drag_ring_axis) {
        const TriadVector x = _x_dir;
        const TriadVector y = _y_dir;
        const TriadVector z = _z_dir;
        _drag_ring_axis.reset();
        _pre_drag_x.reset();
        _pre_drag_y.reset();
        _pre_drag_z.reset();
        clear_rotation_arc();
        Q_EMIT ring_drag_committed(x, y, z);
    }
}

void TriadManipulator::cancel_drag()
{
    if (_drag_ring_axis) {
        if (_pre_drag_x && _pre_drag_y && _pre_drag_z) {
            _x_dir = *_pre_drag_x;
            _y_dir = *_pre_drag_y;
            _z_dir = *_pre_drag_z;
        }
        _drag_ring_axis.reset();
        _pre_drag_x.reset();
        _pre_drag_y.reset();
        _pre_drag_z.reset();
        clear_rotation_arc();
        _update_trihedron();
        Q_EMIT drag_cancelled();
    } else if (_drag_axis) {
        _drag_axis.reset();
        _drag_current_offset = 0.0;
        Q_EMIT drag_cancelled();
    }
}

double TriadManipulator::_project_drag_onto_axis(int mouse_dx, int mouse_dy) const
{
    const double scale = _compute_view_scale();
    const double fallback = mouse_dx * scale;
    if (_view.IsNull() || !_drag_axis)
        return fallback;
    try {
        const PixelProjector to_pixel(_view);
        const auto [orig_sx, orig_sy] = to_pixel(_origin);
        const auto [tip_sx, tip_sy] = to_pixel(along(_origin, *_drag_axis, _trihedron_len_world));
        const std::optional<double> pixels = offset_along(mouse_dx, mouse_dy, tip_sx - orig_sx, tip_sy - orig_sy);
        return pixels ? *pixels * scale : fallback;
    } catch (const Standard_Failure &) {
        return fallback;
    }
}

double TriadManipulator::_project_drag_onto_ring(int mouse_dx, int mouse_dy) const
{
    const double fallback = mouse_dx * ROTATION_DEG_PER_PX;
    if (_view.IsNull() || !_drag_ring_axis)
        return fallback;
    try {
        const TriadVector o = _origin;
        const TriadVector n = *_drag_ring_axis;
        const double radius = _trihedron_len_world * RING_RADIUS_RATIO;
        const std::optional<TriadVector> reference = ring_reference_direction(n, _pre_drag_x, _pre_drag_y, _pre_drag_z);
        if (!reference)
            return fallback;
        const std::optional<TriadVector> tangent = unit_cross(n, *reference);
        if (!tangent)
            return fallback;
        const PixelProjector to_pixel(_view);
        const auto [orig_sx, orig_sy] = to_pixel(o);
        const auto [t_sx, t_sy] = to_pixel(along(o, *tangent, radius));
        return ring_angle_deg(mouse_dx, mouse_dy, t_sx - orig_sx, t_sy - orig_sy).value_or(fallback);
    } catch (const Standard_Failure &) {
        return fallback;
    }
}

void TriadManipulator::_apply_triad_rotation(double angle_deg)
{
    if (!_pre_drag_x || !_drag_ring_axis)
        return;
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(to_pnt(_origin), to_dir(*_drag_ring_axis)), angle_deg * PI / 180.0);
    const std::pair<const std::optional<TriadVector> *, TriadVector *> pairs[] = {
        {&_pre_drag_x, &_x_dir},
        {&_pre_drag_y, &_y_dir},
        {&_pre_drag_z, &_z_dir},
    };
    for (const auto &[snapshot, current] : pairs) {
        if (!snapshot->has_value())
            continue;
        const gp_Dir turned = to_dir(**snapshot).Transformed(turn);
        *current = {turned.X(), turned.Y(), turned.Z()};
    }
    _update_trihedron();
}

} // namespace tessaly
