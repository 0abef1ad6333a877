// Hover cost of SolidViewport: 1000 pointer-motion events over a scene of 1000 boxes, sent
// through Qt's window-system event path, against bare AIS_InteractiveContext::MoveTo on
// the same scene and the same pixels. Needs an X server (xcb platform).

#include <tessaly/widgets/solid_viewport.h>

#include <AIS_InteractiveContext.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <V3d_View.hxx>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

constexpr int GRID = 10;           // 10 x 10 x 10 boxes
constexpr int MOTION_EVENTS = 1000;
constexpr int WARM_UP_EVENTS = 100;
constexpr int BLOCK = 100;

struct Figures {
    double mean_us = 0.0;
    double p99_us = 0.0;
};

Figures figures_of(std::vector<double> samples_us)
{
    std::sort(samples_us.begin(), samples_us.end());
    const double sum = std::accumulate(samples_us.begin(), samples_us.end(), 0.0);
    const auto p99_index = std::size_t(std::ceil(0.99 * double(samples_us.size()))) - 1;
    return {sum / double(samples_us.size()), samples_us[std::min(p99_index, samples_us.size() - 1)]};
}

/// A pointer path that sweeps the widget back and forth in rows, one pixel list per run.
std::vector<QPoint> pointer_path(const QSize &size, int count)
{
    std::vector<QPoint> path;
    path.reserve(std::size_t(count));
    const int rows = 20;
    const int per_row = count / rows;
    for (int i = 0; i < count; ++i) {
        const int row = (i / per_row) % rows;
        const int column = i % per_row;
        const double fx = (row % 2 == 0 ? column : per_row - 1 - column) / double(per_row - 1);
        const double fy = (row + 0.5) / rows;
        path.emplace_back(int(20 + fx * (size.width() - 40)), int(20 + fy * (size.height() - 40)));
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
    const std::vector<QPoint> path = pointer_path(viewport.size(), MOTION_EVENTS);
    const Handle(AIS_InteractiveContext) context = viewport.get_context();
    const Handle(V3d_View) view = viewport.get_view();

    // Both runs walk the same path in blocks, taking turns, so that drift in the machine's
    // load falls on both alike.
    const auto run_viewport = [&](int first, int count, std::vector<double> &samples) {
        QElapsedTimer timer;
        for (int i = first; i < first + count; ++i) {
            const QPoint p = path[std::size_t(i) % path.size()];
            timer.start();
            QTest::mouseMove(window, p);
            samples.push_back(timer.nsecsElapsed() / 1000.0);
        }
    };
    const auto run_bare = [&](int first, int count, std::vector<double> &samples) {
        QElapsedTimer timer;
        for (int i = first; i < first + count; ++i) {
            const QPoint p = path[std::size_t(i) % path.size()];
            timer.start();
            context->MoveTo(p.x(), p.y(), view, Standard_True);
            samples.push_back(timer.nsecsElapsed() / 1000.0);
        }
    };

    std::vector<double> discarded;
    run_viewport(0, WARM_UP_EVENTS, discarded);
    run_bare(0, WARM_UP_EVENTS, discarded);
    std::vector<double> widget_samples;
    std::vector<double> bare_samples;
    for (int first = 0; first < MOTION_EVENTS; first += BLOCK) {
        run_viewport(first, BLOCK, widget_samples);
        run_bare(first, BLOCK, bare_samples);
    }
    const Figures widget = figures_of(widget_samples);
    const Figures bare = figures_of(bare_samples);

    std::printf("scene: %d boxes, %d motion events over a %dx%d viewport\n", GRID * GRID * GRID, MOTION_EVENTS,
                viewport.width(), viewport.height());
    std::printf("viewport hover (Qt event path): mean %.1f us, p99 %.1f us\n", widget.mean_us, widget.p99_us);
    std::printf("bare AIS_InteractiveContext::MoveTo: mean %.1f us, p99 %.1f us\n", bare.mean_us, bare.p99_us);
    std::printf("ratio viewport / bare: mean %.2f, p99 %.2f\n", widget.mean_us / bare.mean_us, widget.p99_us / bare.p99_us);
    return 0;
}
