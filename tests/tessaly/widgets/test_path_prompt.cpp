/*
 * Tests the dialog that lists the picked points of a polyline and asks whether to close and fill
 * it. The point text is checked on its own through path_point_text, then again as rows of the
 * dialog's list. The two check boxes depend on each other: filling is possible while the polyline
 * is closed, and reopening it clears the fill. The last tests end the dialog by its buttons, by
 * Escape, by close() and from a modal run, and check the signals sent and that the dialog deletes
 * itself. Those tests therefore create it on the heap and watch it through a QPointer.
 */
#include <tessaly/widgets/path_prompt.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

using tessaly::PathPrompt;

namespace {

// Returns the rows from top to bottom, so comparing the result checks the order of the points as
// well as their text. The prompt must contain a list widget, as the pointer is not checked.
QStringList item_texts(const PathPrompt &prompt)
{
    QStringList texts;
    const auto *list = prompt.findChild<QListWidget *>();
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Yields null if the button box has no such button; the callers ask for Ok and Cancel, which
// form() checks to be present.
QPushButton *button(const PathPrompt &prompt, QDialogButtonBox::StandardButton which)
{
    return prompt.findChild<QDialogButtonBox *>()->button(which);
}

} // namespace

class TestPathPrompt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void point_text_data();
    void point_text();
    void form();
    void empty_point_list();
    void update_points_keeps_choices();
    void choices_data();
    void choices();
    void accept_reads_choices_then_deletes();
    void reject_ways_data();
    void reject_ways();
    void modal_run_returns_and_deletes();
    void close_when_hidden_emits_nothing();
};

void TestPathPrompt::point_text_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("text");

    // Each coordinate has three decimals, and two spaces follow the comma.
    QTest::newRow("plain") << QPointF(12.5, -3.0) << QStringLiteral("(12.500,  -3.000)");
    QTest::newRow("rounded to three decimals") << QPointF(1.23456, 987.6543) << QStringLiteral("(1.235,  987.654)");
    // The sign comes from the number before rounding: -0.0004 rounds to zero but is still written
    // "-0.000".
    QTest::newRow("negative keeps its sign") << QPointF(-0.0004, 2.0) << QStringLiteral("(-0.000,  2.000)");
    QTest::newRow("origin") << QPointF(0.0, 0.0) << QStringLiteral("(0.000,  0.000)");
    // 2.0625 is an exact binary tie: it rounds to the even digit.
    QTest::newRow("exact tie to even") << QPointF(2.0625, -2.0625) << QStringLiteral("(2.062,  -2.062)");
    // 0.0005 lies a little above the tie in binary.
    QTest::newRow("binary above tie") << QPointF(0.0005, 1.0) << QStringLiteral("(0.001,  1.000)");
    QTest::newRow("negative rounding to zero") << QPointF(-0.0001, 0.0004) << QStringLiteral("(-0.000,  0.000)");
    // The seven digits before the point stay together, so the text holds no comma besides the one
    // between the coordinates.
    QTest::newRow("no grouping") << QPointF(1234567.25, -98765.4321) << QStringLiteral("(1234567.250,  -98765.432)");
}

void TestPathPrompt::point_text()
{
    QFETCH(QPointF, point);
    QFETCH(QString, text);
    QCOMPARE(tessaly::path_point_text(point), text);
}

