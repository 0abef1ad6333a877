// Screen-space picking of arrow tips and rings, and the hover highlight.

#include <tessaly/widgets/triad_manipulator.h>

#include "triad_manipulator_p.h"

#include <limits>

namespace tessaly {

using namespace triad;

namespace {

constexpr int RING_SAMPLE_INTERVALS = 24;

} // namespace

std::optional<TriadVector> TriadManipulator::_pick_axis_screen(int sx, int sy) const
{
    if (_view.IsNull() || _trihedron.IsNull())
        return std::nullopt;
    try {
        const PixelProjector to_pixel(_view);
        const TriadVector o = _origin;
        const double length = _trihedron_len_world;
        for (const TriadVector &d : {_x_dir, _y_dir, _z_dir}) {
            const auto [tip_sx, tip_sy] = to_pixel(along(o, d, length));
            if (pixel_distance(sx, sy, tip_sx, tip_sy) <= TRIHEDRON_PICK_PX)
                return d;
        }
    } catch (const Standard_Failure &failure) {
        qCDebug(lcTriadManipulator).noquote() << "_pick_axis_screen: view conversion failed" << describe(failure);
    }
    return std::nullopt;
}

std::optional<TriadVector> TriadManipulator::_pick_ring_screen(int sx, int sy) const
{
    if (_view.IsNull() || _trihedron.IsNull())
        return std::nullopt;
    try {
        const PixelProjector to_pixel(_view);
        const TriadVector o = _origin;
        const double radius = _trihedron_len_world * RING_RADIUS_RATIO;
        const TriadVector rings[][3] = {
            {_x_dir, _y_dir, _z_dir},
            {_y_dir, _z_dir, _x_dir},
            {_x_dir, _z_dir, _y_dir},
        };
        for (const auto &ring : rings) {
            double min_dist = std::numeric_limits<double>::infinity();
            for (int i = 0; i <= RING_SAMPLE_INTERVALS; ++i) {
                const auto [psx, psy] = to_pixel(ring_sample(o, radius, ring[0], ring[1], i, RING_SAMPLE_INTERVALS));
                const double d = pixel_distance(sx, sy, psx, psy);
                if (d < min_dist)
                    min_dist = d;
            }
            if (min_dist <= TRIHEDRON_PICK_PX)
                return ring[2];
        }
    } catch (const Standard_Failure &failure) {
        qCDebug(lcTriadManipulator).noquote() << "_pick_ring_screen: view conversion failed" << describe(failure);
    }
    return std::nullopt;
}

std::optional<QString> TriadManipulator::_get_hover_tag(int sx, int sy) const
{
    if (const std::optional<TriadVector> axis = _pick_axis_screen(sx, sy)) {
        if (*axis == _x_dir)
            return QStringLiteral("x");
        if (*axis == _y_dir)
            return QStringLiteral("y");
        return QStringLiteral("z");
    }
    const std::optional<TriadVector> ring = _pick_ring_screen(sx, sy);
    if (!ring)
        return std::nullopt;
    if (*ring == _z_dir)
        return QStringLiteral("ring_xy");
    if (*ring == _x_dir)
        return QStringLiteral("ring_yz");
    return QStringLiteral("ring_xz");
}

void TriadManipulator::_apply_hover(const std::optional<QString> &new_hover)
{
    if (new_hover == _hovered || _context.IsNull())
        return;

    struct Part {
        const char *tag;
        Handle(AIS_Shape) object;
        Rgb color;
        Rgb hover_color;
        double width;
        double hover_width;
    };
    const Part parts[] = {
        {"x", _ax_x_ais, PLANE_U_COLOR, PLANE_U_HOVER, AXIS_WIDTH_NORMAL, AXIS_WIDTH_HOVER},
        {"y", _ax_y_ais, PLANE_V_COLOR, PLANE_V_HOVER, AXIS_WIDTH_NORMAL, AXIS_WIDTH_HOVER},
        {"z", _ax_z_ais, PLANE_N_COLOR, PLANE_N_HOVER, AXIS_WIDTH_NORMAL, AXIS_WIDTH_HOVER},
        {"ring_xy", _ring_xy_ais, PLANE_N_COLOR, PLANE_N_HOVER, RING_WIDTH_NORMAL, RING_WIDTH_HOVER},
        {"ring_yz", _ring_yz_ais, PLANE_U_COLOR, PLANE_U_HOVER, RING_WIDTH_NORMAL, RING_WIDTH_HOVER},
        {"ring_xz", _ring_xz_ais, PLANE_V_COLOR, PLANE_V_HOVER, RING_WIDTH_NORMAL, RING_WIDTH_HOVER},
    };
    const auto find = [&parts](const std::optional<QString> &tag) -> const Part * {
        if (!tag)
            return nullptr;
        for (const Part &part : parts) {
            if (*tag == QLatin1String(part.tag))
                return &part;
        }
        return nullptr;
    };
    const auto set = [this](const Handle(AIS_Shape) &object, const Rgb &rgb, double width) {
        if (object.IsNull())
            return;
        object->SetColor(to_color(rgb));
        object->SetWidth(width);
        _context->Redisplay(object, false);
    };

    if (const Part *old_part = find(_hovered))
        set(old_part->object, old_part->color, old_part->width);
    _hovered = new_hover;
    if (const Part *new_part = find(new_hover))
        set(new_part->object, new_part->hover_color, new_part->hover_width);
    _context->UpdateCurrentViewer();
}

std::optional<QString> TriadManipulator::handle_hover(int sx, int sy)
{
    const std::optional<QString> tag = _get_hover_tag(sx, sy);
    const std::optional<QString> old_hover = _hovered;
    _apply_hover(tag);
    if (tag != old_hover)
        Q_EMIT hover_changed(tag);
    return tag;
}

} // namespace tessaly
