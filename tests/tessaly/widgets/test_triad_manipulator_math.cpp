/*
 * Checks the rounding, pointer drag, ring and view scale arithmetic of the triad manipulator on
 * plain numbers, without a window. Most tests come in pairs: a method ending in _data fills a
 * table of named rows, and Qt Test runs the method of the same name once per row, which fetches
 * the columns by name. An empty optional as the expected value means that the function must report
 * that it has no answer. Directions and points sit in the tables as Vec3 and are converted to and
 * from gp_XYZ around the calls.
 */
#include <tessaly/widgets/triad_manipulator_maths_p.h>

#include <ormund/support/whole_units.h>

#include <Graphic3d_Camera.hxx>

#include <QTest>

#include <cmath>
#include <optional>

using ormund::Vec3;
namespace triad = tessaly::triad;
using triad::to_vec3;
using triad::to_xyz;

namespace {

constexpr double PI = 3.14159265358979323846;
// 180 / PI, the turn in degrees when the pointer travels exactly one projected radius.
constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

} // namespace

class TestTriadManipulatorMath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void round_whole_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");

        // A tie goes to the even neighbour: 2.5 lies midway between 2 and 3 and gives 2, while 3.5
        // gives 4. std::round would give 3 for 2.5, so it cannot stand in here.
        QTest::newRow("tie down to even") << 2.5 << 2.0;
        QTest::newRow("tie up to even") << 3.5 << 4.0;
        QTest::newRow("negative tie to even") << -2.5 << -2.0;
        QTest::newRow("negative tie away to even") << -3.5 << -4.0;
        QTest::newRow("half to zero") << 0.5 << 0.0;
        // Whatever rounds to zero must come back as positive zero, also from a negative input.
        // IEEE rounding alone would keep the sign and give -0.0.
        QTest::newRow("negative half to zero") << -0.5 << 0.0;
        QTest::newRow("small negative to zero") << -0.4 << 0.0;
        QTest::newRow("negative zero") << -0.0 << 0.0;
        QTest::newRow("below a half") << 1.49 << 1.0;
        QTest::newRow("above a half") << -1.51 << -2.0;
        QTest::newRow("whole stays") << -7.0 << -7.0;
    }

    void round_whole()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        const double rounded = ormund::round_whole(value);
        QCOMPARE(rounded, expected);
        // 0.0 and -0.0 compare equal, so the line above cannot tell them apart; the sign bit needs
        // its own check.
        QCOMPARE(std::signbit(rounded), std::signbit(expected));
    }

    void offset_along_data()
    {
        // (dx, dy) is the pointer motion and (sdx, sdy) the arrow as drawn on the screen, both in
        // pixels. The result is the signed length of the motion along the arrow, (dx * sdx + dy *
        // sdy) / |(sdx, sdy)|, so the arrow's own length cancels out.
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("sdx");
        QTest::addColumn<double>("sdy");
        QTest::addColumn<std::optional<double>>("expected");

        QTest::newRow("along") << 30.0 << 0.0 << 110.0 << 0.0 << std::optional<double>(30.0);
        QTest::newRow("against") << -30.0 << 0.0 << 110.0 << 0.0 << std::optional<double>(-30.0);
        QTest::newRow("across") << 0.0 << 40.0 << 110.0 << 0.0 << std::optional<double>(0.0);
        // Screen y grows downwards, so up is negative: (5 * 0 + -20 * -110) / 110 = 20. The 5 px
        // sideways add nothing.
        QTest::newRow("arrow pointing up, motion up") << 5.0 << -20.0 << 0.0 << -110.0 << std::optional<double>(20.0);
        QTest::newRow("arrow pointing left, motion left")
            << -12.0 << 3.0 << -60.0 << 0.0 << std::optional<double>(12.0);
        QTest::newRow("diagonal") << 3.0 << 4.0 << 3.0 << 4.0 << std::optional<double>(5.0);
        // An arrow whose two ends fall on one pixel position has no direction to project on, and
        // dividing by its length would divide by zero.
        QTest::newRow("same pixel") << 10.0 << 10.0 << 0.0 << 0.0 << std::optional<double>();
        QTest::newRow("below 0.001 px") << 10.0 << 10.0 << 0.0009 << 0.0 << std::optional<double>();
        // The limit belongs to the usable side: a length of 0.001 px still gives a direction,
        // 0.0009 px does not.
        QTest::newRow("exactly 0.001 px") << 10.0 << 0.0 << 0.001 << 0.0 << std::optional<double>(10.0);
    }

    void offset_along()
    {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, sdx);
        QFETCH(double, sdy);
        QFETCH(std::optional<double>, expected);
        const std::optional<double> actual = triad::offset_along(dx, dy, sdx, sdy);
        // A failing QCOMPARE returns from the test, so the dereference below is reached only if
        // both optionals agree on holding a value.
        QCOMPARE(actual.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*actual, *expected);
    }

    void ring_angle_deg_data()
    {
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        // (sdx, sdy) is the ring's tangent on the screen, as long as one projected radius. The
        // motion along it divided by that length is the angle in radians, which is then turned
        // into degrees.
        QTest::addColumn<double>("sdx");
        QTest::addColumn<double>("sdy");
        QTest::addColumn<std::optional<double>>("expected");

        QTest::newRow("no motion") << 0.0 << 0.0 << 66.0 << 0.0 << std::optional<double>(0.0);
        QTest::newRow("one radius is one radian")
            << 66.0 << 0.0 << 66.0 << 0.0 << std::optional<double>(DEGREES_PER_RADIAN);
        // 33 * -66 / (66 * 66) = -0.5 radians, or about -28.65 degrees: motion against the tangent
        // turns the ring backwards.
        QTest::newRow("backwards") << 0.0 << 33.0 << 0.0 << -66.0 << std::optional<double>(-DEGREES_PER_RADIAN / 2);
        QTest::newRow("across the tangent") << 0.0 << 50.0 << 66.0 << 0.0 << std::optional<double>(0.0);
        // The angle is not folded into one turn. A motion of 2 * PI radii gives 360, not 0.
        QTest::newRow("full turn, no wrap") << 2 * PI * 66.0 << 0.0 << 66.0 << 0.0 << std::optional<double>(360.0);
        QTest::newRow("tangent along the sight") << 10.0 << 0.0 << 0.0 << 0.0 << std::optional<double>();
    }

    void ring_angle_deg()
    {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, sdx);
        QFETCH(double, sdy);
        QFETCH(std::optional<double>, expected);
        const std::optional<double> actual = triad::ring_angle_deg(dx, dy, sdx, sdy);
        QCOMPARE(actual.has_value(), expected.has_value());
        // The tolerance is absolute because some rows expect 0, where the relative comparison
        // QCOMPARE makes for doubles leaves no room for rounding errors.
        if (expected)
            QVERIFY2(std::abs(*actual - *expected) < 1e-9, qPrintable(QString::number(*actual, 'g', 17)));
    }

    void pixel_distance_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<bool>("within_reach");

        QTest::newRow("on the point") << 0 << 0 << true;
        // A distance equal to the reach of 18 px still counts as within it.
        QTest::newRow("exactly 18 px") << 18 << 0 << true;
        // The root of 18 * 18 + 1 * 1 = 325 is 18.03. A distance cut down to whole pixels would be
        // 18 and pass wrongly.
        QTest::newRow("18.03 px") << 18 << 1 << false;
        QTest::newRow("17.72 px") << 17 << 5 << true;
        QTest::newRow("up and left") << -12 << -13 << true;
    }

    void pixel_distance()
    {
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(bool, within_reach);
        // The reference point lies away from the origin, so the result has to come from the
        // difference of the two points.
        QCOMPARE(triad::pixel_distance(100 + dx, 50 + dy, 100, 50) <= 18, within_reach);
    }

    void ring_sample_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<Vec3>("expected");

        // Sample 12 of 24 lies at 45 degrees, where cosine and sine are both sqrt(0.5), so x and y
        // each move 0.9 * 0.7071 = 0.636 from the centre.
        const double mid = 0.9 * std::sqrt(0.5);
        // The samples run over a quarter circle of radius 0.9 around (1, 2, 3), from the first
        // direction to the second. Both ends are included, so 24 steps make 25 points.
        QTest::newRow("first end") << 0 << Vec3{1.9, 2.0, 3.0};
        QTest::newRow("middle") << 12 << Vec3{1.0 + mid, 2.0 + mid, 3.0};
        QTest::newRow("second end") << 24 << Vec3{1.0, 2.9, 3.0};
    }

    void ring_sample()
    {
        QFETCH(int, index);
        QFETCH(Vec3, expected);
        const Vec3 p = to_vec3(
            triad::ring_sample(gp_XYZ(1.0, 2.0, 3.0), 0.9, gp_XYZ(1.0, 0.0, 0.0), gp_XYZ(0.0, 1.0, 0.0), index, 24));
        QVERIFY(std::abs(p.x - expected.x) < 1e-12);
        QVERIFY(std::abs(p.y - expected.y) < 1e-12);
        QVERIFY(std::abs(p.z - expected.z) < 1e-12);
    }

    void ring_reference_direction_data()
    {
        // The candidates are tried in order, and the first one that is set and not too parallel to
        // the axis wins. Too parallel means a dot product with the axis of 0.9 or more.
        QTest::addColumn<Vec3>("axis");
        QTest::addColumn<std::optional<Vec3>>("first");
        QTest::addColumn<std::optional<Vec3>>("second");
        QTest::addColumn<std::optional<Vec3>>("third");
        QTest::addColumn<std::optional<Vec3>>("expected");

        const Vec3 x{1.0, 0.0, 0.0};
        const Vec3 y{0.0, 1.0, 0.0};
        const Vec3 z{0.0, 0.0, 1.0};
        using Opt = std::optional<Vec3>;
        QTest::newRow("about z takes x") << z << Opt(x) << Opt(y) << Opt(z) << Opt(x);
        QTest::newRow("about y takes x") << y << Opt(x) << Opt(y) << Opt(z) << Opt(x);
        // x with itself has a dot product of 1, so the choice falls through to y.
        QTest::newRow("about x takes y") << x << Opt(x) << Opt(y) << Opt(z) << Opt(y);
        QTest::newRow("unset skipped") << z << Opt() << Opt(y) << Opt(z) << Opt(y);
        QTest::newRow("dot 0.9 is too parallel")
            << x << Opt(Vec3{0.9, 0.0, 0.0}) << Opt(Vec3{0.95, 0.0, 0.0}) << Opt() << Opt();
        // The chosen candidate is returned as given, neither normalised nor made perpendicular to
        // the axis.
        QTest::newRow("dot just below 0.9")
            << x << Opt(Vec3{0.8999, 0.0, 0.0}) << Opt(y) << Opt(z) << Opt(Vec3{0.8999, 0.0, 0.0});
        QTest::newRow("none at all") << z << Opt() << Opt() << Opt() << Opt();
    }

    void ring_reference_direction()
    {
        QFETCH(Vec3, axis);
        QFETCH(std::optional<Vec3>, first);
        QFETCH(std::optional<Vec3>, second);
        QFETCH(std::optional<Vec3>, third);
        QFETCH(std::optional<Vec3>, expected);
        const auto xyz = [](const std::optional<Vec3> &v) {
            return v ? std::optional<gp_XYZ>(to_xyz(*v)) : std::nullopt;
        };
        const std::optional<gp_XYZ> found =
            triad::ring_reference_direction(to_xyz(axis), xyz(first), xyz(second), xyz(third));
        QCOMPARE(found ? std::optional<Vec3>(to_vec3(*found)) : std::nullopt, expected);
    }

    void unit_cross_data()
    {
        QTest::addColumn<Vec3>("axis");
        QTest::addColumn<Vec3>("reference");
        QTest::addColumn<std::optional<Vec3>>("expected");

        using Opt = std::optional<Vec3>;
        QTest::newRow("z cross x is y") << Vec3{0, 0, 1} << Vec3{1, 0, 0} << Opt(Vec3{0, 1, 0});
        // The sign pins the order of the operands: axis cross reference, not the reverse.
        QTest::newRow("y cross x is -z") << Vec3{0, 1, 0} << Vec3{1, 0, 0} << Opt(Vec3{0, 0, -1});
        // (0, 0, 2) cross (3, 0, 0) is (0, 6, 0), which is scaled to length 1.
        QTest::newRow("normalised") << Vec3{0, 0, 2} << Vec3{3, 0, 0} << Opt(Vec3{0, 1, 0});
        // The cross product of parallel vectors is zero and cannot be normalised, hence no result.
        QTest::newRow("parallel") << Vec3{1, 0, 0} << Vec3{2, 0, 0} << Opt();
    }

    void unit_cross()
    {
        QFETCH(Vec3, axis);
        QFETCH(Vec3, reference);
        QFETCH(std::optional<Vec3>, expected);
        const std::optional<gp_XYZ> tangent = triad::unit_cross(to_xyz(axis), to_xyz(reference));
        QCOMPARE(tangent ? std::optional<Vec3>(to_vec3(*tangent)) : std::nullopt, expected);
    }

    // The scale is measured at the depth of the point: constant in orthographic views, proportional to
    // the distance from the eye in perspective views.
    void scale_at_depth_data()
    {
        QTest::addColumn<bool>("perspective");
        QTest::addColumn<double>("depth");
        QTest::addColumn<double>("expected");

        const double half_fov = 45.0 / 2.0 * PI / 180.0;
        // The orthographic camera below shows 60 units over a height of 480 px: 60 / 480 = 0.125
        // units per pixel at every depth.
        QTest::newRow("orthographic near") << false << 90.0 << 0.125;
        QTest::newRow("orthographic far") << false << -400.0 << 0.125;
        // The eye is at z = 100 and looks at the origin, so a point at depth z is 100 - z away.
        // The visible height there is 2 * distance * tan(half_fov): at 100 about 82.84 units, or
        // 0.1726 per pixel.
        QTest::newRow("perspective at 100") << true << 0.0 << 2.0 * 100.0 * std::tan(half_fov) / 480.0;
        QTest::newRow("perspective at 50") << true << 50.0 << 2.0 * 50.0 * std::tan(half_fov) / 480.0;
        QTest::newRow("perspective at 300") << true << -200.0 << 2.0 * 300.0 * std::tan(half_fov) / 480.0;
    }

    void scale_at_depth()
    {
        QFETCH(bool, perspective);
        QFETCH(double, depth);
        QFETCH(double, expected);
        const Handle(Graphic3d_Camera) camera = new Graphic3d_Camera();
        camera->SetProjectionType(perspective ? Graphic3d_Camera::Projection_Perspective
                                              : Graphic3d_Camera::Projection_Orthographic);
        camera->SetFOVy(45.0);
        camera->SetZRange(1.0, 1000.0);
        camera->SetAspect(640.0 / 480.0);
        camera->SetUp(gp_Dir(0.0, 1.0, 0.0));
        camera->SetCenter(gp_Pnt(0.0, 0.0, 0.0));
        camera->SetEye(gp_Pnt(0.0, 0.0, 100.0));
        // The scale is set for the orthographic camera only. On a perspective camera SetScale
        // changes the distance between eye and centre, which would spoil the distances the rows
        // rely on.
        if (!perspective)
            camera->SetScale(60.0);
        // The point is off the line of sight in x and y, yet the expected scale depends on its
        // depth alone.
        const std::optional<double> scale = triad::scale_at_depth(camera, 640, gp_Pnt(7.0, -3.0, depth));
        QVERIFY(scale.has_value());
        QVERIFY2(std::abs(*scale - expected) < 1e-6 * expected, qPrintable(QString::number(*scale, 'g', 17)));
    }

    void scale_at_depth_unmeasurable()
    {
        // A null camera and a view 0 px wide both give an empty result instead of a scale.
        QVERIFY(!triad::scale_at_depth(Handle(Graphic3d_Camera)(), 640, gp_Pnt()).has_value());
        QVERIFY(!triad::scale_at_depth(new Graphic3d_Camera(), 0, gp_Pnt()).has_value());
    }
};

// The guiless main creates no GUI application, so these tests also run without a display.
QTEST_GUILESS_MAIN(TestTriadManipulatorMath)
#include "test_triad_manipulator_math.moc"
