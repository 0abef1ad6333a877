// A child process for test_workbench_close: starts the example host's window as the host's
// main() does, puts it into one state with real input, prints "ready <window id>" and runs
// the event loop until the window is closed from outside, then ends as the host does (the
// window destroyed at the end of main()).
//
//   workbench_close_driver <state> [--late-readouts]
//   workbench_close_driver --fresh <stop> <target>
//
// With --late-readouts the viewers' readouts are asked for once the window is closed, as
// input that was still on its way would. With --fresh it reaches no state: it stops itself
// while the viewers' first-show set-up is pending (see run_fresh()).
//
// Exits with 2 when the state could not be reached (the QTest output says why), with 3 when
// a viewer drew a frame once the window was closed (into a hidden or destroyed window), with
// 4 when a window of the host was shown, or native windows made, once it was closed, and
// with 5 at an X error, caught by a strict Xlib error handler from the start to the exit.
#include "workbench_window.h"

#include <ormund/services/view_service.h>
#include <tessaly/managers/figure_registry.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/edge_blend_prompt.h>
#include <tessaly/widgets/model_outline.h>
#include <tessaly/widgets/path_prompt.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>
#include <tessaly/widgets/shape_inspector.h>
#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/triad_manipulator.h>
#include <tessaly/widgets/vertex_blend_prompt.h>

#include "../../tessaly/widgets/outline_test_support.h"
#include "workbench_test_support.h"

#include <support/frame_count.h>
#include <support/pixels.h>
#include <support/pointer_events.h>
#include <support/x_requests.h>

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QPlatformSurfaceEvent>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <xcb/xcb.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

