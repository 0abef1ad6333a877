// Construction, accessors and the plane in use.

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

#include <tessaly/managers/figure_registry.h>
#include <tessaly/widgets/path_prompt.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/sketch_grid_service.h>
#include <ormund/services/sketch_service.h>
#include <ormund/services/view_service.h>

#include <QTimer>

#include <cmath>

Q_LOGGING_CATEGORY(lcPlaneCanvas, "tessaly.widgets.plane_canvas")

namespace tessaly {

namespace canvas {

// The set is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QSet<ormund::ShapeType> &wire_shape_types()
{
    static const QSet<ormund::ShapeType> types{ormund::ShapeType::LINE, ormund::ShapeType::ARC,
                                               ormund::ShapeType::SKETCH_POLYLINE};
    return types;
}

// The normal need not have unit length, but its length must be computable as a finite number above
// zero.
bool is_valid_sketch_plane(const ormund::PlaneProperties &plane)
{
    const double coordinates[] = {plane.origin_x, plane.origin_y, plane.origin_z,
                                  plane.normal_x, plane.normal_y, plane.normal_z};
    for (const double c : coordinates) {
        if (!std::isfinite(c)) {
            return false;
        }
    }
    const double length =
        std::sqrt(plane.normal_x * plane.normal_x + plane.normal_y * plane.normal_y + plane.normal_z * plane.normal_z);
    // Finite components are not enough. A component of 1e200 overflows to infinity when squared,
    // and a normal of (1e-200, 0, 0) underflows to length 0; both are refused.
    return std::isfinite(length) && length > 0.0;
}

} // namespace canvas

namespace {

const ViewerPrivate::Messages CANVAS_MESSAGES{
    "Error initialising sketch viewer\n",
    "Error creating sketch OCC window\n",
    "Error setting up sketch view\n",
};

} // namespace

// grid_service is built from sketch_service and shares it. Members are initialised in the order of
// their declaration, whatever the order of this list, so sketch_service must stay declared before
// grid_service.
PlaneCanvasPrivate::PlaneCanvasPrivate(PlaneCanvas *canvas, const QString &plane_id_,
                                       std::shared_ptr<const ormund::PlaneProperties> plane_props_,
                                       FigureRegistry *figure_registry_)
    : ViewerPrivate(canvas, lcPlaneCanvas(), CANVAS_MESSAGES)
    , q(canvas)
    , plane_id(plane_id_)
    , plane_props(std::move(plane_props_))
    , figure_registry(figure_registry_)
    , sketch_service(std::make_shared<ormund::SketchService>())
    , grid_service(std::make_unique<ormund::SketchGridService>(sketch_service))
{
    // The canvas owns the timer as its QObject parent. Being single-shot, it fires once after the
    // last start(), so a burst of restarts ends in one grid refresh; the PlaneCanvas constructor
    // connects its timeout.
    grid_refresh_timer = new QTimer(q);
    grid_refresh_timer->setSingleShot(true);
}

PlaneCanvasPrivate::~PlaneCanvasPrivate() = default;

// Checks the given record again on each call and returns a reference to the member copy, not to
// the record. A later call may overwrite that copy, so a caller that needs a fixed plane must copy
// the result.
const ormund::PlaneProperties &PlaneCanvasPrivate::sketch_plane()
{
    if (plane_props && canvas::is_valid_sketch_plane(*plane_props)) {
        plane = *plane_props;
        plane_refused = false;
        return plane;
    }
    // plane_refused limits the log to one warning for a run of refusals. Valid, bad, bad, valid,
    // bad logs two warnings, since a valid plane resets the flag.
    if (!plane_refused) {
        plane_refused = true;
        if (!plane_props) {
            qCWarning(lcPlaneCanvas) << "Refusing sketch plane: none given; keeping the previous plane";
        } else {
            qCWarning(lcPlaneCanvas).nospace()
                << "Refusing sketch plane with origin (" << plane_props->origin_x << ", " << plane_props->origin_y
                << ", " << plane_props->origin_z << ") and normal (" << plane_props->normal_x << ", "
                << plane_props->normal_y << ", " << plane_props->normal_z << "): keeping the previous plane";
        }
    }
    return plane;
}

// Sets up the widget, then the viewer stack, then the signal connections. The private object comes
// first because everything below works through it, and the overlay must exist before
// overlay_exposures watches it.
PlaneCanvas::PlaneCanvas(const QString &plane_id, std::shared_ptr<const ormund::PlaneProperties> plane_props,
                         FigureRegistry *figure_registry, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<PlaneCanvasPrivate>(this, plane_id, std::move(plane_props), figure_registry))
{
    connect(d->grid_refresh_timer, &QTimer::timeout, this,
            [this] { canvas::guarded("refresh_grid", [this] { d->refresh_grid(); }); });

    setMinimumSize(400, 300);
    d->overlay = new SketchOverlayWidget(this);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // OCCT paints into the widget's own native window. The attributes that follow stop Qt from
    // filling the background or painting through its backing store, which would flicker or cover
    // the OCCT frame; they go together with the null paintEngine().
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_PaintOnScreen);

