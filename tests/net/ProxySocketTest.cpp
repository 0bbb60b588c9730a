/*
 * Drives the asynchronous proxy socket through SOCKS4, SOCKS4a, SOCKS5 and HTTP handshakes against
 * a scripted proxy that runs on its own thread. The client side works on window messages, so a
 * test must keep pumping its thread's queue until the socket reports that the tunnel is open or
 * has failed. The bytes the proxy collected are then compared with the expected request. Further
 * tests cover the blocking wrapper, which does its own pumping under a time-out, and the Base64
 * coder that supplies the HTTP credentials.
 */
#include "net/Base64Coder.h"
#include "net/ProxySocket.h"
#include "net/SocketClient.h"
#include "peers/common/FramePeer.h"
#include "platform/base/Thread.h"
#include "platform/user/WinUser.h"

#include "TestBytes.h"
#include "tests/support/FakeNames.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <string>
#include <thread>

using namespace vinq::peers;

namespace {

using SteadyClock = std::chrono::steady_clock;

// One step of a scripted proxy: read request bytes (a count, or 0 for an HTTP head up to
// its empty line), then answer.
struct Exchange {
    size_t expect;
    Bytes reply;
};

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Plays the proxy's side of one connection on a thread of its own. The thread fills m_received and
// m_fd without a lock, so other threads may touch them only after joining it, as Received and the
// destructor do.
class FakeProxy {
public:
    FakeProxy(std::vector<Exchange> script, bool bytewise) : m_script(std::move(script)), m_bytewise(bytewise)
    {
        // Listening starts before the constructor returns, so the port is known and a client can
        // connect even if the thread has not run yet.
        m_listener.Listen();
        m_thread = std::thread([this] { Run(); });
    }
    ~FakeProxy()
    {
        // Received may have joined the thread already. The descriptor is closed only after the
        // join, because the thread reads from it until then.
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Port() const { return m_listener.Port(); }
    // Everything the client sent, once the script has run.
    Bytes Received()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_received;
    }

private:
    // Reads one byte at a time so that a step takes no more than its share and leaves the rest to
    // the next one. Returns false on 3 s of silence, a closed connection or an error, which ends
    // the script.
    bool ReadSome(size_t want)
    {
        // m_received holds the whole conversation, so the goal is counted from what earlier steps
        // have left in it.
        size_t target = m_received.size() + want;
        while (want == 0 ? Text("\r\n\r\n") != Tail() : m_received.size() < target) {
            pollfd p { m_fd, POLLIN, 0 };
            if (::poll(&p, 1, 3000) <= 0)
                return false;
            BYTE byte;
            if (::recv(m_fd, &byte, size_t(1), 0) != 1)
                return false;
            m_received.push_back(byte);
        }
        return true;
    }
    // With fewer than 4 bytes the result is empty and cannot equal the end of an HTTP head, so
    // reading goes on.
    Bytes Tail() const { return m_received.size() < 4 ? Bytes() : Bytes(m_received.end() - 4, m_received.end()); }

