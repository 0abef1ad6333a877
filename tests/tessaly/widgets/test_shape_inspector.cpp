// The shape inspector: form, sections per type, loading, collecting and emission.
#include <tessaly/widgets/shape_inspector.h>

#include "../../support/image_compare.h"
#include "../../support/settle.h"
#include "../../support/variant_text.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <limits>
#include <memory>

using namespace tessaly;
using ormund::ShapeType;
using test_support::variant_text;

// Lets a ShapeType travel in a QVariant, which the test data columns and QFETCH need. The macro
// specialises a Qt template and therefore stands outside the namespaces.
Q_DECLARE_METATYPE(ormund::ShapeType)

namespace {

const QString ID = QStringLiteral("shape_1");

QVariantMap xyz(double x, double y, double z)
{
    return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {QStringLiteral("z"), z}};
}

// Adds translation and rotation to a copy of the given sizes, both zero by default. The tests use
// the result as input and as the expected emission: placement({{"radius", 1.0}}) has three keys,
// one for the radius and two nested x, y, z maps.
QVariantMap placement(const QVariantMap &sizes, const QVariantMap &t = xyz(0, 0, 0),
                      const QVariantMap &r = xyz(0, 0, 0))
{
    QVariantMap dict = sizes;
    dict.insert(QStringLiteral("translation"), t);
    dict.insert(QStringLiteral("rotation"), r);
    return dict;
}

// Each test function works on its own inspector, reached only through its public interface and its
// child widgets. Controls are looked up by object name, groups by title, and edits are finished
// with the Return key, as a user would do it.
class TestShapeInspector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before and cleanup after each test function, and for data-driven tests
    // around each row, so no values carry over from one row to the next.
    void init();
    void cleanup();

    void new_form();
    void spin_box_factories();
    void array_rows();
    void sections_data();
    void sections();
    void load_and_emit_data();
    void load_and_emit();
    void plane_labels();
    void polyline_rows();
    void index_lists_and_requests();
    void colour_swatch_and_picker();
    void name_commits();
    void revert_and_clear();
    void refused_load_keeps_previous_shape_data();
    void refused_load_keeps_previous_shape();
    void untouched_values_are_emitted_as_loaded();
    void keys_follow_the_type_off_screen();
    void point_rows_replaced_inside_their_own_commit();
    void long_polyline_rows();

private:
    // Finds a child by both type and object name. A name on a widget of another type is not found:
    // the name field needs control<QLineEdit> and the counts need control<QSpinBox>, while the
    // default type covers the decimal boxes.
    template<typename T = QDoubleSpinBox>
    T *control(const QString &name) const
    {
        T *found = _inspector->findChild<T *>(name);
        Q_ASSERT(found);
        return found;
    }
    // Includes hidden groups; shown_groups() filters them while keeping the order of the child
    // tree, which the expected title lists rely on.
    QList<QGroupBox *> groups() const { return _inspector->findChildren<QGroupBox *>(); }
    QGroupBox *group(const QString &title) const;
    QStringList shown_groups() const;
    QList<QDoubleSpinBox *> point_spins() const;
    QStringList point_labels() const;
    // Return makes spin boxes and line edits emit editingFinished without moving the focus, even
    // when the value has not changed.
    static void commit(QWidget *control) { QTest::keyClick(control, Qt::Key_Return); }

    std::unique_ptr<ShapeInspectorWidget> _inspector;
};

void TestShapeInspector::init()
{
    // The widget must really be shown: isVisible() is false for children of a hidden window, and
    // the checks of visible groups and rows would then find nothing.
    _inspector = std::make_unique<ShapeInspectorWidget>();
    _inspector->resize(400, 900);
    _inspector->show();
    QVERIFY(QTest::qWaitForWindowExposed(_inspector.get()));
}

void TestShapeInspector::cleanup()
{
    _inspector.reset();
}

// Returns the first group with this title, or null. Two groups are titled "Vertex Selection", so
// tests that need both loop over groups() instead.
QGroupBox *TestShapeInspector::group(const QString &title) const
{
    for (QGroupBox *g : groups()) {
        if (g->title() == title)
            return g;
    }
    return nullptr;
}

// isVisible() also takes the parents into account, so a group counts only if it can be seen in the
// shown window.
QStringList TestShapeInspector::shown_groups() const
{
    QStringList titles;
    for (QGroupBox *g : groups()) {
        if (g->isVisible())
            titles << g->title();
    }
    return titles;
}

// Lists the boxes row by row with x, y, z in each row, so the box for an axis is at 3 * row +
// axis: index 4 is y of point 1. Boxes not yet shown are left out, which is why callers that have
// just rebuilt the rows wait for the expected size.
QList<QDoubleSpinBox *> TestShapeInspector::point_spins() const
{
    QList<QDoubleSpinBox *> spins;
    for (QDoubleSpinBox *spin : group(QStringLiteral("Polyline Points"))->findChildren<QDoubleSpinBox *>()) {
        if (spin->isVisible())
            spins << spin;
    }
    return spins;
}

// Reads the rows from the form layout rather than from the child widgets, so row widgets that have
// left the layout but still wait for their deletion do not appear.
QStringList TestShapeInspector::point_labels() const
{
    const auto *form = group(QStringLiteral("Polyline Points"))->findChild<QFormLayout *>();
    QStringList labels;
    for (int row = 0; row < form->rowCount(); ++row)
        labels << qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget())->text();
    return labels;
}

// Covers the inspector before a shape is loaded: which groups show, which inputs are disabled and
// what the controls hold.
void TestShapeInspector::new_form()
{
    QVERIFY(!_inspector->current_shape_id());
    QCOMPARE(shown_groups(),
             (QStringList{QStringLiteral("Size Parameters"), QStringLiteral("Translation"), QStringLiteral("Rotation"),
                          QStringLiteral("Appearance")}));
    // Hidden groups count here too; only four of the eleven are shown.
    QCOMPARE(groups().size(), 11);
    QVERIFY(_inspector->findChild<QLabel *>()
            && _inspector->findChildren<QLabel *>().first()->text() == QStringLiteral("Shape Inspector"));
    auto *name = control<QLineEdit>(QStringLiteral("name_edit"));
    QCOMPARE(name->placeholderText(), QStringLiteral("Shape name"));
    QVERIFY(!name->isEnabled());
    QVERIFY(!group(QStringLiteral("Size Parameters"))->isEnabled());
    // The vertex groups are never disabled.
    for (QGroupBox *g : groups()) {
        if (g->title() == QStringLiteral("Vertex Selection"))
            QVERIFY(g->isEnabled());
    }
    // The size form holds a row for each of the eleven sizes, whatever the type; the type only
    // decides which of them show. Row 6, counted from zero, is the length, the seventh name in the
    // list below.
    const auto *size_form = group(QStringLiteral("Size Parameters"))->findChild<QFormLayout *>();
    QCOMPARE(size_form->rowCount(), 11);
    QCOMPARE(qobject_cast<QLabel *>(size_form->itemAt(6, QFormLayout::LabelRole)->widget())->text(),
             QStringLiteral("Length:"));
    for (const char *name : {"width", "height", "depth", "radius", "base_radius", "top_radius", "length",
                             "major_radius", "minor_radius", "fillet_radius", "corner_radius"})
        QCOMPARE(control(QString::fromLatin1(name))->value(), 1.0);

    // The button has an icon and no text, so the tooltip is the only wording that tells its
    // purpose.
    auto *fillet_button = group(QStringLiteral("Edge Selection"))->findChild<QPushButton *>();
    QCOMPARE(fillet_button->toolTip(), QStringLiteral("Edit Edge Selection"));
    QVERIFY(fillet_button->text().isEmpty());
    QVERIFY(!fillet_button->icon().isNull());
    QCOMPARE(group(QStringLiteral("Polyline Points"))->findChild<QPushButton *>()->toolTip(),
             QStringLiteral("Edit Points in 3D Viewport"));
    auto *colour = control<QPushButton>(QStringLiteral("color_button"));
    QCOMPARE(colour->height(), 28);
    QVERIFY(colour->text().isEmpty());
}

