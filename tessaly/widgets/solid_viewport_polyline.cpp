// The polyline modes: drawing a 3D polyline vertex by vertex and editing its vertices,
// both driven by the manipulator; their entry, exit, undo and vertex selection, and the
// keys and double-click that drive the modes. The pointer handlers call in here while the
// viewport is in one of these modes.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_maths_p.h>
#include <tessaly/widgets/solid_viewport_p.h>

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace tessaly {

using Mode = SolidViewportPrivate::Mode;

// Starts or stops drawing. Disabling emits polyline_drawing_cancelled whatever the mode: in
// DrawingPolyline and Idle through cancel_polyline, otherwise directly.
void SolidViewport::set_polyline_drawing(bool enabled)
{
    if (enabled) {
        d->enter_drawing();
    } else if (d->mode == Mode::DrawingPolyline || d->mode == Mode::Idle) {
        d->cancel_polyline();
    } else {
        // An edit or a shape manipulation keeps its manipulator and its state.
        Q_EMIT polyline_drawing_cancelled();
    }
}

// Starts or stops editing the vertices of a registered polyline. Both checks come before
// enter_editing, so a refused request leaves the running mode untouched. An empty list passes the
// finite check and starts an edit without vertices.
void SolidViewport::set_polyline_edit(const QString &shape_id, const QList<ormund::Vec3> &points, bool enabled)
{
    if (!enabled) {
        // In Idle the session holds no edited id, so cancel_edit only clears visuals and
        // re-enables selection, without a signal. The shape_id and points arguments play no part
        // when disabling.
        if (d->mode == Mode::EditingPolyline || d->mode == Mode::Idle) {
            d->cancel_edit();
        }
        return;
    }
    const auto known = d->registry_shapes.constFind(shape_id);
    // The end test must come first, since the iterator may not be dereferenced there. A record
    // without a type compares unequal to POLYLINE and is refused too.
    if (known == d->registry_shapes.constEnd() || *known != ormund::ShapeType::POLYLINE) {
        qCWarning(lcSolidViewport).noquote()
            << QStringLiteral("set_polyline_edit: no polyline %1 in the registry; not editing").arg(shape_id);
        return;
    }
    if (!std::all_of(points.cbegin(), points.cend(), viewport::is_finite)) {
        qCWarning(lcSolidViewport).noquote()
            << QStringLiteral("set_polyline_edit: polyline %1 has a point that is not finite; not editing")
                   .arg(shape_id);
        return;
    }
    d->enter_editing(shape_id, points);
}

bool SolidViewportPrivate::in_polyline_mode() const
{
    return mode == Mode::DrawingPolyline || mode == Mode::EditingPolyline;
}

bool SolidViewportPrivate::gizmo_dragging() const
{
    return gizmo->is_dragging_axis() || gizmo->is_dragging_ring();
}

bool SolidViewportPrivate::polyline_gizmo_active() const
{
    return (mode == Mode::DrawingPolyline && !polyline.points.isEmpty())
        || (mode == Mode::EditingPolyline && polyline.selected_vertex.has_value());
}

// The cancel functions set Idle before they emit, so any other mode found afterwards was set by a
// slot during the signal. Calling this while already drawing also cancels, so re-entering a mode
// starts it afresh.
bool SolidViewportPrivate::make_way_for_polyline()
{
    if (mode == Mode::ShapeGizmo) {
        q->hide_shape_gizmo();
    }
    if (mode == Mode::EditingPolyline) {
        cancel_edit();
    } else if (mode == Mode::DrawingPolyline) {
        cancel_polyline();
    }
    if (mode != Mode::Idle) {
        // The host started a mode from the cancel signal: that one stays.
        qCWarning(lcSolidViewport) << "A mode was started while the previous one was being cancelled; keeping it";
        return false;
    }
    return true;
}

void SolidViewportPrivate::enter_drawing()
{
    if (!make_way_for_polyline()) {
        return;
    }
    mode = Mode::DrawingPolyline;
    polyline = PolylineSession();
    // The frame matters even while the manipulator is hidden: pick_3d_point falls back to the
    // plane through its origin, normal to its z direction, when the click hits no surface.
    gizmo->reset_frame();
    q->set_selection_enabled(false);
    // Backspace, R and Escape reach handle_key through keyPressEvent, which needs the keyboard
    // focus.
    q->setFocus();
    update_hints_label();
}

void SolidViewportPrivate::enter_editing(const QString &shape_id, const QList<ormund::Vec3> &points)
{
    if (!make_way_for_polyline()) {
        return;
    }
    mode = Mode::EditingPolyline;
    polyline = PolylineSession();
    polyline.edited_id = shape_id;
    // The edit works on this copy. The host sees moved vertices only through
    // polyline_edit_completed, and a cancel simply drops them.
    polyline.points = points;
    gizmo->reset_frame();
    q->set_selection_enabled(false);
    q->setFocus();
    update_committed_wire();
    update_vertex_markers();
    update_hints_label();
}

// Takes down what both polyline modes show, but leaves mode and points alone. Call it before
// resetting the session: the session holds the handles needed to remove the presentations from the
// context.
void SolidViewportPrivate::clear_polyline_temps()
{
    overlays.rotation->hide();
    gizmo->hide();
    overlays.preview_info->hide();
    overlays.segment_length->hide();
    overlays.hints->hide();
    remove_presentation(polyline.preview);
    remove_presentation(polyline.committed);
    remove_presentation(polyline.vertices);
    // remove_presentation does not redraw, so this one update shows all three removals.
    context->UpdateCurrentViewer();
}

void SolidViewportPrivate::clear_edit_visuals()
{
    clear_polyline_temps();
    if (!polyline.selected_marker.IsNull()) {
        remove_presentation(polyline.selected_marker);
        context->UpdateCurrentViewer();
    }
}

// Ends drawing and reports the vertices. With fewer than two points it ends silently, with neither
// a completed nor a cancelled signal.
void SolidViewportPrivate::finish_polyline()
{
    clear_polyline_temps();
    // Copied because the session is reset before the signal goes out. By then the viewport is Idle
    // with selection back on, so a slot can start a new mode without it being overwritten here.
    const QList<ormund::Vec3> points = polyline.points;
    polyline = PolylineSession();
    mode = Mode::Idle;
    q->set_selection_enabled(true);
    if (points.size() > 1) {
        Q_EMIT q->polyline_drawing_completed(points);
    }
}

// Drops the drawing. The signal is sent even if nothing was being drawn, since
// set_polyline_drawing(false) also comes here in Idle.
void SolidViewportPrivate::cancel_polyline()
{
    clear_polyline_temps();
    polyline = PolylineSession();
    if (mode == Mode::DrawingPolyline) {
        mode = Mode::Idle;
    }
    q->set_selection_enabled(true);
    Q_EMIT q->polyline_drawing_cancelled();
}

// Ends the edit and reports the points, changed or not. Id and points are copied first because the
// reset clears them; with fewer than two points no signal is sent.
void SolidViewportPrivate::finish_edit()
{
    const QList<ormund::Vec3> points = polyline.points;
    const QString shape_id = polyline.edited_id.value_or(QString());
    clear_edit_visuals();
    polyline = PolylineSession();
    mode = Mode::Idle;
    q->set_selection_enabled(true);
    if (!shape_id.isEmpty() && points.size() > 1) {
        Q_EMIT q->polyline_edit_completed(shape_id, points);
    }
}

void SolidViewportPrivate::cancel_edit()
{
    const QString shape_id = polyline.edited_id.value_or(QString());
    clear_edit_visuals();
    polyline = PolylineSession();
    if (mode == Mode::EditingPolyline) {
        mode = Mode::Idle;
    }
    q->set_selection_enabled(true);
    if (!shape_id.isEmpty()) {
        Q_EMIT q->polyline_edit_cancelled(shape_id);
    }
}

// Removes the last vertex and stays in drawing mode. Going from 3 points to 2 rebuilds the wire,
// from 2 to 1 removes it, and from 1 to 0 also hides the manipulator, so the next click places a
// first vertex again.
void SolidViewportPrivate::undo_last_vertex()
{
    if (polyline.points.isEmpty()) {
        return;
    }
    polyline.points.removeLast();
    if (polyline.points.isEmpty()) {
        gizmo->hide();
        remove_presentation(polyline.committed);
        remove_presentation(polyline.vertices);
        context->UpdateCurrentViewer();
    } else {
        gizmo->move(polyline.points.last());
        if (polyline.points.size() > 1) {
            update_committed_wire();
        } else {
            remove_presentation(polyline.committed);
        }
        update_vertex_markers();
        // The markers are redisplayed without an update: show the removed one gone.
        context->UpdateCurrentViewer();
    }
    update_hints_label();
}

void SolidViewportPrivate::drawing_press(const QPoint &pos)
{
    // Before the first vertex the manipulator is hidden: that vertex comes from the release.
    if (!polyline.points.isEmpty()) {
        gizmo->handle_press(pos.x(), pos.y());
    }
}

// A click places only the first vertex; once there is one, releases just go to the manipulator.
void SolidViewportPrivate::drawing_release(const QPoint &pos, bool moved)
{
    // Read before handle_release, which ends the drag; afterwards a finished drag would look like
    // a plain click.
    const bool dragging = gizmo_dragging();
    gizmo->handle_release();
    if (dragging || moved || !polyline.points.isEmpty()) {
        return;
    }
    if (const auto picked = pick_3d_point(pos.x(), pos.y())) {
        // Rounded the same way as in drawing_hover, so the vertex gets the coordinates the readout
        // showed.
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
        // Passing the point twice gives length 0, below MIN_SEGMENT_LENGTH, so only the coordinate
        // readout appears and the segment readout is hidden.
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

// A click without movement changes the selection. With vertex 2 selected, clicking vertex 4
// switches to it, clicking 2 again changes nothing, and clicking farther than VERTEX_PICK_PX from
// every vertex deselects.
void SolidViewportPrivate::editing_release(const QPoint &pos, bool moved)
{
    const bool dragging = gizmo_dragging();
    gizmo->handle_release();
    if (dragging || moved) {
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
    // With a vertex selected the cursor reflects the manipulator only, although a click on another
    // vertex still switches to it.
    if (polyline.selected_vertex) {
        set_hover_cursor(gizmo->handle_hover(pos.x(), pos.y()));
    } else if (pick_vertex_screen(pos.x(), pos.y())) {
        q->setCursor(Qt::PointingHandCursor);
    } else {
        q->unsetCursor();
    }
}

// The index must be valid for points, as those from pick_vertex_screen are.
void SolidViewportPrivate::select_edit_vertex(int idx)
{
    polyline.selected_vertex = idx;
    // Passes the manipulator's current axes back in, so a frame turned at one vertex carries over
    // to the next.
    gizmo->show(polyline.points.at(idx), gizmo->x_dir(), gizmo->y_dir(), gizmo->z_dir());
    update_selected_vertex_marker();
    update_hints_label();
}

void SolidViewportPrivate::deselect_edit_vertex()
{
    // Cleared before update_hints_label, which picks the hint text from selected_vertex.
    polyline.selected_vertex.reset();
    gizmo->hide();
    remove_presentation(polyline.selected_marker);
    context->UpdateCurrentViewer();
    update_hints_label();
}

void SolidViewport::mouseDoubleClickEvent(QMouseEvent *event)
{
    bool handled = false;
    viewport::guarded("mouseDoubleClickEvent", [&] { handled = d->handle_double_click(event); });
    if (handled) {
        event->accept();
    } else {
        // The QWidget default treats a double-click as a press, so in the other modes it reaches
        // mousePressEvent.
        QWidget::mouseDoubleClickEvent(event);
    }
}

bool SolidViewportPrivate::handle_double_click(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        return false;
    }
    if (mode == Mode::EditingPolyline) {
        finish_edit();
        return true;
    }
    if (mode == Mode::DrawingPolyline) {
        finish_polyline();
        return true;
    }
    return false;
}

void SolidViewport::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    // A key that failed half-way was still meant for the mode.
    if (!viewport::guarded("keyPressEvent", [&] { handled = d->handle_key(event); })) {
        handled = true;
    }
    if (handled) {
        event->accept();
    } else {
        QWidget::keyPressEvent(event);
    }
}

// Keys are matched against mode and drag state. During a drag Backspace and R fall through to the
// Escape test and are left to QWidget.
bool SolidViewportPrivate::handle_key(QKeyEvent *event)
{
    const int key = event->key();
    const bool dragging = gizmo_dragging();
    if (mode == Mode::DrawingPolyline && !dragging && key == Qt::Key_Backspace) {
        undo_last_vertex();
        return true;
    }
    // The modifier test leaves combinations such as Ctrl+R to QWidget.
    if (polyline_gizmo_active() && !dragging && key == Qt::Key_R && event->modifiers() == Qt::NoModifier) {
        gizmo->reset_orientation();
        return true;
    }
    if (key != Qt::Key_Escape) {
        return false;
    }
    if (in_polyline_mode()) {
        // Escape works in two steps: the first press only abandons the running drag, the next one
        // leaves the mode.
        if (dragging) {
            gizmo->cancel_drag();
        } else if (mode == Mode::EditingPolyline) {
            cancel_edit();
        } else {
            cancel_polyline();
        }
        return true;
    }
    // Without a drag, Escape in ShapeGizmo is not consumed and the manipulator stays.
    if (mode == Mode::ShapeGizmo && dragging) {
        gizmo->cancel_drag();
        return true;
    }
    return false;
}

} // namespace tessaly
