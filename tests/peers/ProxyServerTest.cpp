#include "CoreClients.h"

#include "net/Base64Coder.h"
#include "peers/proxy/ProxyServer.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/PeerProgram.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vinq::peers;

namespace {

const char kUser[] = "proxyuser";
const char kPassword[] = "SecretProxyPass";

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Reads exactly n bytes, or fewer when the other end closes or 5 s pass.
Bytes ReadBytes(int fd, size_t n)
{
    Bytes got;
    while (got.size() < n) {
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, 5000) <= 0)
            break;
        uint8_t byte;
        if (::recv(fd, &byte, size_t(1), 0) != 1)
            break;
        got.push_back(byte);
    }
    return got;
}

// An HTTP reply head, up to its empty line.
std::string ReadHead(int fd)
{
    std::string head;
    while (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0) {
        Bytes byte = ReadBytes(fd, 1);
        if (byte.empty())
            break;
        head.push_back(static_cast<char>(byte[0]));
    }
    return head;
}

bool ClosedByPeer(int fd)
{
    pollfd p { fd, POLLIN, 0 };
    uint8_t byte;
    return ::poll(&p, 1, 5000) > 0 && ::recv(fd, &byte, size_t(1), 0) <= 0;
}

void Send(int fd, const Bytes& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

Bytes PortBytes(int port) { return { static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port) }; }

Bytes Socks4(int port, const std::string& name = "")
{
    Bytes request = { 4, 1 };
    for (uint8_t b : PortBytes(port))
        request.push_back(b);
    if (name.empty())
        request.insert(request.end(), { 127, 0, 0, 1, 0 });
    else {
        request.insert(request.end(), { 0, 0, 0, 1, 0 });
        request.insert(request.end(), name.begin(), name.end());
        request.push_back(0);
    }
    return request;
}

Bytes Socks5Connect(const Bytes& address, int port)
{
    Bytes request = { 5, 1, 0 };
    request.insert(request.end(), address.begin(), address.end());
    for (uint8_t b : PortBytes(port))
        request.push_back(b);
    return request;
}

Bytes Socks5Login(const std::string& user, const std::string& password)
{
    Bytes login = { 1, static_cast<uint8_t>(user.size()) };
    login.insert(login.end(), user.begin(), user.end());
    login.push_back(static_cast<uint8_t>(password.size()));
    login.insert(login.end(), password.begin(), password.end());
    return login;
}

std::string Basic(const std::string& user, const std::string& password)
{
    std::string plain = user + ":" + password;
    CString encoded;
    CBase64Coder coder;
    coder.EncodeToString(std::vector<BYTE>(plain.begin(), plain.end()), encoded);
    return std::string("Proxy-Authorization: Basic ") + encoded.GetString() + "\r\n";
}

std::string Connect(int port, const std::string& extra = "")
{
    std::string target = "127.0.0.1:" + std::to_string(port);
    return "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n" + extra + "\r\n";
}

// The client's side of a handshake; true when the proxy opened the tunnel.
enum class Kind { Socks4, Socks4a, Socks5, Socks5Login, Http, HttpBasic };

bool Handshake(int fd, Kind kind, int port)
{
    switch (kind) {
    case Kind::Socks4:
    case Kind::Socks4a:
        Send(fd, Socks4(port, kind == Kind::Socks4a ? "localhost" : ""));
        return ReadBytes(fd, 8).at(1) == 90;
    case Kind::Socks5:
    case Kind::Socks5Login: {
        bool login = kind == Kind::Socks5Login;
        Send(fd, login ? Bytes { 5, 2, 2, 0 } : Bytes { 5, 1, 0 });
        if (ReadBytes(fd, 2) != Bytes { 5, static_cast<uint8_t>(login ? 2 : 0) })
            return false;
        if (login) {
            Send(fd, Socks5Login(kUser, kPassword));
            if (ReadBytes(fd, 2) != Bytes { 1, 0 })
                return false;
        }
        Send(fd, Socks5Connect({ 3, 9, 'l', 'o', 'c', 'a', 'l', 'h', 'o', 's', 't' }, port));
        Bytes reply = ReadBytes(fd, 10);
        return reply.size() == 10 && reply[1] == 0 && reply[3] == 1;
    }
    case Kind::Http:
    case Kind::HttpBasic:
        Send(fd, Of(Connect(port, kind == Kind::HttpBasic ? Basic(kUser, kPassword) : "")));
        return ReadHead(fd) == "HTTP/1.1 200 Connection established\r\n\r\n";
    }
    return false;
}

