// PlaneCanvas moving and reshaping figures on a real X window, driven by QTest events:
// whole-figure moves per kind, control-point drags per kind, Escape, the vertex markers
// of a hovered polyline, press combinations of several buttons, figures that leave the
// registry during a drag, and the press-release cycles after a release that went elsewhere.

#include "canvas_test_support.h"

#include <support/settle.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>

using namespace canvas_test;
using ormund::DrawingTool;
namespace cv = tessaly::canvas;

namespace {

/// A figure of each kind, on the grid of spacing 5, that the tests create by name.
std::optional<QString> create_figure(tessaly::FigureRegistry &registry, const QString &kind)
{
    // Kinds are plain strings so that data rows can name them. An unknown name ends in nullopt,
    // which the caller's QVERIFY(id) turns into a failed test.
    if (kind == QLatin1String("line")) {
        return registry.create_line(QPointF(-20, 0), QPointF(20, 0));
    }
    if (kind == QLatin1String("rectangle")) {
        return registry.create_rectangle(-20, -10, 40, 20);
    }
    if (kind == QLatin1String("odd rectangle")) {
        // The sizes 40.3 and 19.6 are not multiples of 5, so a move that snapped the size as well
        // as the corner would show.
        return registry.create_rectangle(-20, -10, 40.3, 19.6);
    }
    if (kind == QLatin1String("circle")) {
        return registry.create_circle(0, 0, 20);
    }
    if (kind == QLatin1String("arc")) {
        // Start, middle and end of the upper half circle of radius 20 around the origin.
        return registry.create_arc(QPointF(-20, 0), QPointF(0, 20), QPointF(20, 0));
    }
    if (kind == QLatin1String("polyline")) {
        return registry.create_sketch_polyline({QPointF(-20, 0), QPointF(0, 0), QPointF(0, 20)}, false, false);
    }
    if (kind == QLatin1String("close vertices")) {
        // The vertices (0, 0) and (2, 0) are closer together than the pick distance, so one press
        // can be within reach of both.
        return registry.create_sketch_polyline({QPointF(-20, 0), QPointF(0, 0), QPointF(2, 0), QPointF(2, 20)});
    }
    return std::nullopt;
}

} // namespace

// Each test drives a fresh canvas with synthetic mouse events and then compares three things: the
// registry's record of the figure, the preview and markers in the view service, and the canvas's
// own move state. A press records a candidate, motion shows a preview, and the release writes to
// the registry; the tests interrupt that sequence at different points.
class TestPlaneCanvasMove : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dragMovesTheFigure_data();
    void dragMovesTheFigure();
    void controlPointDrag_data();
    void controlPointDrag();
    void dragShowsOnePreviewPerMotion();
    void pixelLengthInPlaneUnits();
    void pressWithoutMotionSelects();
    void escapeCancelsTheMove();
    void pressAfterALostReleaseLeavesNoPreview_data();
    void pressAfterALostReleaseLeavesNoPreview();
    void moveToolMovesLikeSelect();
    void drawingToolsMoveNothing();
    void markersFollowTheHoveredPolyline();
    void leftAndMiddleHeld();
    void rightClickDuringAMoveDrag();
    void figureLeavingTheRegistryEndsTheDrag_data();
    void figureLeavingTheRegistryEndsTheDrag();

