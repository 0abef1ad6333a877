// Hostile values at the core registries: each refused with a clear failure and nothing
// changed; values at the model limit and plane normals of any size accepted.
#include <ormund/managers/figure_registry.h>
#include <ormund/managers/shape_registry.h>
#include <ormund/models/model_space.h>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>

#include <QTest>

#include "recording_registries.h"
#include "shape_measures.h"

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

using namespace ormund;
using ormund::testing::RecordingFigureRegistry;
using ormund::testing::RecordingShapeRegistry;

namespace {

// NaN compares false with every number, itself included, so a range check of the form "value >
// limit" lets it through. The rows that use it make sure non-finite input is refused as such.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
// The next double above the limit. With a limit of 1e7, neighbouring doubles are 2^-29 apart, so
// this is about 10000000.0000000019. Refusing it while accepting MODEL_LIMIT itself fixes the
// comparison as inclusive, with no tolerance.
const double BEYOND = std::nextafter(MODEL_LIMIT, INF);

// The two endings differ by kind of value: sizes "must not exceed" the limit, while positions
// "must lie within" it, since coordinates may be negative and are bounded on both sides. The rows
// put the name of the property in front, so the full text is compared word for word.
const QString SIZE_LIMIT = QStringLiteral("must not exceed the model limit of 10000000 units.");
const QString PLACE_LIMIT = QStringLiteral("must lie within the model limit of 10000000 units.");

using ShapeCall = std::function<void(CoreShapeRegistry &)>;
using FigureCall = std::function<void(CoreFigureRegistry &)>;

// A changeable copy of the record of @p id.
template<typename Record>
std::shared_ptr<Record> copy_of(const RegistryCore &r, const QString &id)
{
    // The record is copied, so changing the result leaves the registry's own record alone until it
    // is handed back in an update. The id must name an existing shape whose record is of type
    // Record: with another type the cast gives null, and the dereference is undefined.
    return std::make_shared<Record>(*std::dynamic_pointer_cast<const Record>(r.get_shape(id)->properties));
}

// Corners of a square in the plane z = 0, in order round the outline and without repeating the
// first. For side 10 the third corner, index 2, is (10, 10, 0).
QList<Vec3> square(double side)
{
    return {{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}};
}

// Rows of a creation with one property made hostile: the operation must fail.
template<typename Record>
ShapeCall create_with(std::optional<QString> (CoreShapeRegistry::*create)(const Record &,
                                                                          const std::optional<QString> &),
                      std::function<void(Record &)> change)
{
    // The returned call starts from a default record and changes only what the row names, so the
    // defaults must be valid themselves or the expected message would be about something else.
    // Both arguments are captured by value because the call runs later, after the data function
    // has returned.
    return [create, change](CoreShapeRegistry &r) {
        Record props;
        change(props);
        // An empty optional is how a creation reports refusal. QVERIFY returns only from this
        // lambda when it fails: the row is marked as failed, but the test function that made the
        // call goes on to its own checks.
        QVERIFY(!(r.*create)(props, std::nullopt));
    };
}

// The update counterpart of create_with: it starts from the stored record instead of a default
// one, so the id must exist in the registry the test function has filled.
template<typename Record>
ShapeCall update_with(const QString &id, std::function<void(Record &)> change)
{
    return [id, change](CoreShapeRegistry &r) {
        // The copy is taken when the call runs, since the shape does not exist yet when the row is
        // built. Working on a copy also matters for the check that nothing changed: editing the
        // stored record directly would alter the shape even if the update were refused.
        auto props = copy_of<Record>(r, id);
        change(*props);
        QVERIFY(!r.update_properties(id, props));
    };
}

// Smallest x of the bounding box of a shape. OCCT widens the box by the tolerance of the shape, so
// the result can lie slightly below the true minimum, and callers must compare with a margin. The
// shape must not be empty, because Get throws on a void box.
double bounds_min_x(const TopoDS_Shape &shape)
{
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    return x0;
}

} // namespace

// Lets QTest store the calls as column values and fetch them again by type. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(ShapeCall)
Q_DECLARE_METATYPE(FigureCall)

class TestRegistryLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs slots by name: a slot ending in _data fills a table, and the slot without the
    // suffix then runs once per row. Renaming one of a pair without the other breaks the link.
    void shape_registry_refuses_data();
    void shape_registry_refuses();
    void values_at_the_limit_are_accepted();
    void plane_normals_of_any_size_data();
    void plane_normals_of_any_size();
    void figure_registry_refuses_data();
    void figure_registry_refuses();
    void figures_on_a_plane_beyond_the_limit();
    void figures_on_a_plane_with_a_huge_normal();
};

void TestRegistryLimits::shape_registry_refuses_data()
{
    // Each row holds a call that must be refused, the operation name expected in the log and the
    // exact failure message. Column names and types must match the QFETCH lines of
    // shape_registry_refuses.
    QTest::addColumn<ShapeCall>("call");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("message");

    using Box = BoxProperties;
    // Taking the address with auto works only while the create method has a single overload. Its
    // signature must also match the pointer type that create_with expects.
    const auto box = &CoreShapeRegistry::create_box;
    QTest::newRow("create_box: width 1e308") << create_with<Box>(box, [](Box &p) { p.width = 1e308; }) << "Create box"
                                             << "The width " + SIZE_LIMIT;
    QTest::newRow("create_box: depth just beyond")
        << create_with<Box>(box, [](Box &p) { p.depth = BEYOND; }) << "Create box"
        << "The depth " + SIZE_LIMIT;
    QTest::newRow("create_box: height infinite")
        << create_with<Box>(box, [](Box &p) { p.height = INF; }) << "Create box"
        << "The height must be a finite number.";
    QTest::newRow("create_box: translation 1e300")
        << create_with<Box>(box, [](Box &p) { p.translation.x = 1e300; }) << "Create box"
        << "The translation " + PLACE_LIMIT;
    // Together with the row before, this covers both signs and two different axes. The value is
    // only ten times the limit, so it also shows that ordinary finite numbers are held to the
    // bound, not just enormous ones.
    QTest::newRow("create_box: translation -1e8")
        << create_with<Box>(box, [](Box &p) { p.translation.z = -1e8; }) << "Create box"
        << "The translation " + PLACE_LIMIT;
    // Rotations have a bound of their own, in degrees, with the same number as the model limit.
    QTest::newRow("create_box: rotation -1e300")
        << create_with<Box>(box, [](Box &p) { p.rotation.z = -1e300; }) << "Create box"
        << "The rotation must lie within 10000000 degrees.";
    // Non-finite values in the placement share one message that does not say whether translation
    // or rotation was at fault, unlike the values that are finite but too large.
    QTest::newRow("create_box: rotation nan")
        << create_with<Box>(box, [](Box &p) { p.rotation.y = NaN; }) << "Create box"
        << "The placement must be finite numbers.";

    using Sphere = SphereProperties;
    const auto sphere = &CoreShapeRegistry::create_sphere;
    QTest::newRow("create_sphere: radius 1e308")
        << create_with<Sphere>(sphere, [](Sphere &p) { p.radius = 1e308; }) << "Create sphere"
        << "The radius " + SIZE_LIMIT;
    QTest::newRow("create_sphere: radius nan")
        << create_with<Sphere>(sphere, [](Sphere &p) { p.radius = NaN; }) << "Create sphere"
        << "The radius must be a finite number.";

    using Cylinder = CylinderProperties;
    const auto cylinder = &CoreShapeRegistry::create_cylinder;
    QTest::newRow("create_cylinder: radius 1e308")
        << create_with<Cylinder>(cylinder, [](Cylinder &p) { p.radius = 1e308; }) << "Create cylinder"
        << "The radius " + SIZE_LIMIT;
    QTest::newRow("create_cylinder: height 1e300")
        << create_with<Cylinder>(cylinder, [](Cylinder &p) { p.height = 1e300; }) << "Create cylinder"
        << "The height " + SIZE_LIMIT;

    using Cone = ConeProperties;
    const auto cone = &CoreShapeRegistry::create_cone;
    QTest::newRow("create_cone: base radius 1e308")
        << create_with<Cone>(cone, [](Cone &p) { p.base_radius = 1e308; }) << "Create cone"
        << "The radii of a cone " + SIZE_LIMIT;
    QTest::newRow("create_cone: top radius just beyond")
        << create_with<Cone>(cone, [](Cone &p) { p.top_radius = BEYOND; }) << "Create cone"
        << "The radii of a cone " + SIZE_LIMIT;
    QTest::newRow("create_cone: height 1e300")
        << create_with<Cone>(cone, [](Cone &p) { p.height = 1e300; }) << "Create cone"
        << "The height " + SIZE_LIMIT;
    // Three values for two radii give six rows. A non-finite radius is reported by its own name,
    // base or top, whereas a finite one beyond the limit gets the shared text about the radii of a
    // cone.
    for (const auto &[name, value] : {std::pair{"nan", NaN}, std::pair{"+inf", INF}, std::pair{"-inf", -INF}}) {
        // A plain copy for the lambdas to capture, since structured bindings cannot be captured
        // before C++20.
        const double v = value;
        QTest::addRow("create_cone: base radius %s", name)
            << create_with<Cone>(cone, [v](Cone &p) { p.base_radius = v; }) << "Create cone"
            << "The base radius must be a finite number.";
        QTest::addRow("create_cone: top radius %s", name)
            << create_with<Cone>(cone, [v](Cone &p) { p.top_radius = v; }) << "Create cone"
            << "The top radius must be a finite number.";
    }

    using Torus = TorusProperties;
    const auto torus = &CoreShapeRegistry::create_torus;
    QTest::newRow("create_torus: major radius 1e308")
        << create_with<Torus>(torus, [](Torus &p) { p.major_radius = 1e308; }) << "Create torus"
        << "The major radius " + SIZE_LIMIT;
    QTest::newRow("create_torus: both radii 1e300") << create_with<Torus>(torus,
                                                                          [](Torus &p) {
                                                                              // Both radii are out of range, yet a single message
                                                                              // is expected, the one for the minor radius. The
                                                                              // order of the checks is therefore part of what this
                                                                              // row fixes. The major radius is kept larger, so the
                                                                              // proportions of the torus are not what is wrong.
                                                                              p.minor_radius = 1e300;
                                                                              p.major_radius = 2e300;
                                                                          })
                                                    << "Create torus"
                                                    << "The minor radius " + SIZE_LIMIT;

    using Plane = PlaneProperties;
    const auto plane = &CoreShapeRegistry::create_plane;
    QTest::newRow("create_plane: origin 1e308")
        << create_with<Plane>(plane, [](Plane &p) { p.origin_y = 1e308; }) << "Create plane"
        << "The origin of a plane " + PLACE_LIMIT;
    QTest::newRow("create_plane: origin infinite")
        << create_with<Plane>(plane, [](Plane &p) { p.origin_x = -INF; }) << "Create plane"
        << "The plane must be given by finite numbers.";
    // Only an infinite normal is refused here. Huge finite ones are valid, as
    // plane_normals_of_any_size shows, because a normal gives a direction and not a position.
    QTest::newRow("create_plane: normal infinite")
        << create_with<Plane>(plane, [](Plane &p) { p.normal_x = INF; }) << "Create plane"
        << "The plane must be given by finite numbers.";
    // Clearing z alone is enough, because the default normal has no x or y part.
    QTest::newRow("create_plane: zero normal")
        << create_with<Plane>(plane, [](Plane &p) { p.normal_z = 0; }) << "Create plane"
        << "The normal of a plane cannot be zero.";

    // The polyline rows write out their calls, because create_polyline takes a list of points here
    // and not a property record as create_with needs.
    QTest::newRow("create_polyline: a point at 1e300") << ShapeCall([](CoreShapeRegistry &r) {
        QVERIFY(!r.create_polyline({{0, 0, 0}, {1e300, 0, 0}}));
    }) << "Create polyline"
                                                       << "The points of a polyline " + PLACE_LIMIT;
    // The bad value is negative, and sits in the last of three points, so the check must use the
    // magnitude and go through the whole list.
    QTest::newRow("create_polyline: a point just beyond") << ShapeCall([](CoreShapeRegistry &r) {
        QVERIFY(!r.create_polyline({{0, 0, 0}, {1, 1, 1}, {0, -BEYOND, 0}}, true));
    }) << "Create polyline"
                                                          << "The points of a polyline " + PLACE_LIMIT;
    QTest::newRow("create_polyline: a nan point") << ShapeCall([](CoreShapeRegistry &r) {
        QVERIFY(!r.create_polyline({{0, 0, 0}, {1, NaN, 0}}));
    }) << "Create polyline"
                                                  << "The points of a polyline must be finite numbers.";

    // Fillets and corner rounds act on an existing shape. The ids box_1 and polyline_4 come from
    // the shapes that shape_registry_refuses creates before the call, so the refusal is about the
    // radius or placement and not about a missing shape.
    QTest::newRow("fillet_shape: radius 1e308") << ShapeCall([](CoreShapeRegistry &r) {
        FilletProperties p;
        p.fillet_radius = 1e308;
        QVERIFY(!r.fillet_shape(QStringLiteral("box_1"), p));
    }) << "Fillet"
                                                << "The fillet radius " + SIZE_LIMIT;
    QTest::newRow("fillet_shape: translation 1e300") << ShapeCall([](CoreShapeRegistry &r) {
        FilletProperties p;
        p.translation.y = 1e300;
        QVERIFY(!r.fillet_shape(QStringLiteral("box_1"), p));
    }) << "Fillet"
                                                     << "The translation " + PLACE_LIMIT;
    QTest::newRow("corner_round_shape: radius 1e308") << ShapeCall([](CoreShapeRegistry &r) {
        CornerRoundProperties p;
        p.corner_radius = 1e308;
        QVERIFY(!r.corner_round_shape(QStringLiteral("polyline_4"), p));
    }) << "Corner round"
                                                      << "The corner radius " + SIZE_LIMIT;
    QTest::newRow("corner_round_shape: rotation 1e300") << ShapeCall([](CoreShapeRegistry &r) {
        CornerRoundProperties p;
        p.rotation.x = 1e300;
        QVERIFY(!r.corner_round_shape(QStringLiteral("polyline_4"), p));
    }) << "Corner round"
                                                        << "The rotation must lie within 10000000 degrees.";

    // From here the hostile value arrives through an update. The expected messages are the same as
    // on creation, and only the operation name differs.
    QTest::newRow("update_properties: box width 1e308")
        << update_with<Box>(QStringLiteral("box_1"), [](Box &p) { p.width = 1e308; }) << "Update properties"
        << "The width " + SIZE_LIMIT;
    QTest::newRow("update_properties: sphere translation 1e300")
        << update_with<Sphere>(QStringLiteral("sphere_2"), [](Sphere &p) { p.translation.x = 1e300; })
        << "Update properties"
        << "The translation " + PLACE_LIMIT;
    QTest::newRow("update_properties: sphere rotation inf")
        << update_with<Sphere>(QStringLiteral("sphere_2"), [](Sphere &p) { p.rotation.x = INF; }) << "Update properties"
        << "The placement must be finite numbers.";
    QTest::newRow("update_properties: plane origin -1e300")
        << update_with<Plane>(QStringLiteral("plane_3"), [](Plane &p) { p.origin_z = -1e300; }) << "Update properties"
        << "The origin of a plane " + PLACE_LIMIT;
    // All three components are cleared, so the result is zero whatever normal the stored record
    // had.
    QTest::newRow("update_properties: plane zero normal")
        << update_with<Plane>(QStringLiteral("plane_3"), [](Plane &p) { p.normal_x = p.normal_y = p.normal_z = 0; })
        << "Update properties"
        << "The normal of a plane cannot be zero.";
    // Index 2 is the corner (10, 10, 0) of the stored square, which becomes (10, 10, 1e300). The
    // stored polyline must keep at least three points for this row to work.
    QTest::newRow("update_properties: polyline point 1e300") << update_with<PolylineProperties>(
        QStringLiteral("polyline_4"), [](PolylineProperties &p) { p.points[2].z = 1e300; })
                                                             << "Update properties"
                                                             << "The points of a polyline " + PLACE_LIMIT;

    // NaN gets the range message here, not one about finite numbers. A check written as "below 0
    // or above 1" would miss it, since both comparisons are false.
    QTest::newRow("set_shape_color: nan") << ShapeCall([](CoreShapeRegistry &r) {
        QVERIFY(!r.set_shape_color(QStringLiteral("box_1"), Color{NaN, 0, 0}));
    }) << "Set color"
                                          << "Colour components must lie between 0 and 1.";
    QTest::newRow("set_shape_color: 1e308") << ShapeCall([](CoreShapeRegistry &r) {
        QVERIFY(!r.set_shape_color(QStringLiteral("box_1"), Color{0, 1e308, 0}));
    }) << "Set color"
                                            << "Colour components must lie between 0 and 1.";
}

