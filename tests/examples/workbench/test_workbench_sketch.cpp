// The example host's sketch dock driven by real pointer input: figures move and reshape
// on the canvas, each drag is one undo step, and the figure drawn or moved last is the
// selection everywhere in the dock.
#include "workbench_window.h"

#include <ormund/models/shape_properties.h>
#include <ormund/services/view_service.h>
#include <tessaly/managers/figure_registry.h>
#include <tessaly/widgets/figure_inspector.h>
#include <tessaly/widgets/figure_outline.h>
#include <tessaly/widgets/path_prompt.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

#include "workbench_test_support.h"

#include <support/pixels.h>
#include <support/pointer_events.h>

#include <QAction>
#include <QDockWidget>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <AIS_InteractiveContext.hxx>
#include <Prs3d_Drawer.hxx>
#include <V3d_View.hxx>

namespace {

class TestWorkbenchSketch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void drags_move_and_reshape_figures();
    void drawn_or_moved_figure_becomes_the_selection_data();
    void drawn_or_moved_figure_becomes_the_selection();
    void tool_bar_shows_the_acting_tool_data();
    void tool_bar_shows_the_acting_tool();

private:
    QPoint pixel(double u, double v) const { return tessaly::testing::pixel_of(_d->view, gp_Pnt(u, v, 0.0)); }
    /// A left drag on the canvas from @p from to @p to, as the pointer makes it.
    void drag(const QPoint &from, const QPoint &to)
    {
        tessaly::testing::send_motion(_canvas, from);
        QTest::mousePress(_canvas, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(_canvas, (from + to) / 2);
        QTest::mouseMove(_canvas, to);
        QTest::mouseRelease(_canvas, Qt::LeftButton, Qt::NoModifier, to);
    }
    /// The plane length of one pixel of the canvas (its view looks at the plane head-on).
    double pixel_length() const { return _d->view->Convert(1); }
    /// The figure outline's selected rows, as figure ids.
    QStringList outline_selection() const;
    /// Whether the screen shows the canvas pixel @p at, or one beside it, in the colour of
    /// the selection.
    bool shown_selected(const QPoint &at) const;
    /// The texts of the Sketch tool bar's checked tool buttons.
    QStringList checked_tool_buttons() const;

    std::unique_ptr<WorkbenchWindow> _window;
    tessaly::PlaneCanvas *_canvas = nullptr;
    tessaly::PlaneCanvasPrivate *_d = nullptr;
};

void TestWorkbenchSketch::init()
{
    _window = std::make_unique<WorkbenchWindow>();
    if (!workbench_test::show_ready(*_window))
        QSKIP("no viewer on this display");
    _canvas = _window->sketch_canvas();
    _d = tessaly::PlaneCanvasPrivate::get(_canvas);
    QTRY_VERIFY(!_d->view.IsNull() && !_d->view->Window().IsNull() && !_d->origin_markers.isEmpty());
}

void TestWorkbenchSketch::cleanup()
{
    _window.reset();
}

void TestWorkbenchSketch::drags_move_and_reshape_figures()
{
    tessaly::FigureRegistry *figures = _window->figure_registry();
    figures->clear();
    const auto rectangle_id = figures->create_rectangle(-40.0, -25.0, 30.0, 20.0);
    const auto circle_id = figures->create_circle(25.0, 0.0, 10.0);
    const auto line_id = figures->create_line(QPointF(-30.0, 20.0), QPointF(30.0, 20.0));
    QVERIFY(rectangle_id && circle_id && line_id);
    _canvas->fit_all();
    const double tolerance = 1.5 * pixel_length();
    const auto near = [tolerance](const QPointF &a, const QPointF &b) {
        return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
    };
    const auto rectangle = [&] {
        const auto r =
            std::dynamic_pointer_cast<const ormund::RectangleProperties>(figures->get_shape(*rectangle_id)->properties);
        return QRectF(r->local_u, r->local_v, r->width, r->height);
    };

    // The rectangle, dragged by its bottom edge, moves whole.
    drag(pixel(-25.0, -25.0), pixel(-15.0, -30.0));
    QVERIFY2(near(rectangle().topLeft(), QPointF(-30.0, -30.0)),
             qPrintable(QStringLiteral("corner (%1, %2)").arg(rectangle().left()).arg(rectangle().top())));
    QCOMPARE(rectangle().size(), QSizeF(30.0, 20.0));

    // The line, dragged by its end point, is reshaped: only that end moves.
    drag(pixel(30.0, 20.0), pixel(35.0, 30.0));
    const auto line = std::dynamic_pointer_cast<const ormund::LineProperties>(figures->get_shape(*line_id)->properties);
    QCOMPARE(line->p1, QPointF(-30.0, 20.0));
    QVERIFY(near(line->p2, QPointF(35.0, 30.0)));

    // A circle has no control points: dragged by its rim it moves whole, radius kept.
    drag(pixel(35.0, 0.0), pixel(40.0, -5.0));
    const auto circle =
        std::dynamic_pointer_cast<const ormund::CircleProperties>(figures->get_shape(*circle_id)->properties);
    QVERIFY(near(QPointF(circle->local_u, circle->local_v), QPointF(30.0, -5.0)));
    QCOMPARE(circle->radius, 10.0);

    // Each drag is one undo step, undone last first.
    QAction *undo = _window->findChild<QAction *>(QStringLiteral("sketch_undo"));
    QVERIFY(undo && undo->isEnabled());
    undo->trigger();
    const auto circle_back =
        std::dynamic_pointer_cast<const ormund::CircleProperties>(figures->get_shape(*circle_id)->properties);
    QCOMPARE(QPointF(circle_back->local_u, circle_back->local_v), QPointF(25.0, 0.0));
    QVERIFY(near(std::dynamic_pointer_cast<const ormund::LineProperties>(figures->get_shape(*line_id)->properties)->p2,
                 QPointF(35.0, 30.0)));
    undo->trigger();
    QCOMPARE(std::dynamic_pointer_cast<const ormund::LineProperties>(figures->get_shape(*line_id)->properties)->p2,
             QPointF(30.0, 20.0));
    undo->trigger();
    QCOMPARE(rectangle(), QRectF(-40.0, -25.0, 30.0, 20.0));
}

QStringList TestWorkbenchSketch::outline_selection() const
{
    QStringList ids;
    for (const QTreeWidgetItem *row : _window->figure_outline()->tree()->selectedItems())
        ids.append(row->data(0, Qt::UserRole).toString());
    return ids;
}

bool TestWorkbenchSketch::shown_selected(const QPoint &at) const
{
    const QColor selected = tessaly::testing::shown_color(
        _d->view_service->get_context()->HighlightStyle(Prs3d_TypeOfHighlight_Selected)->Color());
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(_canvas->winId()).toImage();
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            const QPoint p = at + QPoint(dx, dy);
            if (screen.rect().contains(p) && !tessaly::testing::colors_differ(screen.pixelColor(p), selected, 40))
                return true;
        }
    }
    return false;
}

