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
    if (!_view_service) {
        return std::nullopt;
    }
    return _view_service->display_shape(shape, shape_id, color, update);
}

void SolidViewport::erase_shape(const QString &shape_id)
{
    if (!_view_service) {
        return;
    }
    _view_service->erase_shape(shape_id, false);
    _view_service->erase_plane(shape_id, false);
    _view_service->redraw();
}

void SolidViewport::erase_all()
{
    if (_view_service) {
        _view_service->erase_all();
    }
}

void SolidViewport::fit_all()
{
    if (!_view_service) {
        return;
    }
    _view_service->fit_all();
    _view_service->update_plane_display_sizes();
    update_display();
}

void SolidViewport::update_display()
{
    if (_view_service) {
        _view_service->redraw();
    }
}

void SolidViewport::set_projection(ormund::ViewDirection direction)
{
    if (_view_service) {
        _view_service->set_projection(direction);
    }
}

void SolidViewport::set_projection_type(ormund::ProjectionType projection_type)
{
    if (!_view_service) {
        return;
    }
    _view_service->set_projection_type(projection_type);
    update_display();
}

void SolidViewport::set_display_mode(ormund::DisplayMode mode)
{
    if (!_view_service) {
        return;
    }
    _view_service->set_display_mode(mode);
    update_display();
}

void SolidViewport::set_background_color(const ormund::Color &color)
{
    if (_view_service) {
        _view_service->set_background_color(color);
    }
}

void SolidViewport::set_background_gradient(const ormund::Color &color1, const ormund::Color &color2,
                                            std::optional<Aspect_GradientFillMethod> method)
{
    if (_view_service) {
        _view_service->set_background_gradient(color1, color2,
                                                method.value_or(Aspect_GradientFillMethod_Vertical));
    }
}

void SolidViewport::set_global_transparency(double transparency)
{
    if (_view_service) {
        _view_service->set_global_transparency(transparency, true);
    }
}

void SolidViewport::set_shape_visibility(const QString &shape_id, bool visible)
{
    if (!_view_service) {
        return;
    }
    _view_service->set_shape_visibility(shape_id, visible, true);
    update_display();
}

bool SolidViewport::is_shape_visible(const QString &shape_id) const
{
    return _view_service ? _view_service->is_shape_visible(shape_id) : false;
}

std::optional<ormund::ShapeInfo> SolidViewport::get_shape_info(const QString &shape_id) const
{
    if (!_view_service) {
        return std::nullopt;
    }
    return _view_service->get_shape_info(shape_id);
}

QMap<QString, ormund::ShapeInfo> SolidViewport::get_all_shapes() const
{
    return _view_service ? _view_service->get_all_shapes() : QMap<QString, ormund::ShapeInfo>();
}

int SolidViewport::get_shape_count() const
{
    return _view_service ? _view_service->get_shape_count() : 0;
}

void SolidViewport::select_shapes(const QStringList &shape_ids)
{
    if (_view_service) {
        _view_service->select_shapes(shape_ids);
    }
}

void SolidViewport::select_shape(const QString &shape_id)
{
    select_shapes(QStringList{shape_id});
}

void SolidViewport::clear_selection()
{
    if (_selection_service) {
        _selection_service->clear();
    }
}

QList<Handle(AIS_InteractiveObject)> SolidViewport::get_selected_shapes() const
{
    return _selection_service ? _selection_service->get_selected_shapes() : QList<Handle(AIS_InteractiveObject)>();
}

QList<TopoDS_Shape> SolidViewport::get_selected_face_shapes() const
{
    return _selection_service ? _selection_service->get_selected_subshapes() : QList<TopoDS_Shape>();
}

void SolidViewport::set_selection_enabled(bool enabled)
{
    if (_selection_service) {
        _selection_service->set_enabled(enabled);
    }
}

bool SolidViewport::is_selection_enabled() const
{
    return _selection_service ? _selection_service->is_enabled() : false;
}

void SolidViewport::set_selection_mode(ormund::SelectionMode mode)
{
    if (!_selection_service) {
        return;
    }
    _selection_service->set_mode(mode);
    update_display();
}

ormund::SelectionMode SolidViewport::get_selection_mode() const
{
    return _selection_service ? _selection_service->get_mode() : ormund::SelectionMode::VOLUME;
}