void TestRegistryLimits::shape_registry_refuses()
{
    QFETCH(ShapeCall, call);
    QFETCH(QString, operation);
    QFETCH(QString, message);

    // The rows rely on this order of creation. One counter runs through all kinds of shape, giving
    // box_1, sphere_2, plane_3 and polyline_4, so adding or moving a creation changes the ids.
    RecordingShapeRegistry registry;
    registry.create_box();
    registry.create_sphere();
    registry.create_plane();
    registry.create_polyline(square(10), true);
    // Taken before the undo and redo, so the later comparison also needs redo to bring the
    // polyline back as it was in the list.
    const QList<ManagedShapePtr> before = registry.get_all_shapes();
    // Undoing and redoing the last creation leaves a history with something to undo and nothing to
    // redo, the state that the last two checks expect after the refused call.
    registry.undo();
    registry.redo();
    // Drops what the setup logged, so that the log afterwards holds only what the refused call
    // wrote. The failures list is not cleared, so the check on it also requires that the setup
    // caused none.
    registry.log.clear();

    call(registry);
    // Exactly one entry is allowed, for example "failed Create box". A change notice before or
    // after it would make the lists differ.
    QCOMPARE(registry.log, QStringList{"failed " + operation});
    QCOMPARE(registry.failures, QStringList{message});
    QCOMPARE(registry.get_all_shapes(), before);
    QVERIFY(registry.can_undo());
    QVERIFY(!registry.can_redo());
}

