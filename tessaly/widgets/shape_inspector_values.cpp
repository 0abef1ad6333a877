// Reading shape property dictionaries and formatting the inspector's texts.
#include <tessaly/widgets/shape_inspector_p.h>

#include <ormund/models/property_dicts.h>
#include <ormund/support/whole_units.h>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

// Turns loosely typed property dictionaries into a ShapeLoad and formats the texts and colours
// that the inspector shows. read_shape_dict() picks the path for the shape type and passes one
// Reader through it. The Reader answers an unusable value with a fallback and remembers the first
// error, so read_general() and read_plane() run to the end without checking anything. Only then
// does read_shape_dict() look at the error and discard the whole result if there is one. New
// reading code must therefore report through Reader::fail(), or its bad values will pass as
// defaults.
Q_LOGGING_CATEGORY(lcShapeInspector, "tessaly.widgets.shape_inspector")

namespace tessaly::shape_inspector {
namespace {

// Clamping comes before the cast because converting a double outside the int range is undefined.
// Both int limits are exact as doubles, so 3e9 becomes 2147483647. The value must not be NaN,
// which clamp would not catch.
int bounded_int(double value)
{
    return static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// Reads one dictionary; remembers the first value it cannot use.
class Reader
{
public:
    explicit Reader(const QVariantMap &props)
        : _props(props)
    {
    }

    const QString &error() const { return _error; }

    // A missing key and an unusable value both return the fallback, but only the latter records an
    // error and so makes the load fail.
    double number(const QString &key, double fallback)
    {
        const auto it = _props.constFind(key);
        if (it == _props.cend())
            return fallback;
        const std::optional<double> number = read_number(*it);
        if (!number)
            return fail(key, QStringLiteral("is not a finite number"), fallback);
        return *number;
    }

    // Text and numbers follow different rules: the text " 4 " gives 4 and the text "2.7" is an
    // error, while the number 2.7 is cut to 2. A missing key means one copy.
    int count(const QString &key)
    {
        const auto it = _props.constFind(key);
        if (it == _props.cend())
            return 1;
        if (it->typeId() == QMetaType::QString) {
            bool ok = false;
            const qlonglong whole = it->toString().trimmed().toLongLong(&ok);
            if (!ok)
                return fail(key, QStringLiteral("is not a whole number"), 1);
            // Whole text beyond the int range is bounded, so "3000000000" gives 2147483647. Text
            // too long for a qlonglong has already failed above.
            return bounded_int(static_cast<double>(whole));
        }
        const std::optional<double> number = ormund::finite_number(*it);
        if (!number)
            return fail(key, QStringLiteral("is not a finite number"), 1);
        return bounded_int(std::trunc(*number));
    }

    // None when the value is present but no dictionary.
    std::optional<ormund::Vec3> xyz(const QString &key)
    {
        const auto it = _props.constFind(key);
        if (it == _props.cend())
            return ormund::Vec3{};
        // No error is recorded here, so the load still succeeds. That differs from a missing key,
        // which gives a default Vec3 that is written to the boxes.
        if (it->typeId() != QMetaType::QVariantMap && it->typeId() != QMetaType::QVariantHash)
            return std::nullopt;
        const QVariantMap components = it->toMap();
        ormund::Vec3 result;
        double *targets[] = {&result.x, &result.y, &result.z};
        const char *names[] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i) {
            const QString name = QString::fromLatin1(names[i]);
            const auto c = components.constFind(name);
            // An absent component keeps its default, so a dictionary may name just one axis.
            if (c == components.cend())
                continue;
            const std::optional<double> number = ormund::finite_number(*c);
            // The error names the component by its path, for example "translation.x". The partly
            // filled result returned with it is dropped later by read_shape_dict().
            if (!number)
                return fail(key + QLatin1Char('.') + name, QStringLiteral("is not a finite number"), result);
            *targets[i] = *number;
        }
        return result;
    }

    // One bad item empties the whole list instead of being skipped. Otherwise the order and any
    // duplicates stay as they are in the dictionary.
    QList<int> indices(const QString &key)
    {
        const auto it = _props.constFind(key);
        if (it == _props.cend())
            return {};
        const std::optional<QVariantList> items = ormund::sequence_items(*it);
        if (!items)
            return fail(key, QStringLiteral("is not a list"), QList<int>());
        QList<int> result;
        for (qsizetype i = 0; i < items->size(); ++i) {
            const std::optional<int> index = ormund::index_value(items->at(i));
            if (!index)
                return fail(key, QStringLiteral("item %1 is not a whole number").arg(i), QList<int>());
            result.append(*index);
        }
        return result;
    }

    QList<ormund::Vec3> points(const QString &key)
    {
        const auto it = _props.constFind(key);
        if (it == _props.cend())
            return {};
        const std::optional<QVariantList> items = ormund::sequence_items(*it);
        if (!items)
            return fail(key, QStringLiteral("is not a list"), QList<ormund::Vec3>());
        QList<ormund::Vec3> result;
        for (qsizetype i = 0; i < items->size(); ++i) {
            const std::optional<QVariantList> point = ormund::sequence_items(items->at(i));
            std::optional<double> x, y, z;
            // Entries after the third are ignored, so [1, 2, 3, 4] reads as (1, 2, 3). A shorter
            // item or one that is no list leaves x, y and z empty and is reported by the same
            // check as a bad number. Item numbers in the message start at 0.
            if (point && point->size() >= 3) {
                x = read_number(point->at(0));
                y = read_number(point->at(1));
                z = read_number(point->at(2));
            }
            if (!x || !y || !z)
                return fail(key, QStringLiteral("item %1 is not a point of three finite numbers").arg(i),
                            QList<ormund::Vec3>());
            result.append({*x, *y, *z});
        }
        return result;
    }

    bool truth(const QString &key, bool fallback) const
    {
        const auto it = _props.constFind(key);
        return it == _props.cend() ? fallback : truth_value(*it);
    }

    // A present value that QVariant cannot turn into text gives an empty string, not the fallback,
    // and records no error.
    QString text(const QString &key, const QString &fallback) const
    {
        const auto it = _props.constFind(key);
        return it == _props.cend() ? fallback : it->toString();
    }

private:
    // Keeps the first message only, so the log names the earliest problem in reading order. The
    // type of the fallback sets the return type, which is why callers pass a typed empty list.
    template<typename T>
    T fail(const QString &key, const QString &what, T fallback)
    {
        if (_error.isEmpty())
            _error = QStringLiteral("\"%1\" %2").arg(key, what);
        return fallback;
    }

    // Held by reference: the dictionary must outlive the Reader.
    const QVariantMap &_props;
    QString _error;
};

// Reads every general key whatever the shape type, so a sphere with an unusable "width" is refused
// although it shows no width row. Sizes are appended in size_parameter_names() order, which
// _load_properties() relies on.
GeneralLoad read_general(Reader &reader)
{
    GeneralLoad load;
    for (const QString &name : size_parameter_names())
        load.sizes.append(reader.number(name, 1.0));
    const char *axes[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i)
        load.counts[i] = reader.count(QStringLiteral("count_") + QLatin1String(axes[i]));
    for (int i = 0; i < 3; ++i)
        load.spacings[i] = reader.number(QStringLiteral("spacing_") + QLatin1String(axes[i]), 100.0);
    load.translation = reader.xyz(QStringLiteral("translation"));
    load.rotation = reader.xyz(QStringLiteral("rotation"));
    load.remove_internal_edges = reader.truth(QStringLiteral("remove_internal_edges"), true);
    load.edge_indices = reader.indices(QStringLiteral("edge_indices"));
    load.vertex_indices = reader.indices(QStringLiteral("vertex_indices"));
    return load;
}

PlaneLoad read_plane(Reader &reader, const QVariant &source)
{
    static const QHash<QString, QString> standard_names{
        {QStringLiteral("xz"), QStringLiteral("Top (XZ)")},
        {QStringLiteral("xy"), QStringLiteral("Front (XY)")},
        {QStringLiteral("yz"), QStringLiteral("Right (YZ)")},
    };
    PlaneLoad load;
    // Any source other than the text "standard" is described as a face, including a value that is
    // not text.
    if (source.typeId() == QMetaType::QString && source.toString() == QLatin1String("standard")) {
        const QString plane = reader.text(QStringLiteral("standard_plane"), QStringLiteral("xy"));
        // An unknown plane name is shown as it stands: "xz" gives "Top (XZ)", while "ab" stays
        // "ab".
        load.source_text = QStringLiteral("Standard — ") + standard_names.value(plane, plane);
    } else {
        load.source_text = QStringLiteral("From face: ") + reader.text(QStringLiteral("source_face_id"), QString());
    }
    const double nx = reader.number(QStringLiteral("normal_x"), 0.0);
    const double ny = reader.number(QStringLiteral("normal_y"), 0.0);
    // With no normal keys the normal is (0, 0, 1), which agrees with the default plane "xy".
    const double nz = reader.number(QStringLiteral("normal_z"), 1.0);
    const double ox = reader.number(QStringLiteral("origin_x"), 0.0);
    const double oy = reader.number(QStringLiteral("origin_y"), 0.0);
    const double oz = reader.number(QStringLiteral("origin_z"), 0.0);
    load.normal_text = fixed3_triple(nx, ny, nz);
    load.origin_text = fixed3_triple(ox, oy, oz);
    return load;
}

} // namespace

std::optional<double> read_number(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return ormund::finite_number(value);
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// The tests run from specific to general, and a value that none of them recognises counts as true.
// Text is judged by emptiness alone, so the text "false" is true.
bool truth_value(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (const std::optional<double> number = ormund::finite_number(value))
        return *number != 0.0;
    if (value.typeId() == QMetaType::QString)
        return !value.toString().isEmpty();
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash)
        return !value.toMap().isEmpty();
    if (const std::optional<QVariantList> items = ormund::sequence_items(value))
        return !items->isEmpty();
    return true;
}

std::optional<int> color_channel(double component)
{
    const double scaled = component * 255.0;
    // The limits lie one beyond the int range because the cast drops the fraction: 2147483647.5
    // still fits as 2147483647, but 2147483648 does not. The test must come before the cast, which
    // is undefined for values out of range.
    if (!std::isfinite(scaled) || scaled <= static_cast<double>(std::numeric_limits<int>::min()) - 1.0
        || scaled >= static_cast<double>(std::numeric_limits<int>::max()) + 1.0)
        return std::nullopt;
    return static_cast<int>(scaled);
}

std::optional<QString> swatch_style_sheet(const ormund::Color &color)
{
    const std::optional<int> r = color_channel(color.r);
    const std::optional<int> g = color_channel(color.g);
    const std::optional<int> b = color_channel(color.b);
    // One refused channel refuses the whole colour. set_shape() uses this result to validate a
    // colour before it changes anything.
    if (!r || !g || !b)
        return std::nullopt;
    return QStringLiteral("background-color: rgb(%1,%2,%3); border: 1px solid #888;").arg(*r).arg(*g).arg(*b);
}

QString index_list_text(QList<int> indices, const QString &prefix, const QString &empty_text)
{
    if (indices.isEmpty())
        return empty_text;
    // The list was taken by value, so sorting leaves the caller's order untouched. Indices 7, 2, 5
    // with the prefix "Edges: " give "Edges: 2, 5, 7".
    std::sort(indices.begin(), indices.end());
    QStringList texts;
    for (int index : indices)
        texts.append(QString::number(index));
    return prefix + texts.join(QStringLiteral(", "));
}

QString fixed3_triple(double x, double y, double z)
{
    return QStringLiteral("(%1, %2, %3)")
        .arg(ormund::fixed_point(x, 3), ormund::fixed_point(y, 3), ormund::fixed_point(z, 3));
}

// The order is a contract, since loaded sizes are matched to spin boxes by index. Inserting or
// moving a name shifts every later value unless the boxes are created in the same order.
const QStringList &size_parameter_names()
{
    static const QStringList names{
        QStringLiteral("width"),         QStringLiteral("height"),        QStringLiteral("depth"),
        QStringLiteral("radius"),        QStringLiteral("base_radius"),   QStringLiteral("top_radius"),
        QStringLiteral("length"),        QStringLiteral("major_radius"),  QStringLiteral("minor_radius"),
        QStringLiteral("fillet_radius"), QStringLiteral("corner_radius"),
    };
    return names;
}

// Every name returned must also be in size_parameter_names(), or no value is read for it. The
// orders can differ: a cone lists its height last, whereas that list has it before the radii.
QStringList size_rows_for(ormund::ShapeType type)
{
    using ormund::ShapeType;
    switch (type) {
    case ShapeType::BOX:
        return {QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("depth")};
    case ShapeType::SPHERE:
    case ShapeType::CIRCLE:
        return {QStringLiteral("radius")};
    case ShapeType::CYLINDER:
        return {QStringLiteral("radius"), QStringLiteral("height")};
    case ShapeType::CONE:
        return {QStringLiteral("base_radius"), QStringLiteral("top_radius"), QStringLiteral("height")};
    case ShapeType::TORUS:
        return {QStringLiteral("major_radius"), QStringLiteral("minor_radius")};
    case ShapeType::RECTANGLE:
        return {QStringLiteral("width"), QStringLiteral("height")};
    case ShapeType::FILLET:
        return {QStringLiteral("fillet_radius")};
    case ShapeType::CORNER_ROUND:
    case ShapeType::POLYLINE_ROUND:
        return {QStringLiteral("corner_radius")};
    case ShapeType::EXTRUDE:
        return {QStringLiteral("depth")};
    default:
        return {};
    }
}

std::optional<ShapeLoad> read_shape_dict(ormund::ShapeType type, const QVariantMap &props, QString *error)
{
    Reader reader(props);
    ShapeLoad load;
    bool general = true;
    if (type == ormund::ShapeType::PLANE) {
        // A plane without a source is treated as a standard one.
        const QVariant source = props.value(QStringLiteral("source"), QStringLiteral("standard"));
        load.plane_source = source.toString();
        // Only the exact text "custom" sends a plane on to the general keys; in every other case
        // the plane keys are read and general is switched off.
        if (source.typeId() != QMetaType::QString || source.toString() != QLatin1String("custom")) {
            load.plane = read_plane(reader, source);
            general = false;
        }
    } else if (type == ormund::ShapeType::POLYLINE) {
        PolylineLoad polyline;
        polyline.closed = reader.truth(QStringLiteral("closed"), false);
        polyline.points = reader.points(QStringLiteral("points"));
        load.polyline = polyline;
        general = false;
    }
    if (general)
        load.general = read_general(reader);
    // Checked once, after the whole path has been read, so a caller gets either a complete
    // ShapeLoad or none. The error pointer may be null, and on success its target is not written.
    if (!reader.error().isEmpty()) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    return load;
}

} // namespace tessaly::shape_inspector
