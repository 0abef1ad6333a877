/*
 * Drives the raster bar through its setters, clicks, keys and typed text, and checks the values it
 * reports and the signals it sends. The tests find the bar's controls by walking its child
 * widgets, so the texts "Grid" and "Snap" and the single spin box serve as handles. Signals are
 * recorded by three spies bundled in one struct, whose total shows that nothing else was sent. The
 * order matters: a start value is set first, the spies are attached next, and the action under
 * test comes last, so that setup emissions are not counted.
 */
#include <tessaly/widgets/raster_bar.h>

#include <support/locale_text.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using tessaly::RasterBar;
using tessaly::testing::in_locale_of;

namespace {

// Counts only what is emitted after its construction, so it has to be created after the start
// state is set and before the action. Comparing total() with the count of one spy proves that the
// other two stayed silent.
struct Spies {
    explicit Spies(RasterBar *bar)
        : show_grid(bar, &RasterBar::show_grid_changed)
        , snap(bar, &RasterBar::snap_to_grid_changed)
        , spacing(bar, &RasterBar::grid_spacing_changed)
    {
    }

    qsizetype total() const { return show_grid.count() + snap.count() + spacing.count(); }

    QSignalSpy show_grid;
    QSignalSpy snap;
    QSignalSpy spacing;
};

// Matches the exact text and returns null when no box carries it.
QCheckBox *check_box(const RasterBar &bar, const QString &text)
{
    const auto boxes = bar.findChildren<QCheckBox *>();
    for (QCheckBox *box : boxes) {
        if (box->text() == text) {
            return box;
        }
    }
    return nullptr;
}

QDoubleSpinBox *spin(const RasterBar &bar)
{
    return bar.findChild<QDoubleSpinBox *>();
}

// Flattens the first argument of each emission into a list in emission order. One comparison then
// checks number, order and values together.
QList<double> doubles(const QSignalSpy &spy)
{
    QList<double> values;
    for (const QList<QVariant> &arguments : spy) {
        values << arguments.at(0).toDouble();
    }
    return values;
}

QList<bool> bools(const QSignalSpy &spy)
{
    QList<bool> values;
    for (const QList<QVariant> &arguments : spy) {
        values << arguments.at(0).toBool();
    }
    return values;
}

} // namespace

// Qt Test runs the private slots as test functions. A slot whose name ends in _data supplies the
// rows for the test named by the rest, which runs once per row and reads its columns with QFETCH.
class TestRasterBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initial_state();
    void check_box_setters_data();
    void check_box_setters();
    void clicking_a_box_emits_only_its_signal_data();
    void clicking_a_box_emits_only_its_signal();
    void set_spacing_data();
    void set_spacing();
    void spacing_steps_data();
    void spacing_steps();
    void typing_spacing_reports_each_valid_value();
};

void TestRasterBar::initial_state()
{
    RasterBar bar;
    Spies spies(&bar);

    QVERIFY(!bar.is_show_grid());
    QVERIFY(!bar.is_snap_to_grid());
    QCOMPARE(bar.get_spacing(), 10.0);
    // A spin box formats with its own locale, where the decimal separator may be a comma, so the
    // expected text is converted before the comparison.
    QCOMPARE(spin(bar)->text(), in_locale_of(spin(bar), QStringLiteral("10.0 u")));
    QCOMPARE(spin(bar)->minimum(), 0.1);
    QCOMPARE(spin(bar)->maximum(), 100.0);
    QCOMPARE(spin(bar)->decimals(), 1);
    // Equal minimum and maximum widths fix the box at 72 pixels.
    QCOMPARE(spin(bar)->minimumWidth(), 72);
    QCOMPARE(spin(bar)->maximumWidth(), 72);
    QCOMPARE(spin(bar)->singleStep(), 1.0);

    auto *layout = qobject_cast<QHBoxLayout *>(bar.layout());
    QVERIFY(layout);
    QCOMPARE(layout->contentsMargins(), QMargins(4, 0, 4, 0));
    QCOMPARE(layout->spacing(), 6);
    QCOMPARE(layout->count(), 4);
    QCOMPARE(layout->itemAt(0)->widget(), check_box(bar, QStringLiteral("Grid")));
    QCOMPARE(layout->itemAt(1)->widget(), check_box(bar, QStringLiteral("Snap")));
    auto *label = qobject_cast<QLabel *>(layout->itemAt(2)->widget());
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Spacing:"));
    QCOMPARE(layout->itemAt(3)->widget(), spin(bar));

    QCOMPARE(spies.total(), 0);
}

