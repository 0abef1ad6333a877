// The soak driver's core: drawing steps, sending events, closing what they open, and
// accounting for what the OCCT contexts hold.
#include "workbench_soak.h"

#include "workbench_window.h"

#include <ormund/services/view_service.h>
#include <tessaly/managers/figure_registry.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>
#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/triad_manipulator.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_ListOfInteractive.hxx>

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QDrag>
#include <QSplitter>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Keys a step may press: the ones the widgets handle, and some typing.
constexpr Qt::Key KEYS[] = {
    Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter,  Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_Space,
    Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Left,   Qt::Key_Right,  Qt::Key_R,         Qt::Key_Z,   Qt::Key_Y,
    Qt::Key_A,      Qt::Key_L,      Qt::Key_C,      Qt::Key_P,      Qt::Key_0,         Qt::Key_1,   Qt::Key_5,
    Qt::Key_9,      Qt::Key_Minus,  Qt::Key_Period, Qt::Key_E,      Qt::Key_N,
};

// Draws 20 equally likely numbers: 0 to 11 give the left button (60%), 12 to 14 the middle one
// (15%) and 15 to 19 the right one (25%).
Qt::MouseButton random_button(QRandomGenerator &random)
{
    const int pick = int(random.bounded(20));
    return pick < 12 ? Qt::LeftButton : pick < 15 ? Qt::MiddleButton : Qt::RightButton;
}

// Draws like random_button(): 0 to 13 give no modifier (70%), 14 to 16 Control and 17 to 19 Shift
// (15% each), so Control and Shift are not combined.
Qt::KeyboardModifiers random_modifiers(QRandomGenerator &random)
{
    const int pick = int(random.bounded(20));
    return pick < 14 ? Qt::NoModifier : pick < 17 ? Qt::ControlModifier : Qt::ShiftModifier;
}

QPoint random_point(QRandomGenerator &random, const QRect &rect)
{
    // bounded(n) yields 0 to n - 1, so the point lies inside a rect that is at least one pixel
    // wide and high. The braces fix the order of the draws, x before y, which a seed's sequence
    // relies on.
    return {rect.left() + int(random.bounded(rect.width())), rect.top() + int(random.bounded(rect.height()))};
}

QString describe(const QWidget *widget)
{
    const QString name = widget->objectName();
    // Gives the class name, with the object name after a '#' when there is one, such as
    // QPushButton#apply.
    return QString::fromLatin1(widget->metaObject()->className()) + (name.isEmpty() ? QString() : u'#' + name);
}

// Every object of @p context, shown or erased.
AIS_ListOfInteractive objects_of(const Handle(AIS_InteractiveContext) & context)
{
    AIS_ListOfInteractive objects;
    // The kind None and the signature -1 leave the search unfiltered. A null context gives an
    // empty list, so callers need no check of their own.
    if (!context.IsNull())
        context->ObjectsInside(objects, AIS_KindOfInteractive_None, -1);
    return objects;
}

QString describe(const char *viewer, const Handle(AIS_InteractiveObject) & object, const std::optional<QString> &id)
{
    // An empty optional and an id that is known to the service read differently here, which tells
    // an object that lost its registration from one whose record is gone.
    return QStringLiteral("%1: %2 %3")
        .arg(QString::fromLatin1(viewer), QString::fromLatin1(object->DynamicType()->Name()),
             id ? QStringLiteral("under the id \"%1\"").arg(*id) : QStringLiteral("without id"));
}

} // namespace

// Ends the process when one step runs past the stall limit, naming the step: a step that
// never returns (a nested event loop waiting for input, a computation that does not end)
// would otherwise hang the run without a word.
class SoakDriver::Watchdog
{
public:
    explicit Watchdog(int limit_s)
        : _limit(limit_s)
        , _since(Clock::now())
        , _thread([this] { _watch(); })
    {
    }
    // Stops the thread before the members it reads are destroyed. The flag is set under the mutex
    // so that the thread cannot test it, miss the change and then sleep through the notification.
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            _stopping = true;
        }
        // The lock is released by now: the thread must take the mutex again to leave its wait, so
        // joining with the mutex held would deadlock.
        _wake.notify_all();
        _thread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // Called on the driver's thread when a step, or a phase of one, begins. It restarts the clock
    // and stores what the report would print, under one lock so that the watchdog thread never
    // sees the time of one step with the text of another.
    void starting(int step, int events, const QString &description)
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _step = step;
        _events = events;
        // The text is kept as a std::string so that the watchdog thread can print it with no Qt
        // conversion while the driver's thread is stuck.
        _description = description.toStdString();
        _since = Clock::now();
    }

