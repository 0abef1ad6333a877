// Pointer input: click or drag, hover (highlight, vertex markers, readout, preview),
// placement clicks, click selection, panning and the context request; the move and
// marker state the tools share.

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

#include <tessaly/managers/figure_registry.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/sketch_service.h>
#include <ormund/services/view_service.h>

#include <QMouseEvent>

#include <cmath>
#include <cstdlib>

namespace tessaly {

using ormund::DrawingTool;

namespace canvas {

namespace {

// Largest pointer step, per axis, that still belongs to a click.
constexpr int CLICK_STEP_PX = 2;
// Radius of a vertex marker, in pixels.
constexpr int VERTEX_MARKER_PX = 5;
// Plane length that stands in for a pixel length that cannot be measured.
constexpr double FALLBACK_UV_THRESHOLD = 10.0;

bool is_drag_step(const QPoint &previous, const QPoint &current)
{
    return std::abs(current.x() - previous.x()) > CLICK_STEP_PX || std::abs(current.y() - previous.y()) > CLICK_STEP_PX;
}

} // namespace

bool is_reserved_id(const QString &id)
{
    return id.startsWith(QLatin1String("__"));
}

} // namespace canvas

namespace {

bool selects_or_moves(DrawingTool tool)
{
    return tool == DrawingTool::SELECT || tool == DrawingTool::MOVE;
}

QString vertex_marker_id(int index)
{
    return canvas::VERTEX_MARKER_PREFIX + QString::number(index);
}

} // namespace

// Move and marker state

void PlaneCanvasPrivate::_reset_move()
{
    move = Move();
}

void PlaneCanvasPrivate::_cancel_move()
{
    if (!move.shape_id) {
        return;
    }
    _reset_move();
    q->erase_shape(canvas::PREVIEW_SHAPE_ID);
    overlay->clear();
    q->update_display();
}

void PlaneCanvasPrivate::_clear_polyline_vertex_markers()
{
    for (int i = 0; i < vertex_marker_count; ++i) {
        q->erase_shape(vertex_marker_id(i));
    }
    vertex_marker_count = 0;
    hovered_polyline_id.reset();
}

double PlaneCanvasPrivate::_screen_pixel_to_uv_threshold(int x, int y, int px_threshold)
{
    if (view.IsNull()) {
        return canvas::FALLBACK_UV_THRESHOLD;
    }
    double threshold = canvas::FALLBACK_UV_THRESHOLD;
    ormund::catching(
        [&] {
            const auto c1 = _plane_point(x, y);
            const auto c2 = _plane_point(x + px_threshold, y);
            if (c1 && c2) {
                threshold = std::hypot(c2->x() - c1->x(), c2->y() - c1->y());
            }
        },
        [](const ormund::ErrorReport &) {});
    return threshold;
}

void PlaneCanvasPrivate::_show_polyline_vertex_markers(const QList<QPointF> &pts, int x, int y)
{
    _clear_polyline_vertex_markers();
    const double radius = _screen_pixel_to_uv_threshold(x, y, canvas::VERTEX_MARKER_PX);
    const ormund::PlaneProperties &sketch_plane = _sketch_plane();
    for (int i = 0; i < pts.size(); ++i) {
        const TopoDS_Shape marker =
            sketch_service->create_circle_on_plane(sketch_plane, pts[i].x(), pts[i].y(), radius, true);
        if (!marker.IsNull()) {
            q->display_shape(marker, vertex_marker_id(i), canvas::VERTEX_MARKER_COLOR, false);
        }
    }
    vertex_marker_count = int(pts.size());
}

std::optional<QString> PlaneCanvasPrivate::_get_hovered_shape_id() const
{
    if (!selection_service || !view_service) {
        return std::nullopt;
    }
    return selection_service->get_hovered_shape_id(*view_service);
}

QStringList PlaneCanvasPrivate::_selected_ids() const
{
    QStringList ids;
    for (const Handle(AIS_InteractiveObject) &presentation : selection_service->get_selected_shapes()) {
        const std::optional<QString> id = view_service->get_shape_id_for_ais_shape(presentation);
        if (id && !id->isEmpty() && !canvas::is_reserved_id(*id)) {
            ids.append(*id);
        }
    }
    return ids;
}

std::optional<QPointF> PlaneCanvasPrivate::_plane_point(double x, double y)
{
    return sketch_service->screen_to_plane_coords(view, _sketch_plane(), x, y);
}

// Pointer dispatch

void PlaneCanvas::mousePressEvent(QMouseEvent *event)
{
    canvas::guarded("mousePressEvent", [&] { d->_handle_press(event); });
}

void PlaneCanvas::mouseMoveEvent(QMouseEvent *event)
{
    canvas::guarded("mouseMoveEvent", [&] { d->_handle_motion(event); });
}

void PlaneCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    canvas::guarded("mouseReleaseEvent", [&] { d->_handle_release(event); });
}

