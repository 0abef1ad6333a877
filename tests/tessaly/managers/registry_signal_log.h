#pragma once

#include <ormund/models/managed_shape.h>

#include <QObject>
#include <QString>
#include <QStringList>

namespace tessaly::testing {

inline QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

/// Every change signal of a registry adapter as a line of text, in emission order.
template<typename Registry>
class RegistrySignalLog : public QObject
{
public:
    explicit RegistrySignalLog(Registry *registry)
    {
        using ormund::ManagedShapePtr;
        connect(registry, &Registry::shape_created, this,
                [this](const QString &id, const ManagedShapePtr &) { lines << "created " + id; });
        connect(registry, &Registry::shape_updated, this,
                [this](const QString &id, const ManagedShapePtr &) { lines << "updated " + id; });
        connect(registry, &Registry::shape_removed, this, [this](const QString &id) { lines << "removed " + id; });
        connect(registry, &Registry::all_cleared, this, [this] { lines << QStringLiteral("cleared"); });
        connect(registry, &Registry::undo_redo_changed, this,
                [this](bool u, bool r) { lines << QStringLiteral("undo_redo %1 %2").arg(flag(u), flag(r)); });
    }

    QStringList lines;
};

} // namespace tessaly::testing
