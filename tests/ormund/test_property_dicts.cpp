// Reading property records back from their dictionaries.
#include <ormund/models/property_dicts.h>

#include "../support/variant_text.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace ormund;
using test_support::variant_text;

// Checks that properties_from_dict() rebuilds a property record from the dictionary its to_dict()
// writes, and that it refuses unusable dictionaries with an exact message. Three tables drive
// three tests: records that go out and back, dictionaries in looser forms with the text expected
// after normalising, and broken dictionaries with the expected error. Each row carries the
// ShapeType passed to the reader, since the dictionary alone does not choose the record.
// Dictionaries are compared as text from variant_text(). The metatype declarations stand at global
// scope, as the macro requires, so that both types can be table columns.
Q_DECLARE_METATYPE(ormund::ShapePropertiesPtr)
Q_DECLARE_METATYPE(ormund::ShapeType)

namespace {

// Builds the nested form of a translation or rotation. It is used both for input and for expected
// output, so the values go in as doubles, even where a caller writes integers.
QVariantMap xyz(double x, double y, double z)
{
    return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {QStringLiteral("z"), z}};
}

// Makes a record whose placement has no default-looking numbers: seed 1.5 gives a translation of
// (1.5, -0.5, 1e-9). Seeds such as 4.0 give a third with no exact binary form, and seed 0.0 gives
// a negative zero for y. Record must have translation and rotation members, or the template does
// not compile. The fields of the kind itself keep their defaults until the caller sets them.
template<typename Record>
std::shared_ptr<Record> placed_record(double seed)
{
    auto record = std::make_shared<Record>();
    record->translation = {seed, -seed / 3.0, 1e-9};
    record->rotation = {45.5, 0.0, -90.0};
    return record;
}

class TestPropertyDicts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with its table through the _data suffix: the table slot runs first,
    // then the test runs once per row. Rename both together, or the test loses its rows.
    void round_trip_data();
    void round_trip();
    void accepted_forms_data();
    void accepted_forms();
    void refused_data();
    void refused();
};

