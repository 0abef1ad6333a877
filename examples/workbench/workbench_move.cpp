// Moving and turning a shape in the viewport: "Move/Rotate" attaches the viewport's
// manipulator to the one selected shape at its placement (with nothing selected it lets
// go); each reported translation or rotation that changes the placement becomes one
// undoable update of the shape's record. The manipulator follows the shape's record and
// the selection; Esc outside a drag puts it away.
#include "workbench_window.h"

#include <ormund/models/property_dicts.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/solid_viewport.h>

#include <gp_Quaternion.hxx>

#include <QMenu>
#include <QStatusBar>

#include <cmath>

namespace {

QVariantMap xyz(const ormund::Vec3 &v)
{
    return {{QStringLiteral("x"), v.x}, {QStringLiteral("y"), v.y}, {QStringLiteral("z"), v.z}};
}

/// What rounding leaves of a value read back through the manipulator's frame.
constexpr double PLACEMENT_TOLERANCE = 1e-9;

bool same_point(const ormund::Vec3 &a, const ormund::Vec3 &b)
{
    return std::abs(a.x - b.x) <= PLACEMENT_TOLERANCE && std::abs(a.y - b.y) <= PLACEMENT_TOLERANCE
        && std::abs(a.z - b.z) <= PLACEMENT_TOLERANCE;
}

/// Whether two sets of XYZ Euler angles in degrees give one orientation.
bool same_rotation(const ormund::Vec3 &a, const ormund::Vec3 &b)
{
    const auto turn = [](const ormund::Vec3 &angles) {
        gp_Quaternion q;
        q.SetEulerAngles(gp_Extrinsic_XYZ, angles.x * M_PI / 180.0, angles.y * M_PI / 180.0, angles.z * M_PI / 180.0);
        q.Normalize();
        return q;
    };
    const gp_Quaternion qa = turn(a);
    const gp_Quaternion qb = turn(b);
    const double dot = qa.X() * qb.X() + qa.Y() * qb.Y() + qa.Z() * qb.Z() + qa.W() * qb.W();
    return std::abs(dot) >= 1.0 - PLACEMENT_TOLERANCE;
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
        _leave_move_mode();
        return;
    }
    if (_selected_ids.size() != 1 || !_attach_manipulator(_selected_ids.first()))
        statusBar()->showMessage(tr("Select one shape with a placement to move or rotate."), MESSAGE_TIME_MS);
}

bool WorkbenchWindow::_attach_manipulator(const QString &shape_id)
{
    const ormund::ManagedShapePtr shape = _registry->get_shape(shape_id);
    const auto placed = shape ? std::dynamic_pointer_cast<const ormund::PlacedProperties>(shape->properties) : nullptr;
    if (!placed || !_viewport)
        return false;
    _moving_shape_id = shape_id;
    _viewport->show_shape_gizmo(shape_id, placed->translation.x, placed->translation.y, placed->translation.z,
                                placed->rotation.x, placed->rotation.y, placed->rotation.z);
    return true;
}

void WorkbenchWindow::_leave_move_mode()
{
    _moving_shape_id.clear();
    if (_viewport)
        _viewport->hide_shape_gizmo();
}

void WorkbenchWindow::_apply_placement(const QString &shape_id, const QString &key, const ormund::Vec3 &value)
{
    const ormund::ManagedShapePtr shape = _registry->get_shape(shape_id);
    const auto placed = shape ? std::dynamic_pointer_cast<const ormund::PlacedProperties>(shape->properties) : nullptr;
    if (!placed || !shape->shape_type)
        return;
    // A press and release without motion reports the placement the record holds: no step.
    const bool rotation = key == QLatin1String("rotation");
    if (rotation ? same_rotation(placed->rotation, value) : same_point(placed->translation, value))
        return;
    QVariantMap dict = shape->properties->to_dict();
    dict.insert(key, xyz(value));
    const ormund::PropertiesReading reading = ormund::properties_from_dict(*shape->shape_type, dict);
    // On success the registry's shape_updated puts the manipulator at the new placement.
    if (reading && _registry->update_properties(shape_id, reading.record))
        return;
    if (!reading)
        statusBar()->showMessage(reading.error, MESSAGE_TIME_MS);
    // Not applied: the manipulator goes back to the placement the record keeps.
    _attach_manipulator(shape_id);
}
