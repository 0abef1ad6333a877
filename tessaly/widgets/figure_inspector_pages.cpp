// The pages of the figure inspector, its spin-box factories and the point-table slots.

#include <tessaly/widgets/figure_inspector.h>
#include <tessaly/widgets/figure_inspector_p.h>
#include <tessaly/widgets/property_form_p.h>

#include <tessaly/resources/glyph_source.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace tessaly {
namespace {

// Coordinates run from -100000 to 100000. Sizes share the upper bound but start at MIN_SIZE, so no
// width, height or radius can be set to zero or below.
constexpr double COORD_RANGE = 100000.0;
constexpr double MIN_SIZE = 0.01;
// Applies to spin boxes only: 1.23456 becomes 1.235 there, while a point cell keeps the text as
// typed and is collected as 1.23456.
constexpr int SPIN_DECIMALS = 3;
constexpr int WIDE_SPIN_WIDTH = 90;
constexpr int COMPACT_SPIN_WIDTH = 70;
// Limits removal by the user, not loading: a dictionary with fewer points still gives a shorter
// table, on which the remove button then does nothing.
constexpr int MIN_POLY_ROWS = 2;
constexpr int ROW_BUTTON_WIDTH = 36;
// Has to parse as a finite number, because _on_poly_table_changed() puts it in place of a refused
// text and relies on the second pass accepting it.
const char *const NEW_POINT_TEXT = "0.000";

// A page: a parentless widget with a vertical layout and the given margins.
QVBoxLayout *make_page_layout(QWidget *page, int top_margin)
{
    // Installs itself on the page, which has no parent until the stack takes it over.
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(5, top_margin, 5, 5);
    return layout;
}

QFormLayout *make_form()
{
    auto *form = new QFormLayout;
    // Only fields with an expanding size policy take up spare width; the others stay at their size
    // hint.
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    return form;
}

// "X:" box, gap, "Y:" box in one horizontal layout; the position rows also end in a stretch.
void add_xy_pair(QHBoxLayout *layout, QDoubleSpinBox *spin_x, QDoubleSpinBox *spin_y, int gap)
{
    inspector_form::add_axis_fields(layout, {{QStringLiteral("X:"), spin_x}, {QStringLiteral("Y:"), spin_y}}, gap);
}

/// The point table, never narrower than its columns at their natural width beside the row
/// numbers and a vertical scroll bar: the stretched last column does not shrink below its
/// natural width, and a narrower table would scroll sideways to show it.
class PointTable final : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;

    // Raises only the width of the base hint, so a larger base width and the base height are kept.
    QSize minimumSizeHint() const override
    {
        QSize least = QTableWidget::minimumSizeHint();
        least.setWidth(std::max(least.width(), _columns_width()));
        return least;
    }

protected:
    // Runs whenever the table lays out its headers and scroll bars, which makes it the place to
    // notice a changed row-number width, as when a tenth row brings a second digit.
    void updateGeometries() override
    {
        QTableWidget::updateGeometries();
        // The row numbers widen with the count of rows.
        const int width = _columns_width();
        // updateGeometry() makes the parent layout ask for the hint again, which can resize the
        // table and lead back here. Comparing with the last width ends that cycle.
        if (width != _least_width) {
            _least_width = width;
            updateGeometry();
        }
    }

private:
    int _columns_width() const
    {
        // The scroll bar is counted even while it is not shown, so its appearance does not squeeze
        // the columns. With a frame of 1, a bar of 16, two columns of 100 and row numbers of 24
        // the sum is 2 + 16 + 200 + 24 = 242.
        int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width()
            + columnCount() * horizontalHeader()->defaultSectionSize();
        // isHidden() asks whether the header itself was hidden. isVisible() would also be false
        // while the page is not on screen and would leave the row numbers out.
        if (!verticalHeader()->isHidden())
            width += verticalHeader()->sizeHint().width();
        return width;
    }

    // Zero differs from any real width, so the first pass always announces one.
    int _least_width = 0;
};

QGroupBox *make_position_group(const QString &title, QDoubleSpinBox *spin_x, QDoubleSpinBox *spin_y)
{
    auto *group = new QGroupBox(title);
    auto *row = new QHBoxLayout(group);
    row->setSpacing(5);
    add_xy_pair(row, spin_x, spin_y, 10);
    // Takes the spare width, which keeps both boxes together at the left.
    row->addStretch();
    return group;
}

} // namespace

