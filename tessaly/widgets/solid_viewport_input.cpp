// Pointer and wheel input: camera moves, hover, click selection, context requests and
// forwarding to the manipulator and the editing modes.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_p.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>

namespace tessaly {

namespace viewport {

namespace {

// Largest pointer step, per axis, that still belongs to a click.
constexpr int CLICK_STEP_PX = 2;
// Largest distance from the start of a manipulator drag that still belongs to a click.
constexpr double CLICK_RADIUS_PX = 2.0;

} // namespace

double wheel_zoom_factor(int angle_delta_y)
{
    return angle_delta_y > 0 ? 1.2 : 0.8;
}

bool is_drag_step(const QPoint &previous, const QPoint &current)
{
    return std::abs(current.x() - previous.x()) > CLICK_STEP_PX || std::abs(current.y() - previous.y()) > CLICK_STEP_PX;
}

bool is_beyond_drag_start(int start_x, int start_y, int x, int y)
{
    return std::hypot(double(x - start_x), double(y - start_y)) > CLICK_RADIUS_PX;
}

bool replaces_selection(Qt::KeyboardModifiers modifiers)
{
    return !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier));
}

std::optional<Qt::CursorShape> hover_cursor(const std::optional<QString> &tag)
{
    if (!tag) {
        return std::nullopt;
    }
    if (*tag == QLatin1String("x") || *tag == QLatin1String("y") || *tag == QLatin1String("z")) {
        return Qt::SizeAllCursor;
    }
    return Qt::OpenHandCursor;
}

ormund::Vec3 round_point(const ormund::Vec3 &point)
{
    return {triad::round_whole(point.x), triad::round_whole(point.y), triad::round_whole(point.z)};
}

} // namespace viewport

void SolidViewport::mousePressEvent(QMouseEvent *event)
{
    viewport::guarded("mousePressEvent", [&] { _handle_press(event); });
}

void SolidViewport::mouseReleaseEvent(QMouseEvent *event)
{
    viewport::guarded("mouseReleaseEvent", [&] { _handle_release(event); });
}

void SolidViewport::mouseMoveEvent(QMouseEvent *event)
{
    viewport::guarded("mouseMoveEvent", [&] { _handle_motion(event); });
}

void SolidViewport::wheelEvent(QWheelEvent *event)
{
    viewport::guarded("wheelEvent", [&] { _handle_wheel(event); });
}

bool SolidViewport::_gizmo_follows() const
{
    return _polyline_drawing || (_polyline_edit_mode && _edit_selected_idx.has_value()) || _shape_gizmo_id.has_value();
}

void SolidViewport::_set_hover_cursor(const std::optional<QString> &tag)
{
    if (const auto shape = viewport::hover_cursor(tag)) {
        setCursor(*shape);
    } else {
        unsetCursor();
    }
}

void SolidViewport::_handle_press(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    _last_pos = pos;
    _mouse_moved = false;

    const bool left = event->button() == Qt::LeftButton;
    if ((_polyline_drawing || _polyline_edit_mode) && left) {
        const bool gizmo_shown = (_polyline_drawing && !_polyline_points.isEmpty())
                                 || (_polyline_edit_mode && _edit_selected_idx.has_value());
        if (gizmo_shown) {
            _gizmo->handle_press(pos.x(), pos.y());
        }
    } else if (_shape_gizmo_id && _gizmo->is_visible() && left) {
        _gizmo->handle_press(pos.x(), pos.y());
    }

    if (_view_service && (event->buttons() & Qt::RightButton)) {
        _view_service->start_rotation(pos.x(), pos.y());
    }
}

void SolidViewport::_handle_wheel(QWheelEvent *event)
{
    if (!_view_service) {
        return;
    }
    _view_service->zoom(viewport::wheel_zoom_factor(event->angleDelta().y()));
    _view_service->update_plane_display_sizes();
    _view_service->redraw();
    if (_gizmo_follows()) {
        _gizmo->refresh();
    }
}

