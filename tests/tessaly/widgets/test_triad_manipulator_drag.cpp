// Axis and ring drags of the manipulator: offsets, angles, frames and the order of the signals.

#include "triad_test_view.h"

#include <QSignalSpy>

#include <limits>

using namespace triad_test;
using tessaly::TriadManipulator;

namespace {

constexpr double PI = 3.14159265358979323846;

// The three directions handed to show(). Each frame built below is orthonormal and right-handed,
// so x cross y gives z.
struct Frame {
    Vec3 x;
    Vec3 y;
    Vec3 z;
};

// Data rows carry a frame by name. A name that matches no branch, "world" included, yields the
// world axes, so a misspelt name does not fail here.
Frame frame_named(const QString &name)
{
    if (name == QLatin1String("left"))
        return {{-1.0, 0.0, 0.0}, {0.0, -1.0, 0.0}, Z_AXIS};
    if (name == QLatin1String("quarter"))
        // x points down the screen of the top view, so the tangent of the ring about z runs to the right.
        return {{0.0, -1.0, 0.0}, {1.0, 0.0, 0.0}, Z_AXIS};
    // Turned by 0.3 radians (about 17 degrees) about z, so x and y have rounded components instead
    // of the plain 0 and 1 of the other frames.
    if (name == QLatin1String("tilted")) {
        const double c = std::cos(0.3);
        const double s = std::sin(0.3);
        return {{c, s, 0.0}, {-s, c, 0.0}, Z_AXIS};
    }
    return {X_AXIS, Y_AXIS, Z_AXIS};
}

/// @p v turned right-handedly by @p degrees about the unit @p axis.
Vec3 rotated(const Vec3 &v, const Vec3 &k, double degrees)
{
    const double a = degrees * PI / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // Rodrigues' formula: v cos a + (k x v) sin a + k (k . v)(1 - cos a), which holds only for a
    // unit k. Turning (0, -1, 0) by 90 degrees about z leaves just the cross product, (1, 0, 0).
    const double dot = k.x * v.x + k.y * v.y + k.z * v.z;
    const Vec3 cross{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
    return {v.x * c + cross.x * s + k.x * dot * (1 - c), v.y * c + cross.y * s + k.y * dot * (1 - c),
            v.z * c + cross.z * s + k.z * dot * (1 - c)};
}

// Absolute tolerance per component, suited to unit vectors. It absorbs the rounding between the
// manipulator's way of turning a frame and rotated(). A NaN component makes it false.
bool close(const Vec3 &a, const Vec3 &b)
{
    return std::abs(a.x - b.x) < 1e-12 && std::abs(a.y - b.y) < 1e-12 && std::abs(a.z - b.z) < 1e-12;
}

} // namespace

// Each test builds its own manipulator on the context and view of the fixture's _tv. A slot ending
// in _data fills the table for the slot of the same name, which then runs once per row.
class TestTriadManipulatorDrag : public TriadTestCase
{
    Q_OBJECT

private:
    /// Runs one step of a script: "press <anchor> [dx dy]", "drag dx dy" (from the press), "hover <anchor>",
    /// "release", "cancel" or "hide".
    void run(TriadManipulator &m, const QString &step, QPoint &press)
    {
        // Words must be separated by exactly one space, since a second space would produce an
        // empty word and shift the arguments.
        const QStringList words = step.split(QLatin1Char(' '));
        const QString &verb = words.at(0);
        // Resolves the anchor in word 1. The shift is applied only when both dx and dy are given,
        // that is, when the step has exactly four words.
        const auto place = [&] {
            QPoint at = _tv->anchor(m, words.at(1));
            if (words.size() == 4)
                at += QPoint(words.at(2).toInt(), words.at(3).toInt());
            return at;
        };
        if (verb == QLatin1String("press")) {
            // Stored in the caller's variable because later "drag" steps are measured from it. The
            // result of handle_press() is not checked, as some scripts press on nothing on
            // purpose.
            press = place();
            m.handle_press(press.x(), press.y());
        } else if (verb == QLatin1String("hover")) {
            const QPoint at = place();
            m.handle_hover(at.x(), at.y());
        } else if (verb == QLatin1String("drag")) {
            // In a script without a press the caller's point is still (0, 0), so "drag 5 5" goes
            // to pixel (5, 5).
            m.handle_drag(press.x() + words.at(1).toInt(), press.y() + words.at(2).toInt());
        } else if (verb == QLatin1String("release")) {
            m.handle_release();
        } else if (verb == QLatin1String("cancel")) {
            m.cancel_drag();
        } else if (verb == QLatin1String("hide")) {
            m.hide();
        } else {
            // QFAIL returns from this helper only. The test is marked as failed, but the caller's
            // loop still runs the remaining steps.
            QFAIL("unknown step");
        }
    }

private Q_SLOTS:
    // Offsets are measured along the arrow as drawn, at 0.125 model units per pixel, and rounded to whole
    // units with ties to even; the press pixel is the arrow tip (or the origin for the axis at the eye).
    void axis_drag_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("anchor_name");
        QTest::addColumn<Vec3>("axis");
        // Each move is a pixel distance from the press, not from the previous move, and offsets
        // holds the expected result at the same index. Both lists need equal length and at least
        // one entry, because axis_drag() reads offsets.last().
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<QList<double>>("offsets");

