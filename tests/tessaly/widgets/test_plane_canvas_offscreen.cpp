// PlaneCanvas on Qt's offscreen platform, where no native window is bound; a canvas
// whose viewer could not be built; and the canvas's pure rules.

#include "canvas_test_support.h"

#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <TopoDS_Shape.hxx>

#include <QApplication>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>

#include <limits>

using namespace canvas_test;
namespace cv = tessaly::canvas;

class TestPlaneCanvasOffscreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { hold_display_connection(); }
    void setUpRunsWithoutBindingOrLogging();
    void bindsOnlyOnThePlatformOfItsWindowClass();
    void goesOnWithoutViewer();

    void wheelZoomFactor_data();
    void wheelZoomFactor();
    void validPlanes_data();
    void validPlanes();
    void pillPosition_data();
    void pillPosition();
};

void TestPlaneCanvasOffscreen::setUpRunsWithoutBindingOrLogging()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    CanvasLog log;
    CanvasHost host;
    QVERIFY(host.show_and_set_up());
    tessaly::PlaneCanvasPrivate *d = host.d();
    QVERIFY(d->view->Window().IsNull());
    // The set-up ran all its steps: the view is styled and locked, the marker excluded.
    QCOMPARE(d->view->RenderingParams().ShadingModel, Graphic3d_TOSM_UNLIT);
    QVERIFY(d->view->Camera()->IsOrthographic());
    QCOMPARE(d->origin_markers.size(), 1);
    QVERIFY(d->view_service->get_context()->IsDisplayed(d->origin_markers.first()));
    host.canvas.resize(640, 480);
    QVERIFY2(log.messages().isEmpty(), qPrintable(log.messages().join(QLatin1Char('\n'))));
}

void TestPlaneCanvasOffscreen::bindsOnlyOnThePlatformOfItsWindowClass()
{
    // The environment no longer says "offscreen" but Qt still runs offscreen: its window
    // ids are no X windows, and binding one would take the process down.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "xcb");
    CanvasLog log;
    CanvasHost host;
    const bool set_up = host.show_and_set_up();
    qputenv("QT_QPA_PLATFORM", platform);
    QVERIFY2(set_up, qPrintable(log.messages().join(QLatin1Char('\n'))));

    QVERIFY(host.d()->view->Window().IsNull());
    QCOMPARE(log.messages().size(), 1);
    QVERIFY2(log.messages().first().startsWith(QStringLiteral("Error creating sketch OCC window\n")),
             qPrintable(log.messages().first()));
}

void TestPlaneCanvasOffscreen::goesOnWithoutViewer()
{
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":nonexistent.0");
    CanvasLog log;
    auto host = std::make_unique<CanvasHost>();
    if (display.isNull()) {
        qunsetenv("DISPLAY");
    } else {
        qputenv("DISPLAY", display);
    }
    QCOMPARE(log.messages().size(), 1);
    QVERIFY2(log.messages().first().startsWith(QStringLiteral("Error initialising sketch viewer\n")),
             qPrintable(log.messages().first()));

    tessaly::PlaneCanvasPrivate *d = host->d();
    QVERIFY(!d->view_service && !d->selection_service && d->view.IsNull() && d->display_connection.IsNull());
    QVERIFY(d->sketch_service && d->grid_service);

    // Showing, resizing, painting and zooming do nothing, and the set-up returns quietly.
    log.messages().clear();
    host->canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host->canvas));
    QTRY_VERIFY(d->setup_done);
    QTest::qWait(20);
    host->canvas.resize(700, 500);
    host->canvas.repaint();
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&host->canvas, &wheel);
    d->_display_origin();
    d->_reactivate_selection();
    QVERIFY(d->origin_markers.isEmpty());
    QVERIFY(log.messages().isEmpty());

    // The display calls do nothing; the grid and snap setters keep their state and
    // snapping works.
    tessaly::PlaneCanvas &canvas = host->canvas;
    QSignalSpy selections(&canvas, &tessaly::PlaneCanvas::shape_selection_changed);
    QVERIFY(!canvas.display_shape(TopoDS_Shape(), QStringLiteral("a")));
    canvas.erase_shape(QStringLiteral("a"));
    canvas.update_display();
    canvas.erase_all();
    canvas.fit_all();
    canvas.set_selection_mode(ormund::SelectionMode::EDGE);
    canvas.select_shapes({QStringLiteral("a")});
    canvas.set_shape_visibility(QStringLiteral("a"), false);
    canvas.set_grid_visible(true);
    canvas.set_snap_enabled(true);
    canvas.set_grid_spacing(4.0);
    QVERIFY(d->grid_visible && d->snap_enabled);
    QCOMPARE(d->grid_spacing, 4.0);
    QCOMPARE(d->_apply_snap(5.0, -7.0), QPointF(4.0, -8.0));
    QTRY_VERIFY(!d->grid_refresh_timer->isActive());
    d->_emit_selection_changed();
    QCOMPARE(selections.count(), 0);

    // The registry stays connected, and its changes reach a canvas without services.
    QSignalSpy created(&host->registry, &tessaly::FigureRegistry::shape_created);
    QVERIFY(host->registry.create_line(QPointF(0, 0), QPointF(10, 0)));
    QCOMPARE(created.count(), 1);
    host->registry.clear();
    QVERIFY(log.messages().isEmpty());
    host.reset();
}

