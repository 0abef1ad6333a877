#include <tessaly/managers/figure_registry.h>

#include <utility>

namespace tessaly {

FigureRegistry::FigureRegistry(const QString &plane_id, std::shared_ptr<const ormund::PlaneProperties> plane_props,
                               std::shared_ptr<const ormund::SketchService> sketch_service, QObject *parent)
    : QObject(parent)
    , ormund::CoreFigureRegistry(plane_id, std::move(plane_props), std::move(sketch_service))
{
}

FigureRegistry::~FigureRegistry() = default;

void FigureRegistry::_notify_shape_created(const QString &shape_id, const ormund::ManagedShapePtr &ms)
{
    Q_EMIT shape_created(shape_id, ms);
}

void FigureRegistry::_notify_shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &ms)
{
    Q_EMIT shape_updated(shape_id, ms);
}

void FigureRegistry::_notify_shape_removed(const QString &shape_id)
{
    Q_EMIT shape_removed(shape_id);
}

void FigureRegistry::_notify_all_cleared()
{
    Q_EMIT all_cleared();
}

void FigureRegistry::_notify_undo_redo_changed(bool can_undo, bool can_redo)
{
    Q_EMIT undo_redo_changed(can_undo, can_redo);
}

} // namespace tessaly
