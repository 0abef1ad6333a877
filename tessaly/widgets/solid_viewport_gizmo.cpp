// The manipulator's slots and the shape manipulator mode, in which the manipulator moves or
// turns one shape.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_maths_p.h>
#include <tessaly/widgets/solid_viewport_p.h>

#include <ormund/services/view_service.h>

#include <TopLoc_Location.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <QLabel>

namespace tessaly {

using Mode = SolidViewportPrivate::Mode;
using viewport::guarded;

namespace {

// A committed origin closer than this to the manipulator's is no move.
constexpr double MIN_MOVE = 1e-10;

} // namespace

// The manipulator's drag signals become shape previews, polyline edits and placement reports here.
// A drag update only changes what is displayed; a commit first puts the shape back at its own
// location, then emits the new placement for the receiver to apply, so a preview is never added to
// a result. The slots choose their work by the mode field, because one manipulator serves both
// shapes and polylines. A ring drag needs its start signal first, since that stores the axis and
// pivot the updates turn about. With q as the context object, the connections end when the widget
// is destroyed.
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

// Starts a session for one shape, with the manipulator at the given translation and turned by the
// XYZ angles in degrees. Each refusal returns before anything is changed, so an earlier session
// stays as it was.
void SolidViewport::show_shape_gizmo(const QString &shape_id, double tx, double ty, double tz, double rx_deg,
                                     double ry_deg, double rz_deg)
{
    if (d->in_polyline_mode()) {
        qCWarning(lcSolidViewport).noquote()
            << QStringLiteral("show_shape_gizmo: a polyline is being drawn or edited; not attaching to %1")
                   .arg(shape_id);
        return;
    }
    if (!d->registry_shapes.contains(shape_id)) {
        qCWarning(lcSolidViewport).noquote()
            << QStringLiteral("show_shape_gizmo: no shape %1 in the registry; not attaching").arg(shape_id);
        return;
    }
    const ormund::Vec3 translation{tx, ty, tz};
    const ormund::Vec3 rotation{rx_deg, ry_deg, rz_deg};
    // A NaN or infinite angle would pass through sin and cos into all the axes, so it is stopped
    // before the session changes.
    if (!viewport::is_finite(translation) || !viewport::is_finite(rotation)) {
        qCWarning(lcSolidViewport).noquote()
            << QStringLiteral("show_shape_gizmo: the placement of %1 is not finite; not attaching").arg(shape_id);
        return;
    }
    // This must come before the session is replaced: putting the old shape back needs the old
    // shape_id and the old mode.
    d->end_shape_gizmo_drag();
    d->mode = Mode::ShapeGizmo;
    d->shape_gizmo = SolidViewportPrivate::ShapeGizmoSession();
    d->shape_gizmo.shape_id = shape_id;
    // With angles (0, 0, 90) the frame has x_dir (0, 1, 0), y_dir (-1, 0, 0) and z_dir (0, 0, 1),
    // up to rounding.
    const viewport::Frame frame = viewport::euler_xyz_to_frame(rotation);
    d->gizmo->show(translation, frame.x_dir, frame.y_dir, frame.z_dir);
    // Topmost: the top layer is depth-tested and would hide the manipulator inside the shape.
    d->gizmo->set_z_layer(Graphic3d_ZLayerId_Topmost);
}

void SolidViewport::hide_shape_gizmo()
{
    if (d->in_polyline_mode()) {
        // The manipulator serves the polyline.
        return;
    }
    if (d->mode == Mode::ShapeGizmo) {
        // The drag is ended while mode is still ShapeGizmo; after the switch to Idle the call
        // would return at once and leave the shape at its preview location.
        d->end_shape_gizmo_drag();
        d->mode = Mode::Idle;
        d->shape_gizmo = SolidViewportPrivate::ShapeGizmoSession();
    }
    d->gizmo->hide();
    d->context->UpdateCurrentViewer();
}

// Abandons a running drag when the session is replaced or closed. The manipulator ends up hidden,
// so show_shape_gizmo has to show it again afterwards.
void SolidViewportPrivate::end_shape_gizmo_drag()
{
    if (mode != Mode::ShapeGizmo || !gizmo_dragging()) {
        return;
    }
    // Nothing of the drag's preview may outlive it; no report is made.
    reset_shape_gizmo_preview();
    shape_gizmo.ring_axis_world.reset();
    shape_gizmo.preview_origin.reset();
    overlays.preview_info->hide();
    overlays.segment_length->hide();
    overlays.rotation->hide();
    gizmo->hide();
    context->UpdateCurrentViewer();
}

void SolidViewportPrivate::shape_gizmo_press(const QPoint &pos)
{
    if (gizmo->is_visible()) {
        gizmo->handle_press(pos.x(), pos.y());
    }
}

// Returns whether the release belonged to a manipulator drag. On false, handle_release goes on to
// treat the release as a possible selection click.
bool SolidViewportPrivate::shape_gizmo_release()
{
    // Read before handle_release, because the release is what can end the drag.
    const bool gizmo_dragging = gizmo->is_dragging_axis() || gizmo->is_dragging_ring();
    gizmo->handle_release();
    return gizmo_dragging;
}

void SolidViewportPrivate::shape_gizmo_hover(const QPoint &pos)
{
    // While the manipulator is hidden, the pointer highlights shapes as it does in idle mode.
    if (gizmo->is_visible()) {
        set_hover_cursor(gizmo->handle_hover(pos.x(), pos.y()));
    } else {
        hover_detect(pos);
    }
}

// Sets the previewed shape back to the identity location, which drops the preview's offset or
// turn. It does nothing outside shape mode, so slots shared with the polyline modes can call it
// unconditionally.
void SolidViewportPrivate::reset_shape_gizmo_preview()
{
    if (mode != Mode::ShapeGizmo || shape_gizmo.shape_id.isEmpty()) {
        return;
    }
    if (const auto info = view_service->get_shape_info(shape_gizmo.shape_id)) {
        context->SetLocation(info->ais_shape, TopLoc_Location());
        // The false leaves the redraw to the caller, so the shape and the hidden readouts can
        // change in one viewer update.
        context->Redisplay(info->ais_shape, false);
    }
}

void SolidViewportPrivate::on_gizmo_axis_drag(double, const ormund::Vec3 &preview_pt)
{
    // The readouts move first: the frame that shows the preview then also fills what they
    // uncovered.
    const ormund::Vec3 origin = gizmo->origin();
    switch (mode) {
    case Mode::ShapeGizmo:
        // Beside the pointer: where the release would put the shape.
        show_preview_info(preview_pt, origin, pointer.last_pos);
        if (const auto info = view_service->get_shape_info(shape_gizmo.shape_id)) {
            gp_Trsf trsf;
            // The offset is the whole distance from the manipulator's origin, and SetLocation
            // replaces the previous one. From origin (10, 0, 0), previews at x = 15 and then x =
            // 18 shift the shape by 5 and then 8, not by 13.
            trsf.SetTranslation(gp_Vec(preview_pt.x - origin.x, preview_pt.y - origin.y, preview_pt.z - origin.z));
            context->SetLocation(info->ais_shape, TopLoc_Location(trsf));
            context->Redisplay(info->ais_shape, true);
        }
        return;
    case Mode::EditingPolyline:
        show_preview_info(preview_pt, origin);
        update_edit_drag_preview(preview_pt);
        return;
    case Mode::DrawingPolyline:
        show_preview_info(preview_pt, origin);
        update_drag_preview(preview_pt);
        return;
    case Mode::Idle:
        return;
    }
}

// Ends an arrow drag: a shape's new position is reported, a drawn polyline gains a point, and an
// edited one has its selected vertex replaced. Without a real move only the preview is cleared.
void SolidViewportPrivate::on_gizmo_axis_committed(const ormund::Vec3 &new_origin)
{
    // Worked out before any gizmo->move, which would make the two origins equal. The finite test
    // comes first so that no NaN or infinite coordinate is stored or emitted.
    const bool moved = viewport::is_finite(new_origin) && viewport::distance(new_origin, gizmo->origin()) > MIN_MOVE;
    switch (mode) {
    case Mode::ShapeGizmo:
        // The preview goes before the signal, so a receiver that applies the new position does not
        // find the shape already shifted.
        reset_shape_gizmo_preview();
        if (moved) {
            // A copy, because a receiver may call show_shape_gizmo or hide_shape_gizmo, and both
            // overwrite the session.
            const QString shape_id = shape_gizmo.shape_id;
            gizmo->move(new_origin);
            Q_EMIT q->shape_gizmo_translated(shape_id, new_origin.x, new_origin.y, new_origin.z);
        }
        break;
    case Mode::DrawingPolyline:
        if (moved) {
            polyline.points.append(new_origin);
            gizmo->move(new_origin);
            update_committed_wire();
            update_vertex_markers();
        }
        break;
    case Mode::EditingPolyline:
        // The index is read only when a vertex is selected; an empty optional must not be
        // dereferenced.
        if (moved && polyline.selected_vertex) {
            polyline.points[*polyline.selected_vertex] = new_origin;
            gizmo->move(new_origin);
            update_committed_wire();
            update_vertex_markers();
            update_selected_vertex_marker();
        }
        break;
    case Mode::Idle:
        break;
    }
    // Runs in every mode and also when nothing moved, since even a drag back to its start has
    // shown a preview and readouts.
    remove_presentation(polyline.preview);
    overlays.preview_info->hide();
    overlays.segment_length->hide();
    context->UpdateCurrentViewer();
}

// Fixes the turn's axis and pivot at the start of the drag, so later updates do not depend on the
// manipulator's current axes. Any name other than X or Y selects the z axis.
void SolidViewportPrivate::on_gizmo_ring_drag_started(const QString &ring_name)
{
    if (mode != Mode::ShapeGizmo) {
        return;
    }
    if (ring_name == QLatin1String("X")) {
        shape_gizmo.ring_axis_world = gizmo->x_dir();
    } else if (ring_name == QLatin1String("Y")) {
        shape_gizmo.ring_axis_world = gizmo->y_dir();
    } else {
        shape_gizmo.ring_axis_world = gizmo->z_dir();
    }
    shape_gizmo.preview_origin = gizmo->origin();
}

void SolidViewportPrivate::on_gizmo_ring_drag(const QString &ring_name, double angle_deg)
{
    // The label comes before the mode test, so it also appears for ring drags in the polyline
    // modes, where no shape is turned.
    show_rotation_label(ring_name, angle_deg);
    if (mode != Mode::ShapeGizmo || !shape_gizmo.ring_axis_world || !shape_gizmo.preview_origin) {
        return;
    }
    const auto info = view_service->get_shape_info(shape_gizmo.shape_id);
    if (!info) {
        return;
    }
    const ormund::Vec3 &pivot = *shape_gizmo.preview_origin;
    const ormund::Vec3 &axis = *shape_gizmo.ring_axis_world;
    gp_Trsf trsf;
    // The angle is applied as the whole turn and replaces the last one: 30 followed by 45 shows
    // 45, not 75. About pivot (10, 0, 0) and axis z, 90 degrees takes (11, 0, 0) to (10, 1, 0).
    trsf.SetRotation(gp_Ax1(gp_Pnt(pivot.x, pivot.y, pivot.z), gp_Dir(axis.x, axis.y, axis.z)),
                     viewport::radians(angle_deg));
    context->SetLocation(info->ais_shape, TopLoc_Location(trsf));
    context->Redisplay(info->ais_shape, true);
}

void SolidViewportPrivate::on_gizmo_ring_committed(const ormund::Vec3 &x_dir, const ormund::Vec3 &y_dir,
                                                   const ormund::Vec3 &z_dir)
{
    overlays.rotation->hide();
    // Cleared before the mode test, so no axis or pivot is left over whatever the mode.
    shape_gizmo.ring_axis_world.reset();
    shape_gizmo.preview_origin.reset();
    if (mode != Mode::ShapeGizmo) {
        if (in_polyline_mode()) {
            update_hints_label();
        }
        return;
    }
    reset_shape_gizmo_preview();
    // These are the full angles of the final frame, not the change made by the drag, in the same
    // convention that show_shape_gizmo accepts.
    const ormund::Vec3 angles = viewport::frame_to_euler_xyz({x_dir, y_dir, z_dir});
    Q_EMIT q->shape_gizmo_rotated(shape_gizmo.shape_id, angles.x, angles.y, angles.z);
}

// Undoes the previews of all modes in one place and emits nothing, so the model keeps the
// placement it had before the drag.
void SolidViewportPrivate::on_gizmo_drag_cancelled()
{
    reset_shape_gizmo_preview();
    shape_gizmo.ring_axis_world.reset();
    shape_gizmo.preview_origin.reset();
    remove_presentation(polyline.preview);
    overlays.preview_info->hide();
    overlays.segment_length->hide();
    overlays.rotation->hide();
    context->UpdateCurrentViewer();
}

} // namespace tessaly
