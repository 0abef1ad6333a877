// What the user works with stays within reach in the example host, with real input: every
// control of the Sketch dock on a small and a large window, the typed text of a field before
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

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScreen>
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

class TestWorkbenchReach : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sketch_dock_controls_within_reach_data();
    void sketch_dock_controls_within_reach();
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

    std::unique_ptr<WorkbenchWindow> _window;
};

void TestWorkbenchReach::init()
{
    _window = std::make_unique<WorkbenchWindow>();
    _window->move(0, 0);
    if (!workbench_test::show_ready(*_window))
        QSKIP("no viewer on this display");
}

void TestWorkbenchReach::cleanup()
{
    _window.reset();
}

void TestWorkbenchReach::click_row(QTreeWidget *tree, const QString &shape_id)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == shape_id) {
            const QRect rect = tree->visualItemRect(tree->topLevelItem(i));
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(rect.left() + 60, rect.center().y()));
            return;
        }
    }
    QFAIL(qPrintable(shape_id));
}

bool TestWorkbenchReach::in_viewport(const Bnd_Box &bounds, int margin) const
{
    tessaly::SolidViewport *viewport = _window->viewport();
    Standard_Real xmin, ymin, zmin, xmax, ymax, zmax;
    bounds.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    const QRect inner = viewport->rect().marginsRemoved(QMargins(margin, margin, margin, margin));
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
    QTRY_COMPARE(_window->size(), size);
    auto *dock = _window->findChild<QDockWidget *>(QStringLiteral("sketch_dock"));
    QVERIFY(dock && dock->isVisible());
    auto *raster = dock->findChild<tessaly::RasterBar *>();
    QVERIFY(raster);

    // Every control: the tool bar's buttons and the grid bar's fields.
    QList<QWidget *> controls;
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
    QVERIFY(!extension || !extension->isVisible());
    for (QWidget *control : controls) {
        const QString name = control->metaObject()->className() + QStringLiteral(" ")
            + (qobject_cast<QAbstractButton *>(control) ? qobject_cast<QAbstractButton *>(control)->text() : QString());
        QTRY_VERIFY2(control->isVisible(), qPrintable(name));
        for (QWidget *outer = control->parentWidget(); outer; outer = outer->parentWidget()) {
            const QRect within(control->mapTo(outer, QPoint(0, 0)), control->size());
            QVERIFY2(outer->rect().contains(within), qPrintable(name + QStringLiteral(" in ") + outer->objectName()));
        }
        const QPoint centre = control->mapToGlobal(control->rect().center());
        QWidget *met = QApplication::widgetAt(centre);
        QVERIFY2(met && (met == control || control->isAncestorOf(met)), qPrintable(name));
    }

    // A click changes each one's state: the grid bar's boxes and the spacing's up arrow, undo
    // and redo of a figure step, the fit of a zoomed canvas, then the tools.
    for (QCheckBox *box : raster->findChildren<QCheckBox *>()) {
        const bool checked = box->isChecked();
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY2(box->isChecked() != checked, qPrintable(box->text()));
    }
    QStyleOptionSpinBox option;
    option.initFrom(spacing);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect up = spacing->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spacing);
    const double spaced = spacing->value();
    QTest::mouseClick(spacing, Qt::LeftButton, Qt::NoModifier, up.center());
    QVERIFY(spacing->value() > spaced);

    const auto click = [&](const char *name) {
        auto *action = _window->findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action && tools.contains(action), name);
        QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
    };
    tessaly::FigureRegistry *figures = _window->figure_registry();
    QVERIFY(figures->create_circle(60.0, 0.0, 5.0));
    const int count = figures->shape_count();
    click("sketch_undo");
    QCOMPARE(figures->shape_count(), count - 1);
    click("sketch_redo");
    QCOMPARE(figures->shape_count(), count);
    const Handle(V3d_View) canvas_view = tessaly::PlaneCanvasPrivate::get(_window->sketch_canvas())->view;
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
    QVERIFY(!checkable.isEmpty());
    checkable.append(checkable.takeFirst());
    checkable.append(_window->findChild<QAction *>(QStringLiteral("sketch_tool_polyline")));
    for (QAction *action : checkable) {
        QVERIFY(action && tools.contains(action));
        QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
        QVERIFY2(action->isChecked(), qPrintable(action->text()));
    }
}

