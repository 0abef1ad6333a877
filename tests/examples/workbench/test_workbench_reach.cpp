// What the user works with stays within reach in the example host, with real input: every
// control of the Sketch dock on a small and a large window, every field of both inspectors
// on a small window without scrolling sideways, the typed text of a field before
// the model's history, new shapes where the inspector can show them and a fit that leaves a
// margin, and the sketch canvas fitted back after zooming far out.
#include "workbench_window.h"

#include <ormund/enums.h>
#include <tessaly/managers/figure_registry.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/figure_inspector.h>
#include <tessaly/widgets/figure_outline.h>
#include <tessaly/widgets/model_outline.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>
#include <tessaly/widgets/raster_bar.h>
#include <tessaly/widgets/shape_inspector.h>
#include <tessaly/widgets/solid_viewport.h>

#include "workbench_test_support.h"

#include <support/pixels.h>
#include <support/pointer_events.h>
#include <support/settle.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <V3d_View.hxx>

#include <cmath>

namespace {

using workbench_test::choose_from_menu_bar;
using workbench_test::snapshot;

/// Largest coordinate the shape inspector shows.
constexpr double COORDINATE_LIMIT = 10000.0;
/// Pixels a fitted model keeps from the viewport's edges, at least.
constexpr int FIT_MARGIN_PX = 10;

// Qt Test pairs a test with the slot of the same name plus "_data" and runs init() and cleanup()
// around each data row, so a row starts on a new window with the demo's own model and undo
// history. No test may count on shapes, a selection or a zoom left by another.
class TestWorkbenchReach : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sketch_dock_controls_within_reach_data();
    void sketch_dock_controls_within_reach();
    void inspector_fields_within_reach_data();
    void inspector_fields_within_reach();
    void undo_puts_typed_text_back_first_data();
    void undo_puts_typed_text_back_first();
    void new_shapes_where_the_inspector_shows_them_data();
    void new_shapes_where_the_inspector_shows_them();
    void sketch_canvas_fits_back_after_zooming_out();

private:
    /// Clicks the row of @p shape_id in @p tree, on its name.
    static void click_row(QTreeWidget *tree, const QString &shape_id);
    /// Whether @p bounds projects into the viewport at least @p margin pixels from its edges.
    bool in_viewport(const Bnd_Box &bounds, int margin) const;
    /// Fails unless every field that @p form shows lies across the width of the scroll
    /// area it is in, which shows no horizontal scroll bar and lies within the window, and
    /// comes wholly into view at some position of its vertical scroll bar; a table's columns
    /// likewise across the table.
    void check_fields_reachable(QWidget *form) const;

    // Owned for the length of one data row: built in init(), destroyed in cleanup(). Pointers to
    // docks, inspectors, registries or views taken from it must not be kept beyond the test that
    // fetched them.
    std::unique_ptr<WorkbenchWindow> _window;
};

void TestWorkbenchReach::init()
{
    _window = std::make_unique<WorkbenchWindow>();
    _window->move(0, 0);
    // The tests send real clicks and read pixels back, so without a working viewer they are
    // skipped rather than failed; QSKIP in init() keeps the test body from running.
    if (!workbench_test::show_ready(*_window))
        QSKIP("no viewer on this display");
}

void TestWorkbenchReach::cleanup()
{
    _window.reset();
}

void TestWorkbenchReach::click_row(QTreeWidget *tree, const QString &shape_id)
{
    // Looks through top-level items only and compares the id kept under Qt::UserRole in column 0,
    // so the displayed name plays no part. An id that isn't found ends in QFAIL with the id as the
    // message.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == shape_id) {
            const QRect rect = tree->visualItemRect(tree->topLevelItem(i));
            // visualItemRect() is in the coordinates of the tree's viewport, so the click goes to
            // the viewport and not to the tree. The x is 60 pixels in from the row's left edge,
            // the y its middle.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(rect.left() + 60, rect.center().y()));
            return;
        }
    }
    QFAIL(qPrintable(shape_id));
}

// Projects the eight corners of the box and asks for each inside the shrunken rectangle. A box is
// convex, so with its corners inside, the rest of it is inside too. The box must hold something:
// Bnd_Box::Get throws on a void one.
bool TestWorkbenchReach::in_viewport(const Bnd_Box &bounds, int margin) const
{
    tessaly::SolidViewport *viewport = _window->viewport();
    Standard_Real xmin, ymin, zmin, xmax, ymax, zmax;
    bounds.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    // With a margin of 10, a viewport of 800x600 leaves pixels 10..789 across and 10..589 down.
    const QRect inner = viewport->rect().marginsRemoved(QMargins(margin, margin, margin, margin));
    // The three bits of c choose the corner: c = 5 is binary 101, which gives xmax, ymin, zmax.
    for (int c = 0; c < 8; ++c) {
        const QPoint p = tessaly::testing::pixel_of(
            viewport->get_view(), gp_Pnt(c & 1 ? xmax : xmin, c & 2 ? ymax : ymin, c & 4 ? zmax : zmin));
        if (!inner.contains(p))
            return false;
    }
    return true;
}

