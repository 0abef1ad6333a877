// Pure computations of the 3D viewport: pointer rules, cursors and whole units.

#include <tessaly/widgets/solid_viewport_maths.h>

#include <ormund/support/whole_units.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tessaly::viewport {

namespace {

// Largest pointer step, per axis, that still belongs to a click.
constexpr int CLICK_STEP_PX = 2;
// Largest distance from the start of a manipulator drag that still belongs to a click.
constexpr double CLICK_RADIUS_PX = 2.0;

// Pixel differences in a type that holds the difference of any two ints.
qint64 difference(int from, int to)
{
    return qint64(to) - qint64(from);
}

int clamped(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

QPoint pixel_step(const QPoint &previous, const QPoint &current)
{
    return {clamped(difference(previous.x(), current.x())), clamped(difference(previous.y(), current.y()))};
}

bool is_drag_step(const QPoint &previous, const QPoint &current)
{
    return std::abs(difference(previous.x(), current.x())) > CLICK_STEP_PX
           || std::abs(difference(previous.y(), current.y())) > CLICK_STEP_PX;
}

bool is_beyond_drag_start(int start_x, int start_y, int x, int y)
{
    return std::hypot(double(difference(start_x, x)), double(difference(start_y, y))) > CLICK_RADIUS_PX;
}

bool replaces_selection(Qt::KeyboardModifiers modifiers)
{
    return !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier));
}

std::optional<Qt::CursorShape> hover_cursor(const std::optional<QString> &tag)
{
    if (!tag) {
        return std::nullopt;
    }
    if (*tag == QLatin1String("x") || *tag == QLatin1String("y") || *tag == QLatin1String("z")) {
        return Qt::SizeAllCursor;
    }
    return Qt::OpenHandCursor;
}

ormund::Vec3 round_point(const ormund::Vec3 &point)
{
    return {ormund::round_whole(point.x), ormund::round_whole(point.y), ormund::round_whole(point.z)};
}

} // namespace tessaly::viewport
