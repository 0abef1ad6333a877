/*
 * Builds new shape records, puts blends in the place of their source, and recolours or rebuilds
 * records already held. Public methods hand a lambda to the private part, which runs it through
 * the core state so that an OperationError thrown inside becomes a reported failure. Inside the
 * lambda the geometry is built first, then a fresh record is filled in, and only then is the
 * core's list changed by an append or a replace. Slow work additionally passes through the
 * overridable scope hook.
 */
#include <ormund/managers/shape_registry.h>

#include "registry_core_p.h"
#include "shape_builders_p.h"

#include <Standard_Failure.hxx>

#include <cmath>
#include <utility>

namespace ormund {

using detail::OperationError;

class Q_DECL_HIDDEN CoreShapeRegistry::Private
{
public:
    // The virtual base holding the core state is constructed before the owner's members, so
    // _state() can be called here and its reference kept.
    Private(CoreShapeRegistry *owner, std::shared_ptr<GeometryServiceProtocol> geo)
        : q(owner)
        , core(owner->_state())
        , geo_service(std::move(geo))
    {
        // Calls the hook through the owner when a failure happens, not now, so an override in a
        // derived class is reached even though this runs during base construction.
        core.report_failure = [owner](const QString &operation, const QString &message) {
            owner->_notify_operation_failed(operation, message);
        };
    }

    // A new top-level record of `type` built from `props`, without components.
    std::shared_ptr<ManagedShape> make_record(ShapeType type, ShapePropertiesPtr props,
                                              const std::optional<QString> &name,
                                              const QList<ManagedShapePtr> &components = {})
    {
        // Building comes before next_id(), so properties that make it throw use up no id. It also
        // has to precede the move of `props` below, which must not be null.
        TopoDS_Shape shape = detail::build_shape(type, *props, components);
        auto record = std::make_shared<ManagedShape>();
        record->shape_id = core.names.next_id(type);
        record->shape_type = type;
        record->name = core.name_for(type, name);
        record->shape = std::move(shape);
        record->properties = std::move(props);
        return record;
    }

    // Puts a blend of the top-level shape `source_id` in its place.
    QString blend(const QString &source_id, ShapeType type, ShapePropertiesPtr props,
                  const std::optional<QString> &name)
    {
        const ManagedShapePtr source = core.require(source_id);
        auto record = make_record(type, std::move(props), name, {source});
        // The component is a copy of the source that names the blend as parent, so it can only be
        // made once make_record() has given the blend its id. The geometry itself was built on the
        // unmodified source.
        record->components = {detail::with_parent(source, record->shape_id)};
        // The two-argument form swaps in a record with a different id; the one-argument form used
        // elsewhere keeps the id.
        core.replace(source_id, record);
        return record->shape_id;
    }

    // Runs `work` as the operation `operation`, inside the operation scope when
    // `scope_message` is given. A failure leaves the scope before it is reported.
    bool run(const QString &operation, const std::optional<QString> &scope_message, const std::function<void()> &work)
    {
        if (!scope_message)
            return core.run(operation, work);
        // The scope nests inside core.run(), so an exception unwinds through _operation() before
        // the core turns it into a report.
        return core.run(operation, [&] { q->_operation(*scope_message, work); });
    }

    template<typename Record>
    std::optional<QString> create(ShapeType type, const Record &props, const std::optional<QString> &name)
    {
        // Set only by the last step of the lambda, so it stays empty after any throw and the
        // result of run() need not be checked.
        std::optional<QString> shape_id;
        run(QStringLiteral("Create %1").arg(detail::type_label(type).toLower()), std::nullopt, [&] {
            const auto record = make_record(type, std::make_shared<const Record>(props), name);
            core.append(record);
            shape_id = record->shape_id;
        });
        return shape_id;
    }

    // Makes a blend of `type` from the top-level shape `source_id`: the operation is
    // named after the type ("Fillet", "Corner round", "Polyline round"), its scope
    // after what it does to the source.
    template<typename Record>
    std::optional<QString> create_blend(ShapeType type, const QString &source_id, const Record &props,
                                        const std::optional<QString> &name)
    {
        const bool fillet = type == ShapeType::FILLET;
        const QString message = fillet ? QStringLiteral("Filleting %1") : QStringLiteral("Rounding corners of %1");
        std::optional<QString> shape_id;
        // The label is worked out before the operation starts, so an unknown id still gives a
        // scope message; the failure then comes from require() inside blend().
        run(detail::type_label(type), message.arg(label_of(source_id)),
            [&] { shape_id = blend(source_id, type, std::make_shared<const Record>(props), name); });
        return shape_id;
    }

    // The name of a shape, at any depth, for scope messages; its id when it is unknown.
    QString label_of(const QString &shape_id) const
    {
        // Searches components too, so asking to blend a nested shape names it in the message
        // although require() then refuses it.
        const ManagedShapePtr record = core.history.find_any(shape_id);
        return record ? record->name : shape_id;
    }