private:
    QPoint pixel(double u, double v) const { return _host->pixel(u, v); }
    QPoint pixel(const QPointF &p) const { return pixel(p.x(), p.y()); }
    /// A pointer motion to @p p with no button held, delivered at once.
    void hover(const QPoint &p) { send_motion(canvas(), p); }
    /// A left drag from @p from to @p to through one motion halfway.
    void drag(const QPoint &from, const QPoint &to)
    {
        // The pointer arrives before it presses, as a real one does, so the canvas has already
        // seen the figure below it.
        hover(from);
        QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(canvas(), (from + to) / 2);
        QTest::mouseMove(canvas(), to);
        QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, to);
    }
    // Hands out the stored pointer itself, so comparing two results tells whether the registry
    // took a new record, even one with equal values. It is null once the figure has left the
    // registry.
    ormund::ShapePropertiesPtr record(const QString &id) const
    {
        const ormund::ManagedShapePtr ms = _host->registry.get_shape(id);
        return ms ? ms->properties : nullptr;
    }
    tessaly::PlaneCanvas *canvas() const { return &_host->canvas; }
    bool has_preview() const { return d->view_service->get_shape_info(cv::PREVIEW_SHAPE_ID).has_value(); }
    /// Pixels of the preview's colour in the canvas's window as the X server shows it.
    int preview_pixels_on_screen() const
    {
        // Read back from the screen and not from the view service, so a preview that was removed
        // but never painted over still counts.
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(canvas()->winId()).toImage();
        const QColor shown = tessaly::testing::shown_color(
            Quantity_Color(cv::PREVIEW_COLOR.r, cv::PREVIEW_COLOR.g, cv::PREVIEW_COLOR.b, Quantity_TOC_RGB));
        int count = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                // The tolerance allows for small colour differences between the requested colour
                // and the one on screen.
                count += tessaly::testing::close_to(screen.pixelColor(x, y), shown, 0.06) ? 1 : 0;
            }
        }
        return count;
    }

    std::unique_ptr<CanvasHost> _host;
    tessaly::PlaneCanvasPrivate *d = nullptr;
};

void TestPlaneCanvasMove::init()
{
    _host = std::make_unique<CanvasHost>();
    // If this check fails, d stays null and Qt Test skips the test function.
    QVERIFY(_host->show_for_tools());
    d = _host->d();
}

void TestPlaneCanvasMove::cleanup()
{
    // d points into the host, so it is cleared as soon as the host is gone.
    _host.reset();
    d = nullptr;
}

void TestPlaneCanvasMove::dragMovesTheFigure_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPointF>("grab");
    QTest::addColumn<QPointF>("offset");
    // The expected values are in the form defining_points() gives: the points themselves for
    // lines, arcs and polylines, corner and size for a rectangle, centre and (radius, 0) for a
    // circle.
    QTest::addColumn<QList<QPointF>>("moved");

    // The grab point is 10 units away from the nearer end, out of reach of its control point, so
    // the press takes the whole line.
    QTest::newRow("line") << "line" << QPointF(-10, 0) << QPointF(15, -10) << QList<QPointF>{{-5, -10}, {35, -10}};
    QTest::newRow("rectangle by its edge")
        << "rectangle" << QPointF(0, 10) << QPointF(-10, 5) << QList<QPointF>{{-30, -5}, {40, 20}};
    // A rectangle has no control points here: a press on its corner moves it whole and the size
    // stays 40 by 20.
    QTest::newRow("rectangle by its corner")
        << "rectangle" << QPointF(20, 10) << QPointF(10, 0) << QList<QPointF>{{-10, -10}, {40, 20}};
    // The corner goes from (-20, -10) to (-10, -5), which is on the grid, while the sizes keep
    // their fractions.
    QTest::newRow("snapped corner, sizes kept")
        << "odd rectangle" << QPointF(0, -10) << QPointF(10, 5) << QList<QPointF>{{-10, -5}, {40.3, 19.6}};
    QTest::newRow("circle by its rim") << "circle" << QPointF(20, 0) << QPointF(5, 5)
                                       << QList<QPointF>{{5, 5}, {20, 0}};
    // 14.142 is 20 times the cosine of 45 degrees, a point on the arc halfway between its start
    // and its middle and so clear of all three control points.
    QTest::newRow("arc") << "arc" << QPointF(-14.142, 14.142) << QPointF(0, -10)
                         << QList<QPointF>{{-20, -10}, {0, 10}, {20, -10}};
    QTest::newRow("polyline") << "polyline" << QPointF(-10, 0) << QPointF(20, 20)
                              << QList<QPointF>{{0, 20}, {20, 20}, {20, 40}};
    // The drag ends where it began. The figure's values do not change, yet the test still expects
    // one update with a new record.
    QTest::newRow("zero offset") << "polyline" << QPointF(0, 10) << QPointF(0, 0)
                                 << QList<QPointF>{{-20, 0}, {0, 0}, {0, 20}};
}

