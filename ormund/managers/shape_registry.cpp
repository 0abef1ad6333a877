#include <ormund/managers/shape_registry.h>

#include "registry_history_p.h"
#include "shape_builders_p.h"

#include <Standard_Failure.hxx>

#include <cmath>
#include <utility>

namespace ormund {

using detail::OperationError;

class CoreShapeRegistry::Private
{
public:
    Private(CoreShapeRegistry *owner, std::shared_ptr<GeometryServiceProtocol> geo)
        : q(owner)
        , geo_service(std::move(geo))
    {
    }

    // Makes `next` current and reports the change.
    void commit(QList<ManagedShapePtr> next, bool cleared = false)
    {
        const auto before = history.flags();
        publish(history.commit(std::move(next)), before, cleared);
    }

    void publish(const detail::RegistryDiff &diff, std::pair<bool, bool> before, bool cleared = false)
    {
        if (cleared) {
            q->_notify_all_cleared();
        } else {
            for (const QString &shape_id : diff.removed)
                q->_notify_shape_removed(shape_id);
        }
        for (const ManagedShapePtr &record : diff.updated)
            q->_notify_shape_updated(record->shape_id, record);
        for (const ManagedShapePtr &record : diff.created)
            q->_notify_shape_created(record->shape_id, record);
        if (history.flags() != before)
            q->_notify_undo_redo_changed(history.can_undo(), history.can_redo());
    }

    QString name_for(ShapeType type, const std::optional<QString> &name)
    {
        if (name && !name->trimmed().isEmpty())
            return *name;
        return names.next_name(type);
    }

    ManagedShapePtr require(const QString &shape_id) const
    {
        ManagedShapePtr record = history.find(shape_id);
        if (record)
            return record;
        if (history.find_any(shape_id))
            throw OperationError(QStringLiteral("Shape %1 is part of another shape.").arg(shape_id));
        throw OperationError(QStringLiteral("There is no shape %1.").arg(shape_id));
    }

    // Adds a top-level shape built from `props`.
    QString add(ShapeType type, ShapePropertiesPtr props, const std::optional<QString> &name)
    {
        TopoDS_Shape shape = detail::build_shape(type, *props, {});
        auto record = std::make_shared<ManagedShape>();
        record->shape_id = names.next_id(type);
        record->shape_type = type;
        record->name = name_for(type, name);
        record->shape = std::move(shape);
        record->properties = std::move(props);
        QList<ManagedShapePtr> next = history.shapes();
        next.append(record);
        commit(std::move(next));
        return record->shape_id;
    }

    // Puts a blend of the top-level shape `source_id` in its place.
    QString blend(const QString &source_id, ShapeType type, ShapePropertiesPtr props,
                  const std::optional<QString> &name)
    {
        const ManagedShapePtr source = require(source_id);
        TopoDS_Shape shape = detail::build_shape(type, *props, {source});
        auto record = std::make_shared<ManagedShape>();
        record->shape_id = names.next_id(type);
        record->shape_type = type;
        record->name = name_for(type, name);
        record->shape = std::move(shape);
        record->properties = std::move(props);
        record->components = {detail::with_parent(source, record->shape_id)};
        QList<ManagedShapePtr> next = history.shapes();
        next[history.index_of(source_id)] = record;
        commit(std::move(next));
        return record->shape_id;
    }

    // Replaces the top-level record of `record->shape_id`.
    void replace(const ManagedShapePtr &record)
    {
        QList<ManagedShapePtr> next = history.shapes();
        next[history.index_of(record->shape_id)] = record;
        commit(std::move(next));
    }