void TestWorkbenchReach::undo_puts_typed_text_back_first_data()
{
    // The form, the field, what is committed, then what is typed over it.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("by_menu");
    QTest::newRow("shape number") << "shape"
                                  << "width"
                                  << "55"
                                  << "77" << false;
    QTest::newRow("shape name") << "shape"
                                << "name_edit"
                                << "Plinth"
                                << "Slab" << true;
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
    if (shapes)
        widget = _window->inspector()->findChild<QWidget *>(field);
    else if (field == QLatin1String("radius"))
        widget = _window->figure_inspector()->spin_radius();
    else
        widget = _window->figure_inspector()->name_edit();
    QVERIFY(widget && widget->isVisible());
    auto *spin = qobject_cast<QAbstractSpinBox *>(widget);
    const auto text = [&] { return spin ? spin->text() : qobject_cast<QLineEdit *>(widget)->text(); };
    const auto type = [&](const QString &keys) {
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(widget, keys);
    };
    const auto click_into = [&] {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(widget->width() / 4, widget->height() / 2));
        QTRY_VERIFY(widget->hasFocus());
    };
    click_into();
    QVERIFY(widget->hasFocus());
    const QVariantList start = snapshot(registry);
    const QString start_text = text();

    // A committed edit is one step; typing over it is none.
    type(committed);
    QTest::keyClick(widget, Qt::Key_Return);
    const QVariantList edited = snapshot(registry);
    QVERIFY(edited != start);
    const QString committed_text = text();
    type(typed);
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
    QTRY_COMPARE(text(), start_text);

    // With nothing typed, undo goes straight to the model.
    click_into();
    QVERIFY(widget->hasFocus());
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
    for (const QPointF &at : far) {
        ormund::BoxProperties box;
        box.translation = {at.x(), at.y(), 0.0};
        QVERIFY(registry->create_box(box));
    }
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
        const gp_Pnt eye = viewport->get_view()->Camera()->Eye();
        const double scale = viewport->get_view()->Camera()->Scale();
        choose_from_menu_bar(_window.get(), QStringLiteral("Model"),
                             i % 2 ? QStringLiteral("Add Cylinder") : QStringLiteral("Add Box"));
        QCOMPARE(registry->shape_count(), before.size() + 1);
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
        QVERIFY2(shown[0] == t.x && shown[1] == t.y && shown[2] == t.z, qPrintable(where));
        if (side.isNull()) {
            QVERIFY2(t.x == 0.0 && t.y == 0.0, qPrintable(where));
        } else {
            QVERIFY2(t.x * side.x() > 0.0 || (side.x() == 0 && t.x == 0.0), qPrintable(where));
            QVERIFY2(t.y * side.y() > 0.0 || (side.y() == 0 && t.y == 0.0), qPrintable(where));
            QVERIFY2(bounds_of({added}).IsOut(bounds_of(before)), qPrintable(where));
        }
        QVERIFY2(in_viewport(bounds_of({added}), FIT_MARGIN_PX), qPrintable(where));
        const Handle(Graphic3d_Camera) camera = viewport->get_view()->Camera();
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
    const QList<gp_Pnt> on_figures{{-20, 25, 0}, {20, -25, 0}, {-diagonal, diagonal, 0}, {diagonal, -diagonal, 0}};
    const auto span = [&] {
        const QPoint a = tessaly::testing::pixel_of(view, gp_Pnt(-40, -25, 0));
        const QPoint b = tessaly::testing::pixel_of(view, gp_Pnt(40, 25, 0));
        return std::hypot(a.x() - b.x(), a.y() - b.y());
    };
    // Whether the screen shows those points inside the canvas, unlike the background.
    const auto figures_shown = [&] {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(canvas->winId()).toImage();
        if (screen.size() != canvas->size())
            return false;
        const QColor background = screen.pixelColor(2, 2);
        for (const gp_Pnt &point : on_figures) {
            const QPoint p = tessaly::testing::pixel_of(view, point);
            if (!QRect(QPoint(2, 2), canvas->size() - QSize(4, 4)).contains(p))
                return false;
            bool drawn = false;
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
        QVERIFY2(span() < 2.0, qPrintable(QString::number(span())));
    };
    QTRY_VERIFY_WITH_TIMEOUT(figures_shown(), 20000);

    // From the View menu.
    zoom_far_out();
    choose_from_menu_bar(_window.get(), QStringLiteral("View"), QStringLiteral("Fit Sketch"));
    QVERIFY2(span() > canvas->height() / 2, qPrintable(QString::number(span())));
    QTRY_VERIFY_WITH_TIMEOUT(figures_shown(), 20000);

    // By its key, with the focus in the Sketch dock, after a click on the canvas.
    zoom_far_out();
    const QPoint corner(5, 5);
    QTest::mouseMove(canvas, corner);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corner);
    QTRY_VERIFY(canvas->hasFocus());
    QTest::keyClick(canvas, Qt::Key_Home);
    QVERIFY2(span() > canvas->height() / 2, qPrintable(QString::number(span())));
    QTRY_VERIFY_WITH_TIMEOUT(figures_shown(), 20000);
}

} // namespace

QTEST_MAIN(TestWorkbenchReach)
#include "test_workbench_reach.moc"
