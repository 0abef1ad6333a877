// The model outline's context menus: structure by shape type, the request each entry
// emits, the tree's own right-click, and the menus' lifetime.
#include <tessaly/widgets/model_outline.h>
#include <tessaly/widgets/outline_tree_p.h>

#include <tessaly/resources/glyph_source.h>

#include "model_outline_spies.h"
#include "outline_test_support.h"

#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using ormund::ShapeType;
using ormund::StandardPlane;
using outline_test::choose;
using outline_test::menu_lines;
using outline_test::record;
using tessaly::ModelOutlineWidget;

// Lets the optional type be stored in a QVariant, which the test data columns need. The macro has
// to stand at global scope, so it comes before the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<ShapeType>)

namespace {

// The lines are in the form menu_lines() returns: two spaces for each level, ">" after the title
// of a submenu and "-" for a separator. This block opens the menus for no id and for one id, but
// not the one for several ids.
const QStringList CREATE_LINES = {
    "Create Shape>",
    "  Volume Shapes>",
    "    Box",
    "    Sphere",
    "    Cylinder",
    "    Cone",
    "    Torus",
    "  Surface Shapes>",
    "    Rectangle",
    "    Circle",
    "  Curves>",
    "    Polyline",
    "  Reference Planes>",
    "    Top Plane (XZ)",
    "    Front Plane (XY)",
    "    Right Plane (YZ)",
    "    -",
    "    Custom Plane...",
};

// Ends each one-id menu, even when the id has no known type. Like the blocks below, it begins with
// its own separator, so the blocks can be joined with + and nothing between them.
const QStringList TAIL_LINES = {
    "-", "Export Shape>", "  Export as STEP...", "  Export as IGES...", "-", "Delete Shape",
};

const QStringList VOLUME_MODIFY_LINES = {
    "-", "Modify Shape>", "  Split to Surfaces", "  Create Array", "  Apply Fillet...",
};

const QStringList VIEWPORT_PLANE_LINES = {
    "-",
    "Create Plane>",
    "  From Viewport Selection...",
};

// Away from the origin on purpose: menu_opens_at_the_given_point() starts from a default QPoint of
// (0, 0), which must not match by chance.
const QPoint MENU_POS(40, 30);

using SpyOf = std::function<QSignalSpy &(OutlineSpies &)>;

// One menu entry and the single signal it must emit. The path joins the titles with ">", and the
// arguments are those of that one emission.
struct EntryCase {
    const char *path;
    // A function and not a reference, because expect_each_entry() makes new spies for each entry
    // and the right one can only be picked then.
    SpyOf spy;
    QVariantList arguments;
};

// Menus are opened in two ways: open() hands ids straight to the outline, and right_click_at()
// goes through the tree, where the outline has to work out the ids from the selection or the row.
// Both are passed as callables to menu_lines(), which reads a menu, or to choose(), which picks an
// entry.
class TestModelOutlineMenus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void single_shape_form_data();
    void single_shape_form();
    void no_id_form();
    void many_ids_form();
    void create_entries_emit_their_values();
    void single_shape_entries_emit_the_id();
    void many_ids_entries_carry_the_list();
    void import_entry();
    void entry_icons();
    void menu_opens_at_the_given_point();
    void dismissing_emits_nothing();
    void tree_right_click_uses_top_level_selection();
    void sketch_component_menu();
    void menus_are_deleted_after_use();

private:
    void open(const QStringList &shape_ids) { _outline->show_context_for_shape_ids(shape_ids, MENU_POS); }
    // Emits the tree's signal directly, with no mouse event, so the click itself cannot change the
    // selection. The position is in viewport coordinates, as visualItemRect() gives them.
    void right_click_at(const QPoint &position) { Q_EMIT _outline->tree()->customContextMenuRequested(position); }
    void expect_each_entry(const QStringList &shape_ids, const QList<EntryCase> &cases);

    std::unique_ptr<ModelOutlineWidget> _outline;
};

// The outline is not shown here. Tests that need row rectangles show it themselves and wait for
// the window.
void TestModelOutlineMenus::init()
{
    _outline = std::make_unique<ModelOutlineWidget>();
    _outline->resize(300, 400);
}

void TestModelOutlineMenus::cleanup()
{
    _outline.reset();
}

