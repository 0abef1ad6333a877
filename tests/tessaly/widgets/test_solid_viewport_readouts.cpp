// The viewport's pure computations behind its interaction modes: readout texts and
// placement, pick geometry and Euler angles.

#include <tessaly/widgets/solid_viewport_maths_p.h>

#include <QTest>

#include <cmath>
#include <limits>

using ormund::Vec3;
namespace vp = tessaly::viewport;

// QTest stores row values through Qt's meta-type system, so these types are declared there for use
// as table columns.
Q_DECLARE_METATYPE(std::optional<Vec3>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(tessaly::viewport::Readout)

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// Compares component by component, so the bound is a box and not a distance. A NaN in either
// vector makes its comparison false, so a bad result fails instead of slipping through.
bool near(const Vec3 &a, const Vec3 &b, double tolerance)
{
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

// Failure text for QVERIFY2, which takes a const char *; the returned QByteArray converts to that
// and lives until the check is done.
QByteArray text_of(const Vec3 &v)
{
    // 17 significant digits tell any two different doubles apart, so a miss near a 1e-12 bound
    // still shows in the message.
    return QStringLiteral("(%1, %2, %3)").arg(v.x, 0, 'g', 17).arg(v.y, 0, 'g', 17).arg(v.z, 0, 'g', 17).toUtf8();
}

} // namespace

// QtTest runs the private slots and pairs them by name: a slot ending in _data fills the table,
// and the slot without that suffix runs once per row. Renaming one means renaming both.
// readoutTexts and finitePoints have no table and run once.
class TestSolidViewportReadouts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberTexts_data();
    void numberTexts();
    void readoutTexts();
    void readoutCorner_data();
    void readoutCorner();
    void planeHit_data();
    void planeHit();
    void frontOfTheEye_data();
    void frontOfTheEye();
    void nearestWithin_data();
    void nearestWithin();
    void finitePoints();
    void eulerToFrame_data();
    void eulerToFrame();
    void frameToEuler_data();
    void frameToEuler();
    void eulerRoundTrips_data();
    void eulerRoundTrips();
};

// Each row gives one value and its text with two decimals and with none. The ties use values that
// binary stores exactly, such as 0.125 and 2.5, so they are true halves and must go to the even
// digit: 0.125 gives 0.12, 0.375 gives 0.38, 2.5 gives 2 and 3.5 gives 4.
void TestSolidViewportReadouts::numberTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("two");
    QTest::addColumn<QString>("none");

    QTest::newRow("whole") << 12.0 << "12.00"
                           << "12";
    QTest::newRow("negative whole") << -3.0 << "-3.00"
                                    << "-3";
    QTest::newRow("zero") << 0.0 << "0.00"
                          << "0";
    QTest::newRow("tie to even below") << 0.125 << "0.12"
                                       << "0";
    QTest::newRow("tie to even above") << 0.375 << "0.38"
                                       << "0";
    QTest::newRow("2.5") << 2.5 << "2.50"
                         << "2";
    QTest::newRow("3.5") << 3.5 << "3.50"
                         << "4";
    QTest::newRow("12.4") << 12.4 << "12.40"
                          << "12";
    QTest::newRow("0.3") << 0.3 << "0.30"
                         << "0";
    // The magnitude rounds to zero but the minus sign stays, in both texts.
    QTest::newRow("small negative keeps its sign") << -0.001 << "-0.00"
                                                   << "-0";
    // Compares equal to the "zero" row's 0.0 and differs only in the sign bit, which the text must
    // show.
    QTest::newRow("negative zero") << -0.0 << "-0.00"
                                   << "-0";
    // Large values get neither an exponent nor group separators.
    QTest::newRow("large") << 1234567.891 << "1234567.89"
                           << "1234568";
}

void TestSolidViewportReadouts::numberTexts()
{
    // QFETCH looks the column up by the variable's name, so name and type must match the addColumn
    // call.
    QFETCH(double, value);
    QFETCH(QString, two);
    QFETCH(QString, none);
    QCOMPARE(vp::two_decimals(value), two);
    QCOMPARE(vp::no_decimals(value), none);
}

