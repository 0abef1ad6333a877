// The example host as a user meets it, with real input: one selection in every widget, a
// manipulator that follows its shape, prompts beside their viewers while the window moves
// and is resized, an undo history that starts empty and holds only changes, undo and redo
// from any field, the sketch grid bar, the View menu and a small screen.
#include "workbench_window.h"

#include <ormund/enums.h>
#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>
#include <tessaly/managers/figure_registry.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/edge_blend_prompt.h>
#include <tessaly/widgets/figure_inspector.h>
#include <tessaly/widgets/figure_outline.h>
#include <tessaly/widgets/model_outline.h>
#include <tessaly/widgets/path_prompt.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>
#include <tessaly/widgets/raster_bar.h>
#include <tessaly/widgets/shape_inspector.h>
#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/triad_manipulator.h>
#include <tessaly/widgets/vertex_blend_prompt.h>

#include "../../tessaly/widgets/outline_test_support.h"
#include "workbench_test_support.h"

#include <support/locale_text.h>
#include <support/pixels.h>
#include <support/settle.h>

#include <QAbstractButton>
#include <QDialog>
#include <QCheckBox>
#include <QDockWidget>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>

#include <cmath>

namespace {

using workbench_test::choose_from_menu_bar;
using workbench_test::drag_arrow;
using workbench_test::snapshot;

/// @p r as "x,y wxh", for failure messages.
QString rect_text(const QRect &r)
{
    // A rectangle at (10, 20) that is 300 wide and 200 high gives "10,20 300x200".
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The tests share nothing but the helpers below: init() builds a window before each test slot and
// each data row, and cleanup() destroys it. Many helpers act through clicks and menus, so they
// change the selection and the focus of that window as a user would.
class TestWorkbenchHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void one_selection_everywhere();
    // Qt Test pairs a slot whose name ends in _data with the slot of the same name without it. The
    // first fills a table, and the second runs once for each row, with init() and cleanup() around
    // each run.
    void selection_text_follows_renames_data();
    void selection_text_follows_renames();
    void long_selection_is_elided();
    void blend_edit_starts_from_the_blend_data();
    void blend_edit_starts_from_the_blend();
    void removed_shape_closes_its_prompt_data();
    void removed_shape_closes_its_prompt();
    void prompt_leaves_one_selection_data();
    void prompt_leaves_one_selection();
    void prompt_opens_beside_the_view_data();
    void prompt_opens_beside_the_view();
    void path_prompt_opens_beside_the_canvas_data();
    void path_prompt_opens_beside_the_canvas();
    void prompt_stays_beside_its_viewer_data();
    void prompt_stays_beside_its_viewer();
    void closing_window_closes_prompt_data();
    void closing_window_closes_prompt();
    void finished_polyline_is_the_selection();
    void new_shapes_beside_what_exists();
    void manipulator_follows_the_shape();
    void ring_click_records_no_step();
    void starts_with_an_empty_history();
    void undo_and_redo_from_a_field();
    void grid_bar_drives_the_canvas();
    void view_menu_brings_docks_back();
    void closing_sketch_dock_cancels_path_prompt_data();
    void closing_sketch_dock_cancels_path_prompt();
    void works_on_a_small_screen();
    void opens_within_the_screen();
    void every_entry_answered_or_disabled();

private:
    /// The id of the registry shape named @p name.
    QString id_named(const QString &name) const;
    /// Clicks the model outline's row of @p shape_id.
    void click_row(const QString &shape_id);
    /// Ids of the shapes the viewport highlights, in selection order.
    QStringList viewport_selection() const;
    /// Ids of the model outline's selected rows.
    QStringList outline_selection() const;
    /// The selection as the viewport, the outline, the inspector and the status bar show it.
    QStringList shown_selection() const;
    /// shown_selection() when @p shape_id alone is selected.
    QStringList selection_of(const QString &shape_id) const;
    /// A fillet of radius 3 on the base block's front top edge, or a corner round of radius
    /// 3 on one corner of a closed polyline, after which the history is empty.
    QString make_blend(bool fillet);
    /// Opens the prompt of @p blend_id with a click on the inspector's edit entry.
    QDialog *open_blend_edit(const QString &blend_id);
    /// Opens the fillet prompt on @p shape_id: its outline row, then Model > Apply Fillet....
    QDialog *open_fillet_prompt(const QString &shape_id);
    /// Where the first pick of @p blend lies: the middle of its first edge or its first corner.
    static gp_Pnt first_pick(const ormund::ManagedShapePtr &blend);
    /// Whether the viewport draws a pick at @p at, or beside it, in the pick colour.
    bool pick_drawn_at(const gp_Pnt &at) const;
    /// Fails unless the shown @p prompt lies wholly on the screen, clear of the middle of
    /// @p viewer and of each named area of @p clear_of (in global coordinates).
    void check_beside(const QDialog *prompt, const QWidget *viewer, const QList<QPair<QString, QRect>> &clear_of);
    /// What is amiss with where @p prompt lies, or an empty text: it lies wholly on the screen
    /// and clear of @p area, touching its left or right edge, level with its top or raised
    /// as far as the screen needs.
    QString placement_problem(const QDialog *prompt, const QWidget *area) const;
    /// Clicks the button @p which of @p prompt.
    static void click_button(QDialog *prompt, QDialogButtonBox::StandardButton which);
    /// Replaces the text of @p spin with @p text by keys and finishes the edit with Return.
    static void type_into(QDoubleSpinBox *spin, const QString &text);
    // Looked up at each call instead of being kept. It is null while the viewport has no
    // manipulator child, so the tests call it after choosing Move/Rotate.
    tessaly::TriadManipulator *gizmo() const
    {
        return _window->viewport()->findChild<tessaly::TriadManipulator *>();
    }
    ormund::Vec3 translation_of(const QString &shape_id) const;

    // Widgets and registries used in the tests are reached through this window, so pointers to
    // them are good for one test run at most.
    std::unique_ptr<WorkbenchWindow> _window;
};

void TestWorkbenchHost::init()
{
    _window = std::make_unique<WorkbenchWindow>();
    // QSKIP in init() passes over the test slot as well, so the slots may assume a window that is
    // ready to draw and to be clicked.
    if (!workbench_test::show_ready(*_window))
        QSKIP("no viewer on this display");
}

void TestWorkbenchHost::cleanup()
{
    // Destroyed here and not by the next init(), so that the window of one test is gone before
    // another is built.
    _window.reset();
}

QString TestWorkbenchHost::id_named(const QString &name) const
{
    return workbench_test::id_named(*_window->registry(), name);
}

void TestWorkbenchHost::click_row(const QString &shape_id)
{
    QTreeWidget *tree = _window->outline()->tree();
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == shape_id)
            row = tree->topLevelItem(i);
    }
    // A failed check in a helper leaves the helper, not the test that called it. The test is
    // marked as failed, and its later lines still run.
    QVERIFY2(row, qPrintable(shape_id));
    // On the name, right of the check box.
    const QRect rect = tree->visualItemRect(row);
    // The click goes to the tree's viewport, whose coordinates visualItemRect() uses. 60 pixels
    // from the row's left edge reach past the check box, which a click would otherwise toggle.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() + 60, rect.center().y()));
}

QStringList TestWorkbenchHost::viewport_selection() const
{
    // The viewport reports its selection as display objects. Their ids come from comparing each of
    // them with the objects of the shapes it shows.
    const QMap<QString, ormund::ShapeInfo> shown = _window->viewport()->get_all_shapes();
    QStringList ids;
    for (const Handle(AIS_InteractiveObject) &selected : _window->viewport()->get_selected_shapes()) {
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            // The outer loop runs over the selection, so the ids keep the selection's order. An
            // object that belongs to no listed shape adds nothing.
            if (it->ais_shape == selected)
                ids.append(it.key());
        }
    }
    return ids;
}

QStringList TestWorkbenchHost::outline_selection() const
{
    QStringList ids;
    for (QTreeWidgetItem *row : _window->outline()->tree()->selectedItems())
        ids.append(row->data(0, Qt::UserRole).toString());
    return ids;
}

void TestWorkbenchHost::type_into(QDoubleSpinBox *spin, const QString &text)
{
    // Covers a failed lookup too, since callers pass the result of findChild() straight in.
    QVERIFY(spin && spin->isVisible());
    // The click lands a quarter of the width left of the centre, to hit the text and not the step
    // buttons at the right. In a box 100 pixels wide that is x = 25 or so.
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, spin->rect().center() - QPoint(spin->width() / 4, 0));
    QTRY_VERIFY(spin->hasFocus());
    // With the old text selected, the first key typed replaces it.
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    // The text is written as the spin box's locale expects it, so a number with a decimal point
    // works where a comma is used.
    QTest::keyClicks(spin, tessaly::testing::in_locale_of(spin, text));
    // Return ends the edit, after which the tests expect the new value in the registry.
    QTest::keyClick(spin, Qt::Key_Return);
}

QStringList TestWorkbenchHost::shown_selection() const
{
    // The labels make a failed comparison say which of the four places disagrees. Several selected
    // ids are joined by commas, so an extra one shows up as well.
    return {QStringLiteral("viewport: ") + viewport_selection().join(QLatin1Char(',')),
            QStringLiteral("outline: ") + outline_selection().join(QLatin1Char(',')),
            QStringLiteral("inspector: ") + _window->inspector()->current_shape_id().value_or(QString()),
            QStringLiteral("status: ") + workbench_test::status_text(*_window)};
}

QStringList TestWorkbenchHost::selection_of(const QString &shape_id) const
{
    const ormund::ManagedShapePtr shape = _window->registry()->get_shape(shape_id);
    // Labels and order must match shown_selection(), since the two lists are compared entry by
    // entry. For an id the registry does not know, the name stays empty.
    return {QStringLiteral("viewport: ") + shape_id, QStringLiteral("outline: ") + shape_id,
            QStringLiteral("inspector: ") + shape_id,
            QStringLiteral("status: Selected: ") + (shape ? shape->name : QString())};
}