void TestWorkbenchReach::sketch_dock_controls_within_reach_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1024x700") << QSize(1024, 700);
    QTest::newRow("1600x1000") << QSize(1600, 1000);
}

void TestWorkbenchReach::sketch_dock_controls_within_reach()
{
    QFETCH(QSize, size);
    _window->resize(size);
    // A window system may apply a resize later, so the size is waited for; positions read before
    // that would belong to the old layout.
    QTRY_COMPARE(_window->size(), size);
    auto *dock = _window->findChild<QDockWidget *>(QStringLiteral("sketch_dock"));
    QVERIFY(dock && dock->isVisible());
    auto *raster = dock->findChild<tessaly::RasterBar *>();
    QVERIFY(raster);

    // Every control: the tool bar's buttons and the grid bar's fields.
    QList<QWidget *> controls;
    // The actions behind the tool bar's buttons, kept beside the widgets: further down they prove
    // that an action about to be clicked really sits on this bar, and they supply the list of
    // checkable tools.
    QList<QAction *> tools;
    auto *bar = dock->findChild<QToolBar *>();
    QVERIFY(bar);
    for (QAction *action : bar->actions()) {
        if (action->isSeparator())
            continue;
        QWidget *button = bar->widgetForAction(action);
        QVERIFY2(button, qPrintable(action->text()));
        controls.append(button);
        tools.append(action);
    }
    for (QCheckBox *box : raster->findChildren<QCheckBox *>())
        controls.append(box);
    auto *spacing = raster->findChild<QDoubleSpinBox *>();
    QVERIFY(spacing);
    controls.append(spacing);

    // Each is shown whole inside the dock and the window and is what the pointer meets at
    // its centre; nothing hides behind an extension button.
    const auto extension = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    // QToolBar moves buttons that don't fit behind this button of its own. It may be absent or
    // merely hidden; both mean that nothing overflowed.
    QVERIFY(!extension || !extension->isVisible());
    for (QWidget *control : controls) {
        const QString name = control->metaObject()->className() + QStringLiteral(" ")
            + (qobject_cast<QAbstractButton *>(control) ? qobject_cast<QAbstractButton *>(control)->text() : QString());
        QTRY_VERIFY2(control->isVisible(), qPrintable(name));
        // isVisible() stays true for a widget that a parent cuts off, so the control's rectangle
        // is mapped into each ancestor in turn, up to the top-level window, and must lie inside
        // every one of them.
        for (QWidget *outer = control->parentWidget(); outer; outer = outer->parentWidget()) {
            const QRect within(control->mapTo(outer, QPoint(0, 0)), control->size());
            QVERIFY2(outer->rect().contains(within), qPrintable(name + QStringLiteral(" in ") + outer->objectName()));
        }
        const QPoint centre = control->mapToGlobal(control->rect().center());
        QWidget *met = QApplication::widgetAt(centre);
        // widgetAt() returns the innermost widget at the point, which for a spin box can be its
        // line edit, so a descendant counts as the control itself. Anything else means that
        // another widget covers the centre.
        QVERIFY2(met && (met == control || control->isAncestorOf(met)), qPrintable(name));
    }

    // A click changes each one's state: the grid bar's boxes and the spacing's up arrow, undo
    // and redo of a figure step, the fit of a zoomed canvas, then the tools.
    for (QCheckBox *box : raster->findChildren<QCheckBox *>()) {
        const bool checked = box->isChecked();
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY2(box->isChecked() != checked, qPrintable(box->text()));
    }
    // The arrows of a spin box are drawn by the style and are no widgets of their own, so the
    // place to click is asked of the style. The option names both arrows and the frame, since the
    // style lays them out together.
    QStyleOptionSpinBox option;
    option.initFrom(spacing);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect up = spacing->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spacing);
    const double spaced = spacing->value();
    QTest::mouseClick(spacing, Qt::LeftButton, Qt::NoModifier, up.center());
    QVERIFY(spacing->value() > spaced);

    // Finds an action by object name in the whole window but insists that it is on the dock's tool
    // bar, then clicks its button there, so a menu entry alone wouldn't pass.
    const auto click = [&](const char *name) {
        auto *action = _window->findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action && tools.contains(action), name);
        QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
    };
    tessaly::FigureRegistry *figures = _window->figure_registry();
    // Gives undo something to take back. The count is read after the circle is made, so undo must
    // lead to count - 1 and redo back to count.
    QVERIFY(figures->create_circle(60.0, 0.0, 5.0));
    const int count = figures->shape_count();
    click("sketch_undo");
    QCOMPARE(figures->shape_count(), count - 1);
    click("sketch_redo");
    QCOMPARE(figures->shape_count(), count);
    const Handle(V3d_View) canvas_view = tessaly::PlaneCanvasPrivate::get(_window->sketch_canvas())->view;
    // Five notches inwards move the canvas away from any fit it already has. Without them the fit
    // could leave the scale as it was, and the comparison below would fail although the button
    // works.
    for (int i = 0; i < 5; ++i)
        tessaly::testing::turn_wheel(_window->sketch_canvas(), 120);
    const double scale = canvas_view->Camera()->Scale();
    click("fit_sketch");
    QVERIFY(canvas_view->Camera()->Scale() != scale);

    // Select after the others; Polyline last, as the prompt it opens takes the input.
    QList<QAction *> checkable;
    for (QAction *action : tools) {
        if (action->isCheckable() && action->objectName() != QLatin1String("sketch_tool_polyline"))
            checkable.append(action);
    }
    // takeFirst() on an empty list is an error, so the list is checked before the rotation below.
    QVERIFY(!checkable.isEmpty());
    // Moves the first tool to the end: A, B, C becomes B, C, A. By the time A is clicked another
    // tool has been chosen, so A being checked afterwards is the effect of the click and not left
    // over from the start.
    checkable.append(checkable.takeFirst());
    checkable.append(_window->findChild<QAction *>(QStringLiteral("sketch_tool_polyline")));
    for (QAction *action : checkable) {
        QVERIFY(action && tools.contains(action));
        QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
        QVERIFY2(action->isChecked(), qPrintable(action->text()));
    }
}

