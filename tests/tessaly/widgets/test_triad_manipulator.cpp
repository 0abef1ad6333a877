// State, presentations, constant screen size, picking and hover highlight of the manipulator.

#include "triad_test_view.h"

#include <tessaly/widgets/triad_manipulator_maths_p.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <Geom_Axis2Placement.hxx>

#include <limits>

#include <QPointer>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QSignalSpy>

using namespace triad_test;
using tessaly::TriadManipulator;

namespace {

// Just under 45 degrees, where the x and y tips of the steep frame would fall on the same pixel in
// the top view.
const double STEEP_ANGLE = 43.0 * 3.14159265358979323846 / 180.0;

/// A widget that owns a viewer stack over its native window and a manipulator as Qt child, torn down
/// as a viewport is: its own members go first, then the child, which then holds the last handles to
/// the context and the view.
/// An owner of its own viewer stack, with the manipulator as its Qt child.
class StackOwner : public QObject
{
    // Declared first: the members below are read from it.
    ormund::testing::OcctTestViewer _stack{true, VIEW_WIDTH, VIEW_HEIGHT};

public:
    StackOwner()
        : view(_stack.view)
        , context(_stack.context)
    {
        view->SetProj(V3d_Zpos);
        // For an orthographic camera the scale is the world height of the view, so one pixel
        // covers UNITS_PER_PX units. It is set before the manipulator is used because arrow sizes
        // and the pixel sums in the tests rest on it.
        view->Camera()->SetScale(VIEW_HEIGHT * UNITS_PER_PX);
        manipulator = new TriadManipulator(context, view, this);
    }

    Handle(V3d_View) view;
    Handle(AIS_InteractiveContext) context;
    TriadManipulator *manipulator = nullptr;
};

struct Frame {
    Vec3 x;
    Vec3 y;
    Vec3 z;
};

// A name other than "steep" gives the world axes.
Frame frame_named(const QString &name)
{
    if (name == QLatin1String("steep")) {
        // x and y both lean towards the eye of the top view: their tips fall 5 px apart on screen.
        const double c = std::cos(STEEP_ANGLE);
        const double s = std::sin(STEEP_ANGLE);
        // With c = 0.731 and s = 0.682 the tips of 110 px arrows lie about 80 and 75 px to the
        // right of the origin. The third axis is x cross y, so the frame stays right-handed with
        // unit axes.
        return {{c, 0.0, s}, {s, 0.0, -c}, {0.0, 1.0, 0.0}};
    }
    return {X_AXIS, Y_AXIS, Z_AXIS};
}

/// The six highlightable elements, each with the element drawn in its colour: a ring takes the colour
/// of the shaft of the axis it turns about.
struct Partner {
    const char *tag;
    const char *partner;
};

// Each pair stands in both directions, which verify_looks() relies on: when one half is
// highlighted, the row of the other half skips the colour check. The tags are those that
// handle_hover() returns and element() understands.
constexpr Partner PARTNERS[] = {
    {"x", "ring_yz"}, {"y", "ring_xz"}, {"z", "ring_xy"}, {"ring_xy", "z"}, {"ring_yz", "x"}, {"ring_xz", "y"},
};

struct SeenLook {
    QColor color;
    double width = 0.0;
};

// The look is read back from the presentation itself rather than from the manipulator. The colour
// is only ever compared with others that went through the same conversion.
SeenLook look_of(const Handle(AIS_Shape) & shape)
{
    Quantity_Color color;
    shape->Color(color);
    return {QColor::fromRgbF(float(color.Red()), float(color.Green()), float(color.Blue())), shape->Width()};
}

bool is_ring(const QString &tag)
{
    return tag.startsWith(QLatin1String("ring"));
}

} // namespace

// The tests compare two sides: the values the manipulator reports, and the presentations found in
// the context by their geometry. Pointer calls take window pixels, which are derived from world
// points so that they follow the camera in use.
class TestTriadManipulator : public TriadTestCase
{
    Q_OBJECT

private:
    QPoint anchor(const TriadManipulator &m, const QString &name) const { return _tv->anchor(m, name); }

    // Looks the element up by the manipulator's current origin and axes, so it fits a drawing that
    // is up to date with those fields. After reset_frame() without a refresh the fields and the
    // drawing differ.
    Handle(AIS_Shape) element(const TriadManipulator &m, const QString &tag) const
    {
        const Vec3 o = m.origin();
        if (tag == QLatin1String("x"))
            return _tv->shaft(o, m.x_dir());
        if (tag == QLatin1String("y"))
            return _tv->shaft(o, m.y_dir());
        if (tag == QLatin1String("z"))
            return _tv->shaft(o, m.z_dir());
        if (tag == QLatin1String("ring_xy"))
            return _tv->ring(o, m.x_dir(), m.y_dir());
        if (tag == QLatin1String("ring_yz"))
            return _tv->ring(o, m.y_dir(), m.z_dir());
        // Any tag not matched above ends here, so a misspelt one is taken for ring_xz.
        return _tv->ring(o, m.x_dir(), m.z_dir());
    }

