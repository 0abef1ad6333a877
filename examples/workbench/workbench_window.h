#pragma once

#include <ormund/enums.h>
#include <ormund/models/value_types.h>

#include "workbench_sketch_canvas.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class ElidedLabel;
class QCloseEvent;
class QDialog;
class QMouseEvent;
class QMoveEvent;
class QResizeEvent;
class Bnd_Box;
class QLineEdit;
class QSplitter;

namespace ormund {
class PlaneProperties;
class RegistryCore;
} // namespace ormund
class QMenu;

namespace tessaly {
class CameraBar;
class FigureInspectorWidget;
class FigureRegistry;
class PlaneCanvas;
class EdgeBlendPrompt;
class VertexBlendPrompt;
class FigureOutlineWidget;
class ModelOutlineWidget;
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
    /// The sketch canvas on the XY plane, or null when no viewer could be made.
    tessaly::PlaneCanvas *sketch_canvas() const { return _sketch_canvas; }
    /// The figures of the sketch plane.
    tessaly::FigureRegistry *figure_registry() const { return _figure_registry.get(); }
    /// The outline of the registry's shapes, in a dock beside the viewport.
    tessaly::ModelOutlineWidget *outline() const { return _outline; }
    /// The outline of the sketch plane's figures, beside the sketch canvas.
    tessaly::FigureOutlineWidget *figure_outline() const { return _figure_outline; }
    /// The inspector of the figure selected on the sketch canvas.
    tessaly::FigureInspectorWidget *figure_inspector() const { return _figure_inspector; }

protected:
    /// Esc in the viewport outside a drag leaves the move/rotate mode; the undo and redo
    /// shortcuts reach the Edit menu from the inspectors' fields too; the viewport's left
    /// presses and releases go to _follow_finishing_release(); the sketch canvas's path
    /// prompt opens beside the canvas; the window's first exposure fits it to the screen
    /// (_fit_frame_to_screen()). It watches the whole application (see _build_undo_actions()).
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// Closes an open blend prompt first, while the viewport it gives the pick mode back to
    /// is still shown.
    void closeEvent(QCloseEvent *event) override;
    /// An open prompt stays beside its viewer when the window moves or is resized
    /// (_keep_prompts_beside()).
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /// Whether @p event is a close request the window system sent to the native window of a
    /// widget inside this window (every widget beside a viewer has one): it closes this
    /// window instead of hiding the widget for good.
    bool _pass_close_to_window(QObject *watched, QEvent *event);
    /// Shrinks and moves the window, once the window system has framed it, so that its frame
    /// lies wholly on the available screen; a window that fits is left as it is.
    void _fit_frame_to_screen();
    void _build_viewport_area();
    void _build_menus();
    void _connect_registry();
    void _connect_bars();
    void _populate_scene();
    void _show_origin_manipulator();
    void _open_fillet_prompt();
    /// Applies the fillet prompt's record to @p shape_id once it has finished with @p result.
    void _apply_fillet(const QString &shape_id, int result);
    void _build_inspector();
    // workbench_blends.cpp
    void _connect_blend_requests();
    bool _prompt_open() const;
    /// Shows @p prompt beside the viewport, to be deleted once it has finished.
    void _show_prompt(QDialog *prompt);
    /// Closes @p prompt as cancelled, and says so in the status bar, when the shape it works
    /// on, @p shape_id, leaves the registry while the prompt is open.
    void _close_prompt_when_gone(QDialog *prompt, const QString &shape_id);
    /// Moves @p prompt, sized to its contents, beside @p viewer, the viewer the user picks
    /// in for it, and beside the bars and lists of the dock it lies in: clear of them all,
    /// wholly on screen.
    void _place_prompt(QDialog *prompt, const QWidget *viewer);
    /// Moves @p prompt, whose frame has the size @p frame, as _place_prompt() does.
    void _move_prompt(QDialog *prompt, const QWidget *viewer, const QSize &frame);
    /// Places every open prompt again beside its viewer, once the window's layout has settled.
    void _keep_prompts_beside();
    /// Once a prompt has finished: selects @p made, the shape it made or changed, or else
    /// gives the viewport back the selection the other widgets show.
    void _select_after_prompt(const std::optional<QString> &made);
    /// Opens the vertex prompt on @p shape_id; its record makes a @p round (CORNER_ROUND or
    /// POLYLINE_ROUND) of it.
    void _open_corner_round_prompt(const QString &shape_id, ormund::ShapeType round = ormund::ShapeType::CORNER_ROUND);
    /// Opens the vertex prompt on the polyline @p shape_id when the registry can round it;
    /// else says the registry's reason.
    void _open_polyline_round_prompt(const QString &shape_id);
    /// Opens the prompt of the fillet, corner round or polyline round @p blend_id on its source.
    void _edit_blend(const QString &blend_id);
    void _show_in_inspector(const QString &shape_id);
    void _apply_inspector_properties(const QString &shape_id, const QVariantMap &edited);
    void _build_sketch_dock();
    /// Makes a figure drawn or moved on the sketch canvas the selection, and keeps the
    /// selection highlighted on the canvas when its figures are drawn anew.
    void _follow_figure_work();
    // workbench_outline.cpp
    void _build_outline_dock();
    void _connect_outline();
    void _rename_from_outline(const QString &shape_id, const QString &name);
    void _connect_outline_requests();
    void _report_unavailable(const QString &operation);
    /// Disables, with a tool tip, the entries of an outline's @p menu that this example
    /// has no operation for.
    void _disable_unavailable_entries(QMenu *menu);
    void _build_polyline_actions(QMenu *menu);
    void _draw_polyline();
    void _edit_polyline(const QString &shape_id);
    void _apply_polyline_edit(const QString &shape_id, const QList<ormund::Vec3> &points);
    /// Selects the polyline @p shape_id just drawn or edited, and again once the viewport
    /// has handled the release of the double-click that finished it.
    void _select_finished_polyline(const std::optional<QString> &shape_id);
    /// Follows the viewport's left presses and releases for _select_finished_polyline().
    void _follow_finishing_release(const QMouseEvent &event);
    void _build_move_action(QMenu *menu);
    void _move_selected();
    /// Shows the manipulator on @p shape_id at the placement its record holds; false when
    /// it has none.
    bool _attach_manipulator(const QString &shape_id);
    void _leave_move_mode();
    void _apply_placement(const QString &shape_id, const QString &key, const ormund::Vec3 &value);
    // workbench_selection.cpp
    void _connect_selection();
    /// Makes @p shape_ids the one selection of the viewport, the outline, the inspector, the
    /// status bar and the manipulator; @p from_viewport when the viewport made it already.
    void _select_shapes(const QStringList &shape_ids, bool from_viewport = false);
    /// Names the selected shapes and figures in the status bar, as the registries name them now.
    void _show_selection_text();
    /// Selects a shape just made and brings it into view.
    void _select_new_shape(const std::optional<QString> &shape_id);
    /// Creates a primitive of @p type with default sizes beside what exists.
    void _create_primitive(ormund::ShapeType type);
    // workbench_figure_outline.cpp
    void _build_figure_outline(QSplitter *sketch_area);
    void _connect_figure_outline();
    // workbench_layout.cpp
    void _arrange_docks();
    void _build_view_menu();
    void _build_figure_inspector();
    void _show_figure_selection(const QStringList &shape_ids);
    /// Makes @p shape_ids the one selection of the sketch canvas, the figure outline and the
    /// figure inspector.
    void _select_figures(const QStringList &shape_ids);
    void _show_figure(const QString &shape_id);
    void _apply_figure_properties(const QString &shape_id, const QVariantMap &edited);
    void _build_undo_actions();
    ormund::RegistryCore *_undo_target() const;
    void _refresh_undo_actions();
    /// Whether @p event is the shortcut override of an undo or redo key in this window.
    bool _is_undo_shortcut(QObject *watched, QEvent *event) const;
    /// Follows the text field that has the focus, to know what the user typed in it.
    void _follow_field(QWidget *focus);
    /// Handles the undo and redo keys on their way to @p watched: they go to the Edit menu,
    /// except the undo key in a field with uncommitted text, which puts its committed text
    /// back. True when @p event is done with.
    bool _filter_undo_keys(QObject *watched, QEvent *event);
    /// Whether the corners of @p bounds show in the viewport with half a fit's margin.
    bool _in_view_with_margin(const Bnd_Box &bounds) const;
    /// Fits the viewport to the model with a margin around it.
    void _fit_viewport();