// The "middle" column holds only what lies between CREATE_LINES and TAIL_LINES. For a union that
// is 5 + 3 + 2 lines, which makes a menu of 18 + 10 + 6 = 34.
void TestModelOutlineMenus::single_shape_form_data()
{
    QTest::addColumn<std::optional<ShapeType>>("type");
    QTest::addColumn<QStringList>("middle");
    using T = std::optional<ShapeType>;
    QTest::newRow("box") << T(ShapeType::BOX) << VOLUME_MODIFY_LINES + VIEWPORT_PLANE_LINES;
    QTest::newRow("imported") << T(ShapeType::IMPORTED) << VOLUME_MODIFY_LINES + VIEWPORT_PLANE_LINES;
    QTest::newRow("union") << T(ShapeType::UNION)
                           << VOLUME_MODIFY_LINES + VIEWPORT_PLANE_LINES + QStringList{"-", "Decompose / Unbox"};
    QTest::newRow("rectangle") << T(ShapeType::RECTANGLE)
                               << QStringList{"-", "Modify Shape>", "  Apply Corner Round...", "  Extrude..."};
    QTest::newRow("polyline") << T(ShapeType::POLYLINE)
                              << QStringList{"-", "Modify Shape>", "  Apply Polyline Round...", "  Extrude..."};
    QTest::newRow("circle") << T(ShapeType::CIRCLE) << QStringList{"-", "Modify Shape>", "  Extrude..."};
    QTest::newRow("face") << T(ShapeType::FACE) << QStringList{"-", "Modify Shape>", "  Extrude...",
                                                               "-", "Create Plane>", "  From This Face"};
    QTest::newRow("plane") << T(ShapeType::PLANE) << QStringList{"-", "Open Sketch"};
    QTest::newRow("sketch") << T(ShapeType::SKETCH)
                            << QStringList{"-", "Modify Shape>", "  Extrude...", "-", "Edit Sketch"};
    // A line has no entries of its own and gets the same 24 lines as a shape without a type.
    QTest::newRow("line") << T(ShapeType::LINE) << QStringList();
    QTest::newRow("no type") << T() << QStringList();
}

// The menu is asked for by id alone, so the outline must find the type from the row made just
// before.
void TestModelOutlineMenus::single_shape_form()
{
    QFETCH(std::optional<ShapeType>, type);
    QFETCH(QStringList, middle);
    _outline->on_shape_created(QStringLiteral("s"), record(QStringLiteral("s"), type, QStringLiteral("S")));
    QCOMPARE(menu_lines([this] { open({QStringLiteral("s")}); }), CREATE_LINES + middle + TAIL_LINES);
}

// With no id the menu offers the import in place of the export and delete entries. The number of
// ids decides this, not whether they exist: "ghost" has no row and still gets the one-id menu,
// just without a middle part.
void TestModelOutlineMenus::no_id_form()
{
    const QStringList import_lines{"-", "Import ZARN File..."};
    QCOMPARE(menu_lines([this] { open({}); }), CREATE_LINES + import_lines);

    // An id without a row, or the id of a component row, has no type.
    _outline->on_shape_created(QStringLiteral("u"),
                               record(QStringLiteral("u"), ShapeType::UNION, QStringLiteral("U"),
                                      {record(QStringLiteral("c"), ShapeType::BOX, QStringLiteral("C"))}));
    QCOMPARE(menu_lines([this] { open({QStringLiteral("ghost")}); }), CREATE_LINES + TAIL_LINES);
    QCOMPARE(menu_lines([this] { open({QStringLiteral("c")}); }), CREATE_LINES + TAIL_LINES);
}

void TestModelOutlineMenus::many_ids_form()
{
    _outline->add_shape(QStringLiteral("a"), QStringLiteral("Box"));
    // One row exists, one id is unknown and one is repeated, yet the titles say 3: ids are counted
    // as given, neither looked up nor reduced to distinct ones.
    const QStringList three{"a", "ghost", "a"};
    QCOMPARE(
        menu_lines([&] { open(three); }),
        (QStringList{"Boolean Operations>", "  Union (3 shapes)", "  Subtract (3 shapes)", "-", "Delete 3 Shapes"}));
    QStringList twelve;
    for (int i = 0; i < 12; ++i) {
        twelve.append(QStringLiteral("id%1").arg(i));
    }
    QCOMPARE(
        menu_lines([&] { open(twelve); }),
        (QStringList{"Boolean Operations>", "  Union (12 shapes)", "  Subtract (12 shapes)", "-", "Delete 12 Shapes"}));
}

