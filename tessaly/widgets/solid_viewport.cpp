// Construction, viewer stack, native painting, first-show set-up and window binding.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_p.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>
#include <ormund/support/native_window.h>

#include <OpenGl_GraphicDriver.hxx>
#include <Standard_Failure.hxx>

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcSolidViewport, "tessaly.widgets.solid_viewport")

namespace {

constexpr auto OVERLAY_STYLE = "QLabel { background: rgb(255,255,255); color: black; border-radius: 6px; "
                               "padding: 4px 8px; font-family: monospace; }";

} // namespace

namespace tessaly {

using viewport::guarded;
using ormund::with_trace;

SolidViewport::SolidViewport(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(640, 480);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_PaintOnScreen);

    _init_viewer();
    if (_viewer.IsNull()) {
        throw std::runtime_error("Viewer failed to initialize");
    }
    if (_context.IsNull()) {
        throw std::runtime_error("Context failed to initialize");
    }

    _selection_service = std::make_shared<ormund::SelectionService>(_context);
    _view_service = std::make_shared<ormund::ViewService>(_view, _viewer, _context);

    _gizmo = new TriadManipulator(_context, _view, this);
    connect(_gizmo, &TriadManipulator::axis_drag_updated, this, &SolidViewport::_on_gizmo_axis_drag);
    connect(_gizmo, &TriadManipulator::axis_drag_committed, this, &SolidViewport::_on_gizmo_axis_committed);
    connect(_gizmo, &TriadManipulator::ring_drag_started, this, &SolidViewport::_on_gizmo_ring_drag_started);
    connect(_gizmo, &TriadManipulator::ring_drag_updated, this, &SolidViewport::_on_gizmo_ring_drag);
    connect(_gizmo, &TriadManipulator::ring_drag_committed, this, &SolidViewport::_on_gizmo_ring_committed);
    connect(_gizmo, &TriadManipulator::drag_cancelled, this, &SolidViewport::_on_gizmo_drag_cancelled);

    const auto make_overlay = [](QWidget *owner) {
        auto *label = new QLabel(owner, Qt::Tool | Qt::FramelessWindowHint);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setAttribute(Qt::WA_ShowWithoutActivating);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setStyleSheet(QString::fromLatin1(OVERLAY_STYLE));
        label->hide();
        return label;
    };
    _rotation_label = make_overlay(this);
    _preview_info_label = make_overlay(this);
    _segment_length_label = make_overlay(this);
    _hints_label = make_overlay(this);
}

SolidViewport::~SolidViewport() = default;

void SolidViewport::_init_viewer()
{
    ormund::catching(
        [this] {
            _display_connection = new Aspect_DisplayConnection();
            _graphic_driver = new OpenGl_GraphicDriver(_display_connection);
            _viewer = new V3d_Viewer(_graphic_driver);
            _viewer->SetDefaultLights();
            _viewer->SetLightOn();
            _view = _viewer->CreateView();
            _context = new AIS_InteractiveContext(_viewer);
        },
        [](const ormund::ErrorReport &report) {
            qCCritical(lcSolidViewport).noquote()
                << with_trace(QStringLiteral("Error initializing viewer: %1").arg(report.text), report);
        });
}

QPaintEngine *SolidViewport::paintEngine() const
{
    return nullptr;
}

void SolidViewport::paintEvent(QPaintEvent *)
{
    guarded("paintEvent", [this] {
        if (_view_service) {
            _view_service->redraw();
        }
    });
}

void SolidViewport::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    guarded("resizeEvent", [this] {
        if (_view_service) {
            _view_service->must_be_resized();
            _view_service->redraw();
        }
        if (_gizmo_follows()) {
            _gizmo->refresh();
        }
        _reposition_overlays();
    });
}

void SolidViewport::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    _reposition_overlays();
}

void SolidViewport::contextMenuEvent(QContextMenuEvent *event)
{
    // Context requests come from the right-button release; no menu is shown here.
    event->accept();
}

void SolidViewport::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!_setup_done) {
        _setup_done = true;
        QTimer::singleShot(0, this, &SolidViewport::_setup_view);
    }
    // Follow moves of the top-level window with the overlays. Installing twice is harmless.
    QWidget *top = window();
    if (top != this) {
        top->installEventFilter(this);
    }
}

bool SolidViewport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move) {
        _reposition_overlays();
    }
    return QWidget::eventFilter(watched, event);
}

void SolidViewport::_setup_view()
{
    if (_view.IsNull() || !_view_service) {
        return;
    }
    ormund::catching(
        [this] {
            _create_occ_window();
            _view_service->must_be_resized();
            _view_service->setup_initial_view();
            if (_selection_service) {
                _selection_service->configure_selection_colors();
            }
            _reactivate_selection();
            fit_all();
            QTimer::singleShot(0, this, [this] { guarded("_sync_viewport", [this] { _sync_viewport(); }); });
        },
        [](const ormund::ErrorReport &report) {
            qCCritical(lcSolidViewport).noquote()
                << with_trace(QStringLiteral("Error setting up view: %1").arg(report.text), report);
        });
}

void SolidViewport::_create_occ_window()
{
    if (!ormund::native_binding_wanted()) {
        return;
    }
    if (const auto error = ormund::bind_native_window(_view, _display_connection, winId(),
                                                      QGuiApplication::platformName())) {
        qCCritical(lcSolidViewport).noquote() << QStringLiteral("Error creating OCC window: %1").arg(*error);
    }
}

void SolidViewport::_sync_viewport()
{
    if (_view_service) {
        _view_service->must_be_resized();
        _view_service->redraw();
    }
}

} // namespace tessaly
