#include <tessaly/widgets/model_outline_rows.h>

#include <tessaly/resources/glyph_source.h>

namespace tessaly {
namespace {

struct TypeIcon {
    ormund::ShapeType type;
    const char *icon_name;
};

// The icon of every shape type; POLYLINE and SKETCH_POLYLINE share "route".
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

} // namespace

QIcon _get_icon_for_type(std::optional<ormund::ShapeType> shape_type)
{
    if (!shape_type) {
        return QIcon();
    }
    for (const TypeIcon &entry : SHAPE_TYPE_ICON_NAMES) {
        if (entry.type == *shape_type) {
            return get_icon(QLatin1String(entry.icon_name));
        }
    }
    return QIcon();
}

} // namespace tessaly
