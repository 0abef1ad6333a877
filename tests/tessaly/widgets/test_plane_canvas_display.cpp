// PlaneCanvas on a real X window: the display and selection facade, the grid and its
// debounce, snapping, and the figures that follow the registry.

#include "canvas_test_support.h"
#include "viewport_test_support.h"

#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <QSignalSpy>
#include <QTimer>

#include <cmath>
#include <limits>

using namespace canvas_test;
using viewport_test::is_mode_active;
using viewport_test::pixel_of;
namespace cv = tessaly::canvas;

namespace {

/// The presentation shown under @p id, or a null handle.
Handle(AIS_Shape) presentation(tessaly::PlaneCanvasPrivate *d, const QString &id)
{
    // An id the view service does not know gives a null handle, so tests can check with IsNull()
    // both that a figure is drawn and that it has gone.
    const auto info = d->view_service->get_shape_info(id);
    return info ? info->ais_shape : Handle(AIS_Shape)();
}

// Counts distinct edges. The map keeps one entry for an edge met twice, so the result is the
// number of lines in a grid compound, which the tests compare with grid_line_count().
int edge_count(const TopoDS_Shape &shape)
{
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    return edges.Extent();
}

/// A record of the registry's kind for a line from (0, 0) to (@p x, 0), drawn on the XY plane.
std::shared_ptr<ormund::ManagedShape> line_record(const QString &id, double x)
{
    // Only p2 is set; p1 keeps its default. The end point goes into the properties even when x is
    // not finite, since that is how a bad record is made.
    auto props = std::make_shared<ormund::LineProperties>();
    props->p2 = QPointF(x, 0.0);
    auto ms = std::make_shared<ormund::ManagedShape>();
    ms->shape_id = id;
    ms->shape_type = ormund::ShapeType::LINE;
    ms->properties = props;
    // With a NaN or infinite x no edge is built, and the record reaches the canvas with a null
    // shape beside its non-finite properties.
    if (std::isfinite(x)) {
        ms->shape = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(x, 0, 0)).Edge();
    }
    return ms;
}

} // namespace

// Every test runs on a fresh canvas and registry and reads the result from the canvas's private
// state: the view service for what is drawn, the OCCT context for what is displayed or pickable,
// and the refresh timer for grid rebuilds. Some tests change the registry through its own methods,
// others emit its signals by hand to feed the canvas records that they have built themselves.
class TestPlaneCanvasDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void gridShowsAndHides();
    void gridRebuildsOnceAfterABurst();
    void hiddenGridIsNotRebuilt();
    void spacingsIgnored_data();
    void spacingsIgnored();
    void tooDenseSpacingSnapsWithoutGrid();
    void snap_data();
    void snap();
    void gridAndMarkerAreNeverPicked_data();
    void gridAndMarkerAreNeverPicked();
    void eraseAllTakesGridAndMarker();

    void figuresFollowTheRegistry();
    void lineWidthsByType_data();
    void lineWidthsByType();
    void componentsAndBadRecordsAreNotDrawn();
    void clearKeepsMarkerAndGrid_data();
    void clearKeepsMarkerAndGrid();

    void programmaticSelectionEmitsNothing();
    void selectionReportGivesIds();

private:
    // Owns the canvas and the registry for the length of one test.
    std::unique_ptr<CanvasHost> _host;
    // Borrowed from _host, so it is valid only between init() and cleanup().
    tessaly::PlaneCanvasPrivate *d = nullptr;
};

void TestPlaneCanvasDisplay::init()
{
    _host = std::make_unique<CanvasHost>();
    // A failed check here returns before d is set. Qt Test then skips the test function, so no
    // test body runs with a null d.
    QVERIFY(_host->show_and_set_up());
    d = _host->d();
}

void TestPlaneCanvasDisplay::cleanup()
{
    // The host goes first and d is cleared straight after, so that no pointer into the destroyed
    // canvas is carried over to the next test.
    _host.reset();
    d = nullptr;
}

