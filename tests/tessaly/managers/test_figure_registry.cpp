// Signals of a sketch plane's figure registry: registry operations to exact signal
// sequences, and the hooks one by one.
#include <tessaly/managers/figure_registry.h>

#include <QMetaObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "registry_signal_log.h"

#include <functional>

using namespace ormund;
using tessaly::FigureRegistry;

namespace {

// Makes the protected hooks callable from a test.
class OpenFigureRegistry : public FigureRegistry
{
public:
    using FigureRegistry::_notify_all_cleared;
    using FigureRegistry::_notify_shape_created;
    using FigureRegistry::_notify_shape_removed;
    using FigureRegistry::_notify_shape_updated;
    using FigureRegistry::_notify_undo_redo_changed;
    using FigureRegistry::FigureRegistry;
};

using SignalLog = tessaly::testing::RegistrySignalLog<FigureRegistry>;

using Script = std::function<void(OpenFigureRegistry &)>;

// Leaves the registry empty, so that a first creation in the action also shows undo becoming
// available.
const Script NOTHING = [](OpenFigureRegistry &) {};
// Serves as a setup and, in the "line" row, as the action itself. In a fresh registry the figure
// gets the id line_1, which later rows and moved_line address. It runs from (0, 0) to (10, 0).
const Script LINE = [](OpenFigureRegistry &r) { r.create_line({0, 0}, {10, 0}); };

// Returns a new object at each call, so a test that compares plane pointers has to keep the one it
// passed in.
std::shared_ptr<const PlaneProperties> xy_plane()
{
    return std::make_shared<const PlaneProperties>();
}

// The line's record with its end point moved.
std::shared_ptr<LineProperties> moved_line(const OpenFigureRegistry &r, const QPointF &p2)
{
    // The cast gives a const view of the registry's own properties and make_shared copies them, so
    // moving the end point leaves the held record untouched until update_shape is called. Other
    // fields, such as the plane id, come along in the copy. line_1 must exist and be a line,
    // because the lookup and the cast are dereferenced directly.
    auto props = std::make_shared<LineProperties>(
        *std::dynamic_pointer_cast<const LineProperties>(r.get_shape(QStringLiteral("line_1"))->properties));
    props->p2 = p2;
    return props;
}

} // namespace

// Lets QTest store a Script in a data column and QFETCH read it back. The declaration has to stand
// at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Script)

class TestFigureRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void construction();
    void destroyed_with_its_parent();
    void operations_data();
    void operations();
    void signals_carry_the_registry_records();
    void hooks_data();
    void hooks();
    void no_operation_signals();
};

void TestFigureRegistry::construction()
{
    const auto plane = xy_plane();
    FigureRegistry plain(QStringLiteral("plane_1"), plane);
    QVERIFY(!plain.parent());
    QCOMPARE(plain.plane_id(), QStringLiteral("plane_1"));
    // Shared pointers compare by address, so this asks for the same plane object and not for an
    // equal one.
    QCOMPARE(plain.plane_props(), plane);
    QVERIFY(plain.sketch_service()); // none given: the core part builds with its own

    const auto service = std::make_shared<const SketchService>();
    QObject owner;
    FigureRegistry with_service(QStringLiteral("plane_2"), plane, service, &owner);
    QCOMPARE(with_service.parent(), &owner);
    QCOMPARE(with_service.sketch_service(), service);
}

void TestFigureRegistry::destroyed_with_its_parent()
{
    // A QPointer turns null when its object is destroyed, so it can still be asked after the
    // owner's scope has ended and the owner has deleted its child.
    QPointer<FigureRegistry> registry;
    {
        QObject owner;
        registry = new FigureRegistry(QStringLiteral("plane_1"), xy_plane(), nullptr, &owner);
        QVERIFY(registry);
    }
    QVERIFY(!registry);
}

