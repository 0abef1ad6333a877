// SolidViewport on a real X window: construction, first-show set-up, display and camera
// calls checked on the rendered view, registry slots and selection.

#include "viewport_test_support.h"

#include <support/pointer_events.h>
#include <support/settle.h>

#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/triad_manipulator.h>

#include <ormund/models/shape_properties.h>
#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Graphic3d_Camera.hxx>

#include <QContextMenuEvent>
#include <QLabel>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace viewport_test;
using ormund::Color;
using tessaly::SolidViewport;
using tessaly::testing::send_motion;
using tessaly::testing::turn_wheel;

namespace {

// Drives a SolidViewport in a real window and reads the outcome back from rendered pixels, the
// camera, the selection and recorded signals. Most tests create a Host or a Scene, call
// show_and_set_up, and then act through direct calls, registry signals or synthetic mouse events.
// The order matters: the view has no window until the deferred set-up has run. Pixel positions are
// projected from 3D points with the current camera, so they must be taken after any fit, and a
// later camera move makes them stale. Each test builds its own viewport and registry, so nothing
// carries over between rows.
const Color RED{1.0, 0.0, 0.0};
const Color GREEN{0.0, 1.0, 0.0};
const Color BLACK{0.0, 0.0, 0.0};

/// Records the context-menu events that reach a widget.
class ContextMenuWatcher : public QObject
{
public:
    // Raised once per delivered context-menu event; a swallowed event leaves it at 0.
    int seen = 0;

protected:
    // Returning false lets the event go on to the watched widget, so the watcher counts without
    // changing the delivery.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ContextMenu) {
            ++seen;
        }
        return false;
    }
};

// Builds a record with neither geometry nor properties; callers add what their case needs. The
// type may be left empty, which createdRecords uses for a record of unknown type.
std::shared_ptr<ormund::ManagedShape> record(const QString &id, std::optional<ormund::ShapeType> type)
{
    auto ms = std::make_shared<ormund::ManagedShape>();
    ms->shape_id = id;
    ms->shape_type = type;
    ms->name = id;
    return ms;
}

// Sets just the height of the plane and leaves its other properties at their defaults.
std::shared_ptr<ormund::PlaneProperties> plane_properties(double origin_z)
{
    auto props = std::make_shared<ormund::PlaneProperties>();
    props->origin_z = origin_z;
    return props;
}

/// Three registry boxes in a row (a in the middle, b to its right, c to its left), fitted
/// in the default view.
class Scene : public Host
{
public:
    // The connection comes before the boxes are created, because the viewport learns of them
    // through that signal alone. All this happens before the window is shown, so the fit of the
    // first set-up already frames all three boxes. Only creation is connected: a test that updates
    // or removes a box must connect those signals itself.
    Scene()
    {
        QObject::connect(&registry, &tessaly::ShapeRegistry::shape_created, viewport, &SolidViewport::on_shape_created);
        // The order of the offsets fixes the letters: 0 becomes "a", 30 becomes "b" and -30
        // becomes "c".
        for (const double x : {0.0, 30.0, -30.0}) {
            ormund::BoxProperties props;
            props.translation = ormund::Vec3{x, 0.0, 0.0};
            // A failed creation still appends an empty id, so the later letters keep their
            // positions.
            ids.append(registry.create_box(props).value_or(QString()));
        }
    }

    /// The shape ids of letters "a", "b", "c".
    QStringList ids_of(const QStringList &letters) const
    {
        QStringList result;
        for (const QString &letter : letters) {
            // The letter's distance from 'a' is the index, so "c" gives 2. A letter beyond the
            // created boxes gives an empty id; an empty string is not allowed, as its first
            // character is read.
            result.append(ids.value(letter.at(0).unicode() - 'a'));
        }
        return result;
    }

    /// The pixel of the middle of a box's top face, or an empty corner for "empty".
    QPoint pixel(const QString &target) const
    {
        // Relies on the fitted default view leaving this corner free of boxes.
        if (target == QLatin1String("empty")) {
            return {8, 8};
        }
        Bnd_Box bounds;
        // The shape is looked up by id and must exist, since the result is used unchecked. The
        // bounds follow the box's translation, so one formula serves all three letters.
        BRepBndLib::Add(registry.get_shape(ids_of({target}).first())->shape, bounds);
        Standard_Real x0, y0, z0, x1, y1, z1;
        bounds.Get(x0, y0, z0, x1, y1, z1);
        // Projected anew at each call, so the result fits the camera of that moment.
        return pixel_of(viewport->get_view(), gp_Pnt((x0 + x1) / 2.0, (y0 + y1) / 2.0, z1));
    }

    // The box must be on display: both the looked-up info and its presentation are used without a
    // check.
    Handle(AIS_InteractiveObject) presentation(const QString &letter) const
    {
        return viewport->get_shape_info(ids_of({letter}).first())->ais_shape;
    }

    // Built after the Host base, so the viewport already exists when the constructor connects to
    // it.
    tessaly::ShapeRegistry registry;
    // Ids in order of creation; the position is what ties an id to its letter.
    QStringList ids;
};

} // namespace

class TestSolidViewport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void constructionState();
    void deferredSetUpBindsFitsAndResyncs();
    void setUpRunsOnce();
    void overlaysFollowTheWindow();
    void contextMenuEventIsSwallowed_data();
    void contextMenuEventIsSwallowed();
    void displayCallsReachTheView_data();
    void displayCallsReachTheView();
    void fitAllBringsShapesIntoView();
    void projectionCalls();
    void backgrounds();
    void registryFollowsShapes_data();
    void registryFollowsShapes();
    void registryClear();
    void registryRemovalAndTheManipulator_data();
    void registryRemovalAndTheManipulator();
    void createdRecords_data();
    void createdRecords();
    void updateWithoutPresentationWarns();
    void programmaticSelectionEmitsNothing();

    void clickSelection_data();
    void clickSelection();
    void clickWithSelectionDisabled();
    void clickOrDrag_data();
    void clickOrDrag();
    void contextRequest_data();
    void contextRequest();
    void rightDragOrbits();
    void middleDragPans_data();
    void middleDragPans();
    void wheelZooms_data();
    void wheelZooms();
    void hoverDetects();
};

