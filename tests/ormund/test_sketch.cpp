// Plane geometry, figure builders, grids and snapping of the sketch services.
#include <ormund/services/sketch_grid_service.h>
#include <ormund/services/sketch_service.h>

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Curve.hxx>
#include <Graphic3d_Camera.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <QTest>

#include "shape_measures.h"

#include <cmath>
#include <limits>

using namespace ormund;
using ormund::testing::area;
using ormund::testing::count;
using ormund::testing::length;

namespace {

// Besides being bad input, it tests the helpers' own logic: a result of NaN must fail a
// comparison, not slip through it.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Sets the origin and normal and leaves the other properties at their defaults. The normal is
// taken as given, without scaling to length 1, so the tests can pass long, zero or NaN normals.
PlaneProperties plane(Vec3 origin, Vec3 normal)
{
    PlaneProperties p;
    p.origin_x = origin.x;
    p.origin_y = origin.y;
    p.origin_z = origin.z;
    p.normal_x = normal.x;
    p.normal_y = normal.y;
    p.normal_z = normal.z;
    return p;
}

const PlaneProperties XY = plane({0, 0, 0}, {0, 0, 1});
// A tilted plane away from the origin.
const PlaneProperties TILTED = plane({5, -3, 2}, {1, 2, 2});

gp_Vec vec(const Vec3 &v)
{
    return {v.x, v.y, v.z};
}

// A NaN on either side makes the difference NaN and the answer false, so a broken result cannot
// pass as close.
bool close(double a, double b, double tolerance = 1e-9)
{
    return std::abs(a - b) <= tolerance;
}

// The tolerance holds for each component, not for the distance between the two points.
bool close(const Vec3 &a, const Vec3 &b, double tolerance = 1e-9)
{
    return close(a.x, b.x, tolerance) && close(a.y, b.y, tolerance) && close(a.z, b.z, tolerance);
}

// The model point of (u, v) on the plane, from the service's own axes.
gp_Pnt model_point(const SketchService &service, const PlaneProperties &p, double u, double v)
{
    // Starts at the plane's origin and goes u along the first axis and v along the second: on XY,
    // (2, 3) becomes the point (2, 3, 0).
    const auto [u_axis, v_axis] = service.plane_local_axes(p);
    return gp_Pnt(p.origin_x, p.origin_y, p.origin_z).Translated(vec(u_axis) * u + vec(v_axis) * v);
}

// The (u, v) of a model point on the plane.
QPointF plane_point(const SketchService &service, const PlaneProperties &p, const gp_Pnt &point)
{
    // Inverse of model_point. Plain dot products suffice because the axes are orthogonal and of
    // length 1. An offset along the normal is lost here, so tests that care about it also call
    // distance_to_plane.
    const auto [u_axis, v_axis] = service.plane_local_axes(p);
    const gp_Vec offset(gp_Pnt(p.origin_x, p.origin_y, p.origin_z), point);
    return {offset.Dot(vec(u_axis)), offset.Dot(vec(v_axis))};
}

double distance_to_plane(const PlaneProperties &p, const gp_Pnt &point)
{
    // The normal need not have length 1: that of TILTED, (1, 2, 2), has length 3 and would triple
    // the distance if used as it is.
    const gp_Vec n = gp_Vec(p.normal_x, p.normal_y, p.normal_z).Normalized();
    return std::abs(gp_Vec(gp_Pnt(p.origin_x, p.origin_y, p.origin_z), point).Dot(n));
}

Handle(Graphic3d_Camera) camera(bool orthographic, const gp_Pnt &eye, const gp_Pnt &center, const gp_Dir &up)
{
    Handle(Graphic3d_Camera) cam = new Graphic3d_Camera();
    cam->SetProjectionType(orthographic ? Graphic3d_Camera::Projection_Orthographic
                                        : Graphic3d_Camera::Projection_Perspective);
    // The same 640 by 480 as the window size in the pixel tests; with another ratio, x would be
    // scaled differently on the way out and on the way back.
    cam->SetAspect(640.0 / 480.0);
    cam->SetScale(200.0); // before the eye: in perspective the scale moves the eye
    cam->SetEyeAndCenter(eye, center);
    cam->SetUp(up);
    // A perspective camera accepts only a positive near distance.
    cam->SetZRange(1.0, 1000.0);
    return cam;
}

} // namespace

