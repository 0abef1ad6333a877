// Costs of PlaneCanvas against the bare OCCT work they stand on, in the same run:
// - grid rebuild at the default spacing and extent (both compounds built and shown, the old
//   ones removed, one frame) against building and displaying the same line set with
//   BRepBuilderAPI and AIS directly and one frame, in wireframe and in the display mode the
//   canvas shows its shapes in; interleaved runs, medians ("--grid" stops after this
//   figure; "--grid-once" makes one rebuild of each after a warm-up and stops, for
//   instruction counts: valgrind --tool=callgrind --toggle-collect='*canvas_grid_rebuild*',
//   or '*bare_grid_wireframe*', '*bare_grid_in_canvas_mode*');
// - hover motion over 1000 figures, sent through Qt's window-system event path, against
//   bare AIS_InteractiveContext::MoveTo on the same pixels, and against MoveTo plus the
//   window work the hover wraps: each hover also moves and repaints the information pill, a
//   top-level tool window, which the second reference does with a bare Qt window of the
//   same kind. The canvas asks the X server to keep its contents, so the pill's move exposes
//   nothing where the server does (Xvfb by default); on one that keeps none (Xvfb -bs) it
//   exposes the canvas below: the highlight's frame fills that area where the step draws
//   one, else the canvas shows OCCT's last frame again, one present of the whole window
//   that neither reference makes (scripts/run-benchmarks.sh runs both, and under a
//   compositing manager);
// - motion with the rubber-band preview of each tool against MoveTo without its own update
//   plus one redraw, and against the whole bare work the step wraps: that MoveTo, the bare
//   pill window, the preview built with BRepBuilderAPI and shown in place of the previous
//   one, one redraw; the frame
//   that shows the preview also fills what the pill uncovered, if anything.
// On a server that keeps no window contents the bare pill's moves expose the canvas as well,
// whose repaints then fall on the references that move it.
// Needs an X server (xcb platform).

#include "bench_timing.h"

#include <tessaly/managers/figure_registry.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

#include <ormund/services/view_service.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRep_Builder.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Quantity_Color.hxx>
#include <TopoDS_Compound.hxx>
#include <V3d_View.hxx>
#include <gp_Circ.hxx>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>
#include <QWindow>

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

namespace cv = tessaly::canvas;

constexpr int GRID_ROUNDS = 101;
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

/// The pill's font: the platform's fixed-width font at 9 points.
QFont pill_font()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    return font;
}

/// A frameless tool window beside the pointer, showing lines of text in white on a dark
/// rounded rectangle, moved and repainted with bare Qt: the window work that the canvas's
/// information pill wraps.
class BarePill : public QWidget
{
public:
    explicit BarePill(QWidget *owner)
        : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
        , _font(pill_font())
        , _fm(_font)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        setAttribute(Qt::WA_ShowWithoutActivating, true);
    }

    /// Shows @p lines just above and right of the pointer at @p global.
    void show_at(const QStringList &lines, const QPoint &global)
    {
        _lines = lines;
        int width = 0;
        for (const QString &line : lines) {
            width = std::max(width, _fm.horizontalAdvance(line));
        }
        const int text_height = _fm.height() * int(lines.size());
        setGeometry(global.x() + 16, global.y() + 6 - text_height, width + 10, text_height + 10);
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setFont(_font);
        painter.setBrush(QColor(20, 20, 20));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(rect(), 4, 4, Qt::AbsoluteSize);
        painter.setPen(Qt::white);
        for (int i = 0; i < _lines.size(); ++i) {
            painter.drawText(5, 5 + i * _fm.height() + _fm.ascent(), _lines.at(i));
        }
    }

private:
    QFont _font;
    QFontMetrics _fm;
    QStringList _lines;
};

/// The point of the XY plane under the widget pixel @p p of a view that looks at it head-on.
gp_Pnt plane_point(const Handle(V3d_View) & view, const QPoint &p)
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    view->Convert(p.x(), p.y(), x, y, z);
    return gp_Pnt(x, y, 0.0);
}

