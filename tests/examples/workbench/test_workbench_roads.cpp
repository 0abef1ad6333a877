// Whole jobs done in the example host with real input, from the first click back to the
// start through undo: a box through the model's widgets, figures drawn, moved, edited and
// deleted in the Sketch dock; a fillet that cannot be made, and the status bar saying why;
// a polyline drawn closed and its corners rounded.
#include "workbench_window.h"

#include <ormund/enums.h>
#include <ormund/services/view_service.h>
#include <tessaly/managers/figure_registry.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/edge_blend_prompt.h>
#include <tessaly/widgets/figure_inspector.h>
#include <tessaly/widgets/figure_outline.h>
#include <tessaly/widgets/model_outline.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>
#include <tessaly/widgets/shape_inspector.h>
#include <tessaly/widgets/vertex_blend_prompt.h>

#include "../../tessaly/widgets/outline_test_support.h"
#include "workbench_test_support.h"

#include <support/locale_text.h>
#include <support/pointer_events.h>
#include <support/settle.h>

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <V3d_View.hxx>

namespace {

using workbench_test::snapshot;

class TestWorkbenchRoads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void box_from_creation_to_fillet_and_back();
    void figures_from_drawing_to_deletion_and_back();
    void failed_fillet_says_why();
    void polyline_from_drawing_to_round_and_back();
    void refused_edit_of_a_rounded_polyline_names_both();

private:
    /// Replaces the text of @p spin with @p text by keys and finishes the edit with Return.
    static void type_into(QDoubleSpinBox *spin, const QString &text);
    /// Presses the platform's undo shortcut in @p widget.
    static void press_undo(QWidget *widget);
    /// Empties the model, fits the viewport to it and returns its records.
    QVariantList empty_model();

    std::unique_ptr<WorkbenchWindow> _window;
};

void TestWorkbenchRoads::init()
{
    _window = std::make_unique<WorkbenchWindow>();
    if (!workbench_test::show_ready(*_window))
        QSKIP("no viewer on this display");
}

void TestWorkbenchRoads::cleanup()
{
    _window.reset();
}

void TestWorkbenchRoads::type_into(QDoubleSpinBox *spin, const QString &text)
{
    QVERIFY(spin && spin->isVisible());
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, spin->rect().center() - QPoint(spin->width() / 4, 0));
    QTRY_VERIFY(spin->hasFocus());
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, tessaly::testing::in_locale_of(spin, text));
    QTest::keyClick(spin, Qt::Key_Return);
}

void TestWorkbenchRoads::press_undo(QWidget *widget)
{
    QTest::keySequence(widget, QKeySequence::Undo);
}

QVariantList TestWorkbenchRoads::empty_model()
{
    _window->registry()->clear();
    _window->viewport()->fit_all();
    return snapshot(*_window->registry());
}

