// Undo and redo in the Edit menu, with the platform's shortcuts (and Ctrl+Y for redo): they
// act on the figure registry while the focus is in the Sketch dock, on the shape registry
// otherwise, also from a text field or spin box. In a field with typed, uncommitted text the
// undo key first puts the field's committed text back.
#include "workbench_window.h"

#include <ormund/managers/registry_core.h>
#include <ormund/support/error_guard.h>
#include <tessaly/managers/figure_registry.h>
#include <tessaly/managers/shape_registry.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>

Q_LOGGING_CATEGORY(lcWorkbenchUndo, "workbench.undo")

void WorkbenchWindow::_build_undo_actions()
{
    if (auto *sketch_dock = findChild<QDockWidget *>(QStringLiteral("sketch_dock")))
        _sketch_areas.append(sketch_dock);

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    _undo_action = edit->addAction(
        tr("&Undo"), this, [this] { ormund::guarded(lcWorkbenchUndo(), "undo", [this] { _undo_target()->undo(); }); });
    _undo_action->setObjectName(QStringLiteral("undo"));
    _undo_action->setShortcut(QKeySequence::Undo);
    _redo_action = edit->addAction(
        tr("&Redo"), this, [this] { ormund::guarded(lcWorkbenchUndo(), "redo", [this] { _undo_target()->redo(); }); });
    _redo_action->setObjectName(QStringLiteral("redo"));
    // The platform's redo keys first, then Ctrl+Y where the platform has other keys.
    QList<QKeySequence> redo_keys = QKeySequence::keyBindings(QKeySequence::Redo);
    const QKeySequence ctrl_y(Qt::CTRL | Qt::Key_Y);
    if (!redo_keys.contains(ctrl_y))
        redo_keys.append(ctrl_y);
    _redo_action->setShortcuts(redo_keys);

    connect(_registry.get(), &tessaly::ShapeRegistry::undo_redo_changed, this, &WorkbenchWindow::_refresh_undo_actions);
    connect(_figure_registry.get(), &tessaly::FigureRegistry::undo_redo_changed, this,
            &WorkbenchWindow::_refresh_undo_actions);
    connect(qApp, &QApplication::focusChanged, this, &WorkbenchWindow::_refresh_undo_actions);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { _follow_field(now); });
    // A text field or spin box would take the undo and redo keys for its own text.
    qApp->installEventFilter(this);
    _refresh_undo_actions();
}

ormund::RegistryCore *WorkbenchWindow::_undo_target() const
{
    if (QWidget *focus = QApplication::focusWidget()) {
        for (const QPointer<QWidget> &area : _sketch_areas) {
            if (area && (area == focus || area->isAncestorOf(focus)))
                return _figure_registry.get();
        }
    }
    return _registry.get();
}

void WorkbenchWindow::_refresh_undo_actions()
{
    const ormund::RegistryCore *target = _undo_target();
    const bool sketch = target == static_cast<const ormund::RegistryCore *>(_figure_registry.get());
    _undo_action->setEnabled(target->can_undo());
    _redo_action->setEnabled(target->can_redo());
    const QString tip = sketch ? tr("Acts on the sketch figures") : tr("Acts on the model shapes");
    _undo_action->setStatusTip(tip);
    _redo_action->setStatusTip(tip);
}

bool WorkbenchWindow::_is_undo_shortcut(QObject *watched, QEvent *event) const
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this || !_undo_action)
        return false;
    const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
    return _undo_action->shortcuts().contains(pressed) || _redo_action->shortcuts().contains(pressed);
}

void WorkbenchWindow::_follow_field(QWidget *focus)
{
    for (const QMetaObject::Connection &connection : std::as_const(_typing.connections))
        disconnect(connection);
    _typing = {};
    if (!focus || focus->window() != this)
        return;
    // A spin box or its line edit may hold the focus; the spin box commits.
    auto *spin = qobject_cast<QAbstractSpinBox *>(focus);
    if (!spin && qobject_cast<QLineEdit *>(focus))
        spin = qobject_cast<QAbstractSpinBox *>(focus->parentWidget());
    QLineEdit *edit = spin ? spin->findChild<QLineEdit *>() : qobject_cast<QLineEdit *>(focus);
    if (!edit)
        return;
    _typing.field = focus;
    _typing.edit = edit;
    _typing.committed = edit->text();
    _typing.connections.append(connect(edit, &QLineEdit::textEdited, this, [this] { _typing.typed = true; }));
    const auto committed = [this] { _typing.typed = false; };
    _typing.connections.append(spin ? connect(spin, &QAbstractSpinBox::editingFinished, this, committed)
                                    : connect(edit, &QLineEdit::editingFinished, this, committed));
}

bool WorkbenchWindow::_filter_undo_keys(QObject *watched, QEvent *event)
{
    const bool in_field = _typing.edit && (watched == _typing.field || watched == _typing.edit);
    // Until the user types, the committed text follows the field: a refresh from the model
    // changes it while the field has the focus.
    if (in_field && !_typing.typed)
        _typing.committed = _typing.edit->text();
    const bool uncommitted = in_field && _typing.typed && _typing.edit->text() != _typing.committed;
    const auto is_undo_key = [this, event] {
        return _undo_action->shortcuts().contains(QKeySequence(static_cast<QKeyEvent *>(event)->keyCombination()));
    };
    if (event->type() == QEvent::ShortcutOverride && _is_undo_shortcut(watched, event)) {
        // Accepted, the key comes to the field as a key press; left unaccepted, it goes to the
        // Edit menu's action instead of the field's own undo.
        event->setAccepted(uncommitted && is_undo_key());
        return true;
    }
    if (event->type() == QEvent::KeyPress && uncommitted && is_undo_key()) {
        _typing.edit->setText(_typing.committed);
        _typing.typed = false;
        return true;
    }
    return false;
}
