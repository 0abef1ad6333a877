// Interactive modes: polyline drawing and editing, the shape manipulator mode and the
// overlays they show. The pointer handlers call in here behind the mode fields, which
// stay off until these modes are entered.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_p.h>

#include <QLabel>

namespace tessaly {

void SolidViewport::hide_shape_gizmo()
{
    _shape_gizmo_id.reset();
    if (!_polyline_drawing && !_polyline_edit_mode) {
        _gizmo->hide();
    }
}

void SolidViewport::_reposition_overlays()
{
    if (_hints_label && _hints_label->isVisible()) {
        _hints_label->move(mapToGlobal(QPoint(10, 10)));
    }
}

std::optional<ormund::Vec3> SolidViewport::_pick_3d_point(int, int)
{
    return std::nullopt;
}

std::optional<int> SolidViewport::_pick_vertex_screen(int, int)
{
    return std::nullopt;
}

void SolidViewport::_select_edit_vertex(int)
{
}

void SolidViewport::_deselect_edit_vertex()
{
}

void SolidViewport::_update_vertex_markers()
{
}

void SolidViewport::_update_hints_label()
{
}

void SolidViewport::_show_preview_info(const ormund::Vec3 &, const ormund::Vec3 &, const std::optional<QPoint> &)
{
}

void SolidViewport::_on_gizmo_axis_drag(double, const TriadVector &)
{
}

void SolidViewport::_on_gizmo_axis_committed(const TriadVector &)
{
}

void SolidViewport::_on_gizmo_ring_drag_started(const QString &)
{
}

void SolidViewport::_on_gizmo_ring_drag(const QString &, double)
{
}

void SolidViewport::_on_gizmo_ring_committed(const TriadVector &, const TriadVector &, const TriadVector &)
{
}

void SolidViewport::_on_gizmo_drag_cancelled()
{
}

} // namespace tessaly
