#pragma once

#include <ormund/managers/registry_core.h>
#include <ormund/models/managed_shape.h>
#include <ormund/models/model_space.h>
#include <ormund/models/shape_properties.h>
#include <ormund/models/value_types.h>
#include <ormund/ormund_export.h>
#include <ormund/services/geometry_service.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace ormund {

/// The registry of the 3D shapes of a model.
///
/// Holds the top-level shape records in creation order; a blend (fillet, corner round)
/// holds the shape it was made from as its one component, whose `parent_id` is the
/// blend's id. Ids are unique for the registry's life ("box_1", "fillet_4", ...), never
/// empty and never begin with two underscores. Records are immutable: every change
/// makes a new record under the same id.
///
/// Lookups, renaming, removal, clearing, undo and redo and the order of change
/// reports are those of RegistryCore; an adapter (see tessaly::ShapeRegistry)
/// overrides the hooks.
///
/// Model limit: every size (lengths, radii, fillet and corner radii), coordinate
/// (translations, plane origins, polyline points) and rotation angle (degrees) must be
/// finite and at most MODEL_LIMIT (1e7) in magnitude; beyond it an operation fails
/// as below, with a message naming the value and the limit. A plane normal is not
/// limited: any finite non-zero normal stands for the unit vector it points along,
/// however large or small its components (see unit_vector()); it is stored as given.
///
/// Failures: an operation that cannot do what it is asked (unknown id, invalid
/// properties, geometry that OCCT cannot build), the inherited ones included
/// ("Rename", "Remove", "Undo", "Redo"), changes nothing, calls
/// `_notify_operation_failed(operation, message)` and returns none or false; it never
/// throws. The slow operations (fillet, corner round, update of properties) run inside
/// the scope `_operation(message, work)`; when such an operation fails, the failure
/// leaves the scope first and is reported after it, so a listener sees the scope's
/// start, then its end, then the failure.
class ORMUND_EXPORT CoreShapeRegistry : public virtual RegistryCore
{
public:
    /// An empty registry that keeps @p geo_service (may be null) for its owner; the
    /// registry itself calls none of its operations.
    explicit CoreShapeRegistry(std::shared_ptr<GeometryServiceProtocol> geo_service = nullptr);
    ~CoreShapeRegistry() override;

    /// The geometry back end given at construction, or null.
    std::shared_ptr<GeometryServiceProtocol> geo_service() const;

    /// Creation: a new top-level shape from @p props, named @p name (a default name
    /// such as "Box 1" when none or blank). Returns the new id, or none when the
    /// properties are invalid (a size not greater than 0, a size, coordinate or angle
    /// beyond MODEL_LIMIT, a cone with equal radii, a torus whose minor radius is not
    /// below its major radius, a zero plane normal).
    std::optional<QString> create_box(const BoxProperties &props = BoxProperties(),
                                      const std::optional<QString> &name = std::nullopt);
    std::optional<QString> create_sphere(const SphereProperties &props = SphereProperties(),
                                         const std::optional<QString> &name = std::nullopt);
    std::optional<QString> create_cylinder(const CylinderProperties &props = CylinderProperties(),
                                           const std::optional<QString> &name = std::nullopt);
    std::optional<QString> create_cone(const ConeProperties &props = ConeProperties(),
                                       const std::optional<QString> &name = std::nullopt);
    std::optional<QString> create_torus(const TorusProperties &props = TorusProperties(),
                                        const std::optional<QString> &name = std::nullopt);
    /// A reference plane; its record has no shape (viewers show planes themselves).
    std::optional<QString> create_plane(const PlaneProperties &props = PlaneProperties(),
                                        const std::optional<QString> &name = std::nullopt);
    /// A 3D polyline (a wire) through @p points, closed when @p closed and there are
    /// at least three distinct points; none with fewer than two distinct points or a
    /// coordinate beyond MODEL_LIMIT.
    std::optional<QString> create_polyline(const QList<Vec3> &points, bool closed = false,
                                           const std::optional<QString> &name = std::nullopt);

    /// Fillets edges of the top-level shape @p shape_id: `edge_indices` count from 0
    /// in TopExp::MapShapes order of the shape (an empty list takes every edge between
    /// two faces). The result is a new top-level FILLET shape in place of the source,
    /// which becomes its component; the source is reported removed, then the fillet
    /// created. Returns the new id, or none on failure.
    std::optional<QString> fillet_shape(const QString &shape_id, const FilletProperties &props,
                                        const std::optional<QString> &name = std::nullopt);
    /// Rounds corners of a closed planar outline or face (@p shape_id, top-level):
    /// `vertex_indices` count from 0 in TopExp::MapShapes order of the shape (an
    /// empty list takes every corner). The result is a new top-level CORNER_ROUND face
    /// in place of the source, as for fillet_shape().
    std::optional<QString> corner_round_shape(const QString &shape_id, const CornerRoundProperties &props,
                                              const std::optional<QString> &name = std::nullopt);
    /// Rounds corners of the closed planar polyline @p shape_id (top-level), as
    /// corner_round_shape() does; the result is a new top-level POLYLINE_ROUND face.
    /// None for a shape that is no polyline, or on failure.
    std::optional<QString> polyline_round_shape(const QString &shape_id, const CornerRoundProperties &props,
                                                const std::optional<QString> &name = std::nullopt);
    /// Why polyline_round_shape() refuses @p shape_id whatever the radius and corners asked
    /// for, in the words of its failure report (an unknown id, a shape that is no top-level
    /// polyline, an outline that is not closed and planar); none when it can round the
    /// shape's corners. Changes nothing and reports nothing.
    std::optional<QString> polyline_round_refusal(const QString &shape_id) const;

    /// Sets the colour of a top-level shape (none: the default colour). False for an
    /// unknown id or a component outside 0..1. The same colour changes nothing.
    bool set_shape_color(const QString &shape_id, const std::optional<Color> &color);
    /// Gives a top-level shape a new property record of its kind and rebuilds its
    /// geometry. False for an unknown id, a null record, a record of another kind,
    /// values that creation refuses (a value beyond MODEL_LIMIT among them) or
    /// geometry that cannot be built. The record the shape holds changes nothing.
    bool update_properties(const QString &shape_id, const ShapePropertiesPtr &props);

protected:
    /// A user-facing operation failed: its name ("Fillet", "Rename", ...) and why.
    virtual void _notify_operation_failed(const QString &operation, const QString &message);

    /// The scope around a slow operation: runs @p work, described by @p message. An
    /// override announces the start, calls @p work exactly once, announces the end
    /// however @p work ends, and lets an exception from @p work pass on unchanged.
    virtual void _operation(const QString &message, const std::function<void()> &work);

private:
    class Private;
    std::unique_ptr<Private> _d;
};

} // namespace ormund
