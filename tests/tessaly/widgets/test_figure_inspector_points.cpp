// The figure inspector's polyline page: cell edits, row buttons, the closed and fill boxes.
#include <tessaly/widgets/figure_inspector.h>

#include <tessaly/managers/figure_registry.h>

#include "figure_inspector_test_support.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace ormund;
using tessaly::FigureInspectorWidget;
using tessaly::FigureRegistry;
using tessaly::testing::describe;
using tessaly::testing::InspectorSpies;

namespace {

// Looks buttons up by tool tip because the row buttons carry an icon and no text. Gives nullptr
// when nothing matches; page_controls() checks for that, the other tests click the result
// directly.
QPushButton *button(const FigureInspectorWidget &inspector, const QString &tool_tip)
{
    const auto buttons = inspector.findChildren<QPushButton *>();
    for (QPushButton *b : buttons) {
        if (b->toolTip() == tool_tip)
            return b;
    }
    return nullptr;
}

// Builds (1, 10), (2, 20), (3, 30) and so on. For the one to five rows used here no two
// coordinates are equal, so a wrong row or column shows in the emitted list.
QVariantList points(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << QVariant::fromValue(QPointF(i + 1, 10 * (i + 1)));
    return list;
}

// Picks the "points_uv=" entry out of the last emission. Without such an entry the result is a
// null string, which fails a comparison with an expected list.
QString points_of(const InspectorSpies &spies)
{
    const QStringList entries = spies.last_properties().filter(QStringLiteral("points_uv="));
    return entries.isEmpty() ? QString() : entries.first();
}

} // namespace