// The viewport is never shown here, so all that is checked exists from construction on, before any
// native window is bound to the view.
void TestSolidViewport::constructionState()
{
    SolidViewport viewport;
    QCOMPARE(viewport.minimumSize(), QSize(640, 480));
    QVERIFY(viewport.hasMouseTracking());
    QCOMPARE(viewport.focusPolicy(), Qt::ClickFocus);
    for (const auto attribute :
         {Qt::WA_NativeWindow, Qt::WA_NoSystemBackground, Qt::WA_OpaquePaintEvent, Qt::WA_PaintOnScreen}) {
        QVERIFY2(viewport.testAttribute(attribute), qPrintable(QString::number(attribute)));
    }
    // A null paint engine together with WA_PaintOnScreen tells Qt to leave the drawing to someone
    // else; otherwise Qt would paint over the rendered view.
    QCOMPARE(viewport.paintEngine(), nullptr);

    QVERIFY(!viewport.get_viewer().IsNull());
    QVERIFY(!viewport.get_view().IsNull());
    QVERIFY(!viewport.get_context().IsNull());
    QVERIFY(viewport.get_view_service());
    QVERIFY(viewport.get_selection_service());
    // The view service must work on the viewport's own context, or shapes shown through one would
    // be missing from the other.
    QCOMPARE(viewport.get_view_service()->get_context(), viewport.get_context());
    QCOMPARE(viewport.get_view()->Viewer(), viewport.get_viewer().get());
    // Viewer, view and context exist already, but binding the window waits for the first show.
    QVERIFY(!has_window(viewport.get_view()));
    QCOMPARE(viewport.get_selection_mode(), ormund::SelectionMode::VOLUME);
    QVERIFY(viewport.is_selection_enabled());
    QCOMPARE(viewport.get_shape_count(), 0);

    // The manipulator is found as a child object, so it is also destroyed with the viewport.
    const auto *gizmo = viewport.findChild<tessaly::TriadManipulator *>();
    QVERIFY(gizmo);
    QCOMPARE(gizmo->parent(), &viewport);
    QVERIFY(!gizmo->is_visible());

    // Looks at direct children, so a label nested inside some other child would not disturb the
    // count.
    const auto labels = viewport.findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(labels.size(), 4);
    for (const QLabel *label : labels) {
        QVERIFY(label->isHidden());
        QVERIFY(label->text().isEmpty());
        // The overlays are windows of their own although the viewport is their parent object,
        // which is why their positions are in screen coordinates.
        QCOMPARE(label->windowType(), Qt::Tool);
        QVERIFY(label->windowFlags().testFlag(Qt::FramelessWindowHint));
        // The mouse has to pass through an overlay to the view beneath, and showing one must not
        // take the activation from the main window.
        QVERIFY(label->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(label->testAttribute(Qt::WA_ShowWithoutActivating));
        // Opaque, painting its own box: a translucent window would show no background.
        QVERIFY(!label->testAttribute(Qt::WA_TranslucentBackground));
        // Fixed-width: every glyph advances alike, whatever face the machine's font set
        // gives (fontconfig gives some fixed-width faces no spacing value, so a font's
        // fixed-pitch flag says nothing).
        const QFontMetrics metrics(label->font());
        // Compares a narrow glyph with a wide one, four times each; in a proportional font the two
        // widths would differ.
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("iiii")), metrics.horizontalAdvance(QStringLiteral("WWWW")));
        // Both texts have six characters, so equal widths mean that readouts with and without a
        // minus sign line up.
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("X 1.00")), metrics.horizontalAdvance(QStringLiteral("Z -8.5")));
    }
}

void TestSolidViewport::deferredSetUpBindsFitsAndResyncs()
{
    Host host;
    // Shown before the first show, far from the origin: only the set-up's fit brings it to the centre.
    host.viewport->display_shape(make_box(20.0, gp_Pnt(300.0, -200.0, 150.0)), QStringLiteral("far"), RED);

    host.window.show();
    // Even after show() has returned the view has no window: the set-up runs later from the event
    // loop, which the waits below keep turning.
    QVERIFY(!has_window(host.viewport->get_view()));
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QTRY_VERIFY(has_window(host.viewport->get_view()));
    // The view is measured in device pixels and the widget in logical ones, hence the ratio: 640
    // at a ratio of 2 is 1280.
    QTRY_COMPARE(host.window_size(), host.viewport->size() * host.viewport->devicePixelRatio());

    QVERIFY(host.viewport->get_view()->Camera()->IsOrthographic());
    const ViewImage image(host.viewport->get_view());
    QVERIFY(image.ok());
    // The box is centred on the given point with an edge of 20, so its top face lies at 150 + 10 =
    // 160.
    const QPoint probe = pixel_of(host.viewport->get_view(), gp_Pnt(300.0, -200.0, 160.0));
    // Checked before the pixel is read: the probe must fall inside the image, which is what the
    // fit has to achieve.
    QVERIFY(QRect(0, 0, image.width(), image.height()).contains(probe));
    QVERIFY2(is_reddish(image.at(probe)), qPrintable(image.at(probe).name()));

    // A later resize reaches the view.
    host.window.resize(900, 700);
    // The set-up has already run by now, so this size can only arrive through the handling of the
    // resize itself.
    QTRY_COMPARE(host.window_size(), host.viewport->size() * host.viewport->devicePixelRatio());
}