/// The rubber band of @p tool through the @p clicked points and @p cursor, built with
/// BRepBuilderAPI; null where it would be degenerate.
TopoDS_Shape preview_shape(ormund::DrawingTool tool, const std::vector<gp_Pnt> &clicked, const gp_Pnt &cursor)
{
    const gp_Pnt &anchor = clicked.front();
    try {
        switch (tool) {
        case ormund::DrawingTool::LINE:
            return BRepBuilderAPI_MakeEdge(anchor, cursor).Edge();
        case ormund::DrawingTool::RECTANGLE:
            return BRepBuilderAPI_MakePolygon(anchor, gp_Pnt(cursor.X(), anchor.Y(), 0.0), cursor,
                                              gp_Pnt(anchor.X(), cursor.Y(), 0.0), Standard_True)
                .Wire();
        case ormund::DrawingTool::CIRCLE:
            return BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(anchor, gp::DZ()), anchor.Distance(cursor))).Edge();
        case ormund::DrawingTool::ARC:
            return BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(clicked[0], clicked[1], cursor).Value()).Edge();
        default: {
            BRepBuilderAPI_MakePolygon polygon;
            for (const gp_Pnt &point : clicked) {
                polygon.Add(point);
            }
            polygon.Add(cursor);
            return polygon.Wire();
        }
        }
    } catch (const Standard_Failure &) {
        return {};
    }
}

/// The canvas's grid rebuild, until its frame is drawn.
[[gnu::noinline]] void canvas_grid_rebuild(tessaly::PlaneCanvasPrivate *d)
{
    d->refresh_grid();
    QCoreApplication::processEvents();
}

/// The bare work of a grid rebuild: the previous compounds removed, the same lines built
/// with BRepBuilderAPI and shown with AIS in @p mode, one frame.
[[gnu::noinline]] void bare_grid_rebuild(const Handle(AIS_InteractiveContext) & context, double spacing, int mode,
                                         Handle(AIS_Shape) & minor, Handle(AIS_Shape) & major)
{
    if (!minor.IsNull()) {
        context->Remove(minor, Standard_False);
        context->Remove(major, Standard_False);
    }
    minor = new AIS_Shape(bare_grid(spacing));
    major = new AIS_Shape(bare_grid(spacing * cv::GRID_MAJOR_FACTOR));
    minor->SetColor(quantity(cv::GRID_MINOR_COLOR));
    major->SetColor(quantity(cv::GRID_MAJOR_COLOR));
    context->Display(minor, mode, -1, Standard_False);
    context->Display(major, mode, -1, Standard_False);
    context->UpdateCurrentViewer();
    QCoreApplication::processEvents();
}

/// The bare rebuild shown in wireframe, OCCT's default display mode.
[[gnu::noinline]] void bare_grid_wireframe(const Handle(AIS_InteractiveContext) & context, double spacing,
                                           Handle(AIS_Shape) & minor, Handle(AIS_Shape) & major)
{
    bare_grid_rebuild(context, spacing, AIS_WireFrame, minor, major);
}

