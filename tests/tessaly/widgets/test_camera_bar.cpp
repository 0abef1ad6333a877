/*
 * Tests the camera bar through its real child widgets, which the helpers find by title, tooltip or
 * type. Each test builds a fresh bar, attaches Spies once the starting state is set, acts through
 * the keyboard, the mouse or a setter, and then compares controls, getters and signals. The check
 * on total() at the end catches a signal that the action should not have sent. Slots whose names
 * end in _data fill the table of rows for the test of the same name.
 */
#include <tessaly/widgets/camera_bar.h>

#include <tessaly/resources/glyph_source.h>

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

using ormund::DisplayMode;
using ormund::ProjectionType;
using tessaly::CameraBar;

namespace {

// Spies on every signal of a bar, so that a test can say "this one and nothing else".
struct Spies {
    // A spy records only what is emitted after it is attached, so tests build this after any
    // set-up whose signals should not count.
    explicit Spies(CameraBar *bar)
        : projection(bar, &CameraBar::projection_changed)
        , projection_type(bar, &CameraBar::projection_type_changed)
        , display_mode(bar, &CameraBar::display_mode_changed)
        , transparency(bar, &CameraBar::transparency_changed)
        , fit_all(bar, &CameraBar::fit_all_requested)
    {
    }

    // Adds the spies up by hand, so a spy added to this struct must be added here too, or "nothing
    // else" checks will miss it.
    qsizetype total() const
    {
        return projection.count() + projection_type.count() + display_mode.count() + transparency.count()
            + fit_all.count();
    }

    QSignalSpy projection;
    QSignalSpy projection_type;
    QSignalSpy display_mode;
    QSignalSpy transparency;
    QSignalSpy fit_all;
};

// Searches all descendants of the bar and returns the first group whose title matches exactly.
// Null means that there is no such group, which without_projection_type() uses to show that the
// group is absent.
QGroupBox *group_titled(const CameraBar &bar, const QString &title)
{
    const auto groups = bar.findChildren<QGroupBox *>();
    for (QGroupBox *group : groups) {
        if (group->title() == title) {
            return group;
        }
    }
    return nullptr;
}

// Passes a missing group on as null, and gives the first combo box when the group exists.
QComboBox *combo_in(const CameraBar &bar, const QString &title)
{
    QGroupBox *group = group_titled(bar, title);
    return group ? group->findChild<QComboBox *>() : nullptr;
}

// The icon buttons carry no text, so the tooltip is what tells them apart. The match is exact, and
// null means that no button has it.
QPushButton *button_with_tooltip(const CameraBar &bar, const QString &tooltip)
{
    const auto buttons = bar.findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->toolTip() == tooltip) {
            return button;
        }
    }
    return nullptr;
}

// Takes the first slider found at any depth, so it identifies the transparency slider only while
// the bar holds a single one.
QSlider *slider(const CameraBar &bar)
{
    return bar.findChild<QSlider *>();
}

// Looks inside the group because a search of the whole bar could return another label first.
QLabel *transparency_label(const CameraBar &bar)
{
    QGroupBox *group = group_titled(bar, QStringLiteral("Transparency"));
    return group ? group->findChild<QLabel *>() : nullptr;
}

// Moves a closed combo box to target with the arrow keys, as a user would.
void choose_by_keyboard(QComboBox *combo, int target)
{
    // At most one of the two loops runs. From index 1, target 0 sends one Up, target 2 sends one
    // Down and target 1 sends no key. The target must be an existing index, since the index stops
    // moving at either end of the list and the loop would not finish.
    while (combo->currentIndex() < target) {
        QTest::keyClick(combo, Qt::Key_Down);
    }
    while (combo->currentIndex() > target) {
        QTest::keyClick(combo, Qt::Key_Up);
    }
}

// Reads the texts in index order, so a comparison also fixes the order on which the index columns
// of the test tables depend.
QStringList item_texts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) {
        texts << combo->itemText(i);
    }
    return texts;
}

// Reads the data stored with each item, as strings; these are the to_value() names that the
// getters and signals use, in contrast to the visible texts.
QStringList item_data(const QComboBox *combo)
{
    QStringList data;
    for (int i = 0; i < combo->count(); ++i) {
        data << combo->itemData(i).toString();
    }
    return data;
}

