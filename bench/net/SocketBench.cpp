// The socket client on loopback against the frame peer: request and reply round trips beside a
// raw TCP ping-pong of the same sizes, and pushes of growing length, whose cost per byte must
// stay flat.
#include "bench/support/Compare.h"
#include "bench/support/RawPingPong.h"
#include "net/PacketCodec.h"
#include "net/SocketClient.h"
#include "peers/common/FramePeer.h"
#include "platform/base/Thread.h"
#include "platform/user/WinUser.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace vinq::peers;
using vinq::bench::Compare;
using vinq::bench::Goal;
using vinq::bench::RawPingPong;
using vinq::bench::ReportGoal;

namespace {

using Clock = std::chrono::steady_clock;

const BYTE kGreeting[21] = "BenchGreeting0000001";

// A connected client and the frame peer's end of it; the peer runs on its own thread when
// asked to echo requests.
class Connection {
public:
    Connection() : m_client(Codec().params, 1, 4000)
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 0), &data);
        static bool registered = (RegisterSocketWindowClass(), true);
        (void)registered;
        m_listener.Listen();
        m_open = m_client.Connect("127.0.0.1", m_listener.Port(), 10, nullptr, GetCurrentThreadId(), FALSE, kGreeting,
            21, 10000, 0);
        m_peer.Adopt(m_listener.Accept(5000));
        std::string greeting;
        m_open = m_open && m_peer.ReadGreeting(&greeting, 5000);
    }
    ~Connection()
    {
        m_stop = true;
        if (m_echo.joinable())
            m_echo.join();
        m_client.Close();
    }

    bool IsOpen() const { return m_open; }
    CSocketClient& Client() { return m_client; }
    CFramePeer& Peer() { return m_peer; }

    void EchoRequests()
    {
        m_echo = std::thread([this] {
            FramePeerMessage request;
            while (!m_stop && m_peer.ReadMessage(&request, 200))
                m_peer.Reply(request.messageNo, 10, request.data);
        });
    }

    static const FramePeerCodec& Codec()
    {
        static const std::vector<BYTE> key(128, 0x42);
        static const FramePeerCodec codec { { key.data(), 128, CODEC_AES, 0 } };
        return codec;
    }

private:
    CFramePeerListener m_listener;
    CFramePeer m_peer { Codec() };
    CSocketClient m_client;
    bool m_open { false };
    std::atomic<bool> m_stop { false };
    std::thread m_echo;
};

void RoundTripVsRawTcp(benchmark::State& state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    Connection connection;
    if (!connection.IsOpen()) {
        state.SkipWithError("no connection");
        return;
    }
    connection.EchoRequests();
    RawPingPong raw(n);
    std::vector<BYTE> body(n, 7);
    NetRoute route;
    route.bNeedReply = 1;
    NetMessage message;
    message.header.nCode = 200100;
    message.nDataLen = static_cast<int32_t>(body.size());
    message.pData = body.data();
    bool failed = false;
    Compare(state, Goal::Time, n <= 100 ? 2.0 : 3.0, 20,
        [&] {
            NetMessage reply;
            BOOL timedOut = FALSE;
            CSocketClient& client = connection.Client();
            failed |= !client.SendNetMessage(&route, &message, &reply, &timedOut, 5000, 0, 0, 1, nullptr, 0);
            FreeNetMessage(&reply);
        },
        [&] { failed |= !raw.Once(); }, "the same data size each way");
    if (failed)
        state.SkipWithError("a round trip failed");
}
BENCHMARK(RoundTripVsRawTcp)->Arg(100)->Arg(4000)->Arg(12000)->UseRealTime();

// One push of n data bytes from the peer until its record reaches this thread.
bool PushOnce(Connection& connection, const std::vector<BYTE>& data)
{
    if (!connection.Peer().Push(300, data))
        return false;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        MSG msg;
        if (PeekMessage(&msg, nullptr, WM_GAME_SOCKET_EVENT, WM_GAME_SOCKET_EVENT, PM_REMOVE)) {
            auto* message = reinterpret_cast<NetMessage*>(msg.lParam);
            bool whole = message->header.nCode == 300 && message->nDataLen == static_cast<int32_t>(data.size());
            vinq::net::DeleteNetRecords(reinterpret_cast<NetRoute*>(msg.wParam), message);
            return whole;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    return false;
}

// 64 KiB, 256 KiB and 1 MiB (the limit, less room for the codec's heads) pushed in turn; the
// cost per byte of the largest against the smallest shows whether reassembly stays linear.
void PushCostPerByte(benchmark::State& state)
{
    Connection connection;
    if (!connection.IsOpen()) {
        state.SkipWithError("no connection");
        return;
    }
    const size_t sizes[] = { 64 * 1024, 256 * 1024, kMaxNetMessage - 256 };
    const char* names[] = { "ns_per_byte_64K", "ns_per_byte_256K", "ns_per_byte_1M" };
    double seconds[3] = {};
    std::vector<std::vector<BYTE>> data;
    for (size_t n : sizes)
        data.emplace_back(n, 5);
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            auto start = Clock::now();
            if (!PushOnce(connection, data[i])) {
                state.SkipWithError("a push was lost");
                return;
            }
            seconds[i] += vinq::bench::SecondsOf(Clock::now() - start);
        }
    }
    double perByte[3];
    for (int i = 0; i < 3; ++i) {
        perByte[i] = seconds[i] * 1e9 / (static_cast<double>(state.iterations()) * sizes[i]);
        state.counters[names[i]] = perByte[i];
    }
    ReportGoal(state, "growth_1M_vs_64K", perByte[2] / perByte[0], Goal::Time, 1.5, "cost per byte, 1 MiB over 64 KiB");
}
BENCHMARK(PushCostPerByte)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
