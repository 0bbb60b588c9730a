// Side-by-side measurement for the benchmarks: our code and a reference run in alternating
// rounds within one benchmark, so both see the same machine, and the ratio and its goal are
// printed with the result.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace vinq::bench {

// Speed: ours must reach goal times the reference's speed. Time: ours may take at most goal
// times the reference's time. None: the figures only, as speed.
enum class Goal { Speed, Time, None };

inline bool GoalHolds(Goal kind, double value, double goal)
{
    return kind == Goal::None || (kind == Goal::Speed ? value >= goal : value <= goal);
}

inline std::string GoalText(Goal kind, double value, double goal)
{
    if (kind == Goal::None)
        return "no goal";
    return GoalHolds(kind, value, goal) ? "goal met" : "GOAL MISSED";
}

inline double SecondsOf(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Runs `batch` calls of ours, then of the reference, per iteration. Counters: the time of one
// call of each (us), the ratio as the goal reads it, and the goal; the label says whether it
// holds, after the note.
template <typename Ours, typename Reference>
void Compare(benchmark::State& state, Goal kind, double goal, int batch, Ours ours, Reference reference,
    const std::string& note = "")
{
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime {}, referenceTime {};
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < batch; ++i)
            ours();
        auto middle = Clock::now();
        for (int i = 0; i < batch; ++i)
            reference();
        oursTime += middle - start;
        referenceTime += Clock::now() - middle;
    }
    const double calls = static_cast<double>(state.iterations()) * batch;
    const double oursUs = SecondsOf(oursTime) * 1e6 / calls;
    const double referenceUs = SecondsOf(referenceTime) * 1e6 / calls;
    const double ratio = kind == Goal::Time ? oursUs / referenceUs : referenceUs / oursUs;
    state.counters["ours_us"] = oursUs;
    state.counters["ref_us"] = referenceUs;
    state.counters["ratio"] = ratio;
    if (kind != Goal::None)
        state.counters["goal"] = goal;
    std::string label = note.empty() ? "" : note + "; ";
    label += kind == Goal::Time ? "ratio = our time / ref time, " : "ratio = our speed / ref speed, ";
    state.SetLabel(label + GoalText(kind, ratio, goal));
}

// A goal on one figure of ours.
inline void ReportGoal(benchmark::State& state, const char* figure, double value, Goal kind, double goal,
    const std::string& note = "")
{
    state.counters[figure] = value;
    state.counters["goal"] = goal;
    state.SetLabel((note.empty() ? "" : note + "; ") + GoalText(kind, value, goal));
}

} // namespace vinq::bench