// Describes one item of a bar's main layout: a group title, "|" / "-" for a vertical /
// horizontal separator line, or "stretch".
QString describe(QLayoutItem *item)
{
    // Spacers are handled first because widget() is null for them.
    if (item->spacerItem()) {
        return QStringLiteral("stretch");
    }
    if (auto *group = qobject_cast<QGroupBox *>(item->widget())) {
        return group->title();
    }
    if (auto *line = qobject_cast<QFrame *>(item->widget())) {
        // A frame that is not sunken gives "?" even when it is a line, so a separator of the wrong
        // style fails the comparison in layout().
        if (line->frameShadow() != QFrame::Sunken) {
            return QStringLiteral("?");
        }
        if (line->frameShape() == QFrame::VLine) {
            return QStringLiteral("|");
        }
        if (line->frameShape() == QFrame::HLine) {
            return QStringLiteral("-");
        }
    }
    // Anything unrecognised still takes a place in the list, so an unexpected widget shows up as a
    // mismatch and is not skipped.
    return QStringLiteral("?");
}

using BarCall = std::function<void(CameraBar &)>;

} // namespace

// Lets a callable be stored in a test table column, as refused_values_data() does. The macro
// specialises a Qt template, so it has to stand at global scope, after the unnamed namespace has
// closed.
Q_DECLARE_METATYPE(BarCall)

class TestCameraBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with its _data slot by name and runs the test once for each row.
    // Renaming one without the other breaks the pair, and each QFETCH must name a column with the
    // type it was added with.
    void transparency_percent_data();
    void transparency_percent();
    void layout_data();
    void layout();
    void initial_state();
    void view_buttons_data();
    void view_buttons();
    void fit_button();
    void display_mode_data();
    void display_mode();
    void projection_type_data();
    void projection_type();
    void without_projection_type();
    void receiver_setting_reported_value_emits_once();
    void whole_percents_data();
    void whole_percents();
    void set_transparency_data();
    void set_transparency();
    void refused_values_data();
    void refused_values();
    void slider_input_reports_every_change();
};

void TestCameraBar::transparency_percent_data()
{
    QTest::addColumn<double>("transparency");
    // An empty optional stands for a value that has no percentage as an int.
    QTest::addColumn<std::optional<int>>("expected");

    // In binary floating point 0.29 * 100 is slightly below 29, so plain truncation would give 28.
    // This row and the next two need that error absorbed.
    QTest::newRow("0.29") << 0.29 << std::optional<int>(29);
    QTest::newRow("0.57") << 0.57 << std::optional<int>(57);
    QTest::newRow("0.58") << 0.58 << std::optional<int>(58);
    // The correction for rounding errors must stay small: 99.9 is still cut to 99 and not rounded
    // up to 100.
    QTest::newRow("0.999 truncates") << 0.999 << std::optional<int>(99);
    QTest::newRow("0.5") << 0.5 << std::optional<int>(50);
    QTest::newRow("-0.3 toward zero") << -0.3 << std::optional<int>(-30);
    // -29.9 becomes -29, while rounding down would give -30.
    QTest::newRow("-0.299 toward zero") << -0.299 << std::optional<int>(-29);
    QTest::newRow("-0.0") << -0.0 << std::optional<int>(0);
    // The conversion itself does not limit the result to 0 to 100; the limit appears only in
    // set_transparency(), where 1.7 ends at 100.
    QTest::newRow("1.7 unbounded") << 1.7 << std::optional<int>(170);
    // 2e7 * 100 is 2000000000, still below the largest 32-bit int, 2147483647. The next row gives
    // 3000000000 and has no result.
    QTest::newRow("large in range") << 2e7 << std::optional<int>(2000000000);
    QTest::newRow("above int range") << 3e7 << std::optional<int>();
    QTest::newRow("below int range") << -3e7 << std::optional<int>();
    // 1e307 is finite, but a hundred times as much exceeds the largest double and becomes
    // infinite, so testing only the argument for finiteness would not be enough.
    QTest::newRow("product overflows") << 1e307 << std::optional<int>();
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << std::optional<int>();
    QTest::newRow("inf") << std::numeric_limits<double>::infinity() << std::optional<int>();
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << std::optional<int>();
}

