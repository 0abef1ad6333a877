// SelectionService over a real OCCT viewer bound to an X window: pixel picks, pick
// modes, priorities, exclusions and the sub-shape indices read by the blend prompts.
#include <support/occt_viewer.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <AIS_Shape.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <QTest>

#include <algorithm>

#include <memory>

using namespace ormund;
using ormund::testing::OcctTestViewer;

namespace {

// An axis-aligned cube whose lowest corner is (x, y, z). make_box(30) spans x 30 to 40 and y and z
// 0 to 10, so its top face is centred on (35, 5, 10), the point the top-view tests project to a
// pixel.
TopoDS_Shape make_box(double x, double y = 0.0, double z = 0.0, double size = 10.0)
{
    return BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), size, size, size).Shape();
}

// Asks the context, not the service, so a test sees what is really active. An empty list means the
// object has no pick mode on. Comparing with a one-element list also catches a mode left active
// beside the expected one.
QList<int> active_modes(const Handle(AIS_InteractiveContext) & context, const Handle(AIS_InteractiveObject) & object)
{
    TColStd_ListOfInteger modes;
    context->ActivatedModes(object, modes);
    QList<int> result;
    for (const int mode : modes) {
        result.append(mode);
    }
    return result;
}

/// 0-based index, in TopExp::MapShapes order, of the sub-shape of @p type of @p base
/// that passes through @p point (an edge's midpoint or a vertex); -1 when none does.
int index_through(const TopoDS_Shape &base, TopAbs_ShapeEnum type, const gp_Pnt &point)
{
    // The map holds each shared sub-shape once: every edge of a box belongs to two faces, yet
    // there are 12 entries, not 24. Its indices start at 1, hence the i - 1 returned below.
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(base, type, map);
    for (int i = 1; i <= map.Extent(); ++i) {
        gp_Pnt at;
        if (type == TopAbs_VERTEX) {
            at = BRep_Tool::Pnt(TopoDS::Vertex(map(i)));
        } else {
            const TopoDS_Edge edge = TopoDS::Edge(map(i));
            // Start vertex plus half the vector to the end vertex, which is the midpoint only for
            // a straight edge. From (0, 0, 10) to (10, 0, 10) the vector is (10, 0, 0), giving (5,
            // 0, 10); the edge's direction makes no difference.
            at = BRep_Tool::Pnt(TopExp::FirstVertex(edge))
                     .Translated(
                         gp_Vec(BRep_Tool::Pnt(TopExp::FirstVertex(edge)), BRep_Tool::Pnt(TopExp::LastVertex(edge)))
                         / 2.0);
        }
        if (at.IsEqual(point, 1e-6)) {
            return i - 1;
        }
    }
    return -1;
}

} // namespace

// QTest::addColumn and QFETCH carry these types through QVariant, alone or inside a QList, so both
// need a metatype. The macro must stand at global scope and before the first use.
Q_DECLARE_METATYPE(ormund::SelectionMode)
Q_DECLARE_METATYPE(gp_Pnt)

class TestSelectionService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around every test function, and around every row of a
    // data-driven one, so no selection, exclusion or priority carries over. A slot named like a
    // test plus "_data" supplies that test's rows.
    void init();
    void cleanup();

    void select_picksAtPixel();
    void select_replaceFalseKeepsSelection();
    void moveTo_reportsHoveredId();
    void priority_shapeWinsOverCoplanarPlane();
    void setMode_activatesOnlyServicePresentations();
    void setMode_rerunKeepsSelection();
    void setEnabled_isOnlyAFlag();
    void hiddenShape_notPickedAndBackInCurrentMode_data();
    void hiddenShape_notPickedAndBackInCurrentMode();
    void exclusions();
    void subshapeIndices_data();
    void subshapeIndices();
    void noWindow_picksNothing();

private:
    void showTwoBoxesFromAbove();
    QString selectedIds() const;

    // Both services are built on this viewer's context, so it is declared first and would be
    // destroyed last.
    std::unique_ptr<OcctTestViewer> _viewer;
    std::unique_ptr<ViewService> _view_service;
    std::unique_ptr<SelectionService> _service;
};