// The data tables carry these types as columns, which needs them known to Qt's meta-type system.
Q_DECLARE_METATYPE(ormund::PlaneProperties)
Q_DECLARE_METATYPE(TopoDS_Shape)
Q_DECLARE_METATYPE(TopAbs_ShapeEnum)

class TestSketch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void up_vector_data();
    void up_vector();
    void local_axes_data();
    void local_axes();
    void pixel_round_trip_data();
    void pixel_round_trip();
    void pixel_without_point();
    void figures_data();
    void figures();
    void degenerate_figures_data();
    void degenerate_figures();
    void figures_lie_on_the_plane();
    void arc_passes_through_its_points();
    void grids_data();
    void grids();
    void grid_lines_on_the_plane();
    void snap_data();
    void snap();
};

void TestSketch::up_vector_data()
{
    QTest::addColumn<Vec3>("normal");
    QTest::addColumn<Vec3>("up");
    // The expected values follow one rule: the z axis projected into the plane and scaled to
    // length 1, or the y axis when the normal runs along z. For (1, 0, 1) the projection is (-0.5,
    // 0, 0.5), which scales to (-h, 0, h) with h about 0.707.
    const double h = std::sqrt(0.5);
    QTest::newRow("+z") << Vec3{0, 0, 1} << Vec3{0, 1, 0};
    // Looking from below keeps y as up; the difference between the two sides appears in the u
    // axis, see local_axes_data.
    QTest::newRow("-z") << Vec3{0, 0, -1} << Vec3{0, 1, 0};
    QTest::newRow("long +z") << Vec3{0, 0, 5} << Vec3{0, 1, 0};
    QTest::newRow("+y") << Vec3{0, 1, 0} << Vec3{0, 0, 1};
    QTest::newRow("-y") << Vec3{0, -1, 0} << Vec3{0, 0, 1};
    QTest::newRow("+x") << Vec3{1, 0, 0} << Vec3{0, 0, 1};
    QTest::newRow("x and z") << Vec3{1, 0, 1} << Vec3{-h, 0, h};
    QTest::newRow("zero normal is +z") << Vec3{0, 0, 0} << Vec3{0, 1, 0};
    // One component that is not a number spoils the whole normal, so the usable z is not taken on
    // its own; the result is that of the default.
    QTest::newRow("nan normal is +z") << Vec3{NaN, 0, 1} << Vec3{0, 1, 0};
    // Components whose squares overflow or underflow still give their direction.
    QTest::newRow("huge +x") << Vec3{1e200, 0, 0} << Vec3{0, 0, 1};
    QTest::newRow("huge -z") << Vec3{0, 0, -1e300} << Vec3{0, 1, 0};
    QTest::newRow("huge x and z") << Vec3{1e300, 0, 1e300} << Vec3{-h, 0, h};
    // Squared, 1e-300 becomes 0, so a plain length would take this for the zero normal and answer
    // (0, 1, 0).
    QTest::newRow("tiny x and z") << Vec3{1e-300, 0, 1e-300} << Vec3{-h, 0, h};
}

void TestSketch::up_vector()
{
    QFETCH(Vec3, normal);
    QFETCH(Vec3, up);
    const Vec3 result = SketchService().up_vector_for_normal(normal.x, normal.y, normal.z);
    // On failure the message shows the vector that came back, which the bare comparison would not.
    QVERIFY2(close(result, up), qPrintable(QStringLiteral("%1 %2 %3").arg(result.x).arg(result.y).arg(result.z)));
}

void TestSketch::local_axes_data()
{
    QTest::addColumn<PlaneProperties>("props");
    QTest::addColumn<Vec3>("u");
    QTest::addColumn<Vec3>("v");
    // The u axis is v crossed with the normal: (0, 1, 0) x (0, 0, 1) = (1, 0, 0). Turning the
    // normal round therefore flips u and keeps v, as the pairs of rows below show.
    QTest::newRow("xy") << XY << Vec3{1, 0, 0} << Vec3{0, 1, 0};
    QTest::newRow("xy from below") << plane({0, 0, 0}, {0, 0, -1}) << Vec3{-1, 0, 0} << Vec3{0, 1, 0};
    QTest::newRow("xz, normal -y") << plane({0, 0, 0}, {0, -1, 0}) << Vec3{1, 0, 0} << Vec3{0, 0, 1};
    QTest::newRow("xz, normal +y") << plane({0, 0, 0}, {0, 1, 0}) << Vec3{-1, 0, 0} << Vec3{0, 0, 1};
    // The origin is away from zero on purpose: it must not enter the axes, which are directions.
    QTest::newRow("yz") << plane({1, 2, 3}, {1, 0, 0}) << Vec3{0, 1, 0} << Vec3{0, 0, 1};
    // Only the frame's properties are checked for the tilted plane (no expected axes).
    QTest::newRow("tilted") << TILTED << Vec3{} << Vec3{};
}

