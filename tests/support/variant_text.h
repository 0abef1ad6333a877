/*
 * Writes a QVariant as a string that shows both its stored type and its value, so int 1 and double
 * 1.0 come out as i:1 and d:1. The switch covers scalars, points and the two variant containers,
 * whose items go through the function again, so nested values keep their type marks. Lists of int
 * and of QPointF are told by meta type after it.
 */
#pragma once

// Exact texts of dictionary values for test comparisons and failure messages.

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace test_support {

// An exact text of a dictionary value: kinds and numbers to the last bit (QPointF and
// QVariant comparisons are fuzzy or kind-blind).
inline QString variant_text(const QVariant &value)
{
    // 17 significant digits are enough to tell neighbouring finite doubles apart: 0.1 becomes
    // 0.10000000000000001.
    const auto number = [](double d) { return QString::number(d, 'g', 17); };
    switch (value.typeId()) {
    case QMetaType::Double:
        return QStringLiteral("d:") + number(value.toDouble());
    case QMetaType::Int:
        return QStringLiteral("i:") + QString::number(value.toInt());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QString:
        return QStringLiteral("s:\"%1\"").arg(value.toString());
    case QMetaType::QPointF:
        return QStringLiteral("pt(%1,%2)").arg(number(value.toPointF().x()), number(value.toPointF().y()));
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QStringList parts;
        // QVariantMap iterates in key order, so the order of insertion does not show: {a=i:1
        // b=d:2}.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts << it.key() + QLatin1Char('=') + variant_text(it.value());
        return QLatin1Char('{') + parts.join(QLatin1Char(' ')) + QLatin1Char('}');
    }
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant &item : value.toList())
            parts << variant_text(item);
        return QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
    }
    default:
        break;
    }
    // These list types get their ids at run time, so they cannot be case labels above.
    if (value.metaType() == QMetaType::fromType<QList<int>>()) {
        QStringList parts;
        for (int i : value.value<QList<int>>())
            parts << QString::number(i);
        return QStringLiteral("ints[") + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
    }
    if (value.metaType() == QMetaType::fromType<QList<QPointF>>()) {
        QStringList parts;
        for (const QPointF &p : value.value<QList<QPointF>>())
            parts << variant_text(p);
        return QStringLiteral("pts[") + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
    }
    // Other types give their name only, not their value.
    return QStringLiteral("?%1").arg(QString::fromLatin1(value.typeName()));
}

} // namespace test_support