void TestSelectionService::init()
{
    _viewer = std::make_unique<OcctTestViewer>();
    _view_service = std::make_unique<ViewService>(_viewer->view, _viewer->viewer, _viewer->context);
    // The two services meet only in the shared context: one displays objects there, the other
    // activates and picks them. Calls that need both, such as get_hovered_shape_id, are handed the
    // view service as an argument.
    _service = std::make_unique<SelectionService>(_viewer->context);
    _service->configure_selection_colors();
}

void TestSelectionService::cleanup()
{
    // Reverse order of creation: the services go before the viewer whose context they were given.
    _service.reset();
    _view_service.reset();
    _viewer.reset();
}

// Box "a" covers x 0 to 10 and box "b" x 30 to 40, leaving a gap around x = 20. Pixels must be
// projected after this call, since the projection and the fit decide where a point lands on
// screen.
void TestSelectionService::showTwoBoxesFromAbove()
{
    _view_service->display_shape(make_box(0), QStringLiteral("a"));
    _view_service->display_shape(make_box(30), QStringLiteral("b"));
    // Displaying a shape does not make it pickable. Setting the mode again, even to its current
    // value, activates what has been displayed since.
    _service->set_mode(_service->get_mode());
    _view_service->set_projection(ViewDirection::TOP);
    _view_service->fit_all();
}

QString TestSelectionService::selectedIds() const
{
    QStringList ids;
    for (const Handle(AIS_InteractiveObject) & object : _service->get_selected_shapes()) {
        // An object the view service does not know shows up as "?", so an unexpected selection
        // fails the comparison instead of vanishing from the list. The ids keep the order in which
        // the service returns the objects.
        ids.append(_view_service->get_shape_id_for_ais_shape(object).value_or(QStringLiteral("?")));
    }
    return ids.join(QLatin1Char(','));
}

void TestSelectionService::select_picksAtPixel()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    showTwoBoxesFromAbove();
    const QPoint a = _viewer->project(gp_Pnt(5, 5, 10));
    const QPoint b = _viewer->project(gp_Pnt(35, 5, 10));

    // No move_to comes first: select has to detect what lies under the pixel by itself. The last
    // argument asks to replace the current selection.
    _service->select(a.x(), a.y(), _viewer->view, true);
    QCOMPARE(selectedIds(), QStringLiteral("a"));
    _service->select(b.x(), b.y(), _viewer->view, true);
    QCOMPARE(selectedIds(), QStringLiteral("b"));
    // In VOLUME mode there are no sub-shapes.
    QVERIFY(_service->get_selected_subshapes().isEmpty());

    // A replacing click on empty space clears the selection.
    const QPoint gap = _viewer->project(gp_Pnt(20, 5, 10));
    _service->select(gap.x(), gap.y(), _viewer->view, true);
    QCOMPARE(selectedIds(), QString());
}

void TestSelectionService::select_replaceFalseKeepsSelection()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    showTwoBoxesFromAbove();
    const QPoint a = _viewer->project(gp_Pnt(5, 5, 10));
    const QPoint b = _viewer->project(gp_Pnt(35, 5, 10));
    const QPoint gap = _viewer->project(gp_Pnt(20, 5, 10));

    _service->select(a.x(), a.y(), _viewer->view, true);
    _service->select(b.x(), b.y(), _viewer->view, false);
    // The exact string also fixes the order: "a" was picked first and is listed first.
    QCOMPARE(selectedIds(), QStringLiteral("a,b"));
    // Adding again, or adding nothing, keeps both.
    _service->select(a.x(), a.y(), _viewer->view, false);
    // Box "a" is already selected, so the previous call must not toggle it off; this one hits the
    // gap at x = 20 and, without replace, must not clear anything.
    _service->select(gap.x(), gap.y(), _viewer->view, false);
    QCOMPARE(selectedIds(), QStringLiteral("a,b"));

    _service->clear();
    QVERIFY(_service->get_selected_shapes().isEmpty());
}