void TestSketch::local_axes()
{
    QFETCH(PlaneProperties, props);
    QFETCH(Vec3, u);
    QFETCH(Vec3, v);
    const SketchService service;
    const auto [u_axis, v_axis] = service.plane_local_axes(props);
    // A zero vector can be no axis, so it serves as the mark for a row without expected values.
    if (u != Vec3{}) {
        QVERIFY(close(u_axis, u));
        QVERIFY(close(v_axis, v));
    }
    // Unit, orthogonal and right-handed with the normal; v is the view's up.
    const gp_Vec gu = vec(u_axis);
    const gp_Vec gv = vec(v_axis);
    const gp_Vec n = gp_Vec(props.normal_x, props.normal_y, props.normal_z).Normalized();
    QVERIFY(close(gu.Magnitude(), 1.0));
    QVERIFY(close(gv.Magnitude(), 1.0));
    QVERIFY(close(gu.Dot(gv), 0.0));
    // The order of the product matters: a left-handed pair would give the opposite of the normal,
    // and sketches would come out mirrored.
    QVERIFY(gu.Crossed(gv).IsEqual(n, 1e-9, 1e-9));
    QVERIFY(close(service.up_vector_for_normal(props.normal_x, props.normal_y, props.normal_z), v_axis));
}

void TestSketch::pixel_round_trip_data()
{
    QTest::addColumn<bool>("orthographic");
    QTest::addColumn<PlaneProperties>("props");
    QTest::addColumn<QPointF>("uv");
    // The same points run through both projections, since the line of sight through a pixel is
    // parallel to the view direction in one and starts at the eye in the other.
    for (const bool ortho : {true, false}) {
        const char *projection = ortho ? "orthographic" : "perspective";
        QTest::addRow("%s xy origin", projection) << ortho << XY << QPointF(0, 0);
        QTest::addRow("%s xy point", projection) << ortho << XY << QPointF(37.5, -12.25);
        QTest::addRow("%s tilted", projection) << ortho << TILTED << QPointF(-20, 14);
        // The camera targets z = 0 and this plane lies at z = -30, so taking the depth of the
        // target in place of a true intersection would miss the point.
        QTest::addRow("%s plane behind the target", projection)
            << ortho << plane({0, 0, -30}, {0, 0, 1}) << QPointF(8, 9);
    }
}

void TestSketch::pixel_round_trip()
{
    QFETCH(bool, orthographic);
    QFETCH(PlaneProperties, props);
    QFETCH(QPointF, uv);
    const SketchService service;
    // The eye stands off to the side, so the plane is seen at a slant and errors in depth move the
    // result sideways, where the test can see them.
    const Handle(Graphic3d_Camera) cam = camera(orthographic, gp_Pnt(40, -60, 150), gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0));
    const int width = 640;
    const int height = 480;

    // Project the model point to a (fractional) pixel, then back onto the plane.
    const gp_Pnt ndc = cam->Project(model_point(service, props, uv.x(), uv.y()));
    // Projected coordinates run from -1 to 1 across the window: 0 gives x = 320.
    const double x = (ndc.X() + 1.0) * width / 2.0;
    // Pixel rows count downwards while projected y points up, hence the flip. Counting from height
    // - 1 puts -1 at row 479 and 0 at row 239, and the function under test has to use the same
    // convention.
    const double y = height - 1 - (ndc.Y() + 1.0) * height / 2.0;
    const std::optional<QPointF> back = project_pixel_to_plane(cam, width, height, x, y, props);
    QVERIFY(back);
    // Checked to 1e-6, which is possible because the pixel was not rounded to a whole number.
    QVERIFY2(close(back->x(), uv.x(), 1e-6) && close(back->y(), uv.y(), 1e-6),
             qPrintable(QStringLiteral("%1, %2").arg(back->x()).arg(back->y())));
}