// Drives the inspector through its child widgets and compares the cell texts with the properties
// it emits. QTest runs init() and cleanup() around every test function and every data row, so no
// edit carries over to the next case.
class TestFigureInspectorPoints : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        _inspector = std::make_unique<FigureInspectorWidget>();
        _inspector->show();
        QVERIFY(QTest::qWaitForWindowExposed(_inspector.get()));
        _table = _inspector->findChild<QTableWidget *>();
        load(3);
    }
    void cleanup() { _inspector.reset(); }

    void page_controls()
    {
        QCOMPARE(_table->columnCount(), 2);
        QCOMPARE(_table->horizontalHeaderItem(0)->text(), QStringLiteral("X (U)"));
        QCOMPARE(_table->horizontalHeaderItem(1)->text(), QStringLiteral("Y (V)"));
        for (const char *tip : {"Add point row", "Remove selected row (min 2)"}) {
            QPushButton *b = button(*_inspector, QLatin1String(tip));
            QVERIFY(b);
            QCOMPARE(b->width(), 36);
            QVERIFY(b->text().isEmpty());
            QVERIFY(!b->icon().isNull());
        }
    }

    void cell_edit_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("emitted");

        QTest::newRow("word") << 0 << "abc"
                              << "0.000"
                              << "points_uv=[(0, 10), (2, 20), (3, 30)]";
        QTest::newRow("cleared cell") << 1 << ""
                                      << "0.000"
                                      << "points_uv=[(1, 0), (2, 20), (3, 30)]";
        // The decimal comma is not accepted: "1,5" is treated like a word and gives 0, not 1.5 or
        // 1.
        QTest::newRow("comma") << 0 << "1,5"
                               << "0.000"
                               << "points_uv=[(0, 10), (2, 20), (3, 30)]";
        // An accepted text stays in the cell exactly as typed, blanks included, while the emitted
        // number is 2.5.
        QTest::newRow("blanks around") << 1 << " 2.5 "
                                       << " 2.5 "
                                       << "points_uv=[(1, 2.5), (2, 20), (3, 30)]";
        QTest::newRow("exponent") << 0 << "1e3"
                                  << "1e3"
                                  << "points_uv=[(1000, 10), (2, 20), (3, 30)]";
        // Neither the cell nor the value is rounded to three decimals. The long tail is the
        // nearest double to -1.23456 written with 17 significant digits.
        QTest::newRow("more decimals") << 0 << "-1.23456"
                                       << "-1.23456"
                                       << "points_uv=[(-1.2345600000000001, 10), (2, 20), (3, 30)]";
    }

    // Exactly one emission per edit, with the whole page; a text that is no number is
    // replaced by "0.000".
    void cell_edit()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, emitted);
        InspectorSpies spies(_inspector.get());
        _table->item(0, column)->setText(text);
        QCOMPARE(_table->item(0, column)->text(), shown);
        // Putting "0.000" into the cell is itself an item change, so a count of 1 also shows that
        // the replacement does not emit a second time.
        QCOMPARE(spies.properties.count(), 1);
        QCOMPARE(spies.properties.at(0).at(0).toString(), QStringLiteral("poly_1"));
        // The whole list is compared, so the order of the entries counts too. "filled=false" is
        // expected although load() passes no such key.
        QCOMPARE(spies.last_properties(), (QStringList{"closed=false", "filled=false", "plane_id='plane_1'", emitted}));
    }

    void non_finite_cell_gets_its_text_back_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("inf") << "inf";
        QTest::newRow("nan") << " NaN ";
        QTest::newRow("-Infinity") << "-Infinity";
        // 1e999 is beyond the range of a double, about 1.8e308. It has to behave like the
        // infinities, not like a word, which would turn into "0.000" and emit.
        QTest::newRow("overflow") << "1e999";
    }

    void non_finite_cell_gets_its_text_back()
    {
        QFETCH(QString, text);
        InspectorSpies spies(_inspector.get());
        _table->item(1, 1)->setText(text);
        // The loaded value 20 is shown with three decimals, and that text is what comes back. The
        // rejected edit emits nothing.
        QCOMPARE(_table->item(1, 1)->text(), QStringLiteral("20.000"));
        QCOMPARE(spies.properties.count(), 0);

        // The text given back is the last accepted one.
        _table->item(1, 1)->setText(QStringLiteral("4.5"));
        QCOMPARE(spies.properties.count(), 1);
        _table->item(1, 1)->setText(text);
        QCOMPARE(_table->item(1, 1)->text(), QStringLiteral("4.5"));
        // The "0.000" that replaces a word counts as accepted, so the next non-finite text brings
        // back "0.000" and not "4.5". Only the word emits here, which raises the count from 1 to
        // 2.
        _table->item(1, 1)->setText(QStringLiteral("word"));
        _table->item(1, 1)->setText(text);
        QCOMPARE(_table->item(1, 1)->text(), QStringLiteral("0.000"));
        QCOMPARE(spies.properties.count(), 2);
        QCOMPARE(points_of(spies), QStringLiteral("points_uv=[(1, 10), (2, 0), (3, 30)]"));

        // Rows added with the button start from "0.000".
        button(*_inspector, QStringLiteral("Add point row"))->click();
        _table->item(3, 0)->setText(text);
        QCOMPARE(_table->item(3, 0)->text(), QStringLiteral("0.000"));
        // The third emission comes from the click on the add button; the rejected edit in the new
        // row adds none.
        QCOMPARE(spies.properties.count(), 3);
    }

    void edits_ignored_without_a_shape()
    {
        // clear() drops the shape but leaves the three rows in the table, so there are still cells
        // to edit and rows to remove. The spies are created afterwards and see only what the edits
        // and clicks cause.
        _inspector->clear();
        InspectorSpies spies(_inspector.get());
        _table->item(0, 0)->setText(QStringLiteral("abc"));
        // Without a shape the text is not even normalised: "abc" stays instead of becoming
        // "0.000".
        QCOMPARE(_table->item(0, 0)->text(), QStringLiteral("abc"));
        button(*_inspector, QStringLiteral("Add point row"))->click();
        button(*_inspector, QStringLiteral("Remove selected row (min 2)"))->click();
        QCOMPARE(_table->rowCount(), 3);
        QCOMPARE(spies.total(), 0);
    }

    void collect_skips_rows_that_do_not_parse()
    {
        InspectorSpies spies(_inspector.get());
        {
            // With the table's signals blocked the inspector does not notice these changes.
            // Otherwise "x" would be replaced by "0.000" at once and there would be no bad row
            // left to collect.
            const QSignalBlocker blocker(_table);
            _table->item(0, 1)->setText(QStringLiteral("x"));
            // takeItem() hands the item over to the caller, hence the delete. The cell then has no
            // item at all, which is a different case from a text that does not parse.
            delete _table->takeItem(1, 0);
        }
        _inspector->chk_closed()->click();
        // Row 0 is dropped because of "x". Row 1 stays: its missing item is read as 0, giving (0,
        // 20).
        QCOMPARE(points_of(spies), QStringLiteral("points_uv=[(0, 20), (3, 30)]"));
    }

    void add_row()
    {
        InspectorSpies spies(_inspector.get());
        // The selection must not matter: the new row goes to the end, at index 3, and not next to
        // row 0.
        _table->item(0, 0)->setSelected(true);
        button(*_inspector, QStringLiteral("Add point row"))->click();
        QCOMPARE(_table->rowCount(), 4);
        QCOMPARE(_table->item(3, 0)->text(), QStringLiteral("0.000"));
        QCOMPARE(_table->item(3, 1)->text(), QStringLiteral("0.000"));
        QCOMPARE(spies.properties.count(), 1);
        QCOMPARE(points_of(spies), QStringLiteral("points_uv=[(1, 10), (2, 20), (3, 30), (0, 0)]"));
    }

    void remove_rows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("emissions");

        QTest::newRow("last of five") << 5 << QList<int>() << "points_uv=[(1, 10), (2, 20), (3, 30), (4, 40)]" << 1;
        // Rows are removed from the highest index down until two are left: 3 goes, then 1, and row
        // 0 survives although it was selected. Going down also keeps the remaining indexes valid.
        QTest::newRow("selected, highest first") << 4 << QList<int>{0, 1, 3} << "points_uv=[(1, 10), (3, 30)]" << 1;
        QTest::newRow("all of three") << 3 << QList<int>{0, 1, 2} << "points_uv=[(1, 10), (2, 20)]" << 1;
        QTest::newRow("two rows") << 2 << QList<int>{0} << QString() << 0;
        // A shape may be loaded with fewer rows than the minimum; the button then neither removes
        // nor adds any.
        QTest::newRow("one row as loaded") << 1 << QList<int>() << QString() << 0;
    }

    void remove_rows()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, selected);
        QFETCH(QString, left);
        QFETCH(int, emissions);
        load(rows);
        // Selecting a single cell is enough to mark its row for removal.
        for (int row : selected)
            _table->item(row, 1)->setSelected(true);
        InspectorSpies spies(_inspector.get());
        button(*_inspector, QStringLiteral("Remove selected row (min 2)"))->click();
        QCOMPARE(spies.properties.count(), emissions);
        if (emissions)
            QCOMPARE(points_of(spies), left);
        else
            QCOMPARE(_table->rowCount(), rows);
    }

    void closed_and_fill()
    {
        QCheckBox *closed = _inspector->chk_closed();
        QCheckBox *fill = _inspector->chk_filled_poly();
        InspectorSpies spies(_inspector.get());

        closed->click();
        QVERIFY(fill->isEnabled());
        QVERIFY(!fill->isChecked());
        QCOMPARE(spies.properties.count(), 1);

        fill->click();
        QCOMPARE(spies.properties.count(), 2);
        QVERIFY(spies.last_properties().contains(QStringLiteral("filled=true")));

        // Opening the polyline also unticks and disables the fill box. Both changes travel in one
        // emission, so the count goes from 2 to 3 and not to 4.
        closed->click();
        QVERIFY(!fill->isEnabled());
        QVERIFY(!fill->isChecked());
        QCOMPARE(spies.properties.count(), 3);
        QVERIFY(spies.last_properties().contains(QStringLiteral("closed=false")));
        QVERIFY(spies.last_properties().contains(QStringLiteral("filled=false")));
    }

    void loads_run_no_table_or_closed_slot()
    {
        InspectorSpies spies(_inspector.get());
        _inspector->set_shape(QStringLiteral("poly_1"), ShapeType::SKETCH_POLYLINE, QStringLiteral("P"),
                              {{"points_uv", points(2)}, {"closed", true}, {"filled", true}});
        QVERIFY(_inspector->chk_filled_poly()->isEnabled());
        _inspector->set_shape(QStringLiteral("poly_1"), ShapeType::SKETCH_POLYLINE, QStringLiteral("P"),
                              {{"points_uv", points(2)}, {"closed", false}, {"filled", true}});
        QVERIFY(!_inspector->chk_filled_poly()->isEnabled());
        // The fill box keeps the loaded value even though the shape is open. Had the slot of the
        // closed box run during this change from closed to open, the tick would be gone.
        QVERIFY(_inspector->chk_filled_poly()->isChecked());
        QCOMPARE(spies.total(), 0);
    }

    // The registry's answer replaces the table's items inside the emission, also on the
    // path that resets a cell.
    void host_reloads_inside_the_emission()
    {
        FigureRegistry registry(QStringLiteral("plane_9"), std::make_shared<const PlaneProperties>());
        connect(&registry, &FigureRegistry::shape_updated, _inspector.get(), &FigureInspectorWidget::on_shape_updated);
        // Plays the host: the emitted dictionary becomes a new properties object and goes into the
        // registry, whose shape_updated signal reloads the inspector. The connections are direct,
        // so all this happens before the setText() or click() that caused it returns.
        connect(_inspector.get(), &FigureInspectorWidget::properties_changed, &registry,
                [&registry](const QString &id, const QVariantMap &dict) {
                    auto props = std::make_shared<SketchPolylineProperties>();
                    props->plane_id = dict.value(QStringLiteral("plane_id")).toString();
                    props->points_uv = dict.value(QStringLiteral("points_uv")).value<QList<QPointF>>();
                    props->closed = dict.value(QStringLiteral("closed")).toBool();
                    props->filled = dict.value(QStringLiteral("filled")).toBool();
                    registry.update_shape(id, props);
                });
        const QString id = *registry.create_sketch_polyline({{0, 0}, {10, 0}, {10, 10}});
        const ManagedShapePtr ms = registry.get_shape(id);
        _inspector->set_shape(id, ms->shape_type, ms->name, ms->properties->to_dict());

        _table->item(2, 0)->setText(QStringLiteral("not a number"));
        QCOMPARE(_table->item(2, 0)->text(), QStringLiteral("0.000"));
        _table->item(0, 0)->setText(QStringLiteral("-5"));
        // The typed "-5" reads "-5.000" because the reload has formatted it; without a host the
        // cell would keep the text as typed.
        QCOMPARE(_table->item(0, 0)->text(), QStringLiteral("-5.000"));
        button(*_inspector, QStringLiteral("Add point row"))->click();
        // Selected only after the click, since the reload it causes replaces the items. Removing
        // row 1 drops (10, 0) from (-5, 0), (10, 0), (0, 10), (0, 0).
        _table->item(1, 0)->setSelected(true);
        button(*_inspector, QStringLiteral("Remove selected row (min 2)"))->click();

        const auto stored =
            std::dynamic_pointer_cast<const SketchPolylineProperties>(registry.get_shape(id)->properties);
        QCOMPARE(stored->points_uv.size(), 3);
        QCOMPARE(describe(QVariant::fromValue(stored->points_uv)), QStringLiteral("[(-5, 0), (0, 10), (0, 0)]"));
        QCOMPARE(_table->rowCount(), 3);
    }

private:
    // Loads an open polyline with the given number of points. Tests create their spies after
    // calling it, so that they count only their own edits.
    void load(int rows)
    {
        _inspector->set_shape(QStringLiteral("poly_1"), ShapeType::SKETCH_POLYLINE, QStringLiteral("P"),
                              {{"plane_id", "plane_1"}, {"points_uv", points(rows)}, {"closed", false}});
    }

    std::unique_ptr<FigureInspectorWidget> _inspector;
    // Owned by the inspector and looked up again in init(), so it is valid only until cleanup()
    // destroys the widget.
    QTableWidget *_table = nullptr;
};

// Supplies main() with the application object that widgets need. The .moc include has to follow
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestFigureInspectorPoints)
#include "test_figure_inspector_points.moc"
