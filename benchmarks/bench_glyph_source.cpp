// Cost of icon requests: cached lookups against a bare QIcon copy, and the
// first render of each default icon at the size every widget asks for.

#include <tessaly/resources/glyph_source.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Times icon requests in two parts that share one icon cache. The first part calls a bare icon
// copy and two cached lookups in equal loops and prints the rates, with each lookup's cost
// relative to the copy. The second part empties the cache before each round, requests the listed
// names once and prints the median time per icon. The lookups must be primed before their loops,
// and the clearing comes last so that it can't disturb them.
const QStringList ICON_NAMES = {
    QStringLiteral("arrow-down-to-line"),
    QStringLiteral("arrow-left-to-line"),
    QStringLiteral("arrow-right-to-line"),
    QStringLiteral("arrow-up-from-line"),
    QStringLiteral("arrow-up-to-line"),
    QStringLiteral("box"),
    QStringLiteral("circle"),
    QStringLiteral("combine"),
    QStringLiteral("compass"),
    QStringLiteral("cone"),
    QStringLiteral("cylinder"),
    QStringLiteral("download"),
    QStringLiteral("drafting-compass"),
    QStringLiteral("eclipse"),
    QStringLiteral("globe"),
    QStringLiteral("grid-3x3"),
    QStringLiteral("import"),
    QStringLiteral("layers"),
    QStringLiteral("maximize"),
    QStringLiteral("minus"),
    QStringLiteral("move-3d"),
    QStringLiteral("pencil"),
    QStringLiteral("plus"),
    QStringLiteral("radius"),
    QStringLiteral("rectangle-horizontal"),
    QStringLiteral("route"),
    QStringLiteral("scissors"),
    QStringLiteral("slash"),
    QStringLiteral("spline"),
    QStringLiteral("spline-pointer"),
    QStringLiteral("square"),
    QStringLiteral("square-dashed"),
    QStringLiteral("squircle"),
    QStringLiteral("target"),
    QStringLiteral("torus"),
    QStringLiteral("trash-2"),
    QStringLiteral("ungroup"),
    QStringLiteral("upload"),
    QStringLiteral("vector-square"),
};

constexpr int CALLS = 1'000'000;
constexpr int RENDER_ROUNDS = 20;

// Runs @p body CALLS times and gives the calls per second.
template<typename Body>
double calls_per_second(Body body)
{
    qint64 sink = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < CALLS; ++i) {
        // Summing a value from each returned icon makes the loop's result depend on every call, so
        // the optimiser can't drop the calls as unused.
        sink += body().cacheKey();
    }
    const qint64 ns = timer.nsecsElapsed();
    if (sink == 42) {
        std::puts("");
    }
    // Calls over seconds: a loop of 50 ms is 5e7 ns, so 1e6 * 1e9 / 5e7 gives 2e7 calls per
    // second.
    return CALLS * 1e9 / double(ns);
}

} // namespace

int main(int argc, char *argv[])
{
    // Must run before QApplication is constructed, which picks the platform plugin. A non-empty
    // value from the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    const QIcon bare = tessaly::get_icon(QStringLiteral("box"));
    const QString name = QStringLiteral("box");
    const QColor red(255, 0, 0);
    // Primes the entry for this size and colour, so its timed loop below doesn't include a first
    // render.
    tessaly::get_icon(name, 16, red);

    const double copies = calls_per_second([&] { return QIcon(bare); });
    const double cached_palette = calls_per_second([&] { return tessaly::get_icon(name); });
    const double cached_colour = calls_per_second([&] { return tessaly::get_icon(name, 16, red); });

    // Dividing rates inverts them into a ratio of times: 40 million copies/s against 10 million
    // lookups/s prints 4.0x.
    std::printf("bare QIcon copy:                 %12.0f calls/s\n", copies);
    std::printf("cached get_icon(name):           %12.0f calls/s (%.1fx the copy's time)\n", cached_palette,
                copies / cached_palette);
    std::printf("cached get_icon(name, 16, red):  %12.0f calls/s (%.1fx the copy's time)\n", cached_colour,
                copies / cached_colour);

    // First render: empty the cache, then ask once for every default icon.
    std::vector<double> per_icon_us;
    for (int round = 0; round < RENDER_ROUNDS; ++round) {
        // Emptied before the timer starts, so clearing isn't counted. Without it, later rounds
        // would time cache hits.
        tessaly::clear_icon_cache();
        QElapsedTimer timer;
        timer.start();
        for (const QString &icon_name : ICON_NAMES) {
            tessaly::get_icon(icon_name);
        }
        // Nanoseconds to microseconds, then per icon: 7.8 ms over 39 icons gives 200 us.
        per_icon_us.push_back(timer.nsecsElapsed() / 1e3 / ICON_NAMES.size());
    }
    // Sorting puts the minimum first, the maximum last and the median at index 10 of 20, the upper
    // of the two middle values.
    std::sort(per_icon_us.begin(), per_icon_us.end());
    std::printf(
        "first render at 16 px:           %12.1f us per icon (median of %d rounds of %lld icons; min %.1f, max %.1f)\n",
        per_icon_us[per_icon_us.size() / 2], RENDER_ROUNDS, qlonglong(ICON_NAMES.size()), per_icon_us.front(),
        per_icon_us.back());
    return 0;
}
