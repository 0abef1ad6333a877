// State, geometry, failures and history of the core shape and figure registries.
#include <ormund/managers/figure_registry.h>
#include <ormund/managers/shape_registry.h>

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <QTest>

#include "recording_registries.h"
#include "shape_measures.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace ormund;
using ormund::testing::area;
using ormund::testing::count;
using ormund::testing::RecordingFigureRegistry;
using ormund::testing::RecordingShapeRegistry;
using ormund::testing::volume;

namespace {

// Exercises the shape registry and the figure registry through their public operations and checks
// three things after each: the hook calls, the records held and the undo state. Tables store
// scripts that act on a fresh registry, so one test body serves many operations. The recording
// subclasses turn hook calls into lines of text, and tests clear that log after their setup.
// Records are shared pointers, and a change puts a new record in place of the old one, so
// comparing pointers before and after shows that nothing was touched. Ids inside scripts depend on
// the order of creation in the test body.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Here b is the expected value. The tolerance grows with b but does not fall below its value for
// 1: with the default 1e-6, an expected 80 allows 8e-5 and an expected 0 allows 1e-6. A NaN on
// either side makes the comparison false, so it fails the check.
bool close(double a, double b, double tolerance = 1e-6)
{
    return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(b));
}

using ShapeScript = std::function<void(CoreShapeRegistry &)>;
using FigureScript = std::function<void(CoreFigureRegistry &)>;

// A square of side 10 in plane coordinates. The first corner is not repeated at the end; closing
// the outline is left to the closed argument.
QList<QPointF> square_uv()
{
    return {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
}

// The same square at z = 0. Other tests rely on its area of 100, its sides of 10 and its corner
// numbers 0 to 3, so a change here alters their expected values.
QList<Vec3> square_3d()
{
    return {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
}

// Gives an editable copy of the record that a shape holds. The held record is const and shared,
// also with the undo history, so tests edit a copy and hand it back. Record must be the class the
// shape really holds: for another class the cast gives null, which is dereferenced here.
template<typename Record>
std::shared_ptr<Record> copy_of(const ManagedShapePtr &ms)
{
    return std::make_shared<Record>(*std::dynamic_pointer_cast<const Record>(ms->properties));
}

} // namespace

// Makes the script types usable as table columns for addColumn() and QFETCH. The macro has to
// stand at global scope, after the aliases it names. The optional text is the column type of the
// plane id table.
Q_DECLARE_METATYPE(ShapeScript)
Q_DECLARE_METATYPE(FigureScript)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestRegistries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these slots through the meta-object and runs them in the order of declaration.
    // A slot ending in _data fills the table for the slot of the same name without the suffix.
    void create_solids_data();
    void create_solids();
    void invalid_creation_data();
    void invalid_creation();
    void placement_moves_the_solid();
    void fillet_data();
    void fillet();
    void corner_round_data();
    void corner_round();
    void polyline_round_refusal_data();
    void polyline_round_refusal();
    void failed_operations_change_nothing_data();
    void failed_operations_change_nothing();
    void update_properties_rebuilds();
    void rebuild_of_a_blend_keeps_its_source();
    void refusals_name_a_component_and_its_user_data();
    void refusals_name_a_component_and_its_user();
    void rename_and_recolour();
    void undo_and_redo_restore_records();
    void undo_steps_are_limited();
    void clearing_the_history_keeps_the_records();
    void ids_stay_unique();
    void keeps_the_geometry_service();

    // From here on the slots test the figure registry, whose figures lie on one plane given to its
    // constructor.
    void figures_data();
    void figures();
    void degenerate_figures_data();
    void degenerate_figures();
    void update_figure();
    void updated_figures_keep_the_plane_data();
    void updated_figures_keep_the_plane();
    void figure_services();
    void figure_history();
};

// The scripts mostly create with default records, so the expected volumes also pin the default
// sizes: a change of a default shows up here.
void TestRegistries::create_solids_data()
{
    QTest::addColumn<ShapeScript>("create");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<ShapeType>("type");
    QTest::addColumn<double>("volume"); // -1: no solid

    // A default box measures 10 x 10 x 10, giving 1000.
    QTest::newRow("box") << ShapeScript([](CoreShapeRegistry &r) { r.create_box(); }) << "box_1"
                         << "Box 1" << ShapeType::BOX << 1000.0;
    QTest::newRow("sphere") << ShapeScript([](CoreShapeRegistry &r) { r.create_sphere(); }) << "sphere_1"
                            << "Sphere 1" << ShapeType::SPHERE << 4.0 / 3.0 * M_PI * 125.0;
    QTest::newRow("cylinder") << ShapeScript([](CoreShapeRegistry &r) { r.create_cylinder(); }) << "cylinder_1"
                              << "Cylinder 1" << ShapeType::CYLINDER << M_PI * 25.0 * 10.0;
    // The volume of a cone is pi * h / 3 * (R² + R*r + r²). With height 10, base radius 5 and top
    // radius 0 the bracket is 25, giving about 261.8.
    QTest::newRow("cone") << ShapeScript([](CoreShapeRegistry &r) { r.create_cone(); }) << "cone_1"
                          << "Cone 1" << ShapeType::CONE << M_PI * 10.0 / 3.0 * 25.0;
    // The volume of a torus is 2 * pi² * R * r². With a ring radius of 10 and a tube radius of 2.5
    // this gives about 1233.7.
    QTest::newRow("torus") << ShapeScript([](CoreShapeRegistry &r) { r.create_torus(); }) << "torus_1"
                           << "Torus 1" << ShapeType::TORUS << 2.0 * M_PI * M_PI * 10.0 * 2.5 * 2.5;
    // Only the width differs from the default, so the volume is 2 * 10 * 10 = 200. The given name
    // replaces "Box 1", while the id is still built from the kind.
    QTest::newRow("named box") << ShapeScript([](CoreShapeRegistry &r) {
        BoxProperties p;
        p.width = 2;
        r.create_box(p, QStringLiteral("Crate"));
    }) << "box_1"
                               << "Crate" << ShapeType::BOX << 200.0;
    // A name of only spaces counts as no name when creating, so the default name is used. Renaming
    // to blank is refused instead, as a later table shows.
    QTest::newRow("blank name") << ShapeScript([](CoreShapeRegistry &r) { r.create_sphere({}, QStringLiteral(" ")); })
                                << "sphere_1"
                                << "Sphere 1" << ShapeType::SPHERE << 4.0 / 3.0 * M_PI * 125.0;
    QTest::newRow("plane") << ShapeScript([](CoreShapeRegistry &r) { r.create_plane(); }) << "plane_1"
                           << "Plane 1" << ShapeType::PLANE << -1.0;
    QTest::newRow("polyline") << ShapeScript([](CoreShapeRegistry &r) { r.create_polyline(square_3d(), true); })
                              << "polyline_1"
                              << "Polyline 1" << ShapeType::POLYLINE << -1.0;
}

