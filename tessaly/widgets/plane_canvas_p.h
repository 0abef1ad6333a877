#pragma once

// Internal to the plane_canvas library and its tests; not installed.

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/path_prompt.h>
#include <tessaly/widgets/viewer_core_p.h>

#include <ormund/enums.h>
#include <ormund/models/managed_shape.h>
#include <ormund/models/shape_properties.h>
#include <ormund/models/value_types.h>
#include <ormund/support/error_guard.h>

#include <AIS_InteractiveObject.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <Graphic3d_ZLayerId.hxx>
#include <TopoDS_Shape.hxx>
#include <V3d_View.hxx>

#include <QList>
#include <QLoggingCategory>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QKeyEvent;
class QMouseEvent;
class QTimer;

namespace ormund {
class SelectionService;
class SketchGridService;
class SketchService;
class ViewService;
} // namespace ormund

Q_DECLARE_LOGGING_CATEGORY(lcPlaneCanvas)

namespace tessaly {

namespace canvas {

/// Size of the origin marker: the axes are this many pixels long.
constexpr double ORIGIN_AXIS_LENGTH = 50.0;
/// Display id of the drawing tools' rubber-band and move previews.
inline const QString PREVIEW_SHAPE_ID = QStringLiteral("__sketch_preview__");
constexpr ormund::Color PREVIEW_COLOR{0.2, 0.6, 1.0};
/// Display ids of the two grid compounds.
inline const QString GRID_MINOR_ID = QStringLiteral("__sketch_grid_minor__");
inline const QString GRID_MAJOR_ID = QStringLiteral("__sketch_grid_major__");
constexpr ormund::Color GRID_MINOR_COLOR{0.78, 0.78, 0.78};
constexpr ormund::Color GRID_MAJOR_COLOR{0.55, 0.55, 0.55};
/// Half-width of the grid square, in plane units.
constexpr double GRID_EXTENT = 500.0;
/// Every GRID_MAJOR_FACTOR-th minor line is a major line.
constexpr int GRID_MAJOR_FACTOR = 5;
/// Line width of committed wire figures.
constexpr double SKETCH_LINE_WIDTH = 2.0;
/// Prefix of the vertex markers' display ids, followed by the marker's index.
inline const QString VERTEX_MARKER_PREFIX = QStringLiteral("__vmarker_");
constexpr ormund::Color VERTEX_MARKER_COLOR{1.0, 0.85, 0.0};
/// Figure types drawn at SKETCH_LINE_WIDTH.
const QSet<ormund::ShapeType> &wire_shape_types();

/// Whether a canvas can look at @p plane: a finite origin and a finite, non-zero normal.
bool is_valid_sketch_plane(const ormund::PlaneProperties &plane);

/// Lines in a grid of @p spacing over a square of half-width @p extent (lines of
/// constant u and of constant v); infinite for a spacing that is not positive.
double grid_line_count(double spacing, double extent);
/// Most lines a grid is built with.
constexpr double MAX_GRID_LINES = 100000.0;

/// Whether every coordinate and size of a sketch record is finite; true for a null
/// record and for records of other kinds.
bool has_finite_coordinates(const ormund::ShapeProperties *properties);

/// The control points of a figure's record, in index order: `p1`, `p2` of a line;
/// `start`, `mid`, `end` of an arc; the points of a polyline; none for other records.
QList<QPointF> control_points(const ormund::ShapeProperties *properties);
/// A copy of @p props with control point @p index at @p point. A polyline record is
/// always copied (unchanged for an index out of range); a line or arc record whose index
/// names no control point, and a record of another kind, is returned itself.
ormund::ShapePropertiesPtr with_control_point(const ormund::ShapePropertiesPtr &props, int index, const QPointF &point);
/// A copy of @p props with each point that places it mapped by @p map: the minimum corner
/// of a rectangle, the centre of a circle, every point of a line, arc or polyline. Sizes
/// and flags are kept; a record of another kind is returned itself.
ormund::ShapePropertiesPtr with_mapped_points(const ormund::ShapePropertiesPtr &props,
                                              const std::function<QPointF(const QPointF &)> &map);

/// Whether @p id is one of the canvas's reserved display ids (previews, vertex markers,
/// grid): ids beginning with two underscores, which registry ids never take.
bool is_reserved_id(const QString &id);

/// The Z layer a presentation under @p id is drawn in: the top layer for the previews and
/// vertex markers, which follow the pointer, the default layer for the rest.
Graphic3d_ZLayerId display_layer(const QString &id);

/// A number as readouts show it: "%.2f", ties to even, "-0.00" kept.
QString readout_number(double value);

// Placement rules of the drawing tools, one per tool. None of them accepts a coordinate
// that is not finite: the canvas never asks the registry for such a figure.

/// A rectangle spanned by two opposite corners: its minimum corner and its sizes.
struct RectanglePlacement {
    double u = 0.0;
    double v = 0.0;
    double width = 0.0;
    double height = 0.0;
};
/// The rectangle of two clicks; none when its width or height is 0.
std::optional<RectanglePlacement> rectangle_placement(const QPointF &corner, const QPointF &opposite);
/// The radius of the circle around @p centre through @p rim; none when it is 0.
std::optional<double> circle_placement(const QPointF &centre, const QPointF &rim);
/// Whether two clicks make a line: their points differ (exactly).
bool line_placement(const QPointF &p1, const QPointF &p2);
/// Whether three clicks are handed on as an arc; coincident or collinear points are, and
/// the registry refuses them.
bool arc_placement(const QPointF &start, const QPointF &mid, const QPointF &end);
/// Whether the clicked points make a polyline: at least two of them.
bool polyline_placement(const QList<QPointF> &points);
/// Whether a polyline click at @p point repeats the last point @p last: both coordinates
/// within a relative tolerance of 1e-9 with an absolute floor of 1e-9.
bool repeats_polyline_point(const QPointF &last, const QPointF &point);

/// What the readout of the information pill depends on.
struct ReadoutState {
    ormund::DrawingTool tool = ormund::DrawingTool::SELECT;
    std::optional<QPointF> anchor;
    int arc_points = 0;
    int poly_points = 0;
};
/// The readout lines for the cursor at (@p u, @p v): the coordinate line, then the size
/// of the figure being placed, the count of points placed, or a measure of the figure
/// @p hovered gives (asked only while nothing is being placed).
QStringList overlay_lines(const ReadoutState &state, double u, double v,
                          const std::function<ormund::ShapePropertiesPtr()> &hovered);

/// Runs @p body; an error it raises is logged as a warning naming @p where and goes no
/// further. For Qt event handlers, slots and timer callbacks.
template<typename Body>
bool guarded(const char *where, Body &&body) noexcept
{
    return ormund::guarded(lcPlaneCanvas(), where, std::forward<Body>(body));
}

} // namespace canvas

/**
 * The state and machinery of a PlaneCanvas: its viewer stack and services, grid and snap,
 * the tool in force, the one interaction mode it is in with the session of that mode,
 * the vertex markers and the pointer state of a press-release cycle.
 */
class PlaneCanvasPrivate : public ViewerPrivate
{
public:
    PlaneCanvasPrivate(PlaneCanvas *canvas, const QString &plane_id,
                       std::shared_ptr<const ormund::PlaneProperties> plane_props, FigureRegistry *figure_registry);
    ~PlaneCanvasPrivate() override;