void TestFigureRegistry::operations_data()
{
    // check_operation attaches its log after the setup has run, so "expected" lists the signals of
    // the action alone. A false "changes" also has the records and the undo and redo availability
    // compared with those before the action.
    QTest::addColumn<Script>("setup");
    QTest::addColumn<Script>("action");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("changes");

    QTest::newRow("rectangle") << NOTHING << Script([](OpenFigureRegistry &r) { r.create_rectangle(0, 0, 60, 40); })
                               << QStringList{"created rectangle_1", "undo_redo true false"} << true;
    QTest::newRow("circle") << NOTHING << Script([](OpenFigureRegistry &r) { r.create_circle(5, 5, 30); })
                            << QStringList{"created circle_1", "undo_redo true false"} << true;
    QTest::newRow("line") << NOTHING << LINE << QStringList{"created line_1", "undo_redo true false"} << true;
    QTest::newRow("arc") << NOTHING << Script([](OpenFigureRegistry &r) {
        r.create_arc({-50, 0}, {0, 50}, {50, 0});
    }) << QStringList{"created arc_1", "undo_redo true false"}
                         << true;
    QTest::newRow("polyline") << NOTHING << Script([](OpenFigureRegistry &r) {
        r.create_sketch_polyline({{0, 0}, {10, 0}, {10, 10}}, true, true);
    }) << QStringList{"created sketch_polyline_1", "undo_redo true false"}
                              << true;
    // The setup already made undo available, so no undo_redo line follows the creation. The id
    // number runs on across kinds: line_1, then circle_2.
    QTest::newRow("second figure") << LINE << Script([](OpenFigureRegistry &r) { r.create_circle(0, 0, 1); })
                                   << QStringList{"created circle_2"} << true;

    QTest::newRow("degenerate rectangle")
        << NOTHING << Script([](OpenFigureRegistry &r) { r.create_rectangle(0, 0, 0, 40); }) << QStringList{} << false;
    // Rejected input gives no signal at all here. The line from the setup means the record
    // comparison has a figure to look at.
    QTest::newRow("degenerate circle") << LINE << Script([](OpenFigureRegistry &r) { r.create_circle(0, 0, -1); })
                                       << QStringList{} << false;
    QTest::newRow("degenerate line") << NOTHING << Script([](OpenFigureRegistry &r) {
        r.create_line({3, 3}, {3, 3});
    }) << QStringList{} << false;
    // The three points lie on y = x, so no circle passes through them.
    QTest::newRow("collinear arc") << NOTHING << Script([](OpenFigureRegistry &r) {
        r.create_arc({0, 0}, {5, 5}, {10, 10});
    }) << QStringList{} << false;
    QTest::newRow("coincident arc") << NOTHING << Script([](OpenFigureRegistry &r) {
        r.create_arc({0, 0}, {5, 5}, {0, 0});
    }) << QStringList{} << false;
    QTest::newRow("one-point polyline") << NOTHING << Script([](OpenFigureRegistry &r) {
        r.create_sketch_polyline({{1, 2}});
    }) << QStringList{} << false;

    QTest::newRow("update") << LINE << Script([](OpenFigureRegistry &r) {
        r.update_shape("line_1", moved_line(r, {0, 10}));
    }) << QStringList{"updated line_1"}
                            << true;
    // (0, 0) is also the start of line_1, so the update would leave a line of zero length.
    QTest::newRow("degenerate update") << LINE << Script([](OpenFigureRegistry &r) {
        r.update_shape("line_1", moved_line(r, {0, 0}));
    }) << QStringList{} << false;
    QTest::newRow("update with another kind")
        << LINE << Script([](OpenFigureRegistry &r) { r.update_shape("line_1", std::make_shared<CircleProperties>()); })
        << QStringList{} << false;
    // moved_line reads line_1, so the properties themselves are acceptable and the unknown id is
    // the reason for the refusal.
    QTest::newRow("update of an unknown id") << LINE << Script([](OpenFigureRegistry &r) {
        r.update_shape("line_9", moved_line(r, {0, 10}));
    }) << QStringList{} << false;
    QTest::newRow("rename") << LINE << Script([](OpenFigureRegistry &r) { r.rename_shape("line_1", "Edge"); })
                            << QStringList{"updated line_1"} << true;
    QTest::newRow("remove") << LINE << Script([](OpenFigureRegistry &r) { r.remove_shape("line_1"); })
                            << QStringList{"removed line_1"} << true;
    // A clear is one signal, without a "removed" line for the figure it drops.
    QTest::newRow("clear") << LINE << Script([](OpenFigureRegistry &r) { r.clear(); }) << QStringList{"cleared"}
                           << true;
    // The creation was the single step, so undoing it turns the availability from (true, false) to
    // (false, true). The record signal comes before the availability signal.
    QTest::newRow("undo") << LINE << Script([](OpenFigureRegistry &r) { r.undo(); })
                          << QStringList{"removed line_1", "undo_redo false true"} << true;
    QTest::newRow("redo") << Script([](OpenFigureRegistry &r) {
        LINE(r);
        r.undo();
    }) << Script([](OpenFigureRegistry &r) { r.redo(); })
                          << QStringList{"created line_1", "undo_redo true false"} << true;
    // Two steps are recorded, the creation and the update. Undoing the second leaves the creation
    // to undo and the update to redo, hence "true true".
    QTest::newRow("undo an update") << Script([](OpenFigureRegistry &r) {
        LINE(r);
        r.update_shape("line_1", moved_line(r, {0, 10}));
    }) << Script([](OpenFigureRegistry &r) { r.undo(); })
                                    << QStringList{"updated line_1", "undo_redo true true"} << true;
    QTest::newRow("undo without a step") << NOTHING << Script([](OpenFigureRegistry &r) { r.undo(); }) << QStringList{}
                                         << false;
}

