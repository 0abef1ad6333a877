// Cost per point of long polylines at 1 000, 10 000 and 100 000 points, each figure beside
// the bare work it wraps, measured in the same run in interleaved rounds (medians):
// - the viewport's polyline wire beside BRepBuilderAPI_MakePolygon, which makes the same
//   edges sharing consecutive vertices (and beside BRepBuilderAPI_MakeWire joining the same
//   edges one by one, which searches the wire's vertices at each edge);
// - the set-up of the viewport's polyline edit (set_polyline_edit: the wire, its display,
//   the vertex markers, one frame) beside the bare work: the MakePolygon wire shown with one
//   display and one frame, and the same plus the markers' vertices shown with a second one;
// - the shape inspector loading a polyline's point rows, beside bare Qt building the same
//   rows into a form.
// With "--once <points>" it runs the set-up and its bare work once each, for instruction
// counts: valgrind --tool=callgrind --toggle-collect='*polyline_edit_setup*' (or
// '*bare_wire_setup*', '*bare_wire_and_markers_setup*'); with "--wire" it leaves out the
// inspector's rows. Needs an X
// server (xcb platform).

#include "bench_timing.h"

#include <tessaly/widgets/shape_inspector.h>
#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_maths_p.h>

#include <ormund/models/managed_shape.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <Prs3d_Drawer.hxx>
#include <Prs3d_PointAspect.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Wire.hxx>
#include <V3d_View.hxx>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace {

const int COUNTS[] = {1000, 10000, 100000};
// BRepBuilderAPI_MakeWire searches the wire's vertices at each edge: beyond this it takes
// minutes.
constexpr int JOINED_LIMIT = 10000;

QList<ormund::Vec3> zigzag(int count)
{
    QList<ormund::Vec3> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        points.append({double(i), double(i % 2), 0.0});
    }
    return points;
}

