/*
 * Turns plane coordinates (u, v) into OCCT edges, wires and faces, and screen pixels back into
 * plane coordinates. The shape builders, the pixel projection and plane_local_axes all derive the
 * same frame from the plane's origin and normal, so a picked point can be passed straight to a
 * builder for the same plane. Builders and projection answer unusable input and OCCT failures with
 * a null shape or no value. Points no further apart than Precision::Confusion() count as one.
 */
#include <ormund/services/sketch_service.h>

#include <ormund/models/model_space.h>

#include <Aspect_Window.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>

namespace ormund {
namespace {

// A normal whose z component exceeds this (in size) runs along z.
constexpr double ALONG_Z = 1.0 - 1e-9;

bool finite(double value)
{
    return std::isfinite(value);
}

bool finite(const QPointF &p)
{
    return finite(p.x()) && finite(p.y());
}

// The unit normal of (nx, ny, nz); +z for a zero or non-finite one.
gp_Dir unit_normal(double nx, double ny, double nz)
{
    const std::optional<Vec3> n = unit_vector({nx, ny, nz});
    return n ? gp_Dir(n->x, n->y, n->z) : gp_Dir(0.0, 0.0, 1.0);
}

// The plane's unit axes: u, v and the normal.
struct PlaneFrame {
    gp_Pnt origin;
    gp_Dir u;
    gp_Dir v;
    gp_Dir normal;

