// SolidViewport on Qt's offscreen platform, where no native window is bound; its
// construction failure; and the pure input rules.

#include "viewport_test_support.h"

#include <support/occt_viewer.h>
#include <support/pointer_events.h>
#include <support/settle.h>

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_maths_p.h>

#include <ormund/models/shape_properties.h>
#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <tessaly/widgets/triad_manipulator.h>

#include <AIS_ListOfInteractive.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace viewport_test;
using tessaly::SolidViewport;
namespace vp = tessaly::viewport;

namespace {

/// What a wire is made of: its edges, its vertices (in the order first met, each edge from
/// its first to its last vertex) and whether it is closed.
struct WireParts {
    // Counts edges as the explorer visits them, so an edge shared by two places in the wire would
    // be counted at both.
    int edges = 0;
    // Positions in map order: the vertex numbered k in edge_ends stands at index k - 1 here.
    QList<QList<double>> vertices;
    // The two vertex numbers of an edge, counted from 1. A closed triangle reads {1, 2}, {2, 3},
    // {3, 1}; an open path of three edges ends with {3, 4} instead.
    QList<std::pair<int, int>> edge_ends;
    // The flag stored on the shape, not worked out from the vertices; the tests compare it with
    // BRep_Tool::IsClosed, which does look at them.
    bool closed = false;

    explicit WireParts(const TopoDS_Shape &wire)
    {
        TopTools_IndexedMapOfShape map;
        for (TopExp_Explorer e(wire, TopAbs_EDGE); e.More(); e.Next()) {
            ++edges;
            TopoDS_Vertex first;
            TopoDS_Vertex last;
            // The last argument makes the edge's orientation count, so first and last follow the
            // direction of travel rather than that of the underlying curve.
            TopExp::Vertices(TopoDS::Edge(e.Current()), first, last, true);
            // Add returns the existing number for a vertex already in the map, which is how a
            // shared vertex shows up as a repeated number. Braced lists are evaluated left to
            // right, so the first vertex of an edge is numbered before its last.
            edge_ends.append({map.Add(first), map.Add(last)});
        }
        // Indexed maps in Open CASCADE count from 1 up to and including Extent().
        for (int i = 1; i <= map.Extent(); ++i) {
            const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(map(i)));
            vertices.append({p.X(), p.Y(), p.Z()});
        }
        closed = wire.Closed();
    }
};

/// The wire as BRepBuilderAPI_MakeWire joins it, edge by edge.
std::optional<TopoDS_Shape> joined_wire(const QList<ormund::Vec3> &points)
{
    // This builder finds shared vertices geometrically, which makes it an independent reference
    // for polyline_wire: both get the same points and must agree on edges, numbering and closure.
    BRepBuilderAPI_MakeWire wire;
    int edges = 0;
    for (int i = 0; i + 1 < points.size(); ++i) {
        const gp_Pnt p1(points.at(i).x, points.at(i).y, points.at(i).z);
        const gp_Pnt p2(points.at(i + 1).x, points.at(i + 1).y, points.at(i + 1).z);
        // Identical points define no line, and Edge() throws when no edge was built. The distance
        // is taken between neighbours in the list, so {0,0,0}, {0,0,0}, {10,0,0} gives one edge.
        if (p1.Distance(p2) < 1e-10) {
            continue;
        }
        wire.Add(BRepBuilderAPI_MakeEdge(p1, p2).Edge());
        ++edges;
    }
    // With no edge added there is no wire to ask for, and Wire() throws on a builder that is not
    // done; both cases become an empty result.
    if (edges == 0 || !wire.IsDone()) {
        return std::nullopt;
    }
    return wire.Wire();
}

} // namespace

