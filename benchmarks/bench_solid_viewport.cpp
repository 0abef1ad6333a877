// Pointer-motion cost of SolidViewport over a scene of 1000 boxes, each event sent
// through Qt's window-system event path and measured beside the bare OCCT work on the
// same scene and the same pixels:
// - hover: 1000 motions against bare AIS_InteractiveContext::MoveTo and the highlight
//   frame it draws when the detection changes;
// - orbit (right button) and pan (middle button) steps: 1000 motions each against one bare
//   V3d_View::Rotation or Pan, the view's implicit update off, plus one V3d_View::Redraw;
// - a wheel step with the manipulator shown on a box: 1000 notches, in and out in turn,
//   against one bare change of the camera's scale, a depth fit and one V3d_View::Redraw;
// - a polyline drawing's arrow drag (the preview follows the pointer) and a vertex drag
//   step while editing: 1000 motions each against bare MoveTo plus one V3d_View::Redraw.
//   The readouts follow the pointer in windows of their own; the frame that shows the
//   preview also fills what their moves uncovered.
// Needs an X server (xcb platform).

#include "bench_timing.h"

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/triad_manipulator.h>

#include <ormund/models/managed_shape.h>

#include <AIS_InteractiveContext.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <V3d_View.hxx>

#include <QApplication>
#include <QWheelEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int GRID = 10; // 10 x 10 x 10 boxes
constexpr int MOTION_EVENTS = 1000;
constexpr int WARM_UP_EVENTS = 100;
constexpr int BLOCK = 100;

using Run = std::function<void(int first, int count, std::vector<double> &samples)>;

/// Runs both sides over @p total events in blocks, taking turns, so that drift in the
/// machine's load falls on both alike, and prints their figures and ratio.
void compare(const char *what, const char *bare_what, int total, const Run &widget, const Run &bare)
{
    std::vector<double> discarded;
    widget(0, WARM_UP_EVENTS, discarded);
    bare(0, WARM_UP_EVENTS, discarded);
    std::vector<double> widget_samples;
    std::vector<double> bare_samples;
    for (int first = 0; first < total; first += BLOCK) {
        widget(first, BLOCK, widget_samples);
        bare(first, BLOCK, bare_samples);
    }
    const bench::Figures w = bench::figures_of(widget_samples);
    const bench::Figures b = bench::figures_of(bare_samples);
    std::printf("%s: mean %.1f us, p99 %.1f us\n", what, w.mean_us, w.p99_us);
    std::printf("%s: mean %.1f us, p99 %.1f us\n", bare_what, b.mean_us, b.p99_us);
    std::printf("ratio viewport / bare: mean %.2f, p99 %.2f\n\n", w.mean_us / b.mean_us, w.p99_us / b.p99_us);
}

/// Times one call of @p step per sample.
template<typename Step>
void timed(int first, int count, std::vector<double> &samples, Step &&step)
{
    QElapsedTimer timer;
    for (int i = first; i < first + count; ++i) {
        timer.start();
        step(i);
        samples.push_back(timer.nsecsElapsed() / 1000.0);
    }
}

QPoint pixel_of(const Handle(V3d_View) & view, const ormund::Vec3 &p)
{
    Standard_Integer x = 0;
    Standard_Integer y = 0;
    view->Convert(p.x, p.y, p.z, x, y);
    return {x, y};
}