void TestCameraBar::transparency_percent()
{
    QFETCH(double, transparency);
    QFETCH(std::optional<int>, expected);
    QCOMPARE(tessaly::transparency_percent(transparency), expected);
}

void TestCameraBar::layout_data()
{
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<bool>("show_projection_type");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QStringList>("items");

    // The expected items in layout order, in the notation of describe(): eight entries, with the
    // projection type group first.
    const QStringList row{QStringLiteral("Projection Type"), QStringLiteral("Display Mode"),
                          QStringLiteral("Transparency"),    QStringLiteral("|"),
                          QStringLiteral("Standard Views"),  QStringLiteral("|"),
                          QStringLiteral("Actions"),         QStringLiteral("stretch")};
    QStringList column = row;
    // No title contains "|", so only the two separators change. A bar laid out as a column needs
    // horizontal lines between its groups.
    column.replaceInStrings(QStringLiteral("|"), QStringLiteral("-"));
    // Dropping the first entry removes just the projection type group; both separators stay, which
    // leaves seven entries.
    const QStringList row_without_projection = row.mid(1);

    QTest::newRow("horizontal") << QStringLiteral("horizontal") << true << false << row;
    QTest::newRow("vertical") << QStringLiteral("vertical") << true << true << column;
    // The orientation is matched with case, and anything other than "vertical", the empty string
    // included, gives the horizontal bar.
    QTest::newRow("capital Vertical") << QStringLiteral("Vertical") << true << false << row;
    QTest::newRow("empty") << QString() << true << false << row;
    QTest::newRow("no projection type") << QStringLiteral("horizontal") << false << false << row_without_projection;
    QTest::newRow("vertical, no projection type") << QStringLiteral("vertical") << false << true << column.mid(1);
}

void TestCameraBar::layout()
{
    QFETCH(QString, orientation);
    QFETCH(bool, show_projection_type);
    QFETCH(bool, vertical);
    QFETCH(QStringList, items);

    CameraBar bar(nullptr, orientation, show_projection_type);

    auto *main_layout = qobject_cast<QBoxLayout *>(bar.layout());
    QVERIFY(main_layout);
    // Both box layouts derive from QBoxLayout, so the cast to QVBoxLayout tells a column from a
    // row.
    QCOMPARE(qobject_cast<QVBoxLayout *>(main_layout) != nullptr, vertical);
    QCOMPARE(main_layout->contentsMargins(), QMargins(5, 5, 5, 5));

    QStringList found;
    for (int i = 0; i < main_layout->count(); ++i) {
        found << describe(main_layout->itemAt(i));
    }
    QCOMPARE(found, items);

    // The view buttons follow the bar's orientation; the actions group is always a column.
    QGroupBox *views = group_titled(bar, QStringLiteral("Standard Views"));
    QVERIFY(views);
    QCOMPARE(qobject_cast<QVBoxLayout *>(views->layout()) != nullptr, vertical);
    QCOMPARE(views->layout()->spacing(), 5);
    QStringList tooltips;
    for (int i = 0; i < views->layout()->count(); ++i) {
        // Expects a widget in each item of this layout, since widget() is null for a spacer. The
        // collected list fixes both the number of the buttons and their order.
        tooltips << views->layout()->itemAt(i)->widget()->toolTip();
    }
    QCOMPARE(tooltips,
             QStringList({QStringLiteral("Isometric view"), QStringLiteral("Top view (Z+)"),
                          QStringLiteral("Bottom view (Z-)"), QStringLiteral("Right view (X+)"),
                          QStringLiteral("Left view (X-)"), QStringLiteral("Front view (Y-)"),
                          QStringLiteral("Back view (Y+)")}));

    QGroupBox *actions = group_titled(bar, QStringLiteral("Actions"));
    QVERIFY(actions);
    QVERIFY(qobject_cast<QVBoxLayout *>(actions->layout()));

    for (const QString &title : {QStringLiteral("Display Mode"), QStringLiteral("Transparency")}) {
        QGroupBox *group = group_titled(bar, title);
        QVERIFY(group);
        QVERIFY(qobject_cast<QVBoxLayout *>(group->layout()));
        QCOMPARE(group->layout()->spacing(), 5);
    }
}

