// Hover cost of SolidViewport: 1000 pointer-motion events over a scene of 1000 boxes, sent
// through Qt's window-system event path, against bare AIS_InteractiveContext::MoveTo on
// the same scene and the same pixels. Needs an X server (xcb platform).

#include "bench_timing.h"

#include <tessaly/widgets/solid_viewport.h>

#include <AIS_InteractiveContext.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <V3d_View.hxx>

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <vector>

namespace {

constexpr int GRID = 10;           // 10 x 10 x 10 boxes
constexpr int MOTION_EVENTS = 1000;
constexpr int WARM_UP_EVENTS = 100;
constexpr int BLOCK = 100;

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
                const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(i * 15.0, j * 15.0, k * 15.0), 10.0, 10.0, 10.0).Shape();
                viewport.display_shape(box, QStringLiteral("box_%1_%2_%3").arg(i).arg(j).arg(k), std::nullopt, false);
            }
        }
    }
    viewport.show();
    if (!QTest::qWaitForWindowExposed(&viewport)
        || !QTest::qWaitFor([&] { return !viewport.get_view()->Window().IsNull(); })) {
        std::fprintf(stderr, "the viewport's view was not bound to a window\n");
        return 1;
    }
    QTest::qWait(100);
    viewport.set_selection_mode(ormund::SelectionMode::VOLUME);
    viewport.fit_all();

    QWindow *window = viewport.windowHandle();
    const std::vector<QPoint> path = bench::pointer_path(viewport.size(), MOTION_EVENTS);
    const auto pointer_at = [&path](int i) { return path[std::size_t(i) % path.size()]; };
    const Handle(AIS_InteractiveContext) context = viewport.get_context();
    const Handle(V3d_View) view = viewport.get_view();

    std::printf("scene: %d boxes, %d motion events over a %dx%d viewport\n", GRID * GRID * GRID, MOTION_EVENTS,
                viewport.width(), viewport.height());
    bench::compare(
        "viewport hover (Qt event path)", [&](int i) { QTest::mouseMove(window, pointer_at(i)); },
        "bare AIS_InteractiveContext::MoveTo",
        [&](int i) {
            const QPoint p = pointer_at(i);
            context->MoveTo(p.x(), p.y(), view, Standard_True);
        },
        MOTION_EVENTS, BLOCK, WARM_UP_EVENTS);
    return 0;
}
