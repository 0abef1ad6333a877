// Enumerations, shape-type sets and property records of the core layer.
#include <ormund/enums.h>
#include <ormund/models/managed_shape.h>
#include <ormund/models/model_space.h>
#include <ormund/models/shape_properties.h>

#include <QHash>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <optional>

using namespace ormund;

// Checks the value types of the core layer against tables: enum members and their strings, the
// grouping of shape types, the dictionaries made from property records, the model size limit and
// vector normalization. Most tests pair a data slot, which fills typed columns, with a slot of the
// same name that Qt Test calls once for each row. The rows carry custom types through QVariant,
// which is why the record pointer and the optional vector are registered here. No test depends on
// state left by another.
Q_DECLARE_METATYPE(ormund::ShapePropertiesPtr)
Q_DECLARE_METATYPE(std::optional<ormund::Vec3>)

namespace {

// Every member of E with its value string, from the meta-enum (so a member added
// without a value fails the round trip).
template<typename E>
void add_enum_rows(const char *prefix)
{
    // The meta-enum exists just for enums registered with Qt's meta-object system, so E has to be
    // one of those.
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        const E member = static_cast<E>(meta.value(i));
        // The row tag starts with the enum's name, because two enums may share a key. The round
        // trip is worked out here, while E is still known, as the test function sees only strings
        // and a bool. An empty optional never equals a member, so a string that cannot be read
        // back gives false.
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(prefix), QLatin1String(meta.key(i)))))
            << QString::fromLatin1(meta.key(i)) << to_value(member) << (from_value<E>(to_value(member)) == member);
    }
}

class TestTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enum_values_data();
    void enum_values();
    void unknown_values_give_none();
    void enums_in_containers_and_variants();
    void shape_type_sets_data();
    void shape_type_sets();
    void record_dicts_data();
    void record_dicts();
    void sketch_records_carry_plane_id();
    void managed_shape_defaults();
    void model_limit_data();
    void model_limit();
    void unit_vectors_data();
    void unit_vectors();
};

void TestTypes::enum_values_data()
{
    // The three columns must keep the order in which add_enum_rows streams its values: key, value
    // string, round trip.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("round_trip");
    add_enum_rows<ShapeType>("ShapeType");
    add_enum_rows<SelectionMode>("SelectionMode");
    add_enum_rows<DisplayMode>("DisplayMode");
    add_enum_rows<ProjectionType>("ProjectionType");
    add_enum_rows<ViewDirection>("ViewDirection");
    add_enum_rows<DrawingTool>("DrawingTool");
    add_enum_rows<StandardPlane>("StandardPlane");
}

void TestTypes::enum_values()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, round_trip);
    // Fixes the naming rule for every enum listed: the value string is the key in lower case, so
    // SKETCH_POLYLINE must give "sketch_polyline".
    QCOMPARE(value, key.toLower());
    QVERIFY(round_trip);
}

void TestTypes::unknown_values_give_none()
{
    // Pins the number of shape types, which equals the number of named rows in
    // shape_type_sets_data. A new member fails here, a reminder to classify it in that table as
    // well.
    QCOMPARE(QMetaEnum::fromType<ShapeType>().keyCount(), 22);
    // The lookup is exact: a capital letter, an empty string or a trailing blank, as in "shaded "
    // below, finds nothing.
    QVERIFY(!from_value<ShapeType>(QStringLiteral("Box")));
    QVERIFY(!from_value<ShapeType>(QString()));
    // "face" is a valid ShapeType value, yet gives nothing here, so each enum is looked up among
    // its own values only.
    QVERIFY(!from_value<SelectionMode>(QStringLiteral("face")));
    QVERIFY(!from_value<DisplayMode>(QStringLiteral("shaded ")));
    QVERIFY(!from_value<ViewDirection>(QStringLiteral("ISO")));
    QCOMPARE(from_value<ViewDirection>(QStringLiteral("back")), ViewDirection::BACK);
    QCOMPARE(from_value<ShapeType>(QStringLiteral("sketch_polyline")), ShapeType::SKETCH_POLYLINE);
}

void TestTypes::enums_in_containers_and_variants()
{
    // Using the enum as a hash key needs a hash function for it, so this also checks that such
    // code compiles.
    QHash<ShapeType, int> counts;
    counts[ShapeType::BOX] = 1;
    counts[ShapeType::FACE] = 2;
    QCOMPARE(counts.value(ShapeType::FACE), 2);
    QVERIFY(!counts.contains(ShapeType::ARC));

    const QVariant v = QVariant::fromValue(SelectionMode::EDGE);
    QCOMPARE(v.value<SelectionMode>(), SelectionMode::EDGE);
    // A variant turns the enum into its key, "EDGE", and not into the lower-case string that
    // to_value gives. Text meant for from_value must therefore not come from QVariant::toString.
    QCOMPARE(v.toString(), QStringLiteral("EDGE"));
}

