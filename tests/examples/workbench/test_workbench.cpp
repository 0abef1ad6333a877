// The example host's wiring: registry to viewport, bars to viewport, selection to the
// fillet prompt and the prompt's record back to the registry.
#include "workbench_window.h"

#include <ormund/enums.h>
#include <ormund/services/view_service.h>
#include <tessaly/managers/figure_registry.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/edge_blend_prompt.h>
#include <tessaly/widgets/figure_inspector.h>
#include <tessaly/widgets/pick_bar.h>
#include <tessaly/widgets/shape_inspector.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>
#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/triad_manipulator.h>

#include <support/pixels.h>

#include "workbench_test_support.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <AIS_Shape.hxx>
#include <V3d_View.hxx>

namespace {

using workbench_test::drag_arrow;
using workbench_test::shown_width;

// Qt Test runs init() and cleanup() around each of these slots, so each one works on a freshly
// built window and no selection, mode or undo step carries over. The window opens with a demo
// scene; a test that compares exact counts or lists either clears the registry first or measures
// against counts taken beforehand. The tests drive the host with synthetic mouse and key events
// and then read the result back from the registries and the view services, the record and the
// picture being checked separately.
class TestWorkbench : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void shows_the_registry_shapes();
    void pick_bar_sets_the_viewport_mode();
    void fillet_prompt_applies_to_the_selected_shape();
    void inspector_edits_the_selected_shape();
    void sketch_canvas_beside_the_viewport();
    void sketch_tools_draw_each_figure();
    void draws_a_polyline_into_the_registry();
    void edits_the_selected_polyline();
    void moves_the_selected_shape();
    void figure_inspector_edits_the_selected_figure();
    void figure_inspector_refuses_an_unbuildable_edit();
    void undo_follows_the_focus();

private:
    // Owns the whole host under test. Registries, viewport, actions and prompts are reached
    // through it as raw pointers, so such a pointer is good only within the test that fetched it.
    std::unique_ptr<WorkbenchWindow> _window;
};

// A failure or skip in here keeps the test function from running, so the tests use the viewport
// without checking it again.
void TestWorkbench::init()
{
    _window = std::make_unique<WorkbenchWindow>();
    _window->show();
    QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    if (!_window->viewport())
        QSKIP("no viewer on this display");
    // Exposure of the top-level window does not yet mean that the viewer is attached to its native
    // window. The wait runs the event loop until it is, because the tests turn model points into
    // pixels through this view and click there.
    const Handle(V3d_View) view = _window->viewport()->get_view();
    QTRY_VERIFY(!view->Window().IsNull());
}

void TestWorkbench::cleanup()
{
    // Destroys the window between tests rather than at exit, while the application object still
    // exists.
    _window.reset();
}

void TestWorkbench::shows_the_registry_shapes()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    const auto view_service = _window->viewport()->get_view_service();
    // Keeps the loop below from passing on an empty registry.
    QVERIFY(registry->shape_count() >= 2);
    for (const ormund::ManagedShapePtr &shape : registry->get_all_shapes()) {
        // Planes are looked up through a call of their own in the view service; the other shapes
        // are found by their shape info.
        if (shape->shape_type == ormund::ShapeType::PLANE)
            QVERIFY2(!view_service->get_plane_ais(shape->shape_id).IsNull(), qPrintable(shape->shape_id));
        else
            QVERIFY2(view_service->get_shape_info(shape->shape_id).has_value(), qPrintable(shape->shape_id));
    }
}

void TestWorkbench::pick_bar_sets_the_viewport_mode()
{
    auto *pick_bar = _window->findChild<tessaly::PickBar *>();
    QVERIFY(pick_bar);
    // Two different modes are set in turn, so at least one of the calls is a real change whatever
    // mode the viewport started in.
    pick_bar->set_mode(ormund::SelectionMode::EDGE);
    QCOMPARE(_window->viewport()->get_selection_mode(), ormund::SelectionMode::EDGE);
    pick_bar->set_mode(ormund::SelectionMode::VOLUME);
    QCOMPARE(_window->viewport()->get_selection_mode(), ormund::SelectionMode::VOLUME);
}

