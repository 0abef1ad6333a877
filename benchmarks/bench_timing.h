#pragma once

// Timing helpers shared by the benchmarks: sample figures, and a run that times a library
// call against the bare work it stands on in alternating blocks.

#include <QElapsedTimer>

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

} // namespace bench
