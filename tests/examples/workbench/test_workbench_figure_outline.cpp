// The example host's figure outline: rows follow the figure registry, selection and
// visibility travel between the outline and the sketch canvas, deletions reach the registry;
// and the window's first layout gives every area room.
#include "workbench_window.h"

#include <ormund/enums.h>
#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>
#include <tessaly/managers/figure_registry.h>
#include <tessaly/widgets/figure_inspector.h>
#include <tessaly/widgets/figure_outline.h>
#include <tessaly/widgets/model_outline.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>
#include <tessaly/widgets/shape_inspector.h>

#include <support/pixels.h>

#include "../../tessaly/widgets/outline_test_support.h"

#include <QAction>
#include <QSignalSpy>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <V3d_View.hxx>

namespace {

// Qt Test runs init() before each test slot and cleanup() after it, so a slot gets a window of its
// own and the figures it adds, renames or removes do not reach the next one.
class TestWorkbenchFigureOutline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rows_follow_the_registry();
    void selection_travels_both_ways();
    void check_boxes_hide_and_show_figures();
    void delete_key_removes_the_figure_until_undone();
    void canvas_menu_deletes_the_selection();
    void menu_requests_are_answered();
    void every_area_has_room();

private:
    // Null when no top-level row carries the id. The tests use the result without a check, so they
    // ask for ids that must have a row, and look the row up again for each use.
    QTreeWidgetItem *row_of(const QString &shape_id) const;
    QStringList row_ids() const;
    /// A lone circle of radius 20 at the plane's origin, fitted into the canvas.
    QString lone_circle();
    /// The canvas pixel of the plane point (@p u, @p v).
    QPoint pixel(double u, double v) const;
    /// Ids of the figures selected on the canvas.
    QStringList canvas_selection() const;

    // The raw pointers below are fetched from this window in init(). They must not be used once
    // cleanup() has reset it.
    std::unique_ptr<WorkbenchWindow> _window;
    tessaly::FigureRegistry *_figures = nullptr;
    tessaly::FigureOutlineWidget *_outline = nullptr;
    tessaly::PlaneCanvas *_canvas = nullptr;
    tessaly::PlaneCanvasPrivate *_canvas_d = nullptr;
};

void TestWorkbenchFigureOutline::init()
{
    _window = std::make_unique<WorkbenchWindow>();
    _window->show();
    // A failed check here ends init(), and Qt Test then leaves out the test slot, so the slots can
    // rely on an exposed window.
    QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    _figures = _window->figure_registry();
    _outline = _window->figure_outline();
    QVERIFY(_outline);
    QVERIFY(_outline->isVisible());
    _canvas = _window->sketch_canvas();
    _canvas_d = tessaly::PlaneCanvasPrivate::get(_canvas);
    // Without a view service there is nothing to draw on. The skip has to come before the next
    // check, which goes through the view.
    if (!_canvas_d->view_service)
        QSKIP("no viewer on this display");
    // The view may get its native window some time after the exposure. Pixel positions depend on
    // it, so the check polls instead of looking once.
    QTRY_VERIFY(!_canvas_d->view->Window().IsNull());
}

void TestWorkbenchFigureOutline::cleanup()
{
    _window.reset();
}

QTreeWidgetItem *TestWorkbenchFigureOutline::row_of(const QString &shape_id) const
{
    QTreeWidget *tree = _outline->tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        // Rows carry their shape id as user data of column 0. The text cannot serve as the key,
        // because a rename changes it.
        if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == shape_id)
            return tree->topLevelItem(i);
    }
    return nullptr;
}

QStringList TestWorkbenchFigureOutline::row_ids() const
{
    QStringList ids;
    QTreeWidget *tree = _outline->tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        ids.append(tree->topLevelItem(i)->data(0, Qt::UserRole).toString());
    return ids;
}

QString TestWorkbenchFigureOutline::lone_circle()
{
    // The example's own figures go first, so that counts, row lists and selections in the tests
    // concern this circle and what a test adds to it.
    _figures->clear();
    const std::optional<QString> id = _figures->create_circle(0.0, 0.0, 20.0);
    _canvas->fit_all();
    // If the circle could not be made, the id is empty and no row will match it.
    return id.value_or(QString());
}

QPoint TestWorkbenchFigureOutline::pixel(double u, double v) const
{
    // Plane coordinates serve as x and y of the 3D point with z = 0.
    return tessaly::testing::pixel_of(_canvas_d->view, gp_Pnt(u, v, 0.0));
}

QStringList TestWorkbenchFigureOutline::canvas_selection() const
{
    QStringList ids;
    // A selected object without a shape id is listed as an empty string, so it spoils the
    // comparison instead of dropping out of sight.
    for (const Handle(AIS_InteractiveObject) & ais : _canvas_d->selection_service->get_selected_shapes())
        ids.append(_canvas_d->view_service->get_shape_id_for_ais_shape(ais).value_or(QString()));
    return ids;
}

