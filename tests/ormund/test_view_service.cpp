// ViewService over a real OCCT viewer: display by id, id <-> presentation maps,
// erasure, visibility, planes, camera and the rendered image.
#include <support/occt_viewer.h>

#include <ormund/models/managed_shape.h>
#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <AIS_Shape.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>
#include <Graphic3d_Camera.hxx>
#include <TopoDS.hxx>

#include <QLineF>
#include <QTest>

#include <cmath>

#include <memory>

using namespace ormund;
using ormund::testing::OcctTestViewer;

namespace {

// Builds a cube with its lowest corner at the given point, so make_box(30) spans x from 30 to 40.
// The tests use offsets 0, 30 and 60, which keeps the boxes of one scene apart.
TopoDS_Shape make_box(double x, double y = 0.0, double z = 0.0, double size = 10.0)
{
    return BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), size, size, size).Shape();
}

/// Side of the square face shown for a plane, from its bounding box in the plane z = 0.
double plane_side(const Handle(AIS_InteractiveObject) & plane)
{
    // The object has to be an AIS_Shape: DownCast gives a null handle for any other type, and the
    // handle is dereferenced below.
    const Handle(AIS_Shape) shape = Handle(AIS_Shape)::DownCast(plane);
    Bnd_Box box;
    BRepBndLib::Add(shape->Shape(), box);
    double xmin, ymin, zmin, xmax, ymax, zmax;
    box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    // The x extent is the side only while the square's edges run along the axes. The box also
    // includes the shape's tolerance, so the value suits ratios between two sizes better than
    // exact comparison.
    return xmax - xmin;
}

} // namespace

// Qt Test runs init and cleanup around each test slot, and around each row of a data-driven one,
// so every test starts with an empty scene and can reuse ids such as "a" and "p". Tests act
// through _service and then check the result in the viewer's own context, view or image, which
// both objects share. A slot ending in _data supplies the rows for the slot of the same name.
class TestViewService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void displayShape_mapsIdsBothWays();
    void displayShape_sameIdReplacesPresentation();
    void displayShape_nullShapeShowsNothing();
    void erase_unknownIdsAreIgnored();
    void eraseAll_removesOnlyItsOwnPresentations();
    void visibility_hidesAndShows();
    void planes_displaySizeAndLookup();
    void planes_invalidNormalShowsNothing_data();
    void planes_invalidNormalShowsNothing();
    void planes_hugeNormalIsItsDirection_data();
    void planes_hugeNormalIsItsDirection();
    void selectShapes_selectsShapesAndPlanesInAnyMode();
    void displaySettings_applyToShownAndLaterShapes();
    void pan_followsThePointer_data();
    void pan_followsThePointer();
    void zoom_scalesAboutTheCentre();
    void fitAll_fillsTheViewWithAFlatScene();
    void rotation_turnsTheCamera();
    void noWindow_callsAreHarmless();
    void dump_shadedBoxIsDrawn();
    void backgroundColor_replacesGradient();

private:
    // Declared before _service so that implicit destruction, which runs in reverse order, also
    // drops the service first.
    std::unique_ptr<OcctTestViewer> _viewer;
    std::unique_ptr<ViewService> _service;
};

void TestViewService::init()
{
    _viewer = std::make_unique<OcctTestViewer>();
    _service = std::make_unique<ViewService>(_viewer->view, _viewer->viewer, _viewer->context);
}

void TestViewService::cleanup()
{
    // The service works on the viewer's view and context, so it goes first, while they still
    // exist.
    _service.reset();
    _viewer.reset();
}

