// The viewport's shape manipulator mode on a real X window: arrow and ring drags preview
// the move through the presentation's location and report absolute placements; Escape,
// hiding and the polyline modes end a drag without a report; the manipulator is drawn
// over the solid it moves.

#include "viewport_modes_support.h"

#include <tessaly/widgets/solid_viewport_maths_p.h>

#include <Graphic3d_Camera.hxx>
#include <gp_Trsf.hxx>

#include <QWheelEvent>

#include <QRegularExpression>
#include <QSignalSpy>

#include <cmath>
#include <limits>

using namespace viewport_test;
using ormund::Vec3;
using tessaly::SolidViewport;

namespace {

// Turns degrees into radians by multiplication, as std::cos and std::sin need: 30 * DEGREE is
// about 0.5236.
constexpr double DEGREE = 3.14159265358979323846 / 180.0;

// Compares component by component, so the tolerance bounds a cube around b and not a distance. A
// NaN component makes its comparison false, so a broken coordinate counts as not near.
bool near(const Vec3 &a, const Vec3 &b, double tolerance = 1e-9)
{
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

// The length is in multiples of direction, so it is a distance only for a unit vector. From (10,
// 0, 0) along (0.866, 0.5, 0), a length of 2 gives (11.732, 1, 0).
Vec3 along(const Vec3 &origin, const Vec3 &direction, double length)
{
    return {origin.x + direction.x * length, origin.y + direction.y * length, origin.z + direction.z * length};
}

/// A registry box placed at @p translation, turned by @p rotation (XYZ degrees).
class GizmoScene : public ModeScene
{
public:
    // The box is a cube whose corner, not its centre, stands at the translation: size 100 at (-50,
    // -50, -50) surrounds the origin. The rotation given here must be repeated to
    // show_shape_gizmo, which takes the placement separately.
    explicit GizmoScene(const Vec3 &translation = {}, const Vec3 &rotation = {}, double size = 10.0)
    {
        ormund::BoxProperties box;
        box.width = box.depth = box.height = size;
        box.translation = translation;
        box.rotation = rotation;
        // If the registry refuses the box, the id stays empty and the constructor still finishes.
        box_id = registry.create_box(box).value_or(QString());
    }

    /// The local transformation of the box's presentation.
    gp_Trsf preview() const { return viewport->get_shape_info(box_id)->ais_shape->LocalTransformation(); }

    /// Presses the arrow @p tag along @p axis and moves @p pixels outward, button held.
    QPoint press_and_move(const QString &tag, const Vec3 &axis, int pixels)
    {
        const QPoint tip = arrow_tip(tag, axis);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, tip);
        // Moves in four steps, so the drag passes through intermediate positions as a real one
        // does. Multiplying before dividing keeps the integer steps even and ends exactly at the
        // full distance: 60 pixels give 15, 30, 45 and 60.
        for (int i = 1; i <= 4; ++i) {
            QTest::mouseMove(viewport, tip + along_screen(axis, pixels * i / 4));
        }
        // This is the position of the last move, so a caller that releases here adds no further
        // travel to the drag.
        return tip + along_screen(axis, pixels);
    }

    QString box_id;
};

/// Where a camera stands and how far it sees, to compare two fits.
struct CameraPose {
    gp_Pnt eye;
    gp_Pnt center;
    double scale = 0.0;

    // Copies the values out of the camera. The view changes its camera in place through the
    // handle, so keeping the handle would make an earlier pose follow later zooms and fits.
    explicit CameraPose(const Handle(Graphic3d_Camera) & camera)
        : eye(camera->Eye())
        , center(camera->Center())
        , scale(camera->Scale())
    {
    }

    /// Whether @p other stands within @p tolerance (a fraction of this camera's distance) of this one.
    bool same_as(const CameraPose &other, double tolerance = 1e-6) const
    {
        // The allowed shift grows with the viewing distance: an eye 100 units from its centre with
        // a tolerance of 0.1 may differ by 10. The distance and scale are those of this pose, so
        // swapping the two poses can change the answer near the limit.
        const double reach = tolerance * eye.Distance(center);
        return eye.Distance(other.eye) <= reach && center.Distance(other.center) <= reach
            && std::abs(scale - other.scale) <= tolerance * scale;
    }

