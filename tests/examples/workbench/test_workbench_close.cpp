// Closing the example host's window as a window manager's close button does, with a prompt
// open or a viewer mode running: the host ends with exit status 0. The host runs as a
// child process (workbench_close_driver puts it into the state) so that a crash shows as
// its exit; the close is the window manager's WM_DELETE_WINDOW message, sent to the
// host's window through the X server. Each state runs once plainly and once under glibc's
// heap checks, which turn a write outside a block into an abort. The driver also fails
// when a viewer draws a frame once the window is closed, the cause of that corruption.
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// How long the child may take to reach a state, and to end once closed.
constexpr int READY_TIMEOUT_MS = 120000;
constexpr int END_TIMEOUT_MS = 60000;
const QString MALLOC_DEBUG = QStringLiteral("/usr/lib/x86_64-linux-gnu/libc_malloc_debug.so.0");

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

/// Sends @p window the window manager's request to close (WM_PROTOCOLS / WM_DELETE_WINDOW),
/// as a close button does.
bool send_wm_delete(xcb_window_t window)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return false;
    xcb_connection_t *connection = x11->connection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    if (message.type == XCB_ATOM_NONE || message.data.data32[0] == XCB_ATOM_NONE)
        return false;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    return xcb_flush(connection) > 0;
}

class TestWorkbenchClose : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closing_ends_the_host_cleanly_data();
    void closing_ends_the_host_cleanly();
};

void TestWorkbenchClose::closing_ends_the_host_cleanly_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("heap_checks");
    const char *const states[] = {
        "fillet prompt",
        "corner round prompt",
        "edit edge selection prompt",
        "confirm polyline prompt, no point",
        "confirm polyline prompt, two points",
        "polyline drawing",
        "polyline editing",
        "move",
        "move, arrow drag under way",
        "rotate, ring drag under way",
        "sketch line, first point placed",
        "sketch rectangle, first corner placed",
        "sketch circle, centre placed",
        "sketch arc, two points placed",
        "sketch figure drag under way",
        "sketch control point drag under way",
    };
    for (const char *state : states) {
        QTest::addRow("%s", state) << QString::fromLatin1(state) << false;
        QTest::addRow("%s, heap checks", state) << QString::fromLatin1(state) << true;
    }
}

void TestWorkbenchClose::closing_ends_the_host_cleanly()
{
    QFETCH(QString, state);
    QFETCH(bool, heap_checks);
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A crash ends the child at once, without QTest's stack dump.
    environment.insert(QStringLiteral("QTEST_DISABLE_STACK_DUMP"), QStringLiteral("1"));
    if (heap_checks) {
        if (!QFile::exists(MALLOC_DEBUG))
            QSKIP("glibc's malloc debugging library is not installed");
        environment.insert(QStringLiteral("LD_PRELOAD"), MALLOC_DEBUG);
        environment.insert(QStringLiteral("MALLOC_CHECK_"), QStringLiteral("3"));
        environment.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165"));
    }
    host.setProcessEnvironment(environment);
    host.setProcessChannelMode(QProcess::SeparateChannels);
    host.start(QStringLiteral(TESSALY_CLOSE_DRIVER), {state});
    QVERIFY(host.waitForStarted());

    // "ready <window id>" once the state is reached.
    QByteArray out;
    xcb_window_t window = 0;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     out += host.readAllStandardOutput();
                     const int at = out.indexOf("ready ");
                     const int end = out.indexOf('\n', at);
                     if (at >= 0 && end > at)
                         window = xcb_window_t(out.mid(at + 6, end - at - 6).toULongLong());
                     return window != 0 || host.state() == QProcess::NotRunning;
                 },
                 READY_TIMEOUT_MS),
             "the host did not reach the state in time");
    QVERIFY2(window != 0, qPrintable(QStringLiteral("the host did not reach the state: exit %1\n%2%3")
                                         .arg(host.exitCode())
                                         .arg(QString::fromLocal8Bit(out),
                                              QString::fromLocal8Bit(host.readAllStandardError()))));

    QVERIFY(send_wm_delete(window));
    if (!host.waitForFinished(END_TIMEOUT_MS)) {
        host.kill();
        host.waitForFinished();
        QFAIL("the host did not end once its window was closed");
    }
    const QString errors = QString::fromLocal8Bit(host.readAllStandardError());
    QVERIFY2(host.exitStatus() == QProcess::NormalExit,
             qPrintable(QStringLiteral("the host crashed:\n") + errors.right(2000)));
    QVERIFY2(host.exitCode() == 0,
             qPrintable(QStringLiteral("exit status %1:\n").arg(host.exitCode()) + errors.right(2000)));
}

} // namespace

QTEST_MAIN(TestWorkbenchClose)
#include "test_workbench_close.moc"
