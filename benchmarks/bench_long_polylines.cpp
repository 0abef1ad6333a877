// Cost per point of long polylines: the viewport's polyline wire, beside the bare OCCT work
// it stands on (one edge per segment added to a wire) and BRepBuilderAPI_MakeWire joining
// the same edges one by one; and the shape inspector loading a polyline's point rows,
// beside bare Qt building the same rows into a form. Each figure at 1 000, 10 000 and
// 100 000 points, with the ratio of the cost per point to the one at 1 000 points.

#include <tessaly/widgets/shape_inspector.h>
#include <tessaly/widgets/solid_viewport_maths_p.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Wire.hxx>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

#include <cstdio>
#include <functional>
#include <map>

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

/// Prints the cost per point of each named work at each count, the ratio to its cost at the
/// first count, and the ratio of the library's cost to each bare one.
void report(const char *title, const std::vector<std::pair<const char *, std::function<void(int)>>> &works,
            const std::function<bool(int, int)> &runs_at = [](int, int) { return true; })
{
    std::printf("%s\n", title);
    std::map<std::pair<int, int>, double> per_point;
    for (const int count : COUNTS) {
        for (int w = 0; w < int(works.size()); ++w) {
            if (!runs_at(w, count)) {
                continue;
            }
            const double seconds = seconds_of([&] { works[w].second(count); });
            per_point[{w, count}] = seconds * 1e6 / count;
            std::printf("  %-40s %7d points: %9.3f us per point, %.2f x the cost per point at %d\n", works[w].first,
                        count, per_point[{w, count}], per_point[{w, count}] / per_point[{w, COUNTS[0]}], COUNTS[0]);
        }
        for (int w = 1; w < int(works.size()); ++w) {
            if (per_point.count({0, count}) != 0 && per_point.count({w, count}) != 0) {
                std::printf("  ratio library / %s at %d points: %.2f\n", works[w].first, count,
                            per_point[{0, count}] / per_point[{w, count}]);
            }
        }
    }
    std::printf("\n");
}

TopoDS_Shape bare_wire(const QList<ormund::Vec3> &points)
{
    BRep_Builder builder;
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    for (int i = 0; i + 1 < points.size(); ++i) {
        const ormund::Vec3 &a = points.at(i);
        const ormund::Vec3 &b = points.at(i + 1);
        builder.Add(wire, BRepBuilderAPI_MakeEdge(gp_Pnt(a.x, a.y, a.z), gp_Pnt(b.x, b.y, b.z)).Edge());
    }
    return wire;
}

TopoDS_Shape joined_wire(const QList<ormund::Vec3> &points)
{
    BRepBuilderAPI_MakeWire wire;
    for (int i = 0; i + 1 < points.size(); ++i) {
        const ormund::Vec3 &a = points.at(i);
        const ormund::Vec3 &b = points.at(i + 1);
        wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(a.x, a.y, a.z), gp_Pnt(b.x, b.y, b.z)).Edge());
    }
    return wire.Wire();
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

    std::vector<std::pair<const char *, std::function<void(int)>>> wires{
        {"viewport polyline wire", [](int n) { tessaly::viewport::polyline_wire(zigzag(n)); }},
        {"bare edges added to a wire", [](int n) { bare_wire(zigzag(n)); }},
        {"BRepBuilderAPI_MakeWire edge by edge", [](int n) { joined_wire(zigzag(n)); }},
    };
    report("Polyline wire (zigzag points):", wires,
           [](int work, int count) { return work != 2 || count <= JOINED_LIMIT; });

    // Both shown at the same size, timed from the load until the rows are laid out.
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
    report("Inspector point rows (shown, until laid out and painted):", rows);
    return 0;
}
