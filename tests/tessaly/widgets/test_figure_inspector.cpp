// The figure inspector's frame, pages, property dictionary and binding.
#include <tessaly/widgets/figure_inspector.h>

#include <tessaly/managers/figure_registry.h>

#include "figure_inspector_test_support.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <memory>
#include <stdexcept>

using namespace ormund;
using tessaly::FigureInspectorWidget;
using tessaly::FigureRegistry;
using tessaly::testing::describe;
using tessaly::testing::InspectorSpies;

namespace {

// Searches the child tree by type and takes the first match, so the tests rely on the inspector
// holding a single stacked widget.
QStackedWidget *stack_of(const FigureInspectorWidget &inspector)
{
    return inspector.findChild<QStackedWidget *>();
}

// The dictionary the inspector emits when editing of a field finishes without a change.
QStringList collected(FigureInspectorWidget &inspector)
{
    // The spy lives only for this call, so earlier emissions do not count. The signal of spin_u
    // serves for whichever page is showing: the emitted dictionary describes the current page, not
    // the box that finished.
    QSignalSpy spy(&inspector, &FigureInspectorWidget::properties_changed);
    Q_EMIT inspector.spin_u()->editingFinished();
    // A wrong number of emissions comes back as text, for example "0 emissions", so a comparison
    // with expected entries fails and shows the count.
    if (spy.count() != 1)
        return {QStringLiteral("%1 emissions").arg(spy.count())};
    // Argument 0 is the shape id, argument 1 the dictionary. The expected lists are written in key
    // order, which is the order of a QVariantMap.
    return describe(spy.at(0).at(1).toMap());
}

// A record whose dictionary is given as it is.
class RawProperties : public ShapeProperties
{
public:
    explicit RawProperties(QVariantMap dict)
        : _dict(std::move(dict))
    {
    }
    // Returned unchecked and unconverted, which lets a test send the inspector a dictionary with a
    // malformed point.
    QVariantMap to_dict() const override { return _dict; }

private:
    QVariantMap _dict;
};

// Builds a record without a registry, so that on_shape_updated can be called directly with any
// kind and dictionary. The properties are set in every case; a test that needs a record without
// them has to build it by hand.
ManagedShapePtr record(const QString &id, ShapeType type, const QString &name, const QVariantMap &dict)
{
    auto ms = std::make_shared<ManagedShape>();
    ms->shape_id = id;
    ms->shape_type = type;
    ms->name = name;
    ms->properties = std::make_shared<const RawProperties>(dict);
    return ms;
}

// A default plane is enough here: the registry gets its plane id as a separate argument, and that
// id is the one the tests look for in plane_id.
std::shared_ptr<const PlaneProperties> xy_plane()
{
    return std::make_shared<const PlaneProperties>();
}

} // namespace