// Samples one box of each kind: a size, a translation and an angle. They differ in range, step,
// decimals and suffix.
void TestShapeInspector::spin_box_factories()
{
    QDoubleSpinBox *width = control(QStringLiteral("width"));
    QCOMPARE(width->minimum(), 0.0);
    // The infinite maximum leaves large sizes unbounded, so the million set below is kept.
    QVERIFY(std::isinf(width->maximum()));
    QCOMPARE(width->singleStep(), 0.1);
    QCOMPARE(width->decimals(), 2);
    width->setValue(1000000.0);
    QCOMPARE(width->value(), 1000000.0);

    QDoubleSpinBox *x = control(QStringLiteral("trans_x"));
    // Translations are limited to 10000 in both directions, so 20000 is cut to the limit.
    x->setValue(20000.0);
    QCOMPARE(x->value(), 10000.0);
    QCOMPARE(x->minimum(), -10000.0);

    QDoubleSpinBox *angle = control(QStringLiteral("rot_x"));
    QCOMPARE(angle->suffix(), QStringLiteral("°"));
    QCOMPARE(angle->decimals(), 1);
    QCOMPARE(angle->singleStep(), 1.0);
    QCOMPARE(angle->maximum(), 360.0);

    // Stepping reaches no handler; only a commit does.
    QVERIFY(_inspector->set_shape(ID, ShapeType::BOX, QStringLiteral("Box")));
    // A shape has to be loaded before this spy can see anything, because a commit without a shape
    // emits nothing.
    QSignalSpy spy(_inspector.get(), &ShapeInspectorWidget::properties_changed);
    x->stepUp();
    QTest::keyClick(x, Qt::Key_Up);
    QCOMPARE(spy.count(), 0);
    // The two steps before are reported together by one emission.
    commit(x);
    QCOMPARE(spy.count(), 1);
}

// The form pairs count and spacing for each axis. The labels are read by layout row, so the test
// fixes their order as well as their text.
void TestShapeInspector::array_rows()
{
    QVERIFY(_inspector->set_shape(ID, ShapeType::ARRAY, QStringLiteral("Array")));
    const auto *form = group(QStringLiteral("Array Parameters"))->findChild<QFormLayout *>();
    QStringList labels;
    for (int row = 0; row < form->rowCount(); ++row)
        labels << qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget())->text();
    QCOMPARE(labels,
             (QStringList{QStringLiteral("Count X:"), QStringLiteral("Spacing X:"), QStringLiteral("Count Y:"),
                          QStringLiteral("Spacing Y:"), QStringLiteral("Count Z:"), QStringLiteral("Spacing Z:")}));
    // Counts are whole numbers and sit in a QSpinBox, unlike the spacings. The minimum of 1 rules
    // out an axis without copies.
    auto *count = control<QSpinBox>(QStringLiteral("count_y"));
    QCOMPARE(count->minimum(), 1);
    QCOMPARE(count->maximum(), 1000);
    QDoubleSpinBox *spacing = control(QStringLiteral("spacing_z"));
    QCOMPARE(spacing->minimum(), 0.01);
    QCOMPARE(spacing->maximum(), 100000.0);
    QCOMPARE(spacing->value(), 100.0);
}

// Each row names a type, its properties, the group titles expected on screen in child order, and
// the size rows expected inside the size group.
void TestShapeInspector::sections_data()
{
    QTest::addColumn<ShapeType>("type");
    QTest::addColumn<QVariantMap>("props");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("rows");

    const QString size = QStringLiteral("Size Parameters");
    const QString trans = QStringLiteral("Translation");
    const QString rot = QStringLiteral("Rotation");
    const QString look = QStringLiteral("Appearance");
    const QString vertices = QStringLiteral("Vertex Selection");
    // The groups shared by the plain solids. Types with parameters of their own add a group
    // between the size and the translation.
    const QStringList solid{size, trans, rot, look};

    QTest::newRow("box") << ShapeType::BOX << QVariantMap() << solid
                         << QStringList{QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("depth")};
    QTest::newRow("sphere") << ShapeType::SPHERE << QVariantMap() << solid << QStringList{QStringLiteral("radius")};
    QTest::newRow("cone") << ShapeType::CONE << QVariantMap() << solid
                          << QStringList{QStringLiteral("height"), QStringLiteral("base_radius"),
                                         QStringLiteral("top_radius")};
    QTest::newRow("torus") << ShapeType::TORUS << QVariantMap() << solid
                           << QStringList{QStringLiteral("major_radius"), QStringLiteral("minor_radius")};
    QTest::newRow("extrude") << ShapeType::EXTRUDE << QVariantMap() << solid << QStringList{QStringLiteral("depth")};
    // The size group is shown even though the type has no size row, so the group and its rows are
    // decided separately.
    QTest::newRow("union") << ShapeType::UNION << QVariantMap() << solid << QStringList();
    QTest::newRow("sketch") << ShapeType::SKETCH << QVariantMap() << solid << QStringList();
    QTest::newRow("array") << ShapeType::ARRAY << QVariantMap()
                           << QStringList{size, QStringLiteral("Array Parameters"), trans, rot, look} << QStringList();
    QTest::newRow("fillet") << ShapeType::FILLET << QVariantMap()
                            << QStringList{size, QStringLiteral("Edge Selection"), trans, rot, look}
                            << QStringList{QStringLiteral("fillet_radius")};
    QTest::newRow("corner round") << ShapeType::CORNER_ROUND << QVariantMap()
                                  << QStringList{size, vertices, trans, rot, look}
                                  << QStringList{QStringLiteral("corner_radius")};
    QTest::newRow("polyline round") << ShapeType::POLYLINE_ROUND << QVariantMap()
                                    << QStringList{size, vertices, trans, rot, look}
                                    << QStringList{QStringLiteral("corner_radius")};
    // For planes the source decides. Without one, or with "face", only the reference labels show;
    // with "custom" the placement can be edited and the labels are hidden.
    QTest::newRow("standard plane") << ShapeType::PLANE << QVariantMap()
                                    << QStringList{QStringLiteral("Reference Plane")} << QStringList();
    QTest::newRow("face plane") << ShapeType::PLANE << QVariantMap{{QStringLiteral("source"), QStringLiteral("face")}}
                                << QStringList{QStringLiteral("Reference Plane")} << QStringList();
    QTest::newRow("custom plane") << ShapeType::PLANE
                                  << QVariantMap{{QStringLiteral("source"), QStringLiteral("custom")}}
                                  << QStringList{trans, rot} << QStringList();
    // A polyline is placed by its points alone, so translation and rotation are not shown.
    QTest::newRow("polyline") << ShapeType::POLYLINE << QVariantMap()
                              << QStringList{QStringLiteral("Polyline Points"), look} << QStringList();
}

