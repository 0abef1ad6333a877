/*
 * Tests the bar whose combo box chooses what kind of entity is picked: volumes, surfaces, edges or
 * vertices. The combo box entry, get_current_mode() and the selection_mode_changed signal are
 * compared after a choice by keyboard and after set_mode(), which must agree. A signal is expected
 * for a real change of mode; repeating the current mode or passing a number that names none must
 * stay silent. Signal spies are attached after the starting mode is set, so they count just what
 * the tested step emits.
 */
#include <tessaly/widgets/pick_bar.h>

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using ormund::SelectionMode;
using tessaly::PickBar;

namespace {

// Reaches the combo box through the widget tree, since the tests treat it as an inner part of the
// bar.
QComboBox *combo(const PickBar &bar)
{
    return bar.findChild<QComboBox *>();
}

// Flattens the recorded emissions into their first arguments, oldest first, so that both the
// number and the order of signals can be compared at once.
QStringList values(const QSignalSpy &spy)
{
    QStringList result;
    for (const QList<QVariant> &arguments : spy) {
        result << arguments.at(0).toString();
    }
    return result;
}

} // namespace

class TestPickBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void initial_state();
    void modes_data();
    void modes();
    void choosing_current_entry_emits_nothing();
    void refused_modes_data();
    void refused_modes();
};

void TestPickBar::layout_data()
{
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<bool>("vertical");

    QTest::newRow("default") << QStringLiteral("horizontal") << false;
    QTest::newRow("vertical") << QStringLiteral("vertical") << true;
    // The comparison is case-sensitive: "Vertical" falls back to the horizontal layout just like
    // an unknown word.
    QTest::newRow("capital Vertical") << QStringLiteral("Vertical") << false;
    QTest::newRow("other") << QStringLiteral("diagonal") << false;
}

void TestPickBar::layout()
{
    QFETCH(QString, orientation);
    QFETCH(bool, vertical);

    PickBar bar(nullptr, orientation);

    auto *main_layout = qobject_cast<QBoxLayout *>(bar.layout());
    QVERIFY(main_layout);
    // The cast succeeds for a vertical box layout and gives null for a horizontal one, which tells
    // the two directions apart.
    QCOMPARE(qobject_cast<QVBoxLayout *>(main_layout) != nullptr, vertical);
    QCOMPARE(main_layout->contentsMargins(), QMargins(5, 5, 5, 5));
    QCOMPARE(main_layout->count(), 2);

    auto *group = qobject_cast<QGroupBox *>(main_layout->itemAt(0)->widget());
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("Selection Mode"));
    QVERIFY(qobject_cast<QVBoxLayout *>(group->layout()));
    QCOMPARE(group->layout()->spacing(), 5);
    QCOMPARE(group->layout()->itemAt(0)->widget(), combo(bar));
    // The second item is a spacer, not a widget; it takes up room after the group box.
    QVERIFY(main_layout->itemAt(1)->spacerItem());
}

void TestPickBar::initial_state()
{
    PickBar bar;
    QSignalSpy spy(&bar, &PickBar::selection_mode_changed);

    QComboBox *box = combo(bar);
    QVERIFY(box);
    QCOMPARE(box->count(), 4);
    QCOMPARE(box->currentText(), QStringLiteral("Volumes"));
    QCOMPARE(box->toolTip(), QStringLiteral("Select entity type to pick"));
    QCOMPARE(bar.get_current_mode(), SelectionMode::VOLUME);

    // Volumes are already chosen at the start, so setting them again is no change.
    bar.set_mode(SelectionMode::VOLUME);
    QCOMPARE(spy.count(), 0);
}

void TestPickBar::modes_data()
{
    QTest::addColumn<SelectionMode>("mode");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");

    // The index is the entry's place in the combo box, counted from volumes at 0; the last column
    // is the text that the signal carries.
    QTest::newRow("surfaces") << SelectionMode::SURFACE << 1 << QStringLiteral("Surfaces") << QStringLiteral("surface");
    QTest::newRow("edges") << SelectionMode::EDGE << 2 << QStringLiteral("Edges") << QStringLiteral("edge");
    QTest::newRow("vertices") << SelectionMode::VERTEX << 3 << QStringLiteral("Vertices") << QStringLiteral("vertex");
}

