/*
 * Emits the core registry's failure reports and operation scopes as Qt signals, running slow work
 * between a start and a finish signal.
 */
#include <tessaly/managers/shape_registry.h>

#include <utility>

namespace tessaly {

ShapeRegistry::ShapeRegistry(std::shared_ptr<ormund::GeometryServiceProtocol> geo_service)
    : ormund::RegistrySignals(nullptr)
    , ormund::CoreShapeRegistry(std::move(geo_service))
{
}

ShapeRegistry::~ShapeRegistry() = default;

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
        // Emitted before the rethrow, so listeners see the operation end before any caller handles
        // the error.
        Q_EMIT operation_finished();
        throw;
    }
    Q_EMIT operation_finished();
}

} // namespace tessaly
