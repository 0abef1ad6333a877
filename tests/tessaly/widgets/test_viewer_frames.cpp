// How many frames the two viewers draw for pointer input, and what a fit of the 3D viewport
// shows. Reads the screen back from the X server.

#include "canvas_test_support.h"
#include "viewport_modes_support.h"

#include <ormund/enums.h>
#include <ormund/services/view_service.h>

#include <support/frame_count.h>
#include <support/image_compare.h>
#include <support/log_capture.h>
#include <support/settle.h>
#include <support/x_requests.h>

#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <memory>
#include <vector>

using namespace viewport_test;
using canvas_test::CanvasHost;
using ormund::DrawingTool;
using ormund::ProjectionType;
using tessaly::testing::FrameCount;
using tessaly::testing::send_motion;
using tessaly::testing::settle;
using tessaly::testing::turn_wheel;

namespace {

enum class Gesture { Orbit, Pan, Wheel, Resize, Preview, Hover };

/// What is hidden before a show, and what changes meanwhile.
enum class Hidden { Viewer, Window };
enum class Change { Nothing, Shape, Resize };

/// Why a viewer cannot draw.
enum class Cause { Hidden, UpdatesOff };

/// How the warning of a frame drawn past the viewer names each cause.
const char *cause_text(Cause cause)
{
    switch (cause) {
    case Cause::Hidden:
        return "while it is hidden";
    case Cause::UpdatesOff:
        return "while its updates are disabled";
    }
    return "";
}

/// Pointer events (or resizes) of each row.
constexpr int EVENTS = 12;

const ormund::Color BACKGROUND{0.0, 0.0, 0.0};

/// A viewport in a window over a registry holding one box, with or without its manipulator.
class BoxScene : public ModeScene
{
public:
    BoxScene()
    {
        ormund::BoxProperties box;
        box.width = box.depth = box.height = 20.0;
        box_id = registry.create_box(box).value_or(QString());
    }

    /// Shows the window, gives the view a black background and fits the box, with the
    /// manipulator on it when @p manipulator.
    bool ready_with(bool manipulator)
    {
        if (!ready() || box_id.isEmpty()) {
            return false;
        }
        viewport->set_background_color(BACKGROUND);
        if (manipulator) {
            viewport->show_shape_gizmo(box_id, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
        }
        viewport->fit_all();
        return settle();
    }

    QString box_id;
};

/// One of the two viewers, shown and set up: the viewport in a window over a box, or the
/// canvas, a window of its own, with a line.
class ShownViewer
{
public:
    explicit ShownViewer(bool canvas)
    {
        if (canvas) {
            host = std::make_unique<CanvasHost>();
            widget = window = &host->canvas;
        } else {
            scene = std::make_unique<BoxScene>();
            widget = scene->viewport;
            window = &scene->window;
        }
    }

    bool ready()
    {
        if (!host) {
            view = scene->view();
            return scene->ready_with(false) && settle();
        }
        view = host->d()->view;
        return host->show_for_tools() && host->registry.create_line(QPointF(-40.0, 0.0), QPointF(40.0, 20.0))
            && settle();
    }

    /// Adds a shape to what the viewer shows.
    bool add_shape()
    {
        if (host) {
            return host->registry.create_circle(0.0, 0.0, 30.0).has_value();
        }
        ormund::BoxProperties box;
        box.width = box.depth = box.height = 10.0;
        box.translation = {15.0, 5.0, 5.0};
        return scene->registry.create_box(box).has_value();
    }

    /// Whether the viewer's native window is exposed.
    bool exposed() const { return widget->windowHandle() && widget->windowHandle()->isExposed(); }

    /// The viewer's logging category.
    const char *category() const { return host ? "tessaly.widgets.plane_canvas" : "tessaly.widgets.solid_viewport"; }