void TestSolidViewportReadouts::readoutTexts()
{
    QCOMPARE(vp::coordinate_text({12.0, -3.0, 0.0}), QStringLiteral("X 12.00  Y -3.00  Z 0.00"));
    // The coordinate text follows the two-decimal rules for each component: 0.125 ties down to
    // 0.12 and -0.004 becomes -0.00.
    QCOMPARE(vp::coordinate_text({0.125, -0.004, 2.5}), QStringLiteral("X 0.12  Y -0.00  Z 2.50"));
    // Segment lengths follow the rules without decimals, so 0.3 reads as 0 and the tie 2.5 reads
    // as 2.
    QCOMPARE(vp::segment_text(0.3), QStringLiteral("\u2194 0"));
    QCOMPARE(vp::segment_text(2.5), QStringLiteral("\u2194 2"));
    QCOMPARE(vp::segment_text(3.5), QStringLiteral("\u2194 4"));
    QCOMPARE(vp::rotation_text(QStringLiteral("Z"), 45.0), QStringLiteral("\u21bb Z  45\u00b0"));
    QCOMPARE(vp::rotation_text(QStringLiteral("X"), -90.0), QStringLiteral("\u21bb X  -90\u00b0"));
}

void TestSolidViewportReadouts::readoutCorner_data()
{
    using vp::Readout;
    QTest::addColumn<Readout>("readout");
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QPoint>("corner");

    // In an 800 x 600 viewport.
    const QSize box(50, 20);
    // With this box a coordinate readout starts 16 right of and 28 above its anchor: 100 + 16 =
    // 116 and 200 - 28 = 172. The result is then held 5 px inside the viewport, so the largest
    // corner is 800 - 50 - 5 = 745 across and 600 - 20 - 5 = 575 down.
    QTest::newRow("coordinate, inside") << Readout::Coordinate << QPoint(100, 200) << box << QPoint(116, 172);
    QTest::newRow("coordinate, near the far edge") << Readout::Coordinate << QPoint(764, 200) << box
                                                   << QPoint(745, 172);
    // 729 + 16 is exactly 745, the last position that needs no shift; the row above reaches 780
    // and is pulled back.
    QTest::newRow("coordinate, exactly at the far margin")
        << Readout::Coordinate << QPoint(729, 200) << box << QPoint(745, 172);
    QTest::newRow("coordinate, near the top") << Readout::Coordinate << QPoint(100, 20) << box << QPoint(116, 5);
    // A segment readout is centred on its anchor: 400 - 50 / 2 = 375 and 300 - 20 / 2 = 290.
    QTest::newRow("segment, centred") << Readout::Segment << QPoint(400, 300) << box << QPoint(375, 290);
    QTest::newRow("segment, beyond the near edge") << Readout::Segment << QPoint(-30, 300) << box << QPoint(5, 290);
    QTest::newRow("segment, at the near margin") << Readout::Segment << QPoint(30, 300) << box << QPoint(5, 290);
    // A rotation readout sits 12 px right of and 12 px below its anchor.
    QTest::newRow("rotation, inside") << Readout::Rotation << QPoint(100, 200) << box << QPoint(112, 212);
    // The far limit, 800 - 795 - 5 = 0, is below the near margin of 5. The near margin has to win,
    // so the box keeps its left edge visible and runs up to the right border.
    QTest::newRow("rotation, too large to fit") << Readout::Rotation << QPoint(100, 200) << QSize(795, 20)
                                                << QPoint(5, 212);

    // A drag's pointer position, or a projected point, at the int limits.
    constexpr int MAX = std::numeric_limits<int>::max();
    constexpr int MIN = std::numeric_limits<int>::min();
    // Adding 16 to MAX or taking 28 from MIN does not fit in an int, so the offset must not be
    // applied in plain int arithmetic. The expected corners are simply the clamped limits.
    QTest::newRow("coordinate, right and top limits") << Readout::Coordinate << QPoint(MAX, MIN) << box
                                                      << QPoint(745, 5);
    QTest::newRow("coordinate, left and bottom limits") << Readout::Coordinate << QPoint(MIN, MAX) << box
                                                        << QPoint(5, 575);
    QTest::newRow("segment, maxima") << Readout::Segment << QPoint(MAX, MAX) << box << QPoint(745, 575);
    QTest::newRow("segment, minima") << Readout::Segment << QPoint(MIN, MIN) << box << QPoint(5, 5);
    QTest::newRow("rotation, maxima") << Readout::Rotation << QPoint(MAX, MAX) << box << QPoint(745, 575);
    QTest::newRow("rotation, minima") << Readout::Rotation << QPoint(MIN, MIN) << box << QPoint(5, 5);
}

void TestSolidViewportReadouts::readoutCorner()
{
    QFETCH(vp::Readout, readout);
    QFETCH(QPoint, anchor);
    QFETCH(QSize, box);
    QFETCH(QPoint, corner);
    // The expected corners in the table hold only for this 800 x 600 size.
    QCOMPARE(vp::readout_corner(readout, anchor, box, QSize(800, 600)), corner);
}

