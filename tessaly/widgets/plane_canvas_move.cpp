// Moving figures: control points per figure kind, the vertex markers of a hovered
// polyline, the move candidate recorded at a press, the moved, snapped and reshaped
// copies of a record, their preview and the commit through the registry.

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

#include <tessaly/managers/figure_registry.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/sketch_grid_service.h>
#include <ormund/services/sketch_service.h>
#include <ormund/services/view_service.h>

#include <cmath>

namespace tessaly {

namespace canvas {

namespace {

// Pixel distance within which a press picks a control point.
constexpr int CONTROL_POINT_PICK_PX = 8;
// Radius of a vertex marker, in pixels.
constexpr int VERTEX_MARKER_PX = 5;
// Plane length that stands in for a pixel length that cannot be measured.
constexpr double FALLBACK_UV_THRESHOLD = 10.0;

/// A copy of @p record of its own type, changed by @p change.
template<typename Record, typename Change>
ormund::ShapePropertiesPtr changed_copy(const Record &record, Change &&change)
{
    // Records are held through shared pointers, so the change goes into a copy and other holders
    // keep the old values. Copying as the concrete type keeps the fields that a copy of the base
    // class would slice off.
    auto copy = std::make_shared<Record>(record);
    change(*copy);
    return copy;
}

QString vertex_marker_id(int index)
{
    // Markers are numbered from 0, so clear_polyline_vertex_markers() can rebuild the ids from a
    // count. The prefix begins with two underscores, which makes is_reserved_id() true for them.
    return VERTEX_MARKER_PREFIX + QString::number(index);
}

} // namespace

// The positions in this list are the indices with_control_point() accepts, so the two orders must
// change together. Rectangles and circles yield an empty list and can therefore only be moved as a
// whole.
QList<QPointF> control_points(const ormund::ShapeProperties *properties)
{
    if (const auto *line = dynamic_cast<const ormund::LineProperties *>(properties)) {
        return {line->p1, line->p2};
    }
    if (const auto *arc = dynamic_cast<const ormund::ArcProperties *>(properties)) {
        return {arc->start, arc->mid, arc->end};
    }
    if (const auto *polyline = dynamic_cast<const ormund::SketchPolylineProperties *>(properties)) {
        return QList<QPointF>(polyline->points_uv);
    }
    return {};
}

ormund::ShapePropertiesPtr with_control_point(const ormund::ShapePropertiesPtr &props, int index, const QPointF &point)
{
    if (const auto *line = dynamic_cast<const ormund::LineProperties *>(props.get())) {
        if (index == 0 || index == 1) {
            return changed_copy(*line, [&](ormund::LineProperties &copy) { (index == 0 ? copy.p1 : copy.p2) = point; });
        }
        return props;
    }
    if (const auto *arc = dynamic_cast<const ormund::ArcProperties *>(props.get())) {
        if (index >= 0 && index <= 2) {
            // Pointers into the copy let the index pick the field: 0 is the start, 1 the mid point
            // and 2 the end, as in control_points().
            return changed_copy(*arc, [&](ormund::ArcProperties &copy) {
                QPointF *const points[] = {&copy.start, &copy.mid, &copy.end};
                *points[index] = point;
            });
        }
        return props;
    }
    if (const auto *polyline = dynamic_cast<const ormund::SketchPolylineProperties *>(props.get())) {
        return changed_copy(*polyline, [&](ormund::SketchPolylineProperties &copy) {
            if (index >= 0 && index < copy.points_uv.size()) {
                copy.points_uv[index] = point;
            }
        });
    }
    return props;
}

ormund::ShapePropertiesPtr with_mapped_points(const ormund::ShapePropertiesPtr &props,
                                              const std::function<QPointF(const QPointF &)> &map)
{
    const ormund::ShapeProperties *record = props.get();
    if (const auto *rectangle = dynamic_cast<const ormund::RectangleProperties *>(record)) {
        // Only the minimum corner is mapped. The opposite corner follows from the unchanged width
        // and height, so after snapping it need not lie on the grid.
        return changed_copy(*rectangle, [&](ormund::RectangleProperties &copy) {
            const QPointF corner = map(QPointF(copy.local_u, copy.local_v));
            copy.local_u = corner.x();
            copy.local_v = corner.y();
        });
    }
    if (const auto *circle = dynamic_cast<const ormund::CircleProperties *>(record)) {
        return changed_copy(*circle, [&](ormund::CircleProperties &copy) {
            const QPointF centre = map(QPointF(copy.local_u, copy.local_v));
            copy.local_u = centre.x();
            copy.local_v = centre.y();
        });
    }
    if (const auto *line = dynamic_cast<const ormund::LineProperties *>(record)) {
        return changed_copy(*line, [&](ormund::LineProperties &copy) {
            copy.p1 = map(copy.p1);
            copy.p2 = map(copy.p2);
        });
    }
    if (const auto *arc = dynamic_cast<const ormund::ArcProperties *>(record)) {
        // Each point is mapped on its own. A common offset keeps the form of the arc, but snapping
        // may shift the three points by different amounts and so change its curvature.
        return changed_copy(*arc, [&](ormund::ArcProperties &copy) {
            copy.start = map(copy.start);
            copy.mid = map(copy.mid);
            copy.end = map(copy.end);
        });
    }
    if (const auto *polyline = dynamic_cast<const ormund::SketchPolylineProperties *>(record)) {
        return changed_copy(*polyline, [&](ormund::SketchPolylineProperties &copy) {
            for (QPointF &point : copy.points_uv) {
                point = map(point);
            }
        });
    }
    return props;
}

} // namespace canvas

// Move and marker state

void PlaneCanvasPrivate::reset_move()
{
    // Leaves Placing untouched, so that a figure being placed keeps its mode if this is called
    // meanwhile.
    if (mode == Mode::MovingFigure || mode == Mode::MovingControlPoint) {
        mode = Mode::Idle;
    }
    move.reset();
}

void PlaneCanvasPrivate::cancel_move()
{
    // The preview id is shared with the rubber band of the drawing tools, so returning here
    // without a session also keeps a placement preview on screen.
    if (!move) {
        return;
    }
    reset_move();
    q->erase_shape(canvas::PREVIEW_SHAPE_ID);
    overlay->clear();
    q->update_display();
}

// Does not redraw; callers update the display themselves, often together with other changes.
void PlaneCanvasPrivate::clear_polyline_vertex_markers()
{
    if (!markers) {
        return;
    }
    // The count covers every vertex, including one whose marker shape came out null and was not
    // displayed, so erase_shape() may be asked for an id that shows nothing.
    for (int i = 0; i < markers->count; ++i) {
        q->erase_shape(canvas::vertex_marker_id(i));
    }
    markers.reset();
}

std::optional<QString> PlaneCanvasPrivate::get_hovered_shape_id() const
{
    if (!selection_service || !view_service) {
        return std::nullopt;
    }
    return selection_service->get_hovered_shape_id(*view_service);
}

// Control points and vertex markers

QList<QPointF> PlaneCanvasPrivate::get_control_points_uv(const ormund::ManagedShape &ms) const
{
    return canvas::control_points(ms.properties.get());
}

// Converts two screen points lying px_threshold pixels apart horizontally and returns their
// distance on the plane. If 8 pixels span 4 plane units at the current zoom, the result is 4.
double PlaneCanvasPrivate::screen_pixel_to_uv_threshold(int x, int y, int px_threshold)
{
    if (view.IsNull()) {
        return canvas::FALLBACK_UV_THRESHOLD;
    }
    // Remains the answer when either point misses the plane or the conversion raises an error, so
    // callers get a usable length in those cases too.
    double threshold = canvas::FALLBACK_UV_THRESHOLD;
    ormund::catching(
        [&] {
            const auto c1 = plane_point(x, y);
            // In double: the pointer may stand at the int limits.
            const auto c2 = plane_point(double(x) + px_threshold, y);
            if (c1 && c2) {
                threshold = std::hypot(c2->x() - c1->x(), c2->y() - c1->y());
            }
        },
        [](const ormund::ErrorReport &) {});
    return threshold;
}

void PlaneCanvasPrivate::show_polyline_vertex_markers(const QString &shape_id, const QList<QPointF> &pts, int x, int y)
{
    // Without this, going from a polyline of 6 vertices to one of 4 would leave markers 4 and 5 of
    // the first on screen.
    clear_polyline_vertex_markers();
    // Measured once at the pointer and shared by all the markers. They are circles in plane units,
    // so a later zoom scales them with the drawing until they are rebuilt.
    const double radius = screen_pixel_to_uv_threshold(x, y, canvas::VERTEX_MARKER_PX);
    const ormund::PlaneProperties &work_plane = sketch_plane();
    for (int i = 0; i < pts.size(); ++i) {
        const TopoDS_Shape marker =
            sketch_service->create_circle_on_plane(work_plane, pts[i].x(), pts[i].y(), radius, true);
        if (!marker.IsNull()) {
            q->display_shape(marker, canvas::vertex_marker_id(i), canvas::VERTEX_MARKER_COLOR, false);
        }
    }
    // Recording the id is what lets hover() see that this polyline is already marked.
    markers = VertexMarkers{shape_id, int(pts.size())};
}

ormund::ShapePropertiesPtr PlaneCanvasPrivate::apply_vertex_move(const ormund::ShapePropertiesPtr &props,
                                                                 int vertex_index, double u, double v) const
{
    return canvas::with_control_point(props, vertex_index, QPointF(u, v));
}

// Shape move

void PlaneCanvasPrivate::start_move(int x, int y)
{
    // Markers sit on the vertices as presentations of their own. Left in place, one could be
    // detected below instead of the polyline, and its reserved id names no figure in the registry.
    clear_polyline_vertex_markers();
    if (view.IsNull() || !selection_service || !view_service) {
        return;
    }
    // Repeats the detection at the press position, because the last hover may have been somewhere
    // else.
    selection_service->move_to(x, y, view, true);
    const std::optional<QString> shape_id = selection_service->get_hovered_shape_id(*view_service);
    if (!shape_id || shape_id->isEmpty() || !figure_registry) {
        return;
    }
    const ormund::ManagedShapePtr shape = figure_registry->get_shape(*shape_id);
    // Leaving early keeps the mode as it is, so a press on empty space in Idle is later handled as
    // a selection click.
    if (!shape) {
        return;
    }
    const std::optional<QPointF> press = plane_point(x, y);
    // A whole-figure move is measured from this point, so none can start without it.
    if (!press) {
        return;
    }
    std::optional<int> control_point;
    const QList<QPointF> points = get_control_points_uv(*shape);
    if (!points.isEmpty()) {
        const double threshold = screen_pixel_to_uv_threshold(x, y, canvas::CONTROL_POINT_PICK_PX);
        for (int i = 0; i < points.size(); ++i) {
            // The first point in index order within reach wins, not the nearest. With a threshold
            // of 4, a point 0 at distance 3 is taken before a point 1 at distance 1.
            if (std::hypot(points[i].x() - press->x(), points[i].y() - press->y()) < threshold) {
                control_point = i;
                break;
            }
        }
    }
    // Mode and session are set together after the last early return, so no move mode is entered
    // without a session.
    mode = control_point ? Mode::MovingControlPoint : Mode::MovingFigure;
    // Keeps the record as it was at the press; each motion starts from it again, so offsets and
    // snapping do not accumulate. The control point index falls back to 0 for a whole-figure move,
    // where it is not read.
    move = MoveSession{*shape_id, *press, shape->properties, shape->shape_type, control_point.value_or(0), false};
}

ormund::ShapePropertiesPtr PlaneCanvasPrivate::apply_move_offset(const ormund::ShapePropertiesPtr &props, double du,
                                                                 double dv) const
{
    return canvas::with_mapped_points(props, [du, dv](const QPointF &point) { return point + QPointF(du, dv); });
}

ormund::ShapePropertiesPtr PlaneCanvasPrivate::snap_props(const ormund::ShapePropertiesPtr &props) const
{
    if (!snap_enabled) {
        return props;
    }
    // Snaps the resulting points rather than the offset, so a figure that was off the grid is
    // drawn onto it by a move.
    return canvas::with_mapped_points(
        props, [this](const QPointF &point) { return grid_service->snap_point(point.x(), point.y(), grid_spacing); });
}

// The type selects the builder and the record must match it. A missing type, a mismatch or a kind
// without a case here gives a null shape, which drag_move() takes as no new preview.
TopoDS_Shape PlaneCanvasPrivate::preview_move_shape(std::optional<ormund::ShapeType> shape_type,
                                                    const ormund::ShapePropertiesPtr &props)
{
    using ormund::ShapeType;
    if (!shape_type) {
        return {};
    }
    const ormund::PlaneProperties &work_plane = sketch_plane();
    const ormund::ShapeProperties *record = props.get();
    switch (*shape_type) {
    case ShapeType::RECTANGLE:
        if (const auto *rectangle = dynamic_cast<const ormund::RectangleProperties *>(record)) {
            return sketch_service->create_rectangle_on_plane(work_plane, rectangle->local_u, rectangle->local_v,
                                                             rectangle->width, rectangle->height, rectangle->filled);
        }
        break;
    case ShapeType::CIRCLE:
        if (const auto *circle = dynamic_cast<const ormund::CircleProperties *>(record)) {
            return sketch_service->create_circle_on_plane(work_plane, circle->local_u, circle->local_v, circle->radius,
                                                          circle->filled);
        }
        break;
    case ShapeType::LINE:
        if (const auto *line = dynamic_cast<const ormund::LineProperties *>(record)) {
            return sketch_service->create_line_on_plane(work_plane, line->p1, line->p2);
        }
        break;
    case ShapeType::ARC:
        if (const auto *arc = dynamic_cast<const ormund::ArcProperties *>(record)) {
            return sketch_service->create_arc_on_plane(work_plane, arc->start, arc->mid, arc->end);
        }
        break;
    case ShapeType::SKETCH_POLYLINE:
        if (const auto *polyline = dynamic_cast<const ormund::SketchPolylineProperties *>(record)) {
            return sketch_service->create_polyline_on_plane(work_plane, polyline->points_uv, polyline->closed,
                                                            polyline->filled);
        }
        break;
    default:
        break;
    }
    return {};
}

ormund::ShapePropertiesPtr PlaneCanvasPrivate::moved_record(const QPointF &plane_point) const
{
    if (mode == Mode::MovingControlPoint) {
        // The control point goes straight to the snapped pointer position. Where exactly within
        // the pick distance it was pressed plays no part.
        const QPointF snapped = apply_snap(plane_point.x(), plane_point.y());
        return apply_vertex_move(move->original_props, move->control_point, snapped.x(), snapped.y());
    }
    // With the press at (12, 7) and the pointer at (25, 9) the offset is (13, 2), so a line end at
    // (10, 5) goes to (23, 7) before snapping.
    const QPointF offset = plane_point - move->press_point;
    return snap_props(apply_move_offset(move->original_props, offset.x(), offset.y()));
}

void PlaneCanvasPrivate::drag_move(const QPoint &pixel)
{
    // Set before the plane point is known, so the release goes to commit_move() even if this
    // motion could not be drawn.
    move->dragged = true;
    const std::optional<QPointF> point = plane_point(pixel.x(), pixel.y());
    if (!point) {
        return;
    }
    const TopoDS_Shape preview = preview_move_shape(move->shape_type, moved_record(*point));
    // The old preview is erased only once a replacement exists, so a position that yields no shape
    // leaves the last one visible.
    if (!preview.IsNull()) {
        q->erase_shape(canvas::PREVIEW_SHAPE_ID);
        q->display_shape(preview, canvas::PREVIEW_SHAPE_ID, canvas::PREVIEW_COLOR, false);
    }
    q->update_display();
}

void PlaneCanvasPrivate::commit_move(const QPointF &position)
{
    // The record is computed afresh from the release position, not taken from the last preview. If
    // that position misses the plane, nothing is sent to the registry and the figure keeps its
    // record.
    if (const std::optional<QPointF> point = plane_point(position.x(), position.y())) {
        const ormund::ShapePropertiesPtr record = moved_record(*point);
        // The member is a QPointer and reads as null once the registry has been destroyed.
        if (FigureRegistry *registry = figure_registry) {
            registry->update_shape(move->shape_id, record);
        }
    }
    // Needed whether or not a record was sent, since the preview would otherwise stay over the
    // figure.
    q->erase_shape(canvas::PREVIEW_SHAPE_ID);
    q->update_display();
}

void PlaneCanvasPrivate::forget_figure(const std::optional<QString> &shape_id)
{
    // A figure that leaves the registry ends the move of it as a cancel and takes its
    // vertex markers along; none stands for every figure.
    if (move && (!shape_id || move->shape_id == *shape_id)) {
        cancel_move();
    }
    // Checked apart from the move because markers come from hovering and can exist without any
    // move session.
    if (markers && (!shape_id || markers->shape_id == *shape_id)) {
        clear_polyline_vertex_markers();
        q->update_display();
    }
}

} // namespace tessaly