void TestSelectionService::moveTo_reportsHoveredId()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    showTwoBoxesFromAbove();
    // Covers x 15 to 25 and y 20 to 30, clear of both boxes and of the gap pixel. It goes into the
    // context directly, so the view service has no id for it.
    Handle(AIS_Shape) foreign = new AIS_Shape(make_box(15, 20));
    _viewer->context->Display(foreign, Standard_False);
    const QPoint b = _viewer->project(gp_Pnt(35, 5, 10));
    const QPoint on_foreign = _viewer->project(gp_Pnt(20, 25, 10));
    const QPoint gap = _viewer->project(gp_Pnt(20, 5, 10));

    _service->move_to(b.x(), b.y(), _viewer->view, true);
    QCOMPARE(_service->get_hovered_shape_id(*_view_service), std::optional<QString>(QStringLiteral("b")));
    // Hovering only detects; it must leave the selection empty.
    QVERIFY(_service->get_selected_shapes().isEmpty());

    _service->move_to(gap.x(), gap.y(), _viewer->view, false);
    QVERIFY(!_service->get_hovered_shape_id(*_view_service));

    // Something detected that the view service did not display has no id.
    _service->move_to(on_foreign.x(), on_foreign.y(), _viewer->view, true);
    // Without this check the next one would also pass if the pixel had simply missed the box.
    QVERIFY(_viewer->context->HasDetected());
    QVERIFY(!_service->get_hovered_shape_id(*_view_service));
}

void TestSelectionService::priority_shapeWinsOverCoplanarPlane()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    showTwoBoxesFromAbove();
    // A plane lying in the top face of box "a" (z = 10).
    _view_service->display_plane(QStringLiteral("p"), Vec3{5, 5, 10}, Vec3{0, 0, 1});
    // Plane sizes are set by a separate call, made here once the view has been fitted. The plane
    // has to reach past the box for the plane_only pixel to hit it.
    _view_service->update_plane_display_sizes();
    // The plane was displayed after the last activation, so it needs another one before it can be
    // picked.
    _service->set_mode(_service->get_mode());
    // The higher number wins where both are hit at the same depth: 5 for the box against 0 for the
    // plane.
    _service->set_shape_selection_priority(_view_service->get_plane_ais(QStringLiteral("p")), 0);
    _service->set_shape_selection_priority(_view_service->get_shape_info(QStringLiteral("a"))->ais_shape, 5);

    const QPoint on_box = _viewer->project(gp_Pnt(5, 5, 10));
    // y = -3 lies outside the box, which covers y 0 to 10, but still on the plane. It shows that
    // the plane can be picked at all, so the box's win at on_box comes from priority.
    const QPoint plane_only = _viewer->project(gp_Pnt(5, -3, 10));
    auto hovered = [&](const QPoint &pixel) {
        _service->move_to(pixel.x(), pixel.y(), _viewer->view, true);
        return _service->get_hovered_shape_id(*_view_service).value_or(QString());
    };

    QCOMPARE(hovered(on_box), QStringLiteral("a"));
    QCOMPARE(hovered(plane_only), QStringLiteral("p"));

    // Re-activation, a mode change and back, and a resize of the plane (which
    // recomputes its pick entities) keep the priorities.
    _service->set_mode(_service->get_mode());
    QCOMPARE(hovered(on_box + QPoint(1, 0)), QStringLiteral("a"));
    // In this mode a face is detected rather than the whole box, and the hovered id must still be
    // that of the box.
    _service->set_mode(SelectionMode::SURFACE);
    QCOMPARE(hovered(on_box), QStringLiteral("a"));
    _service->set_mode(SelectionMode::VOLUME);
    _view_service->zoom(0.8);
    _view_service->update_plane_display_sizes();
    // Projected afresh because the zoom moved the point to another pixel.
    QCOMPARE(hovered(_viewer->project(gp_Pnt(5, 5, 10))), QStringLiteral("a"));

    // on_box dates from before the zoom, so it now meets another point of the scene, which still
    // has to belong to box "a".
    _service->select(on_box.x(), on_box.y(), _viewer->view, true);
    QCOMPARE(selectedIds(), QStringLiteral("a"));
}

