// Costs of PlaneCanvas against the bare OCCT work they stand on, in the same run:
// - grid rebuild at the default spacing and extent (both compounds built and shown,
//   the old ones removed) against building and displaying the same line set with
//   BRepBuilderAPI and AIS directly;
// - hover motion over 1000 figures, sent through Qt's window-system event path, against
//   bare AIS_InteractiveContext::MoveTo on the same pixels. Each hover also moves and
//   repaints the information pill, a top-level window. The canvas asks the X server to keep
//   its contents, so the move exposes nothing where the server does (Xvfb by default); on
//   one that keeps none (Xvfb -bs) it exposes the canvas below, which shows OCCT's last
//   frame again: one present of the whole window that bare MoveTo does not make
//   (scripts/run-benchmarks.sh runs both, and under a compositing manager);
// - motion with the rubber-band preview of each tool against MoveTo plus one redraw; the
//   frame that shows the preview also fills what the pill uncovered, if anything.
// Needs an X server (xcb platform).

#include "bench_timing.h"

#include <tessaly/managers/figure_registry.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

#include <ormund/services/view_service.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Builder.hxx>
#include <Quantity_Color.hxx>
#include <TopoDS_Compound.hxx>
#include <V3d_View.hxx>

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

namespace cv = tessaly::canvas;

constexpr int ROUNDS = 60;
constexpr int MOTION_EVENTS = 400;
constexpr int FIGURES_PER_SIDE = 25; // 2 x 25 x 20 lines

/// The lines of a grid on the XY plane through the origin: constant u and constant v at
/// every multiple of @p step within the extent, as one compound.
TopoDS_Compound bare_grid(double step)
{
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    const int count = int(std::floor(cv::GRID_EXTENT / step));
    for (int i = -count; i <= count; ++i) {
        const double at = i * step;
        builder.Add(compound, BRepBuilderAPI_MakeEdge(gp_Pnt(at, -cv::GRID_EXTENT, 0), gp_Pnt(at, cv::GRID_EXTENT, 0)));
        builder.Add(compound, BRepBuilderAPI_MakeEdge(gp_Pnt(-cv::GRID_EXTENT, at, 0), gp_Pnt(cv::GRID_EXTENT, at, 0)));
    }
    return compound;
}

