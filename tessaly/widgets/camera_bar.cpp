/*
 * Builds a bar of viewport controls and turns each change of them into a signal that carries a
 * plain value. The constructor creates the groups once; after that, a combo box or slider change
 * runs a private handler, which emits the matching signal. The setters emit nothing themselves:
 * they move the control, so a change made by code takes the same path as one made by the user.
 * Each combo item pairs a visible text with a value string, and both the lookups and the signals
 * use the value string, so the visible text can change freely.
 */
#include <tessaly/widgets/camera_bar.h>

#include <tessaly/resources/glyph_source.h>

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <cmath>
#include <limits>

namespace tessaly {
namespace {

struct ViewButton {
    ormund::ViewDirection direction;
    const char *icon_name;
    const char *tooltip;
};

// The standard-view buttons in the order they are laid out.
constexpr ViewButton VIEW_BUTTONS[] = {
    {ormund::ViewDirection::ISO, "box", "Isometric view"},
    {ormund::ViewDirection::TOP, "arrow-up-to-line", "Top view (Z+)"},
    {ormund::ViewDirection::BOTTOM, "arrow-down-to-line", "Bottom view (Z-)"},
    {ormund::ViewDirection::RIGHT, "arrow-right-to-line", "Right view (X+)"},
    {ormund::ViewDirection::LEFT, "arrow-left-to-line", "Left view (X-)"},
    {ormund::ViewDirection::FRONT, "square", "Front view (Y-)"},
    {ormund::ViewDirection::BACK, "square-dashed", "Back view (Y+)"},
};

constexpr int GROUP_SPACING = 5;
constexpr int MAIN_MARGIN = 5;
// Wide enough to absorb the rounding error of a product near 100, yet far too small to lift a real
// fraction such as 99.9 to the next whole number.
constexpr double WHOLE_NUMBER_TOLERANCE = 1e-9;

// "wireframe" -> "Wireframe": first character upper case, the rest lower case.
QString capitalised(const QString &text)
{
    QString result = text.toLower();
    // An empty string has no first character to write to, so it is returned as it is.
    if (!result.isEmpty()) {
        result[0] = result[0].toUpper();
    }
    return result;
}

// Makes the first item whose data equals value current; leaves the combo as it is when
// no item carries it.
void select_item_with_data(QComboBox *combo, const QString &value)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toString() == value) {
            // Moving the index is what makes the combo emit its change signal; if the item is
            // already current, Qt emits nothing. The first match wins when two items carry the
            // same value.
            combo->setCurrentIndex(i);
            return;
        }
    }
}

