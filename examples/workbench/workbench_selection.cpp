// The one selection of the model: whatever made it (a click in the viewport, the outline,
// a new shape, an undo), the viewport, the outline, the inspector, the status bar and the
// move/rotate manipulator all show it.
#include "workbench_window.h"

#include <ormund/models/shape_properties.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/edge_blend_prompt.h>
#include <tessaly/widgets/model_outline.h>
#include <tessaly/widgets/shape_inspector.h>
#include <tessaly/widgets/solid_viewport.h>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>

#include <QStatusBar>

#include <algorithm>

namespace {

/// Space left between a new shape and what exists, in model units.
constexpr double NEW_SHAPE_GAP = 10.0;

/// The box around every shape of @p registry that has geometry (void when none has).
Bnd_Box bounds_of(const tessaly::ShapeRegistry &registry)
{
    Bnd_Box bounds;
    for (const ormund::ManagedShapePtr &shape : registry.get_all_shapes()) {
        if (!shape->shape.IsNull())
            BRepBndLib::Add(shape->shape, bounds);
    }
    return bounds;
}

/// Puts @p props, whose shape reaches @p reach below its translation along x, beside
/// everything in @p registry, along +x on the ground plane.
void place_beside(const tessaly::ShapeRegistry &registry, double reach, ormund::PlacedProperties &props)
{
    const Bnd_Box bounds = bounds_of(registry);
    if (bounds.IsVoid())
        return;
    Standard_Real xmin, ymin, zmin, xmax, ymax, zmax;
    bounds.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    props.translation = {xmax - bounds.GetGap() + NEW_SHAPE_GAP + reach, 0.0, 0.0};
}

} // namespace

void WorkbenchWindow::_connect_selection()
{
    tessaly::ShapeRegistry *registry = _registry.get();
    if (_viewport) {
        // While a prompt is open, clicks in the viewport pick its sub-shapes, not shapes.
        connect(_viewport, &tessaly::SolidViewport::shape_selection_changed, this, [this](const QStringList &ids) {
            if (!_prompt_open())
                _select_shapes(ids, true);
        });
    }
    connect(_outline, &tessaly::ModelOutlineWidget::shapes_selected, this,
            [this](const QStringList &ids) { _select_shapes(ids); });

    // Undo, redo and removals take shapes out of the selection; a shape shown anew is
    // highlighted again and keeps the manipulator at its current placement.
    connect(registry, &tessaly::ShapeRegistry::shape_removed, this, [this](const QString &shape_id) {
        if (shape_id == _moving_shape_id)
            _moving_shape_id.clear();
        if (_selected_ids.contains(shape_id)) {
            QStringList rest = _selected_ids;
            rest.removeAll(shape_id);
            _select_shapes(rest);
        }
    });
    connect(registry, &tessaly::ShapeRegistry::all_cleared, this, [this] {
        _moving_shape_id.clear();
        _select_shapes({});
    });
    connect(registry, &tessaly::ShapeRegistry::shape_updated, this, [this](const QString &shape_id) {
        if (_viewport && _selected_ids.contains(shape_id) && !_prompt_open()) {
            _viewport->select_shapes(_selected_ids);
            _viewport->update_display();
        }
        if (shape_id == _moving_shape_id && !_attach_manipulator(shape_id))
            _leave_move_mode();
    });
}

void WorkbenchWindow::_select_shapes(const QStringList &shape_ids, bool from_viewport)
{
    QStringList ids;
    QStringList names;
    for (const QString &shape_id : shape_ids) {
        const ormund::ManagedShapePtr shape = _registry->get_shape(shape_id);
        if (shape && !ids.contains(shape_id)) {
            ids.append(shape_id);
            names.append(shape->name);
        }
    }
    _selected_ids = ids;
    if (_viewport && !from_viewport) {
        _viewport->select_shapes(ids);
        _viewport->update_display();
    }
    _outline->select_shapes(ids);
    if (ids.size() == 1)
        _show_in_inspector(ids.first());
    else
        _inspector->clear_shape();
    statusBar()->showMessage(ids.isEmpty() ? tr("Nothing selected")
                                           : tr("Selected: %1").arg(names.join(QStringLiteral(", "))));

    // The manipulator goes along to the one shape selected, or away.
    if (!_moving_shape_id.isEmpty() && (ids.size() != 1 || !_attach_manipulator(ids.first())))
        _leave_move_mode();
}

void WorkbenchWindow::_select_new_shape(const std::optional<QString> &shape_id)
{
    if (!shape_id)
        return;
    _select_shapes({*shape_id});
    if (!_viewport)
        return;
    // Into view when any of it lies outside the window.
    const ormund::ManagedShapePtr shape = _registry->get_shape(*shape_id);
    if (!shape || shape->shape.IsNull())
        return;
    Bnd_Box bounds;
    BRepBndLib::Add(shape->shape, bounds);
    Standard_Real xmin, ymin, zmin, xmax, ymax, zmax;
    bounds.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    const Handle(V3d_View) view = _viewport->get_view();
    const QRect area = _viewport->rect();
    bool inside = true;
    for (int corner = 0; corner < 8 && inside; ++corner) {
        Standard_Integer px = 0, py = 0;
        view->Convert(corner & 1 ? xmax : xmin, corner & 2 ? ymax : ymin, corner & 4 ? zmax : zmin, px, py);
        inside = area.contains(QPoint(px, py) / _viewport->devicePixelRatioF());
    }
    if (!inside)
        _viewport->fit_all();
}

void WorkbenchWindow::_create_primitive(ormund::ShapeType type)
{
    const tessaly::ShapeRegistry &registry = *_registry;
    std::optional<QString> created;
    switch (type) {
    case ormund::ShapeType::BOX: {
        ormund::BoxProperties props;
        place_beside(registry, 0.0, props);
        created = _registry->create_box(props);
        break;
    }
    case ormund::ShapeType::SPHERE: {
        ormund::SphereProperties props;
        place_beside(registry, props.radius, props);
        created = _registry->create_sphere(props);
        break;
    }
    case ormund::ShapeType::CYLINDER: {
        ormund::CylinderProperties props;
        place_beside(registry, props.radius, props);
        created = _registry->create_cylinder(props);
        break;
    }
    case ormund::ShapeType::CONE: {
        ormund::ConeProperties props;
        place_beside(registry, std::max(props.base_radius, props.top_radius), props);
        created = _registry->create_cone(props);
        break;
    }
    case ormund::ShapeType::TORUS: {
        ormund::TorusProperties props;
        place_beside(registry, props.major_radius + props.minor_radius, props);
        created = _registry->create_torus(props);
        break;
    }
    default:
        _report_unavailable(tr("Creating a %1").arg(ormund::to_value(type)));
        return;
    }
    _select_new_shape(created);
}