void TestShapeInspector::sections()
{
    QFETCH(ShapeType, type);
    QFETCH(QVariantMap, props);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, rows);
    // A box first, so that every row pass starts from another type's rows.
    QVERIFY(_inspector->set_shape(QStringLiteral("before"), ShapeType::BOX, QStringLiteral("Before")));
    QVERIFY(_inspector->set_shape(ID, type, QStringLiteral("Shape"), props));
    QCOMPARE(shown_groups(), shown);
    // With the size group hidden its rows are invisible whatever their own state, so checking them
    // would prove nothing.
    if (!shown.contains(QStringLiteral("Size Parameters")))
        return;
    QStringList visible_rows;
    for (const char *name : {"width", "height", "depth", "radius", "base_radius", "top_radius", "length",
                             "major_radius", "minor_radius", "fillet_radius", "corner_radius"}) {
        if (control(QString::fromLatin1(name))->isVisible())
            visible_rows << QString::fromLatin1(name);
    }
    // Both lists are sorted, so the comparison depends on which rows show and not on the order in
    // which they are named.
    QStringList expected = rows;
    expected.sort();
    visible_rows.sort();
    QCOMPARE(visible_rows, expected);
}

// Pairs the loaded dictionary with the one expected back after a commit without an edit. The
// expected side spells out defaults, conversions and dropped keys.
void TestShapeInspector::load_and_emit_data()
{
    QTest::addColumn<ShapeType>("type");
    QTest::addColumn<QVariantMap>("props");
    QTest::addColumn<QVariantMap>("emitted");

    const QString width = QStringLiteral("width");
    const QString height = QStringLiteral("height");
    const QString depth = QStringLiteral("depth");
    const QString radius = QStringLiteral("radius");

    // Without properties a size falls back to 1.0 and the placement to zero.
    QTest::newRow("sphere, no dictionary") << ShapeType::SPHERE << QVariantMap() << placement({{radius, 1.0}});
    // The text "5" is accepted as the number 5.0, the integer 20 comes back as a double, and the
    // missing depth takes its default.
    QTest::newRow("box, height as text") << ShapeType::BOX << QVariantMap{{width, 20}, {height, QStringLiteral("5")}}
                                         << placement({{width, 20.0}, {height, 5.0}, {depth, 1.0}});
    // Missing components of a vector become 0, so x alone gives (5, 0, 0).
    QTest::newRow("box, translation with x only")
        << ShapeType::BOX << QVariantMap{{QStringLiteral("translation"), QVariantMap{{QStringLiteral("x"), 5}}}}
        << placement({{width, 1.0}, {height, 1.0}, {depth, 1.0}}, xyz(5, 0, 0));
    // A zero radius is a legal value and must not be replaced by the default of 1.
    QTest::newRow("cone")
        << ShapeType::CONE
        << placement({{QStringLiteral("base_radius"), 4.0}, {QStringLiteral("top_radius"), 0.0}, {height, 7.5}},
                     xyz(1, 2, 3), xyz(10, 20, 30))
        << placement({{QStringLiteral("base_radius"), 4.0}, {QStringLiteral("top_radius"), 0.0}, {height, 7.5}},
                     xyz(1, 2, 3), xyz(10, 20, 30));
    // Counts are cut, not rounded: 2.9 becomes 2. Missing counts are 1 and missing spacings 100,
    // while the width is dropped because an array has none.
    QTest::newRow("array") << ShapeType::ARRAY
                           << QVariantMap{{QStringLiteral("count_x"), 2.9},
                                          {QStringLiteral("spacing_y"), 12.5},
                                          {width, 3.0}}
                           << placement({{QStringLiteral("count_x"), 2},
                                         {QStringLiteral("count_y"), 1},
                                         {QStringLiteral("count_z"), 1},
                                         {QStringLiteral("spacing_x"), 100.0},
                                         {QStringLiteral("spacing_y"), 12.5},
                                         {QStringLiteral("spacing_z"), 100.0}});
    // The index list keeps its order and its repeated 2; neither sorting nor removing duplicates
    // takes place on the way through.
    QTest::newRow("fillet") << ShapeType::FILLET
                            << QVariantMap{{QStringLiteral("fillet_radius"), 0.5},
                                           {QStringLiteral("edge_indices"), QVariantList{7, 2, 5, 2}}}
                            << placement(
                                   {{QStringLiteral("fillet_radius"), 0.5},
                                    {QStringLiteral("edge_indices"), QVariant::fromValue(QList<int>{7, 2, 5, 2})}});
    QTest::newRow("corner round") << ShapeType::CORNER_ROUND
                                  << QVariantMap{{QStringLiteral("vertex_indices"), QVariantList{0, 2}}}
                                  << placement(
                                         {{QStringLiteral("corner_radius"), 1.0},
                                          {QStringLiteral("vertex_indices"), QVariant::fromValue(QList<int>{0, 2})}});
    QTest::newRow("polyline round") << ShapeType::POLYLINE_ROUND
                                    << QVariantMap{{QStringLiteral("corner_radius"), 2.0},
                                                   {QStringLiteral("vertex_indices"), QVariantList{4}}}
                                    << placement(
                                           {{QStringLiteral("corner_radius"), 2.0},
                                            {QStringLiteral("vertex_indices"), QVariant::fromValue(QList<int>{4})}});
    // Keys that do not belong to the type are left out of the emission, here the boolean option
    // and a width.
    QTest::newRow("union drops the hidden boolean option")
        << ShapeType::UNION << QVariantMap{{QStringLiteral("remove_internal_edges"), false}, {width, 9.0}}
        << placement({});
    QTest::newRow("imported") << ShapeType::IMPORTED << placement({}, xyz(1, 1, 1)) << placement({}, xyz(1, 1, 1));
    // The source is passed on, since it is what makes the plane a custom one; the normal is not.
    QTest::newRow("custom plane") << ShapeType::PLANE
                                  << placement({{QStringLiteral("source"), QStringLiteral("custom")},
                                                {QStringLiteral("normal_x"), 1.0}},
                                               xyz(0, 0, 4))
                                  << placement({{QStringLiteral("source"), QStringLiteral("custom")}}, xyz(0, 0, 4));
    // A point may have more than three components, but only the first three are kept: (1, 2, 3, 4)
    // comes back as (1, 2, 3). The translation is dropped because polylines have no placement.
    QTest::newRow("polyline") << ShapeType::POLYLINE
                              << QVariantMap{{QStringLiteral("points"),
                                              QVariantList{QVariantList{0, 0, 0}, QVariantList{1, 2, 3, 4}}},
                                             {QStringLiteral("closed"), true},
                                             {QStringLiteral("translation"), xyz(9, 9, 9)}}
                              << QVariantMap{{QStringLiteral("points"),
                                              QVariantList{QVariantList{0.0, 0.0, 0.0}, QVariantList{1.0, 2.0, 3.0}}},
                                             {QStringLiteral("closed"), true}};
}