void TestTypes::shape_type_sets_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("volume");
    QTest::addColumn<bool>("extrude_source");
    QTest::addColumn<bool>("decomposable");

    struct Row {
        const char *type;
        bool volume, extrude, decompose;
    };
    // The flags are volume, extrude source and decomposable, in that order. No row is both a
    // volume and an extrude source. The two decomposable types, union and subtraction, are volumes
    // too, whereas array and fillet are volumes that cannot be decomposed. Plane, line, arc and
    // sketch_polyline belong to none of the sets, so "polyline" and "sketch_polyline" must not be
    // confused: only the first can be extruded.
    const Row rows[] = {
        {"box", true, false, false},
        {"sphere", true, false, false},
        {"cylinder", true, false, false},
        {"cone", true, false, false},
        {"torus", true, false, false},
        {"rectangle", false, true, false},
        {"circle", false, true, false},
        {"polyline", false, true, false},
        {"union", true, false, true},
        {"subtraction", true, false, true},
        {"array", true, false, false},
        {"fillet", true, false, false},
        {"corner_round", false, true, false},
        {"polyline_round", false, true, false},
        {"extrude", true, false, false},
        {"plane", false, false, false},
        {"sketch", false, true, false},
        {"line", false, false, false},
        {"arc", false, false, false},
        {"sketch_polyline", false, false, false},
        {"imported", true, false, false},
        {"face", false, true, false},
        {"", false, false, false},
    };
    // The last row has no type name, so it gets a readable tag instead. It stands for a shape
    // without a type, which has to be in none of the sets.
    for (const Row &r : rows)
        QTest::newRow(*r.type ? r.type : "no type")
            << QString::fromLatin1(r.type) << r.volume << r.extrude << r.decompose;
}

void TestTypes::shape_type_sets()
{
    QFETCH(QString, type);
    QFETCH(bool, volume);
    QFETCH(bool, extrude_source);
    QFETCH(bool, decomposable);
    // Stays empty for the row without a type. The three predicates take the optional itself, so
    // callers can pass a missing type and get false.
    const std::optional<ShapeType> t = from_value<ShapeType>(type);
    QCOMPARE(is_volume_type(t), volume);
    QCOMPARE(is_extrude_source_type(t), extrude_source);
    QCOMPARE(is_decomposable_type(t), decomposable);
    // The sets hold plain members, so they can be asked only when there is one. Checking them
    // beside the predicates keeps the two ways of asking in agreement.
    if (t) {
        QCOMPARE(VOLUME_SHAPE_TYPES.contains(*t), volume);
        QCOMPARE(EXTRUDE_SOURCE_TYPES.contains(*t), extrude_source);
        QCOMPARE(DECOMPOSABLE_SHAPE_TYPES.contains(*t), decomposable);
    }
}

