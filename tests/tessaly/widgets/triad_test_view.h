#pragma once

// The shared OCCT viewer over a native X window, with known cameras, and readers of the
// manipulator's presentations for its tests.

#include <tessaly/widgets/triad_manipulator.h>

#include <support/log_capture.h>
#include <support/occt_viewer.h>

#include <AIS_ListOfInteractive.hxx>
#include <AIS_Shape.hxx>
#include <AIS_Trihedron.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Graphic3d_Camera.hxx>
#include <Quantity_Color.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <V3d_Viewer.hxx>

#include <QGuiApplication>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QTest>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

/// Readable QCOMPARE output for hover tags (found by argument-dependent lookup through QString).
inline char *toString(const std::optional<QString> &tag)
{
    return QTest::toString(tag ? QStringLiteral("\"%1\"").arg(*tag) : QStringLiteral("none"));
}

/// Readable QCOMPARE output for triples.
namespace ormund {
inline char *toString(const Vec3 &v)
{
    return QTest::toString(
        QStringLiteral("(%1, %2, %3)").arg(v.x, 0, 'g', 17).arg(v.y, 0, 'g', 17).arg(v.z, 0, 'g', 17));
}
} // namespace ormund

namespace triad_test {

using ormund::Vec3;

inline constexpr int VIEW_WIDTH = 640;
inline constexpr int VIEW_HEIGHT = 480;
/// Model units per pixel of the top and axonometric views: an exact binary fraction.
inline constexpr double UNITS_PER_PX = 0.125;

inline const Vec3 X_AXIS{1.0, 0.0, 0.0};
inline const Vec3 Y_AXIS{0.0, 1.0, 0.0};
inline const Vec3 Z_AXIS{0.0, 0.0, 1.0};

inline Vec3 along(const Vec3 &o, const Vec3 &d, double length)
{
    return {o.x + d.x * length, o.y + d.y * length, o.z + d.z * length};
}

inline bool near(const gp_Pnt &p, const Vec3 &v, double tolerance)
{
    return p.Distance(gp_Pnt(v.x, v.y, v.z)) <= tolerance;
}

/// The manipulator's logging category, for a LogCapture.
inline constexpr const char *MANIPULATOR_LOG = "tessaly.widgets.triad_manipulator";

using tessaly::testing::LogCapture;

/// The shared viewer stack over a native window, with the known cameras of the manipulator's tests.
class TestView
{
    ormund::testing::OcctTestViewer _stack{true, VIEW_WIDTH, VIEW_HEIGHT};

public:
    /// Whether a window can be bound (the xcb platform).
    static bool available() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    TestView()
        : driver(_stack.driver)
        , viewer(_stack.viewer)
        , view(_stack.view)
        , context(_stack.context)
    {
        top_view();
    }

    /// Orthographic view from +Z: model x to the right, y up, UNITS_PER_PX at any depth.
    void top_view()
    {
        view->SetProj(V3d_Zpos);
        const Handle(Graphic3d_Camera) &camera = view->Camera();
        camera->SetProjectionType(Graphic3d_Camera::Projection_Orthographic);
        camera->SetUp(gp_Dir(0.0, 1.0, 0.0));
        camera->SetCenter(gp_Pnt(0.0, 0.0, 0.0));
        camera->SetEye(gp_Pnt(0.0, 0.0, 100.0));
        camera->SetScale(VIEW_HEIGHT * UNITS_PER_PX);
    }

    /// Orthographic axonometric view: all three axes visible at the same scale as top_view().
    void axonometric_view()
    {
        const Handle(Graphic3d_Camera) &camera = view->Camera();
        camera->SetProjectionType(Graphic3d_Camera::Projection_Orthographic);
        camera->SetUp(gp_Dir(0.0, 0.0, 1.0));
        camera->SetCenter(gp_Pnt(0.0, 0.0, 0.0));
        camera->SetEye(gp_Pnt(100.0, 100.0, 100.0));
        camera->SetScale(VIEW_HEIGHT * UNITS_PER_PX);
    }

    /// Perspective view from +Z looking at the origin from @p distance.
    void perspective_top_view(double distance)
    {
        top_view();
        const Handle(Graphic3d_Camera) &camera = view->Camera();
        camera->SetProjectionType(Graphic3d_Camera::Projection_Perspective);
        camera->SetEye(gp_Pnt(0.0, 0.0, distance));
    }

    /// The window pixel of a model point.
    QPoint px(const Vec3 &p) const { return tessaly::testing::pixel_of(view, gp_Pnt(p.x, p.y, p.z)); }

    /// The pixel of a named place on the manipulator as it is drawn now.
    QPoint anchor(const tessaly::TriadManipulator &m, const QString &name) const
    {
        const Vec3 o = m.origin();
        const double length = arrow_length();
        const double radius = 0.6 * length;
        const auto ring_mid = [&](const Vec3 &a, const Vec3 &b) {
            const double h = std::sqrt(0.5);
            return px({o.x + radius * h * (a.x + b.x), o.y + radius * h * (a.y + b.y), o.z + radius * h * (a.z + b.z)});
        };
        if (name == QLatin1String("origin"))
            return px(o);
        if (name == QLatin1String("tip_x"))
            return px(along(o, m.x_dir(), length));
        if (name == QLatin1String("tip_y"))
            return px(along(o, m.y_dir(), length));
        if (name == QLatin1String("tip_z"))
            return px(along(o, m.z_dir(), length));
        if (name == QLatin1String("shaft_x"))
            return px(along(o, m.x_dir(), 0.8 * length));
        if (name == QLatin1String("ring_end_x"))
            return px(along(o, m.x_dir(), radius));
        if (name == QLatin1String("ring_end_y"))
            return px(along(o, m.y_dir(), radius));
        if (name == QLatin1String("ring_end_z"))
            return px(along(o, m.z_dir(), radius));
        if (name == QLatin1String("ring_xy"))
            return ring_mid(m.x_dir(), m.y_dir());
        if (name == QLatin1String("ring_yz"))
            return ring_mid(m.y_dir(), m.z_dir());
        if (name == QLatin1String("ring_xz"))
            return ring_mid(m.x_dir(), m.z_dir());
        if (name == QLatin1String("empty"))
            return px(o) + QPoint(-200, 150);
        qFatal("unknown anchor");
    }