    // Runs `work`, turning a failure into `_notify_operation_failed`; inside the
    // operation scope when `scope_message` is given. The failure is reported after
    // the scope has ended.
    template<typename Work>
    bool run(const QString &operation, const std::optional<QString> &scope_message, Work &&work)
    {
        bool completed = false;
        QString failure;
        const std::function<void()> body = [&] {
            work();
            completed = true;
        };
        try {
            if (scope_message)
                q->_operation(*scope_message, body);
            else
                body();
        } catch (const OperationError &error) {
            failure = error.message();
        } catch (const Standard_Failure &error) {
            failure = QString::fromUtf8(error.GetMessageString());
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (completed)
            return true;
        if (failure.trimmed().isEmpty())
            failure = QStringLiteral("The operation did not complete.");
        q->_notify_operation_failed(operation, failure);
        return false;
    }

    template<typename Record>
    std::optional<QString> create(ShapeType type, const Record &props, const std::optional<QString> &name)
    {
        std::optional<QString> shape_id;
        run(QStringLiteral("Create %1").arg(detail::type_label(type).toLower()), std::nullopt,
            [&] { shape_id = add(type, std::make_shared<const Record>(props), name); });
        return shape_id;
    }

    template<typename Record>
    std::optional<QString> create_blend(const QString &operation, const QString &message, const QString &source_id,
                                        ShapeType type, const Record &props, const std::optional<QString> &name)
    {
        std::optional<QString> shape_id;
        run(operation, message, [&] { shape_id = blend(source_id, type, std::make_shared<const Record>(props), name); });
        return shape_id;
    }

    // The name of a shape for scope messages; its id when it is unknown.
    QString label_of(const QString &shape_id) const
    {
        const ManagedShapePtr record = history.find(shape_id);
        return record ? record->name : shape_id;
    }

    CoreShapeRegistry *q;
    std::shared_ptr<GeometryServiceProtocol> geo_service;
    detail::RegistryHistory history;
    detail::NameSource names;
};

CoreShapeRegistry::CoreShapeRegistry(std::shared_ptr<GeometryServiceProtocol> geo_service)
    : _d(std::make_unique<Private>(this, std::move(geo_service)))
{
}

CoreShapeRegistry::~CoreShapeRegistry() = default;

std::shared_ptr<GeometryServiceProtocol> CoreShapeRegistry::geo_service() const
{
    return _d->geo_service;
}

ManagedShapePtr CoreShapeRegistry::get_shape(const QString &shape_id) const
{
    return _d->history.find_any(shape_id);
}

QStringList CoreShapeRegistry::shape_ids() const
{
    return _d->history.ids();
}

QList<ManagedShapePtr> CoreShapeRegistry::get_all_shapes() const
{
    return _d->history.shapes();
}

int CoreShapeRegistry::shape_count() const
{
    return static_cast<int>(_d->history.shapes().size());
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

std::optional<QString> CoreShapeRegistry::create_torus(const TorusProperties &props,
                                                       const std::optional<QString> &name)
{
    return _d->create(ShapeType::TORUS, props, name);
}

std::optional<QString> CoreShapeRegistry::create_plane(const PlaneProperties &props,
                                                       const std::optional<QString> &name)
{
    return _d->create(ShapeType::PLANE, props, name);
}

std::optional<QString> CoreShapeRegistry::create_polyline(const QList<Vec3> &points, bool closed,
                                                          const std::optional<QString> &name)
{
    PolylineProperties props;
    props.points = points;
    props.closed = closed;
    return _d->create(ShapeType::POLYLINE, props, name);
}

std::optional<QString> CoreShapeRegistry::fillet_shape(const QString &shape_id, const FilletProperties &props,
                                                       const std::optional<QString> &name)
{
    return _d->create_blend(QStringLiteral("Fillet"), QStringLiteral("Filleting %1").arg(_d->label_of(shape_id)),
                            shape_id, ShapeType::FILLET, props, name);
}

std::optional<QString> CoreShapeRegistry::corner_round_shape(const QString &shape_id,
                                                             const CornerRoundProperties &props,
                                                             const std::optional<QString> &name)
{
    return _d->create_blend(QStringLiteral("Corner round"),
                            QStringLiteral("Rounding corners of %1").arg(_d->label_of(shape_id)), shape_id,
                            ShapeType::CORNER_ROUND, props, name);
}

bool CoreShapeRegistry::rename_shape(const QString &shape_id, const QString &name)
{
    return _d->run(QStringLiteral("Rename"), std::nullopt, [&] {
        const ManagedShapePtr current = _d->require(shape_id);
        if (name.trimmed().isEmpty())
            throw OperationError(QStringLiteral("A name cannot be empty."));
        if (current->name == name) {
            _notify_shape_updated(shape_id, current);
            return;
        }
        auto record = std::make_shared<ManagedShape>(*current);
        record->name = name;
        _d->replace(record);
    });
}

bool CoreShapeRegistry::set_shape_color(const QString &shape_id, const std::optional<Color> &color)
{
    return _d->run(QStringLiteral("Set color"), std::nullopt, [&] {
        const ManagedShapePtr current = _d->require(shape_id);
        if (color) {
            for (const double component : {color->r, color->g, color->b}) {
                if (!std::isfinite(component) || component < 0.0 || component > 1.0)
                    throw OperationError(QStringLiteral("Colour components must lie between 0 and 1."));
            }
        }
        if (current->color == color)
            return;
        auto record = std::make_shared<ManagedShape>(*current);
        record->color = color;
        _d->replace(record);
    });
}

bool CoreShapeRegistry::update_properties(const QString &shape_id, const ShapePropertiesPtr &props)
{
    const ManagedShapePtr current = _d->history.find(shape_id);
    if (current && props && current->properties == props)
        return true;
    return _d->run(QStringLiteral("Update properties"), QStringLiteral("Updating %1").arg(_d->label_of(shape_id)),
                   [&] {
                       const ManagedShapePtr record = _d->require(shape_id);
                       if (!props)
                           throw OperationError(QStringLiteral("No properties were given."));
                       if (!record->shape_type)
                           throw OperationError(QStringLiteral("Shape %1 has no type.").arg(shape_id));
                       TopoDS_Shape shape = detail::build_shape(*record->shape_type, *props, record->components);
                       auto updated = std::make_shared<ManagedShape>(*record);
                       updated->properties = props;
                       updated->shape = std::move(shape);
                       _d->replace(updated);
                   });
}

bool CoreShapeRegistry::remove_shape(const QString &shape_id)
{
    return _d->run(QStringLiteral("Remove"), std::nullopt, [&] {
        _d->require(shape_id);
        QList<ManagedShapePtr> next = _d->history.shapes();
        next.removeAt(_d->history.index_of(shape_id));
        _d->commit(std::move(next));
    });
}

void CoreShapeRegistry::clear()
{
    if (_d->history.shapes().isEmpty()) {
        _notify_all_cleared();
        return;
    }
    _d->commit({}, true);
}

bool CoreShapeRegistry::can_undo() const
{
    return _d->history.can_undo();
}

bool CoreShapeRegistry::can_redo() const
{
    return _d->history.can_redo();
}

bool CoreShapeRegistry::undo()
{
    return _d->run(QStringLiteral("Undo"), std::nullopt, [&] {
        if (!_d->history.can_undo())
            throw OperationError(QStringLiteral("There is nothing to undo."));
        const auto before = _d->history.flags();
        _d->publish(_d->history.undo(), before);
    });
}

bool CoreShapeRegistry::redo()
{
    return _d->run(QStringLiteral("Redo"), std::nullopt, [&] {
        if (!_d->history.can_redo())
            throw OperationError(QStringLiteral("There is nothing to redo."));
        const auto before = _d->history.flags();
        _d->publish(_d->history.redo(), before);
    });
}

void CoreShapeRegistry::_notify_shape_created(const QString &, const ManagedShapePtr &) {}
void CoreShapeRegistry::_notify_shape_updated(const QString &, const ManagedShapePtr &) {}
void CoreShapeRegistry::_notify_shape_removed(const QString &) {}
void CoreShapeRegistry::_notify_all_cleared() {}
void CoreShapeRegistry::_notify_undo_redo_changed(bool, bool) {}
void CoreShapeRegistry::_notify_operation_failed(const QString &, const QString &) {}

void CoreShapeRegistry::_operation(const QString &, const std::function<void()> &work)
{
    work();
}

} // namespace ormund