void TestTypes::record_dicts_data()
{
    QTest::addColumn<ShapePropertiesPtr>("record");
    QTest::addColumn<QVariantMap>("expected");

    // Stands for a translation or rotation that was never set: the expected dictionary holds all
    // three zeros instead of leaving the key out.
    const QVariantMap zero{{QStringLiteral("x"), 0.0}, {QStringLiteral("y"), 0.0}, {QStringLiteral("z"), 0.0}};

    // The fields not assigned here check the defaults. standard_plane stays "xy" although the
    // source is a face and the normal points along -y, so the dictionary reports the stored field
    // and does not derive it from the normal.
    auto plane = std::make_shared<PlaneProperties>();
    plane->origin_x = 1.0;
    plane->normal_z = 0.0;
    plane->normal_y = -1.0;
    plane->source = QStringLiteral("face");
    plane->source_face_id = QStringLiteral("f7");
    QTest::newRow("plane") << ShapePropertiesPtr(plane)
                           << QVariantMap{{QStringLiteral("origin_x"), 1.0},
                                          {QStringLiteral("origin_y"), 0.0},
                                          {QStringLiteral("origin_z"), 0.0},
                                          {QStringLiteral("normal_x"), 0.0},
                                          {QStringLiteral("normal_y"), -1.0},
                                          {QStringLiteral("normal_z"), 0.0},
                                          {QStringLiteral("source"), QStringLiteral("face")},
                                          {QStringLiteral("standard_plane"), QStringLiteral("xy")},
                                          {QStringLiteral("source_face_id"), QStringLiteral("f7")}};

    // Sketch points are stored as QPointF values, unlike the three-dimensional points of the
    // polyline record further down. The plane_id key is absent, since none was assigned.
    auto line = std::make_shared<LineProperties>();
    line->p1 = {1, 2};
    line->p2 = {-3, 4.5};
    QTest::newRow("line") << ShapePropertiesPtr(
        line) << QVariantMap{{QStringLiteral("p1"), QPointF(1, 2)}, {QStringLiteral("p2"), QPointF(-3, 4.5)}};

    auto arc = std::make_shared<ArcProperties>();
    arc->start = {0, 0};
    arc->mid = {1, 1};
    arc->end = {2, 0};
    QTest::newRow("arc") << ShapePropertiesPtr(arc)
                         << QVariantMap{{QStringLiteral("start"), QPointF(0, 0)},
                                        {QStringLiteral("mid"), QPointF(1, 1)},
                                        {QStringLiteral("end"), QPointF(2, 0)}};

    // Every field expected in the dictionary gets a value of its own, so two swapped fields, such
    // as width and height, would be noticed.
    auto rect = std::make_shared<RectangleProperties>();
    rect->local_u = -1;
    rect->local_v = 2;
    rect->width = 3;
    rect->height = 4;
    rect->filled = true;
    QTest::newRow("rectangle") << ShapePropertiesPtr(rect)
                               << QVariantMap{{QStringLiteral("local_u"), -1.0},
                                              {QStringLiteral("local_v"), 2.0},
                                              {QStringLiteral("width"), 3.0},
                                              {QStringLiteral("height"), 4.0},
                                              {QStringLiteral("filled"), true}};

    // Only the radius is set; the centre defaults to (0, 0) and the circle is not filled.
    auto circle = std::make_shared<CircleProperties>();
    circle->radius = 2.5;
    QTest::newRow("circle") << ShapePropertiesPtr(circle)
                            << QVariantMap{{QStringLiteral("local_u"), 0.0},
                                           {QStringLiteral("local_v"), 0.0},
                                           {QStringLiteral("radius"), 2.5},
                                           {QStringLiteral("filled"), false}};

    // The points travel as one QList<QPointF> inside a variant, not as a QVariantList, so a reader
    // has to ask for that very type. Closing the line leaves filled at false.
    auto poly = std::make_shared<SketchPolylineProperties>();
    poly->points_uv = {{0, 0}, {1, 0}, {1, 1}};
    poly->closed = true;
    QTest::newRow("sketch polyline") << ShapePropertiesPtr(poly)
                                     << QVariantMap{{QStringLiteral("points_uv"),
                                                     QVariant::fromValue(QList<QPointF>{{0, 0}, {1, 0}, {1, 1}})},
                                                    {QStringLiteral("closed"), true},
                                                    {QStringLiteral("filled"), false}};

    // Height and depth keep their default of 10. A vector field becomes a nested map with the keys
    // x, y and z, here 1, 2 and 3.
    auto box = std::make_shared<BoxProperties>();
    box->width = 2;
    box->translation = {1, 2, 3};
    QTest::newRow("box") << ShapePropertiesPtr(box)
                         << QVariantMap{{QStringLiteral("width"), 2.0},
                                        {QStringLiteral("height"), 10.0},
                                        {QStringLiteral("depth"), 10.0},
                                        {QStringLiteral("translation"),
                                         QVariantMap{{QStringLiteral("x"), 1.0},
                                                     {QStringLiteral("y"), 2.0},
                                                     {QStringLiteral("z"), 3.0}}},
                                        {QStringLiteral("rotation"), zero}};

    // No field is assigned, so this row pins the defaults: base radius 5, top radius 0, which
    // makes a pointed cone, and height 10.
    auto cone = std::make_shared<ConeProperties>();
    QTest::newRow("cone") << ShapePropertiesPtr(cone)
                          << QVariantMap{{QStringLiteral("base_radius"), 5.0},
                                         {QStringLiteral("top_radius"), 0.0},
                                         {QStringLiteral("height"), 10.0},
                                         {QStringLiteral("translation"), zero},
                                         {QStringLiteral("rotation"), zero}};

    auto torus = std::make_shared<TorusProperties>();
    QTest::newRow("torus") << ShapePropertiesPtr(torus)
                           << QVariantMap{{QStringLiteral("major_radius"), 10.0},
                                          {QStringLiteral("minor_radius"), 2.5},
                                          {QStringLiteral("translation"), zero},
                                          {QStringLiteral("rotation"), zero}};

    // Each point becomes a list of three doubles inside an outer list, while box translations are
    // maps. The inner lists are wrapped in QVariant explicitly, so that they stay nested and are
    // not merged into the outer list. This record has no translation or rotation keys.
    auto polyline = std::make_shared<PolylineProperties>();
    polyline->points = {{0, 0, 0}, {1, 2, 3}};
    QTest::newRow("polyline") << ShapePropertiesPtr(polyline)
                              << QVariantMap{{QStringLiteral("points"),
                                              QVariantList{QVariant(QVariantList{0.0, 0.0, 0.0}),
                                                           QVariant(QVariantList{1.0, 2.0, 3.0})}},
                                             {QStringLiteral("closed"), false}};

    // An untouched record has remove_internal_edges switched on, so code that wants to keep those
    // edges has to clear it.
    auto boolean = std::make_shared<BooleanProperties>();
    QTest::newRow("boolean") << ShapePropertiesPtr(boolean)
                             << QVariantMap{{QStringLiteral("remove_internal_edges"), true},
                                            {QStringLiteral("translation"), zero},
                                            {QStringLiteral("rotation"), zero}};

    // The edge indices keep their integer type, as a QList<int> held in one variant.
    auto fillet = std::make_shared<FilletProperties>();
    fillet->fillet_radius = 0.5;
    fillet->edge_indices = {0, 3};
    QTest::newRow("fillet") << ShapePropertiesPtr(fillet)
                            << QVariantMap{{QStringLiteral("fillet_radius"), 0.5},
                                           {QStringLiteral("edge_indices"), QVariant::fromValue(QList<int>{0, 3})},
                                           {QStringLiteral("translation"), zero},
                                           {QStringLiteral("rotation"), zero}};

    // With no vertices chosen, vertex_indices is still present as an empty list, so a reader need
    // not handle a missing key.
    auto corner = std::make_shared<CornerRoundProperties>();
    corner->corner_radius = 2.0;
    QTest::newRow("corner round") << ShapePropertiesPtr(corner)
                                  << QVariantMap{{QStringLiteral("corner_radius"), 2.0},
                                                 {QStringLiteral("vertex_indices"), QVariant::fromValue(QList<int>{})},
                                                 {QStringLiteral("translation"), zero},
                                                 {QStringLiteral("rotation"), zero}};
}

