#include <tessaly/widgets/model_outline_rows.h>

#include <tessaly/resources/glyph_source.h>
#include <tessaly/resources/glyph_source_cache.h>

#include <array>
#include <cstddef>
#include <iterator>

namespace tessaly {
namespace {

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

// The type icons that get_icon() gave in one state of its default colour and cache; a
// null icon is one not asked for yet (or whose resource was missing, which get_icon()
// does not keep either).
struct TypeIcons {
    DefaultIconState state;
    std::array<QIcon, TYPE_COUNT> by_type;
};

} // namespace

QIcon _get_icon_for_type(std::optional<ormund::ShapeType> shape_type)
{
    const std::size_t slot = shape_type ? std::size_t(*shape_type) : TYPE_COUNT;
    if (slot >= TYPE_COUNT) {
        return QIcon();
    }
    // get_icon() gives the same icon again while its state stays the same: ask it once
    // per state (an application palette, a clearing of its cache), not for every row.
    static TypeIcons icons{_default_icon_state(), {}};
    if (const DefaultIconState state = _default_icon_state(); state != icons.state) {
        icons = {state, {}};
    }
    QIcon &icon = icons.by_type[slot];
    if (icon.isNull()) {
        icon = get_icon(QLatin1String(SHAPE_TYPE_ICON_NAMES[slot].icon_name));
    }
    return icon;
}

} // namespace tessaly
