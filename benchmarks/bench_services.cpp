// Hover and display cost of ViewService / SelectionService against the bare
// AIS_InteractiveContext calls they wrap, on a real viewer bound to an X window.
// Run under an X server: xvfb-run -a -s "-screen 0 1280x1024x24" ./bench_services
#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace ormund;

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;
constexpr int ROUNDS = 4;
constexpr size_t CHUNK = 50;
const Quantity_Color BOX_COLOR(0.62, 0.72, 0.86, Quantity_TOC_RGB);

/// A viewer stack whose view is bound to an X window of WIDTH x HEIGHT pixels.
struct BenchViewer {
    BenchViewer()
    {
        static const Handle(Aspect_DisplayConnection) display = new Aspect_DisplayConnection();
        viewer = new V3d_Viewer(new OpenGl_GraphicDriver(display, Standard_False));
        viewer->SetDefaultLights();
        viewer->SetLightOn();
        view = viewer->CreateView();
        context = new AIS_InteractiveContext(viewer);
        Handle(Xw_Window) window = new Xw_Window(display, "bench_services", 0, 0, WIDTH, HEIGHT);
        view->SetWindow(window);
        window->Map();
        view->MustBeResized();
    }
    ~BenchViewer()
    {
        context->RemoveAll(Standard_False);
        view->Remove();
    }

    Handle(V3d_Viewer) viewer;
    Handle(V3d_View) view;
    Handle(AIS_InteractiveContext) context;
};

/// @p count fresh boxes (fresh topology, so no run reuses another's triangulation)
/// laid out on a square grid.
std::vector<TopoDS_Shape> make_boxes(int count)
{
    std::vector<TopoDS_Shape> boxes;
    const int side = static_cast<int>(std::ceil(std::sqrt(double(count))));
    for (int i = 0; i < count; ++i) {
        boxes.push_back(BRepPrimAPI_MakeBox(gp_Pnt((i % side) * 15.0, (i / side) * 15.0, 0.0), 10, 10, 10).Shape());
    }
    return boxes;
}

/// A zig-zag of pixels over the whole window, crossing boxes and gaps.
std::vector<QPoint> hover_path()
{
    std::vector<QPoint> path;
    for (int y = 10; y < HEIGHT; y += 20) {
        for (int x = 5; x < WIDTH; x += 7) {
            path.emplace_back((y / 20) % 2 ? WIDTH - x : x, y);
        }
    }
    return path;
}

/// Nanoseconds spent calling @p move on the pixels [begin, end) of @p path.
template<typename F>
qint64 time_moves(const std::vector<QPoint> &path, size_t begin, size_t end, F &&move)
{
    QElapsedTimer timer;
    timer.start();
    for (size_t i = begin; i < end; ++i) {
        move(path[i].x(), path[i].y());
    }
    return timer.nsecsElapsed();
}

void bench_hover(int count)
{
    BenchViewer viewer;
    ViewService view_service(viewer.view, viewer.viewer, viewer.context);
    SelectionService selection(viewer.context);
    const std::vector<TopoDS_Shape> boxes = make_boxes(count);
    for (int i = 0; i < count; ++i) {
        view_service.display_shape(boxes[i], QStringLiteral("box%1").arg(i), std::nullopt, false);
    }
    selection.set_mode(selection.get_mode());
    view_service.set_projection(ViewDirection::ISO);
    view_service.fit_all();
    const std::vector<QPoint> path = hover_path();

    const auto through_service = [&](int x, int y) { selection.move_to(x, y, viewer.view, true); };
    const auto bare = [&](int x, int y) { viewer.context->MoveTo(x, y, viewer.view, Standard_True); };
    // Warm up the selector's acceleration structures.
    time_moves(path, 0, path.size(), bare);
    // The two ways alternate chunk by chunk over the same pixels, each going first in
    // turn, so that load changes on the machine hit both alike.
    qint64 service_ns = 0;
    qint64 bare_ns = 0;
    size_t chunk_index = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        for (size_t begin = 0; begin < path.size(); begin += CHUNK, ++chunk_index) {
            const size_t end = std::min(path.size(), begin + CHUNK);
            if (chunk_index % 2 == 0) {
                service_ns += time_moves(path, begin, end, through_service);
                bare_ns += time_moves(path, begin, end, bare);
            } else {
                bare_ns += time_moves(path, begin, end, bare);
                service_ns += time_moves(path, begin, end, through_service);
            }
        }
    }
    const double calls = double(ROUNDS) * double(path.size());
    const double service_us = service_ns / 1000.0 / calls;
    const double bare_us = bare_ns / 1000.0 / calls;
    std::printf("hover  %5d boxes: service %9.2f us/move_to   bare MoveTo %9.2f us   ratio %.3f\n", count, service_us,
                bare_us, service_us / bare_us);
}

void bench_display(int count)
{
    double service_best = 1e300;
    double bare_best = 1e300;
    const auto time_service = [&] {
        BenchViewer viewer;
        ViewService view_service(viewer.view, viewer.viewer, viewer.context);
        const std::vector<TopoDS_Shape> boxes = make_boxes(count);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i) {
            view_service.display_shape(boxes[i], QStringLiteral("box%1").arg(i), std::nullopt, false);
        }
        return timer.nsecsElapsed() / 1e6;
    };
    const auto time_bare = [&] {
        BenchViewer viewer;
        const std::vector<TopoDS_Shape> boxes = make_boxes(count);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i) {
            Handle(AIS_Shape) ais = new AIS_Shape(boxes[i]);
            ais->SetColor(BOX_COLOR);
            viewer.context->Display(ais, AIS_Shaded, -1, Standard_False);
        }
        return timer.nsecsElapsed() / 1e6;
    };
    for (int round = 0; round < ROUNDS; ++round) {
        if (round % 2 == 0) {
            service_best = std::min(service_best, time_service());
            bare_best = std::min(bare_best, time_bare());
        } else {
            bare_best = std::min(bare_best, time_bare());
            service_best = std::min(service_best, time_service());
        }
    }
    std::printf("display %4d boxes: service %9.2f ms          bare Display %8.2f ms   ratio %.3f\n", count,
                service_best, bare_best, service_best / bare_best);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "bench_services needs the xcb platform (an X server)\n");
        return 1;
    }
    std::printf("hover: mean over %d rounds of a %zu-pixel path in a %dx%d window; display: best of %d\n", ROUNDS,
                hover_path().size(), WIDTH, HEIGHT, ROUNDS);
    for (const int count : {1, 100, 1000}) {
        bench_hover(count);
    }
    bench_display(1000);
    return 0;
}
