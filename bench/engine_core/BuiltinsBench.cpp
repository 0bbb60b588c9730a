// Script built-ins on the real engine: a script loop of 1,000 操作实体 calls on a real
// canvas, each moving it, turning it and committing. Reports built-in calls per second, to be
// read beside the interpreter's statements per second (bench_engine_script's CountingLoop).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/CanvasEntity.h"
#include "engine/core/GameBaseSystem.h"
#include "engine/resources/ResourceManager.h"
#include "engine/script/ScriptEngine.h"
#include "platform/base/Clock.h"

namespace {

constexpr int kCalls = 1000;

void OperateEntityLoop(benchmark::State& state)
{
    PlatformClock::UseManual();
    {
        GameBaseSystem system;
        system.InitScreenConfig();
        system.SystemStart();
        CanvasEntity* canvas = system.CreateNamedCanvas(4, 100, 100, 64, 48, 0x404040, "");
        ScriptValue text;
        text.AssignText(("脚本开始 loop(id); i = 0; 当 (i < " + std::to_string(kCalls)
            + ") { 操作实体(id, 坐标, i, 100, 角度, i, 显示); i = i + 1; } 脚本结束;")
                            .c_str());
        ScriptEngine* engine = system.GetScriptEngine();
        engine->LoadText(text);
        std::string id = std::to_string(canvas->GetId());
        for (auto _ : state)
            benchmark::DoNotOptimize(engine->Execute("loop", id.c_str()));
        if (canvas->GetX() != kCalls - 1)
            state.SkipWithError("the loop did not move the canvas");
        state.counters["builtin_calls"]
            = benchmark::Counter(static_cast<double>(state.iterations()) * kCalls, benchmark::Counter::kIsRate);
        system.SystemShutdown();
    }
    while (ResourceManager::Instance()->Release() > 0) { }
    PlatformClock::UseReal();
}
BENCHMARK(OperateEntityLoop)->Unit(benchmark::kMillisecond);

} // namespace