void TestTypes::record_dicts()
{
    QFETCH(ShapePropertiesPtr, record);
    QFETCH(QVariantMap, expected);
    const QVariantMap dict = record->to_dict();
    // QVariantMap keeps its keys sorted, so the two lists compare regardless of insertion order. A
    // missing or an additional key fails here, which is why the loop below can go through the
    // expected entries alone.
    QCOMPARE(dict.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(dict.value(it.key()) == it.value(), qPrintable(it.key()));
}

// Covers the three states of plane_id: never assigned, where the key is left out; assigned a null
// string, where the key is present with that string; and assigned a real id. The first two must
// stay distinct, so code reading the dictionary should test for the key and not for an empty
// value.
void TestTypes::sketch_records_carry_plane_id()
{
    RectangleProperties rect;
    QVERIFY(!rect.to_dict().contains(QStringLiteral("plane_id")));
    rect.plane_id = QString();
    QCOMPARE(rect.to_dict().value(QStringLiteral("plane_id")), QVariant(QString()));
    rect.plane_id = QStringLiteral("plane_1");
    QCOMPARE(rect.to_dict().value(QStringLiteral("plane_id")).toString(), QStringLiteral("plane_1"));
}

void TestTypes::managed_shape_defaults()
{
    auto ms = std::make_shared<ManagedShape>();
    QVERIFY(ms->shape.IsNull());
    QVERIFY(!ms->shape_type);
    QVERIFY(!ms->parent_id);
    // Having a parent id that is a null string is not the same as having none, so has_value is
    // true from here on.
    ms->parent_id = QString();
    QVERIFY(ms->parent_id.has_value());

    // The record pointer travels through signals.
    const QVariant v = QVariant::fromValue(ManagedShapePtr(ms));
    // Compares addresses: the variant shares ownership of the same record and makes no copy, so a
    // receiver works on the sender's object.
    QCOMPARE(v.value<ManagedShapePtr>().get(), ms.get());
}

} // namespace

