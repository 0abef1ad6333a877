/*
 * Carries out registry operations as read, copy and commit: an operation takes the current list
 * from the history, edits its own copy and hands it to commit, which stores it and reports the
 * difference through the owner's hooks. The history has already moved on when the hooks run, so a
 * hook that asks the registry sees the new state. Operations that can be refused go through run(),
 * which turns the failures it catches into false; clear and clear_history have nothing to refuse
 * and work on the state directly.
 */
#include <ormund/managers/registry_core.h>

#include "registry_core_p.h"

#include <Standard_Failure.hxx>

#include <exception>

namespace ormund {
namespace detail {

RegistryState::RegistryState(RegistryCore *owner)
    : q(owner)
{
}

void RegistryState::commit(QList<ManagedShapePtr> next, bool cleared)
{
    // The flags are read in a statement of their own, because history.commit changes them and C++
    // does not fix the order in which call arguments are evaluated.
    const auto before = history.flags();
    publish(history.commit(std::move(next)), before, cleared);
}

void RegistryState::append(const ManagedShapePtr &record)
{
    QList<ManagedShapePtr> next = history.shapes();
    next.append(record);
    commit(std::move(next));
}

void RegistryState::replace(const QString &shape_id, const ManagedShapePtr &record)
{
    // The copy shares its data with the history until it is written, so the assignment leaves the
    // undo snapshots alone. The id must be a top-level one, as index_of answers -1 otherwise.
    QList<ManagedShapePtr> next = history.shapes();
    next[history.index_of(shape_id)] = record;
    commit(std::move(next));
}

void RegistryState::undo()
{
    // history.undo takes the last step without looking, so an empty stack has to be refused here.
    if (!history.can_undo())
        throw OperationError(QStringLiteral("There is nothing to undo."));
    const auto before = history.flags();
    publish(history.undo(), before, false);
}

void RegistryState::redo()
{
    if (!history.can_redo())
        throw OperationError(QStringLiteral("There is nothing to redo."));
    const auto before = history.flags();
    publish(history.redo(), before, false);
}

void RegistryState::publish(const RegistryDiff &diff, std::pair<bool, bool> before, bool cleared)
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
    // The first commit goes from (false, false) to (true, false) and is reported; a second one
    // leaves the flags equal and is not. A commit after an undo is, because the redo steps go.
    if (history.flags() != before)
        q->_notify_undo_redo_changed(history.can_undo(), history.can_redo());
}

ManagedShapePtr RegistryState::require(const QString &shape_id) const
{
    ManagedShapePtr record = history.find(shape_id);
    if (record)
        return record;
    if (const ManagedShapePtr component = history.find_any(shape_id)) {
        // People know shapes by their names: say which shape holds this one.
        const ManagedShapePtr user = component->parent_id ? history.find_any(*component->parent_id) : nullptr;
        // Both names are filled in by one arg call, so a name that itself contains %2 stays as it
        // is.
        if (user)
            throw OperationError(QStringLiteral("%1 is used by %2.").arg(component->name, user->name));
        throw OperationError(QStringLiteral("%1 is part of another shape.").arg(component->name));
    }
    throw OperationError(QStringLiteral("There is no shape %1.").arg(shape_id));
}

QString RegistryState::name_for(ShapeType type, const std::optional<QString> &name)
{
    if (name && !name->trimmed().isEmpty())
        return *name;
    return names.next_name(type);
}

bool RegistryState::run(const QString &operation, const std::function<void()> &work)
{
    bool completed = false;
    QString failure;
    try {
        work();
        completed = true;
    } catch (const OperationError &error) {
        // OperationError derives from std::exception, so its handler has to come first to be
        // reached.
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
    if (report_failure)
        report_failure(operation, failure);
    return false;
}

} // namespace detail

RegistryCore::RegistryCore()
    : _core(std::make_unique<detail::RegistryState>(this))
{
}

// Defined here, where RegistryState is complete, because unique_ptr needs the full type to delete
// it.
RegistryCore::~RegistryCore() = default;

detail::RegistryState &RegistryCore::_state() const
{
    return *_core;
}

ManagedShapePtr RegistryCore::get_shape(const QString &shape_id) const
{
    return _core->history.find_any(shape_id);
}

QStringList RegistryCore::shape_ids() const
{
    return _core->history.ids();
}

QList<ManagedShapePtr> RegistryCore::get_all_shapes() const
{
    return _core->history.shapes();
}

int RegistryCore::shape_count() const
{
    return static_cast<int>(_core->history.shapes().size());
}

bool RegistryCore::rename_shape(const QString &shape_id, const QString &name)
{
    return _core->run(QStringLiteral("Rename"), [&] {
        const ManagedShapePtr current = _core->require(shape_id);
        if (name.trimmed().isEmpty())
            throw detail::OperationError(QStringLiteral("A name cannot be empty."));
        if (current->name == name) {
            _notify_shape_updated(shape_id, current);
            return;
        }
        // The current record is shared with undo snapshots, so the new name goes into a copy. The
        // copy keeps its id, by which replace finds the position.
        auto record = std::make_shared<ManagedShape>(*current);
        record->name = name;
        _core->replace(record);
    });
}

bool RegistryCore::remove_shape(const QString &shape_id)
{
    return _core->run(QStringLiteral("Remove"), [&] {
        // Called for its exception: it turns away unknown ids and components, so that index_of
        // below finds a valid position.
        _core->require(shape_id);
        QList<ManagedShapePtr> next = _core->history.shapes();
        next.removeAt(_core->history.index_of(shape_id));
        _core->commit(std::move(next));
    });
}

void RegistryCore::clear()
{
    // An empty registry is answered without a commit, which would add an undo step that changes
    // nothing.
    if (_core->history.shapes().isEmpty()) {
        _notify_all_cleared();
        return;
    }
    _core->commit({}, true);
}

bool RegistryCore::can_undo() const
{
    return _core->history.can_undo();
}

bool RegistryCore::can_redo() const
{
    return _core->history.can_redo();
}

bool RegistryCore::undo()
{
    return _core->run(QStringLiteral("Undo"), [&] { _core->undo(); });
}

bool RegistryCore::redo()
{
    return _core->run(QStringLiteral("Redo"), [&] { _core->redo(); });
}

void RegistryCore::clear_history()
{
    const auto before = _core->history.flags();
    _core->history.forget_steps();
    if (_core->history.flags() != before)
        _notify_undo_redo_changed(false, false);
}

void RegistryCore::_notify_shape_created(const QString &, const ManagedShapePtr &) { }
void RegistryCore::_notify_shape_updated(const QString &, const ManagedShapePtr &) { }
void RegistryCore::_notify_shape_removed(const QString &) { }
void RegistryCore::_notify_all_cleared() { }
void RegistryCore::_notify_undo_redo_changed(bool, bool) { }

} // namespace ormund
