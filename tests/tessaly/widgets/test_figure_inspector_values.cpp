// Number texts, coordinate texts and the reading of figure property dictionaries,
// without a widget.
#include <tessaly/widgets/figure_inspector_p.h>

#include <QTest>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace tessaly::figure_inspector;
using ormund::ShapeType;

namespace {

// Expected value for the texts of infinity and for decimal texts too large for a double.
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

} // namespace

// QTest::addColumn and QFETCH carry table cells through Qt's meta-type system. The macro
// specializes a Qt template, so it has to stand at global scope, outside the unnamed namespace,
// and before the first use of the type as a column.
Q_DECLARE_METATYPE(std::optional<double>)

class TestFigureInspectorValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An expected value of none means that the text is refused. This keeps a refusal apart from a
    // text that reads as zero.
    void number_text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("expected");

        const std::optional<double> none;
        QTest::newRow("integer") << "42" << std::optional<double>(42.0);
        QTest::newRow("decimal") << "2.5" << std::optional<double>(2.5);
        QTest::newRow("blanks around") << " \t2.5 \n" << std::optional<double>(2.5);
        QTest::newRow("plus sign") << "+7" << std::optional<double>(7.0);
        QTest::newRow("minus sign") << "-0.125" << std::optional<double>(-0.125);
        QTest::newRow("trailing point") << "5." << std::optional<double>(5.0);
        QTest::newRow("leading point") << ".5" << std::optional<double>(0.5);
        QTest::newRow("exponent") << "1e3" << std::optional<double>(1000.0);
        QTest::newRow("upper exponent, sign") << "2.5E-2" << std::optional<double>(0.025);
        QTest::newRow("exponent after point") << "1.e2" << std::optional<double>(100.0);
        // Underscores are taken between two digits, before and after the point alike: 1_000.000_5
        // reads as 1000.0005. The rows further down refuse them doubled, at either end or beside
        // the point.
        QTest::newRow("underscores") << "1_000.000_5" << std::optional<double>(1000.0005);
        QTest::newRow("underscore in exponent") << "1e1_0" << std::optional<double>(1e10);
        QTest::newRow("inf") << "inf" << std::optional<double>(INF);
        QTest::newRow("Infinity, negative") << "-Infinity" << std::optional<double>(-INF);
        // Too large a number is not an error: it reads as infinity with the sign of the text.
        QTest::newRow("overflow") << "1e999" << std::optional<double>(INF);
        // The exponent has twelve digits and does not fit a 32-bit integer, so it must not wrap
        // round to a small or negative one.
        QTest::newRow("negative overflow") << "-123456789e999999999999" << std::optional<double>(-INF);
        // Too small a number reads as zero and still counts as a number, not as a refusal.
        QTest::newRow("underflow") << "1e-999" << std::optional<double>(0.0);
        // The value lies below the smallest normal double, about 2.2e-308, but is not zero. A
        // result flushed to zero fails the comparison.
        QTest::newRow("subnormal") << "1e-310" << std::optional<double>(1e-310);

        QTest::newRow("empty") << "" << none;
        QTest::newRow("blank") << "   " << none;
        QTest::newRow("word") << "abc" << none;
        // A comma is no decimal separator here, so 1,5 is refused instead of being read as 1.5 or
        // 15.
        QTest::newRow("comma") << "1,5" << none;
        QTest::newRow("sign alone") << "-" << none;
        QTest::newRow("point alone") << "." << none;
        QTest::newRow("two signs") << "--1" << none;
        QTest::newRow("two points") << "1.2.3" << none;
        QTest::newRow("exponent without digits") << "1e" << none;
        QTest::newRow("exponent alone") << "e5" << none;
        QTest::newRow("double underscore") << "1__0" << none;
        QTest::newRow("leading underscore") << "_1" << none;
        QTest::newRow("trailing underscore") << "1_" << none;
        QTest::newRow("underscore at point") << "1_.5" << none;
        QTest::newRow("hexadecimal") << "0x10" << none;
        QTest::newRow("infin") << "infin" << none;
        QTest::newRow("blank inside") << "1 000" << none;
        // U+0661 is the Arabic-Indic digit one. Unicode counts it as a decimal digit, yet only
        // ASCII digits are expected to pass.
        QTest::newRow("non-ASCII digit") << QString::fromUtf8("\u0661") << none;
    }

    // Whether there is a value is compared first, so the dereferences below happen only when both
    // sides hold one.
    void number_text()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, expected);
        const auto value = parse_number_text(text);
        QCOMPARE(value.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(*value, *expected);
            // QCOMPARE has 0.0 equal to -0.0, so the sign is compared on its own. In the underflow
            // row it demands a positive zero.
            QCOMPARE(std::signbit(*value), std::signbit(*expected));
        }
    }

    void nan_texts()
    {
        for (const char *text : {"nan", "NaN", " -nAn ", "+NAN"}) {
            const auto value = parse_number_text(QLatin1String(text));
            // The test for a value comes first, since dereferencing an empty optional is
            // undefined. The text is passed on as the message, to tell which spelling failed.
            QVERIFY2(value && std::isnan(*value), text);
        }
    }

    void coordinate_texts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << 3.0 << "3.000";
        QTest::newRow("rounded") << 1.23456 << "1.235";
        // 0.0625 is exact in binary and lies halfway between 0.062 and 0.063. The tie goes to the
        // even last digit, 2, where rounding half up would give 0.063.
        QTest::newRow("binary tie to even") << 0.0625 << "0.062";
        // The sign of a negative zero stays in the text.
        QTest::newRow("negative zero") << -0.0 << "-0.000";
        // Large values are written with all their digits and never switch to an exponent.
        QTest::newRow("large") << 1e20 << "100000000000000000000.000";
        QTest::newRow("inf") << INF << "inf";
        QTest::newRow("-inf") << -INF << "-inf";
        QTest::newRow("nan") << NAN_VALUE << "nan";
        // Unlike infinity, NaN loses its sign in the text.
        QTest::newRow("negative nan") << -NAN_VALUE << "nan";
    }

    void coordinate_texts()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(coordinate_text(value), expected);
    }

    void forms()
    {
        QCOMPARE(form_of(ShapeType::RECTANGLE), FigureForm::RECTANGLE);
        QCOMPARE(form_of(ShapeType::CIRCLE), FigureForm::CIRCLE);
        QCOMPARE(form_of(ShapeType::LINE), FigureForm::LINE);
        QCOMPARE(form_of(ShapeType::ARC), FigureForm::ARC);
        QCOMPARE(form_of(ShapeType::UNION), FigureForm::BOOLEAN);
        QCOMPARE(form_of(ShapeType::SUBTRACTION), FigureForm::BOOLEAN);
        QCOMPARE(form_of(ShapeType::SKETCH_POLYLINE), FigureForm::POLYLINE);
        // Only SKETCH_POLYLINE has the polyline form. The plain POLYLINE has none, which is why
        // refusals() can use it as a kind that ignores the keys.
        QCOMPARE(form_of(ShapeType::POLYLINE), FigureForm::NONE);
        QCOMPARE(form_of(ShapeType::BOX), FigureForm::NONE);
        // A missing type is valid input and has no form.
        QCOMPARE(form_of(std::nullopt), FigureForm::NONE);
    }

    void polyline_point_texts()
    {
        // The same kind of point comes in three shapes: a variant list mixing int and double, a
        // QPointF and a typed list of doubles. In the last one C++ turns true into 1.0 before the
        // reader sees it, and 0.0004 shows as 0.000.
        const QVariantMap props{
            {"points_uv",
             QVariantList{QVariantList{1, 2.5}, QVariant::fromValue(QPointF(-3, 4)),
                          QVariant::fromValue(QList<double>{true, 0.0004})}},
        };
        const FigureValues values = read_figure_values(ShapeType::SKETCH_POLYLINE, props);
        const QList<std::pair<QString, QString>> expected{{"1.000", "2.500"}, {"-3.000", "4.000"}, {"1.000", "0.000"}};
        QCOMPARE(values.point_texts, expected);
    }

    // Every failure names its key; the kind decides which keys are read at all.
    void refusals_data()
    {
        QTest::addColumn<ShapeType>("type");
        QTest::addColumn<QVariantMap>("props");
        QTest::addColumn<QString>("key");

        QTest::newRow("number given as none")
            << ShapeType::RECTANGLE << QVariantMap{{"width", QVariant()}} << "'width'";
        QTest::newRow("number given as a word") << ShapeType::CIRCLE << QVariantMap{{"local_v", "abc"}} << "'local_v'";
        QTest::newRow("number given as a list")
            << ShapeType::CIRCLE << QVariantMap{{"radius", QVariantList{1}}} << "'radius'";
        // A QVariantMap is ordered by key, so height comes before local_u. The error must name
        // local_u, so the order of reading must not be taken from the map.
        QTest::newRow("first failing key")
            << ShapeType::RECTANGLE << QVariantMap{{"height", "x"}, {"local_u", QVariant()}} << "'local_u'";
        QTest::newRow("point of one item") << ShapeType::LINE << QVariantMap{{"p1", QVariantList{1}}} << "'p1'";
        // The text has two characters, but it must not pass for a pair of coordinates.
        QTest::newRow("point given as text") << ShapeType::LINE << QVariantMap{{"p2", "12"}} << "'p2'";
        QTest::newRow("point with a word") << ShapeType::ARC << QVariantMap{{"mid", QVariantList{1, "x"}}} << "'mid'";
        QTest::newRow("point given as a map")
            << ShapeType::ARC << QVariantMap{{"end", QVariantMap{{"x", 1}}}} << "'end'";
        QTest::newRow("points not a sequence")
            << ShapeType::SKETCH_POLYLINE << QVariantMap{{"points_uv", 5}} << "'points_uv'";
        // Entries are counted from zero. The first point is good, so the error has to name entry
        // 1.
        QTest::newRow("point of three coordinates")
            << ShapeType::SKETCH_POLYLINE
            << QVariantMap{{"points_uv", QVariantList{QVariantList{0, 0}, QVariantList{1, 2, 3}}}} << "entry 1";
        // QVariant could convert the text "1" to a number, but a coordinate given as text is
        // refused all the same.
        QTest::newRow("coordinate given as text")
            << ShapeType::SKETCH_POLYLINE << QVariantMap{{"points_uv", QVariantList{QVariantList{"1", 2}}}}
            << "entry 0";
        QTest::newRow("entry not a sequence")
            << ShapeType::SKETCH_POLYLINE << QVariantMap{{"points_uv", QVariantList{7}}} << "entry 0";
    }

    void refusals()
    {
        QFETCH(ShapeType, type);
        QFETCH(QVariantMap, props);
        QFETCH(QString, key);
        try {
            read_figure_values(type, props);
            // Reached only when the call above returned. An exception of another type is not
            // caught below and fails the test as well.
            QFAIL("no error");
        } catch (const std::invalid_argument &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(key), error.what());
        }
        // A kind that does not read those keys takes the same dictionary.
        read_figure_values(ShapeType::POLYLINE, props);
    }
};

// These tests need no widget, so a QCoreApplication without a GUI is enough. The moc file is
// included below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestFigureInspectorValues)
#include "test_figure_inspector_values.moc"
