// Linked beside the README's short host, whose code knows nothing of it. Once the host's
// event loop runs, it waits until the viewport the host shows has drawn its frame on the
// screen: the view's background at the corners and the registry's box at the centre. Then
// it ends the host's loop with 0; with 1 when that does not happen within a minute, with 2
// when the library logged a warning or an error meanwhile.
#include <support/pixels.h>

#include <tessaly/widgets/solid_viewport.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

// How long the first frame may take on a loaded machine.
constexpr int TIMEOUT_MS = 60000;
constexpr int POLL_MS = 50;

using tessaly::testing::colors_differ;

// Warnings and errors of the library's logging categories, passed on as well.
QStringList library_warnings;
QtMessageHandler previous_handler = nullptr;

void keep_warnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray category(context.category ? context.category : "");
    if (type != QtDebugMsg && type != QtInfoMsg
        && (category.startsWith("tessaly.") || category.startsWith("ormund.")))
        library_warnings.append(QStringLiteral("%1: %2").arg(QString::fromLatin1(category), message));
    if (previous_handler)
        previous_handler(type, context, message);
}

tessaly::SolidViewport *shown_viewport()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *viewport = qobject_cast<tessaly::SolidViewport *>(widget);
        if (viewport && viewport->isVisible() && viewport->windowHandle()
            && viewport->windowHandle()->isExposed())
            return viewport;
    }
    return nullptr;
}

// What the screen shows of @p viewport, or why it does not show the frame yet.
QString frame_missing(tessaly::SolidViewport *viewport)
{
    const Handle(V3d_View) view = viewport->get_view();
    if (view.IsNull())
        return QStringLiteral("the viewport has no view");
    const QPoint origin = viewport->mapToGlobal(QPoint(0, 0));
    const QImage shot =
        viewport->screen()->grabWindow(0, origin.x(), origin.y(), viewport->width(), viewport->height()).toImage();
    if (shot.isNull())
        return QStringLiteral("the screen could not be grabbed");
    const QColor background = tessaly::testing::shown_color(view->BackgroundColor());
    const int right = shot.width() - 1;
    const int bottom = shot.height() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        if (colors_differ(shot.pixelColor(corner), background))
            return QStringLiteral("a corner is %1, not the background %2")
                .arg(shot.pixelColor(corner).name(), background.name());
    }
    const QColor centre = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    if (!colors_differ(centre, background))
        return QStringLiteral("the centre shows the background %1, no shape").arg(background.name());
    return {};
}

void watch_host()
{
    previous_handler = qInstallMessageHandler(&keep_warnings);
    auto *poll = new QTimer(qApp);
    auto *elapsed = new QElapsedTimer;
    elapsed->start();
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, elapsed] {
        tessaly::SolidViewport *viewport = shown_viewport();
        const QString missing = viewport ? frame_missing(viewport) : QStringLiteral("no viewport is shown");
        if (missing.isEmpty() || elapsed->elapsed() > TIMEOUT_MS) {
            poll->stop();
            int status = 0;
            if (!missing.isEmpty()) {
                std::fprintf(stderr, "The README's host showed no frame within %d s: %s\n", TIMEOUT_MS / 1000,
                             qPrintable(missing));
                status = 1;
            } else if (!library_warnings.isEmpty()) {
                std::fprintf(stderr, "The README's host logged:\n%s\n", qPrintable(library_warnings.join('\n')));
                status = 2;
            }
            delete elapsed;
            QCoreApplication::exit(status);
        }
    });
    poll->start(POLL_MS);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watch_host)