// Opens a new menu for each entry, since a menu is used up by one choice. A failed check returns
// from this helper only; the test is marked as failed, but the calling function goes on.
void TestModelOutlineMenus::expect_each_entry(const QStringList &shape_ids, const QList<EntryCase> &cases)
{
    for (const EntryCase &entry : cases) {
        // New spies for each entry start the counts at zero. A count of 1 on the expected spy
        // together with a total of 1 shows that no other request was emitted.
        OutlineSpies spies(_outline.get());
        QVERIFY2(choose([&] { open(shape_ids); }, QLatin1String(entry.path)), entry.path);
        QSignalSpy &spy = entry.spy(spies);
        QVERIFY2(spy.count() == 1, entry.path);
        QVERIFY2(spies.total() == 1, entry.path);
        QCOMPARE(spy.first(), entry.arguments);
    }
}

void TestModelOutlineMenus::create_entries_emit_their_values()
{
    // The return type has to be written out. Without it the lambda would return a QSignalSpy by
    // value, and that type cannot be copied.
    const auto creation = [](OutlineSpies &s) -> QSignalSpy & { return s.creation; };
    const auto plane = [](OutlineSpies &s) -> QSignalSpy & { return s.standard_plane; };
    // The enum is wrapped in a QVariant because a spy records its arguments as a QVariantList, and
    // the two lists are compared directly.
    const auto type = [](ShapeType t) { return QVariantList{QVariant::fromValue(t)}; };
    const auto standard = [](StandardPlane p) { return QVariantList{QVariant::fromValue(p)}; };
    const QList<EntryCase> cases = {
        {"Create Shape>Volume Shapes>Box", creation, type(ShapeType::BOX)},
        {"Create Shape>Volume Shapes>Sphere", creation, type(ShapeType::SPHERE)},
        {"Create Shape>Volume Shapes>Cylinder", creation, type(ShapeType::CYLINDER)},
        {"Create Shape>Volume Shapes>Cone", creation, type(ShapeType::CONE)},
        {"Create Shape>Volume Shapes>Torus", creation, type(ShapeType::TORUS)},
        {"Create Shape>Surface Shapes>Rectangle", creation, type(ShapeType::RECTANGLE)},
        {"Create Shape>Surface Shapes>Circle", creation, type(ShapeType::CIRCLE)},
        {"Create Shape>Curves>Polyline", [](OutlineSpies &s) -> QSignalSpy & { return s.draw_polyline; }, {}},
        {"Create Shape>Reference Planes>Top Plane (XZ)", plane, standard(StandardPlane::XZ)},
        {"Create Shape>Reference Planes>Front Plane (XY)", plane, standard(StandardPlane::XY)},
        {"Create Shape>Reference Planes>Right Plane (YZ)", plane, standard(StandardPlane::YZ)},
        {"Create Shape>Reference Planes>Custom Plane...",
         [](OutlineSpies &s) -> QSignalSpy & { return s.arbitrary_plane; },
         {}},
    };
    // An empty id list gives the menu that also holds the import entry. The 12 cases run here and
    // once more for a single shape.
    expect_each_entry({}, cases);
    // The same entries in a one-id menu, built anew, emit the same values.
    _outline->add_shape(QStringLiteral("a"), QStringLiteral("Box"));
    expect_each_entry({QStringLiteral("a")}, cases);
}

