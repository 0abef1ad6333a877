// Number texts and the conversion of a figure property dictionary into page values.

#include <tessaly/widgets/figure_inspector_p.h>

#include <ormund/support/whole_units.h>

#include <QMetaType>
#include <QPoint>
#include <QTableWidgetItem>
#include <QVariantList>

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace tessaly::figure_inspector {
namespace {

// Compares against ASCII directly, so the result depends neither on the locale nor on the sign of
// char, as std::isdigit would.
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads digits with single underscores between two digits from text[pos], appending the
// digits to out. Returns the position after them, or none when no digit is there or an
// underscore is not between two digits.
std::optional<std::size_t> read_digits(const std::string &text, std::size_t pos, std::string &out)
{
    if (pos >= text.size() || !is_digit(text[pos]))
        return std::nullopt;
    // A stray underscore ends the read instead of failing it: "1_000" gives "1000" and position 5,
    // but "1__2" gives "1" and position 1, and the caller's check for leftover text then turns it
    // down.
    while (pos < text.size()) {
        if (is_digit(text[pos])) {
            out += text[pos++];
        } else if (text[pos] == '_' && pos + 1 < text.size() && is_digit(text[pos + 1])) {
            ++pos;
        } else {
            break;
        }
    }
    return pos;
}

// Decimal exponent of the leading digit of integer_digits.fraction_digits, or none when
// every digit is zero.
std::optional<long long> leading_exponent(const std::string &integer_digits, const std::string &fraction_digits)
{
    // Leading zeros do not count. "0012" has its first nonzero digit at index 2 of 4, so the
    // exponent is 4 - 2 - 1 = 1; for "0" and "005" the fraction index 2 gives -3.
    const auto first = integer_digits.find_first_not_of('0');
    if (first != std::string::npos)
        return static_cast<long long>(integer_digits.size() - first) - 1;
    const auto first_fraction = fraction_digits.find_first_not_of('0');
    if (first_fraction != std::string::npos)
        return -static_cast<long long>(first_fraction) - 1;
    return std::nullopt;
}

// The exponent digits as a number, saturated far beyond any double's range.
long long saturated_exponent(const std::string &digits)
{
    // Stopping here keeps value * 10 + 9 well inside a long long however many digits are given,
    // and leaves room for the caller to add the leading exponent.
    constexpr long long LIMIT = 1000000000LL;
    long long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > LIMIT)
            return LIMIT;
    }
    return value;
}

// Splits the text into integer, fraction and exponent digits, then hands a cleaned copy to
// std::from_chars, which knows no underscores. "1_0.5E+3" becomes "10.5e3" and gives 10500.
std::optional<double> parse_unsigned_decimal(const std::string &text)
{
    std::string integer_digits;
    std::string fraction_digits;
    std::size_t pos = 0;
    // No integer digits is no error yet, since ".5" is accepted, as is "5."; the check after the
    // fraction refuses only a text that has neither part.
    if (auto after = read_digits(text, pos, integer_digits))
        pos = *after;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        if (auto after = read_digits(text, pos, fraction_digits))
            pos = *after;
    }
    if (integer_digits.empty() && fraction_digits.empty())
        return std::nullopt;

    std::string exponent_digits;
    bool negative_exponent = false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            negative_exponent = text[pos++] == '-';
        // Once an exponent mark is read, a digit must follow: "1e" and "1e+" are refused rather
        // than read as 1.
        auto after = read_digits(text, pos, exponent_digits);
        if (!after)
            return std::nullopt;
        pos = *after;
    }
    // The whole text has to be used up, so "12 mm" and "1,5" give none instead of their leading
    // number.
    if (pos != text.size())
        return std::nullopt;

    std::string plain = integer_digits.empty() ? std::string("0") : integer_digits;
    if (!fraction_digits.empty())
        plain += '.' + fraction_digits;
    if (!exponent_digits.empty())
        plain += (negative_exponent ? "e-" : "e") + exponent_digits;

    double value = 0.0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // from_chars reports overflow and underflow with the same error and leaves value unchanged, so
    // the decimal exponent tells them apart. "1e400" has 0 + 400 and becomes infinity;
    // "0.001e-400" has -3 - 400 and becomes 0.0.
    if (error == std::errc::result_out_of_range) {
        // Beyond the range of a double: an overflow is an infinity, an underflow zero.
        const auto leading = leading_exponent(integer_digits, fraction_digits);
        long long exponent = saturated_exponent(exponent_digits);
        if (negative_exponent)
            exponent = -exponent;
        return leading && *leading + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (error != std::errc() || end != plain.data() + plain.size())
        return std::nullopt;
    return value;
}

