// The example host. With --screenshot FILE it renders its window, saves it as PNG and quits.
#include "workbench_screenshot.h"
#include "workbench_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

namespace {

// How long the window may settle (deferred viewer set-up, first redraws) before the shot.
constexpr int SCREENSHOT_DELAY_MS = 1500;

bool save_screenshot(QWidget *window, const QString &path)
{
    const QImage shot = workbench_screenshot(window);
    return !shot.isNull() && shot.save(path, "PNG");
}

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
        QTimer::singleShot(SCREENSHOT_DELAY_MS, &window, [&window, path] {
            const bool ok = save_screenshot(&window, path);
            if (!ok)
                std::fprintf(stderr, "Could not write the screenshot to %s\n", qPrintable(path));
            QCoreApplication::exit(ok ? 0 : 1);
        });
    }
    return app.exec();
}