double seconds_of(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

/// A timed work: given the number of points, returns the seconds of its timed part (set-up
/// and tear-down around it are not counted).
struct Work {
    const char *name;
    std::function<double(int)> seconds;
};

int rounds_at(int count)
{
    return count >= 100000 ? 5 : count >= 10000 ? 9 : 21;
}

/// Times each work at each count in interleaved rounds (each round starts at another work)
/// and prints the median cost per point, its ratio to the one at the first count, and the
/// ratio of the first work (the library's) to each other one.
void report(const char *title, const std::vector<Work> &works,
            const std::function<bool(int, int)> &runs_at = [](int, int) { return true; },
            const std::function<int(int)> &rounds = rounds_at, bool warm_up = true)
{
    std::printf("%s\n", title);
    std::map<std::pair<int, int>, double> per_point;
    const int n = int(works.size());
    for (const int count : COUNTS) {
        std::vector<std::vector<double>> samples(works.size());
        for (int w = 0; w < n && warm_up; ++w) {
            if (runs_at(w, count)) {
                works[w].seconds(count);
            }
        }
        for (int round = 0; round < rounds(count); ++round) {
            for (int k = 0; k < n; ++k) {
                const int w = (round + k) % n;
                if (runs_at(w, count)) {
                    samples[w].push_back(works[w].seconds(count));
                }
            }
        }
        for (int w = 0; w < n; ++w) {
            if (samples[w].empty()) {
                continue;
            }
            per_point[{w, count}] = bench::median_of(samples[w]) * 1e6 / count;
            std::printf("  %-52s %7d points: %9.3f us per point, %.2f x the cost per point at %d\n", works[w].name,
                        count, per_point[{w, count}], per_point[{w, count}] / per_point[{w, COUNTS[0]}], COUNTS[0]);
        }
        for (int w = 1; w < n; ++w) {
            if (per_point.count({0, count}) != 0 && per_point.count({w, count}) != 0) {
                std::printf("  ratio library / %s at %d points: %.2f\n", works[w].name, count,
                            per_point[{0, count}] / per_point[{w, count}]);
            }
        }
    }
    std::printf("\n");
}

gp_Pnt pnt(const ormund::Vec3 &p)
{
    return gp_Pnt(p.x, p.y, p.z);
}

/// The edges through @p points sharing consecutive vertices, as OCCT makes them.
TopoDS_Shape polygon_wire(const QList<ormund::Vec3> &points)
{
    BRepBuilderAPI_MakePolygon polygon;
    for (const ormund::Vec3 &p : points) {
        polygon.Add(pnt(p));
    }
    return polygon.Wire();
}

TopoDS_Shape joined_wire(const QList<ormund::Vec3> &points)
{
    BRepBuilderAPI_MakeWire wire;
    for (int i = 0; i + 1 < points.size(); ++i) {
        wire.Add(BRepBuilderAPI_MakeEdge(pnt(points.at(i)), pnt(points.at(i + 1))).Edge());
    }
    return wire.Wire();
}

/// The viewport's polyline edit set-up: entering the edit and drawing its frame.
[[gnu::noinline]] void polyline_edit_setup(tessaly::SolidViewport &viewport, const QString &id,
                                         const QList<ormund::Vec3> &points)
{
    viewport.set_polyline_edit(id, points, true);
    QCoreApplication::processEvents();
}

/// The bare work of the set-up: the polygon's wire shown with one display in the top layer
/// as the viewport shows it, with the vertex markers if @p markers, and one frame.
void bare_polyline_setup(const Handle(AIS_InteractiveContext) & context, const Handle(V3d_View) & view,
                                         const QList<ormund::Vec3> &points, bool markers,
                                         std::vector<Handle(AIS_Shape)> &shown)
{
    const Handle(AIS_Shape) wire = new AIS_Shape(polygon_wire(points));
    wire->SetColor(Quantity_NOC_WHITE);
    wire->SetWidth(3.0);
    wire->SetZLayer(Graphic3d_ZLayerId_Top);
    wire->Attributes()->SetAutoTriangulation(false);
    context->Display(wire, AIS_WireFrame, -1, Standard_False);
    shown.push_back(wire);
    if (markers) {
        BRep_Builder builder;
        TopoDS_Compound compound;
        builder.MakeCompound(compound);
        for (const ormund::Vec3 &p : points) {
            builder.Add(compound, BRepBuilderAPI_MakeVertex(pnt(p)).Vertex());
        }
        const Handle(AIS_Shape) vertices = new AIS_Shape(compound);
        vertices->SetColor(Quantity_NOC_WHITE);
        vertices->Attributes()->SetPointAspect(new Prs3d_PointAspect(Aspect_TOM_POINT, Quantity_NOC_WHITE, 9.0));
        vertices->SetInfiniteState(true);
        vertices->SetZLayer(Graphic3d_ZLayerId_Topmost);
        vertices->Attributes()->SetAutoTriangulation(false);
        context->Display(vertices, AIS_WireFrame, -1, Standard_False);
        shown.push_back(vertices);
    }
    view->Redraw();
    QCoreApplication::processEvents();
}

[[gnu::noinline]] void bare_wire_setup(const Handle(AIS_InteractiveContext) & context, const Handle(V3d_View) & view,
                                       const QList<ormund::Vec3> &points, std::vector<Handle(AIS_Shape)> &shown)
{
    bare_polyline_setup(context, view, points, false, shown);
}

[[gnu::noinline]] void bare_wire_and_markers_setup(const Handle(AIS_InteractiveContext) & context,
                                                   const Handle(V3d_View) & view, const QList<ormund::Vec3> &points,
                                                   std::vector<Handle(AIS_Shape)> &shown)
{
    bare_polyline_setup(context, view, points, true, shown);
}

QVariantMap polyline_dict(const QList<ormund::Vec3> &points)
{
    QVariantList list;
    list.reserve(points.size());
    for (const ormund::Vec3 &p : points) {
        list.append(QVariant(QVariantList{p.x, p.y, p.z}));
    }
    return {{QStringLiteral("points"), list}};
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    tessaly::SolidViewport viewport;
    viewport.resize(800, 600);
    // What the first show left pending is done before timing starts.
    if (!bench::show_bound(viewport, [&] { return !viewport.get_view()->Window().IsNull(); })) {
        return 1;
    }
    const Handle(AIS_InteractiveContext) context = viewport.get_context();
    const Handle(V3d_View) view = viewport.get_view();
    auto record = std::make_shared<ormund::ManagedShape>();
    record->shape_id = QStringLiteral("polyline");
    record->shape_type = ormund::ShapeType::POLYLINE;
    record->shape = polygon_wire({{0, 0, 0}, {1, 0, 0}});
    viewport.on_shape_created(record->shape_id, record);
    const QString id = record->shape_id;

    std::map<int, QList<ormund::Vec3>> points_at;
    for (const int count : COUNTS) {
        points_at[count] = zigzag(count);
    }
    const auto library_setup = [&](int n) {
        const double seconds = seconds_of([&] { polyline_edit_setup(viewport, id, points_at[n]); });
        viewport.set_polyline_edit(id, {}, false);
        QCoreApplication::processEvents();
        return seconds;
    };
    const auto bare_setup = [&](bool markers) {
        return [&, markers](int n) {
            std::vector<Handle(AIS_Shape)> shown;
            const double seconds =
                seconds_of([&] {
                    if (markers) {
                        bare_wire_and_markers_setup(context, view, points_at[n], shown);
                    } else {
                        bare_wire_setup(context, view, points_at[n], shown);
                    }
                });
            for (const Handle(AIS_Shape) &ais : shown) {
                context->Remove(ais, Standard_False);
            }
            view->Redraw();
            QCoreApplication::processEvents();
            return seconds;
        };
    };

    if (argc == 3 && std::strcmp(argv[1], "--once") == 0) {
        const int n = std::atoi(argv[2]);
        points_at[n] = zigzag(n);
        std::printf("set-up %.0f us, bare %.0f us, bare with the markers %.0f us (one run each, after one warm-up)\n",
                    (library_setup(n), library_setup(n)) * 1e6, (bare_setup(false)(n), bare_setup(false)(n)) * 1e6,
                    (bare_setup(true)(n), bare_setup(true)(n)) * 1e6);
        return 0;
    }

    report("Polyline wire (zigzag points):",
           {{"viewport polyline wire",
             [&](int n) { return seconds_of([&] { tessaly::viewport::polyline_wire(points_at[n]); }); }},
            {"BRepBuilderAPI_MakePolygon", [&](int n) { return seconds_of([&] { polygon_wire(points_at[n]); }); }},
            {"BRepBuilderAPI_MakeWire edge by edge",
             [&](int n) { return seconds_of([&] { joined_wire(points_at[n]); }); }}},
           [](int work, int count) { return work != 2 || count <= JOINED_LIMIT; });
    report("Polyline edit set-up (set_polyline_edit, until its frame is drawn):",
           {{"viewport set_polyline_edit", library_setup},
            {"bare MakePolygon wire + one display + one frame", bare_setup(false)},
            {"bare wire + one display + vertex markers + one frame", bare_setup(true)}});

    // Both shown at the same size, timed from the load until the rows are laid out.
    if (argc == 2 && std::strcmp(argv[1], "--wire") == 0) {
        return 0;
    }
    // One run each: the rows of 100 000 points take minutes.
    std::vector<std::pair<const char *, std::function<void(int)>>> rows{
        {"inspector set_shape of a polyline",
         [](int n) {
             const QVariantMap dict = polyline_dict(zigzag(n));
             tessaly::ShapeInspectorWidget inspector;
             inspector.resize(400, 900);
             inspector.show();
             QApplication::processEvents();
             inspector.set_shape(QStringLiteral("p"), ormund::ShapeType::POLYLINE, QStringLiteral("P"), dict);
             QApplication::processEvents();
             QApplication::processEvents(); // the rows are repainted from a zero timer
         }},
        {"bare rows built into a hidden window",
         [](int n) {
             // The fast way for Qt: the whole window is laid out and painted once.
             const QList<ormund::Vec3> points = zigzag(n);
             QScrollArea area;
             area.setWidgetResizable(true);
             auto *inner = new QWidget;
             auto *form = new QFormLayout(inner);
             form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
             form->setContentsMargins(0, 0, 0, 0);
             form->setVerticalSpacing(2);
             area.setWidget(inner);
             area.resize(400, 900);
             for (int i = 0; i < points.size(); ++i) {
                 auto *field = new QWidget;
                 auto *layout = new QHBoxLayout(field);
                 layout->setContentsMargins(0, 0, 0, 0);
                 layout->setSpacing(3);
                 const double values[] = {points.at(i).x, points.at(i).y, points.at(i).z};
                 const char *const letters[] = {"X", "Y", "Z"};
                 for (int axis = 0; axis < 3; ++axis) {
                     auto *spin = new QDoubleSpinBox;
                     spin->setRange(-100000.0, 100000.0);
                     spin->setDecimals(3);
                     spin->setMinimumWidth(70);
                     spin->setValue(values[axis]);
                     QObject::connect(spin, &QDoubleSpinBox::editingFinished, &area, [] {});
                     layout->addWidget(new QLabel(QString::fromLatin1(letters[axis])));
                     layout->addWidget(spin, 1);
                 }
                 form->addRow(QStringLiteral("Pt %1:").arg(i), field);
             }
             area.show();
             QApplication::processEvents();
         }},
    };
    std::vector<Work> timed_rows;
    for (const auto &[name, body] : rows) {
        timed_rows.push_back({name, [body = body](int n) { return seconds_of([&] { body(n); }); }});
    }
    report(
        "Inspector point rows (shown, until laid out and painted):", timed_rows, [](int, int) { return true; },
        [](int) { return 1; }, false);
    return 0;
}