// Creates one shape in an empty registry and checks its record, its hook calls and its geometry.
// The geometry check depends on the type: a plane has none, a polyline is a wire, and the others
// are solids with a known volume.
void TestRegistries::create_solids()
{
    QFETCH(ShapeScript, create);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(ShapeType, type);
    QFETCH(double, volume);

    RecordingShapeRegistry registry;
    create(registry);
    QCOMPARE(registry.shape_ids(), QStringList{id});
    // Exactly two hook calls, in this order: the shape is reported first, then the change of the
    // undo state from nothing to one step back.
    QCOMPARE(registry.log, (QStringList{"created " + id, QStringLiteral("undo_redo 1 0")}));
    const ManagedShapePtr ms = registry.get_shape(id);
    QVERIFY(ms);
    QCOMPARE(ms->shape_id, id);
    QCOMPARE(ms->shape_type, type);
    QCOMPARE(ms->name, name);
    // A new top-level shape has no colour of its own, no parent and no components. Parent and
    // components are filled in when one shape is built from another.
    QVERIFY(!ms->color);
    QVERIFY(!ms->parent_id);
    QVERIFY(ms->components.isEmpty());
    QVERIFY(ms->properties);
    if (type == ShapeType::PLANE) {
        // A plane is held as a record only: its shape is null, so code that works on geometry must
        // check for that first.
        QVERIFY(ms->shape.IsNull());
        QVERIFY(std::dynamic_pointer_cast<const PlaneProperties>(ms->properties));
    } else if (type == ShapeType::POLYLINE) {
        QCOMPARE(ms->shape.ShapeType(), TopAbs_WIRE);
        // Four points give three edges, and closing the polyline adds the fourth.
        QCOMPARE(count(ms->shape, TopAbs_EDGE), 4);
    } else {
        // The column variable hides the function of the same name, so the function is called as
        // ::volume. The wider tolerance of 1e-3 is relative: the box may be off by 1.0 from 1000.
        QVERIFY2(close(::volume(ms->shape), volume, 1e-3), qPrintable(QString::number(::volume(ms->shape))));
    }
}

// Each script makes one faulty record and checks that no id comes back. A failing QVERIFY in a
// script leaves only the script: Qt Test notes the failure, but the test body goes on with its own
// checks.
void TestRegistries::invalid_creation_data()
{
    QTest::addColumn<ShapeScript>("create");
    QTest::addColumn<QString>("operation");

    QTest::newRow("box of width 0") << ShapeScript([](CoreShapeRegistry &r) {
        BoxProperties p;
        p.width = 0;
        QVERIFY(!r.create_box(p));
    }) << "Create box";
    QTest::newRow("sphere of negative radius") << ShapeScript([](CoreShapeRegistry &r) {
        SphereProperties p;
        p.radius = -1;
        QVERIFY(!r.create_sphere(p));
    }) << "Create sphere";
    QTest::newRow("cylinder of nan height") << ShapeScript([](CoreShapeRegistry &r) {
        CylinderProperties p;
        p.height = NaN;
        QVERIFY(!r.create_cylinder(p));
    }) << "Create cylinder";
    // With equal radii the cone would be a cylinder. That is refused, not silently built as one.
    QTest::newRow("cone of equal radii") << ShapeScript([](CoreShapeRegistry &r) {
        ConeProperties p;
        p.top_radius = p.base_radius;
        QVERIFY(!r.create_cone(p));
    }) << "Create cone";
    QTest::newRow("cone of negative radius") << ShapeScript([](CoreShapeRegistry &r) {
        ConeProperties p;
        p.top_radius = -1;
        QVERIFY(!r.create_cone(p));
    }) << "Create cone";
    // The tube radius must be smaller than the ring radius; equal radii, where the hole just
    // closes, are already refused.
    QTest::newRow("torus thicker than its ring") << ShapeScript([](CoreShapeRegistry &r) {
        TorusProperties p;
        p.minor_radius = p.major_radius;
        QVERIFY(!r.create_torus(p));
    }) << "Create torus";
    // The size is valid here. The placement is checked as well, since an infinite offset gives no
    // usable solid.
    QTest::newRow("box at an infinite place") << ShapeScript([](CoreShapeRegistry &r) {
        BoxProperties p;
        p.translation.x = std::numeric_limits<double>::infinity();
        QVERIFY(!r.create_box(p));
    }) << "Create box";
    // The default normal points along z only, so setting its z to 0 leaves a vector of length 0,
    // which has no direction.
    QTest::newRow("plane without normal") << ShapeScript([](CoreShapeRegistry &r) {
        PlaneProperties p;
        p.normal_z = 0;
        QVERIFY(!r.create_plane(p));
    }) << "Create plane";
    // Two points are given but they coincide, so there is no edge to build. Counting the list
    // entries alone would let this through.
    QTest::newRow("polyline of one point") << ShapeScript([](CoreShapeRegistry &r) {
        QVERIFY(!r.create_polyline({{1, 1, 1}, {1, 1, 1}}));
    }) << "Create polyline";
}

// A refused creation reports one failure and nothing else: no "created" line and no undo step, so
// an undo later cannot land on an attempt that changed nothing.
void TestRegistries::invalid_creation()
{
    QFETCH(ShapeScript, create);
    QFETCH(QString, operation);
    RecordingShapeRegistry registry;
    create(registry);
    QCOMPARE(registry.log, QStringList{"failed " + operation});
    QCOMPARE(registry.shape_count(), 0);
    QVERIFY(!registry.can_undo());
}

// Checks which size belongs to which axis and that the rotation comes before the translation. The
// three sizes differ, so a mix-up of axes shows in the bounding box.
void TestRegistries::placement_moves_the_solid()
{
    CoreShapeRegistry registry;
    BoxProperties p;
    p.width = 10;
    p.depth = 20;
    p.height = 30;
    p.translation = {100, 0, 5};
    p.rotation = {0, 0, 90}; // x goes to y, y to -x
    const auto id = registry.create_box(p);
    QVERIFY(id);
    Bnd_Box box;
    // The first flag leaves any triangulation out and the second leaves out the tolerance of the
    // shape. With either the box could be larger than the exact solid, and the narrow comparisons
    // below would fail.
    BRepBndLib::AddOptimal(registry.get_shape(*id)->shape, box, false, false);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    // The unplaced box spans x 0 to 10, y 0 to 20 and z 0 to 30. Turned by 90 degrees about z it
    // spans x -20 to 0 and y 0 to 10; moved by (100, 0, 5) it spans x 80 to 100 and z 5 to 35.
    // Moving first and turning afterwards would put y at 100 to 110.
    QVERIFY(close(x0, 80) && close(x1, 100));
    QVERIFY(close(y0, 0) && close(y1, 10));
    QVERIFY(close(z0, 5) && close(z1, 35));
}

