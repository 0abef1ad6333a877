// The sketch grid (a minor and a major compound under reserved ids, rebuilt 150 ms after
// the last spacing change) and snapping to its spacing.

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/sketch_grid_service.h>
#include <ormund/services/view_service.h>

#include <AIS_InteractiveContext.hxx>

#include <QTimer>

#include <cmath>
#include <limits>

namespace tessaly {

namespace canvas {

namespace {

// Delay between the last spacing change and the grid rebuild.
constexpr int GRID_REFRESH_DELAY_MS = 150;

} // namespace

// Counts floor(extent / spacing) lines on either side of the centre line plus that line itself,
// then doubles the sum for the two directions. With extent 500, spacing 10 gives 2 * (2 * 50 + 1)
// = 202, while spacing 0.02 gives 100002 and so just misses MAX_GRID_LINES.
double grid_line_count(double spacing, double extent)
{
    // Written as a negated comparison so that NaN, which compares false with everything, is caught
    // too. The infinite result then fails the limit test in grid_buildable().
    if (!(spacing > 0.0) || !std::isfinite(spacing)) {
        return std::numeric_limits<double>::infinity();
    }
    return 2.0 * (2.0 * std::floor(extent / spacing) + 1.0);
}

} // namespace canvas

void PlaneCanvas::set_grid_visible(bool visible)
{
    if (visible == d->grid_visible) {
        return;
    }
    // Stays set even if display_grid() declines, so a later refresh_grid() can still draw the grid
    // once the spacing allows it.
    d->grid_visible = visible;
    if (visible) {
        // On success display_grid() has already updated the viewer. On failure control falls
        // through to the redraw below.
        if (d->display_grid()) {
            return;
        }
    } else {
        d->erase_grid();
    }
    update_display();
}

void PlaneCanvas::set_snap_enabled(bool enabled)
{
    d->snap_enabled = enabled;
}

void PlaneCanvas::set_grid_spacing(double spacing)
{
    if (!std::isfinite(spacing) || spacing <= 0.0) {
        return;
    }
    // Snapping uses the new spacing at once; the drawn grid follows when the timer fires.
    d->grid_spacing = spacing;
    // Starting a running QTimer restarts it, so a quick series of changes ends in one rebuild.
    d->grid_refresh_timer->start(canvas::GRID_REFRESH_DELAY_MS);
}

QPointF PlaneCanvasPrivate::apply_snap(double u, double v) const
{
    if (snap_enabled) {
        return grid_service->snap_point(u, v, grid_spacing);
    }
    return {u, v};
}

bool PlaneCanvasPrivate::grid_buildable() const
{
    return canvas::grid_line_count(grid_spacing, canvas::GRID_EXTENT) <= canvas::MAX_GRID_LINES;
}

bool PlaneCanvasPrivate::display_grid()
{
    if (!view_service || !selection_service) {
        return false;
    }
    if (!grid_buildable()) {
        qCWarning(lcPlaneCanvas) << "No grid drawn for the spacing" << grid_spacing << ": it would be too dense";
        return false;
    }
    const ormund::PlaneProperties &work_plane = sketch_plane();
    const TopoDS_Shape minor = grid_service->create_minor_grid(work_plane, grid_spacing, canvas::GRID_EXTENT);
    const TopoDS_Shape major =
        grid_service->create_major_grid(work_plane, grid_spacing, canvas::GRID_MAJOR_FACTOR, canvas::GRID_EXTENT);
    const auto show_excluded = [this](const TopoDS_Shape &compound, const QString &id, const ormund::Color &color) {
        view_service->display_shape(compound, id, color, false);
        // The presentation to exclude is looked up by id, so the compound has to be displayed
        // first.
        if (const auto info = view_service->get_shape_info(id)) {
            selection_service->exclude_from_selection(info->ais_shape);
        }
    };
    show_excluded(minor, canvas::GRID_MINOR_ID, canvas::GRID_MINOR_COLOR);
    show_excluded(major, canvas::GRID_MAJOR_ID, canvas::GRID_MAJOR_COLOR);
    view_service->get_context()->UpdateCurrentViewer();
    return true;
}

void PlaneCanvasPrivate::erase_grid()
{
    // Lifts the selection exclusion before the erasing below, while the ids can still be resolved
    // to their presentations.
    if (view_service && selection_service) {
        for (const QString &id : {canvas::GRID_MINOR_ID, canvas::GRID_MAJOR_ID}) {
            if (const auto info = view_service->get_shape_info(id)) {
                selection_service->remove_excluded(info->ais_shape);
            }
        }
    }
    q->erase_shape(canvas::GRID_MINOR_ID);
    q->erase_shape(canvas::GRID_MAJOR_ID);
}

void PlaneCanvasPrivate::refresh_grid()
{
    if (!grid_visible) {
        return;
    }
    // Tested before anything is erased, so a spacing that is too dense leaves the previous grid on
    // screen.
    if (!grid_buildable()) {
        qCWarning(lcPlaneCanvas) << "Grid kept: the spacing" << grid_spacing << "would make it too dense";
        return;
    }
    erase_grid();
    // erase_grid() does not update the viewer itself, so a failed display still needs a redraw to
    // make the old grid disappear.
    if (!display_grid()) {
        q->update_display();
    }
}

} // namespace tessaly