void TestPathPrompt::form()
{
    // The third point has no finite decimal form: 1/3 is listed as 0.333 and 2/3 is rounded up to
    // 0.667.
    const QList<QPointF> points{{12.5, -3.0}, {0.0, 0.0}, {1.0 / 3.0, 2.0 / 3.0}};
    // The prompt can live on the stack because this test does not close it. With WA_DeleteOnClose
    // set, closing would delete an object that was not made with new.
    PathPrompt prompt(points);

    QCOMPARE(prompt.windowTitle(), QStringLiteral("Confirm Polyline"));
    QCOMPARE(prompt.minimumWidth(), 280);
    QVERIFY(prompt.testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(prompt.windowModality(), Qt::NonModal);
    QVERIFY(!prompt.isVisible());

    auto *layout = qobject_cast<QVBoxLayout *>(prompt.layout());
    QVERIFY(layout);
    QCOMPARE(layout->spacing(), 8);
    QCOMPARE(layout->count(), 4);

    auto *group = qobject_cast<QGroupBox *>(layout->itemAt(0)->widget());
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("Picked Points"));
    auto *list = group->findChild<QListWidget *>();
    QVERIFY(list);
    QCOMPARE(list->maximumHeight(), 180);
    QCOMPARE(item_texts(prompt),
             QStringList({QStringLiteral("(12.500,  -3.000)"), QStringLiteral("(0.000,  0.000)"),
                          QStringLiteral("(0.333,  0.667)")}));
    // A default-constructed item serves as the reference, so the rows are expected to have no
    // special flags, such as being editable.
    QCOMPARE(list->item(0)->flags(), QListWidgetItem().flags());
    QVERIFY(list->item(0)->icon().isNull());

    QCOMPARE(layout->itemAt(1)->widget(), prompt.chk_closed());
    QCOMPARE(layout->itemAt(2)->widget(), prompt.chk_fill());
    QCOMPARE(prompt.chk_closed()->text(), QStringLiteral("Close polyline"));
    QCOMPARE(prompt.chk_fill()->text(), QStringLiteral("Fill surface"));
    QVERIFY(!prompt.chk_closed()->isChecked());
    QVERIFY(prompt.chk_closed()->isEnabled());
    QVERIFY(!prompt.chk_fill()->isChecked());
    // Filling needs a closed outline, so the box starts disabled along with an unchecked close
    // box.
    QVERIFY(!prompt.chk_fill()->isEnabled());

    auto *buttons = qobject_cast<QDialogButtonBox *>(layout->itemAt(3)->widget());
    QVERIFY(buttons);
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons->orientation(), Qt::Horizontal);
    QVERIFY(buttons->button(QDialogButtonBox::Ok)->isEnabled());
}

void TestPathPrompt::empty_point_list()
{
    // Having no points does not block Ok; the dialog leaves the count unjudged.
    PathPrompt prompt({});
    QVERIFY(item_texts(prompt).isEmpty());
    QVERIFY(button(prompt, QDialogButtonBox::Ok)->isEnabled());
}

void TestPathPrompt::update_points_keeps_choices()
{
    PathPrompt prompt({{1.0, 2.0}});
    // The close box goes first, because checking it is what enables the fill box.
    prompt.chk_closed()->setChecked(true);
    prompt.chk_fill()->setChecked(true);

    // The new list replaces the old one: the row for (1, 2) is gone, and both choices stay as they
    // were.
    prompt.update_points({{3.0, 4.0}, {-5.5, 6.25}});
    QCOMPARE(item_texts(prompt), QStringList({QStringLiteral("(3.000,  4.000)"), QStringLiteral("(-5.500,  6.250)")}));
    QVERIFY(prompt.is_closed());
    QVERIFY(prompt.is_filled());

    // An empty update clears the rows, yet it does not count as reopening the polyline, so the
    // fill choice survives too.
    prompt.update_points({});
    QVERIFY(item_texts(prompt).isEmpty());
    QVERIFY(prompt.is_closed());
    QVERIFY(prompt.is_filled());
}

void TestPathPrompt::choices_data()
{
    // Each click is "c" (the close box) or "f" (the fill box), clicked with the mouse.
    QTest::addColumn<QString>("clicks");
    // The expected state once the whole click sequence has been played.
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("filled");

    QTest::newRow("open") << QString() << false << false;
    // A disabled check box ignores the mouse, so this click has no effect.
    QTest::newRow("fill disabled while open") << QStringLiteral("f") << false << false;
    QTest::newRow("closed, not filled") << QStringLiteral("c") << true << false;
    QTest::newRow("closed and filled") << QStringLiteral("cf") << true << true;
    QTest::newRow("fill toggled back") << QStringLiteral("cff") << true << false;
    // The first "c" closes, "f" fills and the second "c" reopens, which unchecks the fill box as
    // well.
    QTest::newRow("reopening clears fill") << QStringLiteral("cfc") << false << false;
    // The fill choice is forgotten on reopening, not remembered: the fourth click closes again and
    // finds the fill box unchecked.
    QTest::newRow("closing again leaves fill off") << QStringLiteral("cfcc") << true << false;
    QTest::newRow("fill ignored after reopening") << QStringLiteral("cfcf") << false << false;
}

void TestPathPrompt::choices()
{
    QFETCH(QString, clicks);
    QFETCH(bool, closed);
    QFETCH(bool, filled);

    PathPrompt prompt({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}});
    prompt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&prompt));

    // std::as_const keeps the loop from detaching the shared string.
    for (const QChar click : std::as_const(clicks)) {
        QCheckBox *box = click == QLatin1Char('c') ? prompt.chk_closed() : prompt.chk_fill();
        // On the indicator: a wide check box only reacts over its indicator and text.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    }

    QCOMPARE(prompt.is_closed(), closed);
    QCOMPARE(prompt.is_filled(), filled);
    // The fill box is enabled exactly when the polyline is closed, whatever the path of clicks
    // that led there.
    QCOMPARE(prompt.chk_fill()->isEnabled(), closed);
    // A filled polyline is always a closed one.
    QVERIFY(!prompt.is_filled() || prompt.is_closed());
}