// Qt Test runs initTestCase first and then the other slots in the order declared here. A slot
// whose name ends in _data fills the table of rows for the slot with the same stem.
class TestSolidViewportOffscreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void bindsNothingAndLogsNothing();
    void bindsOnlyOnThePlatformOfItsWindowClass();
    void constructionFailsWithoutDisplay();
    void destructionEmptiesTheContext();
    void hoverCursor_data();
    void hoverCursor();
    void wholeUnits_data();
    void wholeUnits();
    void polylineWire_data();
    void polylineWire();
    void polylineWireVertices_data();
    void polylineWireVertices();
    void longPolylineWire();
};

void TestSolidViewportOffscreen::initTestCase()
{
    // Qt holds no X connection offscreen: without one of the test's own, the X server
    // resets whenever a viewport closes its connection, and the next viewport finds none.
    QVERIFY(!ormund::testing::OcctTestViewer::shared_display().IsNull());
}

void TestSolidViewportOffscreen::bindsNothingAndLogsNothing()
{
    // The rest of the test means nothing on another platform; a failing QCOMPARE returns from the
    // function at once.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    // Set up before the viewport is constructed, so that messages logged by its constructor are
    // captured as well.
    LogCapture log(VIEWPORT_LOG);
    SolidViewport viewport;
    QSignalSpy selections(&viewport, &SolidViewport::shape_selection_changed);
    QSignalSpy requests(&viewport, &SolidViewport::context_menu_requested);
    viewport.resize(800, 600);
    viewport.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewport));
    QVERIFY(tessaly::testing::settle());
    QVERIFY(!has_window(viewport.get_view()));

    // Every public call, and pointer input, goes through without a window.
    const QString id = QStringLiteral("box");
    // A successful display hands back the id it was given, wrapped in an optional.
    QCOMPARE(viewport.display_shape(make_box(), id, ormund::Color{1.0, 0.0, 0.0}), std::optional<QString>(id));
    viewport.fit_all();
    viewport.update_display();
    viewport.set_projection(ormund::ViewDirection::FRONT);
    viewport.set_projection_type();
    viewport.set_display_mode(ormund::DisplayMode::BOTH);
    viewport.set_background_color(ormund::Color{0.1, 0.1, 0.1});
    viewport.set_background_gradient(ormund::Color{0.2, 0.2, 0.3}, ormund::Color{0.8, 0.8, 0.9});
    viewport.set_global_transparency(0.5);
    viewport.set_shape_visibility(id, false);
    QVERIFY(!viewport.is_shape_visible(id));
    viewport.set_shape_visibility(id, true);
    viewport.set_selection_mode(ormund::SelectionMode::SURFACE);
    QCOMPARE(viewport.get_selection_mode(), ormund::SelectionMode::SURFACE);
    viewport.set_selection_enabled(true);
    viewport.select_shape(id);
    viewport.select_shapes({id});
    viewport.get_selected_shapes();
    viewport.get_selected_face_shapes();
    viewport.clear_selection();
    QVERIFY(viewport.get_shape_info(id));
    QCOMPARE(viewport.get_all_shapes().size(), 1);
    QCOMPARE(viewport.get_shape_count(), 1);

    // This shape comes in through the created, updated and removed slots instead of display_shape,
    // and is taken out again before the pointer input starts.
    auto plane = std::make_shared<ormund::ManagedShape>();
    plane->shape_id = QStringLiteral("plane");
    plane->shape_type = ormund::ShapeType::PLANE;
    plane->properties = std::make_shared<ormund::PlaneProperties>();
    viewport.on_shape_created(plane->shape_id, plane);
    viewport.on_shape_updated(plane->shape_id, plane);
    viewport.on_shape_removed(plane->shape_id);
    viewport.hide_shape_gizmo();

    // One input of each kind: a hover, a plain and a Shift click, a right click, a middle-button
    // drag of (30, 20) pixels and a wheel turn.
    const QPoint centre(400, 300);
    QTest::mouseMove(&viewport, centre);
    QTest::mouseClick(&viewport, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseClick(&viewport, Qt::LeftButton, Qt::ShiftModifier, centre);
    QTest::mouseClick(&viewport, Qt::RightButton, Qt::NoModifier, centre);
    QTest::mousePress(&viewport, Qt::MiddleButton, Qt::NoModifier, centre);
    QTest::mouseMove(&viewport, centre + QPoint(30, 20));
    QTest::mouseRelease(&viewport, Qt::MiddleButton, Qt::NoModifier, centre + QPoint(30, 20));
    tessaly::testing::turn_wheel(&viewport, 120);
    viewport.resize(900, 650);
    viewport.erase_shape(id);
    viewport.on_all_cleared();
    viewport.erase_all();
    QCOMPARE(viewport.get_shape_count(), 0);

    // Picks need a window: the clicks selected nothing, and reported that.
    QCOMPARE(selections.count(), 3);
    for (const auto &args : selections) {
        QVERIFY(args.at(0).toStringList().isEmpty());
    }
    QCOMPARE(requests.count(), 1);
    QVERIFY(log.messages().isEmpty());
}