void TestCameraBar::initial_state()
{
    CameraBar bar;
    // Attached after construction, so the total of 0 at the end shows that reading the state emits
    // nothing. It says nothing about signals sent while the bar was being built.
    Spies spies(&bar);

    QComboBox *display = combo_in(bar, QStringLiteral("Display Mode"));
    QComboBox *projection = combo_in(bar, QStringLiteral("Projection Type"));
    // QVERIFY leaves the test function on failure, so the combo boxes are not dereferenced below
    // when one is missing.
    QVERIFY(display);
    QVERIFY(projection);

    QCOMPARE(
        item_texts(display),
        QStringList({QStringLiteral("Wireframe"), QStringLiteral("Shaded"), QStringLiteral("Shaded + Wireframe")}));
    QCOMPARE(item_data(display),
             QStringList({ormund::to_value(DisplayMode::WIREFRAME), ormund::to_value(DisplayMode::SHADED),
                          ormund::to_value(DisplayMode::BOTH)}));
    QCOMPARE(item_texts(projection), QStringList({QStringLiteral("Perspective"), QStringLiteral("Orthographic")}));
    QCOMPARE(
        item_data(projection),
        QStringList({ormund::to_value(ProjectionType::PERSPECTIVE), ormund::to_value(ProjectionType::ORTHOGRAPHIC)}));

    // Both starting choices sit at index 1. The rows marked "(current)" in the later tables expect
    // no signal because of this.
    QCOMPARE(display->currentText(), QStringLiteral("Shaded"));
    QCOMPARE(projection->currentText(), QStringLiteral("Orthographic"));
    QCOMPARE(bar.get_display_mode(), ormund::to_value(DisplayMode::SHADED));
    QCOMPARE(bar.get_projection_type(), ormund::to_value(ProjectionType::ORTHOGRAPHIC));

    QSlider *s = slider(bar);
    QVERIFY(s);
    QCOMPARE(s->minimum(), 0);
    QCOMPARE(s->maximum(), 100);
    QCOMPARE(s->value(), 0);
    QCOMPARE(s->orientation(), Qt::Horizontal);
    QCOMPARE(s->tickPosition(), QSlider::TicksBelow);
    QCOMPARE(s->tickInterval(), 10);
    QCOMPARE(transparency_label(bar)->text(), QStringLiteral("0%"));
    QCOMPARE(transparency_label(bar)->alignment(), Qt::AlignCenter);
    QCOMPARE(bar.get_transparency(), 0.0);

    QCOMPARE(spies.total(), 0);
}

void TestCameraBar::view_buttons_data()
{
    // The tooltip doubles as the key by which the test finds the button, so a changed wording
    // fails the lookup before the icon or direction is checked.
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("icon_name");
    QTest::addColumn<ormund::ViewDirection>("direction");

    QTest::newRow("iso") << QStringLiteral("Isometric view") << QStringLiteral("box") << ormund::ViewDirection::ISO;
    QTest::newRow("top") << QStringLiteral("Top view (Z+)") << QStringLiteral("arrow-up-to-line")
                         << ormund::ViewDirection::TOP;
    QTest::newRow("bottom") << QStringLiteral("Bottom view (Z-)") << QStringLiteral("arrow-down-to-line")
                            << ormund::ViewDirection::BOTTOM;
    QTest::newRow("right") << QStringLiteral("Right view (X+)") << QStringLiteral("arrow-right-to-line")
                           << ormund::ViewDirection::RIGHT;
    QTest::newRow("left") << QStringLiteral("Left view (X-)") << QStringLiteral("arrow-left-to-line")
                          << ormund::ViewDirection::LEFT;
    QTest::newRow("front") << QStringLiteral("Front view (Y-)") << QStringLiteral("square")
                           << ormund::ViewDirection::FRONT;
    QTest::newRow("back") << QStringLiteral("Back view (Y+)") << QStringLiteral("square-dashed")
                          << ormund::ViewDirection::BACK;
}

