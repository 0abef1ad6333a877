// The long soak of the example host: a seeded random sequence of pointer, wheel and key
// events and registry operations over all of its widgets. Prints the seed, progress, the
// log messages the widgets raised and whatever the OCCT contexts hold that no registry
// or widget owns; exits with 1 when something was left behind, with 3 when a step did not
// end within a minute (the driver's watchdog names it).
//
//   soak_workbench [--seed N] [--events N] [--sketch-hidden] [--verbose]
#include "workbench_soak.h"
#include "workbench_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMap>
#include <QTest>

#include <cstdio>

namespace {

// Log messages by category and text, counted, so that a long run reports each once.
QMap<QString, int> g_messages;

void tally(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const char *const KINDS[] = {"debug", "warning", "critical", "fatal", "info"};
    const QString first_line = message.section(u'\n', 0, 0);
    ++g_messages[QStringLiteral("%1 %2: %3")
                     .arg(QString::fromLatin1(KINDS[type]),
                          QString::fromLatin1(context.category ? context.category : "default"), first_line)];
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Seeded random input over the example host."));
    parser.addHelpOption();
    const QCommandLineOption seed_option(QStringLiteral("seed"), QStringLiteral("Seed of the sequence."),
                                         QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption events_option(QStringLiteral("events"), QStringLiteral("Number of events."),
                                           QStringLiteral("n"), QStringLiteral("100000"));
    const QCommandLineOption sketch_hidden_option(
        QStringLiteral("sketch-hidden"),
        QStringLiteral("Keep the Sketch dock out of sight for most of the run (toggled, floated and hidden, "
                       "collapsed in its splitter, in turn)."));
    const QCommandLineOption verbose_option(QStringLiteral("verbose"), QStringLiteral("Print every step."));
    parser.addOption(seed_option);
    parser.addOption(events_option);
    parser.addOption(sketch_hidden_option);
    parser.addOption(verbose_option);
    parser.process(app);
    bool seed_ok = false;
    bool events_ok = false;
    const quint32 seed = parser.value(seed_option).toUInt(&seed_ok);
    const int events = parser.value(events_option).toInt(&events_ok);
    if (!seed_ok || !events_ok || events < 0) {
        std::fprintf(stderr, "--seed takes an unsigned integer, --events a count\n");
        return 2;
    }
    const bool verbose = parser.isSet(verbose_option);

    WorkbenchWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 2;
    }
    std::printf("soak_workbench: seed %u, %d events\n", seed, events);
    std::fflush(stdout);
    qInstallMessageHandler(tally);

    SoakDriver driver(&window, seed);
    driver.set_sketch_dock_hidden(parser.isSet(sketch_hidden_option));
    int reported = 0;
    driver.on_step = [&](int sent, const QString &step) {
        if (verbose)
            std::printf("%7d %s\n", sent, qPrintable(step));
        else if (sent - reported >= 5000) {
            reported = sent;
            std::printf("%7d events\n", sent);
        }
        std::fflush(stdout);
    };
    QElapsedTimer clock;
    clock.start();
    driver.run(events);
    driver.settle();
    const double seconds = clock.elapsed() / 1000.0;
    const QStringList unowned = driver.unowned_presentations();
    qInstallMessageHandler(nullptr);

    std::printf("%d events in %.1f s (%.0f events/s)\n", driver.events(), seconds,
                seconds > 0 ? driver.events() / seconds : 0.0);
    std::printf("drags started by the steps and ended by the driver: %d\n", driver.drags_ended());
    if (parser.isSet(sketch_hidden_option))
        std::printf("times the Sketch dock was put out of sight: %d\n", driver.sketch_hidings());
    std::printf("log messages (count, kind, category, first line):\n");
    for (auto it = g_messages.cbegin(); it != g_messages.cend(); ++it)
        std::printf("%7d %s\n", it.value(), qPrintable(it.key()));
    std::printf("left in the OCCT contexts with no owner: %lld\n", static_cast<long long>(unowned.size()));
    for (const QString &line : unowned)
        std::printf("  %s\n", qPrintable(line));
    return unowned.isEmpty() ? 0 : 1;
}
