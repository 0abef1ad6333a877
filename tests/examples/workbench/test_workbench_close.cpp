// Closing the example host's window as a window manager's close button does, with a prompt
// open or a viewer mode running: the host ends with exit status 0. The host runs as a
// child process (workbench_close_driver puts it into the state) so that a crash shows as
// its exit; the close is the window manager's WM_DELETE_WINDOW message, sent to the
// host's window through the X server. Each state runs once plainly and once under glibc's
// heap checks, which turn a write outside a block into an abort. The driver also fails
// when a viewer draws a frame once the window is closed, the cause of that corruption, and
// when a window of the host is shown or native windows are made once it is closed (a window
// shown then also keeps the application from quitting), and at any X error from its start to
// its exit, as a host with a strict Xlib error handler of its own does.
//
// With a sketch tool on, the window is also resized by the X server right before the close,
// the host stopped meanwhile in every other run as on a loaded machine, and no window of the
// host may be mapped once its window is unmapped; the same holds when the viewers' readouts
// are asked for after the close. A fresh host is closed the same way while its viewers'
// first-show set-up is still pending; the resize and the close are also sent to a native
// window inside the host's window (a viewer's, the sketch tool bar's), which closes the
// host's window as well.
#include <QFile>
#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QTest>

#include <support/wm_delete.h>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>

namespace {

using tessaly::testing::send_wm_delete;

// How long the child may take to reach a state, and to end once closed.
constexpr int READY_TIMEOUT_MS = 120000;
constexpr int END_TIMEOUT_MS = 60000;
// Runs of each state resized then closed.
constexpr int RESIZE_RUNS = 4;
// Runs of a fresh host resized then closed, at each stop and for each window aimed at.
constexpr int FRESH_RUNS = 2;
const QString MALLOC_DEBUG = QStringLiteral("/usr/lib/x86_64-linux-gnu/libc_malloc_debug.so.0");

/// Starts the driver in @p state with the driver's @p options, under glibc's heap checks with
/// @p heap_checks, and waits until it is there; sets @p window to the host's window. Fails
/// the test else.
void start_in_state(QProcess &host, const QString &state, bool heap_checks, xcb_window_t *window,
                    const QStringList &options = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A crash ends the child at once, without QTest's stack dump.
    environment.insert(QStringLiteral("QTEST_DISABLE_STACK_DUMP"), QStringLiteral("1"));
    if (heap_checks) {
        environment.insert(QStringLiteral("LD_PRELOAD"), MALLOC_DEBUG);
        environment.insert(QStringLiteral("MALLOC_CHECK_"), QStringLiteral("3"));
        environment.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165"));
    }
    host.setProcessEnvironment(environment);
    host.setProcessChannelMode(QProcess::SeparateChannels);
    host.start(QStringLiteral(TESSALY_CLOSE_DRIVER), QStringList{state} + options);
    QVERIFY(host.waitForStarted());

    // "ready <window id>" once the state is reached.
    QByteArray out;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     out += host.readAllStandardOutput();
                     const int at = out.indexOf("ready ");
                     const int end = out.indexOf('\n', at);
                     if (at >= 0 && end > at)
                         *window = xcb_window_t(out.mid(at + 6, end - at - 6).toULongLong());
                     return *window != 0 || host.state() == QProcess::NotRunning;
                 },
                 READY_TIMEOUT_MS),
             "the host did not reach the state in time");
    QVERIFY2(*window != 0, qPrintable(QStringLiteral("the host did not reach the state: exit %1\n%2%3")
                                          .arg(host.exitCode())
                                          .arg(QString::fromLocal8Bit(out),
                                               QString::fromLocal8Bit(host.readAllStandardError()))));
}

/// Waits for the closed host to end and fails the test unless it ended with exit status 0.
void expect_clean_end(QProcess &host)
{
    if (!host.waitForFinished(END_TIMEOUT_MS)) {
        host.kill();
        host.waitForFinished();
        QFAIL(qPrintable(QStringLiteral("the host did not end once its window was closed:\n")
                         + QString::fromLocal8Bit(host.readAllStandardError()).right(2000)));
    }
    const QString errors = QString::fromLocal8Bit(host.readAllStandardError());
    QVERIFY2(host.exitStatus() == QProcess::NormalExit,
             qPrintable(QStringLiteral("the host crashed:\n") + errors.right(2000)));
    QVERIFY2(host.exitCode() == 0,
             qPrintable(QStringLiteral("exit status %1:\n").arg(host.exitCode()) + errors.right(2000)));
}