void TestSolidViewportOffscreen::bindsOnlyOnThePlatformOfItsWindowClass()
{
    // The environment no longer says "offscreen", but Qt still runs offscreen: its window
    // ids are no X windows, and binding one would take the process down.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "xcb");
    // An expected message that never arrives fails the test, so this also proves that the binding
    // was tried and skipped with a report.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Error creating OCC window: ")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    SolidViewport viewport;
    viewport.display_shape(make_box(20.0, gp_Pnt(300.0, -200.0, 150.0)), QStringLiteral("far"));
    const Handle(AIS_InteractiveObject) box = viewport.get_shape_info(QStringLiteral("far"))->ais_shape;
    // From here to the restored environment variable results are stored, not asserted: a failing
    // QVERIFY returns at once and would leave "xcb" behind for the tests that follow.
    const bool pickable_before = is_mode_active(viewport.get_context(), box);
    viewport.resize(800, 600);
    viewport.show();
    const bool exposed = QTest::qWaitForWindowExposed(&viewport);
    // The set-up goes on after the skipped binding: its re-activation makes the box pickable.
    const bool set_up = QTest::qWaitFor([&] { return is_mode_active(viewport.get_context(), box); });
    const bool settled = tessaly::testing::settle();
    qputenv("QT_QPA_PLATFORM", platform);
    QVERIFY(exposed && set_up && settled);
    // Without this the wait above could succeed on a box that was pickable from the start, and
    // would prove nothing about the set-up.
    QVERIFY(!pickable_before);
    QVERIFY(!has_window(viewport.get_view()));
}

void TestSolidViewportOffscreen::constructionFailsWithoutDisplay()
{
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing; the isNull test below keeps the two apart.
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    // The ".+" asks for some reason after the prefix, so a bare prefix does not match.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Error initializing viewer: .+")));
    QString error;
    try {
        // When the constructor throws, no viewport exists and no destructor runs. If it did not
        // throw, error would stay empty and the comparison at the end would fail.
        SolidViewport viewport;
    } catch (const std::runtime_error &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!display.isNull()) {
        qputenv("DISPLAY", display);
    }
    QCOMPARE(error, QStringLiteral("Viewer failed to initialize"));
}

void TestSolidViewportOffscreen::destructionEmptiesTheContext()
{
    // These handles are declared outside the inner block and keep the context and viewer alive
    // after the viewport has gone, so what it left in them can still be read.
    Handle(AIS_InteractiveContext) context;
    Handle(V3d_Viewer) viewer;
    {
        SolidViewport viewport;
        context = viewport.get_context();
        viewer = viewport.get_viewer();
        viewport.display_shape(make_box(), QStringLiteral("box"));
        auto *gizmo = viewport.findChild<tessaly::TriadManipulator *>();
        QVERIFY(gizmo);
        // Shown at the origin with the world axes, so that the context holds the manipulator's
        // presentations besides the box.
        gizmo->show({}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0});
        AIS_ListOfInteractive shown;
        context->DisplayedObjects(shown);
        // More than the box alone is displayed; otherwise the check for an empty context would
        // pass without testing the manipulator.
        QVERIFY(shown.Size() > 1);
    }
    // The shapes, the manipulator's presentations and the view are gone with the viewport.
    AIS_ListOfInteractive left;
    // ObjectsInside also lists objects that are registered but not displayed, so one that was
    // merely hidden instead of removed would be found here.
    context->ObjectsInside(left);
    QCOMPARE(left.Size(), 0);
    QVERIFY(viewer->ActiveViews().IsEmpty());
    QVERIFY(viewer->DefinedViews().IsEmpty());
}

