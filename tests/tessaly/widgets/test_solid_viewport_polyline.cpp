// The viewport's polyline modes on a real X window, driven by pointer and key events:
// drawing and editing roads, every way out of a mode, hints, keys, point picking and
// the mode changes that come from the host and the registry.

#include "viewport_modes_support.h"

#include <support/frame_count.h>
#include <support/settle.h>

#include <tessaly/widgets/solid_viewport_maths_p.h>

#include <Graphic3d_Camera.hxx>

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace viewport_test;
using ormund::Vec3;
using tessaly::SolidViewport;

namespace {

// The world axes, which are also the manipulator's directions when it first appears and after a
// reset.
const Vec3 X_AXIS{1.0, 0.0, 0.0};
const Vec3 Y_AXIS{0.0, 1.0, 0.0};
const Vec3 Z_AXIS{0.0, 0.0, 1.0};

/// A hint table: each key or gesture padded to 24 characters, then its action.
QString hints(const QList<std::pair<const char *, const char *>> &rows)
{
    // Keys longer than 24 characters would be left uncut by leftJustified. "Esc" gets 21 spaces.
    // Inside the test class the slot of the same name hides this function, so the tables are built
    // here, at namespace scope.
    QStringList lines;
    for (const auto &[key, action] : rows) {
        lines.append(QString::fromLatin1(key).leftJustified(24) + QString::fromLatin1(action));
    }
    return lines.join(QLatin1Char('\n'));
}

// Drawing with no vertex placed. The labels are compared with these tables as whole strings, so
// the order of the rows counts as well as their wording.
const QString HINTS_FIRST =
    hints({{"Left-click", "Place first point"}, {"Double-click", "Finish polyline"}, {"Esc", "Cancel"}});
// Drawing with at least one vertex; undoing the last remaining vertex goes back to HINTS_FIRST.
const QString HINTS_NORMAL = hints({{"Drag X/Y/Z arrow", "Move along axis"},
                                    {"Drag XY/YZ/XZ ring", "Rotate around axis"},
                                    {"Double-click", "Finish polyline"},
                                    {"Backspace", "Undo vertex"},
                                    {"R", "Reset gizmo orientation"},
                                    {"Esc", "Cancel"}});
// Editing with no vertex selected; a click away from the vertices returns to this table.
const QString HINTS_EDIT_SELECT =
    hints({{"Click vertex", "Select to move"}, {"Double-click", "Confirm edits"}, {"Esc", "Cancel"}});
// Editing with a vertex selected, whichever one it is, including the vertex at index 0.
const QString HINTS_EDIT_MOVE = hints({{"Drag X/Y/Z arrow", "Move vertex along axis"},
                                       {"Drag ring", "Rotate gizmo frame"},
                                       {"R", "Reset gizmo orientation"},
                                       {"Click another vertex", "Switch selection"},
                                       {"Double-click", "Confirm edits"},
                                       {"Esc", "Cancel"}});

// Two segments of length 10 with a right angle at the middle vertex. PolylineScene shifts them by
// 30 in x before use.
const QList<Vec3> POLYLINE{{0.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, {10.0, 10.0, 0.0}};

/// Pixels of @p view drawn in the drag preview's colour.
int preview_pixels(const Handle(V3d_View) & view)
{
    const ViewImage image(view);
    // The components are given as linear RGB, whereas the image holds colours as displayed, so the
    // colour is converted before the two are compared.
    const QColor preview = tessaly::testing::shown_color(Quantity_Color(1.0, 0.85, 0.0, Quantity_TOC_RGB));
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += close_to(image.at(x, y), preview, 0.05) ? 1 : 0;
        }
    }
    return count;
}

/// Whether the screen shows a vertex marker (white) within 3 px of the viewport pixel @p at.
bool marker_on_screen(const SolidViewport &viewport, const QPoint &at)
{
    // Reads the screen rather than rendering the view afresh, so a marker that was removed but
    // never redrawn away is still found.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(viewport.winId()).toImage();
    // A square of 7 by 7 pixels, which allows for rounding when the vertex is projected. A hit
    // ends the search at once.
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            // Near the border of the window part of the square lies outside the image, where
            // pixelColor must not be asked.
            if (screen.rect().contains(p) && close_to(screen.pixelColor(p), Qt::white, 0.03)) {
                return true;
            }
        }
    }
    return false;
}

/// Why the screen does not show @p label as a white box with dark text; empty when it does.
QString unreadable_on_screen(const QLabel *label)
{
    // The area is in global coordinates and is grabbed from the whole desktop below, so anything
    // covering the label would show up in the count.
    const QRect area(label->mapToGlobal(QPoint(0, 0)), label->size());
    const QImage screen =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    int white = 0;
    int dark = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            white += close_to(c, Qt::white, 0.03) ? 1 : 0;
            // Dark means that the brightest channel is below a quarter; a strong red or blue
            // therefore does not pass for text.
            dark += std::max({c.redF(), c.greenF(), c.blueF()}) < 0.25 ? 1 : 0;
        }
    }
    const int all = screen.width() * screen.height();
    // At least half the pixels must be white and ten or more dark: a label of 200 by 20 pixels
    // needs 2000 white ones. An empty grab counts as unreadable.
    if (all == 0 || white < all / 2 || dark < 10) {
        return QStringLiteral("%1 of %2 pixels white, %3 dark").arg(white).arg(all).arg(dark);
    }
    return {};
}

// The completed signals differ in shape: drawing carries the points as argument 0, while editing
// carries the shape id first and the points as argument 1. Check the spy's count first, since at()
// needs an existing call.
QList<Vec3> points_of(const QSignalSpy &spy, int call = 0, int argument = 0)
{
    return spy.at(call).at(argument).value<QList<Vec3>>();
}