    std::vector<Handle(AIS_InteractiveObject)> displayed() const
    {
        AIS_ListOfInteractive list;
        context->DisplayedObjects(list);
        return {list.begin(), list.end()};
    }

    Handle(AIS_Trihedron) trihedron() const
    {
        for (const Handle(AIS_InteractiveObject) & object : displayed()) {
            if (const Handle(AIS_Trihedron) trihedron = Handle(AIS_Trihedron)::DownCast(object))
                return trihedron;
        }
        return {};
    }

    /// World length of the displayed arrows (0 when none are displayed).
    double arrow_length() const
    {
        const Handle(AIS_Trihedron) arrows = trihedron();
        return arrows.IsNull() ? 0.0 : arrows->Size();
    }

    /// The displayed shaft from @p origin along @p direction, found by its end points.
    Handle(AIS_Shape) shaft(const Vec3 &origin, const Vec3 &direction) const
    {
        const Vec3 tip = along(origin, direction, arrow_length());
        for (const Handle(AIS_Shape) & shape : shapes()) {
            if (shape->Shape().ShapeType() != TopAbs_EDGE)
                continue;
            TopoDS_Vertex first;
            TopoDS_Vertex last;
            TopExp::Vertices(TopoDS::Edge(shape->Shape()), first, last);
            if (near(BRep_Tool::Pnt(first), origin, 1e-9) && near(BRep_Tool::Pnt(last), tip, 1e-9))
                return shape;
        }
        return {};
    }

    /// The displayed quarter ring from origin + R a to origin + R b.
    Handle(AIS_Shape) ring(const Vec3 &origin, const Vec3 &a, const Vec3 &b) const
    {
        const double radius = 0.6 * arrow_length();
        for (const Handle(AIS_Shape) & shape : shapes()) {
            if (shape->Shape().ShapeType() != TopAbs_WIRE || edge_count(shape) != 1)
                continue;
            TopoDS_Vertex first;
            TopoDS_Vertex last;
            TopExp::Vertices(TopoDS::Wire(shape->Shape()), first, last);
            if (near(BRep_Tool::Pnt(first), along(origin, a, radius), 1e-9)
                && near(BRep_Tool::Pnt(last), along(origin, b, radius), 1e-9))
                return shape;
        }
        return {};
    }

    /// The displayed rotation sector (a wire of more than one edge), or null.
    Handle(AIS_Shape) sector() const
    {
        for (const Handle(AIS_Shape) & shape : shapes()) {
            if (shape->Shape().ShapeType() == TopAbs_WIRE && edge_count(shape) > 1)
                return shape;
        }
        return {};
    }

    static int edge_count(const Handle(AIS_Shape) & shape)
    {
        int count = 0;
        for (TopExp_Explorer it(shape->Shape(), TopAbs_EDGE); it.More(); it.Next())
            ++count;
        return count;
    }

    Handle(OpenGl_GraphicDriver) driver;
    Handle(V3d_Viewer) viewer;
    Handle(V3d_View) view;
    Handle(AIS_InteractiveContext) context;

private:
    std::vector<Handle(AIS_Shape)> shapes() const
    {
        std::vector<Handle(AIS_Shape)> result;
        for (const Handle(AIS_InteractiveObject) & object : displayed()) {
            if (const Handle(AIS_Shape) shape = Handle(AIS_Shape)::DownCast(object))
                result.push_back(shape);
        }
        return result;
    }
};

/// The start of every manipulator test: one TestView for the executable, emptied and looking from the
/// top before each test function.
class TriadTestCase : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<TestView> _tv;

private Q_SLOTS:
    void initTestCase()
    {
        if (!TestView::available())
            QSKIP("needs the xcb platform and an X server");
        _tv = std::make_unique<TestView>();
    }

    void init()
    {
        _tv->context->RemoveAll(false);
        _tv->top_view();
    }
};

/// Records the manipulator's signals by name, in emission order.
class SignalLog
{
public:
    explicit SignalLog(tessaly::TriadManipulator &manipulator)
    {
        using M = tessaly::TriadManipulator;
        QObject::connect(&manipulator, &M::axis_drag_started, &_receiver, [this] { names << "axis_drag_started"; });
        QObject::connect(&manipulator, &M::axis_drag_updated, &_receiver, [this] { names << "axis_drag_updated"; });
        QObject::connect(&manipulator, &M::axis_drag_committed, &_receiver, [this] { names << "axis_drag_committed"; });
        QObject::connect(&manipulator, &M::ring_drag_started, &_receiver, [this] { names << "ring_drag_started"; });
        QObject::connect(&manipulator, &M::ring_drag_updated, &_receiver, [this] { names << "ring_drag_updated"; });
        QObject::connect(&manipulator, &M::ring_drag_committed, &_receiver, [this] { names << "ring_drag_committed"; });
        QObject::connect(&manipulator, &M::drag_cancelled, &_receiver, [this] { names << "drag_cancelled"; });
        QObject::connect(&manipulator, &M::hover_changed, &_receiver, [this] { names << "hover_changed"; });
    }

    QStringList names;

private:
    QObject _receiver;
};

} // namespace triad_test
