// The one selection of the model: whatever made it (a click in the viewport, the outline,
// a new shape, an undo), the viewport, the outline, the inspector, the status bar and the
// move/rotate manipulator all show it. The status bar names it, and the sketch selection,
// in a label of its own that follows renames and that a message (an operation's failure,
// a hint) covers for the message's whole time.
#include "workbench_window.h"
#include "workbench_elided_label.h"

#include <ormund/models/shape_properties.h>
#include <ormund/services/view_service.h>
#include <tessaly/managers/figure_registry.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/edge_blend_prompt.h>
#include <tessaly/widgets/model_outline.h>
#include <tessaly/widgets/shape_inspector.h>
#include <tessaly/widgets/solid_viewport.h>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>

#include <QLabel>
#include <QStatusBar>

#include <algorithm>
#include <cmath>

namespace {

/// Space left between a new shape and what exists, in model units.
constexpr double NEW_SHAPE_GAP = 10.0;
/// Largest coordinate the inspector shows and takes.
constexpr double COORDINATE_LIMIT = 10000.0;
/// Part of the viewport's smaller side left free around the model when the host fits it.
constexpr double FIT_MARGIN = 0.08;

/// The box around every shape of @p registry that has geometry (void when none has), with
/// no gap.
Bnd_Box bounds_of(const tessaly::ShapeRegistry &registry)
{
    Bnd_Box bounds;
    for (const ormund::ManagedShapePtr &shape : registry.get_all_shapes()) {
        if (!shape->shape.IsNull())
            BRepBndLib::Add(shape->shape, bounds);
    }
    bounds.SetGap(0.0);
    return bounds;
}

/// Puts @p props, whose shape covers @p footprint on the ground plane around its
/// translation, beside everything in @p registry: past the model along +x, -x, +y or -y,
/// the first side where the translation stays in the inspector's range, in whole units; at
/// the origin when the model leaves no such side.
void place_beside(const tessaly::ShapeRegistry &registry, const QRectF &footprint, ormund::PlacedProperties &props)
{
    props.translation = {0.0, 0.0, 0.0};
    const Bnd_Box bounds = bounds_of(registry);
    if (bounds.IsVoid())
        return;
    Standard_Real xmin, ymin, zmin, xmax, ymax, zmax;
    bounds.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    const QPointF sides[] = {
        {std::ceil(xmax + NEW_SHAPE_GAP - footprint.left()), 0.0},
        {std::floor(xmin - NEW_SHAPE_GAP - footprint.right()), 0.0},
        {0.0, std::ceil(ymax + NEW_SHAPE_GAP - footprint.top())},
        {0.0, std::floor(ymin - NEW_SHAPE_GAP - footprint.bottom())},
    };
    for (const QPointF &side : sides) {
        if (std::abs(side.x()) <= COORDINATE_LIMIT && std::abs(side.y()) <= COORDINATE_LIMIT) {
            props.translation = {side.x(), side.y(), 0.0};
            return;
        }
    }
}

/// The square of half-size @p radius around the translation.
QRectF around(double radius)
{
    return {-radius, -radius, 2 * radius, 2 * radius};
}

} // namespace

