// Signals of the shape registry: registry operations to exact signal sequences, the
// hooks one by one, and the operation scope.
#include <tessaly/managers/shape_registry.h>

#include <QSignalSpy>
#include <QTest>

#include "registry_signal_log.h"

#include <functional>
#include <stdexcept>

using namespace ormund;
using tessaly::ShapeRegistry;

namespace {

// Makes the protected hooks callable from a test.
class OpenShapeRegistry : public ShapeRegistry
{
public:
    using ShapeRegistry::_notify_all_cleared;
    using ShapeRegistry::_notify_operation_failed;
    using ShapeRegistry::_notify_shape_created;
    using ShapeRegistry::_notify_shape_removed;
    using ShapeRegistry::_notify_shape_updated;
    using ShapeRegistry::_notify_undo_redo_changed;
    using ShapeRegistry::_operation;
    using ShapeRegistry::ShapeRegistry;
};

// Every signal of the shape registry as a line of text, in emission order.
class SignalLog : public tessaly::testing::RegistrySignalLog<ShapeRegistry>
{
public:
    // The base class connects the change signals and this one adds the operation signals to the
    // same list, so one sequence shows how the two kinds interleave. The reason given with a
    // failure is left out of the line, which keeps the expected lists free of message wording;
    // failure_arguments() looks at the reason.
    explicit SignalLog(ShapeRegistry *registry)
        : RegistrySignalLog(registry)
    {
        connect(registry, &ShapeRegistry::operation_started, this,
                [this](const QString &message) { lines << "started " + message; });
        connect(registry, &ShapeRegistry::operation_finished, this, [this] { lines << QStringLiteral("finished"); });
        connect(registry, &ShapeRegistry::operation_failed, this,
                [this](const QString &operation, const QString &) { lines << "failed " + operation; });
    }
};

using Script = std::function<void(OpenShapeRegistry &)>;

// For rows that start from an empty registry, where undo is not yet available.
const Script NOTHING = [](OpenShapeRegistry &) {};
// In a fresh registry this gives the id box_1 and the name "Box 1", which the rows below use
// literally.
const Script BOX = [](OpenShapeRegistry &r) { r.create_box(); };
// The id number is shared by the kinds, so these are box_1 and sphere_2, and the next shape gets
// number 3.
const Script BOX_AND_SPHERE = [](OpenShapeRegistry &r) {
    r.create_box();
    r.create_sphere();
};

// Sets the radius and leaves the other fields at their defaults. On the default box the rows
// expect a radius of 1 to work and one of 50 to fail.
FilletProperties fillet_of(double radius)
{
    FilletProperties p;
    p.fillet_radius = radius;
    return p;
}

} // namespace

// Needed for Script to pass through the QVariant behind QTest's data columns and QFETCH.
Q_DECLARE_METATYPE(Script)

class TestShapeRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void construction();
    void operations_data();
    void operations();
    void signals_carry_the_registry_records();
    void failure_arguments();
    void hooks_data();
    void hooks();
    void scope_around_completed_work();
    void scope_around_failing_work();
    void nested_scopes();
    void queued_delivery();
};

void TestShapeRegistry::construction()
{
    ShapeRegistry plain;
    QVERIFY(!plain.parent());
    QVERIFY(!plain.geo_service());
    QCOMPARE(plain.shape_count(), 0);

    // An empty body is enough to get an object: the test is about which backend is handed back and
    // calls nothing on it.
    struct Backend : GeometryServiceProtocol {
    };
    auto backend = std::make_shared<Backend>();
    ShapeRegistry with_backend(backend);
    // The conversion to the base pointer gives QCOMPARE equal types; the comparison is by address.
    QCOMPARE(with_backend.geo_service(), std::shared_ptr<GeometryServiceProtocol>(backend));
}