void TestSketch::pixel_without_point()
{
    // Looks straight down on XY from z = 100. XY can be hit from here, so the refusals in the
    // calls that pass XY come from the bad argument.
    const Handle(Graphic3d_Camera) ortho = camera(true, gp_Pnt(0, 0, 100), gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0));
    // Looking along the plane: no intersection.
    QVERIFY(!project_pixel_to_plane(ortho, 640, 480, 320, 240, plane({0, 0, 0}, {1, 0, 0})));
    // A window without area, a null camera, a pixel that is not a number.
    QVERIFY(!project_pixel_to_plane(ortho, 0, 480, 0, 0, XY));
    // A null handle must be noticed before the camera is used.
    QVERIFY(!project_pixel_to_plane(Handle(Graphic3d_Camera)(), 640, 480, 0, 0, XY));
    QVERIFY(!project_pixel_to_plane(ortho, 640, 480, NaN, 0, XY));
    // A perspective camera looking away from the plane.
    const Handle(Graphic3d_Camera) persp = camera(false, gp_Pnt(0, 0, 100), gp_Pnt(0, 0, 200), gp_Dir(0, 1, 0));
    // The eye is at z = 100 and looks towards z = 200. The line of sight, prolonged backwards,
    // does meet the plane at z = 0, but a point behind the eye is not what the user sees.
    QVERIFY(!project_pixel_to_plane(persp, 640, 480, 320, 240, XY));
    // No view: none, without a throw.
    QVERIFY(!SketchService().screen_to_plane_coords(Handle(V3d_View)(), XY, 10, 10));
}

void TestSketch::figures_data()
{
    // The shapes are built here, while the table is filled, so a builder that throws fails in this
    // function and not in the row that names it.
    QTest::addColumn<TopoDS_Shape>("shape");
    QTest::addColumn<TopAbs_ShapeEnum>("type");
    QTest::addColumn<int>("edges");
    QTest::addColumn<double>("area"); // of a face; 0 for none
    QTest::addColumn<double>("length"); // of the outline

    const SketchService s;
    // Sides of 3 and 4 give the length of 5.
    QTest::newRow("line") << s.create_line_on_plane(XY, {1, 2}, {4, 6}) << TopAbs_EDGE << 1 << 0.0 << 5.0;
    // The arguments are a corner, then width and height: 2 * (3 + 4) = 14 for the outline and 3 *
    // 4 = 12 for the filled area in the next row.
    QTest::newRow("rectangle") << s.create_rectangle_on_plane(XY, -1, -2, 3, 4) << TopAbs_WIRE << 4 << 0.0 << 14.0;
    QTest::newRow("filled rectangle") << s.create_rectangle_on_plane(XY, -1, -2, 3, 4, true) << TopAbs_FACE << 4 << 12.0
                                      << 14.0;
    // At radius 2 the circumference and the area are the same number, 4 pi. The outline is one
    // closed edge.
    QTest::newRow("circle") << s.create_circle_on_plane(XY, 1, 1, 2) << TopAbs_WIRE << 1 << 0.0 << 4 * M_PI;
    QTest::newRow("filled circle") << s.create_circle_on_plane(TILTED, 1, 1, 2, true) << TopAbs_FACE << 1 << 4 * M_PI
                                   << 4 * M_PI;
    // Start, middle and end lie on the unit circle, so half of it is pi long.
    QTest::newRow("half-circle arc") << s.create_arc_on_plane(XY, {-1, 0}, {0, 1}, {1, 0}) << TopAbs_EDGE << 1 << 0.0
                                     << M_PI;
    QTest::newRow("open polyline") << s.create_polyline_on_plane(XY, {{0, 0}, {3, 0}, {3, 4}}) << TopAbs_WIRE << 2
                                   << 0.0 << 7.0;
    // Five points with two repeats leave three corners and two edges; an edge between equal points
    // would have no length.
    QTest::newRow("repeated points count once")
        << s.create_polyline_on_plane(XY, {{0, 0}, {0, 0}, {3, 0}, {3, 0}, {3, 4}}) << TopAbs_WIRE << 2 << 0.0 << 7.0;
    // The closing edge from (3, 4) back to (0, 0) adds 5 to the 7 of the open line.
    QTest::newRow("closed polyline") << s.create_polyline_on_plane(XY, {{0, 0}, {3, 0}, {3, 4}}, true) << TopAbs_WIRE
                                     << 3 << 0.0 << 12.0;
    // The last point already closes the outline, so no further edge of length 0 may be added.
    QTest::newRow("closed polyline ending on its start")
        << s.create_polyline_on_plane(XY, {{0, 0}, {3, 0}, {3, 4}, {0, 0}}, true) << TopAbs_WIRE << 3 << 0.0 << 12.0;
    QTest::newRow("closed filled polyline")
        << s.create_polyline_on_plane(XY, {{0, 0}, {3, 0}, {3, 4}}, true, true) << TopAbs_FACE << 3 << 6.0 << 12.0;
    // Filling needs a closed outline, so the request to fill is dropped and the wire is still
    // delivered.
    QTest::newRow("filled open polyline stays a wire")
        << s.create_polyline_on_plane(XY, {{0, 0}, {3, 0}, {3, 4}}, false, true) << TopAbs_WIRE << 2 << 0.0 << 7.0;
    // Closing would lay a second edge back over the first, so one edge of length 3 remains
    // although both flags are set.
    QTest::newRow("closed two-point polyline stays open")
        << s.create_polyline_on_plane(XY, {{0, 0}, {3, 0}}, true, true) << TopAbs_WIRE << 1 << 0.0 << 3.0;
    // The outline goes 1 + 1 forward and 2 back on one line: 4 long with three edges, but it
    // encloses nothing that a face could cover.
    QTest::newRow("filled outline without area stays a wire")
        << s.create_polyline_on_plane(XY, {{0, 0}, {1, 0}, {2, 0}}, true, true) << TopAbs_WIRE << 3 << 0.0 << 4.0;
}

