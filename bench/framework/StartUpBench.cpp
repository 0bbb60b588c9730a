// The client's start-up across processes: the stand-in server and web service run, and each
// round the stand-in hall starts one shell client, timed from the hall's start until the
// server has answered the client's entry into the game (the frame's WM_PANE_ENTER_GAME
// follows at once). Reports the median and the worst round, so that a slow start-up step
// shows.
#include "platform/base/Settings.h"
#include "platform/user/testing/SecondProcess.h"
#include "tests/support/PeerProgram.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

using vinq::base::Setting;

namespace {

const char8_t kDescription[] = u8"[room 7001]\ngame = 1070900\nname = 初级场\narea = 江苏\ntitle = 掼蛋初级房\n"
                               u8"[table 7001 3]\nseats = 1001\n[user 1001]\nname = 东风\n";

size_t Entered(const ScratchFolder& folder)
{
    const std::string log = folder.Read("server.log");
    size_t count = 0;
    for (size_t at = log.find("reply 200500"); at != std::string::npos; at = log.find("reply 200500", at + 1))
        ++count;
    return count;
}

void ShellClientStartUp(benchmark::State& state)
{
    ScratchFolder folder, windows, program, bridge;
    std::string error;
    ScopedSetting bridgeDir(Setting::BridgeDir, bridge.Path());
    ScopedSetting display(Setting::Display, "headless");
    folder.Write("description.txt", reinterpret_cast<const char*>(kDescription));
    PeerProgram server(VINQ_SERVER_PROGRAM,
        { "--port", "0", "--config", VINQ_DEV_CONFIG, "--description", folder / "description.txt", "--log",
            folder / "server.log" });
    PeerProgram web(VINQ_WEB_PROGRAM, { "--port", "0", "--log", folder / "web.log" });
    const int serverPort = server.Port(), webPort = web.Port();
    if (serverPort <= 0 || webPort <= 0) {
        state.SkipWithError("the server or the web service did not start");
        return;
    }
    folder.Write("hall.ini",
        "[hall]\nclient = " + std::string(VINQ_SHELL_CLIENT) + "\ndescription = " + folder / "description.txt"
            + "\nassets = " + VINQ_PLATFORM_ASSETS + "\nserver = 127.0.0.1:" + std::to_string(serverPort)
            + "\nweb = 127.0.0.1:" + std::to_string(webPort) + "\nroom = 7001\ntable = 3\nplayers = 1\nshown = -1\n"
            + "log = " + folder / "hall.log" + "\n");
    ScopedSetting config(Setting::Config, VINQ_DEV_CONFIG);
    ScopedSetting root(Setting::PlatformRoot, windows.Path());
    ScopedSetting programDir(Setting::ProgramDir, program.Path());
    std::vector<double> rounds;
    for (auto _ : state) {
        const size_t before = Entered(folder);
        const auto start = std::chrono::steady_clock::now();
        vinq::user::SecondProcess hall;
        if (!hall.Start(VINQ_HALL, { folder / "hall.ini" })) {
            state.SkipWithError("the hall did not start");
            return;
        }
        bool entered = false;
        for (int i = 0; i < 20000 && !(entered = Entered(folder) > before); ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!entered) {
            state.SkipWithError("the client never entered the game");
            return;
        }
        state.SetIterationTime(seconds);
        rounds.push_back(seconds);
        // Without its hall the client ends within a second.
        ::kill(hall.Pid(), SIGTERM);
        hall.Wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    std::sort(rounds.begin(), rounds.end());
    state.counters["median_ms"] = rounds[rounds.size() / 2] * 1000;
    state.counters["worst_ms"] = rounds.back() * 1000;
}
BENCHMARK(ShellClientStartUp)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