void TestPlaneCanvasDisplay::gridShowsAndHides()
{
    tessaly::PlaneCanvas &canvas = _host->canvas;
    // A new canvas starts with the grid off; without this check the later ones could pass on a
    // grid that was already there.
    QVERIFY(presentation(d, cv::GRID_MINOR_ID).IsNull());
    canvas.set_grid_visible(true);
    const Handle(AIS_Shape) minor = presentation(d, cv::GRID_MINOR_ID);
    const Handle(AIS_Shape) major = presentation(d, cv::GRID_MAJOR_ID);
    QVERIFY(!minor.IsNull() && !major.IsNull());
    // The initial spacing is 10, and the major grid has a line at every fifth step, which makes
    // 50. Both grids cover the same extent, so the line counts follow from the spacing alone.
    QCOMPARE(edge_count(minor->Shape()), int(cv::grid_line_count(10.0, cv::GRID_EXTENT)));
    QCOMPARE(edge_count(major->Shape()), int(cv::grid_line_count(50.0, cv::GRID_EXTENT)));

    // Showing a shown grid rebuilds nothing.
    canvas.set_grid_visible(true);
    // Handles compare by the object they point to, so equality means that the very same
    // presentation is still in use and not an equal copy.
    QCOMPARE(presentation(d, cv::GRID_MINOR_ID), minor);

    canvas.set_grid_visible(false);
    QVERIFY(presentation(d, cv::GRID_MINOR_ID).IsNull() && presentation(d, cv::GRID_MAJOR_ID).IsNull());
    // The view service has already forgotten the id, so the context is asked through the handle
    // kept from before. This catches a grid that is dropped from the records but left on the
    // display.
    QVERIFY(!d->view_service->get_context()->IsDisplayed(minor));
}

void TestPlaneCanvasDisplay::gridRebuildsOnceAfterABurst()
{
    tessaly::PlaneCanvas &canvas = _host->canvas;
    canvas.set_grid_visible(true);
    const Handle(AIS_Shape) before = presentation(d, cv::GRID_MINOR_ID);
    // The spy counts timer ticks, and each tick is one chance to rebuild. QTRY_COMPARE looks at it
    // between event loop runs, when the handling of a tick is complete.
    QSignalSpy rebuilds(d->grid_refresh_timer, &QTimer::timeout);

    d->snap_enabled = true;
    // Three changes within one timer interval must lead to one tick, and the grid built then must
    // use the last value.
    for (const double spacing : {5.0, 4.0, 2.0}) {
        canvas.set_grid_spacing(spacing);
    }
    // Snapping takes the last spacing at once; the grid waits for the timer.
    QCOMPARE(d->apply_snap(2.9, -3.1), QPointF(2.0, -4.0));
    QCOMPARE(d->grid_refresh_timer->interval(), 150);
    QVERIFY(d->grid_refresh_timer->isActive());
    QCOMPARE(presentation(d, cv::GRID_MINOR_ID), before);

    QTRY_COMPARE(rebuilds.count(), 1);
    // A single-shot timer: nothing is left to come.
    QVERIFY(d->grid_refresh_timer->isSingleShot());
    QVERIFY(!d->grid_refresh_timer->isActive());
    QCOMPARE(rebuilds.count(), 1);
    const Handle(AIS_Shape) after = presentation(d, cv::GRID_MINOR_ID);
    QVERIFY(after != before);
    QCOMPARE(edge_count(after->Shape()), int(cv::grid_line_count(2.0, cv::GRID_EXTENT)));

    // The same spacing again still rebuilds.
    canvas.set_grid_spacing(2.0);
    // Setting an unchanged value is not short-circuited: it starts the timer again, and the tick
    // replaces the presentation. The test that follows erase_all() relies on this to bring the
    // grid back.
    QTRY_COMPARE(rebuilds.count(), 2);
    QVERIFY(presentation(d, cv::GRID_MINOR_ID) != after);
}