void TestShapeRegistry::operations_data()
{
    // The setup runs before the log is attached, so its signals do not appear in "expected". With
    // "changes" false, the records and the undo and redo availability must also be the same after
    // the action as before it.
    QTest::addColumn<Script>("setup");
    QTest::addColumn<Script>("action");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("changes");

    QTest::newRow("first creation") << NOTHING << BOX << QStringList{"created box_1", "undo_redo true false"} << true;
    // No undo_redo line: undo was already available after the box, and a second step does not
    // alter the pair (true, false).
    QTest::newRow("second creation") << BOX << Script([](OpenShapeRegistry &r) { r.create_sphere(); })
                                     << QStringList{"created sphere_2"} << true;
    // A radius of 0 is refused and reported. There is no "started" line, because creations do not
    // run inside an operation scope.
    QTest::newRow("invalid creation") << BOX << Script([](OpenShapeRegistry &r) {
        SphereProperties p;
        p.radius = 0;
        r.create_sphere(p);
    }) << QStringList{"failed Create sphere"}
                                      << false;
    QTest::newRow("rename") << BOX << Script([](OpenShapeRegistry &r) { r.rename_shape("box_1", "Crate"); })
                            << QStringList{"updated box_1"} << true;
    // "Box 1" is the name the box already has. The update signal is sent all the same, though the
    // records compare equal afterwards.
    QTest::newRow("rename to the same name")
        << BOX << Script([](OpenShapeRegistry &r) { r.rename_shape("box_1", "Box 1"); }) << QStringList{"updated box_1"}
        << false;
    QTest::newRow("rename to blank") << BOX << Script([](OpenShapeRegistry &r) { r.rename_shape("box_1", ""); })
                                     << QStringList{"failed Rename"} << false;
    QTest::newRow("recolour") << BOX << Script([](OpenShapeRegistry &r) {
        r.set_shape_color("box_1", Color{1, 0, 0});
    }) << QStringList{"updated box_1"}
                              << true;
    // A new box already has the default colour, so setting it again is silent, unlike a rename to
    // the same name.
    QTest::newRow("recolour to the default")
        << BOX << Script([](OpenShapeRegistry &r) { r.set_shape_color("box_1", {}); }) << QStringList{} << false;
    // The message names the shape by its display name, "Box 1", and not by its id. The update
    // signal falls between the two scope signals.
    QTest::newRow("update properties") << BOX << Script([](OpenShapeRegistry &r) {
        auto p = std::make_shared<BoxProperties>();
        p->height = 3;
        r.update_properties("box_1", p);
    }) << QStringList{"started Updating Box 1", "updated box_1", "finished"}
                                       << true;
    // Torus properties do not fit a box. The scope closes before the failure is reported, so
    // "finished" comes ahead of "failed" and does not mean success.
    QTest::newRow("update properties fails")
        << BOX
        << Script([](OpenShapeRegistry &r) { r.update_properties("box_1", std::make_shared<TorusProperties>()); })
        << QStringList{"started Updating Box 1", "finished", "failed Update properties"} << false;
    // The fillet has taken the place of box_1, so the update is refused. The message still finds
    // the name "Box 1", where an unknown id would appear as the id itself.
    QTest::newRow("update of a filleted box") << Script([](OpenShapeRegistry &r) {
        r.create_box();
        r.fillet_shape("box_1", fillet_of(1));
    }) << Script([](OpenShapeRegistry &r) { r.update_properties("box_1", std::make_shared<BoxProperties>()); })
                                              << QStringList{"started Updating Box 1", "finished",
                                                             "failed Update properties"}
                                              << false;
    // The source is removed before the result is announced, both inside the scope. The box used
    // number 1, so the result is fillet_2.
    QTest::newRow("fillet") << BOX << Script([](OpenShapeRegistry &r) { r.fillet_shape("box_1", fillet_of(1)); })
                            << QStringList{"started Filleting Box 1", "removed box_1", "created fillet_2", "finished"}
                            << true;
    // A radius of 50 is too large for the default box. No "removed" line appears and the box
    // stays, so a failed fillet costs nothing.
    QTest::newRow("fillet fails") << BOX << Script([](OpenShapeRegistry &r) { r.fillet_shape("box_1", fillet_of(50)); })
                                  << QStringList{"started Filleting Box 1", "finished", "failed Fillet"} << false;
    // With no shape to take a name from, the message falls back to the id. The scope opens before
    // the lookup fails, hence the full started and finished pair.
    QTest::newRow("fillet of an unknown id")
        << BOX << Script([](OpenShapeRegistry &r) { r.fillet_shape("nope", fillet_of(1)); })
        << QStringList{"started Filleting nope", "finished", "failed Fillet"} << false;
    QTest::newRow("corner round") << Script([](OpenShapeRegistry &r) {
        r.create_polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, true);
    }) << Script([](OpenShapeRegistry &r) { r.corner_round_shape("polyline_1", {}); })
                                  << QStringList{"started Rounding corners of Polyline 1", "removed polyline_1",
                                                 "created corner_round_2", "finished"}
                                  << true;
    // A box is refused, while the polyline of the row above is accepted.
    QTest::newRow("corner round fails") << BOX << Script([](OpenShapeRegistry &r) {
        r.corner_round_shape("box_1", {});
    }) << QStringList{"started Rounding corners of Box 1", "finished", "failed Corner round"}
                                        << false;
    QTest::newRow("remove") << BOX_AND_SPHERE << Script([](OpenShapeRegistry &r) { r.remove_shape("box_1"); })
                            << QStringList{"removed box_1"} << true;
    QTest::newRow("remove unknown") << BOX << Script([](OpenShapeRegistry &r) { r.remove_shape("box_9"); })
                                    << QStringList{"failed Remove"} << false;
    // Two shapes go with a single "cleared"; a listener has to drop what it holds, as no "removed"
    // lines follow.
    QTest::newRow("clear") << BOX_AND_SPHERE << Script([](OpenShapeRegistry &r) { r.clear(); })
                           << QStringList{"cleared"} << true;
    // The signal is sent even with nothing to clear, but no undo step is recorded: undo stays
    // unavailable and no undo_redo line appears.
    QTest::newRow("clear when empty") << NOTHING << Script([](OpenShapeRegistry &r) { r.clear(); })
                                      << QStringList{"cleared"} << false;
    QTest::newRow("undo the only step") << BOX << Script([](OpenShapeRegistry &r) { r.undo(); })
                                        << QStringList{"removed box_1", "undo_redo false true"} << true;
    // The box can still be undone and the sphere can be redone, so the pair becomes (true, true).
    QTest::newRow("undo one of two steps") << BOX_AND_SPHERE << Script([](OpenShapeRegistry &r) { r.undo(); })
                                           << QStringList{"removed sphere_2", "undo_redo true true"} << true;
    QTest::newRow("redo the last step") << Script([](OpenShapeRegistry &r) {
        r.create_box();
        r.undo();
    }) << Script([](OpenShapeRegistry &r) { r.redo(); })
                                        << QStringList{"created box_1", "undo_redo true false"} << true;
    // Each undo reports its own record signal and then the availability it leaves behind; the two
    // are not merged.
    QTest::newRow("undo twice") << BOX_AND_SPHERE << Script([](OpenShapeRegistry &r) {
        r.undo();
        r.undo();
    }) << QStringList{"removed sphere_2", "undo_redo true true", "removed box_1", "undo_redo false true"}
                                << true;
    // After the undo the pair is (true, true). The new cone discards the redo step, so the pair
    // changes to (true, false) and is announced. The number of the undone sphere is not reused,
    // which makes the cone cone_3.
    QTest::newRow("change after undo drops redo") << Script([](OpenShapeRegistry &r) {
        BOX_AND_SPHERE(r);
        r.undo();
    }) << Script([](OpenShapeRegistry &r) { r.create_cone(); })
                                                  << QStringList{"created cone_3", "undo_redo true false"} << true;
    // The reverse of the fillet: the result goes first, then the source returns under its old id.
    // Creating the box is still undoable and the fillet can be redone.
    QTest::newRow("undo a fillet") << Script([](OpenShapeRegistry &r) {
        r.create_box();
        r.fillet_shape("box_1", fillet_of(1));
    }) << Script([](OpenShapeRegistry &r) { r.undo(); })
                                   << QStringList{"removed fillet_2", "created box_1", "undo_redo true true"} << true;
    // The shapes come back one by one in their creation order, with a single undo_redo line at the
    // end.
    QTest::newRow("undo a clear") << Script([](OpenShapeRegistry &r) {
        BOX_AND_SPHERE(r);
        r.clear();
    }) << Script([](OpenShapeRegistry &r) { r.undo(); })
                                  << QStringList{"created box_1", "created sphere_2", "undo_redo true true"} << true;
    // An undo runs outside an operation scope, so the update is reversed without the started and
    // finished lines that came with making it.
    QTest::newRow("undo a property update") << Script([](OpenShapeRegistry &r) {
        r.create_box();
        r.update_properties("box_1", std::make_shared<BoxProperties>());
    }) << Script([](OpenShapeRegistry &r) { r.undo(); })
                                            << QStringList{"updated box_1", "undo_redo true true"} << true;
    // Nothing to undo counts as a failure and is reported, with no undo_redo line.
    QTest::newRow("undo without a step") << NOTHING << Script([](OpenShapeRegistry &r) { r.undo(); })
                                         << QStringList{"failed Undo"} << false;
    QTest::newRow("redo without a step") << BOX << Script([](OpenShapeRegistry &r) { r.redo(); })
                                         << QStringList{"failed Redo"} << false;
}

