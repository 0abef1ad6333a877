// Pointer and wheel input: camera moves, hover detection, click selection and context
// requests, and the dispatch of presses, motions and releases to the current mode.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_maths_p.h>
#include <tessaly/widgets/solid_viewport_p.h>
#include <tessaly/widgets/pointer_rules_p.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <QMouseEvent>
#include <QWheelEvent>

namespace tessaly {

using Mode = SolidViewportPrivate::Mode;

// Qt's pointer and wheel events are turned into camera moves, selection, context requests and
// manipulator drags. Each event override passes through guarded to a handler in the private class,
// which branches on the button and the current mode. The handlers share the pointer state: a press
// records the position and clears moved, motions may set moved, and a release reads it to tell a
// click from a drag before resetting it. Camera changes are followed by a manipulator refresh when
// gizmo_follows says so.
void SolidViewport::mousePressEvent(QMouseEvent *event)
{
    viewport::guarded("mousePressEvent", [&] { d->handle_press(event); });
}

void SolidViewport::mouseReleaseEvent(QMouseEvent *event)
{
    viewport::guarded("mouseReleaseEvent", [&] { d->handle_release(event); });
}

void SolidViewport::mouseMoveEvent(QMouseEvent *event)
{
    viewport::guarded("mouseMoveEvent", [&] { d->handle_motion(event); });
}

void SolidViewport::wheelEvent(QWheelEvent *event)
{
    viewport::guarded("wheelEvent", [&] { d->handle_wheel(event); });
}

// Tells whether the manipulator must be refreshed after the camera moves. In editing mode that
// needs a selected vertex.
bool SolidViewportPrivate::gizmo_follows() const
{
    switch (mode) {
    case Mode::DrawingPolyline:
    case Mode::ShapeGizmo:
        return true;
    case Mode::EditingPolyline:
        return polyline.selected_vertex.has_value();
    case Mode::Idle:
        break;
    }
    return false;
}

void SolidViewportPrivate::set_hover_cursor(const std::optional<QString> &tag)
{
    if (const auto shape = viewport::hover_cursor(tag)) {
        q->setCursor(*shape);
    } else {
        // Unsetting, rather than setting an arrow, lets the widget take its parent's cursor again.
        q->unsetCursor();
    }
}

void SolidViewportPrivate::handle_press(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    pointer.last_pos = pos;
    pointer.moved = false;

    if (event->button() == Qt::LeftButton) {
        switch (mode) {
        case Mode::DrawingPolyline:
            drawing_press(pos);
            break;
        case Mode::EditingPolyline:
            editing_press(pos);
            break;
        case Mode::ShapeGizmo:
            shape_gizmo_press(pos);
            break;
        case Mode::Idle:
            break;
        }
    }

    // This tests the held buttons, not the one just pressed, so pressing another button while the
    // right one is down starts the rotation anew from the current position.
    if (event->buttons() & Qt::RightButton) {
        view_service->start_rotation(pos.x(), pos.y());
    }
}

// The plane sizes are updated after the zoom and before the redraw, so the new frame already shows
// them. The manipulator is refreshed last, against the zoomed camera.
void SolidViewportPrivate::handle_wheel(QWheelEvent *event)
{
    view_service->zoom(viewer_core::wheel_zoom_factor(event->angleDelta().y()));
    view_service->update_plane_display_sizes();
    view_service->redraw();
    if (gizmo_follows()) {
        gizmo->refresh();
    }
}

void SolidViewportPrivate::handle_release(QMouseEvent *event)
{
    const bool moved = pointer.moved;
    const Qt::MouseButton button = event->button();
    const QPoint pos = event->position().toPoint();

    // Polyline modes take every left release and shape mode only one that ends a drag; what is
    // left over may select. A right release is never taken, so a right click asks for a context
    // menu in every mode.
    bool taken = false;
    if (button == Qt::LeftButton) {
        switch (mode) {
        case Mode::DrawingPolyline:
            drawing_release(pos, moved);
            taken = true;
            break;
        case Mode::EditingPolyline:
            editing_release(pos, moved);
            taken = true;
            break;
        case Mode::ShapeGizmo:
            taken = shape_gizmo_release();
            break;
        case Mode::Idle:
            break;
        }
    }

    if (!taken) {
        if (button == Qt::LeftButton && !moved && selection_service->is_enabled()) {
            selection_service->select(pos.x(), pos.y(), view, viewer_core::replaces_selection(event->modifiers()));
            emit_selection_changed();
        } else if (button == Qt::RightButton && !moved) {
            handle_context_request(pos, event->globalPosition().toPoint());
        }
    }
    // Reset after any release, even with another button still down; handle_motion copes with a
    // missing last position.
    pointer = PointerState();
}

// A right click on one of several selected shapes keeps them all; otherwise the selection is
// replaced by what lies under the pointer. With A, B and C selected, a click on B requests a menu
// for all three, and a click on D for D alone.
void SolidViewportPrivate::handle_context_request(const QPoint &pos, const QPoint &global_pos)
{
    const QStringList existing = selected_ids();
    // Detection is run at the click first, so the hovered shape is the one at this position and
    // not one from an earlier motion.
    selection_service->move_to(pos.x(), pos.y(), view, false);
    const auto hovered = selection_service->get_hovered_shape_id(*view_service);

    QStringList ids;
    if (existing.size() > 1 && hovered && existing.contains(*hovered)) {
        ids = existing;
    } else {
        selection_service->select(pos.x(), pos.y(), view, true);
        emit_selection_changed();
        ids = selected_ids();
    }
    Q_EMIT q->context_menu_requested(ids, global_pos);
}

void SolidViewportPrivate::hover_detect(const QPoint &pos)
{
    if (selection_service->is_enabled()) {
        selection_service->move_to(pos.x(), pos.y(), view, true);
    }
}

void SolidViewportPrivate::follow_gizmo_drag(const QPoint &pos)
{
    // A manipulator drag follows the pointer; once the pointer is more than 2 px from where
    // the drag began, the press no longer counts as a click.
    if (!gizmo->is_dragging_axis() && !gizmo->is_dragging_ring()) {
        return;
    }
    gizmo->handle_drag(pos.x(), pos.y());
    if (viewer_core::is_beyond_drag_start(gizmo->drag_start_x(), gizmo->drag_start_y(), pos.x(), pos.y())) {
        pointer.moved = true;
    }
}

void SolidViewportPrivate::handle_motion(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const Qt::MouseButtons buttons = event->buttons();

    // Without a button the motion is pure hovering. The position is still stored, so that a later
    // step starts from here.
    if (buttons == Qt::NoButton) {
        switch (mode) {
        case Mode::EditingPolyline:
            editing_hover(pos);
            break;
        case Mode::DrawingPolyline:
            drawing_hover(pos);
            break;
        case Mode::ShapeGizmo:
            shape_gizmo_hover(pos);
            break;
        case Mode::Idle:
            hover_detect(pos);
            break;
        }
        pointer.last_pos = pos;
        return;
    }

    // Placed before the check for a last position, so a manipulator drag follows even the first
    // motion after a reset.
    if ((buttons & Qt::LeftButton) && mode != Mode::Idle) {
        follow_gizmo_drag(pos);
    }

    // With no earlier position there is no step to measure, so this motion only supplies the
    // starting point.
    if (!pointer.last_pos) {
        pointer.last_pos = pos;
        return;
    }

    const QPoint step = viewer_core::pixel_step(*pointer.last_pos, pos);
    // Measured over one step, unlike the distance from the drag's start in follow_gizmo_drag. The
    // flag is only ever set here, so returning to the start does not make the press a click again.
    if (viewer_core::is_drag_step(*pointer.last_pos, pos)) {
        pointer.moved = true;
    }

    // With both buttons held, rotation wins and no panning takes place.
    if (buttons & Qt::RightButton) {
        view_service->rotate(pos.x(), pos.y());
        view_service->redraw();
        if (gizmo_follows()) {
            gizmo->refresh();
        }
    } else if (buttons & Qt::MiddleButton) {
        pan_by(step);
    }
    pointer.last_pos = pos;
}

} // namespace tessaly