void TestFigureRegistry::operations()
{
    QFETCH(Script, setup);
    QFETCH(Script, action);
    QFETCH(QStringList, expected);
    QFETCH(bool, changes);
    // A new registry for each row restarts the numbering, which the literal ids in the rows rely
    // on.
    OpenFigureRegistry registry(QStringLiteral("plane_1"), xy_plane());
    tessaly::testing::check_operation<OpenFigureRegistry, SignalLog>(registry, setup, action, expected, changes);
}

void TestFigureRegistry::signals_carry_the_registry_records()
{
    OpenFigureRegistry registry(QStringLiteral("plane_4"), xy_plane());
    QSignalSpy created(&registry, &FigureRegistry::shape_created);
    QSignalSpy updated(&registry, &FigureRegistry::shape_updated);
    const QString id = *registry.create_line({0, 0}, {10, 0});
    QCOMPARE(created.size(), 1);
    QCOMPARE(created.at(0).at(0).toString(), id);
    const auto record = created.at(0).at(1).value<ManagedShapePtr>();
    // The signal carries the record that the registry holds, compared by address.
    QCOMPARE(record, registry.get_shape(id));
    QCOMPARE(record->shape_type, ShapeType::LINE);
    QVERIFY(!record->shape.IsNull());
    // The line was created without naming a plane, so the id in its properties comes from the
    // registry's constructor argument.
    QCOMPARE(std::dynamic_pointer_cast<const SketchProperties>(record->properties)->plane_id,
             std::optional<QString>(QStringLiteral("plane_4")));

    const auto props = moved_line(registry, {5, 5});
    QVERIFY(registry.update_shape(id, props));
    QCOMPARE(updated.size(), 1);
    // The record refers to the very properties object given to update_shape. The conversion to
    // ShapePropertiesPtr gives QCOMPARE the same type on both sides.
    QCOMPARE(updated.at(0).at(1).value<ManagedShapePtr>()->properties, ShapePropertiesPtr(props));
}

void TestFigureRegistry::hooks_data()
{
    // Names, types and order of the columns have to match what add_change_hook_rows streams into
    // them.
    QTest::addColumn<Script>("call");
    QTest::addColumn<QStringList>("expected");

    tessaly::testing::add_change_hook_rows<OpenFigureRegistry>();
}

void TestFigureRegistry::hooks()
{
    QFETCH(Script, call);
    QFETCH(QStringList, expected);
    OpenFigureRegistry registry(QStringLiteral("plane_1"), xy_plane());
    SignalLog log(&registry);
    call(registry);
    QCOMPARE(log.lines, expected);
    // The hooks emit without storing: even "created a" leaves the registry empty.
    QCOMPARE(registry.shape_count(), 0);
}

void TestFigureRegistry::no_operation_signals()
{
    const QMetaObject &meta = FigureRegistry::staticMetaObject;
    // indexOfSignal takes a normalized signature, without spaces, const or reference signs, and
    // answers -1 when there is no such signal.
    QCOMPARE(meta.indexOfSignal("operation_started(QString)"), -1);
    QCOMPARE(meta.indexOfSignal("operation_finished()"), -1);
    QCOMPARE(meta.indexOfSignal("operation_failed(QString,QString)"), -1);
    // Looking up a signal that does exist shows that the -1 answers above come from absent signals
    // and not from a lookup that finds nothing.
    QVERIFY(meta.indexOfSignal("undo_redo_changed(bool,bool)") >= 0);
}

QTEST_GUILESS_MAIN(TestFigureRegistry)
#include "test_figure_registry.moc"