void TestRegistryLimits::values_at_the_limit_are_accepted()
{
    RecordingShapeRegistry registry;
    SphereProperties sphere;
    sphere.radius = MODEL_LIMIT;
    // Both ends of the range are used for position and for rotation, where the same number counts
    // as degrees.
    sphere.translation = {-MODEL_LIMIT, MODEL_LIMIT, 0};
    sphere.rotation = {MODEL_LIMIT, 0, -MODEL_LIMIT};
    QVERIFY(registry.create_sphere(sphere));

    BoxProperties box;
    box.width = box.depth = box.height = MODEL_LIMIT;
    const auto box_id = registry.create_box(box);
    QVERIFY(box_id);
    // The edge is 1e7, so the volume should be 1e21. The error is measured as a ratio because
    // doubles near 1e21 are 131072 apart, which makes a small absolute tolerance meaningless.
    QVERIFY(std::abs(ormund::testing::volume(registry.get_shape(*box_id)->shape) / 1e21 - 1.0) < 1e-9);

    QVERIFY(registry.create_polyline({{-MODEL_LIMIT, 0, 0}, {MODEL_LIMIT, 0, 0}, {0, MODEL_LIMIT, -MODEL_LIMIT}}));
    PlaneProperties plane;
    plane.origin_x = -MODEL_LIMIT;
    QVERIFY(registry.create_plane(plane));
    QVERIFY(registry.failures.isEmpty());
    // One sphere, one box, one polyline and one plane, all in the same registry.
    QCOMPARE(registry.shape_count(), 4);
}

