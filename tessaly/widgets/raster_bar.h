#pragma once

#include <tessaly/widgets/raster_bar_export.h>

#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;

namespace tessaly {

/**
 * Toolbar for the sketch canvas's grid: whether it is shown, whether points snap to it,
 * and its spacing in model units.
 *
 * Starts with the grid hidden, snap off and a spacing of 10.0, without announcing it.
 * Every change of a control, by the user or by a setter, emits the matching signal once;
 * a setter that leaves its control unchanged emits nothing. A spacing typed with a group
 * separator ("1,5" in the C locale) is refused: the edit ends on the spacing held before it.
 */
class RASTER_BAR_EXPORT RasterBar : public QWidget
{
    Q_OBJECT

public:
    /// Builds the bar: "Grid" and "Snap" check boxes, then the "Spacing:" box, left to right.
    explicit RasterBar(QWidget *parent = nullptr);

    /// Checks or unchecks the "Grid" box; emits show_grid_changed() when its state changed.
    void set_show_grid(bool show);

    /// Checks or unchecks the "Snap" box; emits snap_to_grid_changed() when its state changed.
    void set_snap_to_grid(bool snap);

    /**
     * Sets the spacing box to @p spacing, rounded to one decimal and bounded to 0.1..100.0
     * by the box; emits grid_spacing_changed() when its value changed.
     *
     * A NaN is ignored: the spacing stays as it is and nothing is emitted.
     */
    void set_spacing(double spacing);

    /// Whether the "Grid" box is checked.
    bool is_show_grid() const;

    /// Whether the "Snap" box is checked.
    bool is_snap_to_grid() const;

    /// The spacing box's value.
    double get_spacing() const;

Q_SIGNALS:
    /// The "Grid" box changed to @p show.
    void show_grid_changed(bool show);
    /// The "Snap" box changed to @p snap.
    void snap_to_grid_changed(bool snap);
    /// The spacing changed to @p spacing (one decimal, 0.1 to 100.0).
    void grid_spacing_changed(double spacing);

private:
    static constexpr double DEFAULT_SPACING = 10.0;
    static constexpr double MIN_SPACING = 0.1;
    static constexpr double MAX_SPACING = 100.0;
    static constexpr double STEP_SPACING = 1.0;

    void _setup_ui();
    void _on_show_grid_toggled(bool checked);
    void _on_snap_toggled(bool checked);
    void _on_spacing_changed(double value);

    QCheckBox *_show_grid_cb = nullptr;
    QCheckBox *_snap_cb = nullptr;
    QDoubleSpinBox *_spacing_spin = nullptr;
};

} // namespace tessaly