void SolidViewport::_handle_release(QMouseEvent *event)
{
    const bool moved = _mouse_moved;
    const auto reset = [this] {
        _last_pos.reset();
        _mouse_moved = false;
    };
    const Qt::MouseButton button = event->button();
    const QPoint pos = event->position().toPoint();
    const bool gizmo_dragging = _gizmo->is_dragging_axis() || _gizmo->is_dragging_ring();

    if (_polyline_edit_mode && button == Qt::LeftButton) {
        _gizmo->handle_release();
        if (!gizmo_dragging && !moved) {
            const std::optional<int> idx = _pick_vertex_screen(pos.x(), pos.y());
            if (idx) {
                if (idx != _edit_selected_idx) {
                    if (_edit_selected_idx) {
                        _deselect_edit_vertex();
                    }
                    _select_edit_vertex(*idx);
                }
            } else if (_edit_selected_idx) {
                _deselect_edit_vertex();
            }
        }
        reset();
        return;
    }

    if (_polyline_drawing && button == Qt::LeftButton) {
        _gizmo->handle_release();
        if (!gizmo_dragging && !moved && _polyline_points.isEmpty()) {
            if (const auto picked = _pick_3d_point(pos.x(), pos.y())) {
                const ormund::Vec3 vertex = viewport::round_point(*picked);
                _polyline_points.append(vertex);
                _gizmo->show(viewport::to_triad(vertex), {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0});
                _update_vertex_markers();
                _update_hints_label();
            }
        }
        reset();
        return;
    }

    if (_shape_gizmo_id && button == Qt::LeftButton) {
        _gizmo->handle_release();
        if (gizmo_dragging) {
            reset();
            return;
        }
    }

    if (button == Qt::LeftButton && !moved && _selection_service && _selection_service->is_enabled()) {
        _selection_service->select(pos.x(), pos.y(), _view, viewport::replaces_selection(event->modifiers()));
        _emit_selection_changed();
    } else if (button == Qt::RightButton && !moved && _selection_service && _view_service) {
        _handle_context_request(pos, event->globalPosition().toPoint());
    }
    reset();
}

void SolidViewport::_handle_context_request(const QPoint &pos, const QPoint &global_pos)
{
    const QStringList existing = _selected_ids();
    _selection_service->move_to(pos.x(), pos.y(), _view, false);
    const auto hovered = _selection_service->get_hovered_shape_id(*_view_service);

    QStringList ids;
    if (existing.size() > 1 && hovered && existing.contains(*hovered)) {
        ids = existing;
    } else {
        _selection_service->select(pos.x(), pos.y(), _view, true);
        _emit_selection_changed();
        ids = _selected_ids();
    }
    Q_EMIT context_menu_requested(ids, global_pos);
}

void SolidViewport::_handle_motion(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int x = pos.x();
    const int y = pos.y();
    const Qt::MouseButtons buttons = event->buttons();

    if (buttons == Qt::NoButton) {
        if (_polyline_edit_mode) {
            if (_edit_selected_idx) {
                _set_hover_cursor(_gizmo->handle_hover(x, y));
            } else if (_pick_vertex_screen(x, y)) {
                setCursor(Qt::PointingHandCursor);
            } else {
                unsetCursor();
            }
        } else if (_polyline_drawing && _polyline_points.isEmpty()) {
            if (const auto picked = _pick_3d_point(x, y)) {
                const ormund::Vec3 rounded = viewport::round_point(*picked);
                _show_preview_info(rounded, rounded);
            } else {
                _preview_info_label->hide();
            }
        } else if (_polyline_drawing) {
            _set_hover_cursor(_gizmo->handle_hover(x, y));
        } else if (_shape_gizmo_id && _gizmo->is_visible()) {
            _set_hover_cursor(_gizmo->handle_hover(x, y));
        } else if (!_view.IsNull() && _selection_service && _selection_service->is_enabled()) {
            _selection_service->move_to(x, y, _view, true);
        }
        _last_pos = pos;
        return;
    }

    // A manipulator drag follows the pointer; once the pointer is more than 2 px from where
    // the drag began, the press no longer counts as a click.
    if ((buttons & Qt::LeftButton) && (_polyline_drawing || _polyline_edit_mode || _shape_gizmo_id)) {
        if (_gizmo->is_dragging_axis() || _gizmo->is_dragging_ring()) {
            _gizmo->handle_drag(x, y);
            if (viewport::is_beyond_drag_start(_gizmo->drag_start_x(), _gizmo->drag_start_y(), x, y)) {
                _mouse_moved = true;
            }
        }
    }

    if (!_view_service || !_last_pos) {
        _last_pos = pos;
        return;
    }

    const int dx = x - _last_pos->x();
    const int dy = y - _last_pos->y();
    if (viewport::is_drag_step(*_last_pos, pos)) {
        _mouse_moved = true;
    }

    if (buttons & Qt::RightButton) {
        _view_service->rotate(x, y);
        _view_service->redraw();
        if (_gizmo_follows()) {
            _gizmo->refresh();
        }
    } else if (buttons & Qt::MiddleButton) {
        _view_service->pan(dx, dy);
        _view_service->redraw();
    }
    _last_pos = pos;
}

} // namespace tessaly
