#pragma once

// Pure computations of the 3D viewport, free of any widget or view. Internal to the
// solid_viewport library and its tests (which link its objects); not installed.

#include <ormund/models/value_types.h>

#include <TopoDS_Shape.hxx>

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <Qt>

#include <optional>

namespace tessaly::viewport {

/// Cursor over a manipulator hover tag: an arrow moves, a ring turns; none for no tag.
std::optional<Qt::CursorShape> hover_cursor(const std::optional<QString> &tag);

/// A point rounded per coordinate to whole model units, ties to the even one.
ormund::Vec3 round_point(const ormund::Vec3 &point);

/// Whether all three coordinates are finite.
bool is_finite(const ormund::Vec3 &point);

/// Straight-line distance between two points.
double distance(const ormund::Vec3 &a, const ormund::Vec3 &b);

// Polylines

/// An open wire through @p points, built in time linear in their number: one straight edge
/// per pair of consecutive points at least 1e-10 apart, in order. Points within OCCT's
/// confusion tolerance of an earlier vertex share it, as BRepBuilderAPI_MakeWire joins
/// them, so a wire that ends where it starts is closed. None when no edge can be made.
std::optional<TopoDS_Shape> polyline_wire(const QList<ormund::Vec3> &points);

// Readouts

/// @p value in fixed-point notation with two decimals, ties to even on the exact value,
/// the minus sign kept for a negative value shown as zero ("-0.00").
QString two_decimals(double value);
/// @p value in fixed-point notation without decimals (2.5 gives "2", 3.5 gives "4").
QString no_decimals(double value);
/// Text of the coordinate readout: "X 12.00  Y -3.00  Z 0.00".
QString coordinate_text(const ormund::Vec3 &point);
/// Text of the segment readout: a left-right arrow, a blank and the whole length.
QString segment_text(double length);
/// Text of the rotation readout: a clockwise arrow, a blank, the ring letter, two blanks,
/// the whole angle and the degree sign.
QString rotation_text(const QString &ring, double angle_deg);
/// The readouts that follow a point of the view.
enum class Readout {
    /// The coordinate readout: 16 px right of the point, its bottom 8 px above it.
    Coordinate,
    /// The segment readout: centred on the point (the segment's middle).
    Segment,
    /// The rotation readout: 12 px right of and below the point (the manipulator's origin).
    Rotation,
};
/// Top-left corner of the readout @p which, of size @p box, following the viewport pixel
/// @p anchor in a viewport of size @p viewport: at least 5 px from every edge, the left
/// and top edges winning. The anchor may lie anywhere in the int range.
QPoint readout_corner(Readout which, const QPoint &anchor, const QSize &box, const QSize &viewport);

// Picking

/// The point where the line through @p ray_point along @p ray_dir meets the plane through
/// @p plane_origin normal to @p normal; none when the line is parallel to it
/// (|ray_dir . normal| < 1e-10). The point may lie behind @p ray_point.
std::optional<ormund::Vec3> plane_hit(const ormund::Vec3 &ray_point, const ormund::Vec3 &ray_dir,
                                      const ormund::Vec3 &plane_origin, const ormund::Vec3 &normal);
/// Whether @p point lies on the side of @p eye that the view direction @p view_dir points to.
bool is_in_front_of_eye(const ormund::Vec3 &point, const ormund::Vec3 &eye, const ormund::Vec3 &view_dir);
/// Index of the pixel of @p pixels nearest to @p cursor within @p radius px (inclusive);
/// the lowest index among equally near ones; none when no pixel is that near.
std::optional<int> nearest_within(const QList<QPoint> &pixels, const QPoint &cursor, int radius);

// Rotations

/// @p degrees in radians.
double radians(double degrees);

/// The axes of a rotated frame: the columns of its rotation matrix.
struct Frame {
    ormund::Vec3 x_dir;
    ormund::Vec3 y_dir;
    ormund::Vec3 z_dir;
};

/// The frame of XYZ Euler angles in degrees (@p angles_deg x, y, z): the columns of
/// Rz * Ry * Rx, a turn about the fixed X axis, then Y, then Z.
Frame euler_xyz_to_frame(const ormund::Vec3 &angles_deg);
/// The XYZ Euler angles in degrees of a rotation @p frame (taken as orthonormal and
/// right-handed, not checked): x and z in -180..180, y in -90..90. In gimbal lock
/// (|cos y| <= 1e-6) z is 0 and x carries the whole turn about the locked axis.
ormund::Vec3 frame_to_euler_xyz(const Frame &frame);

} // namespace tessaly::viewport