void TestWorkbench::fillet_prompt_applies_to_the_selected_shape()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::SolidViewport *viewport = _window->viewport();
    // With the demo scene gone, the count of 1 at the end can only be the fillet.
    registry->clear();
    const std::optional<QString> box_id = registry->create_box();
    QVERIFY(box_id);
    viewport->fit_all();

    // Select the box with a click on its top face.
    const ormund::BoxProperties box;
    // A default BoxProperties supplies the sizes of the box that create_box() makes without
    // arguments. The middle of its top face is half the width, half the depth and the full height.
    // The pixel holds only for the current camera, hence the fit_all() before it.
    const QPoint top =
        tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(box.width / 2, box.depth / 2, box.height));
    QTest::mouseMove(viewport, top);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, top);
    // The shape manipulator shown on the box gives way to the edge picks.
    _window->findChild<QAction *>(QStringLiteral("move_rotate"))->trigger();
    auto *gizmo = viewport->findChild<tessaly::TriadManipulator *>();
    // The manipulator has to be seen on first; otherwise the later check that it is hidden would
    // prove nothing.
    QVERIFY(gizmo && gizmo->is_visible());

    auto *action = _window->findChild<QAction *>(QStringLiteral("apply_fillet"));
    QVERIFY(action);
    action->trigger();
    // Looked up only after the trigger, since the action is what opens the prompt, and it does so
    // for the shape selected by the click above.
    auto *prompt = _window->findChild<tessaly::EdgeBlendPrompt *>();
    QVERIFY2(prompt, "the prompt opens for the selected box");
    QVERIFY(prompt->isVisible());
    QVERIFY(!gizmo->is_visible());
    QCOMPARE(viewport->get_selection_mode(), ormund::SelectionMode::EDGE);

    // Ok is pressed with no edge picked by the test, so the prompt's record goes to the registry
    // as the prompt set it up.
    prompt->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();

    // The box is taken into the fillet as its only component and no longer counts by itself: one
    // top-level shape remains, not two, and the box keeps its id inside it.
    QCOMPARE(registry->shape_count(), 1);
    const ormund::ManagedShapePtr fillet = registry->get_all_shapes().first();
    QCOMPARE(fillet->shape_type, ormund::ShapeType::FILLET);
    QCOMPARE(fillet->components.size(), 1);
    QCOMPARE(fillet->components.first()->shape_id, *box_id);
    // The edge mode lasts only as long as the prompt; picking whole shapes is back once it is
    // accepted.
    QCOMPARE(viewport->get_selection_mode(), ormund::SelectionMode::VOLUME);
    QVERIFY(viewport->get_view_service()->get_shape_info(fillet->shape_id).has_value());
}

