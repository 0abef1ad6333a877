// SolidViewport on Qt's offscreen platform, where no native window is bound; its
// construction failure; and the pure input rules.

#include "viewport_test_support.h"

#include <support/pointer_events.h>
#include <support/settle.h>

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_maths_p.h>

#include <ormund/models/shape_properties.h>
#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <tessaly/widgets/triad_manipulator.h>

#include <AIS_ListOfInteractive.hxx>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace viewport_test;
using tessaly::SolidViewport;
namespace vp = tessaly::viewport;

class TestSolidViewportOffscreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bindsNothingAndLogsNothing();
    void bindsOnlyOnThePlatformOfItsWindowClass();
    void constructionFailsWithoutDisplay();
    void destructionEmptiesTheContext();
    void hoverCursor_data();
    void hoverCursor();
    void wholeUnits_data();
    void wholeUnits();
};

void TestSolidViewportOffscreen::bindsNothingAndLogsNothing()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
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

    auto plane = std::make_shared<ormund::ManagedShape>();
    plane->shape_id = QStringLiteral("plane");
    plane->shape_type = ormund::ShapeType::PLANE;
    plane->properties = std::make_shared<ormund::PlaneProperties>();
    viewport.on_shape_created(plane->shape_id, plane);
    viewport.on_shape_updated(plane->shape_id, plane);
    viewport.on_shape_removed(plane->shape_id);
    viewport.hide_shape_gizmo();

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
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Error creating OCC window: ")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    SolidViewport viewport;
    viewport.display_shape(make_box(20.0, gp_Pnt(300.0, -200.0, 150.0)), QStringLiteral("far"));
    const Handle(AIS_InteractiveObject) box = viewport.get_shape_info(QStringLiteral("far"))->ais_shape;
    const bool pickable_before = is_mode_active(viewport.get_context(), box);
    viewport.resize(800, 600);
    viewport.show();
    const bool exposed = QTest::qWaitForWindowExposed(&viewport);
    // The set-up goes on after the skipped binding: its re-activation makes the box pickable.
    const bool set_up = QTest::qWaitFor([&] { return is_mode_active(viewport.get_context(), box); });
    const bool settled = tessaly::testing::settle();
    qputenv("QT_QPA_PLATFORM", platform);
    QVERIFY(exposed && set_up && settled);
    QVERIFY(!pickable_before);
    QVERIFY(!has_window(viewport.get_view()));
}

void TestSolidViewportOffscreen::constructionFailsWithoutDisplay()
{
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Error initializing viewer: .+")));
    QString error;
    try {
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
    Handle(AIS_InteractiveContext) context;
    Handle(V3d_Viewer) viewer;
    {
        SolidViewport viewport;
        context = viewport.get_context();
        viewer = viewport.get_viewer();
        viewport.display_shape(make_box(), QStringLiteral("box"));
        auto *gizmo = viewport.findChild<tessaly::TriadManipulator *>();
        QVERIFY(gizmo);
        gizmo->show({}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0});
        AIS_ListOfInteractive shown;
        context->DisplayedObjects(shown);
        QVERIFY(shown.Size() > 1);
    }
    // The shapes, the manipulator's presentations and the view are gone with the viewport.
    AIS_ListOfInteractive left;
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
    QTest::newRow("nothing") << QString() << -1;
}

void TestSolidViewportOffscreen::hoverCursor()
{
    QFETCH(QString, tag);
    QFETCH(int, cursor);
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
    QTest::newRow("halves to even") << 12.5 << 13.5 << -0.5 << 12.0 << 14.0 << 0.0;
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
    QVERIFY(!std::signbit(rounded.z));
}

QTEST_MAIN(TestSolidViewportOffscreen)
#include "test_solid_viewport_offscreen.moc"
