// Display and selection: the canvas's facade over its view and selection services.

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <AIS_InteractiveContext.hxx>

namespace tessaly {

namespace canvas {

// The preview must match its id exactly, while vertex markers are known by their prefix. Both go
// to the top layer, which is drawn after the default one, so they are not lost under figures at
// the same place.
Graphic3d_ZLayerId display_layer(const QString &id)
{
    return id == PREVIEW_SHAPE_ID || id.startsWith(VERTEX_MARKER_PREFIX) ? Graphic3d_ZLayerId_Top
                                                                         : Graphic3d_ZLayerId_Default;
}

} // namespace canvas

std::optional<QString> PlaneCanvas::display_shape(const TopoDS_Shape &shape, const QString &shape_id,
                                                  const std::optional<ormund::Color> &color, bool update, double width)
{
    if (!d->view_service) {
        return std::nullopt;
    }
    // The layer follows from the id alone, so a figure shown under an id with the marker prefix
    // would land in the top layer too.
    return d->view_service->display_shape(shape, shape_id, color, update, width, canvas::display_layer(shape_id));
}

void PlaneCanvas::erase_shape(const QString &shape_id)
{
    if (d->view_service) {
        d->view_service->erase_shape(shape_id);
    }
}

void PlaneCanvas::update_display()
{
    if (d->view_service) {
        d->view_service->redraw();
    }
}

void PlaneCanvas::erase_all()
{
    if (!d->view_service) {
        return;
    }
    // The origin markers live in the context under no display id: the view service
    // leaves them, so they go here.
    const Handle(AIS_InteractiveContext) context = d->view_service->get_context();
    // std::exchange() empties the member before the loop starts, so nothing finds markers that are
    // already removed. The returned list lives until the loop ends and keeps each handle valid
    // through both calls.
    for (const Handle(AIS_InteractiveObject) & marker : std::exchange(d->origin_markers, {})) {
        if (d->selection_service) {
            d->selection_service->remove_excluded(marker);
        }
        // Standard_False holds back a viewer update for each marker.
        context->Remove(marker, Standard_False);
    }
    d->view_service->erase_all();
}

void PlaneCanvas::fit_all()
{
    if (d->view_service) {
        d->view_service->fit_all();
    }
}

void PlaneCanvas::set_selection_mode(ormund::SelectionMode mode)
{
    if (d->selection_service) {
        d->selection_service->set_mode(mode);
    }
}

void PlaneCanvas::select_shapes(const QStringList &shape_ids)
{
    if (d->view_service) {
        d->view_service->select_shapes(shape_ids);
        // Goes through the public redraw, so the new highlight becomes visible.
        update_display();
    }
}

void PlaneCanvas::set_shape_visibility(const QString &shape_id, bool visible)
{
    if (d->view_service) {
        d->view_service->set_shape_visibility(shape_id, visible, true);
    }
}

// Hands the selection service the mode it already has, so the chosen pick mode is applied again
// and stays the same.
void PlaneCanvasPrivate::reactivate_selection()
{
    if (selection_service) {
        selection_service->set_mode(selection_service->get_mode());
    }
}

// Does not compare with the previous selection: each call that finds both services emits, so the
// caller decides whether something changed. Without either service it stays silent rather than
// sending an empty list, which a listener would read as a cleared selection.
void PlaneCanvasPrivate::emit_selection_changed()
{
    if (!view_service || !selection_service) {
        return;
    }
    Q_EMIT q->shape_selection_changed(selected_ids());
}

} // namespace tessaly