void TestWorkbenchRoads::box_from_creation_to_fillet_and_back()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::SolidViewport *viewport = _window->viewport();
    const auto view_service = viewport->get_view_service();
    // An empty model, so that the new box is the only thing under the pointer.
    const QVariantList start = empty_model();

    // A right-click on empty space opens the outline's menu, which creates the box.
    const QPoint corner(20, 20);
    QTest::mouseMove(viewport, corner);
    QVERIFY(outline_test::choose([&] { QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, corner); },
                                 QStringLiteral("Create Shape>Volume Shapes>Box")));
    QCOMPARE(registry->shape_count(), 1);
    const QString box_id = registry->shape_ids().first();
    const QVariantList created = snapshot(*registry);
    viewport->fit_all();

    // A click on its top face selects it and shows it in the inspector.
    const ormund::BoxProperties box;
    const QPoint top =
        tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(box.width / 2, box.depth / 2, box.height));
    QTest::mouseMove(viewport, top);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, top);
    QCOMPARE(_window->inspector()->current_shape_id(), std::optional<QString>(box_id));

    type_into(_window->inspector()->findChild<QDoubleSpinBox *>(QStringLiteral("width")), QStringLiteral("25"));
    const auto placed = [&] {
        return std::dynamic_pointer_cast<const ormund::BoxProperties>(registry->get_shape(box_id)->properties);
    };
    QCOMPARE(placed()->width, 25.0);
    QCOMPARE(workbench_test::shown_width(*view_service, box_id), 25.0);
    const QVariantList widened = snapshot(*registry);

    // Move/Rotate puts the manipulator on the box; an arrow drag moves it along x.
    workbench_test::choose_from_menu_bar(_window.get(), QStringLiteral("Model"), QStringLiteral("Move/Rotate"));
    workbench_test::drag_arrow(viewport, QStringLiteral("x"), {1, 0, 0});
    const ormund::Vec3 moved = placed()->translation;
    QVERIFY(moved.x > 0.0);
    QCOMPARE(moved.y, 0.0);
    QCOMPARE(moved.z, 0.0);
    const QVariantList placed_state = snapshot(*registry);

    // A click on empty space and Move/Rotate with nothing selected put the manipulator away;
    // a click on the top face selects the box again.
    QTest::mouseMove(viewport, corner);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, corner);
    workbench_test::choose_from_menu_bar(_window.get(), QStringLiteral("Model"), QStringLiteral("Move/Rotate"));
    QVERIFY(!viewport->findChild<tessaly::TriadManipulator *>()->is_visible());
    const QPoint moved_top =
        tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(moved.x + 12.5, box.depth / 2, box.height));
    QTest::mouseMove(viewport, moved_top);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, moved_top);
    QCOMPARE(_window->inspector()->current_shape_id(), std::optional<QString>(box_id));

    // The fillet prompt takes one picked edge: the top edge along x nearest the viewer.
    workbench_test::choose_from_menu_bar(_window.get(), QStringLiteral("Model"), QStringLiteral("Apply Fillet..."));
    auto *prompt = _window->findChild<tessaly::EdgeBlendPrompt *>();
    QVERIFY(prompt && prompt->isVisible());
    QCOMPARE(viewport->get_selection_mode(), ormund::SelectionMode::EDGE);
    const Handle(V3d_View) view = viewport->get_view();
    const gp_Pnt near_edge = [&] {
        // Of the two top edges along x, the one whose midpoint is nearer the eye.
        const gp_Pnt front(moved.x + 12.5, 0.0, box.height);
        const gp_Pnt back(moved.x + 12.5, box.depth, box.height);
        Standard_Real ex, ey, ez;
        view->Eye(ex, ey, ez);
        const gp_Pnt eye(ex, ey, ez);
        return eye.Distance(front) < eye.Distance(back) ? front : back;
    }();
    const QPoint on_edge = tessaly::testing::pixel_of(view, near_edge);
    QTest::mouseMove(viewport, on_edge);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, on_edge);
    QVERIFY2(prompt->edge_status_label()->text().startsWith(QLatin1String("1 ")),
             qPrintable(prompt->edge_status_label()->text()));
    QPushButton *ok = prompt->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(registry->shape_count(), 1);
    const ormund::ManagedShapePtr fillet = registry->get_all_shapes().first();
    QCOMPARE(fillet->shape_type, ormund::ShapeType::FILLET);
    QCOMPARE(fillet->components.size(), 1);
    QCOMPARE(fillet->components.first()->shape_id, box_id);
    const auto fillet_props = std::dynamic_pointer_cast<const ormund::FilletProperties>(fillet->properties);
    QVERIFY(fillet_props);
    QCOMPARE(fillet_props->edge_indices.size(), 1);
    QCOMPARE(viewport->get_selection_mode(), ormund::SelectionMode::VOLUME);

    // Back to the start, one step at a time: through the Edit menu, then the shortcut.
    workbench_test::choose_from_menu_bar(_window.get(), QStringLiteral("Edit"), QStringLiteral("Undo"));
    QCOMPARE(snapshot(*registry), placed_state);
    QVERIFY(view_service->get_shape_info(box_id).has_value());
    viewport->setFocus();
    QTRY_VERIFY(viewport->hasFocus());
    press_undo(viewport);
    QCOMPARE(snapshot(*registry), widened);
    press_undo(viewport);
    QCOMPARE(snapshot(*registry), created);
    QCOMPARE(workbench_test::shown_width(*view_service, box_id), box.width);
    press_undo(viewport);
    QCOMPARE(snapshot(*registry), start);
    QVERIFY(!view_service->get_shape_info(box_id).has_value());
    QCOMPARE(_window->outline()->get_shape_ids(), registry->shape_ids());
}

