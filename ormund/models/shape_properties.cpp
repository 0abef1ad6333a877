/*
 * Writes property records as dictionaries that properties_from_dict() can read back. Placed and
 * sketch records start from the dictionary of their base class and add their own fields, while
 * planes and 3D polylines build theirs in one step. The key strings are a contract with that
 * reader: a key renamed on one side alone makes the reader report it as missing.
 */
#include <ormund/models/shape_properties.h>

#include <QVariantList>

namespace ormund {
namespace {

// Gives a nested dictionary, the form the reader demands for translation and rotation; a list of
// three numbers would be refused there.
QVariantMap xyz_dict(const Vec3 &v)
{
    return {{QStringLiteral("x"), v.x}, {QStringLiteral("y"), v.y}, {QStringLiteral("z"), v.z}};
}

// Stores the QList<int> itself rather than a list of variants; the reader unpacks it through Qt's
// generic sequence iteration.
QVariant int_list(const QList<int> &values)
{
    return QVariant::fromValue(values);
}

} // namespace

// Defined out of line so that compilers which place the vtable with the first non-inline virtual
// function emit it here once.
ShapeProperties::~ShapeProperties() = default;

QVariantMap PlaneProperties::to_dict() const
{
    return {
        {QStringLiteral("origin_x"), origin_x},
        {QStringLiteral("origin_y"), origin_y},
        {QStringLiteral("origin_z"), origin_z},
        {QStringLiteral("normal_x"), normal_x},
        {QStringLiteral("normal_y"), normal_y},
        {QStringLiteral("normal_z"), normal_z},
        {QStringLiteral("source"), source},
        {QStringLiteral("standard_plane"), standard_plane},
        {QStringLiteral("source_face_id"), source_face_id},
    };
}

// Leaves the key out when the plane is unknown, which the reader takes as none. A plane id that is
// set but empty is still written.
QVariantMap SketchProperties::base_dict() const
{
    QVariantMap dict;
    if (plane_id)
        dict.insert(QStringLiteral("plane_id"), *plane_id);
    return dict;
}

// The end points are stored as QPointF values, which the reader unpacks into two coordinates.
QVariantMap LineProperties::to_dict() const
{
    QVariantMap dict = base_dict();
    dict.insert(QStringLiteral("p1"), p1);
    dict.insert(QStringLiteral("p2"), p2);
    return dict;
}

QVariantMap ArcProperties::to_dict() const
{
    QVariantMap dict = base_dict();
    dict.insert(QStringLiteral("start"), start);
    dict.insert(QStringLiteral("mid"), mid);
    dict.insert(QStringLiteral("end"), end);
    return dict;
}

QVariantMap RectangleProperties::to_dict() const
{
    QVariantMap dict = base_dict();
    dict.insert(QStringLiteral("local_u"), local_u);
    dict.insert(QStringLiteral("local_v"), local_v);
    dict.insert(QStringLiteral("width"), width);
    dict.insert(QStringLiteral("height"), height);
    dict.insert(QStringLiteral("filled"), filled);
    return dict;
}

QVariantMap CircleProperties::to_dict() const
{
    QVariantMap dict = base_dict();
    dict.insert(QStringLiteral("local_u"), local_u);
    dict.insert(QStringLiteral("local_v"), local_v);
    dict.insert(QStringLiteral("radius"), radius);
    dict.insert(QStringLiteral("filled"), filled);
    return dict;
}

QVariantMap SketchPolylineProperties::to_dict() const
{
    QVariantMap dict = base_dict();
    // QVariant has no direct constructor for a list of points, hence fromValue().
    dict.insert(QStringLiteral("points_uv"), QVariant::fromValue(points_uv));
    dict.insert(QStringLiteral("closed"), closed);
    dict.insert(QStringLiteral("filled"), filled);
    return dict;
}

// Both keys are written even for a zero placement, because the reader treats either one as
// required.
QVariantMap PlacedProperties::base_dict() const
{
    return {
        {QStringLiteral("translation"), xyz_dict(translation)},
        {QStringLiteral("rotation"), xyz_dict(rotation)},
    };
}

QVariantMap BoxProperties::to_dict() const
{
    QVariantMap dict = base_dict();
    dict.insert(QStringLiteral("width"), width);
    dict.insert(QStringLiteral("height"), height);
    dict.insert(QStringLiteral("depth"), depth);
    return dict;
}

QVariantMap SphereProperties::to_dict() const
{
    QVariantMap dict = base_dict();
    dict.insert(QStringLiteral("radius"), radius);
    return dict;
}

QVariantMap CylinderProperties::to_dict() const
{
    QVariantMap dict = base_dict();
    dict.insert(QStringLiteral("radius"), radius);
    dict.insert(QStringLiteral("height"), height);
    return dict;
}

QVariantMap ConeProperties::to_dict() const
{
    QVariantMap dict = base_dict();
    dict.insert(QStringLiteral("base_radius"), base_radius);
    dict.insert(QStringLiteral("top_radius"), top_radius);
    dict.insert(QStringLiteral("height"), height);
    return dict;
}

QVariantMap TorusProperties::to_dict() const
{
    QVariantMap dict = base_dict();
    dict.insert(QStringLiteral("major_radius"), major_radius);
    dict.insert(QStringLiteral("minor_radius"), minor_radius);
    return dict;
}

QVariantMap PolylineProperties::to_dict() const
{
    QVariantList rows;
    rows.reserve(points.size());
    // The explicit QVariant keeps each point as one nested row. Appending the bare QVariantList
    // would pick the overload that joins lists, so two points would become six loose numbers
    // instead of two rows.
    for (const Vec3 &p : points)
        rows.append(QVariant(QVariantList{p.x, p.y, p.z}));
    return {{QStringLiteral("points"), rows}, {QStringLiteral("closed"), closed}};
}

QVariantMap BooleanProperties::to_dict() const
{
    QVariantMap dict = base_dict();
    dict.insert(QStringLiteral("remove_internal_edges"), remove_internal_edges);
    return dict;
}

// An empty index list is written as an empty list and not left out, since the reader refuses a
// record without the key.
QVariantMap FilletProperties::to_dict() const
{
    QVariantMap dict = base_dict();
    dict.insert(QStringLiteral("fillet_radius"), fillet_radius);
    dict.insert(QStringLiteral("edge_indices"), int_list(edge_indices));
    return dict;
}

QVariantMap CornerRoundProperties::to_dict() const
{
    QVariantMap dict = base_dict();
    dict.insert(QStringLiteral("corner_radius"), corner_radius);
    dict.insert(QStringLiteral("vertex_indices"), int_list(vertex_indices));
    return dict;
}

} // namespace ormund