/// A 20-unit box with its corner at the origin and a three-point polyline beside it.
class PolylineScene : public ModeScene
{
public:
    PolylineScene()
    {
        // The box fills 0 to 20 on each axis, so its top face lies at z = 20, the height at which
        // the drawing tests place their first vertex.
        ormund::BoxProperties box;
        box.width = box.depth = box.height = 20.0;
        box_id = registry.create_box(box).value_or(QString());
        QList<Vec3> shifted;
        for (const Vec3 &p : POLYLINE) {
            // Gives (30, 0, 0), (40, 0, 0) and (40, 10, 0), clear of the box, which ends at x =
            // 20.
            shifted.append({p.x + 30.0, p.y, p.z});
        }
        // Kept because set_polyline_edit takes the points from its caller; these are the same ones
        // the registry received.
        polyline_points = shifted;
        polyline_id = registry.create_polyline(shifted).value_or(QString());
    }

    /// A pixel over the box's top face whose pick rounds to (10, 10, 20).
    QPoint top_face() const { return pixel({10.2, 9.8, 20.0}); }

    /// Starts drawing and places the first vertex on the box's top face.
    bool draw_first_vertex()
    {
        // If a drawing is already under way, this call cancels it and starts an empty one, so the
        // helper gives the same state from either beginning.
        viewport->set_polyline_drawing(true);
        hover(viewport, top_face());
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, top_face());
        // The picked point is near (10.2, 9.8, 20) and must come out as whole units. A false
        // result means that the pick missed the face or the manipulator did not appear.
        return gizmo->is_visible() && gizmo->origin() == Vec3{10.0, 10.0, 20.0};
    }

    /// Starts editing the polyline and selects vertex @p index by a click 10 px off it.
    bool edit_and_select(int index)
    {
        viewport->set_polyline_edit(polyline_id, polyline_points, true);
        // The offset is about 14.1 pixels, inside the 18 pixel reach of a vertex, so the selection
        // does not depend on hitting it exactly.
        const QPoint near = pixel(polyline_points.at(index)) + QPoint(10, 10);
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, near);
        // The manipulator stands on the selected vertex exactly, without rounding; a neighbouring
        // vertex picked by mistake would show here.
        return gizmo->is_visible() && gizmo->origin() == polyline_points.at(index);
    }

    /// Drags the arrow @p tag by @p pixels along its screen direction; returns the origin
    /// the manipulator committed, or none.
    std::optional<Vec3> drag_arrow(const QString &tag, const Vec3 &axis, int pixels)
    {
        // Made anew for each call, so it counts the commits of this drag alone.
        QSignalSpy commits(gizmo, &tessaly::TriadManipulator::axis_drag_committed);
        const QPoint tip = arrow_tip(tag, axis);
        // A null point means that no pixel for the arrow was found; pressing there would test
        // something else.
        if (tip.isNull()) {
            return std::nullopt;
        }
        left_drag(tip, along_screen(axis, pixels));
        // A drag that commits nothing, or more than once, is reported as none, and the callers
        // fail on the missing value.
        if (commits.count() != 1) {
            return std::nullopt;
        }
        return commits.first().at(0).value<Vec3>();
    }

    QString box_id;
    QString polyline_id;
    // As shifted by the constructor, in the order in which edit_and_select indexes them.
    QList<Vec3> polyline_points;
};

} // namespace

// Each test builds a scene or viewport of its own, so no mode, selection or camera carries over
// from one to the next.
class TestSolidViewportPolyline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawingRoad();
    void editingRoad();
    void waysOut_data();
    void waysOut();
    void aModeStartedFromACancelStays();
    void ringDragTurnsOnlyTheManipulator();
    void escapeDuringADragCancelsOnlyTheDrag();
    void hints_data();
    void hints();
    void overlaysReadOnScreen_data();
    void overlaysReadOnScreen();
    void undoTakesTheMarkerOffTheScreen_data();
    void undoTakesTheMarkerOffTheScreen();
    void resetKey_data();
    void resetKey();
    void turningDrawingOffLeavesAnEdit();
    void drawingGoesOnThroughAClear();
    void refusedEdits_data();
    void refusedEdits();
    void nothingBehindTheEyeIsPicked();
    void pixelPicksNeedAWindow();
    void readoutMovesCostNoFrameDuringADrag();
};