void TestWorkbenchRoads::figures_from_drawing_to_deletion_and_back()
{
    tessaly::FigureRegistry *figures = _window->figure_registry();
    tessaly::PlaneCanvas *canvas = _window->sketch_canvas();
    tessaly::FigureOutlineWidget *outline = _window->figure_outline();
    tessaly::FigureInspectorWidget *inspector = _window->figure_inspector();
    const auto canvas_view_service = tessaly::PlaneCanvasPrivate::get(canvas)->view_service;
    figures->clear();
    const QVariantList start = snapshot(*figures);

    // Tools are chosen on the dock's tool bar, figures placed by clicks on the canvas.
    const auto choose_tool = [&](const char *tool) {
        workbench_test::choose_sketch_tool(_window.get(), QLatin1String(tool));
    };
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    const auto click = [&](int dx, int dy) {
        const QPoint at = centre + QPoint(dx, dy);
        QTest::mouseMove(canvas, at);
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
    };
    choose_tool("rectangle");
    click(-90, -40);
    click(-20, 30);
    choose_tool("arc");
    click(20, 0);
    click(60, -40);
    click(100, 0);
    QCOMPARE(figures->shape_count(), 2);
    const ormund::ManagedShapePtr rectangle = figures->get_all_shapes().at(0);
    const ormund::ManagedShapePtr arc = figures->get_all_shapes().at(1);
    QCOMPARE(rectangle->shape_type, ormund::ShapeType::RECTANGLE);
    QCOMPARE(arc->shape_type, ormund::ShapeType::ARC);
    QVERIFY(canvas_view_service->get_shape_info(rectangle->shape_id).has_value());
    QVERIFY(canvas_view_service->get_shape_info(arc->shape_id).has_value());
    const QVariantList drawn = snapshot(*figures);

    // A drag on the arc's curve, away from its control points, moves the arc whole.
    QCOMPARE(canvas->active_tool(), ormund::DrawingTool::SELECT);
    const QPoint on_arc = centre + QPoint(60 - 28, -28);
    tessaly::testing::send_motion(canvas, on_arc);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, on_arc);
    QTest::mouseMove(canvas, on_arc + QPoint(10, 15));
    QTest::mouseMove(canvas, on_arc + QPoint(20, 30));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, on_arc + QPoint(20, 30));
    const auto arc_before = std::dynamic_pointer_cast<const ormund::ArcProperties>(arc->properties);
    const auto arc_after =
        std::dynamic_pointer_cast<const ormund::ArcProperties>(figures->get_shape(arc->shape_id)->properties);
    QVERIFY(arc_before && arc_after);
    const QPointF shift = arc_after->start - arc_before->start;
    QVERIFY2(shift.x() > 0.0 && shift.y() < 0.0,
             qPrintable(QStringLiteral("shift (%1, %2)").arg(shift.x()).arg(shift.y())));
    QCOMPARE(arc_after->mid - arc_before->mid, shift);
    QCOMPARE(arc_after->end - arc_before->end, shift);
    const QVariantList moved = snapshot(*figures);

    // A click on the rectangle's left side shows it in the figure inspector, where its width is typed.
    click(-90, -5);
    QCOMPARE(inspector->current_shape_id(), std::optional<QString>(rectangle->shape_id));
    QSignalSpy updates(figures, &tessaly::FigureRegistry::shape_updated);
    type_into(inspector->spin_width(), QStringLiteral("12.5"));
    QCOMPARE(updates.count(), 1);
    const auto rectangle_props = [&] {
        return std::dynamic_pointer_cast<const ormund::RectangleProperties>(
            figures->get_shape(rectangle->shape_id)->properties);
    };
    QCOMPARE(rectangle_props()->width, 12.5);
    // Drawn anew, the rectangle is still selected on the canvas.
    QCOMPARE(tessaly::PlaneCanvasPrivate::get(canvas)->selected_ids(), QStringList{rectangle->shape_id});
    const QVariantList edited = snapshot(*figures);

    // Both rows selected in the figure outline, the Delete key removes both figures.
    QTreeWidget *tree = outline->tree();
    const auto row_point = [tree](int row) { return tree->visualItemRect(tree->topLevelItem(row)).center(); };
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, row_point(0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, row_point(1));
    QCOMPARE(tree->selectedItems().size(), 2);
    // Leaving the field finished the edit once more, which changed nothing.
    QCOMPARE(updates.count(), 1);
    QTest::keyClick(tree, Qt::Key_Delete);
    QCOMPARE(figures->shape_count(), 0);
    QCOMPARE(tree->topLevelItemCount(), 0);
    QVERIFY(!canvas_view_service->get_shape_info(rectangle->shape_id).has_value());

    // The shortcut, with the focus in the Sketch dock, steps the figures back to the start.
    QVERIFY(tree->hasFocus());
    while (figures->shape_count() < 2 && figures->can_undo())
        press_undo(tree);
    QCOMPARE(snapshot(*figures), edited);
    QVERIFY(canvas_view_service->get_shape_info(rectangle->shape_id).has_value());
    QVERIFY(canvas_view_service->get_shape_info(arc->shape_id).has_value());
    QCOMPARE(tree->topLevelItemCount(), 2);
    press_undo(tree);
    QCOMPARE(snapshot(*figures), moved);
    press_undo(tree);
    QCOMPARE(snapshot(*figures), drawn);
    press_undo(tree);
    press_undo(tree);
    QCOMPARE(snapshot(*figures), start);
    QCOMPARE(tree->topLevelItemCount(), 0);
}

