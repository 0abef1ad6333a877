// The shape inspector dock: it shows the one shape selected (see workbench_selection.cpp) and applies
// its edits to the registry (each an undoable registry step).
#include "workbench_properties.h"
#include "workbench_window.h"

#include <ormund/models/property_dicts.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/shape_inspector.h>
#include <tessaly/widgets/solid_viewport.h>

#include <QDockWidget>
#include <QStatusBar>

// Wires both directions: registry signals reload or empty the form, and the form's signals write
// to the registry. Both _registry and the new _inspector must exist before the connections are
// made.
void WorkbenchWindow::_build_inspector()
{
    auto *dock = new QDockWidget(tr("Inspector"), this);
    dock->setObjectName(QStringLiteral("inspector_dock"));
    _inspector = new tessaly::ShapeInspectorWidget(dock);
    dock->setWidget(_inspector);
    addDockWidget(Qt::RightDockWidgetArea, dock);

    tessaly::ShapeRegistry *registry = _registry.get();
    // The inspector is the context object of the registry connections, so they end with it and no
    // handler runs on a destroyed form.
    connect(registry, &tessaly::ShapeRegistry::shape_updated, _inspector, [this](const QString &shape_id) {
        if (_inspector->current_shape_id() == shape_id)
            _show_in_inspector(shape_id);
    });
    connect(registry, &tessaly::ShapeRegistry::shape_removed, _inspector, [this](const QString &shape_id) {
        if (_inspector->current_shape_id() == shape_id)
            _inspector->clear_shape();
    });
    connect(registry, &tessaly::ShapeRegistry::all_cleared, _inspector, &tessaly::ShapeInspectorWidget::clear_shape);

    connect(_inspector, &tessaly::ShapeInspectorWidget::polyline_edit_requested, this,
            [this](const QString &shape_id) {
                if (_viewport)
                    _edit_polyline(shape_id);
            });
    connect(_inspector, &tessaly::ShapeInspectorWidget::properties_changed, this,
            &WorkbenchWindow::_apply_inspector_properties);
    connect(_inspector, &tessaly::ShapeInspectorWidget::name_changed, this,
            [this](const QString &shape_id, const QString &name) {
                // A refused name changes nothing in the registry, so the form is put back by hand;
                // the colour handler below does so by reloading the whole shape.
                if (!_registry->rename_shape(shape_id, name))
                    _inspector->revert_name();
            });
    connect(_inspector, &tessaly::ShapeInspectorWidget::color_changed, this,
            [this](const QString &shape_id, const ormund::Color &color) {
                if (!_registry->set_shape_color(shape_id, color))
                    _show_in_inspector(shape_id);
            });
}

// Fills the form from the registry's present state, so calling it again for the same shape also
// discards what the form showed before.
void WorkbenchWindow::_show_in_inspector(const QString &shape_id)
{
    const ormund::ManagedShapePtr shape = _registry->get_shape(shape_id);
    if (!shape || !shape->shape_type) {
        _inspector->clear_shape();
        return;
    }
    // A shape with a type but no property record is still offered to the form, with an empty
    // dictionary; if set_shape() refuses it, the form is emptied.
    const QVariantMap properties = shape->properties ? shape->properties->to_dict() : QVariantMap();
    if (!_inspector->set_shape(shape_id, *shape->shape_type, shape->name, properties,
                               shape->color.value_or(ormund::DEFAULT_SHAPE_COLOR)))
        _inspector->clear_shape();
}

// Turns the form's partial edit into a complete new record. Each way out that rejects the edit
// reverts the form, so it does not keep values the registry lacks.
void WorkbenchWindow::_apply_inspector_properties(const QString &shape_id, const QVariantMap &edited)
{
    const ormund::ManagedShapePtr shape = _registry->get_shape(shape_id);
    if (!shape || !shape->shape_type || !shape->properties) {
        _inspector->revert_properties();
        return;
    }
    // The reader gets a full dictionary, not just the edited keys: with a stored {a: 1, b: 2} and
    // an edit {a: 5}, it reads {a: 5, b: 2}. The stored record stays as it is until
    // update_properties() is called.
    const ormund::PropertiesReading reading =
        ormund::properties_from_dict(*shape->shape_type, merged_properties(*shape, edited));
    if (!reading) {
        statusBar()->showMessage(reading.error, MESSAGE_TIME_MS);
        _inspector->revert_properties();
        return;
    }
    // A field left after Return finishes the same edit again: no second undo step.
    if (reading.record->to_dict() == shape->properties->to_dict())
        return;
    // On success the registry's shape_updated reloads the form.
    if (!_registry->update_properties(shape_id, reading.record))
        _inspector->revert_properties();
}