namespace {

/// Reaches one state of the host's window as a QTest function, so that a step that fails
/// says where.
class StateReacher : public QObject
{
    Q_OBJECT

public:
    StateReacher(WorkbenchWindow *window, QString state)
        : _window(window)
        , _state(std::move(state))
    {
    }

private Q_SLOTS:
    void reach();

private:
    QString id_named(const QString &name) const;
    /// Clicks the model outline's row of the shape @p name.
    void select_row(const QString &name);
    /// Clicks the shape inspector's button @p text.
    void click_inspector_button(const QString &text);
    /// Clicks the Sketch dock's tool bar button of @p tool ("line", "arc", ...).
    void choose_tool(const QString &tool);
    /// Moves to and clicks the canvas @p offset from its centre.
    void click_canvas(const QPoint &offset);
    /// Presses the viewport manipulator's handle @p tag, found by hovering from its origin
    /// along the screen direction of @p direction, and drags it 30 px on without release.
    void start_gizmo_drag(const QString &tag, const ormund::Vec3 &direction);
    /// Presses the sketch canvas on the plane point (@p u, @p v) and moves 30 px on
    /// without release.
    void start_canvas_drag(double u, double v);
    /// The visible dialog of class @p T, or null.
    template<typename T>
    T *shown_dialog() const
    {
        for (T *dialog : _window->findChildren<T *>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    WorkbenchWindow *const _window;
    const QString _state;
};

QString StateReacher::id_named(const QString &name) const
{
    return workbench_test::id_named(*_window->registry(), name);
}

void StateReacher::select_row(const QString &name)
{
    QTreeWidget *tree = _window->outline()->tree();
    QTreeWidgetItem *row = outline_test::find_row(tree, id_named(name));
    QVERIFY2(row, qPrintable(name));
    const QRect rect = tree->visualItemRect(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() + 60, rect.center().y()));
    QCOMPARE(_window->inspector()->current_shape_id(), std::optional<QString>(id_named(name)));
}

void StateReacher::click_inspector_button(const QString &text)
{
    QPushButton *found = nullptr;
    for (QPushButton *button : _window->inspector()->findChildren<QPushButton *>()) {
        if (button->isVisible() && (button->toolTip() == text || button->text() == text))
            found = button;
    }
    QVERIFY2(found, qPrintable(text));
    QTest::mouseClick(found, Qt::LeftButton);
}

void StateReacher::choose_tool(const QString &tool)
{
    workbench_test::choose_sketch_tool(_window, tool);
}

void StateReacher::click_canvas(const QPoint &offset)
{
    tessaly::PlaneCanvas *canvas = _window->sketch_canvas();
    const QPoint at = canvas->rect().center() + offset;
    QTest::mouseMove(canvas, at);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
}

void StateReacher::start_gizmo_drag(const QString &tag, const ormund::Vec3 &direction)
{
    tessaly::SolidViewport *viewport = _window->viewport();
    auto *gizmo = viewport->findChild<tessaly::TriadManipulator *>();
    QVERIFY(gizmo && gizmo->is_visible());
    const ormund::Vec3 o = gizmo->origin();
    const Handle(V3d_View) view = viewport->get_view();
    const QPoint from = tessaly::testing::pixel_of(view, gp_Pnt(o.x, o.y, o.z));
    const QPoint to = tessaly::testing::pixel_of(
        view, gp_Pnt(o.x + direction.x * 100, o.y + direction.y * 100, o.z + direction.z * 100));
    const QPointF dir = QPointF(to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    QPoint handle;
    for (int t = 10; t < 300 && handle.isNull(); ++t) {
        const QPoint p = from + (dir * t).toPoint();
        if (gizmo->handle_hover(p.x(), p.y()) == tag)
            handle = p;
    }
    QVERIFY2(!handle.isNull(), qPrintable(tag));
    tessaly::testing::send_motion(viewport, handle);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, handle);
    const QPoint side(int(-dir.y() * 10), int(dir.x() * 10));
    for (int i = 1; i <= 3; ++i)
        tessaly::testing::send_motion(viewport, handle + (dir * 10 * i).toPoint() + side * i, Qt::LeftButton);
    QVERIFY(gizmo->is_dragging_axis() || gizmo->is_dragging_ring());
}

void StateReacher::start_canvas_drag(double u, double v)
{
    tessaly::PlaneCanvas *canvas = _window->sketch_canvas();
    const QPoint at = tessaly::testing::pixel_of(tessaly::PlaneCanvasPrivate::get(canvas)->view, gp_Pnt(u, v, 0.0));
    tessaly::testing::send_motion(canvas, at);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at);
    for (int i = 1; i <= 3; ++i)
        tessaly::testing::send_motion(canvas, at + QPoint(10 * i, 5 * i), Qt::LeftButton);
}

void StateReacher::reach()
{
    tessaly::SolidViewport *viewport = _window->viewport();
    tessaly::PlaneCanvas *canvas = _window->sketch_canvas();
    QVERIFY(viewport && canvas);
    auto *gizmo = viewport->findChild<tessaly::TriadManipulator *>();
    const auto canvas_preview = [canvas] {
        return tessaly::PlaneCanvasPrivate::get(canvas)->view_service->get_shape_info(
                   tessaly::canvas::PREVIEW_SHAPE_ID)
            .has_value();
    };
    const auto canvas_mode = [canvas] { return tessaly::PlaneCanvasPrivate::get(canvas)->mode; };
    using CanvasMode = tessaly::PlaneCanvasPrivate::Mode;
    const QPoint first(-120, -30);
    const QPoint second(-40, 30);

    // A two-point tool with its first point placed and its rubber band following the pointer.
    const auto first_point_placed = [&](const QString &tool) {
        return [&, tool] {
            choose_tool(tool);
            click_canvas(first);
            QTest::mouseMove(canvas, canvas->rect().center() + second);
            QCOMPARE(canvas_mode(), CanvasMode::Placing);
            QVERIFY(canvas_preview());
        };
    };
    const std::map<QString, std::function<void()>> states{
        {QStringLiteral("fillet prompt"),
         [&] {
             select_row(QStringLiteral("Base block"));
             workbench_test::choose_from_menu_bar(_window, QStringLiteral("Model"),
                                                  QStringLiteral("Apply Fillet..."));
             QVERIFY(shown_dialog<tessaly::EdgeBlendPrompt>());
         }},
        {QStringLiteral("corner round prompt"),
         [&] {
             QVERIFY(_window->registry()->create_polyline({{0, 60, 0}, {30, 60, 0}, {30, 80, 0}, {0, 80, 0}}, true,
                                                          QStringLiteral("Outline")));
             ormund::CornerRoundProperties corners;
             corners.corner_radius = 2.0;
             QVERIFY(_window->registry()->corner_round_shape(id_named(QStringLiteral("Outline")), corners,
                                                             QStringLiteral("Rounded outline")));
             select_row(QStringLiteral("Rounded outline"));
             click_inspector_button(QStringLiteral("Edit Vertex Selection"));
             QTRY_VERIFY(shown_dialog<tessaly::VertexBlendPrompt>());
         }},
        {QStringLiteral("edit edge selection prompt"),
         [&] {
             ormund::FilletProperties fillet;
             fillet.edge_indices = {0};
             fillet.fillet_radius = 2.0;
             QVERIFY(_window->registry()->fillet_shape(id_named(QStringLiteral("Base block")), fillet,
                                                       QStringLiteral("Rounded block")));
             select_row(QStringLiteral("Rounded block"));
             click_inspector_button(QStringLiteral("Edit Edge Selection"));
             QTRY_VERIFY(shown_dialog<tessaly::EdgeBlendPrompt>());
         }},
        {QStringLiteral("confirm polyline prompt, no point"),
         [&] {
             choose_tool(QStringLiteral("polyline"));
             QTRY_VERIFY(shown_dialog<tessaly::PathPrompt>());
         }},
        {QStringLiteral("confirm polyline prompt, two points"),
         [&] {
             choose_tool(QStringLiteral("polyline"));
             QTRY_VERIFY(shown_dialog<tessaly::PathPrompt>());
             click_canvas(first);
             click_canvas(second);
             QTest::mouseMove(canvas, canvas->rect().center());
             QCOMPARE(canvas_mode(), CanvasMode::Placing);
         }},
        {QStringLiteral("polyline drawing"),
         [&] {
             workbench_test::choose_from_menu_bar(_window, QStringLiteral("Model"),
                                                  QStringLiteral("Draw 3D Polyline"));
             const QPoint corner(40, 40);
             QTest::mouseMove(viewport, corner);
             QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, corner);
             QVERIFY(gizmo && gizmo->is_visible());
             workbench_test::drag_arrow(viewport, QStringLiteral("x"), gizmo->x_dir());
         }},
        {QStringLiteral("polyline editing"),
         [&] {
             QVERIFY(_window->registry()->create_polyline({{0, -40, 0}, {30, -40, 10}, {60, -40, 0}}, false,
                                                          QStringLiteral("Path")));
             select_row(QStringLiteral("Path"));
             workbench_test::choose_from_menu_bar(_window, QStringLiteral("Model"), QStringLiteral("Edit Polyline"));
             // A click on the middle vertex puts the manipulator on it.
             const QPoint vertex = tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(30, -40, 10));
             QTest::mouseMove(viewport, vertex);
             QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, vertex);
             QVERIFY(gizmo && gizmo->is_visible());
         }},
        {QStringLiteral("move"),
         [&] {
             select_row(QStringLiteral("Base block"));
             workbench_test::choose_from_menu_bar(_window, QStringLiteral("Model"), QStringLiteral("Move/Rotate"));
             QVERIFY(gizmo && gizmo->is_visible());
         }},
        {QStringLiteral("move, arrow drag under way"),
         [&] {
             select_row(QStringLiteral("Base block"));
             workbench_test::choose_from_menu_bar(_window, QStringLiteral("Model"), QStringLiteral("Move/Rotate"));
             start_gizmo_drag(QStringLiteral("x"), gizmo->x_dir());
             QVERIFY(gizmo->is_dragging_axis());
         }},
        {QStringLiteral("rotate, ring drag under way"),
         [&] {
             select_row(QStringLiteral("Base block"));
             workbench_test::choose_from_menu_bar(_window, QStringLiteral("Model"), QStringLiteral("Move/Rotate"));
             const ormund::Vec3 x = gizmo->x_dir();
             const ormund::Vec3 y = gizmo->y_dir();
             start_gizmo_drag(QStringLiteral("ring_xy"), {x.x + y.x, x.y + y.y, x.z + y.z});
             QVERIFY(gizmo->is_dragging_ring());
         }},
        {QStringLiteral("sketch line, first point placed"), first_point_placed(QStringLiteral("line"))},
        {QStringLiteral("sketch rectangle, first corner placed"), first_point_placed(QStringLiteral("rectangle"))},
        {QStringLiteral("sketch circle, centre placed"), first_point_placed(QStringLiteral("circle"))},
        {QStringLiteral("sketch arc, two points placed"),
         [&] {
             choose_tool(QStringLiteral("arc"));
             click_canvas(first);
             click_canvas(second);
             QTest::mouseMove(canvas, canvas->rect().center() + QPoint(40, -20));
             QCOMPARE(canvas_mode(), CanvasMode::Placing);
             QVERIFY(canvas_preview());
         }},
        {QStringLiteral("sketch figure drag under way"),
         [&] {
             // On the demo circle (radius 20 about the origin), away from the other figures.
             start_canvas_drag(-20 * M_SQRT1_2, 20 * M_SQRT1_2);
             QCOMPARE(canvas_mode(), CanvasMode::MovingFigure);
         }},
        {QStringLiteral("sketch control point drag under way"),
         [&] {
             // A line of its own near the canvas's left edge, pressed at its first end.
             const Handle(V3d_View) view = tessaly::PlaneCanvasPrivate::get(canvas)->view;
             const auto plane_point = [&](const QPoint &pixel) {
                 Standard_Real x = 0, y = 0, z = 0;
                 view->Convert(pixel.x(), pixel.y(), x, y, z);
                 return QPointF(x, y);
             };
             const QPointF end = plane_point(QPoint(40, canvas->height() / 2));
             QVERIFY(_window->figure_registry()->create_line(end,
                                                             plane_point(QPoint(90, canvas->height() / 2 - 30))));
             start_canvas_drag(end.x(), end.y());
             QCOMPARE(canvas_mode(), CanvasMode::MovingControlPoint);
         }},
    };
    // A sketch tool chosen, with the demo circle selected or not, and the pointer over the
    // canvas: the states a resize then a close are tried in.
    const QString tool_prefix = QStringLiteral("sketch tool ");
    if (_state.startsWith(tool_prefix)) {
        const QStringList parts = _state.mid(tool_prefix.size()).split(QStringLiteral(", "));
        if (parts.value(1) == QLatin1String("figure selected")) {
            const QPoint on_circle = tessaly::testing::pixel_of(tessaly::PlaneCanvasPrivate::get(canvas)->view,
                                                                gp_Pnt(-20 * M_SQRT1_2, 20 * M_SQRT1_2, 0.0));
            tessaly::testing::send_motion(canvas, on_circle);
            QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, on_circle);
            QVERIFY(!tessaly::PlaneCanvasPrivate::get(canvas)->selected_ids().isEmpty());
        }
        choose_tool(parts.value(0));
        QCursor::setPos(canvas->mapToGlobal(canvas->rect().center()));
        QTRY_VERIFY(canvas->underMouse());
        return;
    }
    const auto state = states.find(_state);
    QVERIFY2(state != states.end(), qPrintable(QStringLiteral("no state \"%1\"").arg(_state)));
    state->second();
}