void TestViewService::displayShape_mapsIdsBothWays()
{
    // A successful display returns the id it was given, wrapped in an optional; a refused one
    // returns an empty optional.
    QCOMPARE(_service->display_shape(make_box(0), QStringLiteral("a")), std::optional<QString>(QStringLiteral("a")));
    QCOMPARE(_service->display_shape(make_box(30), QStringLiteral("b"), Color{1.0, 0.0, 0.0}, false),
             std::optional<QString>(QStringLiteral("b")));

    QCOMPARE(_service->get_shape_count(), 2);
    // The list comparison depends on order: "a" has to come before "b".
    QCOMPARE(_service->get_all_shapes().keys(), (QList<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    const std::optional<ShapeInfo> info = _service->get_shape_info(QStringLiteral("b"));
    QVERIFY(info);
    QVERIFY(!info->ais_shape.IsNull());
    QVERIFY(_viewer->context->IsDisplayed(info->ais_shape));
    // The offset of 30 is part of the box's geometry, so the presentation must not carry a
    // transformation of its own on top of it.
    QVERIFY(!info->ais_shape->HasTransformation());
    QCOMPARE(info->color, std::optional<Color>(Color{1.0, 0.0, 0.0}));
    QCOMPARE(_service->get_shape_id_for_ais_shape(info->ais_shape), std::optional<QString>(QStringLiteral("b")));
    QVERIFY(!_service->get_shape_info(QStringLiteral("missing")));

    // An object shown in the context by someone else (a manipulator's part) has no id.
    Handle(AIS_Shape) foreign = new AIS_Shape(make_box(60));
    _viewer->context->Display(foreign, Standard_False);
    QVERIFY(!_service->get_shape_id_for_ais_shape(foreign));
    // A null handle is a valid question too, and gets the same answer as a foreign object.
    QVERIFY(!_service->get_shape_id_for_ais_shape(Handle(AIS_InteractiveObject)()));
}

void TestViewService::displayShape_sameIdReplacesPresentation()
{
    _service->display_shape(make_box(0), QStringLiteral("a"));
    // Holding this handle keeps the first presentation alive after its replacement, so its status
    // and id can still be queried below.
    const Handle(AIS_Shape) first = _service->get_shape_info(QStringLiteral("a"))->ais_shape;
    const TopoDS_Shape second_shape = make_box(30);

    QVERIFY(_service->display_shape(second_shape, QStringLiteral("a")));

    const ShapeInfo info = *_service->get_shape_info(QStringLiteral("a"));
    QVERIFY(info.ais_shape != first);
    // IsSame compares the underlying shape and its location, so this holds only if the service
    // kept the shape it was given and not a geometric copy.
    QVERIFY(info.shape.IsSame(second_shape));
    QCOMPARE(_service->get_shape_count(), 1);
    // None means the context no longer knows the object at all; a presentation that was only
    // hidden would report Erased.
    QCOMPARE(_viewer->context->DisplayStatus(first), PrsMgr_DisplayStatus_None);
    QVERIFY(!_service->get_shape_id_for_ais_shape(first));
    QCOMPARE(_service->get_shape_id_for_ais_shape(info.ais_shape), std::optional<QString>(QStringLiteral("a")));
}

void TestViewService::displayShape_nullShapeShowsNothing()
{
    _service->display_shape(make_box(0), QStringLiteral("a"));
    const Handle(AIS_Shape) shown = _service->get_shape_info(QStringLiteral("a"))->ais_shape;

    // The id is already in use here: the null shape has to be refused before the presentation
    // under "a" is replaced or removed.
    QVERIFY(!_service->display_shape(TopoDS_Shape(), QStringLiteral("a")));
    QVERIFY(!_service->display_shape(TopoDS_Shape(), QStringLiteral("b")));
    // An empty id is refused even though the shape itself is valid.
    QVERIFY(!_service->display_shape(make_box(0), QString()));

    QCOMPARE(_service->get_shape_count(), 1);
    // Comparing handles, not just the count, proves that the refused calls did not rebuild the
    // presentation of "a".
    QCOMPARE(_service->get_shape_info(QStringLiteral("a"))->ais_shape, shown);
    QVERIFY(_viewer->context->IsDisplayed(shown));
}

void TestViewService::erase_unknownIdsAreIgnored()
{
    // One shape and one plane, so that each erase function can be tried with an id that exists but
    // belongs to the other kind.
    _service->display_shape(make_box(0), QStringLiteral("a"));
    _service->display_plane(QStringLiteral("p"), Vec3{0, 0, 0}, Vec3{0, 0, 1});
    const Handle(AIS_Shape) shape = _service->get_shape_info(QStringLiteral("a"))->ais_shape;
    const Handle(AIS_InteractiveObject) plane = _service->get_plane_ais(QStringLiteral("p"));

    // Ids of the other kind, and ids nobody shows, change nothing.
    _service->erase_shape(QStringLiteral("p"), false);
    _service->erase_plane(QStringLiteral("a"), false);
    _service->erase_shape(QStringLiteral("missing"));
    _service->erase_plane(QStringLiteral("missing"), true);
    QVERIFY(_viewer->context->IsDisplayed(shape));
    QVERIFY(_viewer->context->IsDisplayed(plane));

    _service->erase_shape(QStringLiteral("a"), false);
    _service->erase_plane(QStringLiteral("p"), false);
    QCOMPARE(_viewer->context->DisplayStatus(shape), PrsMgr_DisplayStatus_None);
    QCOMPARE(_viewer->context->DisplayStatus(plane), PrsMgr_DisplayStatus_None);
    QCOMPARE(_service->get_shape_count(), 0);
    QVERIFY(_service->get_plane_ais(QStringLiteral("p")).IsNull());
    // The reverse lookup has to forget the presentation as well, although the test still holds a
    // live handle to it.
    QVERIFY(!_service->get_shape_id_for_ais_shape(shape));
}

void TestViewService::eraseAll_removesOnlyItsOwnPresentations()
{
    _service->display_shape(make_box(0), QStringLiteral("a"));
    _service->display_shape(make_box(30), QStringLiteral("b"));
    // Hides "b" before the bulk erase, so that the erase also meets a presentation that is in the
    // context but not on screen.
    _service->set_shape_visibility(QStringLiteral("b"), false);
    _service->display_plane(QStringLiteral("p"), Vec3{0, 0, 0}, Vec3{0, 0, 1});
    // The handles are taken now because the ids no longer resolve once everything is erased.
    const Handle(AIS_Shape) a = _service->get_shape_info(QStringLiteral("a"))->ais_shape;
    const Handle(AIS_Shape) b = _service->get_shape_info(QStringLiteral("b"))->ais_shape;
    const Handle(AIS_InteractiveObject) p = _service->get_plane_ais(QStringLiteral("p"));
    // Displayed directly in the context and unknown to the service, so erase_all has to go by its
    // own records and not empty the whole context.
    Handle(AIS_Shape) foreign = new AIS_Shape(make_box(60));
    _viewer->context->Display(foreign, Standard_False);

    _service->erase_all();

    // Removed from the context, not merely hidden; hidden ones included.
    QCOMPARE(_viewer->context->DisplayStatus(a), PrsMgr_DisplayStatus_None);
    QCOMPARE(_viewer->context->DisplayStatus(b), PrsMgr_DisplayStatus_None);
    QCOMPARE(_viewer->context->DisplayStatus(p), PrsMgr_DisplayStatus_None);
    QVERIFY(_viewer->context->IsDisplayed(foreign));
    QCOMPARE(_service->get_shape_count(), 0);
    QVERIFY(_service->get_all_shapes().isEmpty());
    QVERIFY(_service->get_plane_ais(QStringLiteral("p")).IsNull());
    QVERIFY(!_service->get_shape_id_for_ais_shape(a));
}

void TestViewService::visibility_hidesAndShows()
{
    _service->display_shape(make_box(0), QStringLiteral("a"));
    _service->display_plane(QStringLiteral("p"), Vec3{0, 0, 0}, Vec3{0, 0, 1});
    const Handle(AIS_Shape) a = _service->get_shape_info(QStringLiteral("a"))->ais_shape;
    const Handle(AIS_InteractiveObject) p = _service->get_plane_ais(QStringLiteral("p"));
    QVERIFY(_service->is_shape_visible(QStringLiteral("a")));
    QVERIFY(!_service->is_shape_visible(QStringLiteral("missing")));

    _service->set_shape_visibility(QStringLiteral("a"), false);
    // The same call takes plane ids too, although planes are left out of the shape lookup and the
    // shape count.
    _service->set_shape_visibility(QStringLiteral("p"), false, false);
    _service->set_shape_visibility(QStringLiteral("missing"), false);
    QVERIFY(!_service->is_shape_visible(QStringLiteral("a")));
    QVERIFY(!_service->is_shape_visible(QStringLiteral("p")));
    // Erased is the hidden state: the context keeps the object, so it can be shown again without
    // being rebuilt.
    QCOMPARE(_viewer->context->DisplayStatus(a), PrsMgr_DisplayStatus_Erased);
    QCOMPARE(_viewer->context->DisplayStatus(p), PrsMgr_DisplayStatus_Erased);
    QVERIFY(!_service->get_shape_info(QStringLiteral("a"))->visible);
    // Hiding leaves the id mapping in place; only erasing removes it.
    QCOMPARE(_service->get_shape_id_for_ais_shape(a), std::optional<QString>(QStringLiteral("a")));

    _service->set_shape_visibility(QStringLiteral("a"), true);
    _service->set_shape_visibility(QStringLiteral("p"), true);
    QVERIFY(_service->is_shape_visible(QStringLiteral("a")));
    QVERIFY(_viewer->context->IsDisplayed(a));
    QVERIFY(_viewer->context->IsDisplayed(p));
}

void TestViewService::planes_displaySizeAndLookup()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    _service->display_shape(make_box(0), QStringLiteral("a"));
    // The normal has length 2: it gives a direction and need not be a unit vector.
    QVERIFY(_service->display_plane(QStringLiteral("p"), Vec3{5, 5, 0}, Vec3{0, 0, 2}));
    const Handle(AIS_InteractiveObject) plane = _service->get_plane_ais(QStringLiteral("p"));
    QVERIFY(!plane.IsNull());
    QCOMPARE(_service->get_shape_id_for_ais_shape(plane), std::optional<QString>(QStringLiteral("p")));
    // Planes are not shapes.
    QVERIFY(!_service->get_shape_info(QStringLiteral("p")));
    QCOMPARE(_service->get_shape_count(), 1);

    // The plane does not count in the fit, and follows the view scale afterwards.
    _service->fit_all();
    // Plane sizes follow the view only when this is called, so it comes after the fit to give a
    // baseline for the comparison below.
    _service->update_plane_display_sizes();
    const double fitted = plane_side(plane);
    double width = 0.0;
    double height = 0.0;
    _viewer->view->Size(width, height);
    // Size gives the visible extent in model units. The space diagonal of the box is about 17.3,
    // so a view framed on the box alone stays well under 40.
    QVERIFY2(std::max(width, height) < 40.0, "the fit must frame the 10 mm box, not the plane");
    _service->zoom(0.5);
    _service->update_plane_display_sizes();
    // Zooming by 0.5 doubles the visible extent, so the side should roughly double as well; 1.9
    // leaves room for the tolerance included in the measured size.
    QVERIFY(plane_side(plane) > 1.9 * fitted);
    // The resize keeps the same presentation object, so handles held elsewhere stay valid.
    QCOMPARE(_service->get_plane_ais(QStringLiteral("p")), plane);

    // A second plane display under the same id replaces the first.
    QVERIFY(_service->display_plane(QStringLiteral("p"), Vec3{0, 0, 0}, Vec3{1, 0, 0}));
    QVERIFY(_service->get_plane_ais(QStringLiteral("p")) != plane);
    QCOMPARE(_viewer->context->DisplayStatus(plane), PrsMgr_DisplayStatus_None);
}

// Each row spoils just one of the two vectors and keeps the other usable, so a refusal can be put
// down to that one input.
void TestViewService::planes_invalidNormalShowsNothing_data()
{
    QTest::addColumn<Vec3>("origin");
    QTest::addColumn<Vec3>("normal");
    QTest::newRow("zero normal") << Vec3{0, 0, 0} << Vec3{0, 0, 0};
    QTest::newRow("nan origin") << Vec3{std::nan(""), 0, 0} << Vec3{0, 0, 1};
    // One infinite component is enough for a refusal, even next to a finite non-zero one.
    QTest::newRow("infinite normal") << Vec3{0, 0, 0} << Vec3{0, HUGE_VAL, 1};
    // This origin is finite, so a check for NaN and infinity alone would let it through.
    QTest::newRow("origin beyond the model limit") << Vec3{0, 1e300, 0} << Vec3{0, 0, 1};
}

void TestViewService::planes_invalidNormalShowsNothing()
{
    QFETCH(Vec3, origin);
    QFETCH(Vec3, normal);
    QVERIFY(!_service->display_plane(QStringLiteral("p"), origin, normal));
    QVERIFY(_service->get_plane_ais(QStringLiteral("p")).IsNull());
}

// These lengths are representable but their squares are not: 1e200 squared would be 1e400, above
// the largest double of about 1.8e308. The direction therefore cannot come from a plain sum of
// squares.
void TestViewService::planes_hugeNormalIsItsDirection_data()
{
    QTest::addColumn<Vec3>("normal");
    QTest::addColumn<Vec3>("direction");
    // About 0.7071, the x and y components of the unit vector halfway between the two axes.
    const double h = std::sqrt(0.5);
    QTest::newRow("1e200 along x") << Vec3{1e200, 0, 0} << Vec3{1, 0, 0};
    QTest::newRow("-1e300 along z") << Vec3{0, 0, -1e300} << Vec3{0, 0, -1};
    QTest::newRow("1e300 along x and y") << Vec3{1e300, 1e300, 0} << Vec3{h, h, 0};
    // The opposite extreme: 1e-300 squared underflows to 0, so a plain length test would take this
    // for a zero normal.
    QTest::newRow("1e-300 along y") << Vec3{0, 1e-300, 0} << Vec3{0, 1, 0};
}

void TestViewService::planes_hugeNormalIsItsDirection()
{
    QFETCH(Vec3, normal);
    QFETCH(Vec3, direction);
    QVERIFY(_service->display_plane(QStringLiteral("p"), Vec3{1, 2, 3}, normal));
    const Handle(AIS_Shape) plane = Handle(AIS_Shape)::DownCast(_service->get_plane_ais(QStringLiteral("p")));
    QVERIFY(!plane.IsNull());
    // The adaptor applies the face's location, so the plane comes out in world coordinates however
    // the face was placed.
    const gp_Pln shown = BRepAdaptor_Surface(TopoDS::Face(plane->Shape())).Plane();
    const gp_Dir axis = shown.Axis().Direction();
    // The angle limit is 1e-12 radians. IsParallel also holds for opposite directions, so this
    // compares the line of the normal, not its sense.
    QVERIFY2(axis.IsParallel(gp_Dir(direction.x, direction.y, direction.z), 1e-12),
             qPrintable(QStringLiteral("%1 %2 %3").arg(axis.X()).arg(axis.Y()).arg(axis.Z())));
    // Any point of the plane would satisfy a correct placement, so the check is that the plane
    // passes within 1e-9 of the requested origin.
    QVERIFY(shown.Contains(gp_Pnt(1, 2, 3), 1e-9));
}

void TestViewService::selectShapes_selectsShapesAndPlanesInAnyMode()
{
    // Uses the same context as the view service, so it reads back exactly what select_shapes
    // selected there.
    SelectionService selection(_viewer->context);
    _service->display_shape(make_box(0), QStringLiteral("a"));
    _service->display_shape(make_box(30), QStringLiteral("b"));
    _service->display_plane(QStringLiteral("p"), Vec3{0, 0, 0}, Vec3{0, 0, 1});
    // Edge picking is switched on first, to show that whole objects can be selected by id while
    // the user picks sub-shapes.
    selection.set_mode(SelectionMode::EDGE);

    _service->select_shapes({QStringLiteral("a"), QStringLiteral("p"), QStringLiteral("missing")});
    QList<QString> ids;
    // Translates the selection back to ids. An object without an id becomes an empty string, which
    // makes the comparison below fail instead of being skipped.
    for (const Handle(AIS_InteractiveObject) & object : selection.get_selected_shapes()) {
        ids.append(_service->get_shape_id_for_ais_shape(object).value_or(QString()));
    }
    QCOMPARE(ids, (QList<QString>{QStringLiteral("a"), QStringLiteral("p")}));
    // The pick mode of the presentations is left as it was.
    TColStd_ListOfInteger modes;
    _viewer->context->ActivatedModes(_service->get_shape_info(QStringLiteral("a"))->ais_shape, modes);
    // Exactly one active mode: selecting the whole object must not leave whole-object picking
    // switched on beside edge picking.
    QCOMPARE(modes.Extent(), 1);
    QCOMPARE(modes.First(), AIS_Shape::SelectionMode(TopAbs_EDGE));

    // A new call replaces the earlier selection: "a" and "p" have to be gone, not joined by "b".
    _service->select_shapes({QStringLiteral("b")});
    QCOMPARE(selection.get_selected_shapes().size(), 1);
    QCOMPARE(selection.get_selected_shapes().constFirst(),
             Handle(AIS_InteractiveObject)(_service->get_shape_info(QStringLiteral("b"))->ais_shape));

    // An empty list is the way to clear the selection.
    _service->select_shapes({});
    QVERIFY(selection.get_selected_shapes().isEmpty());
}

void TestViewService::displaySettings_applyToShownAndLaterShapes()
{
    _service->display_shape(make_box(0), QStringLiteral("a"));
    _service->display_plane(QStringLiteral("p"), Vec3{0, 0, 0}, Vec3{0, 0, 1});
    const Handle(AIS_InteractiveObject) plane = _service->get_plane_ais(QStringLiteral("p"));
    // Read before the global setting changes, as the reference for showing that planes are not
    // touched by it.
    const double plane_transparency = plane->Transparency();

    _service->set_display_mode(DisplayMode::WIREFRAME);
    _service->set_global_transparency(0.4);
    // Displayed after both settings were made, so "b" checks that they are remembered while "a"
    // checks that they reach shapes already shown.
    _service->display_shape(make_box(30), QStringLiteral("b"));
    for (const QString &id : {QStringLiteral("a"), QStringLiteral("b")}) {
        const Handle(AIS_Shape) ais = _service->get_shape_info(id)->ais_shape;
        QCOMPARE(ais->DisplayMode(), int(AIS_WireFrame));
        // 0.4 has no exact binary form, so a small tolerance is allowed; the limits 0 and 1 are
        // compared exactly further down.
        QVERIFY(std::abs(ais->Transparency() - 0.4) < 1e-6);
    }
    // Planes keep their own look.
    QCOMPARE(plane->Transparency(), plane_transparency);

    _service->set_display_mode(DisplayMode::BOTH);
    // Out of range on purpose: 1.5 is limited to 1.0, as the check below expects.
    _service->set_global_transparency(1.5, false);
    const Handle(AIS_Shape) a = _service->get_shape_info(QStringLiteral("a"))->ais_shape;
    // BOTH is no display mode of its own in the context: it is the shaded mode with face
    // boundaries drawn on top.
    QCOMPARE(a->DisplayMode(), int(AIS_Shaded));
    QVERIFY(a->Attributes()->FaceBoundaryDraw());
    QCOMPARE(a->Transparency(), 1.0);

    // NaN has to be ignored, so the transparency stays at the 1.0 set before.
    _service->set_global_transparency(std::nan(""));
    QCOMPARE(a->Transparency(), 1.0);
    _service->set_global_transparency(0.0);
    QCOMPARE(a->Transparency(), 0.0);
}

// The two rows have opposite signs on both axes, so a swapped or mirrored axis fails in either
// direction.
void TestViewService::pan_followsThePointer_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::newRow("right and down") << 40 << 25;
    QTest::newRow("left and up") << -30 << -15;
}