void TestSolidViewportPolyline::drawingRoad()
{
    PolylineScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    QSignalSpy completed(vp, &SolidViewport::polyline_drawing_completed);
    QSignalSpy cancelled(vp, &SolidViewport::polyline_drawing_cancelled);
    QSignalSpy selections(vp, &SolidViewport::shape_selection_changed);

    vp->set_polyline_drawing(true);
    // Selection is switched off for as long as a mode runs. Other tests use this flag as their
    // sign of whether the viewport is idle.
    QVERIFY(!vp->is_selection_enabled());
    QCOMPARE(scene.hints_label()->text(), HINTS_FIRST);

    // Before the first vertex the readout shows the surface point under the pointer in whole units.
    hover(vp, scene.top_face());
    QVERIFY(scene.info_label()->isVisible());
    QCOMPARE(scene.info_label()->text(), QStringLiteral("X 10.00  Y 10.00  Z 20.00"));
    // A segment needs an earlier vertex to be measured from, and none has been placed yet.
    QVERIFY(!scene.segment_label()->isVisible());

    // The click snaps to the surface and shows the manipulator there with the world axes.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, scene.top_face());
    QVERIFY(scene.gizmo->is_visible());
    QCOMPARE(scene.gizmo->origin(), (Vec3{10.0, 10.0, 20.0}));
    QCOMPARE(scene.gizmo->x_dir(), X_AXIS);
    QCOMPARE(scene.hints_label()->text(), HINTS_NORMAL);
    // One marker presentation stands for the whole set of vertices, so this stays 1 as more are
    // placed; a selected vertex in editing adds a second.
    QCOMPARE(scene.own_markers(), 1);
    // A second click places nothing.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, scene.top_face());
    QCOMPARE(scene.gizmo->origin(), (Vec3{10.0, 10.0, 20.0}));

    // An arrow drag previews the segment with its readouts, then adds the vertex.
    QSignalSpy updates(scene.gizmo, &tessaly::TriadManipulator::axis_drag_updated);
    // The tip is looked up after the first vertex is placed, because the arrows exist only while
    // the manipulator is shown.
    const QPoint tip = scene.arrow_tip(QStringLiteral("x"), X_AXIS);
    QVERIFY(!tip.isNull());
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, tip);
    // Four steps of 15 pixels make a drag of 60; the button stays down so that the preview can be
    // examined before the release.
    const QPoint step = scene.along_screen(X_AXIS, 15);
    for (int i = 1; i <= 4; ++i) {
        QTest::mouseMove(vp, tip + step * i);
    }
    QVERIFY(!updates.isEmpty());
    // The update carries the distance along the arrow and the point it leads to. The expected
    // readouts are formed from these, so the test does not depend on the zoom.
    const double offset = updates.last().at(0).toDouble();
    const Vec3 preview = updates.last().at(1).value<Vec3>();
    // With an offset of zero the second vertex would fall on the first, and the checks that follow
    // would prove nothing.
    QVERIFY2(offset >= 1.0, qPrintable(QString::number(offset)));
    // Wires of width 5 are the preview and those of width 3 the placed segments. The preview is
    // there only between the first move and the release.
    QCOMPARE(scene.own_wires(5.0), 1);
    // The wide preview segment is drawn on screen.
    const int preview_drawn = preview_pixels(scene.view());
    // The count of wires shows only that the preview exists; this shows that it reaches the image,
    // with at least 40 pixels in its colour.
    QVERIFY2(preview_drawn >= 40, qPrintable(QString::number(preview_drawn)));
    QVERIFY(scene.info_label()->isVisible());
    QCOMPARE(scene.info_label()->text(), tessaly::viewport::coordinate_text(preview));
    QVERIFY(scene.segment_label()->isVisible());
    QCOMPARE(scene.segment_label()->text(), tessaly::viewport::segment_text(offset));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, tip + step * 4);

    const Vec3 second = scene.gizmo->origin();
    // An x drag of offset units from (10, 10, 20) changes x alone. The comparison is against the
    // last update, so the release must commit what was previewed.
    QCOMPARE(second, (Vec3{10.0 + offset, 10.0, 20.0}));
    QCOMPARE(scene.own_wires(5.0), 0);
    QCOMPARE(scene.own_wires(3.0), 1);
    QVERIFY(!scene.info_label()->isVisible());
    QVERIFY(!scene.segment_label()->isVisible());

    const auto third = scene.drag_arrow(QStringLiteral("y"), Y_AXIS, 60);
    QVERIFY(third && third->y > second.y);
    QCOMPARE(scene.gizmo->origin(), *third);

    // Backspace takes the last vertex back; the manipulator returns to the one before.
    QTest::keyClick(vp, Qt::Key_Backspace);
    QCOMPARE(scene.gizmo->origin(), second);
    QCOMPARE(scene.hints_label()->text(), HINTS_NORMAL);
    // Two vertices are left after the undo, so the segment between them must still be drawn.
    QCOMPARE(scene.own_wires(3.0), 1);

    const auto redone = scene.drag_arrow(QStringLiteral("z"), Z_AXIS, 60);
    QVERIFY(redone);

    // The double-click lands on the box's top face, where a click would pick a point, yet the
    // result must hold just the three vertices placed before.
    QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, scene.top_face());
    QCOMPARE(completed.count(), 1);
    QCOMPARE(points_of(completed), (QList<Vec3>{{10.0, 10.0, 20.0}, second, *redone}));
    QCOMPARE(cancelled.count(), 0);
    QVERIFY(vp->is_selection_enabled());
    QVERIFY(!scene.gizmo->is_visible());
    QVERIFY(!scene.hints_label()->isVisible());
    QCOMPARE(scene.own_wires(3.0), 0);
    QCOMPARE(scene.own_markers(), 0);
    // The spy has listened since before the drawing began: none of the clicks and drags in the
    // mode was taken for a selection.
    QCOMPARE(selections.count(), 0);

    // The release of the double-click's second press is an ordinary click again.
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, scene.top_face());
    QCOMPARE(selections.count(), 1);
    QCOMPARE(selections.first().at(0).toStringList(), QStringList{scene.box_id});
}

void TestSolidViewportPolyline::editingRoad()
{
    PolylineScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    QSignalSpy completed(vp, &SolidViewport::polyline_edit_completed);
    QSignalSpy cancelled(vp, &SolidViewport::polyline_edit_cancelled);
    QSignalSpy selections(vp, &SolidViewport::shape_selection_changed);
    // A copy of the points as handed over, to compare with the result after one vertex has been
    // moved.
    const QList<Vec3> given = scene.polyline_points;

    vp->set_polyline_edit(scene.polyline_id, given, true);
    QVERIFY(!vp->is_selection_enabled());
    QCOMPARE(scene.hints_label()->text(), HINTS_EDIT_SELECT);
    QCOMPARE(scene.own_wires(3.0), 1);
    // The three vertices share one marker presentation; selecting one of them raises this to 2.
    QCOMPARE(scene.own_markers(), 1);
    QVERIFY(!scene.gizmo->is_visible());

    // Within 18 px a click selects the vertex; beyond it, nothing.
    const QPoint vertex = scene.pixel(given.at(1));
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, vertex + QPoint(0, 19));
    QVERIFY(!scene.gizmo->is_visible());
    // The reach is a distance, not a square: (11, 14) is about 17.8 pixels away and inside, while
    // (13, 13) is about 18.4 and outside, though neither offset exceeds 18 on an axis.
    hover(vp, vertex + QPoint(11, 14));
    QCOMPARE(vp->cursor().shape(), Qt::PointingHandCursor);
    hover(vp, vertex + QPoint(13, 13));
    QCOMPARE(vp->cursor().shape(), Qt::ArrowCursor);
    // Exactly 18 pixels away still selects; the limit itself belongs to the reach.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, vertex + QPoint(18, 0));
    QVERIFY(scene.gizmo->is_visible());
    QCOMPARE(scene.gizmo->origin(), given.at(1));
    QCOMPARE(scene.hints_label()->text(), HINTS_EDIT_MOVE);
    QCOMPARE(scene.own_markers(), 2);

    // Clicking elsewhere deselects; clicking the vertex again selects it.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!scene.gizmo->is_visible());
    QCOMPARE(scene.hints_label()->text(), HINTS_EDIT_SELECT);
    QCOMPARE(scene.own_markers(), 1);
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, vertex);
    QVERIFY(scene.gizmo->is_visible());

    // The arrow moves the selected vertex; the number of vertices stays the same, as the completed
    // points show below.
    const auto moved = scene.drag_arrow(QStringLiteral("y"), Y_AXIS, 60);
    QVERIFY(moved);
    QVERIFY(moved->y > given.at(1).y);
    QCOMPARE(scene.gizmo->origin(), *moved);
    QCOMPARE(scene.own_wires(5.0), 0);

    // This is the pixel where the vertex stood before the drag. The double-click confirms the
    // edits wherever it lands and must not change the list.
    QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, vertex);
    QCOMPARE(completed.count(), 1);
    QCOMPARE(completed.first().at(0).toString(), scene.polyline_id);
    // Argument 0 is the id and argument 1 the points. The neighbours of the moved vertex keep
    // their positions exactly.
    QCOMPARE(points_of(completed, 0, 1), (QList<Vec3>{given.at(0), *moved, given.at(2)}));
    QCOMPARE(cancelled.count(), 0);
    QCOMPARE(selections.count(), 0);
    QVERIFY(vp->is_selection_enabled());
    QVERIFY(!scene.gizmo->is_visible());
    QCOMPARE(scene.own_markers(), 0);
    QCOMPARE(scene.own_wires(3.0), 0);
}

