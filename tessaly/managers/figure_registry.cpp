/*
 * Passes the Qt parent to the signal base, which is built before the core registry and destroyed
 * after it, and the rest to the core.
 */
#include <tessaly/managers/figure_registry.h>

#include <utility>

namespace tessaly {

FigureRegistry::FigureRegistry(const QString &plane_id, std::shared_ptr<const ormund::PlaneProperties> plane_props,
                               std::shared_ptr<const ormund::SketchService> sketch_service, QObject *parent)
    : ormund::RegistrySignals(parent)
    , ormund::CoreFigureRegistry(plane_id, std::move(plane_props), std::move(sketch_service))
{
}

FigureRegistry::~FigureRegistry() = default;

} // namespace tessaly
