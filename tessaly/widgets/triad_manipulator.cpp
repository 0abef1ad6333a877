#include <tessaly/widgets/triad_manipulator.h>

#include "triad_manipulator_p.h"

#include <Aspect_Window.hxx>
#include <Graphic3d_Camera.hxx>
#include <V3d_UnMapped.hxx>
#include <gp_Vec.hxx>

#include <cmath>

Q_LOGGING_CATEGORY(lcTriadManipulator, "tessaly.widgets.triad_manipulator")

namespace tessaly {

namespace triad {

double round_whole(double value)
{
    const double rounded = std::nearbyint(value);
    return rounded == 0.0 ? 0.0 : rounded;
}

std::optional<double> offset_along(double dx, double dy, double sdx, double sdy)
{
    const double s_len = std::sqrt(sdx * sdx + sdy * sdy);
    if (!(s_len >= 0.001))
        return std::nullopt;
    return (dx * sdx + dy * sdy) / s_len;
}

std::optional<double> ring_angle_deg(double dx, double dy, double sdx, double sdy)
{
    const std::optional<double> along_px = offset_along(dx, dy, sdx, sdy);
    if (!along_px)
        return std::nullopt;
    const double s_len = std::sqrt(sdx * sdx + sdy * sdy);
    return *along_px / s_len * 180.0 / PI;
}

double pixel_distance(double x1, double y1, double x2, double y2)
{
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

TriadVector ring_sample(const TriadVector &origin, double radius, const TriadVector &a, const TriadVector &b,
                        int index, int intervals)
{
    const double t = (PI / 2.0) * index / intervals;
    const double c = std::cos(t);
    const double s = std::sin(t);
    return {origin.x + radius * (c * a.x + s * b.x), origin.y + radius * (c * a.y + s * b.y),
            origin.z + radius * (c * a.z + s * b.z)};
}

std::optional<TriadVector> ring_reference_direction(const TriadVector &axis, const std::optional<TriadVector> &first,
                                                    const std::optional<TriadVector> &second,
                                                    const std::optional<TriadVector> &third)
{
    for (const std::optional<TriadVector> *candidate : {&first, &second, &third}) {
        if (!candidate->has_value())
            continue;
        const TriadVector &r = **candidate;
        if (std::abs(axis.x * r.x + axis.y * r.y + axis.z * r.z) < 0.9)
            return r;
    }
    return std::nullopt;
}

std::optional<TriadVector> unit_cross(const TriadVector &n, const TriadVector &r)
{
    const TriadVector t{n.y * r.z - n.z * r.y, n.z * r.x - n.x * r.z, n.x * r.y - n.y * r.x};
    const double length = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
    if (!(length >= 1e-10))
        return std::nullopt;
    return TriadVector{t.x / length, t.y / length, t.z / length};
}

std::optional<double> scale_at_depth(const Handle(Graphic3d_Camera) &camera, int width_px, const gp_Pnt &point)
{
    if (camera.IsNull() || width_px <= 0)
        return std::nullopt;
    // Width of the view plane at the point's distance from the eye, along the line of sight.
    const double depth = gp_Vec(camera->Eye(), point).Dot(gp_Vec(camera->Direction()));
    const double d = camera->ViewDimensions(depth).X() / width_px;
    if (!(d > 1e-15) || !std::isfinite(d))
        return std::nullopt;
    return d;
}

void window_pixel(const Handle(Graphic3d_Camera) &camera, int width_px, int height_px, const gp_Pnt &point, int &xp,
                  int &yp)
{
    const gp_Pnt projected = camera->Project(point);
    xp = RealToInt((projected.X() + 1.0) * 0.5 * width_px);
    yp = RealToInt(height_px - 1 - (projected.Y() + 1.0) * 0.5 * height_px);
}

PixelProjector::PixelProjector(const Handle(V3d_View) &view)
{
    if (!view->IfWindow())
        throw V3d_UnMapped("view has no window");
    view->Window()->Size(_width, _height);
    _camera = view->Camera();
}

std::pair<int, int> PixelProjector::operator()(const TriadVector &p) const
{
    int xp = 0;
    int yp = 0;
    window_pixel(_camera, _width, _height, to_pnt(p), xp, yp);
    return {xp, yp};
}

} // namespace triad

using namespace triad;

TriadManipulator::TriadManipulator(const Handle(AIS_InteractiveContext) &context, const Handle(V3d_View) &view,
                                   QObject *parent)
    : QObject(parent)
    , _context(context)
    , _view(view)
{
}

TriadManipulator::~TriadManipulator()
{
    // Takes its own presentations out of the borrowed context, without a viewer update: the owner may be
    // tearing its window down, and its next redraw no longer shows them.
    if (_context.IsNull())
        return;
    try {
        for (const Handle(AIS_InteractiveObject) &presentation :
             {Handle(AIS_InteractiveObject)(_rotation_arc_ais), Handle(AIS_InteractiveObject)(_ring_xy_ais),
              Handle(AIS_InteractiveObject)(_ring_yz_ais), Handle(AIS_InteractiveObject)(_ring_xz_ais),
              Handle(AIS_InteractiveObject)(_ax_x_ais), Handle(AIS_InteractiveObject)(_ax_y_ais),
              Handle(AIS_InteractiveObject)(_ax_z_ais), Handle(AIS_InteractiveObject)(_trihedron)}) {
            if (!presentation.IsNull())
                _context->Remove(presentation, false);
        }
    } catch (...) {
        // Nothing may leave a destructor; the context still releases them when it goes.
    }
}

void TriadManipulator::show(const TriadVector &origin, const TriadVector &x_dir, const TriadVector &y_dir,
                            const TriadVector &z_dir)
{
    _origin = origin;
    _x_dir = x_dir;
    _y_dir = y_dir;
    _z_dir = z_dir;
    _is_visible = true;
    _update_trihedron();
}

void TriadManipulator::hide()
{
    clear_rotation_arc();
    _clear_rings();
    _clear_axis_shafts();
    if (!_trihedron.IsNull() && !_context.IsNull()) {
        _context->Remove(_trihedron, true);
        _trihedron.Nullify();
    }
    _drag_axis.reset();
    _drag_ring_axis.reset();
    _drag_current_offset = 0.0;
    _pre_drag_x.reset();
    _pre_drag_y.reset();
    _pre_drag_z.reset();
    _is_visible = false;
}

void TriadManipulator::move(const TriadVector &origin)
{
    _origin = origin;
    if (_is_visible)
        _update_trihedron();
}

void TriadManipulator::set_orientation(const TriadVector &x_dir, const TriadVector &y_dir, const TriadVector &z_dir)
{
    _x_dir = x_dir;
    _y_dir = y_dir;
    _z_dir = z_dir;
    if (_is_visible)
        _update_trihedron();
}

void TriadManipulator::reset_orientation()
{
    _x_dir = {1.0, 0.0, 0.0};
    _y_dir = {0.0, 1.0, 0.0};
    _z_dir = {0.0, 0.0, 1.0};
    if (_is_visible)
        _update_trihedron();
}

void TriadManipulator::reset_frame(const TriadVector &origin)
{
    _origin = origin;
    _x_dir = {1.0, 0.0, 0.0};
    _y_dir = {0.0, 1.0, 0.0};
    _z_dir = {0.0, 0.0, 1.0};
}

void TriadManipulator::refresh()
{
    if (_is_visible)
        _update_trihedron();
}

void TriadManipulator::clear_rotation_arc()
{
    if (_rotation_arc_ais.IsNull() || _context.IsNull())
        return;
    _context->Remove(_rotation_arc_ais, false);
    _rotation_arc_ais.Nullify();
    _context->UpdateCurrentViewer();
}

void TriadManipulator::set_z_layer(Graphic3d_ZLayerId z_layer_id)
{
    if (_context.IsNull())
        return;
    const Handle(AIS_InteractiveObject) presentations[] = {_trihedron, _ring_xy_ais, _ring_yz_ais, _ring_xz_ais,
                                                          _ax_x_ais,   _ax_y_ais,    _ax_z_ais};
    for (const Handle(AIS_InteractiveObject) &presentation : presentations) {
        if (!presentation.IsNull())
            _context->SetZLayer(presentation, z_layer_id);
    }
    _context->UpdateCurrentViewer();
}

void TriadManipulator::_clear_rings()
{
    for (Handle(AIS_Shape) *ring : {&_ring_xy_ais, &_ring_yz_ais, &_ring_xz_ais}) {
        if (!ring->IsNull() && !_context.IsNull()) {
            _context->Remove(*ring, false);
            ring->Nullify();
        }
    }
}

void TriadManipulator::_clear_axis_shafts()
{
    for (Handle(AIS_Shape) *shaft : {&_ax_x_ais, &_ax_y_ais, &_ax_z_ais}) {
        if (!shaft->IsNull() && !_context.IsNull()) {
            _context->Remove(*shaft, false);
            shaft->Nullify();
        }
    }
    _hovered.reset();
}

} // namespace tessaly