    QString text() const
    {
        return QStringLiteral("eye (%1, %2, %3) centre (%4, %5, %6) scale %7")
            .arg(eye.X())
            .arg(eye.Y())
            .arg(eye.Z())
            .arg(center.X())
            .arg(center.Y())
            .arg(center.Z())
            .arg(scale);
    }
};

/// Turns the wheel @p notches notches towards the user (zooming out) over the viewport's centre.
void zoom_out(QWidget *viewport, int notches)
{
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    for (int i = 0; i < notches; ++i) {
        // Qt counts wheel turns in eighths of a degree, so 120 is one usual notch of 15 degrees,
        // and the minus sign turns it towards the user. Separate events make the view zoom step by
        // step, not in one large jump.
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers before it returns, so the event can live on the stack and the camera
        // has reacted when the loop ends.
        QApplication::sendEvent(viewport, &wheel);
    }
}

} // namespace

// Each test builds its own scene, so no selection, mode or camera carries over to the next. A slot
// ending in _data supplies the rows for the test of the same name, which runs once per row.
class TestSolidViewportGizmo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arrowDragReportsTheTranslation_data();
    void arrowDragReportsTheTranslation();
    void readoutAtThePointerLimits_data();
    void readoutAtThePointerLimits();
    void releaseWithoutAStepReportsNothing();
    void ringDragReportsTheAngles();
    void escapeRestoresTheShape_data();
    void escapeRestoresTheShape();
    void hidingEndsADrag();
    void refusedAttachments_data();
    void refusedAttachments();
    void polylineModesTakeTheManipulator();
    void turningPolylineModesOffLeavesTheManipulator();
    void registryRemovalLetsGo();
    void drawnOverTheSolid();
    void fitIgnoresWhatFollowsTheView_data();
    void fitIgnoresWhatFollowsTheView();
};

void TestSolidViewportGizmo::arrowDragReportsTheTranslation_data()
{
    QTest::addColumn<double>("turn_z");
    QTest::newRow("world axes") << 0.0;
    // With turned axes a drag along the box's own x changes both x and y, which tells it apart
    // from a drag along the world axis.
    QTest::newRow("turned 30 degrees about z") << 30.0;
}

void TestSolidViewportGizmo::arrowDragReportsTheTranslation()
{
    QFETCH(double, turn_z);
    const Vec3 translation{10.0, 0.0, 0.0};
    GizmoScene scene(translation, {0.0, 0.0, turn_z});
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    QSignalSpy translated(vp, &SolidViewport::shape_gizmo_translated);
    QSignalSpy rotated(vp, &SolidViewport::shape_gizmo_rotated);
    QSignalSpy updates(scene.gizmo, &tessaly::TriadManipulator::axis_drag_updated);
    bool readout_shown_to_host = false;
    // The label is read while the signal is being emitted. After the release it is hidden, so a
    // check made later could not tell whether a host's handler still sees the readout.
    connect(vp, &SolidViewport::shape_gizmo_translated, vp,
            [&] { readout_shown_to_host = scene.info_label()->isVisible(); });

    vp->show_shape_gizmo(scene.box_id, translation.x, translation.y, translation.z, 0.0, 0.0, turn_z);
    QVERIFY(scene.gizmo->is_visible());
    // The box's own x axis in world coordinates: for 30 degrees it is about (0.866, 0.5, 0).
    const Vec3 x_dir{std::cos(turn_z * DEGREE), std::sin(turn_z * DEGREE), 0.0};
    QVERIFY(near(scene.gizmo->x_dir(), x_dir, 1e-12));

    const QPoint end = scene.press_and_move(QStringLiteral("x"), x_dir, 60);
    QVERIFY(!updates.isEmpty());
    // The expected offset comes from the manipulator's own signal, since the model length of 60
    // pixels depends on the camera. The later checks therefore compare preview, readout and report
    // with one another.
    const double offset = updates.last().at(0).toDouble();
    QVERIFY(offset >= 1.0);
    const Vec3 target = along(translation, x_dir, offset);
    // The presentation stands where the release will put the shape; the readout says where.
    const gp_XYZ moved = scene.preview().TranslationPart();
    // The preview holds just the offset, because the presentation already stands at its placement.
    // In the unturned row an offset of 12 gives a preview of (12, 0, 0) but a target of (22, 0,
    // 0).
    QVERIFY(near({moved.X(), moved.Y(), moved.Z()}, along({}, x_dir, offset), 1e-9));
    QCOMPARE(scene.info_label()->text(), tessaly::viewport::coordinate_text(target));
    QCOMPARE(scene.segment_label()->text(), tessaly::viewport::segment_text(offset));
    QVERIFY(scene.info_label()->isVisible());
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, end);

    // The spy has listened since before the press, so a count of one also shows that the moves
    // themselves reported nothing.
    QCOMPARE(translated.count(), 1);
    QCOMPARE(translated.first().at(0).toString(), scene.box_id);
    const Vec3 reported{translated.first().at(1).toDouble(), translated.first().at(2).toDouble(),
                        translated.first().at(3).toDouble()};
    QVERIFY2(near(reported, target), qPrintable(text_of(reported)));
    QVERIFY(readout_shown_to_host);
    QCOMPARE(rotated.count(), 0);
    QCOMPARE(scene.gizmo->origin(), reported);
    // The preview is dropped after the report although nothing here moves the box. Placing the
    // shape is left to whoever receives the signal, while the manipulator already stands at the
    // new point.
    QVERIFY(scene.preview().Form() == gp_Identity);
    QVERIFY(!scene.info_label()->isVisible());
    QVERIFY(!scene.segment_label()->isVisible());
}