void TestSolidViewportReadouts::planeHit_data()
{
    QTest::addColumn<Vec3>("point");
    QTest::addColumn<Vec3>("direction");
    QTest::addColumn<Vec3>("origin");
    QTest::addColumn<Vec3>("normal");
    // An empty optional means that no hit is expected.
    QTest::addColumn<std::optional<Vec3>>("hit");

    const Vec3 zero{0.0, 0.0, 0.0};
    const Vec3 up{0.0, 0.0, 1.0};
    // The hit is point + t * direction, with t = (origin - point) · normal / (direction · normal).
    // Here t = -10 / -1 = 10.
    QTest::newRow("straight down") << Vec3{3.0, 4.0, 10.0} << Vec3{0.0, 0.0, -1.0} << zero << up
                                   << std::optional<Vec3>(Vec3{3.0, 4.0, 0.0});
    // The ray counts as a whole line: t is -10 and the hit behind the point is still reported.
    QTest::newRow("plane behind the ray's point")
        << Vec3{3.0, 4.0, 10.0} << Vec3{0.0, 0.0, 1.0} << zero << up << std::optional<Vec3>(Vec3{3.0, 4.0, 0.0});
    // t = (2 - 10) / -0.8 = 10, so x moves by 0.6 * 10 = 6.
    QTest::newRow("raised plane") << Vec3{0.0, 0.0, 10.0} << Vec3{0.6, 0.0, -0.8} << Vec3{0.0, 0.0, 2.0} << up
                                  << std::optional<Vec3>(Vec3{6.0, 0.0, 2.0});
    QTest::newRow("parallel") << Vec3{0.0, 0.0, 10.0} << Vec3{1.0, 0.0, 0.0} << zero << up << std::optional<Vec3>();
    // This row and the next enclose the parallel limit: a direction · normal of 0.99e-10 gives no
    // hit, while 1e-10 does.
    QTest::newRow("almost parallel") << Vec3{0.0, 0.0, 0.0} << Vec3{1.0, 0.0, 0.99e-10} << Vec3{0.0, 0.0, 1.0} << up
                                     << std::optional<Vec3>();
    // The plane is raised by only 1e-10 so that t = 1e-10 / 1e-10 = 1 and the hit stays at a
    // small, comparable coordinate.
    QTest::newRow("just not parallel") << Vec3{0.0, 0.0, 0.0} << Vec3{1.0, 0.0, 1e-10} << Vec3{0.0, 0.0, 1e-10} << up
                                       << std::optional<Vec3>(Vec3{1.0, 0.0, 1e-10});
}

void TestSolidViewportReadouts::planeHit()
{
    QFETCH(Vec3, point);
    QFETCH(Vec3, direction);
    QFETCH(Vec3, origin);
    QFETCH(Vec3, normal);
    QFETCH(std::optional<Vec3>, hit);

    const auto found = vp::plane_hit(point, direction, origin, normal);
    // QCOMPARE returns from the slot on a mismatch, so found is known to hold a value when it is
    // dereferenced below.
    QCOMPARE(found.has_value(), hit.has_value());
    if (hit) {
        QVERIFY2(near(*found, *hit, 1e-9), text_of(*found));
    }
}

void TestSolidViewportReadouts::frontOfTheEye_data()
{
    QTest::addColumn<Vec3>("point");
    QTest::addColumn<bool>("in_front");
    QTest::newRow("ahead") << Vec3{0.0, 0.0, -5.0} << true;
    // Only the side of the eye counts, not the angle: the point is far off axis, but its component
    // along the view direction is 0.1.
    QTest::newRow("ahead and aside") << Vec3{100.0, 0.0, -0.1} << true;
    QTest::newRow("behind") << Vec3{0.0, 0.0, 5.0} << false;
    // The component along the view direction is zero, which does not count as in front.
    QTest::newRow("beside the eye") << Vec3{5.0, 0.0, 0.0} << false;
}

void TestSolidViewportReadouts::frontOfTheEye()
{
    QFETCH(Vec3, point);
    QFETCH(bool, in_front);
    // The eye is at the origin and looks along -Z, so the table's points with negative z lie
    // ahead.
    QCOMPARE(vp::is_in_front_of_eye(point, {0.0, 0.0, 0.0}, {0.0, 0.0, -1.0}), in_front);
}

