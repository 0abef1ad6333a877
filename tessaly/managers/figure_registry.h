#pragma once

#include <tessaly/managers/figure_registry_export.h>

#include <ormund/managers/figure_registry.h>
#include <ormund/models/managed_shape.h>
#include <ormund/models/shape_properties.h>
#include <ormund/services/sketch_service.h>

#include <QObject>
#include <QString>

#include <memory>

namespace tessaly {

/// The registry of one sketch plane's figures as a Qt object: an
/// ormund::CoreFigureRegistry whose every notification is emitted as a Qt signal,
/// synchronously, with the notification's arguments unchanged. The host creates one
/// per sketch plane and calls the registry's own operations on it; the sketch canvas,
/// the figure outline and the figure inspector follow its signals.
class FIGURE_REGISTRY_EXPORT FigureRegistry : public QObject, public ormund::CoreFigureRegistry
{
    Q_OBJECT

public:
    /// The registry of the plane @p plane_id with the properties @p plane_props, whose
    /// figures @p sketch_service builds (a service of its own when null), owned by the
    /// Qt object @p parent when one is given.
    FigureRegistry(const QString &plane_id, std::shared_ptr<const ormund::PlaneProperties> plane_props,
                   std::shared_ptr<const ormund::SketchService> sketch_service = nullptr, QObject *parent = nullptr);
    ~FigureRegistry() override;

Q_SIGNALS:
    /// The registry added this figure; @p ms is the registry's own record.
    void shape_created(const QString &shape_id, const ormund::ManagedShapePtr &ms);
    /// This figure changed; @p ms is its new record.
    void shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &ms);
    /// This figure was removed.
    void shape_removed(const QString &shape_id);
    /// All figures were removed at once.
    void all_cleared();
    /// Undo or redo availability changed; both flags give the state after the change.
    void undo_redo_changed(bool can_undo, bool can_redo);

protected:
    void _notify_shape_created(const QString &shape_id, const ormund::ManagedShapePtr &ms) override;
    void _notify_shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &ms) override;
    void _notify_shape_removed(const QString &shape_id) override;
    void _notify_all_cleared() override;
    void _notify_undo_redo_changed(bool can_undo, bool can_redo) override;
};

} // namespace tessaly
