// Side-by-side timing for the benchmarks that state a goal against a reference: each
// iteration runs the subject, then the reference, on the same machine state; the subject's
// time is the benchmark's own, and the counters give the reference's time per iteration and
// the ratio of the two (subject / reference). Register with ->UseManualTime().
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

template <class Subject, class Reference>
void RunSideBySide(benchmark::State& state, Subject subject, Reference reference)
{
    using Clock = std::chrono::steady_clock;
    double subjectSeconds = 0.0, referenceSeconds = 0.0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        subject();
        Clock::time_point middle = Clock::now();
        reference();
        Clock::time_point end = Clock::now();
        double s = std::chrono::duration<double>(middle - start).count();
        subjectSeconds += s;
        referenceSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(s);
    }
    if (state.iterations() == 0 || referenceSeconds <= 0.0)
        return;
    state.counters["reference_us"] = referenceSeconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["ratio"] = subjectSeconds / referenceSeconds;
}