void TestCameraBar::view_buttons()
{
    QFETCH(QString, tooltip);
    QFETCH(QString, icon_name);
    QFETCH(ormund::ViewDirection, direction);

    CameraBar bar;
    bar.show();
    // Waits until the window is on screen, so that the clicks below reach a visible button that
    // has been laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    Spies spies(&bar);

    QPushButton *button = button_with_tooltip(bar, tooltip);
    QVERIFY(button);
    QVERIFY(button->text().isEmpty());
    QVERIFY(!button->icon().isNull());
    // Cache keys are equal when icons share their data, so this compares identity and not pixels.
    // It relies on get_icon() handing out the same shared icon each time it is asked for a name.
    QCOMPARE(button->icon().cacheKey(), tessaly::get_icon(icon_name).cacheKey());

    QTest::mouseClick(button, Qt::LeftButton);
    // The second click repeats the direction on purpose: a view button reports each click, while a
    // combo box reports only a change of choice.
    QTest::mouseClick(button, Qt::LeftButton);

    const QString value = ormund::to_value(direction);
    QCOMPARE(spies.projection.count(), 2);
    QCOMPARE(spies.projection.at(0).at(0).toString(), value);
    QCOMPARE(spies.projection.at(1).at(0).toString(), value);
    // Two reports of the projection and two in total, so no other signal went out.
    QCOMPARE(spies.total(), 2);
}

void TestCameraBar::fit_button()
{
    CameraBar bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    Spies spies(&bar);

    QPushButton *button = button_with_tooltip(bar, QStringLiteral("Fit all objects in view"));
    QVERIFY(button);
    QVERIFY(button->text().isEmpty());
    QCOMPARE(button->icon().cacheKey(), tessaly::get_icon(QStringLiteral("maximize")).cacheKey());

    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(spies.fit_all.count(), 1);
    // Each spy entry is the argument list of one emission, so 0 here means that the signal carries
    // no arguments.
    QCOMPARE(spies.fit_all.at(0).count(), 0);
    QCOMPARE(spies.total(), 1);
}

void TestCameraBar::display_mode_data()
{
    QTest::addColumn<DisplayMode>("mode");
    QTest::addColumn<int>("index");
    // The number of signals expected: 1 for a change, and 0 for the mode that a new bar already
    // has.
    QTest::addColumn<int>("emissions");

    QTest::newRow("wireframe") << DisplayMode::WIREFRAME << 0 << 1;
    QTest::newRow("shaded (current)") << DisplayMode::SHADED << 1 << 0;
    QTest::newRow("both") << DisplayMode::BOTH << 2 << 1;
}

// The user's choice and the setter give the same state and the same signals.
void TestCameraBar::display_mode()
{
    QFETCH(DisplayMode, mode);
    QFETCH(int, index);
    QFETCH(int, emissions);

    CameraBar by_user;
    Spies user_spies(&by_user);
    // Starts from index 1, so the shaded row sends no key at all and expects no signal.
    choose_by_keyboard(combo_in(by_user, QStringLiteral("Display Mode")), index);

    CameraBar by_setter;
    Spies setter_spies(&by_setter);
    by_setter.set_display_mode(mode);

    QCOMPARE(setter_spies.display_mode.count(), emissions);
    // The row for the current mode records no emission, so there is no first entry to read.
    if (emissions) {
        QCOMPARE(setter_spies.display_mode.at(0).at(0).toString(), ormund::to_value(mode));
    }
    QCOMPARE(setter_spies.total(), emissions);
    // QSignalSpy is both a QObject and a list, and the cast selects the list part for the
    // comparison. It checks the number of emissions and their arguments in one step.
    QCOMPARE(static_cast<const QList<QList<QVariant>> &>(user_spies.display_mode),
             static_cast<const QList<QList<QVariant>> &>(setter_spies.display_mode));
    QCOMPARE(user_spies.total(), emissions);

    QCOMPARE(by_setter.get_display_mode(), ormund::to_value(mode));
    QCOMPARE(by_user.get_display_mode(), ormund::to_value(mode));
    QCOMPARE(combo_in(by_setter, QStringLiteral("Display Mode"))->currentIndex(), index);

    // Setting the same mode again must add nothing: the total stays at 1, or at 0 for the current
    // mode.
    by_setter.set_display_mode(mode);
    QCOMPARE(setter_spies.total(), emissions);
}

