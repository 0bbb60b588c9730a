// The shell client's start-up across processes, from the hall's start to the entered game.
#include "bench/support/ClientStartUp.h"

namespace {

void ShellClientStartUp(benchmark::State& state) { vinq::bench::TimeClientStartUp(state, VINQ_SHELL_CLIENT); }
BENCHMARK(ShellClientStartUp)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