// The lowered copy serves only to match the words in any case; the decimal parser gets the
// original text and handles both "e" and "E" itself. A sign has been taken off by
// parse_number_text.
std::optional<double> parse_unsigned(const std::string &text)
{
    std::string lower;
    for (char c : text)
        lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower == "inf" || lower == "infinity")
        return std::numeric_limits<double>::infinity();
    if (lower == "nan")
        return std::numeric_limits<double>::quiet_NaN();
    return parse_unsigned_decimal(text);
}

// Tests the stored type, not whether QVariant could convert it, so a text such as "5" is not
// numeric here. A bool is.
bool is_numeric_type(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A number, a bool (1.0 or 0.0) or a number text as a double; none for anything else.
std::optional<double> number_value(const QVariant &value)
{
    // Integers of 64 bits beyond 2^53 may be rounded here, as a double cannot hold each of them.
    if (is_numeric_type(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString)
        return parse_number_text(value.toString());
    return std::nullopt;
}

// The items of a sequence value: a QPointF or QPoint as its two coordinates, a list of
// any element type as its elements; none for texts, maps and every other value.
std::optional<QVariantList> sequence_items(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QPointF: {
        const QPointF point = value.toPointF();
        return QVariantList{point.x(), point.y()};
    }
    case QMetaType::QPoint: {
        const QPoint point = value.toPoint();
        return QVariantList{point.x(), point.y()};
    }
    // Texts are turned away before the general conversion test below, so they never count as
    // sequences whatever QVariant could make of them.
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return std::nullopt;
    default:
        break;
    }
    if (value.canConvert<QVariantList>())
        return value.toList();
    return std::nullopt;
}

// Truth value: false, none, numeric zero and empty texts, lists and maps are false.
bool truth_value(const QVariant &value)
{
    if (!value.isValid())
        return false;
    // Numbers compare with zero, so NaN is true. Texts count by emptiness alone: "0" and "false"
    // are both true.
    if (is_numeric_type(value))
        return value.toDouble() != 0.0;
    if (value.typeId() == QMetaType::QString)
        return !value.toString().isEmpty();
    if (value.typeId() == QMetaType::QByteArray)
        return !value.toByteArray().isEmpty();
    if (value.canConvert<QVariantMap>())
        return !value.toMap().isEmpty();
    if (auto items = sequence_items(value))
        return !items->isEmpty();
    return true;
}

// Being noreturn, it lets callers use an optional's value right after the check that calls it. The
// exception leaves read_figure_values, so its callers have to expect std::invalid_argument.
[[noreturn]] void refuse(const QString &message)
{
    throw std::invalid_argument(message.toStdString());
}

// Reads values by key from a dictionary, each missing key taking its default.
class Reader
{
public:
    // Only a reference to the dictionary is kept, so props must outlive the reader.
    explicit Reader(const QVariantMap &props)
        : _props(props)
    {
    }

    // The fallback stands in for a missing key only. A key that is present with an unusable value,
    // an invalid QVariant included, throws.
    double number(const char *key, double fallback) const
    {
        const auto it = _props.constFind(QLatin1String(key));
        if (it == _props.constEnd())
            return fallback;
        const auto value = number_value(*it);
        if (!value)
            refuse(QStringLiteral("'%1' is not a number").arg(QLatin1String(key)));
        return *value;
    }

    // Never throws. A key present with an invalid QVariant gives false, not the fallback.
    bool flag(const char *key, bool fallback) const
    {
        const auto it = _props.constFind(QLatin1String(key));
        return it == _props.constEnd() ? fallback : truth_value(*it);
    }

    QPointF point(const char *key, const QPointF &fallback) const
    {
        const auto it = _props.constFind(QLatin1String(key));
        if (it == _props.constEnd())
            return fallback;
        const auto items = sequence_items(*it);
        std::optional<double> u;
        std::optional<double> v;
        // Items beyond the second are ignored and number texts are accepted, so the list ("1.5",
        // 2, 9) gives (1.5, 2). Anything shorter, or no sequence at all, leaves u and v empty for
        // the check below.
        if (items && items->size() >= 2) {
            u = number_value(items->at(0));
            v = number_value(items->at(1));
        }
        if (!u || !v)
            refuse(QStringLiteral("'%1' is not a point of two numbers").arg(QLatin1String(key)));
        return {*u, *v};
    }

    QList<std::pair<QString, QString>> point_texts(const char *key) const
    {
        QList<std::pair<QString, QString>> texts;
        const auto it = _props.constFind(QLatin1String(key));
        if (it == _props.constEnd())
            return texts;
        const auto entries = sequence_items(*it);
        if (!entries)
            refuse(QStringLiteral("'%1' is not a list of points").arg(QLatin1String(key)));
        for (qsizetype i = 0; i < entries->size(); ++i) {
            const auto items = sequence_items(entries->at(i));
            // Stricter than point(): exactly two items, and no number texts. One bad entry refuses
            // the whole list, named by its index counted from 0.
            if (!items || items->size() != 2 || !is_numeric_type(items->at(0)) || !is_numeric_type(items->at(1)))
                refuse(QStringLiteral("entry %1 of '%2' is not a pair of numbers").arg(i).arg(QLatin1String(key)));
            texts.append({coordinate_text(items->at(0).toDouble()), coordinate_text(items->at(1).toDouble())});
        }
        return texts;
    }

private:
    const QVariantMap &_props;
};

} // namespace

