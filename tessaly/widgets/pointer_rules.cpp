/*
 * Classifies pointer and wheel input for the viewers and does the coordinate arithmetic in 64
 * bits, so that a difference of two ints is exact before it is compared or narrowed.
 */
#include <tessaly/widgets/pointer_rules_p.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessaly::viewer_core {

namespace {

int clamped(qint64 value)
{
    // The cast follows the clamp, so 3000000000 becomes 2147483647 instead of wrapping.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

qint64 pixel_difference(int from, int to)
{
    return qint64(to) - qint64(from);
}

QPoint pixel_step(const QPoint &previous, const QPoint &current)
{
    return {clamped(pixel_difference(previous.x(), current.x())), clamped(pixel_difference(previous.y(), current.y()))};
}

bool is_drag_step(const QPoint &previous, const QPoint &current)
{
    // Each axis is tested alone: a step from (0, 0) to (2, 2) is no drag here, while
    // is_beyond_drag_start() measures about 2.83 px for it and says yes.
    return std::abs(pixel_difference(previous.x(), current.x())) > CLICK_STEP_PX
        || std::abs(pixel_difference(previous.y(), current.y())) > CLICK_STEP_PX;
}

bool is_beyond_drag_start(int start_x, int start_y, int x, int y)
{
    return std::hypot(double(pixel_difference(start_x, x)), double(pixel_difference(start_y, y))) > CLICK_RADIUS_PX;
}

bool replaces_selection(Qt::KeyboardModifiers modifiers)
{
    return !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier));
}

double wheel_zoom_factor(int angle_delta_y)
{
    return angle_delta_y > 0 ? 1.2 : 0.8;
}

int offset_clamped(int value, qint64 offset)
{
    return clamped(qint64(value) + offset);
}

} // namespace tessaly::viewer_core