QString TestWorkbenchHost::make_blend(bool fillet)
{
    tessaly::ShapeRegistry *registry = _window->registry();
    std::optional<QString> blend;
    if (fillet) {
        const QString block = id_named(QStringLiteral("Base block"));
        TopTools_IndexedMapOfShape edges;
        // The map holds each edge once, although two faces of the block share it, and counts from
        // 1.
        TopExp::MapShapes(registry->get_shape(block)->shape, TopAbs_EDGE, edges);
        ormund::FilletProperties props;
        props.fillet_radius = 3.0;
        for (int i = 1; i <= edges.Extent(); ++i) {
            TopoDS_Vertex first, last;
            TopExp::Vertices(TopoDS::Edge(edges(i)), first, last);
            const gp_Pnt a = BRep_Tool::Pnt(first);
            const gp_Pnt b = BRep_Tool::Pnt(last);
            // The wanted edge has both ends at y = 0 and z = 20. An upright edge fails on z and an
            // edge running back fails on y. The index is stored less one, because the properties
            // count from 0 and the map from 1.
            if (a.Y() == 0.0 && b.Y() == 0.0 && a.Z() == 20.0 && b.Z() == 20.0)
                props.edge_indices = {i - 1};
        }
        blend = registry->fillet_shape(block, props);
    } else {
        // A closed rectangle of 30 by 20 at z = 5, placed at negative y so that it stands apart
        // from the base block.
        const std::optional<QString> outline =
            registry->create_polyline({{0, -60, 5}, {30, -60, 5}, {30, -40, 5}, {0, -40, 5}}, true);
        ormund::CornerRoundProperties props;
        props.corner_radius = 3.0;
        props.vertex_indices = {1};
        // If the polyline could not be made, the result is empty, just as when the rounding itself
        // fails.
        blend = outline ? registry->corner_round_shape(*outline, props) : std::nullopt;
    }
    // Building the blend records steps of its own. With those dropped, a later can_undo() speaks
    // of what the test did.
    registry->clear_history();
    // The new shape has to be in view, since tests go on to click it and to look for its picks on
    // the screen.
    _window->viewport()->fit_all();
    // An empty id tells the caller that the blend could not be made.
    return blend.value_or(QString());
}

QDialog *TestWorkbenchHost::open_blend_edit(const QString &blend_id)
{
    // The row comes first because the inspector shows the edit button for the selected shape.
    click_row(blend_id);
    // A shape of type FILLET is edited by edges. Other blends, the corner round and the polyline
    // round among them, take the vertex way.
    const bool fillet = _window->registry()->get_shape(blend_id)->shape_type == ormund::ShapeType::FILLET;
    const QLatin1String tip(fillet ? "Edit Edge Selection" : "Edit Vertex Selection");
    QPushButton *edit = nullptr;
    for (QPushButton *button : _window->inspector()->findChildren<QPushButton *>()) {
        // The button has no name to search by here, so its tool tip identifies it. Hidden buttons
        // are passed over, since a user could not click them.
        if (button->toolTip() == tip && button->isVisible())
            edit = button;
    }
    // Null makes the caller's check of the prompt fail, instead of a click on a missing button
    // here.
    if (!edit)
        return nullptr;
    QTest::mouseClick(edit, Qt::LeftButton);
    // The cast gives both branches a common type. If the click opened no prompt, findChild()
    // yields null.
    return fillet ? static_cast<QDialog *>(_window->findChild<tessaly::EdgeBlendPrompt *>())
                  : _window->findChild<tessaly::VertexBlendPrompt *>();
}

QDialog *TestWorkbenchHost::open_fillet_prompt(const QString &shape_id)
{
    // The menu entry works on the selected shape, so the row has to be clicked before the menu is
    // used.
    click_row(shape_id);
    choose_from_menu_bar(_window.get(), QStringLiteral("Model"), QStringLiteral("Apply Fillet..."));
    return _window->findChild<tessaly::EdgeBlendPrompt *>();
}

gp_Pnt TestWorkbenchHost::first_pick(const ormund::ManagedShapePtr &blend)
{
    // The blend's indices count the edges or vertices of the shape it was made from, its first
    // component, and not those of the rounded result.
    const TopoDS_Shape source = blend->components.first()->shape;
    const auto fillet = std::dynamic_pointer_cast<const ormund::FilletProperties>(blend->properties);
    // The properties are of one kind or the other, so one of the two casts is null. That null
    // decides below whether edges or vertices are mapped.
    const auto round = std::dynamic_pointer_cast<const ormund::CornerRoundProperties>(blend->properties);
    TopTools_IndexedMapOfShape picks;
    TopExp::MapShapes(source, fillet ? TopAbs_EDGE : TopAbs_VERTEX, picks);
    if (fillet) {
        TopoDS_Vertex first, last;
        // Stored indices count from 0 and the map from 1: index 0 is looked up as 1.
        TopExp::Vertices(TopoDS::Edge(picks(fillet->edge_indices.first() + 1)), first, last);
        // The mean of the two ends is the middle of a straight edge: (0, 0, 20) and (40, 0, 20)
        // give (20, 0, 20). On a curved edge it could lie off the curve.
        return gp_Pnt((BRep_Tool::Pnt(first).XYZ() + BRep_Tool::Pnt(last).XYZ()) / 2);
    }
    return BRep_Tool::Pnt(TopoDS::Vertex(picks(round->vertex_indices.first() + 1)));
}

bool TestWorkbenchHost::pick_drawn_at(const gp_Pnt &at) const
{
    const Handle(V3d_View) view = _window->viewport()->get_view();
    // The colour is converted to what the view shows for it, because the comparison is made with
    // pixels read back from the view.
    const QColor picked = tessaly::testing::shown_color(Quantity_Color(1.0, 0.55, 0.0, Quantity_TOC_RGB));
    const QPoint pixel = tessaly::testing::pixel_of(view, at);
    // One image serves the whole search, so the pixels compared come from the same moment.
    const tessaly::testing::ViewImage image(view);
    // The search covers a square of 7 by 7 pixels around the projected point, so a pick drawn up
    // to three pixels away still counts.
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            // The comparison allows a difference of 0.1, since a drawn pixel need not have the
            // exact colour. Without an image nothing matches and the result is false.
            if (image.ok() && tessaly::testing::close_to(image.at(pixel + QPoint(dx, dy)), picked, 0.1))
                return true;
        }
    }
    return false;
}

void TestWorkbenchHost::check_beside(const QDialog *prompt, const QWidget *viewer,
                                     const QList<QPair<QString, QRect>> &clear_of)
{
    const QRect frame = prompt->frameGeometry();
    // The whole screen counts here, while placement_problem() uses the part left free by panels
    // and the like.
    const QRect screen = _window->screen()->geometry();
    const QRect view(viewer->mapToGlobal(QPoint(0, 0)), viewer->size());
    // A quarter is cut off at each side, which leaves the central half in each direction: a view
    // of 800 by 600 has a middle of 400 by 300. The prompt may cover the margin around it.
    const QRect middle = view.adjusted(view.width() / 4, view.height() / 4, -view.width() / 4, -view.height() / 4);
    QString where =
        QStringLiteral("prompt %1, screen %2, view %3").arg(rect_text(frame), rect_text(screen), rect_text(view));
    // Each failure message lists all the rectangles, so an overlap can be worked out from the test
    // log alone.
    for (const auto &[name, area] : clear_of)
        where += QStringLiteral(", %1 %2").arg(name, rect_text(area));
    // These checks end this helper when they fail; the calling test goes on, marked as failed.
    QVERIFY2(screen.contains(frame), qPrintable(where));
    QVERIFY2(!frame.intersects(middle), qPrintable(where));
    for (const auto &[name, area] : clear_of)
        QVERIFY2(!frame.intersects(area), qPrintable(name + QStringLiteral(": ") + where));
}

QString TestWorkbenchHost::placement_problem(const QDialog *prompt, const QWidget *area) const
{
    // The frame geometry includes the title bar, so a prompt whose title would cover the area or
    // leave the screen is caught too.
    const QRect frame = prompt->frameGeometry();
    const QRect screen = _window->screen()->availableGeometry();
    const QRect beside(area->mapToGlobal(QPoint(0, 0)), area->size());
    const QString where =
        QStringLiteral("prompt %1, screen %2, area %3").arg(rect_text(frame), rect_text(screen), rect_text(beside));
    // The result is a text and not a failed check, so that callers can poll it until the prompt
    // has followed the window. The first rule broken is the one reported.
    if (!screen.contains(frame))
        return QStringLiteral("off the screen: ") + where;
    if (frame.intersects(beside))
        return QStringLiteral("over the area: ") + where;
    // QRect::right() is left + width - 1, hence the + 1. A prompt at x = 100 that is 300 wide has
    // right() 399 and touches an area that begins at 400.
    if (frame.right() + 1 != beside.left() && frame.left() != beside.right() + 1)
        return QStringLiteral("not at the area's side: ") + where;
    // A prompt too tall to start at the area's top is pushed up until its bottom meets the
    // screen's. Other heights count as wrong.
    if (frame.top() != beside.top() && frame.bottom() != screen.bottom())
        return QStringLiteral("not level with the area: ") + where;
    return {};
}

void TestWorkbenchHost::click_button(QDialog *prompt, QDialogButtonBox::StandardButton which)
{
    // The button is asked for by its role in the button box, so its label, which can differ by
    // language and style, plays no part.
    QTest::mouseClick(prompt->findChild<QDialogButtonBox *>()->button(which), Qt::LeftButton);
}

ormund::Vec3 TestWorkbenchHost::translation_of(const QString &shape_id) const
{
    const ormund::ManagedShapePtr shape = _window->registry()->get_shape(shape_id);
    // Only shapes whose properties derive from PlacedProperties have a translation to read; for
    // others the cast gives null.
    const auto placed = shape ? std::dynamic_pointer_cast<const ormund::PlacedProperties>(shape->properties) : nullptr;
    // NaN stands for "no translation". A check such as x > 0 is false for it, so a missing shape
    // cannot pass for one at the origin.
    return placed ? placed->translation : ormund::Vec3{NAN, NAN, NAN};
}

void TestWorkbenchHost::one_selection_everywhere()
{
    tessaly::SolidViewport *viewport = _window->viewport();
    tessaly::ShapeInspectorWidget *inspector = _window->inspector();
    const QString block = id_named(QStringLiteral("Base block"));
    const QString post = id_named(QStringLiteral("Post"));
    // id_named() leads the rest of the test. Without these two shapes the clicks below would have
    // nothing to act on.
    QVERIFY(!block.isEmpty() && !post.isEmpty());

    // Picked in the outline: highlighted in the viewport, shown in the inspector, named.
    click_row(block);
    QCOMPARE(outline_selection(), QStringList{block});
    QCOMPARE(viewport_selection(), QStringList{block});
    QCOMPARE(inspector->current_shape_id(), std::optional<QString>(block));
    QCOMPARE(workbench_test::status_text(*_window), QStringLiteral("Selected: Base block"));

    // Picked in the viewport (the post's top): the same everywhere.
    const QPoint post_top = tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(60, 15, 35));
    // The pointer is moved before it clicks, as a real one would be, so the viewer has seen it
    // over the spot.
    QTest::mouseMove(viewport, post_top);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, post_top);
    QCOMPARE(viewport_selection(), QStringList{post});
    QCOMPARE(outline_selection(), QStringList{post});
    QCOMPARE(inspector->current_shape_id(), std::optional<QString>(post));
    QCOMPARE(workbench_test::status_text(*_window), QStringLiteral("Selected: Post"));

    // A new shape becomes the selection; undoing it leaves none.
    choose_from_menu_bar(_window.get(), QStringLiteral("Model"), QStringLiteral("Add Box"));
    // A new shape is appended to the registry's list, so the last id is the one the menu entry has
    // just made.
    const QString added = _window->registry()->shape_ids().constLast();
    QCOMPARE(viewport_selection(), QStringList{added});
    QCOMPARE(outline_selection(), QStringList{added});
    QCOMPARE(inspector->current_shape_id(), std::optional<QString>(added));
    // The undo shortcut is sent to the viewport, which therefore has to hold the focus first;
    // taking it can need a turn of the event loop.
    viewport->setFocus();
    QTRY_VERIFY(viewport->hasFocus());
    QTest::keySequence(viewport, QKeySequence::Undo);
    QVERIFY(!_window->registry()->get_shape(added));
    QVERIFY(viewport_selection().isEmpty());
    QVERIFY(outline_selection().isEmpty());
    // With the added shape gone, the earlier selection of the post does not return: the four
    // places agree on nothing.
    QVERIFY(!inspector->current_shape_id());
    QCOMPARE(workbench_test::status_text(*_window), QStringLiteral("Nothing selected"));
}