void TestSolidViewportPolyline::waysOut_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("drawing_cancels");
    QTest::addColumn<int>("edit_cancels");
    // False where a mode is still running after the action, be it the old one or the one just
    // entered.
    QTest::addColumn<bool>("idle_after");

    QTest::newRow("drawing: Escape") << "drawing"
                                     << "escape" << 1 << 0 << true;
    QTest::newRow("drawing: turned off") << "drawing"
                                         << "off" << 1 << 0 << true;
    QTest::newRow("drawing: editing entered") << "drawing"
                                              << "edit" << 1 << 0 << false;
    // Entering drawing during a drawing cancels the first and starts another, so there is a cancel
    // and yet the viewport is not idle.
    QTest::newRow("drawing: entered again") << "drawing"
                                            << "draw" << 1 << 0 << false;
    // The left double-click finishes a drawing; the right one neither finishes nor cancels it.
    QTest::newRow("drawing: right double-click") << "drawing"
                                                 << "right double-click" << 0 << 0 << false;
    // Turning off a mode that is not the running one leaves the running one alone.
    QTest::newRow("drawing: editing turned off") << "drawing"
                                                 << "off edit" << 0 << 0 << false;
    QTest::newRow("editing: Escape") << "editing"
                                     << "escape" << 0 << 1 << true;
    QTest::newRow("editing: turned off") << "editing"
                                         << "off" << 0 << 1 << true;
    QTest::newRow("editing: drawing entered") << "editing"
                                              << "draw" << 0 << 1 << false;
    QTest::newRow("editing: entered again") << "editing"
                                            << "edit" << 0 << 1 << false;
    QTest::newRow("editing: shape removed") << "editing"
                                            << "remove" << 0 << 1 << true;
    QTest::newRow("editing: registry cleared") << "editing"
                                               << "clear" << 0 << 1 << true;
    // Removing a shape ends an edit only when it is the shape being edited.
    QTest::newRow("editing: another shape removed") << "editing"
                                                    << "remove box" << 0 << 0 << false;
    // Turning drawing off reports a cancel even when no drawing was running, so a host may receive
    // one it has no drawing for.
    QTest::newRow("idle: drawing turned off") << "idle"
                                              << "off" << 1 << 0 << true;
}

void TestSolidViewportPolyline::waysOut()
{
    QFETCH(QString, mode);
    QFETCH(QString, action);
    QFETCH(int, drawing_cancels);
    QFETCH(int, edit_cancels);
    QFETCH(bool, idle_after);

    PolylineScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    if (mode == QLatin1String("drawing")) {
        QVERIFY(scene.draw_first_vertex());
    } else if (mode == QLatin1String("editing")) {
        QVERIFY(scene.edit_and_select(1));
    }
    // The spies are made after the mode is set up, so signals from getting there are not counted.
    QSignalSpy drawing_cancelled(vp, &SolidViewport::polyline_drawing_cancelled);
    QSignalSpy edit_cancelled(vp, &SolidViewport::polyline_edit_cancelled);
    QSignalSpy drawing_completed(vp, &SolidViewport::polyline_drawing_completed);
    QSignalSpy edit_completed(vp, &SolidViewport::polyline_edit_completed);
    // The host finds the viewport idle when a cancel reaches it.
    bool idle_at_signal = true;
    // Runs inside the emission and keeps a failure from any call. When one mode replaces another,
    // selection must be on at the moment of the cancel, even though it is off again once the new
    // mode has begun.
    const auto check_idle = [&] { idle_at_signal = idle_at_signal && vp->is_selection_enabled(); };
    connect(vp, &SolidViewport::polyline_drawing_cancelled, vp, check_idle);
    connect(vp, &SolidViewport::polyline_edit_cancelled, vp, check_idle);

    if (action == QLatin1String("escape")) {
        QTest::keyClick(vp, Qt::Key_Escape);
    } else if (action == QLatin1String("off")) {
        // Editing is turned off through its own call. The idle row goes the other way and uses the
        // drawing call, like the drawing rows.
        if (mode == QLatin1String("editing")) {
            // The id and the points are left empty: turning editing off does not need them.
            vp->set_polyline_edit(QString(), {}, false);
        } else {
            vp->set_polyline_drawing(false);
        }
    } else if (action == QLatin1String("off edit")) {
        vp->set_polyline_edit(scene.polyline_id, scene.polyline_points, false);
    } else if (action == QLatin1String("edit")) {
        vp->set_polyline_edit(scene.polyline_id, scene.polyline_points, true);
    } else if (action == QLatin1String("draw")) {
        vp->set_polyline_drawing(true);
    } else if (action == QLatin1String("right double-click")) {
        QTest::mouseDClick(vp, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    } else if (action == QLatin1String("remove")) {
        QVERIFY(scene.registry.remove_shape(scene.polyline_id));
    } else if (action == QLatin1String("remove box")) {
        QVERIFY(scene.registry.remove_shape(scene.box_id));
    } else if (action == QLatin1String("clear")) {
        scene.registry.clear();
    }

    QCOMPARE(drawing_cancelled.count(), drawing_cancels);
    QCOMPARE(edit_cancelled.count(), edit_cancels);
    if (edit_cancels > 0) {
        // The cancel names the edited shape even when its removal from the registry was the cause.
        QCOMPARE(edit_cancelled.first().at(0).toString(), scene.polyline_id);
    }
    QVERIFY(idle_at_signal);
    QCOMPARE(drawing_completed.count(), 0);
    QCOMPARE(edit_completed.count(), 0);
    QCOMPARE(vp->is_selection_enabled(), idle_after);
    if (idle_after) {
        QVERIFY(!scene.gizmo->is_visible());
        QVERIFY(!scene.hints_label()->isVisible());
        // The presentations of the mode itself are gone too, not merely the manipulator and the
        // hints.
        QCOMPARE(scene.own_wires(3.0), 0);
        QCOMPARE(scene.own_markers(), 0);
    } else {
        QVERIFY(scene.hints_label()->isVisible());
    }
}

void TestSolidViewportPolyline::aModeStartedFromACancelStays()
{
    PolylineScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    QVERIFY(scene.draw_first_vertex());
    // A host that starts drawing again whenever a drawing is cancelled.
    QSignalSpy cancelled(vp, &SolidViewport::polyline_drawing_cancelled);
    // This runs while set_polyline_edit is still at work: the edit cancels the drawing, the cancel
    // starts a new drawing, and then the edit finds a mode running that it did not start.
    connect(vp, &SolidViewport::polyline_drawing_cancelled, vp, [vp] { vp->set_polyline_drawing(true); });

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("keeping it")));
    vp->set_polyline_edit(scene.polyline_id, scene.polyline_points, true);
    // One cancel, for the first drawing. Had the edit cancelled the new drawing too, the handler
    // would have been called again.
    QCOMPARE(cancelled.count(), 1);
    // The drawing that stays is a fresh one: it has the hints for the first vertex and no markers,
    // so the vertex placed earlier did not carry over.
    QCOMPARE(scene.hints_label()->text(), HINTS_FIRST);
    QCOMPARE(scene.own_markers(), 0);
    QVERIFY(!vp->is_selection_enabled());
}

