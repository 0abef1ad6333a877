/*
 * Creates and changes the figures of one sketch plane. Each create method fills a property record
 * and hands it to Private::add(), while update_shape() takes a record from the caller; both go
 * through Private::build(), which checks the numbers, puts the record on this plane and has the
 * sketch service make the shape. Only when that shape is not null is the shared registry state
 * touched, so a refused figure leaves it as it was. Stored records are replaced, not edited in
 * place.
 */
#include <ormund/managers/figure_registry.h>

#include "registry_core_p.h"

#include <ormund/models/model_space.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace ormund {
namespace {

bool within_limit(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double value) { return within_model_limit(value); });
}

bool within_limit(const QPointF &point)
{
    // The braces pick the initializer_list overload, which matches two doubles better than a
    // QPointF built from them; passing the point itself would call this function again without
    // end.
    return within_limit({point.x(), point.y()});
}

bool within_limit(const QList<QPointF> &points)
{
    // One point beyond the limit refuses the whole list. An empty list passes, so this check alone
    // does not reject a polyline without points.
    return std::all_of(points.begin(), points.end(), [](const QPointF &point) { return within_limit(point); });
}

} // namespace

class Q_DECL_HIDDEN CoreFigureRegistry::Private
{
public:
    // Null arguments are replaced here by a default plane and a service of its own, so build() can
    // dereference both without a test. Calling _state() on the owner is possible this early
    // because RegistryCore, a virtual base, is constructed before the members of
    // CoreFigureRegistry.
    Private(CoreFigureRegistry *owner, QString plane, std::shared_ptr<const PlaneProperties> plane_record,
            std::shared_ptr<const SketchService> service)
        : core(owner->_state())
        , plane_id(std::move(plane))
        , plane_props(plane_record ? std::move(plane_record) : std::make_shared<const PlaneProperties>())
        , sketch_service(service ? std::move(service) : std::make_shared<const SketchService>())
    {
    }

    // A figure as the registry stores it: its shape and its record.
    struct Figure {
        // Null when there is no figure. Test this and not props: a line with two equal points is
        // refused by the service, yet still comes back with its record.
        TopoDS_Shape shape;
        ShapePropertiesPtr props;
    };

    // `props` as a `Record` of this plane: the record itself when it carries the
    // plane's id, else a copy that does; null when it is of another kind.
    template<typename Record>
    std::shared_ptr<const Record> on_plane(const ShapePropertiesPtr &props) const
    {
        auto record = std::dynamic_pointer_cast<const Record>(props);
        if (!record || record->plane_id == plane_id)
            return record;
        // The caller may still hold the record it passed in, so the plane's id is set on a copy
        // and the original stays unchanged.
        auto copy = std::make_shared<Record>(*record);
        copy->plane_id = plane_id;
        return copy;
    }

    // The figure of a `type` record on the plane; its shape is null when `props` is
    // of another kind, has a number beyond the model limit (or the plane's origin
    // has), or the figure cannot be built.
    Figure build(ShapeType type, const ShapePropertiesPtr &props) const
    {
        const PlaneProperties &plane = *plane_props;
        const SketchService &service = *sketch_service;
        if (!within_limit({plane.origin_x, plane.origin_y, plane.origin_z}))
            return {};
        switch (type) {
        case ShapeType::LINE:
            // Two points in braces become a QList of QPointF, so both ends are checked. The record
            // returned is the one from on_plane(), not props, so that what is stored carries this
            // plane's id.
            if (const auto line = on_plane<LineProperties>(props); line && within_limit({line->p1, line->p2}))
                return {service.create_line_on_plane(plane, line->p1, line->p2), line};
            break;
        case ShapeType::ARC:
            if (const auto arc = on_plane<ArcProperties>(props); arc && within_limit({arc->start, arc->mid, arc->end}))
                return {service.create_arc_on_plane(plane, arc->start, arc->mid, arc->end), arc};
            break;
        case ShapeType::RECTANGLE:
            if (const auto rect = on_plane<RectangleProperties>(props);
                rect && within_limit({rect->local_u, rect->local_v, rect->width, rect->height}))
                return {service.create_rectangle_on_plane(plane, rect->local_u, rect->local_v, rect->width,
                                                          rect->height, rect->filled),
                        rect};
            break;
        case ShapeType::CIRCLE:
            if (const auto circle = on_plane<CircleProperties>(props);
                circle && within_limit({circle->local_u, circle->local_v, circle->radius}))
                return {service.create_circle_on_plane(plane, circle->local_u, circle->local_v, circle->radius,
                                                       circle->filled),
                        circle};
            break;
        case ShapeType::SKETCH_POLYLINE:
            if (const auto poly = on_plane<SketchPolylineProperties>(props); poly && within_limit(poly->points_uv))
                return {service.create_polyline_on_plane(plane, poly->points_uv, poly->closed, poly->filled), poly};
            break;
        // Types that are not sketch figures, such as BOX, end in the empty figure below and so are
        // refused.
        default:
            break;
        }
        return {};
    }