void TestSketch::figures()
{
    QFETCH(TopoDS_Shape, shape);
    QFETCH(TopAbs_ShapeEnum, type);
    QFETCH(int, edges);
    // These locals hide the measuring functions of the same names, which is why the calls below
    // are written with a leading ::.
    QFETCH(double, area);
    QFETCH(double, length);
    QVERIFY(!shape.IsNull());
    QCOMPARE(shape.ShapeType(), type);
    QCOMPARE(count(shape, TopAbs_EDGE), edges);
    // The area is compared for faces; edges and wires carry 0 in that column as a placeholder.
    if (type == TopAbs_FACE)
        QVERIFY2(close(::area(shape), area, 1e-6), qPrintable(QString::number(::area(shape))));
    QVERIFY2(close(::length(shape), length, 1e-6), qPrintable(QString::number(::length(shape))));
}

// Here the builders must answer with a null shape, and do so without throwing, as the calls
// already run while the table is being filled.
void TestSketch::degenerate_figures_data()
{
    QTest::addColumn<TopoDS_Shape>("shape");
    const SketchService s;
    QTest::newRow("line of one point") << s.create_line_on_plane(XY, {2, 3}, {2, 3});
    // The ends are 1e-8 apart, below OCCT's confusion distance of 1e-7, within which two points
    // count as one.
    QTest::newRow("line shorter than the confusion") << s.create_line_on_plane(XY, {2, 3}, {2, 3 + 1e-8});
    QTest::newRow("line to nan") << s.create_line_on_plane(XY, {0, 0}, {NaN, 1});
    QTest::newRow("rectangle without width") << s.create_rectangle_on_plane(XY, 0, 0, 0, 5, true);
    // A negative size is refused, not turned into a rectangle on the other side of the corner.
    QTest::newRow("rectangle of negative height") << s.create_rectangle_on_plane(XY, 0, 0, 5, -1);
    QTest::newRow("rectangle of infinite width")
        << s.create_rectangle_on_plane(XY, 0, 0, std::numeric_limits<double>::infinity(), 1);
    QTest::newRow("circle of radius 0") << s.create_circle_on_plane(XY, 0, 0, 0, true);
    QTest::newRow("circle of negative radius") << s.create_circle_on_plane(XY, 0, 0, -2);
    // With start and end in one place, two distinct points remain, and endless circles pass
    // through two points.
    QTest::newRow("arc ending at its start") << s.create_arc_on_plane(XY, {0, 0}, {1, 1}, {0, 0});
    QTest::newRow("arc with coincident start and middle") << s.create_arc_on_plane(XY, {0, 0}, {0, 0}, {2, 0});
    QTest::newRow("arc of collinear points") << s.create_arc_on_plane(XY, {0, 0}, {1, 1}, {2, 2});
    // The middle lies on the line but beyond the end, so a check that looks only for a middle
    // between the ends would miss it.
    QTest::newRow("arc of collinear points, middle outside") << s.create_arc_on_plane(TILTED, {0, 0}, {3, 0}, {1, 0});
    QTest::newRow("polyline of no points") << s.create_polyline_on_plane(XY, {});
    QTest::newRow("polyline of one point") << s.create_polyline_on_plane(XY, {{1, 1}}, true, true);
    // Three points that collapse to one: the count has to be taken after repeats are dropped.
    QTest::newRow("polyline of one repeated point") << s.create_polyline_on_plane(XY, {{1, 1}, {1, 1}, {1, 1}}, true);
    // One bad point rejects the whole polyline; leaving it out would join its neighbours by an
    // edge nobody drew.
    QTest::newRow("polyline with nan") << s.create_polyline_on_plane(XY, {{0, 0}, {NaN, 1}, {2, 2}});
}

