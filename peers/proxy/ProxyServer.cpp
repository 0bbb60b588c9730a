#include "peers/proxy/ProxyServer.h"

#include "net/Base64Coder.h"
#include "peers/common/ClientBytes.h"
#include "peers/common/HttpRequest.h"
#include "peers/proxy/SocksRequest.h"
#include "platform/base/Transfer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vinq::peers {

namespace {


const char* const kKindNames[] = { "socks4", "socks4a", "socks5", "http" };

bool IsLoopback(uint32_t networkAddress) { return (ntohl(networkAddress) >> 24) == 127; }

bool IsLocalhost(std::string_view name)
{
    static const char kName[] = "localhost";
    if (name.size() != sizeof kName - 1)
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] + 32) : name[i];
        if (c != kName[i])
            return false;
    }
    return true;
}

// The loopback address a target name or address stands for; false for anything else.
bool LoopbackTarget(uint32_t networkAddress, std::string_view name, uint32_t* target)
{
    if (!name.empty()) {
        in_addr literal {};
        std::string text(name);
        if (IsLocalhost(name))
            *target = htonl(INADDR_LOOPBACK);
        else if (::inet_pton(AF_INET, text.c_str(), &literal) == 1)
            *target = literal.s_addr;
        else
            return false;
    } else {
        *target = networkAddress;
    }
    return IsLoopback(*target);
}

int ConnectTarget(uint32_t networkAddress, uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = networkAddress;
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
        ::close(fd);
        return -1;
    }
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

bool SendBytes(int fd, const void* bytes, size_t size) { return vinq::base::SendAll(fd, bytes, size); }

bool SendText(int fd, std::string_view text) { return SendBytes(fd, text.data(), text.size()); }