    void Run()
    {
        m_fd = m_listener.Accept(3000);
        if (m_fd < 0)
            return;
        for (const Exchange& step : m_script) {
            if (!ReadSome(step.expect))
                return;
            // Sending single bytes with pauses makes the client meet replies cut at many points.
            // Longer replies go out in one piece: the 9017 bytes of the endless head would take
            // over 18 s at 2 ms each. MSG_NOSIGNAL keeps a client that has already hung up from
            // ending the test program with SIGPIPE.
            if (m_bytewise && step.reply.size() <= 64) {
                for (BYTE byte : step.reply) {
                    ::send(m_fd, &byte, size_t(1), MSG_NOSIGNAL);
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            } else if (!step.reply.empty()) {
                ::send(m_fd, step.reply.data(), step.reply.size(), MSG_NOSIGNAL);
            }
        }
        // Then take what comes through the tunnel for a little while.
        for (;;) {
            // 150 ms without data ends the collection, so a tunnel that stays open does not hold
            // up the join.
            pollfd p { m_fd, POLLIN, 0 };
            BYTE chunk[256];
            if (::poll(&p, 1, 150) <= 0)
                return;
            ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (got <= 0)
                return;
            m_received.insert(m_received.end(), chunk, chunk + got);
        }
    }

    std::vector<Exchange> m_script;
    bool m_bytewise;
    CFramePeerListener m_listener;
    int m_fd { -1 };
    Bytes m_received;
    std::thread m_thread;
};

// Turns the callbacks of the socket into two flags that the pump can poll.
class TestProxySocket : public CProxySocket {
public:
    void OnProxyError(int) override { failed = true; }
    void OnProxyBound(DWORD, int) override { }
    void OnSend(int code) override
    {
        // A send notice can also arrive while the handshake is still going on, so only one that
        // finds it finished counts as open. The base class gets the notice in both cases, since it
        // has handshake work to do on it.
        if (m_handshakeDone)
            opened = true;
        CProxySocket::OnSend(code);
    }
    bool opened = false;
    bool failed = false;
};

// Pumps this thread's messages until the handshake ends (or 3 s pass).
void PumpUntilDone(TestProxySocket& socket)
{
    auto deadline = SteadyClock::now() + std::chrono::seconds(3);
    // Socket events reach this thread as window messages, so the handshake moves on only while
    // they are dispatched here. The wait below ends after 20 ms at the latest, which lets the loop
    // look at the flags and the deadline again.
    while (!socket.opened && !socket.failed && SteadyClock::now() < deadline) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// Network order, high byte first: 7001 is 0x1B59 and gives 0x1B, 0x59.
Bytes PortBytes(int port) { return { static_cast<BYTE>(port >> 8), static_cast<BYTE>(port) }; }

// One handshake: how the client is set up, what the proxy waits for and answers, and the outcome.
// The byte counts in the script must match the client's requests exactly, or the proxy waits for
// bytes that do not come.
struct ProxyCase {
    const char* name;
    int type;
    const char* host;
    bool credentials;
    std::vector<Exchange> script;
    Bytes request;        // what the client must have sent (empty: not checked)
    int error;            // 0: the tunnel opens
};

const int kTargetPort = 7001;

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        PutBytes(out, part);
    return out;
}

std::vector<ProxyCase> Cases()
{
    // The counts in the scripts follow from these parts. A SOCKS4 request is 2 + 2 + 4 + 1 = 9
    // bytes; SOCKS4a adds a 12-letter name and its NUL, which makes 22. The SOCKS5 greeting is 3
    // bytes, or 4 with credentials because it then offers two methods, and the request with an
    // address is 4 + 4 + 2 = 10. Name and password take 1 + 1 + 4 + 1 + 4 = 11.
    const Bytes loop = { 127, 0, 0, 1 };
    const Bytes port = PortBytes(kTargetPort);
    const Bytes socks4Request = Concat({ { 4, 1 }, port, loop, { 0 } });
    const Bytes socks5Methods = { 5, 1, 0 };
    const Bytes socks5Request = Concat({ { 5, 1, 0, 1 }, loop, port });
    // The reply repeats the layout of the request, with a bound address whose size depends on its
    // type. The cases with a name and with an IPv6 address check that the client finds the end of
    // such longer replies.
    const Bytes socks5Granted = Concat({ { 5, 0, 0, 1 }, loop, port });
    const std::string name = "game.invalid";
    // The name is preceded by its length in one byte, which limits it to 255 characters.
    const Bytes socks5NameRequest = Concat({ { 5, 1, 0, 3, static_cast<BYTE>(name.size()) }, Text(name), port });
    // Both HTTP cases that check the request start with these lines; the one with credentials puts
    // two more before the empty line.
    const std::string head = "CONNECT 127.0.0.1:7001 HTTP/1.1\r\nHost: 127.0.0.1:7001\r\n";
    return {
        { "Socks4", PROXYTYPE_SOCKS4, "127.0.0.1", false, { { 9, { 0, 90, 0, 0, 0, 0, 0, 0 } } }, socks4Request, 0 },
        { "Socks4Refused", PROXYTYPE_SOCKS4, "127.0.0.1", false, { { 9, { 0, 91, 0, 0, 0, 0, 0, 0 } } }, {},
            PROXYERROR_REQUEST },
        { "Socks4aName", PROXYTYPE_SOCKS4A, "game.invalid", false, { { 22, { 0, 90, 0, 0, 0, 0, 0, 0 } } },
            Concat({ { 4, 1 }, port, { 0, 0, 0, 1, 0 }, Text(name), { 0 } }), 0 },
        { "Socks5", PROXYTYPE_SOCKS5, "127.0.0.1", false, { { 3, { 5, 0 } }, { 10, socks5Granted } },
            Concat({ socks5Methods, socks5Request }), 0 },
        { "Socks5NoMethod", PROXYTYPE_SOCKS5, "127.0.0.1", false, { { 3, { 5, 0xFF } } }, {}, PROXYERROR_NOMETHOD },
        { "Socks5BadVersion", PROXYTYPE_SOCKS5, "127.0.0.1", false, { { 3, { 4, 0 } } }, {}, PROXYERROR_NOMETHOD },
        { "Socks5OtherMethod", PROXYTYPE_SOCKS5, "127.0.0.1", false, { { 3, { 5, 1 } } }, {}, PROXYERROR_BADMETHOD },
        { "Socks5NoCredentials", PROXYTYPE_SOCKS5, "127.0.0.1", false, { { 3, { 5, 2 } } }, {},
            PROXYERROR_NOCREDENTIALS },
        { "Socks5Auth", PROXYTYPE_SOCKS5, "127.0.0.1", true,
            { { 4, { 5, 2 } }, { 11, { 1, 0 } }, { 10, socks5Granted } },
            Concat({ { 5, 2, 2, 0 }, { 1, 4 }, Text("user"), { 4 }, Text("pass"), socks5Request }), 0 },
        { "Socks5AuthRefused", PROXYTYPE_SOCKS5, "127.0.0.1", true, { { 4, { 5, 2 } }, { 11, { 1, 1 } } }, {},
            PROXYERROR_AUTH },
        { "Socks5RequestRefused", PROXYTYPE_SOCKS5, "127.0.0.1", false,
            { { 3, { 5, 0 } }, { 10, Concat({ { 5, 5, 0, 1 }, loop, port }) } }, {}, PROXYERROR_REQUEST },
        { "Socks5DomainReply", PROXYTYPE_SOCKS5, "game.invalid", false,
            { { 3, { 5, 0 } }, { socks5NameRequest.size(), Concat({ { 5, 0, 0, 3, 9 }, Text("proxy.lan"), port }) } },
            Concat({ socks5Methods, socks5NameRequest }), 0 },
        { "Socks5Ipv6Reply", PROXYTYPE_SOCKS5, "127.0.0.1", false,
            { { 3, { 5, 0 } }, { 10, Concat({ { 5, 0, 0, 4 }, Bytes(16, 0xAB), port }) } }, {}, 0 },
        { "Http200", PROXYTYPE_HTTP, "127.0.0.1", false,
            { { 0, Text("HTTP/1.1 200 Connection established\r\nProxy-Agent: fake\r\n\r\n") } }, Text(head + "\r\n"), 0 },
        { "HttpAuth", PROXYTYPE_HTTP, "127.0.0.1", true, { { 0, Text("HTTP/1.0 200 OK\r\n\r\n") } },
            Text(head + "Authorization: Basic dXNlcjpwYXNz\r\nProxy-Authorization: Basic dXNlcjpwYXNz\r\n\r\n"), 0 },
        { "Http407", PROXYTYPE_HTTP, "127.0.0.1", false, { { 0, Text("HTTP/1.1 407 Proxy Authentication Required\r\n") } },
            {}, PROXYERROR_REQUEST },
        { "HttpNotHttp", PROXYTYPE_HTTP, "127.0.0.1", false, { { 0, Text("SSH-2.0\r\n") } }, {}, PROXYERROR_REQUEST },
        { "HttpEndlessHead", PROXYTYPE_HTTP, "127.0.0.1", false,
            { { 0, Concat({ Text("HTTP/1.1 200 OK\r\n"), Bytes(9000, 'h') }) } }, {}, PROXYERROR_REQUEST },
    };
}

// The parameters are the case and whether the proxy sends its short replies byte by byte.
class ProxyHandshake : public testing::TestWithParam<std::tuple<ProxyCase, bool>> { };

} // namespace

TEST_P(ProxyHandshake, RequestBytesAndOutcome)
{
    const auto& [c, bytewise] = GetParam();
    FakeNames names;
    FakeProxy proxy(c.script, bytewise);
    TestProxySocket socket;
    if (c.credentials)
        socket.SetProxyAuth(c.type, "127.0.0.1", proxy.Port(), "user", "pass");
    else
        socket.SetProxy(c.type, "127.0.0.1", proxy.Port());
    ASSERT_TRUE(socket.Create());
    // The connect is asynchronous, so "would block" is the normal answer and means that it is
    // under way.
    EXPECT_TRUE(socket.ConnectToHost(c.host, kTargetPort) || WSAGetLastError() == WSAEWOULDBLOCK);
    PumpUntilDone(socket);
    if (c.error == 0) {
        EXPECT_TRUE(socket.opened);
        EXPECT_NE(socket.m_hSocket, INVALID_SOCKET);
    } else {
        EXPECT_TRUE(socket.failed);
        EXPECT_EQ(socket.GetLastProxyError(), c.error);
        EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET) << "a failed handshake closes the socket";
    }
    // This waits for the proxy's thread, so the bytes include anything the client sent after the
    // handshake. The comparison therefore also fails if something extra follows the request.
    Bytes received = proxy.Received();
    if (!c.request.empty()) {
        EXPECT_EQ(received, c.request);
    }
    socket.Close();
}