void WorkbenchWindow::_connect_selection()
{
    _selection_label = new ElidedLabel(statusBar());
    _selection_label->setObjectName(QStringLiteral("selection_status"));
    // A long selection is elided rather than widening the window.
    _selection_label->setSizePolicy(QSizePolicy::Ignored, _selection_label->sizePolicy().verticalPolicy());
    statusBar()->addWidget(_selection_label, 1);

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
        if (_selected_ids.contains(shape_id))
            _show_selection_text();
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
    for (const QString &shape_id : shape_ids) {
        if (_registry->get_shape(shape_id) && !ids.contains(shape_id))
            ids.append(shape_id);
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
    _show_selection_text();

    // The manipulator goes along to the one shape selected, or away.
    if (!_moving_shape_id.isEmpty() && (ids.size() != 1 || !_attach_manipulator(ids.first())))
        _leave_move_mode();
}

void WorkbenchWindow::_show_selection_text()
{
    const auto names = [](const ormund::RegistryCore *registry, const QStringList &ids) {
        QStringList names;
        for (const QString &shape_id : ids) {
            if (const ormund::ManagedShapePtr shape = registry ? registry->get_shape(shape_id) : nullptr)
                names.append(shape->name);
        }
        return names.join(QStringLiteral(", "));
    };
    const QString shapes = names(_registry.get(), _selected_ids);
    const QString figures = names(_figure_registry.get(), _figure_selection);
    QString text;
    if (shapes.isEmpty() && figures.isEmpty())
        text = tr("Nothing selected");
    else if (figures.isEmpty())
        text = tr("Selected: %1").arg(shapes);
    else if (shapes.isEmpty())
        text = tr("Selected in the sketch: %1").arg(figures);
    else
        text = tr("Selected: %1; in the sketch: %2").arg(shapes, figures);
    _selection_label->set_full_text(text);
}

void WorkbenchWindow::_select_new_shape(const std::optional<QString> &shape_id)
{
    if (!shape_id)
        return;
    _select_shapes({*shape_id});
    if (!_viewport)
        return;
    // Into view, with a margin, when any of it lies near or beyond the window's edge.
    const ormund::ManagedShapePtr shape = _registry->get_shape(*shape_id);
    if (!shape || shape->shape.IsNull())
        return;
    Bnd_Box bounds;
    BRepBndLib::Add(shape->shape, bounds);
    if (!_in_view_with_margin(bounds))
        _fit_viewport();
}

bool WorkbenchWindow::_in_view_with_margin(const Bnd_Box &bounds) const
{
    Standard_Real xmin, ymin, zmin, xmax, ymax, zmax;
    bounds.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    const Handle(V3d_View) view = _viewport->get_view();
    const QRect area = _viewport->rect();
    // Half the margin that a fit leaves.
    const int margin = int(FIT_MARGIN / 2 * std::min(area.width(), area.height()));
    const QRect inner = area.marginsRemoved(QMargins(margin, margin, margin, margin));
    for (int corner = 0; corner < 8; ++corner) {
        Standard_Integer px = 0, py = 0;
        view->Convert(corner & 1 ? xmax : xmin, corner & 2 ? ymax : ymin, corner & 4 ? zmax : zmin, px, py);
        if (!inner.contains(QPoint(px, py) / _viewport->devicePixelRatioF()))
            return false;
    }
    return true;
}

void WorkbenchWindow::_fit_viewport()
{
    // The viewport's fit leaves the model flush to the view's edge: a zoom out frees the margin.
    _viewport->fit_all();
    if (const std::shared_ptr<ormund::ViewService> view_service = _viewport->get_view_service())
        view_service->zoom(1.0 - 2 * FIT_MARGIN);
}

void WorkbenchWindow::_create_primitive(ormund::ShapeType type)
{
    const tessaly::ShapeRegistry &registry = *_registry;
    std::optional<QString> created;
    switch (type) {
    case ormund::ShapeType::BOX: {
        ormund::BoxProperties props;
        place_beside(registry, QRectF(0.0, 0.0, props.width, props.depth), props);
        created = _registry->create_box(props);
        break;
    }
    case ormund::ShapeType::SPHERE: {
        ormund::SphereProperties props;
        place_beside(registry, around(props.radius), props);
        created = _registry->create_sphere(props);
        break;
    }
    case ormund::ShapeType::CYLINDER: {
        ormund::CylinderProperties props;
        place_beside(registry, around(props.radius), props);
        created = _registry->create_cylinder(props);
        break;
    }
    case ormund::ShapeType::CONE: {
        ormund::ConeProperties props;
        place_beside(registry, around(std::max(props.base_radius, props.top_radius)), props);
        created = _registry->create_cone(props);
        break;
    }
    case ormund::ShapeType::TORUS: {
        ormund::TorusProperties props;
        place_beside(registry, around(props.major_radius + props.minor_radius), props);
        created = _registry->create_torus(props);
        break;
    }
    default:
        _report_unavailable(tr("Creating a %1").arg(ormund::to_value(type)));
        return;
    }
    _select_new_shape(created);
}
