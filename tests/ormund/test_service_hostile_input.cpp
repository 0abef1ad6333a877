// The view and selection services given values a hostile or confused caller would pass:
// each is refused or absorbed, nothing throws, and the state stays as it was.
#include <support/occt_viewer.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <AIS_ListOfInteractive.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <Graphic3d_Camera.hxx>
#include <TColStd_ListOfInteger.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace ormund;
using ormund::testing::OcctTestViewer;

namespace {

using ViewCall = std::function<void(ViewService &)>;
using SelectionCall = std::function<void(SelectionService &, const Handle(V3d_View) &)>;

// NaN compares false with both limits of a range, so a check written only as "below the minimum or
// above the maximum" lets it through.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr int INT_MAXIMUM = std::numeric_limits<int>::max();
constexpr int INT_MINIMUM = std::numeric_limits<int>::min();

TopoDS_Shape make_box(double size = 10.0)
{
    return BRepPrimAPI_MakeBox(size, size, size).Shape();
}

/// Everything of a view service's viewer that a refused call must leave alone.
struct ViewState {
    // Points, direction and scale are kept as plain values, not as a camera handle: the handle
    // would follow the live camera and the state before a call would then equal the state after it
    // by definition.
    gp_Pnt eye;
    gp_Pnt center;
    gp_Dir up;
    double scale = 0.0;
    bool orthographic = true;
    Quantity_Color background;
    Quantity_Color gradient_top;
    Quantity_Color gradient_bottom;
    Aspect_GradientFillMethod gradient_method = Aspect_GradientFillMethod_None;
    // The service's own count and the context's objects are recorded separately, so a display that
    // gets halfway and updates one without the other still shows up as a change.
    int shape_count = 0;
    int context_objects = 0;
    // Stays 0 when no shape with the id "box" is shown; otherwise it is the mode read from that
    // presentation.
    int display_mode = 0;

    // Takes a snapshot for comparison with operator==. It reads camera and background from the
    // view itself and not from the service, so a value the service merely remembers cannot hide a
    // change in what is drawn.
    static ViewState of(const OcctTestViewer &viewer, const ViewService &service)
    {
        ViewState state;
        const Handle(Graphic3d_Camera) &camera = viewer.view->Camera();
        state.eye = camera->Eye();
        state.center = camera->Center();
        state.up = camera->Up();
        state.scale = camera->Scale();
        state.orthographic = camera->IsOrthographic();
        state.background = viewer.view->BackgroundColor();
        const Aspect_GradientBackground gradient = viewer.view->GradientBackground();
        gradient.Colors(state.gradient_top, state.gradient_bottom);
        state.gradient_method = gradient.BgGradientFillMethod();
        state.shape_count = service.get_shape_count();
        AIS_ListOfInteractive objects;
        viewer.context->ObjectsInside(objects);
        state.context_objects = objects.Size();
        if (const auto info = service.get_shape_info(QStringLiteral("box"))) {
            state.display_mode = info->ais_shape->DisplayMode();
        }
        return state;
    }

    // Compares with tolerance 0, since a refused call should not move the camera even by rounding.
    // A NaN in the eye, the centre or the scale makes the result false, even against the same
    // state, so a camera spoilt by NaN cannot pass as unchanged.
    friend bool operator==(const ViewState &a, const ViewState &b)
    {
        return a.eye.IsEqual(b.eye, 0.0) && a.center.IsEqual(b.center, 0.0) && a.up.IsEqual(b.up, 0.0)
            && a.scale == b.scale && a.orthographic == b.orthographic && a.background == b.background
            && a.gradient_top == b.gradient_top && a.gradient_bottom == b.gradient_bottom
            && a.gradient_method == b.gradient_method && a.shape_count == b.shape_count
            && a.context_objects == b.context_objects && a.display_mode == b.display_mode;
    }
};

/// |up . direction| of the view's camera: 0 for a camera OCCT can project.
double up_skew(const Handle(V3d_View) & view)
{
    // Both vectors have length 1, so the product is the cosine of the angle between them: 1 would
    // mean that the camera looks along its own up vector, which leaves no way to orient the
    // picture.
    return std::abs(view->Camera()->Up().Dot(view->Camera()->Direction()));
}

bool is_finite(const gp_Pnt &p)
{
    return std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z());
}