void TestViewService::pan_followsThePointer()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    QFETCH(int, dx);
    QFETCH(int, dy);
    _service->display_shape(make_box(0), QStringLiteral("a"));
    _service->set_projection(ViewDirection::ISO);
    _service->fit_all();
    // A corner of the box serves as the tracked point; its position in the model is fixed, so any
    // shift on screen comes from the camera.
    const gp_Pnt corner(10, 0, 10);
    const QPoint before = _viewer->project(corner);

    _service->pan(dx, dy);

    const QPoint moved = _viewer->project(corner) - before;
    // The scene has to move with the pointer: pan(40, 25) shifts the corner by (40, 25) pixels.
    // One pixel of slack covers rounding to whole pixels in both projections.
    QVERIFY2(std::abs(moved.x() - dx) <= 1 && std::abs(moved.y() - dy) <= 1,
             qPrintable(QStringLiteral("moved by (%1, %2)").arg(moved.x()).arg(moved.y())));
}

void TestViewService::fitAll_fillsTheViewWithAFlatScene()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    // A square in the plane z = 0, seen along its normal.
    const TopoDS_Shape bottom = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 0.0, 10.0, 0.0, 10.0).Shape();
    _service->display_shape(bottom, QStringLiteral("a"));
    _service->set_projection(ViewDirection::TOP);
    _service->fit_all();

    // Seen from the top the scene has no depth, and the fit must not let the camera distance
    // collapse to zero with it.
    QVERIFY(_viewer->view->Camera()->Distance() > 0.0);
    // The length in pixels of one 10-unit edge, a measure of how far the fit really enlarged the
    // square.
    const double side = QLineF(_viewer->project(gp_Pnt(0, 0, 0)), _viewer->project(gp_Pnt(10, 0, 0))).length();
    QVERIFY2(side > 200.0, qPrintable(QString::number(side)));
}