void TestSketch::degenerate_figures()
{
    QFETCH(TopoDS_Shape, shape);
    QVERIFY(shape.IsNull());
}

void TestSketch::figures_lie_on_the_plane()
{
    const SketchService s;
    const TopoDS_Shape rect = s.create_rectangle_on_plane(TILTED, 2, 3, 4, 5, true);
    QVERIFY(!rect.IsNull());
    QList<QPointF> corners;
    // The explorer reaches a corner through each edge that ends there, so corners holds repeats.
    // The test therefore asks whether an expected corner is contained and does not compare sizes.
    for (TopExp_Explorer it(rect, TopAbs_VERTEX); it.More(); it.Next()) {
        const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(it.Current()));
        QVERIFY(distance_to_plane(TILTED, p) < 1e-9);
        const QPointF uv = plane_point(s, TILTED, p);
        // Rounds to six decimals to remove the noise from the tilted axes before points are
        // compared.
        corners.append(QPointF(std::round(uv.x() * 1e6) / 1e6, std::round(uv.y() * 1e6) / 1e6));
    }
    // Corner (2, 3) with width 4 and height 5 reaches to 2 + 4 = 6 and 3 + 5 = 8.
    for (const QPointF &expected : {QPointF(2, 3), QPointF(6, 3), QPointF(6, 8), QPointF(2, 8)})
        QVERIFY(corners.contains(expected));
}

void TestSketch::arc_passes_through_its_points()
{
    const SketchService s;
    const QPointF start(0, 0), mid(3, 1), end(5, -2);
    const TopoDS_Shape arc = s.create_arc_on_plane(TILTED, start, mid, end);
    QVERIFY(!arc.IsNull());
    TopoDS_Vertex first, last;
    // The first vertex is the one at the start of the edge, so the two checks below also fix the
    // direction in which the arc runs.
    TopExp::Vertices(TopoDS::Edge(arc), first, last);
    QVERIFY(BRep_Tool::Pnt(first).Distance(model_point(s, TILTED, start.x(), start.y())) < 1e-7);
    QVERIFY(BRep_Tool::Pnt(last).Distance(model_point(s, TILTED, end.x(), end.y())) < 1e-7);
    // Along the arc, not the other way round the circle: the middle point is at the
    // curve's parameter between the ends.
    double a = 0, b = 0;
    // Fills a and b with the parameters of the two ends, which limit the search to the arc and
    // leave out the rest of the circle.
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(arc), a, b);
    const gp_Pnt m = model_point(s, TILTED, mid.x(), mid.y());
    bool passes = false;
    // The circle through these points has a radius of about 2.79 and a circumference of about
    // 17.5, so the samples lie less than 0.002 apart, well inside the 0.01 allowed.
    for (int i = 0; i <= 10000 && !passes; ++i)
        passes = curve->Value(a + (b - a) * i / 10000.0).Distance(m) < 1e-2;
    QVERIFY(passes);
}