// The shift goes into the shape's location, along x and y; the box's own geometry keeps its size
// of 10 near the origin. The huge number therefore first meets the geometry when bounds are
// computed.
TopoDS_Shape moved_box(double distance)
{
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(distance, distance, 0.0));
    return make_box().Moved(TopLoc_Location(shift));
}

} // namespace

// QTest columns hold their values through Qt's meta-type system. The declarations stand at global
// scope, ahead of the addColumn and QFETCH calls that use these types.
Q_DECLARE_METATYPE(ViewCall)
Q_DECLARE_METATYPE(SelectionCall)
Q_DECLARE_METATYPE(TopoDS_Shape)

class TestServiceHostileInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before, and cleanup after, each data row as well as each plain test, so no
    // row sees a camera, shape or selection left by another.
    void init();
    void cleanup();

    void view_service_refuses_data();
    void view_service_refuses();
    void gradient_named_methods_are_drawn();
    void selection_service_refuses_data();
    void selection_service_refuses();

    void orbit_ends_on_camera_change_data();
    void orbit_ends_on_camera_change();
    void orbit_step_reduced_to_one_turn();
    void rotate_without_orbit_is_ignored();
    void zoom_stays_within_view_scale_range_data();
    void zoom_stays_within_view_scale_range();
    void zoom_back_from_beyond_the_range();
    void fit_all_over_unbounded_scenes_data();
    void fit_all_over_unbounded_scenes();

private:
    // Declared before the service, which holds on to this viewer's view, viewer and context;
    // members are destroyed in reverse order, so the service goes first here too.
    std::unique_ptr<OcctTestViewer> _viewer;
    std::unique_ptr<ViewService> _service;
};

void TestServiceHostileInput::init()
{
    _viewer = std::make_unique<OcctTestViewer>();
    _service = std::make_unique<ViewService>(_viewer->view, _viewer->viewer, _viewer->context);
}

void TestServiceHostileInput::cleanup()
{
    // The service goes before the viewer it was built on, so it is not left working with a viewer
    // that is already gone.
    _service.reset();
    _viewer.reset();
}

