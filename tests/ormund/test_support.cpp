// The error guard of the entry points.

#include <ormund/support/error_guard.h>

#include <Standard_ConstructionError.hxx>

#include <QTest>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcSupportTest, "tessaly.tests.support")

class TestSupport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guard_catches_and_logs_data();
    void guard_catches_and_logs();
    void guard_reports_a_clean_run();
};

void TestSupport::guard_catches_and_logs_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("logged");
    QTest::newRow("occt") << 0 << QStringLiteral("Error in slot: Standard_ConstructionError: bad frame");
    QTest::newRow("std") << 1 << QStringLiteral("Error in slot: out of range");
    QTest::newRow("other") << 2 << QStringLiteral("Error in slot: unknown error");
}

void TestSupport::guard_catches_and_logs()
{
    QFETCH(int, kind);
    QFETCH(QString, logged);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(logged));
    const bool ran = ormund::guarded(lcSupportTest(), "slot", [kind] {
        if (kind == 0) {
            throw Standard_ConstructionError("bad frame");
        }
        if (kind == 1) {
            throw std::out_of_range("out of range");
        }
        throw 42;
    });
    QVERIFY(!ran);
}

void TestSupport::guard_reports_a_clean_run()
{
    int calls = 0;
    QVERIFY(ormund::guarded(lcSupportTest(), "slot", [&calls] { ++calls; }));
    QCOMPARE(calls, 1);
}

QTEST_MAIN(TestSupport)
#include "test_support.moc"
