#pragma once

#include <tessaly/managers/figure_registry_export.h>

#include <ormund/managers/figure_registry.h>
#include <ormund/managers/registry_signals.h>
#include <ormund/models/shape_properties.h>
#include <ormund/services/sketch_service.h>

#include <QObject>
#include <QString>

#include <memory>

namespace tessaly {

/// The registry of one sketch plane's figures as a Qt object: an
/// ormund::CoreFigureRegistry whose every change notification is emitted as a Qt
/// signal (shape_created, shape_updated, shape_removed, all_cleared,
/// undo_redo_changed; see ormund::RegistrySignals). The host creates one per sketch
/// plane and calls the registry's own operations on it; the sketch canvas, the figure
/// outline and the figure inspector follow its signals. It has no operation signals.
class FIGURE_REGISTRY_EXPORT FigureRegistry : public ormund::RegistrySignals, public ormund::CoreFigureRegistry
{
    Q_OBJECT

public:
    /// The registry of the plane @p plane_id with the properties @p plane_props, whose
    /// figures @p sketch_service builds (a service of its own when null), owned by the
    /// Qt object @p parent when one is given.
    FigureRegistry(const QString &plane_id, std::shared_ptr<const ormund::PlaneProperties> plane_props,
                   std::shared_ptr<const ormund::SketchService> sketch_service = nullptr, QObject *parent = nullptr);
    ~FigureRegistry() override;
};

} // namespace tessaly
