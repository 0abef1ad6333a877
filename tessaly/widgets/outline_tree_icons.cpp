// The type icons of the outline rows.
#include <tessaly/widgets/outline_tree_p.h>

#include <tessaly/resources/glyph_source.h>

#include <array>
#include <cstddef>
#include <iterator>

namespace tessaly {
namespace {

// Maps a shape type to its icon through a constant table in which a row's index equals the
// enumerator's value, so finding a name takes a bounds check and an array access. That order is
// checked at compile time. The first lookup of a listed type converts all names to QString, and
// later lookups reuse them.
struct TypeIcon {
    ormund::ShapeType type;
    const char *icon_name;
};

// The icon of every shape type, in the order of the enumeration; POLYLINE and
// SKETCH_POLYLINE share "route".
constexpr TypeIcon SHAPE_TYPE_ICON_NAMES[] = {
    {ormund::ShapeType::BOX, "box"},
    {ormund::ShapeType::SPHERE, "globe"},
    {ormund::ShapeType::CYLINDER, "cylinder"},
    {ormund::ShapeType::CONE, "cone"},
    {ormund::ShapeType::TORUS, "torus"},
    {ormund::ShapeType::RECTANGLE, "rectangle-horizontal"},
    {ormund::ShapeType::CIRCLE, "circle"},
    {ormund::ShapeType::POLYLINE, "route"},
    {ormund::ShapeType::UNION, "combine"},
    {ormund::ShapeType::SUBTRACTION, "eclipse"},
    {ormund::ShapeType::ARRAY, "grid-3x3"},
    {ormund::ShapeType::FILLET, "radius"},
    {ormund::ShapeType::CORNER_ROUND, "squircle"},
    {ormund::ShapeType::POLYLINE_ROUND, "spline-pointer"},
    {ormund::ShapeType::EXTRUDE, "arrow-up-from-line"},
    {ormund::ShapeType::PLANE, "layers"},
    {ormund::ShapeType::SKETCH, "drafting-compass"},
    {ormund::ShapeType::LINE, "slash"},
    {ormund::ShapeType::ARC, "spline"},
    {ormund::ShapeType::SKETCH_POLYLINE, "route"},
    {ormund::ShapeType::IMPORTED, "import"},
    {ormund::ShapeType::FACE, "vector-square"},
};

constexpr std::size_t TYPE_COUNT = std::size(SHAPE_TYPE_ICON_NAMES);

// Swapping two rows, or leaving one out before the end, shifts an enumerator off its index and
// stops the build: with CONE missing, TORUS (4) would sit at index 3.
constexpr bool in_enumeration_order()
{
    for (std::size_t i = 0; i < TYPE_COUNT; ++i) {
        if (std::size_t(SHAPE_TYPE_ICON_NAMES[i].type) != i) {
            return false;
        }
    }
    return true;
}
static_assert(in_enumeration_order(), "the table is indexed by shape type");

} // namespace

QIcon _get_icon_for_type(std::optional<ormund::ShapeType> shape_type)
{
    // No type becomes one past the last row, 22 for the 22 rows here, so the check below covers it
    // together with values beyond the table.
    const std::size_t slot = shape_type ? std::size_t(*shape_type) : TYPE_COUNT;
    if (slot >= TYPE_COUNT) {
        return QIcon();
    }
    // Initialised once, on the first call that gets past the check.
    static const std::array<QString, TYPE_COUNT> icon_names = [] {
        std::array<QString, TYPE_COUNT> names;
        for (std::size_t i = 0; i < TYPE_COUNT; ++i) {
            names[i] = QLatin1String(SHAPE_TYPE_ICON_NAMES[i].icon_name);
        }
        return names;
    }();
    // get_icon() keeps what it rendered: asking it again for every row costs a look-up.
    return get_icon(icon_names[slot]);
}

} // namespace tessaly