void TestSolidViewportReadouts::nearestWithin_data()
{
    QTest::addColumn<QList<QPoint>>("pixels");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<std::optional<int>>("index");

    const QPoint c(100, 100);
    QTest::newRow("none") << QList<QPoint>{} << c << std::optional<int>();
    // The radius is inclusive.
    QTest::newRow("exactly 18 px") << QList<QPoint>{{118, 100}} << c << std::optional<int>(0);
    // Each axis is off by only 13, but 13² + 13² = 338 exceeds 18² = 324, so the distance is round
    // and not a square box.
    QTest::newRow("just beyond 18 px") << QList<QPoint>{{113, 113}} << c << std::optional<int>();
    // The distances are 10, 5 and 5, so this row also has a tie between indices 1 and 2, won by
    // the lower.
    QTest::newRow("nearest wins") << QList<QPoint>{{110, 100}, {103, 104}, {95, 100}} << c << std::optional<int>(1);
    // The first point is out of reach but still counts in the numbering, so the two points at
    // distance 5 are 1 and 2.
    QTest::newRow("tie: lowest index") << QList<QPoint>{{200, 200}, {104, 103}, {103, 104}} << c
                                       << std::optional<int>(1);
    QTest::newRow("same pixel") << QList<QPoint>{{100, 100}, {100, 100}} << c << std::optional<int>(0);
}

void TestSolidViewportReadouts::nearestWithin()
{
    QFETCH(QList<QPoint>, pixels);
    QFETCH(QPoint, cursor);
    QFETCH(std::optional<int>, index);
    QCOMPARE(vp::nearest_within(pixels, cursor, 18), index);
}

void TestSolidViewportReadouts::finitePoints()
{
    // Squaring 1e300 overflows to infinity, so a check based on the vector's length would wrongly
    // reject this point.
    QVERIFY(vp::is_finite({1e300, -1e300, 0.0}));
    QVERIFY(!vp::is_finite({NaN, 0.0, 0.0}));
    QVERIFY(!vp::is_finite({0.0, INF, 0.0}));
    QVERIFY(!vp::is_finite({0.0, 0.0, -INF}));
}

// Angles are in degrees, and the expected vectors are the frame's axes after the turns. In the
// last row the y axis goes to (0, 0, 1) by the X turn and then to (1, 0, 0) by the Y turn; in the
// opposite order it would end at (0, 0, 1).
void TestSolidViewportReadouts::eulerToFrame_data()
{
    QTest::addColumn<Vec3>("angles");
    QTest::addColumn<Vec3>("x_dir");
    QTest::addColumn<Vec3>("y_dir");
    QTest::addColumn<Vec3>("z_dir");

    QTest::newRow("identity") << Vec3{0.0, 0.0, 0.0} << Vec3{1.0, 0.0, 0.0} << Vec3{0.0, 1.0, 0.0}
                              << Vec3{0.0, 0.0, 1.0};
    QTest::newRow("90 about x") << Vec3{90.0, 0.0, 0.0} << Vec3{1.0, 0.0, 0.0} << Vec3{0.0, 0.0, 1.0}
                                << Vec3{0.0, -1.0, 0.0};
    QTest::newRow("90 about z") << Vec3{0.0, 0.0, 90.0} << Vec3{0.0, 1.0, 0.0} << Vec3{-1.0, 0.0, 0.0}
                                << Vec3{0.0, 0.0, 1.0};
    // A positive turn about y takes z to x and x to -z.
    QTest::newRow("90 about y") << Vec3{0.0, 90.0, 0.0} << Vec3{0.0, 0.0, -1.0} << Vec3{0.0, 1.0, 0.0}
                                << Vec3{1.0, 0.0, 0.0};
    const double c = std::cos(30.0 * M_PI / 180.0);
    QTest::newRow("30 about z") << Vec3{0.0, 0.0, 30.0} << Vec3{c, 0.5, 0.0} << Vec3{-0.5, c, 0.0}
                                << Vec3{0.0, 0.0, 1.0};
    // X first, then Y, both about the fixed axes.
    QTest::newRow("x then y") << Vec3{90.0, 90.0, 0.0} << Vec3{0.0, 0.0, -1.0} << Vec3{1.0, 0.0, 0.0}
                              << Vec3{0.0, -1.0, 0.0};
}

void TestSolidViewportReadouts::eulerToFrame()
{
    QFETCH(Vec3, angles);
    QFETCH(Vec3, x_dir);
    QFETCH(Vec3, y_dir);
    QFETCH(Vec3, z_dir);
    const vp::Frame frame = vp::euler_xyz_to_frame(angles);
    // The bound absorbs rounding, as the cosine of 90 degrees comes out near 6e-17 and not as
    // zero.
    QVERIFY2(near(frame.x_dir, x_dir, 1e-12), text_of(frame.x_dir));
    QVERIFY2(near(frame.y_dir, y_dir, 1e-12), text_of(frame.y_dir));
    QVERIFY2(near(frame.z_dir, z_dir, 1e-12), text_of(frame.z_dir));
}