    std::unique_ptr<BoxScene> scene;
    std::unique_ptr<CanvasHost> host;
    QWidget *widget = nullptr;
    QWidget *window = nullptr;
    Handle(V3d_View) view;
};

/// The view rendered off-screen as it stands now.
QImage rendered(const Handle(V3d_View) & view)
{
    const tessaly::testing::ViewImage dump(view);
    QImage image(dump.width(), dump.height(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixelColor(x, y, dump.at(x, y));
        }
    }
    return dump.ok() ? image : QImage();
}

/// Share of the pixels of @p widget on the screen that are not the background.
double drawn_share(QWidget *widget)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(widget->winId()).toImage();
    if (image.isNull()) {
        return 0.0;
    }
    qint64 drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            drawn += c.red() + c.green() + c.blue() > 24 ? 1 : 0;
        }
    }
    return double(drawn) / (double(image.width()) * image.height());
}

} // namespace

Q_DECLARE_METATYPE(Gesture)
Q_DECLARE_METATYPE(Hidden)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Cause)

class TestViewerFrames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onePerPointerEvent_data();
    void onePerPointerEvent();
    void onePerShow_data();
    void onePerShow();
    void warnsOncePerSpellPastTheViewer_data();
    void warnsOncePerSpellPastTheViewer();
    void orbitFrameShowsTheManipulatorAtItsSize();
    void fitAllShowsTheModel_data();
    void fitAllShowsTheModel();
};

void TestViewerFrames::onePerPointerEvent_data()
{
    QTest::addColumn<bool>("canvas");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<bool>("manipulator");
    QTest::addColumn<DrawingTool>("tool");
    // Window-size queries to the X server over all the events: each is a round trip.
    QTest::addColumn<int>("size_queries");

    const std::pair<const char *, Gesture> viewport_gestures[] = {{"orbit", Gesture::Orbit},
                                                                  {"pan", Gesture::Pan},
                                                                  {"wheel", Gesture::Wheel},
                                                                  {"resize", Gesture::Resize},
                                                                  {"hover", Gesture::Hover}};
    for (const auto &[name, gesture] : viewport_gestures) {
        for (const bool manipulator : {true, false}) {
            QTest::addRow("viewport %s, manipulator %s", name, manipulator ? "shown" : "hidden")
                << false << gesture << manipulator << DrawingTool::SELECT << 0;
        }
    }
    QTest::newRow("canvas pan") << true << Gesture::Pan << false << DrawingTool::SELECT << 0;
    QTest::newRow("canvas wheel") << true << Gesture::Wheel << false << DrawingTool::SELECT << 0;
    QTest::newRow("canvas resize") << true << Gesture::Resize << false << DrawingTool::SELECT << 0;
    QTest::newRow("canvas hover") << true << Gesture::Hover << false << DrawingTool::SELECT << 0;
    const std::pair<const char *, DrawingTool> tools[] = {{"line", DrawingTool::LINE},
                                                          {"rectangle", DrawingTool::RECTANGLE},
                                                          {"circle", DrawingTool::CIRCLE},
                                                          {"arc", DrawingTool::ARC},
                                                          {"polyline", DrawingTool::POLYLINE}};
    for (const auto &[name, tool] : tools) {
        QTest::addRow("canvas %s preview", name) << true << Gesture::Preview << false << tool << 0;
    }
}