        const Vec3 left{-1.0, 0.0, 0.0};
        // 20 px * 0.125 = 2.5. Rounding halves up would give 3 here, while the next row (28 px,
        // 3.5) would give 3 if fractions were cut off; only ties to even satisfies both.
        QTest::newRow("2.5 ties to 2") << "world"
                                       << "tip_x" << X_AXIS << QList<QPoint>{{20, 0}} << QList<double>{2};
        QTest::newRow("3.5 ties to 4") << "world"
                                       << "tip_x" << X_AXIS << QList<QPoint>{{28, 0}} << QList<double>{4};
        // Rounding -0.375 naturally gives -0.0. The row expects a positive zero, which the sign
        // check in axis_drag() enforces.
        QTest::newRow("-0.375 is +0") << "world"
                                      << "tip_x" << X_AXIS << QList<QPoint>{{-3, 0}} << QList<double>{0};
        QTest::newRow("-0.5 is +0") << "world"
                                    << "tip_x" << X_AXIS << QList<QPoint>{{-4, 0}} << QList<double>{0};
        // -44 px * 0.125 = -5.5, and the even neighbour is -6. The 7 px of vertical motion lie
        // across the arrow and add nothing.
        QTest::newRow("-5.5 ties to -6") << "world"
                                         << "tip_x" << X_AXIS << QList<QPoint>{{-44, 7}} << QList<double>{-6};
        // Motion at right angles to the arrow gives offset 0, yet each step still emits an update.
        QTest::newRow("across the arrow")
            << "world"
            << "tip_x" << X_AXIS << QList<QPoint>{{0, 50}, {0, -9}} << QList<double>{0, 0};
        // The third move repeats the second and is still signalled. If steps were summed instead
        // of measured from the press, the offsets would be 1, 3, 5, 6.
        QTest::newRow("totals from the press")
            << "world"
            << "tip_x" << X_AXIS << QList<QPoint>{{8, 0}, {16, 0}, {16, 0}, {8, 3}} << QList<double>{1, 2, 2, 1};
        // Screen y grows downwards, so 20 px up is +2.5 along this arrow and rounds to 2; 20 px
        // down is -2.5 and rounds to -2.
        QTest::newRow("arrow pointing up")
            << "world"
            << "tip_y" << Y_AXIS << QList<QPoint>{{0, -20}, {3, 20}} << QList<double>{2, -2};
        // The x direction of this frame points left on the screen, so 40 px to the left is +5.
        QTest::newRow("arrow pointing left")
            << "left"
            << "tip_x" << left << QList<QPoint>{{-40, 0}, {40, 2}} << QList<double>{5, -5};
        // An axis pointing at the eye has no direction on the screen, so dx is used in its place:
        // 20 px is 2.5 and gives 2, -12 px is -1.5 and gives -2, and dy is ignored.
        QTest::newRow("axis at the eye: horizontal motion only")
            << "world"
            << "origin" << Z_AXIS << QList<QPoint>{{20, 37}, {0, 50}, {-12, 0}} << QList<double>{2, 0, -2};
    }