void TestPlaneCanvasMove::dragMovesTheFigure()
{
    QFETCH(QString, kind);
    QFETCH(QPointF, grab);
    QFETCH(QPointF, offset);
    QFETCH(QList<QPointF>, moved);
    const auto id = create_figure(_host->registry, kind);
    QVERIFY(id);
    const ormund::ShapePropertiesPtr original = record(*id);
    // The points are copied out before the drag. Together with the pointer in original they show
    // later that the old record was left as it was, which anything still holding it depends on.
    const QList<QPointF> original_points = defining_points(original);
    QSignalSpy updated(&_host->registry, &tessaly::FigureRegistry::shape_updated);
    QSignalSpy selections(canvas(), &tessaly::PlaneCanvas::shape_selection_changed);

    const QPoint from = pixel(grab);
    QPoint to = pixel(grab + offset);
    // Moving to the pixel where the pointer already is would be no motion, and the press would
    // count as a click. The detour of one pixel makes it a drag and brings up the preview.
    if (to == from) {
        // A motion of one pixel there and back: still a move drag.
        hover(from);
        QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(canvas(), from + QPoint(1, 0));
        QVERIFY(has_preview());
        QTest::mouseMove(canvas(), from);
        QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, from);
    } else {
        drag(from, to);
    }

    // However many motions the drag had, the registry is written to once, at the release.
    QCOMPARE(updated.count(), 1);
    QCOMPARE(updated.first().at(0).toString(), *id);
    const ormund::ShapePropertiesPtr now = record(*id);
    QVERIFY2(now != original, "the registry gets a new record");
    QCOMPARE(defining_points(now), moved);
    QCOMPARE(defining_points(original), original_points);
    // The figure is redrawn through the registry, the preview and move state are gone,
    // and a move drag is no click.
    QVERIFY(d->view_service->get_shape_info(*id));
    QVERIFY(!has_preview());
    QVERIFY(!d->move && d->mode == tessaly::PlaneCanvasPrivate::Mode::Idle);
    QCOMPARE(selections.count(), 0);
}

void TestPlaneCanvasMove::controlPointDrag_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPointF>("grab");
    QTest::addColumn<QPointF>("drop");
    // The position in the figure's point list of the control point that the press must take.
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<QPointF>>("reshaped");

    // The grab is about 1.1 units from the end point at (-20, 0), so a control point is taken by
    // distance and need not be hit exactly.
    QTest::newRow("line p1") << "line" << QPointF(-19, 0.5) << QPointF(-30, 10) << 0
                             << QList<QPointF>{{-30, 10}, {20, 0}};
    // The drop is off the grid: -15.4 / 5 = -3.08 rounds to -3, which puts the end at y = -15.
    QTest::newRow("line p2") << "line" << QPointF(20, 0) << QPointF(25, -15.4) << 1
                             << QList<QPointF>{{-20, 0}, {25, -15}};
    QTest::newRow("arc start") << "arc" << QPointF(-20, 0) << QPointF(-25, 5) << 0
                               << QList<QPointF>{{-25, 5}, {0, 20}, {20, 0}};
    QTest::newRow("arc mid") << "arc" << QPointF(0, 20) << QPointF(0, 30) << 1
                             << QList<QPointF>{{-20, 0}, {0, 30}, {20, 0}};
    QTest::newRow("arc end") << "arc" << QPointF(20, 0) << QPointF(30, -5) << 2
                             << QList<QPointF>{{-20, 0}, {0, 20}, {30, -5}};
    QTest::newRow("polyline vertex") << "polyline" << QPointF(0, 0) << QPointF(10, -10) << 1
                                     << QList<QPointF>{{-20, 0}, {10, -10}, {0, 20}};
    QTest::newRow("polyline last vertex")
        << "polyline" << QPointF(0, 20) << QPointF(-10, 25) << 2 << QList<QPointF>{{-20, 0}, {0, 0}, {-10, 25}};
    // Both vertices lie within the pick distance: the first in list order is taken,
    // although the other is nearer.
    QTest::newRow("first vertex within reach") << "close vertices" << QPointF(1.5, 0) << QPointF(5, -10) << 1
                                               << QList<QPointF>{{-20, 0}, {5, -10}, {2, 0}, {2, 20}};
}