void TestWorkbenchFigureOutline::rows_follow_the_registry()
{
    // With an empty registry the next comparison would hold for two empty lists and prove nothing.
    QVERIFY(_figures->shape_count() > 0);
    // Lists are compared element by element, so the order of the rows counts as well as their ids.
    QCOMPARE(row_ids(), _figures->shape_ids());
    const std::optional<QString> circle = _figures->create_circle(30.0, 10.0, 5.0);
    QVERIFY(circle);
    QCOMPARE(row_ids(), _figures->shape_ids());
    QVERIFY(_figures->rename_shape(*circle, QStringLiteral("Wheel")));
    // The row is found by the id, which the rename leaves alone; its text must have followed.
    QCOMPARE(row_of(*circle)->text(0), QStringLiteral("Wheel"));
    QVERIFY(_figures->remove_shape(*circle));
    QCOMPARE(row_ids(), _figures->shape_ids());
    _figures->clear();
    QCOMPARE(row_ids(), QStringList());
}

void TestWorkbenchFigureOutline::selection_travels_both_ways()
{
    const QString circle = lone_circle();
    // The spies start after lone_circle(), so signals sent while the figures are replaced are not
    // counted.
    QSignalSpy canvas_reports(_canvas, &tessaly::PlaneCanvas::shape_selection_changed);
    QSignalSpy outline_reports(_outline, &tessaly::FigureOutlineWidget::shapes_selected);

    // Outline to canvas, without an echo from the canvas; the figure inspector follows.
    row_of(circle)->setSelected(true);
    QCOMPARE(canvas_selection(), QStringList{circle});
    QCOMPARE(_window->figure_inspector()->current_shape_id(), std::optional<QString>(circle));
    _outline->tree()->clearSelection();
    QCOMPARE(canvas_selection(), QStringList());
    QVERIFY(!_window->figure_inspector()->current_shape_id());
    // One report for selecting the row and one for clearing it.
    QCOMPARE(outline_reports.count(), 2);
    QCOMPARE(canvas_reports.count(), 0);
    outline_reports.clear();

    // Canvas to outline: a click on the circle selects its row, a click beside it empties
    // the selection; the outline echoes neither.
    const QPoint on_circle = pixel(20.0, 0.0);
    // The circle has radius 20 about the origin, so the plane point (20, 0) lies on its curve.
    QTest::mouseMove(_canvas, on_circle);
    QTest::mouseClick(_canvas, Qt::LeftButton, Qt::NoModifier, on_circle);
    QCOMPARE(_outline->tree()->selectedItems(), QList<QTreeWidgetItem *>{row_of(circle)});
    // The origin is the circle's centre, 20 units from the curve, so a click there hits no figure.
    const QPoint beside = pixel(0.0, 0.0);
    QTest::mouseMove(_canvas, beside);
    QTest::mouseClick(_canvas, Qt::LeftButton, Qt::NoModifier, beside);
    QVERIFY(_outline->tree()->selectedItems().isEmpty());
    // One report for the click that selected the circle and one for the click that dropped it.
    QCOMPARE(canvas_reports.count(), 2);
    QCOMPARE(outline_reports.count(), 0);
}

void TestWorkbenchFigureOutline::check_boxes_hide_and_show_figures()
{
    const QString circle = lone_circle();
    QVERIFY(_canvas_d->view_service->is_shape_visible(circle));
    row_of(circle)->setCheckState(0, Qt::Unchecked);
    QVERIFY(!_canvas_d->view_service->is_shape_visible(circle));
    // A change of the hidden figure leaves it hidden.
    QVERIFY(_figures->rename_shape(circle, QStringLiteral("Wheel")));
    // The row and the canvas are checked apart, since the rename could bring back the check mark,
    // the drawing or both.
    QCOMPARE(row_of(circle)->checkState(0), Qt::Unchecked);
    QVERIFY(!_canvas_d->view_service->is_shape_visible(circle));
    row_of(circle)->setCheckState(0, Qt::Checked);
    QVERIFY(_canvas_d->view_service->is_shape_visible(circle));
}

void TestWorkbenchFigureOutline::delete_key_removes_the_figure_until_undone()
{
    const QString circle = lone_circle();
    _outline->tree()->setFocus();
    row_of(circle)->setSelected(true);
    QTest::keyClick(_outline->tree(), Qt::Key_Delete);
    QCOMPARE(_figures->shape_count(), 0);
    QCOMPARE(row_ids(), QStringList());
    // The canvas must have dropped the figure, not merely hidden it: its shape info is gone.
    QVERIFY(!_canvas_d->view_service->get_shape_info(circle).has_value());

    auto *undo = _window->findChild<QAction *>(QStringLiteral("sketch_undo"));
    QVERIFY(undo);
    undo->trigger();
    // The undo restores the figure under its old id, which is why the id taken before the deletion
    // still finds the row below.
    QCOMPARE(_figures->shape_ids(), QStringList{circle});
    QCOMPARE(row_ids(), QStringList{circle});
    QCOMPARE(row_of(circle)->checkState(0), Qt::Checked);
    QVERIFY(_canvas_d->view_service->is_shape_visible(circle));
}

