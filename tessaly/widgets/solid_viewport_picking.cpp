// Picking for the polyline modes: a 3D point under a pixel and a polyline vertex near a pixel.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_p.h>

namespace tessaly {

std::optional<ormund::Vec3> SolidViewportPrivate::pick_3d_point(int, int)
{
    return std::nullopt;
}

std::optional<int> SolidViewportPrivate::pick_vertex_screen(int, int)
{
    return std::nullopt;
}

} // namespace tessaly
