// The model outline in a dock beside the viewport, wired to the registry and the viewport.
#include "workbench_window.h"

#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/model_outline.h>
#include <tessaly/widgets/solid_viewport.h>

#include <QDockWidget>

void WorkbenchWindow::_build_outline_dock()
{
    auto *dock = new QDockWidget(tr("Outline"), this);
    dock->setObjectName(QStringLiteral("outline_dock"));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    _outline = new tessaly::ModelOutlineWidget(dock);
    dock->setWidget(_outline);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    resizeDocks({dock}, {240}, Qt::Horizontal);
}

void WorkbenchWindow::_connect_outline()
{
    tessaly::ShapeRegistry *registry = _registry.get();
    tessaly::ModelOutlineWidget *outline = _outline;
    connect(registry, &tessaly::ShapeRegistry::shape_created, outline, &tessaly::ModelOutlineWidget::on_shape_created);
    connect(registry, &tessaly::ShapeRegistry::shape_updated, outline, &tessaly::ModelOutlineWidget::on_shape_updated);
    connect(registry, &tessaly::ShapeRegistry::shape_removed, outline, &tessaly::ModelOutlineWidget::on_shape_removed);
    connect(registry, &tessaly::ShapeRegistry::all_cleared, outline, &tessaly::ModelOutlineWidget::on_all_cleared);

    connect(outline, &tessaly::ModelOutlineWidget::shape_rename_requested, this, &WorkbenchWindow::_rename_from_outline);
    connect(outline, &tessaly::ModelOutlineWidget::shape_deleted, this,
            [registry](const QString &shape_id) { registry->remove_shape(shape_id); });
    connect(outline, &tessaly::ModelOutlineWidget::shapes_selected, this, &WorkbenchWindow::_apply_outline_selection);

    if (!_viewport)
        return;
    // Neither side echoes a programmatic selection or visibility change, so both
    // directions can be connected at once.
    connect(_viewport, &tessaly::SolidViewport::shape_selection_changed, outline,
            &tessaly::ModelOutlineWidget::select_shapes);
    connect(outline, &tessaly::ModelOutlineWidget::shape_visibility_changed, _viewport,
            &tessaly::SolidViewport::set_shape_visibility);
}

void WorkbenchWindow::_apply_outline_selection(const QStringList &shape_ids)
{
    _selected_ids = shape_ids;
    if (!_viewport)
        return;
    _viewport->select_shapes(shape_ids);
    _viewport->update_display();
}

void WorkbenchWindow::_rename_from_outline(const QString &shape_id, const QString &name)
{
    if (_registry->rename_shape(shape_id, name))
        return;
    // Declined: give the row its name back.
    if (const ormund::ManagedShapePtr shape = _registry->get_shape(shape_id))
        _outline->on_shape_updated(shape_id, shape);
}