private:
    using Clock = std::chrono::steady_clock;

    void _watch()
    {
        std::unique_lock<std::mutex> lock(_mutex);
        // Wakes every 200 ms to compare the time, or at once when the destructor notifies.
        // wait_for() returns the predicate's value, so a timeout gives false and enters the body,
        // and stopping gives true and ends the loop. A stall is thus noticed up to about 200 ms
        // after the limit. The mutex is free during the wait and held in the body.
        while (!_wake.wait_for(lock, std::chrono::milliseconds(200), [this] { return _stopping; })) {
            if (Clock::now() - _since < _limit)
                continue;
            std::fprintf(stderr, "soak: step %d (after %d events) did not end within %lld s: %s\n", _step, _events,
                         static_cast<long long>(_limit.count()), _description.c_str());
            // _Exit() need not flush stdio buffers, so the output of the run so far would be lost
            // without these calls.
            std::fflush(stdout);
            std::fflush(stderr);
            // Leaves without running destructors or atexit handlers: the driver's thread is still
            // inside the step, and an orderly shutdown could hang on it or race with it.
            std::_Exit(3);
        }
    }

    const std::chrono::seconds _limit;
    std::mutex _mutex;
    std::condition_variable _wake;
    // The clock and the step's data below are shared by both threads and guarded by _mutex.
    Clock::time_point _since;
    int _step = 0;
    int _events = 0;
    std::string _description = "before the first step";
    bool _stopping = false;
    std::thread _thread; // last: starts once the members above exist
};

// The order in which targets and operations are added here, and their weights, decide which entry
// a drawn number falls on. Changing either gives the same seed another sequence.
SoakDriver::SoakDriver(WorkbenchWindow *window, quint32 seed)
    : _window(window)
    , _random(seed)
{
    // The timer also fires inside event loops that a step opens, so a modal dialog or a drag is
    // ended while the step is still blocked in it. It runs only between the start and the end of
    // run().
    _dismisser.setInterval(10);
    QObject::connect(&_dismisser, &QTimer::timeout, [this] { _dismiss_popups(); });
    _add_host_targets();
    _add_registry_operations();
    _add_widget_operations();
}

// Defined here because the unique_ptr needs the complete Watchdog, which the header only declares.
SoakDriver::~SoakDriver() = default;

// A weight counts relative to the sum over targets and operations. The host's own entries add up
// to 117 (80 for targets, 37 for operations), so the viewport, with 30, is drawn in about 26% of
// the steps until more entries are added.
void SoakDriver::add_target(const QString &name, int weight, WidgetSource source)
{
    _targets.append({name, weight, std::move(source)});
}

void SoakDriver::add_operation(const QString &name, int weight, Operation operation)
{
    _operations.append({name, weight, std::move(operation)});
}

void SoakDriver::_add_host_targets()
{
    // The sources look the widget up at each draw rather than keep a pointer, since a step may
    // destroy it or the window.
    add_target(QStringLiteral("viewport"), 30,
               [this](QRandomGenerator &) -> QWidget * { return _window ? _window->viewport() : nullptr; });
    add_target(QStringLiteral("sketch canvas"), 30,
               [this](QRandomGenerator &) -> QWidget * { return _window ? _window->sketch_canvas() : nullptr; });
    // Any widget the user could reach: the window's visible, enabled descendants,
    // dialogs it owns included.
    add_target(QStringLiteral("widget"), 20, [this](QRandomGenerator &random) -> QWidget * {
        if (!_window)
            return nullptr;
        QList<QWidget *> reachable;
        for (QWidget *widget : _window->findChildren<QWidget *>()) {
            // Widgets with an empty rect are left out because random_point() needs at least one
            // pixel to draw from.
            if (widget->isVisible() && widget->isEnabled() && !widget->rect().isEmpty())
                reachable.append(widget);
        }
        return reachable.isEmpty() ? nullptr : reachable.at(int(random.bounded(reachable.size())));
    });
}