    /// Every shaft and ring is drawn normally except @p hovered, which is highlighted: the shafts share
    /// one width and the rings another, each element has its partner's colour, and the highlighted
    /// element is drawn wider than its kind and in another colour than its partner.
    void verify_looks(const TriadManipulator &m, const QString &hovered)
    {
        // All looks are read before any is judged, as each element is compared with others. The
        // checks return from this helper only: a failure is recorded, but the calling test runs
        // on.
        QMap<QString, SeenLook> looks;
        for (const Partner &element_tag : PARTNERS) {
            const Handle(AIS_Shape) shape = element(m, QLatin1String(element_tag.tag));
            QVERIFY2(!shape.IsNull(), element_tag.tag);
            looks.insert(QLatin1String(element_tag.tag), look_of(shape));
        }
        // Takes the reference width from the first element of the kind that is not highlighted.
        // There are three of each kind and at most one is highlighted, so a reference remains.
        const auto normal_width = [&](bool ring) {
            for (auto it = looks.cbegin(); it != looks.cend(); ++it) {
                if (is_ring(it.key()) == ring && it.key() != hovered)
                    return it.value().width;
            }
            return 0.0;
        };
        QVERIFY(normal_width(true) < normal_width(false));
        // These hold with a highlight too: if x is highlighted, its highlight colour must still
        // differ from the colours of y and z.
        QVERIFY(looks.value(QStringLiteral("x")).color != looks.value(QStringLiteral("y")).color);
        QVERIFY(looks.value(QStringLiteral("y")).color != looks.value(QStringLiteral("z")).color);
        QVERIFY(looks.value(QStringLiteral("x")).color != looks.value(QStringLiteral("z")).color);
        for (const Partner &element_tag : PARTNERS) {
            const QString tag = QLatin1String(element_tag.tag);
            const QString partner = QLatin1String(element_tag.partner);
            const SeenLook look = looks.value(tag);
            if (tag == hovered) {
                QVERIFY2(look.width > normal_width(is_ring(tag)), element_tag.tag);
                QVERIFY2(look.color != looks.value(partner).color, element_tag.tag);
            } else {
                // Compared exactly, because elements of one kind are meant to share the same width
                // and not merely a similar one.
                QVERIFY2(look.width == normal_width(is_ring(tag)), element_tag.tag);
                // A highlighted partner does not show its normal colour. With x highlighted, the
                // row of ring_yz skips this check, while the row of x asks for a colour different
                // from ring_yz.
                if (partner != hovered)
                    QVERIFY2(look.color == looks.value(partner).color, element_tag.tag);
            }
        }
    }

    // The data tables write an empty string for "nothing hit", which handle_hover() reports as an
    // empty optional.
    static std::optional<QString> tag_or_none(const QString &tag)
    {
        return tag.isEmpty() ? std::nullopt : std::optional<QString>(tag);
    }

private Q_SLOTS:
    void new_manipulator_is_hidden_and_idle()
    {
        const TriadManipulator m(_tv->context, _tv->view);
        QVERIFY(!m.is_visible());
        QCOMPARE(m.origin(), Vec3{});
        QCOMPARE(m.x_dir(), X_AXIS);
        QCOMPARE(m.y_dir(), Y_AXIS);
        QCOMPARE(m.z_dir(), Z_AXIS);
        QVERIFY(!m.is_dragging_axis());
        QVERIFY(!m.is_dragging_ring());
        QCOMPARE(m.drag_offset(), 0.0);
        QCOMPARE(m.drag_start_x(), 0);
        QCOMPARE(m.drag_start_y(), 0);
        QVERIFY(_tv->displayed().empty());
    }

    void show_updates_in_place_and_hide_removes_only_its_own()
    {
        // A foreign object in the same context, which neither hide() nor a redraw may remove.
        const Handle(AIS_Shape) box = new AIS_Shape(BRepPrimAPI_MakeBox(2.0, 2.0, 2.0).Shape());
        _tv->context->Display(box, false);

        TriadManipulator m(_tv->context, _tv->view);
        m.show({1.0, 2.0, 3.0}, X_AXIS, Y_AXIS, Z_AXIS);
        QVERIFY(m.is_visible());
        const auto first = _tv->displayed();
        // The box and seven presentations of the manipulator: the trihedron, three shafts and
        // three rings.
        QCOMPARE(first.size(), size_t(8));

        m.show({-4.0, 0.5, 0.0}, Y_AXIS, {-1.0, 0.0, 0.0}, Z_AXIS);
        const auto second = _tv->displayed();
        QCOMPARE(second.size(), size_t(8));
        // The same handles as before mean that the second show() changed the existing
        // presentations instead of adding new ones.
        for (const Handle(AIS_InteractiveObject) & object : second)
            QVERIFY(std::find(first.begin(), first.end(), object) != first.end());
        QCOMPARE(m.origin(), (Vec3{-4.0, 0.5, 0.0}));
        QCOMPARE(m.x_dir(), Y_AXIS);
        QVERIFY(!_tv->shaft(m.origin(), Y_AXIS).IsNull());
        QVERIFY(!_tv->shaft(m.origin(), {-1.0, 0.0, 0.0}).IsNull());
        QVERIFY(!_tv->ring(m.origin(), Y_AXIS, {-1.0, 0.0, 0.0}).IsNull());
        // The trihedron carries its frame as a placement, so its position and x direction are
        // checked apart from the shafts.
        const gp_Ax2 placement = _tv->trihedron()->Component()->Ax2();
        QVERIFY(placement.Location().Distance(gp_Pnt(-4.0, 0.5, 0.0)) < 1e-12);
        QVERIFY(placement.XDirection().IsEqual(gp_Dir(0.0, 1.0, 0.0), 1e-12));

        m.hide();
        QVERIFY(!m.is_visible());
        const auto left = _tv->displayed();
        QCOMPARE(left.size(), size_t(1));
        QCOMPARE(left.front(), Handle(AIS_InteractiveObject)(box));
        // hide() drops the presentations but keeps the frame, which is why the origin can be
        // passed back to show() below.
        QCOMPARE(m.origin(), (Vec3{-4.0, 0.5, 0.0}));
        m.hide();
        QCOMPARE(_tv->displayed().size(), size_t(1));

        m.show(m.origin(), X_AXIS, Y_AXIS, Z_AXIS);
        // After hide() the presentations are built anew. The list taken at the start still holds
        // handles to the old ones, so a new object cannot reuse an old address and be mistaken for
        // it.
        for (const Handle(AIS_InteractiveObject) & object : _tv->displayed()) {
            if (object != box)
                QVERIFY(std::find(first.begin(), first.end(), object) == first.end());
        }
    }

