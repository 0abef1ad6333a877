// Costs of PlaneCanvas against the bare OCCT work they stand on, in the same run:
// - grid rebuild at the default spacing and extent (both compounds built and shown,
//   the old ones removed) against building and displaying the same line set with
//   BRepBuilderAPI and AIS directly.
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

#include <cmath>
#include <cstdio>

namespace {

namespace cv = tessaly::canvas;

constexpr int ROUNDS = 60;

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
    bench::compare("canvas grid rebuild", [d](int) { d->_refresh_grid(); }, "bare BRepBuilderAPI + AIS display",
                   [&](int) { bare_rebuild(); }, ROUNDS);
    context->Remove(bare_minor, Standard_False);
    context->Remove(bare_major, Standard_True);
    return 0;
}