    static PlaneCanvasPrivate *get(PlaneCanvas *canvas) { return canvas->d.get(); }
    static const PlaneCanvasPrivate *get(const PlaneCanvas *canvas) { return canvas->d.get(); }

    /// The plane the canvas works on: the host's record when it is valid, otherwise
    /// (with a warning) the last valid plane seen.
    const ormund::PlaneProperties &sketch_plane();

    // Viewer set-up
    void set_up_view() override;
    void lock_view_to_plane();
    void display_origin();

    // Selection
    void reactivate_selection();

    // Grid and snap
    QPointF apply_snap(double u, double v) const;
    /// Returns whether it showed the grid and updated the viewer, so that callers need not redraw again.
    bool display_grid();
    void erase_grid();
    void refresh_grid();
    bool grid_buildable() const;

    // Registry slots
    void on_sketch_shape_created(const QString &shape_id, const ormund::ManagedShapePtr &ms);
    void on_sketch_shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &ms);
    void on_sketch_shape_removed(const QString &shape_id);
    void on_all_cleared();
    void display_figure(const QString &shape_id, const ormund::ManagedShape &ms);
    void emit_selection_changed();

    // Drawing tools: tool state, placement handlers and the polyline prompt
    void handle_placement(ormund::DrawingTool tool, double u1, double v1, double u2, double v2);
    void handle_arc_placement(double su, double sv, double mu, double mv, double eu, double ev);
    void handle_polyline_placement(const QList<QPointF> &pts, bool closed, bool filled);
    void auto_switch_to_select();
    void cancel_drawing();
    void show_path_prompt();
    void on_polyline_confirmed();
    void on_polyline_cancelled();
    /// Adds @p point to the figure being placed, starting it (Placing) at the first point.
    void place_point(const QPointF &point);
    /// Ends the placement session, if any, without touching the display.
    void end_placement();
    bool handle_key(QKeyEvent *event);

    // Drawing tools: previews and readouts
    void update_preview(double u, double v);
    QStringList build_overlay_lines(double u, double v);

