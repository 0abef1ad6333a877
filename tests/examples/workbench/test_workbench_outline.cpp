// The example host's outline dock: rows follow the registry, selection and visibility
// travel between the outline and the viewport, renames and deletions reach the registry.
#include "workbench_window.h"

#include <ormund/enums.h>
#include <ormund/services/view_service.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/edge_blend_prompt.h>
#include <tessaly/widgets/model_outline.h>
#include <tessaly/widgets/outline_tree_p.h>
#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/vertex_blend_prompt.h>

#include "../../tessaly/widgets/outline_test_support.h"

#include <QDialogButtonBox>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include <V3d_View.hxx>

namespace {

// Projects a model-space point through the view's current camera into the pixel where a mouse
// event must land. The result holds only until the camera changes, so callers fit the view first
// and convert afterwards.
QPoint pixel_of(const Handle(V3d_View) & view, double x, double y, double z)
{
    Standard_Integer px = 0;
    Standard_Integer py = 0;
    view->Convert(x, y, z, px, py);
    return {px, py};
}

// QtTest runs init() and cleanup() around each test function, and around each data row of the
// polyline test, so every case starts with a newly built window and no state carries over.
class TestWorkbenchOutline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rows_follow_the_registry();
    void rename_goes_to_the_registry();
    void selection_travels_both_ways();
    void check_boxes_hide_and_show_shapes();
    void delete_key_removes_the_shape();
    void viewport_menu_creates_and_deletes_a_box();
    void requests_without_operation_are_reported();
    void fillet_entry_opens_the_blend_prompt();
    void polyline_round_entry_needs_a_closed_polyline_data();
    void polyline_round_entry_needs_a_closed_polyline();

private:
    QTreeWidgetItem *row_of(const QString &shape_id) const;
    /// A lone box at the origin in an otherwise empty registry, fitted into the view.
    QString lone_box();

    // Owns the window. The three raw pointers below are fetched from it in init() and never
    // deleted here, so they may be used only between init() and cleanup().
    std::unique_ptr<WorkbenchWindow> _window;
    tessaly::ShapeRegistry *_registry = nullptr;
    tessaly::ModelOutlineWidget *_outline = nullptr;
    tessaly::SolidViewport *_viewport = nullptr;
};

void TestWorkbenchOutline::init()
{
    _window = std::make_unique<WorkbenchWindow>();
    _window->show();
    QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    _registry = _window->registry();
    _outline = _window->outline();
    QVERIFY(_outline);
    QVERIFY(_outline->isVisible());
    _viewport = _window->viewport();
    // A skip raised in init() keeps the test function from running, which is why the tests use
    // _viewport without a null check.
    if (!_viewport)
        QSKIP("no viewer on this display");
    // The view may get its native window only after the widget is shown, so this polls while
    // events are processed. Fitting, pixel conversion and mouse picking rely on that window.
    QTRY_VERIFY(!_viewport->get_view()->Window().IsNull());
}

void TestWorkbenchOutline::cleanup()
{
    _window.reset();
}

// Searches top-level rows only. A shape that has become a component sits below its owner's row, so
// asking for it here gives nullptr; tests reach it with child(0) on the owner instead.
QTreeWidgetItem *TestWorkbenchOutline::row_of(const QString &shape_id) const
{
    QTreeWidget *tree = _outline->tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tessaly::_row_shape_id(tree->topLevelItem(i)) == shape_id)
            return tree->topLevelItem(i);
    }
    return nullptr;
}

QString TestWorkbenchOutline::lone_box()
{
    // The window can start with shapes of its own, so they are cleared before counts, selections
    // and clicks are checked against a single box. If the box cannot be created, the returned id
    // is empty.
    _registry->clear();
    const std::optional<QString> box_id = _registry->create_box();
    _viewport->fit_all();
    return box_id.value_or(QString());
}

