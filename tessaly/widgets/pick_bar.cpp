/*
 * Fills a combo box from a fixed table and turns its current entry into a selection mode and back.
 * Each item carries the mode's value string as data, which set_mode() searches, get_current_mode()
 * parses and the change handler emits. set_mode() just moves the index, so its signal takes the
 * same path as a user's choice.
 */
#include <tessaly/widgets/pick_bar.h>

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>

namespace tessaly {
namespace {

struct ModeEntry {
    const char *text;
    ormund::SelectionMode mode;
};

// Entries appear in this order, and the bar starts on the first.
constexpr ModeEntry MODE_ENTRIES[] = {
    {"Volumes", ormund::SelectionMode::VOLUME},
    {"Surfaces", ormund::SelectionMode::SURFACE},
    {"Edges", ormund::SelectionMode::EDGE},
    {"Vertices", ormund::SelectionMode::VERTEX},
};

} // namespace

PickBar::PickBar(QWidget *parent, const QString &orientation)
    : QWidget(parent)
    , _orientation(orientation)
{
    _setup_ui();
}

void PickBar::_setup_ui()
{
    QBoxLayout *layout = _orientation == QLatin1String("vertical") ? static_cast<QBoxLayout *>(new QVBoxLayout(this))
                                                                   : new QHBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(_create_selection_mode_group());
    layout->addStretch();
}

QGroupBox *PickBar::_create_selection_mode_group()
{
    auto *group = new QGroupBox(QStringLiteral("Selection Mode"), this);
    auto *layout = new QVBoxLayout(group);
    layout->setSpacing(5);

    _mode_combo = new QComboBox(group);
    for (const ModeEntry &entry : MODE_ENTRIES) {
        _mode_combo->addItem(QLatin1String(entry.text), ormund::to_value(entry.mode));
    }
    _mode_combo->setCurrentIndex(0);
    _mode_combo->setToolTip(QStringLiteral("Select entity type to pick"));
    // Connected after the items are in: adding the first item to an empty combo box already
    // changes its index, which would emit the signal during construction.
    connect(_mode_combo, &QComboBox::currentIndexChanged, this, &PickBar::_on_mode_combo_changed);

    layout->addWidget(_mode_combo);
    return group;
}

void PickBar::_on_mode_combo_changed(int index)
{
    Q_EMIT selection_mode_changed(_mode_combo->itemData(index).toString());
}

void PickBar::set_mode(ormund::SelectionMode mode)
{
    const QString value = ormund::to_value(mode);
    for (int i = 0; i < _mode_combo->count(); ++i) {
        if (_mode_combo->itemData(i).toString() == value) {
            // On a new bar EDGE is found at i = 2 and the index goes from 0 to 2. Setting the
            // index it already has emits nothing.
            _mode_combo->setCurrentIndex(i);
            return;
        }
    }
}

ormund::SelectionMode PickBar::get_current_mode() const
{
    return ormund::from_value<ormund::SelectionMode>(_mode_combo->currentData().toString())
        .value_or(ormund::SelectionMode::VOLUME);
}

} // namespace tessaly