void TestSolidViewport::setUpRunsOnce()
{
    Host host;
    QVERIFY(host.show_and_set_up());
    // Kept to compare with the window after the second show; holding the handle also keeps the
    // object alive, so a new one cannot take its address.
    const Handle(Aspect_Window) bound = host.viewport->get_view()->Window();
    // Serves as a marker: the set-up leaves an orthographic camera, so a perspective one that
    // survives shows that it did not run again.
    host.viewport->set_projection_type(ormund::ProjectionType::PERSPECTIVE);

    // Hiding and showing gives the viewport a second show event, the one that could start another
    // set-up.
    host.window.hide();
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    // The first set-up was deferred, so a second would be too; without this wait the checks could
    // pass before it had its turn.
    QVERIFY(tessaly::testing::settle());

    // A second set-up would have rebound the window and restored the orthographic camera.
    QCOMPARE(host.viewport->get_view()->Window(), bound);
    QVERIFY(!host.viewport->get_view()->Camera()->IsOrthographic());
}

// Moves the main window and checks that the hints label goes along while the rotation label stays
// where it was put.
void TestSolidViewport::overlaysFollowTheWindow()
{
    Host host;
    QVERIFY(host.show_and_set_up());
    QLabel *rotation = host.overlay(0);
    QLabel *hints = host.overlay(3);
    QVERIFY(rotation && hints);
    hints->setText(QStringLiteral("hints"));
    hints->show();
    rotation->setText(QStringLiteral("rotation"));
    // A position on the screen, not within the viewport, since the label is a window of its own.
    rotation->move(700, 20);
    rotation->show();
    QVERIFY(QTest::qWaitForWindowExposed(hints));
    // Placing a window goes through the window manager, so the position is awaited before it
    // serves as the reference.
    QTRY_COMPARE(rotation->pos(), QPoint(700, 20));

    const QPoint start = host.window.pos();
    host.window.move(start + QPoint(37, 23));
    QTRY_COMPARE(host.window.pos(), start + QPoint(37, 23));
    // The hints stay 10 pixels in from the viewport's top left corner, converted to screen
    // coordinates.
    QTRY_COMPARE(hints->pos(), host.viewport->mapToGlobal(QPoint(10, 10)));
    // Checked after the hints have moved, so the handling of the window move is known to have
    // happened.
    QCOMPARE(rotation->pos(), QPoint(700, 20));
}

void TestSolidViewport::contextMenuEventIsSwallowed_data()
{
    QTest::addColumn<int>("reason");
    QTest::newRow("mouse") << int(QContextMenuEvent::Mouse);
    QTest::newRow("keyboard") << int(QContextMenuEvent::Keyboard);
}

void TestSolidViewport::contextMenuEventIsSwallowed()
{
    QFETCH(int, reason);
    Host host;
    QVERIFY(host.show_and_set_up());
    ContextMenuWatcher parent_watcher;
    // Qt passes an unaccepted context-menu event on to the parent widget, where this filter would
    // count it.
    host.window.installEventFilter(&parent_watcher);
    QSignalSpy requests(host.viewport, &SolidViewport::context_menu_requested);

    QContextMenuEvent event(QContextMenuEvent::Reason(reason), QPoint(100, 100),
                            host.viewport->mapToGlobal(QPoint(100, 100)));
    // Such an event starts out accepted, so it is reset first; otherwise the check below would
    // hold even if the viewport did nothing.
    event.ignore();
    QApplication::sendEvent(host.viewport, &event);

    QVERIFY(event.isAccepted());
    QCOMPARE(parent_watcher.seen, 0);
    // The request signal belongs to the right click, as contextRequest shows; the system's own
    // event must not raise a second one.
    QCOMPARE(requests.count(), 0);
}

void TestSolidViewport::displayCallsReachTheView_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("shape_count");

    QTest::newRow("displayed") << "none"
                               << "box" << 1;
    QTest::newRow("erased") << "erase_shape"
                            << "background" << 0;
    QTest::newRow("all erased") << "erase_all"
                                << "background" << 0;
    // Hiding differs from erasing in the count: a hidden shape leaves the picture but is still
    // registered.
    QTest::newRow("hidden") << "hide"
                            << "background" << 1;
    QTest::newRow("hidden and shown") << "hide_show"
                                      << "box" << 1;
    // The probe sits in the middle of a face, where a wireframe draws nothing, so the background
    // shows although the shape is displayed.
    QTest::newRow("wireframe") << "wireframe"
                               << "background" << 1;
    QTest::newRow("wireframe and shaded") << "wireframe_shaded"
                                          << "box" << 1;
    QTest::newRow("transparent") << "transparency"
                                 << "blend" << 1;
    QTest::newRow("opaque again") << "transparency_back"
                                  << "box" << 1;
}

