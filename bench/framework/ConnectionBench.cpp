// The game connection on loopback against the stand-in server's core: waiting requests of 100,
// 4000 and 12000 bytes each way beside a raw TCP ping-pong of the same sizes (a message of
// several frames must not wait for a delayed acknowledgement), and waiting requests per second.
#include "bench/support/Compare.h"
#include "bench/support/RawPingPong.h"
#include "framework/GameConnection.h"
#include "net/DeploymentConfig.h"
#include "peers/server/core/ServerCore.h"
#include "platform/base/Settings.h"
#include "platform/base/Thread.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

using vinq::bench::Compare;
using vinq::bench::Goal;
using vinq::bench::RawPingPong;
using vinq::peers::ServerCore;
using vinq::peers::ServerRequest;

namespace {

constexpr int kEchoCode = 700;

// A deployment configuration of its own, named before the first reading.
const vinq::net::DeploymentConfig& BenchConfig()
{
    static ScratchFolder folder;
    static const vinq::net::DeploymentConfig& config = [] () -> const vinq::net::DeploymentConfig& {
        std::string path = folder / "deploy.ini";
        std::string error;
        vinq::net::WriteDevelopmentConfig(path, "http://127.0.0.1:1/", &error);
        setenv(vinq::base::SettingRowOf(vinq::base::Setting::Config).name, path.c_str(), 1);
        return vinq::net::TheDeploymentConfig();
    }();
    return config;
}

// A core that echoes every request, and a game connection to it.
class Loopback {
public:
    Loopback()
    {
        StartLoopbackSockets();
        vinq::peers::ServerCoreOptions options = vinq::peers::ServerCoreOptions::FromConfig(BenchConfig());
        options.log = [](const std::string&) { };
        m_core = std::make_unique<ServerCore>(options);
        m_core->Handle(kEchoCode, 0, [](ServerCore& core, ServerRequest& request) {
            core.Reply(request, 10, request.body);
        });
        int proxyFailed = 0;
        m_open = m_core->Start() && m_connection.InitCodec()
            && (m_connection.SetNotifyThread(GetCurrentThreadId()), true)
            && m_connection.Connect("", "127.0.0.1", m_core->Port(), &proxyFailed);
    }
    ~Loopback()
    {
        m_connection.Disconnect();
        m_core->Stop();
    }

    bool IsOpen() const { return m_open; }
    // One waiting request of body, echoed.
    bool RoundTrip(const std::vector<BYTE>& body)
    {
        CString error;
        int length = static_cast<int>(body.size()), code = 0;
        BYTE* reply = nullptr;
        bool ok = m_connection.SendRequest(error, kEchoCode, length, body.data(), code, reply, TRUE) && code == 10
            && length == static_cast<int>(body.size());
        delete[] reply;
        return ok;
    }

private:
    std::unique_ptr<ServerCore> m_core;
    CGameConnection m_connection { nullptr, 0, 0, 0 };
    bool m_open { false };
};

void GameConnectionRoundTripVsRawTcp(benchmark::State& state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    Loopback loopback;
    if (!loopback.IsOpen()) {
        state.SkipWithError("no connection");
        return;
    }
    RawPingPong raw(n);
    const std::vector<BYTE> body(n, 7);
    bool failed = false;
    Compare(state, Goal::Time, n <= 100 ? 2.0 : 3.0, 20, [&] { failed |= !loopback.RoundTrip(body); },
        [&] { failed |= !raw.Once(); }, "the same data size each way");
    if (failed)
        state.SkipWithError("a round trip failed");
}
BENCHMARK(GameConnectionRoundTripVsRawTcp)->Arg(100)->Arg(4000)->Arg(12000)->UseRealTime();

void WaitingRequestsPerSecond(benchmark::State& state)
{
    Loopback loopback;
    if (!loopback.IsOpen()) {
        state.SkipWithError("no connection");
        return;
    }
    const std::vector<BYTE> body(32, 1);
    for (auto _ : state) {
        if (!loopback.RoundTrip(body)) {
            state.SkipWithError("a request failed");
            return;
        }
    }
    state.counters["requests_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(WaitingRequestsPerSecond)->UseRealTime();

} // namespace
