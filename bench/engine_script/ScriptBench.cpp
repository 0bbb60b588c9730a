// Interpreter speed in statements per second: a counting loop, and a loop of serial calls;
// and the counting loop in turns per second side by side with Lua 5.4 (the lua5.4 program,
// run as a child process on the same loop with a global and with a local counter).
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptHost.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include "bench/support/Compare.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace vinq::script;

namespace {

class NullHost : public ScriptHost {
public:
    int AddScriptEngine(ScriptEngine*) override { return 1; }
    void PostTextMessage(const CString&) override { }
    int PostEventTo(int, int, void*) override { return 1; }
    int ApplyPostEvent(int, int, void*, int) override { return 1; }
    int GetScreenWidth() const override { return 800; }
    int GetScreenHeight() const override { return 600; }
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

// The Lua program, when it is on the PATH.
std::string FindLua()
{
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "";
    while (!dirs.empty()) {
        size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        std::string candidate = (dir.empty() ? "." : dir) + "/lua5.4";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    }
    return {};
}

// Lua's turns per second on the loop, with a global and with a local counter, timed by Lua
// itself so that starting the process does not count; false when it gave no answer.
bool LuaTurnsPerSecond(const std::string& lua, double* global, double* local)
{
    const char* loop = "local n = 20000000 "
                       "local t = os.clock() i = 0 while i < n do i = i + 1 end local g = os.clock() - t "
                       "t = os.clock() local j = 0 while j < n do j = j + 1 end local l = os.clock() - t "
                       "print(string.format('%.0f %.0f', n / g, n / l))";
    std::string command = lua + " -e \"" + loop + "\"";
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return false;
    int read = std::fscanf(child, "%lf %lf", global, local);
    return pclose(child) == 0 && read == 2;
}

// Goal: at least 0.25 times Lua with a global counter.
void CountingLoopAgainstLua(benchmark::State& state)
{
    std::string lua = FindLua();
    if (lua.empty()) {
        state.SkipWithError("lua5.4 is not installed: the comparison with Lua 5.4 is skipped");
        return;
    }
    NullHost host;
    ScriptEngine engine(host);
    engine.LoadText(Text("脚本开始 count(); i = 0; 当 (i < 100000) { i = i + 1; } 传出 i; 脚本结束;"));
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.Execute("count", ""));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double global = 0.0, local = 0.0;
    if (!LuaTurnsPerSecond(lua, &global, &local) || global <= 0.0 || local <= 0.0 || seconds <= 0.0) {
        state.SkipWithError("lua5.4 gave no answer");
        return;
    }
    double turns = static_cast<double>(state.iterations()) * 100000 / seconds;
    state.counters["turns_per_s"] = turns;
    state.counters["lua_global_per_s"] = global;
    state.counters["lua_local_per_s"] = local;
    state.counters["ratio_local"] = turns / local;
    vinq::bench::ReportGoal(state, "ratio", turns / global, vinq::bench::Goal::Speed, 0.25,
        "ratio = our turns / Lua's with a global counter");
}
BENCHMARK(CountingLoopAgainstLua)->Unit(benchmark::kMillisecond);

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