void TestViewService::zoom_scalesAboutTheCentre()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    _service->display_shape(make_box(0), QStringLiteral("a"));
    _service->set_projection(ViewDirection::TOP);
    _service->fit_all();
    // Measures an edge of the top face, at z = 10, in pixels. The same edge is measured after each
    // zoom, so the ratio of two lengths is the scale factor.
    const double before = QLineF(_viewer->project(gp_Pnt(0, 0, 10)), _viewer->project(gp_Pnt(10, 0, 10))).length();

    _service->zoom(1.2);
    const double zoomed_in = QLineF(_viewer->project(gp_Pnt(0, 0, 10)), _viewer->project(gp_Pnt(10, 0, 10))).length();
    // The end points are rounded to whole pixels, so the ratio is only close to 1.2; 0.03 covers
    // that.
    QVERIFY2(std::abs(zoomed_in / before - 1.2) < 0.03, qPrintable(QString::number(zoomed_in / before)));

    // Zero and negative factors have no meaning as a scale and must leave the view unchanged.
    _service->zoom(0.0);
    _service->zoom(-2.0);
    const double unchanged = QLineF(_viewer->project(gp_Pnt(0, 0, 10)), _viewer->project(gp_Pnt(10, 0, 10))).length();
    QCOMPARE(unchanged, zoomed_in);
}