    // Called for its effect, the result being unused: it copies a valid plane into the private
    // object, or logs the refusal, before the stack is built.
    d->sketch_plane();
    d->build_stack(false);
    d->overlay_exposures->watch(d->overlay);

    // A null registry is accepted, and the canvas then follows no figures. Passing the canvas as
    // context object makes Qt drop these connections when it is destroyed.
    if (FigureRegistry *registry = d->figure_registry) {
        connect(registry, &FigureRegistry::shape_created, this,
                [this](const QString &id, const ormund::ManagedShapePtr &ms) {
                    canvas::guarded("on_sketch_shape_created", [&] { d->on_sketch_shape_created(id, ms); });
                });
        connect(registry, &FigureRegistry::shape_updated, this,
                [this](const QString &id, const ormund::ManagedShapePtr &ms) {
                    canvas::guarded("on_sketch_shape_updated", [&] { d->on_sketch_shape_updated(id, ms); });
                });
        connect(registry, &FigureRegistry::shape_removed, this, [this](const QString &id) {
            canvas::guarded("on_sketch_shape_removed", [&] { d->on_sketch_shape_removed(id); });
        });
        connect(registry, &FigureRegistry::all_cleared, this,
                [this] { canvas::guarded("on_all_cleared", [this] { d->on_all_cleared(); }); });
    }
    // The canvas listens to its own placement signals, so whoever emits one has it handled the
    // same way. Qt runs directly connected slots in the order of connection, so a host's slot,
    // connected later, runs after the canvas has handled the placement.
    connect(this, &PlaneCanvas::sketch_placement_requested, this,
            [this](ormund::DrawingTool tool, double u1, double v1, double u2, double v2) {
                canvas::guarded("handle_placement", [&] { d->handle_placement(tool, u1, v1, u2, v2); });
            });
    connect(this, &PlaneCanvas::sketch_arc_placement_requested, this,
            [this](double su, double sv, double mu, double mv, double eu, double ev) {
                canvas::guarded("handle_arc_placement", [&] { d->handle_arc_placement(su, sv, mu, mv, eu, ev); });
            });
    connect(this, &PlaneCanvas::sketch_polyline_placement_requested, this,
            [this](const QList<QPointF> &pts, bool closed, bool filled) {
                canvas::guarded("handle_polyline_placement",
                                [&] { d->handle_polyline_placement(pts, closed, filled); });
            });
}

PlaneCanvas::~PlaneCanvas()
{
    // This body runs before the member d and the QWidget base are destroyed, so the private object
    // and the canvas's child objects can still be used while the stack is taken down.
    d->tear_down();
}

QString PlaneCanvas::plane_id() const
{
    return d->plane_id;
}

std::shared_ptr<const ormund::PlaneProperties> PlaneCanvas::plane_props() const
{
    // This is the record as given, even when it was refused; the plane in use comes from the
    // private sketch_plane().
    return d->plane_props;
}

FigureRegistry *PlaneCanvas::figure_registry() const
{
    return d->figure_registry;
}

} // namespace tessaly