Quantity_Color quantity(const ormund::Color &c)
{
    return Quantity_Color(c.r, c.g, c.b, Quantity_TOC_RGB);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "bench_plane_canvas needs the xcb platform (run under X or xvfb-run)\n");
        return 1;
    }

    auto plane = std::make_shared<ormund::PlaneProperties>();
    tessaly::FigureRegistry registry(QStringLiteral("plane"), plane);
    tessaly::PlaneCanvas canvas(QStringLiteral("plane"), plane, &registry);
    canvas.resize(800, 600);
    // 1000 short lines in a square of 500 x 500 plane units, drawn through the registry.
    for (int i = 0; i < FIGURES_PER_SIDE * 2; ++i) {
        for (int j = 0; j < FIGURES_PER_SIDE * 4 / 5; ++j) {
            const QPointF start(-250.0 + i * 10.0, -250.0 + j * 12.5);
            registry.create_line(start, start + QPointF(6.0, 8.0));
        }
    }
    canvas.show();
    tessaly::PlaneCanvasPrivate *d = tessaly::PlaneCanvasPrivate::get(&canvas);
    if (!QTest::qWaitForWindowExposed(&canvas) || !d->view_service
        || !QTest::qWaitFor([d] { return !d->view->Window().IsNull() && !d->origin_markers.isEmpty(); })) {
        std::fprintf(stderr, "the canvas's view was not bound to a window\n");
        return 1;
    }
    QTest::qWait(100);
    const Handle(AIS_InteractiveContext) context = d->view_service->get_context();
    const Handle(V3d_View) view = d->view;

    // Grid rebuild.
    canvas.set_grid_visible(true);
    Handle(AIS_Shape) bare_minor;
    Handle(AIS_Shape) bare_major;
    const auto bare_rebuild = [&] {
        if (!bare_minor.IsNull()) {
            context->Remove(bare_minor, Standard_False);
            context->Remove(bare_major, Standard_False);
        }
        bare_minor = new AIS_Shape(bare_grid(d->grid_spacing));
        bare_major = new AIS_Shape(bare_grid(d->grid_spacing * cv::GRID_MAJOR_FACTOR));
        bare_minor->SetColor(quantity(cv::GRID_MINOR_COLOR));
        bare_major->SetColor(quantity(cv::GRID_MAJOR_COLOR));
        context->Display(bare_minor, Standard_False);
        context->Display(bare_major, Standard_False);
        context->UpdateCurrentViewer();
    };
    std::printf("grid: spacing %.1f, extent %.1f, %.0f + %.0f lines, %dx%d canvas\n", d->grid_spacing, cv::GRID_EXTENT,
                cv::grid_line_count(d->grid_spacing, cv::GRID_EXTENT),
                cv::grid_line_count(d->grid_spacing * cv::GRID_MAJOR_FACTOR, cv::GRID_EXTENT), canvas.width(),
                canvas.height());
    bench::compare(
        "canvas grid rebuild", [d](int) { d->_refresh_grid(); }, "bare BRepBuilderAPI + AIS display",
        [&](int) { bare_rebuild(); }, ROUNDS);
    context->Remove(bare_minor, Standard_False);
    context->Remove(bare_major, Standard_False);
    canvas.set_grid_visible(false);
    canvas.fit_all();

    // Hover over the figures.
    QWindow *window = canvas.windowHandle();
    const std::vector<QPoint> path = bench::pointer_path(canvas.size(), MOTION_EVENTS);
    const auto pointer_at = [&path](int i) { return path[std::size_t(i) % path.size()]; };
    const auto bare_move = [&](int i) {
        const QPoint p = pointer_at(i);
        context->MoveTo(p.x(), p.y(), view, Standard_True);
    };
    // The first hover of a figure builds its highlight presentation, which whichever side
    // came first would pay for: one sweep of the path before timing leaves both the same scene.
    for (int i = 0; i < MOTION_EVENTS; ++i) {
        bare_move(i);
    }
    std::printf("hover: %d figures, %d motion events over a %dx%d canvas\n", registry.shape_count(), MOTION_EVENTS,
                canvas.width(), canvas.height());
    bench::compare(
        "canvas hover (Qt event path)", [&](int i) { QTest::mouseMove(window, pointer_at(i)); },
        "bare AIS_InteractiveContext::MoveTo", bare_move, MOTION_EVENTS, 50, 50);

    // Motion with a rubber-band preview: the anchor (or first points) at the centre.
    const QPoint centre(canvas.width() / 2, canvas.height() / 2);
    const auto bare_move_and_redraw = [&](int i) {
        bare_move(i);
        view->Redraw();
    };
    const struct {
        ormund::DrawingTool tool;
        int clicks;
        const char *name;
    } previews[] = {
        {ormund::DrawingTool::LINE, 1, "line"},         {ormund::DrawingTool::RECTANGLE, 1, "rectangle"},
        {ormund::DrawingTool::CIRCLE, 1, "circle"},     {ormund::DrawingTool::ARC, 2, "arc"},
        {ormund::DrawingTool::POLYLINE, 2, "polyline"},
    };
    for (const auto &preview : previews) {
        canvas.set_drawing_tool(preview.tool);
        for (int c = 0; c < preview.clicks; ++c) {
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre + QPoint(c * 37, -c * 23));
        }
        const QByteArray name = QByteArray("canvas motion with the ") + preview.name + " preview";
        bench::compare(
            name.constData(), [&](int i) { QTest::mouseMove(window, pointer_at(i)); }, "bare MoveTo + one redraw",
            bare_move_and_redraw, MOTION_EVENTS / 2, 50, 20);
        canvas.set_drawing_tool(ormund::DrawingTool::SELECT);
    }
    return 0;
}
