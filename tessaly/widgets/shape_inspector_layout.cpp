// The inspector's form: building it, showing the sections of a shape type, enabling,
// and the polyline's point rows.
#include <tessaly/widgets/number_field_p.h>
#include <tessaly/widgets/property_form_p.h>
#include <tessaly/widgets/shape_inspector_p.h>

#include <tessaly/resources/glyph_source.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaly {

using namespace shape_inspector;

namespace {

// Lower case, because the letters become part of object names and property keys such as "count_x";
// visible labels convert them with toUpper().
const char *const AXES[] = {"x", "y", "z"};

// Clears the updates-disabled state that @p widget's children took from it, without the
// repaint QWidget::setUpdatesEnabled asks of each.
void enable_child_updates(QWidget *widget)
{
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        // Windows do not take the state from their parent, and a child with the force attribute
        // had its own updates switched off. Both are skipped together with everything below them.
        if (child && !child->isWindow() && !child->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
            child->setAttribute(Qt::WA_UpdatesDisabled, false);
            enable_child_updates(child);
        }
    }
}

// Enables the updates of @p widget and its children with one repaint of @p widget.
// QWidget::setUpdatesEnabled(true) asks each child for its own repaint, and the repaint
// manager compares every repainted child with all of its siblings, which makes thousands
// of point rows take minutes.
void enable_updates_as_one(QWidget *widget)
{
    // This attribute is the mark an explicit setUpdatesEnabled(false) leaves. It is cleared even
    // when the parent is still disabled, so that the widget can follow the parent later.
    widget->setAttribute(Qt::WA_ForceUpdatesDisabled, false);
    const QWidget *parent = widget->parentWidget();
    if (!widget->isWindow() && parent && !parent->updatesEnabled())
        return; // follows its parent when that is enabled
    widget->setAttribute(Qt::WA_UpdatesDisabled, false);
    enable_child_updates(widget);
    // Must come last, since update() does nothing while the widget's updates are disabled.
    widget->update();
}

// A hidden group with a vertical layout holding @p label and an icon button.
QGroupBox *selection_group(const QString &title, QLabel *label, QPushButton *button)
{
    auto *group = new QGroupBox(title);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(label);
    layout->addWidget(button);
    // _configure_size_parameters() shows the group again for the shape type it belongs to.
    group->setVisible(false);
    return group;
}

QPushButton *icon_button(const QString &icon, const QString &tooltip)
{
    auto *button = new QPushButton(get_icon(icon), QString());
    // The button has an icon and no text, so the tooltip is the only wording that tells the user
    // what it does.
    button->setToolTip(tooltip);
    return button;
}

// "X:", x, 10 px, "Y:", y, 10 px, "Z:", z, stretch.
QGroupBox *axes_group(const QString &title, QDoubleSpinBox *x, QDoubleSpinBox *y, QDoubleSpinBox *z)
{
    auto *group = new QGroupBox(title);
    auto *layout = new QHBoxLayout;
    layout->setSpacing(5);
    inspector_form::add_axis_fields(
        layout, {{QStringLiteral("X:"), x}, {QStringLiteral("Y:"), y}, {QStringLiteral("Z:"), z}}, 10);
    layout->addStretch();
    group->setLayout(layout);
    return group;
}

} // namespace