// Samples one pixel before and after the action, then compares it with the box, the background or
// a mixture of both, and checks the bookkeeping as well.
void TestSolidViewport::displayCallsReachTheView()
{
    QFETCH(QString, action);
    QFETCH(QString, expected);
    QFETCH(int, shape_count);

    Host host;
    QVERIFY(host.show_and_set_up());
    SolidViewport *vp = host.viewport;
    const QString id = QStringLiteral("box");
    // Black is far from the red box in every respect, so box, background and blend can be told
    // apart.
    vp->set_background_color(BLACK);
    QCOMPARE(vp->display_shape(make_box(), id, RED), std::optional<QString>(id));
    vp->fit_all();
    // The middle of the box's top face, away from its edges.
    const QPoint probe = pixel_of(vp->get_view(), gp_Pnt(0.0, 0.0, 10.0));
    // The reference is the rendered colour and not RED itself, because lighting changes what a
    // face looks like.
    const QColor box = ViewImage(vp->get_view()).at(probe);
    QVERIFY2(is_reddish(box), qPrintable(box.name()));

    if (action == QLatin1String("erase_shape")) {
        vp->erase_shape(id);
    } else if (action == QLatin1String("erase_all")) {
        vp->erase_all();
        // Of all the actions this is the one followed by an explicit redraw; the others are
        // expected to show in the next image without it.
        vp->update_display();
    } else if (action == QLatin1String("hide")) {
        vp->set_shape_visibility(id, false);
        QVERIFY(!vp->is_shape_visible(id));
    } else if (action == QLatin1String("hide_show")) {
        vp->set_shape_visibility(id, false);
        vp->set_shape_visibility(id, true);
        QVERIFY(vp->is_shape_visible(id));
    } else if (action == QLatin1String("wireframe")) {
        vp->set_display_mode(ormund::DisplayMode::WIREFRAME);
    } else if (action == QLatin1String("wireframe_shaded")) {
        vp->set_display_mode(ormund::DisplayMode::WIREFRAME);
        // Called without an argument, the mode goes back to shaded, which is why this row expects
        // the box again.
        vp->set_display_mode();
    } else if (action == QLatin1String("transparency")) {
        vp->set_global_transparency(0.9);
    } else if (action == QLatin1String("transparency_back")) {
        vp->set_global_transparency(0.9);
        vp->set_global_transparency(0.0);
    }

    const QColor seen = ViewImage(vp->get_view()).at(probe);
    const QColor background(Qt::black);
    if (expected == QLatin1String("box")) {
        QVERIFY2(close_to(seen, box), qPrintable(seen.name()));
    } else if (expected == QLatin1String("background")) {
        QVERIFY2(close_to(seen, background), qPrintable(seen.name()));
    } else {
        // A blend must differ clearly from both ends: too close to the box means no transparency,
        // too close to the background means that the shape is gone.
        QVERIFY2(!close_to(seen, box, 0.1) && !close_to(seen, background, 0.1), qPrintable(seen.name()));
    }
    QCOMPARE(vp->get_shape_count(), shape_count);
    QCOMPARE(vp->get_all_shapes().size(), shape_count);
    QCOMPARE(vp->get_shape_info(id).has_value(), shape_count == 1);
}

void TestSolidViewport::fitAllBringsShapesIntoView()
{
    Host host;
    QVERIFY(host.show_and_set_up());
    SolidViewport *vp = host.viewport;
    vp->set_background_color(BLACK);
    const gp_Pnt top_face_middle(500.0, 500.0, -395.0);
    vp->display_shape(make_box(10.0, gp_Pnt(500.0, 500.0, -400.0)), QStringLiteral("far"), RED);
    // Shows that displaying a shape does not move the camera; without this the check after the fit
    // would prove nothing.
    QVERIFY(!is_reddish(ViewImage(vp->get_view()).centre()));
    vp->fit_all();
    // Projected after the fit, since the fit changes the camera and with it the pixel.
    const QPoint probe = pixel_of(vp->get_view(), top_face_middle);
    const ViewImage image(vp->get_view());
    QVERIFY(QRect(0, 0, image.width(), image.height()).contains(probe));
    QVERIFY2(is_reddish(image.at(probe)), qPrintable(image.at(probe).name()));
}

void TestSolidViewport::projectionCalls()
{
    Host host;
    QVERIFY(host.show_and_set_up());
    SolidViewport *vp = host.viewport;
    // The handle is fetched once, so the checks below also require the calls to change this camera
    // rather than put a new one in its place.
    const Handle(Graphic3d_Camera) camera = vp->get_view()->Camera();

    // The default argument is perspective, the opposite of what the set-up leaves.
    vp->set_projection_type();
    QVERIFY(!camera->IsOrthographic());
    vp->set_projection_type(ormund::ProjectionType::ORTHOGRAPHIC);
    QVERIFY(camera->IsOrthographic());

    vp->set_projection(ormund::ViewDirection::TOP);
    // The direction runs from the eye into the scene, so the view from the top looks along
    // negative Z.
    QVERIFY(camera->Direction().IsEqual(gp_Dir(0.0, 0.0, -1.0), 1e-6));
    vp->set_projection(ormund::ViewDirection::BOTTOM);
    QVERIFY(camera->Direction().IsEqual(gp_Dir(0.0, 0.0, 1.0), 1e-6));
}

void TestSolidViewport::backgrounds()
{
    Host host;
    QVERIFY(host.show_and_set_up());
    SolidViewport *vp = host.viewport;

    vp->set_background_color(Color{0.0, 0.0, 1.0});
    vp->update_display();
    {
        // The image is a snapshot, so a new one is taken after each change; the inner scope ends
        // the first before the second is made.
        const ViewImage image(vp->get_view());
        QVERIFY2(close_to(image.at(2, 2), QColor(0, 0, 255)), qPrintable(image.at(2, 2).name()));
    }

    vp->set_background_gradient(Color{1.0, 0.0, 0.0}, Color{0.0, 0.0, 1.0});
    vp->update_display();
    const ViewImage image(vp->get_view());
    // Samples one row inside each edge, where the gradient is almost but not quite at its end
    // colour; hence limits of 0.9 and 0.1 instead of an exact match.
    const QColor top = image.at(image.width() / 2, 1);
    const QColor bottom = image.at(image.width() / 2, image.height() - 2);
    QVERIFY2(top.redF() > 0.9 && top.blueF() < 0.1, qPrintable(top.name()));
    QVERIFY2(bottom.blueF() > 0.9 && bottom.redF() < 0.1, qPrintable(bottom.name()));
}

void TestSolidViewport::registryFollowsShapes_data()
{
    QTest::addColumn<bool>("plane");
    QTest::newRow("box") << false;
    QTest::newRow("reference plane") << true;
}

