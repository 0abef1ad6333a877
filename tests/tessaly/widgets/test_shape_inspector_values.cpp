// The shape inspector's pure helpers: value reading, texts and the colour swatch.
#include <tessaly/widgets/shape_inspector_p.h>

#include <QTest>

#include <limits>

using namespace tessaly::shape_inspector;
using ormund::ShapeType;

// Feeds literal values to the free functions behind the shape inspector and compares what comes
// back, with no widget involved. Qt Test runs each slot that has a matching _data slot once per
// table row, so the rows are independent and share no state. The first tests take single values,
// where an empty optional means the input was refused. The later ones pass whole property
// dictionaries to read_shape_dict, which yields either texts to show or a message naming the bad
// key. The metatype declaration lets a ShapeType be stored in a QVariant, which the table columns
// rely on.
Q_DECLARE_METATYPE(ormund::ShapeType)

namespace {

class TestShapeInspectorValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbers_data();
    void numbers();
    void truth_values_data();
    void truth_values();
    void color_channels_data();
    void color_channels();
    void swatch();
    void index_texts();
    void triples();
    void refused_dicts_data();
    void refused_dicts();
    void plane_texts_data();
    void plane_texts();
};

void TestShapeInspectorValues::numbers_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("expected");
    QTest::newRow("double") << QVariant(2.5) << true << 2.5;
    QTest::newRow("int") << QVariant(-3) << true << -3.0;
    QTest::newRow("text") << QVariant(QStringLiteral(" 5 ")) << true << 5.0;
    QTest::newRow("text not a number") << QVariant(QStringLiteral("five")) << false << 0.0;
    // QString's own number parsing takes "inf", so a successful parse is not enough; the result
    // must also be finite.
    QTest::newRow("text infinity") << QVariant(QStringLiteral("inf")) << false << 0.0;
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << false << 0.0;
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << false << 0.0;
    // A QVariant holding a boolean converts to 1.0 on request, so the refusal has to come from
    // looking at the type before converting.
    QTest::newRow("boolean") << QVariant(true) << false << 0.0;
    QTest::newRow("null") << QVariant() << false << 0.0;
    QTest::newRow("list") << QVariant(QVariantList{1}) << false << 0.0;
}

void TestShapeInspectorValues::numbers()
{
    QFETCH(QVariant, value);
    QFETCH(bool, ok);
    QFETCH(double, expected);
    const std::optional<double> number = read_number(value);
    QCOMPARE(number.has_value(), ok);
    // In refused rows the expected column is mere filler, and reading an empty optional would be
    // undefined behaviour.
    if (ok)
        QCOMPARE(*number, expected);
}

void TestShapeInspectorValues::truth_values_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("none") << QVariant() << false;
    QTest::newRow("false") << QVariant(false) << false;
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("zero") << QVariant(0.0) << false;
    QTest::newRow("two") << QVariant(2) << true;
    QTest::newRow("empty text") << QVariant(QString()) << false;
    // Text counts as true by being non-empty, whatever it says.
    QTest::newRow("text") << QVariant(QStringLiteral("no")) << true;
    QTest::newRow("empty list") << QVariant(QVariantList()) << false;
    // The length decides and not the content: one element makes the list true even though that
    // element is 0.
    QTest::newRow("list") << QVariant(QVariantList{0}) << true;
    QTest::newRow("empty dictionary") << QVariant(QVariantMap()) << false;
}

void TestShapeInspectorValues::truth_values()
{
    QFETCH(QVariant, value);
    QFETCH(bool, expected);
    QCOMPARE(truth_value(value), expected);
}

void TestShapeInspectorValues::color_channels_data()
{
    QTest::addColumn<double>("component");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("expected");
    // The component is multiplied by 255 and the fraction cut off, not rounded: 0.5 gives 127.5
    // and so 127, 0.999 gives 254.745 and so 254.
    QTest::newRow("0.5") << 0.5 << true << 127;
    QTest::newRow("0.25") << 0.25 << true << 63;
    QTest::newRow("0.999") << 0.999 << true << 254;
    QTest::newRow("1.0") << 1.0 << true << 255;
    QTest::newRow("1.2 unclamped") << 1.2 << true << 306;
    // Cutting goes towards zero: -25.5 becomes -25, where rounding down would give -26.
    QTest::newRow("-0.1 unclamped") << -0.1 << true << -25;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false << 0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << 0;
    // The input is finite, but its product with 255 fits no int, and converting such a double is
    // undefined in C++, so the range must be checked first.
    QTest::newRow("beyond int") << 1e300 << false << 0;
}

