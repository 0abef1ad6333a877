// Picking for the polyline modes: a 3D point under a pixel and a polyline vertex near a pixel.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_maths_p.h>
#include <tessaly/widgets/solid_viewport_p.h>

#include <ormund/services/selection_service.h>

#include <Graphic3d_Camera.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <gp_Lin.hxx>

namespace tessaly {

namespace {

// Tolerance of the surface intersection, and the line range it covers on both sides of
// the ray's point.
constexpr double INTERSECTION_TOLERANCE = 1e-6;
constexpr double RAY_RANGE = 1e10;

struct Ray {
    ormund::Vec3 point;
    ormund::Vec3 direction;
};

Ray pick_ray(const Handle(V3d_View) & view, int x, int y)
{
    Standard_Real px = 0.0, py = 0.0, pz = 0.0, dx = 0.0, dy = 0.0, dz = 0.0;
    view->ConvertWithProj(x, y, px, py, pz, dx, dy, dz);
    return {{px, py, pz}, {dx, dy, dz}};
}

ormund::Vec3 vec3(const gp_XYZ &xyz)
{
    return {xyz.X(), xyz.Y(), xyz.Z()};
}

/// Whether the camera sees @p point: in a perspective view a point behind the eye is
/// not seen, though the pick line runs through it.
bool seen(const Handle(V3d_View) & view, const ormund::Vec3 &point)
{
    if (!viewport::is_finite(point)) {
        return false;
    }
    const Handle(Graphic3d_Camera) &camera = view->Camera();
    return camera->IsOrthographic()
        || viewport::is_in_front_of_eye(point, vec3(camera->Eye().XYZ()), vec3(camera->Direction().XYZ()));
}

} // namespace

std::optional<ormund::Vec3> SolidViewportPrivate::pick_3d_point(int x, int y)
{
    // A pixel means nothing without a window, and a pixel detection would crash there.
    if (view.IsNull() || !view->IfWindow() || !selection_service) {
        return std::nullopt;
    }

    std::optional<ormund::Vec3> picked;
    selection_service->move_to(x, y, view, false);
    if (context->HasDetected()) {
        const Handle(AIS_Shape) detected = Handle(AIS_Shape)::DownCast(context->DetectedInteractive());
        ormund::catching(
            [&] {
                if (detected.IsNull()) {
                    return;
                }
                const Ray ray = pick_ray(view, x, y);
                IntCurvesFace_ShapeIntersector intersector;
                intersector.Load(detected->Shape(), INTERSECTION_TOLERANCE);
                intersector.Perform(gp_Lin(gp_Pnt(ray.point.x, ray.point.y, ray.point.z),
                                           gp_Dir(ray.direction.x, ray.direction.y, ray.direction.z)),
                                    -RAY_RANGE, RAY_RANGE);
                // Hits come sorted along the line; the first the camera sees is the pick.
                for (int i = 1; i <= intersector.NbPnt() && !picked; ++i) {
                    const ormund::Vec3 hit = vec3(intersector.Pnt(i).XYZ());
                    if (seen(view, hit)) {
                        picked = hit;
                    }
                }
            },
            [](const ormund::ErrorReport &) {});
    }
    if (picked) {
        return picked;
    }

    ormund::catching(
        [&] {
            const Ray ray = pick_ray(view, x, y);
            const auto hit = viewport::plane_hit(ray.point, ray.direction, gizmo->origin(), gizmo->z_dir());
            if (hit && seen(view, *hit)) {
                picked = hit;
            }
        },
        [](const ormund::ErrorReport &) {});
    return picked;
}

std::optional<int> SolidViewportPrivate::pick_vertex_screen(int sx, int sy)
{
    if (view.IsNull() || !view->IfWindow() || polyline.points.isEmpty()) {
        return std::nullopt;
    }
    std::optional<int> found;
    ormund::catching(
        [&] {
            QList<QPoint> pixels;
            pixels.reserve(polyline.points.size());
            for (const ormund::Vec3 &p : polyline.points) {
                pixels.append(project(p));
            }
            found = viewport::nearest_within(pixels, QPoint(sx, sy), VERTEX_PICK_PX);
        },
        [](const ormund::ErrorReport &) {});
    return found;
}

} // namespace tessaly