void TestSolidViewportOffscreen::hoverCursor_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("cursor");
    QTest::newRow("x arrow") << "x" << int(Qt::SizeAllCursor);
    QTest::newRow("y arrow") << "y" << int(Qt::SizeAllCursor);
    QTest::newRow("z arrow") << "z" << int(Qt::SizeAllCursor);
    QTest::newRow("ring xy") << "ring_xy" << int(Qt::OpenHandCursor);
    QTest::newRow("ring yz") << "ring_yz" << int(Qt::OpenHandCursor);
    // A null QString stands for hovering over no part, and -1 for no cursor of its own, because a
    // table column cannot be left empty.
    QTest::newRow("nothing") << QString() << -1;
}

void TestSolidViewportOffscreen::hoverCursor()
{
    QFETCH(QString, tag);
    QFETCH(int, cursor);
    // The test is isNull, not isEmpty: the null string of the last row becomes nullopt, while a
    // tag from the other rows is passed on as it is.
    const auto shape = vp::hover_cursor(tag.isNull() ? std::nullopt : std::optional<QString>(tag));
    QCOMPARE(shape ? int(*shape) : -1, cursor);
}

void TestSolidViewportOffscreen::wholeUnits_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("rx");
    QTest::addColumn<double>("ry");
    QTest::addColumn<double>("rz");
    // Ties go to the even neighbour: 12.5 gives 12 and 13.5 gives 14. Rounding halves away from
    // zero would give 13, 14 and -1.
    QTest::newRow("halves to even") << 12.5 << 13.5 << -0.5 << 12.0 << 14.0 << 0.0;
    // Rounds to the nearest unit and does not truncate: -2.6 gives -3, where truncation would give
    // -2.
    QTest::newRow("plain") << 2.4 << -2.6 << 7.0 << 2.0 << -3.0 << 7.0;
}

void TestSolidViewportOffscreen::wholeUnits()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    QFETCH(double, rx);
    QFETCH(double, ry);
    QFETCH(double, rz);
    const ormund::Vec3 rounded = vp::round_point({x, y, z});
    QCOMPARE(rounded.x, rx);
    QCOMPARE(rounded.y, ry);
    QCOMPARE(rounded.z, rz);
    // Negative zero compares equal to zero, so the comparison above cannot see it. Rounding -0.5
    // the usual way yields -0.0, which would print with a minus sign.
    QVERIFY(!std::signbit(rounded.z));
}