    // Replays the moves of a row between one press and one release. The drag only reports where
    // the origin would go; the manipulator itself must stay where it was shown.
    void axis_drag()
    {
        QFETCH(QString, frame);
        QFETCH(QString, anchor_name);
        QFETCH(Vec3, axis);
        QFETCH(QList<QPoint>, moves);
        QFETCH(QList<double>, offsets);

        TriadManipulator m(_tv->context, _tv->view);
        const Vec3 o{1.5, -2.0, 0.5};
        const Frame f = frame_named(frame);
        m.show(o, f.x, f.y, f.z);
        // Counted before the press, so that the comparison after the moves shows that an axis drag
        // leaves the number of displayed objects unchanged.
        const std::size_t shown = _tv->displayed().size();

        QSignalSpy started(&m, &TriadManipulator::axis_drag_started);
        QSignalSpy updated(&m, &TriadManipulator::axis_drag_updated);
        QSignalSpy committed(&m, &TriadManipulator::axis_drag_committed);
        QList<double> offsets_seen_by_slots;
        // Reads the offset from inside the slot, which proves that drag_offset() already holds the
        // new value when the signal is emitted.
        connect(&m, &TriadManipulator::axis_drag_updated, this, [&] { offsets_seen_by_slots << m.drag_offset(); });
        // Set by the slot during the commit, so the drag state has to be reset before the signal
        // goes out. It starts as false, so a commit that never arrives fails as well.
        bool idle_at_commit = false;
        connect(&m, &TriadManipulator::axis_drag_committed, this,
                [&] { idle_at_commit = !m.is_dragging_axis() && !m.is_dragging_ring() && m.drag_offset() == 0.0; });

        const QPoint press = _tv->anchor(m, anchor_name);
        QVERIFY(m.handle_press(press.x(), press.y()));
        QVERIFY(m.is_dragging_axis());
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.at(0).at(0).value<Vec3>(), axis);
        QCOMPARE(m.drag_start_x(), press.x());
        QCOMPARE(m.drag_start_y(), press.y());

        for (qsizetype i = 0; i < moves.size(); ++i) {
            m.handle_drag(press.x() + moves.at(i).x(), press.y() + moves.at(i).y());
            QCOMPARE(updated.count(), i + 1);
            const double offset = updated.at(i).at(0).toDouble();
            QCOMPARE(offset, offsets.at(i));
            // QCOMPARE takes -0.0 and 0.0 as equal, so the sign of a zero needs a check of its
            // own.
            if (offset == 0.0)
                QVERIFY(!std::signbit(offset));
            // The second argument is the proposed origin: the shown origin moved along the axis by
            // the rounded offset, not by the raw pointer distance.
            QCOMPARE(updated.at(i).at(1).value<Vec3>(), along(o, axis, offsets.at(i)));
        }
        QCOMPARE(offsets_seen_by_slots, offsets);
        QCOMPARE(m.origin(), o);
        QCOMPARE(_tv->displayed().size(), shown);

