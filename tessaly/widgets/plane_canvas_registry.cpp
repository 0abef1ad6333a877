// The slots that follow the figure registry.

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

namespace tessaly {

void PlaneCanvasPrivate::_on_sketch_shape_created(const QString &, const ormund::ManagedShapePtr &)
{
}

void PlaneCanvasPrivate::_on_sketch_shape_updated(const QString &, const ormund::ManagedShapePtr &)
{
}

void PlaneCanvasPrivate::_on_sketch_shape_removed(const QString &)
{
}

void PlaneCanvasPrivate::_on_all_cleared()
{
}

} // namespace tessaly