void TestSolidViewportPolyline::ringDragTurnsOnlyTheManipulator()
{
    PolylineScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    QSignalSpy completed(vp, &SolidViewport::polyline_drawing_completed);
    QSignalSpy cancelled(vp, &SolidViewport::polyline_drawing_cancelled);
    QSignalSpy turns(scene.gizmo, &tessaly::TriadManipulator::ring_drag_updated);
    QVERIFY(scene.draw_first_vertex());

    // The helper leaves the button pressed and returns the pixel where it stopped, so the rotation
    // readout can be read before the release.
    const QPoint end = scene.press_and_turn(40);
    QVERIFY(!end.isNull());
    QVERIFY(!turns.isEmpty());
    // Argument 1 is the angle in degrees, as the conversion to radians below shows.
    const double angle = turns.last().at(1).toDouble();
    QVERIFY(scene.rotation_label()->isVisible());
    QCOMPARE(scene.rotation_label()->text(), tessaly::viewport::rotation_text(QStringLiteral("Z"), angle));
    // A ring drag places no vertex, so there must be no preview segment.
    QCOMPARE(scene.own_wires(5.0), 0);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, end);

    QVERIFY(!scene.rotation_label()->isVisible());
    QCOMPARE(scene.hints_label()->text(), HINTS_NORMAL);
    QCOMPARE(scene.gizmo->origin(), (Vec3{10.0, 10.0, 20.0}));
    const Vec3 turned = scene.gizmo->x_dir();
    // A turn about Z takes the x arrow to (cos a, sin a, 0), so its x component alone gives the
    // angle back.
    QVERIFY(std::abs(turned.x - std::cos(angle * M_PI / 180.0)) < 1e-9);

    // The next vertex follows the turned arrow.
    const auto next = scene.drag_arrow(QStringLiteral("x"), turned, 60);
    QVERIFY(next);
    // Whole units apply to the distance along the arrow, not to the coordinates. For a turn of 30
    // degrees and 7 units the vertex would be near (16.06, 13.5, 20). Dividing by the x component
    // gives the 7 back, and both coordinates are then checked against it.
    const double offset = std::round((next->x - 10.0) / turned.x);
    QVERIFY(std::abs(next->x - (10.0 + offset * turned.x)) < 1e-9);
    QVERIFY(std::abs(next->y - (10.0 + offset * turned.y)) < 1e-9);
    QCOMPARE(completed.count(), 0);
    QCOMPARE(cancelled.count(), 0);
}

void TestSolidViewportPolyline::escapeDuringADragCancelsOnlyTheDrag()
{
    PolylineScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    QVERIFY(scene.draw_first_vertex());
    QSignalSpy cancelled(vp, &SolidViewport::polyline_drawing_cancelled);
    QSignalSpy drag_cancels(scene.gizmo, &tessaly::TriadManipulator::drag_cancelled);

    const QPoint tip = scene.arrow_tip(QStringLiteral("x"), X_AXIS);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, tip);
    QTest::mouseMove(vp, tip + scene.along_screen(X_AXIS, 30));
    QTest::mouseMove(vp, tip + scene.along_screen(X_AXIS, 60));
    // The preview must be up before Escape is pressed, or its absence afterwards would show
    // nothing.
    QCOMPARE(scene.own_wires(5.0), 1);
    QVERIFY(scene.info_label()->isVisible());

    // Backspace and R wait for the drag; Escape ends only the drag.
    QTest::keyClick(vp, Qt::Key_Backspace);
    // The vertex placed first would be the one undone here, and with it the manipulator would
    // vanish in the middle of the drag.
    QVERIFY(scene.gizmo->is_dragging_axis());
    QTest::keyClick(vp, Qt::Key_Escape);
    QCOMPARE(drag_cancels.count(), 1);
    QVERIFY(!scene.gizmo->is_dragging_axis());
    QCOMPARE(scene.own_wires(5.0), 0);
    QVERIFY(!scene.info_label()->isVisible());
    QVERIFY(!scene.segment_label()->isVisible());
    QCOMPARE(cancelled.count(), 0);
    // The button comes up after the drag has been cancelled. This release must not commit the 60
    // pixels moved.
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, tip + scene.along_screen(X_AXIS, 60));
    QCOMPARE(scene.gizmo->origin(), (Vec3{10.0, 10.0, 20.0}));
    QCOMPARE(scene.own_markers(), 1);

    // With no drag left to cancel, the second Escape ends the drawing itself.
    QTest::keyClick(vp, Qt::Key_Escape);
    QCOMPARE(cancelled.count(), 1);
    QVERIFY(!scene.gizmo->is_visible());
}