// Builds the sections once, from top to bottom. Later work shows, hides and fills them, except for
// the polyline's point rows, which are replaced when their number changes. It must run before
// other methods touch the control pointers, and the connections use the widget as context so that
// they end with it.
void ShapeInspectorWidgetPrivate::_setup_ui()
{
    auto *main_layout = new QVBoxLayout(q);
    main_layout->setContentsMargins(0, 0, 0, 0);

    name_edit = inspector_form::add_header_and_name_row(main_layout, QStringLiteral("Shape Inspector"));
    name_edit->setObjectName(QStringLiteral("name_edit"));
    QObject::connect(name_edit, &QLineEdit::editingFinished, q, [this] { _on_name_editing_finished(); });

    auto *scroll = new QScrollArea;
    // Lets the content follow the width of the viewport; otherwise it would stay at its own size
    // and the fields could not grow.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *scroll_widget = new QWidget;
    auto *scroll_layout = new QVBoxLayout(scroll_widget);

    // Size parameters
    size_group = new QGroupBox(QStringLiteral("Size Parameters"));
    size_layout = new QFormLayout;
    size_layout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    size_spinboxes.clear();
    array_count_spinboxes.clear();
    array_spacing_spinboxes.clear();
    // Paired by position with size_parameter_names(): the label at index 0 belongs to the name at
    // index 0, and so on. A label added, removed or moved here needs the same change there, or a
    // size ends up under the wrong key.
    const QStringList size_labels{
        QStringLiteral("Width:"),         QStringLiteral("Height:"),        QStringLiteral("Depth:"),
        QStringLiteral("Radius:"),        QStringLiteral("Base Radius:"),   QStringLiteral("Top Radius:"),
        QStringLiteral("Length:"),        QStringLiteral("Major Radius:"),  QStringLiteral("Minor Radius:"),
        QStringLiteral("Fillet Radius:"), QStringLiteral("Corner Radius:"),
    };
    for (int row = 0; row < size_labels.size(); ++row)
        _create_size_parameter(size_parameter_names().at(row), size_labels.at(row), size_layout);
    size_group->setLayout(size_layout);
    scroll_layout->addWidget(size_group);

    // Array parameters
    array_group = new QGroupBox(QStringLiteral("Array Parameters"));
    auto *array_layout = new QFormLayout;
    array_layout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    for (const char *axis : AXES) {
        const QString letter = QString::fromLatin1(axis);
        auto *count = new number_field::SpinBox;
        count->setRange(1, 1000);
        count->setValue(1);
        count->setMinimumWidth(80);
        count->setObjectName(QStringLiteral("count_") + letter);
        QObject::connect(count, &QSpinBox::editingFinished, q, [this] { _on_value_changed(); });
        // The list key equals the object name, and _get_current_properties() writes the count
        // under it, so renaming one changes the property dictionary.
        array_count_spinboxes.append({QStringLiteral("count_") + letter, count});
        array_layout->addRow(QStringLiteral("Count ") + letter.toUpper() + QLatin1Char(':'), count);

        auto *spacing = new number_field::DoubleSpinBox;
        // The lower bound is the smallest step two decimals can show above zero, so a spacing of
        // zero cannot be entered.
        spacing->setRange(0.01, 100000.0);
        spacing->setDecimals(2);
        spacing->setSingleStep(1.0);
        spacing->setValue(100.0);
        spacing->setMinimumWidth(80);
        spacing->setObjectName(QStringLiteral("spacing_") + letter);
        QObject::connect(spacing, &QDoubleSpinBox::editingFinished, q, [this] { _on_value_changed(); });
        array_spacing_spinboxes.append({QStringLiteral("spacing_") + letter, spacing});
        array_layout->addRow(QStringLiteral("Spacing ") + letter.toUpper() + QLatin1Char(':'), spacing);
    }
    array_group->setLayout(array_layout);
    array_group->setVisible(false);
    scroll_layout->addWidget(array_group);

    // Reference plane
    plane_info_group = new QGroupBox(QStringLiteral("Reference Plane"));
    auto *plane_info_layout = new QFormLayout(plane_info_group);
    plane_source_label = new QLabel;
    plane_normal_label = new QLabel;
    plane_origin_label = new QLabel;
    plane_info_layout->addRow(QStringLiteral("Source:"), plane_source_label);
    plane_info_layout->addRow(QStringLiteral("Normal:"), plane_normal_label);
    plane_info_layout->addRow(QStringLiteral("Origin:"), plane_origin_label);
    plane_info_group->setVisible(false);
    scroll_layout->addWidget(plane_info_group);

    // Index lists
    fillet_edges_label = new QLabel(QStringLiteral("All edges"));
    fillet_edit_btn = icon_button(QStringLiteral("spline"), QStringLiteral("Edit Edge Selection"));
    QObject::connect(fillet_edit_btn, &QPushButton::clicked, q, [this] { _on_edit_fillet_edges(); });
    fillet_group = selection_group(QStringLiteral("Edge Selection"), fillet_edges_label, fillet_edit_btn);
    scroll_layout->addWidget(fillet_group);

    corner_round_vertices_label = new QLabel(QStringLiteral("All vertices"));
    corner_round_edit_btn = icon_button(QStringLiteral("move-3d"), QStringLiteral("Edit Vertex Selection"));
    QObject::connect(corner_round_edit_btn, &QPushButton::clicked, q, [this] { _on_edit_corner_round_vertices(); });
    corner_round_group =
        selection_group(QStringLiteral("Vertex Selection"), corner_round_vertices_label, corner_round_edit_btn);
    scroll_layout->addWidget(corner_round_group);

    polyline_round_vertices_label = new QLabel(QStringLiteral("All vertices"));
    polyline_round_edit_btn = icon_button(QStringLiteral("move-3d"), QStringLiteral("Edit Vertex Selection"));
    QObject::connect(polyline_round_edit_btn, &QPushButton::clicked, q, [this] { _on_edit_polyline_round_vertices(); });
    polyline_round_group =
        selection_group(QStringLiteral("Vertex Selection"), polyline_round_vertices_label, polyline_round_edit_btn);
    scroll_layout->addWidget(polyline_round_group);

    // Polyline points
    polyline_group = new QGroupBox(QStringLiteral("Polyline Points"));
    auto *polyline_outer = new QVBoxLayout(polyline_group);
    // The container starts without rows and takes the first place in the group, above the edit
    // button. _rebuild_polyline_rows() puts its replacement at the same place.
    _make_polyline_rows_container();
    polyline_outer->addWidget(_polyline_rows_container);
    polyline_edit_btn = icon_button(QStringLiteral("move-3d"), QStringLiteral("Edit Points in 3D Viewport"));
    QObject::connect(polyline_edit_btn, &QPushButton::clicked, q, [this] { _on_edit_polyline_points(); });
    polyline_outer->addWidget(polyline_edit_btn);
    polyline_group->setVisible(false);
    scroll_layout->addWidget(polyline_group);

    // Boolean options
    boolean_group = new QGroupBox(QStringLiteral("Boolean Options"));
    auto *boolean_layout = new QVBoxLayout(boolean_group);
    chk_remove_internal_edges = new QCheckBox(QStringLiteral("Remove internal edges/faces"));
    // Unlike editingFinished, stateChanged is also emitted when code changes the box; the _loading
    // test in _on_value_changed() holds such changes back during a load.
    QObject::connect(chk_remove_internal_edges, &QCheckBox::stateChanged, q, [this] { _on_value_changed(); });
    boolean_layout->addWidget(chk_remove_internal_edges);
    boolean_group->setVisible(false);
    scroll_layout->addWidget(boolean_group);

    // Placement
    trans_x = _create_coordinate_spinbox();
    trans_y = _create_coordinate_spinbox();
    trans_z = _create_coordinate_spinbox();
    translation_group = axes_group(QStringLiteral("Translation"), trans_x, trans_y, trans_z);
    scroll_layout->addWidget(translation_group);

    rot_x = _create_angle_spinbox();
    rot_y = _create_angle_spinbox();
    rot_z = _create_angle_spinbox();
    rotation_group = axes_group(QStringLiteral("Rotation"), rot_x, rot_y, rot_z);
    scroll_layout->addWidget(rotation_group);
    // The two arrays must list the boxes in the order of AXES. The names are given here because
    // the spin-box factories do not take one.
    for (int i = 0; i < 3; ++i) {
        const QString letter = QString::fromLatin1(AXES[i]);
        QDoubleSpinBox *const trans[] = {trans_x, trans_y, trans_z};
        QDoubleSpinBox *const rot[] = {rot_x, rot_y, rot_z};
        trans[i]->setObjectName(QStringLiteral("trans_") + letter);
        rot[i]->setObjectName(QStringLiteral("rot_") + letter);
    }

    // Appearance
    appearance_group = new QGroupBox(QStringLiteral("Appearance"));
    auto *appearance_layout = new QHBoxLayout;
    appearance_layout->setSpacing(5);
    color_button = new QPushButton;
    color_button->setObjectName(QStringLiteral("color_button"));
    color_button->setFixedHeight(28);
    color_button->setMinimumWidth(80);
    QObject::connect(color_button, &QPushButton::clicked, q, [this] { _on_pick_color(); });
    appearance_layout->addWidget(new QLabel(QStringLiteral("Color:")));
    appearance_layout->addWidget(color_button);
    appearance_layout->addStretch();
    appearance_group->setLayout(appearance_layout);
    scroll_layout->addWidget(appearance_group);

    // Takes up the spare height, so that the visible sections stay together at the top when others
    // are hidden.
    scroll_layout->addStretch();
    // QScrollArea needs the content's layout to be installed before this call. The scroll area
    // then owns the content widget.
    scroll->setWidget(scroll_widget);
    main_layout->addWidget(scroll);
}