// Runs every case twice, with whole and with split replies. The suffix keeps the test names
// unique, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Proxies, ProxyHandshake, testing::Combine(testing::ValuesIn(Cases()), testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<ProxyCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "ByteWise" : "Whole");
    });

TEST(ProxySocket, Socks4CannotSendANameAndLongNamesAreRefused)
{
    FakeNames names;
    TestProxySocket socket;
    // SOCKS4 carries only a numeric address, so the call fails at once, before any proxy is
    // contacted; that is why no server stands behind port 1.
    socket.SetProxy(PROXYTYPE_SOCKS4, "127.0.0.1", 1);
    ASSERT_TRUE(socket.Create());
    EXPECT_FALSE(socket.ConnectToHost("game.invalid", kTargetPort));
    EXPECT_EQ(socket.GetLastProxyError(), PROXYERROR_NORESOLVE);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    socket.Close();

    // With its ending the name has 308 characters, too many for the length byte of SOCKS5. The
    // proxy's script covers only the choice of method, since the client must give up before it
    // sends the request.
    std::string name(300, 'n');
    FakeProxy proxy({ { 3, { 5, 0 } } }, false);
    TestProxySocket longName;
    longName.SetProxy(PROXYTYPE_SOCKS5, "127.0.0.1", proxy.Port());
    ASSERT_TRUE(longName.Create());
    longName.ConnectToHost((name + ".invalid").c_str(), kTargetPort);
    PumpUntilDone(longName);
    EXPECT_TRUE(longName.failed);
    EXPECT_EQ(longName.GetLastProxyError(), PROXYERROR_REQUEST);
}