void TestModelOutlineMenus::single_shape_entries_emit_the_id()
{
    const QVariantList id{QStringLiteral("s")};
    // Clears the outline first, so the same id "s" can be used again with another type and one
    // expected argument list serves all the cases.
    const auto cases_for = [&](ShapeType type) {
        _outline->clear_all();
        _outline->on_shape_created(QStringLiteral("s"), record(QStringLiteral("s"), type, QStringLiteral("S")));
    };
    // The union comes first because its menu has the most entries, including the export and delete
    // ones. The later types check only entries that have not come up yet.
    cases_for(ShapeType::UNION);
    expect_each_entry(
        {QStringLiteral("s")},
        {
            {"Modify Shape>Split to Surfaces", [](OutlineSpies &s) -> QSignalSpy & { return s.split; }, id},
            {"Modify Shape>Create Array", [](OutlineSpies &s) -> QSignalSpy & { return s.array; }, id},
            {"Modify Shape>Apply Fillet...", [](OutlineSpies &s) -> QSignalSpy & { return s.fillet; }, id},
            {"Create Plane>From Viewport Selection...",
             [](OutlineSpies &s) -> QSignalSpy & { return s.plane_from_viewport; }, id},
            {"Decompose / Unbox", [](OutlineSpies &s) -> QSignalSpy & { return s.decompose; }, id},
            {"Export Shape>Export as STEP...", [](OutlineSpies &s) -> QSignalSpy & { return s.export_step; }, id},
            {"Export Shape>Export as IGES...", [](OutlineSpies &s) -> QSignalSpy & { return s.export_iges; }, id},
            {"Delete Shape", [](OutlineSpies &s) -> QSignalSpy & { return s.deleted; }, id},
        });
    cases_for(ShapeType::RECTANGLE);
    expect_each_entry(
        {QStringLiteral("s")},
        {
            {"Modify Shape>Apply Corner Round...", [](OutlineSpies &s) -> QSignalSpy & { return s.corner_round; }, id},
            {"Modify Shape>Extrude...", [](OutlineSpies &s) -> QSignalSpy & { return s.extrude; }, id},
        });
    cases_for(ShapeType::POLYLINE);
    expect_each_entry({QStringLiteral("s")},
                      {
                          {"Modify Shape>Apply Polyline Round...",
                           [](OutlineSpies &s) -> QSignalSpy & { return s.polyline_round; }, id},
                      });
    cases_for(ShapeType::FACE);
    expect_each_entry(
        {QStringLiteral("s")},
        {
            {"Create Plane>From This Face", [](OutlineSpies &s) -> QSignalSpy & { return s.plane_from_face; }, id},
        });
    cases_for(ShapeType::PLANE);
    expect_each_entry({QStringLiteral("s")},
                      {
                          {"Open Sketch", [](OutlineSpies &s) -> QSignalSpy & { return s.open_sketch; }, id},
                      });
    // "Edit Sketch" on a sketch and "Open Sketch" on a plane emit the same signal; only the title
    // and the type of the id differ.
    cases_for(ShapeType::SKETCH);
    expect_each_entry({QStringLiteral("s")},
                      {
                          {"Edit Sketch", [](OutlineSpies &s) -> QSignalSpy & { return s.open_sketch; }, id},
                      });
}

void TestModelOutlineMenus::many_ids_entries_carry_the_list()
{
    // The repeated "b" must arrive in the request as given. The boolean requests carry the whole
    // list as one argument, with order and duplicates kept.
    const QStringList ids{"b", "a", "b"};
    expect_each_entry(
        ids,
        {
            {"Boolean Operations>Union (3 shapes)", [](OutlineSpies &s) -> QSignalSpy & { return s.union_; }, {ids}},
            {"Boolean Operations>Subtract (3 shapes)",
             [](OutlineSpies &s) -> QSignalSpy & { return s.subtract; },
             {ids}},
        });

    QStringList twelve;
    for (int i = 0; i < 12; ++i) {
        twelve.append(QStringLiteral("id%1").arg(i));
    }
    // Deleting several shapes has no list signal. It emits the single-shape request once for each
    // id, so 12 ids give 12 emissions, in the order of the list, and nothing else. None of these
    // ids has a row, so the request does not depend on one.
    OutlineSpies spies(_outline.get());
    QVERIFY(choose([&] { open(twelve); }, QStringLiteral("Delete 12 Shapes")));
    QCOMPARE(spies.deleted.count(), 12);
    QCOMPARE(spies.total(), 12);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(spies.deleted.at(i).first().toString(), twelve.at(i));
    }
}

void TestModelOutlineMenus::import_entry()
{
    OutlineSpies spies(_outline.get());
    QVERIFY(choose([this] { open({}); }, QStringLiteral("Import ZARN File...")));
    QCOMPARE(spies.import.count(), 1);
    QCOMPARE(spies.total(), 1);
}

