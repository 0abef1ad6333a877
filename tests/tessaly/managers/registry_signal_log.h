#pragma once

#include <ormund/models/managed_shape.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

namespace tessaly::testing {

inline QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

/// Every change signal of a registry adapter as a line of text, in emission order.
template<typename Registry>
class RegistrySignalLog : public QObject
{
public:
    explicit RegistrySignalLog(Registry *registry)
    {
        using ormund::ManagedShapePtr;
        connect(registry, &Registry::shape_created, this,
                [this](const QString &id, const ManagedShapePtr &) { lines << "created " + id; });
        connect(registry, &Registry::shape_updated, this,
                [this](const QString &id, const ManagedShapePtr &) { lines << "updated " + id; });
        connect(registry, &Registry::shape_removed, this, [this](const QString &id) { lines << "removed " + id; });
        connect(registry, &Registry::all_cleared, this, [this] { lines << QStringLiteral("cleared"); });
        connect(registry, &Registry::undo_redo_changed, this,
                [this](bool u, bool r) { lines << QStringLiteral("undo_redo %1 %2").arg(flag(u), flag(r)); });
    }

    QStringList lines;
};

/// Runs @p action on @p registry, prepared by @p setup, and checks that @p log (made
/// over @p registry by the caller's factory) records @p expected; when @p changes is
/// false the records and the undo and redo availability stay as they were.
template<typename Open, typename Log>
void check_operation(Open &registry, const std::function<void(Open &)> &setup,
                     const std::function<void(Open &)> &action, const QStringList &expected, bool changes)
{
    setup(registry);
    const auto before = registry.get_all_shapes();
    const bool could_undo = registry.can_undo();
    const bool could_redo = registry.can_redo();
    Log log(&registry);

    action(registry);
    QCOMPARE(log.lines, expected);
    if (!changes) {
        QCOMPARE(registry.get_all_shapes(), before);
        QCOMPARE(registry.can_undo(), could_undo);
        QCOMPARE(registry.can_redo(), could_redo);
    }
}

/// The rows every adapter shares in its hook table (columns "call", a
/// std::function<void(Open &)>, and "expected", the signal log): each change hook
/// becomes exactly one emission with the hook's arguments. @p Open exposes the hooks.
template<typename Open>
void add_change_hook_rows()
{
    using Script = std::function<void(Open &)>;
    const auto record = std::make_shared<const ormund::ManagedShape>();
    QTest::newRow("created") << Script([record](Open &r) { r._notify_shape_created("a", record); })
                             << QStringList{"created a"};
    QTest::newRow("updated") << Script([record](Open &r) { r._notify_shape_updated("a", record); })
                             << QStringList{"updated a"};
    QTest::newRow("removed, id never held")
        << Script([](Open &r) { r._notify_shape_removed("gone"); }) << QStringList{"removed gone"};
    QTest::newRow("cleared") << Script([](Open &r) { r._notify_all_cleared(); }) << QStringList{"cleared"};
    QTest::newRow("undo/redo, twice the same") << Script([](Open &r) {
        r._notify_undo_redo_changed(false, true);
        r._notify_undo_redo_changed(false, true);
    }) << QStringList{"undo_redo false true", "undo_redo false true"};
}

} // namespace tessaly::testing