TEST(ProxySocket, HandshakeBlocksTheUsersSendAndReceive)
{
    // The proxy reads the greeting but answers nothing, and no messages are pumped here, so the
    // handshake stays unfinished. A caller then sees the same error as on a busy non-blocking
    // socket.
    FakeProxy proxy({ { 3, {} } }, false);
    TestProxySocket socket;
    socket.SetProxy(PROXYTYPE_SOCKS5, "127.0.0.1", proxy.Port());
    ASSERT_TRUE(socket.Create());
    socket.ConnectToHost("127.0.0.1", kTargetPort);
    char byte = 0;
    EXPECT_EQ(socket.Send(&byte, 1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    EXPECT_EQ(socket.Receive(&byte, 1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    // Closing the socket also ends the proxy thread's read, so its destructor need not wait for
    // the 3 s limit.
    socket.Close();
}

TEST(ProxyConnectSocket, SetupOpensTheTunnelAndHandsTheSocketOver)
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 0), &data);
    RegisterSocketWindowClass();
    CFramePeerListener server;
    ASSERT_TRUE(server.Listen());
    const Bytes loop = { 127, 0, 0, 1 };
    // The server only lends its port number. The scripted proxy does not forward anything and is
    // itself the far end of the tunnel, so the greeting shows up among the bytes it received.
    Bytes granted = Concat({ { 5, 0, 0, 1 }, loop, PortBytes(server.Port()) });
    FakeProxy proxy({ { 3, { 5, 0 } }, { 10, granted } }, false);
    CProxyConnectSocket tunnel;
    ASSERT_TRUE(tunnel.Setup("127.0.0.1", server.Port(), PROXYTYPE_SOCKS5, "127.0.0.1", proxy.Port(), nullptr, nullptr,
        5, 1));
    // The socket client takes the handle over; the proxy socket gives it up so it is closed once.
    SOCKET s = tunnel.Detach();
    EXPECT_EQ(tunnel.m_hSocket, INVALID_SOCKET);
    CSocketClient client({}, 1, 4000);
    const BYTE greeting[4] = { 'h', 'i', '!', 0 };
    EXPECT_TRUE(client.Attach(s, nullptr, GetCurrentThreadId(), FALSE, greeting, 4, 10000, nullptr, 0, 5));
    Bytes received = proxy.Received();
    // 3 bytes of greeting and 10 of request come first, so the framed message starts at offset 13.
    // It is a 4-byte length, low byte first, and 4 bytes of data: 13 + 8 = 21.
    ASSERT_GE(received.size(), 21u);
    EXPECT_EQ(Bytes(received.begin() + 13, received.end()), (Bytes { 4, 0, 0, 0, 'h', 'i', '!', 0 }))
        << "the greeting goes through the tunnel";
    client.Close();
}

TEST(ProxyConnectSocket, SetupOfTypeNoneConnectsDirectly)
{
    CFramePeerListener server;
    ASSERT_TRUE(server.Listen());
    CProxyConnectSocket direct;
    auto start = SteadyClock::now();
    EXPECT_TRUE(direct.Setup("127.0.0.1", server.Port(), PROXYTYPE_NONE, nullptr, 0, nullptr, nullptr, 5, 1));
    // Well below the 5 s time-out, so Setup must return on the connection itself and not when its
    // time is up.
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(2));
    direct.Close();
}

