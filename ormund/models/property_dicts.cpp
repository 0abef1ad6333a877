/*
 * Turns a property dictionary into the typed record for a shape type, or into a message that says
 * why it was refused. The entry point builds one reader over the dictionary, lets a switch on the
 * type create the record and fill its fields, and then looks at the reader's error. The reader
 * keeps the first failure and hands out default values from then on, so the field code runs
 * straight through without checks of its own. The outcome therefore counts only once that error
 * has been examined. The exported value converters serve as the reader's conversion rules too.
 */
#include <ormund/models/property_dicts.h>

#include <QSequentialIterable>
#include <QVariantList>

#include <cmath>
#include <limits>
#include <optional>

namespace ormund {

std::optional<double> finite_number(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double: {
        const double number = value.toDouble();
        // Only the floating-point kinds can fail here, with NaN or an infinity; an integer is
        // finite once converted.
        if (std::isfinite(number))
            return number;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Works through a double, which holds each value of a 32-bit int exactly, so the comparisons lose
// nothing. For example 3.0 gives 3, 3.5 gives none because truncation changes it to 3, and
// 2147483648 gives none because it is one above the largest int.
std::optional<int> index_value(const QVariant &value)
{
    const std::optional<double> number = finite_number(value);
    // The order matters: the empty case must be ruled out before the number is dereferenced, and
    // the range must be checked before the cast below, since converting an out-of-range double to
    // int is undefined behaviour.
    if (!number || std::trunc(*number) != *number || *number < std::numeric_limits<int>::min()
        || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*number);
}

// Handles the types with a fixed meaning first and leaves the generic Qt iteration for last. The
// items come back unchecked; callers convert and count them.
std::optional<QVariantList> sequence_items(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantList:
        return value.toList();
    case QMetaType::QPointF: {
        const QPointF p = value.toPointF();
        return QVariantList{p.x(), p.y()};
    }
    // Returning here keeps texts and dictionaries away from the generic test below, so a text such
    // as "abc" cannot pass as a list of characters.
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return std::nullopt;
    default:
        break;
    }
    // Vec3 is a custom type whose id is assigned at run time, so it cannot be a case label and is
    // compared by its meta type.
    if (value.metaType() == QMetaType::fromType<Vec3>()) {
        const Vec3 p = value.value<Vec3>();
        return QVariantList{p.x, p.y, p.z};
    }
    if (!value.canConvert<QSequentialIterable>())
        return std::nullopt;
    QVariantList items;
    // The iterable walks the container held inside the variant, so it must not outlive it; the
    // items are copied into a list of their own for the caller.
    const QSequentialIterable iterable = value.value<QSequentialIterable>();
    for (const QVariant &item : iterable)
        items.append(item);
    return items;
}

namespace {

// Surplus items are ignored: the list [1, 2, 3] gives (1, 2), and a Vec3 likewise gives its x and
// y.
std::optional<QPointF> as_pair(const QVariant &value)
{
    const std::optional<QVariantList> items = sequence_items(value);
    // The size test protects the at() calls below, which require a valid index.
    if (!items || items->size() < 2)
        return std::nullopt;
    const std::optional<double> u = finite_number(items->at(0));
    const std::optional<double> v = finite_number(items->at(1));
    if (!u || !v)
        return std::nullopt;
    return QPointF(*u, *v);
}

// Follows the same steps as as_pair() with three coordinates. A QPointF is refused here because it
// unpacks to just two items.
std::optional<Vec3> as_point(const QVariant &value)
{
    const std::optional<QVariantList> items = sequence_items(value);
    if (!items || items->size() < 3)
        return std::nullopt;
    const std::optional<double> x = finite_number(items->at(0));
    const std::optional<double> y = finite_number(items->at(1));
    const std::optional<double> z = finite_number(items->at(2));
    if (!x || !y || !z)
        return std::nullopt;
    return Vec3{*x, *y, *z};
}

// Reads the fields of one record from a dictionary; remembers the first failure, after
// which every read returns a default value that the caller throws away.
class DictReader
{
public:
    explicit DictReader(const QVariantMap &dict)
        : _dict(dict)
    {
    }

    // An empty string stands for success, so a failure must always leave a non-empty message.
    const QString &error() const { return _error; }

    double number(const QString &key)
    {
        return converted<double>(key, finite_number, QStringLiteral("must be a finite number"));
    }

    // Tests the stored type, so the number 1 or the text "true" is refused even though QVariant
    // could convert it to a boolean.
    bool flag(const QString &key)
    {
        return converted<bool>(
            key,
            [](const QVariant &v) {
                return v.typeId() == QMetaType::Bool ? std::optional<bool>(v.toBool()) : std::nullopt;
            },
            QStringLiteral("must be true or false"));
    }

    // Looks at the type and not the content, so an empty text is accepted. A plane record needs
    // this, as its source_face_id is empty by default.
    QString text(const QString &key)
    {
        return converted<QString>(
            key,
            [](const QVariant &v) {
                return v.typeId() == QMetaType::QString ? std::optional<QString>(v.toString()) : std::nullopt;
            },
            QStringLiteral("must be a text"));
    }

    /// A text that may be absent or null (none); present, it must be a text.
    std::optional<QString> optional_text(const QString &key)
    {
        // Looks the key up directly instead of through take(), which would record a missing key as
        // a failure.
        const QVariant value = _dict.value(key);
        if (!value.isValid() || value.isNull())
            return std::nullopt;
        // A value of the wrong type makes text() record the failure and return an empty text; the
        // optional is then filled, but the recorded error gets the whole record discarded.
        return text(key);
    }

    QPointF pair(const QString &key)
    {
        return converted<QPointF>(key, as_pair, QStringLiteral("must be a pair of finite numbers"));
    }

    // Reads the nested dictionary with a second reader, so the coordinates follow the same rules
    // as top-level numbers and the message can name both keys.
    Vec3 xyz(const QString &key)
    {
        const std::optional<QVariant> value = take(key);
        if (!value)
            return {};
        // Checked before toMap(), which turns an unrelated value into an empty map; a plain number
        // would otherwise be reported as a missing x.
        if (value->typeId() != QMetaType::QVariantMap && value->typeId() != QMetaType::QVariantHash) {
            fail(key, QStringLiteral("must be a dictionary of x, y and z"));
            return {};
        }
        DictReader inner(value->toMap());
        // Braced initialisation evaluates left to right, so x is read first and the error names
        // the first bad coordinate in x, y, z order.
        const Vec3 result{inner.number(QStringLiteral("x")), inner.number(QStringLiteral("y")),
                          inner.number(QStringLiteral("z"))};
        // Assigning directly overwrites nothing, because take() returned a value only while no
        // error was set. A bad y in translation reads: "translation": "y" must be a finite number.
        if (!inner.error().isEmpty())
            _error = QStringLiteral("\"%1\": %2").arg(key, inner.error());
        return result;
    }

    QList<QPointF> pairs(const QString &key)
    {
        return list<QPointF>(key, as_pair, QStringLiteral("a pair of finite numbers"));
    }

    QList<Vec3> points(const QString &key)
    {
        return list<Vec3>(key, as_point, QStringLiteral("a point of three finite numbers"));
    }

    QList<int> indices(const QString &key) { return list<int>(key, index_value, QStringLiteral("a whole number")); }

private:
    // The common gate of the conversions: after a failure it returns none without a lookup.
    // Callers need not tell this from a missing key, since the error is set in both cases.
    std::optional<QVariant> take(const QString &key)
    {
        if (!_error.isEmpty())
            return std::nullopt;
        const auto it = _dict.constFind(key);
        if (it == _dict.cend()) {
            fail(key, QStringLiteral("is missing"));
            return std::nullopt;
        }
        return *it;
    }

    // Keeps the first message and drops later ones. The second argument is the rest of a sentence
    // that starts with the quoted key, as in: "radius" is missing.
    void fail(const QString &key, const QString &what)
    {
        if (_error.isEmpty())
            _error = QStringLiteral("\"%1\" %2").arg(key, what);
    }

    // The converter is any callable that takes a QVariant and returns an optional T, with none
    // meaning refused. T must be default constructible, as T() is returned after a failure.
    template<typename T, typename Convert>
    T converted(const QString &key, Convert convert, const QString &what)
    {
        const std::optional<QVariant> value = take(key);
        if (!value)
            return T();
        const std::optional<T> result = convert(*value);
        // Tests whether there is a result, not what it holds, so a flag that was read as false
        // does not count as a failure.
        if (!result) {
            fail(key, what);
            return T();
        }
        return *result;
    }

    // Accepts whatever sequence_items() can unpack and converts it item by item. An empty sequence
    // is valid and gives an empty list with no error.
    template<typename T, typename Convert>
    QList<T> list(const QString &key, Convert convert, const QString &item_kind)
    {
        const std::optional<QVariant> value = take(key);
        if (!value)
            return {};
        const std::optional<QVariantList> items = sequence_items(*value);
        if (!items) {
            fail(key, QStringLiteral("must be a list"));
            return {};
        }
        QList<T> result;
        result.reserve(items->size());
        for (qsizetype i = 0; i < items->size(); ++i) {
            const std::optional<T> item = convert(items->at(i));
            if (!item) {
                // Positions count from 0: a bad second entry in points is reported as item 1. One
                // bad item discards the whole list.
                fail(key, QStringLiteral("item %1 must be %2").arg(i).arg(item_kind));
                return {};
            }
            result.append(*item);
        }
        return result;
    }

    // Held by value because the nested reader in xyz() is built from a temporary map; a reference
    // would dangle. QVariantMap shares its data implicitly, so the copy is cheap.
    const QVariantMap _dict;
    QString _error;
};

// Reads the placement before the caller reads its own fields, so with several bad keys a
// translation error is the one reported.
template<typename Record>
std::shared_ptr<Record> placed(DictReader &reader)
{
    auto record = std::make_shared<Record>();
    record->translation = reader.xyz(QStringLiteral("translation"));
    record->rotation = reader.xyz(QStringLiteral("rotation"));
    return record;
}

// Reads the one key that sketch records may lack; the caller's remaining fields are required.
template<typename Record>
std::shared_ptr<Record> sketch(DictReader &reader)
{
    auto record = std::make_shared<Record>();
    record->plane_id = reader.optional_text(QStringLiteral("plane_id"));
    return record;
}

// The record of @p type's kind, or null when the type has none; fields that fail to
// read leave the reader's error set.
ShapePropertiesPtr read_record(ShapeType type, DictReader &r)
{
    // There is no default label, so a compiler that checks enum switches can point out a ShapeType
    // that has no case. Fields are read even after a failure, which is harmless because the reader
    // then returns defaults.
    switch (type) {
    case ShapeType::BOX: {
        auto box = placed<BoxProperties>(r);
        box->width = r.number(QStringLiteral("width"));
        box->height = r.number(QStringLiteral("height"));
        box->depth = r.number(QStringLiteral("depth"));
        return box;
    }
    // Numbers are checked for kind and finiteness but not for range, so a radius of 0 or below is
    // read as it stands.
    case ShapeType::SPHERE: {
        auto sphere = placed<SphereProperties>(r);
        sphere->radius = r.number(QStringLiteral("radius"));
        return sphere;
    }
    case ShapeType::CYLINDER: {
        auto cylinder = placed<CylinderProperties>(r);
        cylinder->radius = r.number(QStringLiteral("radius"));
        cylinder->height = r.number(QStringLiteral("height"));
        return cylinder;
    }
    case ShapeType::CONE: {
        auto cone = placed<ConeProperties>(r);
        cone->base_radius = r.number(QStringLiteral("base_radius"));
        cone->top_radius = r.number(QStringLiteral("top_radius"));
        cone->height = r.number(QStringLiteral("height"));
        return cone;
    }
    case ShapeType::TORUS: {
        auto torus = placed<TorusProperties>(r);
        torus->major_radius = r.number(QStringLiteral("major_radius"));
        torus->minor_radius = r.number(QStringLiteral("minor_radius"));
        return torus;
    }
    case ShapeType::PLANE: {
        auto plane = std::make_shared<PlaneProperties>();
        plane->origin_x = r.number(QStringLiteral("origin_x"));
        plane->origin_y = r.number(QStringLiteral("origin_y"));
        plane->origin_z = r.number(QStringLiteral("origin_z"));
        plane->normal_x = r.number(QStringLiteral("normal_x"));
        plane->normal_y = r.number(QStringLiteral("normal_y"));
        plane->normal_z = r.number(QStringLiteral("normal_z"));
        plane->source = r.text(QStringLiteral("source"));
        plane->standard_plane = r.text(QStringLiteral("standard_plane"));
        plane->source_face_id = r.text(QStringLiteral("source_face_id"));
        return plane;
    }
    // Polylines carry no placement, so a translation or rotation key in the dictionary is ignored.
    case ShapeType::POLYLINE: {
        auto polyline = std::make_shared<PolylineProperties>();
        polyline->points = r.points(QStringLiteral("points"));
        polyline->closed = r.flag(QStringLiteral("closed"));
        return polyline;
    }
    // Both operations share one record class, and the record does not store which of them it
    // belongs to.
    case ShapeType::UNION:
    case ShapeType::SUBTRACTION: {
        auto boolean = placed<BooleanProperties>(r);
        boolean->remove_internal_edges = r.flag(QStringLiteral("remove_internal_edges"));
        return boolean;
    }
    // The index key must be present even when no edges are listed; an empty list is a valid value
    // with a meaning of its own.
    case ShapeType::FILLET: {
        auto fillet = placed<FilletProperties>(r);
        fillet->fillet_radius = r.number(QStringLiteral("fillet_radius"));
        fillet->edge_indices = r.indices(QStringLiteral("edge_indices"));
        return fillet;
    }
    case ShapeType::CORNER_ROUND:
    case ShapeType::POLYLINE_ROUND: {
        auto round = placed<CornerRoundProperties>(r);
        round->corner_radius = r.number(QStringLiteral("corner_radius"));
        round->vertex_indices = r.indices(QStringLiteral("vertex_indices"));
        return round;
    }
    case ShapeType::RECTANGLE: {
        auto rect = sketch<RectangleProperties>(r);
        rect->local_u = r.number(QStringLiteral("local_u"));
        rect->local_v = r.number(QStringLiteral("local_v"));
        rect->width = r.number(QStringLiteral("width"));
        rect->height = r.number(QStringLiteral("height"));
        rect->filled = r.flag(QStringLiteral("filled"));
        return rect;
    }
    case ShapeType::CIRCLE: {
        auto circle = sketch<CircleProperties>(r);
        circle->local_u = r.number(QStringLiteral("local_u"));
        circle->local_v = r.number(QStringLiteral("local_v"));
        circle->radius = r.number(QStringLiteral("radius"));
        circle->filled = r.flag(QStringLiteral("filled"));
        return circle;
    }
    case ShapeType::LINE: {
        auto line = sketch<LineProperties>(r);
        line->p1 = r.pair(QStringLiteral("p1"));
        line->p2 = r.pair(QStringLiteral("p2"));
        return line;
    }
    case ShapeType::ARC: {
        auto arc = sketch<ArcProperties>(r);
        arc->start = r.pair(QStringLiteral("start"));
        arc->mid = r.pair(QStringLiteral("mid"));
        arc->end = r.pair(QStringLiteral("end"));
        return arc;
    }
    // Both flags are required, so filled must be given even for an open polyline.
    case ShapeType::SKETCH_POLYLINE: {
        auto polyline = sketch<SketchPolylineProperties>(r);
        polyline->points_uv = r.pairs(QStringLiteral("points_uv"));
        polyline->closed = r.flag(QStringLiteral("closed"));
        polyline->filled = r.flag(QStringLiteral("filled"));
        return polyline;
    }
    // These types return null without touching the reader, so its error stays empty and the caller
    // has to recognise them by the null record.
    case ShapeType::ARRAY:
    case ShapeType::EXTRUDE:
    case ShapeType::SKETCH:
    case ShapeType::IMPORTED:
    case ShapeType::FACE:
        break;
    }
    return nullptr;
}

} // namespace

// A null record is tested first, because a type without a record leaves no reader error. A record
// that exists may still hold defaults from failed reads, so it is handed out only when the error
// is empty.
PropertiesReading properties_from_dict(ShapeType type, const QVariantMap &dict)
{
    DictReader reader(dict);
    ShapePropertiesPtr record = read_record(type, reader);
    if (!record)
        return {nullptr, QStringLiteral("A shape of type \"%1\" has no property record.").arg(to_value(type))};
    if (!reader.error().isEmpty())
        return {nullptr, QStringLiteral("Cannot read the %1 properties: %2.").arg(to_value(type), reader.error())};
    // The empty message marks success; moving the pointer avoids an extra reference count change.
    return {std::move(record), QString()};
}

} // namespace ormund