void TestWorkbenchHost::selection_text_follows_renames_data()
{
    // The same steps run for a 3D shape and for a sketch figure, which have separate outlines,
    // inspectors and undo steps.
    QTest::addColumn<bool>("figure");
    QTest::newRow("shape") << false;
    QTest::newRow("figure") << true;
}

void TestWorkbenchHost::selection_text_follows_renames()
{
    QFETCH(bool, figure);
    // Read anew at each call, since the text changes as the test goes on.
    const auto status = [&] { return workbench_test::status_text(*_window); };
    // The ball in the model outline and the shape inspector, or the circle in the sketch's.
    QLineEdit *name = nullptr;
    // Holds the pattern of the status text, with %1 for the name: with "Ball" the shape pattern
    // gives "Selected: Ball".
    QString said;
    if (figure) {
        QTreeWidget *tree = _window->figure_outline()->tree();
        // value(0) gives null when no row has the name, where first() on an empty list would not
        // be allowed.
        QTreeWidgetItem *row = tree->findItems(QStringLiteral("Circle 1"), Qt::MatchExactly).value(0);
        QVERIFY(row);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(row).center());
        name = _window->figure_inspector()->name_edit();
        said = QStringLiteral("Selected in the sketch: %1");
    } else {
        // The shape inspector's name field is found by its object name; the figure inspector
        // offers an accessor for its own.
        click_row(id_named(QStringLiteral("Ball")));
        name = _window->inspector()->findChild<QLineEdit *>(QStringLiteral("name_edit"));
        said = QStringLiteral("Selected: %1");
    }
    const QString old_name = figure ? QStringLiteral("Circle 1") : QStringLiteral("Ball");
    QCOMPARE(status(), said.arg(old_name));

    // Renamed in the inspector's Name field: the status bar says the new name.
    QVERIFY(name && name->isVisible());
    QTest::mouseClick(name, Qt::LeftButton);
    QTRY_VERIFY(name->hasFocus());
    // The old name is selected first, so that the typed one replaces it and is not added to it.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, QStringLiteral("Sphere A"));
    // Return finishes the edit; the new name has to be in the status bar as soon as the key is
    // handled.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(status(), said.arg(QStringLiteral("Sphere A")));

    // Undone and redone, from the Sketch tool bar or the Edit menu: the name goes along.
    const auto step = [&](const char *which) {
        if (figure) {
            auto *tools = _window->findChild<QDockWidget *>(QStringLiteral("sketch_dock"))->findChild<QToolBar *>();
            // Object names are lower case after the prefix: "Undo" leads to the action
            // "sketch_undo".
            QAction *action = _window->findChild<QAction *>(QStringLiteral("sketch_") + QString::fromLatin1(which).toLower());
            // The click goes to the tool button that shows the action, so a button that is
            // disabled or hidden would make the step fail.
            QTest::mouseClick(tools->widgetForAction(action), Qt::LeftButton);
        } else {
            choose_from_menu_bar(_window.get(), QStringLiteral("Edit"), QLatin1String(which));
        }
    };
    step("Undo");
    QCOMPARE(status(), said.arg(old_name));
    step("Redo");
    QCOMPARE(status(), said.arg(QStringLiteral("Sphere A")));
}

void TestWorkbenchHost::long_selection_is_elided()
{
    // A shape whose name is longer than the status bar, selected.
    const QString ball = id_named(QStringLiteral("Ball"));
    // The phrase has 29 characters with its final blank. Repeated 20 times and trimmed, it makes a
    // name of 579 characters.
    const QString long_name = QStringLiteral("Sphere of a great many words ").repeated(20).trimmed();
    QVERIFY(_window->registry()->rename_shape(ball, long_name));
    click_row(ball);
    const QString full = QStringLiteral("Selected: ") + long_name;
    auto *label = _window->statusBar()->findChild<QLabel *>(QStringLiteral("selection_status"));
    QVERIFY(label && label->isVisible());
    // Noted after the selection, to show below that checking the label leaves the window's size
    // alone and to come back to the same width later.
    const QSize window_size = _window->size();

    // The label shows the start of the text and an ellipsis, within its width; so it does
    // again, more or less of it, once the window is narrower or wider.
    const auto check_elided = [&] {
        const QString shown = label->text();
        const QString where = QStringLiteral("label %1 px: \"%2\"").arg(label->contentsRect().width()).arg(shown);
        // The ellipsis is the single character U+2026, not three dots, so one character is cut off
        // before the rest is compared with the start of the full text.
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(where));
        QVERIFY2(full.startsWith(shown.chopped(1)), qPrintable(where));
        // The text is measured in the label's own font. A text wider than the contents would be
        // clipped on the screen even though it ends in an ellipsis.
        QVERIFY2(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width(), qPrintable(where));
    };
    check_elided();
    QCOMPARE(_window->size(), window_size);
    // The number of characters shown at the first width is the measure for the narrower window and
    // for the return.
    const int wide = label->text().size();
    _window->resize(1024, 700);
    // Both widths are awaited, since the window system applies a resize later and the layout
    // follows that.
    QTRY_VERIFY(label->width() < _window->width() && _window->width() == 1024);
    // Fewer characters prove that the label has cut the full text again, and did not just keep
    // what it showed.
    QTRY_VERIFY(label->text().size() < wide);
    check_elided();
    _window->resize(window_size);
    // Back at the old width the same number of characters returns, so the full text was not lost
    // when it was shortened.
    QTRY_COMPARE(label->text().size(), wide);
    check_elided();
}

void TestWorkbenchHost::blend_edit_starts_from_the_blend_data()
{
    QTest::addColumn<bool>("fillet");
    QTest::newRow("fillet") << true;
    QTest::newRow("corner round") << false;
}

void TestWorkbenchHost::blend_edit_starts_from_the_blend()
{
    // The flag picks the kind of blend, and with it the prompt, the accessors and the words
    // expected below.
    QFETCH(bool, fillet);
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::SolidViewport *viewport = _window->viewport();
    const QString blend = make_blend(fillet);
    QVERIFY(!blend.isEmpty());
    const ormund::ManagedShapePtr made = registry->get_shape(blend);
    // The prompt works on the shape before the blend, which is therefore the one whose picked
    // edges or vertices are asked for.
    const TopoDS_Shape source = made->components.first()->shape;
    const QList<int> pick = fillet
        ? std::dynamic_pointer_cast<const ormund::FilletProperties>(made->properties)->edge_indices
        : std::dynamic_pointer_cast<const ormund::CornerRoundProperties>(made->properties)->vertex_indices;
    QCOMPARE(pick.size(), 1);
    // Taken before the prompt opens, so that a change made by opening it would show up as well.
    const QVariantList before = snapshot(*registry);

    QDialog *prompt = open_blend_edit(blend);
    QVERIFY(prompt && prompt->isVisible());
    QCOMPARE(prompt->windowTitle(), fillet ? QStringLiteral("Edit Fillet") : QStringLiteral("Edit Corner Round"));
    // One of these two casts yields null. The conditional expressions below evaluate just the
    // branch of the prompt that is open, so the null one is not touched.
    auto *edges = qobject_cast<tessaly::EdgeBlendPrompt *>(prompt);
    auto *vertices = qobject_cast<tessaly::VertexBlendPrompt *>(prompt);
    // 3.0 is the radius make_blend() used; the prompt has to take it from the blend instead of
    // starting with a default.
    QCOMPARE(fillet ? edges->radius_spin()->value() : vertices->radius_spin()->value(), 3.0);
    QCOMPARE(fillet ? edges->edge_status_label()->text() : vertices->vertex_status_label()->text(),
             fillet ? QStringLiteral("1 edge(s) selected") : QStringLiteral("1 vertex/vertices selected"));
    const auto service = viewport->get_selection_service();
    // Compares the indices as well as their number, so one wrong edge does not pass for the right
    // one.
    QCOMPARE(fillet ? service->get_selected_edge_indices(source) : service->get_selected_vertex_indices(source),
             pick);

    // On screen, the pick is drawn in the selection colour.
    const gp_Pnt at = first_pick(made);
    // Polled, because drawing follows the change of the selection with some delay.
    QTRY_VERIFY(pick_drawn_at(at));

    // OK at once changes nothing and records no step.
    click_button(prompt, QDialogButtonBox::Ok);
    QCOMPARE(snapshot(*registry), before);
    // make_blend() left the history empty, so a step here could come only from pressing OK.
    QVERIFY(!registry->can_undo());
    QCOMPARE(shown_selection(), selection_of(blend));
}

void TestWorkbenchHost::removed_shape_closes_its_prompt_data()
{
    // The prompt's title; the shape it works on is deleted while it is open.
    QTest::addColumn<QString>("title");
    // The title is both the text expected in the prompt and the key by which the test decides what
    // to build.
    QTest::newRow("new fillet") << "Apply Fillet";
    QTest::newRow("fillet edit") << "Edit Fillet";
    QTest::newRow("polyline round edit") << "Edit Polyline Round";
}