// Takes one shape through creation, update and removal with the registry as the sole source of
// changes. The viewport must follow by signals, and the shape must stay pickable after each step
// that leaves it on display.
void TestSolidViewport::registryFollowsShapes()
{
    QFETCH(bool, plane);
    Host host;
    QVERIFY(host.show_and_set_up());
    SolidViewport *vp = host.viewport;
    tessaly::ShapeRegistry registry;
    connect(&registry, &tessaly::ShapeRegistry::shape_created, vp, &SolidViewport::on_shape_created);
    connect(&registry, &tessaly::ShapeRegistry::shape_updated, vp, &SolidViewport::on_shape_updated);
    connect(&registry, &tessaly::ShapeRegistry::shape_removed, vp, &SolidViewport::on_shape_removed);
    connect(&registry, &tessaly::ShapeRegistry::all_cleared, vp, &SolidViewport::on_all_cleared);
    const auto view_service = vp->get_view_service();
    const Handle(AIS_InteractiveContext) context = vp->get_context();
    // Reference planes carry selection priority 0 and other shapes 5, and all owners of a
    // presentation have to agree on it.
    const int priority = plane ? 0 : 5;

    // Planes are kept by the view service and not among the viewport's shapes, so they are looked
    // up elsewhere. An unknown id gives a null handle in both branches, which the check after the
    // removal uses.
    const auto presentation = [&](const QString &id) -> Handle(AIS_InteractiveObject) {
        if (plane) {
            return view_service->get_plane_ais(id);
        }
        const auto info = vp->get_shape_info(id);
        return info ? Handle(AIS_InteractiveObject)(info->ais_shape) : Handle(AIS_InteractiveObject)();
    };
    // A failed check in here leaves just the lambda; the test is marked as failed but runs on.
    const auto check_pickable = [&](const Handle(AIS_InteractiveObject) & object) {
        QVERIFY(!object.IsNull());
        QVERIFY(is_mode_active(context, object));
        const QList<int> priorities = owner_priorities(object);
        // Without any owners the loop below would pass without having compared a thing.
        QVERIFY(!priorities.isEmpty());
        for (const int p : priorities) {
            QCOMPARE(p, priority);
        }
    };

    ormund::PlaneProperties plane_props;
    plane_props.origin_z = 5.0;
    const auto id = plane ? registry.create_plane(plane_props) : registry.create_box();
    QVERIFY(id);
    const Handle(AIS_InteractiveObject) created = presentation(*id);
    check_pickable(created);
    // A plane is visible but not counted as a shape, so the count stays 0.
    QCOMPARE(vp->get_shape_count(), plane ? 0 : 1);
    QVERIFY(vp->is_shape_visible(*id));

    // The two rows change different things, a plane's position and a box's colour, yet both must
    // arrive as an update.
    if (plane) {
        plane_props.origin_z = 12.0;
        // Passes a fresh copy, so later changes to the local properties cannot reach the registry.
        QVERIFY(registry.update_properties(*id, std::make_shared<ormund::PlaneProperties>(plane_props)));
    } else {
        QVERIFY(registry.set_shape_color(*id, GREEN));
        QCOMPARE(vp->get_shape_info(*id)->color, std::optional<Color>(GREEN));
    }
    const Handle(AIS_InteractiveObject) updated = presentation(*id);
    // An update puts a new presentation in place of the old. The first handle still holds the old
    // object, so its address cannot be reused and the comparison is reliable.
    QVERIFY(updated != created);
    // Picking modes and priorities belong to the presentation, so the new one needs them set
    // again.
    check_pickable(updated);

    QVERIFY(registry.remove_shape(*id));
    QVERIFY(presentation(*id).IsNull());
    QVERIFY(!vp->is_shape_visible(*id));
    QCOMPARE(vp->get_shape_count(), 0);
}

void TestSolidViewport::registryClear()
{
    Host host;
    QVERIFY(host.show_and_set_up());
    SolidViewport *vp = host.viewport;
    tessaly::ShapeRegistry registry;
    connect(&registry, &tessaly::ShapeRegistry::shape_created, vp, &SolidViewport::on_shape_created);
    // Removal is left unconnected on purpose of the check: the one clearing signal must be enough
    // to empty the viewport.
    connect(&registry, &tessaly::ShapeRegistry::all_cleared, vp, &SolidViewport::on_all_cleared);

    const auto box = registry.create_box();
    const auto plane = registry.create_plane();
    QVERIFY(box && plane);
    // Two records exist but one is a plane, so one shape is counted.
    QCOMPARE(vp->get_shape_count(), 1);
    QVERIFY(!vp->get_view_service()->get_plane_ais(*plane).IsNull());

    registry.clear();
    QCOMPARE(vp->get_shape_count(), 0);
    // Planes are held apart from the counted shapes, so a count of 0 does not prove that they are
    // gone.
    QVERIFY(vp->get_view_service()->get_plane_ais(*plane).IsNull());
}

void TestSolidViewport::registryRemovalAndTheManipulator_data()
{
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("gizmo_visible");
    QTest::newRow("removing a shape it is not attached to") << false << true;
    QTest::newRow("clearing with no shape attached") << true << false;
}

// Shows the manipulator with no shape attached, then removes a single shape or clears the
// registry. Removal leaves a manipulator alone that belongs to something else, while clearing
// hides it in any case.
void TestSolidViewport::registryRemovalAndTheManipulator()
{
    QFETCH(bool, clear);
    QFETCH(bool, gizmo_visible);

    Host host;
    QVERIFY(host.show_and_set_up());
    SolidViewport *vp = host.viewport;
    tessaly::ShapeRegistry registry;
    connect(&registry, &tessaly::ShapeRegistry::shape_created, vp, &SolidViewport::on_shape_created);
    connect(&registry, &tessaly::ShapeRegistry::shape_removed, vp, &SolidViewport::on_shape_removed);
    connect(&registry, &tessaly::ShapeRegistry::all_cleared, vp, &SolidViewport::on_all_cleared);
    const auto id = registry.create_box();
    QVERIFY(id);

    auto *gizmo = vp->findChild<tessaly::TriadManipulator *>();
    QVERIFY(gizmo);
    // Shown by a direct call and not by way of a shape, so the box created above has no tie to it.
    gizmo->show({0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0});
    QVERIFY(gizmo->is_visible());

    if (clear) {
        registry.clear();
    } else {
        QVERIFY(registry.remove_shape(*id));
    }
    QVERIFY(!vp->get_shape_info(*id));
    QCOMPARE(gizmo->is_visible(), gizmo_visible);
}

