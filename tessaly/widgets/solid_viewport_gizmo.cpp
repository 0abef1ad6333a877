// The manipulator's slots and the shape manipulator mode, in which the manipulator moves or
// turns one shape.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_p.h>

namespace tessaly {

using Mode = SolidViewportPrivate::Mode;
using viewport::guarded;

void SolidViewportPrivate::connect_gizmo()
{
    // Each slot runs inside the manipulator's emission: nothing may leave it.
    QObject::connect(gizmo, &TriadManipulator::axis_drag_updated, q, [this](double offset, const ormund::Vec3 &p) {
        guarded("on_gizmo_axis_drag", [&] { on_gizmo_axis_drag(offset, p); });
    });
    QObject::connect(gizmo, &TriadManipulator::axis_drag_committed, q, [this](const ormund::Vec3 &origin) {
        guarded("on_gizmo_axis_committed", [&] { on_gizmo_axis_committed(origin); });
    });
    QObject::connect(gizmo, &TriadManipulator::ring_drag_started, q, [this](const QString &ring) {
        guarded("on_gizmo_ring_drag_started", [&] { on_gizmo_ring_drag_started(ring); });
    });
    QObject::connect(gizmo, &TriadManipulator::ring_drag_updated, q, [this](const QString &ring, double angle) {
        guarded("on_gizmo_ring_drag", [&] { on_gizmo_ring_drag(ring, angle); });
    });
    QObject::connect(gizmo, &TriadManipulator::ring_drag_committed, q,
                     [this](const ormund::Vec3 &x, const ormund::Vec3 &y, const ormund::Vec3 &z) {
                         guarded("on_gizmo_ring_committed", [&] { on_gizmo_ring_committed(x, y, z); });
                     });
    QObject::connect(gizmo, &TriadManipulator::drag_cancelled, q,
                     [this] { guarded("on_gizmo_drag_cancelled", [this] { on_gizmo_drag_cancelled(); }); });
}

void SolidViewport::hide_shape_gizmo()
{
    if (d->in_polyline_mode()) {
        // The manipulator serves the polyline.
        return;
    }
    if (d->mode == Mode::ShapeGizmo) {
        d->mode = Mode::Idle;
        d->shape_gizmo = SolidViewportPrivate::ShapeGizmoSession();
    }
    d->gizmo->hide();
}

void SolidViewportPrivate::shape_gizmo_press(const QPoint &pos)
{
    if (gizmo->is_visible()) {
        gizmo->handle_press(pos.x(), pos.y());
    }
}

bool SolidViewportPrivate::shape_gizmo_release()
{
    const bool gizmo_dragging = gizmo->is_dragging_axis() || gizmo->is_dragging_ring();
    gizmo->handle_release();
    return gizmo_dragging;
}

void SolidViewportPrivate::shape_gizmo_hover(const QPoint &pos)
{
    if (gizmo->is_visible()) {
        set_hover_cursor(gizmo->handle_hover(pos.x(), pos.y()));
    } else {
        hover_detect(pos);
    }
}

void SolidViewportPrivate::on_gizmo_axis_drag(double, const ormund::Vec3 &)
{
}

void SolidViewportPrivate::on_gizmo_axis_committed(const ormund::Vec3 &)
{
}

void SolidViewportPrivate::on_gizmo_ring_drag_started(const QString &)
{
}

void SolidViewportPrivate::on_gizmo_ring_drag(const QString &, double)
{
}

void SolidViewportPrivate::on_gizmo_ring_committed(const ormund::Vec3 &, const ormund::Vec3 &, const ormund::Vec3 &)
{
}

void SolidViewportPrivate::on_gizmo_drag_cancelled()
{
}

} // namespace tessaly
