#pragma once

// Helpers of the figure inspector tests: exact descriptions of dictionaries and the
// signal spies of one inspector.

#include <tessaly/widgets/figure_inspector.h>

#include <QPointF>
#include <QSignalSpy>
#include <QStringList>
#include <QVariantMap>

namespace tessaly::testing {

/// @p value with its kind, numbers to the last bit: "1.5", "int 3", "true", "'a'",
/// "(1, 2)", "[(1, 2), (3, 4)]". QPointF compares fuzzily, so tests compare these.
inline QString describe(const QVariant &value)
{
    const auto number = [](double x) { return QString::number(x, 'g', 17); };
    const auto point = [&](const QPointF &p) { return QStringLiteral("(%1, %2)").arg(number(p.x()), number(p.y())); };
    switch (value.typeId()) {
    case QMetaType::Double:
        return number(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QString:
        return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
    case QMetaType::QPointF:
        return point(value.toPointF());
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<QList<QPointF>>()) {
        QStringList points;
        for (const QPointF &p : value.value<QList<QPointF>>())
            points << point(p);
        return QLatin1Char('[') + points.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return QStringLiteral("%1 %2").arg(QLatin1String(value.typeName()), value.toString());
}

/// "key=value" for every entry, in key order.
inline QStringList describe(const QVariantMap &map)
{
    QStringList entries;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        entries << it.key() + QLatin1Char('=') + describe(it.value());
    return entries;
}

/// Both signals of one inspector.
struct InspectorSpies {
    explicit InspectorSpies(FigureInspectorWidget *inspector)
        : properties(inspector, &FigureInspectorWidget::properties_changed)
        , names(inspector, &FigureInspectorWidget::name_changed)
    {
    }

    qsizetype total() const { return properties.count() + names.count(); }

    /// The dictionary of the last properties_changed, described.
    QStringList last_properties() const
    {
        return properties.isEmpty() ? QStringList() : describe(properties.last().at(1).toMap());
    }

    QSignalSpy properties;
    QSignalSpy names;
};

} // namespace tessaly::testing