void TestRegistryLimits::plane_normals_of_any_size_data()
{
    QTest::addColumn<Vec3>("normal");
    // Squaring 1e200 gives 1e400, above the largest double of about 1.8e308, so a length taken
    // from plain squares would be infinite.
    QTest::newRow("1e200 along x") << Vec3{1e200, 0, 0};
    QTest::newRow("-1e300 along z") << Vec3{0, 0, -1e300};
    // Here even the true length, the square root of 2 times the largest double, cannot be held in
    // a double. The components have to be scaled down before any length is taken.
    QTest::newRow("largest doubles") << Vec3{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), 0};
    // The opposite extreme: the square of 1e-300 underflows to 0, so a length from plain squares
    // would make this valid normal look like the refused zero normal.
    QTest::newRow("1e-300 along y") << Vec3{0, 1e-300, 0};
}

void TestRegistryLimits::plane_normals_of_any_size()
{
    QFETCH(Vec3, normal);
    RecordingShapeRegistry registry;
    PlaneProperties plane;
    plane.normal_x = normal.x;
    plane.normal_y = normal.y;
    plane.normal_z = normal.z;
    const auto id = registry.create_plane(plane);
    QVERIFY(id);
    // Stored as given; updating it to another huge normal works the same.
    const auto stored = copy_of<PlaneProperties>(registry, *id);
    // The record keeps the numbers as the caller gave them, so any scaling to unit length must
    // stay out of the stored properties.
    QCOMPARE(stored->normal_x, normal.x);
    QCOMPARE(stored->normal_z, normal.z);
    // Swaps x and z in the copy: (1e200, 0, 0) becomes (0, 0, 1e200), and (0, 0, -1e300) becomes
    // (-1e300, 0, 0). The normal along y stays the same, so that row updates the plane to equal
    // values.
    stored->normal_x = normal.z;
    stored->normal_z = normal.x;
    QVERIFY(registry.update_properties(*id, stored));
    QVERIFY(registry.failures.isEmpty());
}

