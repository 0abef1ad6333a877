/*
 * Keeps the current list of records, two hash indexes over it and the stacks of lists to step back
 * or forward to. commit, undo and redo share one path: _diff_to compares the target list with the
 * current one by id and pointer, then _replace applies that diff to the indexes, swaps the list in
 * and returns the old one for a stack. The diff has to be worked out before the swap, because it
 * reads the current list and index.
 */
#include "registry_history_p.h"

#include <algorithm>

#include <QSet>

namespace ormund::detail {
namespace {

/// Indexes @p record under its id and its components at every depth under theirs; a
/// component id already indexed keeps its record.
void index_tree(QHash<QString, ManagedShapePtr> &index, const ManagedShapePtr &record)
{
    index.insert(record->shape_id, record);
    for (const ManagedShapePtr &component : record->components) {
        if (!index.contains(component->shape_id))
            index_tree(index, component);
    }
}

/// Takes @p record and its components out of @p index, where they are indexed.
void unindex_tree(QHash<QString, ManagedShapePtr> &index, const ManagedShapePtr &record)
{
    if (!record)
        return;
    // The pointer is compared as well, because the id may by now lead to another record, which has
    // to stay indexed.
    const auto found = index.constFind(record->shape_id);
    if (found != index.cend() && found.value() == record)
        index.erase(found);
    for (const ManagedShapePtr &component : record->components)
        unindex_tree(index, component);
}

} // namespace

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
    return _top_level.value(shape_id);
}

ManagedShapePtr RegistryHistory::find_any(const QString &shape_id) const
{
    return _any_depth.value(shape_id);
}

QList<ManagedShapePtr> RegistryHistory::_replace(QList<ManagedShapePtr> shapes, const RegistryDiff &diff)
{
    // Records are immutable: only what the diff names changes in the indexes.
    for (const QString &shape_id : diff.removed)
        unindex_tree(_any_depth, _top_level.take(shape_id));
    // Removals are done by now, and have to be: when box_1 leaves the top level and returns as a
    // component of a new record, index_tree would skip that component while the old box_1 was
    // still indexed.
    for (const QList<ManagedShapePtr> *changed : {&diff.updated, &diff.created}) {
        for (const ManagedShapePtr &record : *changed) {
            // For a created record the lookup gives null, which unindex_tree ignores. For an
            // updated one it gives the old record, whose components may differ from the new ones.
            unindex_tree(_any_depth, _top_level.value(record->shape_id));
            _top_level.insert(record->shape_id, record);
            index_tree(_any_depth, record);
        }
    }
    return std::exchange(_shapes, std::move(shapes));
}

int RegistryHistory::index_of(const QString &shape_id) const
{
    for (int i = 0; i < _shapes.size(); ++i) {
        if (_shapes.at(i)->shape_id == shape_id)
            return i;
    }
    return -1;
}

RegistryDiff RegistryHistory::_diff_to(const QList<ManagedShapePtr> &next) const
{
    RegistryDiff diff;
    // Appending new records, the commonest change, is found without hashing every id.
    if (next.size() >= _shapes.size() && std::equal(_shapes.cbegin(), _shapes.cend(), next.cbegin())) {
        // With A, B current and A, B, C next, only C is appended. An identical list has nothing
        // appended and gives an empty diff.
        const auto appended = next.cbegin() + _shapes.size();
        if (std::none_of(appended, next.cend(),
                         [this](const ManagedShapePtr &r) { return _top_level.contains(r->shape_id); })) {
            diff.created = QList<ManagedShapePtr>(appended, next.cend());
            return diff;
        }
    }
    // Going from A, B to B2, C, where B2 has the id of B but is another record: A is removed, B2
    // updated and C created. A change of order alone gives an empty diff.
    QSet<QString> after;
    for (const ManagedShapePtr &record : next)
        after.insert(record->shape_id);
    for (const ManagedShapePtr &record : _shapes) {
        if (!after.contains(record->shape_id))
            diff.removed.append(record->shape_id);
    }
    for (const ManagedShapePtr &record : next) {
        const ManagedShapePtr old = _top_level.value(record->shape_id);
        if (!old)
            diff.created.append(record);
        else if (old != record)
            diff.updated.append(record);
    }
    return diff;
}

RegistryDiff RegistryHistory::commit(QList<ManagedShapePtr> next)
{
    RegistryDiff diff = _diff_to(next);
    _undo.append(_replace(std::move(next), diff));
    // The 101st step pushes out the first. redo needs no such check, since each step it adds was
    // taken off this stack by an undo.
    if (_undo.size() > UNDO_LIMIT)
        _undo.removeFirst();
    _redo.clear();
    return diff;
}

RegistryDiff RegistryHistory::undo()
{
    QList<ManagedShapePtr> previous = _undo.takeLast();
    RegistryDiff diff = _diff_to(previous);
    _redo.append(_replace(std::move(previous), diff));
    return diff;
}

RegistryDiff RegistryHistory::redo()
{
    QList<ManagedShapePtr> next = _redo.takeLast();
    RegistryDiff diff = _diff_to(next);
    _undo.append(_replace(std::move(next), diff));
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
    // The value "box" becomes "Box", and underscores become spaces. An empty value is returned as
    // it is, because at(0) needs a character.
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