void PlaneCanvasPrivate::_handle_press(QMouseEvent *event)
{
    last_pos = event->position().toPoint();
    mouse_moved = false;
    overlay->hide();
}

void PlaneCanvasPrivate::_hover(const QPoint &pixel)
{
    const int x = pixel.x();
    const int y = pixel.y();
    std::optional<QString> hovered;
    if (!view.IsNull() && selection_service && selection_service->is_enabled()) {
        selection_service->move_to(x, y, view, true);
        if (view_service) {
            hovered = selection_service->get_hovered_shape_id(*view_service);
        }
    }
    // The canvas's own presentations (previews, markers) are no figures: hovering them
    // leaves the markers as they are.
    if (hovered != hovered_polyline_id && !(hovered && canvas::is_reserved_id(*hovered))) {
        ormund::ManagedShapePtr record;
        if (hovered && !hovered->isEmpty() && figure_registry) {
            record = figure_registry->get_shape(*hovered);
        }
        const auto *polyline = record && record->shape_type == ormund::ShapeType::SKETCH_POLYLINE
                                   ? dynamic_cast<const ormund::SketchPolylineProperties *>(record->properties.get())
                                   : nullptr;
        if (polyline) {
            _show_polyline_vertex_markers(polyline->points_uv, x, y);
            hovered_polyline_id = hovered;
            q->update_display();
        } else if (vertex_marker_count != 0) {
            _clear_polyline_vertex_markers();
            q->update_display();
        }
    }
    if (view.IsNull()) {
        return;
    }
    const std::optional<QPointF> point = _plane_point(x, y);
    if (!point) {
        overlay->clear();
        return;
    }
    const QPointF snapped = _apply_snap(point->x(), point->y());
    overlay->update_info(_build_overlay_lines(snapped.x(), snapped.y()), x, y);
    if (_placing() && !selects_or_moves(active_tool)) {
        _update_preview(snapped.x(), snapped.y());
    }
}

void PlaneCanvasPrivate::_handle_motion(QMouseEvent *event)
{
    const QPoint pixel = event->position().toPoint();
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons == Qt::NoButton) {
        _hover(pixel);
        return;
    }
    if (!view_service || !last_pos) {
        return;
    }
    const int dx = pixel.x() - last_pos->x();
    const int dy = pixel.y() - last_pos->y();
    if (canvas::is_drag_step(*last_pos, pixel)) {
        mouse_moved = true;
    }
    if (buttons & Qt::MiddleButton) {
        view_service->pan(dx, dy);
        view_service->redraw();
    }
    last_pos = pixel;
}

void PlaneCanvasPrivate::_handle_release(QMouseEvent *event)
{
    const bool moved = std::exchange(mouse_moved, false);
    last_pos.reset();
    const Qt::MouseButton button = event->button();

    if (button == Qt::LeftButton && selects_or_moves(active_tool)) {
        if (!moved && selection_service && selection_service->is_enabled() && !view.IsNull()) {
            const QPoint pixel = event->position().toPoint();
            const bool replace = !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
            selection_service->select(pixel.x(), pixel.y(), view, replace);
            _emit_selection_changed();
        }
        _reset_move();
        return;
    }
    if (button == Qt::LeftButton) {
        if (moved) {
            return;
        }
        const std::optional<QPointF> point = _plane_point(event->position().x(), event->position().y());
        if (point) {
            _place_point(_apply_snap(point->x(), point->y()));
        }
        return;
    }
    if (button == Qt::RightButton && !moved && selection_service && view_service) {
        Q_EMIT q->context_menu_requested(_selected_ids(), event->globalPosition().toPoint());
    }
}

} // namespace tessaly