void TestShapeInspectorValues::color_channels()
{
    QFETCH(double, component);
    QFETCH(bool, ok);
    QFETCH(int, expected);
    const std::optional<int> channel = color_channel(component);
    QCOMPARE(channel.has_value(), ok);
    if (ok)
        QCOMPARE(*channel, expected);
}

void TestShapeInspectorValues::swatch()
{
    QCOMPARE(swatch_style_sheet({0.5, 0.25, 1.0}),
             std::optional<QString>(QStringLiteral("background-color: rgb(127,63,255); border: 1px solid #888;")));
    // Channels outside 0 to 255 go into the style text as they are; 1.2 gives 306 and -0.1 gives
    // -25.
    QCOMPARE(swatch_style_sheet({1.2, -0.1, 0}),
             std::optional<QString>(QStringLiteral("background-color: rgb(306,-25,0); border: 1px solid #888;")));
    // One channel without a value is enough to refuse the whole style sheet.
    QVERIFY(!swatch_style_sheet({0.5, std::numeric_limits<double>::quiet_NaN(), 0}));
}

void TestShapeInspectorValues::index_texts()
{
    const QString edges = QStringLiteral("Edges: ");
    const QString all = QStringLiteral("All edges");
    // An empty index list stands for all edges, so the second text replaces the prefix instead of
    // following it.
    QCOMPARE(index_list_text({}, edges, all), all);
    // Indices are sorted by value and duplicates stay, hence the two 2s.
    QCOMPARE(index_list_text({7, 2, 5, 2}, edges, all), QStringLiteral("Edges: 2, 2, 5, 7"));
    // A list holding just index 0 is not empty and must not fall back to the text for all edges.
    QCOMPARE(index_list_text({0}, edges, all), QStringLiteral("Edges: 0"));
}

void TestShapeInspectorValues::triples()
{
    QCOMPARE(fixed3_triple(0, 0.6, 0.8), QStringLiteral("(0.000, 0.600, 0.800)"));
    // The third decimal is rounded, 12.3456 to 12.346, and whole numbers are padded with zeros.
    QCOMPARE(fixed3_triple(12.3456, -1, 0), QStringLiteral("(12.346, -1.000, 0.000)"));
}

void TestShapeInspectorValues::refused_dicts_data()
{
    QTest::addColumn<ShapeType>("type");
    QTest::addColumn<QVariantMap>("props");
    QTest::addColumn<QString>("error");
    // A key that is present with a null value is refused, while an absent key is fine: the other
    // rows leave out most keys and are refused for the one they give.
    QTest::newRow("size as none") << ShapeType::BOX << QVariantMap{{QStringLiteral("width"), QVariant()}}
                                  << QStringLiteral("\"width\" is not a finite number");
    QTest::newRow("size as text") << ShapeType::BOX << QVariantMap{{QStringLiteral("depth"), QStringLiteral("deep")}}
                                  << QStringLiteral("\"depth\" is not a finite number");
    // The text "2.5" reads as a number, so this row reaches the separate check that a count is
    // whole.
    QTest::newRow("count as fraction text")
        << ShapeType::ARRAY << QVariantMap{{QStringLiteral("count_y"), QStringLiteral("2.5")}}
        << QStringLiteral("\"count_y\" is not a whole number");
    // Components inside a translation are stricter than single values: the text "1" is refused
    // here, although read_number accepts " 5 ". The message joins both keys with a dot.
    QTest::newRow("translation component as text")
        << ShapeType::BOX
        << QVariantMap{{QStringLiteral("translation"), QVariantMap{{QStringLiteral("x"), QStringLiteral("1")}}}}
        << QStringLiteral("\"translation.x\" is not a finite number");
    QTest::newRow("index list as number") << ShapeType::FILLET << QVariantMap{{QStringLiteral("edge_indices"), 3}}
                                          << QStringLiteral("\"edge_indices\" is not a list");
    // Items are counted from zero, so the short second point is reported as item 1.
    QTest::newRow("point with two components")
        << ShapeType::POLYLINE
        << QVariantMap{{QStringLiteral("points"), QVariantList{QVariantList{0, 0, 0}, QVariantList{1, 2}}}}
        << QStringLiteral("\"points\" item 1 is not a point of three finite numbers");
    QTest::newRow("plane normal as text")
        << ShapeType::PLANE << QVariantMap{{QStringLiteral("normal_y"), QStringLiteral("up")}}
        << QStringLiteral("\"normal_y\" is not a finite number");
    // With the source "custom" a plane is read through the general keys, which is why a bad
    // radius, no part of the plane texts, can refuse it.
    QTest::newRow("custom plane reads the general keys")
        << ShapeType::PLANE
        << QVariantMap{{QStringLiteral("source"), QStringLiteral("custom")}, {QStringLiteral("radius"), QVariant()}}
        << QStringLiteral("\"radius\" is not a finite number");
}

