// The inspector's frame: construction, spin-box factories, index lists and their edit
// requests, and the colour swatch.
#include <tessaly/widgets/property_form_p.h>
#include <tessaly/widgets/shape_inspector_p.h>

#include <QColor>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <limits>

namespace tessaly {

using namespace shape_inspector;

namespace {

// Range, decimals, step, value and minimum width, in this order, then the commit hook.
QDoubleSpinBox *make_spinbox(ShapeInspectorWidgetPrivate *d, double minimum, double maximum, int decimals, double step,
                             double value, int min_width, const QString &suffix = QString())
{
    QDoubleSpinBox *spin = inspector_form::make_spin(minimum, maximum, decimals, step, min_width);
    // Range and decimals are already set by make_spin(), so the value is rounded and bounded as it
    // enters: 1.23456 in a box with three decimals is held as 1.235.
    spin->setValue(value);
    if (!suffix.isEmpty())
        spin->setSuffix(suffix);
    // editingFinished reports a commit by the user and is not emitted by setValue(), so filling
    // the box from code does not count as an edit.
    QObject::connect(spin, &QDoubleSpinBox::editingFinished, d->q, [d] { d->_on_value_changed(); });
    return spin;
}

} // namespace

ShapeInspectorWidgetPrivate::ShapeInspectorWidgetPrivate(ShapeInspectorWidget *owner)
    : q(owner)
{
}

// The parameter name serves twice: as the object name and as the key under which
// _get_current_properties() writes the value.
void ShapeInspectorWidgetPrivate::_create_size_parameter(const QString &param_name, const QString &label,
                                                         QFormLayout *layout)
{
    QDoubleSpinBox *spin = make_spinbox(this, 0.0, std::numeric_limits<double>::infinity(), 2, 0.1, 1.0, 80);
    spin->setObjectName(param_name);
    const auto existing = std::find_if(size_spinboxes.begin(), size_spinboxes.end(),
                                       [&](const auto &entry) { return entry.first == param_name; });
    // A name already in the list gets its pointer replaced, which keeps one entry per name and
    // leaves the order of the list unchanged.
    if (existing != size_spinboxes.end())
        existing->second = spin;
    else
        size_spinboxes.append({param_name, spin});
    layout->addRow(label, spin);
}

QDoubleSpinBox *ShapeInspectorWidgetPrivate::_create_coordinate_spinbox()
{
    return make_spinbox(this, -10000.0, 10000.0, 2, 0.1, 0.0, 80);
}

QDoubleSpinBox *ShapeInspectorWidgetPrivate::_create_angle_spinbox()
{
    return make_spinbox(this, -360.0, 360.0, 1, 1.0, 0.0, 80, QStringLiteral("°"));
}

QDoubleSpinBox *ShapeInspectorWidgetPrivate::_make_point_spinbox(double value)
{
    // A point loaded as 1.23456 shows 1.235 here. _rebuild_polyline_rows() remembers both numbers,
    // and _value_of() returns 1.23456 until the box shows something else.
    return make_spinbox(this, -100000.0, 100000.0, 3, 0.1, value, 70);
}

void ShapeInspectorWidgetPrivate::_update_fillet_edges_label()
{
    // The last argument is the text for an empty list, which stands for every edge and not for
    // none.
    fillet_edges_label->setText(
        index_list_text(_fillet_edge_indices, QStringLiteral("Edges: "), QStringLiteral("All edges")));
}

void ShapeInspectorWidgetPrivate::_update_corner_round_vertices_label()
{
    corner_round_vertices_label->setText(
        index_list_text(_corner_round_vertex_indices, QStringLiteral("Vertices: "), QStringLiteral("All vertices")));
}

void ShapeInspectorWidgetPrivate::_update_polyline_round_vertices_label()
{
    polyline_round_vertices_label->setText(
        index_list_text(_polyline_round_vertex_indices, QStringLiteral("Vertices: "), QStringLiteral("All vertices")));
}

// The handlers that emit a shape id test this first, which is what makes their dereference of the
// optional valid.
bool ShapeInspectorWidgetPrivate::_has_shape() const
{
    return _current_shape_id && !_current_shape_id->isEmpty();
}

void ShapeInspectorWidgetPrivate::_on_edit_fillet_edges()
{
    if (_has_shape())
        Q_EMIT q->fillet_edit_edges_requested(*_current_shape_id);
}

void ShapeInspectorWidgetPrivate::_on_edit_corner_round_vertices()
{
    if (_has_shape())
        Q_EMIT q->corner_round_edit_vertices_requested(*_current_shape_id);
}

void ShapeInspectorWidgetPrivate::_on_edit_polyline_round_vertices()
{
    if (_has_shape())
        Q_EMIT q->polyline_round_edit_vertices_requested(*_current_shape_id);
}

void ShapeInspectorWidgetPrivate::_on_edit_polyline_points()
{
    if (_has_shape())
        Q_EMIT q->polyline_edit_requested(*_current_shape_id);
}

bool ShapeInspectorWidgetPrivate::_update_color_button(const ormund::Color &color)
{
    // The style is worked out before the button is touched, so a colour that yields none leaves
    // the old swatch in place.
    const std::optional<QString> style = swatch_style_sheet(color);
    if (!style)
        return false;
    color_button->setStyleSheet(*style);
    return true;
}

void ShapeInspectorWidgetPrivate::_on_pick_color()
{
    QColor initial;
    if (_current_color) {
        const std::optional<int> r = color_channel(_current_color->r);
        const std::optional<int> g = color_channel(_current_color->g);
        const std::optional<int> b = color_channel(_current_color->b);
        // A single component without a channel value ends the pick before the dialog opens, and
        // the stored colour stays as it was.
        if (!r || !g || !b) {
            qCWarning(lcShapeInspector) << "The stored colour cannot be shown in the colour dialog";
            return;
        }
        initial.setRgb(*r, *g, *b);
    }
    // The dialog's nested event loop may see the inspector, or the window that owns the
    // dialog, destroyed.
    QPointer<ShapeInspectorWidget> guard(q);
    QPointer<QColorDialog> dialog = new QColorDialog(initial, q->window());
    dialog->setWindowTitle(QStringLiteral("Pick Shape Color"));
    dialog->setWindowModality(Qt::WindowModal);
    const int result = dialog->exec();
    // The dialog is gone if its parent window was destroyed during exec(); an invalid colour then
    // stands in and the test below rejects it. The colour has to be read before the dialog is
    // deleted.
    const QColor picked = dialog ? dialog->selectedColor() : QColor();
    delete dialog;
    // The guard is tested first because this object belongs to the widget and dies with it. No
    // member may be touched after exec() until the guard has been found set.
    if (!guard || result != QDialog::Accepted || !picked.isValid())
        return;
    const ormund::Color color{picked.redF(), picked.greenF(), picked.blueF()};
    // The colour is stored before the signal goes out, so a host that calls set_shape() from its
    // slot has the last word.
    _current_color = color;
    _update_color_button(color);
    if (_has_shape())
        Q_EMIT q->color_changed(*_current_shape_id, color);
}

ShapeInspectorWidget::ShapeInspectorWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<ShapeInspectorWidgetPrivate>(this))
{
    // The controls must exist before _set_enabled() runs, since it dereferences them.
    d->_setup_ui();
    d->_set_enabled(false);
}

// Defaulted here and not in the header, because the unique_ptr needs the complete private class to
// delete it.
ShapeInspectorWidget::~ShapeInspectorWidget() = default;

std::optional<QString> ShapeInspectorWidget::current_shape_id() const
{
    return d->_current_shape_id;
}

void ShapeInspectorWidget::set_fillet_edge_indices(const QList<int> &indices)
{
    // The new list reaches the host with the next committed edit of a fillet, when
    // _get_current_properties() writes it.
    d->_fillet_edge_indices = indices;
    d->_update_fillet_edges_label();
}

void ShapeInspectorWidget::set_corner_round_vertex_indices(const QList<int> &indices)
{
    d->_corner_round_vertex_indices = indices;
    d->_update_corner_round_vertices_label();
}

void ShapeInspectorWidget::set_polyline_round_vertex_indices(const QList<int> &indices)
{
    // Kept apart from the corner round's list although both are written under the key
    // "vertex_indices"; the shape type decides which of the two is used.
    d->_polyline_round_vertex_indices = indices;
    d->_update_polyline_round_vertices_label();
}

} // namespace tessaly