void TestPlaneCanvasMove::controlPointDrag()
{
    QFETCH(QString, kind);
    QFETCH(QPointF, grab);
    QFETCH(QPointF, drop);
    QFETCH(int, index);
    QFETCH(QList<QPointF>, reshaped);
    const auto id = create_figure(_host->registry, kind);
    QVERIFY(id);
    const ormund::ShapePropertiesPtr original = record(*id);

    const QPoint from = pixel(grab);
    hover(from);
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, from);
    // The press alone fixes the figure, the mode and the control point. Nothing is shown or
    // changed until the pointer moves.
    QVERIFY(d->move);
    QCOMPARE(d->move->shape_id, *id);
    QCOMPARE(d->mode,
             index < 0 ? tessaly::PlaneCanvasPrivate::Mode::MovingFigure
                       : tessaly::PlaneCanvasPrivate::Mode::MovingControlPoint);
    if (index >= 0) {
        QCOMPARE(d->move->control_point, index);
    }
    QTest::mouseMove(canvas(), pixel(drop));
    QVERIFY(has_preview());
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(drop));

    const ormund::ShapePropertiesPtr now = record(*id);
    // Reshaping also stores a new record instead of editing the old one; the other points of the
    // figure are compared along with the dragged one.
    QVERIFY(now != original);
    QCOMPARE(defining_points(now), reshaped);
    QVERIFY(!d->move && d->mode == tessaly::PlaneCanvasPrivate::Mode::Idle);
}

void TestPlaneCanvasMove::dragShowsOnePreviewPerMotion()
{
    const auto id = create_figure(_host->registry, QStringLiteral("rectangle"));
    // Counts the frames the view draws, to catch a motion that redraws more than once, for example
    // for removing the old preview and for adding the new one.
    FrameCount frames(d->view);
    QVERIFY(frames.installed());
    hover(pixel(0, 10));
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(0, 10));
    QTest::mouseMove(canvas(), pixel(5, 15));
    const auto first = d->view_service->get_shape_info(cv::PREVIEW_SHAPE_ID);
    QVERIFY(first);
    QCOMPARE(first->color, std::optional(cv::PREVIEW_COLOR));
    // Each motion's frame is drawn once the event loop has run.
    QVERIFY(tessaly::testing::settle());
    frames.reset();
    QTest::mouseMove(canvas(), pixel(10, 20));
    QVERIFY(tessaly::testing::settle());
    QCOMPARE(frames.count(), 1);
    // The preview is built anew for each motion. The copy in first keeps the old object alive, so
    // the new one cannot turn up at the same address and look equal.
    QVERIFY(d->view_service->get_shape_info(cv::PREVIEW_SHAPE_ID)->ais_shape != first->ais_shape);
    // While the button is held the pill stays hidden; the record is untouched until the release.
    QVERIFY(!d->overlay->isVisible());
    QCOMPARE(defining_points(record(*id)), (QList<QPointF>{{-20, -10}, {40, 20}}));
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(10, 20));
    // The pointer went from (0, 10) to (10, 20), so the corner (-20, -10) moves by (10, 10) to
    // (-10, 0).
    QCOMPARE(defining_points(record(*id)), (QList<QPointF>{{-10, 0}, {40, 20}}));
}

// Converts a length in pixels into plane units, which keeps a pick distance the same on screen at
// any zoom. Without a third argument the result at the initial zoom is 4 units.
void TestPlaneCanvasMove::pixelLengthInPlaneUnits()
{
    QCOMPARE(d->screen_pixel_to_uv_threshold(400, 300), 4.0);
    QCOMPARE(d->screen_pixel_to_uv_threshold(400, 300, 0), 0.0);
    d->view->SetSize(1600.0);
    // At this view size one pixel covers 2 plane units, so 8 pixels make 16.
    QCOMPARE(d->screen_pixel_to_uv_threshold(10, 20, 8), 16.0);
}