void TestWorkbench::inspector_edits_the_selected_shape()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::SolidViewport *viewport = _window->viewport();
    tessaly::ShapeInspectorWidget *inspector = _window->inspector();
    registry->clear();
    // Clearing the registry leaves the form without a shape, so the id seen after the click comes
    // from that click.
    QVERIFY(!inspector->current_shape_id());
    const std::optional<QString> box_id = registry->create_box();
    QVERIFY(box_id);
    viewport->fit_all();

    const ormund::BoxProperties box;
    const QPoint top =
        tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(box.width / 2, box.depth / 2, box.height));
    QTest::mouseMove(viewport, top);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, top);
    QCOMPARE(inspector->current_shape_id(), box_id);
    // Measured on the shape in the view service, not read from the record, so a record that
    // changed without a redraw would fail here.
    QCOMPARE(shown_width(*viewport->get_view_service(), *box_id), 10.0);

    auto *width = inspector->findChild<QDoubleSpinBox *>(QStringLiteral("width"));
    QVERIFY(width && width->isVisible());
    QCOMPARE(width->value(), 10.0);
    width->setValue(25.0);
    // setValue() alone only emits valueChanged; Return makes the spin box emit editingFinished, as
    // a user's entry does.
    QTest::keyClick(width, Qt::Key_Return);
    // The record is fetched after the edit and cast from the common properties type. The cast
    // gives null if the shape is no longer a box, which the next line catches.
    const auto record =
        std::dynamic_pointer_cast<const ormund::BoxProperties>(registry->get_shape(*box_id)->properties);
    QVERIFY(record);
    QCOMPARE(record->width, 25.0);
    // A field the edit did not touch must come through unchanged.
    QCOMPARE(record->height, box.height);
    QCOMPARE(shown_width(*viewport->get_view_service(), *box_id), 25.0);

    // Each edit is one registry step.
    QVERIFY(registry->undo());
    // One undo goes from 25 back to 10 and leaves the box in place, so the creation and the edit
    // are separate steps. The spin box has to follow as well, not just the picture.
    QCOMPARE(shown_width(*viewport->get_view_service(), *box_id), 10.0);
    QCOMPARE(width->value(), 10.0);

    auto *name = inspector->findChild<QLineEdit *>(QStringLiteral("name_edit"));
    name->setText(QStringLiteral("Crate"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(registry->get_shape(*box_id)->name, QStringLiteral("Crate"));

    // A click on empty space selects nothing and empties the form.
    QTest::mouseMove(viewport, QPoint(3, 3));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QVERIFY(!inspector->current_shape_id());
}

void TestWorkbench::sketch_canvas_beside_the_viewport()
{
    tessaly::PlaneCanvas *canvas = _window->sketch_canvas();
    QVERIFY(canvas);
    QVERIFY(canvas->isVisible() && _window->viewport()->isVisible());
    // The canvas and the window must share one registry object, or figures made through the window
    // would not appear on the canvas.
    QCOMPARE(canvas->figure_registry(), _window->figure_registry());
    QCOMPARE(canvas->plane_props()->normal_z, 1.0);
    // Gives the test the canvas's view and view service, which it needs to see what is really
    // displayed.
    tessaly::PlaneCanvasPrivate *d = tessaly::PlaneCanvasPrivate::get(canvas);
    QTRY_VERIFY(!d->view->Window().IsNull());

    // The canvas draws the host's figures and follows the registry.
    tessaly::FigureRegistry *figures = _window->figure_registry();
    QVERIFY(figures->shape_count() > 0);
    for (const QString &id : figures->shape_ids())
        QVERIFY2(d->view_service->get_shape_info(id).has_value(), qPrintable(id));
    const std::optional<QString> added = figures->create_circle(30.0, 10.0, 5.0);
    QVERIFY(added);
    QVERIFY(d->view_service->get_shape_info(*added).has_value());
    // The undo is made on the registry, not on the canvas, so the circle disappears only if the
    // canvas listens to the registry.
    figures->undo();
    QVERIFY(!d->view_service->get_shape_info(*added).has_value());
}

void TestWorkbench::sketch_tools_draw_each_figure()
{
    tessaly::PlaneCanvas *canvas = _window->sketch_canvas();
    tessaly::FigureRegistry *figures = _window->figure_registry();
    figures->clear();
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    // Offsets are widget pixels from the middle of the canvas, with y growing downwards: at(-60,
    // -30) is left of and above the centre.
    const auto at = [centre](int dx, int dy) { return centre + QPoint(dx, dy); };
    // Picks the tool through its action, then clicks the points in order. QVERIFY2 returns only
    // from this lambda, so after a missing action the test goes on with the failure recorded.
    const auto draw = [&](const char *tool, const QList<QPoint> &clicks) {
        auto *action = _window->findChild<QAction *>(QStringLiteral("sketch_tool_") + QLatin1String(tool));
        QVERIFY2(action, tool);
        action->trigger();
        for (const QPoint &p : clicks)
            QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, p);
    };

    draw("line", {at(-60, -30), at(60, 30)});
    draw("rectangle", {at(-50, -40), at(40, 20)});
    draw("circle", {at(0, 0), at(25, 0)});
    draw("arc", {at(-40, 0), at(0, -40), at(40, 0)});
    draw("polyline", {at(-30, 30), at(0, 50), at(30, 30)});
    // The line and rectangle end with their second click, as the circle does, and the arc with its
    // third. A polyline takes any number of points, so Return has to end it.
    QTest::keyClick(canvas, Qt::Key_Return);

    QList<ormund::ShapeType> types;
    for (const ormund::ManagedShapePtr &figure : figures->get_all_shapes())
        types.append(*figure->shape_type);
    // Compares the order as well as the kinds: the registry lists the figures as they were drawn.
    QCOMPARE(types,
             (QList<ormund::ShapeType>{ormund::ShapeType::LINE, ormund::ShapeType::RECTANGLE, ormund::ShapeType::CIRCLE,
                                       ormund::ShapeType::ARC, ormund::ShapeType::SKETCH_POLYLINE}));
    // Finishing a figure hands the canvas back to the select tool, and the tool bar's action has
    // to show the same.
    QCOMPARE(canvas->active_tool(), ormund::DrawingTool::SELECT);
    QVERIFY(_window->findChild<QAction *>(QStringLiteral("sketch_tool_select"))->isChecked());

    // Each placement can be undone.
    _window->findChild<QAction *>(QStringLiteral("sketch_undo"))->trigger();
    // Five figures less one: the polyline goes as a whole, not point by point.
    QCOMPARE(figures->shape_count(), 4);
}

