/*
 * Converts the model's enumerations to and from the short strings that name their members, and
 * groups shape types into sets. Each enumeration has one table of members and texts, and both
 * directions search that same table, so to_value() and from_value() stay in step. The
 * is_..._type() tests look a type up in the sets. A new member needs a table row here and, for a
 * shape type, a decision on which sets it joins.
 */
#include <ormund/enums.h>

#include <array>
#include <utility>

namespace ormund {
namespace {

// More rows than N do not compile, but a larger N does: the rest is filled with the enumeration's
// zero value and a null text. N therefore has to change together with the rows.
template<typename E, size_t N>
using ValueTable = std::array<std::pair<E, const char *>, N>;

// POLYLINE and SKETCH_POLYLINE are separate kinds with separate texts, so a sketch polyline read
// back from its string does not turn into a model polyline.
constexpr ValueTable<ShapeType, 22> SHAPE_TYPE_VALUES{{
    {ShapeType::BOX, "box"},
    {ShapeType::SPHERE, "sphere"},
    {ShapeType::CYLINDER, "cylinder"},
    {ShapeType::CONE, "cone"},
    {ShapeType::TORUS, "torus"},
    {ShapeType::RECTANGLE, "rectangle"},
    {ShapeType::CIRCLE, "circle"},
    {ShapeType::POLYLINE, "polyline"},
    {ShapeType::UNION, "union"},
    {ShapeType::SUBTRACTION, "subtraction"},
    {ShapeType::ARRAY, "array"},
    {ShapeType::FILLET, "fillet"},
    {ShapeType::CORNER_ROUND, "corner_round"},
    {ShapeType::POLYLINE_ROUND, "polyline_round"},
    {ShapeType::EXTRUDE, "extrude"},
    {ShapeType::PLANE, "plane"},
    {ShapeType::SKETCH, "sketch"},
    {ShapeType::LINE, "line"},
    {ShapeType::ARC, "arc"},
    {ShapeType::SKETCH_POLYLINE, "sketch_polyline"},
    {ShapeType::IMPORTED, "imported"},
    {ShapeType::FACE, "face"},
}};

constexpr ValueTable<SelectionMode, 4> SELECTION_MODE_VALUES{{
    {SelectionMode::VOLUME, "volume"},
    {SelectionMode::SURFACE, "surface"},
    {SelectionMode::EDGE, "edge"},
    {SelectionMode::VERTEX, "vertex"},
}};

constexpr ValueTable<DisplayMode, 3> DISPLAY_MODE_VALUES{{
    {DisplayMode::WIREFRAME, "wireframe"},
    {DisplayMode::SHADED, "shaded"},
    {DisplayMode::BOTH, "both"},
}};

constexpr ValueTable<ProjectionType, 2> PROJECTION_TYPE_VALUES{{
    {ProjectionType::PERSPECTIVE, "perspective"},
    {ProjectionType::ORTHOGRAPHIC, "orthographic"},
}};

constexpr ValueTable<ViewDirection, 7> VIEW_DIRECTION_VALUES{{
    {ViewDirection::ISO, "iso"},
    {ViewDirection::TOP, "top"},
    {ViewDirection::BOTTOM, "bottom"},
    {ViewDirection::RIGHT, "right"},
    {ViewDirection::LEFT, "left"},
    {ViewDirection::FRONT, "front"},
    {ViewDirection::BACK, "back"},
}};

// Texts such as "line" and "circle" also occur in the shape table; they do not clash, because the
// enumeration asked for selects the table.
constexpr ValueTable<DrawingTool, 7> DRAWING_TOOL_VALUES{{
    {DrawingTool::SELECT, "select"},
    {DrawingTool::MOVE, "move"},
    {DrawingTool::LINE, "line"},
    {DrawingTool::RECTANGLE, "rectangle"},
    {DrawingTool::CIRCLE, "circle"},
    {DrawingTool::ARC, "arc"},
    {DrawingTool::POLYLINE, "polyline"},
}};

constexpr ValueTable<StandardPlane, 3> STANDARD_PLANE_VALUES{{
    {StandardPlane::XZ, "xz"},
    {StandardPlane::XY, "xy"},
    {StandardPlane::YZ, "yz"},
}};

template<typename E, size_t N>
QString value_of(const ValueTable<E, N> &table, E member)
{
    for (const auto &[m, text] : table) {
        if (m == member)
            return QString::fromLatin1(text);
    }
    // Reached by a value cast from an integer outside the enumeration, or by a member without a
    // row. is_member() relies on this empty result, so no row may have an empty text.
    return {};
}

template<typename E, size_t N>
std::optional<E> member_of(const ValueTable<E, N> &table, const QString &value)
{
    for (const auto &[m, text] : table) {
        // The comparison is exact and case-sensitive: "box" gives BOX, while "Box" matches no row
        // and gives none.
        if (value == QLatin1String(text))
            return m;
    }
    return std::nullopt;
}

} // namespace

QString to_value(ShapeType value)
{
    return value_of(SHAPE_TYPE_VALUES, value);
}
QString to_value(SelectionMode value)
{
    return value_of(SELECTION_MODE_VALUES, value);
}
QString to_value(DisplayMode value)
{
    return value_of(DISPLAY_MODE_VALUES, value);
}
QString to_value(ProjectionType value)
{
    return value_of(PROJECTION_TYPE_VALUES, value);
}
QString to_value(ViewDirection value)
{
    return value_of(VIEW_DIRECTION_VALUES, value);
}
QString to_value(DrawingTool value)
{
    return value_of(DRAWING_TOOL_VALUES, value);
}
QString to_value(StandardPlane value)
{
    return value_of(STANDARD_PLANE_VALUES, value);
}

// from_value() has no general definition, so every enumeration needs its own specialisation;
// without one a call compiles but does not link.
template<>
std::optional<ShapeType> from_value<ShapeType>(const QString &value)
{
    return member_of(SHAPE_TYPE_VALUES, value);
}
template<>
std::optional<SelectionMode> from_value<SelectionMode>(const QString &value)
{
    return member_of(SELECTION_MODE_VALUES, value);
}
template<>
std::optional<DisplayMode> from_value<DisplayMode>(const QString &value)
{
    return member_of(DISPLAY_MODE_VALUES, value);
}
template<>
std::optional<ProjectionType> from_value<ProjectionType>(const QString &value)
{
    return member_of(PROJECTION_TYPE_VALUES, value);
}
template<>
std::optional<ViewDirection> from_value<ViewDirection>(const QString &value)
{
    return member_of(VIEW_DIRECTION_VALUES, value);
}
template<>
std::optional<DrawingTool> from_value<DrawingTool>(const QString &value)
{
    return member_of(DRAWING_TOOL_VALUES, value);
}
template<>
std::optional<StandardPlane> from_value<StandardPlane>(const QString &value)
{
    return member_of(STANDARD_PLANE_VALUES, value);
}

// Built at run time during start-up, unlike the constexpr tables, so static initialisers in other
// source files must not count on it. It shares no member with EXTRUDE_SOURCE_TYPES; PLANE, LINE,
// ARC and SKETCH_POLYLINE are in neither.
const QSet<ShapeType> VOLUME_SHAPE_TYPES{
    ShapeType::BOX,    ShapeType::SPHERE,  ShapeType::CYLINDER,    ShapeType::CONE,
    ShapeType::TORUS,  ShapeType::UNION,   ShapeType::SUBTRACTION, ShapeType::ARRAY,
    ShapeType::FILLET, ShapeType::EXTRUDE, ShapeType::IMPORTED,
};

const QSet<ShapeType> EXTRUDE_SOURCE_TYPES{
    ShapeType::RECTANGLE,      ShapeType::CIRCLE, ShapeType::POLYLINE, ShapeType::CORNER_ROUND,
    ShapeType::POLYLINE_ROUND, ShapeType::FACE,   ShapeType::SKETCH,
};

const QSet<ShapeType> DECOMPOSABLE_SHAPE_TYPES{ShapeType::UNION, ShapeType::SUBTRACTION};

bool is_volume_type(std::optional<ShapeType> type)
{
    // The optional is tested first because dereferencing an empty one is undefined; a missing type
    // gives false.
    return type && VOLUME_SHAPE_TYPES.contains(*type);
}

bool is_extrude_source_type(std::optional<ShapeType> type)
{
    return type && EXTRUDE_SOURCE_TYPES.contains(*type);
}

bool is_decomposable_type(std::optional<ShapeType> type)
{
    return type && DECOMPOSABLE_SHAPE_TYPES.contains(*type);
}

} // namespace ormund