void TestShapeInspector::load_and_emit()
{
    QFETCH(ShapeType, type);
    QFETCH(QVariantMap, props);
    QFETCH(QVariantMap, emitted);
    QSignalSpy spy(_inspector.get(), &ShapeInspectorWidget::properties_changed);
    QVERIFY(_inspector->set_shape(ID, type, QStringLiteral("Shape"), props));
    // Loading fills the controls without reporting a change; otherwise selecting a shape would
    // look like an edit.
    QCOMPARE(spy.count(), 0);
    // The translation group is hidden for a polyline, so its first point box is committed instead.
    // Any one control will do, because each commit emits the whole dictionary.
    commit(type == ShapeType::POLYLINE ? point_spins().constFirst() : control(QStringLiteral("trans_x")));
    QCOMPARE(spy.count(), 1);
    // The signal carries the shape id first and the property dictionary second.
    QCOMPARE(spy.at(0).at(0).toString(), ID);
    QCOMPARE(variant_text(spy.at(0).at(1)), variant_text(emitted));
}

void TestShapeInspector::plane_labels()
{
    // Loads a box first, so that its placement of (3, 4, 5) is in the controls when the plane
    // arrives.
    QVERIFY(_inspector->set_shape(QStringLiteral("box"), ShapeType::BOX, QStringLiteral("Box"),
                                  placement({}, xyz(3, 4, 5))));
    // There is no source here, so the label reads "Standard". normal_x and origin_z are missing
    // and show as 0.000, and 12.3456 is rounded to 12.346.
    QVERIFY(_inspector->set_shape(ID, ShapeType::PLANE, QStringLiteral("Plane"),
                                  QVariantMap{{QStringLiteral("normal_y"), 0.6},
                                              {QStringLiteral("normal_z"), 0.8},
                                              {QStringLiteral("origin_x"), 12.3456},
                                              {QStringLiteral("origin_y"), -1},
                                              {QStringLiteral("translation"), xyz(7, 7, 7)}}));
    const QList<QLabel *> labels = group(QStringLiteral("Reference Plane"))->findChildren<QLabel *>();
    QStringList texts;
    for (QLabel *label : labels)
        texts << label->text();
    // On failure this prints the texts that were found, joined by bars.
    QVERIFY2(texts.contains(QStringLiteral("Standard — Front (XY)")), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(texts.contains(QStringLiteral("(0.000, 0.600, 0.800)")));
    QVERIFY(texts.contains(QStringLiteral("(12.346, -1.000, 0.000)")));
    // The plane path leaves the placement of the shape before.
    QCOMPARE(control(QStringLiteral("trans_x"))->value(), 3.0);
}

// Follows the point rows through reloads: the same number of points reuses the boxes, another
// number rebuilds them, and another type leaves them alone.
void TestShapeInspector::polyline_rows()
{
    // Cuts a flat list of numbers into points of three, so six numbers give two points. One or two
    // numbers left over at the end are dropped.
    const auto points = [](std::initializer_list<double> coords) {
        QVariantList list;
        QVariantList point;
        for (double c : coords) {
            point << c;
            if (point.size() == 3) {
                list << QVariant(point);
                point.clear();
            }
        }
        return QVariantMap{{QStringLiteral("points"), list}};
    };
    // Puts a known width and translation into the controls, to show below that the polyline does
    // not touch them.
    QVERIFY(_inspector->set_shape(ID, ShapeType::BOX, QStringLiteral("B"),
                                  placement({{QStringLiteral("width"), 6}}, xyz(4, 0, 0))));
    QVERIFY(_inspector->set_shape(ID, ShapeType::POLYLINE, QStringLiteral("P"), points({0, 0, 0, 1, 1, 1, 2, 2, 2})));
    // The polyline path leaves sizes and placement as they were.
    QCOMPARE(control(QStringLiteral("width"))->value(), 6.0);
    QCOMPARE(control(QStringLiteral("trans_x"))->value(), 4.0);
    QCOMPARE(point_labels(), (QStringList{QStringLiteral("Pt 0:"), QStringLiteral("Pt 1:"), QStringLiteral("Pt 2:")}));
    // Kept to compare the widgets themselves after the reload, not only their values.
    const QList<QDoubleSpinBox *> before = point_spins();
    QCOMPARE(before.size(), 9);
    QCOMPARE(before.at(0)->minimumWidth(), 70);
    QCOMPARE(before.at(0)->decimals(), 3);

    // Same count: refreshed in place, silently.
    QSignalSpy changed(before.at(4), &QDoubleSpinBox::valueChanged);
    QVERIFY(_inspector->set_shape(ID, ShapeType::POLYLINE, QStringLiteral("P"),
                                  points({0, 0, 0, 1.23456, 5, 1, 2, 2, 200000})));
    QCOMPARE(point_spins(), before);
    QCOMPARE(changed.count(), 0);
    // The box shows three decimals, so 1.23456 reads 1.235. Index 8, z of the last point, is
    // bounded from 200000 to 100000.
    QCOMPARE(before.at(3)->value(), 1.235);
    QCOMPARE(before.at(4)->value(), 5.0);
    QCOMPARE(before.at(8)->value(), 100000.0);

    // Another count: rebuilt.
    QPointer<QDoubleSpinBox> old = before.at(0);
    QVERIFY(_inspector->set_shape(ID, ShapeType::POLYLINE, QStringLiteral("P"), points({0, 0, 0, 1, 1, 1})));
    // The replaced rows are removed by deferred deletion. Delivering those events here makes the
    // destruction happen now, so the next check need not wait.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull());
    QCOMPARE(point_labels(), (QStringList{QStringLiteral("Pt 0:"), QStringLiteral("Pt 1:")}));
    // New rows become visible only once the layout has handled its events, so this runs the event
    // loop until two points show their six boxes.
    QTRY_COMPARE(point_spins().size(), 6);

    // A missing points key counts as an empty list and removes the rows left by the load before.
    QVERIFY(_inspector->set_shape(ID, ShapeType::POLYLINE, QStringLiteral("P"), QVariantMap()));
    QCOMPARE(point_labels(), QStringList());
    // Another type leaves the rows alone.
    QVERIFY(_inspector->set_shape(ID, ShapeType::POLYLINE, QStringLiteral("P"), points({1, 2, 3})));
    // The group is hidden for a box but its row remains, which the label read from the layout
    // proves.
    QVERIFY(_inspector->set_shape(ID, ShapeType::BOX, QStringLiteral("B")));
    QCOMPARE(point_labels(), QStringList{QStringLiteral("Pt 0:")});
}

void TestShapeInspector::index_lists_and_requests()
{
    QSignalSpy fillet(_inspector.get(), &ShapeInspectorWidget::fillet_edit_edges_requested);
    QSignalSpy corner(_inspector.get(), &ShapeInspectorWidget::corner_round_edit_vertices_requested);
    QSignalSpy round(_inspector.get(), &ShapeInspectorWidget::polyline_round_edit_vertices_requested);
    QSignalSpy points(_inspector.get(), &ShapeInspectorWidget::polyline_edit_requested);
    QSignalSpy props(_inspector.get(), &ShapeInspectorWidget::properties_changed);

    // Both vertex groups carry the same title, so their buttons are told apart by position: the
    // first belongs to the corner round, the second to the polyline round.
    QList<QPushButton *> vertex_buttons;
    for (QGroupBox *g : groups()) {
        if (g->title() == QStringLiteral("Vertex Selection"))
            vertex_buttons << g->findChild<QPushButton *>();
    }
    QCOMPARE(vertex_buttons.size(), 2);
    // Without a shape the always-enabled buttons emit nothing.
    QTest::mouseClick(vertex_buttons.at(0), Qt::LeftButton);
    QTest::mouseClick(vertex_buttons.at(1), Qt::LeftButton);
    QCOMPARE(corner.count() + round.count(), 0);

    // The type is a fillet, yet the vertex list still reaches both vertex labels. No edge list is
    // given, which the edge label words as "All edges".
    QVERIFY(_inspector->set_shape(ID, ShapeType::FILLET, QStringLiteral("F"),
                                  QVariantMap{{QStringLiteral("vertex_indices"), QVariantList{0, 2}}}));
    auto *fillet_group = group(QStringLiteral("Edge Selection"));
    QCOMPARE(fillet_group->findChild<QLabel *>()->text(), QStringLiteral("All edges"));
    QCOMPARE(vertex_buttons.at(0)->parentWidget()->findChild<QLabel *>()->text(), QStringLiteral("Vertices: 0, 2"));
    QCOMPARE(vertex_buttons.at(1)->parentWidget()->findChild<QLabel *>()->text(), QStringLiteral("Vertices: 0, 2"));

    // The order 3, 1, 2 is deliberate: the label shows the indices sorted, while the dictionary
    // emitted later must keep the order given.
    _inspector->set_fillet_edge_indices({3, 1, 2});
    _inspector->set_corner_round_vertex_indices({9});
    QCOMPARE(fillet_group->findChild<QLabel *>()->text(), QStringLiteral("Edges: 1, 2, 3"));
    QCOMPARE(vertex_buttons.at(0)->parentWidget()->findChild<QLabel *>()->text(), QStringLiteral("Vertices: 9"));
    // The setter for the corner round changes its own list only; the polyline round keeps the one
    // loaded with the shape.
    QCOMPARE(vertex_buttons.at(1)->parentWidget()->findChild<QLabel *>()->text(), QStringLiteral("Vertices: 0, 2"));
    // The index setters update the labels silently. The new list goes out with the next commit.
    QCOMPARE(props.count(), 0);
    commit(control(QStringLiteral("fillet_radius")));
    QCOMPARE(props.count(), 1);
    QCOMPARE(props.at(0).at(1).toMap().value(QStringLiteral("edge_indices")).value<QList<int>>(),
             (QList<int>{3, 1, 2}));

    QTest::mouseClick(fillet_group->findChild<QPushButton *>(), Qt::LeftButton);
    // The loaded shape is a fillet, so these two groups are hidden, and their requests are emitted
    // all the same: what counts is that a shape is loaded, not its type.
    QTest::mouseClick(vertex_buttons.at(0), Qt::LeftButton);
    QTest::mouseClick(vertex_buttons.at(1), Qt::LeftButton);
    QCOMPARE(fillet.count(), 1);
    QCOMPARE(fillet.at(0).at(0).toString(), ID);
    QCOMPARE(corner.count(), 1);
    QCOMPARE(round.count(), 1);
    QVERIFY(_inspector->set_shape(ID, ShapeType::POLYLINE, QStringLiteral("P")));
    QTest::mouseClick(group(QStringLiteral("Polyline Points"))->findChild<QPushButton *>(), Qt::LeftButton);
    QCOMPARE(points.count(), 1);

    // Clearing the shape silences the button again, so the count stays at 1.
    _inspector->clear_shape();
    QTest::mouseClick(vertex_buttons.at(0), Qt::LeftButton);
    QCOMPARE(corner.count(), 1);
    // An empty id counts as no shape.
    QVERIFY(_inspector->set_shape(QString(), ShapeType::FILLET, QStringLiteral("F")));
    QTest::mouseClick(fillet_group->findChild<QPushButton *>(), Qt::LeftButton);
    QCOMPARE(fillet.count(), 1);
}

void TestShapeInspector::colour_swatch_and_picker()
{
    auto *button = control<QPushButton>(QStringLiteral("color_button"));
    // There is no swatch until a shape brings its colour.
    QVERIFY(button->styleSheet().isEmpty());
    // The swatch cuts the channels down instead of rounding: 0.5 * 255 is 127.5 and gives 127.
    QVERIFY(_inspector->set_shape(ID, ShapeType::BOX, QStringLiteral("Box"), std::nullopt, {0.5, 0.5, 0.5}));
    QCOMPARE(button->styleSheet(), QStringLiteral("background-color: rgb(127,127,127); border: 1px solid #888;"));

    QSignalSpy spy(_inspector.get(), &ShapeInspectorWidget::color_changed);
    // Has to be called before the click. The click does not return while the dialog is open, so
    // the timer is set first and fires inside the dialog's own event loop, where it finds the
    // dialog and closes it.
    const auto answer_dialog = [this](bool accept) {
        QTimer::singleShot(0, this, [this, accept] {
            auto *dialog = _inspector->window()->findChild<QColorDialog *>();
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Pick Shape Color"));
            QCOMPARE(dialog->currentColor(), QColor(127, 127, 127));
            accept ? dialog->accept() : dialog->reject();
        });
    };
    // A rejected dialog reports no colour.
    answer_dialog(false);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(spy.count(), 0);

    answer_dialog(true);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), ID);
    const auto picked = spy.at(0).at(1).value<ormund::Color>();
    // The dialog's own components (QColor keeps them as floats), which give channel 127 back.
    for (double component : {picked.r, picked.g, picked.b}) {
        QCOMPARE(static_cast<float>(component), 127 / 255.0f);
        // Repeats the cut used for the swatch. A component slightly below 127/255 would end at 126
        // and darken the shape by one step.
        QCOMPARE(static_cast<int>(component * 255.0), 127);
    }
    // A second untouched pick gives the same channels back.
    answer_dialog(true);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(spy.count(), 2);
    // Picking without a change must be stable, or the colour would drift each time the dialog is
    // accepted.
    QCOMPARE(spy.at(1).at(1).value<ormund::Color>(), picked);
}