void TestPlaneCanvasDisplay::hiddenGridIsNotRebuilt()
{
    tessaly::PlaneCanvas &canvas = _host->canvas;
    QSignalSpy rebuilds(d->grid_refresh_timer, &QTimer::timeout);
    canvas.set_grid_spacing(25.0);
    // The timer also runs while the grid is hidden. The tick then builds nothing, and the new
    // spacing is used when the grid is next shown.
    QTRY_COMPARE(rebuilds.count(), 1);
    QVERIFY(presentation(d, cv::GRID_MINOR_ID).IsNull());
    canvas.set_grid_visible(true);
    QCOMPARE(edge_count(presentation(d, cv::GRID_MINOR_ID)->Shape()), int(cv::grid_line_count(25.0, cv::GRID_EXTENT)));
}

// Values that cannot be a spacing. NaN needs its own row because every ordered comparison with it
// is false, so a plain test for "zero or less" would let it through.
void TestPlaneCanvasDisplay::spacingsIgnored_data()
{
    QTest::addColumn<double>("spacing");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -5.0;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
}

void TestPlaneCanvasDisplay::spacingsIgnored()
{
    QFETCH(double, spacing);
    _host->canvas.set_grid_visible(true);
    const Handle(AIS_Shape) grid = presentation(d, cv::GRID_MINOR_ID);
    _host->canvas.set_grid_spacing(spacing);
    QCOMPARE(d->grid_spacing, 10.0);
    // The value is turned away before the timer starts, so there is no tick to wait for and the
    // checks can follow at once.
    QVERIFY(!d->grid_refresh_timer->isActive());
    QCOMPARE(presentation(d, cv::GRID_MINOR_ID), grid);
}

// A spacing can be valid for snapping and still too dense to draw. The two uses part here:
// snapping takes 0.001 at once, while the grid tick declines to build and logs one message.
void TestPlaneCanvasDisplay::tooDenseSpacingSnapsWithoutGrid()
{
    tessaly::PlaneCanvas &canvas = _host->canvas;
    canvas.set_grid_visible(true);
    const Handle(AIS_Shape) grid = presentation(d, cv::GRID_MINOR_ID);
    QSignalSpy rebuilds(d->grid_refresh_timer, &QTimer::timeout);
    LogCapture log(CANVAS_LOG);

    canvas.set_grid_spacing(0.001);
    QCOMPARE(d->grid_spacing, 0.001);
    canvas.set_snap_enabled(true);
    // 0.0123 / 0.001 = 12.3 rounds to 12, which gives 0.012; the y value is already a multiple of
    // the spacing.
    QCOMPARE(d->apply_snap(0.0123, 1.0), QPointF(0.012, 1.0));
    QTRY_COMPARE(rebuilds.count(), 1);
    // The refused rebuild leaves the old grid on display, so for the moment the drawn lines show
    // spacing 10 while snapping uses 0.001.
    QCOMPARE(presentation(d, cv::GRID_MINOR_ID), grid);
    QCOMPARE(log.messages().size(), 1);

    // Hidden and shown again, no grid is built for it.
    canvas.set_grid_visible(false);
    canvas.set_grid_visible(true);
    // Hiding removed the old grid, and showing it again cannot build one at this spacing. The grid
    // still counts as switched on, which is why the change to 20 below brings it back through the
    // timer alone.
    QVERIFY(presentation(d, cv::GRID_MINOR_ID).IsNull());
    canvas.set_grid_spacing(20.0);
    QTRY_COMPARE(rebuilds.count(), 2);
    QVERIFY(!presentation(d, cv::GRID_MINOR_ID).IsNull());
}

void TestPlaneCanvasDisplay::snap_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<double>("spacing");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPointF>("snapped");

    QTest::newRow("off") << false << 10.0 << QPointF(12.3, -4.6) << QPointF(12.3, -4.6);
    QTest::newRow("positive") << true << 10.0 << QPointF(12.3, 17.6) << QPointF(10.0, 20.0);
    QTest::newRow("negative") << true << 10.0 << QPointF(-12.3, -17.6) << QPointF(-10.0, -20.0);
    // Halves go to the even multiple: 5 / 10 = 0.5 rounds to 0, and 15 / 10 = 1.5 rounds to 2,
    // which gives 20. Rounding halves away from zero would give 10 for the first.
    QTest::newRow("ties to even multiples") << true << 10.0 << QPointF(5.0, 15.0) << QPointF(0.0, 20.0);
    // -5 / 10 = -0.5 rounds to minus zero, which has to come out as plain zero; -25 / 10 = -2.5
    // rounds to the even -2, which gives -20.
    QTest::newRow("negative tie, no minus zero") << true << 10.0 << QPointF(-5.0, -25.0) << QPointF(0.0, -20.0);
    // 3.6 / 2.5 = 1.44 rounds to 1 and gives 2.5; -6.4 / 2.5 = -2.56 rounds to -3 and gives -7.5.
    QTest::newRow("fractional spacing") << true << 2.5 << QPointF(3.6, -6.4) << QPointF(2.5, -7.5);
    QTest::newRow("large spacing") << true << 100.0 << QPointF(149.0, 151.0) << QPointF(100.0, 200.0);
}

