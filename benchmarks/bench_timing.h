#pragma once

// Helpers shared by the benchmarks: sample figures, a run that times a library call against
// the bare work it stands on in alternating blocks, and pointer paths over a widget.

#include <QElapsedTimer>
#include <QPoint>
#include <QSize>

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

/// Times @p library and @p bare @p rounds times each, in alternating blocks of @p block
/// runs after @p warm_up discarded runs of each, so that drift in the machine's load falls
/// on both alike; prints both figures under their names and the ratio library / bare.
/// Each body receives the index of its run.
inline void compare(const char *library_name, const std::function<void(int)> &library, const char *bare_name,
                    const std::function<void(int)> &bare, int rounds, int block = 10, int warm_up = 5)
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
    run(bare, 0, warm_up, discarded);
    std::vector<double> library_samples;
    std::vector<double> bare_samples;
    for (int first = 0; first < rounds; first += block) {
        run(library, first, block, library_samples);
        run(bare, first, block, bare_samples);
    }
    const Figures lib = figures_of(library_samples);
    const Figures raw = figures_of(bare_samples);
    std::printf("%s: mean %.1f us, p99 %.1f us\n", library_name, lib.mean_us, lib.p99_us);
    std::printf("%s: mean %.1f us, p99 %.1f us\n", bare_name, raw.mean_us, raw.p99_us);
    std::printf("ratio library / bare: mean %.2f, p99 %.2f\n\n", lib.mean_us / raw.mean_us, lib.p99_us / raw.p99_us);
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