std::shared_ptr<ormund::ViewService> SolidViewport::get_view_service() const
{
    return _view_service;
}

std::shared_ptr<ormund::SelectionService> SolidViewport::get_selection_service() const
{
    return _selection_service;
}

Handle(V3d_Viewer) SolidViewport::get_viewer() const
{
    return _viewer;
}

Handle(V3d_View) SolidViewport::get_view() const
{
    return _view;
}

Handle(AIS_InteractiveContext) SolidViewport::get_context() const
{
    return _context;
}

void SolidViewport::_reactivate_selection()
{
    if (_selection_service) {
        _selection_service->set_mode(_selection_service->get_mode());
    }
}

QStringList SolidViewport::_selected_ids() const
{
    QStringList ids;
    if (!_view_service || !_selection_service) {
        return ids;
    }
    const auto selected = _selection_service->get_selected_shapes();
    for (const auto &object : selected) {
        const auto id = _view_service->get_shape_id_for_ais_shape(object);
        if (id && !id->isEmpty()) {
            ids.append(*id);
        }
    }
    return ids;
}

void SolidViewport::_emit_selection_changed()
{
    if (!_view_service || !_selection_service) {
        return;
    }
    Q_EMIT shape_selection_changed(_selected_ids());
}

void SolidViewport::_display_plane_managed(const ormund::ManagedShape &managed_shape)
{
    if (!_view_service) {
        return;
    }
    const auto plane = std::dynamic_pointer_cast<const ormund::PlaneProperties>(managed_shape.properties);
    if (!plane) {
        return;
    }
    _view_service->display_plane(managed_shape.shape_id,
                                 ormund::Vec3{plane->origin_x, plane->origin_y, plane->origin_z},
                                 ormund::Vec3{plane->normal_x, plane->normal_y, plane->normal_z});
}

void SolidViewport::_apply_shape_priority(const QString &shape_id,
                                          const std::optional<ormund::ShapeType> &shape_type)
{
    if (!_selection_service || !_view_service) {
        return;
    }
    Handle(AIS_InteractiveObject) object;
    int priority = SHAPE_PICK_PRIORITY;
    if (shape_type == ormund::ShapeType::PLANE) {
        object = _view_service->get_plane_ais(shape_id);
        priority = PLANE_PICK_PRIORITY;
    } else {
        const auto info = _view_service->get_shape_info(shape_id);
        if (!info) {
            return;
        }
        object = info->ais_shape;
    }
    if (!object.IsNull()) {
        _selection_service->set_shape_selection_priority(object, priority);
    }
}

void SolidViewport::on_shape_created(const QString &shape_id, const ormund::ManagedShapePtr &managed_shape)
{
    if (!managed_shape) {
        qCWarning(lcSolidViewport).noquote() << QStringLiteral("on_shape_created: no record for shape %1").arg(shape_id);
        return;
    }
    viewport::guarded("on_shape_created", [&] {
        if (managed_shape->shape_type == ormund::ShapeType::PLANE) {
            _display_plane_managed(*managed_shape);
        } else if (!managed_shape->shape.IsNull()) {
            display_shape(managed_shape->shape, shape_id, managed_shape->color, true);
        }
        _reactivate_selection();
        _apply_shape_priority(shape_id, managed_shape->shape_type);
    });
}

void SolidViewport::on_shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &managed_shape)
{
    if (!managed_shape) {
        qCWarning(lcSolidViewport).noquote() << QStringLiteral("on_shape_updated: no record for shape %1").arg(shape_id);
        return;
    }
    viewport::guarded("on_shape_updated", [&] {
        if (managed_shape->shape_type == ormund::ShapeType::PLANE) {
            if (_view_service) {
                _view_service->erase_plane(shape_id, false);
            }
            _display_plane_managed(*managed_shape);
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
        _reactivate_selection();
        _apply_shape_priority(shape_id, managed_shape->shape_type);
    });
}

void SolidViewport::on_shape_removed(const QString &shape_id)
{
    viewport::guarded("on_shape_removed", [&] {
        if (_shape_gizmo_id == shape_id) {
            hide_shape_gizmo();
        }
        erase_shape(shape_id);
    });
}

void SolidViewport::on_all_cleared()
{
    viewport::guarded("on_all_cleared", [this] {
        hide_shape_gizmo();
        erase_all();
    });
}

} // namespace tessaly