        m.handle_release();
        QCOMPARE(committed.count(), 1);
        // The commit repeats the position of the last update.
        QCOMPARE(committed.at(0).at(0).value<Vec3>(), along(o, axis, offsets.last()));
        QVERIFY(idle_at_commit);
        // Releasing does not move the manipulator either; a receiver of the signal has to call
        // move(). The press position stays readable after the drag.
        QCOMPARE(m.origin(), o);
        QCOMPARE(m.drag_start_x(), press.x());
        QCOMPARE(m.drag_start_y(), press.y());
    }

    // Offsets use the scale at the depth of the origin: in a perspective view a pixel along the arrow
    // moves the same share of the arrow as in an orthographic one. The origin sits on the line of sight
    // at a depth where one pixel spans depth_factor * 0.125 model units.
    void axis_drag_at_the_depth_of_the_origin_data()
    {
        QTest::addColumn<bool>("perspective");
        QTest::addColumn<double>("depth_factor");
        QTest::addColumn<QString>("anchor_name");
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<double>("offset");

        // 40 px * 0.125 * depth_factor gives 5, 5 and 10 in the first three rows. In the last, 48
        // px down against the upward arrow at half the depth is -48 * 0.125 * 0.5 = -3.
        QTest::newRow("orthographic") << false << 1.0 << "tip_x" << QPoint(40, 0) << 5.0;
        QTest::newRow("perspective") << true << 1.0 << "tip_x" << QPoint(40, 0) << 5.0;
        QTest::newRow("perspective, twice as deep") << true << 2.0 << "tip_x" << QPoint(40, 0) << 10.0;
        QTest::newRow("perspective, half as deep") << true << 0.5 << "tip_y" << QPoint(0, 48) << -3.0;
    }

    void axis_drag_at_the_depth_of_the_origin()
    {
        QFETCH(bool, perspective);
        QFETCH(double, depth_factor);
        QFETCH(QString, anchor_name);
        QFETCH(QPoint, move);
        QFETCH(double, offset);

        Vec3 o{};
        if (perspective) {
            const double eye_distance = 100.0;
            _tv->perspective_top_view(eye_distance);
            const double half_fov = _tv->view->Camera()->FOVy() / 2.0 * PI / 180.0;
            // At depth d the view shows a height of 2 * d * tan(half_fov). Dividing that by
            // VIEW_HEIGHT gives the units per pixel, and solving for depth_factor * UNITS_PER_PX
            // gives this depth.
            const double depth = depth_factor * UNITS_PER_PX * VIEW_HEIGHT / (2.0 * std::tan(half_fov));
            // The eye looks down the z axis from z = eye_distance. Leaving x and y at 0 keeps the
            // origin on the line of sight.
            o = {0.0, 0.0, eye_distance - depth};
        }
        TriadManipulator m(_tv->context, _tv->view);
        m.show(o, X_AXIS, Y_AXIS, Z_AXIS);
        // The arrow keeps 110 px on the screen, so its model length grows with depth: 13.75 units
        // at factor 1, 27.5 at factor 2. The check below confirms the set-up before the drag is
        // measured.
        const double expected_length = 110 * UNITS_PER_PX * depth_factor;
        QVERIFY(std::abs(_tv->arrow_length() - expected_length) < 1e-6 * expected_length);

        QSignalSpy updated(&m, &TriadManipulator::axis_drag_updated);
        const QPoint press = _tv->anchor(m, anchor_name);
        QVERIFY(m.handle_press(press.x(), press.y()));
        m.handle_drag(press.x() + move.x(), press.y() + move.y());
        QCOMPARE(updated.count(), 1);
        QCOMPARE(updated.at(0).at(0).toDouble(), offset);
    }

    // A press and release with no drag between them still commits, with the unchanged origin and
    // no update before it.
    void axis_press_and_release_without_motion()
    {
        TriadManipulator m(_tv->context, _tv->view);
        const Vec3 o{3.0, 1.0, -1.0};
        m.show(o, X_AXIS, Y_AXIS, Z_AXIS);
        QSignalSpy updated(&m, &TriadManipulator::axis_drag_updated);
        QSignalSpy committed(&m, &TriadManipulator::axis_drag_committed);
        const QPoint tip = _tv->anchor(m, "tip_y");
        QVERIFY(m.handle_press(tip.x(), tip.y()));
        m.handle_release();
        QCOMPARE(updated.count(), 0);
        QCOMPARE(committed.count(), 1);
        QCOMPARE(committed.at(0).at(0).value<Vec3>(), o);
    }

    // The slot calls move() while handle_release() is still running, so the release must cope with
    // the origin changing during the signal. The drag of 24 px is 3 units.
    void committed_slot_may_move_the_manipulator()
    {
        TriadManipulator m(_tv->context, _tv->view);
        m.show({}, X_AXIS, Y_AXIS, Z_AXIS);
        connect(&m, &TriadManipulator::axis_drag_committed, this, [&m](const Vec3 &new_origin) { m.move(new_origin); });
        const QPoint tip = _tv->anchor(m, "tip_x");
        QVERIFY(m.handle_press(tip.x(), tip.y()));
        m.handle_drag(tip.x() + 24, tip.y());
        m.handle_release();
        // The extra parentheses keep the commas of the braced list from splitting the macro
        // arguments.
        QCOMPARE(m.origin(), (Vec3{3.0, 0.0, 0.0}));
        QVERIFY(!_tv->shaft({3.0, 0.0, 0.0}, X_AXIS).IsNull());
    }

    // Ring drags: the angle follows the screen tangent of the ring (one ring radius is one radian), or
    // half a degree per horizontal pixel when the tangent points at the eye.
    void ring_drag_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("anchor_name");
        // A pixel shift added to the anchor to reach a point on the wanted ring. The letter is the
        // axis name that the ring signals carry.
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<QList<double>>("angles");
        // The ring radius is 0.6 of the 110 px arrow, 66 px. So 33 px is 0.5 rad or 28.6 degrees,
        // giving 29; 104 px is 90.3 degrees, giving 90; and -66 px is -1 rad, giving -57.
        QTest::newRow("about z along the tangent")
            << "quarter"
            << "ring_xy" << QPoint() << "Z" << QList<QPoint>{{33, 0}, {104, 0}, {0, 0}, {-66, 5}}
            << QList<double>{29, 90, 0, -57};
        QTest::newRow("about z across the tangent")
            << "quarter"
            << "ring_xy" << QPoint() << "Z" << QList<QPoint>{{0, 40}} << QList<double>{0};
        // At half a degree per pixel 20 px gives 10, and -7 px gives -3.5, which ties to -4. The
        // vertical 50 px do not count.
        QTest::newRow("about x, tangent at the eye")
            << "world"
            << "origin" << QPoint(0, -35) << "X" << QList<QPoint>{{20, 50}, {-7, 0}} << QList<double>{10, -4};
        // Both moves end on a tie: 9 px is 4.5 and goes down to 4, 3 px is 1.5 and goes up to 2.
        QTest::newRow("about y, tangent at the eye")
            << "world"
            << "origin" << QPoint(35, 0) << "Y" << QList<QPoint>{{9, -30}, {3, 0}} << QList<double>{4, 2};
        // With no moves the loop in ring_drag() is skipped, and the release has to commit the
        // frame exactly as shown.
        QTest::newRow("press and release") << "tilted"
                                           << "ring_xy" << QPoint() << "Z" << QList<QPoint>{} << QList<double>{};
    }

    void ring_drag()
    {
        QFETCH(QString, frame);
        QFETCH(QString, anchor_name);
        QFETCH(QPoint, offset);
        QFETCH(QString, letter);
        QFETCH(QList<QPoint>, moves);
        QFETCH(QList<double>, angles);

        TriadManipulator m(_tv->context, _tv->view);
        const Vec3 o{2.0, -1.0, 0.0};
        const Frame f = frame_named(frame);
        m.show(o, f.x, f.y, f.z);
        // Taken from the frame at the press. The turning axis is unchanged by its own rotation, so
        // it also serves to find that shaft during the drag.
        const Vec3 axis = letter == QLatin1String("X") ? f.x : letter == QLatin1String("Y") ? f.y : f.z;

        QSignalSpy started(&m, &TriadManipulator::ring_drag_started);
        QSignalSpy updated(&m, &TriadManipulator::ring_drag_updated);
        QSignalSpy committed(&m, &TriadManipulator::ring_drag_committed);
        bool idle_at_commit = false;
        // The sector must be gone, and the drag over, by the time the commit is emitted.
        connect(&m, &TriadManipulator::ring_drag_committed, this,
                [&] { idle_at_commit = !m.is_dragging_axis() && !m.is_dragging_ring() && _tv->sector().IsNull(); });

        const QPoint press = _tv->anchor(m, anchor_name) + offset;
        QVERIFY(m.handle_press(press.x(), press.y()));
        QVERIFY(m.is_dragging_ring());
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.at(0).at(0).toString(), letter);

        for (qsizetype i = 0; i < moves.size(); ++i) {
            m.handle_drag(press.x() + moves.at(i).x(), press.y() + moves.at(i).y());
            QCOMPARE(updated.count(), i + 1);
            QCOMPARE(updated.at(i).at(0).toString(), letter);
            const double angle = updated.at(i).at(1).toDouble();
            QCOMPARE(angle, angles.at(i));
            if (angle == 0.0)
                QVERIFY(!std::signbit(angle));
            // Unlike an axis drag, a ring drag changes the frame at once. The expected frame is
            // always the press frame turned by the total angle, so going from 90 back to 0 must
            // give the press frame again.
            QVERIFY(close(m.x_dir(), rotated(f.x, axis, angle)));
            QVERIFY(close(m.y_dir(), rotated(f.y, axis, angle)));
            QVERIFY(close(m.z_dir(), rotated(f.z, axis, angle)));
            QCOMPARE(m.origin(), o);
            QVERIFY(!_tv->shaft(o, m.x_dir()).IsNull());
            const Handle(AIS_Shape) sector = _tv->sector();
            // A sector exists exactly when the rounded angle is not zero; a zero angle has no area
            // to draw.
            QCOMPARE(sector.IsNull(), angle == 0.0);
            if (!sector.IsNull()) {
                // The sector takes the colour of the shaft of the axis it turns about.
                Quantity_Color color;
                sector->Color(color);
                Quantity_Color axis_color;
                _tv->shaft(o, axis)->Color(axis_color);
                QVERIFY(color.IsEqual(axis_color));
            }
        }

        // Saved before the release, so that the commit and the frame left behind are both compared
        // with the last one reached in the drag.
        const Vec3 x = m.x_dir();
        const Vec3 y = m.y_dir();
        const Vec3 z = m.z_dir();
        m.handle_release();
        QCOMPARE(committed.count(), 1);
        QCOMPARE(committed.at(0).at(0).value<Vec3>(), x);
        QCOMPARE(committed.at(0).at(1).value<Vec3>(), y);
        QCOMPARE(committed.at(0).at(2).value<Vec3>(), z);
        QVERIFY(idle_at_commit);
        QCOMPARE(m.x_dir(), x);
        QCOMPARE(m.z_dir(), z);
        if (moves.isEmpty())
            QCOMPARE(m.x_dir(), f.x);
    }

    void ring_sector_spans_the_angle()
    {
        TriadManipulator m(_tv->context, _tv->view);
        const Frame f = frame_named("quarter");
        m.show({}, f.x, f.y, f.z);
        const QPoint press = _tv->anchor(m, "ring_xy");
        QVERIFY(m.handle_press(press.x(), press.y()));
        // Changes the layer in mid-drag, before the first step creates a sector. The sector is
        // still expected in the default layer.
        m.set_z_layer(Graphic3d_ZLayerId_Top);
        m.handle_drag(press.x() + 104, press.y());

        const Handle(AIS_Shape) sector = _tv->sector();
        QVERIFY(!sector.IsNull());
        // Two straight sides and the arc.
        QCOMPARE(TestView::edge_count(sector), 3);
        QCOMPARE(sector->ZLayer(), Graphic3d_ZLayerId_Default);
        const double radius = 0.6 * _tv->arrow_length();
        // From the press-time x direction (0, -1, 0), turned 90 degrees about z to (1, 0, 0).
        const Vec3 start = along({}, f.x, radius);
        const Vec3 end = along({}, X_AXIS, radius);
        // Halfway through the turn, at 45 degrees. A straight chord would have its midpoint nearer
        // the centre, and an arc the long way round would have it on the opposite side.
        const Vec3 middle = along({}, {std::sqrt(0.5), -std::sqrt(0.5), 0.0}, radius);
        bool has_start = false;
        bool has_end = false;
        bool has_middle = false;
        // The order and direction of the edges are not assumed: both ends and the middle of each
        // edge are tried. The start and end points may come from a side or the arc, but the middle
        // point can only come from the arc.
        for (TopExp_Explorer it(sector->Shape(), TopAbs_EDGE); it.More(); it.Next()) {
            const BRepAdaptor_Curve curve(TopoDS::Edge(it.Current()));
            for (const double t : {curve.FirstParameter(), curve.LastParameter()}) {
                has_start = has_start || near(curve.Value(t), start, 1e-9);
                has_end = has_end || near(curve.Value(t), end, 1e-9);
            }
            has_middle =
                has_middle || near(curve.Value((curve.FirstParameter() + curve.LastParameter()) / 2), middle, 1e-9);
        }
        QVERIFY(has_start && has_end && has_middle);

        // Returning to the press pixel gives angle 0 and removes the sector; the next move brings
        // it back.
        m.handle_drag(press.x(), press.y());
        QVERIFY(_tv->sector().IsNull());
        m.handle_drag(press.x() + 33, press.y());
        QVERIFY(!_tv->sector().IsNull());
        // Clears the drawing only. The ring drag itself goes on.
        m.clear_rotation_arc();
        QVERIFY(_tv->sector().IsNull());
        QVERIFY(m.is_dragging_ring());
    }

    void cancel_restores_the_press_frame_data()
    {
        QTest::addColumn<QList<QPoint>>("moves");

        QTest::newRow("after several steps") << QList<QPoint>{{17, 0}, {61, 4}, {-23, 0}};
        QTest::newRow("without motion") << QList<QPoint>{};
    }

    // Cancelling must undo the live turning of the frame, whatever number of steps came before.
    // The directions are compared by QCOMPARE, not by the tolerant close().
    void cancel_restores_the_press_frame()
    {
        QFETCH(QList<QPoint>, moves);

        TriadManipulator m(_tv->context, _tv->view);
        const Frame f = frame_named("tilted");
        const Vec3 o{-1.0, 0.5, 0.0};
        m.show(o, f.x, f.y, f.z);
        QSignalSpy cancelled(&m, &TriadManipulator::drag_cancelled);
        QSignalSpy committed(&m, &TriadManipulator::ring_drag_committed);
        const QPoint press = _tv->anchor(m, "ring_xy");
        QVERIFY(m.handle_press(press.x(), press.y()));
        for (const QPoint &move : moves)
            m.handle_drag(press.x() + move.x(), press.y() + move.y());

        m.cancel_drag();
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(committed.count(), 0);
        QVERIFY(!m.is_dragging_ring());
        QCOMPARE(m.x_dir(), f.x);
        QCOMPARE(m.y_dir(), f.y);
        QCOMPARE(m.z_dir(), f.z);
        QVERIFY(_tv->sector().IsNull());
        // The drawing has to follow the restored frame too: the shaft and the ring are looked up
        // at their press-time place.
        QVERIFY(!_tv->shaft(o, f.x).IsNull());
        QVERIFY(!_tv->ring(o, f.x, f.y).IsNull());
        // With the sector gone, the count shows that the cancel left no extra object behind and
        // lost none.
        QCOMPARE(_tv->displayed().size(), size_t(7));
    }

    // The 40 px drag reaches offset 5, and cancelling resets it to 0. The origin needs no
    // restoring because the drag never changed it.
    void axis_cancel_draws_nothing()
    {
        TriadManipulator m(_tv->context, _tv->view);
        m.show({}, X_AXIS, Y_AXIS, Z_AXIS);
        QSignalSpy cancelled(&m, &TriadManipulator::drag_cancelled);
        const QPoint tip = _tv->anchor(m, "tip_x");
        QVERIFY(m.handle_press(tip.x(), tip.y()));
        m.handle_drag(tip.x() + 40, tip.y());
        QCOMPARE(m.drag_offset(), 5.0);
        m.cancel_drag();
        QCOMPARE(cancelled.count(), 1);
        QVERIFY(!m.is_dragging_axis());
        QCOMPARE(m.drag_offset(), 0.0);
        QCOMPARE(m.origin(), Vec3{});
    }

    void signal_order_data()
    {
        QTest::addColumn<QString>("frame");
        // Steps in the form that run() accepts; expected lists the signal names in the order of
        // emission.
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("axis drag") << "world" << QStringList{"press tip_x", "drag 10 0", "drag 20 0", "release"}
                                   << QStringList{"axis_drag_started", "axis_drag_updated", "axis_drag_updated",
                                                  "axis_drag_committed"};
        QTest::newRow("axis press and release") << "world" << QStringList{"press tip_x", "release"}
                                                << QStringList{"axis_drag_started", "axis_drag_committed"};
        // The release after the cancel must stay silent, because the drag has already ended. The
        // ring row below checks the same for a second cancel.
        QTest::newRow("axis cancel") << "world" << QStringList{"press tip_x", "drag 5 0", "cancel", "release"}
                                     << QStringList{"axis_drag_started", "axis_drag_updated", "drag_cancelled"};
        QTest::newRow("ring drag") << "quarter" << QStringList{"press ring_xy", "drag 10 0", "drag 30 0", "release"}
                                   << QStringList{"ring_drag_started", "ring_drag_updated", "ring_drag_updated",
                                                  "ring_drag_committed"};
        QTest::newRow("ring cancel") << "quarter" << QStringList{"press ring_xy", "drag 10 0", "cancel", "cancel"}
                                     << QStringList{"ring_drag_started", "ring_drag_updated", "drag_cancelled"};
        QTest::newRow("press on nothing")
            << "world" << QStringList{"press empty", "drag 5 5", "release"} << QStringList{};
        QTest::newRow("idle") << "world" << QStringList{"drag 5 5", "release", "cancel"} << QStringList{};
        // Hiding emits no drag_cancelled, and the calls that follow find no drag to update, commit
        // or cancel.
        QTest::newRow("hide ends an axis drag silently")
            << "world" << QStringList{"press tip_x", "drag 9 0", "hide", "drag 20 0", "release", "cancel"}
            << QStringList{"axis_drag_started", "axis_drag_updated"};
        QTest::newRow("hide ends a ring drag silently")
            << "quarter" << QStringList{"press ring_xy", "drag 40 0", "hide", "drag 20 0", "release", "cancel"}
            << QStringList{"ring_drag_started", "ring_drag_updated"};
        // The press drops the highlight without a signal. That is why hovering over the same tip
        // after the release counts as a change, giving three hover_changed in all: enter, enter
        // again and leave.
        QTest::newRow("press clears the highlight silently")
            << "world" << QStringList{"hover tip_x", "press tip_x", "release", "hover tip_x", "hover empty"}
            << QStringList{"hover_changed", "axis_drag_started", "axis_drag_committed", "hover_changed",
                           "hover_changed"};
        // At the origin pixel the z arrow points at the eye and the rings seen edge-on cross it;
        // the arrow wins.
        QTest::newRow("arrow before ring") << "world" << QStringList{"press origin", "release"}
                                           << QStringList{"axis_drag_started", "axis_drag_committed"};
    }

    void signal_order()
    {
        QFETCH(QString, frame);
        QFETCH(QStringList, script);
        QFETCH(QStringList, expected);

        TriadManipulator m(_tv->context, _tv->view);
        const Frame f = frame_named(frame);
        m.show({}, f.x, f.y, f.z);
        // Created after show(), so the log holds only what the script causes.
        SignalLog log(m);
        QPoint press;
        for (const QString &step : script)
            run(m, step, press);
        QCOMPARE(log.names, expected);
        // Each script has to leave the manipulator idle, whether its drag was released, cancelled,
        // hidden or never started.
        QVERIFY(!m.is_dragging_axis());
        QVERIFY(!m.is_dragging_ring());
    }

    // Hiding ends the drag but, unlike cancel_drag(), keeps the frame as turned so far. The 104 px
    // drag turns it by 90 degrees, so a wrongly restored press frame would show up.
    void hide_during_a_ring_drag_keeps_the_turned_frame()
    {
        TriadManipulator m(_tv->context, _tv->view);
        const Frame f = frame_named("quarter");
        m.show({}, f.x, f.y, f.z);
        const QPoint press = _tv->anchor(m, "ring_xy");
        QVERIFY(m.handle_press(press.x(), press.y()));
        m.handle_drag(press.x() + 104, press.y());
        const Vec3 turned = m.x_dir();
        QVERIFY(!_tv->sector().IsNull());
        m.hide();
        QVERIFY(_tv->displayed().empty());
        QVERIFY(!m.is_dragging_ring());
        QCOMPARE(m.x_dir(), turned);
        QCOMPARE(m.drag_start_x(), press.x());
        QCOMPARE(m.drag_start_y(), press.y());
        // The saved press frame is gone: a later cancel restores nothing.
        m.cancel_drag();
        QCOMPARE(m.x_dir(), turned);
    }

    // Pointer positions at the int limits: the offset follows the pointer's side of the press.
    void drag_to_the_int_limits_data()
    {
        QTest::addColumn<QString>("tip");
        // An absolute pointer position, not a distance from the press.
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("positive");

        constexpr int MAX = std::numeric_limits<int>::max();
        constexpr int MIN = std::numeric_limits<int>::min();
        // With a press at a positive x, MIN - x does not fit in an int, and a wrapped result would
        // come out positive. Only the sign of the offset is checked, as a wrap would flip it.
        QTest::newRow("x arrow, far left") << "tip_x" << QPoint(MIN, 240) << false;
        QTest::newRow("x arrow, far right") << "tip_x" << QPoint(MAX, 240) << true;
        QTest::newRow("y arrow, far up") << "tip_y" << QPoint(320, MIN) << true;
        QTest::newRow("y arrow, far down") << "tip_y" << QPoint(320, MAX) << false;
    }

    void drag_to_the_int_limits()
    {
        QFETCH(QString, tip);
        QFETCH(QPoint, to);
        QFETCH(bool, positive);

        TriadManipulator m(_tv->context, _tv->view);
        m.show({}, X_AXIS, Y_AXIS, Z_AXIS);
        QSignalSpy updated(&m, &TriadManipulator::axis_drag_updated);
        const QPoint press = _tv->anchor(m, tip);
        QVERIFY(m.handle_press(press.x(), press.y()));
        m.handle_drag(to.x(), to.y());
        QCOMPARE(updated.count(), 1);
        const double offset = updated.at(0).at(0).toDouble();
        // The message prints the offset received, which a plain QVERIFY would not show.
        QVERIFY2(positive ? offset > 0.0 : offset < 0.0, qPrintable(QString::number(offset)));
    }

    void press_on_nothing_keeps_the_highlight_and_the_last_press()
    {
        TriadManipulator m(_tv->context, _tv->view);
        m.show({}, X_AXIS, Y_AXIS, Z_AXIS);
        const QPoint tip = _tv->anchor(m, "tip_y");
        // Finds the shaft anew on each call, so the test does not depend on the same object being
        // kept when the highlight changes.
        const auto look = [this] {
            const Handle(AIS_Shape) shaft = _tv->shaft({}, Y_AXIS);
            Quantity_Color color;
            shaft->Color(color);
            return std::make_pair(color, shaft->Width());
        };
        // The plain look, taken before any hover, is the reference for both later comparisons.
        const auto normal = look();
        // A complete press and release first, so there is a last press position for the missed
        // press to preserve.
        QVERIFY(m.handle_press(tip.x(), tip.y()));
        m.handle_release();
        m.handle_hover(tip.x(), tip.y());
        const QPoint empty = _tv->anchor(m, "empty");
        QVERIFY(!m.handle_press(empty.x(), empty.y()));
        QCOMPARE(m.drag_start_x(), tip.x());
        QCOMPARE(m.drag_start_y(), tip.y());
        // Still highlighted: wider, in another colour.
        QVERIFY(look().second > normal.second);
        QVERIFY(!look().first.IsEqual(normal.first));

        // A press that hits does clear the highlight, even with the pointer still on the same tip.
        QVERIFY(m.handle_press(tip.x(), tip.y()));
        QVERIFY(look().first.IsEqual(normal.first));
        QCOMPARE(look().second, normal.second);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestTriadManipulatorDrag)
#include "test_triad_manipulator_drag.moc"
