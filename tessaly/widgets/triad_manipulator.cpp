/*
 * Keeps the pose and visibility of a three-axis manipulator, takes its presentations out of the
 * context, and holds the screen arithmetic that relates pixels to offsets, angles and model units.
 * Operations that take an origin or a frame check it first, then store it in the private object
 * and, reset_frame() apart, redraw when visible, so refused input changes neither state nor
 * picture. Origin and frame are the shared state that drawing starts from. Removals pass false to
 * the context, and the viewer is updated once after them.
 */
#include <tessaly/widgets/triad_manipulator.h>

#include "triad_manipulator_p.h"

#include <ormund/support/error_guard.h>

#include <Aspect_Window.hxx>
#include <Graphic3d_Camera.hxx>
#include <V3d_UnMapped.hxx>
#include <gp_Vec.hxx>

#include <cmath>

Q_LOGGING_CATEGORY(lcTriadManipulator, "tessaly.widgets.triad_manipulator")

namespace tessaly {

namespace triad {

bool is_finite(const gp_XYZ &v)
{
    return std::isfinite(v.X()) && std::isfinite(v.Y()) && std::isfinite(v.Z());
}

// The directions need not be unit or orthogonal. Each must be finite and at least 1e-9 long, and z
// must not be parallel to x; y is tested for its length alone.
bool is_drawable_frame(const gp_XYZ &x, const gp_XYZ &y, const gp_XYZ &z)
{
    constexpr double MIN_LENGTH = 1e-9;
    for (const gp_XYZ *d : {&x, &y, &z}) {
        if (!is_finite(*d) || !(d->Modulus() >= MIN_LENGTH))
            return false;
    }
    // The cross product has length |z||x|sin(angle), so scaling the limit by both lengths makes
    // this a test of the angle only. For z = (0, 0, 2) and x = (0, 0, 5) it asks whether 0 >=
    // 1e-8, and the frame is refused.
    return z.Crossed(x).Modulus() >= MIN_LENGTH * z.Modulus() * x.Modulus();
}

// Projects the pointer motion (dx, dy) onto the screen direction (sdx, sdy). The result is signed
// and in pixels when dx and dy are: (3, 4) along (10, 0) gives 30 / 10 = 3, and the 4 across the
// direction counts for nothing.
std::optional<double> offset_along(double dx, double dy, double sdx, double sdy)
{
    const double s_len = std::sqrt(sdx * sdx + sdy * sdy);
    // A direction seen nearly end-on has almost no length on screen, and dividing by it would blow
    // up the result. The negated comparison also turns away NaN.
    if (!(s_len >= 0.001))
        return std::nullopt;
    return (dx * sdx + dy * sdy) / s_len;
}

std::optional<double> ring_angle_deg(double dx, double dy, double sdx, double sdy)
{
    const std::optional<double> along_px = offset_along(dx, dy, sdx, sdy);
    if (!along_px)
        return std::nullopt;
    // Dividing by the length a second time treats (sdx, sdy) as the screen motion of one radian. A
    // motion of (50, 0) against (100, 0) gives 0.5 rad, about 28.65 degrees, not rounded here.
    const double s_len = std::sqrt(sdx * sdx + sdy * sdy);
    return *along_px / s_len * 180.0 / PI;
}

double pixel_distance(double x1, double y1, double x2, double y2)
{
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

// Walks a quarter circle from a at index 0 to b at index == intervals, so n intervals take n + 1
// samples. The arc is circular only for unit, perpendicular a and b, and intervals must not be
// zero.
gp_XYZ ring_sample(const gp_XYZ &origin, double radius, const gp_XYZ &a, const gp_XYZ &b, int index, int intervals)
{
    const double t = (PI / 2.0) * index / intervals;
    const double c = std::cos(t);
    const double s = std::sin(t);
    return gp_XYZ(origin.X() + radius * (c * a.X() + s * b.X()), origin.Y() + radius * (c * a.Y() + s * b.Y()),
                  origin.Z() + radius * (c * a.Z() + s * b.Z()));
}

// The first candidate in argument order wins. Between unit vectors a dot product under 0.9 means
// more than about 25 degrees apart, so a cross product with the axis, as in unit_cross(), is
// longer than 0.43 and divides well.
std::optional<gp_XYZ> ring_reference_direction(const gp_XYZ &axis, const std::optional<gp_XYZ> &first,
                                               const std::optional<gp_XYZ> &second, const std::optional<gp_XYZ> &third)
{
    for (const std::optional<gp_XYZ> *candidate : {&first, &second, &third}) {
        if (candidate->has_value() && std::abs(axis.Dot(**candidate)) < 0.9)
            return *candidate;
    }
    return std::nullopt;
}

// The order of the arguments sets the sign by the right-hand rule: (0, 0, 1) with (1, 0, 0) gives
// (0, 1, 0). Parallel vectors have no such direction and give none.
std::optional<gp_XYZ> unit_cross(const gp_XYZ &axis, const gp_XYZ &reference)
{
    const gp_XYZ t = axis.Crossed(reference);
    const double length = t.Modulus();
    if (!(length >= 1e-10))
        return std::nullopt;
    return t / length;
}

std::optional<double> scale_at_depth(const Handle(Graphic3d_Camera) & camera, int width_px, const gp_Pnt &point)
{
    if (camera.IsNull() || width_px <= 0)
        return std::nullopt;
    // Width of the view plane at the point's distance from the eye, along the line of sight.
    const double depth = gp_Vec(camera->Eye(), point).Dot(gp_Vec(camera->Direction()));
    // Model units per pixel: a view plane 400 units wide on 800 pixels gives 0.5.
    const double d = camera->ViewDimensions(depth).X() / width_px;
    // With a perspective camera the width is proportional to the depth, so a point at or behind
    // the eye gives zero or less and has no usable scale.
    if (!(d > 1e-15) || !std::isfinite(d))
        return std::nullopt;
    return d;
}

void window_pixel(const Handle(Graphic3d_Camera) & camera, int width_px, int height_px, const gp_Pnt &point, int &xp,
                  int &yp)
{
    const gp_Pnt projected = camera->Project(point);
    // Projected coordinates run from -1 to 1 with y upward, while pixels count down from the top,
    // hence the flip of y. In a window of 800 by 600 the centre (0, 0) lands on x = 400 and y =
    // 599 - 300 = 299.
    xp = RealToInt((projected.X() + 1.0) * 0.5 * width_px);
    yp = RealToInt(height_px - 1 - (projected.Y() + 1.0) * 0.5 * height_px);
}

// The window size is read once, so a projector kept across a resize would convert with the old
// size. The view must not be null.
PixelProjector::PixelProjector(const Handle(V3d_View) & view)
{
    if (!view->IfWindow())
        throw V3d_UnMapped("view has no window");
    view->Window()->Size(_width, _height);
    _camera = view->Camera();
}

std::pair<int, int> PixelProjector::operator()(const gp_XYZ &p) const
{
    int xp = 0;
    int yp = 0;
    window_pixel(_camera, _width, _height, gp_Pnt(p), xp, yp);
    return {xp, yp};
}

} // namespace triad

using namespace triad;
using Frame = TriadManipulatorPrivate::Frame;

namespace {

const Frame WORLD_AXES{gp_XYZ(1.0, 0.0, 0.0), gp_XYZ(0.0, 1.0, 0.0), gp_XYZ(0.0, 0.0, 1.0)};

} // namespace

TriadManipulatorPrivate::TriadManipulatorPrivate(TriadManipulator *manipulator,
                                                 const Handle(AIS_InteractiveContext) & ctx, const Handle(V3d_View) & v)
    : q(manipulator)
    , context(ctx)
    , view(v)
{
}

TriadManipulator::TriadManipulator(const Handle(AIS_InteractiveContext) & context, const Handle(V3d_View) & view,
                                   QObject *parent)
    : QObject(parent)
    , d(std::make_unique<TriadManipulatorPrivate>(this, context, view))
{
}

TriadManipulator::~TriadManipulator()
{
    // Takes its own presentations out of the borrowed context, without a viewer update: the owner may be
    // tearing its window down, and its next redraw no longer shows them.
    if (d->context.IsNull())
        return;
    try {
        if (!d->rotation_arc.IsNull())
            d->context->Remove(d->rotation_arc, false);
        for (const Handle(AIS_Shape) & grip : d->grips) {
            if (!grip.IsNull())
                d->context->Remove(grip, false);
        }
        if (!d->trihedron.IsNull())
            d->context->Remove(d->trihedron, false);
    } catch (...) {
        // Nothing may leave a destructor; the context still releases them when it goes.
    }
}

bool TriadManipulatorPrivate::accepts_origin(const gp_XYZ &candidate, const char *where) const
{
    if (is_finite(candidate))
        return true;
    qCWarning(lcTriadManipulator, "%s: refused an origin that is not finite; the manipulator stays where it is", where);
    return false;
}

bool TriadManipulatorPrivate::accepts_frame(const Frame &candidate, const char *where) const
{
    if (is_drawable_frame(candidate[0], candidate[1], candidate[2]))
        return true;
    qCWarning(lcTriadManipulator,
              "%s: refused a frame from which no orthonormal basis can be made; the previous frame is kept", where);
    return false;
}

void TriadManipulator::show(const ormund::Vec3 &origin, const ormund::Vec3 &x_dir, const ormund::Vec3 &y_dir,
                            const ormund::Vec3 &z_dir)
{
    const Frame frame{to_xyz(x_dir), to_xyz(y_dir), to_xyz(z_dir)};
    // Both are tested before either is stored, so a refused frame cannot leave a new origin
    // behind.
    if (!d->accepts_origin(to_xyz(origin), "show") || !d->accepts_frame(frame, "show"))
        return;
    ormund::guarded(lcTriadManipulator(), "show", [&] {
        d->origin = to_xyz(origin);
        d->frame = frame;
        // Set before drawing: if update_trihedron() throws, the manipulator still counts as shown
        // and the next refresh() tries again.
        d->is_visible = true;
        d->update_trihedron();
    });
}

void TriadManipulator::hide()
{
    ormund::guarded(lcTriadManipulator(), "hide", [this] {
        clear_rotation_arc();
        d->clear_rings();
        d->clear_axis_shafts();
        if (!d->trihedron.IsNull() && !d->context.IsNull()) {
            // Remove(..., true) leaves the removed objects on screen until the next redraw: the
            // one viewer update of hiding comes after the removal.
            d->context->Remove(d->trihedron, false);
            d->trihedron.Nullify();
            d->context->UpdateCurrentViewer();
        }
    });
    // These resets stand outside the guarded block, so the drag ends and the manipulator becomes
    // hidden even when a removal fails.
    d->axis_drag.reset();
    d->ring_drag.reset();
    d->is_visible = false;
}

void TriadManipulator::move(const ormund::Vec3 &origin)
{
    if (!d->accepts_origin(to_xyz(origin), "move"))
        return;
    d->origin = to_xyz(origin);
    d->redraw_if_visible("move");
}

void TriadManipulator::set_orientation(const ormund::Vec3 &x_dir, const ormund::Vec3 &y_dir, const ormund::Vec3 &z_dir)
{
    const Frame frame{to_xyz(x_dir), to_xyz(y_dir), to_xyz(z_dir)};
    if (!d->accepts_frame(frame, "set_orientation"))
        return;
    d->frame = frame;
    d->redraw_if_visible("set_orientation");
}

void TriadManipulator::reset_orientation()
{
    d->frame = WORLD_AXES;
    d->redraw_if_visible("reset_orientation");
}

void TriadManipulator::reset_frame(const ormund::Vec3 &origin)
{
    if (!d->accepts_origin(to_xyz(origin), "reset_frame"))
        return;
    // What is on screen keeps the old pose until refresh() or another redraw.
    d->origin = to_xyz(origin);
    d->frame = WORLD_AXES;
}

void TriadManipulator::refresh()
{
    d->redraw_if_visible("refresh");
}

void TriadManipulator::clear_rotation_arc()
{
    if (d->rotation_arc.IsNull() || d->context.IsNull())
        return;
    ormund::guarded(lcTriadManipulator(), "clear_rotation_arc", [this] {
        d->context->Remove(d->rotation_arc, false);
        // Dropped only after the removal, so a removal that throws leaves the handle for a later
        // call to try again.
        d->rotation_arc.Nullify();
        d->context->UpdateCurrentViewer();
    });
}

void TriadManipulator::set_z_layer(Graphic3d_ZLayerId z_layer_id)
{
    if (d->context.IsNull())
        return;
    ormund::guarded(lcTriadManipulator(), "set_z_layer", [&] {
        if (!d->trihedron.IsNull())
            d->context->SetZLayer(d->trihedron, z_layer_id);
        for (const Grip grip : RINGS) {
            // A ring's entry is null after clear_rings(), so each one is tested before use.
            if (const Handle(AIS_Shape) &ring = d->grips[std::size_t(grip)]; !ring.IsNull())
                d->context->SetZLayer(ring, z_layer_id);
        }
        for (const Grip grip : ARROWS) {
            if (const Handle(AIS_Shape) &shaft = d->grips[std::size_t(grip)]; !shaft.IsNull())
                d->context->SetZLayer(shaft, z_layer_id);
        }
        d->context->UpdateCurrentViewer();
    });
}

void TriadManipulatorPrivate::redraw_if_visible(const char *where)
{
    if (is_visible)
        ormund::guarded(lcTriadManipulator(), where, [this] { update_trihedron(); });
}

ormund::Vec3 TriadManipulator::origin() const
{
    return to_vec3(d->origin);
}

ormund::Vec3 TriadManipulator::x_dir() const
{
    return to_vec3(d->frame[0]);
}

ormund::Vec3 TriadManipulator::y_dir() const
{
    return to_vec3(d->frame[1]);
}

ormund::Vec3 TriadManipulator::z_dir() const
{
    return to_vec3(d->frame[2]);
}

bool TriadManipulator::is_visible() const
{
    return d->is_visible;
}

bool TriadManipulator::is_dragging_axis() const
{
    // The optional is itself the drag state, so there is no separate flag to keep in step.
    return d->axis_drag.has_value();
}

bool TriadManipulator::is_dragging_ring() const
{
    return d->ring_drag.has_value();
}

double TriadManipulator::drag_offset() const
{
    return d->axis_drag ? d->axis_drag->offset : 0.0;
}

int TriadManipulator::drag_start_x() const
{
    return d->drag_start_x;
}

int TriadManipulator::drag_start_y() const
{
    return d->drag_start_y;
}

// Leaves the viewer update to the caller, as in hide(). Handles already null are skipped, so a
// repeated call does nothing.
void TriadManipulatorPrivate::clear_rings()
{
    for (const Grip grip : RINGS) {
        Handle(AIS_Shape) &ring = grips[std::size_t(grip)];
        if (!ring.IsNull() && !context.IsNull()) {
            context->Remove(ring, false);
            ring.Nullify();
        }
    }
}

void TriadManipulatorPrivate::clear_axis_shafts()
{
    for (const Grip grip : ARROWS) {
        Handle(AIS_Shape) &shaft = grips[std::size_t(grip)];
        if (!shaft.IsNull() && !context.IsNull()) {
            context->Remove(shaft, false);
            shaft.Nullify();
        }
    }
    // Runs even when there was no shaft to remove, and emits no hover_changed().
    hovered.reset();
}

} // namespace tessaly
