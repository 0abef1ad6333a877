// Filling the pages from a figure property dictionary and reading one back from them.

#include <tessaly/widgets/figure_form.h>
#include <tessaly/widgets/figure_form_p.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QTableWidget>

namespace tessaly {

using figure_inspector::FigureForm;

namespace {

// Raises a loading flag for the life of the scope.
class LoadingScope
{
public:
    // Holds a reference, so the flag must outlive the scope. The slots behind the controls return
    // early while it is up.
    explicit LoadingScope(bool &flag)
        : _flag(flag)
    {
        _flag = true;
    }
    // Lowers the flag on every way out of the block, exceptions included. It writes false rather
    // than an earlier value, so a scope opened inside another would also end the outer one's
    // loading.
    ~LoadingScope() { _flag = false; }
    // A copy would lower the flag at its own end while the first scope was still loading.
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;

private:
    bool &_flag;
};

void set_point(QDoubleSpinBox *spin_u, QDoubleSpinBox *spin_v, const QPointF &point)
{
    spin_u->setValue(point.x());
    spin_v->setValue(point.y());
}

QPointF point_of(const QDoubleSpinBox *spin_u, const QDoubleSpinBox *spin_v)
{
    return {spin_u->value(), spin_v->value()};
}

// A cell's number: 0.0 for a cell without an item, none for a text that is no number.
std::optional<double> cell_number(const QTableWidget *table, int row, int column)
{
    // item() gives null for a cell that was never filled. That is not the same as an item with an
    // empty text, which goes to the parser and yields none.
    const QTableWidgetItem *item = table->item(row, column);
    if (!item)
        return 0.0;
    return figure_inspector::parse_number_text(item->text());
}

} // namespace

// Expects values to be read from the same props, for the kind whose page is current. Only that
// form's controls are written; those of the other pages keep their old contents.
void FigureInspectorWidget::_load_properties(const QVariantMap &props, const figure_inspector::FigureValues &values)
{
    // Stored as received, before any spin box rounds or clamps a number, so a revert starts again
    // from the loaded values.
    d->_last_applied_properties = props;
    // setChecked() raises stateChanged when a box flips. Without the flag the connected slots
    // would emit a dictionary that is only partly loaded.
    const LoadingScope loading(d->_loading);
    switch (values.form) {
    case FigureForm::RECTANGLE:
        d->spin_u->setValue(values.local_u);
        d->spin_v->setValue(values.local_v);
        // setValue() clamps to the range of the box. The size boxes start at 0.01, so a width of
        // 0.004 is shown, and later collected, as 0.01.
        d->spin_width->setValue(values.width);
        d->spin_height->setValue(values.height);
        d->chk_filled_rect->setChecked(values.filled);
        break;
    case FigureForm::CIRCLE:
        d->spin_cu->setValue(values.local_u);
        d->spin_cv->setValue(values.local_v);
        d->spin_radius->setValue(values.radius);
        d->chk_filled_circle->setChecked(values.filled);
        break;
    case FigureForm::LINE:
        set_point(d->spin_u1, d->spin_v1, values.p1);
        set_point(d->spin_u2, d->spin_v2, values.p2);
        break;
    case FigureForm::ARC:
        set_point(d->spin_arc_start_u, d->spin_arc_start_v, values.start);
        set_point(d->spin_arc_mid_u, d->spin_arc_mid_v, values.mid);
        set_point(d->spin_arc_end_u, d->spin_arc_end_v, values.end);
        break;
    case FigureForm::BOOLEAN:
        d->chk_remove_internal_edges->setChecked(values.remove_internal_edges);
        break;
    case FigureForm::POLYLINE: {
        {
            // Each setItem() would otherwise raise itemChanged while the table is half filled.
            const QSignalBlocker blocker(d->_poly_table);
            d->_poly_table->setRowCount(static_cast<int>(values.point_texts.size()));
            for (int row = 0; row < values.point_texts.size(); ++row) {
                const auto &[u_text, v_text] = values.point_texts.at(row);
                d->_poly_table->setItem(row, 0, figure_inspector::make_point_cell(u_text));
                d->_poly_table->setItem(row, 1, figure_inspector::make_point_cell(v_text));
            }
        }
        {
            // With the signal held back _on_closed_changed() does not run, so the enabled state of
            // the fill box is set directly below.
            const QSignalBlocker blocker(d->chk_closed);
            d->chk_closed->setChecked(values.closed);
        }
        d->chk_filled_poly->setEnabled(values.closed);
        d->chk_filled_poly->setChecked(values.filled);
        break;
    }
    case FigureForm::NONE:
        break;
    }
}

// Picks the controls by _current_shape_type, not by the visible page, so the type and the stack
// page must change together.
QVariantMap FigureInspectorWidget::_collect_properties() const
{
    QVariantMap props;
    // No page has a control for plane_id, so it is carried over from the stored dictionary.
    if (d->_last_applied_properties && !d->_last_applied_properties->isEmpty())
        props.insert(QStringLiteral("plane_id"),
                     d->_last_applied_properties->value(QStringLiteral("plane_id"), QString()));

    switch (figure_inspector::form_of(d->_current_shape_type)) {
    case FigureForm::RECTANGLE:
        props.insert(QStringLiteral("local_u"), d->spin_u->value());
        props.insert(QStringLiteral("local_v"), d->spin_v->value());
        props.insert(QStringLiteral("width"), d->spin_width->value());
        props.insert(QStringLiteral("height"), d->spin_height->value());
        props.insert(QStringLiteral("filled"), d->chk_filled_rect->isChecked());
        break;
    case FigureForm::CIRCLE:
        props.insert(QStringLiteral("local_u"), d->spin_cu->value());
        props.insert(QStringLiteral("local_v"), d->spin_cv->value());
        props.insert(QStringLiteral("radius"), d->spin_radius->value());
        props.insert(QStringLiteral("filled"), d->chk_filled_circle->isChecked());
        break;
    case FigureForm::LINE:
        props.insert(QStringLiteral("p1"), point_of(d->spin_u1, d->spin_v1));
        props.insert(QStringLiteral("p2"), point_of(d->spin_u2, d->spin_v2));
        break;
    case FigureForm::ARC:
        props.insert(QStringLiteral("start"), point_of(d->spin_arc_start_u, d->spin_arc_start_v));
        props.insert(QStringLiteral("mid"), point_of(d->spin_arc_mid_u, d->spin_arc_mid_v));
        props.insert(QStringLiteral("end"), point_of(d->spin_arc_end_u, d->spin_arc_end_v));
        break;
    case FigureForm::BOOLEAN:
        props.insert(QStringLiteral("remove_internal_edges"), d->chk_remove_internal_edges->isChecked());
        break;
    case FigureForm::POLYLINE: {
        QList<QPointF> points;
        for (int row = 0; row < d->_poly_table->rowCount(); ++row) {
            const auto u = cell_number(d->_poly_table, row, 0);
            const auto v = cell_number(d->_poly_table, row, 1);
            // Tests that both cells parsed, not that the numbers differ from zero: "0" and "2"
            // give the point (0, 2), while "abc" beside "2" drops the whole row. The list can thus
            // be shorter than the table.
            if (u && v)
                points.append({*u, *v});
        }
        // QVariant has no constructor for a list of points, so the list is wrapped as its own type
        // and is read back with value<QList<QPointF>>().
        props.insert(QStringLiteral("points_uv"), QVariant::fromValue(points));
        props.insert(QStringLiteral("closed"), d->chk_closed->isChecked());
        props.insert(QStringLiteral("filled"), d->chk_filled_poly->isChecked());
        break;
    }
    case FigureForm::NONE:
        break;
    }
    return props;
}

} // namespace tessaly