    // Adds a figure made from `props`; none when it cannot be built.
    std::optional<QString> add(ShapeType type, const ShapePropertiesPtr &props)
    {
        // Building comes before an id and a name are drawn, so a refused figure uses up neither.
        Figure figure = build(type, props);
        if (figure.shape.IsNull())
            return std::nullopt;
        auto record = std::make_shared<ManagedShape>();
        record->shape_id = core.names.next_id(type);
        record->shape_type = type;
        record->name = core.names.next_name(type);
        record->shape = std::move(figure.shape);
        record->properties = std::move(figure.props);
        core.append(record);
        return record->shape_id;
    }

    detail::RegistryState &core;
    QString plane_id;
    std::shared_ptr<const PlaneProperties> plane_props;
    std::shared_ptr<const SketchService> sketch_service;
};

CoreFigureRegistry::CoreFigureRegistry(const QString &plane_id, std::shared_ptr<const PlaneProperties> plane_props,
                                       std::shared_ptr<const SketchService> sketch_service)
    : _d(std::make_unique<Private>(this, plane_id, std::move(plane_props), std::move(sketch_service)))
{
}

// Defined here, where Private is complete, because unique_ptr needs the full type to delete it.
CoreFigureRegistry::~CoreFigureRegistry() = default;

QString CoreFigureRegistry::plane_id() const
{
    return _d->plane_id;
}

std::shared_ptr<const PlaneProperties> CoreFigureRegistry::plane_props() const
{
    return _d->plane_props;
}

std::shared_ptr<const SketchService> CoreFigureRegistry::sketch_service() const
{
    return _d->sketch_service;
}

bool CoreFigureRegistry::update_shape(const QString &shape_id, const ShapePropertiesPtr &new_props)
{
    const ManagedShapePtr current = _d->core.history.find(shape_id);
    if (!current || !new_props || !current->shape_type)
        return false;
    // The stored type, not the record, selects the branch in build(). A circle record given to a
    // rectangle therefore fails the cast there and yields a null shape.
    Private::Figure figure = _d->build(*current->shape_type, new_props);
    if (figure.shape.IsNull())
        return false;
    // The copy keeps the id, name and type, and whoever still holds the old record sees it
    // unchanged.
    auto record = std::make_shared<ManagedShape>(*current);
    record->properties = std::move(figure.props);
    record->shape = std::move(figure.shape);
    _d->core.replace(record);
    return true;
}

std::optional<QString> CoreFigureRegistry::create_rectangle(double u, double v, double width, double height)
{
    // For example, (10, 20, 30, 5) spans (10, 20) to (40, 25). The filled flag keeps the record's
    // default, and plane_id is left for build() to set.
    auto props = std::make_shared<RectangleProperties>();
    props->local_u = u;
    props->local_v = v;
    props->width = width;
    props->height = height;
    return _d->add(ShapeType::RECTANGLE, std::move(props));
}

std::optional<QString> CoreFigureRegistry::create_circle(double u, double v, double radius)
{
    auto props = std::make_shared<CircleProperties>();
    props->local_u = u;
    props->local_v = v;
    props->radius = radius;
    return _d->add(ShapeType::CIRCLE, std::move(props));
}

std::optional<QString> CoreFigureRegistry::create_line(const QPointF &p1, const QPointF &p2)
{
    auto props = std::make_shared<LineProperties>();
    props->p1 = p1;
    props->p2 = p2;
    return _d->add(ShapeType::LINE, std::move(props));
}

std::optional<QString> CoreFigureRegistry::create_arc(const QPointF &start, const QPointF &mid, const QPointF &end)
{
    // The middle point selects the side the arc passes: (1, 0), (0, 1), (-1, 0) gives the upper
    // half of the unit circle, and (0, -1) in the middle gives the lower half.
    auto props = std::make_shared<ArcProperties>();
    props->start = start;
    props->mid = mid;
    props->end = end;
    return _d->add(ShapeType::ARC, std::move(props));
}

std::optional<QString> CoreFigureRegistry::create_sketch_polyline(const QList<QPointF> &points, bool closed,
                                                                  bool filled)
{
    auto props = std::make_shared<SketchPolylineProperties>();
    // The points are stored as given, without repeating the first one at the end; closing is left
    // to the closed flag, which build() passes to the service.
    props->points_uv = points;
    props->closed = closed;
    props->filled = filled;
    return _d->add(ShapeType::SKETCH_POLYLINE, std::move(props));
}

} // namespace ormund
