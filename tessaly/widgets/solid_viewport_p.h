#pragma once

// Internal to the solid_viewport library; not installed.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/triad_manipulator.h>
#include <tessaly/widgets/viewer_core_p.h>

#include <ormund/enums.h>
#include <ormund/models/value_types.h>
#include <ormund/support/error_guard.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_PointCloud.hxx>
#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <Graphic3d_GraphicDriver.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QPoint>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QKeyEvent;
class QLabel;
class QMouseEvent;
class QWheelEvent;

Q_DECLARE_LOGGING_CATEGORY(lcSolidViewport)

namespace tessaly {

namespace viewport {

/// Runs @p body; an error it raises is logged as a warning naming @p where and goes no
/// further. For Qt event handlers, slots and timer callbacks. Returns whether @p body ran
/// to its end.
template<typename Body>
bool guarded(const char *where, Body &&body) noexcept
{
    return ormund::guarded(lcSolidViewport(), where, std::forward<Body>(body));
}

} // namespace viewport

/**
 * The state and machinery of a SolidViewport: its viewer stack and services, its
 * manipulator, its overlay labels, the pointer state of a press-release cycle and the one
 * interaction mode it is in, with the session of that mode.
 */
class SolidViewportPrivate : public ViewerPrivate
{
public:
    /// The interaction the pointer input serves. Exactly one at a time.
    enum class Mode {
        Idle, ///< camera, hover detection and click selection
        DrawingPolyline, ///< a 3D polyline is drawn vertex by vertex
        EditingPolyline, ///< the vertices of an existing polyline are moved
        ShapeGizmo, ///< the manipulator moves or turns one shape
    };

    /// A polyline being drawn or edited: its vertices and the presentations that show it.
    struct PolylineSession {
        QList<ormund::Vec3> points;
        /// Editing: the id of the polyline shape being edited.
        std::optional<QString> edited_id;
        /// Editing: the index into points of the vertex the manipulator moves.
        std::optional<int> selected_vertex;
        Handle(AIS_Shape) preview;
        Handle(AIS_Shape) committed;
        /// Vertex markers: points drawn at screen size, with no shape behind them.
        Handle(AIS_PointCloud) vertices;
        Handle(AIS_PointCloud) selected_marker;
    };

    /// The shape the manipulator moves or turns, and the pivot of a running ring drag.
    struct ShapeGizmoSession {
        QString shape_id;
        std::optional<ormund::Vec3> ring_axis_world;
        std::optional<ormund::Vec3> preview_origin;
    };

    /// One press-release cycle: the previous pointer position (none after a release) and
    /// whether the press has turned into a drag.
    struct PointerState {
        std::optional<QPoint> last_pos;
        bool moved = false;
    };

    /// The floating labels over the view, top-level tool windows owned by the viewport.
    struct Overlays {
        QLabel *rotation = nullptr;
        QLabel *preview_info = nullptr;
        QLabel *segment_length = nullptr;
        QLabel *hints = nullptr;
    };

    /// Radius in pixels within which a polyline vertex is picked on screen.
    static constexpr int VERTEX_PICK_PX = 18;

    /// Hints while drawing before the first point.
    static constexpr const char *HINTS_FIRST = "Left-click              Place first point\n"
                                               "Double-click            Finish polyline\n"
                                               "Esc                     Cancel";
    /// Hints while drawing once the polyline has a point.
    static constexpr const char *HINTS_NORMAL = "Drag X/Y/Z arrow        Move along axis\n"
                                                "Drag XY/YZ/XZ ring      Rotate around axis\n"
                                                "Double-click            Finish polyline\n"
                                                "Backspace               Undo vertex\n"
                                                "R                       Reset gizmo orientation\n"
                                                "Esc                     Cancel";
    /// Hints while editing with no vertex selected.
    static constexpr const char *HINTS_EDIT_SELECT = "Click vertex            Select to move\n"
                                                     "Double-click            Confirm edits\n"
                                                     "Esc                     Cancel";
    /// Hints while editing with a vertex selected.
    static constexpr const char *HINTS_EDIT_MOVE = "Drag X/Y/Z arrow        Move vertex along axis\n"
                                                   "Drag ring               Rotate gizmo frame\n"
                                                   "R                       Reset gizmo orientation\n"
                                                   "Click another vertex    Switch selection\n"
                                                   "Double-click            Confirm edits\n"
                                                   "Esc                     Cancel";

    explicit SolidViewportPrivate(SolidViewport *viewport);

    // Construction, first-show set-up and teardown (solid_viewport.cpp)
    void build(); ///< manipulator and overlays, once the stack exists
    void set_up_view() override;
    /// Refreshes the manipulator and moves the overlays after the view followed a resize.
    void resized() override;
    /// The manipulator takes its presentations out of the context; the polyline session goes.
    void release_presentations() override;

    // Display and registry helpers (solid_viewport_display.cpp)
    void reactivate_selection();
    QStringList selected_ids() const;
    void emit_selection_changed();
    void display_plane_managed(const ormund::ManagedShape &managed_shape);
    void apply_shape_priority(const QString &shape_id, const std::optional<ormund::ShapeType> &shape_type);