void TestSketch::grids_data()
{
    QTest::addColumn<bool>("major");
    QTest::addColumn<double>("spacing");
    // Used by the major grid alone, so minor rows leave it at 0.
    QTest::addColumn<int>("factor");
    QTest::addColumn<double>("extent");
    QTest::addColumn<int>("edges"); // -1: no grid
    QTest::addColumn<double>("reach"); // half-width of the grid's square

    // Five lines on either side of the centre line make 11 in each direction, 22 together.
    QTest::newRow("minor 10 of 50") << false << 10.0 << 0 << 50.0 << 22 << 50.0;
    // One step of 30 fits on either side, giving 3 lines in each direction; they still run the
    // full 50, so the reach is the extent and not 30.
    QTest::newRow("minor, extent not a multiple") << false << 30.0 << 0 << 50.0 << 6 << 50.0;
    // No step fits, but the two lines through the origin remain.
    QTest::newRow("minor wider than the extent") << false << 80.0 << 0 << 50.0 << 2 << 50.0;
    QTest::newRow("minor default extent") << false << 10.0 << 0 << 500.0 << 202 << 500.0;
    // Major lines stand 10 * 5 = 50 apart, so they fall at -50, 0 and 50.
    QTest::newRow("major 10 x 5 of 50") << true << 10.0 << 5 << 50.0 << 6 << 50.0;
    QTest::newRow("major factor 1 is the minor grid") << true << 10.0 << 1 << 50.0 << 22 << 50.0;
    QTest::newRow("spacing 0") << false << 0.0 << 0 << 50.0 << -1 << 0.0;
    QTest::newRow("negative spacing") << true << -10.0 << 5 << 50.0 << -1 << 0.0;
    QTest::newRow("nan spacing") << false << NaN << 0 << 50.0 << -1 << 0.0;
    QTest::newRow("extent 0") << false << 10.0 << 0 << 0.0 << -1 << 0.0;
    QTest::newRow("major factor 0") << true << 10.0 << 0 << 50.0 << -1 << 0.0;
    // 500 / 0.5 = 1000 lines on either side, thus 2 * 2001 = 4002 edges, the largest number in
    // this table.
    QTest::newRow("densest full grid") << false << 0.5 << 0 << 500.0 << 4002 << 500.0;
    // The smallest spacing the sketch toolbar offers still gives a grid, around the origin.
    QTest::newRow("too dense keeps the lines near the origin") << false << 0.1 << 0 << 500.0 << 4002 << 100.0;
    // The step is 0.01 * 5 = 0.05. Of the 10000 lines that would fit on either side, the nearest
    // 1000 are kept, and the square shrinks to 1000 * 0.05 = 50 so that it stays evenly filled.
    QTest::newRow("too dense major") << true << 0.01 << 5 << 500.0 << 4002 << 50.0;
    QTest::newRow("huge extent") << false << 10.0 << 0 << 1e12 << 4002 << 10000.0;
    // Unlike a huge extent, an infinite one is not cut down but refused.
    QTest::newRow("infinite extent") << false << 10.0 << 0 << std::numeric_limits<double>::infinity() << -1 << 0.0;
}

void TestSketch::grids()
{
    QFETCH(bool, major);
    QFETCH(double, spacing);
    QFETCH(int, factor);
    QFETCH(double, extent);
    QFETCH(int, edges);
    QFETCH(double, reach);
    const SketchGridService grid(std::make_shared<SketchService>());
    const TopoDS_Shape shape =
        major ? grid.create_major_grid(XY, spacing, factor, extent) : grid.create_minor_grid(XY, spacing, extent);
    // A negative count marks the rows without a grid; the measurements below would need a shape.
    if (edges < 0) {
        QVERIFY(shape.IsNull());
        return;
    }
    QVERIFY(!shape.IsNull());
    QCOMPARE(shape.ShapeType(), TopAbs_COMPOUND);
    QCOMPARE(count(shape, TopAbs_EDGE), edges);
    Bnd_Box box;
    BRepBndLib::Add(shape, box, false);
    double x0, y0, z0, x1, y1, z1;
    // Bnd_Box widens the values it returns by a gap, which collects the tolerances of edges and
    // vertices. Setting it to 0 leaves the extent of the lines themselves.
    box.SetGap(0.0);
    box.Get(x0, y0, z0, x1, y1, z1);
    // Both directions are checked on both sides, so a grid that is off centre or lacks one family
    // of lines fails.
    QVERIFY2(close(x0, -reach, 1e-6) && close(x1, reach, 1e-6) && close(y0, -reach, 1e-6) && close(y1, reach, 1e-6),
             qPrintable(QStringLiteral("%1 .. %2").arg(x0).arg(x1)));
}