void TestSolidViewportGizmo::readoutAtThePointerLimits_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("bottom");
    constexpr int MAX = std::numeric_limits<int>::max();
    constexpr int MIN = std::numeric_limits<int>::min();
    // Widget y grows downwards, so the smallest y belongs to the top edge and the largest to the
    // bottom.
    QTest::newRow("right and top limits") << QPoint(MAX, MIN) << true << false;
    QTest::newRow("left and bottom limits") << QPoint(MIN, MAX) << false << true;
    QTest::newRow("maxima") << QPoint(MAX, MAX) << true << true;
    QTest::newRow("minima") << QPoint(MIN, MIN) << false << false;
}

void TestSolidViewportGizmo::readoutAtThePointerLimits()
{
    // A broken or hostile input device can report such pointer positions during a drag:
    // the coordinate readout, which stands beside the pointer, stays in the viewport's
    // corner nearest to it.
    QFETCH(QPoint, pointer);
    QFETCH(bool, right);
    QFETCH(bool, bottom);
    GizmoScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    vp->show_shape_gizmo(scene.box_id, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    const QPoint end = scene.press_and_move(QStringLiteral("x"), {1.0, 0.0, 0.0}, 40);
    // The readout stands beside the position of the motion before.
    for (int i = 0; i < 2; ++i) {
        // A move changes no button, hence NoButton, but the left button must be listed as held for
        // the drag to go on.
        send_mouse(vp, QEvent::MouseMove, pointer, Qt::NoButton, Qt::LeftButton);
    }
    QLabel *info = scene.info_label();
    QVERIFY(info->isVisible());
    // The label's position is in screen coordinates and has to be mapped into the viewport before
    // it can be compared with the viewport's size.
    const QPoint at = vp->mapFromGlobal(info->pos());
    // A margin of 5 pixels remains at either edge. In a viewport 800 wide, a label 120 wide is
    // expected at x = 675 on the right and x = 5 on the left.
    QCOMPARE(at.x(), right ? vp->width() - info->width() - 5 : 5);
    QCOMPARE(at.y(), bottom ? vp->height() - info->height() - 5 : 5);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, end);
    QVERIFY(!info->isVisible());
}

void TestSolidViewportGizmo::releaseWithoutAStepReportsNothing()
{
    GizmoScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    QSignalSpy translated(vp, &SolidViewport::shape_gizmo_translated);
    QSignalSpy selections(vp, &SolidViewport::shape_selection_changed);
    vp->show_shape_gizmo(scene.box_id, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);

    const QPoint tip = scene.arrow_tip(QStringLiteral("y"), {0.0, 1.0, 0.0});
    // A press and release on the arrow without a move between them. The manipulator has to take
    // the click, or it would go on to picking and change the selection.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, tip);
    QCOMPARE(translated.count(), 0);
    QCOMPARE(selections.count(), 0);
    QCOMPARE(scene.gizmo->origin(), (Vec3{}));
}

