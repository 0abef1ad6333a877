#pragma once

#include <ormund/managers/registry_core.h>
#include <ormund/models/managed_shape.h>
#include <ormund/ormund_export.h>

#include <QObject>
#include <QString>

namespace ormund {

/// A registry's change notifications as Qt signals: the base of the registry
/// adapters (tessaly::ShapeRegistry, tessaly::FigureRegistry), which derive from it
/// and from one core registry. Each hook emits exactly one signal, synchronously, on
/// the calling thread, with the hook's arguments in order and unchanged; a hook
/// neither looks the id up nor filters.
class ORMUND_EXPORT RegistrySignals : public QObject, public virtual RegistryCore
{
    Q_OBJECT

public:
    ~RegistrySignals() override;

Q_SIGNALS:
    /// The registry added this shape; @p ms is the registry's own record.
    void shape_created(const QString &shape_id, const ormund::ManagedShapePtr &ms);
    /// This shape changed; @p ms is its new record.
    void shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &ms);
    /// This shape was removed.
    void shape_removed(const QString &shape_id);
    /// All shapes were removed at once.
    void all_cleared();
    /// Undo or redo availability changed; both flags give the state after the change.
    void undo_redo_changed(bool can_undo, bool can_redo);

protected:
    /// The Qt part, owned by @p parent when one is given.
    explicit RegistrySignals(QObject *parent = nullptr);

    void _notify_shape_created(const QString &shape_id, const ManagedShapePtr &ms) override;
    void _notify_shape_updated(const QString &shape_id, const ManagedShapePtr &ms) override;
    void _notify_shape_removed(const QString &shape_id) override;
    void _notify_all_cleared() override;
    void _notify_undo_redo_changed(bool can_undo, bool can_redo) override;
};

} // namespace ormund