void TestViewerFrames::onePerPointerEvent()
{
    QFETCH(bool, canvas);
    QFETCH(Gesture, gesture);
    QFETCH(bool, manipulator);
    QFETCH(DrawingTool, tool);
    QFETCH(int, size_queries);

    std::unique_ptr<BoxScene> scene;
    std::unique_ptr<CanvasHost> host;
    QWidget *widget = nullptr;
    QWidget *window = nullptr;
    Handle(V3d_View) view;
    if (canvas) {
        host = std::make_unique<CanvasHost>();
        QVERIFY(host->show_for_tools());
        widget = window = &host->canvas;
        view = host->d()->view;
    } else {
        scene = std::make_unique<BoxScene>();
        QVERIFY(scene->ready_with(manipulator));
        widget = scene->viewport;
        window = &scene->window;
        view = scene->view();
    }
    const QPoint centre(widget->width() / 2, widget->height() / 2);
    std::vector<QPoint> hover_path;
    Qt::MouseButton button = Qt::NoButton;
    switch (gesture) {
    case Gesture::Orbit:
        button = Qt::RightButton;
        break;
    case Gesture::Pan:
        button = Qt::MiddleButton;
        break;
    case Gesture::Preview:
        // A short figure under every other step of the motion below: the detection's
        // highlight changes at each step, as the rubber band does.
        for (int i = 2; i <= EVENTS; i += 2) {
            const QPointF at(10.0 + 10.0 * i, -5.0 - 10.0 * i);
            QVERIFY(host->registry.create_line(at - QPointF(4.0, 0.0), at + QPointF(4.0, 0.0)));
        }
        host->canvas.set_drawing_tool(tool);
        send_motion(widget, centre);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, centre);
        send_motion(widget, centre + QPoint(20, 10));
        break;
    case Gesture::Hover:
        // One step over a figure, two beside it: the highlight comes and goes, and the canvas's
        // information pill follows each step, also where nothing else draws.
        for (int i = 0; i < EVENTS / 3; ++i) {
            if (canvas) {
                const QPointF at(-60.0 + 30.0 * i, 20.0);
                QVERIFY(host->registry.create_line(at - QPointF(0.0, 6.0), at + QPointF(0.0, 6.0)));
                hover_path.push_back(host->pixel(at.x(), at.y()));
                hover_path.push_back(host->pixel(at.x() + 5.0, at.y() - 40.0));
                hover_path.push_back(host->pixel(at.x() + 10.0, at.y() - 50.0));
            } else {
                hover_path.push_back(centre + QPoint(3 * i, 0));
                hover_path.push_back(QPoint(8 + 3 * i, 8));
                hover_path.push_back(QPoint(12 + 3 * i, 14));
            }
        }
        break;
    case Gesture::Wheel:
    case Gesture::Resize:
        break;
    }
    if (button != Qt::NoButton) {
        send_mouse(widget, QEvent::MouseButtonPress, centre, button, button);
    }
    QVERIFY(settle());

    FrameCount frames(view);
    QVERIFY(frames.installed());
    const tessaly::testing::XRequests requests;
    const QSize start_size = window->size();
    // Full and immediate frames each event drew, for the failure messages.
    QStringList per_event;
    int steps_with_two_frames = 0;
    for (int i = 1; i <= EVENTS; ++i) {
        const int full_before = frames.count();
        const int immediate_before = frames.immediate_count();
        switch (gesture) {
        case Gesture::Orbit:
        case Gesture::Pan:
            send_motion(widget, centre + QPoint(6 * i, 4 * i), button);
            break;
        case Gesture::Wheel:
            turn_wheel(widget, i % 2 ? -120 : 120);
            break;
        case Gesture::Resize:
            window->resize(start_size + QSize(16 * i, 12 * i));
            QVERIFY(QTest::qWaitFor([&] { return window->size() == start_size + QSize(16 * i, 12 * i); }));
            break;
        case Gesture::Preview:
            send_motion(widget, centre + QPoint(20 + 20 * i, 10 + 20 * i));
            break;
        case Gesture::Hover:
            send_motion(widget, hover_path[std::size_t(i - 1)]);
            break;
        }
        if (gesture == Gesture::Hover) {
            // A hover draws the highlight's frame when it changes, or fills what the pill
            // uncovered: never a full frame, never two.
            QVERIFY(settle());
        } else {
            // Each event shows: its frame comes once the event loop runs.
            QVERIFY2(QTest::qWaitFor([&] { return frames.count() >= i; }),
                     qPrintable(QStringLiteral("event %1 drew no frame").arg(i)));
            QVERIFY(settle(1));
        }
        const int full = frames.count() - full_before;
        const int immediate = frames.immediate_count() - immediate_before;
        per_event << QStringLiteral("%1+%2").arg(full).arg(immediate);
        steps_with_two_frames += full + immediate > 1 ? 1 : 0;
    }
    QVERIFY(settle());
    QCOMPARE(requests.size_queries(), size_queries);
    QCOMPARE(requests.errors(), QStringList());
    const QString drawn = QStringLiteral("full+immediate frames per event: ") + per_event.join(QLatin1Char(' '));
    if (gesture == Gesture::Hover) {
        QVERIFY2(frames.count() == 0 && steps_with_two_frames == 0, qPrintable(drawn));
        // The path crosses figures, or the box: the highlight shows (the box under the move
        // manipulator is not highlighted).
        if (!manipulator)
            QVERIFY2(frames.immediate_count() > 0, qPrintable(drawn));
    } else {
        // A resize too: the frame that shows the new size fills what the resize exposed.
        QVERIFY2(frames.count() == EVENTS && frames.immediate_count() == 0, qPrintable(drawn));
    }
    if (gesture == Gesture::Hover || gesture == Gesture::Resize) {
        // What the spared frames would have filled is on the screen (checked after counting:
        // the off-screen dump is a frame too): the last frame, with
        // nothing left behind by a window that uncovered the viewer (the pill is left out).
        QRect pill;
        if (canvas && host->d()->overlay->isVisible()) {
            const QWidget *overlay = host->d()->overlay;
            pill = QRect(widget->mapFromGlobal(overlay->geometry().topLeft()), overlay->size());
        }
        const auto differing = [&] {
            QImage shown = QGuiApplication::primaryScreen()->grabWindow(widget->winId()).toImage().convertToFormat(
                QImage::Format_RGB32);
            const QImage frame = rendered(view);
            QPainter(&shown).drawImage(pill, frame, pill);
            return tessaly::testing::compare_images(shown, frame, 16).differing;
        };
        QVERIFY2(differing() <= 20, qPrintable(QStringLiteral("%1 pixels differ from the frame").arg(differing())));
    }
    if (button != Qt::NoButton) {
        send_mouse(widget, QEvent::MouseButtonRelease, centre + QPoint(6 * EVENTS, 4 * EVENTS), button, Qt::NoButton);
    }
}

