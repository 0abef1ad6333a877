// The sketch grid and snapping.

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

namespace tessaly {

void PlaneCanvasPrivate::_refresh_grid()
{
}

} // namespace tessaly