void TestViewService::rotation_turnsTheCamera()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    _service->display_shape(make_box(0), QStringLiteral("a"));
    _service->setup_initial_view();
    const gp_Dir before = _viewer->view->Camera()->Direction();

    // Sets the point the drag is measured from, so it has to come before rotate. The drag here is
    // 60 pixels to the right.
    _service->start_rotation(200, 150);
    _service->rotate(260, 150);

    // The view direction has to turn by more than 1e-3 radians, which rules out mere rounding
    // noise.
    QVERIFY(!_viewer->view->Camera()->Direction().IsEqual(before, 1e-3));
}

void TestViewService::noWindow_callsAreHarmless()
{
    // A separate viewer without a window, used instead of the fixture's own. The service is
    // declared after it and so is destroyed before it.
    OcctTestViewer unbound(false);
    ViewService service(unbound.view, unbound.viewer, unbound.context);
    // Confirms the premise: were a window bound, the calls below would prove nothing.
    QVERIFY(!unbound.view->IfWindow());

    service.must_be_resized();
    service.redraw();
    service.setup_initial_view();
    // Displaying works without a window, because presentations are registered in the context and
    // not in the view.
    QVERIFY(service.display_shape(make_box(0), QStringLiteral("a")));
    QVERIFY(service.display_plane(QStringLiteral("p"), Vec3{0, 0, 0}, Vec3{0, 0, 1}));
    service.fit_all();
    service.update_plane_display_sizes();
    service.zoom(1.2);
    service.set_projection(ViewDirection::FRONT);
    service.set_projection_type(ProjectionType::PERSPECTIVE);
    service.set_display_mode(DisplayMode::BOTH);
    service.set_background_color(Color{1, 1, 1});
    service.set_background_gradient(Color{1, 1, 1}, Color{0, 0, 0}, Aspect_GradientFillMethod_Vertical);
    service.set_global_transparency(0.3);
    service.select_shapes({QStringLiteral("a")});
    service.set_shape_visibility(QStringLiteral("a"), false);

    // Camera drags need pixels: without a window they leave the camera alone.
    const gp_Pnt eye = unbound.view->Camera()->Eye();
    service.pan(20, 20);
    service.start_rotation(10, 10);
    service.rotate(50, 50);
    QVERIFY(unbound.view->Camera()->Eye().IsEqual(eye, 1e-9));

    service.erase_all();
    QCOMPARE(service.get_shape_count(), 0);

    // A service over null handles does nothing.
    ViewService empty({}, {}, {});
    // With no context to show anything in, displaying reports failure through the return value;
    // the other calls simply return.
    QVERIFY(!empty.display_shape(make_box(0), QStringLiteral("a")));
    QVERIFY(!empty.display_plane(QStringLiteral("p"), Vec3{0, 0, 0}, Vec3{0, 0, 1}));
    empty.redraw();
    empty.fit_all();
    empty.zoom(2.0);
    empty.pan(1, 1);
    empty.erase_all();
    empty.select_shapes({QStringLiteral("a")});
    QVERIFY(empty.get_context().IsNull());
}