void TestSolidViewportPolyline::hints_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("expected");
    // The words in the state column are looked for one by one in hints(): "draw vertex undone"
    // places a vertex and then takes it back.
    QTest::newRow("drawing, no vertex") << "draw" << HINTS_FIRST;
    QTest::newRow("drawing, a vertex") << "draw vertex" << HINTS_NORMAL;
    QTest::newRow("drawing, vertex undone") << "draw vertex undone" << HINTS_FIRST;
    QTest::newRow("editing, none selected") << "edit" << HINTS_EDIT_SELECT;
    QTest::newRow("editing, vertex 0 selected") << "edit vertex" << HINTS_EDIT_MOVE;
}

void TestSolidViewportPolyline::hints()
{
    QFETCH(QString, state);
    QFETCH(QString, expected);
    PolylineScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    if (state.startsWith(QLatin1String("draw"))) {
        vp->set_polyline_drawing(true);
        if (state.contains(QLatin1String("vertex"))) {
            // This starts the drawing once more; the restart leaves an empty drawing, so the
            // vertex it places is the only one.
            QVERIFY(scene.draw_first_vertex());
        }
        if (state.contains(QLatin1String("undone"))) {
            // Undoing the only vertex hides the manipulator, since there is no vertex left for it
            // to stand on, but the drawing itself goes on.
            QTest::keyClick(vp, Qt::Key_Backspace);
            QVERIFY(!scene.gizmo->is_visible());
            QCOMPARE(scene.own_markers(), 0);
        }
    } else {
        vp->set_polyline_edit(scene.polyline_id, scene.polyline_points, true);
        if (state.contains(QLatin1String("vertex"))) {
            QVERIFY(scene.edit_and_select(0));
        }
    }
    QLabel *label = scene.hints_label();
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), expected);
    // The label is a window of its own, so its position is in screen coordinates: 10 pixels in
    // from the viewport's top left corner. The window system may place it late, hence the retries.
    QTRY_COMPARE(label->pos(), vp->mapToGlobal(QPoint(10, 10)));
}

void TestSolidViewportPolyline::overlaysReadOnScreen_data()
{
    // The numbers are the indexes that overlay_label takes, and 1 is also the coordinate readout's
    // place among the labels in pixelPicksNeedAWindow.
    QTest::addColumn<int>("overlay");
    QTest::newRow("hints") << 3;
    QTest::newRow("coordinate readout") << 1;
    QTest::newRow("segment readout") << 2;
    QTest::newRow("rotation readout") << 0;
}

void TestSolidViewportPolyline::overlaysReadOnScreen()
{
    QFETCH(int, overlay);
    PolylineScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    if (overlay == 3 || overlay == 1) {
        // Before the first vertex the coordinate readout follows the pointer.
        vp->set_polyline_drawing(true);
        hover(vp, scene.top_face());
    } else if (overlay == 2) {
        QVERIFY(scene.draw_first_vertex());
        const QPoint tip = scene.arrow_tip(QStringLiteral("x"), X_AXIS);
        QVERIFY(!tip.isNull());
        // The segment readout lives only as long as the drag, so the button is not released before
        // the screen is read.
        QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, tip);
        for (int i = 1; i <= 4; ++i) {
            QTest::mouseMove(vp, tip + scene.along_screen(X_AXIS, 15 * i));
        }
    } else {
        QVERIFY(scene.draw_first_vertex());
        // The ring is still held after this, which keeps the rotation readout up.
        QVERIFY(!scene.press_and_turn(40).isNull());
    }
    QLabel *label = scene.overlay_label(overlay);
    QVERIFY(label->isVisible());
    QVERIFY(!label->text().isEmpty());
    // The label is a window apart from the viewport and has to be exposed itself before its pixels
    // can be found on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(label));
    QString why;
    // The reason is assigned anew on each attempt, so a timeout reports the counts of the latest
    // reading.
    QTRY_VERIFY2((why = unreadable_on_screen(label)).isEmpty(), qPrintable(why));
}

void TestSolidViewportPolyline::undoTakesTheMarkerOffTheScreen_data()
{
    QTest::addColumn<int>("vertices");
    QTest::newRow("two to one") << 2;
    QTest::newRow("three to two") << 3;
}

void TestSolidViewportPolyline::undoTakesTheMarkerOffTheScreen()
{
    QFETCH(int, vertices);
    PolylineScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    QVERIFY(scene.draw_first_vertex());
    QList<Vec3> placed{scene.gizmo->origin()};
    const QList<std::pair<QString, Vec3>> arrows{{QStringLiteral("x"), X_AXIS}, {QStringLiteral("y"), Y_AXIS}};
    for (int i = 1; i < vertices; ++i) {
        // The second vertex goes along x and the third along y. At 80 pixels apiece the markers
        // stand well clear of the 3 pixel search around their neighbours.
        const auto next = scene.drag_arrow(arrows.at(i - 1).first, arrows.at(i - 1).second, 80);
        QVERIFY(next);
        placed.append(*next);
    }
    // Markers are drawn over the manipulator, which stands on the last vertex.
    const QPoint removed = scene.pixel(placed.last());
    QTRY_VERIFY(marker_on_screen(*vp, removed));

    // The undo itself must leave the screen right, not a later redraw: read once the event
    // loop has run what the undo left pending, nothing more.
    QTest::keyClick(vp, Qt::Key_Backspace);
    QVERIFY(tessaly::testing::settle());
    // The manipulator steps back to the vertex before the removed one: index 0 of two, index 1 of
    // three.
    QCOMPARE(scene.gizmo->origin(), placed.at(vertices - 2));
    QCOMPARE(scene.own_markers(), 1);
    QVERIFY(!marker_on_screen(*vp, removed));
    // The vertices that remain must still be on the screen; clearing the markers without drawing
    // them again would fail here.
    for (int i = 0; i + 1 < vertices; ++i) {
        QVERIFY2(marker_on_screen(*vp, scene.pixel(placed.at(i))), qPrintable(QString::number(i)));
    }
}