// Only activation state is read here and no pixel is picked, so this test does not require a
// window.
void TestSelectionService::setMode_activatesOnlyServicePresentations()
{
    _view_service->display_shape(make_box(0), QStringLiteral("a"));
    _view_service->display_plane(QStringLiteral("p"), Vec3{0, 0, 0}, Vec3{0, 0, 1});
    const Handle(AIS_InteractiveObject) a = _view_service->get_shape_info(QStringLiteral("a"))->ais_shape;
    const Handle(AIS_InteractiveObject) p = _view_service->get_plane_ais(QStringLiteral("p"));
    // A manipulator-like part: displayed straight into the context, with its owner's modes.
    Handle(AIS_Shape) part = new AIS_Shape(make_box(60));
    // The 0 is the selection mode to activate, whole-shape picking.
    _viewer->context->Display(part, AIS_Shaded, 0, Standard_False);
    Handle(AIS_Shape) idle_part = new AIS_Shape(make_box(90));
    // Selection mode -1 displays the object without activating any, so a later set_mode must not
    // switch one on.
    _viewer->context->Display(idle_part, AIS_Shaded, -1, Standard_False);

    // Nothing is active before the first activation.
    QVERIFY(active_modes(_viewer->context, a).isEmpty());

    _service->set_mode(SelectionMode::EDGE);
    QCOMPARE(_service->get_mode(), SelectionMode::EDGE);
    // AIS_Shape::SelectionMode turns a shape type into the integer the context stores: 0 for the
    // whole shape, 1 for vertices, 2 for edges, 4 for faces. The plane gets the same number as the
    // box.
    QCOMPARE(active_modes(_viewer->context, a), QList<int>{AIS_Shape::SelectionMode(TopAbs_EDGE)});
    QCOMPARE(active_modes(_viewer->context, p), QList<int>{AIS_Shape::SelectionMode(TopAbs_EDGE)});
    // The part keeps its own mode 0: set_mode leaves alone what the view service did not display.
    QCOMPARE(active_modes(_viewer->context, part), QList<int>{0});
    QVERIFY(active_modes(_viewer->context, idle_part).isEmpty());

    // A shape hidden while the mode changes comes back in the current mode.
    _view_service->set_shape_visibility(QStringLiteral("a"), false);
    _service->set_mode(SelectionMode::VERTEX);
    _view_service->set_shape_visibility(QStringLiteral("a"), true);
    QCOMPARE(active_modes(_viewer->context, a), QList<int>{AIS_Shape::SelectionMode(TopAbs_VERTEX)});
    QCOMPARE(active_modes(_viewer->context, part), QList<int>{0});
}

void TestSelectionService::setMode_rerunKeepsSelection()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    showTwoBoxesFromAbove();
    const QPoint a = _viewer->project(gp_Pnt(5, 5, 10));
    _service->select(a.x(), a.y(), _viewer->view, true);

    _view_service->display_shape(make_box(60), QStringLiteral("c"));
    // Needed to make "c" pickable. It passes over "a" as well, and activating that again must not
    // drop it from the selection.
    _service->set_mode(_service->get_mode());

    QCOMPARE(selectedIds(), QStringLiteral("a"));
    const QPoint c = _viewer->project(gp_Pnt(65, 5, 10));
    _service->move_to(c.x(), c.y(), _viewer->view, true);
    QCOMPARE(_service->get_hovered_shape_id(*_view_service), std::optional<QString>(QStringLiteral("c")));
}