void TestShapeRegistry::operations()
{
    QFETCH(Script, setup);
    QFETCH(Script, action);
    QFETCH(QStringList, expected);
    QFETCH(bool, changes);
    // A fresh registry for each row, so numbering starts at 1 and the literal ids hold.
    OpenShapeRegistry registry;
    tessaly::testing::check_operation<OpenShapeRegistry, SignalLog>(registry, setup, action, expected, changes);
}

void TestShapeRegistry::signals_carry_the_registry_records()
{
    ShapeRegistry registry;
    QSignalSpy created(&registry, &ShapeRegistry::shape_created);
    QSignalSpy updated(&registry, &ShapeRegistry::shape_updated);
    // The result is dereferenced unchecked, which relies on the default torus being valid.
    const QString id = *registry.create_torus();
    QCOMPARE(created.size(), 1);
    QCOMPARE(created.at(0).at(0).toString(), id);
    QCOMPARE(created.at(0).at(1).value<ManagedShapePtr>(), registry.get_shape(id));

    registry.rename_shape(id, QStringLiteral("Ring"));
    QCOMPARE(updated.size(), 1);
    const auto record = updated.at(0).at(1).value<ManagedShapePtr>();
    // After a rename the signal carries the record the registry holds now, so a listener need not
    // look it up again.
    QCOMPARE(record, registry.get_shape(id));
    QCOMPARE(record->name, QStringLiteral("Ring"));
}

