// The example host. With --screenshot FILE it waits until its window is ready, saves it as PNG
// and quits; it exits with 1 when the window is not ready within a minute.
#include "workbench_screenshot.h"
#include "workbench_window.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

namespace {

// How long the window may take to become ready to be shot, on a loaded machine too.
constexpr int READY_TIMEOUT_S = 60;

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("workbench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Example host of the Tessaly widgets."));
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Render the window, save it as a PNG file and quit."),
                                        QStringLiteral("file"));
    parser.addOption(screenshot);
    parser.process(app);

    WorkbenchWindow window;
    window.show();

    if (parser.isSet(screenshot)) {
        const QString path = parser.value(screenshot);
        QString missing;
        const QImage shot = WindowReadiness::wait(&window, READY_TIMEOUT_S * 1000, &missing);
        if (shot.isNull()) {
            std::fprintf(stderr, "The window was not ready for a screenshot within %d s: %s\n", READY_TIMEOUT_S,
                         qPrintable(missing));
            return 1;
        }
        if (!shot.save(path, "PNG")) {
            std::fprintf(stderr, "Could not write the screenshot to %s\n", qPrintable(path));
            return 1;
        }
        return 0;
    }
    return app.exec();
}
