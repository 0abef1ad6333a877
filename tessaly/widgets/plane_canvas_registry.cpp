// The slots that follow the figure registry: committed figures are drawn only here.

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

#include <ormund/services/selection_service.h>

#include <cmath>
#include <initializer_list>

namespace tessaly {

namespace canvas {

namespace {

// Keeps the drawn figures in step with the registry's created, updated, removed and cleared
// notices. Created and updated figures both pass through display_figure, which turns away
// coordinates that are NaN or infinite before they reach the viewer. Removal and clearing first
// drop what the canvas remembers through forget_figure, then erase the drawing.
bool all_finite(std::initializer_list<double> values)
{
    for (const double value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

// Hands each point to the overload for numbers as a pair; one bad coordinate fails the whole list.
bool all_finite(std::initializer_list<QPointF> points)
{
    for (const QPointF &point : points) {
        if (!all_finite({point.x(), point.y()})) {
            return false;
        }
    }
    return true;
}

} // namespace

// Finds the record's kind by trial casts and tests the numbers of that kind. A null record or a
// kind not listed counts as finite, so such figures are still drawn.
bool has_finite_coordinates(const ormund::ShapeProperties *properties)
{
    if (const auto *line = dynamic_cast<const ormund::LineProperties *>(properties)) {
        return all_finite({line->p1, line->p2});
    }
    if (const auto *arc = dynamic_cast<const ormund::ArcProperties *>(properties)) {
        return all_finite({arc->start, arc->mid, arc->end});
    }
    if (const auto *rectangle = dynamic_cast<const ormund::RectangleProperties *>(properties)) {
        return all_finite({rectangle->local_u, rectangle->local_v, rectangle->width, rectangle->height});
    }
    if (const auto *circle = dynamic_cast<const ormund::CircleProperties *>(properties)) {
        return all_finite({circle->local_u, circle->local_v, circle->radius});
    }
    if (const auto *polyline = dynamic_cast<const ormund::SketchPolylineProperties *>(properties)) {
        // Checked point by point because the list has no fixed length; an empty list passes.
        for (const QPointF &point : polyline->points_uv) {
            if (!all_finite({point})) {
                return false;
            }
        }
    }
    return true;
}

} // namespace canvas

void PlaneCanvasPrivate::display_figure(const QString &shape_id, const ormund::ManagedShape &ms)
{
    if (!canvas::has_finite_coordinates(ms.properties.get())) {
        qCWarning(lcPlaneCanvas).noquote()
            << QStringLiteral("Not drawing figure %1: its coordinates are not finite").arg(shape_id);
        return;
    }
    // The shape type is optional, and a figure without one gets the plain width of 1.0.
    const bool wire = ms.shape_type && canvas::wire_shape_types().contains(*ms.shape_type);
    q->display_shape(ms.shape, shape_id, ms.color, true, wire ? canvas::SKETCH_LINE_WIDTH : 1.0);
    reactivate_selection();
    q->update_display();
}

// A null record is ignored, and so is a figure with a parent id, which gets no drawing of its own
// here.
void PlaneCanvasPrivate::on_sketch_shape_created(const QString &shape_id, const ormund::ManagedShapePtr &ms)
{
    if (!ms || ms->parent_id) {
        return;
    }
    display_figure(shape_id, *ms);
}

void PlaneCanvasPrivate::on_sketch_shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &ms)
{
    if (!ms || ms->parent_id) {
        return;
    }
    // The old drawing goes first, as the new one is shown under the same id.
    q->erase_shape(shape_id);
    display_figure(shape_id, *ms);
}

void PlaneCanvasPrivate::on_sketch_shape_removed(const QString &shape_id)
{
    forget_figure(shape_id);
    q->erase_shape(shape_id);
    q->update_display();
}

void PlaneCanvasPrivate::on_all_cleared()
{
    // The empty optional names no single figure, in contrast to the call in
    // on_sketch_shape_removed.
    forget_figure(std::nullopt);
    if (selection_service) {
        selection_service->clear_excluded();
    }
    q->erase_all();
    // The origin marker has to be put back after erase_all, so this order matters.
    display_origin();
    // display_grid is called only while the grid is switched on. The update is requested here if
    // the grid is off or display_grid returns false.
    if (!grid_visible || !display_grid()) {
        q->update_display();
    }
}

} // namespace tessaly
