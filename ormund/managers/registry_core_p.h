#pragma once

// Internal to the core layer: the state behind RegistryCore that the registries build
// on. Not installed.

#include <ormund/managers/registry_core.h>

#include "registry_history_p.h"

#include <functional>
#include <optional>
#include <utility>

namespace ormund::detail {

class RegistryState
{
public:
    explicit RegistryState(RegistryCore *owner);

    /// Makes @p next the current list and reports the change; @p cleared reports
    /// `_notify_all_cleared` in place of the removals.
    void commit(QList<ManagedShapePtr> next, bool cleared = false);
    /// Adds a new top-level record at the end.
    void append(const ManagedShapePtr &record);
    /// Puts @p record in place of the top-level record @p shape_id.
    void replace(const QString &shape_id, const ManagedShapePtr &record);
    /// Puts @p record in place of the top-level record of its own id.
    void replace(const ManagedShapePtr &record) { replace(record->shape_id, record); }
    /// Steps back or forward and reports the change; throws OperationError when
    /// there is no such step.
    void undo();
    void redo();

    /// The top-level record @p shape_id; throws OperationError when there is none, naming
    /// a component and the shape that uses it by their names.
    ManagedShapePtr require(const QString &shape_id) const;
    /// @p name when it is not blank, else the next default name of @p type.
    QString name_for(ShapeType type, const std::optional<QString> &name);

    /// Runs @p work and answers whether it completed. A failure (OperationError, an
    /// OCCT or standard exception, or work that did not run to its end) changes
    /// nothing that @p work had not committed, goes to `report_failure` with
    /// @p operation and a message for people, and is answered with false.
    bool run(const QString &operation, const std::function<void()> &work);

    RegistryHistory history;
    NameSource names;
    /// Where refused operations are reported (operation, message); none: they are
    /// answered with false or none only.
    std::function<void(const QString &, const QString &)> report_failure;

private:
    void publish(const RegistryDiff &diff, std::pair<bool, bool> before, bool cleared);

    RegistryCore *const q;
};

} // namespace ormund::detail