void TestPathPrompt::accept_reads_choices_then_deletes()
{
    // Made with new because the dialog deletes itself on closing; the QPointer turns null when
    // that has happened.
    QPointer<PathPrompt> prompt = new PathPrompt({{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}});
    prompt->show();
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    prompt->chk_closed()->setChecked(true);
    prompt->chk_fill()->setChecked(true);

    bool read_closed = false;
    bool read_filled = false;
    // Reads the choices inside the handler, as calling code would. The dialog must still be alive
    // and hold its state while accepted is emitted.
    connect(prompt, &QDialog::accepted, this, [&] {
        read_closed = prompt->is_closed();
        read_filled = prompt->is_filled();
    });
    // The spies have to exist before the click, as they record nothing that was emitted earlier.
    QSignalSpy accepted(prompt.data(), &QDialog::accepted);
    QSignalSpy rejected(prompt.data(), &QDialog::rejected);
    QSignalSpy finished(prompt.data(), &QDialog::finished);

    QTest::mouseClick(button(*prompt, QDialogButtonBox::Ok), Qt::LeftButton);

    QCOMPARE(accepted.count(), 1);
    QCOMPARE(rejected.count(), 0);
    QCOMPARE(finished.count(), 1);
    // finished carries the result code as its single argument, here 1 for Accepted.
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    QVERIFY(read_closed);
    QVERIFY(read_filled);
    // Deleting on close is deferred to the event loop, so the test waits for it instead of
    // checking at once.
    QTRY_VERIFY(prompt.isNull());
}

void TestPathPrompt::reject_ways_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("cancel button") << QStringLiteral("cancel");
    QTest::newRow("escape key") << QStringLiteral("escape");
    QTest::newRow("close") << QStringLiteral("close");
}

// Cancel, Escape and close() on a visible dialog must look the same to a listener: one rejected,
// one finished with the Rejected code, no accepted, and then deletion.
void TestPathPrompt::reject_ways()
{
    QFETCH(QString, way);

    QPointer<PathPrompt> prompt = new PathPrompt({{0.0, 0.0}});
    prompt->show();
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    QSignalSpy accepted(prompt.data(), &QDialog::accepted);
    QSignalSpy rejected(prompt.data(), &QDialog::rejected);
    QSignalSpy finished(prompt.data(), &QDialog::finished);

    if (way == QLatin1String("cancel"))
        QTest::mouseClick(button(*prompt, QDialogButtonBox::Cancel), Qt::LeftButton);
    else if (way == QLatin1String("escape"))
        QTest::keyClick(prompt.data(), Qt::Key_Escape);
    else
        prompt->close();

    QCOMPARE(accepted.count(), 0);
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    QTRY_VERIFY(prompt.isNull());
}

void TestPathPrompt::modal_run_returns_and_deletes()
{
    QPointer<PathPrompt> prompt = new PathPrompt({{0.0, 0.0}});
    bool read_closed = false;
    connect(prompt, &QDialog::accepted, this, [&] { read_closed = prompt->is_closed(); });
    // The zero timer fires once exec() runs its event loop, which is the one moment when code can
    // act on the modal dialog. With the prompt as context, the call is dropped if the prompt no
    // longer exists.
    QTimer::singleShot(0, prompt, [&] {
        prompt->chk_closed()->setChecked(true);
        QTest::mouseClick(button(*prompt, QDialogButtonBox::Ok), Qt::LeftButton);
    });

    // exec() blocks until the timer's click on Ok ends the dialog.
    QCOMPARE(prompt->exec(), int(QDialog::Accepted));
    QVERIFY(read_closed);
    // No waiting here, unlike the non-modal tests: exec() deletes a delete-on-close dialog itself
    // before it returns.
    QVERIFY(prompt.isNull());
}

// A dialog that was not shown has nothing to reject, so close() sends neither signal, but the
// dialog is still deleted.
void TestPathPrompt::close_when_hidden_emits_nothing()
{
    QPointer<PathPrompt> prompt = new PathPrompt({});
    QSignalSpy rejected(prompt.data(), &QDialog::rejected);
    QSignalSpy finished(prompt.data(), &QDialog::finished);
    prompt->close();
    QCOMPARE(rejected.count(), 0);
    QCOMPARE(finished.count(), 0);
    QTRY_VERIFY(prompt.isNull());
}

QTEST_MAIN(TestPathPrompt)
#include "test_path_prompt.moc"
