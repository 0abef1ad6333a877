// The polyline modes: drawing a 3D polyline vertex by vertex and editing its vertices,
// both driven by the manipulator. The pointer handlers call in here while the viewport is
// in one of these modes.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_maths.h>
#include <tessaly/widgets/solid_viewport_p.h>

#include <QLabel>

namespace tessaly {

using Mode = SolidViewportPrivate::Mode;

bool SolidViewportPrivate::in_polyline_mode() const
{
    return mode == Mode::DrawingPolyline || mode == Mode::EditingPolyline;
}

void SolidViewportPrivate::drawing_press(const QPoint &pos)
{
    // Before the first vertex the manipulator is hidden: that vertex comes from the release.
    if (!polyline.points.isEmpty()) {
        gizmo->handle_press(pos.x(), pos.y());
    }
}

void SolidViewportPrivate::drawing_release(const QPoint &pos, bool moved)
{
    const bool gizmo_dragging = gizmo->is_dragging_axis() || gizmo->is_dragging_ring();
    gizmo->handle_release();
    if (gizmo_dragging || moved || !polyline.points.isEmpty()) {
        return;
    }
    if (const auto picked = pick_3d_point(pos.x(), pos.y())) {
        const ormund::Vec3 vertex = viewport::round_point(*picked);
        polyline.points.append(vertex);
        gizmo->show(vertex, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0});
        update_vertex_markers();
        update_hints_label();
    }
}

void SolidViewportPrivate::drawing_hover(const QPoint &pos)
{
    if (!polyline.points.isEmpty()) {
        set_hover_cursor(gizmo->handle_hover(pos.x(), pos.y()));
        return;
    }
    if (const auto picked = pick_3d_point(pos.x(), pos.y())) {
        const ormund::Vec3 rounded = viewport::round_point(*picked);
        show_preview_info(rounded, rounded);
    } else {
        overlays.preview_info->hide();
    }
}

void SolidViewportPrivate::editing_press(const QPoint &pos)
{
    if (polyline.selected_vertex) {
        gizmo->handle_press(pos.x(), pos.y());
    }
}

void SolidViewportPrivate::editing_release(const QPoint &pos, bool moved)
{
    const bool gizmo_dragging = gizmo->is_dragging_axis() || gizmo->is_dragging_ring();
    gizmo->handle_release();
    if (gizmo_dragging || moved) {
        return;
    }
    const std::optional<int> idx = pick_vertex_screen(pos.x(), pos.y());
    if (idx) {
        if (idx != polyline.selected_vertex) {
            if (polyline.selected_vertex) {
                deselect_edit_vertex();
            }
            select_edit_vertex(*idx);
        }
    } else if (polyline.selected_vertex) {
        deselect_edit_vertex();
    }
}

void SolidViewportPrivate::editing_hover(const QPoint &pos)
{
    if (polyline.selected_vertex) {
        set_hover_cursor(gizmo->handle_hover(pos.x(), pos.y()));
    } else if (pick_vertex_screen(pos.x(), pos.y())) {
        q->setCursor(Qt::PointingHandCursor);
    } else {
        q->unsetCursor();
    }
}

void SolidViewportPrivate::select_edit_vertex(int)
{
}

void SolidViewportPrivate::deselect_edit_vertex()
{
}

} // namespace tessaly