    // While hidden, operations store their values and touch nothing in the context.
    void hidden_operations_data()
    {
        QTest::addColumn<bool>("shown_before");
        QTest::addColumn<QString>("operation");

        // Six operations in two starting states give 12 rows. A manipulator hidden after use has
        // had presentations once, so it is tried as well as one that was not shown.
        for (const bool shown : {false, true}) {
            const char *prefix = shown ? "after hide: " : "before show: ";
            for (const char *op : {"move", "set_orientation", "reset_orientation", "refresh", "hide", "reset_frame"})
                QTest::addRow("%s%s", prefix, op) << shown << QString::fromLatin1(op);
        }
    }

    void hidden_operations()
    {
        QFETCH(bool, shown_before);
        QFETCH(QString, operation);

        TriadManipulator m(_tv->context, _tv->view);
        // A frame turned by 90 degrees about z, so that the two reset operations have something to
        // change back.
        m.set_orientation(Y_AXIS, {-1.0, 0.0, 0.0}, Z_AXIS);
        if (shown_before) {
            // An origin away from zero, so that the zero origin expected after reset_frame() is a
            // real change in this state.
            m.show({1.0, 1.0, 1.0}, Y_AXIS, {-1.0, 0.0, 0.0}, Z_AXIS);
            m.hide();
        }
        if (operation == QLatin1String("move")) {
            m.move({3.0, 4.0, 5.0});
            QCOMPARE(m.origin(), (Vec3{3.0, 4.0, 5.0}));
        } else if (operation == QLatin1String("set_orientation")) {
            m.set_orientation(Z_AXIS, X_AXIS, Y_AXIS);
            QCOMPARE(m.x_dir(), Z_AXIS);
            QCOMPARE(m.y_dir(), X_AXIS);
            QCOMPARE(m.z_dir(), Y_AXIS);
        } else if (operation == QLatin1String("reset_orientation")) {
            m.reset_orientation();
            QCOMPARE(m.x_dir(), X_AXIS);
            QCOMPARE(m.y_dir(), Y_AXIS);
        } else if (operation == QLatin1String("refresh")) {
            m.refresh();
        } else if (operation == QLatin1String("hide")) {
            m.hide();
        } else if (operation == QLatin1String("reset_frame")) {
            m.reset_frame();
            QCOMPARE(m.origin(), Vec3{});
            QCOMPARE(m.x_dir(), X_AXIS);
        }
        QVERIFY(!m.is_visible());
        QVERIFY(_tv->displayed().empty());
        // The pixel of the world origin is used because a manipulator shown there would be hit.
        // Being hidden has to stop both pointer calls before they pick.
        QCOMPARE(m.handle_hover(_tv->px({}).x(), _tv->px({}).y()), std::optional<QString>());
        QVERIFY(!m.handle_press(_tv->px({}).x(), _tv->px({}).y()));
    }

    void reset_frame_keeps_the_drawing_but_picks_with_new_fields()
    {
        TriadManipulator m(_tv->context, _tv->view);
        // Shown in a turned frame, so that the default axes set by reset_frame() can be told from
        // the drawn ones.
        m.show({0.0, 0.0, 0.0}, Y_AXIS, {-1.0, 0.0, 0.0}, Z_AXIS);
        const double length = _tv->arrow_length();
        m.reset_frame({4.0, 0.0, 0.0});
        QVERIFY(m.is_visible());
        QCOMPARE(m.origin(), (Vec3{4.0, 0.0, 0.0}));
        QCOMPARE(m.x_dir(), X_AXIS);
        // Still drawn at the old place and frame.
        QVERIFY(!_tv->shaft({}, Y_AXIS).IsNull());
        QVERIFY(_tv->trihedron()->Component()->Ax2().Location().Distance(gp_Pnt(0.0, 0.0, 0.0)) < 1e-12);
        // Picking already uses the new origin and frame.
        const QPoint tip = _tv->px(along({4.0, 0.0, 0.0}, X_AXIS, length));
        QCOMPARE(m.handle_hover(tip.x(), tip.y()), std::optional<QString>("x"));
        m.refresh();
        QVERIFY(!_tv->shaft({4.0, 0.0, 0.0}, X_AXIS).IsNull());
    }

    void set_z_layer_moves_existing_presentations()
    {
        TriadManipulator m(_tv->context, _tv->view);
        // There is nothing to move yet and the layer is not remembered: the presentations made by
        // the next show() start in the default layer.
        m.set_z_layer(Graphic3d_ZLayerId_Top);
        QVERIFY(_tv->displayed().empty());

        m.show({}, X_AXIS, Y_AXIS, Z_AXIS);
        for (const Handle(AIS_InteractiveObject) & object : _tv->displayed())
            QCOMPARE(object->ZLayer(), Graphic3d_ZLayerId_Default);
        m.set_z_layer(Graphic3d_ZLayerId_Top);
        for (const Handle(AIS_InteractiveObject) & object : _tv->displayed())
            QCOMPARE(object->ZLayer(), Graphic3d_ZLayerId_Top);
        // A redraw keeps the presentations and therefore their layer.
        m.move({1.0, 0.0, 0.0});
        for (const Handle(AIS_InteractiveObject) & object : _tv->displayed())
            QCOMPARE(object->ZLayer(), Graphic3d_ZLayerId_Top);

        m.hide();
        m.show({}, X_AXIS, Y_AXIS, Z_AXIS);
        // Without this count the loop below would also pass on an empty context. The presentations
        // are new after hide(), so a caller that wants another layer has to set it again after
        // showing.
        QCOMPARE(_tv->displayed().size(), size_t(7));
        for (const Handle(AIS_InteractiveObject) & object : _tv->displayed())
            QCOMPARE(object->ZLayer(), Graphic3d_ZLayerId_Default);
    }