// Works in global coordinates, so that a field, the scroll area's viewport and the window can be
// compared although they have different parents. It moves the vertical scroll bar while it looks
// and sets it back to the top after each field. A failed check leaves this method only, not its
// caller, so a call belongs at the end of a test.
void TestWorkbenchReach::check_fields_reachable(QWidget *form) const
{
    const auto global = [](const QWidget *widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); };
    const auto text = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QList<QWidget *> fields;
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        // A spin box's own line edit is part of the spin box.
        const bool field = qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QAbstractButton *>(widget)
            || qobject_cast<QTableWidget *>(widget)
            || (qobject_cast<QLineEdit *>(widget) && !qobject_cast<QAbstractSpinBox *>(widget->parentWidget()));
        // Fields hidden for the current kind of record don't count, nor do widgets whose names
        // begin with "qt_", the prefix Qt gives to its own inner parts.
        if (field && widget->isVisible() && !widget->objectName().startsWith(QLatin1String("qt_")))
            fields.append(widget);
    }
    // With no field found, the loop below would pass without having checked anything.
    QVERIFY(!fields.isEmpty());
    for (QWidget *field : fields) {
        QString name = QString::fromLatin1(field->metaObject()->className());
        if (const auto *button = qobject_cast<QAbstractButton *>(field))
            name += QLatin1Char(' ') + (button->text().isEmpty() ? button->toolTip() : button->text());
        if (!field->objectName().isEmpty())
            name += QLatin1Char(' ') + field->objectName();
        QScrollArea *scroll = nullptr;
        // Stops at the nearest scroll area above the field. The climb doesn't end at the form, so
        // a form that itself sits in a scroll area is covered. A table isn't a QScrollArea, so a
        // widget inside a cell still finds the area around the table.
        for (QWidget *outer = field->parentWidget(); outer && !scroll; outer = outer->parentWidget())
            scroll = qobject_cast<QScrollArea *>(outer);
        if (!scroll) {
            // Above the scroll area: within the form as it is shown.
            QVERIFY2(global(form).contains(global(field)), qPrintable(name));
            continue;
        }
        QVERIFY2(!scroll->horizontalScrollBar()->isVisible(),
                 qPrintable(QStringLiteral("a horizontal scroll bar: the form needs %1 px, the view has %2")
                                .arg(scroll->widget()->minimumSizeHint().width())
                                .arg(scroll->viewport()->width())));
        // Taken once per field, since scrolling moves the content and not the viewport. The
        // field's own rectangle is read again after each move of the bar.
        const QRect viewport = global(scroll->viewport());
        QVERIFY2(global(_window.get()).contains(viewport),
                 qPrintable(
                     QStringLiteral("the view %1 in the window %2").arg(text(viewport), text(global(_window.get())))));
        const QRect at = global(field);
        // QRect::right() is the last pixel inside, left + width - 1, so equality on both sides
        // still fits: a view at 800 that is 200 wide ends at 999, and a field may end there too.
        QVERIFY2(at.left() >= viewport.left() && at.right() <= viewport.right(),
                 qPrintable(name + QStringLiteral(" %1 across the view %2").arg(text(at), text(viewport))));
        // Down the scroll bar's range, half a page at a time, until the field shows whole.
        QScrollBar *bar = scroll->verticalScrollBar();
        bool shown = false;
        // With a range of 0..250 and a page of 300 the stops are 0, 150 and 250, the last one
        // clamped from 300. Because views at neighbouring stops overlap by half a page, a field up
        // to half a page tall is whole at one of them.
        for (int value = bar->minimum(); !shown; value = std::min(value + bar->pageStep() / 2, bar->maximum())) {
            bar->setValue(value);
            shown = viewport.contains(global(field));
            // std::min() holds the value at the maximum from here on, so without this break a
            // field that never shows whole would keep the loop running forever.
            if (value == bar->maximum())
                break;
        }
        QVERIFY2(shown,
                 qPrintable(name
                            + QStringLiteral(" %1 never wholly in the view %2, scroll bar %3..%4")
                                  .arg(text(global(field)), text(viewport))
                                  .arg(bar->minimum())
                                  .arg(bar->maximum())));
        // The table can lie wholly in view while its own columns run past its edge, so they are
        // measured against the table's viewport. A column that starts at 120 and is 80 wide ends
        // at 200 and just fits a viewport of 200.
        if (auto *table = qobject_cast<QTableWidget *>(field)) {
            const QHeaderView *header = table->horizontalHeader();
            QString columns;
            for (int column = 0; column < table->columnCount(); ++column)
                columns += QStringLiteral(" %1..%2")
                               .arg(header->sectionViewportPosition(column))
                               .arg(header->sectionViewportPosition(column) + header->sectionSize(column));
            const QString where =
                QStringLiteral("columns at%1 in a table view %2 wide").arg(columns).arg(table->viewport()->width());
            QVERIFY2(!table->horizontalScrollBar()->isVisible(),
                     qPrintable(QStringLiteral("a horizontal scroll bar: ") + where));
            for (int column = 0; column < table->columnCount(); ++column) {
                const int left = header->sectionViewportPosition(column);
                QVERIFY2(left >= 0 && left + header->sectionSize(column) <= table->viewport()->width(),
                         qPrintable(where));
            }
        }
        bar->setValue(bar->minimum());
    }
}