void TestWorkbenchHost::removed_shape_closes_its_prompt()
{
    QFETCH(QString, title);
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::SolidViewport *viewport = _window->viewport();
    const auto view_service = viewport->get_view_service();
    QString target;
    // A QPointer turns null when the dialog is deleted, so the checks after the deletion can ask
    // about it without touching a destroyed object.
    QPointer<QDialog> prompt;
    if (title == QLatin1String("Apply Fillet")) {
        target = id_named(QStringLiteral("Base block"));
        prompt = open_fillet_prompt(target);
    } else {
        if (title == QLatin1String("Edit Fillet")) {
            target = make_blend(true);
        } else {
            const std::optional<QString> outline =
                registry->create_polyline({{0, -60, 5}, {30, -60, 5}, {30, -40, 5}, {0, -40, 5}}, true);
            // This rounding is built here because make_blend() offers the fillet and the corner
            // round but not the polyline round. Outline, radius and picked corner are the same as
            // there.
            ormund::CornerRoundProperties props;
            props.corner_radius = 3.0;
            props.vertex_indices = {1};
            target = outline ? registry->polyline_round_shape(*outline, props).value_or(QString()) : QString();
            // As in make_blend(), the history starts empty, so that the deletion can be shown to
            // be a single step.
            registry->clear_history();
            viewport->fit_all();
        }
        QVERIFY(!target.isEmpty());
        prompt = open_blend_edit(target);
    }
    QVERIFY(prompt && prompt->isVisible());
    QCOMPARE(prompt->windowTitle(), title);
    // Holding the shape keeps its name and properties readable after the registry has dropped it.
    // The status message and the last look for the pick need them.
    const ormund::ManagedShapePtr shape = registry->get_shape(target);
    // A blend has the shape it was made from as a component, while the base block has none. This
    // tells an edit from a new fillet.
    const bool edit = !shape->components.isEmpty();
    // An edit shows the blend's source with the blend's picks in place of the blend.
    const QString picked_in = edit ? shape->components.first()->shape_id : target;
    // Makes sure that the picked shape is shown now, or its absence after the deletion would mean
    // nothing.
    QVERIFY(view_service->get_shape_info(picked_in).has_value());
    if (edit)
        QTRY_VERIFY(pick_drawn_at(first_pick(shape)));
    // The state to which one undo has to lead back, taken while the prompt is open.
    const QVariantList start = snapshot(*registry);

    // "Delete Shape" in the menu of its outline row, opened by a right-click.
    QTreeWidget *tree = _window->outline()->tree();
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == target)
            row = tree->topLevelItem(i);
    }
    QVERIFY(row);
    QWindow *window = _window->windowHandle();
    // The row's centre is turned into global coordinates here and into window coordinates at the
    // click. The event enters through the window, and Qt finds the widget under it, with the
    // prompt still open.
    const QPoint on_row = tree->viewport()->mapToGlobal(tree->visualItemRect(row).center());
    QVERIFY(outline_test::choose(
        [&] { QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, window->mapFromGlobal(on_row)); },
        QStringLiteral("Delete Shape")));
    QVERIFY(!registry->get_shape(target));

    // The prompt closes as cancelled and says why; its picks and the source shown for them go.
    QVERIFY(!prompt || !prompt->isVisible());
    // For the first row the text reads "Apply Fillet closed without a change: Base block was
    // removed."
    QCOMPARE(_window->statusBar()->currentMessage(),
             QStringLiteral("%1 closed without a change: %2 was removed.").arg(title, shape->name));
    // The prompt picks edges or vertices. If its mode stayed in force, later clicks would not
    // select whole shapes.
    QCOMPARE(viewport->get_selection_mode(), ormund::SelectionMode::VOLUME);
    QVERIFY(viewport->get_selection_service()->get_selected_subshapes().isEmpty());
    // In an edit this is the source, shown just for the prompt; for a new fillet it is the deleted
    // shape itself.
    QVERIFY(!view_service->get_shape_info(picked_in).has_value());
    if (edit)
        QTRY_VERIFY(!pick_drawn_at(first_pick(shape)));
    // The dialog is hidden at once but may be deleted later by the event loop, so its end is
    // awaited.
    QTRY_VERIFY(!prompt);

    // Nothing changed but the deletion, which is the one step to undo.
    _window->viewport()->setFocus();
    choose_from_menu_bar(_window.get(), QStringLiteral("Edit"), QStringLiteral("Undo"));
    QCOMPARE(snapshot(*registry), start);
    // The history was empty before the deletion, so after one undo nothing may be left. A step
    // recorded by the closing prompt would show here.
    QVERIFY(!registry->can_undo());
}

void TestWorkbenchHost::prompt_leaves_one_selection_data()
{
    QTest::addColumn<bool>("edit");
    // The standard button is stored as an int to fit a table column of that type, and is cast back
    // at the click.
    QTest::addColumn<int>("closing");
    QTest::newRow("fillet, Cancel") << false << int(QDialogButtonBox::Cancel);
    // NoButton is no button of the prompt; it marks the row that closes it with the Escape key.
    QTest::newRow("fillet, Escape") << false << int(QDialogButtonBox::NoButton);
    QTest::newRow("fillet, OK") << false << int(QDialogButtonBox::Ok);
    QTest::newRow("fillet edit, Cancel") << true << int(QDialogButtonBox::Cancel);
    QTest::newRow("fillet edit, OK") << true << int(QDialogButtonBox::Ok);
}

void TestWorkbenchHost::prompt_leaves_one_selection()
{
    QFETCH(bool, edit);
    QFETCH(int, closing);
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::SolidViewport *viewport = _window->viewport();
    const QString block = id_named(QStringLiteral("Base block"));
    // An edit works on a new fillet of the base block, a new fillet on the block itself. Either
    // way the target is the shape selected while the prompt is open.
    const QString target = edit ? make_blend(true) : block;
    QVERIFY(!target.isEmpty());
    viewport->fit_all();

    QDialog *prompt = nullptr;
    if (edit) {
        prompt = open_blend_edit(target);
    } else {
        prompt = open_fillet_prompt(block);
    }
    QVERIFY(prompt && prompt->isVisible());
    // The inspector's form for the shape has set the viewport's size.
    QVERIFY(tessaly::testing::settle());

    // A click on a top edge of the block picks it; one on empty space drops the picks.
    // Neither is a shape selection.
    const QPoint edge = tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(20, 0, 20));
    // The point (20, 0, 20) lies on the front top edge, the one make_blend() rounds. In the edit
    // rows it is already picked, and the click has to leave the count at 1.
    QTest::mouseMove(viewport, edge);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, edge);
    QCOMPARE(static_cast<tessaly::EdgeBlendPrompt *>(prompt)->edge_status_label()->text(),
             QStringLiteral("1 edge(s) selected"));
    // 20 pixels from the viewport's top left corner, a spot taken to be empty now that the shapes
    // are fitted into the view.
    const QPoint corner(20, 20);
    QTest::mouseMove(viewport, corner);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, corner);
    // Picked again after the empty click, so that OK has an edge to work on.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, edge);
    QCOMPARE(viewport->get_selection_mode(), ormund::SelectionMode::EDGE);
    // Picking edges must not pass for selecting a shape: outline and inspector keep the target
    // throughout.
    QCOMPARE(outline_selection(), QStringList{target});
    QCOMPARE(_window->inspector()->current_shape_id(), std::optional<QString>(target));

    // The ids from before closing tell a shape made by OK from those that were there already.
    const QStringList ids_before = registry->shape_ids();
    if (closing == QDialogButtonBox::NoButton)
        QTest::keyClick(prompt, Qt::Key_Escape);
    else
        click_button(prompt, QDialogButtonBox::StandardButton(closing));
    // Waits until the dialog is deleted and not just hidden, since findChild() finds hidden
    // children too.
    QTRY_VERIFY(!_window->findChild<tessaly::EdgeBlendPrompt *>());
    QCOMPARE(viewport->get_selection_mode(), ormund::SelectionMode::VOLUME);
    // A new fillet is the selection; otherwise what was selected stays so, everywhere.
    QString selected = target;
    for (const QString &shape_id : registry->shape_ids()) {
        if (!ids_before.contains(shape_id))
            selected = shape_id;
    }
    // A new id may appear in one case, OK on a new fillet. Cancel and Escape make nothing, and an
    // edit keeps the id of its blend.
    QCOMPARE(selected != target, closing == QDialogButtonBox::Ok && !edit);
    QCOMPARE(shown_selection(), selection_of(selected));
    // An edit hides the blend while its source is shown, so the shape has to be visible again at
    // the end.
    QVERIFY(viewport->is_shape_visible(selected));
}

void TestWorkbenchHost::prompt_opens_beside_the_view_data()
{
    // Two window sizes, since the room beside the view differs between a large window and a small
    // one.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("fillet");
    QTest::newRow("fillet, 1600x1000") << QSize(1600, 1000) << true;
    QTest::newRow("fillet, 1024x700") << QSize(1024, 700) << true;
    QTest::newRow("corner round, 1600x1000") << QSize(1600, 1000) << false;
    QTest::newRow("corner round, 1024x700") << QSize(1024, 700) << false;
}

void TestWorkbenchHost::prompt_opens_beside_the_view()
{
    QFETCH(QSize, size);
    QFETCH(bool, fillet);
    tessaly::SolidViewport *viewport = _window->viewport();
    // The corner round is made before the window is resized, and the view is fitted again after
    // that.
    const QString shape_id = fillet ? id_named(QStringLiteral("Base block")) : make_blend(false);
    QVERIFY(!shape_id.isEmpty());
    _window->resize(size);
    QTRY_COMPARE(_window->size(), size);
    // The projection to pixels needs a view bound to its native window, which is checked again
    // after the resize.
    QTRY_VERIFY(tessaly::testing::has_window(viewport->get_view()));
    viewport->fit_all();

    QDialog *prompt = nullptr;
    if (fillet) {
        prompt = open_fillet_prompt(shape_id);
    } else {
        prompt = open_blend_edit(shape_id);
    }
    QVERIFY(prompt);
    // The frame's position is settled by the window system, so it can be judged only once the
    // prompt is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(prompt));

    // The prompt lies on the screen, clear of the view's middle and of the shape to pick.
    const ormund::ManagedShapePtr shape = _window->registry()->get_shape(shape_id);
    // A new fillet is picked on the shape itself, an edit on the source of the blend.
    const ormund::ManagedShapePtr picked = fillet ? shape : shape->components.first();
    Bnd_Box bounds;
    BRepBndLib::Add(picked->shape, bounds);
    Standard_Real xmin, ymin, zmin, xmax, ymax, zmax;
    bounds.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    QRect drawn;
    // The three bits of c choose between the least and greatest x, y and z, which gives the eight
    // corners of the box. For c = 5 these are xmax, ymin and zmax.
    for (int c = 0; c < 8; ++c) {
        const QPoint p = tessaly::testing::pixel_of(
            viewport->get_view(), gp_Pnt(c & 1 ? xmax : xmin, c & 2 ? ymax : ymin, c & 4 ? zmax : zmin));
        // Starts from a null rectangle, which a union ignores, and grows by one pixel per corner.
        // The result encloses the shape's box as it appears on the screen.
        drawn |= QRect(viewport->mapToGlobal(p), QSize(1, 1));
    }
    check_beside(prompt, viewport, {{QStringLiteral("shape"), drawn}});
    click_button(prompt, QDialogButtonBox::Cancel);
}