void TestShapeInspectorValues::refused_dicts()
{
    QFETCH(ShapeType, type);
    QFETCH(QVariantMap, props);
    QFETCH(QString, error);
    QString message;
    QVERIFY(!read_shape_dict(type, props, &message));
    QCOMPARE(message, error);
}

void TestShapeInspectorValues::plane_texts_data()
{
    QTest::addColumn<QVariantMap>("props");
    QTest::addColumn<QString>("source");
    QTest::newRow("defaults") << QVariantMap() << QStringLiteral("Standard — Front (XY)");
    QTest::newRow("yz") << QVariantMap{{QStringLiteral("standard_plane"), QStringLiteral("yz")}}
                        << QStringLiteral("Standard — Right (YZ)");
    QTest::newRow("xz") << QVariantMap{{QStringLiteral("standard_plane"), QStringLiteral("xz")}}
                        << QStringLiteral("Standard — Top (XZ)");
    // A plane name without a label of its own is shown unchanged.
    QTest::newRow("unknown plane") << QVariantMap{{QStringLiteral("standard_plane"), QStringLiteral("zx")}}
                                   << QStringLiteral("Standard — zx");
    QTest::newRow("face") << QVariantMap{{QStringLiteral("source"), QStringLiteral("face")},
                                         {QStringLiteral("source_face_id"), 7}}
                          << QStringLiteral("From face: 7");
    QTest::newRow("face without id") << QVariantMap{{QStringLiteral("source"), QStringLiteral("face")}}
                                     << QStringLiteral("From face: ");
    // A source that is not text ends up in the same branch as a face without an id, leaving
    // nothing after the prefix.
    QTest::newRow("source not a text") << QVariantMap{{QStringLiteral("source"), 3}} << QStringLiteral("From face: ");
}

void TestShapeInspectorValues::plane_texts()
{
    QFETCH(QVariantMap, props);
    QFETCH(QString, source);
    // No error text is wanted here, so the message pointer is null; every row is expected to load.
    const std::optional<ShapeLoad> load = read_shape_dict(ShapeType::PLANE, props, nullptr);
    QVERIFY(load && load->plane);
    // A load carries the plane texts or the general values; for these sources the general part
    // must stay empty.
    QVERIFY(!load->general);
    QCOMPARE(load->plane->source_text, source);
    // No row sets a normal or an origin, so the defaults appear even for the YZ and XZ planes:
    // these texts do not follow the plane's name.
    QCOMPARE(load->plane->normal_text, QStringLiteral("(0.000, 0.000, 1.000)"));
    QCOMPARE(load->plane->origin_text, QStringLiteral("(0.000, 0.000, 0.000)"));
}

} // namespace

// Starts a QCoreApplication, so the test runs without a display. The moc include below is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestShapeInspectorValues)
#include "test_shape_inspector_values.moc"
