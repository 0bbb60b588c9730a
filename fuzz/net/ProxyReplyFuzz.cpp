// The proxy socket's reply parser on bytes from a proxy. The first byte picks the proxy type
// (1 to 4) and whether credentials are set; the rest is what the proxy answers.
#include "net/ProxySocket.h"
#include "peers/common/FramePeer.h"
#include "tests/support/FakeNames.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

using namespace vinq::peers;

namespace {

class FuzzProxySocket : public CProxySocket {
public:
    void OnProxyError(int) override { done = true; }
    void OnProxyBound(DWORD, int) override { }
    void OnSend(int) override { done = done || m_handshakeDone; }
    bool done = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Target names resolve through no system resolver: "target.invalid" stays unknown.
    static FakeNames* names = new FakeNames;
    (void)names;
    static CFramePeerListener* proxy = [] {
        auto* listener = new CFramePeerListener;
        listener->Listen();
        return listener;
    }();
    FuzzProxySocket socket;
    int type = 1 + (data[0] & 3);
    if (data[0] & 4)
        socket.SetProxyAuth(type, "127.0.0.1", proxy->Port(), "user", "secret");
    else
        socket.SetProxy(type, "127.0.0.1", proxy->Port());
    if (!socket.Create())
        return 0;
    // SOCKS4 cannot carry a name: the socket refuses it before any connection is made.
    if (!socket.ConnectToHost((data[0] & 8) ? "target.invalid" : "127.0.0.1", 7001) && WSAGetLastError() != WSAEWOULDBLOCK)
        return 0;
    int far = proxy->Accept(1000);
    if (far < 0)
        return 0;
    socket.OnConnect(0);
    if (size > 1)
        ::send(far, data + 1, size - 1, MSG_NOSIGNAL);
    for (int i = 0; i < 8 && !socket.done && socket.m_hSocket != INVALID_SOCKET; ++i)
        socket.OnReceive(0);
    socket.Close();
    ::close(far);
    return 0;
}
