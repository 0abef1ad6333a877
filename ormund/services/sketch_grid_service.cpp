/*
 * Builds the line grid of a sketch plane and rounds plane coordinates to it. Both grid kinds
 * differ only in their step and share one builder, which takes the u and v axes from the sketch
 * service so that the lines match shapes drawn through that service.
 */
#include <ormund/services/sketch_grid_service.h>

#include <ormund/services/sketch_service.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Builder.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>

namespace ormund {
namespace {

double snap(double value, double spacing)
{
    // With the default rounding mode ties go to the even multiple: at spacing 5, 7.5 becomes 10
    // but 2.5 becomes 0. A value of -1 rounds to -0.0, which the comparison below turns into plain
    // 0.0.
    const double snapped = std::nearbyint(value / spacing) * spacing;
    return snapped == 0.0 ? 0.0 : snapped;
}

bool positive(double value)
{
    return std::isfinite(value) && value > 0.0;
}

gp_Vec to_vec(const Vec3 &v)
{
    return {v.x, v.y, v.z};
}

} // namespace

SketchGridService::SketchGridService(std::shared_ptr<const SketchService> sketch_service)
    : _sketch_service(sketch_service ? std::move(sketch_service) : std::make_shared<const SketchService>())
{
}

SketchGridService::~SketchGridService() = default;

std::shared_ptr<const SketchService> SketchGridService::sketch_service() const
{
    return _sketch_service;
}

TopoDS_Shape SketchGridService::create_minor_grid(const PlaneProperties &plane_props, double spacing,
                                                  double extent) const
{
    return grid(plane_props, spacing, extent);
}

TopoDS_Shape SketchGridService::create_major_grid(const PlaneProperties &plane_props, double spacing, int major_factor,
                                                  double extent) const
{
    if (major_factor < 1)
        return {};
    // A zero, negative or non-finite spacing stays unusable after the multiplication, so the check
    // in grid() covers it.
    return grid(plane_props, spacing * major_factor, extent);
}

QPointF SketchGridService::snap_point(double u, double v, double spacing) const
{
    if (!positive(spacing))
        return {u, v};
    return {snap(u, spacing), snap(v, spacing)};
}

TopoDS_Shape SketchGridService::grid(const PlaneProperties &plane_props, double step, double extent) const
{
    if (!positive(step) || !positive(extent))
        return {};
    // A small allowance so that an extent that is a multiple of the step keeps its
    // outermost lines despite rounding.
    const double lines_per_side = std::floor(extent / step + 1e-9);
    // Too dense for the extent: keep the lines nearest the origin, in a smaller square.
    const bool capped = lines_per_side > MAX_LINES_PER_SIDE;
    // The limit is compared as a double, so a huge quotient never reaches the int cast, where it
    // would overflow. Extent 500 with step 0.1 asks for 5000 lines per side; the cap leaves 1000
    // and a reach of 100.
    const int count = capped ? MAX_LINES_PER_SIDE : static_cast<int>(lines_per_side);
    const double reach = capped ? count * step : extent;

    try {
        const auto [u_axis, v_axis] = _sketch_service->plane_local_axes(plane_props);
        const gp_Vec u = to_vec(u_axis);
        const gp_Vec v = to_vec(v_axis);
        const bool origin_ok = std::isfinite(plane_props.origin_x) && std::isfinite(plane_props.origin_y)
            && std::isfinite(plane_props.origin_z);
        const gp_Pnt origin =
            origin_ok ? gp_Pnt(plane_props.origin_x, plane_props.origin_y, plane_props.origin_z) : gp_Pnt();
        const auto at = [&](double pu, double pv) { return origin.Translated(u * pu + v * pv); };

        BRep_Builder builder;
        TopoDS_Compound compound;
        builder.MakeCompound(compound);
        // Extent 12 with step 5 gives offsets -10 to 10, each line running from -12 to 12. A step
        // larger than the extent leaves just the two lines through the origin. Edge() throws if an
        // edge could not be built, and the catch then drops the whole grid.
        for (int i = -count; i <= count; ++i) {
            const double offset = i * step;
            builder.Add(compound, BRepBuilderAPI_MakeEdge(at(offset, -reach), at(offset, reach)).Edge());
            builder.Add(compound, BRepBuilderAPI_MakeEdge(at(-reach, offset), at(reach, offset)).Edge());
        }
        return compound;
    } catch (const Standard_Failure &) {
        return {};
    }
}

} // namespace ormund
