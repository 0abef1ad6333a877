#pragma once

// Pure helpers of the manipulator's screen maths, free of any view. Internal to the
// triad_manipulator library and its tests; not installed.

#include <tessaly/widgets/triad_manipulator_export.h>

#include <ormund/models/value_types.h>

#include <Graphic3d_Camera.hxx>
#include <gp_Pnt.hxx>
#include <gp_XYZ.hxx>

#include <optional>

namespace tessaly::triad {

inline gp_XYZ to_xyz(const ormund::Vec3 &v)
{
    return gp_XYZ(v.x, v.y, v.z);
}

inline ormund::Vec3 to_vec3(const gp_XYZ &v)
{
    return {v.X(), v.Y(), v.Z()};
}

/// Exact equality, coordinate by coordinate.
inline bool same(const gp_XYZ &a, const gp_XYZ &b)
{
    return a.X() == b.X() && a.Y() == b.Y() && a.Z() == b.Z();
}

/// Whether every coordinate of @p v is finite.
bool is_finite(const gp_XYZ &v);

/// Whether the manipulator can be drawn in the frame (@p x, @p y, @p z): every direction
/// finite and not shorter than 1e-9, and z not parallel to x (the arrows' placement needs
/// both). Directions need not be unit or orthogonal otherwise.
bool is_drawable_frame(const gp_XYZ &x, const gp_XYZ &y, const gp_XYZ &z);

/// Signed length in pixels of the pointer offset (dx, dy) along the screen direction (sdx, sdy).
/// None when the screen direction is shorter than 0.001 px.
std::optional<double> offset_along(double dx, double dy, double sdx, double sdy);

/// Angle in degrees for a pointer offset (dx, dy) along a ring whose screen tangent (sdx, sdy) spans one
/// ring radius: one radius of motion along the tangent is one radian. None when the tangent is shorter
/// than 0.001 px.
std::optional<double> ring_angle_deg(double dx, double dy, double sdx, double sdy);

/// Euclidean distance between two pixels.
double pixel_distance(double x1, double y1, double x2, double y2);

/// Sample @p index of @p intervals along the quarter ring of radius @p radius about @p origin, from
/// origin + radius * a (index 0) to origin + radius * b (index == intervals).
gp_XYZ ring_sample(const gp_XYZ &origin, double radius, const gp_XYZ &a, const gp_XYZ &b, int index, int intervals);

/// The first of @p candidates that is set and not nearly parallel to @p axis (|dot| < 0.9), used as the
/// reference direction of a ring drag. None when no candidate qualifies.
std::optional<gp_XYZ> ring_reference_direction(const gp_XYZ &axis, const std::optional<gp_XYZ> &first,
                                               const std::optional<gp_XYZ> &second, const std::optional<gp_XYZ> &third);

/// Unit tangent axis x reference, or none when its length is below 1e-10.
std::optional<gp_XYZ> unit_cross(const gp_XYZ &axis, const gp_XYZ &reference);

/// Model units per pixel at the depth of @p point for @p camera and a viewport @p width_px wide.
/// None when it cannot be measured (no camera, no width, a degenerate or non-finite result).
std::optional<double> scale_at_depth(const Handle(Graphic3d_Camera) & camera, int width_px, const gp_Pnt &point);

/// The window pixel of @p point for @p camera in a window of @p width_px by @p height_px, exactly as
/// V3d_View::Convert computes it (x to the right, y downward, truncated to whole pixels).
void window_pixel(const Handle(Graphic3d_Camera) & camera, int width_px, int height_px, const gp_Pnt &point, int &xp,
                  int &yp);

} // namespace tessaly::triad
