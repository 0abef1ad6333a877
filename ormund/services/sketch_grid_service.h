#pragma once

#include <ormund/models/shape_properties.h>
#include <ormund/ormund_export.h>

#include <TopoDS_Shape.hxx>

#include <QPointF>

#include <memory>

namespace ormund {

class SketchService;

/// Grid lines and snapping of a sketch plane.
///
/// A grid is a compound of straight edges on the plane, square around the plane's
/// origin: lines of constant u and of constant v at every multiple of the spacing
/// from -extent to +extent (extent is the half-width), each running the full width.
/// A grid that would need more than MAX_LINES_PER_SIDE lines on one side of the
/// origin keeps the MAX_LINES_PER_SIDE lines nearest to it, and its square shrinks to
/// their reach. A spacing or extent that is not a finite number greater than 0 gives
/// no grid (null). The plane is read as SketchService reads it.
class ORMUND_EXPORT SketchGridService
{
public:
    /// Lines per side of the origin that a grid holds at most.
    static constexpr int MAX_LINES_PER_SIDE = 1000;

    /// A grid service over @p sketch_service, which gives the plane's axes; a null one
    /// is replaced by a service of the grid's own.
    explicit SketchGridService(std::shared_ptr<const SketchService> sketch_service);
    ~SketchGridService();

    /// The minor grid: a line at every multiple of @p spacing.
    TopoDS_Shape create_minor_grid(const PlaneProperties &plane_props, double spacing, double extent = 500.0) const;

    /// The major grid: a line at every multiple of @p spacing × @p major_factor; null
    /// when @p major_factor is less than 1.
    TopoDS_Shape create_major_grid(const PlaneProperties &plane_props, double spacing, int major_factor = 5,
                                   double extent = 500.0) const;

    /// (@p u, @p v) moved to the nearest multiple of @p spacing on each axis (a tie
    /// goes to the even multiple; never -0.0). Unchanged when @p spacing is not a
    /// finite number greater than 0.
    QPointF snap_point(double u, double v, double spacing) const;

    /// The sketch service the grid uses.
    std::shared_ptr<const SketchService> sketch_service() const;

private:
    TopoDS_Shape grid(const PlaneProperties &plane_props, double step, double extent) const;

    std::shared_ptr<const SketchService> _sketch_service;
};

} // namespace ormund
