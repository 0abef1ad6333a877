#pragma once

#include <ormund/ormund_export.h>

#include <QHashFunctions>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>
#include <type_traits>

/// The core model package: enumerations, records, services and registries shared by
/// every widget of the library.
namespace ormund {
Q_NAMESPACE_EXPORT(ORMUND_EXPORT)

/// Kind of a managed shape; value strings are the lower-case member names.
enum class ShapeType {
    BOX,
    SPHERE,
    CYLINDER,
    CONE,
    TORUS,
    RECTANGLE,
    CIRCLE,
    POLYLINE,
    UNION,
    SUBTRACTION,
    ARRAY,
    FILLET,
    CORNER_ROUND,
    POLYLINE_ROUND,
    EXTRUDE,
    PLANE,
    SKETCH,
    LINE,
    ARC,
    SKETCH_POLYLINE,
    IMPORTED,
    FACE,
};
Q_ENUM_NS(ShapeType)

/// What a click picks.
enum class SelectionMode { VOLUME, SURFACE, EDGE, VERTEX };
Q_ENUM_NS(SelectionMode)

/// How shapes are drawn.
enum class DisplayMode { WIREFRAME, SHADED, BOTH };
Q_ENUM_NS(DisplayMode)

/// Camera projection.
enum class ProjectionType { PERSPECTIVE, ORTHOGRAPHIC };
Q_ENUM_NS(ProjectionType)

/// Standard views.
enum class ViewDirection { ISO, TOP, BOTTOM, RIGHT, LEFT, FRONT, BACK };
Q_ENUM_NS(ViewDirection)

/// Tools of the sketch canvas.
enum class DrawingTool { SELECT, MOVE, LINE, RECTANGLE, CIRCLE, ARC, POLYLINE };
Q_ENUM_NS(DrawingTool)

/// The three standard reference planes.
enum class StandardPlane { XZ, XY, YZ };
Q_ENUM_NS(StandardPlane)

/// Value string of a member ("box", "volume", "both", "iso", ...); empty for a value that
/// is no member.
ORMUND_EXPORT QString to_value(ShapeType value);
ORMUND_EXPORT QString to_value(SelectionMode value);
ORMUND_EXPORT QString to_value(DisplayMode value);
ORMUND_EXPORT QString to_value(ProjectionType value);
ORMUND_EXPORT QString to_value(ViewDirection value);
ORMUND_EXPORT QString to_value(DrawingTool value);
ORMUND_EXPORT QString to_value(StandardPlane value);

/// Whether @p value is a member of its enumeration; a value cast from any other integer
/// (`SelectionMode(42)`) is not.
template<typename E>
bool is_member(E value)
{
    return !to_value(value).isEmpty();
}

/// The member whose value string is exactly @p value, or none when no member has it.
template<typename E>
std::optional<E> from_value(const QString &value);

template<>
ORMUND_EXPORT std::optional<ShapeType> from_value<ShapeType>(const QString &value);
template<>
ORMUND_EXPORT std::optional<SelectionMode> from_value<SelectionMode>(const QString &value);
template<>
ORMUND_EXPORT std::optional<DisplayMode> from_value<DisplayMode>(const QString &value);
template<>
ORMUND_EXPORT std::optional<ProjectionType> from_value<ProjectionType>(const QString &value);
template<>
ORMUND_EXPORT std::optional<ViewDirection> from_value<ViewDirection>(const QString &value);
template<>
ORMUND_EXPORT std::optional<DrawingTool> from_value<DrawingTool>(const QString &value);
template<>
ORMUND_EXPORT std::optional<StandardPlane> from_value<StandardPlane>(const QString &value);

/// Hash of an enumeration member, so that members can key a QHash or fill a QSet.
template<typename E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
constexpr size_t qHash(E value, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<std::underlying_type_t<E>>(value), seed);
}

/// Volume shapes: BOX, SPHERE, CYLINDER, CONE, TORUS, UNION, SUBTRACTION, ARRAY,
/// FILLET, EXTRUDE, IMPORTED.
ORMUND_EXPORT extern const QSet<ShapeType> VOLUME_SHAPE_TYPES;
/// Shapes that can be extruded: RECTANGLE, CIRCLE, POLYLINE, CORNER_ROUND,
/// POLYLINE_ROUND, FACE, SKETCH.
ORMUND_EXPORT extern const QSet<ShapeType> EXTRUDE_SOURCE_TYPES;
/// Shapes that can be decomposed: UNION, SUBTRACTION.
ORMUND_EXPORT extern const QSet<ShapeType> DECOMPOSABLE_SHAPE_TYPES;

/// Membership tests of the three sets; a shape without a type is in none of them.
ORMUND_EXPORT bool is_volume_type(std::optional<ShapeType> type);
ORMUND_EXPORT bool is_extrude_source_type(std::optional<ShapeType> type);
ORMUND_EXPORT bool is_decomposable_type(std::optional<ShapeType> type);

} // namespace ormund
