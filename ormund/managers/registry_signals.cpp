/*
 * Forwards the core's change hooks to Qt signals, so receivers connected directly run inside the
 * registry call that made the change.
 */
#include <ormund/managers/registry_signals.h>

namespace ormund {

// RegistryCore is a virtual base, so the most derived class constructs it, not this constructor.
RegistrySignals::RegistrySignals(QObject *parent)
    : QObject(parent)
{
}

RegistrySignals::~RegistrySignals() = default;

void RegistrySignals::_notify_shape_created(const QString &shape_id, const ManagedShapePtr &ms)
{
    Q_EMIT shape_created(shape_id, ms);
}

void RegistrySignals::_notify_shape_updated(const QString &shape_id, const ManagedShapePtr &ms)
{
    Q_EMIT shape_updated(shape_id, ms);
}

void RegistrySignals::_notify_shape_removed(const QString &shape_id)
{
    Q_EMIT shape_removed(shape_id);
}

void RegistrySignals::_notify_all_cleared()
{
    Q_EMIT all_cleared();
}

void RegistrySignals::_notify_undo_redo_changed(bool can_undo, bool can_redo)
{
    Q_EMIT undo_redo_changed(can_undo, can_redo);
}

} // namespace ormund
