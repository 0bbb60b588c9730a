// A waiting play's round trip to the stand-in server on loopback: four players of the scripted
// protocol client (the network library's socket client, as the game's connection uses it) at a
// table of vinq-server play tricks, the leader leading one card and the three others passing,
// each act a table message (229510) waiting for its code-10 reply while the server broadcasts
// the act to the table; beside each, the network library's raw TCP ping-pong of the same
// size. Figures only. The benchmark program defines VINQ_SERVER_PROGRAM and VINQ_DEV_CONFIG.
#include "bench/support/RawPingPong.h"
#include "net/DeploymentConfig.h"
#include "platform/base/Settings.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/PeerProgram.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedClient.h"
#include "tests/support/ScriptedTrick.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRoom = 7001;
constexpr int kTable = 3;
// The leader leads one of its 27 cards a trick: it never goes out, and the hand never ends.
constexpr int kTricks = 25;

constexpr char8_t kDescription[] = u8"[room 7001]\ngame = 1070900\nname = 初级场\narea = 江苏\ntitle = 掼蛋初级房\n"
                                   u8"[table 7001 3]\nseats = 1001 1002 1003 1004\n"
                                   u8"[user 1001]\nname = 东风\n[user 1002]\nname = 南风\n"
                                   u8"[user 1003]\nname = 西风\n[user 1004]\nname = 北风\n";

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d, int64_t count)
{
    return count == 0 ? 0 : std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(count);
}

void WaitingPlayVsRawTcp(benchmark::State& state)
{
    using vinq::base::Setting;
    StartLoopbackSockets();
    ScratchFolder folder, program;
    folder.Write("description.txt", reinterpret_cast<const char*>(kDescription));
    // The server's own files stay in the scratch root.
    ScopedSetting programDir(Setting::ProgramDir, program.Path());
    PeerProgram server(VINQ_SERVER_PROGRAM,
        { "--port", "0", "--config", VINQ_DEV_CONFIG, "--description", folder / "description.txt", "--log",
            folder / "server.log" });
    const int port = server.Port();
    vinq::net::DeploymentConfig config;
    std::string error;
    if (port <= 0 || !vinq::net::ReadDeploymentConfig(VINQ_DEV_CONFIG, &config, &error)) {
        state.SkipWithError("the server did not start");
        return;
    }
    std::vector<std::unique_ptr<ScriptedClient>> players;
    for (int chair = 0; chair < 4; ++chair) {
        players.push_back(std::make_unique<ScriptedClient>(config.connectionKey, config.greeting));
        ScriptResult sat;
        sat.failure = "no connection";
        if (players.back()->Connect(port))
            sat = players.back()->Run(SeatedPlayer(1001 + chair, kRoom, kTable, chair));
        if (!sat.ok) {
            state.SkipWithError(("a player did not sit down: " + sat.failure).c_str());
            return;
        }
    }
    std::vector<StartInfo> starts(4);
    for (int chair = 0; chair < 4; ++chair) {
        ScriptedPush push;
        if (!players[chair]->WaitPush(kHandStartCode, &push) || push.data.size() < sizeof(StartInfo)) {
            state.SkipWithError("no hand started");
            return;
        }
        std::memcpy(&starts[chair], push.data.data(), sizeof(StartInfo));
    }
    const int leader = starts[0].nStartChair;
    const StartInfo& lead = starts[leader];

    vinq::bench::RawPingPong rawPlay(kTableMessageHead + kPlayRecordSize), rawPass(kTableMessageHead + kPassRecordSize);
    Clock::duration play {}, pass {}, rawPlayTime {}, rawPassTime {};
    int64_t plays = 0, passes = 0;
    bool failed = false;
    auto timed = [&](Clock::duration& total, auto&& act) {
        const auto start = Clock::now();
        failed |= !act();
        total += Clock::now() - start;
    };
    for (auto _ : state) {
        CardCombination card {};
        failed |= !ReadCards(lead.nCurrentLevel, { lead.nOwnCards[plays] }, nullptr, &card);
        const ScriptBytes record = ScriptedPlayRecord(leader, card);
        timed(play, [&] {
            const ScriptedReply reply = players[leader]->TableMessage(kPlayCode, record, true);
            return reply.answered && reply.code == 10;
        });
        timed(rawPlayTime, [&] { return rawPlay.Once(); });
        ++plays;
        for (int k = 1; k <= 3; ++k) {
            const int chair = (leader + 4 - k) % 4;
            const ScriptBytes record = ScriptedPassRecord(chair, leader);
            timed(pass, [&] {
                const ScriptedReply reply = players[chair]->TableMessage(kPassCode, record, true);
                return reply.answered && reply.code == 10;
            });
            timed(rawPassTime, [&] { return rawPass.Once(); });
            ++passes;
        }
        // The broadcasts of the trick, taken so that they do not pile up.
        for (auto& player : players)
            player->TakePushes();
    }
    if (failed) {
        state.SkipWithError("the server refused or did not answer an act");
        return;
    }
    state.counters["play_us"] = Microseconds(play, plays);
    state.counters["raw_play_us"] = Microseconds(rawPlayTime, plays);
    state.counters["pass_us"] = Microseconds(pass, passes);
    state.counters["raw_pass_us"] = Microseconds(rawPassTime, passes);
    state.SetLabel("a waiting play of " + std::to_string(kTableMessageHead + kPlayRecordSize) + " bytes and pass of "
        + std::to_string(kTableMessageHead + kPassRecordSize) + " bytes beside raw TCP of the same sizes each way");
    for (auto& player : players)
        player->Close();
    DropQueuedSocketEvents();
}
BENCHMARK(WaitingPlayVsRawTcp)->Iterations(kTricks)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