// The number of faces shows which edges were rounded. An empty list asks for every edge.
void TestRegistries::fillet_data()
{
    QTest::addColumn<ShapeScript>("create_source");
    QTest::addColumn<QList<int>>("edges");
    QTest::addColumn<double>("radius");
    QTest::addColumn<int>("faces");

    const ShapeScript box = [](CoreShapeRegistry &r) { r.create_box(); };
    // A box has 6 faces. Rounding all 12 edges adds one face per edge and one at each of the 8
    // corners: 6 + 12 + 8 = 26.
    QTest::newRow("every box edge") << box << QList<int>{} << 1.0 << 26;
    QTest::newRow("one box edge") << box << QList<int>{0} << 1.0 << 7;
    // These two edges do not meet, so no corner face appears between their rounds: 6 + 2 = 8.
    QTest::newRow("two box edges") << box << QList<int>{0, 5} << 2.0 << 8;
    // The seam of the cylinder is left out of "every edge".
    QTest::newRow("cylinder rims") << ShapeScript([](CoreShapeRegistry &r) { r.create_cylinder(); }) << QList<int>{}
                                   << 1.0 << 5;
}

// A fillet takes the place of its source at the top level and keeps the source as a component. The
// test follows both records through that change.
void TestRegistries::fillet()
{
    QFETCH(ShapeScript, create_source);
    QFETCH(QList<int>, edges);
    QFETCH(double, radius);
    QFETCH(int, faces);

    RecordingShapeRegistry registry;
    create_source(registry);
    const QString source_id = registry.shape_ids().constFirst();
    // Holds the record from before the fillet, so the checks below can compare with it after the
    // registry has replaced it.
    const ManagedShapePtr source = registry.get_shape(source_id);
    registry.log.clear();

    FilletProperties props;
    props.fillet_radius = radius;
    props.edge_indices = edges;
    const std::optional<QString> id = registry.fillet_shape(source_id, props);
    QVERIFY(id);
    QVERIFY(id->startsWith(QLatin1String("fillet_")));
    // The source is reported as removed before the fillet is reported as created. There is no line
    // for the undo state: making the source already set it to one way back and none forward, and
    // the fillet leaves it so.
    QCOMPARE(registry.log, (QStringList{"removed " + source_id, "created " + *id}));
    QCOMPARE(registry.shape_ids(), QStringList{*id});

    const ManagedShapePtr ms = registry.get_shape(*id);
    QCOMPARE(ms->shape_type, ShapeType::FILLET);
    QCOMPARE(ms->name, QStringLiteral("Fillet 1"));
    QCOMPARE(count(ms->shape, TopAbs_FACE), faces);
    // Rounding the outer edges of a convex solid only takes material away, so the volume must
    // drop.
    QVERIFY(::volume(ms->shape) < ::volume(source->shape));
    const auto fillet_props = std::dynamic_pointer_cast<const FilletProperties>(ms->properties);
    QVERIFY(fillet_props);
    QCOMPARE(fillet_props->fillet_radius, radius);
    QCOMPARE(fillet_props->edge_indices, edges);

    // The source lives on as the fillet's component.
    QCOMPARE(ms->components.size(), 1);
    // The component is a new record with the same id and the same geometry, but with the fillet as
    // its parent. get_shape() still finds it by its id, although shape_ids() lists top-level
    // shapes only.
    const ManagedShapePtr component = ms->components.constFirst();
    QCOMPARE(component->shape_id, source_id);
    QCOMPARE(component->parent_id, std::optional<QString>(*id));
    QVERIFY(component->shape.IsSame(source->shape));
    QCOMPARE(registry.get_shape(source_id), component);
    QVERIFY(!source->parent_id); // the earlier record is unchanged
}

// Expected areas for the square of side 10 with some of its corners rounded at radius 2. The last
// row goes through the other operation with the same formula, so both must cut corners alike.
void TestRegistries::corner_round_data()
{
    QTest::addColumn<bool>("polyline_round");
    QTest::addColumn<QList<int>>("corners");
    QTest::addColumn<double>("area");
    const double r = 2.0;
    // Of the r by r square at a corner only a quarter disc stays: 4 - 3.1416 = 0.8584. Four
    // rounded corners therefore leave about 96.57 of 100.
    const double cut = r * r - M_PI * r * r / 4.0; // area lost at one rounded corner
    QTest::newRow("every corner") << false << QList<int>{} << 100.0 - 4 * cut;
    QTest::newRow("one corner") << false << QList<int>{2} << 100.0 - cut;
    QTest::newRow("polyline round, two corners") << true << QList<int>{0, 2} << 100.0 - 2 * cut;
}

// Runs the operation chosen by the row, checks the replacement of the source, and then changes the
// radius of the result.
void TestRegistries::corner_round()
{
    QFETCH(bool, polyline_round);
    QFETCH(QList<int>, corners);
    QFETCH(double, area);
    RecordingShapeRegistry registry;
    const auto source_id = registry.create_polyline(square_3d(), true);
    registry.log.clear();

    CornerRoundProperties props;
    props.corner_radius = 2.0;
    props.vertex_indices = corners;
    const auto id = polyline_round ? registry.polyline_round_shape(*source_id, props)
                                   : registry.corner_round_shape(*source_id, props);
    QVERIFY(id);
    QCOMPARE(registry.log, (QStringList{"removed " + *source_id, "created " + *id}));
    const ManagedShapePtr ms = registry.get_shape(*id);
    QCOMPARE(ms->shape_type, polyline_round ? ShapeType::POLYLINE_ROUND : ShapeType::CORNER_ROUND);
    QCOMPARE(ms->name, polyline_round ? QStringLiteral("Polyline round 1") : QStringLiteral("Corner round 1"));
    // The source is a wire but the round is a face, which is why its area can be measured.
    QCOMPARE(ms->shape.ShapeType(), TopAbs_FACE);
    QVERIFY2(close(::area(ms->shape), area), qPrintable(QString::number(::area(ms->shape))));
    QCOMPARE(ms->components.constFirst()->parent_id, std::optional<QString>(*id));

    // A new radius rebuilds the round on the same corners.
    auto wider = copy_of<CornerRoundProperties>(ms);
    // The cut grows with the square of the radius: 16 - 4 * pi is about 3.43 per corner. Radius 4
    // still fits when all corners are rounded, since two neighbours use 4 + 4 = 8 of a side of 10.
    wider->corner_radius = 4.0;
    QVERIFY(registry.update_properties(*id, wider));
    const double wider_cut = 16.0 - M_PI * 4.0;
    // An empty list stands for all four corners, so its size, 0, cannot be used as the number of
    // cuts.
    const double corner_count = corners.isEmpty() ? 4.0 : corners.size();
    QVERIFY(close(::area(registry.get_shape(*id)->shape), 100.0 - corner_count * wider_cut));
}

