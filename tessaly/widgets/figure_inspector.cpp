/*
 * Keeps a property form in step with one sketch figure and reports the user's edits to the host. A
 * load first converts the whole dictionary, then switches the page and fills the controls, so a
 * refused dictionary leaves the form as it was. In the other direction, a control's signal reaches
 * a slot that gathers the current page and emits it with the figure's id. Two pieces of shared
 * state steer this: the loading flag, which silences the slots during programmatic writes, and the
 * current id, without which nothing is emitted. The last loaded dictionary and the stored name are
 * what the revert calls go back to.
 */
#include <tessaly/widgets/figure_inspector.h>
#include <tessaly/widgets/figure_inspector_p.h>
#include <tessaly/widgets/property_form_p.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

// Stands outside the namespace to match the declaration in figure_inspector_p.h.
Q_LOGGING_CATEGORY(lcFigureInspector, "tessaly.widgets.figure_inspector")

namespace tessaly {

// The private object's constructor only stores the owner, so the controls are null until
// _setup_ui() has run. _set_enabled() dereferences them and has to come second.
FigureInspectorWidget::FigureInspectorWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<FigureInspectorWidgetPrivate>(this))
{
    d->_setup_ui();
    d->_set_enabled(false);
}

// Defaulted here, where the private class is complete; std::unique_ptr cannot delete the
// incomplete type the public header declares.
FigureInspectorWidget::~FigureInspectorWidget() = default;

FigureInspectorWidgetPrivate::FigureInspectorWidgetPrivate(FigureInspectorWidget *owner)
    : q(owner)
{
}

void FigureInspectorWidgetPrivate::_setup_ui()
{
    // Constructing the layout on q installs it, and widgets added to it become children of q,
    // which then deletes them.
    auto *main_layout = new QVBoxLayout(q);
    main_layout->setContentsMargins(0, 0, 0, 0);

    name_edit = inspector_form::add_header_and_name_row(main_layout, QStringLiteral("Sketch Properties"));
    QObject::connect(name_edit, &QLineEdit::editingFinished, q, [this] { _on_name_finished(); });

    // Added in the order of the PAGE_* indices.
    _stack = new QStackedWidget;
    _stack->addWidget(_make_page_rect());
    _stack->addWidget(_make_page_circle());
    _stack->addWidget(_make_page_line());
    _stack->addWidget(_make_page_arc());
    _stack->addWidget(_make_page_polyline());
    _stack->addWidget(_make_page_none());
    _stack->addWidget(_make_page_boolean());
    main_layout->addWidget(_stack);
}

void FigureInspectorWidget::set_shape(const QString &shape_id, std::optional<ormund::ShapeType> shape_type,
                                      const QString &name, const QVariantMap &properties)
{
    // Throws before anything changes when the page cannot show the dictionary.
    const figure_inspector::FigureValues values = figure_inspector::read_figure_values(shape_type, properties);

    // The id and the type go in before the load, because the slots and _collect_properties() read
    // them for the next edit.
    d->_current_shape_id = shape_id;
    d->_current_shape_type = shape_type;
    d->_current_shape_name = name;
    d->name_edit->setText(name);
    d->_configure_size_fields(shape_type);
    d->_load_properties(properties, values);
    d->_set_enabled(true);
}

void FigureInspectorWidget::clear()
{
    // The id goes first: disabling a field that has the focus can finish its edit, and the slots
    // then return because no figure is showing.
    d->_current_shape_id.reset();
    d->_current_shape_type.reset();
    d->_current_shape_name.clear();
    d->_last_applied_properties.reset();
    d->name_edit->clear();
    d->_stack->setCurrentIndex(FigureInspectorWidgetPrivate::PAGE_NONE);
    d->_set_enabled(false);
}

std::optional<QString> FigureInspectorWidget::current_shape_id() const
{
    return d->_current_shape_id;
}