QStringList TestWorkbenchSketch::checked_tool_buttons() const
{
    QStringList texts;
    auto *bar = _window->findChild<QDockWidget *>(QStringLiteral("sketch_dock"))->findChild<QToolBar *>();
    for (QAction *action : bar->actions()) {
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
        if (button && button->isChecked())
            texts.append(button->text());
    }
    return texts;
}

void TestWorkbenchSketch::drawn_or_moved_figure_becomes_the_selection_data()
{
    // Plane points clicked in turn (for "move": the start and the end of the drag), a point
    // of the figure afterwards, and the figure's name. New figures go into the demo
    // rectangle's upper left corner, clear of the circle and the line.
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QList<QPointF>>("clicks");
    QTest::addColumn<QPointF>("on_figure");
    QTest::addColumn<QString>("name");
    QTest::newRow("line") << "line" << QList<QPointF>{{-36, 8}, {-24, 20}} << QPointF(-30, 14) << "Line 2";
    QTest::newRow("rectangle") << "rectangle" << QList<QPointF>{{-36, 8}, {-24, 20}} << QPointF(-30, 8)
                               << "Rectangle 2";
    QTest::newRow("circle") << "circle" << QList<QPointF>{{-30, 14}, {-25, 14}} << QPointF(-30, 9) << "Circle 2";
    QTest::newRow("arc") << "arc" << QList<QPointF>{{-36, 10}, {-30, 18}, {-24, 10}} << QPointF(-30, 18) << "Arc 1";
    QTest::newRow("polyline") << "polyline" << QList<QPointF>{{-36, 8}, {-30, 20}, {-24, 8}} << QPointF(-33, 14)
                              << "Polyline 1";
    // Line 1 runs from (-40, -25) to (40, 25): taken between the circle and its end point,
    // it is dragged 6 units down.
    QTest::newRow("move") << "move" << QList<QPointF>{{28, 17.5}, {28, 11.5}} << QPointF(28, 11.5) << "Line 1";
}

