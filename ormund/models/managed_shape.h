#pragma once

#include <ormund/enums.h>
#include <ormund/models/shape_properties.h>
#include <ormund/models/value_types.h>
#include <ormund/ormund_export.h>

#include <TopoDS_Shape.hxx>

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>
#include <optional>

namespace ormund {

struct ManagedShape;
/// How registries hold and hand out shape records.
using ManagedShapePtr = std::shared_ptr<const ManagedShape>;

/// The registries' record of one shape.
struct ORMUND_EXPORT ManagedShape {
    QString shape_id;
    /// Kind of the shape; none for a shape of no known kind.
    std::optional<ShapeType> shape_type;
    QString name;
    /// The displayable shape; null when there is nothing to show.
    TopoDS_Shape shape;
    /// Colour of the shape; none for the default colour.
    std::optional<Color> color;
    ShapePropertiesPtr properties;
    /// Child records (the operands of a boolean, the cells of an array, ...).
    QList<ManagedShapePtr> components;
    /// Id of the parent record; none at top level ("" is a different value).
    std::optional<QString> parent_id;
};

/// The core's default shape colour.
inline constexpr Color DEFAULT_SHAPE_COLOR{0.62, 0.72, 0.86};

} // namespace ormund

Q_DECLARE_METATYPE(ormund::ManagedShapePtr)
