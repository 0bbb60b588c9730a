// vinq's start-up across processes, from the hall's start to the entered frame, and the
// client's resident memory once it has entered. Figures to read, not limits: well under a
// second to the entered frame is the goal.
#include "bench/support/ClientStartUp.h"

namespace {

void GameClientStartUp(benchmark::State& state) { vinq::bench::TimeClientStartUp(state, VINQ_CLIENT); }
BENCHMARK(GameClientStartUp)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