// All spin boxes of the pages come from here and so report in the same way.
QDoubleSpinBox *FigureInspectorWidgetPrivate::_make_spin(double minimum, double maximum, int minimum_width)
{
    QDoubleSpinBox *spin = inspector_form::make_spin(minimum, maximum, SPIN_DECIMALS, 1.0, minimum_width);
    // editingFinished, unlike valueChanged, is not raised by setValue() or by each typed digit. An
    // arrow click is therefore reported only once the edit ends with Return or the loss of focus.
    QObject::connect(spin, &QDoubleSpinBox::editingFinished, q, [this] { _on_value_changed(); });
    return spin;
}

QDoubleSpinBox *FigureInspectorWidgetPrivate::_make_coord_spin()
{
    return _make_spin(-COORD_RANGE, COORD_RANGE, WIDE_SPIN_WIDTH);
}

// Same range as _make_coord_spin() but narrower, since these pairs share a form row with a label.
QDoubleSpinBox *FigureInspectorWidgetPrivate::_make_compact_spin()
{
    return _make_spin(-COORD_RANGE, COORD_RANGE, COMPACT_SPIN_WIDTH);
}

QDoubleSpinBox *FigureInspectorWidgetPrivate::_make_size_spin()
{
    return _make_spin(MIN_SIZE, COORD_RANGE, WIDE_SPIN_WIDTH);
}

// The row widget is returned without a parent, and the caller's form layout adopts it. The struct
// is only a carrier: callers copy the two box pointers into members, which the load and collect
// steps use.
FigureInspectorWidgetPrivate::UvRow FigureInspectorWidgetPrivate::_make_uv_row()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QDoubleSpinBox *spin_x = _make_compact_spin();
    QDoubleSpinBox *spin_y = _make_compact_spin();
    add_xy_pair(layout, spin_x, spin_y, 8);
    return {row, spin_x, spin_y};
}

QWidget *FigureInspectorWidgetPrivate::_make_page_rect()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = make_page_layout(page, 0);

    spin_u = _make_coord_spin();
    spin_v = _make_coord_spin();
    position_group = make_position_group(QStringLiteral("Position on Plane"), spin_u, spin_v);
    layout->addWidget(position_group);

    size_group = new QGroupBox(QStringLiteral("Size"));
    QFormLayout *form = make_form();
    spin_width = _make_size_spin();
    spin_height = _make_size_spin();
    chk_filled_rect = new QCheckBox(QStringLiteral("Filled"));
    // stateChanged also fires when a load flips the box; _on_value_changed() filters that out
    // through the loading flag.
    QObject::connect(chk_filled_rect, &QCheckBox::stateChanged, q, [this] { _on_value_changed(); });
    form->addRow(QStringLiteral("Width:"), spin_width);
    form->addRow(QStringLiteral("Height:"), spin_height);
    form->addRow(QStringLiteral("Style:"), chk_filled_rect);
    size_group->setLayout(form);
    layout->addWidget(size_group);

    layout->addStretch();
    return page;
}

QWidget *FigureInspectorWidgetPrivate::_make_page_circle()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = make_page_layout(page, 0);

    spin_cu = _make_coord_spin();
    spin_cv = _make_coord_spin();
    layout->addWidget(make_position_group(QStringLiteral("Center on Plane"), spin_cu, spin_cv));

    // This local name hides the member of the same name, which must keep pointing at the rectangle
    // page's box for size_group() to return.
    auto *size_group = new QGroupBox(QStringLiteral("Size"));
    QFormLayout *form = make_form();
    spin_radius = _make_size_spin();
    chk_filled_circle = new QCheckBox(QStringLiteral("Filled"));
    QObject::connect(chk_filled_circle, &QCheckBox::stateChanged, q, [this] { _on_value_changed(); });
    form->addRow(QStringLiteral("Radius:"), spin_radius);
    form->addRow(QStringLiteral("Style:"), chk_filled_circle);
    size_group->setLayout(form);
    layout->addWidget(size_group);

    layout->addStretch();
    return page;
}

QWidget *FigureInspectorWidgetPrivate::_make_page_line()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = make_page_layout(page, 0);

    auto *group = new QGroupBox(QStringLiteral("Line Endpoints"));
    QFormLayout *form = make_form();
    const UvRow start = _make_uv_row();
    const UvRow end = _make_uv_row();
    // X boxes hold u and Y boxes hold v. Swapping a pair here would exchange the coordinates both
    // in loading and in collecting.
    spin_u1 = start.spin_x;
    spin_v1 = start.spin_y;
    spin_u2 = end.spin_x;
    spin_v2 = end.spin_y;
    form->addRow(QStringLiteral("Start:"), start.row);
    form->addRow(QStringLiteral("End:"), end.row);
    group->setLayout(form);
    layout->addWidget(group);

    layout->addStretch();
    return page;
}