void TestWorkbenchReach::inspector_fields_within_reach_data()
{
    // The form and the kind of record it shows.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("kind");
    // The row name carries the form as well as the kind, because "polyline" and "union" occur in
    // both lists and would otherwise name two rows alike.
    for (const char *kind : {"rectangle", "circle", "line", "arc", "polyline", "union"})
        QTest::newRow(qPrintable(QStringLiteral("figure ") + QLatin1String(kind))) << "figure" << kind;
    for (const char *kind :
         {"box", "cone", "plane", "fillet", "corner round", "polyline round", "polyline", "array", "union"})
        QTest::newRow(qPrintable(QStringLiteral("shape ") + QLatin1String(kind))) << "shape" << kind;
}

void TestWorkbenchReach::inspector_fields_within_reach()
{
    QFETCH(QString, form);
    QFETCH(QString, kind);
    const QSize small(1024, 700);
    _window->resize(small);
    QTRY_COMPARE(_window->size(), small);

    // The record picked in its outline; the host makes no unions or arrays, whose forms are
    // shown directly.
    QWidget *shown = nullptr;
    if (form == QLatin1String("figure")) {
        tessaly::FigureRegistry *figures = _window->figure_registry();
        tessaly::FigureInspectorWidget *inspector = _window->figure_inspector();
        // Stays empty for "union", which no branch below creates; the inspector is then given the
        // type with empty properties and no record in the registry behind it.
        std::optional<QString> figure;
        if (kind == QLatin1String("rectangle"))
            figure = figures->create_rectangle(50.0, 0.0, 20.0, 10.0);
        else if (kind == QLatin1String("circle"))
            figure = figures->create_circle(60.0, 0.0, 5.0);
        else if (kind == QLatin1String("line"))
            figure = figures->create_line({50.0, 0.0}, {70.0, -12.5});
        else if (kind == QLatin1String("arc"))
            figure = figures->create_arc({50.0, 0.0}, {60.0, 10.0}, {70.0, 0.0});
        else if (kind == QLatin1String("polyline"))
            figure = figures->create_sketch_polyline({{50.0, 0.0}, {70.0, 0.0}, {70.0, -12.5}, {50.0, -12.5}}, true);
        if (figure) {
            click_row(_window->figure_outline()->tree(), *figure);
            // The inspector must already show the clicked figure; otherwise the fields measured
            // later would be those of an earlier record.
            QCOMPARE(inspector->current_shape_id(), figure);
        } else {
            inspector->set_shape(QStringLiteral("union"), ormund::ShapeType::UNION, QStringLiteral("Union"), {});
        }
        shown = inspector;
    } else {
        tessaly::ShapeRegistry *registry = _window->registry();
        tessaly::ShapeInspectorWidget *inspector = _window->inspector();
        const QString block = workbench_test::id_named(*registry, QStringLiteral("Base block"));
        std::optional<QString> shape;
        // A rectangle of 30 by 20 at z = 5, made on call so that only the two rounding kinds add
        // it to the model. The radius of 2 below is small against both sides.
        const auto closed_outline = [registry] {
            return registry->create_polyline({{0, -60, 5}, {30, -60, 5}, {30, -40, 5}, {0, -40, 5}}, true);
        };
        ormund::CornerRoundProperties round;
        round.corner_radius = 2.0;
        round.vertex_indices = {1};
        if (kind == QLatin1String("box")) {
            shape = block;
        } else if (kind == QLatin1String("cone")) {
            shape = workbench_test::id_named(*registry, QStringLiteral("Cone"));
        } else if (kind == QLatin1String("plane")) {
            shape = workbench_test::id_named(*registry, QStringLiteral("XY Plane"));
        } else if (kind == QLatin1String("fillet")) {
            ormund::FilletProperties fillet;
            fillet.fillet_radius = 2.0;
            fillet.edge_indices = {0, 1};
            shape = registry->fillet_shape(block, fillet);
        } else if (kind == QLatin1String("corner round")) {
            const std::optional<QString> outline = closed_outline();
            // Rounding needs the id of an existing outline, so a failed outline is passed on as
            // nullopt and not dereferenced.
            shape = outline ? registry->corner_round_shape(*outline, round) : std::nullopt;
        } else if (kind == QLatin1String("polyline round")) {
            const std::optional<QString> outline = closed_outline();
            shape = outline ? registry->polyline_round_shape(*outline, round) : std::nullopt;
        } else if (kind == QLatin1String("polyline")) {
            // Coordinates such as -4321.25 take more room as text than the short ones of the other
            // outlines, so a form too narrow for long numbers shows up in this row.
            shape = registry->create_polyline({{0, -60, 5}, {-1234.5, -60, 5}, {-1234.5, -4321.25, 5}, {0, -40, 5}});
        }
        if (shape) {
            click_row(_window->outline()->tree(), *shape);
            QCOMPARE(inspector->current_shape_id(), shape);
        } else {
            const ormund::ShapeType type =
                kind == QLatin1String("array") ? ormund::ShapeType::ARRAY : ormund::ShapeType::UNION;
            // The kind stands in as both id and name here, as no record exists to supply them. The
            // result is checked because a refused call would leave another form on show.
            QVERIFY(inspector->set_shape(kind, type, kind, {}));
        }
        shown = inspector;
    }
    // A changed form gets its new layout through posted events, so geometry is read only after
    // things have come to rest.
    QVERIFY(tessaly::testing::settle());
    check_fields_reachable(shown);
}