void TestWorkbenchSketch::drawn_or_moved_figure_becomes_the_selection()
{
    QFETCH(QString, tool);
    QFETCH(QList<QPointF>, clicks);
    QFETCH(QPointF, on_figure);
    QFETCH(QString, name);
    tessaly::FigureRegistry *figures = _window->figure_registry();
    tessaly::FigureInspectorWidget *inspector = _window->figure_inspector();
    QTreeWidget *tree = _window->figure_outline()->tree();
    const QString circle = workbench_test::id_named(*figures, QStringLiteral("Circle 1"));
    QVERIFY(!circle.isEmpty());
    _canvas->fit_all();

    // The pointer, once off the figures, leaves no hover highlight on them.
    const QPoint away = pixel(25, -15);
    const auto move_away = [&] {
        QTest::mouseMove(_canvas, away);
        tessaly::testing::send_motion(_canvas, away);
    };
    const QPoint circle_pixel = pixel(0, 20);

    // Circle 1 is selected through its outline row, and shown so.
    QTreeWidgetItem *circle_row = tree->findItems(QStringLiteral("Circle 1"), Qt::MatchExactly).value(0);
    QVERIFY(circle_row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(circle_row).center());
    QCOMPARE(_d->selected_ids(), QStringList{circle});
    QCOMPARE(inspector->name_edit()->text(), QStringLiteral("Circle 1"));
    move_away();
    QTRY_VERIFY(shown_selected(circle_pixel));

    const QStringList before = figures->shape_ids();
    workbench_test::choose_sketch_tool(_window.get(), tool);
    if (tool == QLatin1String("move")) {
        drag(pixel(clicks.at(0).x(), clicks.at(0).y()), pixel(clicks.at(1).x(), clicks.at(1).y()));
    } else {
        for (const QPointF &point : clicks) {
            const QPoint at = pixel(point.x(), point.y());
            QTest::mouseMove(_canvas, at);
            QTest::mouseClick(_canvas, Qt::LeftButton, Qt::NoModifier, at);
        }
    }
    if (tool == QLatin1String("polyline")) {
        // The polyline ends through its prompt, which lists the points picked.
        auto *prompt = _canvas->findChild<tessaly::PathPrompt *>();
        QVERIFY(prompt && prompt->isVisible());
        QCOMPARE(prompt->windowTitle(), QStringLiteral("Confirm Polyline"));
        auto *group = prompt->findChild<QGroupBox *>();
        QVERIFY(group);
        QCOMPARE(group->title(), QStringLiteral("Picked Points"));
        QCOMPARE(group->findChild<QListWidget *>()->count(), int(clicks.size()));
        QTest::mouseClick(prompt->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    const QString figure = workbench_test::id_named(*figures, name);
    QVERIFY2(!figure.isEmpty(), qPrintable(name));
    QCOMPARE(figures->shape_ids().size(), before.size() + (tool == QLatin1String("move") ? 0 : 1));
    if (tool == QLatin1String("move"))
        QVERIFY(figures->can_undo());

    // The one selection: the outline's row, the inspector's form and the canvas.
    QCOMPARE(outline_selection(), QStringList{figure});
    QCOMPARE(inspector->current_shape_id(), std::optional<QString>(figure));
    QCOMPARE(inspector->name_edit()->text(), name);
    QCOMPARE(_d->selected_ids(), QStringList{figure});

    // On screen: the figure in the selection's colour, Circle 1 no longer.
    move_away();
    const QPoint figure_pixel = pixel(on_figure.x(), on_figure.y());
    QTRY_VERIFY(shown_selected(figure_pixel) && !shown_selected(circle_pixel));

    // Undo takes the step back and the selection goes along: a drawn figure leaves it, a
    // moved one stays selected at its old place.
    _window->findChild<QAction *>(QStringLiteral("sketch_undo"))->trigger();
    const bool moved = tool == QLatin1String("move");
    const QStringList kept = moved ? QStringList{figure} : QStringList();
    QCOMPARE(_d->selected_ids(), kept);
    QCOMPARE(outline_selection(), kept);
    QCOMPARE(inspector->current_shape_id(), moved ? std::optional<QString>(figure) : std::nullopt);
    if (moved)
        QTRY_VERIFY(shown_selected(pixel(clicks.first().x(), clicks.first().y())));
}

void TestWorkbenchSketch::tool_bar_shows_the_acting_tool_data()
{
    // The tool chosen while the polyline prompt lists picked points, its button's text and
    // the figure that two clicks then make.
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("button");
    QTest::addColumn<ormund::ShapeType>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("polyline, then line") << "line" << "Line" << ormund::ShapeType::LINE << "Line 2";
    QTest::newRow("polyline, then rectangle") << "rectangle" << "Rectangle" << ormund::ShapeType::RECTANGLE
                                              << "Rectangle 2";
}

void TestWorkbenchSketch::tool_bar_shows_the_acting_tool()
{
    QFETCH(QString, tool);
    QFETCH(QString, button);
    QFETCH(ormund::ShapeType, type);
    QFETCH(QString, name);
    tessaly::FigureRegistry *figures = _window->figure_registry();
    _canvas->fit_all();
    const auto click = [&](const QPointF &point) {
        const QPoint at = pixel(point.x(), point.y());
        QTest::mouseMove(_canvas, at);
        QTest::mouseClick(_canvas, Qt::LeftButton, Qt::NoModifier, at);
    };

    // Two points picked with the polyline tool, listed by its prompt.
    workbench_test::choose_sketch_tool(_window.get(), QStringLiteral("polyline"));
    QPointer<tessaly::PathPrompt> prompt = _canvas->findChild<tessaly::PathPrompt *>();
    QVERIFY(prompt && prompt->isVisible());
    click({-36, 8});
    click({-24, 20});
    QCOMPARE(prompt->findChild<QListWidget *>()->count(), 2);
    QCOMPARE(checked_tool_buttons(), QStringList{QStringLiteral("Polyline")});

    // Another tool ends the polyline without a figure: its button is the one checked.
    const int count = figures->shape_count();
    auto *bar = _window->findChild<QDockWidget *>(QStringLiteral("sketch_dock"))->findChild<QToolBar *>();
    QWidget *tool_button =
        bar->widgetForAction(_window->findChild<QAction *>(QStringLiteral("sketch_tool_") + tool));
    QVERIFY(tool_button);
    QTest::mouseClick(tool_button, Qt::LeftButton);
    QTRY_VERIFY(!prompt || !prompt->isVisible());
    QCOMPARE(figures->shape_count(), count);
    QCOMPARE(checked_tool_buttons(), QStringList{button});

    // The next two clicks make the figure of the checked tool; the canvas then returns to
    // the select tool, and so does the tool bar.
    click({-36, 8});
    click({-24, 20});
    QCOMPARE(figures->shape_count(), count + 1);
    const ormund::ManagedShapePtr made = figures->get_all_shapes().constLast();
    QCOMPARE(made->shape_type, std::optional<ormund::ShapeType>(type));
    QCOMPARE(made->name, name);
    QCOMPARE(_canvas->active_tool(), ormund::DrawingTool::SELECT);
    QCOMPARE(checked_tool_buttons(), QStringList{QStringLiteral("Select")});
}

} // namespace

QTEST_MAIN(TestWorkbenchSketch)
#include "test_workbench_sketch.moc"
