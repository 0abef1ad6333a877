// Pixel to plane conversion of the sketch service on a view bound to a real X window.
#include <support/occt_viewer.h>

#include <ormund/services/sketch_service.h>

#include <QTest>

#include <memory>

using namespace ormund;

// Points the camera at a plane, converts window pixels to the plane's (u, v) with the sketch
// service, and compares the result with an intersection worked out from the view's own projection
// ray. The viewer is created once in the set-up slot, and the tests share its view, so each test
// that converts pixels on it first sets the whole camera through look_at. The expected values take
// their axes from the service itself, so the comparison covers the ray and the intersection, while
// the direction of the axes is checked by the head-on test.
Q_DECLARE_METATYPE(ormund::PlaneProperties)

namespace {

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

gp_Vec vec(const Vec3 &v)
{
    return {v.x, v.y, v.z};
}

// The (u, v) where the view's own line of sight through a whole pixel meets the plane.
std::optional<QPointF> reference_point(const Handle(V3d_View) & view, const PlaneProperties &p, int x, int y)
{
    // ConvertWithProj returns a point on the line of sight in px, py, pz and its direction in dx,
    // dy, dz, which holds for parallel and perspective projection alike.
    double px = 0, py = 0, pz = 0, dx = 0, dy = 0, dz = 0;
    view->ConvertWithProj(x, y, px, py, pz, dx, dy, dz);
    const gp_Pnt origin(p.origin_x, p.origin_y, p.origin_z);
    const gp_Vec n = gp_Vec(p.normal_x, p.normal_y, p.normal_z).Normalized();
    const gp_Vec d(dx, dy, dz);
    // A line of sight parallel to the plane has no single meeting point, and the division by
    // d.Dot(n) below would blow up.
    if (std::abs(d.Dot(n)) < 1e-12)
        return std::nullopt;
    const gp_Pnt start(px, py, pz);
    // Solves (start + t * d - origin) . n = 0 for t. With start (0, 0, 10), d (0, 0, -1) and the
    // plane z = 0, t = -10 / -1 = 10.
    const double t = gp_Vec(start, origin).Dot(n) / d.Dot(n);
    const gp_Vec offset(origin, start.Translated(d * t));
    const auto [u, v] = SketchService().plane_local_axes(p);
    return QPointF(offset.Dot(vec(u)), offset.Dot(vec(v)));
}

} // namespace

class TestSketchView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void matches_the_view_data();
    void matches_the_view();
    void head_on_axes_point_right_and_up();
    void view_without_window();

private:
    void look_at(const PlaneProperties &p, bool orthographic, const gp_Dir &direction);

    std::unique_ptr<ormund::testing::OcctTestViewer> _viewer;
    // Declared after the viewer, so this handle is released before the viewer that supplied it is
    // destroyed.
    Handle(V3d_View) _view;
};

void TestSketchView::initTestCase()
{
    _viewer = std::make_unique<ormund::testing::OcctTestViewer>(true, 640, 480);
    // Skipping here makes Qt Test pass over the test functions too, so none of them runs with
    // _view still unset.
    if (!_viewer->has_window())
        QSKIP("Binding an OCCT view needs the xcb platform.");
    _view = _viewer->view;
}

void TestSketchView::look_at(const PlaneProperties &p, bool orthographic, const gp_Dir &direction)
{
    const Handle(Graphic3d_Camera) &camera = _view->Camera();
    camera->SetProjectionType(orthographic ? Graphic3d_Camera::Projection_Orthographic
                                           : Graphic3d_Camera::Projection_Perspective);
    // Looking at a point off the plane's origin keeps the middle pixel from giving (0, 0), which
    // would hide a mistake in subtracting the origin.
    const gp_Pnt center(p.origin_x + 3, p.origin_y - 2, p.origin_z + 1);
    camera->SetEyeAndCenter(center.Translated(gp_Vec(direction) * 200.0), center);
    const Vec3 up = SketchService().up_vector_for_normal(direction.X(), direction.Y(), direction.Z());
    camera->SetUp(gp_Dir(up.x, up.y, up.z));
    // Must follow the projection type and the eye: in perspective the camera turns a scale into a
    // distance from the centre, so this replaces the 200 set above.
    camera->SetScale(150.0);
    _view->Redraw();
}

