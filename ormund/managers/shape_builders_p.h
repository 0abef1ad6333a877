#pragma once

// Internal to the core layer: the geometry of the shape registry's records. Not
// installed.

#include <ormund/enums.h>
#include <ormund/models/managed_shape.h>
#include <ormund/models/shape_properties.h>

#include <TopoDS_Shape.hxx>

#include <QList>

namespace ormund::detail {

/// Whether @p props is the property record of a @p type shape that the registry can
/// build.
bool properties_fit(ShapeType type, const ShapeProperties &props);

/// Throws OperationError, with the message that build_shape() would fail with, when a
/// @p type blend (CORNER_ROUND or POLYLINE_ROUND) cannot be built on @p components
/// whatever its radius and corners: a polyline round needs a polyline, and either round
/// a closed planar outline or face.
void check_round_source(ShapeType type, const QList<ManagedShapePtr> &components);

/// The shape of a @p type record with the properties @p props; a fillet, corner
/// round or polyline round is built on its first component. Plane records have no shape (null).
/// Throws OperationError with a message for people when the shape cannot be built.
TopoDS_Shape build_shape(ShapeType type, const ShapeProperties &props, const QList<ManagedShapePtr> &components);

} // namespace ormund::detail