void TestPlaneCanvasDisplay::snap()
{
    QFETCH(bool, enabled);
    QFETCH(double, spacing);
    QFETCH(QPointF, point);
    QFETCH(QPointF, snapped);
    _host->canvas.set_snap_enabled(enabled);
    // Snapping reads the new spacing immediately, so the test need not wait for the grid timer.
    _host->canvas.set_grid_spacing(spacing);
    const QPointF result = d->apply_snap(point.x(), point.y());
    QCOMPARE(result.x(), snapped.x());
    QCOMPARE(result.y(), snapped.y());
    // -0.0 compares equal to 0.0, so the comparisons above cannot see a minus zero; the sign bit
    // can. The check looks at x, where the data row places its negative tie.
    QVERIFY(!std::signbit(result.x()) || result.x() != 0.0);
}

void TestPlaneCanvasDisplay::gridAndMarkerAreNeverPicked_data()
{
    // The expected number of picks depends on the selection mode because the figure is a bare
    // edge: it has two vertices to offer but no face.
    QTest::addColumn<ormund::SelectionMode>("mode");
    QTest::addColumn<QPointF>("figure_point");
    QTest::addColumn<int>("figure_picks");
    // A line from (-30, 20) to (30, 20): picked on its edge, at its end as a vertex, never
    // as a face.
    QTest::newRow("volume") << ormund::SelectionMode::VOLUME << QPointF(0, 20) << 1;
    QTest::newRow("surface") << ormund::SelectionMode::SURFACE << QPointF(0, 20) << 0;
    QTest::newRow("edge") << ormund::SelectionMode::EDGE << QPointF(0, 20) << 1;
    QTest::newRow("vertex") << ormund::SelectionMode::VERTEX << QPointF(-30, 20) << 1;
}

void TestPlaneCanvasDisplay::gridAndMarkerAreNeverPicked()
{
    QFETCH(ormund::SelectionMode, mode);
    QFETCH(QPointF, figure_point);
    QFETCH(int, figure_picks);
    tessaly::PlaneCanvas &canvas = _host->canvas;
    canvas.set_grid_visible(true);
    // y = 20 is a multiple of the initial spacing 10, so the figure lies exactly on a minor grid
    // line and has to be picked in spite of it.
    const auto id = _host->registry.create_line(QPointF(-30.0, 20.0), QPointF(30.0, 20.0));
    QVERIFY(id);
    canvas.set_selection_mode(mode);

    const Handle(AIS_InteractiveContext) context = d->view_service->get_context();
    // Mode 0 is the selection of an AIS object as a whole. Set after the grid was shown, the
    // canvas's selection mode must not have switched it on for the grid or the marker.
    QVERIFY(!is_mode_active(context, presentation(d, cv::GRID_MINOR_ID), 0));
    QVERIFY(!is_mode_active(context, presentation(d, cv::GRID_MAJOR_ID), 0));
    QVERIFY(!is_mode_active(context, d->origin_markers.first(), 0));

    // At the origin lie the marker and two grid lines of each compound: nothing is picked.
    const QPoint origin = pixel_of(d->view, gp_Pnt(0, 0, 0));
    // Hovering and selecting are checked separately, since an object could be highlighted under
    // the pointer without ending up in the selection.
    d->selection_service->move_to(origin.x(), origin.y(), d->view, true);
    QVERIFY(!d->selection_service->get_hovered_shape_id(*d->view_service));
    d->selection_service->select(origin.x(), origin.y(), d->view, true);
    QVERIFY(d->selection_service->get_selected_shapes().isEmpty());

    // A figure lying on grid lines is picked there.
    const QPoint on_figure = pixel_of(d->view, gp_Pnt(figure_point.x(), figure_point.y(), 0));
    d->selection_service->select(on_figure.x(), on_figure.y(), d->view, true);
    QCOMPARE(d->selection_service->get_selected_shapes().size(), figure_picks);
}