void TestSketchView::matches_the_view_data()
{
    QTest::addColumn<PlaneProperties>("props");
    QTest::addColumn<bool>("orthographic");
    QTest::addColumn<Vec3>("direction"); // from the centre to the eye

    // The normal has length 3, not 1, so this plane also checks that the conversion copes with a
    // normal that is not normalized.
    const PlaneProperties tilted = plane({5, -3, 2}, {1, 2, 2});
    QTest::newRow("xy head-on, orthographic") << plane({0, 0, 0}, {0, 0, 1}) << true << Vec3{0, 0, 1};
    QTest::newRow("xz head-on, orthographic") << plane({0, 4, 0}, {0, -1, 0}) << true << Vec3{0, -1, 0};
    QTest::newRow("tilted, oblique, orthographic") << tilted << true << Vec3{1, 1, 3};
    QTest::newRow("tilted, oblique, perspective") << tilted << false << Vec3{1, 1, 3};
}

void TestSketchView::matches_the_view()
{
    QFETCH(PlaneProperties, props);
    QFETCH(bool, orthographic);
    QFETCH(Vec3, direction);
    look_at(props, orthographic, gp_Dir(direction.x, direction.y, direction.z));

    const SketchService service;
    // The corners and middle of the 640 by 480 window, plus two pixels off both centre lines.
    for (const QPoint pixel : {QPoint(0, 0), QPoint(320, 240), QPoint(17, 401), QPoint(639, 479), QPoint(500, 60)}) {
        const std::optional<QPointF> uv = service.screen_to_plane_coords(_view, props, pixel.x(), pixel.y());
        const std::optional<QPointF> expected = reference_point(_view, props, pixel.x(), pixel.y());
        QVERIFY(uv && expected);
        QVERIFY2(std::abs(uv->x() - expected->x()) < 1e-6 && std::abs(uv->y() - expected->y()) < 1e-6,
                 qPrintable(QStringLiteral("pixel %1,%2: %3,%4 instead of %5,%6")
                                .arg(pixel.x())
                                .arg(pixel.y())
                                .arg(uv->x())
                                .arg(uv->y())
                                .arg(expected->x())
                                .arg(expected->y())));
    }
}

void TestSketchView::head_on_axes_point_right_and_up()
{
    const SketchService service;
    for (const PlaneProperties &props :
         {plane({0, 0, 0}, {0, 0, 1}), plane({0, 0, 0}, {0, -1, 0}), plane({1, 2, 3}, {-1, 2, 0.5})}) {
        look_at(props, true, gp_Dir(props.normal_x, props.normal_y, props.normal_z));
        const auto center = service.screen_to_plane_coords(_view, props, 320, 240);
        const auto right = service.screen_to_plane_coords(_view, props, 420, 240);
        // Pixel rows count downwards, so 140.5 lies 99.5 pixels above the middle row and v has to
        // grow.
        const auto up = service.screen_to_plane_coords(_view, props, 320, 140.5);
        QVERIFY(center && right && up);
        QVERIFY(right->x() > center->x() + 1.0);
        QVERIFY(std::abs(right->y() - center->y()) < 1e-6);
        QVERIFY(up->y() > center->y() + 1.0);
        QVERIFY(std::abs(up->x() - center->x()) < 1e-6);
    }
}

void TestSketchView::view_without_window()
{
    const ormund::testing::OcctTestViewer unbound(false);
    QVERIFY(!SketchService().screen_to_plane_coords(unbound.view, plane({0, 0, 0}, {0, 0, 1}), 10, 10));
}

QTEST_MAIN(TestSketchView)
#include "test_sketch_view.moc"