// Gives the id of the first polyline in the registry's order, or nullopt if there is none. The
// test that calls it starts from a single box, so a polyline found there is the one it drew.
std::optional<QString> only_polyline(tessaly::ShapeRegistry *registry)
{
    for (const ormund::ManagedShapePtr &shape : registry->get_all_shapes()) {
        if (shape->shape_type == ormund::ShapeType::POLYLINE)
            return shape->shape_id;
    }
    return std::nullopt;
}

// An unknown id, or a shape whose properties are not a polyline's, gives an empty list, so a
// comparison with the expected points fails instead of reading through a null pointer.
QList<ormund::Vec3> points_of(tessaly::ShapeRegistry *registry, const QString &shape_id)
{
    const ormund::ManagedShapePtr shape = registry->get_shape(shape_id);
    const auto props = shape ? std::dynamic_pointer_cast<const ormund::PolylineProperties>(shape->properties) : nullptr;
    return props ? props->points : QList<ormund::Vec3>();
}

void TestWorkbench::draws_a_polyline_into_the_registry()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::SolidViewport *viewport = _window->viewport();
    registry->clear();
    ormund::BoxProperties box;
    box.width = box.depth = box.height = 20;
    QVERIFY(registry->create_box(box));
    viewport->fit_all();

    auto *action = _window->findChild<QAction *>(QStringLiteral("draw_polyline"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Draw 3D Polyline"));
    action->trigger();

    // The first vertex snaps to the box's top face, the second comes from an arrow drag.
    const QPoint top = tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(10.2, 9.8, 20));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, top);
    auto *gizmo = viewport->findChild<tessaly::TriadManipulator *>();
    // The click aims at (10.2, 9.8) on the face at height 20, and the manipulator lands on (10,
    // 10, 20), which shows the snap in both directions.
    QCOMPARE(gizmo->origin(), (ormund::Vec3{10, 10, 20}));
    drag_arrow(viewport, QStringLiteral("x"), {1, 0, 0});
    // Read back from the manipulator, since how far a drag in pixels moves it depends on the
    // camera; the test only demands that x has grown from 10.
    const ormund::Vec3 second = gizmo->origin();
    QVERIFY(second.x > 10);
    // The double click ends the drawing and must not add a vertex where it lands: the list below
    // holds exactly two points.
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, top);

    const std::optional<QString> id = only_polyline(registry);
    QVERIFY(id);
    QCOMPARE(points_of(registry, *id), (QList<ormund::Vec3>{{10, 10, 20}, second}));
    QVERIFY(viewport->get_view_service()->get_shape_info(*id).has_value());
    // The whole drawing is one registry step, so a single undo removes the polyline and not just
    // its last vertex.
    QVERIFY(registry->undo());
    QVERIFY(!only_polyline(registry));
}