void TestWorkbenchReach::undo_puts_typed_text_back_first_data()
{
    // The form, the field, what is committed, then what is typed over it.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("typed");
    // Chooses the way of the second undo only, the one that reaches the model; the first is by key
    // in each row. The committed text must differ from the field's start value and the typed text
    // from the committed one, or the checks for a change fail.
    QTest::addColumn<bool>("by_menu");
    QTest::newRow("shape number") << "shape"
                                  << "width"
                                  << "55"
                                  << "77" << false;
    QTest::newRow("shape name") << "shape"
                                << "name_edit"
                                << "Plinth"
                                << "Slab" << true;
    // Traced through the test: the demo circle has radius 20, 7 is committed and 9 is typed over
    // it. The first undo shows 7 again with the model still at 7, the second brings back 20.
    QTest::newRow("figure number") << "figure"
                                   << "radius"
                                   << "7"
                                   << "9" << true;
    QTest::newRow("figure name") << "figure"
                                 << "name"
                                 << "Hole"
                                 << "Bore" << false;
}

void TestWorkbenchReach::undo_puts_typed_text_back_first()
{
    QFETCH(QString, form);
    QFETCH(QString, field);
    QFETCH(QString, committed);
    QFETCH(QString, typed);
    QFETCH(bool, by_menu);

    // The Base block in the shape inspector, or the circle in the figure inspector.
    const bool shapes = form == QLatin1String("shape");
    // Both registries are seen through their common base, so the search and the snapshots below
    // are the same for shapes and figures. The casts give the two branches of the conditional one
    // type.
    const ormund::RegistryCore &registry = shapes
        ? static_cast<const ormund::RegistryCore &>(*_window->registry())
        : static_cast<const ormund::RegistryCore &>(*_window->figure_registry());
    QString shape_id;
    for (const ormund::ManagedShapePtr &shape : registry.get_all_shapes()) {
        if (shapes ? shape->name == QLatin1String("Base block") : shape->shape_type == ormund::ShapeType::CIRCLE)
            shape_id = shape->shape_id;
    }
    QVERIFY(!shape_id.isEmpty());
    click_row(shapes ? _window->outline()->tree() : _window->figure_outline()->tree(), shape_id);
    QWidget *widget = nullptr;
    // For shapes the column holds the widget's object name. For figures it only picks an accessor:
    // "radius" the spin box, any other word the name field.
    if (shapes)
        widget = _window->inspector()->findChild<QWidget *>(field);
    else if (field == QLatin1String("radius"))
        widget = _window->figure_inspector()->spin_radius();
    else
        widget = _window->figure_inspector()->name_edit();
    QVERIFY(widget && widget->isVisible());
    auto *spin = qobject_cast<QAbstractSpinBox *>(widget);
    const auto text = [&] { return spin ? spin->text() : qobject_cast<QLineEdit *>(widget)->text(); };
    // Selects what the field holds and types over it. Nothing is committed until Return is
    // pressed, and the test relies on that gap between the text and the model.
    const auto type = [&](const QString &keys) {
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(widget, keys);
    };
    const auto click_into = [&] {
        // A quarter of the way across and halfway down lies in the text of a spin box, clear of
        // arrows at its right end, so the click sets the focus without stepping the value.
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(widget->width() / 4, widget->height() / 2));
        QTRY_VERIFY(widget->hasFocus());
    };
    click_into();
    // The wait inside click_into() leaves only the lambda when it fails, so the focus is checked
    // again here to stop the test itself.
    QVERIFY(widget->hasFocus());
    const QVariantList start = snapshot(registry);
    const QString start_text = text();

    // A committed edit is one step; typing over it is none.
    type(committed);
    QTest::keyClick(widget, Qt::Key_Return);
    const QVariantList edited = snapshot(registry);
    QVERIFY(edited != start);
    // Read back from the field and not taken from the data row, since a spin box may format what
    // was typed, for instance with decimals or a suffix.
    const QString committed_text = text();
    type(typed);
    // The typed text has to be visibly different first; otherwise the undo below would have
    // nothing to put back and would prove nothing.
    QVERIFY(text() != committed_text);
    QCOMPARE(snapshot(registry), edited);

    // The first undo puts the committed text back and leaves the model as it is.
    QTest::keySequence(widget, QKeySequence::Undo);
    QCOMPARE(text(), committed_text);
    QCOMPARE(snapshot(registry), edited);
    QVERIFY(widget->hasFocus());

    // The next undoes the committed edit, by key or through the Edit menu.
    if (by_menu)
        choose_from_menu_bar(_window.get(), QStringLiteral("Edit"), QStringLiteral("Undo"));
    else
        QTest::keySequence(widget, QKeySequence::Undo);
    QCOMPARE(snapshot(registry), start);
    // The model is compared at once, but the field may take up the restored value a little later,
    // so its text is waited for.
    QTRY_COMPARE(text(), start_text);

    // With nothing typed, undo goes straight to the model.
    click_into();
    QVERIFY(widget->hasFocus());
    // The same edit from the same start must give the same snapshot as before. Return has
    // committed it, so no typed text is pending and a single undo is enough to reach the start
    // state.
    type(committed);
    QTest::keyClick(widget, Qt::Key_Return);
    QCOMPARE(snapshot(registry), edited);
    QTest::keySequence(widget, QKeySequence::Undo);
    QCOMPARE(snapshot(registry), start);
}