// Each test drives a fresh inspector: it loads a shape with set_shape or an update slot, edits
// through key clicks, setValue or an emitted editingFinished, then reads the outcome from the
// controls, from signal spies or through collected(). Since collected() itself causes one
// emission, tests that also count signals have to include it or take their reading before the
// spies exist.
class TestFigureInspector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row, so no row sees
    // what another loaded.
    void init()
    {
        _inspector = std::make_unique<FigureInspectorWidget>();
        _inspector->show();
        // The tests send keys and clicks to the widgets, so the window has to be up first. A
        // failure here skips the test function.
        QVERIFY(QTest::qWaitForWindowExposed(_inspector.get()));
    }
    // A registry local to a test is destroyed before this runs; Qt drops the connections between
    // the two when either end goes.
    void cleanup() { _inspector.reset(); }

    void initial_state()
    {
        FigureInspectorWidget &w = *_inspector;
        // nullopt means that no shape is loaded. That differs from a shape whose id is an empty
        // string, which counts as loaded.
        QCOMPARE(w.current_shape_id(), std::nullopt);
        QCOMPARE(w.name_edit()->text(), QString());
        QCOMPARE(w.name_edit()->placeholderText(), QStringLiteral("Shape name"));
        QVERIFY(!w.name_edit()->isEnabled());
        QVERIFY(!stack_of(w)->isEnabled());
        // A new inspector rests on the rectangle page, disabled. The "No shape selected" page,
        // index 5, appears only after a clear or for a kind without a page of its own.
        QCOMPARE(stack_of(w)->currentIndex(), 0);
        QVERIFY(!w.chk_filled_poly()->isEnabled());
        QCOMPARE(w.findChild<QTableWidget *>()->rowCount(), 0);
        // The labels have no accessors, so they are found by their text. Each iterator is checked
        // against end() before it may be dereferenced.
        const auto labels = w.findChildren<QLabel *>();
        const auto header = std::find_if(labels.begin(), labels.end(),
                                         [](QLabel *l) { return l->text() == QLatin1String("Sketch Properties"); });
        QVERIFY(header != labels.end());
        const auto name =
            std::find_if(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == QLatin1String("Name:"); });
        QVERIFY(name != labels.end());
        QCOMPARE((*name)->width(), 45);
    }

    void pages()
    {
        const FigureInspectorWidget &w = *_inspector;
        const QStackedWidget *stack = stack_of(w);
        QCOMPARE(stack->count(), 7);
        // Gives the index of the page whose widget tree contains the control, or -1 for a control
        // outside the stack or a page that is itself the control, which matches no expected index.
        const auto page_of = [&](QWidget *control) {
            for (int i = 0; i < stack->count(); ++i) {
                if (stack->widget(i)->isAncestorOf(control))
                    return i;
            }
            return -1;
        };
        QCOMPARE(page_of(w.spin_u()), 0);
        QCOMPARE(page_of(w.spin_width()), 0);
        QCOMPARE(page_of(w.spin_cu()), 1);
        QCOMPARE(page_of(w.spin_radius()), 1);
        QCOMPARE(page_of(w.spin_u1()), 2);
        QCOMPARE(page_of(w.spin_v2()), 2);
        QCOMPARE(page_of(w.spin_arc_start_u()), 3);
        QCOMPARE(page_of(w.spin_arc_end_v()), 3);
        QCOMPARE(page_of(w.chk_closed()), 4);
        QCOMPARE(page_of(w.findChild<QTableWidget *>()), 4);
        // This page offers no control to look up, so its label identifies it.
        QCOMPARE(stack->widget(5)->findChild<QLabel *>()->text(), QStringLiteral("No shape selected"));
        QCOMPARE(page_of(w.chk_remove_internal_edges()), 6);

        // Pointer comparison: both accessors must return the very same check box, while the circle
        // page has one of its own.
        QCOMPARE(w.chk_filled(), w.chk_filled_rect());
        QVERIFY(w.chk_filled_circle() != w.chk_filled_rect());
        QCOMPARE(w.position_group()->title(), QStringLiteral("Position on Plane"));
        QCOMPARE(w.size_group()->title(), QStringLiteral("Size"));
        QCOMPARE(w.chk_remove_internal_edges()->text(), QStringLiteral("Remove internal edges/faces"));
        QCOMPARE(w.chk_filled_poly()->text(), QStringLiteral("Fill surface"));
    }

    void spin_boxes()
    {
        const FigureInspectorWidget &w = *_inspector;
        struct Expected {
            QDoubleSpinBox *box;
            double minimum;
            int width;
        };
        // Positions may be negative, down to -100000. Width, height and radius start at 0.01, so a
        // size can never be zero. The boxes of the line and arc pages are narrower, 70 instead of
        // 90.
        const QList<Expected> boxes{
            {w.spin_u(), -100000.0, 90},
            {w.spin_v(), -100000.0, 90},
            {w.spin_cu(), -100000.0, 90},
            {w.spin_cv(), -100000.0, 90},
            {w.spin_width(), 0.01, 90},
            {w.spin_height(), 0.01, 90},
            {w.spin_radius(), 0.01, 90},
            {w.spin_u1(), -100000.0, 70},
            {w.spin_v1(), -100000.0, 70},
            {w.spin_u2(), -100000.0, 70},
            {w.spin_v2(), -100000.0, 70},
            {w.spin_arc_start_u(), -100000.0, 70},
            {w.spin_arc_start_v(), -100000.0, 70},
            {w.spin_arc_mid_u(), -100000.0, 70},
            {w.spin_arc_mid_v(), -100000.0, 70},
            {w.spin_arc_end_u(), -100000.0, 70},
            {w.spin_arc_end_v(), -100000.0, 70},
        };
        // Comparing the totals makes a newly added spin box fail here until it gets a row above.
        QCOMPARE(w.findChildren<QDoubleSpinBox *>().size(), boxes.size());
        for (const Expected &e : boxes) {
            QCOMPARE(e.box->minimum(), e.minimum);
            QCOMPARE(e.box->maximum(), 100000.0);
            // Three decimals is also why a loaded 1.23456 is reported as 1.235 in the load tests.
            QCOMPARE(e.box->decimals(), 3);
            QCOMPARE(e.box->singleStep(), 1.0);
            QCOMPARE(e.box->minimumWidth(), e.width);
        }
    }

    void edits_are_reported_when_editing_finishes()
    {
        FigureInspectorWidget &w = *_inspector;
        // No dictionary is given, so the width starts at its default of 60 and two steps of 1.0
        // bring it to 62.
        w.set_shape(QStringLiteral("rect_1"), ShapeType::RECTANGLE, QStringLiteral("R"));
        InspectorSpies spies(&w);

        QTest::keyClick(w.spin_width(), Qt::Key_Up);
        QTest::keyClick(w.spin_width(), Qt::Key_Up);
        QCOMPARE(w.spin_width()->value(), 62.0);
        // Stepping changes the value but does not finish the edit; only Return, or the loss of
        // focus, makes the spin box emit editingFinished.
        QCOMPARE(spies.total(), 0);
        QTest::keyClick(w.spin_width(), Qt::Key_Return);
        QCOMPARE(spies.properties.count(), 1);
        QCOMPARE(spies.properties.at(0).at(0).toString(), QStringLiteral("rect_1"));
        QVERIFY(spies.last_properties().contains(QStringLiteral("width=62")));

        // Loading the name leaves the cursor at its end, so the typed letters follow the "R" and
        // the result is "Rab".
        QTest::keyClicks(w.name_edit(), QStringLiteral("ab"));
        QCOMPARE(spies.names.count(), 0);
        QTest::keyClick(w.name_edit(), Qt::Key_Return);
        QCOMPARE(spies.names.count(), 1);
        QCOMPARE(spies.names.at(0), (QVariantList{QStringLiteral("rect_1"), QStringLiteral("Rab")}));

        // Each check box reports every change of state, with the whole page.
        w.chk_filled_rect()->click();
        QCOMPARE(spies.properties.count(), 2);
        // The dictionary holds the whole page, including the width edited before. There is no
        // plane_id because the shape was loaded without properties.
        QCOMPARE(spies.last_properties(),
                 (QStringList{"filled=false", "height=40", "local_u=0", "local_v=0", "width=62"}));
    }

    void line_rows_are_independent()
    {
        FigureInspectorWidget &w = *_inspector;
        w.set_shape(QStringLiteral("line_1"), ShapeType::LINE, QStringLiteral("L"));
        // setValue alone reports nothing; the new value becomes visible with the emission that
        // collected() triggers. The second point must keep its default of (0, 100) here, and the
        // first must keep its 7 below.
        w.spin_u1()->setValue(7.0);
        QCOMPARE(collected(w), (QStringList{"p1=(7, 0)", "p2=(0, 100)"}));
        w.spin_u2()->setValue(-3.0);
        QCOMPARE(collected(w), (QStringList{"p1=(7, 0)", "p2=(-3, 100)"}));
    }

    void load_and_collect_data()
    {
        // In these rows an empty dictionary yields only the page's own keys, while a non-empty one
        // also yields plane_id, as an empty string if the key was missing. Missing page keys take
        // the page's default.
        QTest::addColumn<ShapeType>("type");
        QTest::addColumn<QVariantMap>("props");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("rectangle defaults")
            << ShapeType::RECTANGLE << QVariantMap()
            << QStringList{"filled=true", "height=40", "local_u=0", "local_v=0", "width=60"};
        QTest::newRow("rectangle") << ShapeType::RECTANGLE
                                   << QVariantMap{{"plane_id", "plane_1"}, {"local_u", 1.5}, {"local_v", -2.0},
                                                  {"width", 10.0},         {"height", 20.0}, {"filled", false}}
                                   << QStringList{"filled=false", "height=20",          "local_u=1.5",
                                                  "local_v=-2",   "plane_id='plane_1'", "width=10"};
        // Numbers are accepted in several forms: text "2.5", integer 3, true as 1, and " 1_000 "
        // as 1000 with spaces and underscore ignored. An empty string is false. The key "closed"
        // is not one of the rectangle's and is not written back.
        QTest::newRow("rectangle conversions")
            << ShapeType::RECTANGLE << QVariantMap{{"local_u", "2.5"},    {"local_v", 3}, {"width", true},
                                                   {"height", " 1_000 "}, {"filled", ""}, {"closed", true}}
            << QStringList{"filled=false", "height=1000", "local_u=2.5", "local_v=3", "plane_id=''", "width=1"};
        // Out-of-range numbers are held at the spin box limits, not refused: 1e6 becomes 100000,
        // and 0 and -5 both become 0.01. 1.23456 is rounded to 1.235, which prints with full
        // double precision as 1.2350000000000001.
        QTest::newRow("rectangle held in range")
            << ShapeType::RECTANGLE
            << QVariantMap{{"local_u", 1e6}, {"local_v", 1.23456}, {"width", 0}, {"height", -5.0}, {"filled", 0}}
            << QStringList{"filled=false", "height=0.01", "local_u=100000", "local_v=1.2350000000000001",
                           "plane_id=''",  "width=0.01"};
        // Truth follows emptiness, not meaning: "no" is a non-empty string and therefore true.
        QTest::newRow("rectangle truth values")
            << ShapeType::RECTANGLE << QVariantMap{{"filled", "no"}, {"local_u", -1e9}}
            << QStringList{"filled=true", "height=40", "local_u=-100000", "local_v=0", "plane_id=''", "width=60"};
        QTest::newRow("empty list is false")
            << ShapeType::CIRCLE << QVariantMap{{"filled", QVariantList()}}
            << QStringList{"filled=false", "local_u=0", "local_v=0", "plane_id=''", "radius=30"};
        QTest::newRow("circle defaults") << ShapeType::CIRCLE << QVariantMap()
                                         << QStringList{"filled=true", "local_u=0", "local_v=0", "radius=30"};
        QTest::newRow("circle")
            << ShapeType::CIRCLE
            << QVariantMap{{"plane_id", "p"}, {"local_u", 4.0}, {"local_v", 5.0}, {"radius", 6.5}, {"filled", false}}
            << QStringList{"filled=false", "local_u=4", "local_v=5", "plane_id='p'", "radius=6.5"};
        QTest::newRow("line defaults") << ShapeType::LINE << QVariantMap() << QStringList{"p1=(0, 0)", "p2=(0, 100)"};
        // For a line, items after the second are ignored, so {1, 2, 3} loads as (1, 2). A typed
        // list of doubles works like a variant list.
        QTest::newRow("line points of every sequence kind")
            << ShapeType::LINE
            << QVariantMap{{"p1", QVariantList{1, 2, 3}}, {"p2", QVariant::fromValue(QList<double>{-4.5, 5})}}
            << QStringList{"p1=(1, 2)", "p2=(-4.5, 5)", "plane_id=''"};
        // Line points also take text coordinates: "1e1" is read as 10 and " 2 " as 2.
        QTest::newRow("line points from the record")
            << ShapeType::LINE
            << QVariantMap{{"plane_id", "q"}, {"p1", QPointF(0.5, 1)}, {"p2", QVariantList{"1e1", " 2 "}}}
            << QStringList{"p1=(0.5, 1)", "p2=(10, 2)", "plane_id='q'"};
        QTest::newRow("arc defaults") << ShapeType::ARC << QVariantMap()
                                      << QStringList{"end=(50, 0)", "mid=(0, 50)", "start=(-50, 0)"};
        // The stray "p1" is not a point, yet it does no harm, since the arc page does not use that
        // key.
        QTest::newRow("arc") << ShapeType::ARC
                             << QVariantMap{{"start", QPointF(1, 2)},
                                            {"mid", QPointF(3, 4)},
                                            {"end", QPointF(5, 6)},
                                            {"p1", 9}}
                             << QStringList{"end=(5, 6)", "mid=(3, 4)", "plane_id=''", "start=(1, 2)"};
        QTest::newRow("union defaults") << ShapeType::UNION << QVariantMap()
                                        << QStringList{"remove_internal_edges=true"};
        QTest::newRow("subtraction") << ShapeType::SUBTRACTION
                                     << QVariantMap{{"plane_id", "p"}, {"remove_internal_edges", false}}
                                     << QStringList{"plane_id='p'", "remove_internal_edges=false"};
        QTest::newRow("polyline defaults") << ShapeType::SKETCH_POLYLINE << QVariantMap()
                                           << QStringList{"closed=false", "filled=false", "points_uv=[]"};
        // Table coordinates are rounded to three decimals like those of the spin boxes, so 1.23456
        // comes back as 1.235.
        QTest::newRow("polyline from the record")
            << ShapeType::SKETCH_POLYLINE
            << QVariantMap{{"plane_id", "p"},
                           {"points_uv", QVariant::fromValue(QList<QPointF>{{0, 0}, {10.25, -3}, {1.23456, 7}})},
                           {"closed", true},
                           {"filled", true}}
            << QStringList{"closed=true", "filled=true", "plane_id='p'",
                           "points_uv=[(0, 0), (10.25, -3), (1.2350000000000001, 7)]"};
        // An open polyline keeps its filled flag, although the fill box is disabled while the
        // shape is open. The flag must survive a load and an emission.
        QTest::newRow("polyline of integer lists, open but filled")
            << ShapeType::SKETCH_POLYLINE
            << QVariantMap{{"points_uv", QVariantList{QVariantList{1, 2}, QVariant::fromValue(QPointF(3, 4))}},
                           {"closed", false},
                           {"filled", 1}}
            << QStringList{"closed=false", "filled=true", "plane_id=''", "points_uv=[(1, 2), (3, 4)]"};
        // Table coordinates have no upper limit at 100000, unlike the spin boxes, so 1e6 is kept.
        QTest::newRow("polyline of one point")
            << ShapeType::SKETCH_POLYLINE << QVariantMap{{"points_uv", QVariantList{QVariantList{1e6, 0}}}}
            << QStringList{"closed=false", "filled=false", "plane_id=''", "points_uv=[(1000000, 0)]"};
        // With no page to read from, only plane_id is carried over; "points" is not written back.
        QTest::newRow("kind without a page")
            << ShapeType::POLYLINE << QVariantMap{{"plane_id", "p"}, {"points", QVariantList{}}}
            << QStringList{"plane_id='p'"};
        // The emission still takes place, with an empty dictionary. A missing emission would show
        // as "0 emissions" and fail.
        QTest::newRow("kind without a page, empty") << ShapeType::BOX << QVariantMap() << QStringList();
    }

    void load_and_collect()
    {
        QFETCH(ShapeType, type);
        QFETCH(QVariantMap, props);
        QFETCH(QStringList, expected);
        FigureInspectorWidget &w = *_inspector;
        // The spies are in place before the load, so the zero below shows that set_shape itself
        // emits nothing.
        InspectorSpies spies(&w);
        w.set_shape(QStringLiteral("shape_1"), type, QStringLiteral("Shape"), props);
        QCOMPARE(spies.total(), 0);
        QCOMPARE(collected(w), expected);
        // Reverting loads the same dictionary again.
        w.revert_properties();
        QCOMPARE(collected(w), expected);
        // The two emissions are those of the two collected() calls; the revert between them adds
        // none.
        QCOMPARE(spies.total(), 2);
    }

    void polyline_load_fills_table_and_boxes()
    {
        FigureInspectorWidget &w = *_inspector;
        QTableWidget *table = w.findChild<QTableWidget *>();
        // The middle point tests both ends of the formatting: -0.0004 rounds to "-0.000" and keeps
        // its sign, and 1e6 is shown in full.
        w.set_shape(QStringLiteral("p_1"), ShapeType::SKETCH_POLYLINE, QStringLiteral("P"),
                    {{"points_uv", QVariantList{QVariantList{1, 2.5}, QVariantList{-0.0004, 1e6}, QVariantList{0, 0}}},
                     {"closed", false},
                     {"filled", true}});
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("1.000"));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("2.500"));
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("-0.000"));
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("1000000.000"));
        QVERIFY(!w.chk_closed()->isChecked());
        // The fill box is enabled only while the shape is closed, but disabling it must not
        // uncheck it.
        QVERIFY(!w.chk_filled_poly()->isEnabled());
        QVERIFY(w.chk_filled_poly()->isChecked());

        // The same shape is loaded again without points and filled. Both must fall back to their
        // defaults, an empty table and unchecked, and not keep what the previous load left.
        w.set_shape(QStringLiteral("p_1"), ShapeType::SKETCH_POLYLINE, QStringLiteral("P"), {{"closed", true}});
        QCOMPARE(table->rowCount(), 0);
        QVERIFY(w.chk_closed()->isChecked());
        QVERIFY(w.chk_filled_poly()->isEnabled());
        QVERIFY(!w.chk_filled_poly()->isChecked());
    }

    // A dictionary the page cannot show is refused before anything changes.
    void refused_load_changes_nothing_data()
    {
        // Most rows pair a usable value with an unusable one, such as local_u 5.0 beside a width
        // without a value. A load that wrote values while still checking them would leave the
        // usable one behind on its page.
        QTest::addColumn<ShapeType>("type");
        QTest::addColumn<QVariantMap>("props");

        QTest::newRow("rectangle, width none")
            << ShapeType::RECTANGLE << QVariantMap{{"local_u", 5.0}, {"width", QVariant()}};
        QTest::newRow("circle, radius a word")
            << ShapeType::CIRCLE << QVariantMap{{"local_u", 5.0}, {"radius", "wide"}};
        // One number is too few for a point, although surplus items would be tolerated for a line.
        QTest::newRow("line, p2 of one item")
            << ShapeType::LINE << QVariantMap{{"p1", QVariantList{1, 2}}, {"p2", QVariantList{3}}};
        QTest::newRow("arc, end not a point")
            << ShapeType::ARC << QVariantMap{{"start", QVariantList{1, 2}}, {"end", 4}};
        // Polyline points are held to a stricter rule than line points: exactly two coordinates,
        // where a line drops the third.
        QTest::newRow("polyline, three coordinates")
            << ShapeType::SKETCH_POLYLINE
            << QVariantMap{{"points_uv", QVariantList{QVariantList{1, 2}, QVariantList{1, 2, 3}}}, {"closed", false}};
        // The text "1" is refused here, although a line point accepts text numbers.
        QTest::newRow("polyline, text coordinate")
            << ShapeType::SKETCH_POLYLINE << QVariantMap{{"points_uv", QVariantList{QVariantList{"1", 2}}}};
        QTest::newRow("polyline, not a sequence") << ShapeType::SKETCH_POLYLINE << QVariantMap{{"points_uv", 3}};
    }

    void refused_load_changes_nothing()
    {
        QFETCH(ShapeType, type);
        QFETCH(QVariantMap, props);
        FigureInspectorWidget &w = *_inspector;
        // The shape on display uses non-default values throughout, so that a partial overwrite or
        // a reset to defaults would show.
        const QVariantMap shown{{"plane_id", "a"},
                                {"points_uv", QVariantList{QVariantList{10, 20}, QVariantList{30, 40}}},
                                {"closed", true},
                                {"filled", true}};
        w.set_shape(QStringLiteral("poly_1"), ShapeType::SKETCH_POLYLINE, QStringLiteral("P"), shown);
        // Taken before the spies are created, so that its own emission does not disturb the count
        // of zero below.
        const QStringList before = collected(w);
        InspectorSpies spies(&w);

        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 w.set_shape(QStringLiteral("other"), type, QStringLiteral("Other"), props));

        // The exception must leave before any signal goes out, and the id, name and page must
        // still be those of poly_1.
        QCOMPARE(spies.total(), 0);
        QCOMPARE(w.current_shape_id(), std::optional<QString>(QStringLiteral("poly_1")));
        QCOMPARE(w.name_edit()->text(), QStringLiteral("P"));
        QCOMPARE(stack_of(w)->currentIndex(), 4);
        // These boxes sit on hidden pages, which collected() does not read, so they are checked
        // one by one. A partial load would have left 5 or 1 in them instead of 0.
        QCOMPARE(w.spin_u()->value(), 0.0);
        QCOMPARE(w.spin_cu()->value(), 0.0);
        QCOMPARE(w.spin_u1()->value(), 0.0);
        QCOMPARE(w.spin_arc_start_u()->value(), 0.0);
        QCOMPARE(collected(w), before);
        // Reverting loads the remembered dictionary. Getting the old values back shows that the
        // refused one did not replace it.
        w.revert_properties();
        QCOMPARE(collected(w), before);
    }

    void programmatic_calls_emit_nothing()
    {
        FigureInspectorWidget &w = *_inspector;
        InspectorSpies spies(&w);
        // Each load changes check boxes, whose state signals reach the edit slot.
        w.set_shape(QStringLiteral("r"), ShapeType::RECTANGLE, QStringLiteral("R"), {{"filled", true}});
        // The only difference from the load before is the flipped flag, so the check box is
        // certain to change state during this load.
        w.set_shape(QStringLiteral("r"), ShapeType::RECTANGLE, QStringLiteral("R"), {{"filled", false}});
        w.set_shape(QStringLiteral("u"), ShapeType::UNION, QStringLiteral("U"), {{"remove_internal_edges", false}});
        w.on_shape_updated(
            QStringLiteral("u"),
            record(QStringLiteral("u"), ShapeType::UNION, QStringLiteral("U2"), {{"remove_internal_edges", true}}));
        w.set_shape(QStringLiteral("p"), ShapeType::SKETCH_POLYLINE, QStringLiteral("P"),
                    {{"closed", true}, {"filled", true}});
        // The empty dictionary turns closed and filled off again, which changes both check boxes
        // once more.
        w.set_shape(QStringLiteral("p"), ShapeType::SKETCH_POLYLINE, QStringLiteral("P"), {});
        w.revert_properties();
        w.revert_name();
        // The first removal names a shape that is not loaded, the second the loaded one. The two
        // calls after them then meet a form that is already empty.
        w.on_shape_removed(QStringLiteral("other"));
        w.on_shape_removed(QStringLiteral("p"));
        w.on_all_cleared();
        w.clear();
        QCOMPARE(spies.total(), 0);
    }

    void kind_without_a_page()
    {
        FigureInspectorWidget &w = *_inspector;
        InspectorSpies spies(&w);
        w.set_shape(QStringLiteral("pl_1"), ShapeType::POLYLINE, QStringLiteral("Path"));
        // The page is the one also shown after a clear, but here the name and the stack stay
        // enabled, because a shape is loaded and can still be renamed.
        QCOMPARE(stack_of(w)->currentIndex(), 5);
        QVERIFY(w.name_edit()->isEnabled());
        QVERIFY(stack_of(w)->isEnabled());
        // setText does not finish an edit, so the signal is emitted by hand.
        w.name_edit()->setText(QStringLiteral("Route"));
        Q_EMIT w.name_edit()->editingFinished();
        QCOMPARE(spies.names.count(), 1);
        QCOMPARE(collected(w), QStringList());
    }

    void empty_id_ignores_edits()
    {
        FigureInspectorWidget &w = *_inspector;
        // An empty id still counts as a loaded shape, so the form is enabled, but no edit may be
        // reported under it. The three steps below try a spin box, a check box and the name.
        w.set_shape(QString(), ShapeType::CIRCLE, QStringLiteral("C"));
        QVERIFY(w.name_edit()->isEnabled());
        InspectorSpies spies(&w);
        QTest::keyClick(w.spin_radius(), Qt::Key_Return);
        w.chk_filled_circle()->click();
        w.name_edit()->setText(QStringLiteral("D"));
        Q_EMIT w.name_edit()->editingFinished();
        QCOMPARE(spies.total(), 0);
    }

    void clear_empties_the_form()
    {
        FigureInspectorWidget &w = *_inspector;
        w.set_shape(QStringLiteral("c"), ShapeType::CIRCLE, QStringLiteral("C"), {{"radius", 5.0}});
        // Changed but not finished, so this value was never reported when the clear comes.
        w.spin_radius()->setValue(9.0);
        w.clear();
        QCOMPARE(w.current_shape_id(), std::nullopt);
        QCOMPARE(w.name_edit()->text(), QString());
        // clear() goes to the message page, not back to the page a new inspector starts on.
        QCOMPARE(stack_of(w)->currentIndex(), 5);
        QVERIFY(!w.name_edit()->isEnabled());
        QVERIFY(!stack_of(w)->isEnabled());

        InspectorSpies spies(&w);
        w.revert_properties(); // nothing remembered
        // clear() forgets the dictionary but does not reset the hidden pages. The revert has
        // nothing to load, so the box keeps 9 and returns neither to 5 nor to the default of 30.
        QCOMPARE(w.spin_radius()->value(), 9.0);
        // The stored name is empty after the clear. Finishing an edit must not report "stale", and
        // reverting the name empties the field again.
        w.name_edit()->setText(QStringLiteral("stale"));
        Q_EMIT w.name_edit()->editingFinished();
        w.revert_name();
        QCOMPARE(w.name_edit()->text(), QString());
        Q_EMIT w.spin_radius()->editingFinished();
        QCOMPARE(spies.total(), 0);
        // Nothing remembered: no plane_id would be written.
        w.set_shape(QStringLiteral("c"), ShapeType::CIRCLE, QStringLiteral("C"));
        // The first load's non-empty dictionary would have added an empty plane_id. Its absence
        // shows that nothing of that load is left.
        QVERIFY(!collected(w).join(' ').contains(QStringLiteral("plane_id")));
    }

    void rename_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("emitted");
        QTest::addColumn<QString>("shown");

        QTest::newRow("new name") << "A"
                                  << "B" << QStringList{"B"} << "B";
        // The name is reported trimmed, but the field keeps the text as typed until something
        // reloads or reverts it.
        QTest::newRow("spaces around") << "A"
                                       << "  new  " << QStringList{"new"} << "  new  ";
        QTest::newRow("same name") << "A"
                                   << "A" << QStringList() << "A";
        QTest::newRow("case differs") << "A"
                                      << "a" << QStringList{"a"} << "a";
        // A name that is empty after trimming is not reported, and the field returns to the stored
        // name at once.
        QTest::newRow("blank reverts") << "A"
                                       << "   " << QStringList() << "A";
        // The trimmed text is compared with the stored name as it stands. "S" differs from " S ",
        // so an unchanged field is still reported once.
        QTest::newRow("stored with spaces") << " S "
                                            << " S " << QStringList{"S"} << " S ";
    }

    void rename()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QStringList, emitted);
        QFETCH(QString, shown);
        FigureInspectorWidget &w = *_inspector;
        w.set_shape(QStringLiteral("id"), ShapeType::LINE, stored);
        InspectorSpies spies(&w);
        w.name_edit()->setText(typed);
        QTest::keyClick(w.name_edit(), Qt::Key_Return);
        // The first Return made the trimmed name the stored one, so the second finds no
        // difference. In the row with spaces around, "  new  " trims to the stored "new".
        QTest::keyClick(w.name_edit(), Qt::Key_Return); // a second finish with the same text
        QStringList names;
        for (const auto &arguments : spies.names) {
            QCOMPARE(arguments.at(0).toString(), QStringLiteral("id"));
            names << arguments.at(1).toString();
        }
        QCOMPARE(names, emitted);
        QCOMPARE(w.name_edit()->text(), shown);
        // The stored name is the one last emitted, trimmed.
        w.revert_name();
        QCOMPARE(w.name_edit()->text(), emitted.isEmpty() ? stored : emitted.last());
        QCOMPARE(spies.properties.count(), 0);
    }

    void revert_properties_restores_the_loaded_values()
    {
        FigureInspectorWidget &w = *_inspector;
        w.set_shape(QStringLiteral("c"), ShapeType::CIRCLE, QStringLiteral("C"), {{"radius", 5.0}, {"filled", false}});
        InspectorSpies spies(&w);
        w.spin_radius()->setValue(9.0);
        QTest::keyClick(w.spin_radius(), Qt::Key_Return);
        w.chk_filled_circle()->click();
        // One emission from Return and one from the check box.
        QCOMPARE(spies.properties.count(), 2);
        // Unlike a name, which is stored as soon as it is emitted, reported properties do not
        // replace the remembered ones. Only a load does, so the radius goes back from 9 to 5.
        w.revert_properties();
        QCOMPARE(w.spin_radius()->value(), 5.0);
        QVERIFY(!w.chk_filled_circle()->isChecked());
        QCOMPARE(spies.properties.count(), 2);
    }

    void follows_registry_updates()
    {
        FigureInspectorWidget &w = *_inspector;
        // Only shape_updated is connected, so both property changes and renames have to reach the
        // form through that one signal.
        FigureRegistry registry(QStringLiteral("plane_7"), xy_plane());
        connect(&registry, &FigureRegistry::shape_updated, &w, &FigureInspectorWidget::on_shape_updated);
        const QString circle = *registry.create_circle(1, 2, 30);
        const QString line = *registry.create_line({0, 0}, {5, 0});

        w.set_shape(circle, ShapeType::CIRCLE, QStringLiteral("Circle"));
        // Loaded without properties: the emissions carry no plane_id yet.
        QCOMPARE(collected(w), (QStringList{"filled=true", "local_u=0", "local_v=0", "radius=30"}));

        InspectorSpies spies(&w);
        // The registry hands out its properties as const, so a change is made on a copy that is
        // then given back through update_shape.
        auto props = std::make_shared<CircleProperties>(
            *std::dynamic_pointer_cast<const CircleProperties>(registry.get_shape(circle)->properties));
        props->radius = 12.5;
        QVERIFY(registry.update_shape(circle, props));
        QVERIFY(registry.rename_shape(circle, QStringLiteral("Wheel")));
        // Both updates reloaded the form without an emission. Otherwise each answer from the
        // registry would look like a new edit.
        QCOMPARE(spies.total(), 0);
        QCOMPARE(w.spin_radius()->value(), 12.5);
        QCOMPARE(w.spin_cu()->value(), 1.0);
        QCOMPARE(w.name_edit()->text(), QStringLiteral("Wheel"));
        // The update brought the full record: the position (1, 2), filled false and the plane id,
        // none of which the form had before.
        QCOMPARE(collected(w),
                 (QStringList{"filled=false", "local_u=1", "local_v=2", "plane_id='plane_7'", "radius=12.5"}));

        // Another figure's update changes nothing.
        auto line_props = std::make_shared<LineProperties>(
            *std::dynamic_pointer_cast<const LineProperties>(registry.get_shape(line)->properties));
        // The line's update reaches the same slot, which must compare ids and leave the circle's
        // page and name alone.
        line_props->p2 = {9, 9};
        QVERIFY(registry.update_shape(line, line_props));
        QCOMPARE(stack_of(w)->currentIndex(), 1);
        QCOMPARE(w.name_edit()->text(), QStringLiteral("Wheel"));
        QCOMPARE(w.current_shape_id(), std::optional<QString>(circle));
    }

    void update_of_another_kind_switches_the_page()
    {
        FigureInspectorWidget &w = *_inspector;
        w.set_shape(QStringLiteral("f"), ShapeType::CIRCLE, QStringLiteral("F"));
        // An update is matched by id alone. The kind may differ, and then the form moves from the
        // circle page, 1, to the line page, 2, with the record's name and values.
        w.on_shape_updated(QStringLiteral("f"),
                           record(QStringLiteral("f"), ShapeType::LINE, QStringLiteral("G"),
                                  {{"plane_id", "pl"}, {"p1", QPointF(1, 1)}, {"p2", QPointF(2, 3)}}));
        QCOMPARE(stack_of(w)->currentIndex(), 2);
        QCOMPARE(w.current_shape_id(), std::optional<QString>(QStringLiteral("f")));
        QCOMPARE(w.name_edit()->text(), QStringLiteral("G"));
        QCOMPARE(collected(w), (QStringList{"p1=(1, 1)", "p2=(2, 3)", "plane_id='pl'"}));
    }

    void updates_while_empty_are_ignored()
    {
        FigureInspectorWidget &w = *_inspector;
        // With no shape loaded no id can match, so the update must not load the record. The form
        // stays on its initial page.
        w.on_shape_updated(QStringLiteral("f"), record(QStringLiteral("f"), ShapeType::LINE, QStringLiteral("G"), {}));
        QCOMPARE(w.current_shape_id(), std::nullopt);
        QCOMPARE(w.name_edit()->text(), QString());
        QCOMPARE(stack_of(w)->currentIndex(), 0);
    }

    // A record the page cannot show is logged and leaves the form as it was.
    void unusable_update_changes_nothing_data()
    {
        QTest::addColumn<ManagedShapePtr>("ms");
        QTest::addColumn<QString>("message");

        // The anchors make the pattern cover the whole message, including the key that could not
        // be read.
        QTest::newRow("unusable dictionary")
            << record(QStringLiteral("c"), ShapeType::LINE, QStringLiteral("X"), {{"p1", QVariantList{1}}})
            << "^Cannot show the update of c: 'p1' is not a point of two numbers$";
        // record() sets properties in every case, so this record without them is put together by
        // hand.
        auto bare = std::make_shared<ManagedShape>();
        bare->shape_id = QStringLiteral("c");
        bare->shape_type = ShapeType::LINE;
        bare->name = QStringLiteral("X");
        QTest::newRow("no properties") << ManagedShapePtr(bare)
                                       << "^Cannot show the update of c: the record has no properties$";
        // A null record gives the same message as one without properties. The id in it has to come
        // from the slot's first argument, since there is no record to read it from.
        QTest::newRow("no record") << ManagedShapePtr()
                                   << "^Cannot show the update of c: the record has no properties$";
    }

    void unusable_update_changes_nothing()
    {
        QFETCH(ManagedShapePtr, ms);
        QFETCH(QString, message);
        FigureInspectorWidget &w = *_inspector;
        w.set_shape(QStringLiteral("c"), ShapeType::CIRCLE, QStringLiteral("C"), {{"plane_id", "a"}, {"radius", 4.0}});
        const QStringList before = collected(w);
        // Besides keeping the warning out of the log, this makes the test fail if the expected
        // message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(message));
        w.on_shape_updated(QStringLiteral("c"), ms);
        // The records that exist say LINE, so a page switch made before the properties were
        // checked would show here as index 2.
        QCOMPARE(stack_of(w)->currentIndex(), 1);
        QCOMPARE(w.name_edit()->text(), QStringLiteral("C"));
        QCOMPARE(collected(w), before);
    }

    void follows_registry_removal_and_clearing()
    {
        FigureInspectorWidget &w = *_inspector;
        FigureRegistry registry(QStringLiteral("plane_1"), xy_plane());
        connect(&registry, &FigureRegistry::shape_removed, &w, &FigureInspectorWidget::on_shape_removed);
        connect(&registry, &FigureRegistry::all_cleared, &w, &FigureInspectorWidget::on_all_cleared);
        const QString a = *registry.create_rectangle(0, 0, 10, 10);
        const QString b = *registry.create_rectangle(5, 5, 10, 10);
        // The shared pointer keeps this record alive after its removal from the registry, so it
        // can be loaded again below.
        const ManagedShapePtr ms = registry.get_shape(a);
        w.set_shape(a, ms->shape_type, ms->name, ms->properties->to_dict());

        // Removing a shape that is not on display must leave the form as it is.
        QVERIFY(registry.remove_shape(b));
        QCOMPARE(w.current_shape_id(), std::optional<QString>(a));
        QVERIFY(w.name_edit()->isEnabled());

        QVERIFY(registry.remove_shape(a));
        QCOMPARE(w.current_shape_id(), std::nullopt);
        QCOMPARE(stack_of(w)->currentIndex(), 5);
        QVERIFY(!w.name_edit()->isEnabled());

        QVERIFY(registry.undo());
        // Only removal and clearing are connected, so the restored shape is not loaded by itself
        // and the test does it.
        w.set_shape(a, ms->shape_type, ms->name, ms->properties->to_dict());
        registry.clear();
        QCOMPARE(w.current_shape_id(), std::nullopt);
        QVERIFY(!stack_of(w)->isEnabled());
        registry.clear(); // also when already empty
        QCOMPARE(w.current_shape_id(), std::nullopt);
    }

    // The host applies each edit at once; the registry's answer reloads the form inside
    // the emission.
    void host_applies_edits_synchronously()
    {
        FigureInspectorWidget &w = *_inspector;
        FigureRegistry registry(QStringLiteral("plane_1"), xy_plane());
        // The two connected directions form a loop: an edit makes the inspector emit, the registry
        // stores it and emits shape_updated, and the form reloads before the first emission has
        // returned. The loop ends there because loading emits nothing.
        connect(&registry, &FigureRegistry::shape_updated, &w, &FigureInspectorWidget::on_shape_updated);
        connect(&w, &FigureInspectorWidget::properties_changed, &registry,
                [&registry](const QString &id, const QVariantMap &dict) {
                    // The new properties are built from the dictionary alone, so each field that
                    // the emission left out would be lost in the registry.
                    auto props = std::make_shared<RectangleProperties>();
                    props->plane_id = dict.value(QStringLiteral("plane_id")).toString();
                    props->local_u = dict.value(QStringLiteral("local_u")).toDouble();
                    props->local_v = dict.value(QStringLiteral("local_v")).toDouble();
                    props->width = dict.value(QStringLiteral("width")).toDouble();
                    props->height = dict.value(QStringLiteral("height")).toDouble();
                    props->filled = dict.value(QStringLiteral("filled")).toBool();
                    registry.update_shape(id, props);
                });
        connect(&w, &FigureInspectorWidget::name_changed, &registry,
                [&registry](const QString &id, const QString &name) { registry.rename_shape(id, name); });
        const QString id = *registry.create_rectangle(0, 0, 10, 10);
        const ManagedShapePtr ms = registry.get_shape(id);
        // Loading with the record's dictionary gives the inspector the plane id to send back.
        // Without it the first edit would overwrite the id with an empty string.
        w.set_shape(id, ms->shape_type, ms->name, ms->properties->to_dict());

        w.spin_width()->setValue(25.0);
        QTest::keyClick(w.spin_width(), Qt::Key_Return);
        const auto stored = std::dynamic_pointer_cast<const RectangleProperties>(registry.get_shape(id)->properties);
        QCOMPARE(stored->width, 25.0);
        // The plane id has made the full round trip from the registry through the form and back.
        QCOMPARE(stored->plane_id, std::optional<QString>(QStringLiteral("plane_1")));
        QCOMPARE(w.spin_width()->value(), 25.0);

        w.name_edit()->setText(QStringLiteral(" Plate "));
        QTest::keyClick(w.name_edit(), Qt::Key_Return);
        QCOMPARE(registry.get_shape(id)->name, QStringLiteral("Plate"));
        // Here the field itself is trimmed, because the registry's answer reloads it with the
        // stored name. Without a host that answers, it would keep the typed spaces.
        QCOMPARE(w.name_edit()->text(), QStringLiteral("Plate"));
    }

private:
    std::unique_ptr<FigureInspectorWidget> _inspector;
};

// Provides main() with the application object that widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestFigureInspector)
#include "test_figure_inspector.moc"