void TestPlaneCanvasOffscreen::wheelZoomFactor_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("factor");
    QTest::newRow("forward") << 120 << 1.2;
    QTest::newRow("smallest forward") << 1 << 1.2;
    QTest::newRow("zero") << 0 << 0.8;
    QTest::newRow("backward") << -1 << 0.8;
}

void TestPlaneCanvasOffscreen::wheelZoomFactor()
{
    QFETCH(int, delta);
    QFETCH(double, factor);
    QCOMPARE(cv::wheel_zoom_factor(delta), factor);
}

void TestPlaneCanvasOffscreen::validPlanes_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<std::shared_ptr<ormund::PlaneProperties>>("plane");
    QTest::addColumn<bool>("valid");
    QTest::newRow("xy") << make_plane(0, 0, 0, 0, 0, 1) << true;
    QTest::newRow("tilted, unnormalised") << make_plane(100, 50, 0, 3, 0, 4) << true;
    QTest::newRow("small normal") << make_plane(0, 0, 0, 1e-9, 0, 0) << true;
    QTest::newRow("normal too small to square") << make_plane(0, 0, 0, 1e-200, 0, 0) << false;
    QTest::newRow("zero normal") << make_plane(0, 0, 0, 0, 0, 0) << false;
    QTest::newRow("nan normal") << make_plane(0, 0, 0, nan, 0, 1) << false;
    QTest::newRow("infinite normal") << make_plane(0, 0, 0, 0, inf, 0) << false;
    QTest::newRow("huge normal") << make_plane(0, 0, 0, 1e300, 1e300, 0) << false;
    QTest::newRow("nan origin") << make_plane(0, nan, 0, 0, 0, 1) << false;
    QTest::newRow("infinite origin") << make_plane(0, 0, -inf, 0, 0, 1) << false;
}

void TestPlaneCanvasOffscreen::validPlanes()
{
    QFETCH(std::shared_ptr<ormund::PlaneProperties>, plane);
    QFETCH(bool, valid);
    QCOMPARE(cv::is_valid_sketch_plane(*plane), valid);
}

void TestPlaneCanvasOffscreen::pillPosition_data()
{
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QPoint>("position");

    const QRect canvas(100, 200, 400, 300);
    QTest::newRow("inside") << QPoint(250, 300) << QSize(80, 30) << canvas << QPoint(250, 300);
    QTest::newRow("past the right edge") << QPoint(450, 300) << QSize(80, 30) << canvas << QPoint(418, 300);
    QTest::newRow("past the bottom edge") << QPoint(250, 490) << QSize(80, 30) << canvas << QPoint(250, 468);
    QTest::newRow("above the top edge") << QPoint(250, 150) << QSize(80, 30) << canvas << QPoint(250, 202);
    QTest::newRow("left of the left edge") << QPoint(20, 300) << QSize(80, 30) << canvas << QPoint(102, 300);
    QTest::newRow("wider and taller than the bounds")
        << QPoint(300, 300) << QSize(500, 400) << canvas << QPoint(102, 202);
}

void TestPlaneCanvasOffscreen::pillPosition()
{
    QFETCH(QPoint, wanted);
    QFETCH(QSize, box);
    QFETCH(QRect, bounds);
    QFETCH(QPoint, position);
    QCOMPARE(cv::pill_position(wanted, box, bounds), position);
}

QTEST_MAIN(TestPlaneCanvasOffscreen)
#include "test_plane_canvas_offscreen.moc"
