#pragma once

#include <ormund/managers/registry_core.h>
#include <ormund/models/model_space.h>
#include <ormund/models/managed_shape.h>
#include <ormund/models/shape_properties.h>
#include <ormund/ormund_export.h>
#include <ormund/services/sketch_service.h>

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace ormund {

/// The registry of the figures of one sketch plane: lines, arcs, rectangles, circles
/// and polylines in the plane's own (u, v) coordinates.
///
/// Each record's `properties` is its sketch record (`LineProperties`, ...) carrying the
/// registry's `plane_id`; its `shape` is the figure built on the plane by the sketch
/// service. Ids are unique for the registry's life ("line_1", "arc_2", ...), never
/// empty and never begin with two underscores.
///
/// Lookups, renaming, removal, clearing, undo and redo and the order of change
/// reports are those of RegistryCore; an adapter (see tessaly::FigureRegistry)
/// overrides the hooks. An operation that cannot do what it is asked (degenerate
/// figure, unknown id, record of another kind) changes nothing, reports nothing and
/// returns none or false; it never throws.
class ORMUND_EXPORT CoreFigureRegistry : public virtual RegistryCore
{
public:
    /// An empty registry for the plane @p plane_id. A null @p plane_props stands for
    /// the default plane (xy through the origin); a null @p sketch_service is replaced
    /// by a service of the registry's own.
    CoreFigureRegistry(const QString &plane_id, std::shared_ptr<const PlaneProperties> plane_props,
                       std::shared_ptr<const SketchService> sketch_service = nullptr);
    ~CoreFigureRegistry() override;

    QString plane_id() const;
    std::shared_ptr<const PlaneProperties> plane_props() const;
    /// The sketch service that builds the figures.
    std::shared_ptr<const SketchService> sketch_service() const;

    /// Gives a figure a new record of its kind (usually a changed copy of its current
    /// one) and rebuilds it. A record that carries the registry's `plane_id` is stored
    /// itself; one without it, or with another plane's id, is stored as a copy that
    /// carries the registry's. False for an unknown id, a null record, a record of
    /// another kind or a figure that cannot be built (as for creation below). Every
    /// success, also with the record the figure already holds, ends in
    /// _notify_shape_updated().
    bool update_shape(const QString &shape_id, const ShapePropertiesPtr &new_props);

    /// Creation, in plane coordinates; each returns the new id, or none when the
    /// figure cannot be built: a rectangle from its minimum corner with a width and
    /// height greater than 0, a circle with a radius greater than 0, a line between
    /// two distinct points, an arc through three distinct points that are not
    /// collinear, a polyline through at least two distinct points. Every coordinate
    /// and size, and the plane's origin, must be finite and within MODEL_LIMIT
    /// (ormund/models/model_space.h) in magnitude; beyond it nothing is built.
    std::optional<QString> create_rectangle(double u, double v, double width, double height);
    std::optional<QString> create_circle(double u, double v, double radius);
    std::optional<QString> create_line(const QPointF &p1, const QPointF &p2);
    std::optional<QString> create_arc(const QPointF &start, const QPointF &mid, const QPointF &end);
    std::optional<QString> create_sketch_polyline(const QList<QPointF> &points, bool closed = false,
                                                  bool filled = false);

private:
    class Private;
    std::unique_ptr<Private> _d;
};

} // namespace ormund
