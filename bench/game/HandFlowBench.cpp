// A hand's UI-thread work against the frame interval of 5 ms: one step of the deal (four
// sprites, four row refreshes, the own row arranged), the whole deal of 27 steps, the turn
// clock's one-second tick with four offline countdowns running, and the hand's result (the
// panel drawn, every hand turned face up). Figures, not assertions.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/game/BenchTable.h"
#include "bench/support/Compare.h"
#include "engine/core/DigitClock.h"
#include "game/CardApp.h"
#include "game/CardTableData.h"
#include "game/SeatPanel.h"

using namespace vinq::bench;
using namespace vinq::bench::game;

namespace {

constexpr double FRAME_MS = 5.0;

// A first hand for the own chair, every chair's 27 cards known to the result.
void FillHand(CCardTableData& data)
{
    StartInfo& info = data.GetSnapshot()->info;
    info.nBout = 1;
    info.bNewMatch = 1;
    info.nCurrentLevel = 2;
    info.nFirstThrowTime = 20;
    info.nFirstCard = -1;
    for (int s = 0; s < HAND_SLOTS; ++s)
        info.nOwnCards[s] = s < 27 ? 4 * s : -1;
    HandResult* result = data.GetResultData();
    const int places[4] = { 1, 3, 2, 4 };
    for (int chair = 0; chair < 4; ++chair) {
        result->nPlaces[chair] = places[chair];
        result->nCardsLeftCount[chair] = 27;
        for (int s = 0; s < HAND_SLOTS; ++s)
            result->nCardsLeft[chair][s] = s < 27 ? 4 * s + chair : -1;
    }
}

// Each iteration's own time, reported as the mean beside the frame interval.
template <typename Setup, typename Work>
void Timed(benchmark::State& state, Setup setup, Work work, const char* note)
{
    double total = 0;
    for (auto _ : state) {
        setup();
        const auto start = std::chrono::steady_clock::now();
        work();
        const double seconds = SecondsOf(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double meanMs = total * 1000 / static_cast<double>(state.iterations());
    ReportGoal(state, "mean_ms", meanMs, Goal::None, FRAME_MS, note);
}

// The table at the start of a deal, nothing queued from the last round.
void FreshDeal(StartedTable& table)
{
    table.scene.GetObjectManager().ClearApplies();
    table.scene.ResetForNewHand();
}

void DealOneStep(benchmark::State& state)
{
    StartedTable table;
    FillHand(GetCardApp()->GetTableData());
    Timed(
        state,
        [&] {
            if (table.scene.GetDealStep() >= 26)
                FreshDeal(table);
        },
        [&] { table.scene.DealStep(); }, "four sprites, four rows, the own row arranged; frame interval 5 ms");
}
BENCHMARK(DealOneStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

void WholeDeal(benchmark::State& state)
{
    StartedTable table;
    FillHand(GetCardApp()->GetTableData());
    Timed(
        state, [&] { FreshDeal(table); },
        [&] {
            for (int s = 0; s < 27; ++s)
                table.scene.DealStep();
        },
        "27 steps, 40 ms apart on the table; each step beside the 5 ms frame interval");
}
BENCHMARK(WholeDeal)->UseManualTime()->Unit(benchmark::kMillisecond);

void SecondTickWithFourOfflineCountdowns(benchmark::State& state)
{
    StartedTable table;
    TableScene& scene = table.scene;
    Timed(
        state,
        [&] {
            for (int chair = 0; chair < 4; ++chair) {
                const OfflineIndicator* offline = scene.GetSeatPanel(chair)->GetOfflineIndicator();
                if (!offline->IsVisible() || offline->GetCountdown()->GetValue() < 2)
                    scene.GetSeatPanel(chair)->ShowOffline(90);
            }
        },
        [&] { scene.OnTimer(scene.GetTurnTimerId()); }, "four offline countdowns and the turn clock; frame 5 ms");
}
BENCHMARK(SecondTickWithFourOfflineCountdowns)->UseManualTime()->Unit(benchmark::kMicrosecond);

void HandResultShown(benchmark::State& state)
{
    StartedTable table;
    FillHand(GetCardApp()->GetTableData());
    for (int s = 0; s < 27; ++s)
        table.scene.DealStep();
    Timed(
        state, [&] { table.scene.GetObjectManager().ClearApplies(); }, [&] { table.scene.ShowHandResult(); },
        "the panel drawn, every hand face up; frame interval 5 ms");
}
BENCHMARK(HandResultShown)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