void TestSelectionService::setEnabled_isOnlyAFlag()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    showTwoBoxesFromAbove();
    QVERIFY(_service->is_enabled());
    _service->set_enabled(false);
    QVERIFY(!_service->is_enabled());

    // Detection still works: a viewer in a point-picking mode relies on it.
    const Handle(AIS_InteractiveObject) a = _view_service->get_shape_info(QStringLiteral("a"))->ais_shape;
    // Mode 0 is still active although the flag is off, so a caller that wants picking to stop has
    // to check is_enabled itself.
    QCOMPARE(active_modes(_viewer->context, a), QList<int>{0});
    const QPoint pixel = _viewer->project(gp_Pnt(5, 5, 10));
    _service->move_to(pixel.x(), pixel.y(), _viewer->view, true);
    QCOMPARE(_service->get_hovered_shape_id(*_view_service), std::optional<QString>(QStringLiteral("a")));

    _service->set_enabled(true);
    QVERIFY(_service->is_enabled());
}

void TestSelectionService::hiddenShape_notPickedAndBackInCurrentMode_data()
{
    // Column names must match the QFETCH variables of the test. Each row lists the set_mode calls
    // made while the shape is hidden, in order, and whether its display mode changes in that time.
    QTest::addColumn<QList<SelectionMode>>("modes_while_hidden");
    QTest::addColumn<bool>("redrawn_while_hidden");
    // The baseline: hide and show with nothing in between.
    QTest::newRow("shown again") << QList<SelectionMode>{} << false;
    QTest::newRow("mode set again while hidden") << QList<SelectionMode>{SelectionMode::VOLUME} << false;
    QTest::newRow("mode changed while hidden") << QList<SelectionMode>{SelectionMode::SURFACE} << false;
    QTest::newRow("mode changed twice while hidden")
        << QList<SelectionMode>{SelectionMode::EDGE, SelectionMode::SURFACE} << false;
    QTest::newRow("display mode changed while hidden") << QList<SelectionMode>{} << true;
    QTest::newRow("pick and display mode changed while hidden") << QList<SelectionMode>{SelectionMode::SURFACE} << true;
}

void TestSelectionService::hiddenShape_notPickedAndBackInCurrentMode()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    QFETCH(QList<SelectionMode>, modes_while_hidden);
    QFETCH(bool, redrawn_while_hidden);
    showTwoBoxesFromAbove();
    const Handle(AIS_InteractiveObject) a = _view_service->get_shape_info(QStringLiteral("a"))->ais_shape;
    const QPoint on_a = _viewer->project(gp_Pnt(5, 5, 10));
    // Moves on every call, so each check reads a fresh detection and not one left over from before
    // the shape was hidden or shown.
    auto hovered = [&] {
        _service->move_to(on_a.x(), on_a.y(), _viewer->view, true);
        return _service->get_hovered_shape_id(*_view_service).value_or(QString());
    };

    _view_service->set_shape_visibility(QStringLiteral("a"), false);
    for (const SelectionMode mode : modes_while_hidden) {
        _service->set_mode(mode);
    }
    // A hidden shape is neither hovered nor selected.
    QCOMPARE(hovered(), QString());
    if (redrawn_while_hidden) {
        // Recomputes the hidden presentation, and its pick entities.
        _view_service->set_display_mode(DisplayMode::WIREFRAME);
        QCOMPARE(hovered(), QString());
    }
    _service->select(on_a.x(), on_a.y(), _viewer->view, true);
    QVERIFY(_service->get_selected_shapes().isEmpty());

    // Shown again, it is picked in the current mode, and in that mode alone.
    _view_service->set_shape_visibility(QStringLiteral("a"), true);
    // The count is checked and not the value, because the mode depends on the row: 0 for VOLUME, 4
    // for SURFACE. Two entries would mean that a mode from before or during hiding was still
    // active.
    QCOMPARE(active_modes(_viewer->context, a).size(), 1);
    QCOMPARE(hovered(), QStringLiteral("a"));
    _service->select(on_a.x(), on_a.y(), _viewer->view, true);
    // In the SURFACE rows a face is what gets picked, and it is still reported as its owning
    // shape.
    QCOMPARE(selectedIds(), QStringLiteral("a"));
}