void TestShapeRegistry::failure_arguments()
{
    ShapeRegistry registry;
    QSignalSpy failed(&registry, &ShapeRegistry::operation_failed);
    QSignalSpy started(&registry, &ShapeRegistry::operation_started);
    // The id is unknown, so the call returns an empty result, yet the start is announced and the
    // failure reported once.
    QVERIFY(!registry.fillet_shape(QStringLiteral("box_7"), {}));
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.at(0).at(0).toString(), QStringLiteral("Filleting box_7"));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("Fillet"));
    // Looks for the id alone and leaves the wording of the reason free.
    QVERIFY(failed.at(0).at(1).toString().contains(QLatin1String("box_7")));
}

void TestShapeRegistry::hooks_data()
{
    QTest::addColumn<Script>("call");
    QTest::addColumn<QStringList>("expected");

    tessaly::testing::add_change_hook_rows<OpenShapeRegistry>();
    // This hook is missing from the shared rows because figure registries have no such signal.
    QTest::newRow("operation failed") << Script([](OpenShapeRegistry &r) {
        r._notify_operation_failed("Extrude", "No face");
    }) << QStringList{"failed Extrude"};
}

void TestShapeRegistry::hooks()
{
    QFETCH(Script, call);
    QFETCH(QStringList, expected);
    OpenShapeRegistry registry;
    SignalLog log(&registry);
    // The spies keep the full arguments, such as the record and the failure reason, which the text
    // log leaves out.
    QSignalSpy created(&registry, &ShapeRegistry::shape_created);
    QSignalSpy undo_redo(&registry, &ShapeRegistry::undo_redo_changed);
    QSignalSpy failed(&registry, &ShapeRegistry::operation_failed);
    call(registry);
    QCOMPARE(log.lines, expected);
    QCOMPARE(registry.shape_count(), 0);
    // Spies without a signal in the current row are empty, so their loops do nothing. The
    // undo/redo row fills this one twice with (false, true).
    for (const QList<QVariant> &args : std::as_const(undo_redo))
        QCOMPARE(args, (QList<QVariant>{false, true}));
    for (const QList<QVariant> &args : std::as_const(failed))
        QCOMPARE(args, (QList<QVariant>{QStringLiteral("Extrude"), QStringLiteral("No face")}));
    for (const QList<QVariant> &args : std::as_const(created))
        QVERIFY(args.at(1).value<ManagedShapePtr>()); // the very record handed to the hook
}