void FigureInspectorWidget::revert_properties()
{
    if (!d->_last_applied_properties)
        return;
    // Copied out because _load_properties() assigns to the very member this would otherwise refer
    // to.
    const QVariantMap props = *d->_last_applied_properties;
    try {
        // The conversion is evaluated before the call, so when it throws no control has been
        // touched. Edits do not update the stored dictionary, so a revert also undoes edits that
        // were already emitted.
        d->_load_properties(props, figure_inspector::read_figure_values(d->_current_shape_type, props));
    } catch (const std::exception &error) {
        qCWarning(lcFigureInspector) << "Cannot revert the properties:" << error.what();
    }
}

void FigureInspectorWidget::revert_name()
{
    d->_loading = true;
    d->name_edit->setText(d->_current_shape_name);
    d->_loading = false;
}

// The page is chosen by the same form_of() that _collect_properties() uses, which keeps the
// visible controls and the collected keys in agreement.
void FigureInspectorWidgetPrivate::_configure_size_fields(std::optional<ormund::ShapeType> shape_type)
{
    using figure_inspector::FigureForm;
    // Stays in place for FigureForm::NONE, whose case sets nothing.
    int page = PAGE_NONE;
    switch (figure_inspector::form_of(shape_type)) {
    case FigureForm::RECTANGLE:
        page = PAGE_RECT;
        break;
    case FigureForm::CIRCLE:
        page = PAGE_CIRCLE;
        break;
    case FigureForm::LINE:
        page = PAGE_LINE;
        break;
    case FigureForm::ARC:
        page = PAGE_ARC;
        break;
    case FigureForm::POLYLINE:
        page = PAGE_POLYLINE;
        break;
    case FigureForm::BOOLEAN:
        page = PAGE_BOOLEAN;
        break;
    case FigureForm::NONE:
        break;
    }
    _stack->setCurrentIndex(page);
}

void FigureInspectorWidgetPrivate::_set_enabled(bool enabled)
{
    name_edit->setEnabled(enabled);
    _stack->setEnabled(enabled);
}

// An empty id counts as no figure. After set_shape() with an empty id the form is filled and
// enabled, yet edits emit nothing.
bool FigureInspectorWidgetPrivate::_is_showing_shape() const
{
    return _current_shape_id && !_current_shape_id->isEmpty();
}

void FigureInspectorWidgetPrivate::_on_value_changed()
{
    if (_loading || !_is_showing_shape())
        return;
    // Sends the complete page, whichever control changed, and does not compare it with the values
    // loaded before.
    Q_EMIT q->properties_changed(*_current_shape_id, _collect_properties());
}

void FigureInspectorWidgetPrivate::_on_name_finished()
{
    // editingFinished comes on Return and again when the field loses the focus. The second time
    // the name equals the stored one and nothing more is emitted.
    if (_loading || !_is_showing_shape())
        return;
    const QString name = name_edit->text().trimmed();
    if (name.isEmpty()) {
        q->revert_name();
        return;
    }
    if (name != _current_shape_name) {
        // Stored before the signal, so a slot that calls back into the form, for example through
        // revert_name(), already finds the new name.
        _current_shape_name = name;
        Q_EMIT q->name_changed(*_current_shape_id, name);
    }
}

void FigureInspectorWidget::on_shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &ms)
{
    if (!d->_current_shape_id || shape_id != *d->_current_shape_id)
        return;
    try {
        if (!ms || !ms->properties)
            throw std::invalid_argument("the record has no properties");
        // Checked before anything changes.
        const QVariantMap props = ms->properties->to_dict();
        // The kind comes from the record, not from the form, since an update may change it and
        // with it the page.
        const figure_inspector::FigureValues values = figure_inspector::read_figure_values(ms->shape_type, props);

        d->_current_shape_type = ms->shape_type;
        d->_configure_size_fields(ms->shape_type);
        d->_loading = true;
        d->name_edit->setText(ms->name);
        d->_current_shape_name = ms->name;
        // Lowered here because _load_properties() raises and lowers the flag itself.
        d->_loading = false;
        d->_load_properties(props, values);
    } catch (const std::exception &error) {
        // The two-argument arg() fills both places in one pass, so an id that contains "%2" is
        // printed as it is.
        qCWarning(lcFigureInspector).noquote()
            << QStringLiteral("Cannot show the update of %1: %2").arg(shape_id, QString::fromUtf8(error.what()));
    }
}

