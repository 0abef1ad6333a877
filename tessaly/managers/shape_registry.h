#pragma once

#include <tessaly/managers/shape_registry_export.h>

#include <ormund/managers/shape_registry.h>
#include <ormund/models/managed_shape.h>
#include <ormund/services/geometry_service.h>

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tessaly {

/// The registry of 3D shapes as a Qt object: an ormund::CoreShapeRegistry whose every
/// notification is emitted as a Qt signal, synchronously, with the notification's
/// arguments unchanged. The host creates one and calls the registry's own operations
/// on it; viewers and outlines follow its signals.
///
/// A slow operation emits operation_started() before its work and
/// operation_finished() after it, also when it fails. The core registry reports a
/// failure after the operation's scope has ended, so a failed slow operation emits
/// operation_started, operation_finished, then operation_failed; an operation that
/// runs without a scope emits only operation_failed when it fails. A failed operation
/// changes nothing and emits no change signal.
class SHAPE_REGISTRY_EXPORT ShapeRegistry : public QObject, public ormund::CoreShapeRegistry
{
    Q_OBJECT

public:
    /// A registry without a Qt parent, keeping @p geo_service (may be null) for its
    /// owner. Whoever creates it owns it.
    explicit ShapeRegistry(std::shared_ptr<ormund::GeometryServiceProtocol> geo_service = nullptr);
    ~ShapeRegistry() override;

Q_SIGNALS:
    /// The registry added this shape; @p ms is the registry's own record.
    void shape_created(const QString &shape_id, const ormund::ManagedShapePtr &ms);
    /// This shape of the registry changed; @p ms is its new record.
    void shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &ms);
    /// This shape was removed.
    void shape_removed(const QString &shape_id);
    /// All shapes were removed at once.
    void all_cleared();
    /// Undo or redo availability changed; both flags give the state after the change.
    void undo_redo_changed(bool can_undo, bool can_redo);
    /// A slow operation begins; @p message describes it.
    void operation_started(const QString &message);
    /// A slow operation has ended, whether it succeeded or failed.
    void operation_finished();
    /// A user-facing operation failed: the operation and a message about the failure.
    void operation_failed(const QString &operation, const QString &message);

protected:
    void _notify_shape_created(const QString &shape_id, const ormund::ManagedShapePtr &ms) override;
    void _notify_shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &ms) override;
    void _notify_shape_removed(const QString &shape_id) override;
    void _notify_all_cleared() override;
    void _notify_undo_redo_changed(bool can_undo, bool can_redo) override;
    void _notify_operation_failed(const QString &operation, const QString &message) override;
    /// Emits operation_started(@p message), runs @p work, then emits
    /// operation_finished() however @p work ends; an exception from @p work passes on
    /// unchanged after that. Nested scopes emit their own pairs inside the outer one.
    void _operation(const QString &message, const std::function<void()> &work) override;
};

} // namespace tessaly