// Each row is a call and the start of the warning it must give. An empty warning means that the
// call has to be absorbed silently, because view_service_refuses then lets no message through.
void TestServiceHostileInput::view_service_refuses_data()
{
    QTest::addColumn<ViewCall>("call");
    QTest::addColumn<QString>("warning");

    const QString colour = QStringLiteral("Refused background colour");
    const QString gradient = QStringLiteral("Refused background gradient");
    // The rows run after this function has returned, so the closures must capture colours and
    // numbers by value; a reference to a local would dangle by then.
    const auto background = [](Color c) { return ViewCall([c](ViewService &s) { s.set_background_color(c); }); };
    // The method travels as an int and is cast inside the call, which lets a row name values that
    // the enumeration does not have.
    const auto gradient_of = [](Color top, Color bottom, int method) {
        return ViewCall(
            [=](ViewService &s) { s.set_background_gradient(top, bottom, Aspect_GradientFillMethod(method)); });
    };
    const Color grey{0.5, 0.5, 0.5};

    QTest::newRow("background NaN red") << background({NaN, 0, 0}) << colour;
    QTest::newRow("background inf green") << background({0, INF, 0}) << colour;
    QTest::newRow("background -inf blue") << background({0, 0, -INF}) << colour;
    QTest::newRow("gradient NaN top") << gradient_of({NaN, 0, 0}, grey, Aspect_GradientFillMethod_Vertical) << gradient;
    QTest::newRow("gradient inf bottom") << gradient_of(grey, {0, INF, 0}, Aspect_GradientFillMethod_Vertical)
                                         << gradient;
    // With 10 in the next row, this takes the neighbours of the named methods, which run from None
    // at 0 to Elliptical at 9: an off-by-one in the range check would show here.
    QTest::newRow("gradient method -1") << gradient_of(grey, grey, -1) << gradient;
    QTest::newRow("gradient method 10") << gradient_of(grey, grey, 10) << gradient;
    QTest::newRow("gradient method 15") << gradient_of(grey, grey, 15) << gradient;
    QTest::newRow("gradient method 99") << gradient_of(grey, grey, 99) << gradient;
    QTest::newRow("gradient method int minimum") << gradient_of(grey, grey, INT_MINIMUM) << gradient;
    QTest::newRow("view direction 42") << ViewCall([](ViewService &s) { s.set_projection(ViewDirection(42)); })
                                       << QStringLiteral("Refused view direction 42");
    QTest::newRow("view direction -1") << ViewCall([](ViewService &s) { s.set_projection(ViewDirection(-1)); })
                                       << QStringLiteral("Refused view direction -1");
    QTest::newRow("projection type 42") << ViewCall([](ViewService &s) { s.set_projection_type(ProjectionType(42)); })
                                        << QStringLiteral("Refused projection type 42");
    QTest::newRow("display mode 42") << ViewCall([](ViewService &s) { s.set_display_mode(DisplayMode(42)); })
                                     << QStringLiteral("Refused display mode 42");
    // The id is new, so an object added before the colour is checked would raise the shape count
    // that ViewState compares.
    QTest::newRow("shape colour NaN") << ViewCall([](ViewService &s) {
        s.display_shape(make_box(), QStringLiteral("other"), Color{NaN, 0, 0});
    }) << QStringLiteral("Cannot display shape other");
    // The id is already shown. Replacing must check the colour before it takes the old box away,
    // or the refused call would cost the caller the shape that was on screen.
    QTest::newRow("shape colour NaN over a shown id") << ViewCall([](ViewService &s) {
        s.display_shape(make_box(5), QStringLiteral("box"), Color{0, 0, NaN});
    }) << QStringLiteral("Cannot display shape box");
    QTest::newRow("zoom NaN") << ViewCall([](ViewService &s) { s.zoom(NaN); }) << QString();
    QTest::newRow("zoom inf") << ViewCall([](ViewService &s) { s.zoom(INF); }) << QString();
    // A factor of 0 or below has no meaning as a magnification: dividing the scale by it would
    // give infinity or a negative view size.
    QTest::newRow("zoom 0") << ViewCall([](ViewService &s) { s.zoom(0.0); }) << QString();
    QTest::newRow("zoom -1.2") << ViewCall([](ViewService &s) { s.zoom(-1.2); }) << QString();
    QTest::newRow("transparency NaN") << ViewCall([](ViewService &s) { s.set_global_transparency(NaN); }) << QString();
    // view_service_refuses does not call start_rotation, so there is no start point from which
    // these extreme coordinates could be measured.
    QTest::newRow("rotate before any orbit")
        << ViewCall([](ViewService &s) { s.rotate(INT_MAXIMUM, INT_MINIMUM); }) << QString();
}

void TestServiceHostileInput::view_service_refuses()
{
    QFETCH(ViewCall, call);
    QFETCH(QString, warning);

    // The state is moved away from the defaults first: a shown shape, wireframe, two different
    // colours and a diagonal gradient. A call that reset something to its default would otherwise
    // go unnoticed.
    _service->display_shape(make_box(), QStringLiteral("box"));
    _service->setup_initial_view();
    _service->set_display_mode(DisplayMode::WIREFRAME);
    _service->set_background_gradient(Color{0.1, 0.2, 0.3}, Color{0.7, 0.8, 0.9}, Aspect_GradientFillMethod_Diagonal1);
    // Drawing once before the snapshot matches the redraw after the call, so a side effect of
    // drawing itself is not taken for an effect of the call.
    _service->redraw();
    const ViewState before = ViewState::of(*_viewer, *_service);

    // ignoreMessage takes out one matching message and fails the test if none arrives. The pattern
    // may match anywhere in the text, so the rows need give only its distinctive part; escape
    // keeps signs such as the minus literal.
    if (!warning.isEmpty()) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    }
    // The pattern matches a message with at least one character. Ignored messages are taken out
    // first, so this catches an unexpected warning and also a second copy of the expected one.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    call(*_service);
    _service->redraw();

    QVERIFY(ViewState::of(*_viewer, *_service) == before);
}

// Every named fill method is drawn; only values that name none are refused.
void TestServiceHostileInput::gradient_named_methods_are_drawn()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    // The loop relies on the named methods being consecutive, and it includes None, which is a
    // valid choice and not an error.
    for (int method = Aspect_GradientFillMethod_None; method <= Aspect_GradientFillMethod_Elliptical; ++method) {
        _service->set_background_gradient(Color{1, 0, 0}, Color{0, 0, 1}, Aspect_GradientFillMethod(method));
        QCOMPARE(int(_viewer->view->GradientBackground().BgGradientFillMethod()), method);
    }
}

