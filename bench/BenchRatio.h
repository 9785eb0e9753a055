// Timing shared by the benchmark programs: a baseline is measured the way the figure compared
// with it is (the mean of timed runs), and the figure is printed as a ratio counter.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace bench {

inline double SecondsOf(const std::function<void()>& work)
{
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Mean seconds of the work after one run that warms the caches: at least `runs` runs and at
// least `minSeconds` of running.
inline double MeanSeconds(const std::function<void()>& work, int runs = 5, double minSeconds = 0.5)
{
    work();
    double total = 0;
    int n = 0;
    while (n < runs || total < minSeconds) {
        total += SecondsOf(work);
        ++n;
    }
    return total / n;
}

// Times the work of each iteration alone (whatever `prepare` does before it is left out) and
// sets the counter to its mean against the baseline's mean.
template <class Prepare, class Work>
void RunRatio(benchmark::State& state, double baseline, const char* counter, Prepare prepare, Work work)
{
    double total = 0;
    for (auto _ : state) {
        prepare();
        total += SecondsOf(work);
    }
    if (state.iterations() > 0 && baseline > 0)
        state.counters[counter] = total / double(state.iterations()) / baseline;
}

template <class Work>
void RunRatio(benchmark::State& state, double baseline, const char* counter, Work work)
{
    RunRatio(state, baseline, counter, [] {}, work);
}

// For work long enough to time alone: each iteration runs the baseline and then the work, so
// both meet the same load of a shared machine; the counter is the work's total against the
// baseline's. `prepare` runs untimed before the work; one untimed pair warms the caches.
template <class Baseline, class Prepare, class Work>
void RunPaired(benchmark::State& state, Baseline baseline, const char* counter, Prepare prepare, Work work)
{
    baseline();
    prepare();
    work();
    double base = 0;
    double total = 0;
    for (auto _ : state) {
        base += SecondsOf(baseline);
        prepare();
        total += SecondsOf(work);
    }
    if (base > 0)
        state.counters[counter] = total / base;
}

template <class Baseline, class Work>
void RunPaired(benchmark::State& state, Baseline baseline, const char* counter, Work work)
{
    RunPaired(state, baseline, counter, [] {}, work);
}

}  // namespace bench
