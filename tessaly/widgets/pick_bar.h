#pragma once

#include <tessaly/widgets/pick_bar_export.h>

#include <ormund/enums.h>

#include <QString>
#include <QWidget>

class QComboBox;
class QGroupBox;

namespace tessaly {

/**
 * Toolbar that chooses what a click in a viewer picks: volumes, surfaces, edges or vertices.
 *
 * Starts on "Volumes" without announcing it. Every change of the chosen entry, by the user
 * or by set_mode(), emits selection_mode_changed() once with the ormund::SelectionMode value
 * string.
 */
class PICK_BAR_EXPORT PickBar : public QWidget
{
    Q_OBJECT

public:
    /**
     * Builds the bar.
     *
     * @param parent the parent widget
     * @param orientation exactly "vertical" puts the free space below the group; any other
     *        string puts it to the right
     */
    explicit PickBar(QWidget *parent = nullptr, const QString &orientation = QStringLiteral("horizontal"));

    /**
     * Chooses the entry of @p mode; emits selection_mode_changed() when the entry changed.
     * A mode the bar does not list changes nothing.
     */
    void set_mode(ormund::SelectionMode mode);

    /// The chosen mode; ormund::SelectionMode::VOLUME when the entry names no mode.
    ormund::SelectionMode get_current_mode() const;

Q_SIGNALS:
    /// The chosen entry changed; @p mode is an ormund::SelectionMode value string ("edge").
    void selection_mode_changed(const QString &mode);

private:
    void _setup_ui();
    QGroupBox *_create_selection_mode_group();
    void _on_mode_combo_changed(int index);

    const QString _orientation;
    QComboBox *_mode_combo = nullptr;
};

} // namespace tessaly