void TestWorkbenchRoads::failed_fillet_says_why()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::SolidViewport *viewport = _window->viewport();
    const QString ball = workbench_test::id_named(*registry, QStringLiteral("Ball"));
    const QString post = workbench_test::id_named(*registry, QStringLiteral("Post"));
    QVERIFY(!ball.isEmpty() && !post.isEmpty());
    viewport->fit_all();
    const auto click_on = [viewport](const gp_Pnt &point) {
        const QPoint at = tessaly::testing::pixel_of(viewport->get_view(), point);
        QTest::mouseMove(viewport, at);
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    };

    // The ball picked in the viewport, then Apply Fillet with no edge picked: the ball has
    // none that a fillet can round, and nothing is made.
    click_on(gp_Pnt(20, 15, 35));
    QCOMPARE(_window->inspector()->current_shape_id(), std::optional<QString>(ball));
    const QVariantList before = snapshot(*registry);
    QSignalSpy failures(registry, &tessaly::ShapeRegistry::operation_failed);
    workbench_test::choose_from_menu_bar(_window.get(), QStringLiteral("Model"), QStringLiteral("Apply Fillet..."));
    auto *prompt = _window->findChild<tessaly::EdgeBlendPrompt *>();
    QVERIFY(prompt && prompt->isVisible());
    QSignalSpy messages(_window->statusBar(), &QStatusBar::messageChanged);
    QTest::mouseClick(prompt->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QTRY_VERIFY(!_window->findChild<tessaly::EdgeBlendPrompt *>());
    QCOMPARE(snapshot(*registry), before);
    QCOMPARE(failures.count(), 1);
    const QString operation = failures.first().at(0).toString();
    const QString reason = failures.first().at(1).toString();
    QVERIFY(!operation.isEmpty() && !reason.isEmpty());

    // With the ball selected again, the status bar names the operation and the reason, and
    // keeps them while another shape is picked.
    const auto says_why = [&] {
        const QString shown = workbench_test::status_text(*_window);
        return shown.contains(operation) && shown.contains(reason);
    };
    QVERIFY(tessaly::testing::settle());
    QCOMPARE(_window->inspector()->current_shape_id(), std::optional<QString>(ball));
    QVERIFY(_window->statusBar()->isVisible());
    QVERIFY2(says_why(), qPrintable(workbench_test::status_text(*_window)));
    click_on(gp_Pnt(60, 15, 35));
    QCOMPARE(_window->inspector()->current_shape_id(), std::optional<QString>(post));
    QVERIFY2(says_why(), qPrintable(workbench_test::status_text(*_window)));

    // Once its time is over, the failure gives way to the selection; nothing replaced it
    // before.
    QTRY_COMPARE_WITH_TIMEOUT(workbench_test::status_text(*_window), QStringLiteral("Selected: Post"), 15000);
    QCOMPARE(messages.count(), 2);
    QVERIFY(messages.at(0).at(0).toString().contains(reason));
    QCOMPARE(messages.at(1).at(0).toString(), QString());
}