void TestWorkbench::edits_the_selected_polyline()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::SolidViewport *viewport = _window->viewport();
    registry->clear();
    // An L in the plane z = 0. Its second segment runs along x = 20 from y = 0 to 20, so (20, 10,
    // 0) is its middle.
    const QList<ormund::Vec3> points{{0, 0, 0}, {20, 0, 0}, {20, 20, 0}};
    const std::optional<QString> id = registry->create_polyline(points);
    QVERIFY(id);
    viewport->fit_all();

    // Select the polyline with a click on its second segment (the host's own manipulator
    // lies along the first), then edit it.
    const QPoint segment = tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(20, 10, 0));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, segment);
    auto *action = _window->findChild<QAction *>(QStringLiteral("edit_polyline"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Edit Polyline"));
    action->trigger();
    // Ordinary picking is off while vertices are edited, which tells that the action took effect.
    QVERIFY2(!viewport->is_selection_enabled(), "editing has started");

    const QPoint vertex = tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(20, 0, 0));
    // Six pixels off the corner in both directions: a vertex is picked within a tolerance, not
    // only on its exact pixel.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, vertex + QPoint(6, 6));
    auto *gizmo = viewport->findChild<tessaly::TriadManipulator *>();
    QVERIFY(gizmo->is_visible());
    drag_arrow(viewport, QStringLiteral("y"), {0, 1, 0});
    const ormund::Vec3 moved = gizmo->origin();
    QVERIFY(moved.y > 0);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, vertex);

    // Only the middle point may change; both neighbours keep their places and the polyline keeps
    // its id.
    QCOMPARE(points_of(registry, *id), (QList<ormund::Vec3>{points.at(0), moved, points.at(2)}));
    QVERIFY(registry->undo());
    QCOMPARE(points_of(registry, *id), points);
}

