/*
 * Assembles the main window of the example host around a shape registry, and keeps it usable when
 * no 3D viewport can be created. The constructor builds the parts and wires them in a fixed order.
 * After that, menu and bar signals call the registry or the viewport, and the registry's own
 * signals carry each change on to the viewport. One event filter, set on the application and on
 * some widgets, handles what signals do not cover: first exposure, prompt placement, Escape,
 * outline menus and undo keys. Slots that may raise run through guarded().
 */
#include "workbench_window.h"

#include <ormund/enums.h>
#include <tessaly/managers/figure_registry.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/camera_bar.h>
#include <tessaly/widgets/edge_blend_prompt.h>
#include <tessaly/widgets/figure_inspector.h>
#include <tessaly/widgets/figure_outline.h>
#include <tessaly/widgets/model_outline.h>
#include <tessaly/widgets/path_prompt.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/pick_bar.h>
#include <tessaly/widgets/shape_inspector.h>
#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/triad_manipulator.h>
#include <tessaly/widgets/vertex_blend_prompt.h>

#include <ormund/support/error_guard.h>

#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <utility>

using ormund::from_value;

namespace {

Q_LOGGING_CATEGORY(lcWorkbench, "tessaly.examples.workbench")

/// Runs @p body for a signal: an error it raises is logged and goes no further.
template<typename Body>
void guarded(const char *where, Body &&body)
{
    // Qt does not support exceptions passing through its signal delivery, so a slot body that may
    // raise has to be stopped here. The where text tells the log entries of the different slots
    // apart.
    ormund::guarded(lcWorkbench(), where, std::forward<Body>(body));
}

} // namespace

// The order of the calls matters. The viewport comes first because later steps test or borrow it,
// and _connect_registry() precedes _populate_scene() so that the viewport hears of each demo shape
// through shape_created. _build_undo_actions() looks up the sketch dock by object name and
// connects to the figure registry, so it must follow _build_sketch_dock().
WorkbenchWindow::WorkbenchWindow(QWidget *parent)
    : QMainWindow(parent)
    , _registry(std::make_unique<tessaly::ShapeRegistry>())
{
    setWindowTitle(tr("Tessaly Workbench"));
    _build_viewport_area();
    _build_outline_dock();
    _build_menus();
    _connect_registry();
    _connect_outline();
    _connect_bars();
    _build_inspector();
    _connect_blend_requests();
    _connect_selection();
    _populate_scene();
    _show_origin_manipulator();
    _build_sketch_dock();
    _build_figure_inspector();
    _build_undo_actions();
    _build_view_menu();
    _arrange_docks();
    // The demo scene is where the user starts, not a step to undo.
    _registry->clear_history();
    // The sketch's three starting figures were created through this registry as well, so its
    // history is emptied separately.
    _figure_registry->clear_history();
    // As large as the screen allows; the window manager's frame is known once the window
    // is first exposed (_fit_frame_to_screen()).
    const QSize preferred(1240, 960);
    // boundedTo() takes the smaller value per dimension: on an available area of 1920 by 900 the
    // window becomes 1240 by 900. This size leaves out the frame, which is why a second fit
    // follows.
    resize(screen() ? preferred.boundedTo(screen()->availableGeometry().size()) : preferred);
}