void TestPlaneCanvasDisplay::eraseAllTakesGridAndMarker()
{
    tessaly::PlaneCanvas &canvas = _host->canvas;
    canvas.set_grid_visible(true);
    QVERIFY(_host->registry.create_circle(0.0, 0.0, 10.0));
    // Kept before the erase, because origin_markers is emptied by it and the context can then be
    // asked only through this handle.
    const Handle(AIS_InteractiveObject) marker = d->origin_markers.first();
    canvas.erase_all();
    QCOMPARE(d->view_service->get_shape_count(), 0);
    QVERIFY(!d->view_service->get_context()->IsDisplayed(marker));
    QVERIFY(d->origin_markers.isEmpty());
    // Erasing removes the grid's presentations but leaves the flag set. The next timer tick
    // therefore builds the grid again, even for an unchanged spacing of 10.
    QVERIFY(d->grid_visible);

    // A spacing change brings the grid back; the marker stays away.
    canvas.set_grid_spacing(10.0);
    QTRY_VERIFY(!presentation(d, cv::GRID_MINOR_ID).IsNull());
    QVERIFY(d->origin_markers.isEmpty());
}

void TestPlaneCanvasDisplay::figuresFollowTheRegistry()
{
    tessaly::FigureRegistry &registry = _host->registry;
    const auto id = registry.create_rectangle(0.0, 0.0, 40.0, 20.0);
    QVERIFY(id);
    const Handle(AIS_Shape) created = presentation(d, *id);
    QVERIFY(!created.IsNull());
    // IsSame() holds when both refer to the same underlying geometry at the same location, so the
    // canvas draws the registry's own shape and not one it has built again.
    QVERIFY(created->Shape().IsSame(registry.get_shape(*id)->shape));
    // Drawn pickable in the current mode.
    QVERIFY(is_mode_active(d->view_service->get_context(), created, 0));

    // Stored properties are const and may be shared, so the change is made on a copy that is
    // handed to update_shape().
    auto moved = std::make_shared<ormund::RectangleProperties>(
        *std::dynamic_pointer_cast<const ormund::RectangleProperties>(registry.get_shape(*id)->properties));
    moved->local_u = 15.0;
    QVERIFY(registry.update_shape(*id, moved));
    const Handle(AIS_Shape) updated = presentation(d, *id);
    // An update replaces the presentation instead of editing it. The old handle is kept to check
    // below that its object has also left the context, or the figure would be drawn twice.
    QVERIFY(!updated.IsNull() && updated != created);
    QVERIFY(updated->Shape().IsSame(registry.get_shape(*id)->shape));
    QVERIFY(!d->view_service->get_context()->IsDisplayed(created));

    QVERIFY(registry.remove_shape(*id));
    QVERIFY(presentation(d, *id).IsNull());
    QVERIFY(registry.undo());
    QVERIFY(!presentation(d, *id).IsNull());

    // Removal of an id that was never drawn is harmless.
    Q_EMIT registry.shape_removed(QStringLiteral("never_drawn"));
    // The count is 1 for the rectangle alone: the origin marker is displayed as well but is not
    // among the view service's shapes.
    QCOMPARE(d->view_service->get_shape_count(), 1);
}

void TestPlaneCanvasDisplay::lineWidthsByType_data()
{
    QTest::addColumn<std::optional<ormund::ShapeType>>("type");
    QTest::addColumn<double>("width");
    QTest::newRow("line") << std::optional(ormund::ShapeType::LINE) << 2.0;
    QTest::newRow("arc") << std::optional(ormund::ShapeType::ARC) << 2.0;
    QTest::newRow("polyline") << std::optional(ormund::ShapeType::SKETCH_POLYLINE) << 2.0;
    QTest::newRow("rectangle") << std::optional(ormund::ShapeType::RECTANGLE) << 1.0;
    QTest::newRow("circle") << std::optional(ormund::ShapeType::CIRCLE) << 1.0;
    QTest::newRow("no type") << std::optional<ormund::ShapeType>() << 1.0;
}