void TestModelOutlineMenus::entry_icons()
{
    _outline->on_shape_created(QStringLiteral("s"), record(QStringLiteral("s"), ShapeType::BOX, QStringLiteral("S")));
    const std::pair<const char *, const char *> expected[] = {
        {"Create Shape>Volume Shapes>Box", "box"},
        {"Create Shape>Curves>Polyline", "route"},
        {"Create Shape>Reference Planes>Top Plane (XZ)", "layers"},
        {"Create Shape>Reference Planes>Custom Plane...", "compass"},
        {"Modify Shape>Split to Surfaces", "scissors"},
        {"Modify Shape>Create Array", "grid-3x3"},
        {"Modify Shape>Apply Fillet...", "radius"},
        {"Create Plane>From Viewport Selection...", "target"},
        {"Export Shape>Export as IGES...", "download"},
        {"Delete Shape", "trash-2"},
    };
    // The checks run inside a callback, and a failed QVERIFY there leaves only the callback. This
    // flag shows that a menu really came up; without it the test would pass if the callback never
    // ran.
    bool looked = false;
    // Set up before open(), so that the menu opened below is the one it receives.
    outline_test::on_next_menu([&](QMenu *menu) {
        QVERIFY(menu);
        looked = true;
        for (const auto &[path, icon] : expected) {
            QAction *action = outline_test::find_entry(menu, QLatin1String(path));
            QVERIFY2(action, path);
            // QIcon has no comparison operator, but copies of one icon share a cache key. Equal
            // keys mean the entry uses the very icon that get_icon() returns for the name, not
            // just one that looks alike.
            QVERIFY2(action->icon().cacheKey() == tessaly::get_icon(QLatin1String(icon)).cacheKey(), path);
        }
        // Submenu titles carry no icon; the icons belong to the entries that emit something.
        for (const char *title : {"Create Shape", "Modify Shape", "Create Plane", "Export Shape"}) {
            QVERIFY(outline_test::find_entry(menu, QLatin1String(title))->icon().isNull());
        }
    });
    open({QStringLiteral("s")});
    QVERIFY(looked);
}

void TestModelOutlineMenus::menu_opens_at_the_given_point()
{
    QPoint shown_at;
    // The position is read while the menu is open. If no menu comes, shown_at stays at (0, 0) and
    // the comparison with (40, 30) fails.
    outline_test::on_next_menu([&](QMenu *menu) {
        if (menu) {
            shown_at = menu->pos();
        }
    });
    open({});
    QCOMPARE(shown_at, MENU_POS);
}

void TestModelOutlineMenus::dismissing_emits_nothing()
{
    _outline->add_shape(QStringLiteral("a"), QStringLiteral("Box"));
    OutlineSpies spies(_outline.get());
    // Covers the three forms of the menu: no id, one id and several. The id "b" has no row, which
    // does not matter for the form.
    for (const QStringList &ids : {QStringList(), QStringList{"a"}, QStringList{"a", "b"}}) {
        // Makes sure a menu did open each time. Otherwise a total of zero would also be reached by
        // showing nothing.
        QVERIFY(menu_lines([&] { open(ids); }) != QStringList{QStringLiteral("<no menu>")});
    }
    QCOMPARE(spies.total(), 0);
}

void TestModelOutlineMenus::tree_right_click_uses_top_level_selection()
{
    _outline->add_shape(QStringLiteral("a"), QStringLiteral("Box"));
    _outline->on_shape_created(QStringLiteral("u"),
                               record(QStringLiteral("u"), ShapeType::UNION, QStringLiteral("U"),
                                      {record(QStringLiteral("c"), ShapeType::BOX, QStringLiteral("C"))}));
    _outline->show();
    QVERIFY(QTest::qWaitForWindowExposed(_outline.get()));
    QTreeWidget *tree = _outline->tree();
    QTreeWidgetItem *component = tree->topLevelItem(1)->child(0);
    // Five pixels above the lower edge of the viewport. The next check confirms that no row
    // reaches down there.
    const QPoint empty_space(10, tree->viewport()->height() - 5);
    QVERIFY(!tree->itemAt(empty_space));

    const QStringList no_ids = CREATE_LINES + QStringList{"-", "Import ZARN File..."};
    QCOMPARE(menu_lines([&] { right_click_at(empty_space); }), no_ids);

    // Only a component is selected and it is also under the pointer, yet the menu is the one for
    // no ids: components do not count as selected shapes here.
    component->setSelected(true);
    QCOMPARE(menu_lines([&] { right_click_at(tree->visualItemRect(component).center()); }), no_ids);

    // The row under the pointer adds nothing: the selected top-level rows count.
    tree->topLevelItem(0)->setSelected(true);
    // Now a, u and the component c are all selected. The title below says 2 shapes, not 3, because
    // c is left out.
    tree->topLevelItem(1)->setSelected(true);
    QCOMPARE(menu_lines([&] { right_click_at(empty_space); }).first(), QStringLiteral("Boolean Operations>"));
    OutlineSpies spies(_outline.get());
    QVERIFY(choose([&] { right_click_at(tree->visualItemRect(component).center()); },
                   QStringLiteral("Boolean Operations>Union (2 shapes)")));
    QCOMPARE(spies.union_.count(), 1);
    QStringList ids = spies.union_.first().first().toStringList();
    // The order of the selection is not fixed, so the ids are sorted before they are compared.
    ids.sort();
    QCOMPARE(ids, (QStringList{"a", "u"}));
}