// Each row pairs a type with a filled record. The fields get distinct values, so that a reader
// that swaps two of them, such as the radii of the cone, changes the dictionary and fails the row.
void TestPropertyDicts::round_trip_data()
{
    QTest::addColumn<ShapeType>("type");
    QTest::addColumn<ShapePropertiesPtr>("record");

    auto box = placed_record<BoxProperties>(1.5);
    box->width = 20.25;
    box->height = 0.1;
    box->depth = 7.0;
    QTest::newRow("box") << ShapeType::BOX << ShapePropertiesPtr(box);

    auto sphere = placed_record<SphereProperties>(-3.0);
    sphere->radius = 2.0 / 3.0;
    QTest::newRow("sphere") << ShapeType::SPHERE << ShapePropertiesPtr(sphere);

    auto cylinder = placed_record<CylinderProperties>(4.0);
    cylinder->radius = 3.0;
    cylinder->height = 12.5;
    QTest::newRow("cylinder") << ShapeType::CYLINDER << ShapePropertiesPtr(cylinder);

    auto cone = placed_record<ConeProperties>(5.0);
    cone->base_radius = 6.0;
    cone->top_radius = 1.25;
    cone->height = 9.0;
    QTest::newRow("cone") << ShapeType::CONE << ShapePropertiesPtr(cone);

    auto torus = placed_record<TorusProperties>(6.0);
    torus->major_radius = 11.0;
    torus->minor_radius = 0.5;
    QTest::newRow("torus") << ShapeType::TORUS << ShapePropertiesPtr(torus);

    // The plane has its own origin and normal in place of the translation and rotation that
    // placed_record() sets, so it is built directly. Its three text fields are filled too, which
    // covers reading of texts next to numbers.
    auto plane = std::make_shared<PlaneProperties>();
    plane->origin_x = 1.0;
    plane->origin_y = -2.5;
    plane->origin_z = 1e6;
    plane->normal_x = 0.6;
    plane->normal_y = 0.8;
    plane->normal_z = 0.0;
    plane->source = QStringLiteral("face");
    plane->standard_plane = QStringLiteral("yz");
    plane->source_face_id = QStringLiteral("box_1:face_3");
    QTest::newRow("plane") << ShapeType::PLANE << ShapePropertiesPtr(plane);

    auto polyline = std::make_shared<PolylineProperties>();
    // The integers become doubles in the point type. The last coordinate, 1.0 / 7.0, has no exact
    // binary form, so the row covers a value with many digits inside a nested list.
    polyline->points = {{0, 0, 0}, {10.5, -1, 2}, {3, 4, 1.0 / 7.0}};
    polyline->closed = true;
    QTest::newRow("polyline") << ShapeType::POLYLINE << ShapePropertiesPtr(polyline);
    // An untouched record covers the empty point list: reading it back must give a record, not an
    // error, although such a polyline has nothing to draw.
    QTest::newRow("polyline without points")
        << ShapeType::POLYLINE << ShapePropertiesPtr(std::make_shared<PolylineProperties>());

    // Union and subtraction share one record class, so only the type passed to the reader tells
    // them apart. The union row turns the flag off and the subtraction row leaves the default.
    auto boolean = placed_record<BooleanProperties>(7.0);
    boolean->remove_internal_edges = false;
    QTest::newRow("union") << ShapeType::UNION << ShapePropertiesPtr(boolean);
    QTest::newRow("subtraction") << ShapeType::SUBTRACTION
                                 << ShapePropertiesPtr(placed_record<BooleanProperties>(-7.0));

    auto fillet = placed_record<FilletProperties>(8.0);
    fillet->fillet_radius = 0.75;
    // Neither sorted nor unique, since 2 appears twice. The reader is expected to hand back the
    // list as given; judging the indices is not its task.
    fillet->edge_indices = {7, 2, 5, 2};
    QTest::newRow("fillet") << ShapeType::FILLET << ShapePropertiesPtr(fillet);
    QTest::newRow("fillet of every edge")
        << ShapeType::FILLET << ShapePropertiesPtr(placed_record<FilletProperties>(0.0));

    auto round = placed_record<CornerRoundProperties>(9.0);
    round->corner_radius = 2.5;
    round->vertex_indices = {0, 3};
    QTest::newRow("corner round") << ShapeType::CORNER_ROUND << ShapePropertiesPtr(round);
    // The same record object serves two rows, because both kinds of round use
    // CornerRoundProperties. The test only reads the record, so sharing it between rows is fine.
    QTest::newRow("polyline round") << ShapeType::POLYLINE_ROUND << ShapePropertiesPtr(round);

    auto rect = std::make_shared<RectangleProperties>();
    rect->local_u = -10.0;
    rect->local_v = 2.125;
    rect->width = 60.0;
    rect->height = 0.001;
    rect->filled = true;
    QTest::newRow("rectangle without plane") << ShapeType::RECTANGLE << ShapePropertiesPtr(rect);
    // The row above holds a pointer to rect, not a copy of its fields. Setting plane_id on rect
    // itself would change that row too, so each variant starts from a copy.
    auto rect_on_plane = std::make_shared<RectangleProperties>(*rect);
    rect_on_plane->plane_id = QStringLiteral("plane_2");
    QTest::newRow("rectangle on a plane") << ShapeType::RECTANGLE << ShapePropertiesPtr(rect_on_plane);
    auto rect_empty_plane = std::make_shared<RectangleProperties>(*rect);
    // Sets the plane id to a null QString, unlike the first rectangle row, where the field is left
    // alone. Both states have to survive the way through a dictionary.
    rect_empty_plane->plane_id = QString();
    QTest::newRow("rectangle with an empty plane id") << ShapeType::RECTANGLE << ShapePropertiesPtr(rect_empty_plane);

    auto circle = std::make_shared<CircleProperties>();
    circle->local_u = 3.0;
    circle->local_v = -4.0;
    circle->radius = 30.0;
    circle->plane_id = QStringLiteral("xy");
    QTest::newRow("circle") << ShapeType::CIRCLE << ShapePropertiesPtr(circle);

    auto line = std::make_shared<LineProperties>();
    line->p1 = {0.1, 0.2};
    line->p2 = {-100.0, 1e-12};
    line->plane_id = QStringLiteral("plane_1");
    QTest::newRow("line") << ShapeType::LINE << ShapePropertiesPtr(line);

    auto arc = std::make_shared<ArcProperties>();
    // No plane id is set here, while the line and the circle have one, so the rows cover sketch
    // records with and without that entry.
    arc->start = {-50.0, 0.0};
    arc->mid = {0.0, 50.0};
    arc->end = {50.0, 1.0 / 3.0};
    QTest::newRow("arc") << ShapeType::ARC << ShapePropertiesPtr(arc);

    auto sketch_polyline = std::make_shared<SketchPolylineProperties>();
    sketch_polyline->points_uv = {{0, 0}, {10, 0.5}, {10, 10}};
    sketch_polyline->closed = true;
    sketch_polyline->filled = true;
    sketch_polyline->plane_id = QStringLiteral("plane_3");
    QTest::newRow("sketch polyline") << ShapeType::SKETCH_POLYLINE << ShapePropertiesPtr(sketch_polyline);
}