void TestRegistries::polyline_round_refusal_data()
{
    // The shape asked about, made by the script; whether the round is refused.
    QTest::addColumn<ShapeScript>("make");
    QTest::addColumn<bool>("refused");
    QTest::newRow("closed planar polyline")
        << ShapeScript([](CoreShapeRegistry &r) { r.create_polyline(square_3d(), true); }) << false;
    // The record is not marked as closed, but the last point repeats the first. Such a polyline
    // counts as closed, so the round is allowed.
    QTest::newRow("polyline drawn back to its first point") << ShapeScript([](CoreShapeRegistry &r) {
        r.create_polyline(square_3d() + QList<Vec3>{square_3d().first()});
    }) << false;
    QTest::newRow("open polyline")
        << ShapeScript([](CoreShapeRegistry &r) { r.create_polyline(square_3d(), false); }) << true;
    // Three entries, but the third repeats the first. Two distinct points enclose no area even
    // when the record says closed.
    QTest::newRow("closed record of two points") << ShapeScript([](CoreShapeRegistry &r) {
        r.create_polyline({{0, 0, 0}, {10, 0, 0}, {0, 0, 0}}, true);
    }) << true;
    // One corner lies at z = 5 and the other three at 0, so no plane holds all four and no face
    // can be made.
    QTest::newRow("closed polyline off a plane") << ShapeScript([](CoreShapeRegistry &r) {
        r.create_polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 5}, {0, 10, 0}}, true);
    }) << true;
    QTest::newRow("box") << ShapeScript([](CoreShapeRegistry &r) { r.create_box(); }) << true;
    QTest::newRow("unknown id") << ShapeScript([](CoreShapeRegistry &) {}) << true;
    // The polyline is already a component of a round when the question is asked, so it is refused
    // although its outline would be suitable.
    QTest::newRow("rounded polyline") << ShapeScript([](CoreShapeRegistry &r) {
        const auto source = r.create_polyline(square_3d(), true);
        r.polyline_round_shape(*source, {});
    }) << true;
}

// Compares the question with the operation: polyline_round_refusal() must foretell what
// polyline_round_shape() does, down to the text of the message.
void TestRegistries::polyline_round_refusal()
{
    QFETCH(ShapeScript, make);
    QFETCH(bool, refused);
    RecordingShapeRegistry registry;
    make(registry);
    // The first shape made, a component included; "nope" when none was made.
    QString shape_id = QStringLiteral("nope");
    // A row makes at most one top-level shape, so the loop settles on one id. For the rounded
    // polyline the top-level shape is the round, and its first component is the polyline to ask
    // about. Without shapes the id stays "nope".
    for (const ManagedShapePtr &shape : registry.get_all_shapes())
        shape_id = shape->components.isEmpty() ? shape->shape_id : shape->components.first()->shape_id;
    const QList<ManagedShapePtr> before = registry.get_all_shapes();
    registry.log.clear();

    // Asking reports and changes nothing.
    const std::optional<QString> refusal = registry.polyline_round_refusal(shape_id);
    QCOMPARE(refusal.has_value(), refused);
    QVERIFY(registry.log.isEmpty());
    // The lists hold shared pointers, so equality means the very same records and not just equal
    // contents.
    QCOMPARE(registry.get_all_shapes(), before);

    // The round itself is refused exactly then, with the same message.
    const std::optional<QString> round = registry.polyline_round_shape(shape_id, {});
    // No id from the round must coincide with a refusal, which covers the allowed rows too.
    QCOMPARE(!round, refused);
    if (refused) {
        // The refusal holds a message only in this branch. The failure hook must have been given
        // exactly that text, once.
        QCOMPARE(registry.failures, QStringList{*refusal});
        QCOMPARE(registry.get_all_shapes(), before);
    }
}

// The ids come from the setup in the test body: box_1, sphere_2, plane_3, the closed polyline_4
// and the open polyline_5. One counter runs across all kinds, so adding or moving a creation there
// changes the ids needed here.
void TestRegistries::failed_operations_change_nothing_data()
{
    QTest::addColumn<ShapeScript>("operation");
    QTest::addColumn<QString>("failure");

    QTest::newRow("fillet of an unknown id")
        << ShapeScript([](CoreShapeRegistry &r) { QVERIFY(!r.fillet_shape(QStringLiteral("nope"), {})); }) << "Fillet";
    QTest::newRow("fillet radius too large") << ShapeScript([](CoreShapeRegistry &r) {
        FilletProperties p;
        p.fillet_radius = 50;
        QVERIFY(!r.fillet_shape(QStringLiteral("box_1"), p));
    }) << "Fillet";
    QTest::newRow("fillet radius 0") << ShapeScript([](CoreShapeRegistry &r) {
        FilletProperties p;
        p.fillet_radius = 0;
        QVERIFY(!r.fillet_shape(QStringLiteral("box_1"), p));
    }) << "Fillet";
    // A box has edges 0 to 11, so 12 is the first index past the end.
    QTest::newRow("fillet edge out of range") << ShapeScript([](CoreShapeRegistry &r) {
        FilletProperties p;
        p.edge_indices = {12};
        QVERIFY(!r.fillet_shape(QStringLiteral("box_1"), p));
    }) << "Fillet";
    QTest::newRow("fillet of negative edge") << ShapeScript([](CoreShapeRegistry &r) {
        FilletProperties p;
        p.edge_indices = {-1};
        QVERIFY(!r.fillet_shape(QStringLiteral("box_1"), p));
    }) << "Fillet";
    QTest::newRow("fillet of a sphere") << ShapeScript([](CoreShapeRegistry &r) {
        QVERIFY(!r.fillet_shape(QStringLiteral("sphere_2"), {}));
    }) << "Fillet";
    // The plane has no geometry, so there are no edges to work on and the fillet must be refused,
    // not attempted on a null shape.
    QTest::newRow("fillet of a plane") << ShapeScript([](CoreShapeRegistry &r) {
        QVERIFY(!r.fillet_shape(QStringLiteral("plane_3"), {}));
    }) << "Fillet";
    QTest::newRow("corner round of a box")
        << ShapeScript([](CoreShapeRegistry &r) { QVERIFY(!r.corner_round_shape(QStringLiteral("box_1"), {})); })
        << "Corner round";
    QTest::newRow("corner round of an open polyline")
        << ShapeScript([](CoreShapeRegistry &r) { QVERIFY(!r.corner_round_shape(QStringLiteral("polyline_5"), {})); })
        << "Corner round";
    QTest::newRow("polyline round of a box")
        << ShapeScript([](CoreShapeRegistry &r) { QVERIFY(!r.polyline_round_shape(QStringLiteral("box_1"), {})); })
        << "Polyline round";
    QTest::newRow("polyline round of an open polyline")
        << ShapeScript([](CoreShapeRegistry &r) { QVERIFY(!r.polyline_round_shape(QStringLiteral("polyline_5"), {})); })
        << "Polyline round";
    // At a right angle a round uses its radius on both sides. Two neighbouring corners would need
    // 6 + 6 = 12 of a side of 10.
    QTest::newRow("corner radius too large") << ShapeScript([](CoreShapeRegistry &r) {
        CornerRoundProperties p;
        p.corner_radius = 6;
        QVERIFY(!r.corner_round_shape(QStringLiteral("polyline_4"), p));
    }) << "Corner round";
    // An update cannot change the kind of a shape: the new record has to be of the class that
    // belongs to its type.
    QTest::newRow("update with another kind") << ShapeScript([](CoreShapeRegistry &r) {
        QVERIFY(!r.update_properties(QStringLiteral("box_1"), std::make_shared<SphereProperties>()));
    }) << "Update properties";
    QTest::newRow("update without a record")
        << ShapeScript([](CoreShapeRegistry &r) { QVERIFY(!r.update_properties(QStringLiteral("box_1"), nullptr)); })
        << "Update properties";
    // Starts from the held record, so the height is the only fault. An update checks sizes just as
    // a creation does.
    QTest::newRow("update to an invalid size") << ShapeScript([](CoreShapeRegistry &r) {
        auto p = copy_of<BoxProperties>(r.get_shape(QStringLiteral("box_1")));
        p->height = -3;
        QVERIFY(!r.update_properties(QStringLiteral("box_1"), p));
    }) << "Update properties";
    QTest::newRow("update of an unknown id") << ShapeScript([](CoreShapeRegistry &r) {
        QVERIFY(!r.update_properties(QStringLiteral("nope"), std::make_shared<BoxProperties>()));
    }) << "Update properties";
    QTest::newRow("rename to blank") << ShapeScript([](CoreShapeRegistry &r) {
        QVERIFY(!r.rename_shape(QStringLiteral("box_1"), QStringLiteral("  ")));
    }) << "Rename";
    QTest::newRow("rename of an unknown id") << ShapeScript([](CoreShapeRegistry &r) {
        QVERIFY(!r.rename_shape(QStringLiteral("nope"), QStringLiteral("A")));
    }) << "Rename";
    // The second component, 1.5, lies above the upper limit of 1.
    QTest::newRow("colour out of range") << ShapeScript([](CoreShapeRegistry &r) {
        QVERIFY(!r.set_shape_color(QStringLiteral("box_1"), Color{0.5, 1.5, 0}));
    }) << "Set color";
    QTest::newRow("remove of an unknown id")
        << ShapeScript([](CoreShapeRegistry &r) { QVERIFY(!r.remove_shape(QStringLiteral("nope"))); }) << "Remove";
    // Nothing has been undone, so there is nothing to redo. That is reported as a failure too, not
    // passed over in silence.
    QTest::newRow("redo without a step") << ShapeScript([](CoreShapeRegistry &r) { QVERIFY(!r.redo()); }) << "Redo";
}