TEST(ProxyConnectSocket, SetupEndsOnQuitOrSilence)
{
    // The proxy accepts the connection and reads the SOCKS5 greeting but stays silent, so Setup
    // has to use up its 1 s. The check asks for 900 ms to leave some room for timer accuracy.
    FakeProxy silent({ { 3, {} } }, false);
    CProxyConnectSocket quiet;
    auto start = SteadyClock::now();
    EXPECT_FALSE(quiet.Setup("127.0.0.1", kTargetPort, PROXYTYPE_SOCKS5, "127.0.0.1", silent.Port(), nullptr, nullptr,
        1, 1)) << "a writable socket alone does not open the tunnel";
    EXPECT_GE(SteadyClock::now() - start, std::chrono::milliseconds(900));
    EXPECT_EQ(quiet.m_hSocket, INVALID_SOCKET);

    CFramePeerListener server;
    server.Listen();
    // The quit message is waiting before Setup begins, so its message loop meets it and gives up
    // although the server is listening.
    PostQuitMessage(3);
    CProxyConnectSocket quitting;
    EXPECT_FALSE(quitting.Setup("127.0.0.1", server.Port(), PROXYTYPE_NONE, nullptr, 0, nullptr, nullptr, 5, 1));
    MSG msg;
    // A quit message left in the queue would reach the next test that pumps messages on this
    // thread.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit message is consumed";
}