/// Presses the viewport manipulator's x arrow and returns the pixels of a drag along it,
/// out and back, so that every step changes the offset; none when the arrow is not found.
std::optional<std::vector<QPoint>> press_x_arrow(tessaly::SolidViewport &viewport, QWindow *window)
{
    auto *gizmo = viewport.findChild<tessaly::TriadManipulator *>();
    const ormund::Vec3 o = gizmo->origin();
    const QPoint from = pixel_of(viewport.get_view(), o);
    const QPoint to = pixel_of(viewport.get_view(), {o.x + 100.0, o.y, o.z});
    const double length = std::hypot(double(to.x() - from.x()), double(to.y() - from.y()));
    if (length < 1.0) {
        return std::nullopt;
    }
    const QPointF dir((to.x() - from.x()) / length, (to.y() - from.y()) / length);
    std::optional<QPoint> tip;
    for (int t = 60; t < 250 && !tip; ++t) {
        const QPoint p = from + (dir * t).toPoint();
        if (gizmo->handle_hover(p.x(), p.y()) == QLatin1String("x")) {
            tip = from + (dir * (t + 8)).toPoint();
        }
    }
    if (!tip) {
        return std::nullopt;
    }
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, *tip);
    std::vector<QPoint> path;
    for (int i = 0; i < 200; ++i) {
        const int step = i < 100 ? i : 200 - i;
        path.push_back(*tip + (dir * (3 * step + 3)).toPoint());
    }
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "bench_solid_viewport needs the xcb platform (run under X or xvfb-run)\n");
        return 1;
    }

    tessaly::SolidViewport viewport;
    viewport.resize(1024, 768);
    for (int i = 0; i < GRID; ++i) {
        for (int j = 0; j < GRID; ++j) {
            for (int k = 0; k < GRID; ++k) {
                const TopoDS_Shape box =
                    BRepPrimAPI_MakeBox(gp_Pnt(i * 15.0, j * 15.0, k * 15.0), 10.0, 10.0, 10.0).Shape();
                viewport.display_shape(box, QStringLiteral("box_%1_%2_%3").arg(i).arg(j).arg(k), std::nullopt, false);
            }
        }
    }
    // What the first show left pending is done before timing starts.
    if (!bench::show_bound(viewport, [&] { return !viewport.get_view()->Window().IsNull(); })) {
        return 1;
    }
    viewport.set_selection_mode(ormund::SelectionMode::VOLUME);
    viewport.fit_all();

    QWindow *window = viewport.windowHandle();
    const std::vector<QPoint> path = bench::pointer_path(viewport.size(), MOTION_EVENTS);
    const Handle(AIS_InteractiveContext) context = viewport.get_context();
    const Handle(V3d_View) view = viewport.get_view();

    const Run run_viewport = [&](int first, int count, std::vector<double> &samples) {
        timed(first, count, samples, [&](int i) { QTest::mouseMove(window, path[std::size_t(i) % path.size()]); });
    };
    // The viewport's view only records the redraws asked of it until its next paint: the bare
    // work draws through V3d_View's own Redraw and RedrawImmediate.
    const Run run_bare = [&](int first, int count, std::vector<double> &samples) {
        timed(first, count, samples, [&](int i) {
            const QPoint p = path[std::size_t(i) % path.size()];
            const Handle(SelectMgr_EntityOwner) before = context->DetectedOwner();
            context->MoveTo(p.x(), p.y(), view, Standard_False);
            if (context->DetectedOwner() != before) {
                view->V3d_View::RedrawImmediate();
            }
        });
    };

    // The first hover of a box builds its highlight presentation, which whichever side came
    // first would pay for: one sweep of the path before timing leaves both the same scene.
    std::vector<double> sweep;
    run_bare(0, int(path.size()), sweep);
    std::printf("scene: %d boxes, %d motion events per run over a %dx%d viewport\n\n", GRID * GRID * GRID,
                MOTION_EVENTS, viewport.width(), viewport.height());
    compare("viewport hover (Qt event path)", "bare AIS_InteractiveContext::MoveTo", MOTION_EVENTS, run_viewport,
            run_bare);

    // Orbit and pan: the button held from a press at the centre; the pointer sweeps around it.
    const QPoint centre(viewport.width() / 2, viewport.height() / 2);
    std::vector<QPoint> camera_path;
    for (int i = 0; i < 200; ++i) {
        const double turn = i * 2.0 * M_PI / 200.0;
        camera_path.push_back(centre + QPoint(int(std::lround(120.0 * std::cos(turn))), int(std::lround(90.0 * std::sin(2.0 * turn)))));
    }
    const auto camera_at = [&camera_path](int i) { return camera_path[std::size_t(i) % camera_path.size()]; };
    const Run run_camera_drag = [&](int first, int count, std::vector<double> &samples) {
        timed(first, count, samples, [&](int i) { QTest::mouseMove(window, camera_at(i)); });
    };
    // The bare steps switch the view's implicit update off for their own call only.
    const Run run_bare_orbit = [&](int first, int count, std::vector<double> &samples) {
        view->StartRotation(centre.x(), centre.y());
        timed(first, count, samples, [&](int i) {
            const QPoint p = camera_at(i);
            const bool implicit_update = view->SetImmediateUpdate(Standard_False);
            view->Rotation(p.x(), p.y());
            view->SetImmediateUpdate(implicit_update);
            view->V3d_View::Redraw();
        });
    };
    QPoint last = centre;
    const Run run_bare_pan = [&](int first, int count, std::vector<double> &samples) {
        timed(first, count, samples, [&](int i) {
            const QPoint p = camera_at(i);
            const bool implicit_update = view->SetImmediateUpdate(Standard_False);
            view->Pan(p.x() - last.x(), last.y() - p.y(), 1.0, Standard_True);
            view->SetImmediateUpdate(implicit_update);
            view->V3d_View::Redraw();
            last = p;
        });
    };
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, centre);
    compare("viewport orbit step (Qt event path)", "bare Rotation + one Redraw", MOTION_EVENTS, run_camera_drag,
            run_bare_orbit);
    QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, camera_at(MOTION_EVENTS - 1));
    viewport.fit_all();
    QTest::mouseMove(window, centre);
    QTest::mousePress(window, Qt::MiddleButton, Qt::NoModifier, centre);
    compare("viewport pan step (Qt event path)", "bare Pan + one Redraw", MOTION_EVENTS, run_camera_drag, run_bare_pan);
    QTest::mouseRelease(window, Qt::MiddleButton, Qt::NoModifier, camera_at(MOTION_EVENTS - 1));
    viewport.fit_all();

    // Wheel: notches in and out in turn at the centre, the manipulator shown on a box, each
    // event sent to the widget and the frame it asks for drawn by the event loop.
    auto gizmo_box = std::make_shared<ormund::ManagedShape>();
    gizmo_box->shape_id = QStringLiteral("gizmo_box");
    gizmo_box->shape_type = ormund::ShapeType::BOX;
    gizmo_box->shape = BRepPrimAPI_MakeBox(gp_Pnt(70.0, 70.0, 70.0), 10.0, 10.0, 10.0).Shape();
    viewport.on_shape_created(gizmo_box->shape_id, gizmo_box);
    viewport.show_shape_gizmo(gizmo_box->shape_id, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    QCoreApplication::processEvents();
    const auto notch = [](int i) { return i % 2 ? -120 : 120; };
    const Run run_wheel = [&](int first, int count, std::vector<double> &samples) {
        timed(first, count, samples, [&](int i) {
            QWheelEvent event(QPointF(centre), QPointF(viewport.mapToGlobal(centre)), QPoint(), QPoint(0, notch(i)),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&viewport, &event);
            QCoreApplication::processEvents();
        });
    };
    const Run run_bare_wheel = [&](int first, int count, std::vector<double> &samples) {
        timed(first, count, samples, [&](int i) {
            const double factor = notch(i) > 0 ? 1.2 : 0.8;
            view->Camera()->SetScale(view->Camera()->Scale() / factor);
            view->AutoZFit();
            view->V3d_View::Redraw();
        });
    };
    compare("viewport wheel step, manipulator shown (sent to the widget)", "bare SetScale + AutoZFit + one Redraw",
            MOTION_EVENTS, run_wheel, run_bare_wheel);
    viewport.hide_shape_gizmo();
    viewport.fit_all();

    // The bare work of one drag step: a detection at the pixel and one redraw.
    std::vector<QPoint> drag_path;
    const Run run_bare_step = [&](int first, int count, std::vector<double> &samples) {
        timed(first, count, samples, [&](int i) {
            const QPoint p = drag_path[std::size_t(i) % drag_path.size()];
            context->MoveTo(p.x(), p.y(), view, Standard_False);
            view->V3d_View::Redraw();
        });
    };
    const Run run_drag = [&](int first, int count, std::vector<double> &samples) {
        timed(first, count, samples,
              [&](int i) { QTest::mouseMove(window, drag_path[std::size_t(i) % drag_path.size()]); });
    };

    // Presses the manipulator's x arrow, times the drag along it, then releases.
    const auto time_arrow_drag = [&](const char *what) {
        const auto pressed = press_x_arrow(viewport, window);
        if (!pressed) {
            std::fprintf(stderr, "%s: no manipulator arrow to drag\n", what);
            return false;
        }
        drag_path = *pressed;
        compare(what, "bare MoveTo + Redraw", MOTION_EVENTS, run_drag, run_bare_step);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, drag_path.back());
        return true;
    };

    // Drawing: the first vertex on the scene, then an arrow drag whose preview follows the pointer.
    viewport.set_polyline_drawing(true);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    if (!time_arrow_drag("drawing: arrow drag step with preview (Qt event path)")) {
        return 1;
    }
    viewport.set_polyline_drawing(false);

    // Editing: a 20-vertex polyline through the scene; its middle vertex dragged.
    QList<ormund::Vec3> points;
    BRepBuilderAPI_MakePolygon polygon;
    for (int i = 0; i < 20; ++i) {
        const ormund::Vec3 p{i * 7.5, 70.0 + 10.0 * std::sin(i * 0.7), 160.0};
        points.append(p);
        polygon.Add(gp_Pnt(p.x, p.y, p.z));
    }
    auto record = std::make_shared<ormund::ManagedShape>();
    record->shape_id = QStringLiteral("polyline");
    record->shape_type = ormund::ShapeType::POLYLINE;
    record->shape = polygon.Wire();
    viewport.on_shape_created(record->shape_id, record);
    viewport.set_polyline_edit(record->shape_id, points, true);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, pixel_of(view, points.at(10)));
    return time_arrow_drag("editing: vertex drag step with preview (Qt event path)") ? 0 : 1;
}
