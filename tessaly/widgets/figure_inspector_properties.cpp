// Filling the pages from a figure property dictionary and reading one back from them.

#include <tessaly/widgets/figure_inspector.h>
#include <tessaly/widgets/figure_inspector_p.h>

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
    // The flag is held by reference and must outlive the scope. The destructor lowers it without
    // restoring an earlier value, so with two scopes nested on one flag it would be down as soon
    // as the inner one ends.
    explicit LoadingScope(bool &flag)
        : _flag(flag)
    {
        _flag = true;
    }
    ~LoadingScope() { _flag = false; }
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
    const QTableWidgetItem *item = table->item(row, column);
    if (!item)
        return 0.0;
    return figure_inspector::parse_number_text(item->text());
}

} // namespace

// Expects values already converted from the same props, so no bad entry can stop the filling
// halfway. Only the widgets of values.form are written; those of the other forms keep what they
// showed.
void FigureInspectorWidgetPrivate::_load_properties(const QVariantMap &props,
                                                    const figure_inspector::FigureValues &values)
{
    // Kept for every form, NONE included, because _collect_properties takes plane_id from here and
    // not from a widget.
    _last_applied_properties = props;
    // setValue and setChecked emit their change signals before they return, so slots called
    // directly run while the flag is up. It falls again on every way out, an exception included.
    const LoadingScope loading(_loading);
    switch (values.form) {
    case FigureForm::RECTANGLE:
        // A QDoubleSpinBox clamps to its range and rounds to its decimals, so a value read back
        // later can differ from the one in props.
        spin_u->setValue(values.local_u);
        spin_v->setValue(values.local_v);
        spin_width->setValue(values.width);
        spin_height->setValue(values.height);
        chk_filled_rect->setChecked(values.filled);
        break;
    case FigureForm::CIRCLE:
        spin_cu->setValue(values.local_u);
        spin_cv->setValue(values.local_v);
        spin_radius->setValue(values.radius);
        chk_filled_circle->setChecked(values.filled);
        break;
    case FigureForm::LINE:
        set_point(spin_u1, spin_v1, values.p1);
        set_point(spin_u2, spin_v2, values.p2);
        break;
    case FigureForm::ARC:
        set_point(spin_arc_start_u, spin_arc_start_v, values.start);
        set_point(spin_arc_mid_u, spin_arc_mid_v, values.mid);
        set_point(spin_arc_end_u, spin_arc_end_v, values.end);
        break;
    case FigureForm::BOOLEAN:
        chk_remove_internal_edges->setChecked(values.remove_internal_edges);
        break;
    case FigureForm::POLYLINE: {
        {
            // Each setItem would otherwise emit the table's change signals while a row is half
            // filled. The model's own signals still pass, so the view repaints. setItem hands the
            // cell to the table, which deletes the one it replaces.
            const QSignalBlocker blocker(_poly_table);
            _poly_table->setRowCount(static_cast<int>(values.point_texts.size()));
            for (int row = 0; row < values.point_texts.size(); ++row) {
                const auto &[u_text, v_text] = values.point_texts.at(row);
                _poly_table->setItem(row, 0, figure_inspector::make_point_cell(u_text));
                _poly_table->setItem(row, 1, figure_inspector::make_point_cell(v_text));
            }
        }
        {
            const QSignalBlocker blocker(chk_closed);
            chk_closed->setChecked(values.closed);
        }
        // With toggled blocked above, no slot can follow the closed box, so the enabled state is
        // set here. A disabled box keeps its check: closed false with filled true shows a checked,
        // greyed box.
        chk_filled_poly->setEnabled(values.closed);
        chk_filled_poly->setChecked(values.filled);
        break;
    }
    case FigureForm::NONE:
        break;
    }
}

// Builds the dictionary under the keys that read_figure_values looks up. Apart from plane_id,
// nothing of the last applied dictionary is carried over, so other keys in it are dropped.
QVariantMap FigureInspectorWidgetPrivate::_collect_properties() const
{
    QVariantMap props;
    // An empty last dictionary adds no plane_id, while a filled one without that key adds it as an
    // empty text.
    if (_last_applied_properties && !_last_applied_properties->isEmpty())
        props.insert(QStringLiteral("plane_id"),
                     _last_applied_properties->value(QStringLiteral("plane_id"), QString()));

    switch (figure_inspector::form_of(_current_shape_type)) {
    case FigureForm::RECTANGLE:
        props.insert(QStringLiteral("local_u"), spin_u->value());
        props.insert(QStringLiteral("local_v"), spin_v->value());
        props.insert(QStringLiteral("width"), spin_width->value());
        props.insert(QStringLiteral("height"), spin_height->value());
        props.insert(QStringLiteral("filled"), chk_filled_rect->isChecked());
        break;
    case FigureForm::CIRCLE:
        props.insert(QStringLiteral("local_u"), spin_cu->value());
        props.insert(QStringLiteral("local_v"), spin_cv->value());
        props.insert(QStringLiteral("radius"), spin_radius->value());
        props.insert(QStringLiteral("filled"), chk_filled_circle->isChecked());
        break;
    case FigureForm::LINE:
        props.insert(QStringLiteral("p1"), point_of(spin_u1, spin_v1));
        props.insert(QStringLiteral("p2"), point_of(spin_u2, spin_v2));
        break;
    case FigureForm::ARC:
        props.insert(QStringLiteral("start"), point_of(spin_arc_start_u, spin_arc_start_v));
        props.insert(QStringLiteral("mid"), point_of(spin_arc_mid_u, spin_arc_mid_v));
        props.insert(QStringLiteral("end"), point_of(spin_arc_end_u, spin_arc_end_v));
        break;
    case FigureForm::BOOLEAN:
        props.insert(QStringLiteral("remove_internal_edges"), chk_remove_internal_edges->isChecked());
        break;
    case FigureForm::POLYLINE: {
        QList<QPointF> points;
        for (int row = 0; row < _poly_table->rowCount(); ++row) {
            const auto u = cell_number(_poly_table, row, 0);
            const auto v = cell_number(_poly_table, row, 1);
            // A row counts only if both cells are numbers. Rows (1, 2), (abc, 3) and (4, no item)
            // give the points (1, 2) and (4, 0), so the list can be shorter than the table.
            if (u && v)
                points.append({*u, *v});
        }
        props.insert(QStringLiteral("points_uv"), QVariant::fromValue(points));
        props.insert(QStringLiteral("closed"), chk_closed->isChecked());
        props.insert(QStringLiteral("filled"), chk_filled_poly->isChecked());
        break;
    }
    case FigureForm::NONE:
        break;
    }
    return props;
}

} // namespace tessaly
