#pragma once

#include <ormund/models/value_types.h>

#include <AIS_Shape.hxx>
#include <TopoDS_Shape.hxx>

#include <QString>

#include <optional>

namespace ormund {

/// The view service's record of one displayed id.
struct ShapeInfo {
    QString shape_id;
    /// The presentation shown for the id, in the viewer's own context.
    Handle(AIS_Shape) ais_shape;
    /// The shape handed to the view service.
    TopoDS_Shape shape;
    /// The colour it was shown in; none for the default colour.
    std::optional<Color> color;
    bool visible = true;
};

} // namespace ormund