void TestSketch::grid_lines_on_the_plane()
{
    const auto service = std::make_shared<SketchService>();
    const SketchGridService grid(service);
    QCOMPARE(grid.sketch_service(), std::shared_ptr<const SketchService>(service));
    // Without a service given, the grid must supply one of its own; snap relies on this
    // constructor too.
    QVERIFY(SketchGridService(nullptr).sketch_service());

    // Lines stand 4 * 5 = 20 apart, and one step fits into 25 on either side.
    const TopoDS_Shape shape = grid.create_major_grid(TILTED, 4.0, 5, 25.0);
    QCOMPARE(count(shape, TopAbs_EDGE), 6);
    // Lines at u or v = -20, 0, 20, each from -25 to 25.
    for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next()) {
        TopoDS_Vertex a, b;
        TopExp::Vertices(TopoDS::Edge(it.Current()), a, b);
        const QPointF pa = plane_point(*service, TILTED, BRep_Tool::Pnt(a));
        const QPointF pb = plane_point(*service, TILTED, BRep_Tool::Pnt(b));
        QVERIFY(distance_to_plane(TILTED, BRep_Tool::Pnt(a)) < 1e-9);
        // Lines of both families come mixed, so the coordinate shared by the two ends tells which
        // family a line belongs to. The other coordinate must then span 50.
        const bool constant_u = close(pa.x(), pb.x(), 1e-9);
        const double position = constant_u ? pa.x() : pa.y();
        QVERIFY(close(std::abs(position), 20.0, 1e-9) || close(position, 0.0, 1e-9));
        QVERIFY(close(std::abs((constant_u ? pb.y() : pb.x()) - (constant_u ? pa.y() : pa.x())), 50.0, 1e-9));
    }
}

void TestSketch::snap_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("spacing");
    QTest::addColumn<QPointF>("snapped");
    QTest::newRow("nearest multiple") << QPointF(12, 17) << 10.0 << QPointF(10, 20);
    // 15 / 10 = 1.5 and 25 / 10 = 2.5 both round to 2, hence 20 twice. Rounding halves away from
    // zero would give 30 for the second.
    QTest::newRow("ties go to the even multiple") << QPointF(15, 25) << 10.0 << QPointF(20, 20);
    QTest::newRow("negative") << QPointF(-12, -18) << 10.0 << QPointF(-10, -20);
    // 3.3 / 2.5 = 1.32 rounds to 1 and 7.7 / 2.5 = 3.08 rounds to 3, giving 2.5 and 7.5.
    QTest::newRow("fractional spacing") << QPointF(3.3, 7.7) << 2.5 << QPointF(2.5, 7.5);
    // Rounding -0.2 gives negative zero, which would be displayed as "-0".
    QTest::newRow("small negatives snap to +0") << QPointF(-2, -3) << 10.0 << QPointF(0, 0);
    QTest::newRow("on the grid") << QPointF(30, -40) << 10.0 << QPointF(30, -40);
    QTest::newRow("spacing 0 leaves the point") << QPointF(3.3, 7.7) << 0.0 << QPointF(3.3, 7.7);
    QTest::newRow("negative spacing leaves the point") << QPointF(3.3, 7.7) << -5.0 << QPointF(3.3, 7.7);
    // NaN fails a test such as "spacing <= 0" as well, so it needs a condition that it cannot slip
    // past.
    QTest::newRow("nan spacing leaves the point") << QPointF(3.3, 7.7) << NaN << QPointF(3.3, 7.7);
}

void TestSketch::snap()
{
    QFETCH(QPointF, point);
    QFETCH(double, spacing);
    QFETCH(QPointF, snapped);
    const QPointF result = SketchGridService(nullptr).snap_point(point.x(), point.y(), spacing);
    QCOMPARE(result.x(), snapped.x());
    QCOMPARE(result.y(), snapped.y());
    // Negative and positive zero compare equal, so the comparisons above cannot tell them apart;
    // the sign bit can. It may be set only where a negative result is expected.
    QVERIFY(!std::signbit(result.x()) || snapped.x() < 0);
    QVERIFY(!std::signbit(result.y()) || snapped.y() < 0);
}

// Runs without a GUI application: the tests here use cameras and shapes but open no window.
QTEST_GUILESS_MAIN(TestSketch)
#include "test_sketch.moc"