void TestPlaneCanvasDisplay::lineWidthsByType()
{
    QFETCH(std::optional<ormund::ShapeType>, type);
    QFETCH(double, width);
    auto ms = line_record(QStringLiteral("fig"), 30.0);
    ms->shape_type = type;
    // The signal is emitted directly with the same straight edge in every row, so a difference in
    // width can come only from the recorded type and not from the geometry.
    Q_EMIT _host->registry.shape_created(ms->shape_id, ms);
    const auto info = d->view_service->get_shape_info(ms->shape_id);
    QVERIFY(info);
    QCOMPARE(info->ais_shape->Width(), width);
    // The figure carries no colour of its own in the view service; the type decides its width
    // alone.
    QVERIFY(!info->color);
}

void TestPlaneCanvasDisplay::componentsAndBadRecordsAreNotDrawn()
{
    tessaly::FigureRegistry &registry = _host->registry;
    auto child = line_record(QStringLiteral("child"), 30.0);
    // Setting parent_id makes the record a component. Neither its creation nor its update may draw
    // it, although its shape is a valid edge.
    child->parent_id = QString();
    Q_EMIT registry.shape_created(child->shape_id, child);
    Q_EMIT registry.shape_updated(child->shape_id, child);
    QCOMPARE(d->view_service->get_shape_count(), 0);

    LogCapture log(CANVAS_LOG);
    const auto bad = line_record(QStringLiteral("bad"), std::numeric_limits<double>::quiet_NaN());
    Q_EMIT registry.shape_created(bad->shape_id, bad);
    QCOMPARE(d->view_service->get_shape_count(), 0);
    QCOMPARE(log.messages().size(), 1);

    // An update to non-finite coordinates takes the old drawing away.
    const auto good = line_record(QStringLiteral("bad"), 30.0);
    Q_EMIT registry.shape_created(good->shape_id, good);
    QCOMPARE(d->view_service->get_shape_count(), 1);
    // The good record was stored under the same id, so this update hits a figure that is on
    // display. It must vanish rather than stay behind with outdated geometry.
    Q_EMIT registry.shape_updated(bad->shape_id, bad);
    QCOMPARE(d->view_service->get_shape_count(), 0);

    // The canvas goes on.
    QVERIFY(registry.create_line(QPointF(0, 0), QPointF(5, 5)));
    QCOMPARE(d->view_service->get_shape_count(), 1);
}

void TestPlaneCanvasDisplay::clearKeepsMarkerAndGrid_data()
{
    QTest::addColumn<bool>("grid");
    QTest::newRow("grid hidden") << false;
    QTest::newRow("grid shown") << true;
}

void TestPlaneCanvasDisplay::clearKeepsMarkerAndGrid()
{
    QFETCH(bool, grid);
    tessaly::FigureRegistry &registry = _host->registry;
    _host->canvas.set_grid_visible(grid);
    QVERIFY(registry.create_circle(0.0, 0.0, 10.0));
    QVERIFY(registry.create_line(QPointF(0, 0), QPointF(5, 5)));
    // A placement with one point is set up by hand, to show that clearing the registry leaves a
    // half-finished drawing action alone.
    d->mode = tessaly::PlaneCanvasPrivate::Mode::Placing;
    d->placement = tessaly::PlaneCanvasPrivate::PlacementSession{{QPointF(1.0, 2.0)}};
    const Handle(AIS_InteractiveObject) old_marker = d->origin_markers.first();
    QSignalSpy selections(&_host->canvas, &tessaly::PlaneCanvas::shape_selection_changed);

    registry.clear();
    const Handle(AIS_InteractiveContext) context = d->view_service->get_context();
    // The two remaining shapes are the minor and the major grid; the circle and the line are gone.
    QCOMPARE(d->view_service->get_shape_count(), grid ? 2 : 0);
    QCOMPARE(d->origin_markers.size(), 1);
    // The marker is not spared but made anew: the old object has left the context and exactly one
    // new one is displayed. A handle held across a clear() is therefore out of date.
    QVERIFY(!context->IsDisplayed(old_marker));
    QVERIFY(context->IsDisplayed(d->origin_markers.first()));
    QCOMPARE(d->mode, tessaly::PlaneCanvasPrivate::Mode::Placing);
    QCOMPARE(d->placement->points, QList<QPointF>{QPointF(1.0, 2.0)});
    QCOMPARE(selections.count(), 0);

    // The marker and the grid are kept out of picking again.
    _host->canvas.set_selection_mode(ormund::SelectionMode::EDGE);
    QVERIFY(!is_mode_active(context, d->origin_markers.first(), 0));
    if (grid) {
        QVERIFY(!is_mode_active(context, presentation(d, cv::GRID_MINOR_ID), 2));
    }
}

