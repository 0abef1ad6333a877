// Display, camera and selection operations, the selection report and the registry slots.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_p.h>

#include <ormund/models/shape_properties.h>
#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

namespace tessaly {

namespace {

// Pick priorities: a shape wins a coplanar hit against a reference plane.
constexpr int PLANE_PICK_PRIORITY = 0;
constexpr int SHAPE_PICK_PRIORITY = 5;

} // namespace

std::optional<QString> SolidViewport::display_shape(const TopoDS_Shape &shape, const QString &shape_id,
                                                    const std::optional<ormund::Color> &color, bool update)
{
    return d->view_service->display_shape(shape, shape_id, color, update);
}

void SolidViewport::erase_shape(const QString &shape_id)
{
    d->view_service->erase_shape(shape_id, false);
    d->view_service->erase_plane(shape_id, false);
    d->view_service->redraw();
}

void SolidViewport::erase_all()
{
    d->view_service->erase_all();
}

void SolidViewport::fit_all()
{
    d->view_service->fit_all();
    // What is held at a screen size takes the fitted view's size before the frame: the
    // depth range of that frame is set from every displayed presentation.
    d->view_service->update_plane_display_sizes();
    if (d->gizmo_follows()) {
        d->gizmo->refresh();
    }
    update_display();
}

void SolidViewport::update_display()
{
    d->view_service->redraw();
}

void SolidViewport::set_projection(ormund::ViewDirection direction)
{
    d->view_service->set_projection(direction);
}

void SolidViewport::set_projection_type(ormund::ProjectionType projection_type)
{
    d->view_service->set_projection_type(projection_type);
    update_display();
}

void SolidViewport::set_display_mode(ormund::DisplayMode mode)
{
    d->view_service->set_display_mode(mode);
    update_display();
}

void SolidViewport::set_background_color(const ormund::Color &color)
{
    d->view_service->set_background_color(color);
}

void SolidViewport::set_background_gradient(const ormund::Color &color1, const ormund::Color &color2,
                                            std::optional<Aspect_GradientFillMethod> method)
{
    d->view_service->set_background_gradient(color1, color2, method.value_or(Aspect_GradientFillMethod_Vertical));
}

void SolidViewport::set_global_transparency(double transparency)
{
    d->view_service->set_global_transparency(transparency, true);
}

void SolidViewport::set_shape_visibility(const QString &shape_id, bool visible)
{
    d->view_service->set_shape_visibility(shape_id, visible, true);
    update_display();
}

bool SolidViewport::is_shape_visible(const QString &shape_id) const
{
    return d->view_service->is_shape_visible(shape_id);
}

std::optional<ormund::ShapeInfo> SolidViewport::get_shape_info(const QString &shape_id) const
{
    return d->view_service->get_shape_info(shape_id);
}

QMap<QString, ormund::ShapeInfo> SolidViewport::get_all_shapes() const
{
    return d->view_service->get_all_shapes();
}

int SolidViewport::get_shape_count() const
{
    return d->view_service->get_shape_count();
}

void SolidViewport::select_shapes(const QStringList &shape_ids)
{
    d->view_service->select_shapes(shape_ids);
}

void SolidViewport::select_shape(const QString &shape_id)
{
    select_shapes(QStringList{shape_id});
}

void SolidViewport::clear_selection()
{
    d->selection_service->clear();
}

QList<Handle(AIS_InteractiveObject)> SolidViewport::get_selected_shapes() const
{
    return d->selection_service->get_selected_shapes();
}

QList<TopoDS_Shape> SolidViewport::get_selected_face_shapes() const
{
    return d->selection_service->get_selected_subshapes();
}

void SolidViewport::set_selection_enabled(bool enabled)
{
    d->selection_service->set_enabled(enabled);
}

bool SolidViewport::is_selection_enabled() const
{
    return d->selection_service->is_enabled();
}

void SolidViewport::set_selection_mode(ormund::SelectionMode mode)
{
    d->selection_service->set_mode(mode);
    update_display();
}

ormund::SelectionMode SolidViewport::get_selection_mode() const
{
    return d->selection_service->get_mode();
}

std::shared_ptr<ormund::ViewService> SolidViewport::get_view_service() const
{
    return d->view_service;
}

std::shared_ptr<ormund::SelectionService> SolidViewport::get_selection_service() const
{
    return d->selection_service;
}

Handle(V3d_Viewer) SolidViewport::get_viewer() const
{
    return d->viewer;
}

Handle(V3d_View) SolidViewport::get_view() const
{
    return d->view;
}

Handle(AIS_InteractiveContext) SolidViewport::get_context() const
{
    return d->context;
}

void SolidViewportPrivate::reactivate_selection()
{
    selection_service->set_mode(selection_service->get_mode());
}

QStringList SolidViewportPrivate::selected_ids() const
{
    QStringList ids;
    const auto selected = selection_service->get_selected_shapes();
    for (const auto &object : selected) {
        const auto id = view_service->get_shape_id_for_ais_shape(object);
        if (id && !id->isEmpty()) {
            ids.append(*id);
        }
    }
    return ids;
}

void SolidViewportPrivate::emit_selection_changed()
{
    Q_EMIT q->shape_selection_changed(selected_ids());
}

void SolidViewportPrivate::display_plane_managed(const ormund::ManagedShape &managed_shape)
{
    const auto plane = std::dynamic_pointer_cast<const ormund::PlaneProperties>(managed_shape.properties);
    if (!plane) {
        return;
    }
    view_service->display_plane(managed_shape.shape_id, ormund::Vec3{plane->origin_x, plane->origin_y, plane->origin_z},
                                ormund::Vec3{plane->normal_x, plane->normal_y, plane->normal_z});
}

void SolidViewportPrivate::apply_shape_priority(const QString &shape_id,
                                                const std::optional<ormund::ShapeType> &shape_type)
{
    Handle(AIS_InteractiveObject) object;
    int priority = SHAPE_PICK_PRIORITY;
    if (shape_type == ormund::ShapeType::PLANE) {
        object = view_service->get_plane_ais(shape_id);
        priority = PLANE_PICK_PRIORITY;
    } else {
        const auto info = view_service->get_shape_info(shape_id);
        if (!info) {
            return;
        }
        object = info->ais_shape;
    }
    if (!object.IsNull()) {
        selection_service->set_shape_selection_priority(object, priority);
    }
}

void SolidViewport::on_shape_created(const QString &shape_id, const ormund::ManagedShapePtr &managed_shape)
{
    if (!managed_shape) {
        qCWarning(lcSolidViewport).noquote()
            << QStringLiteral("on_shape_created: no record for shape %1").arg(shape_id);
        return;
    }
    d->registry_shapes.insert(shape_id, managed_shape->shape_type);
    viewport::guarded("on_shape_created", [&] {
        if (managed_shape->shape_type == ormund::ShapeType::PLANE) {
            d->display_plane_managed(*managed_shape);
        } else if (!managed_shape->shape.IsNull()) {
            display_shape(managed_shape->shape, shape_id, managed_shape->color, true);
        }
        d->reactivate_selection();
        d->apply_shape_priority(shape_id, managed_shape->shape_type);
    });
}

void SolidViewport::on_shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &managed_shape)
{
    if (!managed_shape) {
        qCWarning(lcSolidViewport).noquote()
            << QStringLiteral("on_shape_updated: no record for shape %1").arg(shape_id);
        return;
    }
    d->registry_shapes.insert(shape_id, managed_shape->shape_type);
    viewport::guarded("on_shape_updated", [&] {
        if (managed_shape->shape_type == ormund::ShapeType::PLANE) {
            d->view_service->erase_plane(shape_id, false);
            d->display_plane_managed(*managed_shape);
        } else if (!managed_shape->shape.IsNull()) {
            erase_shape(shape_id);
            const auto shown = display_shape(managed_shape->shape, shape_id, managed_shape->color, true);
            if (!shown) {
                qCWarning(lcSolidViewport).noquote()
                    << QStringLiteral("ViewService failed to redisplay shape %1 after update").arg(shape_id);
            }
        } else {
            erase_shape(shape_id);
        }
        d->reactivate_selection();
        d->apply_shape_priority(shape_id, managed_shape->shape_type);
    });
}

void SolidViewport::on_shape_removed(const QString &shape_id)
{
    d->registry_shapes.remove(shape_id);
    viewport::guarded("on_shape_removed", [&] {
        if (d->mode == SolidViewportPrivate::Mode::ShapeGizmo && d->shape_gizmo.shape_id == shape_id) {
            hide_shape_gizmo();
        }
        // An edit of a shape that is gone can no longer be applied.
        if (d->mode == SolidViewportPrivate::Mode::EditingPolyline && d->polyline.edited_id == shape_id) {
            d->cancel_edit();
        }
        erase_shape(shape_id);
    });
}

void SolidViewport::on_all_cleared()
{
    d->registry_shapes.clear();
    viewport::guarded("on_all_cleared", [this] {
        hide_shape_gizmo();
        // A drawing goes on: its presentations are the viewport's own.
        if (d->mode == SolidViewportPrivate::Mode::EditingPolyline) {
            d->cancel_edit();
        }
        erase_all();
    });
}

} // namespace tessaly