    std::unique_ptr<tessaly::ShapeRegistry> _registry;
    tessaly::SolidViewport *_viewport = nullptr;
    tessaly::CameraBar *_camera_bar = nullptr;
    tessaly::PickBar *_pick_bar = nullptr;
    tessaly::ModelOutlineWidget *_outline = nullptr;
    tessaly::TriadManipulator *_origin_manipulator = nullptr;
    QPointer<tessaly::EdgeBlendPrompt> _fillet_prompt;
    QPointer<tessaly::VertexBlendPrompt> _corner_prompt;
    /// The sketch canvas's path prompt, once shown.
    QPointer<QDialog> _path_prompt;
    /// Whether the window has been fitted to the screen at its first exposure.
    bool _fitted_to_screen = false;
    /// Whether the open prompts are to be placed again (_keep_prompts_beside()).
    bool _placing_prompts = false;
    QStringList _selected_ids;
    /// How long a message (an operation's failure, a hint) stays in the status bar, in ms.
    static constexpr int MESSAGE_TIME_MS = 5000;
    /// The selection's text in the status bar; a message covers it while it is shown.
    ElidedLabel *_selection_label = nullptr;
    /// The polyline to select again after the release of the double-click that finished it.
    std::optional<QString> _reselect_after_release;
    /// The shape the move/rotate manipulator is on; empty outside that mode.
    QString _moving_shape_id;
    tessaly::ShapeInspectorWidget *_inspector = nullptr;
    std::shared_ptr<ormund::PlaneProperties> _sketch_plane;
    std::unique_ptr<tessaly::FigureRegistry> _figure_registry;
    SketchCanvas *_sketch_canvas = nullptr;
    tessaly::FigureOutlineWidget *_figure_outline = nullptr;
    tessaly::FigureInspectorWidget *_figure_inspector = nullptr;
    /// The sketch selection, as the canvas, the figure outline and the figure inspector show it.
    QStringList _figure_selection;
    /// Widgets in which undo and redo act on the figure registry (with their children).
    QList<QPointer<QWidget>> _sketch_areas;
    QAction *_undo_action = nullptr;
    QAction *_redo_action = nullptr;
    /// The text field with the focus: its text when the user started typing, and whether
    /// the user typed since it took the focus or committed.
    struct FieldTyping {
        QPointer<QWidget> field; // the widget with the focus: a line edit or a spin box
        QPointer<QLineEdit> edit; // the field's text
        QString committed;
        bool typed = false;
        QList<QMetaObject::Connection> connections;
    };
    FieldTyping _typing;
};