/// A connection of its own to the X server that resizes windows as a window manager does
/// and sees the top-level windows mapped once a given one is unmapped.
class MapWatch
{
public:
    MapWatch()
        : _connection(xcb_connect(nullptr, nullptr))
    {
        if (connected()) {
            _root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
            const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
            xcb_change_window_attributes(_connection, _root, XCB_CW_EVENT_MASK, &mask);
            sync();
        }
    }
    ~MapWatch() { xcb_disconnect(_connection); }
    MapWatch(const MapWatch &) = delete;
    MapWatch &operator=(const MapWatch &) = delete;

    bool connected() const { return xcb_connection_has_error(_connection) == 0; }

    /// Resizes the top-level @p window to @p width x @p height.
    void resize(xcb_window_t window, uint32_t width, uint32_t height)
    {
        const uint32_t size[] = {width, height};
        xcb_configure_window(_connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_flush(_connection);
    }

    /// Moves the pointer to @p at on the screen, as the user's hand does.
    void move_pointer(const QPoint &at)
    {
        xcb_warp_pointer(_connection, XCB_NONE, _root, 0, 0, 0, 0, int16_t(at.x()), int16_t(at.y()));
        xcb_flush(_connection);
    }

    /// Waits until the server has handled every request sent so far.
    void sync() { std::free(xcb_get_input_focus_reply(_connection, xcb_get_input_focus(_connection), nullptr)); }

    /// The top-level windows mapped since @p closed was first unmapped (by its close), as
    /// hexadecimal ids.
    QStringList mapped_after_unmapping(xcb_window_t closed)
    {
        sync();
        QStringList mapped;
        bool unmapped = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(_connection)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_UNMAP_NOTIFY && reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window == closed) {
                unmapped = true;
            } else if (type == XCB_MAP_NOTIFY && unmapped) {
                mapped.append(
                    QStringLiteral("0x%1").arg(reinterpret_cast<xcb_map_notify_event_t *>(event)->window, 0, 16));
            }
            std::free(event);
        }
        return mapped;
    }

private:
    xcb_connection_t *const _connection;
    xcb_window_t _root = 0;
};

/// Closes the host's @p window, resized by the X server to @p size first unless it is empty,
/// with the host stopped meanwhile with @p stopped (or stopped by itself) and the pointer
/// moved to @p pointer first unless it is null; the host must end with exit status 0
/// without mapping a window once its window is unmapped. The resize and the close go to
/// @p target instead when it is given, a native window inside the host's window.
void close_expecting_no_window(QProcess &host, xcb_window_t window, const QSize &size, bool stopped,
                               const QPoint &pointer = QPoint(), xcb_window_t target = XCB_WINDOW_NONE)
{
    if (target == XCB_WINDOW_NONE)
        target = window;
    MapWatch maps;
    QVERIFY(maps.connected());
    // A loaded machine: the host does not run while the X server resizes its window and the
    // close arrives, and finds both waiting at once.
    if (stopped)
        ::kill(pid_t(host.processId()), SIGSTOP);
    if (!pointer.isNull())
        maps.move_pointer(pointer);
    if (!size.isEmpty())
        maps.resize(target, uint32_t(size.width()), uint32_t(size.height()));
    QVERIFY(send_wm_delete(target));
    maps.sync();
    // Stopped here or by itself, the host runs on.
    ::kill(pid_t(host.processId()), SIGCONT);
    expect_clean_end(host);
    const QStringList mapped = maps.mapped_after_unmapping(window);
    QVERIFY2(mapped.isEmpty(),
             qPrintable(QStringLiteral("windows mapped after the close: %1").arg(mapped.join(QLatin1Char(' ')))));
}

/// Whether the process @p pid is stopped by a signal.
bool is_stopped(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (command) state ...": the command may hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    const int after_command = line.lastIndexOf(')');
    return after_command > 0 && line.mid(after_command + 2, 1).toLower() == "t";
}

class TestWorkbenchClose : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closing_ends_the_host_cleanly_data();
    void closing_ends_the_host_cleanly();
    void closing_after_a_resize_ends_the_host_cleanly_data();
    void closing_after_a_resize_ends_the_host_cleanly();
    void closing_a_fresh_host_after_a_resize_ends_it_cleanly_data();
    void closing_a_fresh_host_after_a_resize_ends_it_cleanly();
    void readouts_asked_for_once_closed_stay_hidden_data();
    void readouts_asked_for_once_closed_stay_hidden();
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
    if (heap_checks && !QFile::exists(MALLOC_DEBUG))
        QSKIP("glibc's malloc debugging library is not installed");
    QProcess host;
    xcb_window_t window = 0;
    start_in_state(host, state, heap_checks, &window);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(send_wm_delete(window));
    expect_clean_end(host);
}