void TestWorkbenchHost::path_prompt_opens_beside_the_canvas_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1600x1000") << QSize(1600, 1000);
    QTest::newRow("1024x700") << QSize(1024, 700);
}

void TestWorkbenchHost::path_prompt_opens_beside_the_canvas()
{
    QFETCH(QSize, size);
    tessaly::PlaneCanvas *canvas = _window->sketch_canvas();
    _window->resize(size);
    // The window system may apply the size later, and the canvas has its final place only after
    // that.
    QTRY_COMPARE(_window->size(), size);
    QTRY_VERIFY(workbench_test::viewers_bound(*_window));

    // The Polyline tool, chosen on the Sketch tool bar, opens the prompt; three clicks on the
    // canvas pick its points.
    auto *tools = _window->findChild<QDockWidget *>(QStringLiteral("sketch_dock"))->findChild<QToolBar *>();
    QVERIFY(tools);
    auto *polyline = _window->findChild<QAction *>(QStringLiteral("sketch_tool_polyline"));
    QVERIFY(polyline);
    // The tool button is clicked, not the action triggered, so the tool bar has to show it within
    // reach.
    QTest::mouseClick(tools->widgetForAction(polyline), Qt::LeftButton);
    // The prompt is a child of the canvas, whereas the blend prompts are looked up from the
    // window.
    auto *prompt = canvas->findChild<tessaly::PathPrompt *>();
    QVERIFY(prompt && prompt->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    const QPoint centre = canvas->rect().center();
    QRect picked;
    for (const QPoint &offset : {QPoint(-40, 20), QPoint(0, -20), QPoint(40, 20)}) {
        QTest::mouseMove(canvas, centre + offset);
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, centre + offset);
        // The three pixels make a rectangle 81 wide and 41 high: offsets from -40 to 40 and from
        // -20 to 20, both ends included.
        picked |= QRect(canvas->mapToGlobal(centre + offset), QSize(1, 1));
    }
    // Each click must have reached the canvas and become a point; a prompt lying over a spot would
    // have caught the click itself.
    QCOMPARE(prompt->findChild<QListWidget *>()->count(), 3);

    // The prompt lies on the screen, clear of the canvas's middle, of the points, of the
    // tool bar and of the 3D view.
    const auto global = [](const QWidget *widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); };
    // The tool bar and the 3D view have to stay free as well, so that the user can change tools or
    // look at the model while the prompt is open.
    check_beside(prompt, canvas,
                 {{QStringLiteral("points"), picked},
                  {QStringLiteral("tool bar"), global(tools)},
                  {QStringLiteral("3D view"), global(_window->viewport())}});
    click_button(prompt, QDialogButtonBox::Cancel);
    // Awaited, because the cancelled prompt may be deleted later by the event loop.
    QTRY_VERIFY(!canvas->findChild<tessaly::PathPrompt *>());
}

void TestWorkbenchHost::prompt_stays_beside_its_viewer_data()
{
    // The prompt, the window's size when it opens and the size it is given then.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("resized");
    for (const char *kind : {"path", "fillet", "corner round"}) {
        // Each kind runs from the large window to the small one and, in the next row, the other
        // way, so the prompt has to follow a shrinking and a growing area.
        QTest::addRow("%s, 1600x1000", kind) << QString::fromLatin1(kind) << QSize(1600, 1000) << QSize(1024, 700);
        QTest::addRow("%s, 1024x700", kind) << QString::fromLatin1(kind) << QSize(1024, 700) << QSize(1600, 1000);
    }
}

void TestWorkbenchHost::prompt_stays_beside_its_viewer()
{
    QFETCH(QString, kind);
    QFETCH(QSize, size);
    QFETCH(QSize, resized);
    _window->move(0, 0);
    _window->resize(size);
    QTRY_COMPARE(_window->size(), size);
    // Both viewers must be ready, since the rows use the viewport or the sketch canvas depending
    // on the kind.
    QTRY_VERIFY(workbench_test::viewers_bound(*_window));

    // Opened as the user opens it; it lies beside the viewport, or beside the Sketch dock's
    // tool bar, canvas and lists.
    QDialog *prompt = nullptr;
    const QWidget *area = _window->viewport();
    if (kind == QLatin1String("path")) {
        auto *dock = _window->findChild<QDockWidget *>(QStringLiteral("sketch_dock"));
        // The dock's contents are the area to stay beside, without the dock's own title bar. The
        // canvas alone would be too small, for the prompt could then cover the tool bar or the
        // lists.
        area = dock->widget();
        workbench_test::choose_sketch_tool(_window.get(), QStringLiteral("polyline"));
        prompt = _window->sketch_canvas()->findChild<tessaly::PathPrompt *>();
    } else if (kind == QLatin1String("fillet")) {
        prompt = open_fillet_prompt(id_named(QStringLiteral("Base block")));
    } else {
        prompt = open_blend_edit(make_blend(false));
    }
    QVERIFY(prompt && prompt->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    // Compared with an empty text, so that a failure prints what is wrong with the place.
    QCOMPARE(placement_problem(prompt, area), QString());

    // It follows the window through a resize and a move.
    _window->resize(resized);
    QTRY_COMPARE(_window->size(), resized);
    // Polled, since the prompt can move only after the layout has given the area its new place. At
    // its old spot it would cover the area or stand away from it.
    QTRY_COMPARE(placement_problem(prompt, area), QString());
    // Based on the position the window really has, because a window manager need not have put it
    // at (0, 0) as asked.
    const QPoint moved = _window->pos() + QPoint(60, 40);
    _window->move(moved);
    QTRY_COMPARE(_window->pos(), moved);
    // Moving the window changes no widget's size, so the prompt has to react to the move itself
    // and not just to resizes.
    QTRY_COMPARE(placement_problem(prompt, area), QString());
    click_button(prompt, QDialogButtonBox::Cancel);
}

void TestWorkbenchHost::closing_window_closes_prompt_data()
{
    QTest::addColumn<bool>("fillet");
    QTest::newRow("fillet") << true;
    QTest::newRow("corner round edit") << false;
}

void TestWorkbenchHost::closing_window_closes_prompt()
{
    QFETCH(bool, fillet);
    tessaly::SolidViewport *viewport = _window->viewport();
    // Guards against a dialog deleted while the window closes; see the checks that accept either
    // null or hidden.
    QPointer<QDialog> prompt;
    if (fillet) {
        prompt = open_fillet_prompt(id_named(QStringLiteral("Base block")));
    } else {
        prompt = open_blend_edit(make_blend(false));
    }
    QVERIFY(prompt && prompt->isVisible());

    // The prompt closes, and gives the pick mode back, before the viewport is hidden.
    QVERIFY(_window->close());
    // No waiting here: the prompt must be closed by the time close() returns.
    QVERIFY(!prompt || !prompt->isVisible());
    // The viewport still exists after close(), since the window is destroyed in cleanup(). That is
    // why its mode can be read.
    QCOMPARE(viewport->get_selection_mode(), ormund::SelectionMode::VOLUME);
    // The deletion may be left to the event loop, so it is awaited.
    QTRY_VERIFY(!prompt);
}

void TestWorkbenchHost::finished_polyline_is_the_selection()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::SolidViewport *viewport = _window->viewport();
    const QString ball = id_named(QStringLiteral("Ball"));
    // The state before the drawing, to which two undo steps have to lead back at the end.
    const QVariantList start = snapshot(*registry);
    viewport->fit_all();
    // A double-click as the window system delivers it: press, release, press, double-click
    // and release, all through the window.
    QWindow *window = _window->windowHandle();
    const auto double_click = [&](const QPoint &at) {
        QTest::mouseMove(viewport, at);
        // The events are sent to the window, so the spot is turned from viewport to global and
        // then to window coordinates.
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(viewport->mapToGlobal(at)));
    };
    // The pixel is computed once, and both double-clicks use it. Finishing over the ball shows
    // that the last click does not select what lies beneath.
    const QPoint on_ball = tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(20, 15, 45));

    // Drawn: a first vertex on the block's top, a second by an arrow drag, then the
    // double-click the hints ask for, over the ball.
    choose_from_menu_bar(_window.get(), QStringLiteral("Model"), QStringLiteral("Draw 3D Polyline"));
    // The block's top lies at z = 20, so the first vertex is expected at (30, 10, 20), where the
    // edit below looks for it.
    const QPoint top = tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(30, 10, 20));
    QTest::mouseMove(viewport, top);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, top);
    // Dragging the arrow along y places the second vertex, so the polyline has its two points
    // before the double-click.
    drag_arrow(viewport, QStringLiteral("y"), {0, 1, 0});
    double_click(on_ball);
    QCOMPARE(registry->shape_count(), start.size() + 1);
    const QString polyline = registry->shape_ids().constLast();
    QCOMPARE(registry->get_shape(polyline)->shape_type, ormund::ShapeType::POLYLINE);
    // The selection may settle after the drawing has ended, so it is polled. The ball under the
    // pointer must not be part of it.
    QTRY_COMPARE(shown_selection(), selection_of(polyline));
    // The state between the two steps, which the first undo must restore exactly.
    const QVariantList drawn = snapshot(*registry);

    // Edited: a vertex picked and moved, the edit finished over the ball again.
    choose_from_menu_bar(_window.get(), QStringLiteral("Model"), QStringLiteral("Edit Polyline"));
    // While points are edited, ordinary selection is off, so the clicks below pick a vertex and
    // not a shape.
    QVERIFY(!viewport->is_selection_enabled());
    const QPoint vertex = tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(30, 10, 20));
    QTest::mouseMove(viewport, vertex);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, vertex);
    drag_arrow(viewport, QStringLiteral("x"), {1, 0, 0});
    double_click(on_ball);
    // Without a real change the two undo steps below would not match the two saved states.
    QVERIFY(snapshot(*registry) != drawn);
    QTRY_COMPARE(shown_selection(), selection_of(polyline));

    // Both steps undone, the model is back at the start.
    viewport->setFocus();
    QTRY_VERIFY(viewport->hasFocus());
    QTest::keySequence(viewport, QKeySequence::Undo);
    // The first undo takes back the edit alone; the drawn polyline stays.
    QCOMPARE(snapshot(*registry), drawn);
    QTest::keySequence(viewport, QKeySequence::Undo);
    // Drawing counts as one step, although it took two vertices, a drag and a double-click.
    QCOMPARE(snapshot(*registry), start);
}