// Fills a registry, runs one operation that must fail and checks that the failure line is the only
// trace of it: the same records and the same undo state.
void TestRegistries::failed_operations_change_nothing()
{
    QFETCH(ShapeScript, operation);
    QFETCH(QString, failure);

    RecordingShapeRegistry registry;
    registry.create_box();
    registry.create_sphere();
    registry.create_plane();
    registry.create_polyline(square_3d(), true);
    registry.create_polyline(square_3d(), false);
    const QList<ManagedShapePtr> before = registry.get_all_shapes();
    registry.log.clear();

    operation(registry);
    QCOMPARE(registry.log, QStringList{"failed " + failure});
    QCOMPARE(registry.get_all_shapes(), before);
    // The five creations can still be undone and no redo step has appeared, so the failed
    // operation did not touch the history.
    QVERIFY(registry.can_undo());
    QVERIFY(!registry.can_redo());
}

// An update builds the geometry again and puts a new record in place of the old one, under the
// same id and name.
void TestRegistries::update_properties_rebuilds()
{
    RecordingShapeRegistry registry;
    const QString id = *registry.create_box();
    const ManagedShapePtr old = registry.get_shape(id);
    auto props = copy_of<BoxProperties>(old);
    props->width = 20;
    registry.log.clear();

    QVERIFY(registry.update_properties(id, props));
    QCOMPARE(registry.log, QStringList{"updated " + id});
    const ManagedShapePtr ms = registry.get_shape(id);
    QVERIFY(ms != old);
    // The registry keeps the very pointer it was given. A caller must not edit that record
    // afterwards, as the shape would then no longer match its properties; copy_of() is the way to
    // the next change.
    QCOMPARE(ms->properties, ShapePropertiesPtr(props));
    QVERIFY(close(::volume(ms->shape), 2000.0));
    QCOMPARE(ms->name, old->name);

    // Handing the record it holds back changes nothing.
    registry.log.clear();
    // The call succeeds, but there is no "updated" line and the record stays the same object.
    // Renaming to the same name behaves otherwise and is reported again.
    QVERIFY(registry.update_properties(id, props));
    QVERIFY(registry.log.isEmpty());
    QCOMPARE(registry.get_shape(id), ms);
}

// A fillet with a new radius has to be cut from its source again, not from the solid that is
// already rounded. So the source must stay among its components.
void TestRegistries::rebuild_of_a_blend_keeps_its_source()
{
    CoreShapeRegistry registry;
    const QString box = *registry.create_box();
    FilletProperties p;
    p.fillet_radius = 1;
    const QString id = *registry.fillet_shape(box, p);
    const ManagedShapePtr before = registry.get_shape(id);

    auto bigger = copy_of<FilletProperties>(before);
    bigger->fillet_radius = 3;
    QVERIFY(registry.update_properties(id, bigger));
    const ManagedShapePtr after = registry.get_shape(id);
    // The component records are the same objects as before; only the fillet above them was
    // replaced.
    QCOMPARE(after->components, before->components);
    QVERIFY(::volume(after->shape) < ::volume(before->shape));
    // A component is not a top-level shape: it cannot be changed on its own.
    QVERIFY(!registry.update_properties(box, std::make_shared<BoxProperties>()));
    QVERIFY(!registry.remove_shape(box));
}

// Ids and names count differently: ids share one counter, while names count per kind. After the
// setup the box is box_3 but "Box 1", and the second fillet is fillet_5 but "Fillet 2". The
// messages use names, except for an unknown id, which has none.
void TestRegistries::refusals_name_a_component_and_its_user_data()
{
    QTest::addColumn<ShapeScript>("operation");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");

    const QString polyline = QStringLiteral("Polyline 1 is used by Polyline round 1.");
    QTest::newRow("move a point of a rounded polyline") << ShapeScript([](CoreShapeRegistry &r) {
        auto p = copy_of<PolylineProperties>(r.get_shape(QStringLiteral("polyline_1")));
        // Moves the corner (10, 0, 0) to (12, 0, 0). The outline stays closed and flat, so the
        // refusal can only come from the round that uses the polyline.
        p->points[1].x = 12;
        QVERIFY(!r.update_properties(QStringLiteral("polyline_1"), p));
    }) << "Update properties" << polyline;
    QTest::newRow("round a rounded polyline again") << ShapeScript([](CoreShapeRegistry &r) {
        QVERIFY(!r.polyline_round_shape(QStringLiteral("polyline_1"), {}));
    }) << "Polyline round" << polyline;
    QTest::newRow("rename a rounded polyline") << ShapeScript([](CoreShapeRegistry &r) {
        QVERIFY(!r.rename_shape(QStringLiteral("polyline_1"), QStringLiteral("Outline")));
    }) << "Rename" << polyline;
    QTest::newRow("remove a filleted box")
        << ShapeScript([](CoreShapeRegistry &r) { QVERIFY(!r.remove_shape(QStringLiteral("box_3"))); }) << "Remove"
        << "Box 1 is used by Fillet 1.";
    QTest::newRow("recolour a filleted box") << ShapeScript([](CoreShapeRegistry &r) {
        QVERIFY(!r.set_shape_color(QStringLiteral("box_3"), Color{1, 0, 0}));
    }) << "Set color" << "Box 1 is used by Fillet 1.";
    // The shape that holds the component names it, also where that one is held in turn.
    QTest::newRow("fillet a fillet that is filleted again") << ShapeScript([](CoreShapeRegistry &r) {
        QVERIFY(!r.fillet_shape(QStringLiteral("fillet_4"), {}));
    }) << "Fillet" << "Fillet 1 is used by Fillet 2.";
    QTest::newRow("an unknown id") << ShapeScript([](CoreShapeRegistry &r) {
        QVERIFY(!r.remove_shape(QStringLiteral("box_9")));
    }) << "Remove" << "There is no shape box_9.";
}