    // Drawing tools: move and marker state, control points and vertex markers
    void cancel_move();
    /// Ends the move session, if any, without touching the display.
    void reset_move();
    void clear_polyline_vertex_markers();
    /// Marks the vertices @p pts of the polyline @p shape_id, sized for the pointer at (@p x, @p y).
    void show_polyline_vertex_markers(const QString &shape_id, const QList<QPointF> &pts, int x = 0, int y = 0);
    double screen_pixel_to_uv_threshold(int x, int y, int px_threshold = 8);
    std::optional<QString> get_hovered_shape_id() const;
    QList<QPointF> get_control_points_uv(const ormund::ManagedShape &ms) const;
    ormund::ShapePropertiesPtr apply_vertex_move(const ormund::ShapePropertiesPtr &props, int vertex_index, double u,
                                                 double v) const;

    // Drawing tools: shape move
    void start_move(int x, int y);
    ormund::ShapePropertiesPtr apply_move_offset(const ormund::ShapePropertiesPtr &props, double du, double dv) const;
    ormund::ShapePropertiesPtr snap_props(const ormund::ShapePropertiesPtr &props) const;
    TopoDS_Shape preview_move_shape(std::optional<ormund::ShapeType> shape_type,
                                    const ormund::ShapePropertiesPtr &props);
    /// The record of the moved figure with the pointer at @p plane_point (not snapped),
    /// computed from the record and the point taken at the press.
    ormund::ShapePropertiesPtr moved_record(const QPointF &plane_point) const;
    /// A motion of the move drag to @p pixel: the preview of the moved figure.
    void drag_move(const QPoint &pixel);
    /// The release of a move drag at @p position: the moved record goes to the registry.
    void commit_move(const QPointF &position);
    /// Ends the move of, and the vertex markers on, a figure that left the registry
    /// (@p shape_id), or every figure (none).
    void forget_figure(const std::optional<QString> &shape_id);

    // Pointer dispatch
    std::optional<QPointF> plane_point(double x, double y);
    /// Cancels a move whose left release never reached the canvas, as @p event shows.
    void end_lost_move(const QMouseEvent *event);
    void handle_press(QMouseEvent *event);
    void handle_motion(QMouseEvent *event);
    void hover(const QPoint &pixel);
    void handle_release(QMouseEvent *event);
    /// A selection click at the release @p event.
    void select_at(QMouseEvent *event);
    /// The ids of the selected figures, in selection order; reserved ids are left out.
    QStringList selected_ids() const;

    PlaneCanvas *const q;

    QString plane_id;
    std::shared_ptr<const ormund::PlaneProperties> plane_props;
    ormund::PlaneProperties plane;
    /// Whether the host's plane record is being refused (warned once until it is valid again).
    bool plane_refused = false;
    QPointer<FigureRegistry> figure_registry;
    std::shared_ptr<const ormund::SketchService> sketch_service;
    std::unique_ptr<ormund::SketchGridService> grid_service;

    // Grid and snap
    bool grid_visible = false;
    bool snap_enabled = false;
    double grid_spacing = 10.0;
    QTimer *grid_refresh_timer = nullptr;

    /// The interaction the pointer serves. Exactly one at a time.
    enum class Mode {
        Idle, ///< hover, click selection, panning; a drawing tool waits for its first point
        Placing, ///< a drawing tool has taken the first points of a figure
        MovingFigure, ///< a figure pressed with the select or move tool follows the pointer
        MovingControlPoint, ///< one control point of a pressed figure follows the pointer
    };

    /// The figure being placed: the points the active drawing tool has taken, in click
    /// order (the anchor of a line, rectangle or circle; the points of an arc or polyline).
    struct PlacementSession {
        QList<QPointF> points;
    };

    /// A figure pressed for a move: the record and plane point taken at the press.
    struct MoveSession {
        QString shape_id;
        QPointF press_point;
        ormund::ShapePropertiesPtr original_props;
        std::optional<ormund::ShapeType> shape_type;
        /// The control point that follows the pointer, in MovingControlPoint.
        int control_point = 0;
        /// Whether a motion has shown the moved figure: the release then commits the move.
        bool dragged = false;
    };

    /// The vertex markers on a hovered polyline.
    struct VertexMarkers {
        QString shape_id;
        int count = 0;
    };

    /// One press-release cycle: the previous pointer position and whether the press has
    /// turned into a drag.
    struct PointerSession {
        QPoint last_pos;
        bool moved = false;
    };

    /// The tool in force, as active_tool() reports it.
    ormund::DrawingTool active_tool = ormund::DrawingTool::SELECT;
    /// The polyline tool's prompt, open while that tool is in force.
    QPointer<PathPrompt> path_prompt;

    Mode mode = Mode::Idle;
    /// Set in Placing only.
    std::optional<PlacementSession> placement;
    /// Set in MovingFigure and MovingControlPoint only.
    std::optional<MoveSession> move;
    /// Set while a polyline's vertices are marked.
    std::optional<VertexMarkers> markers;
    /// Set from a press to its release.
    std::optional<PointerSession> pointer;

    SketchOverlayWidget *overlay = nullptr;

    /// The origin markers shown straight into the context, under no display id.
    QList<Handle(AIS_InteractiveObject)> origin_markers;
};

} // namespace tessaly
