// The example host's window compared with stored reference images in three states: as it
// starts, with a shape selected under the move manipulator, and with figures drawn in the
// Sketch dock. TESSALY_UPDATE_REFERENCES=1 stores the images taken instead of comparing.
#include "workbench_screenshot.h"
#include "workbench_window.h"

#include <tessaly/managers/figure_registry.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/figure_inspector.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>
#include <tessaly/widgets/solid_viewport.h>

#include <support/image_compare.h>
#include <support/pixels.h>

#include "workbench_test_support.h"

#include <QCursor>
#include <QDir>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include <V3d_View.hxx>

namespace {

// A pixel differs when a colour channel is more than this far (of 255) from the reference:
// room for rounding in software rasterisation and anti-aliasing.
constexpr int CHANNEL_TOLERANCE = 16;
// The image matches while at most this share of its pixels differs.
constexpr double ALLOWED_DIFFERING_SHARE = 0.002;

class TestWorkbenchReferenceImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void start();
    void selection_with_manipulator();
    void sketch_with_figures();

private:
    /// The window once ready to be shot, the pointer away and no message shown.
    void settle(QImage &image);
    /// Compares the window with the stored image @p name, or stores it when asked to.
    void check_against(const QString &name);

    std::unique_ptr<WorkbenchWindow> _window;
};

void TestWorkbenchReferenceImages::init()
{
    _window = std::make_unique<WorkbenchWindow>();
    _window->move(0, 0);
    if (!workbench_test::show_ready(*_window, false))
        QSKIP("no viewer on this display");
    // The shared pointer stays off the window, where it would light up what lies under it.
    const QRect screen = _window->screen()->geometry();
    QCursor::setPos(_window->screen(), screen.bottomRight());
}

void TestWorkbenchReferenceImages::cleanup()
{
    _window.reset();
}

void TestWorkbenchReferenceImages::settle(QImage &image)
{
    _window->statusBar()->clearMessage();
    _window->viewport()->setFocus();
    _window->viewport()->get_view()->Redraw();
    tessaly::PlaneCanvasPrivate::get(_window->sketch_canvas())->view->Redraw();
    WindowReadiness readiness(_window.get());
    QTRY_VERIFY2_WITH_TIMEOUT(readiness.check(), qPrintable(readiness.missing()), 20000);
    image = readiness.shot();
}

void TestWorkbenchReferenceImages::check_against(const QString &name)
{
    QImage actual;
    settle(actual);
    QVERIFY(!actual.isNull());
    const QString stored = QStringLiteral(TESSALY_REFERENCE_DIR "/") + name + QStringLiteral(".png");
    if (qEnvironmentVariableIntValue("TESSALY_UPDATE_REFERENCES") == 1) {
        QVERIFY2(actual.save(stored, "PNG"), qPrintable(stored));
        qInfo("stored %s", qPrintable(stored));
        return;
    }
    const QImage expected(stored);
    QVERIFY2(!expected.isNull(), qPrintable(QStringLiteral("no reference image at %1").arg(stored)));
    const tessaly::testing::ImageComparison comparison =
        tessaly::testing::compare_images(actual, expected, CHANNEL_TOLERANCE);
    if (comparison.same_size && comparison.differing_share() <= ALLOWED_DIFFERING_SHARE)
        return;

    const QDir output(QStringLiteral(TESSALY_REFERENCE_OUTPUT_DIR));
    QDir().mkpath(output.path());
    const QString actual_path = output.filePath(name + QStringLiteral("-actual.png"));
    const QString diff_path = output.filePath(name + QStringLiteral("-diff.png"));
    actual.save(actual_path, "PNG");
    if (comparison.same_size)
        comparison.diff.save(diff_path, "PNG");
    const QString message = comparison.same_size
        ? QStringLiteral("%1: %2 of %3 pixels differ (%4%); actual image %5, differences %6")
              .arg(name)
              .arg(comparison.differing)
              .arg(comparison.total)
              .arg(100.0 * comparison.differing_share(), 0, 'f', 2)
              .arg(actual_path, diff_path)
        : QStringLiteral("%1: the image is %2x%3, the reference %4x%5; actual image %6")
              .arg(name)
              .arg(actual.width())
              .arg(actual.height())
              .arg(expected.width())
              .arg(expected.height())
              .arg(actual_path);
    QFAIL(qPrintable(message));
}

void TestWorkbenchReferenceImages::start()
{
    check_against(QStringLiteral("start"));
}

void TestWorkbenchReferenceImages::selection_with_manipulator()
{
    // The base block, picked on its top face, gets the move manipulator.
    tessaly::SolidViewport *viewport = _window->viewport();
    viewport->fit_all();
    const QPoint top = tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(10, 5, 20));
    QTest::mouseMove(viewport, top);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, top);
    QCOMPARE(viewport->get_selected_shapes().size(), 1);
    workbench_test::choose_from_menu_bar(_window.get(), QStringLiteral("Model"), QStringLiteral("Move/Rotate"));
    // The pointer leaves the viewport, so no highlight of what it last hovered stays.
    QTest::mouseMove(viewport, QPoint(2, 2));
    check_against(QStringLiteral("selection-with-manipulator"));
}

void TestWorkbenchReferenceImages::sketch_with_figures()
{
    tessaly::FigureRegistry *figures = _window->figure_registry();
    QVERIFY(figures->create_rectangle(-40.0, -20.0, 30.0, 20.0));
    QVERIFY(figures->create_circle(25.0, 0.0, 15.0));
    QVERIFY(figures->create_line(QPointF(-50.0, 30.0), QPointF(50.0, 30.0)));
    tessaly::PlaneCanvas *canvas = _window->sketch_canvas();
    canvas->fit_all();
    // A click on the new circle's rim shows it in the figure inspector.
    const QPoint rim =
        tessaly::testing::pixel_of(tessaly::PlaneCanvasPrivate::get(canvas)->view, gp_Pnt(40.0, 0.0, 0.0));
    QTest::mouseMove(canvas, rim);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, rim);
    QVERIFY(_window->figure_inspector()->current_shape_id());
    QTest::mouseMove(canvas, QPoint(2, 2));
    check_against(QStringLiteral("sketch-with-figures"));
}

} // namespace

QTEST_MAIN(TestWorkbenchReferenceImages)
#include "test_workbench_reference_images.moc"
