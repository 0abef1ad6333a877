// Turning the inspector's form into a property dictionary and emitting committed edits.
#include <tessaly/widgets/shape_inspector_p.h>

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVariantList>

namespace tessaly {

using namespace shape_inspector;

namespace {

QVariantMap xyz_dict(double x, double y, double z)
{
    return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {QStringLiteral("z"), z}};
}

} // namespace

double ShapeInspectorWidgetPrivate::_value_of(const QDoubleSpinBox *spin) const
{
    const auto it = _loaded_values.constFind(spin);
    if (it != _loaded_values.cend() && spin->value() == it->shown)
        return it->loaded;
    return spin->value();
}

int ShapeInspectorWidgetPrivate::_value_of(const QSpinBox *spin) const
{
    const auto it = _loaded_counts.constFind(spin);
    if (it != _loaded_counts.cend() && spin->value() == it->shown)
        return it->loaded;
    return spin->value();
}

QVariantMap ShapeInspectorWidgetPrivate::_get_current_properties() const
{
    using ormund::ShapeType;
    if (_current_shape_type == ShapeType::POLYLINE) {
        QVariantList points;
        // The inner list is wrapped in a QVariant so that append() adds it as one element; a bare
        // list would be spliced in as three loose numbers.
        for (const PointRow &row : _polyline_point_rows)
            points.append(QVariant(QVariantList{_value_of(row.x), _value_of(row.y), _value_of(row.z)}));
        return {{QStringLiteral("points"), points}, {QStringLiteral("closed"), _polyline_closed}};
    }

    // The keys follow the rows and groups the shape's type shows.
    QVariantMap props;
    // An empty optional compares unequal to PLANE, so it has to be ruled out before the
    // dereference.
    if (_current_shape_type && _current_shape_type != ShapeType::PLANE) {
        const QStringList rows = size_rows_for(*_current_shape_type);
        for (const auto &[name, spin] : size_spinboxes) {
            // The boxes for other shape types exist too and keep their values, so they are
            // filtered out by name.
            if (rows.contains(name))
                props.insert(name, _value_of(spin));
        }
    }
    if (_current_shape_type == ShapeType::ARRAY) {
        for (const auto &[name, spin] : array_count_spinboxes)
            props.insert(name, _value_of(spin));
        for (const auto &[name, spin] : array_spacing_spinboxes)
            props.insert(name, _value_of(spin));
    }
    props.insert(QStringLiteral("translation"), xyz_dict(_value_of(trans_x), _value_of(trans_y), _value_of(trans_z)));
    props.insert(QStringLiteral("rotation"), xyz_dict(_value_of(rot_x), _value_of(rot_y), _value_of(rot_z)));
    // No shape type shows the boolean options, so `remove_internal_edges` is never written.
    if (_current_shape_type == ShapeType::FILLET)
        props.insert(QStringLiteral("edge_indices"), QVariant::fromValue(_fillet_edge_indices));
    if (_current_shape_type == ShapeType::CORNER_ROUND)
        props.insert(QStringLiteral("vertex_indices"), QVariant::fromValue(_corner_round_vertex_indices));
    if (_current_shape_type == ShapeType::POLYLINE_ROUND)
        props.insert(QStringLiteral("vertex_indices"), QVariant::fromValue(_polyline_round_vertex_indices));
    if (_current_shape_type == ShapeType::PLANE)
        props.insert(QStringLiteral("source"), _current_plane_source);
    return props;
}

void ShapeInspectorWidgetPrivate::_on_value_changed()
{
    if (_loading || !_has_shape())
        return;
    // Copied because a slot may call set_shape() or clear_shape() and so change the member while
    // the signal is still passing the id by reference.
    const QString shape_id = *_current_shape_id;
    Q_EMIT q->properties_changed(shape_id, _get_current_properties());
}

void ShapeInspectorWidgetPrivate::_on_name_editing_finished()
{
    if (!_has_shape() || _loading)
        return;
    const QString name = name_edit->text().trimmed();
    if (name.isEmpty()) {
        q->revert_name();
        return;
    }
    // The stored name is not updated here. It stays the last one given by the host, which is what
    // revert_name() needs if the host refuses the new one.
    if (name != _current_shape_name) {
        const QString shape_id = *_current_shape_id;
        Q_EMIT q->name_changed(shape_id, name);
    }
}

} // namespace tessaly