void TestSelectionService::exclusions()
{
    _view_service->display_shape(make_box(0), QStringLiteral("grid"));
    _view_service->display_shape(make_box(30), QStringLiteral("shape"));
    const Handle(AIS_InteractiveObject) grid = _view_service->get_shape_info(QStringLiteral("grid"))->ais_shape;
    const Handle(AIS_InteractiveObject) shape = _view_service->get_shape_info(QStringLiteral("shape"))->ais_shape;
    _service->set_mode(SelectionMode::VOLUME);
    // Shows the mode was active first, so the empty lists below come from the exclusion.
    QCOMPARE(active_modes(_viewer->context, grid), QList<int>{0});

    // Excluding takes effect at once and holds through later activations.
    _service->exclude_from_selection(grid);
    // A repeated exclusion and a null handle are both accepted. Exclusions are not counted: the
    // single remove_excluded further down undoes both calls.
    _service->exclude_from_selection(grid);
    _service->exclude_from_selection(Handle(AIS_InteractiveObject)());
    QVERIFY(active_modes(_viewer->context, grid).isEmpty());
    _service->set_mode(SelectionMode::EDGE);
    QVERIFY(active_modes(_viewer->context, grid).isEmpty());
    QCOMPARE(active_modes(_viewer->context, shape), QList<int>{AIS_Shape::SelectionMode(TopAbs_EDGE)});

    // Released, it joins the next activation.
    _service->remove_excluded(grid);
    // Removing the exclusion activates nothing by itself; the set_mode that follows does.
    QVERIFY(active_modes(_viewer->context, grid).isEmpty());
    _service->set_mode(_service->get_mode());
    QCOMPARE(active_modes(_viewer->context, grid), QList<int>{AIS_Shape::SelectionMode(TopAbs_EDGE)});

    _service->exclude_from_selection(grid);
    _service->exclude_from_selection(shape);
    // Drops both exclusions in one call, again with effect only from the next set_mode.
    _service->clear_excluded();
    _service->set_mode(_service->get_mode());
    QCOMPARE(active_modes(_viewer->context, grid), QList<int>{AIS_Shape::SelectionMode(TopAbs_EDGE)});
    QCOMPARE(active_modes(_viewer->context, shape), QList<int>{AIS_Shape::SelectionMode(TopAbs_EDGE)});
}

void TestSelectionService::subshapeIndices_data()
{
    QTest::addColumn<SelectionMode>("mode");
    QTest::addColumn<QList<gp_Pnt>>("points");

    // Features next to the corner (10, 0, 10) of the box, which faces the iso camera.
    QTest::newRow("one edge") << SelectionMode::EDGE << QList<gp_Pnt>{gp_Pnt(5, 0, 10)};
    // The three edges that meet at the corner (10, 0, 10), each clicked 5 units away from it so
    // that the picks stay apart.
    QTest::newRow("three edges") << SelectionMode::EDGE
                                 << QList<gp_Pnt>{gp_Pnt(10, 5, 10), gp_Pnt(5, 0, 10), gp_Pnt(10, 0, 5)};
    QTest::newRow("one vertex") << SelectionMode::VERTEX << QList<gp_Pnt>{gp_Pnt(10, 0, 10)};
    QTest::newRow("two vertices") << SelectionMode::VERTEX << QList<gp_Pnt>{gp_Pnt(0, 0, 10), gp_Pnt(10, 0, 0)};
}