// Sets up a rounded polyline and a box filleted twice, then checks that an operation on a
// component fails with a message naming both shapes.
void TestRegistries::refusals_name_a_component_and_its_user()
{
    QFETCH(ShapeScript, operation);
    QFETCH(QString, failure);
    QFETCH(QString, message);

    RecordingShapeRegistry registry;
    const QString polyline = *registry.create_polyline(square_3d(), true);
    QVERIFY(registry.polyline_round_shape(polyline, {}));
    const QString box = *registry.create_box();
    FilletProperties first;
    first.fillet_radius = 1;
    first.edge_indices = {0};
    const QString fillet = *registry.fillet_shape(box, first);
    FilletProperties second = first;
    second.edge_indices = {2};
    QVERIFY(registry.fillet_shape(fillet, second));
    // Guards the ids that the scripts spell out. If the setup changes, this line fails first and
    // shows why the rows no longer fit.
    QCOMPARE(registry.shape_ids(), (QStringList{"polyline_round_2", "fillet_5"}));
    const QList<ManagedShapePtr> before = registry.get_all_shapes();
    registry.log.clear();

    operation(registry);
    QCOMPARE(registry.log, QStringList{"failed " + failure});
    QCOMPARE(registry.failures, QStringList{message});
    QCOMPARE(registry.get_all_shapes(), before);
}

// Setting a value that is already there succeeds for both operations, but the log differs: a
// rename is reported again, a colour is not.
void TestRegistries::rename_and_recolour()
{
    RecordingShapeRegistry registry;
    const QString id = *registry.create_box();
    registry.log.clear();

    QVERIFY(registry.rename_shape(id, QStringLiteral("Crate")));
    QCOMPARE(registry.get_shape(id)->name, QStringLiteral("Crate"));
    // The same name: nothing changes, but the rename is still answered.
    const ManagedShapePtr renamed = registry.get_shape(id);
    QVERIFY(registry.rename_shape(id, QStringLiteral("Crate")));
    QCOMPARE(registry.get_shape(id), renamed);
    QCOMPARE(registry.log, (QStringList{"updated " + id, "updated " + id}));

    registry.log.clear();
    QVERIFY(registry.set_shape_color(id, Color{1, 0, 0}));
    QCOMPARE(registry.get_shape(id)->color, std::optional<Color>(Color{1, 0, 0}));
    // The same colour again returns true without a log line. The next call removes the colour, so
    // three calls give two "updated" lines.
    QVERIFY(registry.set_shape_color(id, Color{1, 0, 0}));
    QVERIFY(registry.set_shape_color(id, std::nullopt));
    QVERIFY(!registry.get_shape(id)->color);
    QCOMPARE(registry.log, (QStringList{"updated " + id, "updated " + id}));
}

// Undo and redo bring back earlier records themselves instead of building equal ones, so pointers
// can be compared with those taken before.
void TestRegistries::undo_and_redo_restore_records()
{
    CoreShapeRegistry registry;
    const QString box = *registry.create_box();
    const ManagedShapePtr original = registry.get_shape(box);
    const QString fillet = *registry.fillet_shape(box, {});

    QVERIFY(registry.undo());
    QCOMPARE(registry.shape_ids(), QStringList{box});
    // The record without a parent is back, not the component version that the fillet had made of
    // it.
    QCOMPARE(registry.get_shape(box), original);
    QVERIFY(!registry.get_shape(fillet));

    QVERIFY(registry.redo());
    QCOMPARE(registry.shape_ids(), QStringList{fillet});
    QCOMPARE(registry.get_shape(box)->parent_id, std::optional<QString>(fillet));

    // Clearing is a step like any other. The history now holds three: the box, the fillet and the
    // clearing.
    registry.clear();
    QCOMPARE(registry.shape_count(), 0);
    QVERIFY(registry.undo());
    QCOMPARE(registry.shape_ids(), QStringList{fillet});

    // Takes back the fillet and then the box, which empties the registry and the undo side. The
    // further undo below must fail and leave the redo steps in place.
    QVERIFY(registry.undo());
    QVERIFY(registry.undo());
    QCOMPARE(registry.shape_count(), 0);
    QVERIFY(!registry.can_undo());
    QVERIFY(!registry.undo());
    QVERIFY(registry.can_redo());
    // A new change drops the redo steps.
    registry.create_sphere();
    QVERIFY(!registry.can_redo());
}

// The history keeps the latest 100 steps. After 105 creations the first five can no longer be
// taken back, so undoing as far as possible leaves five planes.
void TestRegistries::undo_steps_are_limited()
{
    CoreShapeRegistry registry;
    for (int i = 0; i < 105; ++i)
        registry.create_plane();
    int steps = 0;
    while (registry.undo())
        ++steps;
    QCOMPARE(steps, 100);
    QCOMPARE(registry.shape_count(), 5);
}

// Forgetting the steps does not touch the shapes. Only the change of the undo state is reported,
// and only if there was something to forget.
void TestRegistries::clearing_the_history_keeps_the_records()
{
    RecordingShapeRegistry registry;
    const std::optional<QString> box = registry.create_box();
    const std::optional<QString> plane = registry.create_plane();
    QVERIFY(box && plane);
    // Taking back the plane leaves one step in each direction, so the clearing has to empty both
    // sides.
    QVERIFY(registry.undo());
    QVERIFY(registry.can_undo() && registry.can_redo());
    registry.log.clear();
    registry.clear_history();
    QCOMPARE(registry.log, (QStringList{QStringLiteral("undo_redo 0 0")}));
    QVERIFY(!registry.undo() && !registry.redo());
    QCOMPARE(registry.shape_ids(), (QStringList{*box}));
    // Nothing to forget: nothing reported.
    registry.log.clear();
    registry.clear_history();
    QVERIFY(registry.log.isEmpty());
    // The next change is the one step back.
    QVERIFY(registry.create_box());
    QVERIFY(registry.undo());
    QCOMPARE(registry.shape_ids(), (QStringList{*box}));
    QVERIFY(!registry.can_undo());
}