void TestSolidViewportOffscreen::polylineWire_data()
{
    QTest::addColumn<QList<ormund::Vec3>>("points");
    QTest::addColumn<int>("edges");
    QTest::addColumn<bool>("closed");
    using P = QList<ormund::Vec3>;
    QTest::newRow("none") << P{} << 0 << false;
    QTest::newRow("one point") << P{{1, 2, 3}} << 0 << false;
    // The steps are 0 and about 1e-11, both below the 1e-10 limit, so no segment is left.
    QTest::newRow("all at one place") << P{{1, 2, 3}, {1, 2, 3}, {1, 2, 3 + 1e-11}} << 0 << false;
    QTest::newRow("one segment") << P{{0, 0, 0}, {1, 0, 0}} << 1 << false;
    QTest::newRow("open") << P{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 10, 5}} << 3 << false;
    QTest::newRow("ends where it starts") << P{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}} << 3 << true;
    // Both edges run between the same two vertices, and each vertex is met twice, so the wire
    // counts as closed.
    QTest::newRow("there and back") << P{{0, 0, 0}, {10, 0, 0}, {0, 0, 0}} << 2 << true;
    // The steps are 0, 10, 0 and 5: the two zero steps drop out and two edges remain.
    QTest::newRow("repeated points") << P{{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 5, 0}} << 2 << false;
    // The vertex at x = 10 serves all four edges, yet the ends at x = 0 and x = 20 are met once
    // each, so the wire is open.
    QTest::newRow("passes a vertex again") << P{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 0, 0}, {20, 0, 0}} << 4
                                           << false;
    // The start is met three times and (0, 10, 0) once; a return to the start on the way does not
    // close a wire that goes on.
    QTest::newRow("closes, then goes on") << P{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}, {0, 10, 0}} << 4
                                          << false;
    // The last segment crosses the first at about x = 13.3. A crossing makes no vertex: there are
    // still three edges.
    QTest::newRow("crosses a segment") << P{{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {10, -10, 0}} << 3 << false;
    // The tolerance is 1e-7: an end 5e-8 from the start becomes the start, while 2e-7 in the next
    // row makes a vertex of its own.
    QTest::newRow("returns within the tolerance") << P{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5e-8, 0, 0}} << 3
                                                  << true;
    QTest::newRow("returns beyond the tolerance") << P{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {2e-7, 0, 0}} << 3
                                                  << false;
}

void TestSolidViewportOffscreen::polylineWire()
{
    QFETCH(QList<ormund::Vec3>, points);
    QFETCH(int, edges);
    QFETCH(bool, closed);
    const auto wire = vp::polyline_wire(points);
    const auto joined = joined_wire(points);
    QCOMPARE(wire.has_value(), joined.has_value());
    // The row's own edge count guards against both builders being wrong in the same way.
    QCOMPARE(wire.has_value(), edges > 0);
    if (!wire) {
        return;
    }
    QCOMPARE(wire->ShapeType(), TopAbs_WIRE);
    const WireParts parts(*wire);
    QCOMPARE(parts.edges, edges);
    QCOMPARE(parts.closed, closed);
    QCOMPARE(BRep_Tool::IsClosed(*wire), closed);
    // The same edges between the same vertices as joined edge by edge.
    const WireParts expected(*joined);
    // Numbers are given in the order of first meeting, so equal lists mean equal connections even
    // though the two wires share no vertex objects.
    QCOMPARE(parts.edge_ends, expected.edge_ends);
    QCOMPARE(parts.closed, expected.closed);
    // Joining moves a shared vertex within the tolerance; the first point made keeps it here.
    QCOMPARE(parts.vertices.size(), expected.vertices.size());
    for (int i = 0; i < parts.vertices.size(); ++i) {
        const QList<double> &a = parts.vertices.at(i);
        const QList<double> &b = expected.vertices.at(i);
        QVERIFY2(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) <= 1e-7, qPrintable(QString::number(i)));
    }
}