void TestSolidViewport::createdRecords_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("with_geometry");
    QTest::addColumn<bool>("with_plane_properties");
    QTest::addColumn<bool>("shown_as_shape");
    QTest::addColumn<bool>("shown_as_plane");

    const int plane = int(ormund::ShapeType::PLANE);
    const int box = int(ormund::ShapeType::BOX);
    // Having geometry is not enough to be listed as a shape: the plane type sends the record to
    // the view service alone.
    QTest::newRow("plane with geometry") << plane << true << true << false << true;
    // A plane is drawn from its properties, so without them nothing appears in either place.
    QTest::newRow("plane without plane properties") << plane << false << false << false << false;
    QTest::newRow("shape without geometry") << box << false << false << false << false;
    QTest::newRow("shape") << box << true << false << true << false;
    // The column is an int, so -1 stands for a record with no type; geometry alone is then enough
    // to show it as a shape.
    QTest::newRow("shape without type") << -1 << true << false << true << false;
}

void TestSolidViewport::createdRecords()
{
    QFETCH(int, type);
    QFETCH(bool, with_geometry);
    QFETCH(bool, with_plane_properties);
    QFETCH(bool, shown_as_shape);
    QFETCH(bool, shown_as_plane);

    Host host;
    QVERIFY(host.show_and_set_up());
    SolidViewport *vp = host.viewport;
    const QString id = QStringLiteral("rec_1");
    auto ms = record(id, type < 0 ? std::nullopt : std::optional<ormund::ShapeType>(ormund::ShapeType(type)));
    if (with_geometry) {
        ms->shape = make_box();
    }
    if (with_plane_properties) {
        ms->properties = plane_properties(3.0);
    }
    // Set in every row, so a record with a parent must be shown just like one without.
    ms->parent_id = QStringLiteral("parent_1");

    // Calls the slot directly, which allows records that need not be ones a registry would create.
    vp->on_shape_created(id, ms);
    const auto info = vp->get_shape_info(id);
    QCOMPARE(info.has_value(), shown_as_shape);
    QCOMPARE(!vp->get_view_service()->get_plane_ais(id).IsNull(), shown_as_plane);
    if (info) {
        // The record names no colour, and the info must say so instead of reporting some default.
        QVERIFY(!info->color);
        // An empty list yields -1, so missing owners fail the comparison instead of causing a read
        // out of range.
        QCOMPARE(owner_priorities(info->ais_shape).value(0, -1), 5);
    }
}

void TestSolidViewport::updateWithoutPresentationWarns()
{
    Host host;
    QVERIFY(host.show_and_set_up());
    SolidViewport *vp = host.viewport;

    // The view service shows nothing under an empty id.
    auto ms = record(QString(), ormund::ShapeType::BOX);
    ms->shape = make_box();
    // Announces the expected warning; Qt Test fails the test if it never comes. The two spaces in
    // the text surround the empty id.
    QTest::ignoreMessage(QtWarningMsg, "ViewService failed to redisplay shape  after update");
    vp->on_shape_updated(QString(), ms);

    QTest::ignoreMessage(QtWarningMsg, "on_shape_created: no record for shape x");
    // A null record is reported and skipped, not dereferenced.
    vp->on_shape_created(QStringLiteral("x"), nullptr);

    // An update without geometry erases the shape, with no warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    vp->display_shape(make_box(), QStringLiteral("b"));
    // The record has no geometry, so the update removes what was shown under this id; from here on
    // a warning would fail the test.
    vp->on_shape_updated(QStringLiteral("b"), record(QStringLiteral("b"), ormund::ShapeType::BOX));
    QVERIFY(!vp->get_shape_info(QStringLiteral("b")));
}

void TestSolidViewport::programmaticSelectionEmitsNothing()
{
    Host host;
    QVERIFY(host.show_and_set_up());
    SolidViewport *vp = host.viewport;
    tessaly::ShapeRegistry registry;
    connect(&registry, &tessaly::ShapeRegistry::shape_created, vp, &SolidViewport::on_shape_created);
    ormund::BoxProperties second;
    // Moves the second box by 40 so that the two do not overlap.
    second.translation = ormund::Vec3{40.0, 0.0, 0.0};
    const auto a = registry.create_box();
    const auto b = registry.create_box(second);
    QVERIFY(a && b);
    QSignalSpy changes(vp, &SolidViewport::shape_selection_changed);

    vp->select_shapes({*a, *b});
    QCOMPARE(vp->get_selected_shapes().size(), 2);
    // Selecting a single shape replaces the selection: two become one.
    vp->select_shape(*b);
    QCOMPARE(vp->get_selected_shapes().size(), 1);
    // Leads from the selected presentation back to the id, proving that the right one of the two
    // is left.
    QCOMPARE(vp->get_view_service()->get_shape_id_for_ais_shape(vp->get_selected_shapes().first()), b);
    vp->clear_selection();
    QVERIFY(vp->get_selected_shapes().isEmpty());
    QVERIFY(vp->get_selected_face_shapes().isEmpty());
    // Nothing above came from the user, so no change is announced; code that selects in response
    // to the signal thus cannot set off a loop.
    QCOMPARE(changes.count(), 0);
}

void TestSolidViewport::clickSelection_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("selected");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("box") << "a" << QString() << none << QStringList{"a"};
    // A click on nothing also announces a change, with an empty list.
    QTest::newRow("empty space") << "empty" << QString() << none << QStringList{};
    QTest::newRow("plain click replaces") << "a"
                                          << "b" << none << QStringList{"b"};
    QTest::newRow("ctrl adds") << "a"
                               << "b" << Qt::KeyboardModifiers(Qt::ControlModifier) << QStringList{"a", "b"};
    QTest::newRow("shift adds") << "a"
                                << "b" << Qt::KeyboardModifiers(Qt::ShiftModifier) << QStringList{"a", "b"};
    QTest::newRow("ctrl+shift adds") << "a"
                                     << "b" << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
                                     << QStringList{"a", "b"};
    // Alt is not one of the adding modifiers and acts like a plain click.
    QTest::newRow("alt replaces") << "a"
                                  << "b" << Qt::KeyboardModifiers(Qt::AltModifier) << QStringList{"b"};
    QTest::newRow("empty space clears") << "a"
                                        << "empty" << none << QStringList{};
}

