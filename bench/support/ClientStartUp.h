// A client program's start-up across processes: the stand-in server and web service run, and
// each round the stand-in hall starts one client, timed from the hall's start until the server
// has answered the client's entry into the game (the frame passes the entry on to its panes
// at once). Reports the median and the worst round, so that a slow start-up step shows, and
// the client's resident memory once it has entered. The benchmark program defines
// VINQ_SERVER_PROGRAM, VINQ_WEB_PROGRAM, VINQ_HALL, VINQ_PLATFORM_ASSETS and VINQ_DEV_CONFIG.
#pragma once

#include "platform/base/Settings.h"
#include "platform/user/testing/SecondProcess.h"
#include "tests/support/PeerProgram.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace vinq::bench {

inline size_t CountInLog(const ScratchFolder& folder, const char* log, const std::string& part)
{
    const std::string text = folder.Read(log);
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The last client the hall started: its process's resident kilobytes, 0 when unknown.
inline double LastClientResidentKb(const ScratchFolder& folder)
{
    const std::string log = folder.Read("hall.log");
    const std::regex started("as process ([0-9]+)");
    std::string pid;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), started); it != std::sregex_iterator(); ++it)
        pid = (*it)[1];
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (!pid.empty() && std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6));
    }
    return 0;
}

inline void TimeClientStartUp(benchmark::State& state, const std::string& client)
{
    using vinq::base::Setting;
    static constexpr char8_t kDescription[] = u8"[room 7001]\ngame = 1070900\nname = 初级场\narea = 江苏\n"
                                              u8"title = 掼蛋初级房\n[table 7001 3]\nseats = 1001\n"
                                              u8"[user 1001]\nname = 东风\n";
    ScratchFolder folder, windows, program, bridge;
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
        "[hall]\nclient = " + client + "\ndescription = " + folder / "description.txt" + "\nassets = "
            + VINQ_PLATFORM_ASSETS + "\nserver = 127.0.0.1:" + std::to_string(serverPort)
            + "\nweb = 127.0.0.1:" + std::to_string(webPort) + "\nroom = 7001\ntable = 3\nplayers = 1\nshown = -1\n"
            + "log = " + folder / "hall.log" + "\n");
    ScopedSetting config(Setting::Config, VINQ_DEV_CONFIG);
    ScopedSetting root(Setting::PlatformRoot, windows.Path());
    ScopedSetting programDir(Setting::ProgramDir, program.Path());
    std::vector<double> rounds;
    double residentKb = 0;
    for (auto _ : state) {
        const size_t before = CountInLog(folder, "server.log", "reply 200500");
        const auto start = std::chrono::steady_clock::now();
        vinq::user::SecondProcess hall;
        if (!hall.Start(VINQ_HALL, { folder / "hall.ini" })) {
            state.SkipWithError("the hall did not start");
            return;
        }
        bool entered = false;
        for (int i = 0; i < 20000 && !(entered = CountInLog(folder, "server.log", "reply 200500") > before); ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!entered) {
            state.SkipWithError("the client never entered the game");
            return;
        }
        state.SetIterationTime(seconds);
        rounds.push_back(seconds);
        // The frame has settled a little after the entry.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        residentKb = std::max(residentKb, LastClientResidentKb(folder));
        // Without its hall the client ends within a second.
        ::kill(hall.Pid(), SIGTERM);
        hall.Wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    std::sort(rounds.begin(), rounds.end());
    state.counters["median_ms"] = rounds[rounds.size() / 2] * 1000;
    state.counters["worst_ms"] = rounds.back() * 1000;
    state.counters["resident_kb"] = residentKb;
}

} // namespace vinq::bench