void TestSelectionService::subshapeIndices()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    QFETCH(SelectionMode, mode);
    QFETCH(QList<gp_Pnt>, points);
    // The same shape is displayed and later passed as the base. A second make_box(0) would have
    // equal geometry but sub-shapes of its own.
    const TopoDS_Shape base = make_box(0);
    _view_service->display_shape(base, QStringLiteral("base"));
    _view_service->display_shape(make_box(40), QStringLiteral("other"));
    _service->set_mode(mode);
    _view_service->set_projection(ViewDirection::ISO);
    _view_service->fit_all();
    const TopAbs_ShapeEnum type = mode == SelectionMode::EDGE ? TopAbs_EDGE : TopAbs_VERTEX;

    QList<int> expected;
    // The first pick replaces the selection and the others add to it, so all the points end up
    // selected together.
    bool replace = true;
    for (const gp_Pnt &point : points) {
        const QPoint pixel = _viewer->project(point);
        _service->select(pixel.x(), pixel.y(), _viewer->view, replace);
        replace = false;
        expected.append(index_through(base, type, point));
    }
    // A sub-shape of another shape is selected too, but is no index of the base.
    const QPoint other = _viewer->project(type == TopAbs_EDGE ? gp_Pnt(45, 0, 10) : gp_Pnt(50, 0, 10));
    _service->select(other.x(), other.y(), _viewer->view, false);
    // The service returns indices in ascending order, whatever the order of the clicks.
    std::sort(expected.begin(), expected.end());
    // A -1 would mean that a point in the data lies on no feature of the base, which is a mistake
    // in the row and not in the service.
    QVERIFY(!expected.contains(-1));

    const QList<TopoDS_Shape> subshapes = _service->get_selected_subshapes();
    // One more than the points, for the pick on the other box: the "three edges" row gives 4
    // sub-shapes but only 3 indices of the base.
    QCOMPARE(subshapes.size(), points.size() + 1);
    for (const TopoDS_Shape &subshape : subshapes) {
        QCOMPARE(subshape.ShapeType(), type);
    }
    const QList<int> indices =
        type == TopAbs_EDGE ? _service->get_selected_edge_indices(base) : _service->get_selected_vertex_indices(base);
    QCOMPARE(indices, expected);
    // The other kind of sub-shape is not selected; a null base has no indices.
    const QList<int> none =
        type == TopAbs_EDGE ? _service->get_selected_vertex_indices(base) : _service->get_selected_edge_indices(base);
    QVERIFY(none.isEmpty());
    QVERIFY(_service->get_selected_edge_indices(TopoDS_Shape()).isEmpty());
    // Each shape is listed once however many of its sub-shapes are selected, so four picked edges
    // still give two ids.
    QCOMPARE(selectedIds(), QStringLiteral("base,other"));
}

void TestSelectionService::noWindow_picksNothing()
{
    // Built without a window, unlike the fixture's viewer, so this test uses its own services. As
    // locals they are destroyed in reverse order, the viewer last.
    OcctTestViewer unbound(false);
    ViewService view_service(unbound.view, unbound.viewer, unbound.context);
    SelectionService service(unbound.context);
    view_service.display_shape(make_box(0), QStringLiteral("a"));
    service.set_mode(SelectionMode::VOLUME);
    view_service.fit_all();

    // A pixel pick on a view without a window would crash inside OCCT; it does nothing.
    service.move_to(200, 150, unbound.view, true);
    service.select(200, 150, unbound.view, true);
    // A null view must be ignored as well, both when adding and when replacing.
    service.select(200, 150, Handle(V3d_View)(), false);
    service.move_to(200, 150, Handle(V3d_View)(), true);
    QVERIFY(service.get_selected_shapes().isEmpty());
    QVERIFY(!service.get_hovered_shape_id(view_service));
    service.clear();

    // A service over a null context answers empty.
    SelectionService empty{Handle(AIS_InteractiveContext)()};
    empty.configure_selection_colors();
    empty.set_mode(SelectionMode::EDGE);
    // The mode is remembered even though there is no context to activate it in.
    QCOMPARE(empty.get_mode(), SelectionMode::EDGE);
    empty.select(1, 1, unbound.view, true);
    empty.clear();
    // A real object, so it is the missing context that is tested here and not a null handle.
    empty.exclude_from_selection(view_service.get_shape_info(QStringLiteral("a"))->ais_shape);
    QVERIFY(empty.get_selected_shapes().isEmpty());
    QVERIFY(empty.get_selected_subshapes().isEmpty());
    QVERIFY(empty.get_selected_edge_indices(make_box(0)).isEmpty());
    QVERIFY(!empty.get_hovered_shape_id(view_service));
}

// Supplies a main that creates the application object before any test runs. The class has Q_OBJECT
// in a source file, so the moc output has to be included below it.
QTEST_MAIN(TestSelectionService)
#include "test_selection_service.moc"
