#pragma once

#include <ormund/models/value_types.h>
#include <ormund/ormund_export.h>

#include <QList>
#include <QPointF>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace ormund {

/// Base of every property record. Records are values: share them as
/// std::shared_ptr<const ...>; a changed record is a new object.
class ORMUND_EXPORT ShapeProperties
{
public:
    virtual ~ShapeProperties();

    /// The record as a property dictionary keyed by its field names.
    virtual QVariantMap to_dict() const = 0;

protected:
    ShapeProperties() = default;
    ShapeProperties(const ShapeProperties &) = default;
    ShapeProperties &operator=(const ShapeProperties &) = default;
};

using ShapePropertiesPtr = std::shared_ptr<const ShapeProperties>;

/// A reference plane through an origin with a normal. `source` is "standard" (one
/// of the three standard planes, named by `standard_plane`), "custom", or "face" for
/// a plane taken from the face `source_face_id`.
class ORMUND_EXPORT PlaneProperties : public ShapeProperties
{
public:
    double origin_x = 0.0;
    double origin_y = 0.0;
    double origin_z = 0.0;
    double normal_x = 0.0;
    double normal_y = 0.0;
    double normal_z = 1.0;
    QString source = QStringLiteral("standard");
    QString standard_plane = QStringLiteral("xy");
    QString source_face_id;

    QVariantMap to_dict() const override;
};

/// Base of the sketch records: figures in a plane's own (u, v) coordinates.
/// `plane_id`, when known, is written into the dictionary.
class ORMUND_EXPORT SketchProperties : public ShapeProperties
{
public:
    std::optional<QString> plane_id;

protected:
    /// The dictionary with `plane_id` when the record knows it.
    QVariantMap base_dict() const;
};

/// A sketch line from `p1` to `p2`.
class ORMUND_EXPORT LineProperties : public SketchProperties
{
public:
    QPointF p1;
    QPointF p2;

    QVariantMap to_dict() const override;
};

/// A sketch arc through `start`, `mid` and `end`, in this order along the arc.
class ORMUND_EXPORT ArcProperties : public SketchProperties
{
public:
    QPointF start;
    QPointF mid;
    QPointF end;

    QVariantMap to_dict() const override;
};

/// A sketch rectangle from its minimum corner (`local_u`, `local_v`).
class ORMUND_EXPORT RectangleProperties : public SketchProperties
{
public:
    double local_u = 0.0;
    double local_v = 0.0;
    double width = 0.0;
    double height = 0.0;
    bool filled = false;

    QVariantMap to_dict() const override;
};

/// A sketch circle around its centre (`local_u`, `local_v`).
class ORMUND_EXPORT CircleProperties : public SketchProperties
{
public:
    double local_u = 0.0;
    double local_v = 0.0;
    double radius = 0.0;
    bool filled = false;

    QVariantMap to_dict() const override;
};

/// A sketch polyline through `points_uv`; `filled` only counts when `closed`.
class ORMUND_EXPORT SketchPolylineProperties : public SketchProperties
{
public:
    QList<QPointF> points_uv;
    bool closed = false;
    bool filled = false;

    QVariantMap to_dict() const override;
};

/// Base of the 3D records: the placement every solid carries, a translation in model
/// units and XYZ Euler angles in degrees, written as dictionaries of x, y and z.
class ORMUND_EXPORT PlacedProperties : public ShapeProperties
{
public:
    Vec3 translation;
    Vec3 rotation;

protected:
    /// The dictionary with `translation` and `rotation`.
    QVariantMap base_dict() const;
};

/// A box of `width` (x), `depth` (y) and `height` (z) from its corner.
class ORMUND_EXPORT BoxProperties : public PlacedProperties
{
public:
    double width = 10.0;
    double height = 10.0;
    double depth = 10.0;

    QVariantMap to_dict() const override;
};

/// A sphere around the origin.
class ORMUND_EXPORT SphereProperties : public PlacedProperties
{
public:
    double radius = 5.0;

    QVariantMap to_dict() const override;
};

/// A cylinder along z from the origin.
class ORMUND_EXPORT CylinderProperties : public PlacedProperties
{
public:
    double radius = 5.0;
    double height = 10.0;

    QVariantMap to_dict() const override;
};

/// A cone (or truncated cone) along z from the origin.
class ORMUND_EXPORT ConeProperties : public PlacedProperties
{
public:
    double base_radius = 5.0;
    double top_radius = 0.0;
    double height = 10.0;

    QVariantMap to_dict() const override;
};

/// A torus around z through the origin.
class ORMUND_EXPORT TorusProperties : public PlacedProperties
{
public:
    double major_radius = 10.0;
    double minor_radius = 2.5;

    QVariantMap to_dict() const override;
};

/// A 3D polyline through `points`; it has no placement of its own.
class ORMUND_EXPORT PolylineProperties : public ShapeProperties
{
public:
    QList<Vec3> points;
    bool closed = false;

    /// `points` as a list of [x, y, z] lists, and `closed`.
    QVariantMap to_dict() const override;
};

/// A union or subtraction; `remove_internal_edges` merges the faces the operation
/// leaves split.
class ORMUND_EXPORT BooleanProperties : public PlacedProperties
{
public:
    bool remove_internal_edges = true;

    QVariantMap to_dict() const override;
};

/// Fillet of a solid's edges; an empty `edge_indices` means every edge.
class ORMUND_EXPORT FilletProperties : public PlacedProperties
{
public:
    double fillet_radius = 1.0;
    QList<int> edge_indices;

    QVariantMap to_dict() const override;
};

/// Rounding of a planar shape's corners; an empty `vertex_indices` means every corner.
class ORMUND_EXPORT CornerRoundProperties : public PlacedProperties
{
public:
    double corner_radius = 1.0;
    QList<int> vertex_indices;

    QVariantMap to_dict() const override;
};

} // namespace ormund