void TestRegistryLimits::figure_registry_refuses_data()
{
    // One column is enough, because a figure registry refuses without writing to its log: there is
    // no operation name or message to compare.
    QTest::addColumn<FigureCall>("call");

    QTest::newRow("create_rectangle: width 1e308")
        << FigureCall([](CoreFigureRegistry &r) { QVERIFY(!r.create_rectangle(0, 0, 1e308, 1)); });
    QTest::newRow("create_rectangle: corner at -1e300")
        << FigureCall([](CoreFigureRegistry &r) { QVERIFY(!r.create_rectangle(-1e300, 0, 1, 1)); });
    // The size just past the limit is refused although the corner lies at the origin, so the bound
    // applies to sizes as well as to corner positions.
    QTest::newRow("create_rectangle: height just beyond")
        << FigureCall([](CoreFigureRegistry &r) { QVERIFY(!r.create_rectangle(0, 0, 1, BEYOND)); });
    QTest::newRow("create_circle: radius 1e308")
        << FigureCall([](CoreFigureRegistry &r) { QVERIFY(!r.create_circle(0, 0, 1e308)); });
    QTest::newRow("create_circle: centre at 1e300")
        << FigureCall([](CoreFigureRegistry &r) { QVERIFY(!r.create_circle(0, 1e300, 1)); });
    QTest::newRow("create_circle: nan radius")
        << FigureCall([](CoreFigureRegistry &r) { QVERIFY(!r.create_circle(0, 0, NaN)); });
    QTest::newRow("create_line: end at 1e300") << FigureCall([](CoreFigureRegistry &r) {
        QVERIFY(!r.create_line({0, 0}, {1e300, 0}));
    });
    QTest::newRow("create_line: start infinite") << FigureCall([](CoreFigureRegistry &r) {
        QVERIFY(!r.create_line({INF, 0}, {1, 0}));
    });
    QTest::newRow("create_arc: middle at 1e300") << FigureCall([](CoreFigureRegistry &r) {
        QVERIFY(!r.create_arc({-1, 0}, {0, 1e300}, {1, 0}));
    });
    // The bad coordinate is in the last point, so all the points have to be checked before
    // anything is built.
    QTest::newRow("create_sketch_polyline: a point at -1e300") << FigureCall([](CoreFigureRegistry &r) {
        QVERIFY(!r.create_sketch_polyline({{0, 0}, {1, 1}, {-1e300, 0}}, true, true));
    });
    // The ids circle_1, line_2 and sketch_polyline_3 follow the order in which
    // figure_registry_refuses creates its figures.
    QTest::newRow("update_shape: circle radius 1e308") << FigureCall([](CoreFigureRegistry &r) {
        auto p = copy_of<CircleProperties>(r, QStringLiteral("circle_1"));
        p->radius = 1e308;
        QVERIFY(!r.update_shape(QStringLiteral("circle_1"), p));
    });
    QTest::newRow("update_shape: line end beyond") << FigureCall([](CoreFigureRegistry &r) {
        auto p = copy_of<LineProperties>(r, QStringLiteral("line_2"));
        p->p2 = QPointF(0, BEYOND);
        QVERIFY(!r.update_shape(QStringLiteral("line_2"), p));
    });
    QTest::newRow("update_shape: polyline point 1e300") << FigureCall([](CoreFigureRegistry &r) {
        // A new record replaces the whole list of points here, instead of a changed copy, so the
        // update goes from three points to two, the second out of range.
        auto p = std::make_shared<SketchPolylineProperties>();
        p->points_uv = {{0, 0}, {1e300, 1e300}};
        QVERIFY(!r.update_shape(QStringLiteral("sketch_polyline_3"), p));
    });
}

