// Times the manipulator's pointer handling and redraw in a scene of 1000 boxes.
// Run on an X server with QT_QPA_PLATFORM=xcb, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb ./bench_triad_manipulator [boxes per side]

#include <tessaly/widgets/triad_manipulator.h>

#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int STEPS = 400;
constexpr double FRAME_MS = 1000.0 / 60.0;

struct Timing {
    double mean_ms = 0.0;
    double max_ms = 0.0;
};

Timing time_steps(int steps, const std::function<void(int)> &step)
{
    Timing timing;
    double total = 0.0;
    QElapsedTimer timer;
    for (int i = 0; i < steps; ++i) {
        timer.start();
        step(i);
        const double ms = timer.nsecsElapsed() / 1e6;
        total += ms;
        timing.max_ms = std::max(timing.max_ms, ms);
    }
    timing.mean_ms = total / steps;
    return timing;
}

void report(const char *name, const Timing &timing)
{
    std::printf("%-34s mean %7.3f ms   max %7.3f ms   %s\n", name, timing.mean_ms, timing.max_ms,
                timing.mean_ms < FRAME_MS ? "within a 60 Hz frame" : "OVER a 60 Hz frame");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // An optional argument sets the boxes per side of the cubic grid (10 by default: 1000 boxes; 0 for an
    // empty scene, which leaves the manipulator's own cost).
    const int boxes_per_side = argc > 1 ? std::max(0, QByteArray(argv[1]).toInt()) : 10;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "needs QT_QPA_PLATFORM=xcb and an X server\n");
        return 1;
    }

    QWidget widget;
    widget.setAttribute(Qt::WA_NativeWindow);
    widget.setAttribute(Qt::WA_NoSystemBackground);
    widget.resize(1024, 768);
    widget.show();
    QApplication::processEvents();

    const Handle(Aspect_DisplayConnection) display = new Aspect_DisplayConnection();
    const Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(display);
    const Handle(V3d_Viewer) viewer = new V3d_Viewer(driver);
    viewer->SetDefaultLights();
    viewer->SetLightOn();
    const Handle(V3d_View) view = viewer->CreateView();
    const Handle(AIS_InteractiveContext) context = new AIS_InteractiveContext(viewer);
    const Handle(Xw_Window) window = new Xw_Window(display, static_cast<Aspect_Drawable>(widget.winId()));
    view->SetWindow(window);
    if (!window->IsMapped())
        window->Map();

    for (int i = 0; i < boxes_per_side; ++i) {
        for (int j = 0; j < boxes_per_side; ++j) {
            for (int k = 0; k < boxes_per_side; ++k) {
                const gp_Pnt corner(i * 30.0 - 150.0, j * 30.0 - 150.0, k * 30.0 - 150.0);
                context->Display(new AIS_Shape(BRepPrimAPI_MakeBox(corner, 10.0, 10.0, 10.0).Shape()), false);
            }
        }
    }
    view->SetProj(V3d_Zpos);
    if (boxes_per_side > 0)
        view->FitAll(0.01, false);
    view->Redraw();

    // Drawn over the solids, as the viewport shows it.
    tessaly::TriadManipulator manipulator(context, view);
    manipulator.show({}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0});
    manipulator.set_z_layer(Graphic3d_ZLayerId_Top);

    int ox = 0;
    int oy = 0;
    int tx = 0;
    int ty = 0;
    view->Convert(0.0, 0.0, 0.0, ox, oy);
    const ormund::Vec3 x_dir = manipulator.x_dir();
    std::printf("scene: %d boxes, window 1024 x 768, %d steps per figure\n",
                boxes_per_side * boxes_per_side * boxes_per_side, STEPS);

    // Hover over empty space: every pick is tested in full (3 tips and 75 ring samples), nothing redrawn.
    report("handle_hover, nothing hit",
           time_steps(STEPS, [&](int i) { manipulator.handle_hover(ox - 300 + i % 7, oy + 200); }));

    // Hover alternating between an arrow tip and empty space: the highlight moves at every step.
    manipulator.refresh();
    // Seen from the top, the x arrow lies across the line of sight: its tip is 110 px from the origin.
    const double length = [&] {
        int px = 0;
        int py = 0;
        view->Convert(100.0 * x_dir.x, 100.0 * x_dir.y, 100.0 * x_dir.z, px, py);
        return 110.0 * 100.0 / std::hypot(px - ox, py - oy);
    }();
    view->Convert(length, 0.0, 0.0, tx, ty);
    report("handle_hover, highlight changes", time_steps(STEPS, [&](int i) {
               if (i % 2 == 0)
                   manipulator.handle_hover(tx, ty);
               else
                   manipulator.handle_hover(ox - 300, oy + 200);
           }));

    // Axis drag steps: projection only, no redraw.
    manipulator.handle_press(tx, ty);
    report("handle_drag, axis drag", time_steps(STEPS, [&](int i) { manipulator.handle_drag(tx + i % 50, ty); }));
    manipulator.handle_release();

    // Ring drag steps: the frame turns and the manipulator and its sector are redrawn at each step.
    int rx = 0;
    int ry = 0;
    const double ring_mid = 0.6 * length * std::sqrt(0.5);
    view->Convert(ring_mid, ring_mid, 0.0, rx, ry);
    if (manipulator.handle_press(rx, ry)) {
        report("handle_drag, ring drag",
               time_steps(STEPS, [&](int i) { manipulator.handle_drag(rx + i % 80, ry + i % 13); }));
        manipulator.cancel_drag();
    } else {
        std::printf("ring drag: the ring was not hit at (%d, %d)\n", rx, ry);
    }

    report("refresh", time_steps(STEPS, [&](int) { manipulator.refresh(); }));
    // For comparison: one redraw of the same scene, which every visible change of the manipulator ends with
    // (a ring drag step has two: the turned frame, then the sector).
    report("baseline: V3d_View::Redraw", time_steps(STEPS, [&](int) { view->Redraw(); }));
    return 0;
}