void TestWorkbenchClose::closing_after_a_resize_ends_the_host_cleanly_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("stopped");
    for (const char *tool : {"line", "rectangle", "circle", "arc", "polyline", "move"}) {
        for (const char *selection : {"", ", figure selected"}) {
            const QString state = QStringLiteral("sketch tool %1%2").arg(QLatin1String(tool), QLatin1String(selection));
            for (int run = 1; run <= RESIZE_RUNS; ++run) {
                QTest::addRow("%s, run %d", qPrintable(state), run) << state << (run % 2 == 1);
            }
        }
    }
}

void TestWorkbenchClose::closing_after_a_resize_ends_the_host_cleanly()
{
    QFETCH(QString, state);
    QFETCH(bool, stopped);
    QProcess host;
    xcb_window_t window = 0;
    start_in_state(host, state, false, &window);
    if (QTest::currentTestFailed())
        return;
    close_expecting_no_window(host, window, QSize(1600, 1000), stopped);
}

void TestWorkbenchClose::closing_a_fresh_host_after_a_resize_ends_it_cleanly_data()
{
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("pointer_on_canvas");
    // Where the host stops itself for the resize and the close: before its event loop first
    // ran (both viewers' set-up pending), or once the viewport is set up and not the canvas.
    // Both are sent to the host's window, or to a native window inside it, as a tool that
    // picks the window under the pointer or the one with the focus does.
    for (const char *stop : {"at show", "before canvas set-up"}) {
        for (const char *target : {"window", "viewport", "canvas", "sketch tools"}) {
            for (int run = 1; run <= FRESH_RUNS; ++run) {
                QTest::addRow("%s, to the %s, run %d", stop, target, run)
                    << QString::fromLatin1(stop) << QString::fromLatin1(target) << (run % 2 == 0);
            }
        }
    }
}

void TestWorkbenchClose::closing_a_fresh_host_after_a_resize_ends_it_cleanly()
{
    QFETCH(QString, stop);
    QFETCH(QString, target);
    QFETCH(bool, pointer_on_canvas);
    QProcess host;
    host.setProcessChannelMode(QProcess::SeparateChannels);
    host.start(QStringLiteral(TESSALY_CLOSE_DRIVER), {QStringLiteral("--fresh"), stop, target});
    QVERIFY(host.waitForStarted());
    // "ready <window id> <target window id> <canvas centre x> <y>", then the host stops itself.
    QByteArray out;
    QList<QByteArray> ready;
    const bool stopped = QTest::qWaitFor(
        [&] {
            out += host.readAllStandardOutput();
            const int at = out.indexOf("ready ");
            const int end = out.indexOf('\n', at);
            if (at >= 0 && end > at)
                ready = out.mid(at + 6, end - at - 6).split(' ');
            return (ready.size() == 4 && is_stopped(host.processId())) || host.state() == QProcess::NotRunning;
        },
        READY_TIMEOUT_MS);
    if (!stopped || ready.size() != 4 || host.state() != QProcess::Running) {
        host.kill();
        host.waitForFinished();
        QFAIL(qPrintable(QStringLiteral("the host did not stop where asked: exit %1\n%2%3")
                             .arg(host.exitCode())
                             .arg(QString::fromLocal8Bit(out), QString::fromLocal8Bit(host.readAllStandardError()))));
    }
    const auto window = xcb_window_t(ready.at(0).toULongLong());
    const auto target_window = xcb_window_t(ready.at(1).toULongLong());
    const QPoint canvas(ready.at(2).toInt(), ready.at(3).toInt());
    close_expecting_no_window(host, window, QSize(1600, 1000), false, pointer_on_canvas ? canvas : QPoint(),
                              target_window);
}

void TestWorkbenchClose::readouts_asked_for_once_closed_stay_hidden_data()
{
    QTest::addColumn<QString>("state");
    // The canvas's pill shown by the hover, the viewport's hints by the polyline drawing.
    QTest::newRow("sketch move tool, figure selected") << QStringLiteral("sketch tool move, figure selected");
    QTest::newRow("polyline drawing") << QStringLiteral("polyline drawing");
}

void TestWorkbenchClose::readouts_asked_for_once_closed_stay_hidden()
{
    QFETCH(QString, state);
    QProcess host;
    xcb_window_t window = 0;
    start_in_state(host, state, false, &window, {QStringLiteral("--late-readouts")});
    if (QTest::currentTestFailed())
        return;
    close_expecting_no_window(host, window, QSize(), false);
}

} // namespace

QTEST_MAIN(TestWorkbenchClose)
#include "test_workbench_close.moc"