void TestSolidViewportGizmo::ringDragReportsTheAngles()
{
    GizmoScene scene({}, {0.0, 0.0, 30.0});
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    QSignalSpy rotated(vp, &SolidViewport::shape_gizmo_rotated);
    QSignalSpy turns(scene.gizmo, &tessaly::TriadManipulator::ring_drag_updated);
    vp->show_shape_gizmo(scene.box_id, 0.0, 0.0, 0.0, 0.0, 0.0, 30.0);

    const QPoint end = scene.press_and_turn(40);
    QVERIFY(!end.isNull());
    QVERIFY(!turns.isEmpty());
    // The angle is in degrees and counts from the press, not from the box's earlier turn of 30.
    const double angle = turns.last().at(1).toDouble();
    QVERIFY(angle != 0.0);
    QVERIFY(scene.rotation_label()->isVisible());
    QCOMPARE(scene.rotation_label()->text(), tessaly::viewport::rotation_text(QStringLiteral("Z"), angle));
    // The presentation turns about z through the shape's placement point.
    const gp_Pnt corner = gp_Pnt(10.0, 0.0, 0.0).Transformed(scene.preview());
    // The preview adds to a shape already turned by 30 degrees, so just the dragged angle appears
    // here. A drag of 20 degrees takes (10, 0, 0) to about (9.397, 3.420, 0).
    QVERIFY(corner.IsEqual(gp_Pnt(10.0 * std::cos(angle * DEGREE), 10.0 * std::sin(angle * DEGREE), 0.0), 1e-9));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, end);

    QCOMPARE(rotated.count(), 1);
    QCOMPARE(rotated.first().at(0).toString(), scene.box_id);
    const Vec3 angles{rotated.first().at(1).toDouble(), rotated.first().at(2).toDouble(),
                      rotated.first().at(3).toDouble()};
    // The report is absolute, unlike the preview: a drag of 20 degrees on the box turned by 30
    // reports 50.
    QVERIFY2(near(angles, {0.0, 0.0, 30.0 + angle}), qPrintable(text_of(angles)));
    QVERIFY(!scene.rotation_label()->isVisible());
    QVERIFY(scene.preview().Form() == gp_Identity);

    // A second turn reports the accumulated frame.
    const QPoint again = scene.press_and_turn(40);
    // The second drag starts again from zero, so its angle has to be added to the first.
    const double second = turns.last().at(1).toDouble();
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, again);
    QCOMPARE(rotated.count(), 2);
    // The manipulator is not attached again between the drags, so it must have kept the first turn
    // itself. Two drags of 20 degrees from 30 give 70.
    QVERIFY(std::abs(rotated.last().at(3).toDouble() - (30.0 + angle + second)) < 1e-9);
}

void TestSolidViewportGizmo::escapeRestoresTheShape_data()
{
    QTest::addColumn<bool>("ring");
    QTest::newRow("arrow drag") << false;
    QTest::newRow("ring drag") << true;
}

void TestSolidViewportGizmo::escapeRestoresTheShape()
{
    QFETCH(bool, ring);
    GizmoScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    QSignalSpy translated(vp, &SolidViewport::shape_gizmo_translated);
    QSignalSpy rotated(vp, &SolidViewport::shape_gizmo_rotated);
    vp->show_shape_gizmo(scene.box_id, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);

    const QPoint end = ring ? scene.press_and_turn(40) : scene.press_and_move(QStringLiteral("x"), {1.0, 0.0, 0.0}, 60);
    QVERIFY(!end.isNull());
    // Makes sure that a preview exists before Escape; otherwise the identity check after it would
    // pass even if Escape did nothing.
    QVERIFY(scene.preview().Form() != gp_Identity);
    QTest::keyClick(vp, Qt::Key_Escape);
    QVERIFY(scene.preview().Form() == gp_Identity);
    QVERIFY(!scene.info_label()->isVisible());
    QVERIFY(!scene.rotation_label()->isVisible());
    QCOMPARE(scene.gizmo->x_dir(), (Vec3{1.0, 0.0, 0.0}));
    // The button is still down when Escape ends the drag, so the late release must find no drag
    // left to report.
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, end);
    QCOMPARE(translated.count(), 0);
    QCOMPARE(rotated.count(), 0);

    // Without a drag Escape leaves the manipulator shown.
    QTest::keyClick(vp, Qt::Key_Escape);
    QVERIFY(scene.gizmo->is_visible());
}