void TestWorkbench::moves_the_selected_shape()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::SolidViewport *viewport = _window->viewport();
    registry->clear();
    ormund::BoxProperties box;
    box.width = box.depth = box.height = 20;
    // The offset puts the cube at x 30 to 50, so the middle of its top face is (40, 10, 20).
    box.translation = {30, 0, 0};
    const std::optional<QString> box_id = registry->create_box(box);
    QVERIFY(box_id);
    viewport->fit_all();

    const QPoint top = tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(40, 10, 20));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, top);
    auto *action = _window->findChild<QAction *>(QStringLiteral("move_rotate"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Move/Rotate"));
    action->trigger();
    auto *gizmo = viewport->findChild<tessaly::TriadManipulator *>();
    QVERIFY(gizmo->is_visible());
    // The manipulator stands at the shape's translation, not at the middle of the cube, so its
    // origin can be compared directly with the record after the drag.
    QCOMPARE(gizmo->origin(), (ormund::Vec3{30, 0, 0}));

    drag_arrow(viewport, QStringLiteral("x"), {1, 0, 0});
    const ormund::Vec3 moved = gizmo->origin();
    QVERIFY(moved.x > 30);
    // Reads the registry anew at each call, so the same lambda serves after the move and after the
    // undo.
    const auto placed = [&] {
        return std::dynamic_pointer_cast<const ormund::PlacedProperties>(registry->get_shape(*box_id)->properties);
    };
    QCOMPARE(placed()->translation, moved);
    // A drag along an arrow only translates; the rotation stays zero.
    QCOMPARE(placed()->rotation, (ormund::Vec3{}));
    // The shape is shown at its new place, without any preview offset left.
    const auto info = viewport->get_view_service()->get_shape_info(*box_id);
    // An identity local transformation means that the new position is in the displayed geometry
    // itself. An offset left over from the drag would be added on top of it.
    QVERIFY(info && info->ais_shape->LocalTransformation().Form() == gp_Identity);
    QCOMPARE(shown_width(*viewport->get_view_service(), *box_id), 20.0);

    QVERIFY(registry->undo());
    QCOMPARE(placed()->translation, (ormund::Vec3{30, 0, 0}));

    // With nothing selected the action lets the shape go.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // The action is triggered a second time, now with an empty selection after the click near the
    // corner, and this detaches the manipulator.
    action->trigger();
    QVERIFY(!gizmo->is_visible());
}

void TestWorkbench::figure_inspector_edits_the_selected_figure()
{
    tessaly::FigureRegistry *figures = _window->figure_registry();
    tessaly::FigureInspectorWidget *inspector = _window->figure_inspector();
    tessaly::PlaneCanvas *canvas = _window->sketch_canvas();
    QVERIFY(inspector && canvas);
    QVERIFY(inspector->isVisible());
    tessaly::PlaneCanvasPrivate *d = tessaly::PlaneCanvasPrivate::get(canvas);
    QTRY_VERIFY(!d->view->Window().IsNull());
    figures->clear();
    // Centre (10, 5) and radius 20, so the circle is shown 40 wide; with the radius at 35 it
    // becomes 70.
    const std::optional<QString> circle_id = figures->create_circle(10.0, 5.0, 20.0);
    const std::optional<QString> line_id = figures->create_line(QPointF(0.0, 0.0), QPointF(30.0, 0.0));
    QVERIFY(circle_id && line_id);

    // A selection of one figure on the canvas shows it in the form.
    canvas->select_shapes({*circle_id});
    // Emitted by hand, so that the form's reaction does not depend on whether select_shapes()
    // announces a selection made from code.
    Q_EMIT canvas->shape_selection_changed({*circle_id});
    QCOMPARE(inspector->current_shape_id(), circle_id);
    QCOMPARE(inspector->spin_radius()->value(), 20.0);
    QVERIFY(inspector->spin_radius()->isVisible());
    QCOMPARE(shown_width(*d->view_service, *circle_id), 40.0);

    inspector->spin_radius()->setFocus();
    inspector->spin_radius()->setValue(35.0);
    QTest::keyClick(inspector->spin_radius(), Qt::Key_Return);
    const auto record =
        std::dynamic_pointer_cast<const ormund::CircleProperties>(figures->get_shape(*circle_id)->properties);
    QVERIFY(record);
    QCOMPARE(record->radius, 35.0);
    // The form edits the radius only; the centre and the plane the circle belongs to must survive
    // the new record.
    QCOMPARE(record->local_u, 10.0);
    QCOMPARE(record->plane_id, std::optional<QString>(figures->plane_id()));
    QCOMPARE(shown_width(*d->view_service, *circle_id), 70.0);

    // The edit is one registry step; the form follows the registry.
    QVERIFY(figures->undo());
    QCOMPARE(shown_width(*d->view_service, *circle_id), 40.0);
    QCOMPARE(inspector->spin_radius()->value(), 20.0);

    inspector->name_edit()->setText(QStringLiteral("Wheel"));
    QTest::keyClick(inspector->name_edit(), Qt::Key_Return);
    QCOMPARE(figures->get_shape(*circle_id)->name, QStringLiteral("Wheel"));

    // Two figures selected, or none, empty the form; so does the removal of the one shown.
    canvas->select_shapes({*circle_id, *line_id});
    Q_EMIT canvas->shape_selection_changed({*circle_id, *line_id});
    QVERIFY(!inspector->current_shape_id());
    canvas->select_shapes({*line_id});
    Q_EMIT canvas->shape_selection_changed({*line_id});
    QCOMPARE(inspector->current_shape_id(), line_id);
    // The line is removed while it is still the one shown, so the form has to notice the
    // registry's change without a new selection.
    QVERIFY(figures->remove_shape(*line_id));
    QVERIFY(!inspector->current_shape_id());
}

void TestWorkbench::figure_inspector_refuses_an_unbuildable_edit()
{
    tessaly::FigureRegistry *figures = _window->figure_registry();
    tessaly::FigureInspectorWidget *inspector = _window->figure_inspector();
    tessaly::PlaneCanvas *canvas = _window->sketch_canvas();
    figures->clear();
    const std::optional<QString> line_id = figures->create_line(QPointF(0.0, 0.0), QPointF(30.0, 0.0));
    QVERIFY(line_id);
    canvas->select_shapes({*line_id});
    Q_EMIT canvas->shape_selection_changed({*line_id});
    QCOMPARE(inspector->current_shape_id(), line_id);

    // Both ends on one point: the registry cannot build the line, the form shows the record again.
    QSignalSpy updated(figures, &tessaly::FigureRegistry::shape_updated);
    // The line runs from (0, 0) to (30, 0). Setting the second end's u to 0 puts it on the first
    // one and leaves a line of no length.
    inspector->spin_u2()->setValue(0.0);
    QTest::keyClick(inspector->spin_u2(), Qt::Key_Return);
    // A refused edit must announce nothing; the form returns to 30 and the stored end point stays
    // there too.
    QCOMPARE(updated.count(), 0);
    QCOMPARE(inspector->spin_u2()->value(), 30.0);
    const auto record =
        std::dynamic_pointer_cast<const ormund::LineProperties>(figures->get_shape(*line_id)->properties);
    QVERIFY(record);
    QCOMPARE(record->p2.x(), 30.0);
}

void TestWorkbench::undo_follows_the_focus()
{
    tessaly::ShapeRegistry *shapes = _window->registry();
    tessaly::FigureRegistry *figures = _window->figure_registry();
    tessaly::PlaneCanvas *canvas = _window->sketch_canvas();
    tessaly::SolidViewport *viewport = _window->viewport();
    auto *undo = _window->findChild<QAction *>(QStringLiteral("undo"));
    auto *redo = _window->findChild<QAction *>(QStringLiteral("redo"));
    QVERIFY(undo && redo);
    QCOMPARE(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    QCOMPARE(redo->shortcut(), QKeySequence(QKeySequence::Redo));
    // Shortcuts reach a window's actions only while that window is active, so the key sequences
    // below need this wait.
    _window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(_window.get()));
    // One step in each registry (the demo scene is none).
    QVERIFY(shapes->create_box());
    QVERIFY(figures->create_circle(30.0, 10.0, 5.0));
    // Counted after both steps, with the demo scene included, so the checks below can work with
    // differences of one.
    const int shape_count = shapes->shape_count();
    const int figure_count = figures->shape_count();

    // In the Sketch dock the shortcuts step the figures back and forth.
    canvas->setFocus();
    QTRY_VERIFY(canvas->hasFocus());
    QTest::keySequence(canvas, QKeySequence::Undo);
    QCOMPARE(figures->shape_count(), figure_count - 1);
    QCOMPARE(shapes->shape_count(), shape_count);
    // The figure just undone can be redone, and the action reflects that while the canvas has the
    // focus.
    QVERIFY(redo->isEnabled());
    QTest::keySequence(canvas, QKeySequence::Redo);
    QCOMPARE(figures->shape_count(), figure_count);

    // Elsewhere they act on the model's shapes.
    viewport->setFocus();
    QTRY_VERIFY(viewport->hasFocus());
    QTest::keySequence(viewport, QKeySequence::Undo);
    QCOMPARE(shapes->shape_count(), shape_count - 1);
    QCOMPARE(figures->shape_count(), figure_count);
    QTest::keySequence(viewport, QKeySequence::Redo);
    QCOMPARE(shapes->shape_count(), shape_count);

    // The entries follow the state of the registry they act on.
    while (figures->can_undo())
        figures->undo();
    QVERIFY(undo->isEnabled());
    canvas->setFocus();
    QTRY_VERIFY(canvas->hasFocus());
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
    // Triggering a disabled action does nothing, so the undo must not fall through to the shapes.
    // The redo then brings the circle back, and with it a step to undo.
    undo->trigger();
    QCOMPARE(shapes->shape_count(), shape_count);
    redo->trigger();
    QVERIFY(undo->isEnabled());
    QCOMPARE(figures->shape_count(), figure_count);
}

} // namespace

// Supplies main() with the application object the widgets need. The class is declared in a source
// file, so its generated meta-object code has to be included after it.
QTEST_MAIN(TestWorkbench)
#include "test_workbench.moc"