TEST(ProxyConnectSocket, SetupEndsAsSoonAsTheHandshakeFails)
{
    const Bytes loop = { 127, 0, 0, 1 };
    const Bytes port = PortBytes(kTargetPort);
    struct FailureCase {
        const char* name;
        int type;
        bool credentials;
        std::vector<Exchange> script;
        int error;
    };
    // Each case ends in a refusal at a different stage: the SOCKS4 request, the SOCKS5 login, the
    // SOCKS5 request and the HTTP status line, which is enough without the rest of the head.
    const FailureCase cases[] = {
        { "Socks4Refused", PROXYTYPE_SOCKS4, false, { { 9, { 0, 91, 0, 0, 0, 0, 0, 0 } } }, PROXYERROR_REQUEST },
        { "Socks5WrongPassword", PROXYTYPE_SOCKS5, true, { { 4, { 5, 2 } }, { 11, { 1, 1 } } }, PROXYERROR_AUTH },
        { "Socks5TargetRefused", PROXYTYPE_SOCKS5, false,
            { { 3, { 5, 0 } }, { 10, Concat({ { 5, 5, 0, 1 }, loop, port }) } }, PROXYERROR_REQUEST },
        { "Http407", PROXYTYPE_HTTP, true, { { 0, Text("HTTP/1.1 407 Proxy Authentication Required\r\n") } },
            PROXYERROR_REQUEST },
    };
    for (const FailureCase& c : cases) {
        FakeProxy proxy(c.script, false);
        CProxyConnectSocket tunnel;
        auto start = SteadyClock::now();
        EXPECT_FALSE(tunnel.Setup("127.0.0.1", kTargetPort, c.type, "127.0.0.1", proxy.Port(),
            c.credentials ? "user" : nullptr, c.credentials ? "pass" : nullptr, 10, 1)) << c.name;
        // The limit is half of the 10 s given to Setup, which tells a reported failure from a
        // time-out even on a slow machine.
        EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(5)) << c.name << ": not the whole time-out";
        EXPECT_EQ(tunnel.GetLastProxyError(), c.error) << c.name;
        EXPECT_EQ(tunnel.m_hSocket, INVALID_SOCKET) << c.name;
    }

    // Listening and closing again yields a port number on which nothing answers any more.
    CFramePeerListener gone;
    ASSERT_TRUE(gone.Listen());
    int closedPort = gone.Port();
    gone.Close();
    CProxyConnectSocket refused;
    auto start = SteadyClock::now();
    EXPECT_FALSE(refused.Setup("127.0.0.1", kTargetPort, PROXYTYPE_SOCKS5, "127.0.0.1", closedPort, nullptr, nullptr,
        10, 1));
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(refused.GetLastProxyError(), PROXYERROR_UNREACHABLE) << "nothing listens where the proxy should be";
    EXPECT_EQ(refused.m_hSocket, INVALID_SOCKET);
}

TEST(Base64Coder, EncodesTheStandardForm)
{
    // The texts leave 0, 1 or 2 bytes in the last group of three, which covers both forms of
    // padding and none.
    const std::pair<std::string, std::string> cases[] = {
        { "", "" }, { "a", "YQ==" }, { "ab", "YWI=" }, { "abc", "YWJj" }, { "user:pass", "dXNlcjpwYXNz" },
    };
    CBase64Coder coder;
    for (const auto& [plain, text] : cases) {
        CString out;
        coder.EncodeToString(Text(plain), out);
        EXPECT_EQ(out, text.c_str()) << plain;
    }
    CString longText;
    // 100 bytes give 34 groups, or 136 characters, longer than the 76 at which MIME encoders break
    // lines. A break inside an HTTP header would end it early.
    coder.EncodeToString(Bytes(100, 'z'), longText);
    EXPECT_EQ(longText.Find('\r'), -1) << "no line breaks";
}

TEST(Base64Coder, DecodesAsBefore)
{
    CBase64Coder coder;
    std::vector<BYTE> out;
    // The decoder reports success only when it meets "=", even after a complete group. Without it
    // the result is false but the whole groups stay in the output, while a foreign character or a
    // group cut short also empties it.
    EXPECT_TRUE(coder.DecodeString("YWJj=", out));
    EXPECT_EQ(out, Text("abc"));
    EXPECT_FALSE(coder.DecodeString("YWJj", out)) << "ran out without '='";
    EXPECT_EQ(out, Text("abc"));
    // Line breaks between the characters are skipped, so this reads as "YWI=".
    EXPECT_TRUE(coder.DecodeString("YW\r\nI=", out));
    EXPECT_EQ(out, Text("ab"));
    EXPECT_TRUE(coder.DecodeString("YQ==", out));
    EXPECT_EQ(out, Text("a"));
    EXPECT_FALSE(coder.DecodeString("YW!j", out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(coder.DecodeString("YWJ", out)) << "ends inside a group";
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(coder.DecodeString("", out));
}
