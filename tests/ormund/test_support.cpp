// The error guard, the native window binding and the pointer rules the viewers share.

#include <ormund/support/error_guard.h>
#include <ormund/support/native_window.h>
#include <ormund/support/pointer_input.h>

#include <support/occt_viewer.h>

#include <Standard_ConstructionError.hxx>

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <limits>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcSupportTest, "tessaly.tests.support")

class TestSupport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guard_catches_and_logs_data();
    void guard_catches_and_logs();
    void guard_reports_a_clean_run();
    void binding_refuses_a_foreign_platform();
    void binding_maps_a_native_window();
    void wheel_zoom_factor_data();
    void wheel_zoom_factor();
    void drag_step_data();
    void drag_step();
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

void TestSupport::binding_refuses_a_foreign_platform()
{
    // A window id of another windowing system must never reach the window class.
    Handle(V3d_View) view;
    const auto error = ormund::bind_native_window(view, nullptr, 0, QStringLiteral("offscreen"));
    QVERIFY(error.has_value());
    const ormund::testing::OcctTestViewer unbound(false);
    const auto foreign = ormund::bind_native_window(unbound.view, unbound.display, 12345, QStringLiteral("wayland"));
    QVERIFY(foreign.has_value());
    QVERIFY(foreign->contains(QLatin1String("\"wayland\"")));
    QVERIFY(unbound.view->Window().IsNull());
}

void TestSupport::binding_maps_a_native_window()
{
    if (QGuiApplication::platformName() != ormund::native_platform_name()) {
        QSKIP("needs the native platform");
    }
    QWindow window;
    window.resize(200, 150);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const ormund::testing::OcctTestViewer unbound(false);
    const auto error =
        ormund::bind_native_window(unbound.view, unbound.display, window.winId(), QGuiApplication::platformName());
    QVERIFY2(!error.has_value(), qPrintable(error.value_or(QString())));
    QVERIFY(!unbound.view->Window().IsNull());
    QVERIFY(unbound.view->Window()->IsMapped());
}

void TestSupport::wheel_zoom_factor_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("factor");
    QTest::newRow("up") << 120 << 1.2;
    QTest::newRow("fast up") << 720 << 1.2;
    QTest::newRow("smallest up") << 1 << 1.2;
    QTest::newRow("down") << -120 << 0.8;
    QTest::newRow("horizontal only") << 0 << 0.8;
}

void TestSupport::wheel_zoom_factor()
{
    QFETCH(int, delta);
    QFETCH(double, factor);
    QCOMPARE(ormund::wheel_zoom_factor(delta), factor);
}

void TestSupport::drag_step_data()
{
    constexpr int MAX = std::numeric_limits<int>::max();
    constexpr int MIN = std::numeric_limits<int>::min();
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("drag");
    QTest::newRow("still") << QPoint(50, 60) << QPoint(50, 60) << false;
    QTest::newRow("2 px both ways") << QPoint(50, 60) << QPoint(52, 62) << false;
    QTest::newRow("-2 px both ways") << QPoint(50, 60) << QPoint(48, 58) << false;
    QTest::newRow("3 px right") << QPoint(50, 60) << QPoint(53, 60) << true;
    QTest::newRow("3 px up") << QPoint(50, 60) << QPoint(50, 57) << true;
    QTest::newRow("3 px left, 1 down") << QPoint(50, 60) << QPoint(47, 61) << true;
    QTest::newRow("right edge to left edge") << QPoint(MAX, 0) << QPoint(MIN, 0) << true;
    QTest::newRow("top to bottom") << QPoint(0, MIN) << QPoint(0, MAX) << true;
}

void TestSupport::drag_step()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(bool, drag);
    QCOMPARE(ormund::is_drag_step(from, to), drag);
}

QTEST_MAIN(TestSupport)
#include "test_support.moc"