void TestViewerFrames::onePerShow_data()
{
    QTest::addColumn<bool>("canvas");
    QTest::addColumn<Hidden>("hidden");
    QTest::addColumn<Change>("change");

    const std::pair<const char *, Change> changes[] = {
        {"nothing changed", Change::Nothing}, {"a shape created", Change::Shape}, {"resized", Change::Resize}};
    for (const auto &[name, change] : changes) {
        if (change != Change::Resize) {
            QTest::addRow("viewport hidden, %s", name) << false << Hidden::Viewer << change;
        }
        QTest::addRow("viewport's window hidden, %s", name) << false << Hidden::Window << change;
        QTest::addRow("canvas hidden, %s", name) << true << Hidden::Window << change;
    }
}

void TestViewerFrames::onePerShow()
{
    QFETCH(bool, canvas);
    QFETCH(Hidden, hidden);
    QFETCH(Change, change);

    ShownViewer viewer(canvas);
    QVERIFY(viewer.ready());
    QWidget *const hiding = hidden == Hidden::Viewer ? viewer.widget : viewer.window;
    hiding->hide();
    QVERIFY(settle());
    FrameCount frames(viewer.view);
    QVERIFY(frames.installed());
    switch (change) {
    case Change::Nothing:
        break;
    case Change::Shape:
        QVERIFY(viewer.add_shape());
        break;
    case Change::Resize:
        viewer.window->resize(viewer.window->size() + QSize(60, 40));
        break;
    }
    QVERIFY(settle());
    QCOMPARE(frames.count() + frames.immediate_count(), 0);

    hiding->show();
    QVERIFY(QTest::qWaitFor([&] { return viewer.exposed(); }));
    if (change != Change::Nothing) {
        QVERIFY(QTest::qWaitFor([&] { return frames.count() > 0; }));
    }
    QVERIFY(settle());
    const QString drawn =
        QStringLiteral("%1 full + %2 immediate frames").arg(frames.count()).arg(frames.immediate_count());
    if (change == Change::Nothing) {
        // Nothing to draw anew: the last frame shown again for the expose, at most.
        QVERIFY2(frames.count() == 0 && frames.immediate_count() <= 1, qPrintable(drawn));
    } else {
        QVERIFY2(frames.count() == 1 && frames.immediate_count() == 0, qPrintable(drawn));
    }
    // The screen shows the scene as it now stands, at the widget's size (read after counting:
    // the off-screen dump is a frame too).
    const auto differing = [&] {
        const QImage shown = QGuiApplication::primaryScreen()
                                 ->grabWindow(viewer.widget->winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage frame = rendered(viewer.view);
        return shown.size() != frame.size() ? -1 : tessaly::testing::compare_images(shown, frame, 16).differing;
    };
    QTRY_VERIFY2(differing() >= 0 && differing() <= 20,
                 qPrintable(QStringLiteral("%1 pixels differ from the frame").arg(differing())));
    QCOMPARE(rendered(viewer.view).size(), viewer.widget->size() * viewer.widget->devicePixelRatio());
}

void TestViewerFrames::warnsOncePerSpellPastTheViewer_data()
{
    QTest::addColumn<bool>("canvas");
    QTest::addColumn<Cause>("cause");

    // A closed window is left out: a frame drawn into it reaches a drawable that is gone.
    const std::pair<const char *, Cause> causes[] = {{"hidden", Cause::Hidden}, {"updates off", Cause::UpdatesOff}};
    for (const bool canvas : {false, true}) {
        for (const auto &[name, cause] : causes) {
            QTest::addRow("%s %s", canvas ? "canvas" : "viewport", name) << canvas << cause;
        }
    }
}

void TestViewerFrames::warnsOncePerSpellPastTheViewer()
{
    QFETCH(bool, canvas);
    QFETCH(Cause, cause);

    ShownViewer viewer(canvas);
    QVERIFY(viewer.ready());
    const tessaly::testing::LogCapture log(viewer.category());
    const auto stop_drawing = [&] {
        if (cause == Cause::Hidden) {
            viewer.widget->hide();
        } else {
            viewer.widget->setUpdatesEnabled(false);
        }
        return settle();
    };
    const auto draw_again = [&] {
        if (cause == Cause::Hidden) {
            viewer.widget->show();
        } else {
            viewer.widget->setUpdatesEnabled(true);
        }
        return QTest::qWaitFor([&] { return viewer.exposed(); }) && settle();
    };
    // A host that draws past the viewer (V3d_View::Update) at each of its own steps.
    const auto host_draws = [&](int times) {
        bool settled = true;
        for (int i = 0; i < times; ++i) {
            viewer.view->Update();
            settled = settle(1) && settled;
        }
        return settled;
    };
    const QStringList &warnings = tessaly::testing::LogCapture::messages();
    const auto names_the_cause = [&](const QString &warning) {
        for (const Cause other : {Cause::Hidden, Cause::UpdatesOff}) {
            if (warning.contains(QLatin1String(cause_text(other))) != (other == cause)) {
                return false;
            }
        }
        return warning.contains(QLatin1String("ask the view for a redraw"));
    };

    QVERIFY(stop_drawing());
    QVERIFY(host_draws(5));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(names_the_cause(warnings.constFirst()), qPrintable(warnings.constFirst()));

    // The viewer can draw again: a frame past it now is no fault.
    QVERIFY(draw_again());
    QVERIFY(host_draws(1));
    QCOMPARE(warnings.size(), 1);

    // A new spell is warned of again.
    QVERIFY(stop_drawing());
    QVERIFY(host_draws(2));
    QCOMPARE(warnings.size(), 2);
    QVERIFY2(names_the_cause(warnings.constLast()), qPrintable(warnings.constLast()));
}

void TestViewerFrames::orbitFrameShowsTheManipulatorAtItsSize()
{
    BoxScene scene;
    ormund::BoxProperties far_box;
    far_box.translation = {80.0, 0.0, 0.0};
    QVERIFY(scene.registry.create_box(far_box));
    QVERIFY(scene.ready_with(true));
    // In perspective, an orbit about the middle of the scene changes the depth of the
    // manipulator, which stands on the first box, and so the size it must take.
    scene.viewport->set_projection_type(ProjectionType::PERSPECTIVE);
    scene.viewport->fit_all();
    QVERIFY(settle());
    const QPoint centre(scene.viewport->width() / 2, scene.viewport->height() / 2);
    send_mouse(scene.viewport, QEvent::MouseButtonPress, centre, Qt::RightButton, Qt::RightButton);
    QVERIFY(settle());

    const QImage before = rendered(scene.view());
    QVERIFY(settle());
    FrameCount frames(scene.view());
    QVERIFY(frames.installed());
    send_motion(scene.viewport, centre + QPoint(60, 20), Qt::RightButton);
    QVERIFY(QTest::qWaitFor([&] { return frames.count() >= 1; }));
    QVERIFY(settle());
    // One frame, drawn once the manipulator took its size for the new camera: the screen
    // shows the scene as it now stands.
    QCOMPARE(frames.count(), 1);
    const QImage after = rendered(scene.view());
    QVERIFY(!before.isNull() && !after.isNull());
    QVERIFY2(tessaly::testing::compare_images(after, before, 16).differing > 1000,
             qPrintable(QString::number(tessaly::testing::compare_images(after, before, 16).differing)));
    const auto on_screen = [&] {
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(scene.viewport->winId()).toImage();
        return tessaly::testing::compare_images(shown.convertToFormat(QImage::Format_RGB32), after, 16).differing;
    };
    QTRY_VERIFY2(on_screen() <= 20,
                 qPrintable(QStringLiteral("%1 pixels differ from the scene").arg(on_screen())));
    send_mouse(scene.viewport, QEvent::MouseButtonRelease, centre + QPoint(60, 20), Qt::RightButton, Qt::NoButton);
}

void TestViewerFrames::fitAllShowsTheModel_data()
{
    QTest::addColumn<ProjectionType>("projection");
    QTest::addColumn<int>("notches");
    QTest::addColumn<bool>("manipulator");

    for (const ProjectionType projection : {ProjectionType::PERSPECTIVE, ProjectionType::ORTHOGRAPHIC}) {
        for (const int notches : {40, 400}) {
            for (const bool manipulator : {true, false}) {
                QTest::addRow("%s, %d notches out, manipulator %s",
                              projection == ProjectionType::PERSPECTIVE ? "perspective" : "orthographic", notches,
                              manipulator ? "shown" : "hidden")
                    << projection << notches << manipulator;
            }
        }
    }
}

void TestViewerFrames::fitAllShowsTheModel()
{
    QFETCH(ProjectionType, projection);
    QFETCH(int, notches);
    QFETCH(bool, manipulator);

    BoxScene scene;
    QVERIFY(scene.ready_with(manipulator));
    QVERIFY(scene.registry.create_plane());
    scene.viewport->set_projection_type(projection);
    scene.viewport->fit_all();
    QVERIFY(settle());
    // The share a fit from the start shows, once its frame is on the screen.
    double fitted = 0.0;
    QTRY_VERIFY((fitted = drawn_share(scene.viewport)) > 0.02);
    QVERIFY(settle());
    fitted = drawn_share(scene.viewport);
    const QImage start = QGuiApplication::primaryScreen()->grabWindow(scene.viewport->winId()).toImage();

    for (int i = 0; i < notches; ++i) {
        turn_wheel(scene.viewport, -120);
    }
    QVERIFY(settle());

    scene.viewport->fit_all();
    QTRY_VERIFY2(std::abs(drawn_share(scene.viewport) - fitted) <= 0.01,
                 qPrintable(QStringLiteral("a fit from the start shows %1 of the view, the fit %2")
                                .arg(fitted)
                                .arg(drawn_share(scene.viewport))));
    // The manipulator and the plane at their screen size: the picture a fit from the start drew.
    const auto differing = [&] {
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(scene.viewport->winId()).toImage();
        return tessaly::testing::compare_images(shown, start, 16).differing;
    };
    QTRY_VERIFY2(differing() <= 100, qPrintable(QStringLiteral("%1 pixels differ").arg(differing())));
}

QTEST_MAIN(TestViewerFrames)
#include "test_viewer_frames.moc"
