#pragma once

// Core registries that record every hook call, for the core-layer tests.

#include <ormund/managers/figure_registry.h>
#include <ormund/managers/shape_registry.h>

#include <QStringList>
#include <QTest>

namespace ormund::testing {

/// A @p Core registry that records each change hook as a line of text in `log`.
template<typename Core>
class Recording : public Core
{
public:
    using Core::Core;
    QStringList log;

protected:
    void _notify_shape_created(const QString &id, const ManagedShapePtr &) override { log << "created " + id; }
    void _notify_shape_updated(const QString &id, const ManagedShapePtr &) override { log << "updated " + id; }
    void _notify_shape_removed(const QString &id) override { log << "removed " + id; }
    void _notify_all_cleared() override { log << QStringLiteral("cleared"); }
    void _notify_undo_redo_changed(bool u, bool r) override { log << QStringLiteral("undo_redo %1 %2").arg(u).arg(r); }
};

/// The shape registry, recording failures too: "failed " and the operation in `log`,
/// the message in `failures`.
class RecordingShapeRegistry : public Recording<CoreShapeRegistry>
{
public:
    explicit RecordingShapeRegistry(std::shared_ptr<GeometryServiceProtocol> geo_service = nullptr)
        : Recording(std::move(geo_service))
    {
    }

    QStringList failures;

protected:
    void _notify_operation_failed(const QString &operation, const QString &message) override
    {
        QVERIFY(!message.trimmed().isEmpty());
        log << "failed " + operation;
        failures << message;
    }
};

using RecordingFigureRegistry = Recording<CoreFigureRegistry>;

} // namespace ormund::testing
