#include "registry_history_p.h"

#include <QSet>

namespace ormund::detail {
namespace {

ManagedShapePtr find_in(const QList<ManagedShapePtr> &records, const QString &shape_id)
{
    for (const ManagedShapePtr &record : records) {
        if (record->shape_id == shape_id)
            return record;
    }
    for (const ManagedShapePtr &record : records) {
        if (ManagedShapePtr found = find_in(record->components, shape_id))
            return found;
    }
    return {};
}

} // namespace

RegistryDiff diff_shapes(const QList<ManagedShapePtr> &from, const QList<ManagedShapePtr> &to)
{
    QHash<QString, ManagedShapePtr> before;
    for (const ManagedShapePtr &record : from)
        before.insert(record->shape_id, record);
    QSet<QString> after;
    for (const ManagedShapePtr &record : to)
        after.insert(record->shape_id);

    RegistryDiff diff;
    for (const ManagedShapePtr &record : from) {
        if (!after.contains(record->shape_id))
            diff.removed.append(record->shape_id);
    }
    for (const ManagedShapePtr &record : to) {
        const ManagedShapePtr old = before.value(record->shape_id);
        if (!old)
            diff.created.append(record);
        else if (old != record)
            diff.updated.append(record);
    }
    return diff;
}

QStringList RegistryHistory::ids() const
{
    QStringList result;
    result.reserve(_shapes.size());
    for (const ManagedShapePtr &record : _shapes)
        result.append(record->shape_id);
    return result;
}

ManagedShapePtr RegistryHistory::find(const QString &shape_id) const
{
    const int index = index_of(shape_id);
    return index < 0 ? ManagedShapePtr() : _shapes.at(index);
}

ManagedShapePtr RegistryHistory::find_any(const QString &shape_id) const
{
    return find_in(_shapes, shape_id);
}

int RegistryHistory::index_of(const QString &shape_id) const
{
    for (int i = 0; i < _shapes.size(); ++i) {
        if (_shapes.at(i)->shape_id == shape_id)
            return i;
    }
    return -1;
}

RegistryDiff RegistryHistory::commit(QList<ManagedShapePtr> next)
{
    RegistryDiff diff = diff_shapes(_shapes, next);
    _undo.append(std::exchange(_shapes, std::move(next)));
    if (_undo.size() > UNDO_LIMIT)
        _undo.removeFirst();
    _redo.clear();
    return diff;
}

RegistryDiff RegistryHistory::undo()
{
    QList<ManagedShapePtr> previous = _undo.takeLast();
    RegistryDiff diff = diff_shapes(_shapes, previous);
    _redo.append(std::exchange(_shapes, std::move(previous)));
    return diff;
}

RegistryDiff RegistryHistory::redo()
{
    QList<ManagedShapePtr> next = _redo.takeLast();
    RegistryDiff diff = diff_shapes(_shapes, next);
    _undo.append(std::exchange(_shapes, std::move(next)));
    return diff;
}

QString NameSource::next_id(ShapeType type)
{
    return QStringLiteral("%1_%2").arg(to_value(type)).arg(++_serial);
}

QString NameSource::next_name(ShapeType type)
{
    return QStringLiteral("%1 %2").arg(type_label(type)).arg(++_per_type[type]);
}

QString type_label(ShapeType type)
{
    switch (type) {
    case ShapeType::SKETCH_POLYLINE:
        return QStringLiteral("Polyline");
    case ShapeType::CORNER_ROUND:
        return QStringLiteral("Corner round");
    case ShapeType::POLYLINE_ROUND:
        return QStringLiteral("Polyline round");
    default:
        break;
    }
    QString label = to_value(type);
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!label.isEmpty())
        label[0] = label.at(0).toUpper();
    return label;
}

ManagedShapePtr with_parent(const ManagedShapePtr &record, const std::optional<QString> &parent_id)
{
    auto copy = std::make_shared<ManagedShape>(*record);
    copy->parent_id = parent_id;
    return copy;
}

} // namespace ormund::detail
