// Construction, viewer stack, native painting, first-show set-up, window binding and teardown.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_p.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QShowEvent>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcSolidViewport, "tessaly.widgets.solid_viewport")

namespace tessaly {

using viewport::guarded;

namespace {

const ViewerPrivate::Messages VIEWPORT_MESSAGES{
    "Error initializing viewer: ",
    "Error creating OCC window: ",
    "Error setting up view: ",
};

} // namespace

SolidViewportPrivate::SolidViewportPrivate(SolidViewport *viewport)
    : ViewerPrivate(viewport, lcSolidViewport(), VIEWPORT_MESSAGES)
    , q(viewport)
{
}

SolidViewport::SolidViewport(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<SolidViewportPrivate>(this))
{
    setMinimumSize(640, 480);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_PaintOnScreen);

    d->build_stack(true);
    if (d->viewer.IsNull()) {
        throw std::runtime_error("Viewer failed to initialize");
    }
    if (d->context.IsNull() || !d->view_service || !d->selection_service) {
        throw std::runtime_error("Context failed to initialize");
    }
    d->build();
}

SolidViewport::~SolidViewport()
{
    d->tear_down();
}

void SolidViewportPrivate::build()
{
    gizmo = new TriadManipulator(context, view, q);
    connect_gizmo();
    make_overlays();
}

void SolidViewportPrivate::release_presentations()
{
    // The manipulator takes its own presentations out of the context as it goes.
    delete gizmo;
    gizmo = nullptr;
    polyline = PolylineSession();
}

QPaintEngine *SolidViewport::paintEngine() const
{
    return nullptr;
}

void SolidViewport::paintEvent(QPaintEvent *event)
{
    guarded("paintEvent", [this, event] { d->paint(event->region()); });
}

void SolidViewport::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    guarded("resizeEvent", [this, event] { d->resize(event->oldSize()); });
}

void SolidViewport::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    d->reposition_overlays();
}

void SolidViewport::contextMenuEvent(QContextMenuEvent *event)
{
    // Context requests come from the right-button release; no menu is shown here.
    event->accept();
}

void SolidViewport::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    d->show();
    // Follow moves of the top-level window with the overlays. Installing twice is harmless.
    QWidget *top = window();
    if (top != this) {
        top->installEventFilter(this);
    }
}

void SolidViewport::closeEvent(QCloseEvent *event)
{
    d->close(event);
}

bool SolidViewport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move) {
        d->reposition_overlays();
    }
    return QWidget::eventFilter(watched, event);
}

void SolidViewportPrivate::set_up_view()
{
    view_service->setup_initial_view();
    selection_service->configure_selection_colors();
    reactivate_selection();
    q->fit_all();
}

void SolidViewportPrivate::resized()
{
    if (gizmo_follows()) {
        gizmo->refresh();
    }
    reposition_overlays();
}

} // namespace tessaly