// A sketch component with an id is the one case where the row under the pointer decides the menu.
// It then has a single entry, and the selection is ignored.
void TestModelOutlineMenus::sketch_component_menu()
{
    _outline->on_shape_created(QStringLiteral("e"),
                               record(QStringLiteral("e"), ShapeType::EXTRUDE, QStringLiteral("E"),
                                      {record(QStringLiteral("k"), ShapeType::SKETCH, QStringLiteral("K")),
                                       record(QString(), ShapeType::SKETCH, QStringLiteral("No id"))}));
    _outline->show();
    QVERIFY(QTest::qWaitForWindowExposed(_outline.get()));
    QTreeWidget *tree = _outline->tree();
    QTreeWidgetItem *extrude = tree->topLevelItem(0);
    // Selects the parent, so that a menu built from the selection would look clearly different
    // from the one-entry sketch menu.
    extrude->setSelected(true);
    const QPoint on_sketch = tree->visualItemRect(extrude->child(0)).center();

    QCOMPARE(menu_lines([&] { right_click_at(on_sketch); }), QStringList{"Edit Sketch"});
    OutlineSpies spies(_outline.get());
    QVERIFY(choose([&] { right_click_at(on_sketch); }, QStringLiteral("Edit Sketch")));
    QCOMPARE(spies.open_sketch.count(), 1);
    // The request names the component k under the pointer and not the selected shape e.
    QCOMPARE(spies.open_sketch.first(), QVariantList{QStringLiteral("k")});
    QCOMPARE(spies.total(), 1);

    // A sketch row without id gives the menu of the selection.
    const QStringList lines = menu_lines([&] { right_click_at(tree->visualItemRect(extrude->child(1)).center()); });
    QCOMPARE(lines.first(), CREATE_LINES.first());
    QVERIFY(lines.contains(QStringLiteral("Delete Shape")));
    // The spies are still the ones from the choice above. The total stays at 1 because the last
    // menu was only read.
    QCOMPARE(spies.total(), 1);
}

void TestModelOutlineMenus::menus_are_deleted_after_use()
{
    _outline->add_shape(QStringLiteral("a"), QStringLiteral("Box"));
    _outline->on_shape_created(QStringLiteral("e"),
                               record(QStringLiteral("e"), ShapeType::EXTRUDE, QStringLiteral("E"),
                                      {record(QStringLiteral("k"), ShapeType::SKETCH, QStringLiteral("K"))}));
    _outline->show();
    QVERIFY(QTest::qWaitForWindowExposed(_outline.get()));
    QTreeWidget *tree = _outline->tree();
    // Worked out once for all rounds. The menus in the loop are only read and no row is added or
    // removed, so the point stays on the sketch.
    const QPoint on_sketch = tree->visualItemRect(tree->topLevelItem(1)->child(0)).center();
    const QList<QStringList> requests = {{}, {"a"}, {"a", "e"}};
    // Rounds 0, 1 and 2 of every four open the menus for no id, one id and two ids, and round 3
    // the sketch menu, so each form comes up 250 times.
    for (int i = 0; i < 1000; ++i) {
        if (i % 4 == 3) {
            QCOMPARE(menu_lines([&] { right_click_at(on_sketch); }).size(), 1);
        } else {
            QVERIFY(menu_lines([&] { open(requests.at(i % 4)); }).size() > 1);
        }
    }
    // The loop only dismisses menus. This last one is closed by choosing an entry, so both ways
    // out are covered before the children are counted.
    QVERIFY(choose([this] { open({QStringLiteral("a")}); }, QStringLiteral("Delete Shape")));
    // findChildren() searches the whole tree below the outline, so one menu or action left behind
    // by any round is found. It also means the outline may not keep a lasting QMenu or QAction
    // below itself without this test failing.
    QCOMPARE(_outline->findChildren<QMenu *>(), QList<QMenu *>());
    QCOMPARE(_outline->findChildren<QAction *>(), QList<QAction *>());
}

} // namespace

QTEST_MAIN(TestModelOutlineMenus)
#include "test_model_outline_menus.moc"