void TestServiceHostileInput::selection_service_refuses_data()
{
    QTest::addColumn<SelectionCall>("call");
    QTest::addColumn<QString>("warning");

    // As in the view rows, the number is captured by value and cast only when the call runs.
    const auto mode = [](int value) {
        return SelectionCall(
            [value](SelectionService &s, const Handle(V3d_View) &) { s.set_mode(SelectionMode(value)); });
    };
    const auto select = [](int x, int y, bool replace) {
        return SelectionCall(
            [=](SelectionService &s, const Handle(V3d_View) & view) { s.select(x, y, view, replace); });
    };

    QTest::newRow("mode 42") << mode(42) << QStringLiteral("Refused pick mode 42");
    QTest::newRow("mode 4") << mode(4) << QStringLiteral("Refused pick mode 4");
    QTest::newRow("mode -1") << mode(-1) << QStringLiteral("Refused pick mode -1");
    // These picks add instead of replacing: a replacing pick that hits nothing may rightly clear
    // the selection, whereas an adding one has to leave the selected box alone.
    QTest::newRow("add at int maximum") << select(INT_MAXIMUM, INT_MAXIMUM, false) << QString();
    QTest::newRow("add at int minimum") << select(INT_MINIMUM, INT_MINIMUM, false) << QString();
    QTest::newRow("add far outside") << select(-100000, 100000, false) << QString();
    QTest::newRow("hover at int extremes") << SelectionCall([](SelectionService &s, const Handle(V3d_View) & view) {
        s.move_to(INT_MAXIMUM, INT_MINIMUM, view, true);
    }) << QString();
    // Here the pick does replace, so treating the missing view as a miss could clear the
    // selection. The selection has to survive even so.
    QTest::newRow("pick with a null view")
        << SelectionCall([](SelectionService &s, const Handle(V3d_View) &) { s.select(10, 10, {}, true); })
        << QString();
    QTest::newRow("priority of a null object") << SelectionCall([](SelectionService &s, const Handle(V3d_View) &) {
        s.set_shape_selection_priority({}, INT_MAXIMUM);
    }) << QString();
    QTest::newRow("exclude a null object")
        << SelectionCall([](SelectionService &s, const Handle(V3d_View) &) { s.exclude_from_selection({}); })
        << QString();
    // QVERIFY returns from the lambda alone. A failure is still recorded, and the checks in
    // selection_service_refuses go on after it.
    QTest::newRow("indices in a null shape") << SelectionCall([](SelectionService &s, const Handle(V3d_View) &) {
        QVERIFY(s.get_selected_edge_indices(TopoDS_Shape()).isEmpty());
    }) << QString();
}

void TestServiceHostileInput::selection_service_refuses()
{
    QFETCH(SelectionCall, call);
    QFETCH(QString, warning);

    // This service and the view service work on one context. That is why a selection made through
    // _service can be read back through selection.
    SelectionService selection(_viewer->context);
    _service->display_shape(make_box(), QStringLiteral("box"));
    _service->setup_initial_view();
    // The mode is set before the box is selected, since changing the pick mode may disturb an
    // existing selection.
    selection.set_mode(SelectionMode::EDGE);
    _service->select_shapes({QStringLiteral("box")});
    const Handle(AIS_InteractiveObject) box = _service->get_shape_info(QStringLiteral("box"))->ais_shape;
    // Asks the context which selection modes are really active on the box. get_mode alone could
    // still answer EDGE after the activations had been changed.
    const auto active_modes = [&] {
        TColStd_ListOfInteger modes;
        _viewer->context->ActivatedModes(box, modes);
        QList<int> result;
        for (const int m : modes) {
            result << m;
        }
        return result;
    };
    const QList<int> modes_before = active_modes();
    const QList<Handle(AIS_InteractiveObject)> selected_before = selection.get_selected_shapes();
    // Guards the comparison at the end: with nothing selected beforehand, two empty lists would
    // agree and the test would prove nothing.
    QCOMPARE(selected_before.size(), 1);

    if (!warning.isEmpty()) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    }
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    call(selection, _viewer->view);

    QCOMPARE(selection.get_mode(), SelectionMode::EDGE);
    QCOMPARE(active_modes(), modes_before);
    // Handles compare by identity, so the selection must still hold the same object, not an equal
    // copy.
    QCOMPARE(selection.get_selected_shapes(), selected_before);
}

