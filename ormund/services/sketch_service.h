#pragma once

#include <ormund/models/shape_properties.h>
#include <ormund/models/value_types.h>
#include <ormund/ormund_export.h>

#include <Graphic3d_Camera.hxx>
#include <TopoDS_Shape.hxx>
#include <V3d_View.hxx>

#include <QList>
#include <QPointF>

#include <optional>
#include <utility>

namespace ormund {

/// The (u, v) point where the line of sight through the window pixel (@p x, @p y) of a
/// @p width by @p height window meets the plane, for the given camera; pixels count
/// from the top-left corner, y downward, and may be fractional. None when the window
/// has no area, the line of sight runs parallel to the plane, or (in a perspective
/// camera) the plane lies behind the eye. Works without any window.
ORMUND_EXPORT std::optional<QPointF> project_pixel_to_plane(const Handle(Graphic3d_Camera) & camera, int width,
                                                            int height, double x, double y,
                                                            const PlaneProperties &plane_props);

/// Plane geometry of a sketch: the plane's local axes and the view's up direction,
/// pixel to plane conversion, and displayable figures built from (u, v) points.
///
/// A plane's v axis is the world z axis projected onto the plane, or the world y axis
/// when the normal runs along z; its u axis is v × normal, so that u, v and the normal
/// are right-handed and, looking at the plane against its normal, u points right and v
/// up. A normal is taken as the unit vector it points along, however large or small
/// its components (see ormund::unit_vector); a zero or non-finite one as +z, an origin
/// that is not finite as the model origin.
///
/// Builders never throw: a figure that cannot be built gives a null shape.
class ORMUND_EXPORT SketchService
{
public:
    SketchService() = default;

    /// The on-screen up direction (a unit vector) for a view along the normal
    /// (@p nx, @p ny, @p nz): the plane's v axis.
    Vec3 up_vector_for_normal(double nx, double ny, double nz) const;

    /// The plane's unit u and v axes, u first.
    std::pair<Vec3, Vec3> plane_local_axes(const PlaneProperties &plane_props) const;

    /// The (u, v) point under the widget pixel (@p x, @p y) of @p view, or none when
    /// the view is null or has no window, or the pixel gives no point on the plane.
    std::optional<QPointF> screen_to_plane_coords(const Handle(V3d_View) & view, const PlaneProperties &plane_props,
                                                  double x, double y) const;

    /// An edge from @p p1 to @p p2; null when the points coincide (closer than
    /// Precision::Confusion()) or are not finite.
    TopoDS_Shape create_line_on_plane(const PlaneProperties &plane_props, const QPointF &p1, const QPointF &p2) const;

    /// A rectangle from its minimum corner (@p u, @p v): a closed wire, or a face when
    /// @p filled. Null unless @p width and @p height are finite and greater than 0.
    TopoDS_Shape create_rectangle_on_plane(const PlaneProperties &plane_props, double u, double v, double width,
                                           double height, bool filled = false) const;

    /// A circle around (@p u, @p v): a closed wire, or a face when @p filled. Null
    /// unless @p radius is finite and greater than 0.
    TopoDS_Shape create_circle_on_plane(const PlaneProperties &plane_props, double u, double v, double radius,
                                        bool filled = false) const;

    /// The arc from @p start through @p mid to @p end, as an edge. Null when two of
    /// the points coincide or the three are collinear.
    TopoDS_Shape create_arc_on_plane(const PlaneProperties &plane_props, const QPointF &start, const QPointF &mid,
                                     const QPointF &end) const;

    /// A wire through @p points; repeated consecutive points count once. Null with
    /// fewer than two distinct points or a point that is not finite. @p closed joins
    /// the last point to the first when there are at least three distinct points;
    /// @p filled then makes a face, or leaves the closed wire when the outline
    /// encloses no area.
    TopoDS_Shape create_polyline_on_plane(const PlaneProperties &plane_props, const QList<QPointF> &points,
                                          bool closed = false, bool filled = false) const;
};

} // namespace ormund