// A committed name is trimmed and compared with the name given to set_shape. Nothing is emitted if
// they are equal or if the trimmed text is empty.
void TestShapeInspector::name_commits()
{
    QSignalSpy spy(_inspector.get(), &ShapeInspectorWidget::name_changed);
    auto *name = control<QLineEdit>(QStringLiteral("name_edit"));
    QVERIFY(_inspector->set_shape(ID, ShapeType::BOX, QStringLiteral("Box")));
    QCOMPARE(name->text(), QStringLiteral("Box"));

    name->setText(QStringLiteral("  Crate "));
    commit(name);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), (QVariantList{ID, QStringLiteral("Crate")}));
    // Only the emitted name is trimmed; the field keeps what was typed.
    QCOMPARE(name->text(), QStringLiteral("  Crate "));
    // Committing the same text again emits again, because it is compared with the loaded "Box" and
    // not with the name sent last. The host is expected to load the shape anew once it accepts a
    // name.
    commit(name);
    QCOMPARE(spy.count(), 2);

    // Trimmed, this equals the loaded name, so there is no change to report.
    name->setText(QStringLiteral("Box "));
    commit(name);
    QCOMPARE(spy.count(), 2);

    // A blank name is refused, and the field returns to the loaded one.
    name->setText(QStringLiteral("   "));
    commit(name);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(name->text(), QStringLiteral("Box"));

    // The loaded name itself has spaces around it. It is shown as it is, but its trimmed form
    // differs from it, so a commit without any typing reports "Box".
    QVERIFY(_inspector->set_shape(ID, ShapeType::BOX, QStringLiteral(" Box ")));
    QCOMPARE(name->text(), QStringLiteral(" Box "));
    commit(name);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(2).at(1).toString(), QStringLiteral("Box"));
}

