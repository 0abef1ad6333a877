#include <tessaly/managers/shape_registry.h>

#include <utility>

namespace tessaly {

ShapeRegistry::ShapeRegistry(std::shared_ptr<ormund::GeometryServiceProtocol> geo_service)
    : QObject(nullptr)
    , ormund::CoreShapeRegistry(std::move(geo_service))
{
}

ShapeRegistry::~ShapeRegistry() = default;

void ShapeRegistry::_notify_shape_created(const QString &shape_id, const ormund::ManagedShapePtr &ms)
{
    Q_EMIT shape_created(shape_id, ms);
}

void ShapeRegistry::_notify_shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &ms)
{
    Q_EMIT shape_updated(shape_id, ms);
}

void ShapeRegistry::_notify_shape_removed(const QString &shape_id)
{
    Q_EMIT shape_removed(shape_id);
}

void ShapeRegistry::_notify_all_cleared()
{
    Q_EMIT all_cleared();
}

void ShapeRegistry::_notify_undo_redo_changed(bool can_undo, bool can_redo)
{
    Q_EMIT undo_redo_changed(can_undo, can_redo);
}

void ShapeRegistry::_notify_operation_failed(const QString &operation, const QString &message)
{
    Q_EMIT operation_failed(operation, message);
}

void ShapeRegistry::_operation(const QString &message, const std::function<void()> &work)
{
    Q_EMIT operation_started(message);
    try {
        work();
    } catch (...) {
        Q_EMIT operation_finished();
        throw;
    }
    Q_EMIT operation_finished();
}

} // namespace tessaly