// An id once given must not come back for another shape, or a reference kept from before an undo
// or a clearing would point to the wrong one.
void TestRegistries::ids_stay_unique()
{
    CoreShapeRegistry registry;
    QSet<QString> seen;
    // Checks one new id against those seen so far and then adds it. Ids must also not begin with
    // two underscores.
    const auto check = [&](const std::optional<QString> &id) {
        QVERIFY(id && !id->isEmpty() && !id->startsWith(QLatin1String("__")));
        QVERIFY(!seen.contains(*id));
        seen.insert(*id);
    };
    check(registry.create_box());
    check(registry.create_box());
    registry.undo();
    check(registry.create_box()); // not the undone id again
    // Clearing removes the shapes but must not restart the counter: the next box needs an id not
    // seen before.
    registry.clear();
    check(registry.create_box());
    check(registry.fillet_shape(registry.shape_ids().constFirst(), {}));
}

void TestRegistries::keeps_the_geometry_service()
{
    // Adds nothing to the protocol, so it can be created only while the protocol has no pure
    // virtual functions.
    struct Backend : GeometryServiceProtocol {
    };
    auto backend = std::make_shared<Backend>();
    QCOMPARE(CoreShapeRegistry(backend).geo_service(), std::shared_ptr<GeometryServiceProtocol>(backend));
    // Without an argument the registry holds no service. It does not create one, so callers have
    // to expect null.
    QVERIFY(!CoreShapeRegistry().geo_service());
}

// The fields column lists what the record must write, without plane_id, which the test adds for
// each row. The line and the arc have no "filled" entry, since they enclose nothing.
void TestRegistries::figures_data()
{
    QTest::addColumn<FigureScript>("create");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<ShapeType>("type");
    QTest::addColumn<QVariantMap>("fields");

    QTest::newRow("rectangle")
        << FigureScript([](CoreFigureRegistry &r) { r.create_rectangle(-5, 2, 30, 20); }) << "rectangle_1"
        << "Rectangle 1" << ShapeType::RECTANGLE
        << QVariantMap{{"local_u", -5.0}, {"local_v", 2.0}, {"width", 30.0}, {"height", 20.0}, {"filled", false}};
    QTest::newRow("circle") << FigureScript([](CoreFigureRegistry &r) { r.create_circle(1, 2, 3); }) << "circle_1"
                            << "Circle 1" << ShapeType::CIRCLE
                            << QVariantMap{{"local_u", 1.0}, {"local_v", 2.0}, {"radius", 3.0}, {"filled", false}};
    QTest::newRow("line") << FigureScript([](CoreFigureRegistry &r) {
        r.create_line({0, 0}, {3, 4});
    }) << "line_1"
                          << "Line 1" << ShapeType::LINE << QVariantMap{{"p1", QPointF(0, 0)}, {"p2", QPointF(3, 4)}};
    QTest::newRow("arc") << FigureScript([](CoreFigureRegistry &r) {
        r.create_arc({-1, 0}, {0, 1}, {1, 0});
    }) << "arc_1"
                         << "Arc 1" << ShapeType::ARC
                         << QVariantMap{{"start", QPointF(-1, 0)}, {"mid", QPointF(0, 1)}, {"end", QPointF(1, 0)}};
    // Id and name differ here: the id starts with sketch_polyline, while the name shown is just
    // "Polyline 1".
    QTest::newRow("polyline")
        << FigureScript([](CoreFigureRegistry &r) { r.create_sketch_polyline(square_uv(), true, true); })
        << "sketch_polyline_1"
        << "Polyline 1" << ShapeType::SKETCH_POLYLINE
        << QVariantMap{{"points_uv", QVariant::fromValue(square_uv())}, {"closed", true}, {"filled", true}};
}

// Creates one figure on a raised plane and checks its record as a whole and its position in space.
void TestRegistries::figures()
{
    QFETCH(FigureScript, create);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(ShapeType, type);
    QFETCH(QVariantMap, fields);

    PlaneProperties plane;
    // Moves the plane off the default height, so a figure built at z = 0 by mistake would be
    // noticed at the end.
    plane.origin_z = 7;
    RecordingFigureRegistry registry(QStringLiteral("plane_3"), std::make_shared<PlaneProperties>(plane));
    create(registry);
    QCOMPARE(registry.log, (QStringList{"created " + id, QStringLiteral("undo_redo 1 0")}));
    const ManagedShapePtr ms = registry.get_shape(id);
    QVERIFY(ms);
    QCOMPARE(ms->shape_type, type);
    QCOMPARE(ms->name, name);
    QVERIFY(!ms->shape.IsNull());
    QVERIFY(!ms->parent_id);

    QVariantMap expected = fields;
    expected.insert(QStringLiteral("plane_id"), QStringLiteral("plane_3"));
    // Whole dictionaries are compared, so an unexpected entry fails as well as a missing one. The
    // plane id comes from the registry; the scripts do not pass it.
    QCOMPARE(ms->properties->to_dict(), expected);

    // Built on the registry's plane.
    Bnd_Box box;
    // This box may be widened by the tolerance of the shape, which is why the comparison with 7
    // allows 1e-6.
    BRepBndLib::Add(ms->shape, box);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    QVERIFY(std::abs(z0 - 7) < 1e-6 && std::abs(z1 - 7) < 1e-6);
}

// Figures that would have no extent. Each script expects that no id comes back.
void TestRegistries::degenerate_figures_data()
{
    QTest::addColumn<FigureScript>("create");
    QTest::newRow("rectangle of width 0")
        << FigureScript([](CoreFigureRegistry &r) { QVERIFY(!r.create_rectangle(0, 0, 0, 5)); });
    QTest::newRow("rectangle of negative height")
        << FigureScript([](CoreFigureRegistry &r) { QVERIFY(!r.create_rectangle(0, 0, 5, -5)); });
    QTest::newRow("circle of radius 0") << FigureScript(
        [](CoreFigureRegistry &r) { QVERIFY(!r.create_circle(0, 0, 0)); });
    QTest::newRow("line of one point") << FigureScript([](CoreFigureRegistry &r) {
        QVERIFY(!r.create_line({1, 1}, {1, 1}));
    });
    // Start and end coincide while the middle point differs, so the points do not fix one circle.
    QTest::newRow("arc of coincident points") << FigureScript([](CoreFigureRegistry &r) {
        QVERIFY(!r.create_arc({1, 1}, {2, 2}, {1, 1}));
    });
    // Three points on a line have no circle through them.
    QTest::newRow("arc of collinear points") << FigureScript([](CoreFigureRegistry &r) {
        QVERIFY(!r.create_arc({0, 0}, {1, 0}, {2, 0}));
    });
    QTest::newRow("polyline of one point") << FigureScript([](CoreFigureRegistry &r) {
        QVERIFY(!r.create_sketch_polyline({{1, 1}}));
    });
    QTest::newRow("polyline of no point")
        << FigureScript([](CoreFigureRegistry &r) { QVERIFY(!r.create_sketch_polyline({}, true, true)); });
}

// RecordingFigureRegistry writes no line for failures, so an empty log says that no change was
// reported, not that a failure went unreported.
void TestRegistries::degenerate_figures()
{
    QFETCH(FigureScript, create);
    RecordingFigureRegistry registry(QStringLiteral("p"), nullptr);
    create(registry);
    QVERIFY(registry.log.isEmpty());
    QCOMPARE(registry.shape_count(), 0);
    QVERIFY(!registry.can_undo());
}