// The line runs across the direction of the layout: a column of groups gets a horizontal line, a
// row gets a vertical one.
QFrame *make_separator(bool vertical, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(vertical ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

std::optional<int> transparency_percent(double transparency)
{
    if (!std::isfinite(transparency)) {
        return std::nullopt;
    }
    const double product = transparency * 100.0;
    const double nearest = std::round(product);
    // For 0.29 the product is 28.999999999999996, which lies within the tolerance of 29 and
    // becomes 29, where truncation alone would give 28. For 0.999 the product 99.9 is too far from
    // 100 and is truncated to 99.
    const double whole = std::fabs(product - nearest) <= WHOLE_NUMBER_TOLERANCE ? nearest : std::trunc(product);
    // The check must come before the cast, because converting a double outside the range of int is
    // undefined behaviour. A finite input can still fail here: 1e308 times 100 overflows to
    // infinity, which exceeds the upper limit.
    if (!(whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return static_cast<int>(whole);
}

CameraBar::CameraBar(QWidget *parent, const QString &orientation, bool show_projection_type)
    : QWidget(parent)
    , _orientation(orientation)
    , _show_projection_type(show_projection_type)
{
    _setup_ui();
}

bool CameraBar::_is_vertical() const
{
    // The comparison is case-sensitive, so "Vertical" gives a row.
    return _orientation == QLatin1String("vertical");
}

// Adds the groups in their visible order. Each group has the bar as its parent and each control
// has its group, so Qt deletes them all with the bar and nothing is freed by hand.
void CameraBar::_setup_ui()
{
    // The cast gives both branches of the conditional a common pointer type; QVBoxLayout and
    // QHBoxLayout pointers do not convert to each other.
    QBoxLayout *layout = _is_vertical() ? static_cast<QBoxLayout *>(new QVBoxLayout(this)) : new QHBoxLayout(this);
    layout->setContentsMargins(MAIN_MARGIN, MAIN_MARGIN, MAIN_MARGIN, MAIN_MARGIN);

    // When the group is skipped, _proj_type_combo stays null, so code that uses the combo outside
    // its own handler must test this flag first.
    if (_show_projection_type) {
        layout->addWidget(_create_projection_type_group());
    }
    layout->addWidget(_create_display_mode_group());
    layout->addWidget(_create_transparency_group());
    layout->addWidget(make_separator(_is_vertical(), this));
    layout->addWidget(_create_standard_views_group());
    layout->addWidget(make_separator(_is_vertical(), this));
    layout->addWidget(_create_actions_group());
    layout->addStretch(0);
}

QGroupBox *CameraBar::_create_projection_type_group()
{
    auto *group = new QGroupBox(QStringLiteral("Projection Type"), this);
    auto *layout = new QVBoxLayout(group);
    layout->setSpacing(GROUP_SPACING);

    _proj_type_combo = new QComboBox(group);
    for (const auto type : {ormund::ProjectionType::PERSPECTIVE, ormund::ProjectionType::ORTHOGRAPHIC}) {
        const QString value = ormund::to_value(type);
        _proj_type_combo->addItem(capitalised(value), value);
    }
    // Index 1 is orthographic, by the order of the list above. The index is set before the
    // connection is made because filling an empty combo and moving its index both emit
    // currentIndexChanged, which would otherwise reach the bar's listeners during construction.
    _proj_type_combo->setCurrentIndex(1);
    connect(_proj_type_combo, &QComboBox::currentIndexChanged, this, &CameraBar::_on_projection_type_combo_changed);

    layout->addWidget(_proj_type_combo);
    return group;
}

QGroupBox *CameraBar::_create_display_mode_group()
{
    auto *group = new QGroupBox(QStringLiteral("Display Mode"), this);
    auto *layout = new QVBoxLayout(group);
    layout->setSpacing(GROUP_SPACING);

    _display_mode_combo = new QComboBox(group);
    const QString wireframe = ormund::to_value(ormund::DisplayMode::WIREFRAME);
    const QString shaded = ormund::to_value(ormund::DisplayMode::SHADED);
    _display_mode_combo->addItem(capitalised(wireframe), wireframe);
    _display_mode_combo->addItem(capitalised(shaded), shaded);
    // The visible text is written out instead of being derived from the value string, but the item
    // data still holds that string, so selection and signals work as for the other two items.
    _display_mode_combo->addItem(QStringLiteral("Shaded + Wireframe"), ormund::to_value(ormund::DisplayMode::BOTH));
    // Selects shaded, the second item added; reordering the items would change the default. As
    // with the projection type, this precedes the connection so that it stays silent.
    _display_mode_combo->setCurrentIndex(1);
    connect(_display_mode_combo, &QComboBox::currentIndexChanged, this, &CameraBar::_on_display_mode_combo_changed);

    layout->addWidget(_display_mode_combo);
    return group;
}

QGroupBox *CameraBar::_create_transparency_group()
{
    auto *group = new QGroupBox(QStringLiteral("Transparency"), this);
    auto *layout = new QVBoxLayout(group);
    layout->setSpacing(GROUP_SPACING);

    // The text must match the slider's starting value, since the handler that updates it does not
    // run until the slider first moves.
    _transparency_label = new QLabel(QStringLiteral("0%"), group);
    _transparency_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(_transparency_label);

    _transparency_slider = new QSlider(Qt::Horizontal, group);
    _transparency_slider->setMinimum(0);
    _transparency_slider->setMaximum(100);
    _transparency_slider->setValue(0);
    _transparency_slider->setTickPosition(QSlider::TicksBelow);
    _transparency_slider->setTickInterval(10);
    connect(_transparency_slider, &QSlider::valueChanged, this, &CameraBar::_on_transparency_changed);

    layout->addWidget(_transparency_slider);
    return group;
}

QGroupBox *CameraBar::_create_standard_views_group()
{
    auto *group = new QGroupBox(QStringLiteral("Standard Views"), this);
    QBoxLayout *layout = _is_vertical() ? static_cast<QBoxLayout *>(new QVBoxLayout(group)) : new QHBoxLayout(group);
    layout->setSpacing(GROUP_SPACING);

    for (const ViewButton &view : VIEW_BUTTONS) {
        auto *button = new QPushButton(get_icon(QLatin1String(view.icon_name)), QString(), group);
        button->setToolTip(QLatin1String(view.tooltip));
        const ormund::ViewDirection direction = view.direction;
        // The direction is captured by value, so each button keeps its own after the loop ends. A
        // click emits every time, even for the same view twice in a row, unlike the combos, which
        // report only changes.
        connect(button, &QPushButton::clicked, this, [this, direction]() { _on_projection_changed(direction); });
        layout->addWidget(button);
    }
    return group;
}

QGroupBox *CameraBar::_create_actions_group()
{
    auto *group = new QGroupBox(QStringLiteral("Actions"), this);
    auto *layout = new QVBoxLayout(group);
    layout->setSpacing(GROUP_SPACING);

    auto *fit_button = new QPushButton(get_icon(QStringLiteral("maximize")), QString(), group);
    fit_button->setToolTip(QStringLiteral("Fit all objects in view"));
    connect(fit_button, &QPushButton::clicked, this, &CameraBar::_on_fit_all_requested);
    layout->addWidget(fit_button);
    return group;
}

void CameraBar::_on_projection_changed(ormund::ViewDirection projection)
{
    Q_EMIT projection_changed(ormund::to_value(projection));
}

void CameraBar::_on_fit_all_requested()
{
    Q_EMIT fit_all_requested();
}

void CameraBar::_on_projection_type_combo_changed(int index)
{
    // Reads the data at the index the signal delivered; an index of -1, meaning no selection,
    // would yield an empty string.
    Q_EMIT projection_type_changed(_proj_type_combo->itemData(index).toString());
}

void CameraBar::_on_display_mode_combo_changed(int index)
{
    Q_EMIT display_mode_changed(_display_mode_combo->itemData(index).toString());
}

// Turns the slider's whole percentage into the fraction that is emitted: 29 shows "29%" and sends
// 0.29. The label is updated first, so a listener that runs during the signal already sees the bar
// in step.
void CameraBar::_on_transparency_changed(int value)
{
    const double fraction = value / 100.0;
    _transparency_label->setText(QString::number(value) + QLatin1Char('%'));
    Q_EMIT transparency_changed(fraction);
}

QString CameraBar::get_projection_type() const
{
    if (!_show_projection_type) {
        // Matches the default that the combo would have shown, so callers get the same answer from
        // a fresh bar with or without the group.
        return ormund::to_value(ormund::ProjectionType::ORTHOGRAPHIC);
    }
    return _proj_type_combo->currentData().toString();
}

void CameraBar::set_projection_type(ormund::ProjectionType proj_type)
{
    if (!_show_projection_type) {
        return;
    }
    select_item_with_data(_proj_type_combo, ormund::to_value(proj_type));
}

QString CameraBar::get_display_mode() const
{
    return _display_mode_combo->currentData().toString();
}

void CameraBar::set_display_mode(ormund::DisplayMode mode)
{
    select_item_with_data(_display_mode_combo, ormund::to_value(mode));
}

double CameraBar::get_transparency() const
{
    return _transparency_slider->value() / 100.0;
}

bool CameraBar::set_transparency(double transparency)
{
    const std::optional<int> percent = transparency_percent(transparency);
    if (!percent) {
        return false;
    }
    // The slider clamps to its own range: 1.5 arrives as 150 and is stored as 100, and -0.3
    // arrives as -30 and is stored as 0. Both count as accepted, so get_transparency() may differ
    // from the value passed in.
    _transparency_slider->setValue(*percent);
    return true;
}

} // namespace tessaly