void SoakDriver::run(int event_count)
{
    // The count goes on from earlier runs. A step is not cut short, so the run may overshoot: a
    // drag counts up to 9 events, and one that begins at 99 of 100 ends the run at 108.
    const int end = _events + event_count;
    if (_stall_limit_s > 0)
        _watchdog = std::make_unique<Watchdog>(_stall_limit_s);
    _dismisser.start();
    if (_sketch_hidden) {
        // Starting at the limit makes the call below hide a dock that is in sight at once, instead
        // of after 50 steps.
        _sketch_in_sight = SKETCH_IN_SIGHT_STEPS;
        _keep_sketch_out_of_sight();
    }
    while (_events < end && _window) {
        ++_steps;
        _last_step = _step();
        // Restarts the watchdog's clock, so that events queued by the step get the full limit for
        // themselves and a stall in them is reported as such.
        _starting(QStringLiteral("events processed after: ") + _last_step);
        QCoreApplication::processEvents();
        _dismiss_popups();
        if (_sketch_hidden)
            _keep_sketch_out_of_sight();
        if (on_step)
            on_step(_events, _last_step);
    }
    _dismisser.stop();
    // Joins the watchdog thread, so time the caller spends between runs is not measured against
    // the limit.
    _watchdog.reset();
}

void SoakDriver::_starting(const QString &step)
{
    if (_watchdog)
        _watchdog->starting(_steps, _events, step);
}

QString SoakDriver::_step()
{
    int total = 0;
    for (const Target &target : _targets)
        total += target.weight;
    for (const Named &operation : _operations)
        total += operation.weight;
    // One number is drawn over the targets and then the operations, and each entry passed takes
    // its weight off. With the host's targets alone (30, 30, 20), 65 becomes 35, then 5, which is
    // below 20 and picks "widget"; 84 becomes 4 after the targets and picks the first operation,
    // "create shape".
    int pick = int(_random.bounded(total));
    for (const Target &target : _targets) {
        if (pick < target.weight) {
            QWidget *widget = target.source(_random);
            if (!widget) {
                // A draw without a widget still counts as an event; otherwise run() might never
                // reach its end while the targets have nothing to offer.
                ++_events;
                return target.name + QStringLiteral(": none");
            }
            return _send_events(widget, target.name + QStringLiteral(" (") + describe(widget) + QStringLiteral("): "));
        }
        pick -= target.weight;
    }
    for (const Named &operation : _operations) {
        if (pick < operation.weight) {
            // Only the name can be announced, as the operation makes its own draws and tells what
            // it did once it returns.
            _starting(operation.name);
            ++_events;
            return operation.name + QStringLiteral(": ") + operation.operation(_random);
        }
        pick -= operation.weight;
    }
    return {};
}

QString SoakDriver::_send_events(QWidget *target, const QString &prefix)
{
    // Every value is drawn before the events are sent, so that the watchdog knows the whole
    // step; the draws keep the order that the sequences of the seeds depend on.
    QPointer<QWidget> widget(target);
    const QRect area = widget->rect();
    const QPoint at = random_point(_random, area);
    // Drawn for every kind of event, even a plain move that does not use it, so the draws before
    // the switch are the same in number.
    const Qt::KeyboardModifiers modifiers = random_modifiers(_random);
    const auto point_text = [](const QPoint &p) { return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()); };
    QString step;
    switch (_random.bounded(6)) {
    case 0:
        step = prefix + QStringLiteral("move to ") + point_text(at);
        _starting(step);
        ++_events;
        QTest::mouseMove(widget, at);
        return step;
    case 1: {
        const Qt::MouseButton button = random_button(_random);
        step = prefix + QStringLiteral("click %1 at %2").arg(int(button)).arg(point_text(at));
        _starting(step);
        _events += 2;
        QTest::mouseMove(widget, at);
        // Handling the move may have destroyed the widget, which the QPointer then shows as null.
        // The same holds after the press, hence the fallback in _release().
        if (widget) {
            QTest::mousePress(widget, button, modifiers, at);
            _release(widget, button, modifiers, at);
        }
        return step;
    }
    case 2: {
        const Qt::MouseButton button = random_button(_random);
        QList<QPoint> path;
        QPoint now = at;
        const int steps = 1 + int(_random.bounded(6));
        for (int i = 0; i < steps; ++i) {
            // Each motion goes -40 to 40 pixels along either axis from the last point. The path is
            // not clipped to the widget, so a drag of six motions may end up to 240 pixels from
            // its start.
            now += QPoint(int(_random.bounded(81)) - 40, int(_random.bounded(81)) - 40);
            path.append(now);
        }
        step = prefix + QStringLiteral("drag %1 from %2 to %3").arg(int(button)).arg(point_text(at), point_text(now));
        _starting(step);
        QTest::mouseMove(widget, at);
        if (widget)
            QTest::mousePress(widget, button, modifiers, at);
        // A motion may start a drag; the dismisser ends it, and the motion then returns.
        for (int i = 0; i < path.size() && widget; ++i)
            QTest::mouseMove(widget, path.at(i));
        // Runs even when the loop stopped early because the widget went away; the release then
        // goes to the window.
        _release(widget, button, modifiers, now);
        // Counts the first move, the press and the release besides the motions: 4 events for one
        // motion, 9 for six. They are counted as planned, even when the widget went away midway.
        _events += steps + 3;
        return step;
    }
    case 3:
        step = prefix + QStringLiteral("double-click at ") + point_text(at);
        _starting(step);
        _events += 3;
        QTest::mouseMove(widget, at);
        if (widget)
            QTest::mouseDClick(widget, Qt::LeftButton, modifiers, at);
        // QTest sends the double-click alone and keeps the button down; a release ends
        // it, as with a real pointer.
        _release(widget, Qt::LeftButton, modifiers, at);
        return step;
    case 4: {
        // An angle delta of 120 is one notch of a common mouse wheel, here up or down with equal
        // odds.
        const int delta = _random.bounded(2) ? 120 : -120;
        step = prefix + QStringLiteral("wheel %1 at %2").arg(delta).arg(point_text(at));
        _starting(step);
        QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        ++_events;
        // Sent directly, so it is handled before the call returns and the event can live on the
        // stack.
        QApplication::sendEvent(widget, &wheel);
        return step;
    }
    default: {
        const Qt::Key key = KEYS[_random.bounded(int(std::size(KEYS)))];
        // Key and modifiers are printed in hexadecimal, as in Qt's enums: Qt::Key_R reads as 52
        // and Qt::Key_Escape as 1000000.
        step = prefix + QStringLiteral("key %1 (modifiers %2)").arg(int(key), 0, 16).arg(int(modifiers), 0, 16);
        _starting(step);
        ++_events;
        QTest::keyClick(widget, key, modifiers);
        return step;
    }
    }
}

