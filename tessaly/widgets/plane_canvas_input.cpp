// Pointer input: click or drag, hover (highlight, vertex markers, readout, preview),
// placement clicks, the move drag and its commit, click selection, panning and the
// context request.

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>
#include <tessaly/widgets/pointer_rules_p.h>

#include <tessaly/managers/figure_registry.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/sketch_service.h>
#include <ormund/services/view_service.h>

#include <QMouseEvent>

namespace tessaly {

using ormund::DrawingTool;

namespace canvas {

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

} // namespace

// Dereferences both services unchecked, so callers must test them first, as handle_release() does.
// A presentation without a display id is skipped, as is one under an id reserved by the canvas.
QStringList PlaneCanvasPrivate::selected_ids() const
{
    QStringList ids;
    for (const Handle(AIS_InteractiveObject) & presentation : selection_service->get_selected_shapes()) {
        const std::optional<QString> id = view_service->get_shape_id_for_ais_shape(presentation);
        if (id && !id->isEmpty() && !canvas::is_reserved_id(*id)) {
            ids.append(*id);
        }
    }
    return ids;
}

// The result is not snapped. Hovering and placing pass it through apply_snap(), whereas
// start_move() keeps the raw point as the base for the move offset.
std::optional<QPointF> PlaneCanvasPrivate::plane_point(double x, double y)
{
    return sketch_service->screen_to_plane_coords(view, sketch_plane(), x, y);
}

// Pointer dispatch

void PlaneCanvas::mousePressEvent(QMouseEvent *event)
{
    canvas::guarded("mousePressEvent", [&] { d->handle_press(event); });
}

void PlaneCanvas::mouseMoveEvent(QMouseEvent *event)
{
    canvas::guarded("mouseMoveEvent", [&] { d->handle_motion(event); });
}

void PlaneCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    canvas::guarded("mouseReleaseEvent", [&] { d->handle_release(event); });
}

void PlaneCanvasPrivate::end_lost_move(const QMouseEvent *event)
{
    // A move lasts while the left button that started it is held. A left press, or an
    // event without the left button held, comes after a release that went elsewhere.
    const bool left_pressed = event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton;
    // Qt leaves the released button out of buttons() in a release event, so a normal left release
    // would look like a lost one here. That is why handle_release() does not call this method.
    if (move && (left_pressed || !(event->buttons() & Qt::LeftButton))) {
        cancel_move();
    }
}

void PlaneCanvasPrivate::handle_press(QMouseEvent *event)
{
    const QPoint pixel = event->position().toPoint();
    // Has to precede start_move(), so that the preview and mode of a stale move are gone before a
    // new session is recorded.
    end_lost_move(event);
    pointer = PointerSession{pixel, false};
    // The pill stays hidden during a drag; the next hover with a plane point under the pointer
    // brings it back.
    overlay->hide();
    switch (mode) {
    case Mode::Idle:
    case Mode::MovingFigure:
    case Mode::MovingControlPoint:
        if (selects_or_moves(active_tool) && event->button() == Qt::LeftButton) {
            start_move(pixel.x(), pixel.y());
        }
        break;
    // A press places nothing. The point is taken at the release, once it is known whether the
    // pointer was dragged.
    case Mode::Placing:
        break;
    }
}

// Handles motion with no button held, in this order: detect the figure under the pointer, bring
// the vertex markers up to date, refresh the readout, and extend the rubber band of a figure being
// placed.
void PlaneCanvasPrivate::hover(const QPoint &pixel)
{
    const int x = pixel.x();
    const int y = pixel.y();
    // Stays empty while selection is disabled, which makes the marker step below remove markers
    // left from an earlier hover.
    std::optional<QString> hovered;
    if (!view.IsNull() && selection_service && selection_service->is_enabled()) {
        selection_service->move_to(x, y, view, true);
        if (view_service) {
            hovered = selection_service->get_hovered_shape_id(*view_service);
        }
    }
    // The canvas's own presentations (previews, markers) are no figures: hovering them
    // leaves the markers as they are.
    const std::optional<QString> marked = markers ? std::optional<QString>(markers->shape_id) : std::nullopt;
    // Markers are rebuilt only when the hovered figure changes. Moving along the same polyline, or
    // over empty space with no markers shown, does no display work here.
    if (hovered != marked && !(hovered && canvas::is_reserved_id(*hovered))) {
        ormund::ManagedShapePtr record;
        if (hovered && !hovered->isEmpty() && figure_registry) {
            record = figure_registry->get_shape(*hovered);
        }
        const auto *polyline = record && record->shape_type == ormund::ShapeType::SKETCH_POLYLINE
            ? dynamic_cast<const ormund::SketchPolylineProperties *>(record->properties.get())
            : nullptr;
        if (polyline) {
            show_polyline_vertex_markers(*hovered, polyline->points_uv, x, y);
            q->update_display();
        } else if (markers) {
            clear_polyline_vertex_markers();
            q->update_display();
        }
    }
    if (view.IsNull()) {
        return;
    }
    const std::optional<QPointF> point = plane_point(x, y);
    // Without a plane point there is nothing to read out, and a placement preview stays as it was
    // last drawn.
    if (!point) {
        overlay->clear();
        return;
    }
    // The readout and the preview share this snapped point, and a placement click snaps in the
    // same way, so what is shown matches what is placed.
    const QPointF snapped = apply_snap(point->x(), point->y());
    overlay->update_info(build_overlay_lines(snapped.x(), snapped.y()), x, y);
    switch (mode) {
    case Mode::Placing:
        update_preview(snapped.x(), snapped.y());
        break;
    case Mode::Idle:
    case Mode::MovingFigure:
    case Mode::MovingControlPoint:
        break;
    }
}

