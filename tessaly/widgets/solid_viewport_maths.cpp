// Pure computations of the 3D viewport: pointer rules, cursors, whole units, readout texts
// picking geometry and Euler angles.

#include <tessaly/widgets/solid_viewport_maths.h>

#include <ormund/support/whole_units.h>

#include <QChar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tessaly::viewport {

namespace {

// Largest pointer step, per axis, that still belongs to a click.
constexpr int CLICK_STEP_PX = 2;
// Largest distance from the start of a manipulator drag that still belongs to a click.
constexpr double CLICK_RADIUS_PX = 2.0;
// Margin kept between a readout and the viewport's edges.
constexpr int OVERLAY_MARGIN_PX = 5;
// Below this |ray . normal| a pick ray counts as parallel to the fallback plane.
constexpr double PARALLEL_EPSILON = 1e-10;
// Below this |cos y| the Euler angles are in gimbal lock.
constexpr double GIMBAL_EPSILON = 1e-6;
constexpr double PI = 3.14159265358979323846;
constexpr double RADIANS_PER_DEGREE = PI / 180.0;
constexpr double DEGREES_PER_RADIAN = 180.0 / PI;

QString fixed(double value, const char *format)
{
    // snprintf rounds exact binary ties to even and keeps "-0.00".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer);
}

double dot(const ormund::Vec3 &a, const ormund::Vec3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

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

bool is_finite(const ormund::Vec3 &point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

double distance(const ormund::Vec3 &a, const ormund::Vec3 &b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

QString two_decimals(double value)
{
    return fixed(value, "%.2f");
}

QString no_decimals(double value)
{
    return fixed(value, "%.0f");
}

QString coordinate_text(const ormund::Vec3 &point)
{
    return QStringLiteral("X %1  Y %2  Z %3").arg(two_decimals(point.x), two_decimals(point.y), two_decimals(point.z));
}

QString segment_text(double length)
{
    return QString(QChar(0x2194)) + QLatin1Char(' ') + no_decimals(length);
}

QString rotation_text(const QString &ring, double angle_deg)
{
    return QString(QChar(0x21BB)) + QLatin1Char(' ') + ring + QLatin1String("  ") + no_decimals(angle_deg)
        + QChar(0x00B0);
}

int clamp_to_viewport(int wanted, int size, int extent)
{
    return std::max(OVERLAY_MARGIN_PX, std::min(wanted, extent - size - OVERLAY_MARGIN_PX));
}

std::optional<ormund::Vec3> plane_hit(const ormund::Vec3 &ray_point, const ormund::Vec3 &ray_dir,
                                      const ormund::Vec3 &plane_origin, const ormund::Vec3 &normal)
{
    const double denom = dot(ray_dir, normal);
    if (std::abs(denom) < PARALLEL_EPSILON) {
        return std::nullopt;
    }
    const ormund::Vec3 to_origin{plane_origin.x - ray_point.x, plane_origin.y - ray_point.y,
                                 plane_origin.z - ray_point.z};
    const double t = dot(to_origin, normal) / denom;
    return ormund::Vec3{ray_point.x + ray_dir.x * t, ray_point.y + ray_dir.y * t, ray_point.z + ray_dir.z * t};
}

bool is_in_front_of_eye(const ormund::Vec3 &point, const ormund::Vec3 &eye, const ormund::Vec3 &view_dir)
{
    const ormund::Vec3 from_eye{point.x - eye.x, point.y - eye.y, point.z - eye.z};
    return dot(from_eye, view_dir) > 0.0;
}

std::optional<int> nearest_within(const QList<QPoint> &pixels, const QPoint &cursor, int radius)
{
    std::optional<int> best;
    double best_distance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < pixels.size(); ++i) {
        const double d = std::hypot(double(cursor.x() - pixels.at(i).x()), double(cursor.y() - pixels.at(i).y()));
        if (d <= radius && d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

double radians(double degrees)
{
    return degrees * RADIANS_PER_DEGREE;
}

Frame euler_xyz_to_frame(const ormund::Vec3 &angles_deg)
{
    const double rx = radians(angles_deg.x);
    const double ry = radians(angles_deg.y);
    const double rz = radians(angles_deg.z);
    const double cx = std::cos(rx), sx = std::sin(rx);
    const double cy = std::cos(ry), sy = std::sin(ry);
    const double cz = std::cos(rz), sz = std::sin(rz);
    return {{cz * cy, sz * cy, -sy},
            {cz * sy * sx - sz * cx, sz * sy * sx + cz * cx, cy * sx},
            {cz * sy * cx + sz * sx, sz * sy * cx - cz * sx, cy * cx}};
}

ormund::Vec3 frame_to_euler_xyz(const Frame &frame)
{
    double sin_y = -frame.x_dir.z;
    sin_y = sin_y < 1.0 ? sin_y : 1.0;
    sin_y = sin_y > -1.0 ? sin_y : -1.0;
    const double ry = std::asin(sin_y);
    double rx = 0.0;
    double rz = 0.0;
    if (std::abs(std::cos(ry)) > GIMBAL_EPSILON) {
        rx = std::atan2(frame.y_dir.z, frame.z_dir.z);
        rz = std::atan2(frame.x_dir.y, frame.x_dir.x);
    } else {
        rx = std::atan2(-frame.z_dir.y, frame.y_dir.y);
    }
    return {rx * DEGREES_PER_RADIAN, ry * DEGREES_PER_RADIAN, rz * DEGREES_PER_RADIAN};
}

} // namespace tessaly::viewport
