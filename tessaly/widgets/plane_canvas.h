#pragma once

#include <tessaly/widgets/plane_canvas_export.h>

#include <ormund/enums.h>
#include <ormund/models/shape_properties.h>
#include <ormund/models/value_types.h>

#include <TopoDS_Shape.hxx>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

namespace tessaly {

class FigureRegistry;
class PlaneCanvasPrivate;

/**
 * The information pill of the sketch canvas: a few lines of white monospace text on a
 * dark rounded box, placed just above and to the right of the pointer and kept inside
 * its parent widget.
 *
 * A frameless tool window (global screen geometry), transparent for pointer input (the
 * pointer over it still belongs to the widget beneath, on X11 too) and
 * shown without activation; hidden until update_info() gives it text.
 */
class PLANE_CANVAS_EXPORT SketchOverlayWidget : public QWidget
{
    Q_OBJECT

public:
    /// A hidden, empty pill owned by @p parent (may be null).
    explicit SketchOverlayWidget(QWidget *parent);
    ~SketchOverlayWidget() override;

    /// Shows @p lines beside the pointer at (@p cx, @p cy), given in the parent's
    /// coordinates (in screen coordinates without a parent). An empty list clears the pill.
    void update_info(const QStringList &lines, int cx, int cy);
    /// Drops the text and hides the pill.
    void clear();
    /// The text lines shown, or kept while the pill is hidden by hide().
    QStringList lines() const { return _lines; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList _lines;
    QFont _font;
    QFontMetrics _fm;
    QColor _bg_color;
    QColor _text_color;
};

/**
 * The 2D sketch canvas: one sketch plane seen head-on in an orthographic OCCT view of its
 * own, with an origin marker, a grid, snapping and the information pill.
 *
 * The canvas draws the figures its FigureRegistry reports (created, updated, removed,
 * cleared); it never draws a placed figure by itself. Its drawing tools place lines,
 * rectangles, circles, three-point arcs and polylines click by click, with a rubber-band
 * preview and a readout beside the pointer; each placement is announced by a signal and
 * asked of the registry by the canvas itself, which then returns to the select tool.
 * With the select or move tool a left click selects (Ctrl or Shift adds to the
 * selection) and a left drag on a figure moves it, snapped to the grid when snapping is
 * on; a drag that starts within 8 px of a control point of a line, arc or polyline (its
 * end points, its three points, its vertices) moves that point alone. The moved record,
 * a new one, goes to the registry's update_shape() at the release; Escape or a change of
 * tool abandons the drag, and so does the figure leaving the registry. Hovering a
 * polyline marks its vertices. A right click asks for a context menu; the middle button
 * pans and the wheel zooms. The plane and the registry are fixed for the canvas's life;
 * the host keeps both alive at least as long as the canvas.
 *
 * The viewer stack (display connection, OpenGL driver, viewer, one view, one interactive
 * context) is built by the constructor. When that fails the cause is logged and the
 * canvas goes on without view services: its display, selection, grid, origin and camera
 * operations then do nothing, and snapping still works. The view is bound to the
 * widget's native window after the first show, on the Qt platform whose windows OCCT can
 * wrap (never when QT_QPA_PLATFORM is "offscreen").
 *
 * Frames: the canvas draws at most one frame per event-loop pass, only while it is shown
 * with its updates enabled; whatever changes the scene or the camera asks for a redraw
 * and the frame comes at the next pass. `setUpdatesEnabled(false)` holds the frames of a
 * batch of changes back; enabling updates again draws them in one frame. A frame drawn
 * past the canvas while it cannot show it is logged as a warning.
 *
 * A plane whose normal is zero or not finite, or whose origin is not finite, is refused:
 * a warning is logged and the canvas keeps the last valid plane it saw (the XY plane
 * through the model origin at first).
 *
 * Errors raised inside Qt event handlers, slots and timer callbacks are caught and logged
 * through the logging category "tessaly.widgets.plane_canvas".
 */
class PLANE_CANVAS_EXPORT PlaneCanvas : public QWidget
{
    Q_OBJECT

public:
    /**
     * A canvas for the sketch plane @p plane_id described by @p plane_props, following
     * @p figure_registry (held, not owned; its change signals are connected at once).
     */
    PlaneCanvas(const QString &plane_id, std::shared_ptr<const ormund::PlaneProperties> plane_props,
                FigureRegistry *figure_registry, QWidget *parent = nullptr);
    ~PlaneCanvas() override;