// Callers pass their QPointer, which converts to null when an earlier event of the step destroyed
// the widget.
void SoakDriver::_release(QWidget *widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &at)
{
    // The press is released where it was pressed, or on the window when that widget is gone,
    // so that no button stays down for the steps that follow.
    if (widget)
        QTest::mouseRelease(widget, button, modifiers, at);
    else if (_window)
        QTest::mouseRelease(_window, button, modifiers, QPoint(1, 1));
}

// Runs from the timer, after each step and from settle(), so it may be entered while a step is
// still blocked in a nested event loop.
void SoakDriver::_dismiss_popups()
{
    // A press and motion over an item view start a drag, whose loop waits for a release
    // of the real pointer that synthetic events never give.
    if (QDrag *drag = _window ? _window->findChild<QDrag *>() : nullptr; drag && drag != _ended_drag) {
        // A cancelled drag may remain a child of the window for some time. Remembering it keeps
        // the next ticks from cancelling and counting it again; the QPointer clears itself once
        // the drag is deleted.
        _ended_drag = drag;
        ++_drags_ended;
        QDrag::cancel();
    }
    // A step may have opened a menu or a modal dialog, maybe inside its own event loop.
    for (int round = 0; round < 10; ++round) {
        // Closing one popup may leave another below it, so each round looks again, popups before
        // modal dialogs. The limit of ten rounds keeps a widget that ignores the close from
        // holding the loop forever.
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
            continue;
        }
        if (QWidget *modal = QApplication::activeModalWidget()) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            continue;
        }
        break;
    }
}

void SoakDriver::_keep_sketch_out_of_sight()
{
    auto *dock = _window->findChild<QDockWidget *>(QStringLiteral("sketch_dock"));
    auto *splitter = _window->findChild<QSplitter *>(QStringLiteral("sketch_splitter"));
    const tessaly::PlaneCanvas *canvas = _window->sketch_canvas();
    if (!dock || !splitter || !canvas)
        return;
    // Any of these counts as out of sight, whether the driver or a step caused it. The reset gives
    // the dock its full allowance when it next comes back.
    if (!dock->isVisible() || !canvas->isVisible() || canvas->width() == 0) {
        _sketch_in_sight = 0;
        return;
    }
    // Called once per step during a run, so a dock that came back is hidden on the 50th call that
    // finds it in sight.
    if (++_sketch_in_sight < SKETCH_IN_SIGHT_STEPS)
        return;
    _sketch_in_sight = 0;
    _starting(QStringLiteral("putting the Sketch dock out of sight"));
    // The running total picks the way, so the three ways take turns and go on in turn over later
    // runs.
    switch (_sketch_hidings++ % 3) {
    case 0:
        dock->toggleViewAction()->trigger();
        break;
    case 1:
        dock->setFloating(true);
        // Lets the dock handle the events of becoming a floating window before it is hidden.
        QCoreApplication::processEvents();
        dock->hide();
        break;
    default: {
        const QList<int> sizes = splitter->sizes();
        // Gives the first pane's width to the second: {300, 500} becomes {0, 800}. value() yields
        // 0 for a missing index, so a splitter with fewer panes does no harm here.
        splitter->setSizes({0, sizes.value(0) + sizes.value(1)});
        break;
    }
    }
    QCoreApplication::processEvents();
}