class ProxyTest : public CoreTest {
protected:
    void StartProxy(bool credentials, const char* offered = "socks4,socks4a,socks5,http")
    {
        ProxyOptions options;
        ASSERT_TRUE(ParseProxyKinds(offered, &options));
        options.credentials = credentials;
        options.user = kUser;
        options.password = kPassword;
        options.log = m_proxyLog.Sink();
        m_proxy = std::make_unique<ProxyServer>(options);
        ASSERT_TRUE(m_proxy->Start());
    }
    void TearDown() override
    {
        if (m_proxy)
            m_proxy->Stop();
        CoreTest::TearDown();
    }
    std::vector<std::string> ProxyLog() const { return m_proxyLog.Lines(); }
    // Waits for the one refusal line of a session.
    std::vector<std::string> Refusals()
    {
        std::vector<std::string> refusals;
        for (int i = 0; i < 500 && refusals.empty(); ++i) {
            for (const std::string& line : ProxyLog()) {
                if (line.find("refused") != std::string::npos)
                    refusals.push_back(line);
            }
            if (refusals.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return refusals;
    }

    std::unique_ptr<ProxyServer> m_proxy;
    CapturedLog m_proxyLog;
};

} // namespace

TEST_F(ProxyTest, EachKindTunnelsToTheCore)
{
    m_core->Answer(201001, 10, { 29 });
    struct Case {
        Kind kind;
        bool credentials;
    };
    for (Case c : { Case { Kind::Socks4, false }, Case { Kind::Socks4a, false }, Case { Kind::Socks5, false },
             Case { Kind::Socks5Login, true }, Case { Kind::Http, false }, Case { Kind::HttpBasic, true },
             Case { Kind::Socks4, true } }) {
        StartProxy(c.credentials);
        int fd = ConnectLoopback(m_proxy->Port());
        ASSERT_TRUE(Handshake(fd, c.kind, m_core->Port())) << static_cast<int>(c.kind);
        CoreClient client;
        ASSERT_TRUE(client.Attach(fd));
        int code = 0;
        Bytes data;
        ASSERT_TRUE(client.Request(201001, {}, 5000, &code, &data)) << static_cast<int>(c.kind);
        EXPECT_EQ(code, 10);
        EXPECT_EQ(data, Bytes { 29 });
        client.Socket().Close();
        m_proxy->Stop();
    }
}

TEST_F(ProxyTest, RefusalsGetTheProtocolsFailureReplyAndOneLogLine)
{
    CFramePeerListener closed;
    ASSERT_TRUE(closed.Listen());
    const int refusingPort = closed.Port();
    closed.Close();
    const int port = m_core->Port();
    struct Step {
        Bytes send;
        Bytes reply;
    };
    struct Case {
        const char* name;
        bool credentials;
        const char* offered;
        std::vector<Step> steps;
        std::string httpStatus;
        const char* why;
    };
    const Bytes socks4Failure = { 0, 91, 0, 0, 0, 0, 0, 0 };
    const Bytes noMethod = { 5, 0xFF };
    auto socks5Failure = [](uint8_t code) { return Bytes { 5, code, 0, 1, 0, 0, 0, 0, 0, 0 }; };
    Bytes socks4Away = { 4, 1, 0, 80, 10, 0, 0, 1, 0 };
    const std::vector<Case> cases = {
        { "SOCKS4 unknown command", false, "socks4", { { { 4, 9, 0, 80, 127, 0, 0, 1, 0 }, socks4Failure } }, "",
            "malformed" },
        { "SOCKS4 to another host", false, "socks4", { { socks4Away, socks4Failure } }, "", "not on loopback" },
        { "SOCKS4a to another name", false, "socks4a", { { Socks4(port, "example.com"), socks4Failure } }, "",
            "not on loopback" },
        { "SOCKS4 not offered", false, "socks5", { { Socks4(port), socks4Failure } }, "", "not offered" },
        { "SOCKS4 to a closed port", false, "socks4", { { Socks4(refusingPort), socks4Failure } }, "",
            "the target refused" },
        { "SOCKS5 without the login method", true, "socks5", { { { 5, 1, 0 }, noMethod } }, "", "no acceptable method" },
        { "SOCKS5 wrong password", true, "socks5",
            { { { 5, 2, 2, 0 }, { 5, 2 } }, { Socks5Login(kUser, "wrong"), { 1, 1 } } }, "", "wrong credentials" },
        { "SOCKS5 IPv6 target", false, "socks5",
            { { { 5, 1, 0 }, { 5, 0 } }, { Socks5Connect(Bytes { 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 }, port),
                                               socks5Failure(8) } },
            "", "IPv6" },
        { "SOCKS5 UDP", false, "socks5",
            { { { 5, 1, 0 }, { 5, 0 } }, { { 5, 3, 0, 1, 127, 0, 0, 1, 0, 80 }, socks5Failure(7) } }, "",
            "only CONNECT" },
        { "SOCKS5 to another name", false, "socks5",
            { { { 5, 1, 0 }, { 5, 0 } }, { Socks5Connect({ 3, 4, 'e', 'v', 'i', 'l' }, port), socks5Failure(2) } }, "",
            "not on loopback" },
        { "SOCKS5 malformed request", false, "socks5", { { { 5, 1, 0 }, { 5, 0 } }, { { 5, 1, 1, 1 }, socks5Failure(1) } },
            "", "malformed" },
        { "HTTP GET", false, "http", { { Of("GET / HTTP/1.1\r\n\r\n"), {} } }, "405", "only CONNECT" },
        { "HTTP without credentials", true, "http", { { Of(Connect(port)), {} } }, "407", "credentials" },
        { "HTTP wrong credentials", true, "http", { { Of(Connect(port, Basic(kUser, "nope"))), {} } }, "407",
            "credentials" },
        { "HTTP to another host", false, "http", { { Of("CONNECT 10.1.1.1:80 HTTP/1.1\r\n\r\n"), {} } }, "403",
            "not on loopback" },
        { "HTTP garbage", false, "http", { { Of("GARBAGE\r\n\r\n"), {} } }, "400", "malformed" },
        { "HTTP not offered", false, "socks5", { { Of(Connect(port)), {} } }, "403", "not offered" },
    };
    for (const Case& c : cases) {
        StartProxy(c.credentials, c.offered);
        int fd = ConnectLoopback(m_proxy->Port());
        for (const Step& step : c.steps) {
            Send(fd, step.send);
            if (!step.reply.empty()) {
                EXPECT_EQ(ReadBytes(fd, step.reply.size()), step.reply) << c.name;
            }
        }
        if (!c.httpStatus.empty()) {
            EXPECT_EQ(ReadHead(fd).substr(0, 12), "HTTP/1.1 " + c.httpStatus) << c.name;
        }
        EXPECT_TRUE(ClosedByPeer(fd)) << c.name;
        ::close(fd);
        std::vector<std::string> refusals = Refusals();
        ASSERT_EQ(refusals.size(), 1u) << c.name;
        EXPECT_NE(refusals[0].find(c.why), std::string::npos) << c.name << ": " << refusals[0];
        for (const std::string& line : ProxyLog()) {
            EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
            EXPECT_EQ(line.find("Basic"), std::string::npos) << line;
            EXPECT_EQ(line.find("HTTP/1."), std::string::npos) << line;
            EXPECT_EQ(line.find("Host:"), std::string::npos) << line;
        }
        m_proxy->Stop();
        m_proxyLog.Clear();
    }
}

TEST_F(CoreTest, ProxyProgramPrintsItsPortRelaysAndRefusesWithOneLogLine)
{
    m_core->Answer(201001, 10, { 29 });
    PeerProgram proxy(VINQ_PROXY_PROGRAM, { "--port", "0", "--user", kUser, "--password", kPassword });
    const int port = proxy.Port();
    ASSERT_GT(port, 0);
    for (Kind kind : { Kind::Socks5Login, Kind::HttpBasic }) {
        int fd = ConnectLoopback(port);
        ASSERT_TRUE(Handshake(fd, kind, m_core->Port()));
        CoreClient client;
        ASSERT_TRUE(client.Attach(fd));
        int code = 0;
        ASSERT_TRUE(client.Request(201001, {}, 5000, &code));
        EXPECT_EQ(code, 10);
    }
    int fd = ConnectLoopback(port);
    Send(fd, { 5, 1, 0 });
    EXPECT_EQ(ReadBytes(fd, 2), (Bytes { 5, 0xFF }));
    EXPECT_TRUE(ClosedByPeer(fd));
    ::close(fd);
    EXPECT_EQ(proxy.Stop(), 0);
    std::string errors = proxy.Errors();
    size_t refusals = 0;
    for (size_t at = errors.find("refused"); at != std::string::npos; at = errors.find("refused", at + 1))
        ++refusals;
    EXPECT_EQ(refusals, 1u) << errors;
    EXPECT_EQ(errors.find(kPassword), std::string::npos) << errors;

    PeerProgram bogus(VINQ_PROXY_PROGRAM, { "--bogus" });
    EXPECT_EQ(bogus.Port(), 0);
    EXPECT_EQ(bogus.Stop(), 2);
}