void TestPlaneCanvasMove::pressWithoutMotionSelects()
{
    const auto id = create_figure(_host->registry, QStringLiteral("line"));
    const ormund::ShapePropertiesPtr original = record(*id);
    QSignalSpy updated(&_host->registry, &tessaly::FigureRegistry::shape_updated);
    QSignalSpy selections(canvas(), &tessaly::PlaneCanvas::shape_selection_changed);
    hover(pixel(-10, 0));
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(-10, 0));
    // The candidate exists from the press on, before it is known whether a click or a drag will
    // follow. The release without motion then decides for a click: a selection is reported and the
    // registry is not touched.
    QVERIFY(d->move);
    QCOMPARE(d->move->shape_id, *id);
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(-10, 0));
    QCOMPARE(updated.count(), 0);
    // Pointer equality: the registry still holds the same record, not a rewritten one with equal
    // values.
    QCOMPARE(record(*id), original);
    QCOMPARE(selections.count(), 1);
    QCOMPARE(selections.first().at(0).toStringList(), QStringList{*id});
    QVERIFY(!d->move);

    // A press on empty space records no candidate.
    hover(pixel(40, 40));
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(40, 40));
    QVERIFY(!d->move);
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(40, 40));
}

void TestPlaneCanvasMove::escapeCancelsTheMove()
{
    const auto id = create_figure(_host->registry, QStringLiteral("circle"));
    const ormund::ShapePropertiesPtr original = record(*id);
    QSignalSpy updated(&_host->registry, &tessaly::FigureRegistry::shape_updated);
    hover(pixel(20, 0));
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(20, 0));
    QTest::mouseMove(canvas(), pixel(30, 10));
    QVERIFY(has_preview());
    // Escape arrives while the left button is still down, so the canvas has to cope with the rest
    // of the gesture afterwards.
    QTest::keyClick(canvas(), Qt::Key_Escape);
    QVERIFY(!has_preview());
    QVERIFY(!d->move);
    QVERIFY(!d->overlay->isVisible() && d->overlay->lines().isEmpty());
    // Later motions and the release move nothing.
    QTest::mouseMove(canvas(), pixel(35, 10));
    QVERIFY(!has_preview());
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(35, 10));
    QCOMPARE(updated.count(), 0);
    QCOMPARE(record(*id), original);
}

void TestPlaneCanvasMove::pressAfterALostReleaseLeavesNoPreview_data()
{
    // The second action names where the next press goes. The last two columns hold the first
    // defining point of each figure at the end: the circle's centre and the line's start.
    QTest::addColumn<QString>("second");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QPointF>("circle");
    QTest::addColumn<QPointF>("line");

    // The circle of radius 20 at (0, 0) and the line from (-40, -35) to (40, -35) where they
    // are after the second press-release cycle, the offset of its motion ((0, 0): none).
    const QPointF none(0, 0);
    const QPointF circle(0, 0);
    const QPointF line(-40, -35);
    QTest::newRow("same figure, click") << "same figure" << none << circle << line;
    // The circle ends at (10, -5), the offset of the second drag alone. The lost first drag had
    // reached (20, 25) and must leave no trace in the result.
    QTest::newRow("same figure, drag") << "same figure" << QPointF(10, -5) << QPointF(10, -5) << line;
    QTest::newRow("another figure, click") << "another figure" << none << circle << line;
    // The line's start moves by (10, -5) from (-40, -35) to (-30, -40), while the circle, whose
    // drag was lost, is back where it began.
    QTest::newRow("another figure, drag") << "another figure" << QPointF(10, -5) << circle << QPointF(-30, -40);
    QTest::newRow("empty space, click") << "empty space" << none << circle << line;
    QTest::newRow("empty space, drag") << "empty space" << QPointF(10, -5) << circle << line;
    QTest::newRow("outside the widget, click") << "outside the widget" << none << circle << line;
    QTest::newRow("another widget, then hover") << "another widget" << none << circle << line;
}