// The order matters: popups and modal dialogs go first because they would keep the Escape keys
// from the viewers, and the manipulators are hidden once the modes have ended.
void SoakDriver::settle()
{
    _dismiss_popups();
    if (!_window)
        return;
    // _dismiss_popups() reaches only active modal dialogs; this also closes modeless ones the
    // window owns.
    for (QDialog *dialog : _window->findChildren<QDialog *>()) {
        if (dialog->isVisible())
            dialog->reject();
    }
    QCoreApplication::processEvents();
    for (QWidget *viewer :
         {static_cast<QWidget *>(_window->viewport()), static_cast<QWidget *>(_window->sketch_canvas())}) {
        if (viewer)
            QTest::keyClick(viewer, Qt::Key_Escape);
    }
    QCoreApplication::processEvents();
    for (tessaly::TriadManipulator *manipulator : _window->findChildren<tessaly::TriadManipulator *>())
        manipulator->hide();
    // Handles what the hiding queued, so that unowned_presentations() looks at the final state.
    QCoreApplication::processEvents();
}

QStringList SoakDriver::unowned_presentations() const
{
    QStringList unowned;
    if (!_window)
        return unowned;

    // The viewport: once settled, everything it holds is a registry shape shown under its id.
    if (tessaly::SolidViewport *viewport = _window->viewport()) {
        const std::shared_ptr<ormund::ViewService> view_service = viewport->get_view_service();
        for (const Handle(AIS_InteractiveObject) & object : objects_of(viewport->get_context())) {
            const std::optional<QString> id =
                view_service ? view_service->get_shape_id_for_ais_shape(object) : std::nullopt;
            // An object needs both an id in the view service and a shape under that id in the
            // registry. One left in the context after its shape was removed fails this, even if
            // erased from view. Without a view service every object is reported.
            if (!id || !_window->registry()->get_shape(*id))
                unowned.append(describe("viewport", object, id));
        }
    }

    // The canvas: registry figures, its grid while shown, its hover markers and its
    // origin marker; previews are gone once settled.
    if (tessaly::PlaneCanvas *canvas = _window->sketch_canvas()) {
        const tessaly::PlaneCanvasPrivate *d = tessaly::PlaneCanvasPrivate::get(canvas);
        if (d->view_service) {
            const auto owned_by_canvas = [d](const QString &id) {
                // The grid is accounted for only while it is switched on, so one that stays in the
                // context after being hidden is reported.
                if (id == tessaly::canvas::GRID_MINOR_ID || id == tessaly::canvas::GRID_MAJOR_ID)
                    return d->grid_visible;
                if (id.startsWith(tessaly::canvas::VERTEX_MARKER_PREFIX)) {
                    bool ok = false;
                    const int index = id.mid(tessaly::canvas::VERTEX_MARKER_PREFIX.size()).toInt(&ok);
                    // The marker's number must parse and lie below the current count: with a count
                    // of 4, the suffix 3 is owned, while 4 or a suffix that is no number is
                    // reported.
                    return ok && d->markers && index < d->markers->count;
                }
                return false;
            };
            for (const Handle(AIS_InteractiveObject) & object : objects_of(d->view_service->get_context())) {
                const std::optional<QString> id = d->view_service->get_shape_id_for_ais_shape(object);
                // An object with an id must be a registry figure or one of the canvas's own; one
                // without an id can only be an origin marker.
                const bool owned = id ? (_window->figure_registry()->get_shape(*id) != nullptr || owned_by_canvas(*id))
                                      : d->origin_markers.contains(object);
                if (!owned)
                    unowned.append(describe("sketch canvas", object, id));
            }
        }
    }
    return unowned;
}
