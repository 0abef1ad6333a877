#pragma once

#include <tessaly/managers/shape_registry_export.h>

#include <ormund/managers/registry_signals.h>
#include <ormund/managers/shape_registry.h>
#include <ormund/services/geometry_service.h>

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tessaly {

/// The registry of 3D shapes as a Qt object: an ormund::CoreShapeRegistry whose every
/// notification is emitted as a Qt signal, synchronously, with the notification's
/// arguments unchanged: the change signals of ormund::RegistrySignals (shape_created,
/// shape_updated, shape_removed, all_cleared, undo_redo_changed) and the operation
/// signals below. The host creates one and calls the registry's own operations on
/// it; viewers and outlines follow its signals.
///
/// A slow operation emits operation_started() before its work and
/// operation_finished() after it, also when it fails. The core registry reports a
/// failure after the operation's scope has ended, so a failed slow operation emits
/// operation_started, operation_finished, then operation_failed; an operation that
/// runs without a scope emits only operation_failed when it fails. A failed operation
/// changes nothing and emits no change signal.
class SHAPE_REGISTRY_EXPORT ShapeRegistry : public ormund::RegistrySignals, public ormund::CoreShapeRegistry
{
    Q_OBJECT

public:
    /// A registry without a Qt parent, keeping @p geo_service (may be null) for its
    /// owner. Whoever creates it owns it.
    explicit ShapeRegistry(std::shared_ptr<ormund::GeometryServiceProtocol> geo_service = nullptr);
    ~ShapeRegistry() override;

Q_SIGNALS:
    /// A slow operation begins; @p message describes it.
    void operation_started(const QString &message);
    /// A slow operation has ended, whether it succeeded or failed.
    void operation_finished();
    /// A user-facing operation failed: the operation and a message about the failure.
    void operation_failed(const QString &operation, const QString &message);

protected:
    void _notify_operation_failed(const QString &operation, const QString &message) override;
    /// Emits operation_started(@p message), runs @p work, then emits
    /// operation_finished() however @p work ends; an exception from @p work passes on
    /// unchanged after that. Nested scopes emit their own pairs inside the outer one.
    void _operation(const QString &message, const std::function<void()> &work) override;
};

} // namespace tessaly