QWidget *FigureInspectorWidgetPrivate::_make_page_arc()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = make_page_layout(page, 0);

    auto *group = new QGroupBox(QStringLiteral("Arc Points (Start \u2192 Mid \u2192 End)"));
    QFormLayout *form = make_form();
    // Each row is assigned to its members right after it is made; the order on screen comes from
    // the addRow() calls below.
    const UvRow start = _make_uv_row();
    spin_arc_start_u = start.spin_x;
    spin_arc_start_v = start.spin_y;
    const UvRow mid = _make_uv_row();
    spin_arc_mid_u = mid.spin_x;
    spin_arc_mid_v = mid.spin_y;
    const UvRow end = _make_uv_row();
    spin_arc_end_u = end.spin_x;
    spin_arc_end_v = end.spin_y;
    form->addRow(QStringLiteral("Start:"), start.row);
    form->addRow(QStringLiteral("Mid:"), mid.row);
    form->addRow(QStringLiteral("End:"), end.row);
    group->setLayout(form);
    layout->addWidget(group);

    layout->addStretch();
    return page;
}

QWidget *FigureInspectorWidgetPrivate::_make_page_polyline()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = make_page_layout(page, 0);

    auto *group = new QGroupBox(QStringLiteral("Polyline Points"));
    auto *group_layout = new QVBoxLayout;

    // Starts without rows, as loading sets the count. Column 0 is u and column 1 is v, and both
    // the load and the collect step address them by these numbers.
    _poly_table = new PointTable(0, 2);
    _poly_table->setHorizontalHeaderLabels({QStringLiteral("X (U)"), QStringLiteral("Y (V)")});
    _poly_table->horizontalHeader()->setStretchLastSection(true);
    _poly_table->setMinimumHeight(120);
    // itemChanged reports any change of an item's data, not just typing, so code that writes cells
    // has to block the table's signals or expect this slot to run.
    QObject::connect(_poly_table, &QTableWidget::itemChanged, q,
                     [this](QTableWidgetItem *item) { _on_poly_table_changed(item); });
    group_layout->addWidget(_poly_table);

    auto *buttons = new QHBoxLayout;
    _btn_add_row = new QPushButton(get_icon(QStringLiteral("plus")), QString());
    _btn_add_row->setFixedWidth(ROW_BUTTON_WIDTH);
    _btn_add_row->setToolTip(QStringLiteral("Add point row"));
    QObject::connect(_btn_add_row, &QPushButton::clicked, q, [this] { _on_poly_add_row(); });
    buttons->addWidget(_btn_add_row);
    _btn_remove_row = new QPushButton(get_icon(QStringLiteral("minus")), QString());
    _btn_remove_row->setFixedWidth(ROW_BUTTON_WIDTH);
    _btn_remove_row->setToolTip(QStringLiteral("Remove selected row (min 2)"));
    QObject::connect(_btn_remove_row, &QPushButton::clicked, q, [this] { _on_poly_remove_row(); });
    buttons->addWidget(_btn_remove_row);
    buttons->addStretch();
    group_layout->addLayout(buttons);

    chk_closed = new QCheckBox(QStringLiteral("Closed"));
    // Goes to a slot of its own, because the fill box must be adjusted before the dictionary is
    // collected.
    QObject::connect(chk_closed, &QCheckBox::stateChanged, q, [this](int state) { _on_closed_changed(state); });
    group_layout->addWidget(chk_closed);

    chk_filled_poly = new QCheckBox(QStringLiteral("Fill surface"));
    // Matches the unchecked "Closed" box above; from then on a load or _on_closed_changed()
    // decides.
    chk_filled_poly->setEnabled(false);
    QObject::connect(chk_filled_poly, &QCheckBox::stateChanged, q, [this] { _on_value_changed(); });
    group_layout->addWidget(chk_filled_poly);

    group->setLayout(group_layout);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

// Also shown for a figure whose kind has no page, because _configure_size_fields() falls back to
// it. It has no controls, and its label is never rewritten.
QWidget *FigureInspectorWidgetPrivate::_make_page_none()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = make_page_layout(page, 5);
    layout->addWidget(new QLabel(QStringLiteral("No shape selected")));
    layout->addStretch();
    return page;
}