void TestPlaneCanvasDisplay::programmaticSelectionEmitsNothing()
{
    tessaly::PlaneCanvas &canvas = _host->canvas;
    const auto id = _host->registry.create_circle(0.0, 0.0, 10.0);
    QVERIFY(id);
    // The spy starts after the circle is created and watches the whole sequence, so a single
    // signal from selecting, deselecting, hiding or showing would fail the test.
    QSignalSpy selections(&canvas, &tessaly::PlaneCanvas::shape_selection_changed);
    canvas.select_shapes({*id});
    QCOMPARE(d->selection_service->get_selected_shapes().size(), 1);
    canvas.select_shapes({});
    QVERIFY(d->selection_service->get_selected_shapes().isEmpty());
    canvas.set_shape_visibility(*id, false);
    QVERIFY(!d->view_service->is_shape_visible(*id));
    canvas.set_shape_visibility(*id, true);
    QVERIFY(d->view_service->is_shape_visible(*id));
    QCOMPARE(selections.count(), 0);
}

void TestPlaneCanvasDisplay::selectionReportGivesIds()
{
    tessaly::PlaneCanvas &canvas = _host->canvas;
    const auto circle = _host->registry.create_circle(0.0, 0.0, 10.0);
    const auto line = _host->registry.create_line(QPointF(20, 0), QPointF(40, 0));
    QVERIFY(circle && line);
    QSignalSpy selections(&canvas, &tessaly::PlaneCanvas::shape_selection_changed);

    // A report is sent even when nothing is selected, with an empty list, so listeners also learn
    // that a selection has ended. takeFirst() empties the spy again for the next count.
    d->emit_selection_changed();
    QCOMPARE(selections.count(), 1);
    QVERIFY(selections.takeFirst().at(0).toStringList().isEmpty());

    canvas.select_shapes({*circle, *line});
    d->emit_selection_changed();
    QCOMPARE(selections.count(), 1);
    QCOMPARE(selections.takeFirst().at(0).toStringList(), (QStringList{*circle, *line}));

    // A selected presentation the view service did not show under an id is left out.
    Handle(AIS_Shape) stranger = new AIS_Shape(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 50, 0), gp_Pnt(10, 50, 0)).Edge());
    const Handle(AIS_InteractiveContext) context = d->view_service->get_context();
    // Displayed straight through the context and past the view service, so the object can be
    // selected but has no id to report.
    context->Display(stranger, 0, 0, Standard_False);
    context->AddOrRemoveSelected(stranger, Standard_False);
    QCOMPARE(d->selection_service->get_selected_shapes().size(), 3);
    d->emit_selection_changed();
    QCOMPARE(selections.takeFirst().at(0).toStringList(), (QStringList{*circle, *line}));
    // The view service does not know this object, so the test that displayed it also takes it out.
    context->Remove(stranger, Standard_False);
}

// Qt Test runs the private slots in declaration order and calls each one once per row of its
// _data() slot. The class is defined in a .cpp file, so its moc output has to be included below.
QTEST_MAIN(TestPlaneCanvasDisplay)
#include "test_plane_canvas_display.moc"
