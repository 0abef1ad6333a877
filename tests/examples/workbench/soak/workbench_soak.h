#pragma once

#include <QList>
#include <QPointer>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QDrag;
class WorkbenchWindow;

/**
 * Drives the example host with a seeded random sequence of pointer, wheel and key events
 * and registry operations, then checks that its OCCT contexts hold nothing that no
 * registry or widget owns.
 *
 * The sequence is a weighted draw, per step, among targets (widgets that receive pointer,
 * wheel and key events) and operations (direct calls on the registries and widgets).
 * The host's viewers and any visible widget of the window are targets from the start,
 * the registries' operations and the menu actions are operations; add_target() and
 * add_operation() add more. Popups and modal dialogs that a step opens are closed
 * again at once, also from inside their own event loop, and so is a drag that a press and
 * motion start (its loop would wait for a release of the real pointer). A button a step
 * presses is released again, also when its widget went away meanwhile.
 *
 * A watchdog thread follows the steps: when one takes longer than the stall limit it
 * prints the step's number and description to stderr and ends the process with exit
 * status 3.
 */
class SoakDriver
{
public:
    /// Picks the widget a step sends its events to; null when it has none now.
    using WidgetSource = std::function<QWidget *(QRandomGenerator &random)>;
    /// Does one operation and says what it did.
    using Operation = std::function<QString(QRandomGenerator &random)>;

    /// A driver of @p window (shown by the caller) drawing from @p seed.
    SoakDriver(WorkbenchWindow *window, quint32 seed);
    ~SoakDriver();

    SoakDriver(const SoakDriver &) = delete;
    SoakDriver &operator=(const SoakDriver &) = delete;

    /// Adds a target drawn with @p weight, named @p name in the step descriptions.
    void add_target(const QString &name, int weight, WidgetSource source);
    /// Adds an operation drawn with @p weight.
    void add_operation(const QString &name, int weight, Operation operation);

    /// Runs steps until @p event_count more events (each pointer, wheel or key event
    /// and each operation counts one) have been sent.
    void run(int event_count);

    /// Sets how long one step may take before the watchdog ends the run (default 60 s; 0
    /// turns the watchdog off). Takes effect at the next run().
    void set_stall_limit(int seconds) { _stall_limit_s = seconds; }

    /// Keeps the Sketch dock out of sight for most of the run when @p hidden: it is put away
    /// at the start of run() and again once a step brought it back and SKETCH_IN_SIGHT_STEPS
    /// more steps ran, in turn by its View menu toggle, floated and then hidden, and with
    /// the canvas collapsed in its splitter. The steps go on reaching the canvas and its
    /// registry meanwhile.
    void set_sketch_dock_hidden(bool hidden) { _sketch_hidden = hidden; }
    /// Steps the Sketch dock may stay in sight once a step brought it back.
    static constexpr int SKETCH_IN_SIGHT_STEPS = 50;
    /// Times the driver put the Sketch dock out of sight.
    int sketch_hidings() const { return _sketch_hidings; }

    /// Ends what the steps left running: closes popups and dialogs, cancels the
    /// viewers' modes with Escape and hides every manipulator.
    void settle();

    /// What the OCCT contexts of the viewport and the sketch canvas hold that neither a
    /// registry nor a widget accounts for, one description per object. Meant after
    /// settle(), when the widgets show no transient presentation.
    QStringList unowned_presentations() const;

    /// Events sent so far.
    int events() const { return _events; }
    /// Drags that steps started and the driver ended.
    int drags_ended() const { return _drags_ended; }
    /// Description of the last step.
    QString last_step() const { return _last_step; }
    /// Called after every step with the event count and the step's description.
    std::function<void(int events, const QString &step)> on_step;

private:
    struct Target {
        QString name;
        int weight;
        WidgetSource source;
    };
    struct Named {
        QString name;
        int weight;
        Operation operation;
    };

    class Watchdog;

    void _add_host_targets();
    void _add_registry_operations();
    void _add_widget_operations();
    QString _step();
    QString _send_events(QWidget *widget, const QString &target);
    void _starting(const QString &step);
    void _release(QWidget *widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &at);
    void _dismiss_popups();
    void _keep_sketch_out_of_sight();

    QPointer<WorkbenchWindow> _window;
    QPointer<QDrag> _ended_drag; // the last drag ended, until it is deleted
    QRandomGenerator _random;
    QList<Target> _targets;
    QList<Named> _operations;
    QTimer _dismisser;
    std::unique_ptr<Watchdog> _watchdog;
    int _stall_limit_s = 60;
    int _steps = 0;
    int _events = 0;
    int _drags_ended = 0;
    bool _sketch_hidden = false;
    int _sketch_hidings = 0;
    int _sketch_in_sight = 0; // steps since a step brought the Sketch dock back
    QString _last_step;
};