void TestPlaneCanvasMove::pressAfterALostReleaseLeavesNoPreview()
{
    QFETCH(QString, second);
    QFETCH(QPointF, offset);
    QFETCH(QPointF, circle);
    QFETCH(QPointF, line);
    const auto circle_id = _host->registry.create_circle(0, 0, 20);
    const auto line_id = _host->registry.create_line(QPointF(-40, -35), QPointF(40, -35));
    QVERIFY(circle_id && line_id);
    QWidget elsewhere;
    elsewhere.setGeometry(1100, 900, 60, 60);
    elsewhere.show();
    // The second window must really be on screen, since a release is delivered to it later.
    QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));

    // A move drag whose release reaches another widget.
    hover(pixel(20, 0));
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(20, 0));
    QTest::mouseMove(canvas(), pixel(30, 10));
    QTest::mouseMove(canvas(), pixel(40, 25));
    QVERIFY(has_preview());
    // Proves that the pixel count can see a preview at all; without it the zero expected at the
    // end would mean little. The retry leaves the X server time to show the frame.
    QTRY_VERIFY(preview_pixels_on_screen() > 20);
    // The canvas does not get this release, so it still holds the pending move and its preview as
    // if the button were down.
    QTest::mouseRelease(&elsewhere, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

    // The second press-release cycle, no hover before the press.
    if (second == QLatin1String("another widget")) {
        QTest::mouseClick(&elsewhere, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // Here the canvas sees no second press. A motion with no button held has to be enough to
        // end the abandoned drag.
        hover(pixel(60, 60));
    } else {
        // The circle is pressed on the rim opposite the first grab and the line at its middle. The
        // last case is a pixel left of the canvas, delivered to it all the same.
        const QPoint press = second == QLatin1String("same figure") ? pixel(-20, 0)
            : second == QLatin1String("another figure")             ? pixel(0, -35)
            : second == QLatin1String("empty space")                ? pixel(60, 60)
                                                                    : QPoint(-40, 300);
        // The offset is in plane units, so the press is taken to the plane, shifted there and
        // turned back into a pixel. A pixel with no plane point counts as the origin.
        const QPoint release = pixel(_host->d()->plane_point(press.x(), press.y()).value_or(QPointF()) + offset);
        QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, press);
        if (offset != QPointF(0, 0)) {
            QTest::mouseMove(canvas(), (press + release) / 2);
            QTest::mouseMove(canvas(), release);
        }
        // A click is released at the press pixel itself, because the way through the plane and
        // back could be off by a pixel and turn it into a motion.
        QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, offset != QPointF(0, 0) ? release : press);
    }

    // No preview in the context nor on the screen; each figure moved by its own drag only.
    QVERIFY(!has_preview());
    // The view service drops the preview at once, but the screen follows only with the next frame,
    // hence the retry.
    QTRY_COMPARE(preview_pixels_on_screen(), 0);
    QVERIFY(!d->move && d->mode == tessaly::PlaneCanvasPrivate::Mode::Idle);
    QCOMPARE(defining_points(record(*circle_id)).first(), circle);
    QCOMPARE(defining_points(record(*line_id)).first(), line);
    // Escape finds nothing left to cancel and must not bring an old preview back.
    QTest::keyClick(canvas(), Qt::Key_Escape);
    QVERIFY(!has_preview());
    QTRY_COMPARE(preview_pixels_on_screen(), 0);
}

void TestPlaneCanvasMove::moveToolMovesLikeSelect()
{
    const auto id = create_figure(_host->registry, QStringLiteral("line"));
    canvas()->set_drawing_tool(DrawingTool::MOVE);
    // The middle of the line is 20 units from both ends, so the whole line moves and both ends
    // rise by 10.
    drag(pixel(0, 0), pixel(0, 10));
    QCOMPARE(defining_points(record(*id)), (QList<QPointF>{{-20, 10}, {20, 10}}));
    // A change of tool abandons a pending move.
    hover(pixel(0, 10));
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(0, 10));
    QVERIFY(d->move);
    // The tool changes between press and release. The candidate has to go at that moment, or the
    // release would be judged under the wrong tool.
    canvas()->set_drawing_tool(DrawingTool::SELECT);
    QVERIFY(!d->move);
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(0, 10));
}

void TestPlaneCanvasMove::drawingToolsMoveNothing()
{
    const auto id = create_figure(_host->registry, QStringLiteral("line"));
    const ormund::ShapePropertiesPtr original = record(*id);
    canvas()->set_drawing_tool(DrawingTool::CIRCLE);
    // The drag starts on the line, where the select and move tools would pick it up.
    drag(pixel(0, 0), pixel(0, 20));
    QCOMPARE(record(*id), original);
    QVERIFY2(!d->placement, "a drag places nothing");
}