// The user's choice and set_mode give the same state and the same single emission; the
// setter round-trips, and repeating it emits nothing. Each mode also switches back to volumes.
void TestPickBar::modes()
{
    QFETCH(SelectionMode, mode);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, value);

    PickBar by_user;
    QSignalSpy user_spy(&by_user, &PickBar::selection_mode_changed);
    // Starting at volumes, the entry at index 3 takes three presses of Down, and so gives three
    // signals: surface, edge, vertex.
    for (int i = 0; i < index; ++i) {
        QTest::keyClick(combo(by_user), Qt::Key_Down);
    }
    // The arrow keys pass through each entry on the way, reporting every one.
    QCOMPARE(user_spy.count(), index);
    QCOMPARE(values(user_spy).last(), value);
    QCOMPARE(by_user.get_current_mode(), mode);
    QCOMPARE(combo(by_user)->currentText(), text);

    PickBar by_setter;
    QSignalSpy setter_spy(&by_setter, &PickBar::selection_mode_changed);
    by_setter.set_mode(mode);
    // The setter jumps straight to the mode: one signal, even where the keyboard passes over
    // entries in between.
    QCOMPARE(values(setter_spy), QStringList({value}));
    QCOMPARE(by_setter.get_current_mode(), mode);
    QCOMPARE(combo(by_setter)->currentIndex(), index);
    QCOMPARE(combo(by_setter)->currentText(), text);

    by_setter.set_mode(mode);
    QCOMPARE(setter_spy.count(), 1);

    by_setter.set_mode(SelectionMode::VOLUME);
    QCOMPARE(values(setter_spy), QStringList({value, QStringLiteral("volume")}));
    QCOMPARE(by_setter.get_current_mode(), SelectionMode::VOLUME);
    QCOMPARE(combo(by_setter)->currentText(), QStringLiteral("Volumes"));
}

void TestPickBar::choosing_current_entry_emits_nothing()
{
    PickBar bar;
    bar.set_mode(SelectionMode::EDGE);
    QSignalSpy spy(&bar, &PickBar::selection_mode_changed);

    // Index 2 is the edges entry, which set_mode() chose above, so neither the combo box nor the
    // setter has anything to report.
    combo(bar)->setCurrentIndex(2);
    bar.set_mode(SelectionMode::EDGE);

    QCOMPARE(spy.count(), 0);
    QCOMPARE(bar.get_current_mode(), SelectionMode::EDGE);
}

void TestPickBar::refused_modes_data()
{
    // Held as a plain int, because these numbers match no member of the enumeration; the test
    // casts them when it calls the setter.
    QTest::addColumn<int>("mode");

    QTest::newRow("42") << 42;
    QTest::newRow("one past the last member") << 4;
    QTest::newRow("-1") << -1;
    QTest::newRow("int minimum") << std::numeric_limits<int>::min();
    QTest::newRow("int maximum") << std::numeric_limits<int>::max();
}

// A value that names no mode keeps the chosen entry and emits nothing.
void TestPickBar::refused_modes()
{
    QFETCH(int, mode);

    PickBar bar;
    bar.set_mode(SelectionMode::EDGE);
    QSignalSpy spy(&bar, &PickBar::selection_mode_changed);

    bar.set_mode(SelectionMode(mode));

    QCOMPARE(spy.count(), 0);
    // Starting from edges rather than the default shows that a refused value keeps the current
    // entry and does not reset the bar to volumes.
    QCOMPARE(combo(bar)->currentIndex(), 2);
    QCOMPARE(bar.get_current_mode(), SelectionMode::EDGE);
}

QTEST_MAIN(TestPickBar)
#include "test_pick_bar.moc"