// Each row is one operation that sets the camera by a route other than the orbit.
void TestServiceHostileInput::orbit_ends_on_camera_change_data()
{
    QTest::addColumn<ViewCall>("change");

    QTest::newRow("standard view") << ViewCall([](ViewService &s) { s.set_projection(ViewDirection::TOP); });
    QTest::newRow("perspective") << ViewCall(
        [](ViewService &s) { s.set_projection_type(ProjectionType::PERSPECTIVE); });
    QTest::newRow("fit") << ViewCall([](ViewService &s) { s.fit_all(); });
    QTest::newRow("initial view") << ViewCall([](ViewService &s) { s.setup_initial_view(); });
    QTest::newRow("pan") << ViewCall([](ViewService &s) { s.pan(30, 20); });
}

// A camera change in the middle of an orbit ends it: later orbit steps leave the camera
// where the change put it, with its up vector perpendicular to its direction.
void TestServiceHostileInput::orbit_ends_on_camera_change()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    QFETCH(ViewCall, change);
    _service->display_shape(make_box(), QStringLiteral("box"));
    _service->setup_initial_view();

    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    // Three rounds show that an orbit can be started and ended again on a camera that earlier
    // rounds have already changed.
    for (int round = 0; round < 3; ++round) {
        _service->start_rotation(200, 150);
        // This step turns the camera away from where the orbit began, so a stale orbit would have
        // a remembered start to jump back to.
        _service->rotate(260, 190);
        change(*_service);
        const ViewState changed = ViewState::of(*_viewer, *_service);
        // The pointer moves on from (260, 190) through (290, 165) to (410, 65), as it does when
        // the button stays down while the view changes.
        for (int step = 1; step <= 5; ++step) {
            _service->rotate(260 + 30 * step, 190 - 25 * step);
        }
        QVERIFY2(ViewState::of(*_viewer, *_service) == changed, "an ended orbit turned the camera");
        QVERIFY2(up_skew(_viewer->view) < 1e-9, qPrintable(QString::number(up_skew(_viewer->view))));
    }
    _service->fit_all();
    QVERIFY(up_skew(_viewer->view) < 1e-9);

    // A new orbit turns the camera again.
    const gp_Dir direction = _viewer->view->Camera()->Direction();
    _service->start_rotation(200, 150);
    _service->rotate(240, 150);
    // Without this check the test would also pass if rotate had stopped working altogether. The 40
    // pixels must turn the direction by more than 0.001 radians.
    QVERIFY(!_viewer->view->Camera()->Direction().IsEqual(direction, 1e-3));
}

// In a narrow view a pointer jump is thousands of turns; the step turns the camera as far
// as the offset does modulo one turn, and exactly so.
void TestServiceHostileInput::orbit_step_reduced_to_one_turn()
{
    OcctTestViewer narrow(true, 4, 300);
    ORMUND_REQUIRE_WINDOW(narrow);
    ViewService service(narrow.view, narrow.viewer, narrow.context);
    service.display_shape(make_box(), QStringLiteral("box"));
    service.setup_initial_view();
    // A separate camera object is needed: the view's handle refers to the live camera, which the
    // first of the two orbits below turns.
    Handle(Graphic3d_Camera) start = new Graphic3d_Camera();
    start->Copy(narrow.view->Camera());

    double width = 0.0;
    double height = 0.0;
    narrow.view->Size(width, height);
    // OCCT turns the camera by half a turn for a drag across the full window, so one whole turn is
    // twice the size in pixels. A width of 4 gives 8, a height of 300 gives 600.
    const qint64 turn_x = 2 * qint64(narrow.view->Convert(width));
    const qint64 turn_y = 2 * qint64(narrow.view->Convert(height));
    QVERIFY(turn_x > 0 && turn_y > 0);

    const int sx = 2;
    const int sy = 150;
    // The far offset is a whole number of turns plus 1 pixel. With turn_x = 8 the remainder is 5,
    // far_x is 2147483643 and the offset 2147483641, which is 1 modulo 8. INT_MAXIMUM - sx is odd
    // and turn_x even, so the remainder is at least 1 and far_x still fits an int.
    const qint64 far_x = INT_MAXIMUM - (qint64(INT_MAXIMUM) - sx) % turn_x + 1;
    // The same downwards, plus 2 pixels: with turn_y = 600 the remainder is 398 and far_y is
    // -2147483248. The sum is done in 64 bits because sy - INT_MINIMUM overflows an int.
    const qint64 far_y = INT_MINIMUM + (sy - qint64(INT_MINIMUM)) % turn_y + 2;
    // Reduces the far offset to less than one turn: near_x is 2 + 1 = 3 in the example. For y the
    // remainder keeps its negative sign, so the offset is -598 and near_y is -448, which is
    // equivalent to +2 pixels.
    const int near_x = int(sx + (far_x - sx) % turn_x);
    const int near_y = int(sy + (far_y - sy) % turn_y);

    service.start_rotation(sx, sy);
    service.rotate(near_x, near_y);
    const gp_Dir near_direction = narrow.view->Camera()->Direction();
    const gp_Dir near_up = narrow.view->Camera()->Up();

    // Both orbits must start from the same camera, and start_rotation follows the restore so that
    // the second one is measured from it.
    narrow.view->Camera()->Copy(start);
    service.start_rotation(sx, sy);
    service.rotate(int(far_x), int(far_y));
    QVERIFY2(narrow.view->Camera()->Direction().IsEqual(near_direction, 1e-9),
             qPrintable(QString::number(narrow.view->Camera()->Direction().Angle(near_direction))));
    // Two cameras can look the same way and still be rolled about that axis, so the up vector is
    // compared as well.
    QVERIFY(narrow.view->Camera()->Up().IsEqual(near_up, 1e-9));
}