void TestWorkbenchFigureOutline::canvas_menu_deletes_the_selection()
{
    const QString circle = lone_circle();
    // The line runs from x = 30 to x = 40, outside the circle of radius 20, and leaves the origin
    // empty for the right-clicks.
    const std::optional<QString> line = _figures->create_line(QPointF(30.0, 0.0), QPointF(40.0, 0.0));
    QVERIFY(line);
    row_of(circle)->setSelected(true);
    row_of(*line)->setSelected(true);

    // The canvas asks for a menu for its selection; the outline's menu answers.
    const QPoint empty = pixel(0.0, 0.0);
    QTest::mouseMove(_canvas, empty);
    // The menu is opened twice, once to read its first entry and once to choose it. The
    // right-click on an empty spot must leave the selection alone, or the entry would not count 2
    // shapes.
    QCOMPARE(
        outline_test::menu_lines([&] { QTest::mouseClick(_canvas, Qt::RightButton, Qt::NoModifier, empty); }).first(),
        QStringLiteral("Delete 2 Shapes"));
    QVERIFY(outline_test::choose([&] { QTest::mouseClick(_canvas, Qt::RightButton, Qt::NoModifier, empty); },
                                 QStringLiteral("Delete 2 Shapes")));
    QCOMPARE(_figures->shape_count(), 0);
    QCOMPARE(row_ids(), QStringList());
}

void TestWorkbenchFigureOutline::menu_requests_are_answered()
{
    const QString circle = lone_circle();
    const QPoint at = _outline->mapToGlobal(QPoint(10, 10));

    // A new figure is drawn with the matching tool, which the tool bar shows.
    QVERIFY(outline_test::choose([&] { _outline->show_context_for_shape_ids({}, at); }, QStringLiteral("Add Arc")));
    // The choice in the outline's menu has to reach the canvas as its active tool as well as the
    // checked state of the tool bar's action.
    QCOMPARE(_canvas->active_tool(), ormund::DrawingTool::ARC);
    QVERIFY(_window->findChild<QAction *>(QStringLiteral("sketch_tool_arc"))->isChecked());

    // Entries without an operation in this example are disabled, with a tool tip that says why.
    const std::optional<QString> line = _figures->create_line(QPointF(30.0, 0.0), QPointF(40.0, 0.0));
    QVERIFY(line);
    // Starts as false, so a menu that does not open or lacks the entry fails the check below.
    bool disabled = false;
    // The callback has to be in place before the menu is requested further down. It may be handed
    // a null menu, hence the test for one.
    outline_test::on_next_menu([&](QMenu *menu) {
        QAction *entry =
            menu ? outline_test::find_entry(menu, QStringLiteral("Boolean Operations>Union (2 shapes)")) : nullptr;
        disabled = entry && !entry->isEnabled() && entry->toolTip() == QLatin1String("Not available in this example");
    });
    _outline->show_context_for_shape_ids({circle, *line}, at);
    QVERIFY(disabled);
    // Looking at the disabled entry must leave the circle and the line as they were.
    QCOMPARE(_figures->shape_count(), 2);
}

void TestWorkbenchFigureOutline::every_area_has_room()
{
    // At the window's first size the docks and the sketch areas each get the room they ask for.
    QWidget *inspector = _window->inspector();
    QWidget *model_outline = _window->outline();
    const QList<QWidget *> areas{inspector, model_outline, _outline, _canvas};
    for (QWidget *area : areas) {
        QVERIFY2(area->isVisible(), area->metaObject()->className());
        // The minimum size hint is the least an area can work with; the class name in the message
        // tells which area fell short.
        QVERIFY2(area->width() >= area->minimumSizeHint().width(), area->metaObject()->className());
    }
    // The inspector and the model outline must get their preferred width, which asks more than the
    // minimum checked above.
    QVERIFY(inspector->width() >= inspector->sizeHint().width());
    QVERIFY(model_outline->width() >= model_outline->sizeHint().width());
    QVERIFY(_canvas->width() > _outline->width());
}

} // namespace

// The macro supplies main() with the application object that widgets need. The .moc file is
// included after it because a Q_OBJECT class declared in a source file needs its generated code in
// the same file.
QTEST_MAIN(TestWorkbenchFigureOutline)
#include "test_workbench_figure_outline.moc"
