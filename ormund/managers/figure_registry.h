#pragma once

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
/// Changes are reported through the protected `_notify_*` hooks, which do nothing here
/// and are overridden by an adapter (see tessaly::FigureRegistry), in this order:
/// removed, updated, created, then `_notify_undo_redo_changed` when the availability
/// of undo or redo changed. An operation that cannot do what it is asked (degenerate
/// figure, unknown id, record of another kind) changes nothing, reports nothing and
/// returns none or false; it never throws. Every change can be undone and redone (up to
/// 100 steps back).
class ORMUND_EXPORT CoreFigureRegistry
{
public:
    /// An empty registry for the plane @p plane_id. A null @p plane_props stands for
    /// the default plane (xy through the origin); a null @p sketch_service is replaced
    /// by a service of the registry's own.
    CoreFigureRegistry(const QString &plane_id, std::shared_ptr<const PlaneProperties> plane_props,
                       std::shared_ptr<const SketchService> sketch_service = nullptr);
    virtual ~CoreFigureRegistry();

    CoreFigureRegistry(const CoreFigureRegistry &) = delete;
    CoreFigureRegistry &operator=(const CoreFigureRegistry &) = delete;

    QString plane_id() const;
    std::shared_ptr<const PlaneProperties> plane_props() const;
    /// The sketch service that builds the figures.
    std::shared_ptr<const SketchService> sketch_service() const;

    /// The record with this id, or null for an unknown id.
    ManagedShapePtr get_shape(const QString &shape_id) const;
    /// Ids of the figures, in order.
    QStringList shape_ids() const;
    /// The records, in order.
    QList<ManagedShapePtr> get_all_shapes() const;
    int shape_count() const;

    /// Gives a figure a new record of its kind (usually a changed copy of its current
    /// one) and rebuilds it; the record is stored as given. False for an unknown id, a
    /// null record, a record of another kind or a figure that cannot be built. Every
    /// success, also with the record the figure already holds, ends in
    /// _notify_shape_updated().
    bool update_shape(const QString &shape_id, const ShapePropertiesPtr &new_props);

    /// Creation, in plane coordinates; each returns the new id, or none when the
    /// figure cannot be built: a rectangle from its minimum corner with a width and
    /// height greater than 0, a circle with a radius greater than 0, a line between
    /// two distinct points, an arc through three distinct points that are not
    /// collinear, a polyline through at least two distinct points.
    std::optional<QString> create_rectangle(double u, double v, double width, double height);
    std::optional<QString> create_circle(double u, double v, double radius);
    std::optional<QString> create_line(const QPointF &p1, const QPointF &p2);
    std::optional<QString> create_arc(const QPointF &start, const QPointF &mid, const QPointF &end);
    std::optional<QString> create_sketch_polyline(const QList<QPointF> &points, bool closed = false,
                                                  bool filled = false);

    /// Renames a figure; false for an unknown id or a blank name. A name equal to the
    /// current one changes nothing but is still answered with `_notify_shape_updated`.
    bool rename_shape(const QString &shape_id, const QString &name);
    /// Removes a figure; false for an unknown id.
    bool remove_shape(const QString &shape_id);
    /// Removes every figure at once (`_notify_all_cleared`); can be undone.
    void clear();

    bool can_undo() const;
    bool can_redo() const;
    /// Steps back or forward; false when there is no such step.
    bool undo();
    bool redo();

protected:
    /// A figure was added (also when undo or redo brings it back).
    virtual void _notify_shape_created(const QString &shape_id, const ManagedShapePtr &ms);
    /// A figure's record changed.
    virtual void _notify_shape_updated(const QString &shape_id, const ManagedShapePtr &ms);
    /// A figure was taken out.
    virtual void _notify_shape_removed(const QString &shape_id);
    /// Every figure was removed by clear().
    virtual void _notify_all_cleared();
    /// Undo or redo became available or unavailable; both flags are the new state.
    virtual void _notify_undo_redo_changed(bool can_undo, bool can_redo);

private:
    class Private;
    std::unique_ptr<Private> _d;
};

} // namespace ormund