void TestServiceHostileInput::rotate_without_orbit_is_ignored()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    _service->display_shape(make_box(), QStringLiteral("box"));
    _service->setup_initial_view();
    const ViewState before = ViewState::of(*_viewer, *_service);

    // An ordinary position comes first: rotate has to be ignored for want of an orbit, not merely
    // because the coordinates are extreme.
    _service->rotate(300, 200);
    _service->rotate(INT_MINIMUM, INT_MAXIMUM);
    QVERIFY(ViewState::of(*_viewer, *_service) == before);
}

void TestServiceHostileInput::zoom_stays_within_view_scale_range_data()
{
    // A factor above 1 zooms in and makes the camera scale, the size of the visible area, smaller.
    // That is why "in" ends at the minimum and "out" at the maximum.
    QTest::addColumn<bool>("perspective");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("bound");

    QTest::newRow("orthographic in") << false << 1.2 << ViewService::MIN_VIEW_SCALE;
    QTest::newRow("orthographic out") << false << 0.8 << ViewService::MAX_VIEW_SCALE;
    QTest::newRow("perspective in") << true << 1.2 << ViewService::MIN_VIEW_SCALE;
    QTest::newRow("perspective out") << true << 0.8 << ViewService::MAX_VIEW_SCALE;
    // One step overshoots the whole range, so the result has to be clamped to the bound; dropping
    // the step would leave the scale where it was.
    QTest::newRow("one huge step in") << false << 1e300 << ViewService::MIN_VIEW_SCALE;
    QTest::newRow("one huge step out") << false << 1e-300 << ViewService::MAX_VIEW_SCALE;
}

// A run of wheel zooms ends on the bound of the view scale; the camera can still be
// fitted, orbited and turned afterwards.
void TestServiceHostileInput::zoom_stays_within_view_scale_range()
{
    ORMUND_REQUIRE_WINDOW(*_viewer);
    QFETCH(bool, perspective);
    QFETCH(double, factor);
    QFETCH(double, bound);
    _service->display_shape(make_box(), QStringLiteral("box"));
    _service->setup_initial_view();
    if (perspective) {
        _service->set_projection_type(ProjectionType::PERSPECTIVE);
    }

    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    // Far more steps than needed: unbounded, 1.2 to the power 3000 would shrink the scale by about
    // 1e237, and 0.8 would enlarge it by about 1e290.
    for (int i = 0; i < 3000; ++i) {
        _service->zoom(factor);
    }
    _service->redraw();
    const Handle(Graphic3d_Camera) &camera = _viewer->view->Camera();
    QCOMPARE(camera->Scale(), bound);
    // In perspective OCCT turns the scale into a distance between eye and centre, so a bad scale
    // would show up as an eye at infinity or on top of the centre.
    QVERIFY(is_finite(camera->Eye()) && std::isfinite(camera->Distance()) && camera->Distance() > 0.0);

    _service->start_rotation(200, 150);
    _service->rotate(230, 170);
    _service->set_projection(ViewDirection::FRONT);
    _service->fit_all();
    QVERIFY(up_skew(_viewer->view) < 1e-9);
    // Strict on both sides: the fit must really have left the bound on which the zoom run ended.
    QVERIFY(camera->Scale() > ViewService::MIN_VIEW_SCALE && camera->Scale() < ViewService::MAX_VIEW_SCALE);
}