void TestWorkbenchOutline::rows_follow_the_registry()
{
    // Compares the window's initial content before anything is added. List equality covers order
    // as well as membership, so the rows must stand in registry order.
    QCOMPARE(_outline->get_shape_ids(), _registry->shape_ids());
    const std::optional<QString> box_id = _registry->create_box();
    QVERIFY(box_id);
    QCOMPARE(_outline->get_shape_ids(), _registry->shape_ids());

    // A fillet shows its source as a component row.
    QVERIFY(_registry->fillet_shape(*box_id, ormund::FilletProperties()));
    const ormund::ManagedShapePtr fillet = _registry->get_all_shapes().last();
    QCOMPARE(fillet->shape_type, ormund::ShapeType::FILLET);
    QTreeWidgetItem *row = row_of(fillet->shape_id);
    QVERIFY(row);
    QCOMPARE(row->childCount(), 1);
    QCOMPARE(tessaly::_row_shape_id(row->child(0)), *box_id);

    // Undo takes back the last step, the fillet, and the outline has to match again without being
    // told to refresh.
    _registry->undo();
    QCOMPARE(_outline->get_shape_ids(), _registry->shape_ids());
    _registry->clear();
    QCOMPARE(_outline->get_shape_ids(), QStringList());
}

void TestWorkbenchOutline::rename_goes_to_the_registry()
{
    // Relies on the window starting with at least one shape, since first() needs a non-empty list.
    const QString id = _registry->shape_ids().first();
    QTreeWidgetItem *row = row_of(id);
    // Setting the text makes the tree report a changed item, just as an edit typed in place does.
    // The blanks are trimmed on the way: "  Renamed  " must arrive as "Renamed" in the registry
    // and in the row itself.
    row->setText(0, QStringLiteral("  Renamed  "));
    QCOMPARE(_registry->get_shape(id)->name, QStringLiteral("Renamed"));
    QCOMPARE(row->text(0), QStringLiteral("Renamed"));

    // A rename the registry refuses puts the name back (a component is not renamed).
    const QString box_id = lone_box();
    QVERIFY(_registry->fillet_shape(box_id, ormund::FilletProperties()));
    QTreeWidgetItem *component = row_of(_registry->shape_ids().first())->child(0);
    {
        // With the tree's signals blocked, the new text stays in the row without starting a
        // rename. The request is then emitted by hand below, so the refusal is tested from a row
        // that already shows the typed name.
        const QSignalBlocker blocker(_outline->tree());
        component->setText(0, QStringLiteral("Typed"));
    }
    Q_EMIT _outline->shape_rename_requested(box_id, QStringLiteral("Typed"));
    QCOMPARE(component->text(0), _registry->get_shape(box_id)->name);
}

void TestWorkbenchOutline::selection_travels_both_ways()
{
    const QString box_id = lone_box();
    const auto view_service = _viewport->get_view_service();

    // Outline to viewport.
    row_of(box_id)->setSelected(true);
    // Read straight after the row is selected, with no event loop in between, so the outline must
    // pass its selection on synchronously.
    const QList<Handle(AIS_InteractiveObject)> selected = _viewport->get_selected_shapes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(view_service->get_shape_id_for_ais_shape(selected.first()), std::optional<QString>(box_id));

    // Viewport to outline: a click beside the box empties both, a click on it selects it.
    _outline->tree()->clearSelection();
    // Clearing the tree must empty the viewport's selection too. It also ensures that the row
    // found selected at the end got there through the click.
    QCOMPARE(_viewport->get_selected_shapes().size(), 0);
    const ormund::BoxProperties box;
    // Centre of the top face, assuming create_box() uses the default BoxProperties with one corner
    // at the origin. Sizes of 10, 20 and 30 would give the point (5, 10, 30).
    const QPoint top = pixel_of(_viewport->get_view(), box.width / 2, box.depth / 2, box.height);
    // The pointer moves there first because Open CASCADE selects what it last detected under the
    // cursor.
    QTest::mouseMove(_viewport, top);
    QTest::mouseClick(_viewport, Qt::LeftButton, Qt::NoModifier, top);
    QCOMPARE(_outline->tree()->selectedItems(), QList<QTreeWidgetItem *>{row_of(box_id)});
}

void TestWorkbenchOutline::check_boxes_hide_and_show_shapes()
{
    const QString box_id = lone_box();
    QVERIFY(_viewport->is_shape_visible(box_id));
    // A check state change arrives through the same item-changed signal of the tree as a text
    // edit, so the outline has to tell the two apart.
    row_of(box_id)->setCheckState(0, Qt::Unchecked);
    QVERIFY(!_viewport->is_shape_visible(box_id));
    row_of(box_id)->setCheckState(0, Qt::Checked);
    QVERIFY(_viewport->is_shape_visible(box_id));
}