void TestSolidViewport::clickSelection()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, selected);

    Scene scene;
    QVERIFY(scene.show_and_set_up());
    SolidViewport *vp = scene.viewport;
    QSignalSpy changes(vp, &SolidViewport::shape_selection_changed);
    QSignalSpy requests(vp, &SolidViewport::context_menu_requested);

    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, scene.pixel(first));
    // An empty second target means that the row consists of one click.
    if (!second.isEmpty()) {
        QTest::mouseClick(vp, Qt::LeftButton, modifiers, scene.pixel(second));
    }

    // One signal per click, even where the selection comes out empty.
    QCOMPARE(changes.count(), second.isEmpty() ? 1 : 2);
    // The signal carries the whole selection after the click and not the difference: after adding
    // "b" to "a" it lists both, in that order.
    QCOMPARE(changes.last().at(0).toStringList(), scene.ids_of(selected));
    QCOMPARE(vp->get_selected_shapes().size(), selected.size());
    QCOMPARE(requests.count(), 0);
}

// With selection off, a click on a box neither selects it nor announces anything.
void TestSolidViewport::clickWithSelectionDisabled()
{
    Scene scene;
    QVERIFY(scene.show_and_set_up());
    SolidViewport *vp = scene.viewport;
    vp->set_selection_enabled(false);
    QSignalSpy changes(vp, &SolidViewport::shape_selection_changed);

    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, scene.pixel("a"));
    QCOMPARE(changes.count(), 0);
    QVERIFY(vp->get_selected_shapes().isEmpty());
}

void TestSolidViewport::clickOrDrag_data()
{
    // The points are offsets from where the button went down, not steps from one to the next.
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<bool>("click");

    QTest::newRow("still") << QList<QPoint>{} << true;
    // Each step is measured from the one before, and none exceeds 2 pixels on either axis. The
    // pointer ends 4 and 6 pixels from the start, yet it still counts as a click.
    QTest::newRow("slow drag of 2 px steps") << QList<QPoint>{{2, 0}, {4, 0}, {6, 2}, {6, 4}, {4, 6}} << true;
    QTest::newRow("one step of 2 px both ways") << QList<QPoint>{{2, 2}} << true;
    // The smallest single step that makes a drag: 3 pixels along one axis.
    QTest::newRow("one step of 3 px") << QList<QPoint>{{3, 0}} << false;
    // The first step is small; the second goes from -1 to -4, which is 3 pixels and enough.
    QTest::newRow("3 px up") << QList<QPoint>{{1, -1}, {1, -4}} << false;
    // Once a drag, it stays one: coming back to the start before the release does not make it a
    // click again.
    QTest::newRow("out and back") << QList<QPoint>{{5, 0}, {0, 0}} << false;
}

void TestSolidViewport::clickOrDrag()
{
    QFETCH(QList<QPoint>, path);
    QFETCH(bool, click);

    Scene scene;
    QVERIFY(scene.show_and_set_up());
    SolidViewport *vp = scene.viewport;
    QSignalSpy changes(vp, &SolidViewport::shape_selection_changed);

    const QPoint start = scene.pixel("a");
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, start);
    QPoint at = start;
    for (const QPoint &offset : path) {
        at = start + offset;
        QTest::mouseMove(vp, at);
    }
    // Releases at the last point of the path, so the release adds no movement of its own.
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, at);

    QCOMPARE(changes.count(), click ? 1 : 0);
    if (click) {
        QCOMPARE(changes.first().at(0).toStringList(), scene.ids_of({"a"}));
    }
    QCOMPARE(vp->get_selected_shapes().size(), click ? 1 : 0);
}

void TestSolidViewport::contextRequest_data()
{
    QTest::addColumn<QStringList>("preselected");
    QTest::addColumn<QString>("target");
    // True where the right click itself sets the selection, and so announces a change before the
    // menu is used.
    QTest::addColumn<bool>("reselects");
    QTest::addColumn<QStringList>("requested");

    // A shape that is one of several selected keeps the whole group, so that a menu action can
    // apply to all of them.
    QTest::newRow("hovered shape in a multi-selection")
        << QStringList{"a", "b", "c"} << "b" << false << QStringList{"a", "b", "c"};
    QTest::newRow("unselected shape under the cursor") << QStringList{"a", "b"} << "c" << true << QStringList{"c"};
    // With a single selected shape the click selects it anew and announces it, although the result
    // is the same.
    QTest::newRow("the one selected shape") << QStringList{"a"} << "a" << true << QStringList{"a"};
    QTest::newRow("nothing selected") << QStringList{} << "b" << true << QStringList{"b"};
    // A click on nothing drops the selection, and the request still comes, with an empty list.
    QTest::newRow("empty space") << QStringList{"a", "b"} << "empty" << true << QStringList{};
}

void TestSolidViewport::contextRequest()
{
    QFETCH(QStringList, preselected);
    QFETCH(QString, target);
    QFETCH(bool, reselects);
    QFETCH(QStringList, requested);

    Scene scene;
    QVERIFY(scene.show_and_set_up());
    SolidViewport *vp = scene.viewport;
    // Selecting by call emits nothing, and the spies are created afterwards, so they record the
    // right click alone.
    vp->select_shapes(scene.ids_of(preselected));
    QCOMPARE(vp->get_selected_shapes().size(), preselected.size());
    QSignalSpy changes(vp, &SolidViewport::shape_selection_changed);
    QSignalSpy requests(vp, &SolidViewport::context_menu_requested);

    const QPoint at = scene.pixel(target);
    QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, at);

    QCOMPARE(requests.count(), 1);
    QStringList request_ids = requests.first().at(0).toStringList();
    QStringList expected = scene.ids_of(requested);
    // The order of the ids in a request is not part of what is tested, so both lists are sorted.
    std::sort(request_ids.begin(), request_ids.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(request_ids, expected);
    // The request carries a screen position, ready for opening a menu there.
    QCOMPARE(requests.first().at(1).toPoint(), vp->mapToGlobal(at));
    QCOMPARE(changes.count(), reselects ? 1 : 0);
    if (reselects) {
        // Compared unsorted, which is fine because rows that reselect expect one id at most.
        QCOMPARE(changes.first().at(0).toStringList(), scene.ids_of(requested));
    }
    QCOMPARE(vp->get_selected_shapes().size(), requested.size());
}