    void shafts_and_rings_geometry()
    {
        TriadManipulator m(_tv->context, _tv->view);
        const Vec3 o{2.0, -1.0, 0.5};
        m.show(o, X_AXIS, Y_AXIS, Z_AXIS);
        // 110 px of 0.125 units each make arrows 13.75 units long.
        QCOMPARE(_tv->arrow_length(), 110 * UNITS_PER_PX);
        verify_looks(m, QString());

        // The ring radius is 0.6 of the arrow: 0.6 * 13.75 = 8.25 units. At 45 degrees both
        // coordinates are 8.25 * 0.7071 = 5.83, so the middle of ring_xy is expected at about
        // (7.83, 4.83, 0.5).
        const double radius = 0.6 * _tv->arrow_length();
        const double h = std::sqrt(0.5);
        const struct {
            const char *tag;
            Vec3 middle;
        } rings[] = {
            {"ring_xy", {o.x + radius * h, o.y + radius * h, o.z}},
            {"ring_yz", {o.x, o.y + radius * h, o.z + radius * h}},
            {"ring_xz", {o.x + radius * h, o.y, o.z + radius * h}},
        };
        for (const auto &ring : rings) {
            const Handle(AIS_Shape) shape = element(m, QLatin1String(ring.tag));
            TopExp_Explorer edges(shape->Shape(), TopAbs_EDGE);
            const BRepAdaptor_Curve curve(TopoDS::Edge(edges.Current()));
            // On a circle the parameter is the angle, so the mean of the two ends is the middle of
            // the arc. This also tells the quarter between the axes from the remaining three
            // quarters, whose middle lies on the opposite side.
            const double middle = (curve.FirstParameter() + curve.LastParameter()) / 2.0;
            QVERIFY2(near(curve.Value(middle), ring.middle, 1e-9), ring.tag);
        }
    }

    void frame_with_unusual_y_draws_the_y_shaft_along_y()
    {
        TriadManipulator m(_tv->context, _tv->view);
        // Opposite to z, so x, y and z do not form a right-handed frame.
        const Vec3 odd_y{0.0, 0.0, -1.0};
        m.show({}, X_AXIS, odd_y, Z_AXIS);
        QVERIFY(!_tv->shaft({}, odd_y).IsNull());
        // A gp_Ax2 is right-handed by construction and derives its y from z and x: here z cross x
        // = (0, 1, 0). The trihedron therefore cannot follow the given y, and the shaft has to be
        // drawn from y itself.
        const gp_Ax2 placement = _tv->trihedron()->Component()->Ax2();
        QVERIFY(placement.YDirection().IsEqual(gp_Dir(0.0, 1.0, 0.0), 1e-12));
    }

    void ring_that_cannot_be_built_is_skipped_data()
    {
        QTest::addColumn<Vec3>("y_dir");
        QTest::addColumn<int>("log_lines");

        // Both rows lose the ring between x and y, but in different ways. Equal axes still have a
        // sum to aim the arc at, and building it fails with one log line; opposite axes add up to
        // zero, so the ring is left out without a message.
        QTest::newRow("x and y equal: no arc") << X_AXIS << 1;
        QTest::newRow("x and y opposite: no bisector") << Vec3{-1.0, 0.0, 0.0} << 0;
    }

    void ring_that_cannot_be_built_is_skipped()
    {
        QFETCH(Vec3, y_dir);
        QFETCH(int, log_lines);

        TriadManipulator m(_tv->context, _tv->view);
        // Opened before show(), so that the lines logged while building the rings are counted.
        const LogCapture log(MANIPULATOR_LOG);
        m.show({}, X_AXIS, y_dir, Z_AXIS);
        QCOMPARE(LogCapture::messages().size(), log_lines);
        // Seven presentations less the ring between x and y. The two rings that reach to z are
        // still drawn, as both axes are perpendicular to it.
        QCOMPARE(_tv->displayed().size(), size_t(6));
        QVERIFY(_tv->ring({}, X_AXIS, y_dir).IsNull());
        QVERIFY(!_tv->ring({}, y_dir, Z_AXIS).IsNull());
        QVERIFY(!_tv->ring({}, X_AXIS, Z_AXIS).IsNull());
    }

    // The arrows keep 110 px on screen whatever the zoom, in orthographic and perspective views.
    void constant_screen_length_data()
    {
        QTest::addColumn<bool>("perspective");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("fit_box");

        QTest::newRow("orthographic") << false << 1.0 << false;
        QTest::newRow("orthographic zoomed in") << false << 4.0 << false;
        QTest::newRow("orthographic zoomed out") << false << 0.2 << false;
        QTest::newRow("perspective") << true << 1.0 << false;
        QTest::newRow("perspective zoomed in") << true << 3.0 << false;
        QTest::newRow("perspective zoomed out") << true << 0.25 << false;
        QTest::newRow("perspective fitted to a box") << true << 1.0 << true;
    }

    void constant_screen_length()
    {
        QFETCH(bool, perspective);
        QFETCH(double, zoom);
        QFETCH(bool, fit_box);

        // The camera is chosen before the manipulator is shown, so that its first size already
        // comes from this projection.
        if (perspective)
            _tv->perspective_top_view(100.0);
        TriadManipulator m(_tv->context, _tv->view);
        const Vec3 o{5.0, -3.0, 2.0};
        m.show(o, X_AXIS, Y_AXIS, Z_AXIS);
        // Fitting to the box, 40 units on a side, changes the camera after the manipulator has
        // been sized. The manipulator's origin lies inside the box.
        if (fit_box) {
            _tv->context->Display(new AIS_Shape(BRepPrimAPI_MakeBox(gp_Pnt(-20, -20, -20), 40, 40, 40).Shape()), false);
            _tv->view->FitAll(0.01, false);
        }
        _tv->view->SetZoom(zoom);
        // The size is worked out when drawing, so a changed camera has no effect on it until this
        // call.
        m.refresh();

        const double length = _tv->arrow_length();
        // The z arrow is left out because it points at the eye in a top view and has no useful
        // length on screen.
        for (const Vec3 &axis : {X_AXIS, Y_AXIS}) {
            const QPoint base = _tv->px(o);
            const QPoint tip = _tv->px(along(o, axis, length));
            const double on_screen = std::hypot(tip.x() - base.x(), tip.y() - base.y());
            // Both ends are whole pixels, so the measured length can be off a little at either
            // end; 2 px allows for that.
            QVERIFY2(std::abs(on_screen - 110.0) <= 2.0, qPrintable(QString::number(on_screen)));
            const QPoint shaft_tip = _tv->px(along(o, axis, length));
            QVERIFY(!_tv->shaft(o, axis).IsNull());
            QCOMPARE(shaft_tip, tip);
        }
    }