void TestSolidViewportOffscreen::polylineWireVertices_data()
{
    QTest::addColumn<QList<ormund::Vec3>>("points");
    QTest::addColumn<QList<QList<double>>>("vertices");
    QTest::addColumn<bool>("closed");
    using P = QList<ormund::Vec3>;
    using V = QList<QList<double>>;
    QTest::newRow("returns within the tolerance")
        << P{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5e-8, 0, 0}} << V{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}} << true;
    QTest::newRow("returns across zero on every axis")
        << P{{-3e-8, 2e-8, -1e-8}, {10, 0, 0}, {10, 10, 0}, {3e-8, -2e-8, 1e-8}}
        << V{{-3e-8, 2e-8, -1e-8}, {10, 0, 0}, {10, 10, 0}} << true;
    // The last point lies 7.5e-8 from each of the first two, which are 1.5e-7 apart and so stay
    // separate. Joining the first closes the wire; joining the second would leave it open.
    QTest::newRow("within the tolerance of two vertices")
        << P{{0, 0, 0}, {1.5e-7, 0, 0}, {10, 0, 0}, {7.5e-8, 0, 0}} << V{{0, 0, 0}, {1.5e-7, 0, 0}, {10, 0, 0}}
        << true;
    // The same points with the first two swapped: the earliest made must win here too, not the one
    // with the smallest coordinate.
    QTest::newRow("within the tolerance of two vertices, the later first in the cells")
        << P{{1.5e-7, 0, 0}, {0, 0, 0}, {10, 0, 0}, {7.5e-8, 0, 0}} << V{{1.5e-7, 0, 0}, {0, 0, 0}, {10, 0, 0}}
        << true;
    // The last point is off by 5e-8 in x and in y, about 7.1e-8 in all. Doubles near 1e6 lie about
    // 1e-10 apart, so the offset survives.
    QTest::newRow("far from the origin")
        << P{{1e6, -1e6, 1e6}, {1e6 + 10, -1e6, 1e6}, {1e6 + 10, -1e6 + 10, 1e6}, {1e6 + 5e-8, -1e6 - 5e-8, 1e6}}
        << V{{1e6, -1e6, 1e6}, {1e6 + 10, -1e6, 1e6}, {1e6 + 10, -1e6 + 10, 1e6}} << true;
    // 1e20 does not fit a 64-bit integer. The repeated first point must still be recognised, and
    // the last must stay apart from it, 1e6 away in y.
    QTest::newRow("huge coordinates") << P{{1e20, 0, 0}, {-1e20, 1e20, 0}, {1e20, 0, 0}, {1e20, 1e6, 0}}
                                      << V{{1e20, 0, 0}, {-1e20, 1e20, 0}, {1e20, 1e6, 0}} << false;
    QTest::newRow("just beyond the tolerance") << P{{0, 0, 0}, {10, 0, 0}, {0, 0, 1.1e-7}}
                                               << V{{0, 0, 0}, {10, 0, 0}, {0, 0, 1.1e-7}} << false;
}

void TestSolidViewportOffscreen::polylineWireVertices()
{
    // A point within the tolerance of earlier vertices joins the first one made, which keeps
    // its own position exactly.
    QFETCH(QList<ormund::Vec3>, points);
    QFETCH(QList<QList<double>>, vertices);
    QFETCH(bool, closed);
    const auto wire = vp::polyline_wire(points);
    QVERIFY(wire);
    const WireParts parts(*wire);
    // QList<double> compares its numbers exactly, so a vertex shifted by even 1e-8 towards a
    // joined point fails here.
    QCOMPARE(parts.vertices, vertices);
    QCOMPARE(parts.closed, closed);
    QCOMPARE(BRep_Tool::IsClosed(*wire), closed);
}

void TestSolidViewportOffscreen::longPolylineWire()
{
    // A zigzag of 20 000 points: one edge per segment, each joined to the next.
    QList<ormund::Vec3> points;
    for (int i = 0; i < 20000; ++i) {
        // y alternates between 0 and 1, so neighbouring points are about 1.41 apart and no segment
        // is dropped.
        points.append({double(i), double(i % 2), 0.0});
    }
    const auto wire = vp::polyline_wire(points);
    QVERIFY(wire);
    const WireParts parts(*wire);
    QCOMPARE(parts.edges, 19999);
    // Unshared edges would bring 39 998 end vertices; 20 000 shows that each joint is one vertex.
    QCOMPARE(parts.vertices.size(), 20000);
    QCOMPARE(parts.vertices.first(), (QList<double>{0.0, 0.0, 0.0}));
    QCOMPARE(parts.vertices.last(), (QList<double>{19999.0, 1.0, 0.0}));
    QVERIFY(!parts.closed);
}

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(TestSolidViewportOffscreen)
#include "test_solid_viewport_offscreen.moc"