// Shows the sections of one shape type and hides the rest. Visibility persists from the previous
// shape, so each path also has to undo what another type may have shown. For a plane the result
// depends on _current_plane_source, which must hold the new shape's source before this runs.
void ShapeInspectorWidgetPrivate::_configure_size_parameters(ormund::ShapeType shape_type)
{
    using ormund::ShapeType;
    const bool is_plane = shape_type == ShapeType::PLANE;
    const bool is_custom_plane = is_plane && _current_plane_source == QLatin1String("custom");
    // A plane shows either its information or its placement: with the source "custom" the
    // translation and rotation fields appear, with another source the read-only labels do. These
    // four groups are set before the branches below, which return early.
    plane_info_group->setVisible(is_plane && !is_custom_plane);
    translation_group->setVisible(!is_plane || is_custom_plane);
    rotation_group->setVisible(!is_plane || is_custom_plane);
    appearance_group->setVisible(!is_plane);
    if (is_plane) {
        for (QGroupBox *group : {size_group, array_group, fillet_group, corner_round_group, polyline_round_group,
                                 polyline_group, boolean_group})
            group->setVisible(false);
        return;
    }
    // The translation and rotation groups were shown just above and are hidden again here,
    // matching _get_current_properties(), which writes neither for a polyline. The appearance
    // group stays visible.
    if (shape_type == ShapeType::POLYLINE) {
        for (QGroupBox *group : {size_group, array_group, fillet_group, corner_round_group, polyline_round_group,
                                 boolean_group, translation_group, rotation_group})
            group->setVisible(false);
        polyline_group->setVisible(true);
        return;
    }
    polyline_group->setVisible(false);
    size_group->setVisible(true);
    boolean_group->setVisible(false);

    // _get_current_properties() asks the same function, which keeps the rows on screen and the
    // keys written in step.
    const QStringList relevant_params = size_rows_for(shape_type);
    array_group->setVisible(shape_type == ShapeType::ARRAY);
    fillet_group->setVisible(shape_type == ShapeType::FILLET);
    corner_round_group->setVisible(shape_type == ShapeType::CORNER_ROUND);
    polyline_round_group->setVisible(shape_type == ShapeType::POLYLINE_ROUND);

    for (int row = 0; row < size_layout->rowCount(); ++row) {
        QLayoutItem *label_item = size_layout->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem *field_item = size_layout->itemAt(row, QFormLayout::FieldRole);
        if (!label_item || !field_item || !label_item->widget() || !field_item->widget())
            continue;
        // The row is matched to its name through the spin-box pointer and not through the row
        // number, so the order of the list and the order of the form may differ.
        for (const auto &[name, spin] : size_spinboxes) {
            if (spin != field_item->widget())
                continue;
            const bool visible = relevant_params.contains(name);
            // Label and field are switched together, or a hidden field would leave its label
            // behind.
            label_item->widget()->setVisible(visible);
            field_item->widget()->setVisible(visible);
            break;
        }
    }
}

