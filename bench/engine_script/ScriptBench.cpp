// Interpreter speed in statements per second: a counting loop, and a loop of serial calls.
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptHost.h"

#include <benchmark/benchmark.h>

#include <string_view>

using namespace vinq::script;

namespace {

class NullHost : public ScriptHost {
public:
    int AddScriptEngine(ScriptEngine*) override { return 1; }
    void PostTextMessage(const CString&) override { }
    int PostEventTo(int, int, void*) override { return 1; }
    int ApplyPostEvent(int, int, void*, int) override { return 1; }
};

int CountLines(std::string_view text)
{
    int lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2))
        ++lines;
    return lines;
}

// Flat statements of one loop turn: from after the loop marker through the closing "}".
int LoopTurnStatements(std::string_view flat)
{
    size_t start = flat.find("%WhileStart%;\r\n");
    size_t end = flat.rfind("};\r\n");
    return CountLines(flat.substr(start, end + 4 - start)) - 1;
}

ScriptValue Text(const char* text)
{
    ScriptValue v;
    v.AssignText(text);
    return v;
}

void CountingLoop(benchmark::State& state)
{
    NullHost host;
    ScriptEngine engine(host);
    engine.LoadText(Text("脚本开始 count(); i = 0; 当 (i < 100000) { i = i + 1; } 传出 i; 脚本结束;"));
    int perTurn = LoopTurnStatements(engine.FindPrototype("count")->GetText());
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.Execute("count", ""));
    state.counters["statements"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * perTurn * 100000, benchmark::Counter::kIsRate);
}
BENCHMARK(CountingLoop)->Unit(benchmark::kMillisecond);

void SerialCalls(benchmark::State& state)
{
    NullHost host;
    ScriptEngine engine(host);
    engine.LoadText(Text("脚本开始 callee(x); 传出 x; 脚本结束;"
                         "脚本开始 caller(); i = 0; 当 (i < 1000) { r = callee(i); i = i + 1; } 传出 r; 脚本结束;"));
    int perTurn = LoopTurnStatements(engine.FindPrototype("caller")->GetText())
        + CountLines(engine.FindPrototype("callee")->GetText());
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.Execute("caller", ""));
    state.counters["statements"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * perTurn * 1000, benchmark::Counter::kIsRate);
}
BENCHMARK(SerialCalls)->Unit(benchmark::kMillisecond);

} // namespace
