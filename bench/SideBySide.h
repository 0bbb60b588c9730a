// Side-by-side timing for the benchmarks that state a goal against a reference: the subject
// runs as the benchmark itself, then the reference runs as many times right after it, in
// the same run and process, each in a loop of its own so that neither pays for the other's
// cache misses. The subject's time is the benchmark's own; the counters give the reference's
// time per iteration and the ratio of the two (subject / reference). Register with
// ->UseManualTime().
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

template <class Subject, class Reference>
void RunSideBySide(benchmark::State& state, Subject subject, Reference reference)
{
    using Clock = std::chrono::steady_clock;
    double subjectSeconds = 0.0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        subject();
        double s = std::chrono::duration<double>(Clock::now() - start).count();
        subjectSeconds += s;
        state.SetIterationTime(s);
    }
    if (state.iterations() == 0)
        return;
    reference(); // one turn to warm up, as the subject's first iterations did
    Clock::time_point start = Clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
        reference();
    double referenceSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (referenceSeconds <= 0.0)
        return;
    state.counters["reference_us"] = referenceSeconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["ratio"] = subjectSeconds / referenceSeconds;
}
