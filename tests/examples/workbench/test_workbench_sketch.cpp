// The example host's sketch dock driven by real pointer drags: figures move and reshape
// on the canvas, and each drag is one undo step.
#include "workbench_window.h"

#include <ormund/models/shape_properties.h>
#include <tessaly/managers/figure_registry.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

#include <support/pixels.h>
#include <support/pointer_events.h>

#include <QAction>
#include <QTest>

#include <V3d_View.hxx>

namespace {

class TestWorkbenchSketch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void drags_move_and_reshape_figures();

private:
    QPoint pixel(double u, double v) const { return tessaly::testing::pixel_of(_d->view, gp_Pnt(u, v, 0.0)); }
    /// A left drag on the canvas from @p from to @p to, as the pointer makes it.
    void drag(const QPoint &from, const QPoint &to)
    {
        tessaly::testing::send_motion(_canvas, from);
        QTest::mousePress(_canvas, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(_canvas, (from + to) / 2);
        QTest::mouseMove(_canvas, to);
        QTest::mouseRelease(_canvas, Qt::LeftButton, Qt::NoModifier, to);
    }
    /// The plane length of one pixel of the canvas (its view looks at the plane head-on).
    double pixel_length() const { return _d->view->Convert(1); }

    std::unique_ptr<WorkbenchWindow> _window;
    tessaly::PlaneCanvas *_canvas = nullptr;
    tessaly::PlaneCanvasPrivate *_d = nullptr;
};

void TestWorkbenchSketch::init()
{
    _window = std::make_unique<WorkbenchWindow>();
    _window->show();
    QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    _canvas = _window->sketch_canvas();
    if (!_canvas)
        QSKIP("no viewer on this display");
    _d = tessaly::PlaneCanvasPrivate::get(_canvas);
    QTRY_VERIFY(!_d->view.IsNull() && !_d->view->Window().IsNull() && !_d->origin_markers.isEmpty());
}

void TestWorkbenchSketch::cleanup()
{
    _window.reset();
}

void TestWorkbenchSketch::drags_move_and_reshape_figures()
{
    tessaly::FigureRegistry *figures = _window->figure_registry();
    figures->clear();
    const auto rectangle_id = figures->create_rectangle(-40.0, -25.0, 30.0, 20.0);
    const auto circle_id = figures->create_circle(25.0, 0.0, 10.0);
    const auto line_id = figures->create_line(QPointF(-30.0, 20.0), QPointF(30.0, 20.0));
    QVERIFY(rectangle_id && circle_id && line_id);
    _canvas->fit_all();
    const double tolerance = 1.5 * pixel_length();
    const auto near = [tolerance](const QPointF &a, const QPointF &b) {
        return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
    };
    const auto rectangle = [&] {
        const auto r =
            std::dynamic_pointer_cast<const ormund::RectangleProperties>(figures->get_shape(*rectangle_id)->properties);
        return QRectF(r->local_u, r->local_v, r->width, r->height);
    };

    // The rectangle, dragged by its bottom edge, moves whole.
    drag(pixel(-25.0, -25.0), pixel(-15.0, -30.0));
    QVERIFY2(near(rectangle().topLeft(), QPointF(-30.0, -30.0)),
             qPrintable(QStringLiteral("corner (%1, %2)").arg(rectangle().left()).arg(rectangle().top())));
    QCOMPARE(rectangle().size(), QSizeF(30.0, 20.0));

    // The line, dragged by its end point, is reshaped: only that end moves.
    drag(pixel(30.0, 20.0), pixel(35.0, 30.0));
    const auto line = std::dynamic_pointer_cast<const ormund::LineProperties>(figures->get_shape(*line_id)->properties);
    QCOMPARE(line->p1, QPointF(-30.0, 20.0));
    QVERIFY(near(line->p2, QPointF(35.0, 30.0)));

    // A circle has no control points: dragged by its rim it moves whole, radius kept.
    drag(pixel(35.0, 0.0), pixel(40.0, -5.0));
    const auto circle =
        std::dynamic_pointer_cast<const ormund::CircleProperties>(figures->get_shape(*circle_id)->properties);
    QVERIFY(near(QPointF(circle->local_u, circle->local_v), QPointF(30.0, -5.0)));
    QCOMPARE(circle->radius, 10.0);

    // Each drag is one undo step, undone last first.
    QAction *undo = _window->findChild<QAction *>(QStringLiteral("sketch_undo"));
    QVERIFY(undo && undo->isEnabled());
    undo->trigger();
    const auto circle_back =
        std::dynamic_pointer_cast<const ormund::CircleProperties>(figures->get_shape(*circle_id)->properties);
    QCOMPARE(QPointF(circle_back->local_u, circle_back->local_v), QPointF(25.0, 0.0));
    QVERIFY(near(std::dynamic_pointer_cast<const ormund::LineProperties>(figures->get_shape(*line_id)->properties)->p2,
                 QPointF(35.0, 30.0)));
    undo->trigger();
    QCOMPARE(std::dynamic_pointer_cast<const ormund::LineProperties>(figures->get_shape(*line_id)->properties)->p2,
             QPointF(30.0, 20.0));
    undo->trigger();
    QCOMPARE(rectangle(), QRectF(-40.0, -25.0, 30.0, 20.0));
}

} // namespace

QTEST_MAIN(TestWorkbenchSketch)
#include "test_workbench_sketch.moc"
