// Drawing tools: the rubber-band preview of the figure being placed and the readout lines
// of the information pill.

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

#include <tessaly/managers/figure_registry.h>

#include <ormund/services/sketch_service.h>
#include <ormund/support/whole_units.h>

#include <cmath>

namespace tessaly {

using ormund::DrawingTool;

namespace canvas {

// Turns the points clicked so far and the cursor position into two kinds of feedback: a temporary
// shape in the viewer and text lines for the pill. update_preview erases the last preview, builds
// a new one through the sketch service and shows it under one fixed id. build_overlay_lines
// condenses the same placement into a ReadoutState, and overlay_lines turns that into text without
// touching the canvas. Both paths only read the placement; place_point is what adds points to it.
QString readout_number(double value)
{
    return ormund::fixed_point(value, 2);
}

namespace {

// The labels carry their own spacing: the second one starts with two blanks, which separate the
// two values on the line.
QString size_line(const char *first, double a, const char *second, double b)
{
    return QLatin1String(first) + readout_number(a) + QLatin1String(second) + readout_number(b);
}

QString measure_line(const char *label, double value)
{
    return QLatin1String(label) + readout_number(value);
}

// Straight-line distance in plane coordinates, so (0, 0) to (3, 4) gives 5. hypot keeps very large
// or very small differences from overflowing or vanishing when squared.
double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

/// The measure of a hovered figure's record, or none for a record of another kind.
std::optional<QString> hover_line(const ormund::ShapeProperties *record)
{
    // dynamic_cast on a null pointer yields null, so a null record falls through each test and
    // ends at the empty result.
    if (const auto *rectangle = dynamic_cast<const ormund::RectangleProperties *>(record)) {
        return size_line("W: ", rectangle->width, "  H: ", rectangle->height);
    }
    if (const auto *circle = dynamic_cast<const ormund::CircleProperties *>(record)) {
        return measure_line("R: ", circle->radius);
    }
    if (const auto *line = dynamic_cast<const ormund::LineProperties *>(record)) {
        return measure_line("L: ", distance(line->p1, line->p2));
    }
    if (const auto *arc = dynamic_cast<const ormund::ArcProperties *>(record)) {
        // The straight distance between the two ends, not the length along the curve; the middle
        // point plays no part.
        return measure_line("Chord: ", distance(arc->start, arc->end));
    }
    if (const auto *polyline = dynamic_cast<const ormund::SketchPolylineProperties *>(record)) {
        return QStringLiteral("Pts: %1").arg(polyline->points_uv.size());
    }
    return std::nullopt;
}

} // namespace

// The cursor position comes first, and at most one more line follows. A placement in progress
// takes precedence over a hovered figure, because each placement branch returns before the
// callback is reached.
QStringList overlay_lines(const ReadoutState &state, double u, double v,
                          const std::function<ormund::ShapePropertiesPtr()> &hovered)
{
    QStringList lines{size_line("U: ", u, "  V: ", v)};
    if (state.anchor) {
        const QPointF anchor = *state.anchor;
        switch (state.tool) {
        case DrawingTool::RECTANGLE:
            // Absolute differences keep the sizes positive whichever way the user drags: anchor
            // (5, 2) with cursor (1, 4) reads as width 4 and height 2.
            lines.append(size_line("W: ", std::abs(u - anchor.x()), "  H: ", std::abs(v - anchor.y())));
            break;
        case DrawingTool::CIRCLE:
            lines.append(measure_line("R: ", distance(anchor, QPointF(u, v))));
            break;
        case DrawingTool::LINE:
            lines.append(measure_line("L: ", distance(anchor, QPointF(u, v))));
            break;
        default:
            break;
        }
        return lines;
    }
    // The count is 1 or 2 here, since place_point ends the placement on the third click. The text
    // therefore counts the two points that must stand before the closing click.
    if (state.tool == DrawingTool::ARC && state.arc_points > 0) {
        lines.append(QStringLiteral("Arc pts: %1/2 set").arg(state.arc_points));
        return lines;
    }
    if (state.tool == DrawingTool::POLYLINE && state.poly_points > 0) {
        lines.append(QStringLiteral("Points: %1  (Enter to confirm, Backspace to undo)").arg(state.poly_points));
        return lines;
    }
    // Calling an empty std::function throws, so a caller may pass none to leave out the hover
    // line. The lookup is run only here, when no placement line was added.
    if (hovered) {
        const ormund::ShapePropertiesPtr record = hovered();
        if (const auto line = hover_line(record.get())) {
            lines.append(*line);
        }
    }
    return lines;
}

} // namespace canvas

void PlaneCanvasPrivate::update_preview(double u, double v)
{
    // The erase comes before any building, so no outdated preview remains when the cases below
    // produce nothing, for example after the cursor returns to the anchor of a rectangle.
    q->erase_shape(canvas::PREVIEW_SHAPE_ID);
    const ormund::PlaneProperties &work_plane = sketch_plane();
    const QPointF cursor(u, v);
    const QList<QPointF> points = placement ? placement->points : QList<QPointF>();
    const std::optional<QPointF> anchor = points.isEmpty() ? std::nullopt : std::optional<QPointF>(points.first());
    // Stays null unless a case below builds something; the IsNull test after the switch relies on
    // that.
    TopoDS_Shape preview;
    switch (active_tool) {
    case DrawingTool::LINE:
        if (anchor) {
            preview = sketch_service->create_line_on_plane(work_plane, *anchor, cursor);
        }
        break;
    case DrawingTool::RECTANGLE:
        if (anchor) {
            // The same rule that handle_placement applies to the final figure, so a rectangle
            // without width or height has no preview either. It also sorts the corners, so the
            // service gets the lower one whatever the drag direction.
            if (const auto rectangle = canvas::rectangle_placement(*anchor, cursor)) {
                preview = sketch_service->create_rectangle_on_plane(work_plane, rectangle->u, rectangle->v,
                                                                    rectangle->width, rectangle->height);
            }
        }
        break;
    case DrawingTool::CIRCLE:
        if (anchor) {
            if (const auto radius = canvas::circle_placement(*anchor, cursor)) {
                preview = sketch_service->create_circle_on_plane(work_plane, anchor->x(), anchor->y(), *radius);
            }
        }
        break;
    case DrawingTool::ARC:
        // The arc preview has two stages: with one point set, a straight line to the cursor; with
        // two, an arc through both that ends at the cursor.
        if (points.size() == 1) {
            preview = sketch_service->create_line_on_plane(work_plane, points[0], cursor);
        } else if (points.size() == 2) {
            preview = sketch_service->create_arc_on_plane(work_plane, points[0], points[1], cursor);
        }
        break;
    case DrawingTool::POLYLINE:
        if (!points.isEmpty()) {
            // The cursor is appended to a temporary copy, so the trial vertex never enters the
            // placement.
            preview = sketch_service->create_polyline_on_plane(work_plane, QList<QPointF>(points) << cursor);
        }
        break;
    case DrawingTool::SELECT:
    case DrawingTool::MOVE:
        break;
    }
    if (!preview.IsNull()) {
        q->display_shape(preview, canvas::PREVIEW_SHAPE_ID, canvas::PREVIEW_COLOR, false);
    }
    // Runs even when no shape was built, so that the erase above also reaches the screen.
    q->update_display();
}

QStringList PlaneCanvasPrivate::build_overlay_lines(double u, double v)
{
    // No anchor and zero counts mean that nothing is being placed, which lets overlay_lines go on
    // to the hovered figure.
    canvas::ReadoutState state{active_tool, std::nullopt, 0, 0};
    if (placement && !placement->points.isEmpty()) {
        switch (active_tool) {
        case DrawingTool::LINE:
        case DrawingTool::RECTANGLE:
        case DrawingTool::CIRCLE:
            state.anchor = placement->points.first();
            break;
        case DrawingTool::ARC:
            state.arc_points = int(placement->points.size());
            break;
        case DrawingTool::POLYLINE:
            state.poly_points = int(placement->points.size());
            break;
        case DrawingTool::SELECT:
        case DrawingTool::MOVE:
            break;
        }
    }
    // Capturing this is enough because overlay_lines calls the function before it returns and does
    // not keep it. A missing id, registry or figure gives null, which hover_line turns into no
    // line.
    return canvas::overlay_lines(state, u, v, [this]() -> ormund::ShapePropertiesPtr {
        const std::optional<QString> id = get_hovered_shape_id();
        if (!id || id->isEmpty() || !figure_registry) {
            return nullptr;
        }
        const ormund::ManagedShapePtr ms = figure_registry->get_shape(*id);
        return ms ? ms->properties : nullptr;
    });
}

} // namespace tessaly