void FigureInspectorWidget::on_shape_removed(const QString &shape_id)
{
    if (d->_current_shape_id && shape_id == *d->_current_shape_id)
        clear();
}

void FigureInspectorWidget::on_all_cleared()
{
    clear();
}

QLineEdit *FigureInspectorWidget::name_edit() const
{
    return d->name_edit;
}
QGroupBox *FigureInspectorWidget::position_group() const
{
    return d->position_group;
}
QDoubleSpinBox *FigureInspectorWidget::spin_u() const
{
    return d->spin_u;
}
QDoubleSpinBox *FigureInspectorWidget::spin_v() const
{
    return d->spin_v;
}
// Belongs to the rectangle page only; the circle page builds a size box of its own that has no
// accessor.
QGroupBox *FigureInspectorWidget::size_group() const
{
    return d->size_group;
}
QDoubleSpinBox *FigureInspectorWidget::spin_width() const
{
    return d->spin_width;
}
QDoubleSpinBox *FigureInspectorWidget::spin_height() const
{
    return d->spin_height;
}
QCheckBox *FigureInspectorWidget::chk_filled_rect() const
{
    return d->chk_filled_rect;
}
QCheckBox *FigureInspectorWidget::chk_filled() const
{
    return d->chk_filled_rect;
}
QDoubleSpinBox *FigureInspectorWidget::spin_cu() const
{
    return d->spin_cu;
}
QDoubleSpinBox *FigureInspectorWidget::spin_cv() const
{
    return d->spin_cv;
}
QDoubleSpinBox *FigureInspectorWidget::spin_radius() const
{
    return d->spin_radius;
}
QCheckBox *FigureInspectorWidget::chk_filled_circle() const
{
    return d->chk_filled_circle;
}
QDoubleSpinBox *FigureInspectorWidget::spin_u1() const
{
    return d->spin_u1;
}
QDoubleSpinBox *FigureInspectorWidget::spin_v1() const
{
    return d->spin_v1;
}
QDoubleSpinBox *FigureInspectorWidget::spin_u2() const
{
    return d->spin_u2;
}
QDoubleSpinBox *FigureInspectorWidget::spin_v2() const
{
    return d->spin_v2;
}
QDoubleSpinBox *FigureInspectorWidget::spin_arc_start_u() const
{
    return d->spin_arc_start_u;
}
QDoubleSpinBox *FigureInspectorWidget::spin_arc_start_v() const
{
    return d->spin_arc_start_v;
}
QDoubleSpinBox *FigureInspectorWidget::spin_arc_mid_u() const
{
    return d->spin_arc_mid_u;
}
QDoubleSpinBox *FigureInspectorWidget::spin_arc_mid_v() const
{
    return d->spin_arc_mid_v;
}
QDoubleSpinBox *FigureInspectorWidget::spin_arc_end_u() const
{
    return d->spin_arc_end_u;
}
QDoubleSpinBox *FigureInspectorWidget::spin_arc_end_v() const
{
    return d->spin_arc_end_v;
}
QCheckBox *FigureInspectorWidget::chk_closed() const
{
    return d->chk_closed;
}
QCheckBox *FigureInspectorWidget::chk_filled_poly() const
{
    return d->chk_filled_poly;
}
QCheckBox *FigureInspectorWidget::chk_remove_internal_edges() const
{
    return d->chk_remove_internal_edges;
}

} // namespace tessaly
