// Pure computations of the 3D viewport: cursors, whole units, readout texts, picking
// geometry and Euler angles.

#include <tessaly/widgets/solid_viewport_maths_p.h>
#include <tessaly/widgets/overlay_label_p.h>
#include <tessaly/widgets/pointer_rules_p.h>

#include <ormund/support/whole_units.h>

#include <QChar>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tessaly::viewport {

namespace {

// Margin kept between a readout and the viewport's edges.
constexpr int OVERLAY_MARGIN_PX = 5;
// Below this |ray . normal| a pick ray counts as parallel to the fallback plane.
constexpr double PARALLEL_EPSILON = 1e-10;
// Below this |cos y| the Euler angles are in gimbal lock.
constexpr double GIMBAL_EPSILON = 1e-6;
// The public angles are in degrees while the standard trigonometric functions take radians, so
// these factors are applied on the way in and on the way out.
constexpr double PI = 3.14159265358979323846;
constexpr double RADIANS_PER_DEGREE = PI / 180.0;
constexpr double DEGREES_PER_RADIAN = 180.0 / PI;

double dot(const ormund::Vec3 &a, const ormund::Vec3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

std::optional<Qt::CursorShape> hover_cursor(const std::optional<QString> &tag)
{
    if (!tag) {
        return std::nullopt;
    }
    // The comparison is case-sensitive: only lower-case axis letters count as arrows, and any
    // other tag gets the hand.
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
    return ormund::fixed_point(value, 2);
}

QString no_decimals(double value)
{
    return ormund::fixed_point(value, 0);
}

QString coordinate_text(const ormund::Vec3 &point)
{
    // The three texts are passed in one arg call, so they are substituted together and inserted
    // text is not searched for further place markers.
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

// Chooses an offset from the anchor by kind of readout, then leaves the edge margin to
// overlay_label::corner. For an 80 by 20 box at anchor (100, 50), the coordinate readout's corner
// is (116, 22) before that limit.
QPoint readout_corner(Readout which, const QPoint &anchor, const QSize &box, const QSize &viewport)
{
    QPoint offset;
    switch (which) {
    case Readout::Coordinate:
        offset = QPoint(16, -box.height() - 8);
        break;
    case Readout::Segment:
        // Integer halves: a box 81 px wide is shifted left by 40.
        offset = QPoint(-box.width() / 2, -box.height() / 2);
        break;
    case Readout::Rotation:
        offset = QPoint(12, 12);
        break;
    }
    return overlay_label::corner(anchor, offset, box, viewport, OVERLAY_MARGIN_PX);
}

// Solves (ray_point + t * ray_dir - plane_origin) . normal = 0 for t. From (0, 0, 10) along (0, 0,
// -2) to the plane z = 0, denom is -2 and t is -10 / -2 = 5, which gives (0, 0, 0). Neither vector
// needs unit length for the point to be right, but their lengths do scale the parallel test.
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
    // Strictly greater, so a point level with the eye does not count as in front. Only the sign
    // matters, so view_dir need not be a unit vector.
    return dot(from_eye, view_dir) > 0.0;
}

std::optional<int> nearest_within(const QList<QPoint> &pixels, const QPoint &cursor, int radius)
{
    std::optional<int> best;
    double best_distance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < pixels.size(); ++i) {
        const double d = std::hypot(double(viewer_core::pixel_difference(pixels.at(i).x(), cursor.x())),
                                    double(viewer_core::pixel_difference(pixels.at(i).y(), cursor.y())));
        // The strict comparison with the best so far keeps the lowest index on a tie: with
        // distances 5, 3 and 3 and radius 4, the result is index 1.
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
    // Each braced group is one column of the matrix. frame_to_euler_xyz reads single entries back,
    // such as -sin y from x_dir.z, so the two functions must change together.
    return {{cz * cy, sz * cy, -sy},
            {cz * sy * sx - sz * cx, sz * sy * sx + cz * cx, cy * sx},
            {cz * sy * cx + sz * sx, sz * sy * cx - cz * sx, cy * cx}};
}

// Inverts euler_xyz_to_frame. Several angle triples can describe one frame, so the result may
// differ from the angles put in while giving the same axes.
ormund::Vec3 frame_to_euler_xyz(const Frame &frame)
{
    double sin_y = -frame.x_dir.z;
    // Rounding can push the sine slightly past 1 or -1, where asin returns NaN. Written this way
    // round, the comparison also turns a NaN input into 1.
    sin_y = sin_y < 1.0 ? sin_y : 1.0;
    sin_y = sin_y > -1.0 ? sin_y : -1.0;
    const double ry = std::asin(sin_y);
    double rx = 0.0;
    double rz = 0.0;
    if (std::abs(std::cos(ry)) > GIMBAL_EPSILON) {
        // Both arguments carry the factor cos y, which is not negative for y from asin, so it
        // cancels and atan2 finds the right quadrant.
        rx = std::atan2(frame.y_dir.z, frame.z_dir.z);
        rz = std::atan2(frame.x_dir.y, frame.x_dir.x);
    } else {
        // With cos y near zero the entries used above vanish, and only a combination of x and z
        // can be recovered. At y = 90 it is x - z, so (30, 90, 10) comes back as (20, 90, 0); at y
        // = -90 it is x + z.
        rx = std::atan2(-frame.z_dir.y, frame.y_dir.y);
    }
    return {rx * DEGREES_PER_RADIAN, ry * DEGREES_PER_RADIAN, rz * DEGREES_PER_RADIAN};
}

} // namespace tessaly::viewport