// A scene larger than the range is fitted as it is; zooming further out of it is
// ignored, zooming in brings the view back.
void TestServiceHostileInput::zoom_back_from_beyond_the_range()
{
    _service->display_shape(make_box(1e13), QStringLiteral("huge"));
    _service->setup_initial_view();
    const double fitted = _viewer->view->Camera()->Scale();
    QVERIFY(fitted > ViewService::MAX_VIEW_SCALE);

    // Applied, this step would make the scale 1.25 times the fitted one; clamped, it would pull
    // the view in to the bound although the user zoomed out. Neither may happen.
    _service->zoom(0.8);
    QCOMPARE(_viewer->view->Camera()->Scale(), fitted);
    _service->zoom(1.25);
    // The step inwards counts from the fitted scale and is applied in full, to 0.8 of it, with no
    // jump to the bound.
    QCOMPARE(_viewer->view->Camera()->Scale(), fitted / 1.25);
}

void TestServiceHostileInput::fit_all_over_unbounded_scenes_data()
{
    QTest::addColumn<TopoDS_Shape>("shape");

    // Squaring 1e300 overflows to infinity, so lengths computed from such bounds are no longer
    // finite.
    QTest::newRow("box moved by 1e300") << moved_box(1e300);
    // Squares still fit here, but neighbouring doubles near 1e100 lie far more than 10 apart, so
    // the box's own size vanishes in its bounds.
    QTest::newRow("box moved by 1e100") << moved_box(1e100);
    QTest::newRow("vertex at 1e300") << TopoDS_Shape(BRepBuilderAPI_MakeVertex(gp_Pnt(1e300, 0, -1e300)).Shape());
    QTest::newRow("infinite line") << TopoDS_Shape(BRepBuilderAPI_MakeEdge(gp_Lin(gp::OX())).Shape());
    QTest::newRow("infinite plane") << TopoDS_Shape(BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY())).Shape());
    // The point (0, 0, 1) picks the side of the plane that is filled, so the solid has no end
    // above it.
    QTest::newRow("half-space")
        << BRepPrimAPI_MakeHalfSpace(BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY())).Face(), gp_Pnt(0, 0, 1)).Shape();
}

// Shown beside an ordinary box, a shape without usable bounds neither throws from the
// camera operations nor leaves a camera that cannot be projected.
void TestServiceHostileInput::fit_all_over_unbounded_scenes()
{
    QFETCH(TopoDS_Shape, shape);
    _service->display_shape(make_box(), QStringLiteral("box"));
    _service->display_shape(shape, QStringLiteral("unbounded"));

    // Both projections are tried because they use a bad scale differently: as the size of the
    // view, or as the distance of the eye.
    for (const ProjectionType type : {ProjectionType::ORTHOGRAPHIC, ProjectionType::PERSPECTIVE}) {
        _service->setup_initial_view();
        _service->set_projection_type(type);
        _service->fit_all();
        _service->zoom(1.2);
        // The orbit starts on the camera that the fit and zoom left behind, so a value spoilt
        // there would spread into the eye and up vector checked below.
        _service->start_rotation(200, 150);
        _service->rotate(240, 170);
        _service->pan(15, -10);
        _service->set_projection(ViewDirection::RIGHT);
        _service->fit_all();
        _service->redraw();
        const Handle(Graphic3d_Camera) &camera = _viewer->view->Camera();
        QVERIFY(is_finite(camera->Eye()) && is_finite(camera->Center()));
        QVERIFY(std::isfinite(camera->Scale()) && camera->Scale() > 0.0);
        QVERIFY(up_skew(_viewer->view) < 1e-9);
    }
}

QTEST_MAIN(TestServiceHostileInput)
#include "test_service_hostile_input.moc"