/// The bare rebuild shown in @p mode, the canvas's display mode.
[[gnu::noinline]] void bare_grid_in_canvas_mode(const Handle(AIS_InteractiveContext) & context, double spacing,
                                                int mode, Handle(AIS_Shape) & minor, Handle(AIS_Shape) & major)
{
    bare_grid_rebuild(context, spacing, mode, minor, major);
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
    // What the first show left pending is done before timing starts.
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    const Handle(AIS_InteractiveContext) context = d->view_service->get_context();
    const Handle(V3d_View) view = d->view;

    // Grid rebuild.
    canvas.set_grid_visible(true);
    Handle(AIS_Shape) bare_minor;
    Handle(AIS_Shape) bare_major;
    // The mode the canvas shows its shapes in (shaded with face boundaries): for a compound of
    // edges OCCT draws the same lines as in wireframe.
    const int canvas_mode = d->view_service->get_shape_info(cv::GRID_MINOR_ID)->ais_shape->DisplayMode();
    std::printf("grid: spacing %.1f, extent %.1f, %.0f + %.0f lines, %dx%d canvas\n", d->grid_spacing, cv::GRID_EXTENT,
                cv::grid_line_count(d->grid_spacing, cv::GRID_EXTENT),
                cv::grid_line_count(d->grid_spacing * cv::GRID_MAJOR_FACTOR, cv::GRID_EXTENT), canvas.width(),
                canvas.height());
    const std::vector<std::pair<const char *, std::function<void()>>> rebuilds{
        {"canvas grid rebuild", [d] { canvas_grid_rebuild(d); }},
        {"bare BRepBuilderAPI + AIS display (wireframe)",
         [&] { bare_grid_wireframe(context, d->grid_spacing, bare_minor, bare_major); }},
        {"bare, shown in the canvas's display mode",
         [&] { bare_grid_in_canvas_mode(context, d->grid_spacing, canvas_mode, bare_minor, bare_major); }},
    };
    const bool grid_once = argc == 2 && std::strcmp(argv[1], "--grid-once") == 0;
    const bool grid_only = grid_once || (argc == 2 && std::strcmp(argv[1], "--grid") == 0);
    // Interleaved: each round starts at another of the works, so that drift in the machine's
    // load falls on all alike.
    const int grid_rounds = grid_once ? 2 : GRID_ROUNDS;
    std::vector<std::vector<double>> grid_samples(rebuilds.size());
    for (const auto &rebuild : rebuilds) {
        rebuild.second(); // warm-up
    }
    for (int round = 0; round < grid_rounds; ++round) {
        for (std::size_t k = 0; k < rebuilds.size(); ++k) {
            const std::size_t w = (std::size_t(round) + k) % rebuilds.size();
            QElapsedTimer timer;
            timer.start();
            rebuilds[w].second();
            grid_samples[w].push_back(timer.nsecsElapsed() / 1000.0);
        }
    }
    for (std::size_t w = 0; w < rebuilds.size(); ++w) {
        std::printf("%s: median %.1f us, mean %.1f us over %d runs\n", rebuilds[w].first, bench::median_of(grid_samples[w]),
                    bench::figures_of(grid_samples[w]).mean_us, grid_rounds);
    }
    for (std::size_t w = 1; w < rebuilds.size(); ++w) {
        std::printf("ratio library / %s: median %.2f\n", rebuilds[w].first,
                    bench::median_of(grid_samples[0]) / bench::median_of(grid_samples[w]));
    }
    std::printf("\n");
    if (grid_only) {
        return 0;
    }
    context->Remove(bare_minor, Standard_False);
    context->Remove(bare_major, Standard_False);
    canvas.set_grid_visible(false);
    canvas.fit_all();

    // Hover over the figures.
    QWindow *window = canvas.windowHandle();
    const std::vector<QPoint> path = bench::pointer_path(canvas.size(), MOTION_EVENTS);
    const auto pointer_at = [&path](int i) { return path[std::size_t(i) % path.size()]; };
    // Detection at the pixel; its own update draws the highlight when the detection changes.
    const auto bare_move = [&](int i) {
        const QPoint p = pointer_at(i);
        const Handle(SelectMgr_EntityOwner) before = context->DetectedOwner();
        context->MoveTo(p.x(), p.y(), view, Standard_False);
        if (context->DetectedOwner() != before) {
            view->V3d_View::RedrawImmediate();
        }
    };
    // Detection without its own update, for a step that draws one frame anyway.
    const auto bare_detect = [&](int i) {
        const QPoint p = pointer_at(i);
        context->MoveTo(p.x(), p.y(), view, Standard_False);
    };
    // The first hover of a figure builds its highlight presentation, which whichever side
    // came first would pay for: one sweep of the path before timing leaves both the same scene.
    for (int i = 0; i < MOTION_EVENTS; ++i) {
        bare_move(i);
    }
    // MoveTo, then the pill's window moved and repainted with bare Qt, its paint carried out
    // as QTest carries out the canvas's.
    BarePill bare_pill(&canvas);
    const auto readout_at = [&canvas](const QPoint &p) {
        return QStringLiteral("U: %1  V: %2")
            .arg((p.x() - canvas.width() / 2) * 0.7, 0, 'f', 2)
            .arg((canvas.height() / 2 - p.y()) * 0.7, 0, 'f', 2);
    };
    const auto bare_move_and_pill = [&](int i) {
        const QPoint p = pointer_at(i);
        bare_move(i);
        bare_pill.show_at({readout_at(p)}, canvas.mapToGlobal(p));
        QCoreApplication::processEvents();
    };
    std::printf("hover: %d figures, %d motion events over a %dx%d canvas\n", registry.shape_count(), MOTION_EVENTS,
                canvas.width(), canvas.height());
    bench::compare("canvas hover (Qt event path)", [&](int i) { QTest::mouseMove(window, pointer_at(i)); },
                   {{"bare AIS_InteractiveContext::MoveTo", bare_move},
                    {"bare MoveTo + bare pill window", bare_move_and_pill}},
                   MOTION_EVENTS, 50, 50);

    // Motion with a rubber-band preview: the anchor (or first points) at the centre.
    const QPoint centre(canvas.width() / 2, canvas.height() / 2);
    const auto bare_move_and_redraw = [&](int i) {
        bare_detect(i);
        view->V3d_View::Redraw();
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
    const auto click_at = [&centre](int c) { return centre + QPoint(c * 37, -c * 23); };
    // The bare preview: the tool's shape through the clicked points and the pointer, built
    // with BRepBuilderAPI and shown in the top layer in place of the previous one.
    std::vector<gp_Pnt> clicked;
    Handle(AIS_Shape) bare_preview;
    ormund::DrawingTool bare_tool = ormund::DrawingTool::SELECT;
    const auto bare_move_pill_preview_and_redraw = [&](int i) {
        const QPoint p = pointer_at(i);
        bare_detect(i);
        const gp_Pnt cursor = plane_point(view, p);
        const double length = cursor.Distance(clicked.front());
        bare_pill.show_at({readout_at(p), QStringLiteral("L: ") + QString::number(length, 'f', 2)},
                          canvas.mapToGlobal(p));
        if (!bare_preview.IsNull()) {
            context->Remove(bare_preview, Standard_False);
            bare_preview.Nullify();
        }
        const TopoDS_Shape shape = preview_shape(bare_tool, clicked, cursor);
        if (!shape.IsNull()) {
            bare_preview = new AIS_Shape(shape);
            bare_preview->SetColor(quantity(cv::PREVIEW_COLOR));
            bare_preview->SetDisplayMode(AIS_Shaded);
            bare_preview->SetZLayer(Graphic3d_ZLayerId_Top);
            context->Display(bare_preview, AIS_Shaded, -1, Standard_False);
        }
        view->V3d_View::Redraw();
        QCoreApplication::processEvents();
    };
    for (const auto &preview : previews) {
        canvas.set_drawing_tool(preview.tool);
        bare_tool = preview.tool;
        clicked.clear();
        for (int c = 0; c < preview.clicks; ++c) {
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, click_at(c));
            clicked.push_back(plane_point(view, click_at(c)));
        }
        const QByteArray name = QByteArray("canvas motion with the ") + preview.name + " preview";
        bench::compare(name.constData(), [&](int i) { QTest::mouseMove(window, pointer_at(i)); },
                       {{"bare MoveTo + one redraw", bare_move_and_redraw},
                        {"bare MoveTo + pill window + preview + one redraw", bare_move_pill_preview_and_redraw}},
                       MOTION_EVENTS / 2, 50, 20);
        canvas.set_drawing_tool(ormund::DrawingTool::SELECT);
        if (!bare_preview.IsNull()) {
            context->Remove(bare_preview, Standard_True);
            bare_preview.Nullify();
        }
    }
    return 0;
}