void TestShapeRegistry::scope_around_completed_work()
{
    OpenShapeRegistry registry;
    SignalLog log(&registry);
    QSignalSpy started(&registry, &ShapeRegistry::operation_started);
    bool ran = false;
    // The callable writes into the same log, so the place of "work" between the two signals shows
    // that it ran inside the scope, before _operation returned.
    registry._operation(QStringLiteral("Loading"), [&] {
        log.lines << QStringLiteral("work");
        ran = true;
    });
    QVERIFY(ran);
    QCOMPARE(log.lines, (QStringList{"started Loading", "work", "finished"}));
    QCOMPARE(started.at(0).at(0).toString(), QStringLiteral("Loading"));
}

void TestShapeRegistry::scope_around_failing_work()
{
    OpenShapeRegistry registry;
    SignalLog log(&registry);
    bool reached = false;
    try {
        // The exception has to reach the caller, and "finished" has to be sent on the way out, or
        // a listener showing progress would wait for good. No "failed" line appears: the scope
        // itself does not report failures.
        registry._operation(QStringLiteral("Loading"), [] { throw std::runtime_error("boom"); });
    } catch (const std::runtime_error &error) {
        // QByteArray compares the text; comparing the raw pointers would compare addresses.
        reached = QByteArray(error.what()) == "boom";
    }
    QVERIFY(reached);
    QCOMPARE(log.lines, (QStringList{"started Loading", "finished"}));
}

void TestShapeRegistry::nested_scopes()
{
    OpenShapeRegistry registry;
    SignalLog log(&registry);
    // Nested scopes are not folded into one. "finished" carries no message, so a listener has to
    // count the pairs to know when the outer one ends.
    registry._operation(QStringLiteral("outer"), [&] { registry._operation(QStringLiteral("inner"), [] {}); });
    QCOMPARE(log.lines, (QStringList{"started outer", "started inner", "finished", "finished"}));
}

void TestShapeRegistry::queued_delivery()
{
    ShapeRegistry registry;
    ManagedShapePtr received;
    // A queued connection stores copies of the arguments in an event, which requires
    // ManagedShapePtr to be a type that Qt's meta-type system can copy.
    connect(
        &registry, &ShapeRegistry::shape_created, this,
        [&](const QString &, const ManagedShapePtr &ms) { received = ms; }, Qt::QueuedConnection);
    const QString id = *registry.create_box();
    // The event loop has not run since the emission, so nothing may have arrived yet.
    QVERIFY(!received);
    // Runs the event loop until the values match or the time limit passes. The delivered pointer
    // is still the registry's own record.
    QTRY_COMPARE(received, registry.get_shape(id));
}

QTEST_GUILESS_MAIN(TestShapeRegistry)
#include "test_shape_registry.moc"