void TestRegistryLimits::figure_registry_refuses()
{
    QFETCH(FigureCall, call);
    // No plane properties are given, so these rows test the limits on the figures' own
    // coordinates, apart from any plane.
    RecordingFigureRegistry registry(QStringLiteral("plane_1"), nullptr);
    registry.create_circle(0, 0, 5);
    registry.create_line({0, 0}, {10, 0});
    registry.create_sketch_polyline({{0, 0}, {5, 0}, {5, 5}});
    const QList<ManagedShapePtr> before = registry.get_all_shapes();
    registry.log.clear();

    call(registry);
    // Unlike the shape registry, which logs a failure, this one must stay silent: only the empty
    // result tells the caller that the figure was refused.
    QVERIFY(registry.log.isEmpty());
    QCOMPARE(registry.get_all_shapes(), before);
    QVERIFY(registry.can_undo());
    QVERIFY(!registry.can_redo());
}

void TestRegistryLimits::figures_on_a_plane_beyond_the_limit()
{
    PlaneProperties plane;
    // The record goes straight to the figure registry, since create_plane would refuse this
    // origin. The figures have small coordinates within the plane, so it is their place in space
    // that is out of range.
    plane.origin_x = 1e300;
    RecordingFigureRegistry registry(QStringLiteral("far"), std::make_shared<const PlaneProperties>(plane));
    QVERIFY(!registry.create_line({0, 0}, {1, 0}));
    QVERIFY(!registry.create_circle(0, 0, 1));
    QVERIFY(registry.log.isEmpty());
    QCOMPARE(registry.shape_count(), 0);
}

void TestRegistryLimits::figures_on_a_plane_with_a_huge_normal()
{
    PlaneProperties plane;
    plane.origin_x = 7;
    plane.normal_x = 1e200;
    // Clears the default z part, so that the normal points along x alone.
    plane.normal_z = 0;
    RecordingFigureRegistry registry(QStringLiteral("side"), std::make_shared<const PlaneProperties>(plane));
    const auto id = registry.create_circle(0, 0, 3);
    QVERIFY(id);
    // The circle lies in the plane x = 7, as with the unit normal.
    const TopoDS_Shape &shape = registry.get_shape(*id)->shape;
    // The margin of 1e-6 leaves room for the tolerance that widens the bounding box.
    QVERIFY(std::abs(bounds_min_x(shape) - 7) < 1e-6);
    // A radius of 3 gives a circumference of 2 * 3 * pi = 6 * pi, about 18.85. This shows that the
    // size of the normal has not scaled the circle.
    QVERIFY(std::abs(ormund::testing::length(shape) - 6 * M_PI) < 1e-6);
}

// Runs the tests without a GUI application, so no display is needed. The moc include below is
// required because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRegistryLimits)
#include "test_registry_limits.moc"