void TestSolidViewportPolyline::resetKey_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("reset");
    // Typed as the flag set rather than the single enumerator, because the type of a value has to
    // match the type of its column.
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("drawing with a vertex") << "draw vertex" << none << true;
    // R resets only when pressed alone; with Shift or Ctrl held the manipulator keeps its frame.
    QTest::newRow("drawing, Shift held") << "draw vertex" << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
    QTest::newRow("drawing, Ctrl held") << "draw vertex" << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("drawing before the first vertex") << "draw" << none << false;
    QTest::newRow("editing with a vertex selected") << "edit vertex" << none << true;
    QTest::newRow("editing, none selected") << "edit" << none << false;
}

void TestSolidViewportPolyline::resetKey()
{
    QFETCH(QString, state);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, reset);
    PolylineScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    if (state == QLatin1String("draw vertex")) {
        QVERIFY(scene.draw_first_vertex());
    } else if (state == QLatin1String("draw")) {
        vp->set_polyline_drawing(true);
    } else if (state == QLatin1String("edit vertex")) {
        QVERIFY(scene.edit_and_select(2));
    } else {
        vp->set_polyline_edit(scene.polyline_id, scene.polyline_points, true);
    }
    const Vec3 origin = scene.gizmo->origin();
    // A quarter turn about Z: x points along Y and y along -X, which is still a right-handed
    // frame. It is far enough from the world axes to make a reset plain.
    scene.gizmo->set_orientation(Y_AXIS, {-1.0, 0.0, 0.0}, Z_AXIS);

    QTest::keyClick(vp, Qt::Key_R, modifiers);
    QCOMPARE(scene.gizmo->x_dir(), reset ? X_AXIS : Y_AXIS);
    // The reset turns the arrows back but must not move the manipulator off its vertex.
    QCOMPARE(scene.gizmo->origin(), origin);
}

void TestSolidViewportPolyline::turningDrawingOffLeavesAnEdit()
{
    PolylineScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    QSignalSpy completed(vp, &SolidViewport::polyline_edit_completed);
    QVERIFY(scene.edit_and_select(1));

    // The call concerns drawing, and an edit is running; the edit must keep its manipulator, its
    // wire and its hold on selection.
    vp->set_polyline_drawing(false);
    QVERIFY(scene.gizmo->is_visible());
    QVERIFY(!vp->is_selection_enabled());
    QCOMPARE(scene.own_wires(3.0), 1);

    // The corner lies away from the vertices, and nothing was dragged, so the edit completes with
    // the points it was given.
    QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(completed.count(), 1);
    QCOMPARE(points_of(completed, 0, 1), scene.polyline_points);
}

void TestSolidViewportPolyline::drawingGoesOnThroughAClear()
{
    PolylineScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    QSignalSpy completed(vp, &SolidViewport::polyline_drawing_completed);
    QSignalSpy cancelled(vp, &SolidViewport::polyline_drawing_cancelled);
    QVERIFY(scene.draw_first_vertex());

    scene.registry.clear();
    // The registered shapes have left the viewport, while the vertex in progress belongs to no
    // registered shape and stays. An edit would end here, because its shape is gone.
    QCOMPARE(vp->get_shape_count(), 0);
    QVERIFY(scene.gizmo->is_visible());
    QCOMPARE(scene.own_markers(), 1);
    QVERIFY(scene.hints_label()->isVisible());

    // The box that the first vertex was picked on no longer exists; the arrows work from the
    // manipulator's own position.
    const auto second = scene.drag_arrow(QStringLiteral("x"), X_AXIS, 60);
    QVERIFY(second);
    QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(cancelled.count(), 0);
    QCOMPARE(completed.count(), 1);
    QCOMPARE(points_of(completed), (QList<Vec3>{{10.0, 10.0, 20.0}, *second}));
}

void TestSolidViewportPolyline::refusedEdits_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<double>("bad_coordinate");
    QTest::addColumn<QString>("warning");
    // The middle vertex has z = 0 already, so rows with this value pass the polyline's points
    // unchanged and are refused for their id alone.
    const double fine = 0.0;
    QTest::newRow("unknown id") << "unknown" << fine << "no polyline unknown in the registry";
    // The two spaces are right: the empty id stands between them in the message.
    QTest::newRow("empty id") << "" << fine << "no polyline  in the registry";
    QTest::newRow("a box") << "box" << fine << "in the registry; not editing";
    QTest::newRow("NaN point") << "polyline" << std::numeric_limits<double>::quiet_NaN() << "not finite";
    QTest::newRow("infinite point") << "polyline" << std::numeric_limits<double>::infinity() << "not finite";
}

void TestSolidViewportPolyline::refusedEdits()
{
    QFETCH(QString, target);
    QFETCH(double, bad_coordinate);
    QFETCH(QString, warning);
    PolylineScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    QSignalSpy cancelled(vp, &SolidViewport::polyline_edit_cancelled);
    QSignalSpy completed(vp, &SolidViewport::polyline_edit_completed);
    // "unknown" and the empty string are used as ids as they stand, and neither belongs to a
    // registered shape.
    const QString id = target == QLatin1String("box") ? scene.box_id
        : target == QLatin1String("polyline")         ? scene.polyline_id
                                                      : target;
    QList<Vec3> points = scene.polyline_points;
    points[1].z = bad_coordinate;

    // Escaped so that the text is matched literally, and not anchored, so it may stand anywhere in
    // the message.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    vp->set_polyline_edit(id, points, true);
    QVERIFY(vp->is_selection_enabled());
    QVERIFY(!scene.hints_label()->isVisible());
    QCOMPARE(scene.own_markers(), 0);
    // The double-click and Escape would complete or cancel an edit that had been entered despite
    // the warning.
    QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::keyClick(vp, Qt::Key_Escape);
    QCOMPARE(completed.count(), 0);
    QCOMPARE(cancelled.count(), 0);
}

