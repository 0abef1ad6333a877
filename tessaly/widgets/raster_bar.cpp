/*
 * Shows the grid controls and keeps no copy of their state: the getters read the check boxes and
 * the spin box, and the setters write to them. A user's edit and a setter call therefore take the
 * same path, from the control's change signal through a private handler to the bar's public
 * signal. Qt emits those change signals only when the state or value really differs, which keeps a
 * repeated setter call silent.
 */
#include <tessaly/widgets/raster_bar.h>

#include <tessaly/widgets/number_field_p.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace tessaly {

RasterBar::RasterBar(QWidget *parent)
    : QWidget(parent)
{
    _setup_ui();
}

void RasterBar::_setup_ui()
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(6);

    _show_grid_cb = new QCheckBox(QStringLiteral("Grid"), this);
    _show_grid_cb->setChecked(false);
    connect(_show_grid_cb, &QCheckBox::toggled, this, &RasterBar::_on_show_grid_toggled);
    layout->addWidget(_show_grid_cb);

    _snap_cb = new QCheckBox(QStringLiteral("Snap"), this);
    _snap_cb->setChecked(false);
    connect(_snap_cb, &QCheckBox::toggled, this, &RasterBar::_on_snap_toggled);
    layout->addWidget(_snap_cb);

    layout->addWidget(new QLabel(QStringLiteral("Spacing:"), this));

    _spacing_spin = new number_field::DoubleSpinBox(this);
    _spacing_spin->setMinimum(MIN_SPACING);
    _spacing_spin->setMaximum(MAX_SPACING);
    _spacing_spin->setSingleStep(STEP_SPACING);
    _spacing_spin->setDecimals(1);
    _spacing_spin->setValue(DEFAULT_SPACING);
    _spacing_spin->setSuffix(QStringLiteral(" u"));
    _spacing_spin->setFixedWidth(72);
    // Connected after the range and the default are in place, so the value changes made during
    // setup do not reach the handler.
    connect(_spacing_spin, &QDoubleSpinBox::valueChanged, this, &RasterBar::_on_spacing_changed);
    layout->addWidget(_spacing_spin);
}

void RasterBar::_on_show_grid_toggled(bool checked)
{
    Q_EMIT show_grid_changed(checked);
}

void RasterBar::_on_snap_toggled(bool checked)
{
    Q_EMIT snap_to_grid_changed(checked);
}

void RasterBar::_on_spacing_changed(double value)
{
    Q_EMIT grid_spacing_changed(value);
}

void RasterBar::set_show_grid(bool show)
{
    _show_grid_cb->setChecked(show);
}

void RasterBar::set_snap_to_grid(bool snap)
{
    _snap_cb->setChecked(snap);
}

void RasterBar::set_spacing(double spacing)
{
    // QDoubleSpinBox would turn a NaN into its maximum.
    if (std::isnan(spacing)) {
        return;
    }
    // The box may hold another number than the one passed: 2.34 is held as 2.3 and 250.0 as 100.0,
    // and get_spacing() returns the held one.
    _spacing_spin->setValue(spacing);
}

bool RasterBar::is_show_grid() const
{
    return _show_grid_cb->isChecked();
}

bool RasterBar::is_snap_to_grid() const
{
    return _snap_cb->isChecked();
}

double RasterBar::get_spacing() const
{
    return _spacing_spin->value();
}

} // namespace tessaly
