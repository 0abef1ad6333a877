#pragma once

#include <ormund/models/managed_shape.h>
#include <ormund/ormund_export.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace ormund {

namespace detail {
class RegistryState;
}

/// What every registry of shape records shares: the top-level records in order with
/// their undo and redo history, unique ids and default names, lookups, renaming,
/// removal, clearing, and the order in which changes are reported. Only a base:
/// see CoreShapeRegistry and CoreFigureRegistry.
///
/// Each change is reported through the protected `_notify_*` hooks, which do nothing
/// here and are overridden by an adapter (see RegistrySignals). A change reports, in
/// this order: the removed records (or `_notify_all_cleared` for clear()), the
/// updated records, the created records, then `_notify_undo_redo_changed` when the
/// availability of undo or redo changed. Undo and redo report the same way.
///
/// Every change can be undone and redone, up to 100 steps back; a new change drops
/// the redo steps. An operation that cannot do what it is asked changes nothing and
/// answers false or none; it never throws.
class ORMUND_EXPORT RegistryCore
{
public:
    virtual ~RegistryCore();

    RegistryCore(const RegistryCore &) = delete;
    RegistryCore &operator=(const RegistryCore &) = delete;

    /// The record with this id, top-level or component; null for an unknown id.
    ManagedShapePtr get_shape(const QString &shape_id) const;
    /// Ids of the top-level records, in order.
    QStringList shape_ids() const;
    /// The top-level records, in order.
    QList<ManagedShapePtr> get_all_shapes() const;
    /// Number of top-level records.
    int shape_count() const;

    /// Renames a top-level record. False for an unknown id or a blank name. A name
    /// equal to the current one changes nothing but is still answered with
    /// `_notify_shape_updated`, so that a view that edited the name in place can
    /// restore it.
    bool rename_shape(const QString &shape_id, const QString &name);
    /// Removes a top-level record with its components. False for an unknown id.
    bool remove_shape(const QString &shape_id);
    /// Removes every record at once (`_notify_all_cleared`, also when there was none);
    /// can be undone.
    void clear();

    bool can_undo() const;
    bool can_redo() const;
    /// Steps back or forward; false when there is no such step.
    bool undo();
    bool redo();
    /// Forgets every undo and redo step; the records stay as they are. Reports
    /// `_notify_undo_redo_changed` when undo or redo was available.
    void clear_history();

protected:
    RegistryCore();

    /// A record was added (also when undo or redo brings it back).
    virtual void _notify_shape_created(const QString &shape_id, const ManagedShapePtr &ms);
    /// A record changed.
    virtual void _notify_shape_updated(const QString &shape_id, const ManagedShapePtr &ms);
    /// A record was taken out.
    virtual void _notify_shape_removed(const QString &shape_id);
    /// Every record was removed by clear().
    virtual void _notify_all_cleared();
    /// Undo or redo became available or unavailable; both flags are the new state.
    virtual void _notify_undo_redo_changed(bool can_undo, bool can_redo);

    /// The records, history and names, for the registries of the core layer.
    detail::RegistryState &_state() const;

private:
    friend class detail::RegistryState;
    std::unique_ptr<detail::RegistryState> const _core;
};

} // namespace ormund