void TestCameraBar::projection_type_data()
{
    QTest::addColumn<ProjectionType>("proj_type");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("emissions");

    QTest::newRow("perspective") << ProjectionType::PERSPECTIVE << 0 << 1;
    QTest::newRow("orthographic (current)") << ProjectionType::ORTHOGRAPHIC << 1 << 0;
}

void TestCameraBar::projection_type()
{
    QFETCH(ProjectionType, proj_type);
    QFETCH(int, index);
    QFETCH(int, emissions);

    CameraBar by_user;
    Spies user_spies(&by_user);
    // For perspective this is a single Up from index 1 to 0; for orthographic no key is sent.
    choose_by_keyboard(combo_in(by_user, QStringLiteral("Projection Type")), index);

    CameraBar by_setter;
    Spies setter_spies(&by_setter);
    by_setter.set_projection_type(proj_type);

    QCOMPARE(setter_spies.projection_type.count(), emissions);
    if (emissions) {
        QCOMPARE(setter_spies.projection_type.at(0).at(0).toString(), ormund::to_value(proj_type));
    }
    QCOMPARE(setter_spies.total(), emissions);
    // Compares the recorded emissions as lists, as display_mode() does, so the user's path and the
    // setter must report the same values.
    QCOMPARE(static_cast<const QList<QList<QVariant>> &>(user_spies.projection_type),
             static_cast<const QList<QList<QVariant>> &>(setter_spies.projection_type));
    QCOMPARE(user_spies.total(), emissions);

    QCOMPARE(by_setter.get_projection_type(), ormund::to_value(proj_type));
    QCOMPARE(by_user.get_projection_type(), ormund::to_value(proj_type));

    by_setter.set_projection_type(proj_type);
    QCOMPARE(setter_spies.total(), emissions);
}

void TestCameraBar::without_projection_type()
{
    CameraBar bar(nullptr, QStringLiteral("horizontal"), false);
    Spies spies(&bar);

    QVERIFY(!group_titled(bar, QStringLiteral("Projection Type")));
    // The one combo box left is the display mode's, so the projection control is not merely hidden
    // or left without a title.
    QCOMPARE(bar.findChildren<QComboBox *>().count(), 1);

    // Without its control the setter has no effect: the getter goes on giving orthographic, and
    // nothing is emitted.
    bar.set_projection_type(ProjectionType::PERSPECTIVE);
    QCOMPARE(bar.get_projection_type(), ormund::to_value(ProjectionType::ORTHOGRAPHIC));
    QCOMPARE(spies.total(), 0);

    // The other controls work as usual.
    bar.set_display_mode(DisplayMode::BOTH);
    QCOMPARE(spies.display_mode.count(), 1);
    QCOMPARE(bar.get_display_mode(), ormund::to_value(DisplayMode::BOTH));
}

void TestCameraBar::receiver_setting_reported_value_emits_once()
{
    CameraBar bar;
    Spies spies(&bar);
    // The receiver writes the reported value straight back while the signal is still being
    // delivered. The nested call must find the value already current and stay silent, or each
    // signal would set off another.
    connect(&bar, &CameraBar::display_mode_changed, &bar,
            [&bar](const QString &value) { bar.set_display_mode(ormund::from_value<DisplayMode>(value).value()); });
    connect(&bar, &CameraBar::projection_type_changed, &bar, [&bar](const QString &value) {
        bar.set_projection_type(ormund::from_value<ProjectionType>(value).value());
    });

    // A new bar is shaded and orthographic, so both calls are real changes and give one signal
    // each, two in total.
    bar.set_display_mode(DisplayMode::WIREFRAME);
    bar.set_projection_type(ProjectionType::PERSPECTIVE);

    QCOMPARE(spies.display_mode.count(), 1);
    QCOMPARE(spies.projection_type.count(), 1);
    QCOMPARE(spies.total(), 2);
}