void TestWorkbenchRoads::polyline_from_drawing_to_round_and_back()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::SolidViewport *viewport = _window->viewport();
    const auto view_service = viewport->get_view_service();
    const QVariantList start = empty_model();
    const Handle(V3d_View) view = viewport->get_view();
    const auto pixel = [&](const ormund::Vec3 &p) { return tessaly::testing::pixel_of(view, gp_Pnt(p.x, p.y, p.z)); };

    // A square of whole units on the ground, its side at least 100 px on screen, off the
    // origin where the host's own manipulator lies.
    const double px_per_unit = QLineF(pixel({0, 0, 0}), pixel({1, 0, 0})).length();
    QVERIFY2(px_per_unit > 2.0, qPrintable(QString::number(px_per_unit)));
    const double side = std::ceil(100.0 / px_per_unit);
    const QList<ormund::Vec3> corners{
        {side, side, 0}, {side * 2, side, 0}, {side * 2, side * 2, 0}, {side, side * 2, 0}};

    // Drawn: the first vertex by a click on the ground, the others by arrow drags, the last
    // back on the first, which closes the outline; a double-click away from it finishes.
    workbench_test::choose_from_menu_bar(_window.get(), QStringLiteral("Model"), QStringLiteral("Draw 3D Polyline"));
    QTest::mouseMove(viewport, pixel(corners.at(0)));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, pixel(corners.at(0)));
    auto *gizmo = viewport->findChild<tessaly::TriadManipulator *>();
    QCOMPARE(gizmo->origin(), corners.at(0));
    workbench_test::drag_arrow_to(viewport, QStringLiteral("x"), {1, 0, 0}, corners.at(1));
    QCOMPARE(gizmo->origin(), corners.at(1));
    workbench_test::drag_arrow_to(viewport, QStringLiteral("y"), {0, 1, 0}, corners.at(2));
    QCOMPARE(gizmo->origin(), corners.at(2));
    workbench_test::drag_arrow_to(viewport, QStringLiteral("x"), {1, 0, 0}, corners.at(3));
    QCOMPARE(gizmo->origin(), corners.at(3));
    workbench_test::drag_arrow_to(viewport, QStringLiteral("y"), {0, 1, 0}, corners.at(0));
    QCOMPARE(gizmo->origin(), corners.at(0));
    const QPoint away = pixel({side * 3, side, 0});
    QTest::mouseMove(viewport, away);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, away);
    QCOMPARE(registry->shape_count(), 1);
    const ormund::ManagedShapePtr polyline = registry->get_all_shapes().first();
    QCOMPARE(polyline->shape_type, ormund::ShapeType::POLYLINE);
    QVERIFY(view_service->get_shape_info(polyline->shape_id).has_value());
    const QVariantList drawn = snapshot(*registry);

    // The corners as the prompt counts them: their indices within the polyline.
    TopTools_IndexedMapOfShape vertices;
    TopExp::MapShapes(polyline->shape, TopAbs_VERTEX, vertices);
    QCOMPARE(vertices.Extent(), 4);
    const auto index_of = [&](const ormund::Vec3 &corner) {
        for (int i = 1; i <= vertices.Extent(); ++i) {
            if (BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).Distance(gp_Pnt(corner.x, corner.y, corner.z)) < 1e-9)
                return i - 1;
        }
        return -1;
    };

    // What the viewport shows just inside a corner, and just outside it, diagonally.
    const ormund::Vec3 middle{side * 1.5, side * 1.5, 0};
    const auto near_corner = [&](const ormund::Vec3 &corner, double inward) {
        return pixel(
            {corner.x + (middle.x - corner.x) / side * inward, corner.y + (middle.y - corner.y) / side * inward, 0});
    };
    const auto corner_cut = [&](const ormund::Vec3 &corner) {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(viewport->winId()).toImage();
        const QColor inside = screen.pixelColor(near_corner(corner, 0.06 * side));
        const QColor outside = screen.pixelColor(near_corner(corner, -0.06 * side));
        return !tessaly::testing::colors_differ(inside, outside, 24);
    };

    // The outline's menu, from a right-click on a side in the viewport, opens the prompt,
    // in which two corners are clicked; OK rounds them.
    const QPoint on_side = pixel({corners.at(1).x, side, 0});
    QTest::mouseMove(viewport, on_side);
    QVERIFY(outline_test::choose([&] { QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, on_side); },
                                 QStringLiteral("Modify Shape>Apply Polyline Round...")));
    QPointer<tessaly::VertexBlendPrompt> prompt = _window->findChild<tessaly::VertexBlendPrompt *>();
    QVERIFY(prompt && prompt->isVisible());
    QCOMPARE(viewport->get_selection_mode(), ormund::SelectionMode::VERTEX);
    const auto click_corner = [&](const ormund::Vec3 &corner, Qt::KeyboardModifiers modifiers) {
        QTest::mouseMove(viewport, pixel(corner));
        QTest::mouseClick(viewport, Qt::LeftButton, modifiers, pixel(corner));
    };
    click_corner(corners.at(1), Qt::NoModifier);
    click_corner(corners.at(2), Qt::ControlModifier);
    QVERIFY2(prompt->vertex_status_label()->text().startsWith(QLatin1String("2 ")),
             qPrintable(prompt->vertex_status_label()->text()));
    const double radius = std::round(side * 0.4);
    prompt->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(prompt));
    type_into(prompt->radius_spin(), QString::number(radius));
    if (prompt->isVisible())
        QTest::mouseClick(prompt->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QTRY_VERIFY(!prompt);
    QCOMPARE(viewport->get_selection_mode(), ormund::SelectionMode::VOLUME);
    QCOMPARE(registry->shape_count(), 1);
    const QString round_id = registry->shape_ids().first();
    const auto round = [&] {
        return std::dynamic_pointer_cast<const ormund::CornerRoundProperties>(
            registry->get_shape(round_id)->properties);
    };
    QCOMPARE(registry->get_shape(round_id)->shape_type, ormund::ShapeType::POLYLINE_ROUND);
    QCOMPARE(registry->get_shape(round_id)->components.first()->shape_id, polyline->shape_id);
    QCOMPARE(round()->corner_radius, radius);
    const QList<int> first_picks{index_of(corners.at(1)), index_of(corners.at(2))};
    QCOMPARE(round()->vertex_indices, first_picks);
    QCOMPARE(_window->inspector()->current_shape_id(), std::optional<QString>(round_id));
    QVERIFY(!view_service->get_shape_info(polyline->shape_id).has_value());
    // On screen: the picked corners are cut off, the others are not.
    QTRY_VERIFY(corner_cut(corners.at(1)) && corner_cut(corners.at(2)));
    QVERIFY(!corner_cut(corners.at(0)) && !corner_cut(corners.at(3)));
    const QVariantList rounded = snapshot(*registry);

    // Edited: the inspector's vertex button reopens the prompt on the round's picks, where
    // other corners are picked; then a new radius is typed into the inspector.
    QPushButton *edit = nullptr;
    for (QPushButton *button : _window->inspector()->findChildren<QPushButton *>()) {
        if (button->toolTip() == QLatin1String("Edit Vertex Selection") && button->isVisible())
            edit = button;
    }
    QVERIFY(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    prompt = _window->findChild<tessaly::VertexBlendPrompt *>();
    QVERIFY(prompt && prompt->isVisible());
    QCOMPARE(prompt->windowTitle(), QStringLiteral("Edit Polyline Round"));
    QCOMPARE(prompt->radius_spin()->value(), radius);
    QVERIFY2(prompt->vertex_status_label()->text().startsWith(QLatin1String("2 ")),
             qPrintable(prompt->vertex_status_label()->text()));
    click_corner(corners.at(0), Qt::NoModifier);
    click_corner(corners.at(3), Qt::ControlModifier);
    QTest::mouseClick(prompt->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QTRY_VERIFY(!prompt);
    const QList<int> second_picks{index_of(corners.at(0)), index_of(corners.at(3))};
    QCOMPARE(round()->vertex_indices, second_picks);
    QTRY_VERIFY(corner_cut(corners.at(0)) && corner_cut(corners.at(3)));
    QVERIFY(!corner_cut(corners.at(1)) && !corner_cut(corners.at(2)));
    const QVariantList repicked = snapshot(*registry);

    QCOMPARE(_window->inspector()->current_shape_id(), std::optional<QString>(round_id));
    const double wider = radius + 2;
    _window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(_window.get()));
    type_into(_window->inspector()->findChild<QDoubleSpinBox *>(QStringLiteral("corner_radius")),
              QString::number(wider));
    QCOMPARE(round()->corner_radius, wider);
    QCOMPARE(round()->vertex_indices, second_picks);
    const QVariantList widened = snapshot(*registry);

    // Edit > Undo steps back through the radius, the picks and the round to the drawing;
    // Edit > Redo forward again, each step shown in the viewport.
    const auto edit_menu = [&](const char *entry) {
        workbench_test::choose_from_menu_bar(_window.get(), QStringLiteral("Edit"), QLatin1String(entry));
    };
    edit_menu("Undo");
    QCOMPARE(snapshot(*registry), repicked);
    edit_menu("Undo");
    QCOMPARE(snapshot(*registry), rounded);
    QTRY_VERIFY(corner_cut(corners.at(1)) && corner_cut(corners.at(2)));
    QVERIFY(!corner_cut(corners.at(0)) && !corner_cut(corners.at(3)));
    edit_menu("Undo");
    QCOMPARE(snapshot(*registry), drawn);
    QVERIFY(view_service->get_shape_info(polyline->shape_id).has_value());
    QVERIFY(!view_service->get_shape_info(round_id).has_value());
    edit_menu("Redo");
    QCOMPARE(snapshot(*registry), rounded);
    edit_menu("Redo");
    QCOMPARE(snapshot(*registry), repicked);
    QTRY_VERIFY(corner_cut(corners.at(0)) && corner_cut(corners.at(3)));
    QVERIFY(!corner_cut(corners.at(1)) && !corner_cut(corners.at(2)));
    edit_menu("Redo");
    QCOMPARE(snapshot(*registry), widened);
    QCOMPARE(_window->outline()->get_shape_ids(), registry->shape_ids());
    for (int i = 0; i < 4; ++i)
        edit_menu("Undo");
    QCOMPARE(snapshot(*registry), start);
}

} // namespace

