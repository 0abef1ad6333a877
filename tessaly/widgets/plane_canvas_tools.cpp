// Drawing tools: the tool in force, the placement rules of each tool and the handlers
// that ask the registry for the placed figure, the polyline prompt, and the keys.

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

#include <tessaly/managers/figure_registry.h>
#include <tessaly/widgets/path_prompt.h>

#include <QContextMenuEvent>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace tessaly {

using ormund::DrawingTool;

namespace canvas {

namespace {

// Takes a figure from clicks to a registry request. place_point collects points while mode is
// Placing, and the completing click of a line, rectangle, circle or arc sends a request signal. A
// polyline has no fixed number of points, so the path prompt's accept or reject ends it. The
// handle_ placement methods check the geometry, ask the registry for the figure and return to the
// SELECT tool. The mode and the placement belong together: place_point sets both and end_placement
// clears both.
bool is_finite(const QPointF &point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// Relative tolerance, and its absolute floor, under which a polyline click repeats the last point.
constexpr double POLYLINE_REPEAT_TOLERANCE = 1e-9;

// The larger of the two tolerances applies. Near 1,000,000 the relative one allows a gap of 0.001;
// for values up to 1 in size the floor of 1e-9 holds, so comparing against 0 still works.
bool is_close(double a, double b)
{
    return std::abs(a - b)
        <= std::max(POLYLINE_REPEAT_TOLERANCE * std::max(std::abs(a), std::abs(b)), POLYLINE_REPEAT_TOLERANCE);
}

} // namespace

// Rectangle: two opposite corners, both sizes greater than 0.
std::optional<RectanglePlacement> rectangle_placement(const QPointF &corner, const QPointF &opposite)
{
    if (!is_finite(corner) || !is_finite(opposite)) {
        return std::nullopt;
    }
    const double width = std::abs(opposite.x() - corner.x());
    const double height = std::abs(opposite.y() - corner.y());
    // The sizes are tested again although the corners are finite, because their difference can
    // overflow: -1.5e308 and 1.5e308 are finite but lie infinitely far apart for a double.
    if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height)) {
        return std::nullopt;
    }
    // Corners may come in any order: (4, 1) and (1, 6) give u 1, v 1, width 3 and height 5.
    return RectanglePlacement{std::min(corner.x(), opposite.x()), std::min(corner.y(), opposite.y()), width, height};
}

// Circle: the centre, then a point on the circle; a radius greater than 0.
std::optional<double> circle_placement(const QPointF &centre, const QPointF &rim)
{
    if (!is_finite(centre) || !is_finite(rim)) {
        return std::nullopt;
    }
    const double radius = std::hypot(rim.x() - centre.x(), rim.y() - centre.y());
    // A rim point equal to the centre gives radius 0 and is refused, as is a distance that
    // overflows to infinity.
    if (!(radius > 0.0) || !std::isfinite(radius)) {
        return std::nullopt;
    }
    return radius;
}

// Line: two end points that differ.
bool line_placement(const QPointF &p1, const QPointF &p2)
{
    // The comparison is exact, without the tolerance used for polyline clicks: ends that differ in
    // the last digit still make a line.
    return is_finite(p1) && is_finite(p2) && (p1.x() != p2.x() || p1.y() != p2.y());
}

// Arc: start, middle and end in click order; the registry judges their layout.
bool arc_placement(const QPointF &start, const QPointF &mid, const QPointF &end)
{
    return is_finite(start) && is_finite(mid) && is_finite(end);
}

// Polyline: at least two points; a click repeating the last point is dropped.
bool polyline_placement(const QList<QPointF> &points)
{
    return points.size() >= 2 && std::all_of(points.cbegin(), points.cend(), is_finite);
}

// Both coordinates must be close; a point straight above the last one shares its x but is still a
// new point.
bool repeats_polyline_point(const QPointF &last, const QPointF &point)
{
    return is_close(point.x(), last.x()) && is_close(point.y(), last.y());
}

} // namespace canvas

void PlaneCanvas::set_drawing_tool(DrawingTool tool)
{
    // Choosing the tool already in force keeps its placement going; only a real change cancels
    // drawing and moving.
    if (tool != d->active_tool) {
        d->cancel_drawing();
        d->cancel_move();
    }
    // Must follow the cancelling. Closing an open prompt runs on_polyline_cancelled, which sets
    // the tool to SELECT from inside cancel_drawing; this later assignment makes the requested
    // tool win.
    d->active_tool = tool;
    if (tool == DrawingTool::POLYLINE) {
        d->show_path_prompt();
    }
}

DrawingTool PlaneCanvas::active_tool() const
{
    return d->active_tool;
}