    CoreShapeRegistry *q;
    // Refers to the owner's state and does not own it; every change to the records goes through
    // it.
    detail::RegistryState &core;
    std::shared_ptr<GeometryServiceProtocol> geo_service;
};

CoreShapeRegistry::CoreShapeRegistry(std::shared_ptr<GeometryServiceProtocol> geo_service)
    : _d(std::make_unique<Private>(this, std::move(geo_service)))
{
}

// Defined here because destroying the unique_ptr needs the complete Private type.
CoreShapeRegistry::~CoreShapeRegistry() = default;

std::shared_ptr<GeometryServiceProtocol> CoreShapeRegistry::geo_service() const
{
    return _d->geo_service;
}

std::optional<QString> CoreShapeRegistry::create_box(const BoxProperties &props, const std::optional<QString> &name)
{
    return _d->create(ShapeType::BOX, props, name);
}

std::optional<QString> CoreShapeRegistry::create_sphere(const SphereProperties &props,
                                                        const std::optional<QString> &name)
{
    return _d->create(ShapeType::SPHERE, props, name);
}

std::optional<QString> CoreShapeRegistry::create_cylinder(const CylinderProperties &props,
                                                          const std::optional<QString> &name)
{
    return _d->create(ShapeType::CYLINDER, props, name);
}

std::optional<QString> CoreShapeRegistry::create_cone(const ConeProperties &props, const std::optional<QString> &name)
{
    return _d->create(ShapeType::CONE, props, name);
}

std::optional<QString> CoreShapeRegistry::create_torus(const TorusProperties &props, const std::optional<QString> &name)
{
    return _d->create(ShapeType::TORUS, props, name);
}

std::optional<QString> CoreShapeRegistry::create_plane(const PlaneProperties &props, const std::optional<QString> &name)
{
    return _d->create(ShapeType::PLANE, props, name);
}

std::optional<QString> CoreShapeRegistry::create_polyline(const QList<Vec3> &points, bool closed,
                                                          const std::optional<QString> &name)
{
    // Points are not checked here; too few distinct ones or a coordinate out of range make the
    // build inside create() fail.
    PolylineProperties props;
    props.points = points;
    props.closed = closed;
    return _d->create(ShapeType::POLYLINE, props, name);
}

std::optional<QString> CoreShapeRegistry::fillet_shape(const QString &shape_id, const FilletProperties &props,
                                                       const std::optional<QString> &name)
{
    return _d->create_blend(ShapeType::FILLET, shape_id, props, name);
}

std::optional<QString> CoreShapeRegistry::corner_round_shape(const QString &shape_id,
                                                             const CornerRoundProperties &props,
                                                             const std::optional<QString> &name)
{
    return _d->create_blend(ShapeType::CORNER_ROUND, shape_id, props, name);
}

std::optional<QString> CoreShapeRegistry::polyline_round_shape(const QString &shape_id,
                                                               const CornerRoundProperties &props,
                                                               const std::optional<QString> &name)
{
    return _d->create_blend(ShapeType::POLYLINE_ROUND, shape_id, props, name);
}

bool CoreShapeRegistry::set_shape_color(const QString &shape_id, const std::optional<Color> &color)
{
    return _d->run(QStringLiteral("Set color"), std::nullopt, [&] {
        const ManagedShapePtr current = _d->core.require(shape_id);
        if (color) {
            for (const double component : {color->r, color->g, color->b}) {
                // The finite test is needed for NaN, which passes both comparisons. The bounds
                // themselves are accepted: 0 and 1 pass, 1.5 throws.
                if (!std::isfinite(component) || component < 0.0 || component > 1.0)
                    throw OperationError(QStringLiteral("Colour components must lie between 0 and 1."));
            }
        }
        if (current->color == color)
            return;
        // Records are shared as const, so the change goes on a copy and other holders keep the old
        // colour.
        auto record = std::make_shared<ManagedShape>(*current);
        record->color = color;
        _d->core.replace(record);
    });
}

bool CoreShapeRegistry::update_properties(const QString &shape_id, const ShapePropertiesPtr &props)
{
    const ManagedShapePtr current = _d->core.history.find(shape_id);
    // Compares pointers, not values: an equal record in another object still causes a rebuild. An
    // unknown id or null record falls through, so that the operation below reports it.
    if (current && props && current->properties == props)
        return true;
    return _d->run(QStringLiteral("Update properties"), QStringLiteral("Updating %1").arg(_d->label_of(shape_id)), [&] {
        const ManagedShapePtr record = _d->core.require(shape_id);
        if (!props)
            throw OperationError(QStringLiteral("No properties were given."));
        if (!record->shape_type)
            throw OperationError(QStringLiteral("%1 has no type.").arg(record->name));
        // Built before anything is replaced, so a failure leaves the old record in place. A blend
        // is rebuilt on its stored component, not on its own rounded shape.
        TopoDS_Shape shape = detail::build_shape(*record->shape_type, *props, record->components);
        // The copy carries over id, name, colour, components and parent.
        auto updated = std::make_shared<ManagedShape>(*record);
        updated->properties = props;
        updated->shape = std::move(shape);
        _d->core.replace(updated);
    });
}

std::optional<QString> CoreShapeRegistry::polyline_round_refusal(const QString &shape_id) const
{
    // Calls require() and the check directly instead of through run(), so a refusal is returned as
    // text and no failure is reported.
    try {
        detail::check_round_source(ShapeType::POLYLINE_ROUND, {_d->core.require(shape_id)});
    } catch (const OperationError &error) {
        return error.message();
    } catch (const Standard_Failure &failure) {
        const QString detail = QString::fromUtf8(failure.GetMessageString()).trimmed();
        // OCCT exceptions may carry no text, and an empty string would be a refusal without a
        // reason.
        return detail.isEmpty() ? QStringLiteral("The polyline round could not be built.") : detail;
    }
    return std::nullopt;
}

void CoreShapeRegistry::_notify_operation_failed(const QString &, const QString &) { }

void CoreShapeRegistry::_operation(const QString &, const std::function<void()> &work)
{
    // Without an override the work simply runs, and its exceptions pass on to core.run().
    work();
}

} // namespace ormund