// Reverting returns the controls to what set_shape loaded last, without emitting. Having no shape
// is not an error: revert_properties returns true and changes nothing.
void TestShapeInspector::revert_and_clear()
{
    QSignalSpy props(_inspector.get(), &ShapeInspectorWidget::properties_changed);
    QSignalSpy names(_inspector.get(), &ShapeInspectorWidget::name_changed);
    QVERIFY(_inspector->revert_properties());
    QCOMPARE(props.count(), 0);

    QVERIFY(
        _inspector->set_shape(ID, ShapeType::BOX, QStringLiteral("Box"), QVariantMap{{QStringLiteral("width"), 20.0}}));
    QDoubleSpinBox *width = control(QStringLiteral("width"));
    width->setValue(30.0);
    commit(width);
    QCOMPARE(props.count(), 1);
    QCOMPARE(props.at(0).at(1).toMap().value(QStringLiteral("width")).toDouble(), 30.0);
    // The emitted 30 has not become the new base. Until the host loads the shape again, a revert
    // goes back to 20.
    QVERIFY(_inspector->revert_properties());
    QCOMPARE(width->value(), 20.0);
    QCOMPARE(props.count(), 1);

    auto *name = control<QLineEdit>(QStringLiteral("name_edit"));
    name->setText(QStringLiteral("Other"));
    _inspector->revert_name();
    QCOMPARE(name->text(), QStringLiteral("Box"));
    QCOMPARE(names.count(), 0);

    _inspector->clear_shape();
    QVERIFY(!_inspector->current_shape_id());
    QVERIFY(name->text().isEmpty());
    QVERIFY(!name->isEnabled());
    // Without a shape a commit has no id to report, so the count stays at 1.
    commit(width);
    QCOMPARE(props.count(), 1);
    // After clear_shape there is nothing left to go back to, so the revert leaves the 50 in place.
    width->setValue(50.0);
    QVERIFY(_inspector->revert_properties());
    QCOMPARE(width->value(), 50.0);
    _inspector->revert_name();
    QVERIFY(name->text().isEmpty());
}

// Each row is a load that must fail as a whole, together with the exact warning that names the
// reason.
void TestShapeInspector::refused_load_keeps_previous_shape_data()
{
    QTest::addColumn<ShapeType>("type");
    QTest::addColumn<QVariantMap>("props");
    QTest::addColumn<ormund::Color>("color");
    QTest::addColumn<QString>("warning");

    const ormund::Color grey{0.5, 0.5, 0.5};
    QTest::newRow("size that is no number")
        << ShapeType::SPHERE << QVariantMap{{QStringLiteral("radius"), QStringLiteral("abc")}} << grey
        << QStringLiteral("Cannot load the sphere properties: \"radius\" is not a finite number");
    // The width of 99 is valid and could already have been taken over when the later key fails. A
    // box does not emit edge indices, yet a malformed list still refuses the load.
    QTest::newRow("later key fails after earlier ones read")
        << ShapeType::BOX
        << QVariantMap{{QStringLiteral("width"), 99.0}, {QStringLiteral("edge_indices"), QStringLiteral("1,2")}} << grey
        << QStringLiteral("Cannot load the box properties: \"edge_indices\" is not a list");
    // Items are counted from zero in the warning, so item 1 is the second point, the one with two
    // components.
    QTest::newRow("point with two components")
        << ShapeType::POLYLINE
        << QVariantMap{{QStringLiteral("points"), QVariantList{QVariantList{0, 0, 0}, QVariantList{1, 1}}}} << grey
        << QStringLiteral(
               "Cannot load the polyline properties: \"points\" item 1 is not a point of three finite numbers");
    // The properties are fine here; the colour alone is enough to refuse the load.
    QTest::newRow("colour that is not finite")
        << ShapeType::BOX << QVariantMap() << ormund::Color{0.5, std::numeric_limits<double>::quiet_NaN(), 0.5}
        << QStringLiteral("Cannot show the colour (0.5, nan, 0.5): a component is not finite or too large");
}

