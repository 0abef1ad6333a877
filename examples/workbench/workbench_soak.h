#pragma once

#include <QList>
#include <QPointer>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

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
 * again at once, also from inside their own event loop.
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

    /// Ends what the steps left running: closes popups and dialogs, cancels the
    /// viewers' modes with Escape and hides every manipulator.
    void settle();

    /// What the OCCT contexts of the viewport and the sketch canvas hold that neither a
    /// registry nor a widget accounts for, one description per object. Meant after
    /// settle(), when the widgets show no transient presentation.
    QStringList unowned_presentations() const;

    /// Events sent so far.
    int events() const { return _events; }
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

    void _add_host_targets();
    void _add_registry_operations();
    void _add_widget_operations();
    QString _step();
    QString _send_events(QWidget *widget);
    void _dismiss_popups();

    QPointer<WorkbenchWindow> _window;
    QRandomGenerator _random;
    QList<Target> _targets;
    QList<Named> _operations;
    QTimer _dismisser;
    int _events = 0;
    QString _last_step;
};