void TestWorkbenchOutline::delete_key_removes_the_shape()
{
    const QString box_id = lone_box();
    _outline->tree()->setFocus();
    row_of(box_id)->setSelected(true);
    QTest::keyClick(_outline->tree(), Qt::Key_Delete);
    QCOMPARE(_registry->shape_count(), 0);
    QCOMPARE(_outline->get_shape_ids(), QStringList());
    // Beyond the registry and the outline, the viewport must have dropped its own entry for the
    // shape.
    QVERIFY(!_viewport->get_shape_info(box_id).has_value());
}

void TestWorkbenchOutline::viewport_menu_creates_and_deletes_a_box()
{
    _registry->clear();
    _viewport->fit_all();
    // The registry is empty at this point, so no shape lies under the pointer and the click brings
    // up the menu for creating shapes.
    const QPoint corner(20, 20);
    QVERIFY(outline_test::choose([&] { QTest::mouseClick(_viewport, Qt::RightButton, Qt::NoModifier, corner); },
                                 QStringLiteral("Create Shape>Volume Shapes>Box")));
    QCOMPARE(_registry->shape_count(), 1);
    const ormund::ManagedShapePtr box = _registry->get_all_shapes().first();
    QCOMPARE(box->shape_type, ormund::ShapeType::BOX);
    QCOMPARE(_outline->get_shape_ids(), QStringList{box->shape_id});
    QVERIFY(_viewport->get_shape_info(box->shape_id).has_value());

    // A right-click on the box selects it and offers its own menu.
    _viewport->fit_all();
    const ormund::BoxProperties props;
    // Converted after the second fit_all(), because fitting the new box moves the camera and an
    // earlier pixel would miss it.
    const QPoint on_box = pixel_of(_viewport->get_view(), props.width / 2, props.depth / 2, props.height);
    QTest::mouseMove(_viewport, on_box);
    QVERIFY(outline_test::choose([&] { QTest::mouseClick(_viewport, Qt::RightButton, Qt::NoModifier, on_box); },
                                 QStringLiteral("Delete Shape")));
    QCOMPARE(_registry->shape_count(), 0);
    QCOMPARE(_outline->get_shape_ids(), QStringList());
    QVERIFY(!_viewport->get_shape_info(box->shape_id).has_value());
}

void TestWorkbenchOutline::requests_without_operation_are_reported()
{
    const QString box_id = lone_box();
    // Shown disabled, with a tool tip that says why.
    bool disabled = false;
    // Installed before the menu is opened, as the handler must already be waiting when it appears.
    // The flag stays false if there is no menu, no such entry, an enabled entry or another tool
    // tip, so one check covers them all.
    outline_test::on_next_menu([&](QMenu *menu) {
        QAction *entry = menu ? outline_test::find_entry(menu, QStringLiteral("Export Shape>Export as STEP...")) : nullptr;
        disabled = entry && !entry->isEnabled() && entry->toolTip() == QLatin1String("Not available in this example");
    });
    _outline->show_context_for_shape_ids({box_id}, _outline->mapToGlobal(QPoint(10, 10)));
    QVERIFY(disabled);
    QCOMPARE(_registry->shape_count(), 1);
    // An empty id list asks for the menu that belongs to no shape. Its plane is added beside the
    // box, which makes the count 1 + 1 = 2.
    QVERIFY(
        outline_test::choose([&] { _outline->show_context_for_shape_ids({}, _outline->mapToGlobal(QPoint(10, 10))); },
                             QStringLiteral("Create Shape>Reference Planes>Front Plane (XY)")));
    QCOMPARE(_registry->get_all_shapes().last()->shape_type, ormund::ShapeType::PLANE);
    QCOMPARE(_registry->shape_count(), 2);
}