void TestWorkbenchHost::new_shapes_beside_what_exists()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::SolidViewport *viewport = _window->viewport();
    const auto bounds_of = [registry](const QStringList &ids) {
        Bnd_Box bounds;
        for (const QString &id : ids) {
            // Ids without a shape and shapes without geometry are left out. If none remains, the
            // box is void.
            if (const ormund::ManagedShapePtr shape = registry->get_shape(id); shape && !shape->shape.IsNull())
                BRepBndLib::Add(shape->shape, bounds);
        }
        return bounds;
    };
    // One of each kind from the outline's menu and the Model menu, each clear of the others
    // and inside the window.
    const QStringList entries{QStringLiteral("Create Shape>Volume Shapes>Box"),
                              QStringLiteral("Create Shape>Volume Shapes>Torus"),
                              QStringLiteral("Create Shape>Volume Shapes>Cone")};
    const QPoint corner(20, 20);
    for (const QString &entry : entries) {
        const QStringList before = registry->shape_ids();
        QTest::mouseMove(viewport, corner);
        // The click on an empty corner drops the selection, so that the menu opened there offers
        // to create shapes and does not concern the shape added last.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, corner);
        QVERIFY(outline_test::choose(
            [&] { QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, corner); }, entry));
        QCOMPARE(registry->shape_count(), before.size() + 1);
        // The registry appends new shapes, so the last id is the one just added; the count above
        // has shown that there is exactly one more.
        const QString added = registry->shape_ids().constLast();
        Bnd_Box mine = bounds_of({added});
        // IsOut() is true when two boxes have no point in common. The boxes enclose the shapes, so
        // the shapes are then apart too.
        QVERIFY2(mine.IsOut(bounds_of(before)), qPrintable(entry));
        QCOMPARE(_window->inspector()->current_shape_id(), std::optional<QString>(added));
        QCOMPARE(viewport_selection(), QStringList{added});
        Standard_Real xmin, ymin, zmin, xmax, ymax, zmax;
        mine.Get(xmin, ymin, zmin, xmax, ymax, zmax);
        // The eight corners of the new shape's box, chosen by the bits of c, must project into the
        // viewport. The view therefore has to show the new shape without help from the test.
        for (int c = 0; c < 8; ++c) {
            const QPoint p = tessaly::testing::pixel_of(
                viewport->get_view(), gp_Pnt(c & 1 ? xmax : xmin, c & 2 ? ymax : ymin, c & 4 ? zmax : zmin));
            QVERIFY2(viewport->rect().contains(p), qPrintable(entry));
        }
    }
    choose_from_menu_bar(_window.get(), QStringLiteral("Model"), QStringLiteral("Add Cylinder"));
    const QString cylinder = registry->shape_ids().constLast();
    QStringList others = registry->shape_ids();
    // The new shape is the last id, so removing that leaves those it has to be clear of.
    others.removeLast();
    QVERIFY(bounds_of({cylinder}).IsOut(bounds_of(others)));
    QCOMPARE(_window->inspector()->current_shape_id(), std::optional<QString>(cylinder));
}

void TestWorkbenchHost::manipulator_follows_the_shape()
{
    tessaly::SolidViewport *viewport = _window->viewport();
    const QString block = id_named(QStringLiteral("Base block"));
    const QString post = id_named(QStringLiteral("Post"));
    click_row(block);
    choose_from_menu_bar(_window.get(), QStringLiteral("Model"), QStringLiteral("Move/Rotate"));
    QVERIFY(gizmo()->is_visible());
    // The block has not been moved yet, so its translation and the manipulator's origin are zero.
    QCOMPARE(gizmo()->origin(), (ormund::Vec3{0, 0, 0}));

    drag_arrow(viewport, QStringLiteral("x"), {1, 0, 0});
    const ormund::Vec3 moved = translation_of(block);
    // The distance depends on the view's scale, so the test asks for the direction and then uses
    // the value reached as its reference.
    QVERIFY(moved.x > 0);
    // The manipulator must end where the registry says the shape is, not where the pointer
    // stopped.
    QCOMPARE(gizmo()->origin(), moved);

    // Undo and redo (Ctrl+Y) take the manipulator along.
    viewport->setFocus();
    QTRY_VERIFY(viewport->hasFocus());
    QTest::keySequence(viewport, QKeySequence::Undo);
    QCOMPARE(translation_of(block), (ormund::Vec3{0, 0, 0}));
    // An undo must not end the Move/Rotate mode: the manipulator stays and goes back with the
    // block.
    QVERIFY(gizmo()->is_visible());
    QCOMPARE(gizmo()->origin(), (ormund::Vec3{0, 0, 0}));
    QTest::keyClick(viewport, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(translation_of(block), moved);
    QCOMPARE(gizmo()->origin(), moved);

    // So does an edit in the inspector; the next drag starts from there.
    type_into(_window->inspector()->findChild<QDoubleSpinBox *>(QStringLiteral("trans_x")), QStringLiteral("-50"));
    // Return in the field has to reach the registry at once; the manipulator is then compared with
    // the typed value and not with a reading from the registry.
    QCOMPARE(translation_of(block).x, -50.0);
    QCOMPARE(gizmo()->origin(), (ormund::Vec3{-50, 0, 0}));
    drag_arrow(viewport, QStringLiteral("x"), {1, 0, 0});
    QVERIFY(translation_of(block).x > -50.0);
    // The second drag starts from -50 and should cover about the same distance as the first. If
    // the first reached 15, it ends near -35, below the limit of -25. Starting from 0 or from 15
    // would end near 15 or 30 and fail.
    QVERIFY2(translation_of(block).x < moved.x - 40.0, qPrintable(QString::number(translation_of(block).x)));
    QCOMPARE(gizmo()->origin(), translation_of(block));

    // Another shape picked: the manipulator moves to it.
    click_row(post);
    QVERIFY(gizmo()->is_visible());
    // The post has a place of its own, so the manipulator is compared with its translation and not
    // with a fixed point.
    QCOMPARE(gizmo()->origin(), translation_of(post));

    // Esc leaves the mode; the selection stays.
    viewport->setFocus();
    QTRY_VERIFY(viewport->hasFocus());
    // Escape goes to the viewport, which needs the focus, since the row click above was made in
    // the outline.
    QTest::keyClick(viewport, Qt::Key_Escape);
    QVERIFY(!gizmo()->is_visible());
    QCOMPARE(_window->inspector()->current_shape_id(), std::optional<QString>(post));
}

void TestWorkbenchHost::ring_click_records_no_step()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::SolidViewport *viewport = _window->viewport();
    const QString post = id_named(QStringLiteral("Post"));
    click_row(post);
    choose_from_menu_bar(_window.get(), QStringLiteral("Model"), QStringLiteral("Move/Rotate"));
    drag_arrow(viewport, QStringLiteral("z"), {0, 0, 1});
    // The undone drag leaves a step that could be redone. Recording a new step would discard it,
    // so can_redo() at the end shows whether the click recorded one, even one that changed
    // nothing.
    QVERIFY(registry->undo());
    QVERIFY(registry->can_redo());
    // Taken after the undo, as the state which the click must leave alone.
    const QVariantList before = snapshot(*registry);

    // A ring found by hovering around the manipulator's origin.
    const ormund::Vec3 o = gizmo()->origin();
    // The search circles around the pixel where the manipulator's origin appears.
    const QPoint from = tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(o.x, o.y, o.z));
    QPoint on_ring;
    // Rings are tried from 20 to 198 pixels in steps of 2, with a point each 5 degrees. Both loops
    // stop at the first hit, because on_ring is then no longer null.
    for (int r = 20; r < 200 && on_ring.isNull(); r += 2) {
        for (int a = 0; a < 360 && on_ring.isNull(); a += 5) {
            // For r = 20 and a = 90 the offset is (0, 20), which is below the origin, as pixel
            // rows count downwards.
            const QPoint p = from + QPoint(int(r * std::cos(a * M_PI / 180)), int(r * std::sin(a * M_PI / 180)));
            // No handle under the point gives an empty text, which does not start with "ring".
            // Arrows are passed over by their names.
            if (gizmo()->handle_hover(p.x(), p.y()).value_or(QString()).startsWith(QLatin1String("ring")))
                on_ring = p;
        }
    }
    QVERIFY(!on_ring.isNull());
    QTest::mouseMove(viewport, on_ring);
    // Press and release fall on the same pixel, so the ring is grabbed but not turned.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, on_ring);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, on_ring);
    QCOMPARE(snapshot(*registry), before);
    QVERIFY(registry->can_redo());
}

void TestWorkbenchHost::starts_with_an_empty_history()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::FigureRegistry *figures = _window->figure_registry();
    // The example must have put shapes into both registries. In empty ones, an empty history would
    // say nothing about the steps of filling them.
    QVERIFY(registry->shape_count() > 0 && figures->shape_count() > 0);
    QVERIFY(!registry->can_undo());
    QVERIFY(!figures->can_undo());
    // The model and the sketch have separate histories, each with its own undo action, and both
    // must show that there is nothing to undo.
    auto *undo = _window->findChild<QAction *>(QStringLiteral("undo"));
    QVERIFY(!undo->isEnabled());
    auto *sketch_undo = _window->findChild<QAction *>(QStringLiteral("sketch_undo"));
    QVERIFY(!sketch_undo->isEnabled());

    // Saved to prove that the shortcut leaves the example's own shapes in place even though the
    // actions are disabled.
    const QVariantList shapes = snapshot(*registry);
    const QVariantList drawn = snapshot(*figures);
    _window->viewport()->setFocus();
    QTRY_VERIFY(_window->viewport()->hasFocus());
    QTest::keySequence(_window->viewport(), QKeySequence::Undo);
    QCOMPARE(snapshot(*registry), shapes);
    _window->sketch_canvas()->setFocus();
    // The same keys are sent to the canvas this time, so the focus has to have moved there.
    QTRY_VERIFY(_window->sketch_canvas()->hasFocus());
    QTest::keySequence(_window->sketch_canvas(), QKeySequence::Undo);
    QCOMPARE(snapshot(*figures), drawn);
}

