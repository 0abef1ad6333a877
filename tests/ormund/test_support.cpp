// The error guard of the entry points and the formatting of numbers shown to people.

#include <ormund/support/error_guard.h>
#include <ormund/support/whole_units.h>

#include <Standard_ConstructionError.hxx>

#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

// Runs the exception guard with callables that throw or return, and compares the number
// formatter's text with exact strings. The guard tests go through this logging category and check
// both the returned flag and the logged warning. The formatter tests cover rounding, extreme and
// non-finite values, and independence from the process-wide numeric locale, which the last test
// changes and puts back.
Q_LOGGING_CATEGORY(lcSupportTest, "tessaly.tests.support")

class TestSupport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guard_catches_and_logs_data();
    void guard_catches_and_logs();
    void guard_reports_a_clean_run();
    void fixed_point_data();
    void fixed_point();
    void fixed_point_ignores_the_locale();
};

// One row for each kind of exception the guard tells apart: an OCCT failure is logged with its
// class name and message, a standard exception with what() alone, and anything else with a fixed
// text.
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
    // Has to be registered before the call. It also acts as a check, since Qt Test fails the
    // function if this exact warning never arrives.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(logged));
    const bool ran = ormund::guarded(lcSupportTest(), "slot", [kind] {
        if (kind == 0) {
            throw Standard_ConstructionError("bad frame");
        }
        if (kind == 1) {
            throw std::out_of_range("out of range");
        }
        // Reached for kind 2. An int has no common base with the exception classes, so just a
        // catch-all handler can stop it.
        throw 42;
    });
    QVERIFY(!ran);
}

void TestSupport::guard_reports_a_clean_run()
{
    int calls = 0;
    // True means that the callable returned normally; the counter shows that it ran once and was
    // not repeated.
    QVERIFY(ormund::guarded(lcSupportTest(), "slot", [&calls] { ++calls; }));
    QCOMPARE(calls, 1);
}

void TestSupport::fixed_point_data()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << 12.0 << 2 << QStringLiteral("12.00");
    // 0.125 and 0.375 are exact in binary, so they are real ties at two decimals and go to the
    // even digit: 0.12 and 0.38.
    QTest::newRow("exact tie to even, down") << 0.125 << 2 << QStringLiteral("0.12");
    QTest::newRow("exact tie to even, up") << 0.375 << 2 << QStringLiteral("0.38");
    // The double nearest to 0.005 is slightly larger than 0.005, so this is no tie and rounds up
    // to 0.01.
    QTest::newRow("no exact tie") << 0.005 << 2 << QStringLiteral("0.01");
    QTest::newRow("whole tie to even, down") << 2.5 << 0 << QStringLiteral("2");
    QTest::newRow("whole tie to even, up") << 3.5 << 0 << QStringLiteral("4");
    // The sign survives even though all the digits shown are zero.
    QTest::newRow("negative zero kept") << -0.001 << 2 << QStringLiteral("-0.00");
    QTest::newRow("three decimals") << -3.14159 << 3 << QStringLiteral("-3.142");
    // 309 digits before the point, then the point and three decimals make 313 characters, so a
    // short fixed buffer or a switch to exponent form would show up here.
    QTest::newRow("largest double, every digit")
        << std::numeric_limits<double>::max() << 3
        << QStringLiteral("17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
                          "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
                          "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
                          "168738177180919299881250404026184124858368.000");
    QTest::newRow("lowest double") << std::numeric_limits<double>::lowest() << 0
                                   << QStringLiteral(
                                          "-17976931348623157081452742373170435679807056752584499659891747680"
                                          "31572607800285387605895586327668781715404589535143824642343213268"
                                          "89464182768467546703537516986049910576551282076245490090389328944"
                                          "07586850845513394230458323690322294816580855933212334827479782620"
                                          "4144723168738177180919299881250404026184124858368");
    // Values that are not finite come out as bare words, with no decimals added whatever count is
    // asked for.
    QTest::newRow("infinite") << inf << 2 << QStringLiteral("inf");
    QTest::newRow("minus infinite") << -inf << 2 << QStringLiteral("-inf");
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 3 << QStringLiteral("nan");
    // A count below zero is taken as 0, so 2.5 gives the same "2" as the whole tie above.
    QTest::newRow("negative decimals as none") << 2.5 << -4 << QStringLiteral("2");
}

void TestSupport::fixed_point()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(ormund::fixed_point(value, decimals), text);
}

void TestSupport::fixed_point_ignores_the_locale()
{
    // QCoreApplication takes the C library's locale from the environment: one with a
    // decimal comma must not change the text.
    const char *const previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite or free the string that the returned
    // pointer refers to.
    const std::string kept = previous ? previous : "C";
    bool found = false;
    // Systems spell the encoding suffix differently, so both forms are tried and the first
    // installed locale stays active.
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            found = true;
            break;
        }
    }
    const QString text = ormund::fixed_point(1234.5, 2);
    // Restored before the skip and the comparison, as both can leave the function early and the
    // locale would then leak into whatever runs next.
    std::setlocale(LC_NUMERIC, kept.c_str());
    if (!found) {
        QSKIP("no locale with a decimal comma installed");
    }
    QCOMPARE(text, QStringLiteral("1234.50"));
}

QTEST_MAIN(TestSupport)
#include "test_support.moc"