    // Camera input and dispatch by mode (solid_viewport_input.cpp)
    void handle_press(QMouseEvent *event);
    void handle_release(QMouseEvent *event);
    void handle_motion(QMouseEvent *event);
    void handle_wheel(QWheelEvent *event);
    void handle_context_request(const QPoint &pos, const QPoint &global_pos);
    void hover_detect(const QPoint &pos);
    /// Forwards a held-left motion to a running manipulator drag.
    void follow_gizmo_drag(const QPoint &pos);
    /// Whether the manipulator must be refreshed after the view or the widget size changed.
    bool gizmo_follows() const;
    void set_hover_cursor(const std::optional<QString> &tag);

    // Polyline modes (solid_viewport_polyline.cpp)
    bool in_polyline_mode() const;
    /// Leaves the current mode for a polyline mode: the shape manipulator lets its shape
    /// go, a drawing or edit under way ends as a cancel with its signal. False when a slot
    /// of that signal started a mode of its own, which then stays.
    bool make_way_for_polyline();
    void enter_drawing();
    void enter_editing(const QString &shape_id, const QList<ormund::Vec3> &points);
    void finish_polyline();
    void cancel_polyline();
    void finish_edit();
    void cancel_edit();
    void clear_polyline_temps();
    void clear_edit_visuals();
    void undo_last_vertex();
    /// Whether the manipulator serves the polyline mode: shown at the last vertex while
    /// drawing, at the selected vertex while editing.
    bool polyline_gizmo_active() const;
    bool gizmo_dragging() const;
    /// Handles the keys of the modes; false leaves the event to QWidget.
    bool handle_key(QKeyEvent *event);
    /// Finishes a polyline mode on a left double-click; false leaves the event to QWidget.
    bool handle_double_click(QMouseEvent *event);
    void drawing_press(const QPoint &pos);
    void drawing_release(const QPoint &pos, bool moved);
    void drawing_hover(const QPoint &pos);
    void editing_press(const QPoint &pos);
    void editing_release(const QPoint &pos, bool moved);
    void editing_hover(const QPoint &pos);
    void select_edit_vertex(int idx);
    void deselect_edit_vertex();

    // Polyline visuals (solid_viewport_polyline_visuals.cpp)
    void update_committed_wire();
    void update_drag_preview(const ormund::Vec3 &preview_pt);
    void update_vertex_markers();
    void update_edit_drag_preview(const ormund::Vec3 &preview_pt);
    void update_selected_vertex_marker();
    /// Takes @p presentation out of the context without a viewer update and forgets it.
    template <typename Presentation>
    void remove_presentation(Handle(Presentation) & presentation)
    {
        if (!presentation.IsNull()) {
            context->Remove(presentation, false);
            presentation.Nullify();
        }
    }

    // Picking (solid_viewport_picking.cpp)
    std::optional<ormund::Vec3> pick_3d_point(int x, int y);
    std::optional<int> pick_vertex_screen(int sx, int sy);

    // Manipulator slots and the shape manipulator mode (solid_viewport_gizmo.cpp)
    void connect_gizmo();
    void shape_gizmo_press(const QPoint &pos);
    /// Returns whether the release ended a manipulator drag.
    bool shape_gizmo_release();
    void shape_gizmo_hover(const QPoint &pos);
    void on_gizmo_axis_drag(double offset, const ormund::Vec3 &preview_pt);
    void on_gizmo_axis_committed(const ormund::Vec3 &new_origin);
    void on_gizmo_ring_drag_started(const QString &ring_name);
    void on_gizmo_ring_drag(const QString &ring_name, double angle_deg);
    void on_gizmo_ring_committed(const ormund::Vec3 &x_dir, const ormund::Vec3 &y_dir, const ormund::Vec3 &z_dir);
    void on_gizmo_drag_cancelled();
    /// Gives the moved or turned shape's presentation its identity location back, without a
    /// viewer update.
    void reset_shape_gizmo_preview();
    /// Ends a drag of the shape manipulator mode without a report: preview reset, ring
    /// state cleared, readouts and manipulator hidden.
    void end_shape_gizmo_drag();

    // Overlays (solid_viewport_overlays.cpp)
    void make_overlays();
    void reposition_overlays();
    void update_hints_label();
    void show_preview_info(const ormund::Vec3 &cursor_pt, const ormund::Vec3 &last_pt,
                           const std::optional<QPoint> &screen_xy = std::nullopt);
    void show_rotation_label(const QString &axis_name, double angle_deg);
    /// The widget pixel of @p point; throws without a bound window.
    QPoint project(const ormund::Vec3 &point) const;

    SolidViewport *const q;

    /// The one manipulator, a Qt child of the viewport, shared by every mode that moves things.
    TriadManipulator *gizmo = nullptr;
    Overlays overlays;

    PointerState pointer;
    Mode mode = Mode::Idle;
    /// Meaningful in DrawingPolyline and EditingPolyline; reset on leaving them.
    PolylineSession polyline;
    /// Meaningful in ShapeGizmo; reset on leaving it.
    ShapeGizmoSession shape_gizmo;
    /// The type of every shape the registry slots have reported and not yet removed (none
    /// for a record without type).
    QHash<QString, std::optional<ormund::ShapeType>> registry_shapes;
};

} // namespace tessaly