void TestWorkbenchOutline::fillet_entry_opens_the_blend_prompt()
{
    const QString box_id = lone_box();
    QVERIFY(outline_test::choose(
        [&] { _outline->show_context_for_shape_ids({box_id}, _outline->mapToGlobal(QPoint(10, 10))); },
        QStringLiteral("Modify Shape>Apply Fillet...")));
    // The prompt is looked up among the window's descendants, so it has to be parented there. It
    // must still be open once the menu call has returned, or the test could not press its Ok
    // button.
    auto *prompt = _window->findChild<tessaly::EdgeBlendPrompt *>();
    QVERIFY2(prompt, "the fillet entry opens the edge blend prompt");
    QVERIFY(prompt->isVisible());
    prompt->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    // One shape, not two: the fillet takes the box in as its component, so the box leaves the top
    // level and becomes the child row checked below.
    QCOMPARE(_registry->shape_count(), 1);
    const ormund::ManagedShapePtr fillet = _registry->get_all_shapes().first();
    QCOMPARE(fillet->shape_type, ormund::ShapeType::FILLET);
    QCOMPARE(row_of(fillet->shape_id)->childCount(), 1);
}

void TestWorkbenchOutline::polyline_round_entry_needs_a_closed_polyline_data()
{
    QTest::addColumn<QList<ormund::Vec3>>("points");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("opens");
    // The flag is false here, but the fifth point repeats the first, and that alone must count as
    // closed. The next row has the same four corners without the return and must be refused.
    QTest::newRow("closed: ends on its first point")
        << QList<ormund::Vec3>{{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}, {0, 0, 0}} << false << true;
    QTest::newRow("open") << QList<ormund::Vec3>{{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}} << false << false;
    // Closed by its record, yet its wire is open: back and forth between two points.
    QTest::newRow("closed record of two points") << QList<ormund::Vec3>{{0, 0, 0}, {20, 0, 0}, {0, 0, 0}} << true
                                                 << false;
    // The flag closes this one, so only its shape can rule it out: the third point lies at z = 10
    // while the other three lie at z = 0.
    QTest::newRow("closed, not planar") << QList<ormund::Vec3>{{0, 0, 0}, {20, 0, 0}, {20, 20, 10}, {0, 20, 0}}
                                        << true << false;
}

void TestWorkbenchOutline::polyline_round_entry_needs_a_closed_polyline()
{
    QFETCH(QList<ormund::Vec3>, points);
    QFETCH(bool, closed);
    QFETCH(bool, opens);
    // Clearing first leaves the polyline as the only shape, which the final count and the name
    // "Polyline 1" in the expected message depend on.
    _registry->clear();
    // Without a closed flag, as the viewport's drawing hands it over; or with one.
    const std::optional<QString> polyline = _registry->create_polyline(points, closed);
    QVERIFY(polyline);
    QVERIFY(outline_test::choose(
        [&] { _outline->show_context_for_shape_ids({*polyline}, _outline->mapToGlobal(QPoint(10, 10))); },
        QStringLiteral("Modify Shape>Apply Polyline Round...")));
    auto *prompt = _window->findChild<tessaly::VertexBlendPrompt *>();
    // The prompt may not exist at all when the entry is refused, so the null test comes first and
    // a missing prompt counts as not opened.
    QCOMPARE(prompt && prompt->isVisible(), opens);
    if (!opens) {
        // The registry's reason, in the words with which it refuses the round itself.
        const QString said = _window->statusBar()->currentMessage();
        // Created after the menu attempt, so it records only the direct call below. The status
        // text was copied beforehand, as this second failure could replace it.
        QSignalSpy failed(_registry, &tessaly::ShapeRegistry::operation_failed);
        QVERIFY(!_registry->polyline_round_shape(*polyline, ormund::CornerRoundProperties()));
        QCOMPARE(failed.size(), 1);
        // Argument 1 of the signal carries the reason; the status bar puts the shape's name in
        // front of it.
        QCOMPARE(said, QStringLiteral("Polyline 1 cannot be rounded: ") + failed.first().at(1).toString());
        return;
    }
    QCOMPARE(prompt->windowTitle(), QStringLiteral("Apply Corner Round"));
    prompt->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    // As with the fillet, the round replaces its source at the top level, and the polyline remains
    // as its first component and only child row.
    QCOMPARE(_registry->shape_count(), 1);
    const ormund::ManagedShapePtr round = _registry->get_all_shapes().first();
    QCOMPARE(round->shape_type, ormund::ShapeType::POLYLINE_ROUND);
    QCOMPARE(round->components.first()->shape_id, *polyline);
    QCOMPARE(row_of(round->shape_id)->childCount(), 1);
}

} // namespace

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestWorkbenchOutline)
#include "test_workbench_outline.moc"