/// Counts the windows shown and the native windows made from its start on.
class WindowWatch : public QObject
{
public:
    WindowWatch() { qApp->installEventFilter(this); }

    int count() const { return _count; }
    void reset() { _count = 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Show && watched->isWindowType())
            || (event->type() == QEvent::PlatformSurface
                && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
                    == QPlatformSurfaceEvent::SurfaceCreated)) {
            std::fprintf(stderr, "once closed: %s %s %s\n",
                         event->type() == QEvent::Show ? "shown" : "native window made",
                         watched->metaObject()->className(), qPrintable(watched->objectName()));
            ++_count;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int _count = 0;
};

/// Asks every readout window of @p window's viewers to show, as a late hover or drag step
/// does: the canvas's pill through its update, the viewport's labels directly.
void ask_for_readouts(WorkbenchWindow &window)
{
    tessaly::PlaneCanvas *canvas = window.sketch_canvas();
    tessaly::PlaneCanvasPrivate::get(canvas)->overlay->update_info({QStringLiteral("late")}, 10, 10);
    for (QLabel *label : window.viewport()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (label->isWindow()) {
            label->setText(QStringLiteral("late"));
            label->show();
        }
    }
}

/// Calls a function when the watched widget is hidden.
class HideWatch : public QObject
{
public:
    HideWatch(QWidget *widget, std::function<void()> on_hide)
        : _on_hide(std::move(on_hide))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            _on_hide();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> _on_hide;
};