void TestCameraBar::whole_percents_data()
{
    QTest::addColumn<int>("percent");
    // Covers all 101 positions of the slider, because the rounding error of k / 100 * 100 affects
    // only some values, such as 29, 57 and 58.
    for (int k = 0; k <= 100; ++k) {
        QTest::addRow("%d/100", k) << k;
    }
}

// Slider, label, getter and signal agree for every whole percent set as k / 100.
void TestCameraBar::whole_percents()
{
    QFETCH(int, percent);

    CameraBar bar;
    Spies spies(&bar);
    QVERIFY(bar.set_transparency(percent / 100.0));

    QCOMPARE(slider(bar)->value(), percent);
    QCOMPARE(transparency_label(bar)->text(), QString::number(percent) + QLatin1Char('%'));
    // Uses == because QCOMPARE accepts doubles that are merely close. The getter must give the
    // same double as the division by 100.
    QVERIFY(bar.get_transparency() == percent / 100.0);
    // The slider starts at 0, so only a move away from it is reported.
    QCOMPARE(spies.transparency.count(), percent == 0 ? 0 : 1);
    if (percent != 0) {
        QVERIFY(spies.transparency.at(0).at(0).toDouble() == percent / 100.0);
    }
    // The transparency count was checked above, so equality with it rules out the other signals
    // for 0 percent as well.
    QCOMPARE(spies.total(), spies.transparency.count());
}

void TestCameraBar::set_transparency_data()
{
    // The slider position before the call, which decides whether the result is a change.
    QTest::addColumn<int>("start");
    QTest::addColumn<double>("transparency");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("emits");

    QTest::newRow("0.5") << 0 << 0.5 << 50 << true;
    QTest::newRow("0.999 truncates") << 0 << 0.999 << 99 << true;
    // 1.7 converts to 170, and the slider ends at its maximum of 100.
    QTest::newRow("1.7 bounded") << 0 << 1.7 << 100 << true;
    QTest::newRow("-0.3 at 0") << 0 << -0.3 << 0 << false;
    // Ends at 0 like the row above, but from 40 this is a move and is reported.
    QTest::newRow("-0.3 bounded") << 40 << -0.3 << 0 << true;
    QTest::newRow("same value") << 50 << 0.5 << 50 << false;
    // 50.9 is cut to 50, where the slider already stands, so a different argument need not cause a
    // signal.
    QTest::newRow("same after truncation") << 50 << 0.509 << 50 << false;
    // 2000000000 fits an int, so the value is accepted and bounded to 100; 3e7 does not fit and is
    // among the refused values.
    QTest::newRow("large but representable") << 10 << 2e7 << 100 << true;
}

void TestCameraBar::set_transparency()
{
    QFETCH(int, start);
    QFETCH(double, transparency);
    QFETCH(int, expected);
    QFETCH(bool, emits);

    CameraBar bar;
    // Done before the spies are attached, so the signal from moving to the start position is not
    // counted.
    slider(bar)->setValue(start);
    Spies spies(&bar);

    // Gives true for bounded and unchanged values too; the result says that the value was usable,
    // not that the slider moved.
    QVERIFY(bar.set_transparency(transparency));

    QCOMPARE(slider(bar)->value(), expected);
    QCOMPARE(transparency_label(bar)->text(), QString::number(expected) + QLatin1Char('%'));
    QVERIFY(bar.get_transparency() == expected / 100.0);
    QCOMPARE(spies.transparency.count(), emits ? 1 : 0);
    if (emits) {
        // The bar reports the slider's value, not the argument.
        QVERIFY(spies.transparency.at(0).at(0).toDouble() == expected / 100.0);
    }
    QCOMPARE(spies.total(), spies.transparency.count());
}