void TestViewService::dump_shadedBoxIsDrawn()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    // A plain black background gives a known reference colour, and the orange of the box stays
    // distinct from it under shading.
    _service->set_background_color(Color{0.0, 0.0, 0.0});
    _service->display_shape(make_box(0), QStringLiteral("a"), Color{0.9, 0.3, 0.1});
    _service->set_display_mode(DisplayMode::SHADED);
    _service->set_projection(ViewDirection::ISO);
    _service->fit_all();

    const QImage image = _viewer->dump();
    QVERIFY(!image.isNull());
    // The centre of the box lies inside its outline from any direction, so the pixel there shows
    // one of its faces.
    const QPoint centre = _viewer->project(gp_Pnt(5, 5, 5));
    // Guards the pixel reads below, which need a position inside the image.
    QVERIFY(QRect(QPoint(0, 0), image.size()).contains(centre));
    // Near the image corner, away from the centred box, so this samples pure background.
    const QColor background = image.pixelColor(2, 2);
    QVERIFY2(!ormund::testing::colors_differ(background, Qt::black), qPrintable(background.name()));
    QVERIFY2(ormund::testing::colors_differ(image.pixelColor(centre), background),
             qPrintable(image.pixelColor(centre).name()));
}

void TestViewService::backgroundColor_replacesGradient()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    _service->set_background_gradient(Color{1, 0, 0}, Color{0, 0, 1}, Aspect_GradientFillMethod_Vertical);
    QImage image = _viewer->dump();
    // Rows 1 and height - 2 lie one pixel inside the top and bottom edges, close to the two ends
    // of the gradient.
    QVERIFY(ormund::testing::colors_differ(image.pixelColor(1, 1), image.pixelColor(1, image.height() - 2)));
    // Vertical: the first colour at the top, the second at the bottom.
    QVERIFY2(!ormund::testing::colors_differ(image.pixelColor(1, 1), Qt::red, 32),
             qPrintable(image.pixelColor(1, 1).name()));
    QVERIFY2(!ormund::testing::colors_differ(image.pixelColor(1, image.height() - 2), Qt::blue, 32),
             qPrintable(image.pixelColor(1, image.height() - 2).name()));

    // Green is neither end of the gradient, so any trace of the old background would show up as a
    // different colour.
    _service->set_background_color(Color{0, 1, 0});
    image = _viewer->dump();
    // Samples the top, the bottom and the middle of the right side, where a gradient left in place
    // would give red, blue and a blend of both.
    for (const QPoint &corner :
         {QPoint(1, 1), QPoint(1, image.height() - 2), QPoint(image.width() - 2, image.height() / 2)}) {
        QVERIFY2(!ormund::testing::colors_differ(image.pixelColor(corner), Qt::green),
                 qPrintable(image.pixelColor(corner).name()));
    }
}

// Supplies main, which creates the application object and runs the slots. The moc file has to be
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestViewService)
#include "test_view_service.moc"
