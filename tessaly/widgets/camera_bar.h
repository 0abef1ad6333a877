#pragma once

#include <tessaly/widgets/camera_bar_export.h>

#include <ormund/enums.h>

#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QSlider;

namespace tessaly {

/**
 * Converts a transparency fraction to the whole percentage the camera bar's slider takes.
 *
 * The hundredfold of @p transparency is truncated toward zero (0.999 gives 99, -0.3 gives
 * -30), after a product within 1e-9 of a whole number has been taken as that whole number,
 * so that the binary representation error of k / 100 cannot turn it into k - 1 (0.29 gives
 * 29). The result is not bounded to 0..100.
 *
 * Returns none when @p transparency is not finite or when the whole number lies outside the
 * range of a 32-bit signed integer.
 */
CAMERA_BAR_EXPORT std::optional<int> transparency_percent(double transparency);

/**
 * Toolbar that sets how the 3D viewport draws its scene: projection type, display mode,
 * global transparency, seven standard view directions and a fit-all request.
 *
 * The bar holds no reference to a viewer. Every change of a control, by the user or by a
 * setter, becomes one signal with a plain value; constructing the bar emits nothing.
 * Enumerations travel as their value strings (ormund::to_value()).
 */
class CAMERA_BAR_EXPORT CameraBar : public QWidget
{
    Q_OBJECT

public:
    /**
     * Builds the bar.
     *
     * @param parent the parent widget
     * @param orientation exactly "vertical" lays the groups out as a column; any other
     *        string gives a row
     * @param show_projection_type whether the "Projection Type" group is built
     */
    explicit CameraBar(QWidget *parent = nullptr, const QString &orientation = QStringLiteral("horizontal"),
                       bool show_projection_type = true);

    /**
     * Value string of the selected projection type; "orthographic" when the bar was built
     * without the projection-type group.
     */
    QString get_projection_type() const;

    /**
     * Selects @p proj_type; emits projection_type_changed() when the selection changed.
     * Does nothing on a bar built without the projection-type group.
     */
    void set_projection_type(ormund::ProjectionType proj_type);

    /// Value string of the selected display mode.
    QString get_display_mode() const;

    /// Selects @p mode; emits display_mode_changed() when the selection changed.
    void set_display_mode(ormund::DisplayMode mode);

    /// The transparency, 0.0 to 1.0 in steps of 0.01.
    double get_transparency() const;

    /**
     * Sets the slider to transparency_percent(@p transparency), which it bounds to 0..100,
     * and emits transparency_changed() with the slider's new fraction when its value changed.
     *
     * Returns false and changes nothing when @p transparency is refused (not finite, or its
     * hundredfold outside the 32-bit integer range); true otherwise.
     */
    bool set_transparency(double transparency);

Q_SIGNALS:
    /// A standard-view button was clicked; @p direction is an ormund::ViewDirection value string.
    void projection_changed(const QString &direction);
    /// The projection type changed; @p proj_type is an ormund::ProjectionType value string.
    void projection_type_changed(const QString &proj_type);
    /// The display mode changed; @p mode is an ormund::DisplayMode value string.
    void display_mode_changed(const QString &mode);
    /// The transparency changed; @p transparency is 0.0 to 1.0.
    void transparency_changed(double transparency);
    /// The fit button was clicked.
    void fit_all_requested();

private:
    void _setup_ui();
    QGroupBox *_create_projection_type_group();
    QGroupBox *_create_display_mode_group();
    QGroupBox *_create_transparency_group();
    QGroupBox *_create_standard_views_group();
    QGroupBox *_create_actions_group();

    void _on_projection_changed(ormund::ViewDirection projection);
    void _on_fit_all_requested();
    void _on_projection_type_combo_changed(int index);
    void _on_display_mode_combo_changed(int index);
    void _on_transparency_changed(int value);

    bool _is_vertical() const;

    const QString _orientation;
    const bool _show_projection_type;
    QComboBox *_proj_type_combo = nullptr;
    QComboBox *_display_mode_combo = nullptr;
    QSlider *_transparency_slider = nullptr;
    QLabel *_transparency_label = nullptr;
};

} // namespace tessaly