// The tool changes before the signal goes out, so a receiver that asks active_tool() already gets
// SELECT.
void PlaneCanvasPrivate::auto_switch_to_select()
{
    q->set_drawing_tool(DrawingTool::SELECT);
    Q_EMIT q->tool_auto_switched(DrawingTool::SELECT);
}

// Only Placing falls back to Idle, so a figure or control point move in progress keeps its mode.
// The reset destroys the point list: callers that still need the points must copy them first.
void PlaneCanvasPrivate::end_placement()
{
    if (mode == Mode::Placing) {
        mode = Mode::Idle;
    }
    placement.reset();
}

void PlaneCanvasPrivate::cancel_drawing()
{
    end_placement();
    // The local copy is used for closing because the rejection handler clears path_prompt while
    // close() is still running.
    if (const QPointer<PathPrompt> prompt = path_prompt) {
        // Closing a shown prompt rejects it: on_polyline_cancelled runs inside close().
        prompt->close();
        // A prompt that was not visible sends no rejection when closed, so the member is cleared
        // here as well.
        path_prompt = nullptr;
    }
    clear_polyline_vertex_markers();
    q->erase_shape(canvas::PREVIEW_SHAPE_ID);
    overlay->clear();
    q->update_display();
}

void PlaneCanvasPrivate::show_path_prompt()
{
    // At most one prompt is open at a time; choosing the polyline tool again leaves the present
    // one in place.
    if (path_prompt) {
        return;
    }
    auto *prompt = new PathPrompt(placement ? placement->points : QList<QPointF>(), q);
    QObject::connect(prompt, &QDialog::accepted, q,
                     [this] { canvas::guarded("on_polyline_confirmed", [this] { on_polyline_confirmed(); }); });
    QObject::connect(prompt, &QDialog::rejected, q,
                     [this] { canvas::guarded("on_polyline_cancelled", [this] { on_polyline_cancelled(); }); });
    path_prompt = prompt;
    // show() returns at once, and the outcome arrives later through the accepted or rejected
    // connection. The member is set beforehand so that place_point and the keys can reach the
    // prompt.
    prompt->show();
}

void PlaneCanvasPrivate::on_polyline_confirmed()
{
    // Copied first, because end_placement destroys the list.
    const QList<QPointF> pts = placement ? placement->points : QList<QPointF>();
    const QPointer<PathPrompt> prompt = path_prompt;
    end_placement();
    // Cleared before the tool switch below. Otherwise cancel_drawing would find the prompt, close
    // it and might run the cancel path for a confirmed polyline.
    path_prompt = nullptr;
    q->erase_shape(canvas::PREVIEW_SHAPE_ID);
    // With fewer than two points no request is sent, but the tool still goes back to SELECT.
    if (prompt && pts.size() >= 2) {
        const bool closed = prompt->is_closed();
        const bool filled = prompt->is_filled();
        Q_EMIT q->sketch_polyline_placement_requested(pts, closed, filled);
    }
    auto_switch_to_select();
}

void PlaneCanvasPrivate::on_polyline_cancelled()
{
    // Cleared first so that cancel_drawing does not close a prompt that is already being rejected.
    path_prompt = nullptr;
    cancel_drawing();
    auto_switch_to_select();
}

// The two points mean opposite corners, centre and rim, or line ends, depending on the tool.
// Without a registry, or when the placement rule refuses the points, no figure is requested, yet
// the tool returns to SELECT all the same.
void PlaneCanvasPrivate::handle_placement(DrawingTool tool, double u1, double v1, double u2, double v2)
{
    const QPointF first(u1, v1);
    const QPointF second(u2, v2);
    if (FigureRegistry *registry = figure_registry) {
        if (tool == DrawingTool::RECTANGLE) {
            if (const auto rectangle = canvas::rectangle_placement(first, second)) {
                registry->create_rectangle(rectangle->u, rectangle->v, rectangle->width, rectangle->height);
            }
        } else if (tool == DrawingTool::CIRCLE) {
            if (const auto radius = canvas::circle_placement(first, second)) {
                registry->create_circle(u1, v1, *radius);
            }
        } else if (tool == DrawingTool::LINE) {
            if (canvas::line_placement(first, second)) {
                registry->create_line(first, second);
            }
        }
    }
    auto_switch_to_select();
}

void PlaneCanvasPrivate::handle_arc_placement(double su, double sv, double mu, double mv, double eu, double ev)
{
    const QPointF start(su, sv);
    const QPointF mid(mu, mv);
    const QPointF end(eu, ev);
    if (FigureRegistry *registry = figure_registry; registry && canvas::arc_placement(start, mid, end)) {
        registry->create_arc(start, mid, end);
    }
    auto_switch_to_select();
}