void TestWorkbenchReach::new_shapes_where_the_inspector_shows_them_data()
{
    // Shapes near the inspector's limits, and the side new shapes are expected on
    // (x, y signs; none: the origin).
    QTest::addColumn<QList<QPointF>>("far");
    QTest::addColumn<QPoint>("side");
    // Gives 9990, so a shape placed further out on that side has just 10 units left before its
    // position passes what the inspector can show.
    const double edge = COORDINATE_LIMIT - 10;
    QTest::newRow("beside the model") << QList<QPointF>{} << QPoint(1, 0);
    QTest::newRow("+x at the limit") << QList<QPointF>{{edge, 0}} << QPoint(-1, 0);
    QTest::newRow("both x limits") << QList<QPointF>{{edge, 0}, {-edge, 0}} << QPoint(0, 1);
    QTest::newRow("every limit") << QList<QPointF>{{edge, 0}, {-edge, 0}, {0, edge}, {0, -edge}} << QPoint(0, 0);
}

void TestWorkbenchReach::new_shapes_where_the_inspector_shows_them()
{
    QFETCH(QList<QPointF>, far);
    QFETCH(QPoint, side);
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::SolidViewport *viewport = _window->viewport();
    tessaly::ShapeInspectorWidget *inspector = _window->inspector();
    // Made directly in the registry, as the menu offers no way to choose a position. An empty list
    // leaves the demo's model as it is.
    for (const QPointF &at : far) {
        ormund::BoxProperties box;
        box.translation = {at.x(), at.y(), 0.0};
        QVERIFY(registry->create_box(box));
    }
    // One box around all the given shapes together. An id must exist in the registry, as the
    // result of the lookup is used unchecked.
    const auto bounds_of = [registry](const QStringList &ids) {
        Bnd_Box bounds;
        for (const QString &id : ids)
            BRepBndLib::Add(registry->get_shape(id)->shape, bounds);
        return bounds;
    };

    // Added again and again from the Model menu: each where the inspector shows its true
    // placement, on the expected side, and in view with a margin; a fit leaves the whole
    // model in view with a margin.
    for (int i = 0; i < 8; ++i) {
        const QStringList before = registry->shape_ids();
        // The eye and the scale are copied as values before the shape is added. A kept camera
        // handle could refer to the same camera afterwards and would then show no change.
        const gp_Pnt eye = viewport->get_view()->Camera()->Eye();
        const double scale = viewport->get_view()->Camera()->Scale();
        choose_from_menu_bar(_window.get(), QStringLiteral("Model"),
                             i % 2 ? QStringLiteral("Add Cylinder") : QStringLiteral("Add Box"));
        QCOMPARE(registry->shape_count(), before.size() + 1);
        // Takes the last id as the new shape's, which holds as long as the registry lists ids in
        // the order they were added. The comparison with the inspector's current shape backs it
        // up.
        const QString added = registry->shape_ids().constLast();
        QCOMPARE(inspector->current_shape_id(), std::optional<QString>(added));
        const auto placed =
            std::dynamic_pointer_cast<const ormund::PlacedProperties>(registry->get_shape(added)->properties);
        QVERIFY(placed);
        const ormund::Vec3 t = placed->translation;
        const QString where = QStringLiteral("shape %1 at (%2, %3, %4)").arg(i).arg(t.x).arg(t.y).arg(t.z);
        for (const double value : {t.x, t.y, t.z})
            QVERIFY2(std::abs(value) <= COORDINATE_LIMIT, qPrintable(where));
        const double shown[] = {inspector->findChild<QDoubleSpinBox *>(QStringLiteral("trans_x"))->value(),
                                inspector->findChild<QDoubleSpinBox *>(QStringLiteral("trans_y"))->value(),
                                inspector->findChild<QDoubleSpinBox *>(QStringLiteral("trans_z"))->value()};
        // Exact equality is intended: a QDoubleSpinBox clamps to its range and rounds to its
        // decimals, so a position outside the range or with finer digits would come back changed.
        QVERIFY2(shown[0] == t.x && shown[1] == t.y && shown[2] == t.z, qPrintable(where));
        if (side.isNull()) {
            // With shapes at the limit on all four sides no free side is left, so the new one goes
            // to the origin in x and y. It may overlap others there, hence no IsOut() check in
            // this branch.
            QVERIFY2(t.x == 0.0 && t.y == 0.0, qPrintable(where));
        } else {
            // The product is positive when position and side have the same sign: a side of -1 with
            // x = -40 gives 40. A side of 0 makes the product 0, so there only x = 0 passes.
            QVERIFY2(t.x * side.x() > 0.0 || (side.x() == 0 && t.x == 0.0), qPrintable(where));
            QVERIFY2(t.y * side.y() > 0.0 || (side.y() == 0 && t.y == 0.0), qPrintable(where));
            // The earlier model is taken as one box, shapes from previous rounds included, so each
            // new shape must lie clear of that whole box and not merely in a gap between two
            // shapes.
            QVERIFY2(bounds_of({added}).IsOut(bounds_of(before)), qPrintable(where));
        }
        QVERIFY2(in_viewport(bounds_of({added}), FIT_MARGIN_PX), qPrintable(where));
        const Handle(Graphic3d_Camera) camera = viewport->get_view()->Camera();
        // A changed eye or scale means that adding the shape moved the camera, and then the whole
        // model has to be in view. If the camera stayed put, only the new shape has to be, as
        // checked above.
        if (!camera->Eye().IsEqual(eye, 1e-9) || camera->Scale() != scale)
            QVERIFY2(in_viewport(bounds_of(registry->shape_ids()), FIT_MARGIN_PX), qPrintable(where));
    }
}

