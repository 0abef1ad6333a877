// 3D polylines in the viewport: "Draw 3D Polyline" turns a finished drawing into a new
// registry polyline, "Edit Polyline" edits the points of the one selected polyline and
// applies them to its record. Each result is one undoable registry step, and the polyline
// drawn or edited becomes the selection.
#include "workbench_window.h"

#include <ormund/models/property_dicts.h>
#include <ormund/support/error_guard.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/solid_viewport.h>

#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>

#include <utility>

Q_LOGGING_CATEGORY(lcWorkbenchPolyline, "workbench.polyline")

void WorkbenchWindow::_build_polyline_actions(QMenu *menu)
{
    menu->addSeparator();
    QAction *draw = menu->addAction(tr("Draw 3D Polyline"));
    draw->setObjectName(QStringLiteral("draw_polyline"));
    QAction *edit = menu->addAction(tr("Edit Polyline"));
    edit->setObjectName(QStringLiteral("edit_polyline"));
    if (!_viewport) {
        draw->setEnabled(false);
        edit->setEnabled(false);
        return;
    }
    connect(draw, &QAction::triggered, this, &WorkbenchWindow::_draw_polyline);
    connect(edit, &QAction::triggered, this, [this] {
        if (_selected_ids.size() == 1)
            _edit_polyline(_selected_ids.first());
        else
            statusBar()->showMessage(tr("Select one polyline to edit."), MESSAGE_TIME_MS);
    });

    connect(_viewport, &tessaly::SolidViewport::polyline_drawing_completed, this,
            [this](const QList<ormund::Vec3> &points) {
                ormund::guarded(lcWorkbenchPolyline(), "polyline_drawn",
                                [&] { _select_finished_polyline(_registry->create_polyline(points)); });
            });
    connect(_viewport, &tessaly::SolidViewport::polyline_edit_completed, this,
            [this](const QString &shape_id, const QList<ormund::Vec3> &points) {
                ormund::guarded(lcWorkbenchPolyline(), "polyline_edited", [&] {
                    _apply_polyline_edit(shape_id, points);
                    _select_finished_polyline(shape_id);
                });
            });
    _viewport->installEventFilter(this);
}

void WorkbenchWindow::_select_finished_polyline(const std::optional<QString> &shape_id)
{
    if (!shape_id || !_registry->get_shape(*shape_id))
        return;
    _select_new_shape(shape_id);
    // The release of the finishing double-click is still to come; the viewport takes it for
    // a plain click, which selects what lies under the pointer.
    _reselect_after_release = *shape_id;
}

void WorkbenchWindow::_follow_finishing_release(const QMouseEvent &event)
{
    if (!_reselect_after_release || event.button() != Qt::LeftButton)
        return;
    const QString shape_id = *std::exchange(_reselect_after_release, std::nullopt);
    // A press first: that release never came, and a new click begins.
    if (event.type() != QEvent::MouseButtonRelease)
        return;
    // Queued: it runs once the viewport has handled the release.
    QMetaObject::invokeMethod(
        this,
        [this, shape_id] {
            ormund::guarded(lcWorkbenchPolyline(), "select_finished_polyline", [&] {
                // Not once the window has closed: the viewport draws no more.
                if (isVisible() && _registry->get_shape(shape_id))
                    _select_shapes({shape_id});
            });
        },
        Qt::QueuedConnection);
}

void WorkbenchWindow::_draw_polyline()
{
    if (!_viewport)
        return;
    // The drawing takes the manipulator from the shape it moves.
    _moving_shape_id.clear();
    _viewport->set_polyline_drawing(true);
}

void WorkbenchWindow::_edit_polyline(const QString &shape_id)
{
    const ormund::ManagedShapePtr shape = _registry->get_shape(shape_id);
    const auto polyline =
        shape ? std::dynamic_pointer_cast<const ormund::PolylineProperties>(shape->properties) : nullptr;
    if (!polyline) {
        statusBar()->showMessage(tr("Select one polyline to edit."), MESSAGE_TIME_MS);
        return;
    }
    _moving_shape_id.clear();
    _viewport->set_polyline_edit(shape_id, polyline->points, true);
}

void WorkbenchWindow::_apply_polyline_edit(const QString &shape_id, const QList<ormund::Vec3> &points)
{
    const ormund::ManagedShapePtr shape = _registry->get_shape(shape_id);
    if (!shape || !shape->properties)
        return;
    QVariantMap dict = shape->properties->to_dict();
    QVariantList point_list;
    for (const ormund::Vec3 &p : points)
        point_list.append(QVariant::fromValue(p));
    dict.insert(QStringLiteral("points"), point_list);
    const ormund::PropertiesReading reading = ormund::properties_from_dict(ormund::ShapeType::POLYLINE, dict);
    if (!reading) {
        statusBar()->showMessage(reading.error, MESSAGE_TIME_MS);
        return;
    }
    _registry->update_properties(shape_id, reading.record);
}