    void size_follows_the_view_only_when_redrawn()
    {
        TriadManipulator m(_tv->context, _tv->view);
        m.show({}, X_AXIS, Y_AXIS, Z_AXIS);
        const double before = _tv->arrow_length();
        // Half the world height in the same window halves the units per pixel. The arrows stay
        // 13.75 units long until move() redraws them, then become 6.875 units.
        _tv->view->Camera()->SetScale(VIEW_HEIGHT * UNITS_PER_PX / 2.0);
        QCOMPARE(_tv->arrow_length(), before);
        m.move({1.0, 0.0, 0.0});
        QCOMPARE(_tv->arrow_length(), before / 2.0);
    }

    // Picking by pixel distance to the arrow tips first, then to samples along the rings.
    void pick_data()
    {
        QTest::addColumn<bool>("axonometric");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("anchor_name");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QString>("expected");

        QTest::newRow("on the x tip") << false << "world"
                                      << "tip_x" << QPoint(0, 0) << "x";
        // The reach is a circle of 18 px with its edge included. The squares compare with 18 * 18
        // = 324: the offset (18, 1) gives 325 and misses, (17, 5) gives 314 and hits, (-13, -13)
        // gives 338 and misses although both parts are below 18.
        QTest::newRow("18 px from the tip") << false << "world"
                                            << "tip_x" << QPoint(18, 0) << "x";
        QTest::newRow("18.03 px from the tip") << false << "world"
                                               << "tip_x" << QPoint(18, 1) << "";
        QTest::newRow("17.72 px from the tip") << false << "world"
                                               << "tip_x" << QPoint(17, 5) << "x";
        QTest::newRow("18 px above the tip") << false << "world"
                                             << "tip_x" << QPoint(0, -18) << "x";
        QTest::newRow("18.38 px diagonal") << false << "world"
                                           << "tip_x" << QPoint(-13, -13) << "";
        QTest::newRow("on the y tip") << false << "world"
                                      << "tip_y" << QPoint(0, 0) << "y";
        // In the top view z points at the eye, so its tip falls on the pixel of the origin.
        QTest::newRow("tip at the eye beats rings there") << false << "world"
                                                          << "origin" << QPoint(0, 0) << "z";
        // The shaft is drawn but is no target of its own: only its tip picks the axis.
        QTest::newRow("middle of a shaft") << false << "world"
                                           << "shaft_x" << QPoint(0, 0) << "";
        QTest::newRow("empty space") << false << "world"
                                     << "empty" << QPoint(0, 0) << "";
        // The pointer is exactly on the y tip and 5 px from the x tip, yet x is reported. Tips are
        // tried in the order x, y, z, and the first one within reach is taken even if a later one
        // is nearer.
        QTest::newRow("first tip wins over a nearer one") << false << "steep"
                                                          << "tip_y" << QPoint(0, 0) << "x";
        QTest::newRow("on the z tip") << true << "world"
                                      << "tip_z" << QPoint(0, 0) << "z";
        QTest::newRow("ring xy") << true << "world"
                                 << "ring_xy" << QPoint(0, 0) << "ring_xy";
        QTest::newRow("ring yz") << true << "world"
                                 << "ring_yz" << QPoint(0, 0) << "ring_yz";
        QTest::newRow("ring xz") << true << "world"
                                 << "ring_xz" << QPoint(0, 0) << "ring_xz";
        QTest::newRow("ring within reach") << true << "world"
                                           << "ring_yz" << QPoint(0, 17) << "ring_yz";
        QTest::newRow("ring out of reach") << true << "world"
                                           << "ring_yz" << QPoint(20, -12) << "";
        // Neighbouring rings end on a common axis, where the order xy, yz, xz decides. On x the
        // choice is between xy and xz, on y between xy and yz, and on z between yz and xz.
        QTest::newRow("rings meet on x: xy first") << true << "world"
                                                   << "ring_end_x" << QPoint(0, 0) << "ring_xy";
        QTest::newRow("rings meet on y: xy first") << true << "world"
                                                   << "ring_end_y" << QPoint(0, 0) << "ring_xy";
        QTest::newRow("rings meet on z: yz first") << true << "world"
                                                   << "ring_end_z" << QPoint(0, 0) << "ring_yz";
    }

    void pick()
    {
        QFETCH(bool, axonometric);
        QFETCH(QString, frame);
        QFETCH(QString, anchor_name);
        QFETCH(QPoint, offset);
        QFETCH(QString, expected);

        // Set before the manipulator is shown, since both the arrow size and the anchor pixels
        // depend on the camera.
        if (axonometric)
            _tv->axonometric_view();
        TriadManipulator m(_tv->context, _tv->view);
        const Frame f = frame_named(frame);
        m.show({1.0, 2.0, 0.0}, f.x, f.y, f.z);
        const QPoint at = anchor(m, anchor_name) + offset;
        QCOMPARE(m.handle_hover(at.x(), at.y()), tag_or_none(expected));
    }

    void hover_moves_the_highlight_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");