// Shrinks and moves the window so that its frame, not just its client area, lies inside the
// available screen area. A maximized or full-screen window is left alone, since its geometry is
// not the window's to choose, and so is a frame that already fits.
void WorkbenchWindow::_fit_frame_to_screen()
{
    const QScreen *shown_on = screen();
    if (!shown_on || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect available = shown_on->availableGeometry();
    const QRect frame = frameGeometry();
    if (available.contains(frame))
        return;
    const QRect client = geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    // Say the available area is 1280 by 1000 at (0, 0), the client 1240 by 960, and the margins 5,
    // with 30 at the top. The limit is 1270 by 965, so the client keeps its size and the frame
    // measures 1250 by 995.
    const QSize size = client.size().boundedTo(available.size().shrunkBy(margins));
    const QSize frame_size = size.grownBy(margins);
    // QRect::right() and bottom() are one less than left plus width and top plus height, hence the
    // + 1. With the sizes above, a frame at (40, 50) is clamped to (30, 5). The size was bounded
    // first, so the upper limit cannot fall below the lower one, which std::clamp requires.
    const QPoint corner(std::clamp(frame.left(), available.left(), available.right() + 1 - frame_size.width()),
                        std::clamp(frame.top(), available.top(), available.bottom() + 1 - frame_size.height()));
    // setGeometry() takes the client area without the frame, so the left and top margins are added
    // back to the corner.
    setGeometry(QRect(corner + QPoint(margins.left(), margins.top()), size));
}

// Child widgets are deleted by the base class destructors, after this class's members are gone.
// Whatever could still call back into the window in between has to be disconnected in this body.
WorkbenchWindow::~WorkbenchWindow()
{
    // The viewport's slots follow the registry: cut them before either goes.
    if (_registry)
        _registry->disconnect(this);
    // Ends the focusChanged connections made in _build_undo_actions(); the next line takes away
    // the application-wide filter installed there. Both would otherwise reach members already
    // destroyed.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    qApp->removeEventFilter(this);
    if (_viewport)
        _viewport->removeEventFilter(this);
    // Closing the window takes the focus from a field, which commits its edit: the
    // registries are gone by then.
    const QList<QObject *> senders{_inspector, _figure_inspector, _outline, _figure_outline, _viewport, _sketch_canvas,
                                   findChild<QDockWidget *>(QStringLiteral("sketch_dock"))};
    // An entry may be null, for instance the viewport when its construction failed.
    for (QObject *sender : senders) {
        if (sender)
            sender->disconnect(this);
    }
    // The fillet prompt was given the viewport's selection service, so it goes while the viewport
    // still exists. Deleting a null pointer does nothing, so an absent prompt needs no test.
    delete _fillet_prompt;
    delete _corner_prompt;
}

void WorkbenchWindow::_build_viewport_area()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Above the docks as well, so the viewport's column needs only the viewport's width.
    QToolBar *bars = addToolBar(tr("View"));
    bars->setObjectName(QStringLiteral("view_bars"));
    bars->setMovable(false);
    _camera_bar = new tessaly::CameraBar(bars);
    _pick_bar = new tessaly::PickBar(bars);
    bars->addWidget(_camera_bar);
    bars->addWidget(_pick_bar);

    // If the constructor throws, the assignment does not happen and _viewport stays unset. The
    // window then shows the reason in the viewport's place, and the methods that need a viewport
    // return early.
    try {
        _viewport = new tessaly::SolidViewport(central);
        layout->addWidget(_viewport, 1);
    } catch (const std::exception &error) {
        auto *message =
            new QLabel(tr("The 3D viewport is not available: %1").arg(QString::fromUtf8(error.what())), central);
        message->setAlignment(Qt::AlignCenter);
        layout->addWidget(message, 1);
    }
    setCentralWidget(central);
    // Keys the viewport leaves come to its parent.
    central->installEventFilter(this);
}