// Takes surrounding whitespace and at most one sign off before parsing. "-5" gives -5, while
// "--5", "- 5" and an empty text give none.
std::optional<double> parse_number_text(const QString &text)
{
    const QString trimmed = text.trimmed();
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(trimmed.size()));
    for (const QChar c : trimmed) {
        // Characters outside ASCII are refused before the cast to char could cut them down to some
        // other character.
        if (c.unicode() > 0x7f)
            return std::nullopt;
        ascii += static_cast<char>(c.unicode());
    }
    bool negative = false;
    std::size_t pos = 0;
    if (!ascii.empty() && (ascii[0] == '+' || ascii[0] == '-')) {
        negative = ascii[0] == '-';
        pos = 1;
    }
    const auto value = parse_unsigned(ascii.substr(pos));
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

// NaN gets a fixed text that parse_number_text reads back as NaN; other values are formatted by
// fixed_point.
QString coordinate_text(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    return ormund::fixed_point(value, 3);
}

// Both reading the dictionary and collecting from the widgets choose their form here, so a new
// shape type needs its case here and a branch in each of those switches. Types not listed get
// NONE.
FigureForm form_of(std::optional<ormund::ShapeType> shape_type)
{
    if (!shape_type)
        return FigureForm::NONE;
    switch (*shape_type) {
    case ormund::ShapeType::RECTANGLE:
        return FigureForm::RECTANGLE;
    case ormund::ShapeType::CIRCLE:
        return FigureForm::CIRCLE;
    case ormund::ShapeType::LINE:
        return FigureForm::LINE;
    case ormund::ShapeType::ARC:
        return FigureForm::ARC;
    case ormund::ShapeType::UNION:
    case ormund::ShapeType::SUBTRACTION:
        return FigureForm::BOOLEAN;
    case ormund::ShapeType::SKETCH_POLYLINE:
        return FigureForm::POLYLINE;
    default:
        return FigureForm::NONE;
    }
}

// Converts everything before a widget is touched, so a bad entry throws with the pages unchanged.
// Missing keys take the defaults here: an empty dictionary for a rectangle gives a filled 60 by 40
// at (0, 0). Fields of other forms keep their initial values.
FigureValues read_figure_values(std::optional<ormund::ShapeType> shape_type, const QVariantMap &props)
{
    const Reader read(props);
    FigureValues values;
    values.form = form_of(shape_type);
    switch (values.form) {
    case FigureForm::RECTANGLE:
        values.local_u = read.number("local_u", 0.0);
        values.local_v = read.number("local_v", 0.0);
        values.width = read.number("width", 60.0);
        values.height = read.number("height", 40.0);
        values.filled = read.flag("filled", true);
        break;
    case FigureForm::CIRCLE:
        values.local_u = read.number("local_u", 0.0);
        values.local_v = read.number("local_v", 0.0);
        values.radius = read.number("radius", 30.0);
        values.filled = read.flag("filled", true);
        break;
    case FigureForm::LINE:
        values.p1 = read.point("p1", {0.0, 0.0});
        values.p2 = read.point("p2", {0.0, 100.0});
        break;
    case FigureForm::ARC:
        // The defaults make a half circle of radius 50 around the origin, from (-50, 0) through
        // (0, 50) to (50, 0).
        values.start = read.point("start", {-50.0, 0.0});
        values.mid = read.point("mid", {0.0, 50.0});
        values.end = read.point("end", {50.0, 0.0});
        break;
    case FigureForm::BOOLEAN:
        values.remove_internal_edges = read.flag("remove_internal_edges", true);
        break;
    case FigureForm::POLYLINE:
        values.point_texts = read.point_texts("points_uv");
        values.closed = read.flag("closed", false);
        values.filled = read.flag("filled", false);
        break;
    case FigureForm::NONE:
        break;
    }
    return values;
}

// The caller owns the new item until it gives it to a table. Its text is also stored under
// PREVIOUS_TEXT_ROLE, so a fresh cell starts with both equal.
QTableWidgetItem *make_point_cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setData(PREVIOUS_TEXT_ROLE, text);
    return item;
}

} // namespace tessaly::figure_inspector