    gp_Pnt point(double pu, double pv) const { return origin.Translated(gp_Vec(u) * pu + gp_Vec(v) * pv); }
};

// The v axis is world up with its part along the normal removed, which leaves the steepest upward
// direction within the plane. For a normal along z nothing of world z would remain and gp_Dir
// throws on a zero vector, so world y stands in. A normal of (1, 0, 0) gives v = (0, 0, 1); a
// normal of (0, 0, -1) gives v = (0, 1, 0).
gp_Dir v_axis_for(const gp_Dir &normal)
{
    const gp_Vec world_up = std::abs(normal.Z()) > ALONG_Z ? gp_Vec(0.0, 1.0, 0.0) : gp_Vec(0.0, 0.0, 1.0);
    const gp_Vec n(normal);
    return gp_Dir(world_up - n * world_up.Dot(n));
}

PlaneFrame frame_of(const PlaneProperties &props)
{
    PlaneFrame frame;
    const bool origin_ok = finite(props.origin_x) && finite(props.origin_y) && finite(props.origin_z);
    // One non-finite coordinate discards all three, and the plane then passes through the world
    // origin.
    frame.origin = origin_ok ? gp_Pnt(props.origin_x, props.origin_y, props.origin_z) : gp_Pnt();
    frame.normal = unit_normal(props.normal_x, props.normal_y, props.normal_z);
    frame.v = v_axis_for(frame.normal);
    // The order of this product makes u, v and the normal right-handed: normal +z with v = +y
    // gives u = +x, while normal -z gives u = -x. Swapping the operands would mirror every sketch.
    frame.u = frame.v.Crossed(frame.normal);
    return frame;
}

Vec3 to_vec3(const gp_Dir &d)
{
    return {d.X(), d.Y(), d.Z()};
}

// Whether all corners lie on one line (an outline that encloses no area).
bool collinear(const QList<gp_Pnt> &corners)
{
    const gp_Pnt &first = corners.constFirst();
    // Needs at least one corner, since constFirst() reads the list unchecked. Taking the farthest
    // corner gives the longest baseline, so the direction is not decided by two corners that
    // happen to lie close together.
    gp_Pnt farthest = first;
    for (const gp_Pnt &corner : corners) {
        if (corner.Distance(first) > farthest.Distance(first))
            farthest = corner;
    }
    const gp_Vec axis(first, farthest);
    if (axis.Magnitude() <= Precision::Confusion())
        return true;
    const gp_Dir direction(axis);
    for (const gp_Pnt &corner : corners) {
        // The direction has unit length, so the size of the cross product is the corner's distance
        // from the line. For corners (0, 0), (4, 0) and (4, 3) the baseline is 5 long and (4, 0)
        // lies 2.4 off it, so they are not collinear.
        if (gp_Vec(first, corner).Crossed(gp_Vec(direction)).Magnitude() > Precision::Confusion())
            return false;
    }
    return true;
}

TopoDS_Shape face_or_wire(const TopoDS_Wire &wire, bool filled)
{
    if (!filled)
        return wire;
    // The true argument accepts planar surfaces only. If no face can be built, the caller still
    // gets the outline.
    BRepBuilderAPI_MakeFace face(wire, Standard_True);
    return face.IsDone() ? TopoDS_Shape(face.Face()) : TopoDS_Shape(wire);
}

} // namespace

std::optional<QPointF> project_pixel_to_plane(const Handle(Graphic3d_Camera) & camera, int width, int height, double x,
                                              double y, const PlaneProperties &plane_props)
{
    if (camera.IsNull() || width <= 0 || height <= 0 || !finite(x) || !finite(y))
        return std::nullopt;
    try {
        // Normalised device coordinates as V3d_View::Convert computes them.
        const double ndc_x = 2.0 * x / width - 1.0;
        // Pixel rows count downwards and device coordinates upwards, hence the flip. At height
        // 600, row 599 maps to -1 and row 0 to about 0.997.
        const double ndc_y = 2.0 * (height - 1 - y) / height - 1.0;
        const gp_Pnt near_point = camera->UnProject(gp_Pnt(ndc_x, ndc_y, -1.0));
        const gp_Pnt far_point = camera->UnProject(gp_Pnt(ndc_x, ndc_y, 1.0));
        const gp_Vec direction(near_point, far_point);
        if (direction.Magnitude() < Precision::Confusion())
            return std::nullopt;

        const PlaneFrame frame = frame_of(plane_props);
        const gp_Vec normal(frame.normal);
        const double along = direction.Dot(normal);
        // Scaling the limit by the ray's length makes this a test of the angle alone: a ray
        // practically parallel to the plane has no usable intersection, and dividing by its tiny
        // component would blow up.
        if (std::abs(along) < 1e-12 * direction.Magnitude())
            return std::nullopt;

        // Perspective rays all leave the eye, so a negative t means the plane is hit behind the
        // viewer and is refused. Parallel rays have no such origin, so hits in front of the near
        // plane are accepted too.
        const gp_Pnt start = camera->IsOrthographic() ? near_point : camera->Eye();
        // The direction is not normalised, so t counts near-to-far lengths. From an eye at z = 10
        // towards the plane z = 0 with direction (0, 0, -5), t is -10 / -5 = 2.
        const double t = gp_Vec(start, frame.origin).Dot(normal) / along;
        if (!camera->IsOrthographic() && t < 0.0)
            return std::nullopt;
        const gp_Vec offset(frame.origin, start.Translated(direction * t));
        const QPointF uv(offset.Dot(gp_Vec(frame.u)), offset.Dot(gp_Vec(frame.v)));
        if (!finite(uv))
            return std::nullopt;
        return uv;
    } catch (const Standard_Failure &) {
        return std::nullopt;
    }
}

Vec3 SketchService::up_vector_for_normal(double nx, double ny, double nz) const
{
    return to_vec3(v_axis_for(unit_normal(nx, ny, nz)));
}

std::pair<Vec3, Vec3> SketchService::plane_local_axes(const PlaneProperties &plane_props) const
{
    const PlaneFrame frame = frame_of(plane_props);
    return {to_vec3(frame.u), to_vec3(frame.v)};
}

std::optional<QPointF> SketchService::screen_to_plane_coords(const Handle(V3d_View) & view,
                                                             const PlaneProperties &plane_props, double x,
                                                             double y) const
{
    if (view.IsNull())
        return std::nullopt;
    try {
        const Handle(Aspect_Window) &window = view->Window();
        if (window.IsNull())
            return std::nullopt;
        int width = 0;
        int height = 0;
        window->Size(width, height);
        // A window of zero width or height is refused by the projection itself, before it divides
        // by either.
        return project_pixel_to_plane(view->Camera(), width, height, x, y, plane_props);
    } catch (const Standard_Failure &) {
        return std::nullopt;
    }
}

TopoDS_Shape SketchService::create_line_on_plane(const PlaneProperties &plane_props, const QPointF &p1,
                                                 const QPointF &p2) const
{
    if (!finite(p1) || !finite(p2))
        return {};
    try {
        const PlaneFrame frame = frame_of(plane_props);
        const gp_Pnt a = frame.point(p1.x(), p1.y());
        const gp_Pnt b = frame.point(p2.x(), p2.y());
        if (a.Distance(b) <= Precision::Confusion())
            return {};
        BRepBuilderAPI_MakeEdge edge(a, b);
        return edge.IsDone() ? TopoDS_Shape(edge.Edge()) : TopoDS_Shape();
    } catch (const Standard_Failure &) {
        return {};
    }
}

TopoDS_Shape SketchService::create_rectangle_on_plane(const PlaneProperties &plane_props, double u, double v,
                                                      double width, double height, bool filled) const
{
    if (!finite(u) || !finite(v) || !finite(width) || !finite(height) || width <= Precision::Confusion()
        || height <= Precision::Confusion())
        return {};
    try {
        const PlaneFrame frame = frame_of(plane_props);
        // Sizes are positive by now, so (u, v) is the corner with the smallest coordinates and the
        // outline runs counter-clockwise seen from the normal's side. The last argument closes it.
        BRepBuilderAPI_MakePolygon polygon(frame.point(u, v), frame.point(u + width, v),
                                           frame.point(u + width, v + height), frame.point(u, v + height),
                                           Standard_True);
        if (!polygon.IsDone())
            return {};
        return face_or_wire(polygon.Wire(), filled);
    } catch (const Standard_Failure &) {
        return {};
    }
}

TopoDS_Shape SketchService::create_circle_on_plane(const PlaneProperties &plane_props, double u, double v,
                                                   double radius, bool filled) const
{
    if (!finite(u) || !finite(v) || !finite(radius) || radius <= Precision::Confusion())
        return {};
    try {
        const PlaneFrame frame = frame_of(plane_props);
        // Passing u as the reference direction fixes where the circle begins: radius 2 around (1,
        // 3) starts and ends at (3, 3).
        const gp_Circ circle(gp_Ax2(frame.point(u, v), frame.normal, frame.u), radius);
        BRepBuilderAPI_MakeEdge edge(circle);
        if (!edge.IsDone())
            return {};
        BRepBuilderAPI_MakeWire wire(edge.Edge());
        if (!wire.IsDone())
            return {};
        return face_or_wire(wire.Wire(), filled);
    } catch (const Standard_Failure &) {
        return {};
    }
}

TopoDS_Shape SketchService::create_arc_on_plane(const PlaneProperties &plane_props, const QPointF &start,
                                                const QPointF &mid, const QPointF &end) const
{
    if (!finite(start) || !finite(mid) || !finite(end))
        return {};
    try {
        const PlaneFrame frame = frame_of(plane_props);
        const gp_Pnt a = frame.point(start.x(), start.y());
        const gp_Pnt b = frame.point(mid.x(), mid.y());
        const gp_Pnt c = frame.point(end.x(), end.y());
        const double tolerance = Precision::Confusion();
        // Start and end must differ as well, because three points with two of them equal do not
        // determine a circle. Three distinct points on one line fail later, at IsDone().
        if (a.Distance(b) <= tolerance || b.Distance(c) <= tolerance || a.Distance(c) <= tolerance)
            return {};
        GC_MakeArcOfCircle arc(a, b, c);
        if (!arc.IsDone())
            return {};
        BRepBuilderAPI_MakeEdge edge(arc.Value());
        return edge.IsDone() ? TopoDS_Shape(edge.Edge()) : TopoDS_Shape();
    } catch (const Standard_Failure &) {
        return {};
    }
}

TopoDS_Shape SketchService::create_polyline_on_plane(const PlaneProperties &plane_props, const QList<QPointF> &points,
                                                     bool closed, bool filled) const
{
    try {
        const PlaneFrame frame = frame_of(plane_props);
        QList<gp_Pnt> corners;
        corners.reserve(points.size());
        for (const QPointF &p : points) {
            if (!finite(p))
                return {};
            const gp_Pnt corner = frame.point(p.x(), p.y());
            // Repeated points are dropped because a polygon side needs two distinct ends. The
            // comparison is with the last corner kept, not the last point read.
            if (corners.isEmpty() || corners.constLast().Distance(corner) > Precision::Confusion())
                corners.append(corner);
        }
        // Callers may repeat the first point to close the outline. Close() adds that side itself,
        // so (0, 0), (4, 0), (4, 3), (0, 0) is reduced to three corners.
        if (closed && corners.size() > 2
            && corners.constLast().Distance(corners.constFirst()) <= Precision::Confusion())
            corners.removeLast();
        if (corners.size() < 2)
            return {};

        BRepBuilderAPI_MakePolygon polygon;
        for (const gp_Pnt &corner : corners)
            polygon.Add(corner);
        // Two corners stay an open line even when closed is set, since the closing side would only
        // run back over the first.
        const bool closing = closed && corners.size() > 2;
        if (closing)
            polygon.Close();
        if (!polygon.IsDone())
            return {};
        // The order of the tests matters: closing guarantees the corners that collinear() reads.
        // An outline without area comes back as a wire even when a fill was requested.
        return face_or_wire(polygon.Wire(), closing && filled && !collinear(corners));
    } catch (const Standard_Failure &) {
        return {};
    }
}

} // namespace ormund