// A right button that moves turns the camera, and its release must then not ask for a menu or
// touch the selection.
void TestSolidViewport::rightDragOrbits()
{
    Scene scene;
    QVERIFY(scene.show_and_set_up());
    SolidViewport *vp = scene.viewport;
    QSignalSpy changes(vp, &SolidViewport::shape_selection_changed);
    QSignalSpy requests(vp, &SolidViewport::context_menu_requested);
    // Copied by value, so it keeps the old direction while the camera turns.
    const gp_Dir before = vp->get_view()->Camera()->Direction();

    const QPoint start(vp->width() / 2, vp->height() / 2);
    QTest::mousePress(vp, Qt::RightButton, Qt::NoModifier, start);
    // Six moves of (10, 3) end at (60, 18), the point of the release; each is well above the 2
    // pixels still taken as a click.
    for (int step = 1; step <= 6; ++step) {
        QTest::mouseMove(vp, start + QPoint(10 * step, 3 * step));
    }
    QTest::mouseRelease(vp, Qt::RightButton, Qt::NoModifier, start + QPoint(60, 18));

    // The angle is in radians; 0.05 is just under 3 degrees, so a tiny numerical change does not
    // pass for a turn.
    QVERIFY(vp->get_view()->Camera()->Direction().Angle(before) > 0.05);
    QCOMPARE(requests.count(), 0);
    QCOMPARE(changes.count(), 0);
}

void TestSolidViewport::middleDragPans_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::newRow("right and down") << QPoint(30, 20);
    QTest::newRow("left and down") << QPoint(-3, 5);
    QTest::newRow("up") << QPoint(0, -40);
}

// Panning has to keep the scene under the pointer: a fixed point must move on screen by as much as
// the mouse did.
void TestSolidViewport::middleDragPans()
{
    QFETCH(QPoint, offset);
    Scene scene;
    QVERIFY(scene.show_and_set_up());
    SolidViewport *vp = scene.viewport;
    QSignalSpy changes(vp, &SolidViewport::shape_selection_changed);
    const gp_Pnt origin(0.0, 0.0, 0.0);
    const QPoint before = pixel_of(vp->get_view(), origin);
    const gp_Dir direction = vp->get_view()->Camera()->Direction();

    const QPoint start(vp->width() / 2, vp->height() / 2);
    QTest::mousePress(vp, Qt::MiddleButton, Qt::NoModifier, start);
    QTest::mouseMove(vp, start + offset);
    QTest::mouseRelease(vp, Qt::MiddleButton, Qt::NoModifier, start + offset);

    // Projects the same 3D point again, so the difference is the movement on screen.
    const QPoint moved = pixel_of(vp->get_view(), origin) - before;
    // Both projections are rounded to whole pixels, so a difference of up to 2, both axes added,
    // is accepted.
    QVERIFY2((moved - offset).manhattanLength() <= 2,
             qPrintable(QStringLiteral("moved by (%1, %2)").arg(moved.x()).arg(moved.y())));
    // Panning shifts the camera without turning it.
    QVERIFY(vp->get_view()->Camera()->Direction().IsEqual(direction, 1e-9));
    QCOMPARE(changes.count(), 0);
}

void TestSolidViewport::wheelZooms_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("factor");
    QTest::newRow("up") << 120 << 1.2;
    // Six times the delta gives the same factor: the direction counts and not the amount.
    QTest::newRow("fast up") << 720 << 1.2;
    QTest::newRow("down") << -120 << 0.8;
    QTest::newRow("horizontal") << 0 << 0.8;
}

void TestSolidViewport::wheelZooms()
{
    QFETCH(int, delta);
    QFETCH(double, factor);
    Scene scene;
    QVERIFY(scene.show_and_set_up());
    SolidViewport *vp = scene.viewport;
    const double before = vp->get_view()->Camera()->Scale();

    turn_wheel(vp, delta);
    // The camera's scale shrinks as the view zooms in, so the old value is divided by the new:
    // going from 120 to 100 is a factor of 1.2.
    QVERIFY(qAbs(before / vp->get_view()->Camera()->Scale() - factor) < 1e-9);
}

void TestSolidViewport::hoverDetects()
{
    Scene scene;
    QVERIFY(scene.show_and_set_up());
    SolidViewport *vp = scene.viewport;
    const Handle(AIS_InteractiveContext) context = vp->get_context();

    // Detection follows pointer motion without a button; the result is awaited, as it may need the
    // event loop.
    send_motion(vp, scene.pixel("b"));
    QTRY_VERIFY(context->HasDetected());
    QCOMPARE(context->DetectedInteractive(), scene.presentation("b"));
    send_motion(vp, scene.pixel("empty"));
    QTRY_VERIFY(!context->HasDetected());

    // No detection while a button is held.
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, scene.pixel("empty"));
    // Nothing was detected before the press, so anything found here would come from this motion
    // over a box.
    send_motion(vp, scene.pixel("a"), Qt::LeftButton);
    QVERIFY(!context->HasDetected());
    // Ends the press so that the next check is about the selection switch and not about a held
    // button.
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, scene.pixel("a"));

    // Nor with selection switched off.
    vp->set_selection_enabled(false);
    send_motion(vp, scene.pixel("c"));
    QVERIFY(!context->HasDetected());
}

// Widgets need a full QApplication, and the native window a display to connect to.
QTEST_MAIN(TestSolidViewport)
#include "test_solid_viewport.moc"