// Writes the record to a dictionary, reads it back and writes it again. Comparing the two
// dictionaries covers each field that to_dict() writes without naming fields per kind; a field
// that to_dict() leaves out would go unnoticed here.
void TestPropertyDicts::round_trip()
{
    QFETCH(ShapeType, type);
    QFETCH(ShapePropertiesPtr, record);
    const QVariantMap dict = record->to_dict();
    const PropertiesReading reading = properties_from_dict(type, dict);
    // A reading converts to true when it succeeded. On failure the reader's own message is
    // printed, which names the field at fault.
    QVERIFY2(reading, qPrintable(reading.error));
    QVERIFY(reading.error.isEmpty());
    // Dereferencing makes typeid give the dynamic class behind the base pointer. Without this
    // check, a record of another class that writes the same keys would pass the comparison below.
    QVERIFY(typeid(*reading.record) == typeid(*record));
    QCOMPARE(variant_text(reading.record->to_dict()), variant_text(dict));
}

// Inputs that differ from what to_dict() writes but carry the same meaning. The expected text is
// that of the normal form, so a row passes only if the reader converts the values and does not
// just store them.
void TestPropertyDicts::accepted_forms_data()
{
    QTest::addColumn<ShapeType>("type");
    QTest::addColumn<QVariantMap>("dict");
    QTest::addColumn<QString>("expected");

    const QString translation = QStringLiteral("translation");
    const QString rotation = QStringLiteral("rotation");

    // Mixes an int, a float and a long long, in a QVariantHash instead of a QVariantMap. The
    // expected translation is (1.0, 2.5, -3.0), all doubles. The row also has an unknown key,
    // "extra", which must be dropped without an error.
    QVariantHash hashed_translation{{QStringLiteral("x"), 1}, {QStringLiteral("y"), 2.5f}, {QStringLiteral("z"), -3LL}};
    QTest::newRow("integers, floats and a hash for numbers")
        << ShapeType::SPHERE
        << QVariantMap{{QStringLiteral("radius"), 4},
                       {translation, hashed_translation},
                       {rotation, xyz(0, 0, 0)},
                       {QStringLiteral("extra"), QStringLiteral("ignored")}}
        << variant_text(
               QVariantMap{{QStringLiteral("radius"), 4.0}, {translation, xyz(1, 2.5, -3)}, {rotation, xyz(0, 0, 0)}});

    // Items after the second are ignored, so {1, 2.5, 99} reads as the point (1, 2.5). An invalid
    // QVariant as plane_id counts as no plane: the expected dictionary has no such key. A null
    // number, in contrast, is refused in the table further down.
    QTest::newRow("pairs as lists")
        << ShapeType::LINE
        << QVariantMap{{QStringLiteral("p1"), QVariantList{1, 2.5, 99}},
                       {QStringLiteral("p2"), QVariant::fromValue(QList<double>{-1.0, 0.5})},
                       {QStringLiteral("plane_id"), QVariant()}}
        << variant_text(QVariantMap{{QStringLiteral("p1"), QPointF(1, 2.5)}, {QStringLiteral("p2"), QPointF(-1, 0.5)}});

    // One list holds a point as a nested list and another as a QPointF, so the form is decided per
    // item. Both come out in a single QList<QPointF>.
    QTest::newRow("sketch points as a list of lists")
        << ShapeType::SKETCH_POLYLINE
        << QVariantMap{{QStringLiteral("points_uv"), QVariantList{QVariantList{0, 0}, QVariant(QPointF(1, 2))}},
                       {QStringLiteral("closed"), false},
                       {QStringLiteral("filled"), true}}
        << variant_text(QVariantMap{{QStringLiteral("points_uv"), QVariant::fromValue(QList<QPointF>{{0, 0}, {1, 2}})},
                                    {QStringLiteral("closed"), false},
                                    {QStringLiteral("filled"), true}});

    // A typed list of Vec3 goes in and plain nested lists of doubles come out, which is the form
    // to_dict() uses for 3D points.
    QTest::newRow("3D points as Vec3 and longer lists")
        << ShapeType::POLYLINE
        << QVariantMap{{QStringLiteral("points"), QVariant::fromValue(QList<Vec3>{{1, 2, 3}, {4, 5, 6}})},
                       {QStringLiteral("closed"), false}}
        << variant_text(QVariantMap{
               {QStringLiteral("points"), QVariantList{QVariantList{1.0, 2.0, 3.0}, QVariantList{4.0, 5.0, 6.0}}},
               {QStringLiteral("closed"), false}});

    // A double is accepted as an index when it is whole: 1.0 becomes 1, while 2.5 is refused in
    // the table below. The order 3, 1 is kept.
    QTest::newRow("indices as whole floating-point numbers")
        << ShapeType::FILLET
        << QVariantMap{{QStringLiteral("fillet_radius"), 1.0},
                       {QStringLiteral("edge_indices"), QVariantList{3, 1.0}},
                       {translation, xyz(0, 0, 0)},
                       {rotation, xyz(0, 0, 0)}}
        << variant_text(QVariantMap{{QStringLiteral("fillet_radius"), 1.0},
                                    {QStringLiteral("edge_indices"), QVariant::fromValue(QList<int>{3, 1})},
                                    {translation, xyz(0, 0, 0)},
                                    {rotation, xyz(0, 0, 0)}});
}

