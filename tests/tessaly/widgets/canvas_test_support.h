#pragma once

// Shared helpers of the sketch canvas's tests: a canvas on a plane over its own
// registry and the points that define a figure, beside the shared frame count, log
// capture and pointer events.

#include <tessaly/managers/figure_registry.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

#include <support/frame_count.h>
#include <support/log_capture.h>
#include <support/pixels.h>
#include <support/pointer_events.h>

#include <ormund/models/shape_properties.h>

#include <Aspect_DisplayConnection.hxx>
#include <Standard_Failure.hxx>
#include <V3d_View.hxx>

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

namespace canvas_test {

using tessaly::testing::FrameCount;
using tessaly::testing::LogCapture;
using tessaly::testing::send_motion;
using tessaly::testing::turn_wheel;

/// The canvas's logging category, for a LogCapture.
inline constexpr const char *CANVAS_LOG = "tessaly.widgets.plane_canvas";

/// Keeps one X connection open for the whole test process when the Qt platform holds
/// none (offscreen): closing the last client connection makes an X server without
/// -noreset (Xvfb under xvfb-run) reset, and a canvas connecting meanwhile fails.
inline void hold_display_connection()
{
    static const Handle(Aspect_DisplayConnection) connection = [] {
        Handle(Aspect_DisplayConnection) held;
        try {
            held = new Aspect_DisplayConnection();
        } catch (const Standard_Failure &) {
            // No X server: the canvases built in this process go on without a viewer.
        }
        return held;
    }();
    Q_UNUSED(connection);
}

/// The number of vertex markers the canvas shows.
inline int marker_count(const tessaly::PlaneCanvasPrivate *d)
{
    return d->markers ? d->markers->count : 0;
}

/// The polyline whose vertices the canvas marks, if any.
inline std::optional<QString> marked_polyline(const tessaly::PlaneCanvasPrivate *d)
{
    return d->markers ? std::optional<QString>(d->markers->shape_id) : std::nullopt;
}

/// A plane record through @p origin with the normal @p normal.
inline std::shared_ptr<ormund::PlaneProperties> make_plane(double ox, double oy, double oz, double nx, double ny,
                                                           double nz)
{
    auto plane = std::make_shared<ormund::PlaneProperties>();
    plane->origin_x = ox;
    plane->origin_y = oy;
    plane->origin_z = oz;
    plane->normal_x = nx;
    plane->normal_y = ny;
    plane->normal_z = nz;
    return plane;
}

/// The plane points that define a figure's record, in a fixed order per kind: the
/// points of a line, arc or polyline; the corner and (width, height) of a rectangle; the
/// centre and (radius, 0) of a circle.
inline QList<QPointF> defining_points(const ormund::ShapePropertiesPtr &props)
{
    if (const auto line = std::dynamic_pointer_cast<const ormund::LineProperties>(props)) {
        return {line->p1, line->p2};
    }
    if (const auto arc = std::dynamic_pointer_cast<const ormund::ArcProperties>(props)) {
        return {arc->start, arc->mid, arc->end};
    }
    if (const auto rectangle = std::dynamic_pointer_cast<const ormund::RectangleProperties>(props)) {
        return {QPointF(rectangle->local_u, rectangle->local_v), QPointF(rectangle->width, rectangle->height)};
    }
    if (const auto circle = std::dynamic_pointer_cast<const ormund::CircleProperties>(props)) {
        return {QPointF(circle->local_u, circle->local_v), QPointF(circle->radius, 0.0)};
    }
    if (const auto polyline = std::dynamic_pointer_cast<const ormund::SketchPolylineProperties>(props)) {
        return polyline->points_uv;
    }
    return {};
}

/// A canvas over a registry of its own plane, in a top-level window of 800 x 600.
class CanvasHost
{
public:
    explicit CanvasHost(std::shared_ptr<ormund::PlaneProperties> plane_props = make_plane(0, 0, 0, 0, 0, 1))
        : plane(std::move(plane_props))
        , registry(QStringLiteral("plane_1"), plane)
        , canvas(QStringLiteral("plane_1"), plane, &registry)
    {
        canvas.resize(800, 600);
    }

    tessaly::PlaneCanvasPrivate *d() { return tessaly::PlaneCanvasPrivate::get(&canvas); }

    /// Shows the canvas and waits for the deferred set-up (the origin marker is its
    /// last display step), and on xcb for the view to take the widget's size.
    bool show_and_set_up()
    {
        canvas.show();
        if (!QTest::qWaitForWindowExposed(&canvas)) {
            return false;
        }
        if (!QTest::qWaitFor([this] { return !d()->origin_markers.isEmpty(); })) {
            return false;
        }
        const Handle(V3d_View) view = d()->view;
        if (view->Window().IsNull()) {
            return true;
        }
        return QTest::qWaitFor([this, view] {
            Standard_Integer w = 0;
            Standard_Integer h = 0;
            view->Window()->Size(w, h);
            return QSize(w, h) == canvas.size() * canvas.devicePixelRatio();
        });
    }

    /// Shows and sets up the canvas as the drawing tools' tests want it: half a plane unit
    /// per pixel with the plane origin in the middle (8 px are 4 units), snapping on to a
    /// grid of 5 units. False without a bound window.
    bool show_for_tools()
    {
        if (!show_and_set_up() || d()->view->Window().IsNull()) {
            return false;
        }
        d()->view->SetSize(400.0);
        d()->view->SetAt(0.0, 0.0, 0.0);
        canvas.set_snap_enabled(true);
        canvas.set_grid_spacing(5.0);
        return true;
    }

    /// The window pixel of the plane point (@p u, @p v).
    QPoint pixel(double u, double v) { return tessaly::testing::pixel_of(d()->view, gp_Pnt(u, v, 0.0)); }

    std::shared_ptr<ormund::PlaneProperties> plane;
    tessaly::FigureRegistry registry;
    tessaly::PlaneCanvas canvas;
};

} // namespace canvas_test