void ShapeInspectorWidgetPrivate::_set_enabled(bool enabled)
{
    // Disabling a group box disables the controls inside it, so the groups are enough here.
    // Visibility is not changed.
    for (QWidget *control :
         std::initializer_list<QWidget *>{name_edit, size_group, array_group, fillet_group, polyline_group,
                                          plane_info_group, translation_group, rotation_group, appearance_group})
        control->setEnabled(enabled);
}

// Refills the existing boxes when the number of points is the same, and replaces the whole
// container otherwise. Moving one point of a four-point polyline rewrites 12 boxes in place, so
// the focus can stay where it is; adding a fifth point builds 15 new boxes.
void ShapeInspectorWidgetPrivate::_rebuild_polyline_rows(const QList<ormund::Vec3> &pts)
{
    if (pts.size() == _polyline_point_rows.size()) {
        for (qsizetype i = 0; i < pts.size(); ++i) {
            const PointRow &row = _polyline_point_rows.at(i);
            // Blocked so that writing the values does not announce changes to listeners; the
            // signals are released once the three coordinates are in.
            for (QDoubleSpinBox *spin : {row.x, row.y, row.z})
                spin->blockSignals(true);
            _set_loaded(row.x, pts.at(i).x);
            _set_loaded(row.y, pts.at(i).y);
            _set_loaded(row.z, pts.at(i).z);
            for (QDoubleSpinBox *spin : {row.x, row.y, row.z})
                spin->blockSignals(false);
        }
        return;
    }

    // The old rows go with their container, deleted later: the spin box whose commit led
    // here may still be inside its own signal. Deleting the container whole spares the
    // form a search of its rows for every removed widget.
    QWidget *const old_container = _polyline_rows_container;
    // Hidden first, because a widget without a parent counts as a window of its own. Losing the
    // parent also takes it out of the group's layout, which frees the first place for the new
    // container.
    old_container->hide();
    old_container->setParent(nullptr);
    old_container->deleteLater();
    // The map is keyed by pointer. An entry left behind could be found by a later box created at
    // the same address, and _value_of() would then compare that box with a number it never loaded.
    for (const PointRow &row : std::as_const(_polyline_point_rows)) {
        for (QDoubleSpinBox *spin : {row.x, row.y, row.z})
            _loaded_values.remove(spin);
    }
    _polyline_point_rows.clear();

    // The rows are built into a container that has no parent yet, so that none of them is
    // shown or laid out on its own, and it enters the group in one step.
    _make_polyline_rows_container();
    _polyline_point_rows.reserve(pts.size());
    for (qsizetype i = 0; i < pts.size(); ++i) {
        auto *field = new QWidget;
        auto *layout = new QHBoxLayout(field);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(3);
        const PointRow row{_make_point_spinbox(pts.at(i).x), _make_point_spinbox(pts.at(i).y),
                           _make_point_spinbox(pts.at(i).z)};
        const char *const letters[] = {"X", "Y", "Z"};
        QDoubleSpinBox *const spins[] = {row.x, row.y, row.z};
        const double values[] = {pts.at(i).x, pts.at(i).y, pts.at(i).z};
        for (int axis = 0; axis < 3; ++axis) {
            layout->addWidget(new QLabel(QString::fromLatin1(letters[axis])));
            // The equal stretch shares the width evenly among the three boxes, while the letters
            // keep their natural width.
            layout->addWidget(spins[axis], 1);
            // Stores the exact coordinate beside the one the box holds. For 250000.0 the pair is
            // 250000.0 and 100000.0, so an untouched box still gives back 250000.0.
            _loaded_values.insert(spins[axis], {values[axis], spins[axis]->value()});
        }
        _polyline_rows_form->addRow(QStringLiteral("Pt %1:").arg(i), field);
        _polyline_point_rows.append(row);
    }
    _quiet_point_rows();
    // The cast relies on _setup_ui() having given this group a QVBoxLayout. Index 0 keeps the rows
    // above the edit button.
    static_cast<QVBoxLayout *>(polyline_group->layout())->insertWidget(0, _polyline_rows_container);
    // Qt does not show a child by itself when it joins a parent that is already visible.
    _polyline_rows_container->show();
}