void TestPlaneCanvasMove::markersFollowTheHoveredPolyline()
{
    const auto polyline = create_figure(_host->registry, QStringLiteral("polyline"));
    const auto two_points = _host->registry.create_sketch_polyline({QPointF(30, 30), QPointF(50, 30)});
    const auto line = _host->registry.create_line(QPointF(-40, -30), QPointF(40, -30));
    // Looks up one marker by its vertex number. The number of markers and the ids under which they
    // are shown are checked separately, so a marker left on display would be noticed.
    const auto marker = [this](int i) {
        return d->view_service->get_shape_info(cv::VERTEX_MARKER_PREFIX + QString::number(i));
    };

    hover(pixel(-10, 0));
    QCOMPARE(marked_polyline(d), polyline);
    QCOMPARE(marker_count(d), 3);
    QVERIFY(marker(0) && marker(1) && marker(2));
    QCOMPARE(marker(0)->color, std::optional(cv::VERTEX_MARKER_COLOR));
    const Handle(AIS_InteractiveObject) first = marker(0)->ais_shape;
    // Not rebuilt while the pointer stays on the polyline.
    hover(pixel(0, 10));
    // The pointer has gone from the first segment to the second, but the polyline is the same one,
    // so the marker object is kept.
    QCOMPARE(marker(0)->ais_shape, first);

    // Onto another polyline: its markers replace the old ones.
    hover(pixel(40, 30));
    QCOMPARE(marked_polyline(d), two_points);
    QCOMPARE(marker_count(d), 2);
    // The new polyline has two vertices against three before. Marker 2 must be gone, not merely
    // left over under its old id.
    QVERIFY(marker(1) && !marker(2));

    // Onto a line, or into empty space: none.
    hover(pixel(0, -30));
    QVERIFY(!d->markers);
    QCOMPARE(marker_count(d), 0);
    QVERIFY(!marker(0) && !marker(1));
    Q_UNUSED(line);

    // A press clears them.
    hover(pixel(-10, 0));
    QCOMPARE(marker_count(d), 3);
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(-10, 0));
    // The pointer is still on the polyline, so it is the press and not leaving the figure that
    // removes the markers.
    QCOMPARE(marker_count(d), 0);
    QVERIFY(!marker(0));
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(-10, 0));
}

void TestPlaneCanvasMove::leftAndMiddleHeld()
{
    const auto id = create_figure(_host->registry, QStringLiteral("line"));
    // Where the plane's origin appears on screen. If this pixel changes, the view has been panned.
    const QPoint origin = pixel(0, 0);

    // Over a move candidate the move drag takes the motion: no pan.
    hover(pixel(-10, 0));
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(-10, 0));
    QTest::mousePress(canvas(), Qt::MiddleButton, Qt::NoModifier, pixel(-10, 0));
    QTest::mouseMove(canvas(), pixel(-10, 10));
    QVERIFY(has_preview());
    // The preview followed the pointer and the origin stayed put, so the motion went to the move
    // drag alone.
    QCOMPARE(pixel(0, 0), origin);
    QTest::mouseRelease(canvas(), Qt::MiddleButton, Qt::NoModifier, pixel(-10, 10));
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(-10, 10));
    // The middle release reset the pointer state; the left release still commits.
    QCOMPARE(defining_points(record(*id)), (QList<QPointF>{{-20, 10}, {20, 10}}));

    // With no candidate the same motion pans.
    const QPoint empty = pixel(40, -40);
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, empty);
    QTest::mousePress(canvas(), Qt::MiddleButton, Qt::NoModifier, empty);
    QTest::mouseMove(canvas(), empty + QPoint(0, 20));
    QTest::mouseRelease(canvas(), Qt::MiddleButton, Qt::NoModifier, empty + QPoint(0, 20));
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, empty + QPoint(0, 20));
    // The view follows the pointer by 20 pixels down. One pixel of tolerance covers the rounding
    // in the conversion from plane to screen.
    QVERIFY(std::abs((pixel(0, 0) - origin).y() - 20) <= 1);
}

