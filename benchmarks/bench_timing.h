#pragma once

// Helpers shared by the benchmarks: sample figures, a run that times a library call against
// the bare work it stands on in alternating blocks, and pointer paths over a widget.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPoint>
#include <QSize>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

namespace bench {

/// Mean and 99th percentile of a set of samples, in microseconds.
struct Figures {
    double mean_us = 0.0;
    double p99_us = 0.0;
};

inline Figures figures_of(std::vector<double> samples_us)
{
    std::sort(samples_us.begin(), samples_us.end());
    const double sum = std::accumulate(samples_us.begin(), samples_us.end(), 0.0);
    const auto p99_index = std::size_t(std::ceil(0.99 * double(samples_us.size()))) - 1;
    return {sum / double(samples_us.size()), samples_us[std::min(p99_index, samples_us.size() - 1)]};
}

/// The median of a set of samples.
inline double median_of(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 == 1 ? samples[n / 2] : 0.5 * (samples[n / 2 - 1] + samples[n / 2]);
}

/// A bare reference for compare(): its name and the work it times.
struct Reference {
    const char *name;
    std::function<void(int)> body;
};

/// Times @p library and each of @p references @p rounds times, in alternating blocks of
/// @p block runs after @p warm_up discarded runs of each, so that drift in the machine's
/// load falls on all alike; prints every figure under its name and, for each reference, the
/// ratio library / reference. Each body receives the index of its run.
inline void compare(const char *library_name, const std::function<void(int)> &library,
                    const std::vector<Reference> &references, int rounds, int block = 10, int warm_up = 5)
{
    const auto run = [](const std::function<void(int)> &body, int first, int count, std::vector<double> &samples) {
        QElapsedTimer timer;
        for (int i = first; i < first + count; ++i) {
            timer.start();
            body(i);
            samples.push_back(timer.nsecsElapsed() / 1000.0);
        }
    };
    std::vector<double> discarded;
    run(library, 0, warm_up, discarded);
    for (const Reference &reference : references) {
        run(reference.body, 0, warm_up, discarded);
    }
    std::vector<double> library_samples;
    std::vector<std::vector<double>> reference_samples(references.size());
    for (int first = 0; first < rounds; first += block) {
        run(library, first, block, library_samples);
        for (std::size_t r = 0; r < references.size(); ++r) {
            run(references[r].body, first, block, reference_samples[r]);
        }
    }
    const Figures lib = figures_of(library_samples);
    std::printf("%s: mean %.1f us, p99 %.1f us\n", library_name, lib.mean_us, lib.p99_us);
    for (std::size_t r = 0; r < references.size(); ++r) {
        const Figures raw = figures_of(reference_samples[r]);
        std::printf("%s: mean %.1f us, p99 %.1f us\n", references[r].name, raw.mean_us, raw.p99_us);
        std::printf("ratio library / %s: mean %.2f, p99 %.2f\n", references[r].name, lib.mean_us / raw.mean_us,
                    lib.p99_us / raw.p99_us);
    }
    std::printf("\n");
}

/// Shows @p widget and waits until it is exposed and @p bound holds, then until what the
/// first show left pending is done; false (with a message) when it is not bound.
inline bool show_bound(QWidget &widget, const std::function<bool()> &bound)
{
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget) || !QTest::qWaitFor(bound)) {
        std::fprintf(stderr, "the viewer's view was not bound to a window\n");
        return false;
    }
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    return true;
}

/// @p count pointer positions that sweep a widget of @p size back and forth in 10 rows,
/// 20 px inside its edges.
inline std::vector<QPoint> pointer_path(const QSize &size, int count)
{
    std::vector<QPoint> path;
    path.reserve(std::size_t(count));
    const int rows = 10;
    const int per_row = std::max(2, count / rows);
    for (int i = 0; i < count; ++i) {
        const int row = (i / per_row) % rows;
        const int column = i % per_row;
        const double fx = (row % 2 == 0 ? column : per_row - 1 - column) / double(per_row - 1);
        const double fy = (row + 0.5) / rows;
        path.emplace_back(int(20 + fx * (size.width() - 40)), int(20 + fy * (size.height() - 40)));
    }
    return path;
}

} // namespace bench