void TestCameraBar::refused_values_data()
{
    QTest::addColumn<BarCall>("call");

    // Wraps one call in a BarCall so that the setters with different argument types share a
    // column. A QVERIFY that fails inside leaves only the callable, and refused_values() still
    // goes on to its own checks.
    const auto transparency = [](double value) {
        return BarCall([value](CameraBar &bar) { QVERIFY(!bar.set_transparency(value)); });
    };
    // The two enum setters have no result checked here; they are judged only by the state and
    // signals that refused_values() compares afterwards.
    const auto display_mode = [](int value) {
        return BarCall([value](CameraBar &bar) { bar.set_display_mode(DisplayMode(value)); });
    };
    const auto projection_type = [](int value) {
        return BarCall([value](CameraBar &bar) { bar.set_projection_type(ProjectionType(value)); });
    };

    QTest::newRow("transparency nan") << transparency(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("transparency inf") << transparency(std::numeric_limits<double>::infinity());
    QTest::newRow("transparency -inf") << transparency(-std::numeric_limits<double>::infinity());
    QTest::newRow("transparency hundredfold above int range") << transparency(3e7);
    QTest::newRow("transparency hundredfold below int range") << transparency(-3e7);
    QTest::newRow("transparency largest double") << transparency(std::numeric_limits<double>::max());
    QTest::newRow("display mode 42") << display_mode(42);
    QTest::newRow("display mode -1") << display_mode(-1);
    QTest::newRow("display mode int minimum") << display_mode(std::numeric_limits<int>::min());
    QTest::newRow("projection type 42") << projection_type(42);
    QTest::newRow("projection type -1") << projection_type(-1);
}

// A value that names nothing the bar can show changes no control and emits nothing.
void TestCameraBar::refused_values()
{
    QFETCH(BarCall, call);

    CameraBar bar;
    // All three settings differ from those of a new bar, so a refused value that reset a control
    // to its start would be noticed as well as one that was applied.
    QVERIFY(bar.set_transparency(0.42));
    bar.set_display_mode(DisplayMode::WIREFRAME);
    bar.set_projection_type(ProjectionType::PERSPECTIVE);
    Spies spies(&bar);

    call(bar);

    QCOMPARE(slider(bar)->value(), 42);
    QCOMPARE(transparency_label(bar)->text(), QStringLiteral("42%"));
    QCOMPARE(bar.get_transparency(), 0.42);
    QCOMPARE(bar.get_display_mode(), ormund::to_value(DisplayMode::WIREFRAME));
    QCOMPARE(bar.get_projection_type(), ormund::to_value(ProjectionType::PERSPECTIVE));
    // The set-up changes came before the spies, so any count here would come from the refused
    // call.
    QCOMPARE(spies.total(), 0);
}

// Keys and a drag are reported change by change, with the label already up to date.
void TestCameraBar::slider_input_reports_every_change()
{
    CameraBar bar;
    QSlider *s = slider(bar);
    QLabel *label = transparency_label(bar);
    QStringList labels_seen;
    QList<double> values;
    // The slot runs during the emission, so the text it reads is what a receiver would see at that
    // moment. The label must therefore be updated before the signal is sent.
    connect(&bar, &CameraBar::transparency_changed, &bar, [&](double value) {
        values << value;
        labels_seen << label->text();
    });

    QTest::keyClick(s, Qt::Key_Right);
    QTest::keyClick(s, Qt::Key_Right);
    QTest::keyClick(s, Qt::Key_Left);
    // The slider goes from 0 to 1, 2 and back to 1, with one report for each key and none merged.
    QCOMPARE(values, QList<double>({0.01, 0.02, 0.01}));
    QCOMPARE(labels_seen, QStringList({QStringLiteral("1%"), QStringLiteral("2%"), QStringLiteral("1%")}));

    values.clear();
    labels_seen.clear();
    // Puts the slider in the state it has while the mouse holds its handle. Each position set
    // below must be reported at once and not only on release.
    s->setSliderDown(true);
    s->setSliderPosition(30);
    QCOMPARE(values, QList<double>({0.3}));
    s->setSliderPosition(45);
    QCOMPARE(values, QList<double>({0.3, 0.45}));
    s->setSliderDown(false);
    // Letting go adds no report, because the value was already 45 when the handle was released.
    QCOMPARE(values, QList<double>({0.3, 0.45}));
    QCOMPARE(labels_seen, QStringList({QStringLiteral("30%"), QStringLiteral("45%")}));
    QCOMPARE(bar.get_transparency(), 0.45);
}

// Provides a main() with the QApplication that widgets need. The include after it is required
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestCameraBar)
#include "test_camera_bar.moc"