// Only the written form of the result is compared, so a row does not depend on how the record
// keeps its values.
void TestPropertyDicts::accepted_forms()
{
    QFETCH(ShapeType, type);
    QFETCH(QVariantMap, dict);
    QFETCH(QString, expected);
    const PropertiesReading reading = properties_from_dict(type, dict);
    QVERIFY2(reading, qPrintable(reading.error));
    QCOMPARE(variant_text(reading.record->to_dict()), expected);
}

// Most rows start from a valid default dictionary and spoil one entry, so the expected message can
// have only one cause. The message starts with the type name, then names the key, then the item or
// component where there is one.
void TestPropertyDicts::refused_data()
{
    QTest::addColumn<ShapeType>("type");
    QTest::addColumn<QVariantMap>("dict");
    QTest::addColumn<QString>("error");

    const QString translation = QStringLiteral("translation");
    const QString rotation = QStringLiteral("rotation");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // Takes the dictionary by value and returns the changed copy, so one base such as box serves
    // many rows without one row affecting the next.
    auto with = [](QVariantMap dict, const QString &key, const QVariant &value) {
        dict.insert(key, value);
        return dict;
    };
    auto without = [](QVariantMap dict, const QString &key) {
        dict.remove(key);
        return dict;
    };

    // Default records give dictionaries with valid entries, so these rows need not list the keys
    // of each kind.
    const QVariantMap box = BoxProperties().to_dict();
    QTest::newRow("missing number") << ShapeType::BOX << without(box, QStringLiteral("depth"))
                                    << QStringLiteral("Cannot read the box properties: \"depth\" is missing.");
    QTest::newRow("infinite number") << ShapeType::BOX << with(box, QStringLiteral("width"), inf)
                                     << QStringLiteral(
                                            "Cannot read the box properties: \"width\" must be a finite number.");
    QTest::newRow("NaN number") << ShapeType::BOX << with(box, QStringLiteral("height"), nan)
                                << QStringLiteral(
                                       "Cannot read the box properties: \"height\" must be a finite number.");
    // Text and booleans are refused although QVariant could convert both to a number: "5" would
    // become 5 and true would become 1. The reader has to look at the stored type before
    // converting.
    QTest::newRow("number as text") << ShapeType::BOX << with(box, QStringLiteral("width"), QStringLiteral("5"))
                                    << QStringLiteral(
                                           "Cannot read the box properties: \"width\" must be a finite number.");
    QTest::newRow("number as boolean") << ShapeType::BOX << with(box, QStringLiteral("width"), true)
                                       << QStringLiteral(
                                              "Cannot read the box properties: \"width\" must be a finite number.");
    // The key is present with an invalid value, so the message asks for a finite number instead of
    // reporting the entry as missing.
    QTest::newRow("null number") << ShapeType::BOX << with(box, QStringLiteral("width"), QVariant())
                                 << QStringLiteral(
                                        "Cannot read the box properties: \"width\" must be a finite number.");
    QTest::newRow("translation as a list")
        << ShapeType::BOX << with(box, translation, QVariantList{1, 2, 3})
        << QStringLiteral("Cannot read the box properties: \"translation\" must be a dictionary of x, y and z.");
    // A fault inside a nested dictionary is reported with both keys, the outer one first:
    // "rotation", then "z".
    QTest::newRow("rotation without z")
        << ShapeType::BOX << with(box, rotation, QVariantMap{{QStringLiteral("x"), 1}, {QStringLiteral("y"), 2}})
        << QStringLiteral("Cannot read the box properties: \"rotation\": \"z\" is missing.");
    QTest::newRow("translation with NaN")
        << ShapeType::BOX << with(box, translation, xyz(0, nan, 0))
        << QStringLiteral("Cannot read the box properties: \"translation\": \"y\" must be a finite number.");

    const QVariantMap union_dict = BooleanProperties().to_dict();
    // The counterpart of the boolean given as a number: 1 is not taken as true.
    QTest::newRow("flag as number")
        << ShapeType::UNION << with(union_dict, QStringLiteral("remove_internal_edges"), 1)
        << QStringLiteral("Cannot read the union properties: \"remove_internal_edges\" must be true or false.");
    QTest::newRow("missing flag")
        << ShapeType::SUBTRACTION << without(union_dict, QStringLiteral("remove_internal_edges"))
        << QStringLiteral("Cannot read the subtraction properties: \"remove_internal_edges\" is missing.");

    const QVariantMap plane = PlaneProperties().to_dict();
    QTest::newRow("text as number") << ShapeType::PLANE << with(plane, QStringLiteral("source"), 3)
                                    << QStringLiteral("Cannot read the plane properties: \"source\" must be a text.");

    QVariantMap fillet = FilletProperties().to_dict();
    // Item numbers in messages count from 0. In {1, 2.5} the first value is fine and the second is
    // at fault, hence "item 1".
    QTest::newRow("fractional index")
        << ShapeType::FILLET << with(fillet, QStringLiteral("edge_indices"), QVariantList{1, 2.5})
        << QStringLiteral("Cannot read the fillet properties: \"edge_indices\" item 1 must be a whole number.");
    QTest::newRow("index list as text") << ShapeType::FILLET
                                        << with(fillet, QStringLiteral("edge_indices"), QStringLiteral("1, 2"))
                                        << QStringLiteral(
                                               "Cannot read the fillet properties: \"edge_indices\" must be a list.");
    // 1e12 is whole but far above the largest 32-bit int, 2147483647. It has to be refused before
    // it is narrowed, or it would turn into some other index.
    QTest::newRow("index beyond int")
        << ShapeType::CORNER_ROUND
        << with(CornerRoundProperties().to_dict(), QStringLiteral("vertex_indices"), QVariantList{1e12})
        << QStringLiteral("Cannot read the corner_round properties: \"vertex_indices\" item 0 must be a whole number.");

    // The second point has two components, so the fault is in item 1. Unlike the default
    // dictionaries this base is already broken; the row after the next line replaces its points
    // with a single infinite one, which moves the fault to item 0.
    const QVariantMap polyline{{QStringLiteral("points"), QVariantList{QVariantList{0, 0, 0}, QVariantList{1, 2}}},
                               {QStringLiteral("closed"), false}};
    QTest::newRow("3D point with two components")
        << ShapeType::POLYLINE << polyline
        << QStringLiteral(
               "Cannot read the polyline properties: \"points\" item 1 must be a point of three finite numbers.");
    QTest::newRow("3D point with infinity")
        << ShapeType::POLYLINE << with(polyline, QStringLiteral("points"), QVariantList{QVariantList{0, inf, 0}})
        << QStringLiteral(
               "Cannot read the polyline properties: \"points\" item 0 must be a point of three finite numbers.");

    const QVariantMap line = LineProperties().to_dict();
    QTest::newRow("pair with one item")
        << ShapeType::LINE << with(line, QStringLiteral("p2"), QVariantList{1.0})
        << QStringLiteral("Cannot read the line properties: \"p2\" must be a pair of finite numbers.");
    // Each item must itself be a number, so a list of the right length holding texts is still
    // refused.
    QTest::newRow("pair of texts")
        << ShapeType::LINE << with(line, QStringLiteral("p1"), QStringList{QStringLiteral("1"), QStringLiteral("2")})
        << QStringLiteral("Cannot read the line properties: \"p1\" must be a pair of finite numbers.");
    QTest::newRow("plane id as number") << ShapeType::LINE << with(line, QStringLiteral("plane_id"), 4)
                                        << QStringLiteral(
                                               "Cannot read the line properties: \"plane_id\" must be a text.");
    // The first point is valid and the second is a bare 5, which is no pair; the message points at
    // item 1 and not at the whole list.
    QTest::newRow("sketch point list as a point")
        << ShapeType::SKETCH_POLYLINE
        << with(SketchPolylineProperties().to_dict(), QStringLiteral("points_uv"), QVariantList{QVariantList{0, 1}, 5})
        << QStringLiteral(
               "Cannot read the sketch_polyline properties: \"points_uv\" item 1 must be a pair of finite numbers.");
    QTest::newRow("arc with NaN") << ShapeType::ARC
                                  << with(ArcProperties().to_dict(), QStringLiteral("mid"), QPointF(nan, 0))
                                  << QStringLiteral(
                                         "Cannot read the arc properties: \"mid\" must be a pair of finite numbers.");
    QTest::newRow("circle without radius")
        << ShapeType::CIRCLE << without(CircleProperties().to_dict(), QStringLiteral("radius"))
        << QStringLiteral("Cannot read the circle properties: \"radius\" is missing.");
    QTest::newRow("rectangle with filled as text")
        << ShapeType::RECTANGLE
        << with(RectangleProperties().to_dict(), QStringLiteral("filled"), QStringLiteral("true"))
        << QStringLiteral("Cannot read the rectangle properties: \"filled\" must be true or false.");

    // ARRAY has no record class, so the type is refused before any key is looked at and the
    // message has another form.
    QTest::newRow("type without a record")
        << ShapeType::ARRAY << QVariantMap() << QStringLiteral("A shape of type \"array\" has no property record.");
    // An empty dictionary lacks each entry, yet the message names the translation alone: reading
    // stops at the first fault, and the placement comes before the radii.
    QTest::newRow("empty dictionary") << ShapeType::TORUS << QVariantMap()
                                      << QStringLiteral(
                                             "Cannot read the torus properties: \"translation\" is missing.");
}

// A refused reading must convert to false, hold no record and carry the full message. Texts are
// compared whole, so a change of wording in the reader has to be repeated in the table.
void TestPropertyDicts::refused()
{
    QFETCH(ShapeType, type);
    QFETCH(QVariantMap, dict);
    QFETCH(QString, error);
    const PropertiesReading reading = properties_from_dict(type, dict);
    QVERIFY(!reading);
    QVERIFY(!reading.record);
    QCOMPARE(reading.error, error);
}

} // namespace

// Runs on a QCoreApplication, so no display is needed. The .moc include below has to stay, because
// the class with Q_OBJECT is defined in this source file and its meta-object code must be compiled
// with it.
QTEST_GUILESS_MAIN(TestPropertyDicts)
#include "test_property_dicts.moc"
