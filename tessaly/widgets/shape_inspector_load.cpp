// Loading a shape into the inspector, clearing it and reverting edits.
#include <tessaly/widgets/shape_inspector_p.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace tessaly {

using namespace shape_inspector;

namespace {

// Moves a shape's property dictionary into the inspector's controls, empties the inspector, and
// puts back the last loaded values. Both set_shape() and revert_properties() first run the
// dictionary through read_shape_dict() and write to controls only once that has succeeded, so a
// refused dictionary leaves the previous display and state as they were. _load_properties() then
// fills the controls for the parts present in the ShapeLoad and keeps the dictionary for a later
// revert. While it writes, _loading is true, which marks the changes as programmatic rather than
// typed.
std::optional<ShapeLoad> checked_load(ormund::ShapeType type, const QVariantMap &properties)
{
    QString error;
    std::optional<ShapeLoad> load = read_shape_dict(type, properties, &error);
    if (!load)
        qCWarning(lcShapeInspector).noquote()
            << QStringLiteral("Cannot load the %1 properties: %2").arg(ormund::to_value(type), error);
    return load;
}

} // namespace

void ShapeInspectorWidgetPrivate::_set_loaded(QDoubleSpinBox *spin, double value)
{
    // The value is read back only after setValue(), because the box may round or bound it. With
    // two decimals, 0.12345 is shown as 0.12 and the pair stored is {0.12345, 0.12}.
    spin->setValue(value);
    _loaded_values.insert(spin, {value, spin->value()});
}

void ShapeInspectorWidgetPrivate::_set_loaded(QSpinBox *spin, int value)
{
    spin->setValue(value);
    _loaded_counts.insert(spin, {value, spin->value()});
}

void ShapeInspectorWidgetPrivate::_load_properties(const QVariantMap &properties, const ShapeLoad &load)
{
    _last_applied_properties = properties;
    _loading = true;
    // A custom plane sets plane_source together with general, not plane, so the source is stored
    // apart from the plane labels.
    if (load.plane_source)
        _current_plane_source = *load.plane_source;
    if (load.plane) {
        plane_source_label->setText(load.plane->source_text);
        plane_normal_label->setText(load.plane->normal_text);
        plane_origin_label->setText(load.plane->origin_text);
    }
    if (load.polyline) {
        _polyline_closed = load.polyline->closed;
        _rebuild_polyline_rows(load.polyline->points);
    }
    if (const std::optional<GeneralLoad> &general = load.general) {
        // Sizes are matched to boxes by position, so size_spinboxes must follow the order of
        // size_parameter_names() and hold no more entries than it does.
        for (qsizetype i = 0; i < size_spinboxes.size(); ++i)
            _set_loaded(size_spinboxes.at(i).second, general->sizes.at(i));
        for (int i = 0; i < 3; ++i)
            _set_loaded(array_count_spinboxes.at(i).second, general->counts.at(i));
        for (int i = 0; i < 3; ++i)
            _set_loaded(array_spacing_spinboxes.at(i).second, general->spacings.at(i));
        if (general->translation) {
            _set_loaded(trans_x, general->translation->x);
            _set_loaded(trans_y, general->translation->y);
            _set_loaded(trans_z, general->translation->z);
        }
        if (general->rotation) {
            _set_loaded(rot_x, general->rotation->x);
            _set_loaded(rot_y, general->rotation->y);
            _set_loaded(rot_z, general->rotation->z);
        }
        chk_remove_internal_edges->setChecked(general->remove_internal_edges);
        _fillet_edge_indices = general->edge_indices;
        _update_fillet_edges_label();
        _corner_round_vertex_indices = general->vertex_indices;
        _update_corner_round_vertices_label();
        // The dictionary has a single vertex_indices list, and it feeds both the corner round and
        // the polyline round selections.
        _polyline_round_vertex_indices = general->vertex_indices;
        _update_polyline_round_vertices_label();
    }
    _loading = false;
}

void ShapeInspectorWidgetPrivate::_load_color(const ormund::Color &color)
{
    _current_color = color;
    _update_color_button(color);
}

bool ShapeInspectorWidget::set_shape(const QString &shape_id, ormund::ShapeType shape_type, const QString &shape_name,
                                     const std::optional<QVariantMap> &properties, const ormund::Color &color)
{
    const QVariantMap dict = properties.value_or(QVariantMap());
    const std::optional<ShapeLoad> load = checked_load(shape_type, dict);
    if (!load)
        return false;
    // The colour is tested before the first change to the widget, so a refusal here cannot leave a
    // new shape's name or sizes beside the old colour.
    if (!swatch_style_sheet(color)) {
        qCWarning(lcShapeInspector).noquote()
            << QStringLiteral("Cannot show the colour (%1, %2, %3): a component is not finite or too large")
                   .arg(color.r)
                   .arg(color.g)
                   .arg(color.b);
        return false;
    }

    // This has to precede _load_properties(), which may rebuild the point rows whose repaints are
    // being held back.
    d->_quiet_point_rows();
    d->_current_shape_id = shape_id;
    d->_current_shape_type = shape_type;
    d->_current_shape_name = shape_name;
    d->name_edit->setText(shape_name);
    d->_load_properties(dict, *load);
    d->_load_color(color);
    d->_set_enabled(true);
    d->_configure_size_parameters(shape_type);
    return true;
}

// Resetting the type and the stored dictionary also turns revert_properties() into a successful
// no-op until the next set_shape().
void ShapeInspectorWidget::clear_shape()
{
    d->_current_shape_id.reset();
    d->_current_shape_type.reset();
    d->_current_shape_name.clear();
    d->_last_applied_properties.reset();
    d->name_edit->clear();
    d->_quiet_point_rows();
    d->_set_enabled(false);
}

// Returns true when there is nothing to revert; false means only that the stored dictionary could
// not be read. Name and colour are left alone.
bool ShapeInspectorWidget::revert_properties()
{
    if (!d->_last_applied_properties || !d->_current_shape_type)
        return true;
    const QVariantMap dict = *d->_last_applied_properties;
    const std::optional<ShapeLoad> load = checked_load(*d->_current_shape_type, dict);
    if (!load)
        return false;
    d->_quiet_point_rows();
    d->_load_properties(dict, *load);
    return true;
}

void ShapeInspectorWidget::revert_name()
{
    d->_loading = true;
    d->name_edit->setText(d->_current_shape_name);
    d->_loading = false;
}

} // namespace tessaly