// Replaces the container and form pointers and nothing else. The new container has no parent, so
// the caller has to insert it into the group's layout, which gives it an owner, and has to deal
// with the old one beforehand.
void ShapeInspectorWidgetPrivate::_make_polyline_rows_container()
{
    _polyline_rows_container = new QWidget;
    _polyline_rows_form = new QFormLayout(_polyline_rows_container);
    _polyline_rows_form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    _polyline_rows_form->setContentsMargins(0, 0, 0, 0);
    _polyline_rows_form->setVerticalSpacing(2);
}

// Holds back painting of the point rows until the event loop runs again, so that a long list is
// painted once and not while its layout is still changing.
void ShapeInspectorWidgetPrivate::_quiet_point_rows()
{
    QWidget *const rows = _polyline_rows_container;
    // With no rows there is nothing to hold back, and a container that is already marked needs no
    // second timer.
    if (_polyline_point_rows.isEmpty() || rows->testAttribute(Qt::WA_ForceUpdatesDisabled))
        return;
    // Sets the force attribute tested above, which enable_updates_as_one() clears again.
    rows->setUpdatesEnabled(false);
    // After the layouts have settled; the timer dies with the container.
    QTimer::singleShot(0, rows, [rows] {
        // Qt does not support exceptions passing through its event loop, which calls this lambda,
        // so they have to end here.
        try {
            enable_updates_as_one(rows);
        } catch (const std::exception &error) {
            qCWarning(lcShapeInspector) << "Cannot repaint the point rows:" << error.what();
        }
    });
}

} // namespace tessaly