void TestWorkbenchRoads::refused_edit_of_a_rounded_polyline_names_both()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    empty_model();
    const std::optional<QString> polyline =
        registry->create_polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true);
    QVERIFY(polyline);
    const std::optional<QString> round = registry->polyline_round_shape(*polyline, {});
    QVERIFY(round);

    // The polyline's row under the round's, clicked on its name: the inspector shows it.
    QTreeWidget *tree = _window->outline()->tree();
    QTreeWidgetItem *round_row = tree->topLevelItem(0);
    QVERIFY(round_row && round_row->childCount() == 1);
    tree->expandItem(round_row);
    const QRect rect = tree->visualItemRect(round_row->child(0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() + 60, rect.center().y()));
    QTRY_COMPARE(_window->inspector()->current_shape_id(), polyline);

    // A point moved in the form: the model refuses, and the status bar names both shapes
    // as the outline does.
    QGroupBox *points = nullptr;
    for (QGroupBox *group : _window->inspector()->findChildren<QGroupBox *>()) {
        if (group->title() == QLatin1String("Polyline Points"))
            points = group;
    }
    QVERIFY(points && points->isVisible());
    QDoubleSpinBox *first_x = points->findChild<QDoubleSpinBox *>();
    QVERIFY(first_x && first_x->isEnabled());
    const QVariantList before = snapshot(*registry);
    type_into(first_x, QStringLiteral("3"));
    QCOMPARE(snapshot(*registry), before);
    QTRY_COMPARE(workbench_test::status_text(*_window),
                 QStringLiteral("Update properties failed: %1 is used by %2.")
                     .arg(registry->get_shape(*polyline)->name, registry->get_shape(*round)->name));
}

QTEST_MAIN(TestWorkbenchRoads)
#include "test_workbench_roads.moc"