void TestShapeInspector::refused_load_keeps_previous_shape()
{
    QFETCH(ShapeType, type);
    QFETCH(QVariantMap, props);
    QFETCH(ormund::Color, color);
    QFETCH(QString, warning);

    // Names every key that a box emits, so the dictionary sent after the refused load can be
    // compared with this one as it stands.
    const QVariantMap box =
        placement({{QStringLiteral("width"), 20.0}, {QStringLiteral("height"), 2.0}, {QStringLiteral("depth"), 3.0}},
                  xyz(1, 2, 3));
    QVERIFY(_inspector->set_shape(ID, ShapeType::BOX, QStringLiteral("Box"), box, {0.2, 0.4, 0.6}));
    auto *button = control<QPushButton>(QStringLiteral("color_button"));
    const QString swatch = button->styleSheet();

    QSignalSpy spy(_inspector.get(), &ShapeInspectorWidget::properties_changed);
    // Must come before the call that warns. Qt Test also fails the test if the announced message
    // never arrives, so this checks the wording as well.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    // The id, name, type and colour all differ from the loaded box, so whatever part of the
    // refused load got through would show up below.
    QVERIFY(!_inspector->set_shape(QStringLiteral("other"), type, QStringLiteral("Other"), props, color));

    QCOMPARE(_inspector->current_shape_id(), std::optional<QString>(ID));
    QCOMPARE(control<QLineEdit>(QStringLiteral("name_edit"))->text(), QStringLiteral("Box"));
    QCOMPARE(button->styleSheet(), swatch);
    QCOMPARE(shown_groups(),
             (QStringList{QStringLiteral("Size Parameters"), QStringLiteral("Translation"), QStringLiteral("Rotation"),
                          QStringLiteral("Appearance")}));
    // Signals stay live and carry the previous shape unchanged.
    commit(control(QStringLiteral("width")));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), ID);
    QCOMPARE(variant_text(spy.at(0).at(1)), variant_text(box));
    // The base for reverting must also be the old one: the width returns to 20 and not to the 99
    // of the refused box.
    QVERIFY(_inspector->revert_properties());
    QCOMPARE(control(QStringLiteral("width"))->value(), 20.0);
}

// Boxes round and bound what they show, but a value that was not edited goes out as it was loaded.
// Merely passing through the form must not damage a shape.
void TestShapeInspector::untouched_values_are_emitted_as_loaded()
{
    QSignalSpy spy(_inspector.get(), &ShapeInspectorWidget::properties_changed);
    // The values are chosen to be lost in the controls: the width has more than two decimals,
    // 20000 is beyond the translation limit and 400 beyond the 360 degrees.
    QVERIFY(_inspector->set_shape(
        ID, ShapeType::BOX, QStringLiteral("Box"),
        placement({{QStringLiteral("width"), 1.23456}, {QStringLiteral("height"), 2.0}, {QStringLiteral("depth"), 3.0}},
                  xyz(20000, 0, 0), xyz(0, 400, 0))));
    QCOMPARE(control(QStringLiteral("trans_x"))->value(), 10000.0);
    // Tabbing through the form commits each box without a change.
    commit(control(QStringLiteral("trans_x")));
    commit(control(QStringLiteral("width")));
    QCOMPARE(spy.count(), 2);
    // Both emissions must carry all three values, including those whose own box was committed
    // while it showed something else.
    for (const QList<QVariant> &emission : std::as_const(spy)) {
        const QVariantMap dict = emission.at(1).toMap();
        QCOMPARE(dict.value(QStringLiteral("translation")).toMap().value(QStringLiteral("x")).toDouble(), 20000.0);
        QCOMPARE(dict.value(QStringLiteral("rotation")).toMap().value(QStringLiteral("y")).toDouble(), 400.0);
        QCOMPARE(dict.value(QStringLiteral("width")).toDouble(), 1.23456);
    }
    // A changed box gives its own value; the others still give theirs.
    control(QStringLiteral("height"))->setValue(4.5);
    commit(control(QStringLiteral("height")));
    const QVariantMap edited = spy.last().at(1).toMap();
    QCOMPARE(edited.value(QStringLiteral("height")).toDouble(), 4.5);
    QCOMPARE(edited.value(QStringLiteral("width")).toDouble(), 1.23456);
    // Once edited, the width is taken from its box, and the loaded 1.23456 no longer counts.
    control(QStringLiteral("width"))->setValue(7.0);
    commit(control(QStringLiteral("width")));
    QCOMPARE(spy.last().at(1).toMap().value(QStringLiteral("width")).toDouble(), 7.0);

    // Counts and points too.
    QVERIFY(
        _inspector->set_shape(ID, ShapeType::ARRAY, QStringLiteral("Array"),
                              QVariantMap{{QStringLiteral("count_x"), 5000}, {QStringLiteral("spacing_x"), 0.001}}));
    // 5000 exceeds the largest count of 1000, and 0.001 lies below the smallest spacing of 0.01.
    // Both still come back unchanged.
    commit(control(QStringLiteral("trans_x")));
    QCOMPARE(spy.last().at(1).toMap().value(QStringLiteral("count_x")), QVariant(5000));
    QCOMPARE(spy.last().at(1).toMap().value(QStringLiteral("spacing_x")).toDouble(), 0.001);
    QVERIFY(
        _inspector->set_shape(ID, ShapeType::POLYLINE, QStringLiteral("P"),
                              QVariantMap{{QStringLiteral("points"), QVariantList{QVariantList{1.23456, 0, 250000}}}}));
    // The point boxes follow the same rule: 1.23456 has more than their three decimals and 250000
    // exceeds their limit. The closed flag was not given and goes out as false.
    commit(point_spins().constFirst());
    QCOMPARE(variant_text(spy.last().at(1)),
             variant_text(QVariantMap{{QStringLiteral("points"), QVariantList{QVariantList{1.23456, 0.0, 250000.0}}},
                                      {QStringLiteral("closed"), false}}));
}