void PlaneCanvasPrivate::handle_motion(QMouseEvent *event)
{
    const QPoint pixel = event->position().toPoint();
    const Qt::MouseButtons buttons = event->buttons();
    // Runs before the hover branch, so a motion without buttons first cancels a lost move and then
    // hovers in Idle mode.
    end_lost_move(event);
    if (buttons == Qt::NoButton) {
        hover(pixel);
        return;
    }
    // With a button held but no press recorded here, there is no previous position to measure a
    // step from.
    if (!view_service || !pointer) {
        return;
    }
    // Taken before last_pos is overwritten, since panning needs the distance from the previous
    // position.
    const QPoint step = viewer_core::pixel_step(pointer->last_pos, pixel);
    if (viewer_core::is_drag_step(pointer->last_pos, pixel)) {
        // Once set, the flag holds until the session ends, so a drag that returns to its starting
        // point is still not a click.
        pointer->moved = true;
    }
    pointer->last_pos = pixel;
    switch (mode) {
    case Mode::MovingFigure:
    case Mode::MovingControlPoint:
        if ((buttons & Qt::LeftButton) && !view.IsNull()) {
            drag_move(pixel);
            // While a figure is being moved with the left button, holding the middle button as
            // well does not pan.
            return;
        }
        break;
    case Mode::Idle:
    case Mode::Placing:
        break;
    }
    if (buttons & Qt::MiddleButton) {
        pan_by(step);
    }
}

void PlaneCanvasPrivate::handle_release(QMouseEvent *event)
{
    // Read before the session is dropped; the branches below use it to tell a click from a drag.
    const bool moved = pointer && pointer->moved;
    pointer.reset();
    const Qt::MouseButton button = event->button();

    if (button == Qt::RightButton) {
        // A right drag asks for no menu; only a right click does.
        if (!moved && selection_service && view_service) {
            Q_EMIT q->context_menu_requested(selected_ids(), event->globalPosition().toPoint());
        }
        return;
    }
    if (button != Qt::LeftButton) {
        return;
    }
    switch (mode) {
    case Mode::MovingFigure:
    case Mode::MovingControlPoint:
        // Dereferencing the session relies on it being set in both move modes: start_move() sets
        // mode and session together and reset_move() ends them together.
        if (move->dragged && !view.IsNull()) {
            commit_move(event->position());
        } else if (!moved) {
            select_at(event);
        }
        // Comes after the commit, which still reads the session.
        reset_move();
        break;
    case Mode::Idle:
        if (selects_or_moves(active_tool)) {
            if (!moved) {
                select_at(event);
            }
            break;
        }
        // With a drawing tool in force, Idle means that no point has been taken yet, so this click
        // supplies the first one.
        [[fallthrough]];
    case Mode::Placing:
        if (!moved) {
            if (const std::optional<QPointF> point = plane_point(event->position().x(), event->position().y())) {
                place_point(apply_snap(point->x(), point->y()));
            }
        }
        break;
    }
}

void PlaneCanvasPrivate::select_at(QMouseEvent *event)
{
    if (!selection_service || !selection_service->is_enabled() || view.IsNull()) {
        return;
    }
    const QPoint pixel = event->position().toPoint();
    // The modifier keys held at the release decide whether the click replaces the current
    // selection.
    selection_service->select(pixel.x(), pixel.y(), view, viewer_core::replaces_selection(event->modifiers()));
    emit_selection_changed();
}

} // namespace tessaly
