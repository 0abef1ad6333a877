#pragma once

#include <ormund/models/value_types.h>

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class QMenu;

namespace tessaly {
class CameraBar;
class EdgeBlendPrompt;
class PickBar;
class ShapeInspectorWidget;
class ShapeRegistry;
class SolidViewport;
class TriadManipulator;
} // namespace tessaly

/// The example host: builds the library's widgets and wires them together.
class WorkbenchWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit WorkbenchWindow(QWidget *parent = nullptr);
    ~WorkbenchWindow() override;

    /// The viewport, or null when no viewer could be made on this display.
    tessaly::SolidViewport *viewport() const { return _viewport; }
    /// The model the widgets follow.
    tessaly::ShapeRegistry *registry() const { return _registry.get(); }
    /// The inspector of the selected shape.
    tessaly::ShapeInspectorWidget *inspector() const { return _inspector; }

private:
    void _build_viewport_area();
    void _build_menus();
    void _connect_registry();
    void _connect_bars();
    void _populate_scene();
    void _show_origin_manipulator();
    void _open_fillet_prompt();
    void _apply_fillet(const QString &shape_id);
    void _build_inspector();
    void _show_in_inspector(const QString &shape_id);
    void _apply_inspector_properties(const QString &shape_id, const QVariantMap &edited);
    void _build_polyline_actions(QMenu *menu);
    void _edit_polyline(const QString &shape_id);
    void _apply_polyline_edit(const QString &shape_id, const QList<ormund::Vec3> &points);
    void _build_move_action(QMenu *menu);
    void _move_selected();
    void _apply_placement(const QString &shape_id, const QString &key, const ormund::Vec3 &value);

    std::unique_ptr<tessaly::ShapeRegistry> _registry;
    tessaly::SolidViewport *_viewport = nullptr;
    tessaly::CameraBar *_camera_bar = nullptr;
    tessaly::PickBar *_pick_bar = nullptr;
    tessaly::TriadManipulator *_origin_manipulator = nullptr;
    QPointer<tessaly::EdgeBlendPrompt> _fillet_prompt;
    QStringList _selected_ids;
    tessaly::ShapeInspectorWidget *_inspector = nullptr;
};