void TestSolidViewportReadouts::frameToEuler_data()
{
    QTest::addColumn<Vec3>("angles");
    QTest::addColumn<Vec3>("reported");

    QTest::newRow("identity") << Vec3{0.0, 0.0, 0.0} << Vec3{0.0, 0.0, 0.0};
    QTest::newRow("gimbal lock at +90") << Vec3{0.0, 90.0, 0.0} << Vec3{0.0, 90.0, 0.0};
    // With y at 90 the x and z turns act about the same line, so the frame keeps only their
    // difference. It is reported all in x, with z set to 0: 0 - 30 = -30.
    QTest::newRow("gimbal lock keeps x - z") << Vec3{0.0, 90.0, 30.0} << Vec3{-30.0, 90.0, 0.0};
    QTest::newRow("gimbal lock keeps x - z again") << Vec3{10.0, 90.0, 20.0} << Vec3{-10.0, 90.0, 0.0};
    // At -90 the two turns add up instead: 10 + 20 = 30.
    QTest::newRow("gimbal lock at -90 keeps x + z") << Vec3{10.0, -90.0, 20.0} << Vec3{30.0, -90.0, 0.0};
    // Reported y stays within ±90, so 120 comes back as 60 with half turns about x and z, which is
    // the same frame. The sign of those 180s matters here because near does not wrap angles.
    QTest::newRow("y beyond 90") << Vec3{0.0, 120.0, 0.0} << Vec3{-180.0, 60.0, -180.0};
    QTest::newRow("x beyond 180 wraps") << Vec3{200.0, 0.0, 0.0} << Vec3{-160.0, 0.0, 0.0};
    QTest::newRow("at 180") << Vec3{180.0, 0.0, 0.0} << Vec3{180.0, 0.0, 0.0};
    // This row and the next enclose the lock's limit: at 89.9999 x and z are still told apart, at
    // 89.99995 they merge into x - z = -20.
    QTest::newRow("just outside the lock") << Vec3{10.0, 89.9999, 20.0} << Vec3{10.0, 89.9999, 20.0};
    QTest::newRow("just inside the lock") << Vec3{0.0, 89.99995, 20.0} << Vec3{-20.0, 89.99995, 0.0};
}

void TestSolidViewportReadouts::frameToEuler()
{
    QFETCH(Vec3, angles);
    QFETCH(Vec3, reported);
    // Several angle triples describe one frame, so the result is compared with the expected report
    // and not with the input.
    const Vec3 back = vp::frame_to_euler_xyz(vp::euler_xyz_to_frame(angles));
    // Near the lock the angles are poorly conditioned: only the lock cases get a looser bound.
    const double tolerance = std::abs(angles.y) > 89.0 ? 1e-4 : 1e-9;
    QVERIFY2(near(back, reported, tolerance), text_of(back));
}

// These rows keep y within ±90, clear of the lock, and x and z within ±180, so the same angles
// must come back.
void TestSolidViewportReadouts::eulerRoundTrips_data()
{
    QTest::addColumn<Vec3>("angles");
    QTest::newRow("30 45 60") << Vec3{30.0, 45.0, 60.0};
    QTest::newRow("negative") << Vec3{-170.0, -80.0, 135.0};
    // The 1e-9 bound is a thousandth of the smallest angle, so dropping tiny angles to zero would
    // fail.
    QTest::newRow("small") << Vec3{1e-6, -2e-6, 3e-6};
    QTest::newRow("one each") << Vec3{0.0, 0.0, 45.0};
}

void TestSolidViewportReadouts::eulerRoundTrips()
{
    QFETCH(Vec3, angles);
    const Vec3 back = vp::frame_to_euler_xyz(vp::euler_xyz_to_frame(angles));
    QVERIFY2(near(back, angles, 1e-9), text_of(back));

    // A frame read back gives the same frame.
    const vp::Frame frame = vp::euler_xyz_to_frame(angles);
    const vp::Frame again = vp::euler_xyz_to_frame(back);
    // The axes are compared more tightly than the angles, at 1e-12 per component.
    QVERIFY(near(frame.x_dir, again.x_dir, 1e-12) && near(frame.y_dir, again.y_dir, 1e-12)
            && near(frame.z_dir, again.z_dir, 1e-12));
}

// No GUI application is created: the slots use only plain values such as points, sizes and
// strings. The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSolidViewportReadouts)
#include "test_solid_viewport_readouts.moc"
