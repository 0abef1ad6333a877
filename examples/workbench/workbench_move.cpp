// Moving and turning a shape in the viewport: "Move/Rotate" attaches the viewport's
// manipulator to the one selected shape at its placement (with nothing selected it lets
// go); each reported translation or rotation becomes one undoable update of the shape's
// record.
#include "workbench_window.h"

#include <ormund/models/property_dicts.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/solid_viewport.h>

#include <QMenu>
#include <QStatusBar>

namespace {

QVariantMap xyz(const ormund::Vec3 &v)
{
    return {{QStringLiteral("x"), v.x}, {QStringLiteral("y"), v.y}, {QStringLiteral("z"), v.z}};
}

} // namespace

void WorkbenchWindow::_build_move_action(QMenu *menu)
{
    QAction *move = menu->addAction(tr("Move/Rotate"));
    move->setObjectName(QStringLiteral("move_rotate"));
    if (!_viewport) {
        move->setEnabled(false);
        return;
    }
    connect(move, &QAction::triggered, this, &WorkbenchWindow::_move_selected);
    connect(_viewport, &tessaly::SolidViewport::shape_gizmo_translated, this,
            [this](const QString &shape_id, double x, double y, double z) {
                _apply_placement(shape_id, QStringLiteral("translation"), {x, y, z});
            });
    connect(_viewport, &tessaly::SolidViewport::shape_gizmo_rotated, this,
            [this](const QString &shape_id, double rx, double ry, double rz) {
                _apply_placement(shape_id, QStringLiteral("rotation"), {rx, ry, rz});
            });
}

void WorkbenchWindow::_move_selected()
{
    if (_selected_ids.isEmpty()) {
        _viewport->hide_shape_gizmo();
        return;
    }
    const ormund::ManagedShapePtr shape =
        _selected_ids.size() == 1 ? _registry->get_shape(_selected_ids.first()) : nullptr;
    const auto placed = shape ? std::dynamic_pointer_cast<const ormund::PlacedProperties>(shape->properties) : nullptr;
    if (!placed) {
        statusBar()->showMessage(tr("Select one shape with a placement to move or rotate."), 5000);
        return;
    }
    _viewport->show_shape_gizmo(shape->shape_id, placed->translation.x, placed->translation.y, placed->translation.z,
                                placed->rotation.x, placed->rotation.y, placed->rotation.z);
}

void WorkbenchWindow::_apply_placement(const QString &shape_id, const QString &key, const ormund::Vec3 &value)
{
    const ormund::ManagedShapePtr shape = _registry->get_shape(shape_id);
    if (!shape || !shape->shape_type || !shape->properties)
        return;
    QVariantMap dict = shape->properties->to_dict();
    dict.insert(key, xyz(value));
    const ormund::PropertiesReading reading = ormund::properties_from_dict(*shape->shape_type, dict);
    if (reading && _registry->update_properties(shape_id, reading.record))
        return;
    if (!reading)
        statusBar()->showMessage(reading.error, 5000);
    // Not applied: the manipulator goes back to the placement the record keeps.
    const auto placed = std::dynamic_pointer_cast<const ormund::PlacedProperties>(shape->properties);
    if (placed)
        _viewport->show_shape_gizmo(shape_id, placed->translation.x, placed->translation.y, placed->translation.z,
                                    placed->rotation.x, placed->rotation.y, placed->rotation.z);
}