void TestWorkbenchHost::undo_and_redo_from_a_field()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    const QString block = id_named(QStringLiteral("Base block"));
    click_row(block);
    auto *width = _window->inspector()->findChild<QDoubleSpinBox *>(QStringLiteral("width"));
    // Asks the registry at each call, so it sees the state after each undo or redo and not an
    // object kept from before.
    const auto width_of = [&] {
        return std::dynamic_pointer_cast<const ormund::BoxProperties>(registry->get_shape(block)->properties)->width;
    };
    type_into(width, QStringLiteral("55"));
    QCOMPARE(width_of(), 55.0);
    // Return has ended the edit but not left the field, which the next keys depend on.
    QVERIFY(width->hasFocus());

    // The field keeps the focus; the keys still step the model.
    QTest::keySequence(width, QKeySequence::Undo);
    QCOMPARE(width_of(), 40.0);
    // The field has to show the restored width of the block too, and not keep the typed 55.
    QCOMPARE(width->value(), 40.0);
    // Ctrl+Y is sent as keys of its own, because the platform's standard redo sequence can be
    // another one, such as Ctrl+Shift+Z. That one is tried further down.
    QTest::keyClick(width, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(width_of(), 55.0);
    QTest::keySequence(width, QKeySequence::Undo);
    QCOMPARE(width_of(), 40.0);
    QTest::keySequence(width, QKeySequence::Redo);
    QCOMPARE(width_of(), 55.0);

    // In the figure inspector they step the figures.
    tessaly::FigureRegistry *figures = _window->figure_registry();
    // Runs at once and yields the first circle among the figures, or a null pointer when there is
    // none.
    const ormund::ManagedShapePtr circle = [&] {
        for (const ormund::ManagedShapePtr &figure : figures->get_all_shapes()) {
            if (figure->shape_type == ormund::ShapeType::CIRCLE)
                return figure;
        }
        return ormund::ManagedShapePtr();
    }();
    QVERIFY(circle);
    QTreeWidget *tree = _window->figure_outline()->tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == circle->shape_id) {
            const QRect rect = tree->visualItemRect(tree->topLevelItem(i));
            // A real click on the row, 60 pixels in from its left edge to miss the check box. It
            // makes the figure inspector show this circle.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(rect.left() + 60, rect.center().y()));
        }
    }
    tessaly::FigureInspectorWidget *form = _window->figure_inspector();
    QCOMPARE(form->current_shape_id(), std::optional<QString>(circle->shape_id));
    // Like width_of(), it goes to the registry each time, as undo and redo change what is stored
    // there.
    const auto radius_of = [&] {
        return std::dynamic_pointer_cast<const ormund::CircleProperties>(
                   figures->get_shape(circle->shape_id)->properties)
            ->radius;
    };
    type_into(form->spin_radius(), QStringLiteral("7"));
    QCOMPARE(radius_of(), 7.0);
    QTest::keySequence(form->spin_radius(), QKeySequence::Undo);
    // The circle is back at the radius it had before the 7 was typed.
    QCOMPARE(radius_of(), 20.0);
    // The block keeps the width 55 from the last redo, so the undo in the figure inspector did not
    // reach the model's history.
    QCOMPARE(width_of(), 55.0);
    QTest::keyClick(form->spin_radius(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(radius_of(), 7.0);
}

void TestWorkbenchHost::grid_bar_drives_the_canvas()
{
    tessaly::PlaneCanvas *canvas = _window->sketch_canvas();
    tessaly::PlaneCanvasPrivate *d = tessaly::PlaneCanvasPrivate::get(canvas);
    auto *dock = _window->findChild<QDockWidget *>(QStringLiteral("sketch_dock"));
    auto *bar = dock->findChild<tessaly::RasterBar *>();
    QVERIFY(bar);
    QVERIFY(bar->isVisible());
    // The bar must start from the canvas's own settings; otherwise the first click would set a
    // state that the canvas already has.
    QCOMPARE(bar->is_show_grid(), d->grid_visible);
    QCOMPARE(bar->is_snap_to_grid(), d->snap_enabled);
    QCOMPARE(bar->get_spacing(), d->grid_spacing);
    // The grid is not drawn at the start, which makes its appearance after the click a real
    // change.
    QVERIFY(!d->view_service->get_shape_info(tessaly::canvas::GRID_MINOR_ID));

    QCheckBox *grid = nullptr;
    QCheckBox *snap = nullptr;
    // The boxes are told apart by their labels. If one is missing, the pointer stays null and the
    // check below fails.
    for (QCheckBox *box : bar->findChildren<QCheckBox *>()) {
        if (box->text() == QLatin1String("Grid"))
            grid = box;
        else if (box->text() == QLatin1String("Snap"))
            snap = box;
    }
    QVERIFY(grid && snap);
    QTest::mouseClick(grid, Qt::LeftButton);
    QVERIFY(d->grid_visible);
    // Polled, because the grid's shape may be built a little after the setting has changed.
    QTRY_VERIFY(d->view_service->get_shape_info(tessaly::canvas::GRID_MINOR_ID).has_value());
    QTest::mouseClick(snap, Qt::LeftButton);
    QVERIFY(d->snap_enabled);
    // The search has no name to go by and relies on the spacing field being the double spin box
    // found in the bar.
    type_into(bar->findChild<QDoubleSpinBox *>(), QStringLiteral("5"));
    QCOMPARE(d->grid_spacing, 5.0);

    // A line drawn at arbitrary pixels ends on grid points.
    tessaly::FigureRegistry *figures = _window->figure_registry();
    // The example's figures go, so the line drawn below is the only one in the registry.
    figures->clear();
    auto *line = _window->findChild<QAction *>(QStringLiteral("sketch_tool_line"));
    QWidget *button = nullptr;
    for (QToolBar *tools : _window->findChildren<QToolBar *>()) {
        // Null for a tool bar that does not hold the action, so the loop ends with the button of
        // the one that does.
        if (QWidget *widget = tools->widgetForAction(line))
            button = widget;
    }
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    // Odd offsets from the centre, chosen away from round positions, so that ending on the grid
    // needs the snapping.
    for (const QPoint &at : {centre + QPoint(-37, 13), centre + QPoint(41, -29)}) {
        QTest::mouseMove(canvas, at);
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
    }
    QCOMPARE(figures->shape_count(), 1);
    const auto drawn = std::dynamic_pointer_cast<const ormund::LineProperties>(figures->get_all_shapes().first()->properties);
    QVERIFY(drawn);
    // The remainder is the signed distance to the nearest multiple of 5. A value just below a grid
    // point, such as 14.9999999999, gives almost 0, where a plain modulo would give almost 5.
    for (const double value : {drawn->p1.x(), drawn->p1.y(), drawn->p2.x(), drawn->p2.y()})
        QVERIFY2(std::abs(std::remainder(value, 5.0)) < 1e-9, qPrintable(QString::number(value)));
}

void TestWorkbenchHost::view_menu_brings_docks_back()
{
    auto *inspector = _window->findChild<QDockWidget *>(QStringLiteral("inspector_dock"));
    // Qt itself gives the close button of a dock's title bar this object name.
    auto *close = inspector->findChild<QAbstractButton *>(QStringLiteral("qt_dockwidget_closebutton"));
    QVERIFY(close && close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!inspector->isVisible());
    choose_from_menu_bar(_window.get(), QStringLiteral("View"), QStringLiteral("Inspector"));
    // The entry chosen in the View menu has to reverse what the close button did, so the two must
    // share one state.
    QTRY_VERIFY(inspector->isVisible());

    // Every dock has its entry, which hides and shows it.
    for (const char *name : {"outline_dock", "sketch_dock"}) {
        auto *dock = _window->findChild<QDockWidget *>(QLatin1String(name));
        // The dock must be visible at first, because its entry toggles: from a hidden dock the
        // first choice would show it.
        QVERIFY2(dock && dock->isVisible(), name);
        // The menu entry carries the dock's title, so the title is read from the dock and not
        // repeated here.
        choose_from_menu_bar(_window.get(), QStringLiteral("View"), dock->windowTitle());
        QTRY_VERIFY2(!dock->isVisible(), name);
        choose_from_menu_bar(_window.get(), QStringLiteral("View"), dock->windowTitle());
        QTRY_VERIFY2(dock->isVisible(), name);
    }
}

void TestWorkbenchHost::closing_sketch_dock_cancels_path_prompt_data()
{
    // The two ways a user can hide the dock, which should have the same effect on an open prompt.
    QTest::addColumn<bool>("close_button");
    QTest::newRow("close button") << true;
    QTest::newRow("View menu") << false;
}

void TestWorkbenchHost::closing_sketch_dock_cancels_path_prompt()
{
    QFETCH(bool, close_button);
    tessaly::PlaneCanvas *canvas = _window->sketch_canvas();
    tessaly::FigureRegistry *figures = _window->figure_registry();
    // Compared again after closing and after reopening, so a figure added at either moment is
    // noticed.
    const QVariantList before = snapshot(*figures);

    // Two points picked for a polyline, its prompt open.
    workbench_test::choose_sketch_tool(_window.get(), QStringLiteral("polyline"));
    QPointer<tessaly::PathPrompt> prompt = canvas->findChild<tessaly::PathPrompt *>();
    QVERIFY(prompt && prompt->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    const QPoint centre = canvas->rect().center();
    for (const QPoint &offset : {QPoint(-40, 20), QPoint(40, -20)}) {
        QTest::mouseMove(canvas, centre + offset);
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, centre + offset);
    }
    // Two points already make a line, so a prompt that was accepted instead of cancelled would add
    // a figure and change the snapshot.
    QCOMPARE(prompt->findChild<QListWidget *>()->count(), 2);

    // Closing the dock takes the prompt away unanswered: no figure in the hidden sketch.
    auto *dock = _window->findChild<QDockWidget *>(QStringLiteral("sketch_dock"));
    if (close_button) {
        auto *close = dock->findChild<QAbstractButton *>(QStringLiteral("qt_dockwidget_closebutton"));
        QVERIFY(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
    } else {
        choose_from_menu_bar(_window.get(), QStringLiteral("View"), dock->windowTitle());
    }
    // Hiding the dock and closing the prompt are awaited one after the other, since either may
    // come through the event loop.
    QTRY_VERIFY(!dock->isVisible());
    // The prompt may be hidden or already deleted, and both count as closed.
    QTRY_VERIFY(!prompt || !prompt->isVisible());
    QCOMPARE(snapshot(*figures), before);

    // Back in view, the sketch has the select tool in force and no prompt.
    choose_from_menu_bar(_window.get(), QStringLiteral("View"), dock->windowTitle());
    QTRY_VERIFY(dock->isVisible());
    // If the polyline tool were still active without its prompt, the next click on the canvas
    // would go to a tool with no place to list its points.
    QCOMPARE(canvas->active_tool(), ormund::DrawingTool::SELECT);
    QVERIFY(_window->findChild<QAction *>(QStringLiteral("sketch_tool_select"))->isChecked());
    QVERIFY(!prompt || !prompt->isVisible());
    // Showing the dock again must not finish what was cancelled when it was hidden.
    QCOMPARE(snapshot(*figures), before);
}

void TestWorkbenchHost::works_on_a_small_screen()
{
    const QSize small(1024, 700);
    // The larger of the hint and the fixed minimum, taken for width and height apart: 900x500 and
    // 800x600 give 900x600. A window cannot be made smaller than this, so the resize below depends
    // on it.
    const QSize least = _window->minimumSizeHint().expandedTo(_window->minimumSize());
    QVERIFY2(least.width() <= small.width() && least.height() <= small.height(),
             qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
    _window->resize(small);
    QTRY_COMPARE(_window->size(), small);

    // Every area keeps room to work in; the docks' forms scroll.
    tessaly::SolidViewport *viewport = _window->viewport();
    tessaly::PlaneCanvas *canvas = _window->sketch_canvas();
    // Polled for the layout to catch up with the resize. The canvas is checked right after it
    // without waiting, as both belong to the same layout.
    QTRY_VERIFY(viewport->height() >= 150 && viewport->width() >= 300);
    QVERIFY(canvas->height() >= 100 && canvas->width() >= 200);
    for (QDockWidget *dock : _window->findChildren<QDockWidget *>()) {
        QVERIFY2(dock->isVisible(), qPrintable(dock->objectName()));
        // A dock's geometry is relative to the window, so it is compared with the window's own
        // rectangle and not with a global one.
        QVERIFY2(_window->rect().contains(dock->geometry()), qPrintable(dock->objectName()));
    }

    // Selecting still works: a click on the post's top selects it in the inspector.
    viewport->fit_all();
    // Computed after fit_all(), because the pixel of the point depends on the camera and on the
    // viewport's new size.
    const QPoint post_top = tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(60, 15, 35));
    QTest::mouseMove(viewport, post_top);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, post_top);
    QCOMPARE(_window->inspector()->current_shape_id(), std::optional<QString>(id_named(QStringLiteral("Post"))));
}

void TestWorkbenchHost::opens_within_the_screen()
{
    // The window as it opens (test_workbench_small_screen runs this on a 1024x700 screen,
    // test_workbench_small_screen_framed there too, under a window manager that frames it):
    // all of it on the screen, its frame and the status bar's messages included.
    const QRect screen = _window->screen()->availableGeometry();
    // Polled, since a window manager adds the frame and may shift the window after it is shown.
    // The available geometry leaves out panels, which could hide a part of the window.
    QTRY_VERIFY2(screen.contains(_window->frameGeometry()),
                 qPrintable(rect_text(_window->frameGeometry()) + QStringLiteral(" on ") + rect_text(screen)));
    const QStatusBar *status = _window->statusBar();
    // Checked apart from the frame: if the layout needed more height than the window has, the bar
    // could lie below the edge even though the frame fits.
    const QRect bar(status->mapToGlobal(QPoint(0, 0)), status->size());
    QVERIFY2(screen.contains(bar), qPrintable(rect_text(bar) + QStringLiteral(" on ") + rect_text(screen)));
}

void TestWorkbenchHost::every_entry_answered_or_disabled()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::SolidViewport *viewport = _window->viewport();
    tessaly::ShapeInspectorWidget *inspector = _window->inspector();
    // Gives the first visible button with the tool tip, or null. The cast on the last line is
    // needed so that both returns have the same type, from which the lambda's own is deduced.
    const auto inspector_button = [inspector](const char *tip) {
        for (QPushButton *button : inspector->findChildren<QPushButton *>()) {
            if (button->toolTip() == QLatin1String(tip) && button->isVisible())
                return button;
        }
        return static_cast<QPushButton *>(nullptr);
    };

    // "Curves > Polyline" starts drawing in the viewport; Esc ends it.
    const QPoint corner(20, 20);
    QTest::mouseMove(viewport, corner);
    // Drops the selection, so the menu opened at the same empty corner is the one for creating
    // shapes.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, corner);
    QVERIFY(outline_test::choose([&] { QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, corner); },
                                 QStringLiteral("Create Shape>Curves>Polyline")));
    // Drawing turns selection off, which serves here as the sign that the drawing mode is on;
    // Escape must turn it on again.
    QVERIFY(!viewport->is_selection_enabled());
    viewport->setFocus();
    QTRY_VERIFY(viewport->hasFocus());
    QTest::keyClick(viewport, Qt::Key_Escape);
    QVERIFY(viewport->is_selection_enabled());

    // The outline's entries this example has no operation for are disabled and say so;
    // the ones it answers are enabled.
    const QString block = id_named(QStringLiteral("Base block"));
    QTreeWidget *tree = _window->outline()->tree();
    const QPoint row = tree->visualItemRect(outline_test::find_row(tree, block)).center();
    // The menu is examined inside a callback, where a failed check would leave just the callback.
    // The findings are therefore collected and judged after the menu has closed.
    QStringList problems;
    // Set up before the right-click that opens the menu. A null menu is noted as a problem, so a
    // menu that does not open cannot pass unseen.
    outline_test::on_next_menu([&](QMenu *menu) {
        if (!menu) {
            problems << QStringLiteral("no menu");
            return;
        }
        const QLatin1String unavailable("Not available in this example");
        // The paths name submenus and entry, separated by ">". Two of the entries give a reason of
        // their own after the common text, so the whole tool tip is compared.
        const QList<std::pair<const char *, QString>> disabled{
            {"Export Shape>Export as STEP...", unavailable},
            {"Modify Shape>Create Array", unavailable},
            {"Create Shape>Surface Shapes>Rectangle",
             unavailable + QLatin1String(": the model has no operation that makes a rectangle surface")},
            {"Create Shape>Surface Shapes>Circle",
             unavailable + QLatin1String(": the model has no operation that makes a circle surface")},
            {"Create Plane>From Viewport Selection...", unavailable},
        };
        for (const auto &[path, tip] : disabled) {
            QAction *entry = outline_test::find_entry(menu, QLatin1String(path));
            // Three ways to fail are joined: the entry is missing, it can be chosen, or its tool
            // tip says something else.
            if (!entry || entry->isEnabled() || entry->toolTip() != tip)
                problems << QLatin1String(path);
        }
        for (const char *path : {"Modify Shape>Apply Fillet...", "Create Shape>Curves>Polyline",
                                 "Create Shape>Volume Shapes>Torus", "Delete Shape"}) {
            QAction *entry = outline_test::find_entry(menu, QLatin1String(path));
            if (!entry || !entry->isEnabled())
                problems << QLatin1String(path);
        }
    });
    // The left click selects the block first, so that the menu opened by the right click is the
    // one for a single selected shape.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, row);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral(", "))));

    // A polyline picked in the outline: the inspector's points entry edits it in the viewport.
    const std::optional<QString> polyline = registry->create_polyline({{0, -20, 0}, {30, -20, 0}, {30, -40, 0}});
    // Made through the registry and not by drawing, so it is not selected by a click until
    // click_row() does so.
    QVERIFY(polyline);
    click_row(*polyline);
    QCOMPARE(inspector->current_shape_id(), polyline);
    QPushButton *points = inspector_button("Edit Points in 3D Viewport");
    QVERIFY(points);
    QTest::mouseClick(points, Qt::LeftButton);
    // The points entry leads into the same mode as drawing, seen again by the selection being off.
    QVERIFY(!viewport->is_selection_enabled());
    viewport->setFocus();
    QTRY_VERIFY(viewport->hasFocus());
    QTest::keyClick(viewport, Qt::Key_Escape);
    QVERIFY(viewport->is_selection_enabled());

    // A fillet's edge entry opens the fillet prompt on its source, with the fillet's pick
    // picked; OK gives the fillet the new radius as one step.
    ormund::FilletProperties first;
    first.fillet_radius = 1.0;
    // The first edge of the block. The prompt must show it as picked, or OK would change the pick
    // along with the radius.
    first.edge_indices = {0};
    const std::optional<QString> fillet = registry->fillet_shape(block, first);
    QVERIFY(fillet);
    click_row(*fillet);
    QCOMPARE(inspector->current_shape_id(), fillet);
    QPushButton *edges = inspector_button("Edit Edge Selection");
    QVERIFY(edges);
    QTest::mouseClick(edges, Qt::LeftButton);
    auto *prompt = _window->findChild<tessaly::EdgeBlendPrompt *>();
    QVERIFY(prompt && prompt->isVisible());
    QCOMPARE(viewport->get_selection_mode(), ormund::SelectionMode::EDGE);
    // The fillet is hidden while its source is shown in its place; the two would otherwise
    // overlap.
    QVERIFY(!viewport->is_shape_visible(*fillet));
    // The value is set directly, as typing into spin boxes is covered elsewhere; OK has to pass it
    // on to the fillet.
    prompt->radius_spin()->setValue(2.0);
    QTest::mouseClick(prompt->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // Reads the registry at each call, so the same lambda serves before and after the undo.
    const auto props = [&] {
        return std::dynamic_pointer_cast<const ormund::FilletProperties>(registry->get_shape(*fillet)->properties);
    };
    QCOMPARE(props()->fillet_radius, 2.0);
    // The prompt was given nothing but a new radius, so the picked edge must be the same as
    // before.
    QCOMPARE(props()->edge_indices, QList<int>{0});
    QVERIFY(viewport->is_shape_visible(*fillet));
    QCOMPARE(viewport->get_selection_mode(), ormund::SelectionMode::VOLUME);
    // A single undo brings the old radius back and keeps the pick, so OK recorded the change as
    // one step.
    QVERIFY(registry->undo());
    QCOMPARE(props()->fillet_radius, 1.0);
    QCOMPARE(props()->edge_indices, QList<int>{0});

    // The same for a corner round's vertices, through the vertex prompt.
    const std::optional<QString> outline =
        registry->create_polyline({{0, 60, 0}, {30, 60, 0}, {30, 80, 0}, {0, 80, 0}}, true);
    QVERIFY(outline);
    ormund::CornerRoundProperties corners;
    // Only the radius is given; the vertex indices stay at their default, unlike in make_blend(),
    // which names a corner.
    corners.corner_radius = 2.0;
    const std::optional<QString> round = registry->corner_round_shape(*outline, corners);
    QVERIFY(round);
    click_row(*round);
    QCOMPARE(inspector->current_shape_id(), round);
    QPushButton *vertices = inspector_button("Edit Vertex Selection");
    QVERIFY(vertices);
    QTest::mouseClick(vertices, Qt::LeftButton);
    auto *vertex_prompt = _window->findChild<tessaly::VertexBlendPrompt *>();
    QVERIFY(vertex_prompt && vertex_prompt->isVisible());
    // The vertex prompt sets its own pick mode, and closing it has to restore the one for whole
    // shapes, as with the edges.
    QCOMPARE(viewport->get_selection_mode(), ormund::SelectionMode::VERTEX);
    vertex_prompt->radius_spin()->setValue(3.0);
    QTest::mouseClick(vertex_prompt->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // Read after OK, since the properties fetched here are those in force at this moment.
    const auto rounded =
        std::dynamic_pointer_cast<const ormund::CornerRoundProperties>(registry->get_shape(*round)->properties);
    QVERIFY(rounded);
    // The radius went from 2 to 3 through the prompt alone, so the value proves that OK reached
    // the registry.
    QCOMPARE(rounded->corner_radius, 3.0);
    QCOMPARE(viewport->get_selection_mode(), ormund::SelectionMode::VOLUME);
}

} // namespace

// Widgets need an application object, which this main() creates before it runs the test slots in
// the order of their declaration.
QTEST_MAIN(TestWorkbenchHost)
#include "test_workbench_host.moc"
