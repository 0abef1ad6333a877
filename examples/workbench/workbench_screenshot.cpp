/*
 * Grabs a window's picture and decides when that picture has settled. An event filter on the
 * application counts painting, layout and queued-call events. Each check() takes and resets that
 * count, then tests the window, its viewports, the count and finally a fresh grab, stopping at the
 * first obstacle. wait() drives check() from a timer inside a nested event loop, because pending
 * work is delivered only while events run.
 */
#include "workbench_screenshot.h"

#include <tessaly/widgets/solid_viewport.h>

#include <V3d_View.hxx>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

// Time between two checks while waiting: one pass of the event loop and more.
constexpr int CHECK_INTERVAL_MS = 25;

} // namespace

QImage workbench_screenshot(QWidget *window)
{
    QScreen *screen = window->screen();
    const QPixmap shot = screen ? screen->grabWindow(window->winId()) : window->grab();
    return shot.toImage();
}

WindowReadiness::WindowReadiness(QWidget *window)
    : _window(window)
{
    // On the application rather than the window, so events of child widgets and native windows are
    // counted; those of unrelated windows count as well.
    QCoreApplication::instance()->installEventFilter(this);
}

WindowReadiness::~WindowReadiness() = default;

bool WindowReadiness::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::Expose:
    case QEvent::LayoutRequest:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::PolishRequest:
    case QEvent::MetaCall:
        ++_work_events;
        break;
    default:
        break;
    }
    // Events are counted, not consumed: their receivers still get them.
    return QObject::eventFilter(watched, event);
}

bool WindowReadiness::check()
{
    // Taken before any early return, so the count covers just the time since the previous check.
    const int work = std::exchange(_work_events, 0);
    // Dropping the picture here means that the two equal grabs must come from successive checks
    // with no obstacle between them.
    const auto not_yet = [this](const QString &why) {
        _missing = why;
        _shot = QImage();
        return false;
    };
    if (!_window)
        return not_yet(QStringLiteral("the window is gone"));
    const QWindow *native = _window->windowHandle();
    if (!_window->isVisible() || !native || !native->isExposed())
        return not_yet(QStringLiteral("the window is not exposed"));
    // On the offscreen platform the viewers bind no native window and draw nothing.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        for (const tessaly::SolidViewport *viewport : _window->findChildren<tessaly::SolidViewport *>()) {
            const Handle(V3d_View) view = viewport->get_view();
            if (view.IsNull())
                continue; // no viewer could be made: nothing to wait for
            if (view->Window().IsNull())
                return not_yet(QStringLiteral("the viewport is not bound to its native window"));
            if (view->IsInvalidated())
                return not_yet(QStringLiteral("the viewport has not drawn its frame"));
        }
    }
    if (work > 0)
        return not_yet(QStringLiteral("paints, layouts or deferred calls are still pending"));
    const QImage grab = workbench_screenshot(_window);
    // After a start or an obstacle _shot is null, so the first grab cannot match. With nothing in
    // the way, the check at about 25 ms stores its grab and the one at about 50 ms can succeed.
    const bool settled = !grab.isNull() && grab == _shot;
    _shot = grab;
    _missing = settled ? QString() : QStringLiteral("the picture on the screen still changes");
    return settled;
}

QImage WindowReadiness::wait(QWidget *window, int timeout_ms, QString *missing)
{
    WindowReadiness readiness(window);
    const QDeadlineTimer deadline(timeout_ms);
    bool ready = false;
    QEventLoop loop;
    QTimer checks;
    checks.setInterval(CHECK_INTERVAL_MS);
    QObject::connect(&checks, &QTimer::timeout, &loop, [&] {
        ready = readiness.check();
        // The deadline is read after a check, so a timeout of 0 still gets one, and a check that
        // succeeds late still counts.
        if (ready || deadline.hasExpired())
            loop.quit();
    });
    checks.start();
    loop.exec();
    if (missing)
        *missing = readiness.missing();
    return ready ? readiness.shot() : QImage();
}