/// A host's own strict Xlib error handler, installed once the application is made and kept
/// to the exit of the process: ends it with 5 when an X error came.
void fail_on_x_errors()
{
    static struct Check {
        tessaly::testing::XRequests requests;
        ~Check()
        {
            const QStringList errors = requests.errors();
            if (!errors.isEmpty()) {
                std::fprintf(stderr, "X errors: %s\n", qPrintable(errors.join(QLatin1String("; "))));
                std::fflush(stderr);
                std::_Exit(5);
            }
        }
    } check;
}

/// Stops the process with SIGSTOP once the server has handled what it sent (the window's
/// map among it), for the test to resize and close the window meanwhile.
void stop_for_the_close()
{
    if (const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t *connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    std::raise(SIGSTOP);
}

/// A fresh host closed while its viewers' first-show set-up is still pending: shows the
/// window as the host's main() does, prints "ready <window id> <target window id> <canvas
/// centre x> <y>", and stops itself at @p stop ("at show": before the event loop first ran;
/// "before canvas set-up": once the viewport is set up, before the canvas's set-up runs) for
/// the test to resize and close the window, or the native window @p target inside it
/// ("window", "viewport", "canvas" or "sketch tools"). Then runs the event loop as main()
/// does.
int run_fresh(QApplication &app, const QString &stop, const QString &target)
{
    auto window = std::make_unique<WorkbenchWindow>();
    if (!window->viewport() || !window->sketch_canvas()) {
        std::fprintf(stderr, "the host has no viewers on this display\n");
        return 2;
    }
    WindowWatch windows;
    HideWatch hidden(window.get(), [&] { windows.reset(); });

    /// Stops the process before the canvas's first posted call, its set-up.
    class BeforeSetUp : public QObject
    {
    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::MetaCall) {
                watched->removeEventFilter(this);
                stop_for_the_close();
            }
            return QObject::eventFilter(watched, event);
        }
    } before_set_up;
    if (stop == QLatin1String("before canvas set-up"))
        window->sketch_canvas()->installEventFilter(&before_set_up);
    else if (stop != QLatin1String("at show")) {
        std::fprintf(stderr, "no stop \"%s\"\n", qPrintable(stop));
        return 2;
    }

    window->show();
    // The native windows inside are made with the window's: no set-up needed for them.
    const auto *sketch_dock = window->findChild<QDockWidget *>(QStringLiteral("sketch_dock"));
    const std::map<QString, QWidget *> targets{
        {QStringLiteral("window"), window.get()},
        {QStringLiteral("viewport"), window->viewport()},
        {QStringLiteral("canvas"), window->sketch_canvas()},
        {QStringLiteral("sketch tools"), sketch_dock ? sketch_dock->findChild<QToolBar *>() : nullptr}};
    const auto found = targets.find(target);
    const WId target_window = found != targets.end() && found->second ? found->second->internalWinId() : 0;
    if (target_window == 0) {
        std::fprintf(stderr, "no native window \"%s\"\n", qPrintable(target));
        return 2;
    }
    const QPoint canvas = window->sketch_canvas()->mapToGlobal(window->sketch_canvas()->rect().center());
    std::printf("ready %llu %llu %d %d\n", static_cast<unsigned long long>(window->winId()),
                static_cast<unsigned long long>(target_window), canvas.x(), canvas.y());
    std::fflush(stdout);
    if (stop == QLatin1String("at show"))
        stop_for_the_close();
    const int status = app.exec();
    window.reset();
    if (status == 0 && windows.count() > 0) {
        std::fprintf(stderr, "%d windows shown or made after the window was closed\n", windows.count());
        return 4;
    }
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    fail_on_x_errors();
    QApplication::setApplicationName(QStringLiteral("workbench"));
    if (argc == 4 && qstrcmp(argv[1], "--fresh") == 0)
        return run_fresh(app, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const bool late_readouts = argc == 3 && qstrcmp(argv[2], "--late-readouts") == 0;
    if (argc != 2 && !late_readouts) {
        std::fprintf(stderr, "usage: workbench_close_driver <state> [--late-readouts]\n"
                             "       workbench_close_driver --fresh <stop> <target>\n");
        return 2;
    }

    // As in the host's main(), with the window destroyed once the event loop has ended.
    auto window = std::make_unique<WorkbenchWindow>();
    window->show();

    if (!QTest::qWaitForWindowExposed(window.get()) || !window->viewport() || !window->sketch_canvas()
        || !QTest::qWaitFor([&] { return workbench_test::viewers_bound(*window); })) {
        std::fprintf(stderr, "the host's viewers were not shown\n");
        return 2;
    }
    window->activateWindow();
    QTest::qWaitForWindowActive(window.get());

    StateReacher reacher(window.get(), QString::fromLocal8Bit(argv[1]));
    char program[] = "workbench_close_driver";
    char silent[] = "-silent";
    char *test_argv[] = {program, silent};
    if (QTest::qExec(&reacher, 2, test_argv) != 0)
        return 2;

    // The frames either viewer renders once the window is hidden by its close, until the
    // window is destroyed.
    tessaly::testing::FrameCount viewport_frames(window->viewport()->get_view());
    tessaly::testing::FrameCount canvas_frames(tessaly::PlaneCanvasPrivate::get(window->sketch_canvas())->view);
    viewport_frames.let_context_go();
    canvas_frames.let_context_go();
    WindowWatch windows;
    HideWatch hidden(window.get(), [&] {
        viewport_frames.reset();
        canvas_frames.reset();
        windows.reset();
        if (late_readouts)
            QMetaObject::invokeMethod(window.get(), [&] { ask_for_readouts(*window); }, Qt::QueuedConnection);
    });

    std::printf("ready %llu\n", static_cast<unsigned long long>(window->winId()));
    std::fflush(stdout);
    const int status = app.exec();
    window.reset();
    const int frames = viewport_frames.count() + viewport_frames.immediate_count() + canvas_frames.count()
        + canvas_frames.immediate_count();
    if (status == 0 && frames > 0) {
        std::fprintf(stderr, "the viewers drew %d frames after the window was closed\n", frames);
        return 3;
    }
    if (status == 0 && windows.count() > 0) {
        std::fprintf(stderr, "%d windows shown or made after the window was closed\n", windows.count());
        return 4;
    }
    return status;
}

#include "workbench_close_driver.moc"