// The emitted keys must depend on the type and not on which rows are visible. In a widget that is
// never shown isVisible() is false for each control, so asking it would lose every size.
void TestShapeInspector::keys_follow_the_type_off_screen()
{
    ShapeInspectorWidget hidden;
    QSignalSpy spy(&hidden, &ShapeInspectorWidget::properties_changed);
    QVERIFY(hidden.set_shape(ID, ShapeType::BOX, QStringLiteral("Box")));
    auto *width = hidden.findChild<QDoubleSpinBox *>(QStringLiteral("width"));
    // Raises the signal directly, so that no key event has to reach a widget that is off screen.
    Q_EMIT width->editingFinished();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(variant_text(spy.at(0).at(1)),
             variant_text(placement(
                 {{QStringLiteral("width"), 1.0}, {QStringLiteral("height"), 1.0}, {QStringLiteral("depth"), 1.0}})));

    QVERIFY(hidden.set_shape(ID, ShapeType::ARRAY, QStringLiteral("Array")));
    // The width is not an array size, but its commit still collects the whole dictionary of the
    // current type. The width itself must then be missing from it.
    Q_EMIT width->editingFinished();
    const QVariantMap array = spy.last().at(1).toMap();
    QCOMPARE(array.value(QStringLiteral("count_z")), QVariant(1));
    QCOMPARE(array.value(QStringLiteral("spacing_z")).toDouble(), 100.0);
    QVERIFY(!array.contains(QStringLiteral("width")));
    QVERIFY(!array.contains(QStringLiteral("remove_internal_edges")));
}

// A commit can lead the host to rebuild the rows while the committed box is still handling its key
// event. The box has to outlive that event and be destroyed afterwards.
void TestShapeInspector::point_rows_replaced_inside_their_own_commit()
{
    const QVariantMap two{{QStringLiteral("points"), QVariantList{QVariantList{0, 0, 0}, QVariantList{1, 1, 1}}}};
    const QVariantMap three{
        {QStringLiteral("points"), QVariantList{QVariantList{0, 0, 0}, QVariantList{1, 1, 1}, QVariantList{2, 2, 2}}}};
    QVERIFY(_inspector->set_shape(ID, ShapeType::POLYLINE, QStringLiteral("P"), two));
    // Watches the box that starts the commit, which belongs to the rows about to be replaced.
    QPointer<QDoubleSpinBox> committed = point_spins().constFirst();
    bool alive_after_reload = false;
    // The host applies the edit and reloads with another point count from its slot.
    connect(_inspector.get(), &ShapeInspectorWidget::properties_changed, this, [&] {
        // Going from two points to three forces a rebuild. If this check fails it leaves only the
        // slot; the flag then stays false and the test fails further down.
        QVERIFY(_inspector->set_shape(ID, ShapeType::POLYLINE, QStringLiteral("P"), three));
        alive_after_reload = !committed.isNull();
    });
    commit(committed);
    // Destroying the box inside the slot would return control to a key handler whose object is
    // gone.
    QVERIFY(alive_after_reload);
    QCOMPARE(point_labels(), (QStringList{QStringLiteral("Pt 0:"), QStringLiteral("Pt 1:"), QStringLiteral("Pt 2:")}));
    // Delivers the deferred deletions. The old box must be gone now, so keeping it alive during
    // the commit does not leak it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(committed.isNull());
    QTRY_COMPARE(point_spins().size(), 9);
}

// Loads, refreshes and emits a polyline of 20000 points, which means 60000 boxes, to check that
// the far end of the form is built and collected as correctly as the start.
void TestShapeInspector::long_polyline_rows()
{
    constexpr int COUNT = 20000;
    // Only x of the first point differs between two calls. The number of points is the same, so
    // the second load refreshes the rows in place.
    const auto polyline = [](double first_x) {
        QVariantList list;
        list.reserve(COUNT);
        for (int i = 0; i < COUNT; ++i)
            list << QVariant(QVariantList{i == 0 ? first_x : double(i), -0.5 * i, 2});
        return QVariantMap{{QStringLiteral("points"), list}};
    };
    // Reaches one row through the layout instead of collecting all the boxes of the group, and
    // does not depend on their being visible.
    const auto row_spins = [this](int row) {
        const auto *form = group(QStringLiteral("Polyline Points"))->findChild<QFormLayout *>();
        return form->itemAt(row, QFormLayout::FieldRole)->widget()->findChildren<QDoubleSpinBox *>();
    };
    QVERIFY(_inspector->set_shape(ID, ShapeType::POLYLINE, QStringLiteral("P"), polyline(0)));
    const QStringList labels = point_labels();
    QCOMPARE(labels.size(), COUNT);
    QCOMPARE(labels.constFirst(), QStringLiteral("Pt 0:"));
    QCOMPARE(labels.constLast(), QStringLiteral("Pt %1:").arg(COUNT - 1));
    const QList<QDoubleSpinBox *> first = row_spins(0);
    const QList<QDoubleSpinBox *> last = row_spins(COUNT - 1);
    QCOMPARE(first.size(), 3);
    QCOMPARE(last.size(), 3);
    // The last point has index 19999, so its coordinates are 19999, -9999.5 and 2.
    QCOMPARE(last.at(0)->value(), COUNT - 1.0);
    QCOMPARE(last.at(1)->value(), -0.5 * (COUNT - 1));
    QCOMPARE(last.at(2)->value(), 2.0);

    // The screen shows a value reloaded into the first row once the rows have settled.
    QVERIFY(_inspector->set_shape(ID, ShapeType::POLYLINE, QStringLiteral("P"), polyline(123.4567)));
    // The same widgets as before prove that the rows were refreshed and not rebuilt.
    QCOMPARE(row_spins(0), first);
    QCOMPARE(first.at(0)->value(), 123.457);
    // Compares what the screen shows at the place of the first box with a fresh rendering of that
    // box. A value that was set but not repainted would make the two images differ.
    const auto screen_shows_spin = [&first] {
        QDoubleSpinBox *spin = first.at(0);
        const QRect area(spin->mapToGlobal(QPoint(0, 0)), spin->size());
        const QImage screen = spin->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
        return testing::compare_images(screen, spin->grab().toImage(), 16).differing == 0;
    };
    // Also delivers what the rows posted: destroyed with their events pending, each would
    // search the whole event queue.
    QVERIFY(testing::settle());
    // The screen may lag behind the widget, so the comparison is repeated until it matches or the
    // time runs out.
    QTRY_VERIFY(screen_shows_spin());

    // Every point is emitted, in row order.
    QSignalSpy changed(_inspector.get(), &ShapeInspectorWidget::properties_changed);
    // Edits the very last box, so the emission has to combine one edited value with those still
    // held from loading.
    last.at(2)->setValue(7);
    commit(last.at(2));
    QCOMPARE(changed.count(), 1);
    const QVariantList points = changed.at(0).at(1).toMap().value(QStringLiteral("points")).toList();
    QCOMPARE(points.size(), COUNT);
    // The first box shows 123.457, but it was only reloaded and not edited, so the full 123.4567
    // is emitted.
    QCOMPARE(variant_text(points.constFirst()), variant_text(QVariantList{123.4567, 0.0, 2.0}));
    QCOMPARE(variant_text(points.constLast()), variant_text(QVariantList{COUNT - 1.0, -0.5 * (COUNT - 1), 7.0}));
}

} // namespace

QTEST_MAIN(TestShapeInspector)
#include "test_shape_inspector.moc"
