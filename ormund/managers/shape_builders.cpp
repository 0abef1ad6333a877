/*
 * Checks the properties of a shape and builds its geometry with OCCT. build_shape is the way in:
 * it makes sure that the properties have the class the type needs, checks the placement and hands
 * over to the builder for the type, which checks its own values before it calls OCCT. Fillets and
 * corner rounds start from the geometry of the first component, and their indices count its edges
 * or vertices from 0, so they are tied to that geometry. Refusals leave as OperationError, and a
 * Standard_Failure from OCCT is turned into one.
 */
#include "shape_builders_p.h"

#include "registry_history_p.h"

#include <ormund/models/model_space.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepFilletAPI_MakeFillet2d.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Tool.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

namespace ormund::detail {
namespace {

constexpr double DEG_TO_RAD = M_PI / 180.0;

bool finite(double value)
{
    return std::isfinite(value);
}

bool finite(const Vec3 &v)
{
    return finite(v.x) && finite(v.y) && finite(v.z);
}

// MODEL_LIMIT as people read it.
QString model_limit_text()
{
    return QString::number(MODEL_LIMIT, 'f', 0);
}

// A size: greater than 0 and within the model limit.
void require_size(double value, const QString &what)
{
    // This test comes first because NaN answers false to both comparisons below and would get
    // through.
    if (!finite(value))
        throw OperationError(QStringLiteral("The %1 must be a finite number.").arg(what));
    // The lower bound is the OCCT tolerance of 1e-7 rather than 0: a width of 1e-8 is refused, as
    // points that close count as one.
    if (value <= Precision::Confusion())
        throw OperationError(QStringLiteral("The %1 must be greater than 0.").arg(what));
    if (value > MODEL_LIMIT)
        throw OperationError(
            QStringLiteral("The %1 must not exceed the model limit of %2 units.").arg(what, model_limit_text()));
}

// A translation and rotation that are finite and within the model limit.
void check_placement(const PlacedProperties &props)
{
    if (!finite(props.translation) || !finite(props.rotation))
        throw OperationError(QStringLiteral("The placement must be finite numbers."));
    if (!within_model_limit(props.translation))
        throw OperationError(
            QStringLiteral("The translation must lie within the model limit of %1 units.").arg(model_limit_text()));
    if (!within_model_limit(props.rotation))
        throw OperationError(QStringLiteral("The rotation must lie within %1 degrees.").arg(model_limit_text()));
}

// The shape placed by its translation and XYZ Euler rotation in degrees: rotated
// about the fixed x, y and z axes in this order (R = Rz·Ry·Rx) around the origin, then
// translated. The placement has passed check_placement().
TopoDS_Shape placed(const TopoDS_Shape &shape, const PlacedProperties &props)
{
    if (props.translation == Vec3{} && props.rotation == Vec3{})
        return shape;
    gp_Trsf rx;
    rx.SetRotation(gp::OX(), props.rotation.x * DEG_TO_RAD);
    gp_Trsf ry;
    ry.SetRotation(gp::OY(), props.rotation.y * DEG_TO_RAD);
    gp_Trsf rz;
    rz.SetRotation(gp::OZ(), props.rotation.z * DEG_TO_RAD);
    // The right-hand factor acts first. With 90 degrees about x and z, the point (0, 1, 0) goes to
    // (0, 0, 1) by the x turn and stays there; with z first it would end at (-1, 0, 0).
    gp_Trsf placement = rz * ry * rx;
    placement.SetTranslationPart(gp_Vec(props.translation.x, props.translation.y, props.translation.z));
    // The new location goes on top of the one the shape already has, so a source that was placed
    // before is moved from where it stands. The underlying geometry is shared, not copied.
    return shape.Moved(TopLoc_Location(placement));
}

TopoDS_Shape solid_or_fail(BRepBuilderAPI_MakeShape &maker, const QString &what)
{
    maker.Build();
    if (!maker.IsDone() || maker.Shape().IsNull())
        throw OperationError(QStringLiteral("The %1 could not be built.").arg(what));
    return maker.Shape();
}

TopoDS_Shape box(const BoxProperties &p)
{
    require_size(p.width, QStringLiteral("width"));
    require_size(p.depth, QStringLiteral("depth"));
    require_size(p.height, QStringLiteral("height"));
    // The box has a corner at the origin and extends along +x, +y and +z, so a rotation turns it
    // about that corner and not its centre.
    BRepPrimAPI_MakeBox maker(p.width, p.depth, p.height);
    return placed(solid_or_fail(maker, QStringLiteral("box")), p);
}

TopoDS_Shape sphere(const SphereProperties &p)
{
    require_size(p.radius, QStringLiteral("radius"));
    BRepPrimAPI_MakeSphere maker(p.radius);
    return placed(solid_or_fail(maker, QStringLiteral("sphere")), p);
}

TopoDS_Shape cylinder(const CylinderProperties &p)
{
    require_size(p.radius, QStringLiteral("radius"));
    require_size(p.height, QStringLiteral("height"));
    BRepPrimAPI_MakeCylinder maker(p.radius, p.height);
    return placed(solid_or_fail(maker, QStringLiteral("cylinder")), p);
}

TopoDS_Shape cone(const ConeProperties &p)
{
    require_size(p.height, QStringLiteral("height"));
    if (!finite(p.base_radius))
        throw OperationError(QStringLiteral("The base radius must be a finite number."));
    if (!finite(p.top_radius))
        throw OperationError(QStringLiteral("The top radius must be a finite number."));
    // Unlike a size, a cone radius may be 0: base 5 and top 0 give a cone with a tip.
    if (p.base_radius < 0.0 || p.top_radius < 0.0)
        throw OperationError(QStringLiteral("The radii of a cone cannot be negative."));
    if (p.base_radius > MODEL_LIMIT || p.top_radius > MODEL_LIMIT)
        throw OperationError(
            QStringLiteral("The radii of a cone must not exceed the model limit of %1 units.").arg(model_limit_text()));
    // Radii of 4 and 4.00000005 count as equal, which would describe a cylinder. Two radii of 0
    // are refused here as well.
    if (std::abs(p.base_radius - p.top_radius) <= Precision::Confusion())
        throw OperationError(QStringLiteral("The base and top radius of a cone must differ."));
    BRepPrimAPI_MakeCone maker(p.base_radius, p.top_radius, p.height);
    return placed(solid_or_fail(maker, QStringLiteral("cone")), p);
}

TopoDS_Shape torus(const TorusProperties &p)
{
    require_size(p.minor_radius, QStringLiteral("minor radius"));
    // Major 5 with minor 5 is refused, 6 with 5 passes. The minor radius is already known to be
    // positive, so a major radius that gets past this is too, and the require_size below adds only
    // the model limit.
    if (!finite(p.major_radius) || p.major_radius <= p.minor_radius)
        throw OperationError(QStringLiteral("The major radius must be greater than the minor radius."));
    require_size(p.major_radius, QStringLiteral("major radius"));
    BRepPrimAPI_MakeTorus maker(p.major_radius, p.minor_radius);
    return placed(solid_or_fail(maker, QStringLiteral("torus")), p);
}

// These checks are all that happens for a plane: build_shape then returns a null shape, because a
// plane gets no geometry here.
void check_plane(const PlaneProperties &p)
{
    if (!finite(p.origin_x) || !finite(p.origin_y) || !finite(p.origin_z) || !finite(p.normal_x) || !finite(p.normal_y)
        || !finite(p.normal_z))
        throw OperationError(QStringLiteral("The plane must be given by finite numbers."));
    if (!within_model_limit(Vec3{p.origin_x, p.origin_y, p.origin_z}))
        throw OperationError(QStringLiteral("The origin of a plane must lie within the model limit of %1 units.")
                                 .arg(model_limit_text()));
    // Any other normal stands for the unit vector it points along.
    if (!unit_vector({p.normal_x, p.normal_y, p.normal_z}))
        throw OperationError(QStringLiteral("The normal of a plane cannot be zero."));
}

TopoDS_Shape polyline(const PolylineProperties &p)
{
    QList<gp_Pnt> corners;
    for (const Vec3 &point : p.points) {
        if (!finite(point))
            throw OperationError(QStringLiteral("The points of a polyline must be finite numbers."));
        if (!within_model_limit(point))
            throw OperationError(QStringLiteral("The points of a polyline must lie within the model limit of %1 units.")
                                     .arg(model_limit_text()));
        const gp_Pnt corner(point.x, point.y, point.z);
        // A point within tolerance of the last corner kept is dropped, since the edge between them
        // would have no length: (0, 0, 0), (0, 0, 0), (1, 0, 0) leaves two corners.
        if (corners.isEmpty() || corners.constLast().Distance(corner) > Precision::Confusion())
            corners.append(corner);
    }
    // A closed outline may repeat its start. In x and y, (0, 0), (4, 0), (4, 3), (0, 0) comes down
    // to three corners, and Close() below adds the edge back to the first.
    if (p.closed && corners.size() > 2 && corners.constLast().Distance(corners.constFirst()) <= Precision::Confusion())
        corners.removeLast();
    if (corners.size() < 2)
        throw OperationError(QStringLiteral("A polyline needs at least two distinct points."));
    BRepBuilderAPI_MakePolygon maker;
    for (const gp_Pnt &corner : corners)
        maker.Add(corner);
    // Two corners stay a single open edge even when closed is set, since closing would only run
    // back along it. The points A, B, A end up here too.
    if (p.closed && corners.size() > 2)
        maker.Close();
    return solid_or_fail(maker, QStringLiteral("polyline"));
}

const TopoDS_Shape &source_shape(const QList<ManagedShapePtr> &components)
{
    if (components.isEmpty() || components.constFirst()->shape.IsNull())
        throw OperationError(QStringLiteral("The shape has no geometry to work on."));
    return components.constFirst()->shape;
}

// An edge that a fillet can round: not degenerate, between two different faces.
bool blendable(const TopoDS_Edge &edge, const TopTools_IndexedDataMapOfShapeListOfShape &edge_faces)
{
    if (BRep_Tool::Degenerated(edge) || !edge_faces.Contains(edge))
        return false;
    const TopTools_ListOfShape &faces = edge_faces.FindFromKey(edge);
    if (faces.Extent() != 2)
        return false;
    // The seam of a cylinder passes the count above, because its side face is listed once for each
    // time the edge occurs in it; both entries are the same face.
    return !faces.First().IsSame(faces.Last());
}

TopoDS_Shape fillet(const FilletProperties &p, const QList<ManagedShapePtr> &components)
{
    require_size(p.fillet_radius, QStringLiteral("fillet radius"));
    const TopoDS_Shape &source = source_shape(components);
    TopTools_IndexedMapOfShape edges;
    // The map holds each edge once, numbered from 1, even when two faces share it. edge_indices
    // follow the same order from 0, hence the index + 1 below: a box has 12 edges, 0 to 11.
    TopExp::MapShapes(source, TopAbs_EDGE, edges);
    TopTools_IndexedDataMapOfShapeListOfShape edge_faces;
    TopExp::MapShapesAndAncestors(source, TopAbs_EDGE, TopAbs_FACE, edge_faces);

    BRepFilletAPI_MakeFillet maker(source);
    int added = 0;
    // An empty list stands for every edge that blendable accepts, and the rest are passed over.
    // Edges named by index are not filtered, so one that cannot be rounded is left for OCCT to
    // deal with.
    if (p.edge_indices.isEmpty()) {
        for (int i = 1; i <= edges.Extent(); ++i) {
            const TopoDS_Edge &edge = TopoDS::Edge(edges(i));
            if (blendable(edge, edge_faces)) {
                maker.Add(p.fillet_radius, edge);
                ++added;
            }
        }
    } else {
        for (const int index : p.edge_indices) {
            if (index < 0 || index >= edges.Extent())
                throw OperationError(
                    QStringLiteral("Edge %1 does not exist: the shape has %2 edges.").arg(index).arg(edges.Extent()));
            maker.Add(p.fillet_radius, TopoDS::Edge(edges(index + 1)));
            ++added;
        }
    }
    // A sphere ends here when no edges are named: it has only a seam and the degenerate edges at
    // its poles.
    if (added == 0)
        throw OperationError(QStringLiteral("The shape has no edges to fillet."));
    maker.Build();
    if (!maker.IsDone() || maker.Shape().IsNull())
        throw OperationError(QStringLiteral("The fillet could not be built with radius %1.").arg(p.fillet_radius));
    return placed(maker.Shape(), p);
}

// The one planar face of a shape: the shape itself, its only face, or the face of a
// closed wire.
TopoDS_Face planar_face(const TopoDS_Shape &source)
{
    const QString not_planar = QStringLiteral("Corners can be rounded only on a closed planar outline or face.");
    if (source.ShapeType() == TopAbs_FACE)
        return TopoDS::Face(source);
    // Faces are looked for before wires, because a face has wires of its own. A box is refused at
    // its second face.
    TopExp_Explorer faces(source, TopAbs_FACE);
    if (faces.More()) {
        const TopoDS_Face face = TopoDS::Face(faces.Current());
        faces.Next();
        if (faces.More())
            throw OperationError(not_planar);
        return face;
    }
    TopExp_Explorer wires(source, TopAbs_WIRE);
    if (!wires.More())
        throw OperationError(not_planar);
    const TopoDS_Wire wire = TopoDS::Wire(wires.Current());
    if (!BRep_Tool::IsClosed(wire))
        throw OperationError(not_planar);
    // Standard_True asks for a plane only, so a closed wire whose corners do not lie in one plane
    // fails here.
    BRepBuilderAPI_MakeFace maker(wire, Standard_True);
    if (!maker.IsDone())
        throw OperationError(not_planar);
    return maker.Face();
}

TopoDS_Shape corner_round(const CornerRoundProperties &p, const QList<ManagedShapePtr> &components)
{
    require_size(p.corner_radius, QStringLiteral("corner radius"));
    const TopoDS_Shape &source = source_shape(components);
    const TopoDS_Face face = planar_face(source);
    TopTools_IndexedMapOfShape vertices;
    // Corners are numbered by the source, not by the face derived from it. A face made from a wire
    // is bounded by that wire, so the same vertices are found in it.
    TopExp::MapShapes(source, TopAbs_VERTEX, vertices);

    BRepFilletAPI_MakeFillet2d maker(face);
    // A curved face is refused here: planar_face hands over an existing face without testing that
    // it is flat, and the maker is ready only for a planar one.
    if (maker.Status() != ChFi2d_Ready)
        throw OperationError(QStringLiteral("Corners can be rounded only on a closed planar outline or face."));
    QList<int> indices = p.vertex_indices;
    if (indices.isEmpty()) {
        for (int i = 0; i < vertices.Extent(); ++i)
            indices.append(i);
    }
    for (const int index : indices) {
        if (index < 0 || index >= vertices.Extent())
            throw OperationError(QStringLiteral("Corner %1 does not exist: the shape has %2 corners.")
                                     .arg(index)
                                     .arg(vertices.Extent()));
        // The map was filled before the first fillet, so an index keeps its meaning while the
        // maker changes its face. Asking for the status after each corner lets the message name
        // the one that failed.
        maker.AddFillet(TopoDS::Vertex(vertices(index + 1)), p.corner_radius);
        if (maker.Status() != ChFi2d_IsDone)
            throw OperationError(
                QStringLiteral("Corner %1 could not be rounded with radius %2.").arg(index).arg(p.corner_radius));
    }
    maker.Build();
    if (!maker.IsDone() || maker.Shape().IsNull())
        throw OperationError(QStringLiteral("The corners could not be rounded with radius %1.").arg(p.corner_radius));
    // The result is a face, also when the source was only a closed wire.
    return placed(maker.Shape(), p);
}

// A corner round of a polyline: of a closed planar polyline alone.
TopoDS_Shape polyline_round(const CornerRoundProperties &p, const QList<ManagedShapePtr> &components)
{
    check_round_source(ShapeType::POLYLINE_ROUND, components);
    return corner_round(p, components);
}

// A wrong class would throw std::bad_cast; build_shape rules that out by calling properties_fit
// first.
template<typename Record>
const Record &as(const ShapeProperties &props)
{
    return dynamic_cast<const Record &>(props);
}

} // namespace

// Returns normally when the first component can be used and throws otherwise. planar_face is
// called for its exceptions alone and its face is dropped; corner_round finds the face again for
// itself. For a polyline round, an empty list already fails the first test.
void check_round_source(ShapeType type, const QList<ManagedShapePtr> &components)
{
    if (type == ShapeType::POLYLINE_ROUND
        && (components.isEmpty() || components.constFirst()->shape_type != ShapeType::POLYLINE))
        throw OperationError(QStringLiteral("Only the corners of a polyline can be rounded as a polyline round."));
    planar_face(source_shape(components));
}

// The result of each cast is used as a bool: null, and so false, when the properties are of
// another class. Both round types take the same class, so the properties alone cannot tell them
// apart. A type not listed, such as SKETCH_POLYLINE, fits nothing.
bool properties_fit(ShapeType type, const ShapeProperties &props)
{
    switch (type) {
    case ShapeType::BOX:
        return dynamic_cast<const BoxProperties *>(&props);
    case ShapeType::SPHERE:
        return dynamic_cast<const SphereProperties *>(&props);
    case ShapeType::CYLINDER:
        return dynamic_cast<const CylinderProperties *>(&props);
    case ShapeType::CONE:
        return dynamic_cast<const ConeProperties *>(&props);
    case ShapeType::TORUS:
        return dynamic_cast<const TorusProperties *>(&props);
    case ShapeType::PLANE:
        return dynamic_cast<const PlaneProperties *>(&props);
    case ShapeType::POLYLINE:
        return dynamic_cast<const PolylineProperties *>(&props);
    case ShapeType::FILLET:
        return dynamic_cast<const FilletProperties *>(&props);
    case ShapeType::CORNER_ROUND:
    case ShapeType::POLYLINE_ROUND:
        return dynamic_cast<const CornerRoundProperties *>(&props);
    default:
        return false;
    }
}

TopoDS_Shape build_shape(ShapeType type, const ShapeProperties &props, const QList<ManagedShapePtr> &components)
{
    if (!properties_fit(type, props))
        throw OperationError(QStringLiteral("These properties do not describe a %1.").arg(type_label(type).toLower()));
    // The pointer cast finds out whether these properties have a placement at all; for those
    // without one it gives null and the check is skipped.
    if (const auto *placed_props = dynamic_cast<const PlacedProperties *>(&props))
        check_placement(*placed_props);
    // Only OCCT failures are translated below; an OperationError from a builder passes through
    // with its own message.
    try {
        switch (type) {
        case ShapeType::BOX:
            return box(as<BoxProperties>(props));
        case ShapeType::SPHERE:
            return sphere(as<SphereProperties>(props));
        case ShapeType::CYLINDER:
            return cylinder(as<CylinderProperties>(props));
        case ShapeType::CONE:
            return cone(as<ConeProperties>(props));
        case ShapeType::TORUS:
            return torus(as<TorusProperties>(props));
        case ShapeType::PLANE:
            check_plane(as<PlaneProperties>(props));
            return {};
        case ShapeType::POLYLINE:
            return polyline(as<PolylineProperties>(props));
        case ShapeType::FILLET:
            return fillet(as<FilletProperties>(props), components);
        case ShapeType::CORNER_ROUND:
            return corner_round(as<CornerRoundProperties>(props), components);
        case ShapeType::POLYLINE_ROUND:
            return polyline_round(as<CornerRoundProperties>(props), components);
        default:
            break;
        }
    } catch (const Standard_Failure &failure) {
        const QString detail = QString::fromUtf8(failure.GetMessageString()).trimmed();
        throw OperationError(
            detail.isEmpty() ? QStringLiteral("The %1 could not be built.").arg(type_label(type).toLower())
                             : QStringLiteral("The %1 could not be built: %2").arg(type_label(type).toLower(), detail));
    }
    throw OperationError(QStringLiteral("A %1 cannot be built here.").arg(type_label(type).toLower()));
}

} // namespace ormund::detail