// Covers an accepted update, four refused ones and the same record handed in again.
void TestRegistries::update_figure()
{
    RecordingFigureRegistry registry(QStringLiteral("p"), nullptr);
    const QString id = *registry.create_line({0, 0}, {10, 0});
    const ManagedShapePtr old = registry.get_shape(id);
    registry.log.clear();

    auto moved = copy_of<LineProperties>(old);
    moved->p2 = QPointF(0, 10);
    QVERIFY(registry.update_shape(id, moved));
    QCOMPARE(registry.log, QStringList{"updated " + id});
    const ManagedShapePtr ms = registry.get_shape(id);
    QCOMPARE(ms->properties, ShapePropertiesPtr(moved)); // the record itself
    QVERIFY(!ms->shape.IsSame(old->shape));
    // The update left the earlier record alone: it still ends at (10, 0), as an undo needs.
    QCOMPARE(std::dynamic_pointer_cast<const LineProperties>(old->properties)->p2, QPointF(10, 0));

    // Degenerate, of another kind, unknown, null: nothing changes.
    registry.log.clear();
    // Both ends now coincide. The update applies the same rule as the creation, so a line cannot
    // be shrunk to a point afterwards.
    auto collapsed = copy_of<LineProperties>(ms);
    collapsed->p2 = collapsed->p1;
    QVERIFY(!registry.update_shape(id, collapsed));
    QVERIFY(!registry.update_shape(id, std::make_shared<CircleProperties>()));
    QVERIFY(!registry.update_shape(QStringLiteral("nope"), moved));
    QVERIFY(!registry.update_shape(id, nullptr));
    QVERIFY(registry.log.isEmpty());
    QCOMPARE(registry.get_shape(id), ms);
    // The record it holds: a success too, so it is reported like any update.
    QVERIFY(registry.update_shape(id, moved));
    QCOMPARE(registry.log, QStringList{"updated " + id});
}

// The plane id that a caller puts in the new record: unset, empty, foreign or right. Each must
// lead to the same stored id.
void TestRegistries::updated_figures_keep_the_plane_data()
{
    QTest::addColumn<std::optional<QString>>("given");
    QTest::newRow("no plane id") << std::optional<QString>();
    QTest::newRow("empty plane id") << std::optional<QString>(QString());
    QTest::newRow("another plane") << std::optional<QString>(QStringLiteral("other"));
    QTest::newRow("its own plane") << std::optional<QString>(QStringLiteral("plane_2"));
}

// A figure belongs to the plane of its registry, whatever the record handed in says. The registry
// corrects the id in a copy, so the caller's record is not altered.
void TestRegistries::updated_figures_keep_the_plane()
{
    QFETCH(std::optional<QString>, given);
    RecordingFigureRegistry registry(QStringLiteral("plane_2"), nullptr);
    const QString id = *registry.create_circle(0, 0, 1);
    registry.log.clear();

    auto props = std::make_shared<CircleProperties>();
    props->radius = 4;
    props->plane_id = given;
    QVERIFY(registry.update_shape(id, props));
    QCOMPARE(registry.log, QStringList{"updated " + id});

    // For the row "other" the stored record has radius 4 from the caller but "plane_2" from the
    // registry, so it is a different object from props. Only the row that already gives "plane_2"
    // may store props itself.
    const auto stored = std::dynamic_pointer_cast<const CircleProperties>(registry.get_shape(id)->properties);
    QVERIFY(stored);
    QCOMPARE(stored->plane_id, std::optional<QString>(QStringLiteral("plane_2")));
    QCOMPARE(stored->radius, 4.0);
    QCOMPARE(stored->to_dict().value(QStringLiteral("plane_id")), QVariant(QStringLiteral("plane_2")));
    QCOMPARE(props->plane_id, given); // the caller's record is left as it was
    // A record that already carries the plane's id is stored itself.
    QCOMPARE(stored == props, given == QStringLiteral("plane_2"));
}

// What is passed to the constructor must be handed out again as the same object, and a missing
// plane or service is replaced by a default.
void TestRegistries::figure_services()
{
    const auto service = std::make_shared<SketchService>();
    PlaneProperties plane;
    // Opposite to the default normal, so this plane cannot be mistaken for the default one checked
    // further down.
    plane.normal_z = -1;
    const auto props = std::make_shared<const PlaneProperties>(plane);
    const CoreFigureRegistry given(QStringLiteral("plane_1"), props, service);
    QCOMPARE(given.plane_id(), QStringLiteral("plane_1"));
    QCOMPARE(given.plane_props(), props);
    QCOMPARE(given.sketch_service(), std::shared_ptr<const SketchService>(service));

    // A null plane gives a plane with its normal along +z. Callers can therefore use plane_props()
    // and sketch_service() here without a check for null.
    const CoreFigureRegistry defaults(QStringLiteral("plane_2"), nullptr);
    QVERIFY(defaults.sketch_service());
    QVERIFY(defaults.plane_props());
    QCOMPARE(defaults.plane_props()->normal_z, 1.0);
}

// Runs the operations shared by all shapes on figures and compares the whole log at the end, which
// fixes the order of the hook calls as well.
void TestRegistries::figure_history()
{
    RecordingFigureRegistry registry(QStringLiteral("p"), nullptr);
    const QString line = *registry.create_line({0, 0}, {1, 0});
    const QString circle = *registry.create_circle(0, 0, 1);
    registry.log.clear();

    QVERIFY(registry.rename_shape(line, QStringLiteral("Edge")));
    // An empty name and, two lines below, an id already removed are refused. Neither leaves a line
    // in the log nor adds a step to the history.
    QVERIFY(!registry.rename_shape(line, QString()));
    QVERIFY(registry.remove_shape(circle));
    QVERIFY(!registry.remove_shape(circle));
    // The undo brings the circle back and opens a redo step: "created", then "undo_redo 1 1". The
    // redo removes it again and uses that step up: "removed", then "undo_redo 1 0".
    QVERIFY(registry.undo());
    QVERIFY(registry.redo());
    registry.clear();
    // Takes back the clearing. Only the line returns, because the circle had been removed before
    // it. The clearing itself gave just "cleared", as the undo state was already 1 0.
    QVERIFY(registry.undo());
    QCOMPARE(registry.log,
             (QStringList{"updated " + line, "removed " + circle, "created " + circle, QStringLiteral("undo_redo 1 1"),
                          "removed " + circle, QStringLiteral("undo_redo 1 0"), QStringLiteral("cleared"),
                          "created " + line, QStringLiteral("undo_redo 1 1")}));
    // The new name belongs to the restored record, so it outlives the clearing and the undo.
    QCOMPARE(registry.get_shape(line)->name, QStringLiteral("Edge"));
}

// Needs no display, as it runs on a QCoreApplication. The .moc include must follow the class,
// which is defined in this source file.
QTEST_GUILESS_MAIN(TestRegistries)
#include "test_registries.moc"