// Holds the one control read for FigureForm::BOOLEAN. It is added to the stack after the empty
// page, which gives it index 6.
QWidget *FigureInspectorWidgetPrivate::_make_page_boolean()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = make_page_layout(page, 0);

    auto *group = new QGroupBox(QStringLiteral("Boolean Options"));
    auto *group_layout = new QVBoxLayout;
    chk_remove_internal_edges = new QCheckBox(QStringLiteral("Remove internal edges/faces"));
    QObject::connect(chk_remove_internal_edges, &QCheckBox::stateChanged, q, [this] { _on_value_changed(); });
    group_layout->addWidget(chk_remove_internal_edges);
    group->setLayout(group_layout);
    layout->addWidget(group);

    layout->addStretch();
    return page;
}

// Sorts an edited cell into three cases. "1.5" is kept, remembered and emitted. "abc" is replaced
// by "0.000", and the nested call for that change remembers and emits it. "inf" parses but is not
// finite, so the former text returns and nothing is emitted.
void FigureInspectorWidgetPrivate::_on_poly_table_changed(QTableWidgetItem *item)
{
    if (_loading || !_is_showing_shape())
        return;
    const auto value = figure_inspector::parse_number_text(item->text());
    if (!value) {
        // The reset comes back here as a change of its own, which emits.
        item->setText(QLatin1String(NEW_POINT_TEXT));
        // The nested call has already done the work; going on would emit a second time.
        return;
    }
    {
        // Both writes below change the item's data and would call this slot again. The block ends
        // before the emission.
        const QSignalBlocker blocker(_poly_table);
        if (!std::isfinite(*value)) {
            // A non-finite vertex cannot be built: the cell gets its last accepted text back.
            // A cell the user made in place of a missing item counted as 0.0 before.
            const QVariant previous = item->data(figure_inspector::PREVIOUS_TEXT_ROLE);
            item->setText(previous.isValid() ? previous.toString() : QLatin1String(NEW_POINT_TEXT));
            return;
        }
        // Keeps the text rather than the number, so a later restore shows it just as the user
        // wrote it.
        item->setData(figure_inspector::PREVIOUS_TEXT_ROLE, item->text());
    }
    Q_EMIT q->properties_changed(*_current_shape_id, _collect_properties());
}

// Appends at the end, whatever is selected.
void FigureInspectorWidgetPrivate::_on_poly_add_row()
{
    if (!_is_showing_shape())
        return;
    {
        // Filling two cells would raise two changes, the first with the second cell still missing.
        // Blocked, the new row gives one emission below.
        const QSignalBlocker blocker(_poly_table);
        const int row = _poly_table->rowCount();
        // The row has to exist first, since setItem() ignores positions outside the table.
        _poly_table->insertRow(row);
        _poly_table->setItem(row, 0, figure_inspector::make_point_cell(QLatin1String(NEW_POINT_TEXT)));
        _poly_table->setItem(row, 1, figure_inspector::make_point_cell(QLatin1String(NEW_POINT_TEXT)));
    }
    _on_value_changed();
}

void FigureInspectorWidgetPrivate::_on_poly_remove_row()
{
    if (!_is_showing_shape() || _poly_table->rowCount() <= MIN_POLY_ROWS)
        return;
    // Descending order keeps the remaining indices valid. With rows 1 and 3 selected, 3 goes first
    // and 1 is still in place; the other way round, removing 1 would move row 3 to index 2. The
    // set also merges two selected cells of one row.
    std::set<int, std::greater<int>> rows;
    // Lists only cells that have an item, so a selection of nothing but missing items counts as
    // none and the last row is taken.
    const QList<QTableWidgetItem *> selected = _poly_table->selectedItems();
    for (const QTableWidgetItem *item : selected)
        rows.insert(item->row());
    if (rows.empty())
        rows.insert(_poly_table->rowCount() - 1);
    {
        const QSignalBlocker blocker(_poly_table);
        for (int row : rows) {
            // Checked anew for each row: with all four rows of a table selected, 3 and 2 go, and 0
            // and 1 stay.
            if (_poly_table->rowCount() > MIN_POLY_ROWS)
                _poly_table->removeRow(row);
        }
    }
    _on_value_changed();
}

// An open polyline cannot be filled, so opening it also clears the fill box. Closing it again only
// enables that box and does not bring the old tick back.
void FigureInspectorWidgetPrivate::_on_closed_changed(int state)
{
    if (_loading)
        return;
    const bool closed = state != 0;
    chk_filled_poly->setEnabled(closed);
    if (!closed) {
        // Unticking would otherwise emit through the fill box's own connection. Held back, the
        // user's single click gives one dictionary, with both flags already false.
        const QSignalBlocker blocker(chk_filled_poly);
        chk_filled_poly->setChecked(false);
    }
    _on_value_changed();
}

} // namespace tessaly