void TestRasterBar::check_box_setters_data()
{
    QTest::addColumn<bool>("grid");
    QTest::newRow("grid") << true;
    QTest::newRow("snap") << false;
}

// Each setter emits once per actual change of its box and leaves the other box alone.
void TestRasterBar::check_box_setters()
{
    QFETCH(bool, grid);

    RasterBar bar;
    Spies spies(&bar);
    // The row picks which spy and accessors belong to the box under test; the same steps then
    // serve both boxes.
    QSignalSpy &own = grid ? spies.show_grid : spies.snap;
    const auto set = [&](bool on) { grid ? bar.set_show_grid(on) : bar.set_snap_to_grid(on); };
    const auto get = [&]() { return grid ? bar.is_show_grid() : bar.is_snap_to_grid(); };

    set(true);
    QCOMPARE(bools(own), QList<bool>({true}));
    QVERIFY(get());
    set(true);
    QCOMPARE(bools(own), QList<bool>({true}));
    set(false);
    QCOMPARE(bools(own), QList<bool>({true, false}));
    QVERIFY(!get());
    set(false);
    // Repeating false adds nothing: four calls, two real changes, two emissions.
    QCOMPARE(own.count(), 2);

    QCOMPARE(spies.total(), 2);
    QCOMPARE(grid ? bar.is_snap_to_grid() : bar.is_show_grid(), false);
}

void TestRasterBar::clicking_a_box_emits_only_its_signal_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("grid") << QStringLiteral("Grid");
    QTest::newRow("snap") << QStringLiteral("Snap");
}

// A click reports exactly what the setter with the new state reports.
void TestRasterBar::clicking_a_box_emits_only_its_signal()
{
    QFETCH(QString, text);
    const bool grid = text == QLatin1String("Grid");

    RasterBar clicked;
    clicked.show();
    // The click goes to the centre of the box, so the bar must be shown and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&clicked));
    Spies click_spies(&clicked);
    QTest::mouseClick(check_box(clicked, text), Qt::LeftButton);

    // A second, independent bar takes the setter path, so its emissions can be compared with those
    // of the clicked one.
    RasterBar set;
    Spies set_spies(&set);
    grid ? set.set_show_grid(true) : set.set_snap_to_grid(true);

    QSignalSpy &clicked_own = grid ? click_spies.show_grid : click_spies.snap;
    QSignalSpy &set_own = grid ? set_spies.show_grid : set_spies.snap;
    QCOMPARE(bools(clicked_own), QList<bool>({true}));
    QCOMPARE(bools(set_own), bools(clicked_own));
    QCOMPARE(click_spies.total(), 1);
    QCOMPARE(set_spies.total(), 1);

    QCOMPARE(clicked.is_show_grid(), grid);
    QCOMPARE(clicked.is_snap_to_grid(), !grid);
    QCOMPARE(clicked.get_spacing(), 10.0);
}