// Once installed on the application, this sees the events of its other objects too, so each branch
// first narrows down type and object. Returning true consumes an event. In the else-if chain the
// first matching branch wins, and the undo keys are asked last.
bool WorkbenchWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (_pass_close_to_window(watched, event))
        return true;
    // Expose events go to the QWindow behind the widget, not to the widget itself. While
    // windowHandle() is still null the comparison fails, so isExposed() is not reached.
    if (event->type() == QEvent::Expose && !_fitted_to_screen && watched == windowHandle()
        && windowHandle()->isExposed()) {
        // The first exposure follows the window manager's framing: the frame is known now.
        _fitted_to_screen = true;
        // The flag is already set at this point: an expose event caused by the resize does not
        // start a second fit, and a failed fit is not repeated.
        guarded("fit_frame_to_screen", [this] { _fit_frame_to_screen(); });
    }
    if (watched == _viewport && _viewport
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        // The event is only observed; it still goes on to the viewport.
        guarded("finishing_release", [&] { _follow_finishing_release(*static_cast<QMouseEvent *>(event)); });
    } else if (event->type() == QEvent::Show && !event->spontaneous() && _sketch_canvas
               && watched->parent() == _sketch_canvas && qobject_cast<tessaly::PathPrompt *>(watched)) {
        // The canvas opens its path prompt itself: the prompt is placed as it is shown, not
        // again when the window system shows it anew.
        guarded("place_path_prompt", [&] {
            // The qobject_cast in the condition has already established the type, so the static
            // cast holds.
            _path_prompt = static_cast<QDialog *>(watched);
            _place_prompt(_path_prompt, _sketch_canvas);
        });
    } else if (event->type() == QEvent::KeyPress && watched == centralWidget()) {
        // Escape is consumed only while a shape is being moved; other keys go on to the base
        // class.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !_moving_shape_id.isEmpty()) {
            guarded("leave_move_mode", [this] { _leave_move_mode(); });
            return true;
        }
    } else if (event->type() == QEvent::Show && watched->parent()
               && (watched->parent() == _outline || watched->parent() == _figure_outline)) {
        // An outline's context menu about to open.
        if (auto *menu = qobject_cast<QMenu *>(watched))
            guarded("outline_menu", [&] { _disable_unavailable_entries(menu); });
    } else if (_filter_undo_keys(watched, event)) {
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void WorkbenchWindow::_build_menus()
{
    QMenu *model = menuBar()->addMenu(tr("&Model"));
    model->addAction(tr("Add &Box"), this,
                     [this] { guarded("create_box", [this] { _create_primitive(ormund::ShapeType::BOX); }); });
    model->addAction(tr("Add &Cylinder"), this, [this] {
        guarded("create_cylinder", [this] { _create_primitive(ormund::ShapeType::CYLINDER); });
    });
    QAction *fillet = model->addAction(tr("Apply &Fillet..."), this,
                                       [this] { guarded("open_fillet_prompt", [this] { _open_fillet_prompt(); }); });
    fillet->setObjectName(QStringLiteral("apply_fillet"));
    model->addSeparator();
    _build_polyline_actions(model);
    _build_move_action(model);
}

// Connects the viewport to the registry's changes, so code that alters shapes need not redraw
// them. Failure messages are connected before the viewport test because the status bar shows them
// even without a viewport.
void WorkbenchWindow::_connect_registry()
{
    tessaly::ShapeRegistry *registry = _registry.get();
    connect(registry, &tessaly::ShapeRegistry::operation_failed, this,
            [this](const QString &operation, const QString &message) {
                statusBar()->showMessage(tr("%1 failed: %2").arg(operation, message), MESSAGE_TIME_MS);
            });
    if (!_viewport)
        return;
    connect(registry, &tessaly::ShapeRegistry::shape_created, _viewport, &tessaly::SolidViewport::on_shape_created);
    connect(registry, &tessaly::ShapeRegistry::shape_updated, _viewport, &tessaly::SolidViewport::on_shape_updated);
    connect(registry, &tessaly::ShapeRegistry::shape_removed, _viewport, &tessaly::SolidViewport::on_shape_removed);
    connect(registry, &tessaly::ShapeRegistry::all_cleared, _viewport, &tessaly::SolidViewport::on_all_cleared);
}

void WorkbenchWindow::_connect_bars()
{
    if (!_viewport)
        return;
    tessaly::SolidViewport *viewport = _viewport;
    // The viewport's setters let OCCT failures reach their caller: each runs through the guard.
    connect(_camera_bar, &tessaly::CameraBar::transparency_changed, viewport, [viewport](double transparency) {
        guarded("set_global_transparency", [&] { viewport->set_global_transparency(transparency); });
    });
    connect(_camera_bar, &tessaly::CameraBar::fit_all_requested, viewport,
            [viewport] { guarded("fit_all", [&] { viewport->fit_all(); }); });
    connect(_camera_bar, &tessaly::CameraBar::projection_changed, viewport, [viewport](const QString &value) {
        // The bar sends its choice as text. Text that matches no enum value gives an empty
        // optional and is ignored; the three handlers below work the same way.
        if (const auto direction = from_value<ormund::ViewDirection>(value))
            guarded("set_projection", [&] { viewport->set_projection(*direction); });
    });
    connect(_camera_bar, &tessaly::CameraBar::display_mode_changed, viewport, [viewport](const QString &value) {
        if (const auto mode = from_value<ormund::DisplayMode>(value))
            guarded("set_display_mode", [&] { viewport->set_display_mode(*mode); });
    });
    connect(_camera_bar, &tessaly::CameraBar::projection_type_changed, viewport, [viewport](const QString &value) {
        if (const auto type = from_value<ormund::ProjectionType>(value))
            guarded("set_projection_type", [&] { viewport->set_projection_type(*type); });
    });
    connect(_pick_bar, &tessaly::PickBar::selection_mode_changed, viewport, [viewport](const QString &value) {
        if (const auto mode = from_value<ormund::SelectionMode>(value))
            guarded("set_selection_mode", [&] { viewport->set_selection_mode(*mode); });
    });
}

// Fills the registry with five demo shapes, which the viewport learns of through its connections.
void WorkbenchWindow::_populate_scene()
{
    ormund::BoxProperties box;
    box.width = 40;
    box.depth = 30;
    box.height = 20;
    _registry->create_box(box, QStringLiteral("Base block"));

    ormund::CylinderProperties cylinder;
    cylinder.radius = 8;
    cylinder.height = 35;
    cylinder.translation = {60, 15, 0};
    _registry->create_cylinder(cylinder, QStringLiteral("Post"));

    ormund::SphereProperties sphere;
    sphere.radius = 10;
    sphere.translation = {20, 15, 35};
    _registry->create_sphere(sphere, QStringLiteral("Ball"));

    ormund::ConeProperties cone;
    cone.base_radius = 10;
    cone.top_radius = 3;
    cone.height = 25;
    cone.translation = {-30, 15, 0};
    _registry->create_cone(cone, QStringLiteral("Cone"));

    ormund::PlaneProperties plane;
    _registry->create_plane(plane, QStringLiteral("XY Plane"));

    // The bar's signal reports changes only, so a bar that starts out orthographic has its state
    // passed on here.
    if (_viewport && _camera_bar->get_projection_type() == ormund::to_value(ormund::ProjectionType::ORTHOGRAPHIC))
        _viewport->set_projection_type(ormund::ProjectionType::ORTHOGRAPHIC);
}

void WorkbenchWindow::_show_origin_manipulator()
{
    if (!_viewport)
        return;
    // A manipulator of the host's own, borrowing the viewport's context and view.
    _origin_manipulator = new tessaly::TriadManipulator(_viewport->get_context(), _viewport->get_view(), this);
    // Stands at the world origin, with the unit vectors of the X, Y and Z axes as its directions.
    _origin_manipulator->show({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
}

// Starts a fillet on the one selected shape. The prompt's outcome comes later through its finished
// signal, so the work is split between this method and _apply_fillet().
void WorkbenchWindow::_open_fillet_prompt()
{
    if (!_viewport || _prompt_open())
        return;
    if (_selected_ids.size() != 1) {
        QMessageBox::information(this, tr("Apply Fillet"), tr("Select one shape to fillet."));
        return;
    }
    // The id is copied and captured by the slots below, so the fillet stays with this shape even
    // if the selection changes while edges are being picked.
    const QString shape_id = _selected_ids.first();
    const ormund::ManagedShapePtr shape = _registry->get_shape(shape_id);
    // The id may no longer lead to a shape, or the shape may hold no geometry; either way there is
    // nothing to fillet.
    if (!shape || shape->shape.IsNull())
        return;

    // Edges are picked in the viewport: a shape manipulator shown there would take the clicks.
    _leave_move_mode();
    _fillet_prompt = new tessaly::EdgeBlendPrompt(shape->shape, _viewport->get_selection_service(),
                                                  _viewport->get_selection_mode(), this);
    connect(_viewport, &tessaly::SolidViewport::shape_selection_changed, _fillet_prompt.data(),
            &tessaly::EdgeBlendPrompt::refresh_edge_count);
    // QDialog emits finished for acceptance and rejection alike, so _apply_fillet() also runs
    // after a cancel.
    connect(_fillet_prompt.data(), &QDialog::finished, this,
            [this, shape_id](int result) { guarded("apply_fillet", [&] { _apply_fillet(shape_id, result); }); });
    _close_prompt_when_gone(_fillet_prompt, shape_id);
    _show_prompt(_fillet_prompt);
}

void WorkbenchWindow::_apply_fillet(const QString &shape_id, int result)
{
    std::optional<QString> made;
    // The condition groups as (accepted and prompt still there) ? properties : nullptr. After a
    // cancel, or once the prompt is gone, props is null and the registry is not touched.
    if (const auto props = result == QDialog::Accepted && _fillet_prompt ? _fillet_prompt->get_properties() : nullptr)
        made = _registry->fillet_shape(shape_id, *props);
    // Called with an empty optional too, when no fillet was made.
    _select_after_prompt(made);
}