void TestSolidViewportGizmo::hidingEndsADrag()
{
    GizmoScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    QSignalSpy translated(vp, &SolidViewport::shape_gizmo_translated);
    vp->show_shape_gizmo(scene.box_id, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    const QPoint end = scene.press_and_move(QStringLiteral("x"), {1.0, 0.0, 0.0}, 60);
    QVERIFY(scene.preview().Form() != gp_Identity);

    // Hiding in the middle of a drag has to undo the preview and both readouts as well, since the
    // release that follows no longer belongs to a drag.
    vp->hide_shape_gizmo();
    QVERIFY(!scene.gizmo->is_visible());
    QVERIFY(scene.preview().Form() == gp_Identity);
    QVERIFY(!scene.info_label()->isVisible());
    QVERIFY(!scene.segment_label()->isVisible());
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, end);
    QCOMPARE(translated.count(), 0);
}

void TestSolidViewportGizmo::refusedAttachments_data()
{
    QTest::addColumn<QString>("case_name");
    QTest::addColumn<QString>("warning");
    QTest::newRow("unknown id") << "unknown"
                                << "no shape nothing_1 in the registry";
    QTest::newRow("while drawing") << "drawing"
                                   << "a polyline is being drawn or edited";
    QTest::newRow("not finite") << "nan"
                                << "is not finite";
}

void TestSolidViewportGizmo::refusedAttachments()
{
    QFETCH(QString, case_name);
    QFETCH(QString, warning);
    GizmoScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    if (case_name == QLatin1String("drawing")) {
        vp->set_polyline_drawing(true);
    }
    // Has to be set before the call that warns, and the test fails if the message does not come.
    // Escaping makes the text literal, and without anchors it may match a part of the message.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    const QString id = case_name == QLatin1String("unknown") ? QStringLiteral("nothing_1") : scene.box_id;
    const double rx = case_name == QLatin1String("nan") ? std::nan("") : 0.0;
    // The position differs from the origin, so the origin check below would notice a refused call
    // that had already moved the manipulator.
    vp->show_shape_gizmo(id, 5.0, 5.0, 5.0, rx, 0.0, 0.0);
    QVERIFY(!scene.gizmo->is_visible());
    QCOMPARE(scene.gizmo->origin(), (Vec3{}));

    // Escape belongs to the mode that was on before.
    QSignalSpy cancelled(vp, &SolidViewport::polyline_drawing_cancelled);
    QTest::keyClick(vp, Qt::Key_Escape);
    // A refused attachment must leave the drawing mode on, so Escape cancels it once. In the other
    // rows no drawing is on and nothing is cancelled.
    QCOMPARE(cancelled.count(), case_name == QLatin1String("drawing") ? 1 : 0);
}

void TestSolidViewportGizmo::polylineModesTakeTheManipulator()
{
    GizmoScene scene({}, {}, 20.0);
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    // Both the position and the turn differ from the defaults, so the checks after the mode change
    // can see that the frame was reset and not merely hidden.
    vp->show_shape_gizmo(scene.box_id, 5.0, 5.0, 5.0, 0.0, 0.0, 45.0);
    QVERIFY(scene.gizmo->is_visible());

    vp->set_polyline_drawing(true);
    QVERIFY(!scene.gizmo->is_visible());
    QCOMPARE(scene.gizmo->origin(), (Vec3{}));
    QCOMPARE(scene.gizmo->x_dir(), (Vec3{1.0, 0.0, 0.0}));

    // The first vertex shows it for the drawing; hiding the shape manipulator leaves it.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, scene.pixel({10.2, 9.8, 20.0}));
    QVERIFY(scene.gizmo->is_visible());
    vp->hide_shape_gizmo();
    QVERIFY(scene.gizmo->is_visible());
    // The click at (10.2, 9.8) on the top face gives a vertex at (10, 10), so the manipulator
    // stands at the snapped point and not under the pointer.
    QCOMPARE(scene.gizmo->origin(), (Vec3{10.0, 10.0, 20.0}));
}

void TestSolidViewportGizmo::turningPolylineModesOffLeavesTheManipulator()
{
    GizmoScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    QSignalSpy translated(vp, &SolidViewport::shape_gizmo_translated);
    vp->show_shape_gizmo(scene.box_id, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);

    vp->set_polyline_drawing(false);
    // Neither mode was on, so switching them off must not release a manipulator that belongs to
    // the shape. The drag below shows that it still works and is not merely visible.
    vp->set_polyline_edit(QString(), {}, false);
    QVERIFY(scene.gizmo->is_visible());
    const QPoint end = scene.press_and_move(QStringLiteral("x"), {1.0, 0.0, 0.0}, 60);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, end);
    QCOMPARE(translated.count(), 1);
}