void TestTypes::model_limit_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("within");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("0") << 0.0 << true;
    QTest::newRow("at the limit") << MODEL_LIMIT << true;
    QTest::newRow("at the negative limit") << -MODEL_LIMIT << true;
    // nextafter gives the smallest double above the limit, so with the two rows before it this
    // shows that the limit itself still counts as within, on either side of zero.
    QTest::newRow("just beyond") << std::nextafter(MODEL_LIMIT, inf) << false;
    // Finite values can be refused as well, so a check for infinity alone would not do.
    QTest::newRow("1e308") << 1e308 << false;
    QTest::newRow("-1e300") << -1e300 << false;
    QTest::newRow("infinity") << inf << false;
    // Any ordered comparison with NaN is false, so the test has to be written as "is inside the
    // limits"; asking "is it beyond the limit" would let NaN through.
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << false;
}

void TestTypes::model_limit()
{
    QFETCH(double, value);
    QFETCH(bool, within);
    QCOMPARE(within_model_limit(value), within);
    // The vector form must agree with the number form. The other two components are 0, so the
    // value in the middle alone decides the result.
    QCOMPARE(within_model_limit(Vec3{0, value, 0}), within);
}

void TestTypes::unit_vectors_data()
{
    QTest::addColumn<Vec3>("vector");
    QTest::addColumn<std::optional<Vec3>>("unit");
    const double max = std::numeric_limits<double>::max();
    // Expected components for two and three parts of equal size: h is about 0.7071 and t about
    // 0.5774.
    const double h = std::sqrt(0.5);
    const double t = 1.0 / std::sqrt(3.0);
    QTest::newRow("unit") << Vec3{0, 0, 1} << std::optional<Vec3>(Vec3{0, 0, 1});
    QTest::newRow("3 4 0") << Vec3{3, 4, 0} << std::optional<Vec3>(Vec3{0.6, 0.8, 0});
    // Squaring 1e200 would give 1e400, which overflows to infinity, so the length cannot be taken
    // straight from the sum of squares.
    QTest::newRow("huge x") << Vec3{1e200, 0, 0} << std::optional<Vec3>(Vec3{1, 0, 0});
    QTest::newRow("huge -z") << Vec3{0, 0, -1e300} << std::optional<Vec3>(Vec3{0, 0, -1});
    QTest::newRow("huge x and y") << Vec3{1e300, 1e300, 0} << std::optional<Vec3>(Vec3{h, h, 0});
    // Here the true length, the square root of 3 times the largest double, does not fit in a
    // double either, so the components have to be scaled down first.
    QTest::newRow("largest doubles") << Vec3{max, -max, max} << std::optional<Vec3>(Vec3{t, -t, t});
    // The opposite case: 1e-300 squared underflows to 0, and the vector would be mistaken for the
    // zero vector.
    QTest::newRow("tiny") << Vec3{0, 1e-300, 0} << std::optional<Vec3>(Vec3{0, 1, 0});
    // One divided by the smallest double overflows, so multiplying by a reciprocal would fail
    // here, while dividing the component by its own size gives exactly -1.
    QTest::newRow("smallest double") << Vec3{0, 0, -std::numeric_limits<double>::denorm_min()}
                                     << std::optional<Vec3>(Vec3{0, 0, -1});
    // A zero vector has no direction, and one NaN or infinite component is enough to leave the
    // whole result empty, even beside an ordinary 1.
    QTest::newRow("zero") << Vec3{0, 0, 0} << std::optional<Vec3>();
    QTest::newRow("nan") << Vec3{std::nan(""), 0, 1} << std::optional<Vec3>();
    QTest::newRow("infinite") << Vec3{0, HUGE_VAL, 1} << std::optional<Vec3>();
}

void TestTypes::unit_vectors()
{
    QFETCH(Vec3, vector);
    QFETCH(std::optional<Vec3>, unit);
    const std::optional<Vec3> result = unit_vector(vector);
    // This returns from the test on a mismatch, so past the next check both optionals are known to
    // hold a vector and can be dereferenced.
    QCOMPARE(result.has_value(), unit.has_value());
    if (!unit)
        return;
    // 1e-15 is a few rounding steps for values near 1, enough for the rounding of a root and a
    // division but not for a less exact method.
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-15; };
    QVERIFY2(near(result->x, unit->x) && near(result->y, unit->y) && near(result->z, unit->z),
             qPrintable(QStringLiteral("%1 %2 %3").arg(result->x).arg(result->y).arg(result->z)));
}

// Runs with a QCoreApplication and no display, as nothing here draws or opens a window.
QTEST_GUILESS_MAIN(TestTypes)
#include "test_types.moc"