        // The rows cover gaining, losing and exchanging a highlight, between tips, between rings
        // and across the two kinds.
        QTest::newRow("nothing to x") << "empty"
                                      << "tip_x"
                                      << "x";
        QTest::newRow("x to ring yz") << "tip_x"
                                      << "ring_yz"
                                      << "ring_yz";
        QTest::newRow("y to nothing") << "tip_y"
                                      << "empty"
                                      << "";
        QTest::newRow("ring xz to z") << "ring_xz"
                                      << "tip_z"
                                      << "z";
        QTest::newRow("ring xy to ring xz") << "ring_xy"
                                            << "ring_xz"
                                            << "ring_xz";
    }

    void hover_moves_the_highlight()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);

        _tv->axonometric_view();
        TriadManipulator m(_tv->context, _tv->view);
        m.show({}, X_AXIS, Y_AXIS, Z_AXIS);
        const QPoint start = anchor(m, from);
        // The starting highlight is set before the spy exists, so the spy counts nothing but the
        // move from here to the second place.
        const std::optional<QString> first = m.handle_hover(start.x(), start.y());

        QSignalSpy spy(&m, &TriadManipulator::hover_changed);
        const QPoint end = anchor(m, to);
        QCOMPARE(m.handle_hover(end.x(), end.y()), tag_or_none(expected));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<std::optional<QString>>(), tag_or_none(expected));
        // With an empty tag this asks for normal looks everywhere, which shows that the old
        // highlight was taken back.
        verify_looks(m, expected);

        // The same element again: no signal, nothing changes.
        QCOMPARE(m.handle_hover(end.x(), end.y()), tag_or_none(expected));
        QCOMPARE(spy.count(), 1);
        verify_looks(m, expected);
        // Guards the table: if both places gave the same result, there would be no change to
        // report.
        QVERIFY(first != tag_or_none(expected));
    }

    void hover_signal_comes_only_on_change()
    {
        TriadManipulator m(_tv->context, _tv->view);
        QSignalSpy spy(&m, &TriadManipulator::hover_changed);
        // A hidden manipulator hits nothing, and nothing was highlighted before, so there is no
        // change to signal.
        QCOMPARE(m.handle_hover(10, 10), std::optional<QString>());
        QCOMPARE(spy.count(), 0);

        m.show({}, X_AXIS, Y_AXIS, Z_AXIS);
        const QPoint tip = anchor(m, "tip_x");
        m.handle_hover(tip.x(), tip.y());
        // 3 px further is still within the 18 px reach of the same tip, so the second call reports
        // x again without a signal.
        m.handle_hover(tip.x() + 3, tip.y());
        QCOMPARE(spy.count(), 1);

        // Hiding forgets the highlight silently; the next hover reports it again.
        m.hide();
        QCOMPARE(spy.count(), 1);
        m.show({}, X_AXIS, Y_AXIS, Z_AXIS);
        // The highlight does not come back with the new presentations, although the pointer has
        // not moved.
        verify_looks(m, QString());
        QCOMPARE(m.handle_hover(tip.x(), tip.y()), std::optional<QString>("x"));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).value<std::optional<QString>>(), std::optional<QString>("x"));
    }

    void highlight_survives_redraws()
    {
        _tv->axonometric_view();
        TriadManipulator m(_tv->context, _tv->view);
        m.show({}, X_AXIS, Y_AXIS, Z_AXIS);
        QPoint at = anchor(m, "tip_y");
        m.handle_hover(at.x(), at.y());
        // The zoom changes the arrow length, so the refresh has to give the shapes new geometry
        // and the highlight has to outlast that.
        _tv->view->SetZoom(2.0);
        m.refresh();
        verify_looks(m, "y");
        m.move({1.0, 1.0, 1.0});
        verify_looks(m, "y");

        // The anchor is worked out again because the zoom and the move have shifted the pixels
        // since the first one.
        at = anchor(m, "ring_xz");
        m.handle_hover(at.x(), at.y());
        // The highlight belongs to the tag, not to a place in space: the ring is looked up by its
        // new axes and must still be the highlighted one.
        m.set_orientation(Y_AXIS, {-1.0, 0.0, 0.0}, Z_AXIS);
        verify_looks(m, "ring_xz");
    }

    // The manipulator converts points with the view's camera and one read of the window size; the
    // pixels must be those of V3d_View::Convert.
    void window_pixel_matches_the_view_data()
    {
        QTest::addColumn<QString>("camera");

        QTest::newRow("top") << "top";
        QTest::newRow("axonometric") << "axonometric";
        QTest::newRow("perspective") << "perspective";
        QTest::newRow("perspective zoomed") << "perspective zoomed";
    }

    void window_pixel_matches_the_view()
    {
        QFETCH(QString, camera);

        if (camera == QLatin1String("axonometric"))
            _tv->axonometric_view();
        else if (camera.startsWith(QLatin1String("perspective")))
            _tv->perspective_top_view(80.0);
        // The last row matches both this test and the one for perspective above, so it gets the
        // perspective camera and the zoom.
        if (camera.endsWith(QLatin1String("zoomed")))
            _tv->view->SetZoom(3.7);

        // A fixed seed, so that a point that fails comes back on the next run.
        QRandomGenerator random(7);
        for (int i = 0; i < 5000; ++i) {
            // bounded() scales a number from 0 up to but not including 1, so -60 gives a value
            // above -60 and up to 0. Adding 30 puts each coordinate between -30 and 30.
            const gp_Pnt p(random.bounded(-60.0) + 30.0, random.bounded(-60.0) + 30.0, random.bounded(-60.0) + 30.0);
            int expected_x = 0;
            int expected_y = 0;
            _tv->view->Convert(p.X(), p.Y(), p.Z(), expected_x, expected_y);
            int x = 0;
            int y = 0;
            tessaly::triad::window_pixel(_tv->view->Camera(), VIEW_WIDTH, VIEW_HEIGHT, p, x, y);
            // Compared without tolerance: a rounding that differs by one pixel from the view's own
            // counts as a failure.
            QCOMPARE(QPoint(x, y), QPoint(expected_x, expected_y));
        }
    }

    // A frame the manipulator cannot be drawn in is refused, from a hidden or a shown manipulator, and
    // the manipulator goes on as it was.
    void refuses_a_frame_it_cannot_draw_data()
    {
        QTest::addColumn<Vec3>("origin");
        QTest::addColumn<Vec3>("x");
        QTest::addColumn<Vec3>("y");
        QTest::addColumn<Vec3>("z");

        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("zero x") << Vec3{} << Vec3{} << Y_AXIS << Z_AXIS;
        QTest::newRow("zero y") << Vec3{} << X_AXIS << Vec3{} << Z_AXIS;
        QTest::newRow("zero z") << Vec3{} << X_AXIS << Y_AXIS << Vec3{};
        // Parallel x and z leave the placement of the trihedron undefined. A y parallel to x is
        // not among these rows, because it costs just one ring and the rest can be drawn.
        QTest::newRow("z along x") << Vec3{} << X_AXIS << Y_AXIS << X_AXIS;
        // The length of 2 shows that the test is on direction and not on equality with the negated
        // axis.
        QTest::newRow("z against x") << Vec3{} << X_AXIS << Y_AXIS << Vec3{-2.0, 0.0, 0.0};
        // These axes are perpendicular and not zero, but too short to be accepted as directions.
        QTest::newRow("tiny") << Vec3{} << Vec3{1e-12, 0.0, 0.0} << Vec3{0.0, 1e-12, 0.0} << Vec3{0.0, 0.0, 1e-12};
        QTest::newRow("not a number") << Vec3{} << Vec3{nan, 0.0, 0.0} << Y_AXIS << Z_AXIS;
        QTest::newRow("infinite") << Vec3{} << X_AXIS << Vec3{0.0, inf, 0.0} << Z_AXIS;
        // The one row with a bad origin and good axes; the test sends it through move() instead of
        // set_orientation().
        QTest::newRow("infinite origin") << Vec3{inf, 0.0, 0.0} << X_AXIS << Y_AXIS << Z_AXIS;
    }

    void refuses_a_frame_it_cannot_draw()
    {
        QFETCH(Vec3, origin);
        QFETCH(Vec3, x);
        QFETCH(Vec3, y);
        QFETCH(Vec3, z);
        const bool bad_origin = !std::isfinite(origin.x);
        const QRegularExpression refusal(QStringLiteral("refused"));

        TriadManipulator m(_tv->context, _tv->view);
        // Has to be set before the call that warns. It takes one message, so it is set again for
        // the second refusal, and the test fails if the expected warning does not come.
        QTest::ignoreMessage(QtWarningMsg, refusal);
        m.show(origin, x, y, z);
        QVERIFY(!m.is_visible());
        QVERIFY(_tv->displayed().empty());
        // The refused values are not stored either: the fields still hold the defaults of a new
        // manipulator.
        QCOMPARE(m.origin(), Vec3{});
        QCOMPARE(m.z_dir(), Z_AXIS);

        const Vec3 o{1.0, 2.0, 0.0};
        m.show(o, X_AXIS, Y_AXIS, Z_AXIS);
        QTest::ignoreMessage(QtWarningMsg, refusal);
        if (bad_origin)
            m.move(origin);
        else
            m.set_orientation(x, y, z);
        // All fields are checked, since a refusal halfway through could leave a mixture of the old
        // and the new frame.
        QCOMPARE(m.origin(), o);
        QCOMPARE(m.x_dir(), X_AXIS);
        QCOMPARE(m.y_dir(), Y_AXIS);
        QCOMPARE(m.z_dir(), Z_AXIS);
        QCOMPARE(_tv->displayed().size(), size_t(7));
        QVERIFY(!_tv->shaft(o, X_AXIS).IsNull());

        // The pointer calls go on in the kept frame.
        const QPoint tip = anchor(m, "tip_x");
        QCOMPARE(m.handle_hover(tip.x(), tip.y()), std::optional<QString>("x"));
        QVERIFY(m.handle_press(tip.x(), tip.y()));
        // 16 px at 0.125 units per pixel is an offset of 2 units along x.
        m.handle_drag(tip.x() + 16, tip.y());
        QCOMPARE(m.drag_offset(), 2.0);
        m.handle_release();
    }

    // Zoomed out so far that an arrow would be longer than OCCT can build an edge, the manipulator keeps
    // its previous drawing and throws nothing; back at a usual zoom it follows again.
    void extreme_zoom_keeps_the_previous_drawing()
    {
        TriadManipulator m(_tv->context, _tv->view);
        m.show({}, X_AXIS, Y_AXIS, Z_AXIS);
        {
            const LogCapture log(MANIPULATOR_LOG);
            // The arrows would have to be 13.75 * 1e101 units long to keep their 110 px.
            _tv->view->Camera()->SetScale(VIEW_HEIGHT * UNITS_PER_PX * 1e101);
            // Each of these four calls redraws, so each has to cope with the failure by itself.
            m.refresh();
            m.move({0.0, 0.0, 1.0});
            m.set_orientation(Y_AXIS, {-1.0, 0.0, 0.0}, Z_AXIS);
            m.show({}, X_AXIS, Y_AXIS, Z_AXIS);
            QVERIFY(!LogCapture::messages().isEmpty());
            // All seven are still there: a failed redraw does not leave the manipulator half
            // removed.
            QCOMPARE(_tv->displayed().size(), size_t(7));
            m.handle_hover(VIEW_WIDTH / 2, VIEW_HEIGHT / 2);
            // Whether this pixel hits something at such a scale is left open. If it does, the drag
            // and the release have to get through without throwing as well.
            if (m.handle_press(VIEW_WIDTH / 2, VIEW_HEIGHT / 2)) {
                m.handle_drag(VIEW_WIDTH / 2 + 40, VIEW_HEIGHT / 2 - 30);
                m.handle_release();
            }
        }
        _tv->top_view();
        m.refresh();
        // The length follows the camera again, so the failed redraws have left nothing behind that
        // blocks later ones.
        QCOMPARE(_tv->arrow_length(), 110 * UNITS_PER_PX);
        QVERIFY(!_tv->shaft({}, X_AXIS).IsNull());
        QVERIFY(!_tv->ring({}, X_AXIS, Y_AXIS).IsNull());
    }

    void no_context_or_view()
    {
        const LogCapture log(MANIPULATOR_LOG);
        // Braces are needed: in parentheses the two empty handles would be read as parameter types
        // and the line would declare a function.
        TriadManipulator m{Handle(AIS_InteractiveContext)(), Handle(V3d_View)()};
        m.show({}, X_AXIS, Y_AXIS, Z_AXIS);
        // The visible state is kept even though there is nothing to draw in. The later calls have
        // to find the missing context or view themselves, and do so without logging.
        QVERIFY(m.is_visible());
        m.refresh();
        m.set_z_layer(Graphic3d_ZLayerId_Top);
        QCOMPARE(m.handle_hover(320, 240), std::optional<QString>());
        QVERIFY(!m.handle_press(320, 240));
        m.hide();
        QVERIFY(LogCapture::messages().isEmpty());
    }

    // Destroying the manipulator takes its own presentations out of the context, and only those.
    void destruction_removes_own_presentations_data()
    {
        QTest::addColumn<QString>("state");

        QTest::newRow("never shown") << "never shown";
        QTest::newRow("shown") << "shown";
        QTest::newRow("hidden") << "hidden";
        // The sector is a presentation that exists beside the seven usual ones, so the destructor
        // has to remove it too.
        QTest::newRow("during a ring drag with its sector") << "ring drag";
    }

    void destruction_removes_own_presentations()
    {
        QFETCH(QString, state);

        const Handle(AIS_Shape) box = new AIS_Shape(BRepPrimAPI_MakeBox(2.0, 2.0, 2.0).Shape());
        _tv->context->Display(box, false);
        // Held by pointer so that the manipulator can be destroyed in the middle of the test and
        // the context looked at afterwards.
        auto m = std::make_unique<TriadManipulator>(_tv->context, _tv->view);
        if (state != QLatin1String("never shown"))
            m->show({1.0, 1.0, 0.0}, X_AXIS, Y_AXIS, Z_AXIS);
        if (state == QLatin1String("hidden"))
            m->hide();
        if (state == QLatin1String("ring drag")) {
            const QPoint press = anchor(*m, "ring_xy");
            QVERIFY(m->handle_press(press.x(), press.y()));
            // Window y grows downwards, so this drags 40 px up, far enough for the sector to be
            // drawn.
            m->handle_drag(press.x(), press.y() - 40);
            QVERIFY(!_tv->sector().IsNull());
            // The box, the seven usual presentations and the sector.
            QCOMPARE(_tv->displayed().size(), size_t(9));
        }

        m.reset();
        const auto left = _tv->displayed();
        QCOMPARE(left.size(), size_t(1));
        QCOMPARE(left.front(), Handle(AIS_InteractiveObject)(box));
    }

    void destroyed_with_its_owner()
    {
        auto *owner = new StackOwner;
        // Becomes null when the object is destroyed, which is how the test sees that the
        // manipulator went with its owner.
        const QPointer<TriadManipulator> manipulator = owner->manipulator;
        manipulator->show({}, X_AXIS, Y_AXIS, Z_AXIS);
        // The middle of the ring about z, as the arrows are 110 px of 0.125 units long.
        const double ring_middle = 0.6 * 110 * UNITS_PER_PX * std::sqrt(0.5);
        int x = 0;
        int y = 0;
        // Converted by the owner's own view, because the shared test view has another camera and
        // window.
        owner->view->Convert(ring_middle, ring_middle, 0.0, x, y);
        QCOMPARE(manipulator->handle_hover(x, y), std::optional<QString>("ring_xy"));
        QVERIFY(manipulator->handle_press(x, y));
        // The drag is left open on purpose, so that the owner is deleted while the manipulator is
        // in its busiest state.
        manipulator->handle_drag(x + 30, y - 30);
        QVERIFY(manipulator->is_dragging_ring());

        delete owner;
        QVERIFY(manipulator.isNull());
    }

    void view_without_window()
    {
        // A viewer of its own whose view is never bound to a window.
        const ormund::testing::OcctTestViewer unbound(false);
        const Handle(V3d_View) &view = unbound.view;
        const Handle(AIS_InteractiveContext) &context = unbound.context;

        const LogCapture log(MANIPULATOR_LOG);
        TriadManipulator m(context, view);
        m.show({}, X_AXIS, Y_AXIS, Z_AXIS);
        AIS_ListOfInteractive shown;
        context->DisplayedObjects(shown);
        // Without a window there is still a complete drawing of seven presentations.
        QCOMPARE(shown.Size(), 7);
        for (const Handle(AIS_InteractiveObject) & object : shown) {
            // The cast gives a null handle for shafts and rings, so the size is read from the
            // trihedron alone. With no window to measure, a pixel counts as one unit and the 110
            // px become 110 units.
            if (const Handle(AIS_Trihedron) arrows = Handle(AIS_Trihedron)::DownCast(object))
                QCOMPARE(arrows->Size(), 110.0);
        }
        QVERIFY(LogCapture::messages().isEmpty());

        // Both picks fail to convert, each says so, and nothing is picked.
        QCOMPARE(m.handle_hover(10, 10), std::optional<QString>());
        // One hover call logs twice, once for the tips and once for the rings, as each pick
        // converts points by itself.
        QCOMPARE(LogCapture::messages().size(), 2);
        QVERIFY(!m.handle_press(10, 10));
        m.hide();
        // Emptied first, so that the second count cannot include objects from the first reading.
        shown.Clear();
        context->DisplayedObjects(shown);
        QCOMPARE(shown.Size(), 0);
    }
};

QTEST_MAIN(TestTriadManipulator)
#include "test_triad_manipulator.moc"