void TestWorkbenchReach::sketch_canvas_fits_back_after_zooming_out()
{
    tessaly::PlaneCanvas *canvas = _window->sketch_canvas();
    const Handle(V3d_View) view = tessaly::PlaneCanvasPrivate::get(canvas)->view;
    // Points of the demo's figures away from each other and from the origin marker: on the
    // long sides of the rectangle (-40, -25)-(40, 25) and on the circle of radius 20 at the
    // origin, across the diagonal line.
    const double diagonal = 20 / std::sqrt(2.0);
    // The last two points lie on the circle: 20 / sqrt(2) is about 14.14, and 14.14² + 14.14² is
    // 400, the square of 20.
    const QList<gp_Pnt> on_figures{{-20, 25, 0}, {20, -25, 0}, {-diagonal, diagonal, 0}, {diagonal, -diagonal, 0}};
    // Length on screen, in pixels, of the diagonal between two opposite corners of the rectangle.
    // It measures the zoom from the camera alone, whether or not the picture has been redrawn yet.
    const auto span = [&] {
        const QPoint a = tessaly::testing::pixel_of(view, gp_Pnt(-40, -25, 0));
        const QPoint b = tessaly::testing::pixel_of(view, gp_Pnt(40, 25, 0));
        return std::hypot(a.x() - b.x(), a.y() - b.y());
    };
    // Whether the screen shows those points inside the canvas, unlike the background.
    const auto figures_shown = [&] {
        // Reads the screen and not the view, so it tells what has really been presented. Drawing
        // can lag behind the camera, which is why callers retry it.
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(canvas->winId()).toImage();
        // On a scaled display the grabbed image has more pixels than the widget has units;
        // positions from pixel_of() would then miss, so such an image counts as not shown.
        if (screen.size() != canvas->size())
            return false;
        const QColor background = screen.pixelColor(2, 2);
        for (const gp_Pnt &point : on_figures) {
            const QPoint p = tessaly::testing::pixel_of(view, point);
            // The inset of 2 keeps the search below inside the image: p.x() is at most width - 3,
            // and 2 more gives width - 1, the last column.
            if (!QRect(QPoint(2, 2), canvas->size() - QSize(4, 4)).contains(p))
                return false;
            bool drawn = false;
            // Searches the 5x5 pixels around the point, since a thin line can land a pixel or two
            // off the rounded position.
            for (int dx = -2; dx <= 2 && !drawn; ++dx) {
                for (int dy = -2; dy <= 2 && !drawn; ++dy)
                    drawn = tessaly::testing::colors_differ(screen.pixelColor(p + QPoint(dx, dy)), background, 20);
            }
            if (!drawn)
                return false;
        }
        return true;
    };
    const auto zoom_far_out = [&] {
        for (int notch = 0; notch < 300; ++notch)
            tessaly::testing::turn_wheel(canvas, -120);
        // Below 2 the two corners fall on the same pixel or on touching ones (diagonal neighbours
        // give 1.41), so the figures have shrunk to a dot and a later large span can only come
        // from the fit.
        QVERIFY2(span() < 2.0, qPrintable(QString::number(span())));
    };
    // Waits for the first picture, which also proves that the chosen points are found at the
    // starting zoom; a later failure then points to the fit.
    QTRY_VERIFY_WITH_TIMEOUT(figures_shown(), 20000);

    // From the View menu.
    zoom_far_out();
    choose_from_menu_bar(_window.get(), QStringLiteral("View"), QStringLiteral("Fit Sketch"));
    // The span follows the camera and is checked straight away, while the pixels on screen get
    // time to catch up in the next line.
    QVERIFY2(span() > canvas->height() / 2, qPrintable(QString::number(span())));
    QTRY_VERIFY_WITH_TIMEOUT(figures_shown(), 20000);

    // By its key, with the focus in the Sketch dock, after a click on the canvas.
    zoom_far_out();
    const QPoint corner(5, 5);
    QTest::mouseMove(canvas, corner);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corner);
    // The key counts as pressed in the Sketch dock only while the focus is there, so Home isn't
    // sent before the canvas has it.
    QTRY_VERIFY(canvas->hasFocus());
    QTest::keyClick(canvas, Qt::Key_Home);
    QVERIFY2(span() > canvas->height() / 2, qPrintable(QString::number(span())));
    QTRY_VERIFY_WITH_TIMEOUT(figures_shown(), 20000);
}

} // namespace

// Defines main() with a QApplication, so it stands outside the unnamed namespace. The moc output
// is included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestWorkbenchReach)
#include "test_workbench_reach.moc"