void TestSolidViewportGizmo::registryRemovalLetsGo()
{
    GizmoScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    vp->show_shape_gizmo(scene.box_id, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    // The registry is changed directly, without hiding the manipulator first, so the viewport
    // itself must let go of the removed shape.
    QVERIFY(scene.registry.remove_shape(scene.box_id));
    QVERIFY(!scene.gizmo->is_visible());
    // The shape is gone: the manipulator can no longer be attached to it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no shape .* in the registry")));
    vp->show_shape_gizmo(scene.box_id, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    QVERIFY(!scene.gizmo->is_visible());
}

void TestSolidViewportGizmo::drawnOverTheSolid()
{
    GizmoScene scene({-50.0, -50.0, -50.0}, {}, 100.0);
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    vp->show_shape_gizmo(scene.box_id, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);

    // The x shaft lies inside the box: its orange shows where the box is.
    const ViewImage image(vp->get_view());
    QVERIFY(image.ok());
    const QPoint origin = scene.pixel({});
    int orange = 0;
    // Seven samples from 20 to 80 pixels along the shaft, starting away from the origin, where the
    // axes meet.
    for (int t = 20; t <= 80; t += 10) {
        const QColor c = image.at(origin + scene.along_screen({1.0, 0.0, 0.0}, t));
        // Wide bounds for orange: strong red, medium green and little blue, so shading on the
        // shaft does not matter much.
        if (c.redF() > 0.8 && c.greenF() > 0.3 && c.greenF() < 0.9 && c.blueF() < 0.25) {
            ++orange;
        }
    }
    // Two of the seven samples may miss, for instance at an edge of the thin shaft. A shaft hidden
    // by the box would fail nearly everywhere.
    QVERIFY2(orange >= 5, qPrintable(QString::number(orange)));
}

void TestSolidViewportGizmo::fitIgnoresWhatFollowsTheView_data()
{
    QTest::addColumn<bool>("drawing");
    QTest::newRow("shape manipulator") << false;
    QTest::newRow("drawing a polyline") << true;
}

void TestSolidViewportGizmo::fitIgnoresWhatFollowsTheView()
{
    QFETCH(bool, drawing);
    // A box, a reference plane and the manipulator at the origin, as the example host shows them;
    // or the manipulator and a vertex marker of a polyline being drawn.
    GizmoScene scene;
    QVERIFY(scene.registry.create_plane());
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    if (drawing) {
        vp->set_polyline_drawing(true);
        const QPoint on_box = scene.pixel({5.0, 5.0, 10.0});
        // The pointer is moved there before the click, so the view can detect the box under it
        // first.
        hover(vp, on_box);
        QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, on_box);
        QCOMPARE(scene.own_markers(), 1);
    } else {
        vp->show_shape_gizmo(scene.box_id, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    }
    QVERIFY(scene.gizmo->is_visible());
    vp->fit_all();
    const CameraPose fitted(scene.view()->Camera());

    zoom_out(vp, 400);
    // Guards the test itself: if the wheel had not moved the camera clearly, the fits below would
    // agree without proving anything.
    QVERIFY(!CameraPose(scene.view()->Camera()).same_as(fitted, 0.1));
    vp->fit_all();
    const CameraPose first(scene.view()->Camera());
    vp->fit_all();
    const CameraPose second(scene.view()->Camera());
    // Objects whose model size follows the zoom would make a fit depend on the camera before it.
    // Two fits in a row would then differ, the second starting from a much closer view than the
    // first.
    QVERIFY2(second.same_as(first), qPrintable(first.text() + QStringLiteral(" then ") + second.text()));
    // The tolerance is looser than between the two repeated fits, as this one starts from a camera
    // far away.
    QVERIFY2(first.same_as(fitted, 1e-3),
             qPrintable(fitted.text() + QStringLiteral(" at the start, now ") + first.text()));
}

// Provides main with a QApplication, which widgets need. The moc output is included below because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestSolidViewportGizmo)
#include "test_solid_viewport_gizmo.moc"