void PlaneCanvasPrivate::handle_polyline_placement(const QList<QPointF> &pts, bool closed, bool filled)
{
    if (FigureRegistry *registry = figure_registry; registry && canvas::polyline_placement(pts)) {
        registry->create_sketch_polyline(pts, closed, filled);
    }
    auto_switch_to_select();
}

void PlaneCanvasPrivate::place_point(const QPointF &point)
{
    // Tools that place nothing leave here, before the mode can change to Placing.
    switch (active_tool) {
    case DrawingTool::SELECT:
    case DrawingTool::MOVE:
        return;
    case DrawingTool::ARC:
    case DrawingTool::POLYLINE:
    case DrawingTool::LINE:
    case DrawingTool::RECTANGLE:
    case DrawingTool::CIRCLE:
        break;
    }
    if (mode != Mode::Placing) {
        mode = Mode::Placing;
        placement.emplace();
    }
    // A reference into the placement, which dangles once end_placement has run. The branches that
    // finish a figure therefore copy what they need beforehand.
    QList<QPointF> &points = placement->points;
    switch (active_tool) {
    case DrawingTool::ARC:
        points.append(point);
        if (points.size() == 3) {
            const QList<QPointF> arc = points;
            end_placement();
            q->erase_shape(canvas::PREVIEW_SHAPE_ID);
            Q_EMIT q->sketch_arc_placement_requested(arc[0].x(), arc[0].y(), arc[1].x(), arc[1].y(), arc[2].x(),
                                                     arc[2].y());
        }
        break;
    case DrawingTool::POLYLINE:
        // A second click on the same spot would add a segment of no length, so the point is
        // dropped and the placement stays open.
        if (!points.isEmpty() && canvas::repeats_polyline_point(points.last(), point)) {
            break;
        }
        points.append(point);
        if (path_prompt) {
            path_prompt->update_points(points);
        }
        break;
    case DrawingTool::LINE:
    case DrawingTool::RECTANGLE:
    case DrawingTool::CIRCLE:
        // The first click sets the anchor and the second completes the figure.
        if (points.isEmpty()) {
            points.append(point);
        } else {
            const QPointF anchor = points.first();
            // The placement ends before the signal is sent, so a directly connected receiver finds
            // the canvas idle and may change the tool.
            end_placement();
            q->erase_shape(canvas::PREVIEW_SHAPE_ID);
            Q_EMIT q->sketch_placement_requested(active_tool, anchor.x(), anchor.y(), point.x(), point.y());
        }
        break;
    case DrawingTool::SELECT:
    case DrawingTool::MOVE:
        break;
    }
}

// Returns true when the key was used up; on false, keyPressEvent passes it to the base widget.
bool PlaneCanvasPrivate::handle_key(QKeyEvent *event)
{
    switch (mode) {
    case Mode::Idle:
        return false;
    case Mode::Placing:
        switch (event->key()) {
        case Qt::Key_Escape:
            cancel_drawing();
            return true;
        case Qt::Key_Return:
            if (active_tool == DrawingTool::POLYLINE && placement->points.size() >= 2 && path_prompt) {
                // Accepting the prompt leads to on_polyline_confirmed, so the key and the prompt's
                // own confirmation share one path.
                path_prompt->accept();
                return true;
            }
            return false;
        case Qt::Key_Backspace:
            if (active_tool == DrawingTool::POLYLINE) {
                // removeLast needs a non-empty list. That holds because place_point adds a point
                // as soon as it starts a polyline, and taking away the last one ends the placement
                // just below.
                placement->points.removeLast();
                // A copy, since end_placement may destroy the original before the prompt is given
                // the shortened list. Going from one point to none also returns the mode to Idle.
                const QList<QPointF> points = placement->points;
                if (points.isEmpty()) {
                    end_placement();
                }
                if (path_prompt) {
                    path_prompt->update_points(points);
                }
                q->erase_shape(canvas::PREVIEW_SHAPE_ID);
                q->update_display();
                return true;
            }
            return false;
        default:
            return false;
        }
    case Mode::MovingFigure:
    case Mode::MovingControlPoint:
        if (event->key() == Qt::Key_Escape) {
            cancel_move();
            return true;
        }
        return false;
    }
    return false;
}

void PlaneCanvas::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    canvas::guarded("keyPressEvent", [&] { handled = d->handle_key(event); });
    if (!handled) {
        QWidget::keyPressEvent(event);
    }
}

// Only the readout is hidden; a placement in progress survives the pointer leaving the canvas.
void PlaneCanvas::leaveEvent(QEvent *event)
{
    d->overlay->hide();
    QWidget::leaveEvent(event);
}

void PlaneCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    // Context requests come from the right-button release; no menu is shown here.
    event->accept();
}

void PlaneCanvas::mouseDoubleClickEvent(QMouseEvent *)
{
    // A double-click is its press, release and release: nothing more happens here.
}

} // namespace tessaly
