// The stand-in proxy: SOCKS4, SOCKS4a, SOCKS5 (without authentication, or with user and
// password) and HTTP CONNECT (with or without Basic credentials) on 127.0.0.1, tunnelling only
// to loopback targets ("localhost" is the one name it knows; it asks no resolver). Each client
// gets a thread of its own, which reads the request within a bounded time, answers it, and
// then relays both ways until either end closes. A malformed or refused request gets the
// protocol's failure reply, the connection is closed, and one log line says why; the log never
// holds a request head or a credential.
//
// Threads: Start and Stop on one thread; the sessions on their own.
#pragma once

#include "peers/common/PeerSessions.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace vinq::peers {

enum class ProxyKind { Socks4, Socks4a, Socks5, Http };

struct ProxyOptions {
    // Which kinds are offered, by ProxyKind.
    bool offered[4] { true, true, true, true };
    // With credentials, SOCKS5 asks for them and HTTP wants them in Proxy-Authorization.
    // SOCKS4 carries no password and is not asked.
    bool credentials { false };
    std::string user;
    std::string password;
    // Real milliseconds a client has for its request.
    int requestWaitMs { 10000 };
    // Where the log lines go; standard error when empty.
    std::function<void(const std::string& line)> log;
};

// "socks4,socks4a,socks5,http" (any of them, in any order) into options->offered; false on an
// unknown or empty list.
bool ParseProxyKinds(std::string_view list, ProxyOptions* options);

class ProxyServer {
public:
    explicit ProxyServer(ProxyOptions options);
    ~ProxyServer();
    ProxyServer(const ProxyServer&) = delete;
    ProxyServer& operator=(const ProxyServer&) = delete;

    // Listens (port 0: any free one) and starts accepting.
    bool Start(int port = 0);
    int Port() const { return m_sessions.Port(); }
    // Ends every session.
    void Stop();

    void Log(const std::string& line);

private:
    void RunSession(PeerSession& session);

    ProxyOptions m_options;
    std::mutex m_logLock;
    // Last, so that its sessions end before the members they use go.
    PeerSessions m_sessions;
};

} // namespace vinq::peers