void TestPlaneCanvasMove::rightClickDuringAMoveDrag()
{
    const auto id = create_figure(_host->registry, QStringLiteral("rectangle"));
    QSignalSpy requests(canvas(), &tessaly::PlaneCanvas::context_menu_requested);
    hover(pixel(0, 10));
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(0, 10));
    QTest::mouseMove(canvas(), pixel(0, 20));
    // The drag must already be under way, so that the right click really interrupts one.
    QVERIFY(d->move && d->move->dragged);
    // A right click while the left button is held asks for the context menu.
    QTest::mousePress(canvas(), Qt::RightButton, Qt::NoModifier, pixel(0, 20));
    QTest::mouseRelease(canvas(), Qt::RightButton, Qt::NoModifier, pixel(0, 20));
    QCOMPARE(requests.count(), 1);
    // Until the next press, motions with the left button do nothing: the preview stays.
    const auto preview = d->view_service->get_shape_info(cv::PREVIEW_SHAPE_ID);
    QVERIFY(preview);
    QTest::mouseMove(canvas(), pixel(0, 30));
    // The motion to (0, 30) is ignored, and the preview is still the object shown for (0, 20).
    QCOMPARE(d->view_service->get_shape_info(cv::PREVIEW_SHAPE_ID)->ais_shape, preview->ais_shape);
    // The left release commits at its own position.
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(0, 30));
    // The commit uses the release point and not the preview: from (0, 10) to (0, 30) is an offset
    // of 20, so the corner goes from y = -10 to y = 10. The preview stood at an offset of 10.
    QCOMPARE(defining_points(record(*id)), (QList<QPointF>{{-20, 10}, {40, 20}}));
    QCOMPARE(requests.count(), 1);
}

void TestPlaneCanvasMove::figureLeavingTheRegistryEndsTheDrag_data()
{
    // A figure can leave the registry on its own or with everything else. Both ways have to end
    // the drag.
    QTest::addColumn<bool>("clear_all");
    QTest::newRow("removed") << false;
    QTest::newRow("registry cleared") << true;
}

void TestPlaneCanvasMove::figureLeavingTheRegistryEndsTheDrag()
{
    QFETCH(bool, clear_all);
    const auto id = create_figure(_host->registry, QStringLiteral("polyline"));
    // Captures the canvas's log over the whole test, since ending the drag should be an ordinary
    // event and not a reported failure.
    LogCapture log(CANVAS_LOG);
    QSignalSpy updated(&_host->registry, &tessaly::FigureRegistry::shape_updated);

    hover(pixel(-10, 0));
    QCOMPARE(marker_count(d), 3);
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(-10, 0));
    QTest::mouseMove(canvas(), pixel(-10, 10));
    QVERIFY(has_preview());
    if (clear_all) {
        _host->registry.clear();
    } else {
        QVERIFY(_host->registry.remove_shape(*id));
    }
    // Checked before any further event: the preview and the candidate go while the registry is
    // being changed, not at the next motion.
    QVERIFY(!has_preview());
    QVERIFY(!d->move);
    QTest::mouseMove(canvas(), pixel(-10, 20));
    QVERIFY(!has_preview());
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, pixel(-10, 20));
    // The release comes after the figure has gone. It must neither write an update nor bring the
    // figure back, which the count of 0 confirms.
    QCOMPARE(updated.count(), 0);
    QCOMPARE(_host->registry.shape_count(), 0);
    QVERIFY(log.messages().isEmpty());

    // Markers on a polyline that leaves the registry go with it.
    const auto again = create_figure(_host->registry, QStringLiteral("polyline"));
    hover(pixel(-10, 0));
    QCOMPARE(marked_polyline(d), again);
    if (clear_all) {
        _host->registry.clear();
    } else {
        QVERIFY(_host->registry.remove_shape(*again));
    }
    QCOMPARE(marker_count(d), 0);
    QVERIFY(!d->markers);
    // Looks in the view service as well: the canvas could have dropped its own state and left
    // marker 0 on display.
    QVERIFY(!d->view_service->get_shape_info(cv::VERTEX_MARKER_PREFIX + QLatin1Char('0')));
}

// As the class is defined in this .cpp file, its moc output is included below; without it the test
// would not link.
QTEST_MAIN(TestPlaneCanvasMove)
#include "test_plane_canvas_move.moc"