void TestRasterBar::set_spacing_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("spacing");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("emits");

    QTest::newRow("unchanged") << 10.0 << 10.0 << 10.0 << false;
    QTest::newRow("25") << 10.0 << 25.0 << 25.0 << true;
    // One decimal is kept, so 2.34 becomes 2.3.
    QTest::newRow("rounded to one decimal") << 10.0 << 2.34 << 2.3 << true;
    // 10.04 rounds to 10.0, which is already the value, so nothing is emitted.
    QTest::newRow("rounds to current") << 10.0 << 10.04 << 10.0 << false;
    QTest::newRow("minimum") << 10.0 << 0.1 << 0.1 << true;
    QTest::newRow("maximum") << 10.0 << 100.0 << 100.0 << true;
    QTest::newRow("zero bounded") << 10.0 << 0.0 << 0.1 << true;
    QTest::newRow("negative bounded") << 10.0 << -5.0 << 0.1 << true;
    // 0.0 is raised to the minimum 0.1, the value already held, so bounding alone does not count
    // as a change.
    QTest::newRow("below minimum at minimum") << 0.1 << 0.0 << 0.1 << false;
    QTest::newRow("above maximum") << 10.0 << 250.0 << 100.0 << true;
    QTest::newRow("above maximum at maximum") << 100.0 << 250.0 << 100.0 << false;
    QTest::newRow("inf") << 10.0 << std::numeric_limits<double>::infinity() << 100.0 << true;
    QTest::newRow("-inf") << 10.0 << -std::numeric_limits<double>::infinity() << 0.1 << true;
    // NaN has no nearest bound, so the old value stays; the infinities above do go to the bounds.
    QTest::newRow("nan ignored") << 10.0 << std::numeric_limits<double>::quiet_NaN() << 10.0 << false;
    QTest::newRow("largest double") << 10.0 << std::numeric_limits<double>::max() << 100.0 << true;
    QTest::newRow("lowest double") << 10.0 << std::numeric_limits<double>::lowest() << 0.1 << true;
    // Positive but far below 0.1, so it ends at the minimum like zero.
    QTest::newRow("denormal") << 10.0 << std::numeric_limits<double>::denorm_min() << 0.1 << true;
    QTest::newRow("negative zero") << 10.0 << -0.0 << 0.1 << true;
    QTest::newRow("nan at the minimum") << 0.1 << std::numeric_limits<double>::quiet_NaN() << 0.1 << false;
}

void TestRasterBar::set_spacing()
{
    QFETCH(double, start);
    QFETCH(double, spacing);
    QFETCH(double, expected);
    QFETCH(bool, emits);

    RasterBar bar;
    // The start value goes in through the spin box before the spies exist, so its own emission is
    // not counted.
    spin(bar)->setValue(start);
    Spies spies(&bar);

    bar.set_spacing(spacing);

    QCOMPARE(bar.get_spacing(), expected);
    QCOMPARE(spies.spacing.count(), emits ? 1 : 0);
    if (emits) {
        // The signal carries the rounded and bounded value, not the argument: 250 is reported as
        // 100.
        QCOMPARE(spies.spacing.at(0).at(0).toDouble(), expected);
    }
    QCOMPARE(spies.total(), spies.spacing.count());
}

void TestRasterBar::spacing_steps_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("emits");

    QTest::newRow("up from 10") << 10.0 << int(Qt::Key_Up) << 11.0 << true;
    // 1.0 minus the step of 1.0 gives 0.0, which is bounded to 0.1. Stepping up again gives 1.1,
    // as the next row shows, and not 1.0.
    QTest::newRow("down from 1") << 1.0 << int(Qt::Key_Down) << 0.1 << true;
    QTest::newRow("up from 0.1") << 0.1 << int(Qt::Key_Up) << 1.1 << true;
    QTest::newRow("up at maximum") << 100.0 << int(Qt::Key_Up) << 100.0 << false;
    QTest::newRow("down at minimum") << 0.1 << int(Qt::Key_Down) << 0.1 << false;
}

void TestRasterBar::spacing_steps()
{
    QFETCH(double, start);
    QFETCH(int, key);
    QFETCH(double, expected);
    QFETCH(bool, emits);

    RasterBar bar;
    bar.set_spacing(start);
    Spies spies(&bar);

    QTest::keyClick(spin(bar), Qt::Key(key));

    QCOMPARE(bar.get_spacing(), expected);
    QCOMPARE(doubles(spies.spacing), emits ? QList<double>({expected}) : QList<double>());
    QCOMPARE(spies.total(), spies.spacing.count());
}

void TestRasterBar::typing_spacing_reports_each_valid_value()
{
    RasterBar bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QDoubleSpinBox *box = spin(bar);
    box->setFocus();
    // Selecting the old number makes the first key replace it instead of adding to it.
    box->selectAll();
    Spies spies(&bar);

    // Every keystroke that leaves a new valid value reports it; "12." keeps 12.0.
    QTest::keyClicks(box, in_locale_of(box, QStringLiteral("12.5")));

    // "1" gives 1.0 and "12" gives 12.0; the separator changes no value, and the final 5 gives
    // 12.5. Four keys, three reports.
    QCOMPARE(doubles(spies.spacing), QList<double>({1.0, 12.0, 12.5}));
    QCOMPARE(bar.get_spacing(), 12.5);
    QCOMPARE(spies.total(), 3);
}

QTEST_MAIN(TestRasterBar)
#include "test_raster_bar.moc"
