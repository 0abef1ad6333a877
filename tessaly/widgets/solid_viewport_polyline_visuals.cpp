// The presentations of the polyline modes: committed wire, drag previews and vertex
// markers, displayed straight into the viewport's interactive context.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_p.h>

namespace tessaly {

void SolidViewportPrivate::update_vertex_markers()
{
}

} // namespace tessaly
