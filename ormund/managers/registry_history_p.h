#pragma once

// Internal to the core layer: the state, history, naming and failure type that both
// registries share. Not installed.

#include <ormund/enums.h>
#include <ormund/models/managed_shape.h>

#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>

#include <stdexcept>
#include <utility>

namespace ormund::detail {

/// What turns one list of top-level records into another: ids that went (in the old
/// order), records whose id stayed but whose record changed, and new records (both
/// in the new order).
struct RegistryDiff {
    QList<QString> removed;
    QList<ManagedShapePtr> updated;
    QList<ManagedShapePtr> created;
};

/// The top-level records of a registry, in order, with snapshot undo and redo. Records
/// are immutable and shared, so a snapshot is a list of pointers.
class RegistryHistory
{
public:
    /// Undo steps kept; the oldest goes first.
    static constexpr int UNDO_LIMIT = 100;

    const QList<ManagedShapePtr> &shapes() const { return _shapes; }
    /// Ids of the top-level records, in order.
    QStringList ids() const;

    /// The top-level record with this id, or null.
    ManagedShapePtr find(const QString &shape_id) const;
    /// The record with this id at any depth (top level first, then components), or null.
    ManagedShapePtr find_any(const QString &shape_id) const;
    /// Position of a top-level id, or -1.
    int index_of(const QString &shape_id) const;

    bool can_undo() const { return !_undo.isEmpty(); }
    bool can_redo() const { return !_redo.isEmpty(); }
    std::pair<bool, bool> flags() const { return {can_undo(), can_redo()}; }

    /// Makes @p next current; the current list becomes an undo step and redo steps go.
    RegistryDiff commit(QList<ManagedShapePtr> next);
    /// Steps back or forward; call only when can_undo() or can_redo().
    RegistryDiff undo();
    RegistryDiff redo();
    /// Drops every undo and redo step.
    void forget_steps()
    {
        _undo.clear();
        _redo.clear();
    }

private:
    /// What turns the current list into @p next (removed ids in the current order, updated
    /// and created records in the order of @p next).
    RegistryDiff _diff_to(const QList<ManagedShapePtr> &next) const;
    /// Makes @p shapes, which @p diff leads to from the current list, current and updates
    /// the indexes; returns the list it replaces.
    QList<ManagedShapePtr> _replace(QList<ManagedShapePtr> shapes, const RegistryDiff &diff);

    QList<ManagedShapePtr> _shapes;
    /// The current top-level records by id.
    QHash<QString, ManagedShapePtr> _top_level;
    /// The current records at any depth by id, in the precedence of find_any.
    QHash<QString, ManagedShapePtr> _any_depth;
    QList<QList<ManagedShapePtr>> _undo;
    QList<QList<ManagedShapePtr>> _redo;
};

/// Makes unique ids ("box_1", "line_2", ...) and default names ("Box 1", ...). Ids
/// come from one serial that never goes back, so they stay unique through removal,
/// clearing, undo and redo; names are numbered per type.
class NameSource
{
public:
    QString next_id(ShapeType type);
    QString next_name(ShapeType type);

private:
    int _serial = 0;
    QHash<ShapeType, int> _per_type;
};

/// Label of a type in default names ("Box", "Corner round", "Polyline").
QString type_label(ShapeType type);

/// A copy of @p record with another parent.
ManagedShapePtr with_parent(const ManagedShapePtr &record, const std::optional<QString> &parent_id);

/// Fails the operation in progress with a message for people.
class OperationError : public std::runtime_error
{
public:
    explicit OperationError(const QString &message)
        : std::runtime_error(message.toStdString())
        , _message(message)
    {
    }

    const QString &message() const { return _message; }

private:
    QString _message;
};

} // namespace ormund::detail