void TestSolidViewportPolyline::nothingBehindTheEyeIsPicked()
{
    ModeScene scene;
    ormund::BoxProperties room;
    room.width = room.depth = room.height = 200.0;
    // The box spans -100 to 100 on each axis, so the origin, where the eye is placed, is at its
    // centre.
    room.translation = {-100.0, -100.0, -100.0};
    const auto room_id = scene.registry.create_box(room);
    QVERIFY(room_id);
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    vp->set_projection_type(ormund::ProjectionType::PERSPECTIVE);
    const Handle(Graphic3d_Camera) camera = vp->get_view()->Camera();
    const QPoint centre(vp->width() / 2, vp->height() / 2);

    // From inside the box, looking down: the floor is picked, not the ceiling behind the eye.
    camera->SetEyeAndCenter(gp_Pnt(0.0, 0.0, 0.0), gp_Pnt(0.0, 0.0, -10.0));
    // The up direction must not be parallel to the line of sight, which runs along Z here.
    camera->SetUp(gp_Dir(0.0, 1.0, 0.0));
    vp->update_display();
    vp->set_polyline_drawing(true);
    hover(vp, centre);
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, centre);
    QVERIFY(scene.gizmo->is_visible());
    // The line through the pixel meets the box at z = -100 and z = 100; the second lies behind the
    // eye and would be the wrong one.
    QCOMPARE(scene.gizmo->origin().z, -100.0);
    // The line of sight runs down the Z axis, so the middle pixel lands within a unit of x = 0 and
    // y = 0.
    QVERIFY(std::abs(scene.gizmo->origin().x) <= 1.0 && std::abs(scene.gizmo->origin().y) <= 1.0);

    // Outside the box, looking up away from the manipulator's plane z = 0: nothing to pick.
    vp->set_polyline_drawing(true);
    QVERIFY(scene.registry.remove_shape(*room_id));
    // From z = 50 looking up, the plane z = 0 is reached only by going 50 units backwards, so it
    // must not count as a hit.
    camera->SetEyeAndCenter(gp_Pnt(0.0, 0.0, 50.0), gp_Pnt(0.0, 0.0, 100.0));
    vp->update_display();
    hover(vp, centre + QPoint(5, 5));
    QVERIFY(!scene.info_label()->isVisible());
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, centre + QPoint(5, 5));
    QVERIFY(!scene.gizmo->is_visible());
    QCOMPARE(scene.hints_label()->text(), HINTS_FIRST);

    // Turned towards the plane, the same pixel picks it.
    camera->SetEyeAndCenter(gp_Pnt(0.0, 0.0, 50.0), gp_Pnt(0.0, 0.0, 0.0));
    vp->update_display();
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, centre + QPoint(5, 5));
    QVERIFY(scene.gizmo->is_visible());
    QCOMPARE(scene.gizmo->origin().z, 0.0);
}

void TestSolidViewportPolyline::pixelPicksNeedAWindow()
{
    // Never shown: no window is bound to the view.
    SolidViewport viewport;
    viewport.resize(800, 600);
    QVERIFY(!has_window(viewport.get_view()));
    const auto *gizmo = viewport.findChild<tessaly::TriadManipulator *>();
    QSignalSpy completed(&viewport, &SolidViewport::polyline_drawing_completed);

    viewport.set_polyline_drawing(true);
    const QPoint p(400, 300);
    // The events are sent straight to the widget, because it is never shown in this test. A move,
    // a press and a release together make the click that would place a vertex.
    send_mouse(&viewport, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    send_mouse(&viewport, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    send_mouse(&viewport, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    QVERIFY(!gizmo->is_visible());
    const auto labels = viewport.findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    QVERIFY(!labels.value(1)->isVisible());

    // Finishing with no vertex placed completes nothing, but it does end the mode, as selection
    // being on again shows.
    send_mouse(&viewport, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(completed.count(), 0);
    QVERIFY(viewport.is_selection_enabled());
}

void TestSolidViewportPolyline::readoutMovesCostNoFrameDuringADrag()
{
    PolylineScene scene;
    QVERIFY(scene.ready());
    SolidViewport *vp = scene.viewport;
    vp->set_polyline_drawing(true);
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, scene.top_face());
    const QPoint tip = scene.arrow_tip(QStringLiteral("x"), X_AXIS);
    QVERIFY(!tip.isNull());
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, tip);
    const QPoint step = scene.along_screen(X_AXIS, 12);
    // The preview and the readouts appear for the first time with this move; settling here keeps
    // the frames for that out of the count.
    QTest::mouseMove(vp, tip + step);
    QVERIFY(tessaly::testing::settle());

    tessaly::testing::FrameCount frames(scene.view());
    QVERIFY(frames.installed());
    const int moves = 6;
    // The moves go on from step 2 to step 7, that is from 24 to 84 pixels, so the pointer advances
    // each time.
    for (int i = 2; i < 2 + moves; ++i) {
        QTest::mouseMove(vp, tip + step * i);
        // The exposes of the areas the readouts left arrive and are handled.
        QVERIFY(tessaly::testing::settle());
    }
    QVERIFY(scene.info_label()->isVisible());
    QVERIFY(scene.segment_label()->isVisible());
    // One frame per step shows the preview; the readouts' exposes need none of their own.
    QCOMPARE(frames.count(), moves);
    QCOMPARE(frames.immediate_count(), 0);
    // The pointer is at step 7 already, so the release adds no movement of its own.
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, tip + step * (moves + 1));
}

// The generated moc code for the class above is included after this, as its Q_OBJECT declaration
// stands in a source file and not in a header.
QTEST_MAIN(TestSolidViewportPolyline)
#include "test_solid_viewport_polyline.moc"
