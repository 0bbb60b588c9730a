// Request and reply round trips over loopback: the socket client against the frame peer.
#include "net/PacketCodec.h"
#include "net/SocketClient.h"
#include "peers/common/FramePeer.h"
#include "platform/base/Thread.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace vinq::peers;

namespace {

void SocketRoundTrip(benchmark::State& state)
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 0), &data);
    static bool registered = (RegisterSocketWindowClass(), true);
    (void)registered;
    std::vector<BYTE> key(128, 0x42);
    FramePeerCodec codec;
    codec.params = { key.data(), 128, CODEC_AES, 0 };
    CFramePeerListener listener;
    listener.Listen();
    std::atomic<bool> stop { false };
    std::thread server([&] {
        CFramePeer peer(codec);
        peer.Adopt(listener.Accept(5000));
        std::string greeting;
        peer.ReadGreeting(&greeting, 5000);
        FramePeerMessage request;
        while (!stop && peer.ReadMessage(&request, 200))
            peer.Reply(request.messageNo, 10, request.data);
    });
    CSocketClient client(codec.params, 1, 4000);
    const BYTE greeting[21] = "BenchGreeting0000001";
    if (!client.Connect("127.0.0.1", listener.Port(), 10, nullptr, GetCurrentThreadId(), FALSE, greeting, 21, 10000, 0)) {
        state.SkipWithError("no connection");
        stop = true;
        server.join();
        return;
    }
    std::vector<BYTE> body(state.range(0), 7);
    NetRoute route;
    route.bNeedReply = 1;
    NetMessage message;
    message.header.nCode = 200100;
    message.nDataLen = static_cast<int32_t>(body.size());
    message.pData = body.data();
    for (auto _ : state) {
        NetMessage reply;
        BOOL timedOut = FALSE;
        if (!client.SendNetMessage(&route, &message, &reply, &timedOut, 5000, 0, 0, 1, nullptr, 0)) {
            state.SkipWithError("no reply");
            break;
        }
        FreeNetMessage(&reply);
    }
    stop = true;
    client.Close();
    server.join();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SocketRoundTrip)->Arg(100)->Arg(4000)->UseRealTime();

} // namespace