// Both ways until both ends have closed their halves, or one fails.
void Relay(int client, int target, const uint8_t* pending, size_t pendingSize)
{
    if (pendingSize && !SendBytes(target, pending, pendingSize))
        return;
    bool open[2] = { true, true };
    const int from[2] = { client, target };
    const int to[2] = { target, client };
    uint8_t chunk[16384];
    while (open[0] || open[1]) {
        pollfd waits[2] = { { client, static_cast<short>(open[0] ? POLLIN : 0), 0 },
            { target, static_cast<short>(open[1] ? POLLIN : 0), 0 } };
        int ready = ::poll(waits, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return;
        for (int side = 0; side < 2; ++side) {
            if (!open[side] || !waits[side].revents)
                continue;
            ssize_t got = ::recv(from[side], chunk, sizeof chunk, 0);
            if (got < 0)
                return;
            if (got == 0) {
                open[side] = false;
                ::shutdown(to[side], SHUT_WR);
                continue;
            }
            if (!SendBytes(to[side], chunk, static_cast<size_t>(got)))
                return;
        }
    }
}

// One client's handshake: which protocol it speaks, its request, the answer.
class Handshake {
public:
    Handshake(ProxyServer& server, const ProxyOptions& options, int id, int fd, std::atomic<int>& targetFd)
        : m_server(server), m_options(options), m_id(id), m_fd(fd), m_targetFd(targetFd),
          m_bytes(fd, options.requestWaitMs)
    {
    }

    void Run()
    {
        if (!m_bytes.Fill())
            return Refuse("no request in time");
        switch (m_bytes.Data()[0]) {
        case 4:
            return Socks4();
        case 5:
            return Socks5();
        default:
            return Http();
        }
    }

private:
    void Refuse(const std::string& why) { m_server.Log(Prefix() + "refused: " + why); }
    std::string Prefix() const
    {
        char text[64];
        std::snprintf(text, sizeof text, "session %d: %s", m_id, m_protocol);
        return std::string(text) + (m_protocol[0] ? " " : "");
    }
    bool Offered(ProxyKind kind) const { return m_options.offered[static_cast<int>(kind)]; }
    // Opens the tunnel to a loopback target; the log line names the target only.
    bool Open(uint32_t address, uint16_t port)
    {
        int fd = ConnectTarget(address, port);
        if (fd < 0)
            return false;
        m_targetFd = fd;
        in_addr shown { address };
        char dotted[INET_ADDRSTRLEN] = "";
        ::inet_ntop(AF_INET, &shown, dotted, sizeof dotted);
        char text[64];
        std::snprintf(text, sizeof text, "tunnel to %s:%u", dotted, port);
        m_server.Log(Prefix() + text);
        return true;
    }
    void Tunnel() { Relay(m_fd, m_targetFd, m_bytes.Data(), m_bytes.Size()); }

    void Socks4()
    {
        m_protocol = "SOCKS4";
        uint8_t failure[8] = { 0, 91 };
        Socks4Request request;
        SocksRead read;
        while ((read = ReadSocks4Request(m_bytes.Data(), m_bytes.Size(), &request)) == SocksRead::Incomplete) {
            if (!m_bytes.Fill())
                return Refuse("no whole request in time");
        }
        if (read == SocksRead::Malformed) {
            SendBytes(m_fd, failure, sizeof failure);
            return Refuse("malformed request");
        }
        if (request.socks4a)
            m_protocol = "SOCKS4a";
        m_bytes.Consume(request.length);
        uint32_t target;
        const char* why = nullptr;
        if (!Offered(request.socks4a ? ProxyKind::Socks4a : ProxyKind::Socks4))
            why = "not offered";
        else if (request.command != kSocksConnect)
            why = "only CONNECT is offered";
        else if (!LoopbackTarget(request.address, request.host, &target))
            why = "the target is not on loopback";
        else if (!Open(target, request.port))
            why = "the target refused";
        if (why) {
            SendBytes(m_fd, failure, sizeof failure);
            return Refuse(why);
        }
        uint8_t granted[8] = { 0, 90 };
        granted[2] = static_cast<uint8_t>(request.port >> 8);
        granted[3] = static_cast<uint8_t>(request.port);
        std::memcpy(granted + 4, &target, 4);
        if (SendBytes(m_fd, granted, sizeof granted))
            Tunnel();
    }

    template <typename Record, typename Reader> SocksRead ReadWhole(Record* record, Reader reader)
    {
        SocksRead read;
        while ((read = reader(m_bytes.Data(), m_bytes.Size(), record)) == SocksRead::Incomplete) {
            if (!m_bytes.Fill())
                return SocksRead::Incomplete;
        }
        return read;
    }

    void Socks5()
    {
        m_protocol = "SOCKS5";
        const uint8_t noMethod[2] = { 5, 0xFF };
        Socks5Offer offer;
        SocksRead read = ReadWhole(&offer, ReadSocks5Offer);
        if (read == SocksRead::Incomplete)
            return Refuse("no whole method offer in time");
        if (read == SocksRead::Malformed) {
            SendBytes(m_fd, noMethod, sizeof noMethod);
            return Refuse("malformed method offer");
        }
        m_bytes.Consume(offer.length);
        const uint8_t method = m_options.credentials ? 2 : 0;
        bool offered = false;
        for (uint8_t m : offer.methods)
            offered = offered || m == method;
        if (!Offered(ProxyKind::Socks5) || !offered) {
            SendBytes(m_fd, noMethod, sizeof noMethod);
            return Refuse(Offered(ProxyKind::Socks5) ? "no acceptable method" : "not offered");
        }
        const uint8_t chosen[2] = { 5, method };
        if (!SendBytes(m_fd, chosen, sizeof chosen))
            return;
        if (method == 2 && !Login())
            return;
        Socks5Request request;
        read = ReadWhole(&request, ReadSocks5Request);
        if (read == SocksRead::Incomplete)
            return Refuse("no whole request in time");
        uint8_t reply[10] = { 5, 1, 0, 1 };
        if (read == SocksRead::Malformed) {
            SendBytes(m_fd, reply, sizeof reply);
            return Refuse("malformed request");
        }
        m_bytes.Consume(request.length);
        uint32_t target;
        const char* why = nullptr;
        if (request.command != kSocksConnect) {
            reply[1] = 7;
            why = "only CONNECT is offered";
        } else if (request.addressType == kSocks5AddressIpv6) {
            reply[1] = 8;
            why = "IPv6 targets are not offered";
        } else if (!LoopbackTarget(request.address, request.host, &target)) {
            reply[1] = 2;
            why = "the target is not on loopback";
        } else if (!Open(target, request.port)) {
            reply[1] = 5;
            why = "the target refused";
        }
        if (why) {
            SendBytes(m_fd, reply, sizeof reply);
            return Refuse(why);
        }
        reply[1] = 0;
        std::memcpy(reply + 4, &target, 4);
        reply[8] = static_cast<uint8_t>(request.port >> 8);
        reply[9] = static_cast<uint8_t>(request.port);
        if (SendBytes(m_fd, reply, sizeof reply))
            Tunnel();
    }

    bool Login()
    {
        const uint8_t failed[2] = { 1, 1 };
        Socks5Login login;
        SocksRead read = ReadWhole(&login, ReadSocks5Login);
        if (read == SocksRead::Incomplete) {
            Refuse("no whole login in time");
            return false;
        }
        if (read == SocksRead::Malformed || login.user != m_options.user || login.password != m_options.password) {
            SendBytes(m_fd, failed, sizeof failed);
            Refuse(read == SocksRead::Malformed ? "malformed login" : "wrong credentials");
            return false;
        }
        m_bytes.Consume(login.length);
        const uint8_t accepted[2] = { 1, 0 };
        return SendBytes(m_fd, accepted, sizeof accepted);
    }

    void HttpAnswer(int status, const char* reason, const char* extra = "")
    {
        char text[256];
        std::snprintf(text, sizeof text, "HTTP/1.1 %d %s\r\n%sConnection: close\r\nContent-Length: 0\r\n\r\n", status,
            reason, extra);
        SendText(m_fd, text);
    }

    // The Basic credentials of Proxy-Authorization equal the configured ones.
    bool Authorized(const HttpRequest& request) const
    {
        const std::string* field = request.Field("Proxy-Authorization");
        static const char kBasic[] = "Basic ";
        if (!field || field->compare(0, sizeof kBasic - 1, kBasic) != 0)
            return false;
        std::vector<BYTE> decoded;
        CBase64Coder coder;
        coder.DecodeString(field->c_str() + sizeof kBasic - 1, decoded);
        std::string expected = m_options.user + ":" + m_options.password;
        return decoded.size() == expected.size() && std::memcmp(decoded.data(), expected.data(), expected.size()) == 0;
    }

    void Http()
    {
        m_protocol = "HTTP";
        HttpRequest request;
        HttpRequestStatus status;
        while ((status = ReadHttpRequestHead(m_bytes.Text(), &request)) == HttpRequestStatus::Incomplete) {
            if (!m_bytes.Fill()) {
                HttpAnswer(408, "Request Timeout");
                return Refuse("no whole request head in time");
            }
        }
        if (status != HttpRequestStatus::Complete) {
            int code = HttpStatusOf(status);
            HttpAnswer(code, code == 431 ? "Request Header Fields Too Large" : "Bad Request");
            return Refuse("malformed request head");
        }
        m_bytes.Consume(request.headLength);
        std::string host;
        int port = 0;
        uint32_t target;
        if (!Offered(ProxyKind::Http)) {
            HttpAnswer(403, "Forbidden");
            return Refuse("not offered");
        }
        if (request.method != "CONNECT") {
            HttpAnswer(405, "Method Not Allowed", "Allow: CONNECT\r\n");
            return Refuse("only CONNECT is offered");
        }
        if (!SplitHttpAuthority(request.target, &host, &port)) {
            HttpAnswer(400, "Bad Request");
            return Refuse("malformed target");
        }
        if (m_options.credentials && !Authorized(request)) {
            HttpAnswer(407, "Proxy Authentication Required", "Proxy-Authenticate: Basic realm=\"vinq-proxy\"\r\n");
            return Refuse("missing or wrong credentials");
        }
        if (!LoopbackTarget(0, host, &target)) {
            HttpAnswer(403, "Forbidden");
            return Refuse("the target is not on loopback");
        }
        if (!Open(target, static_cast<uint16_t>(port))) {
            HttpAnswer(502, "Bad Gateway");
            return Refuse("the target refused");
        }
        if (SendText(m_fd, "HTTP/1.1 200 Connection established\r\n\r\n"))
            Tunnel();
    }

    ProxyServer& m_server;
    const ProxyOptions& m_options;
    int m_id;
    int m_fd;
    std::atomic<int>& m_targetFd;
    ClientBytes m_bytes;
    const char* m_protocol { "" };
};

} // namespace

bool ParseProxyKinds(std::string_view list, ProxyOptions* options)
{
    bool offered[4] = {};
    bool any = false;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        bool known = false;
        for (int kind = 0; kind < 4; ++kind) {
            if (name == kKindNames[kind]) {
                offered[kind] = true;
                known = true;
            }
        }
        if (!known)
            return false;
        any = true;
    }
    if (!any)
        return false;
    std::memcpy(options->offered, offered, sizeof offered);
    return true;
}

ProxyServer::ProxyServer(ProxyOptions options)
    : m_options(std::move(options)),
      m_sessions([this](PeerSession& session) { RunSession(session); }, nullptr, std::numeric_limits<size_t>::max())
{
}

ProxyServer::~ProxyServer()
{
    Stop();
}

bool ProxyServer::Start(int port)
{
    return m_sessions.Start(port);
}

void ProxyServer::Stop()
{
    m_sessions.Stop();
}

void ProxyServer::RunSession(PeerSession& session)
{
    Handshake handshake(*this, m_options, session.id, session.clientFd, session.otherFd);
    handshake.Run();
}

void ProxyServer::Log(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_logLock);
    if (m_options.log)
        m_options.log(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace vinq::peers