    /// The sketch plane's id, as given.
    QString plane_id() const;
    /// The very plane record given at construction.
    std::shared_ptr<const ormund::PlaneProperties> plane_props() const;
    /// The registry given at construction; null once the host destroyed it.
    FigureRegistry *figure_registry() const;

    // Display and selection. Without a view service (the viewer could not be built)
    // each of these does nothing; display_shape() then returns none.

    /// Shows @p shape under @p shape_id in @p color (none: the view service's default
    /// colour) with the line width @p width; a true @p update redraws at once. Returns
    /// the id shown, or none when nothing was shown.
    std::optional<QString> display_shape(const TopoDS_Shape &shape, const QString &shape_id,
                                         const std::optional<ormund::Color> &color = std::nullopt, bool update = true,
                                         double width = 1.0);
    /// Erases what is shown under @p shape_id; an id that shows nothing is ignored. The
    /// view service decides whether this redraws (by default it does not: follow the
    /// changes with update_display()).
    void erase_shape(const QString &shape_id);
    /// Redraws the view.
    void update_display();
    /// Erases everything shown, the grid and the origin marker included, and redraws.
    /// Neither comes back by itself.
    void erase_all();
    /// Fits the view to what is shown.
    void fit_all();
    /// Sets the pick mode (needs the selection service only).
    void set_selection_mode(ormund::SelectionMode mode);
    /// Makes the figures of @p shape_ids the selection and redraws. Emits nothing.
    void select_shapes(const QStringList &shape_ids);
    /// Hides or shows what is shown under @p shape_id and redraws. Emits nothing.
    void set_shape_visibility(const QString &shape_id, bool visible);

    // Grid and snap

    /// Shows or hides the grid; asking for the current state does nothing.
    void set_grid_visible(bool visible);
    /// Switches snapping of the plane points taken from the pointer to the grid spacing.
    void set_snap_enabled(bool enabled);
    /// Sets the grid spacing and snap step; the grid is rebuilt 150 ms after the last
    /// change. A spacing that is not a finite number greater than 0 is ignored. A spacing
    /// so small that the grid would need more than 100 000 lines is used for snapping
    /// but no grid is built for it.
    void set_grid_spacing(double spacing);

    // Drawing tools

    /// Makes @p tool the active tool. Choosing another tool first discards the figure
    /// being placed (its points, preview, readout and an open polyline prompt) and any
    /// move; choosing the polyline tool opens the polyline prompt unless one is open.
    void set_drawing_tool(ormund::DrawingTool tool);
    /// The active tool; SELECT on a new canvas.
    ormund::DrawingTool active_tool() const;

    /// No paint engine: OCCT paints the native window.
    QPaintEngine *paintEngine() const override;

Q_SIGNALS:
    /// A selection click changed the selection to @p shape_ids (possibly empty).
    void shape_selection_changed(const QStringList &shape_ids);
    /// The second click of a line, rectangle or circle: the tool, the first click's plane
    /// point (@p u1, @p v1) and the second's (@p u2, @p v2).
    void sketch_placement_requested(ormund::DrawingTool tool, double u1, double v1, double u2, double v2);
    /// The third click of the arc tool: start, middle and end plane points.
    void sketch_arc_placement_requested(double su, double sv, double mu, double mv, double eu, double ev);
    /// The polyline prompt was accepted with these points and options.
    void sketch_polyline_placement_requested(const QList<QPointF> &points, bool closed, bool filled);
    /// A right click asks for a context menu for @p shape_ids at the global position @p global_pos.
    void context_menu_requested(const QStringList &shape_ids, const QPoint &global_pos);
    /// The canvas went back to the select tool by itself; @p tool is always SELECT.
    void tool_auto_switched(ormund::DrawingTool tool);

protected:
    void showEvent(QShowEvent *event) override;
    /// A close request the window system sends to the canvas's own native window closes the
    /// window the canvas lies in, not the canvas.
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    friend class PlaneCanvasPrivate;
    std::unique_ptr<PlaneCanvasPrivate> const d;
};

} // namespace tessaly
