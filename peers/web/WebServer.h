// The stand-in web service on 127.0.0.1: HTTP/1.1, one request per connection, every reply
// closing it. It serves the sign-in service under ".../Checkin/", the notice texts and the plain
// pages, answers GET and POST alike, and counts repeated slashes in a path as one. Each request
// is bounded in head size, body size and time; a refused one is answered with its status and
// closes only its own connection. One log line per request (the query without its key's value),
// and every whole request is kept for the tests.
//
// Threads: Start and Stop on one thread; the sessions on their own; SetBehaviour, Behaviour and
// Requests from any.
#pragma once

#include "peers/common/HttpRequest.h"
#include "peers/common/PeerSessions.h"
#include "peers/web/CheckInService.h"
#include "peers/web/WebBehaviour.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vinq::peers {

struct WebOptions {
    WebBehaviour behaviour;
    // Takes a new behaviour file by POST to kWebControlPath.
    bool testControl { false };
    // Real milliseconds a client has for its whole request.
    int requestWaitMs { 5000 };
    // Connections served at once; one more is closed unanswered.
    size_t maxSessions { 64 };
    // Where the log lines go; standard error when empty.
    std::function<void(const std::string& line)> log;
};

constexpr char kWebControlPath[] = "/control/behaviour";
// The newest requests kept for the tests; a long run drops the oldest.
constexpr size_t kMaxKeptRequests = 1000;

// One whole request as the service read it.
struct WebRequestRecord {
    std::string method;
    std::string path;
    std::string query;
    // The query's pairs decoded; empty when an escape is malformed.
    std::vector<HttpQueryParam> params;
    std::vector<HttpField> fields;
    std::string body;
};

class WebServer {
public:
    explicit WebServer(WebOptions options);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Listens (port 0: any free one) and starts accepting.
    bool Start(int port = 0);
    int Port() const { return m_sessions.Port(); }
    // Ends every session; a slow answer still waiting is dropped.
    void Stop();

    void SetBehaviour(const WebBehaviour& behaviour);
    WebBehaviour Behaviour() const;
    // The whole requests read, oldest first, at most kMaxKeptRequests.
    std::vector<WebRequestRecord> Requests() const;

    void Log(const std::string& line);

private:
    struct Reply {
        int status { 200 };
        std::string contentType { "text/html; charset=GBK" };
        std::string body;
        const char* extraHead { "" };
        bool cut { false };
    };

    void RunSession(int fd);
    // readAtMs: the platform time at which the request was read whole.
    Reply Route(const HttpRequest& request, const std::string& path, uint64_t readAtMs);
    Reply CheckIn(const HttpRequest& request, const std::string& path, CheckInKind kind, uint64_t readAtMs);
    Reply Control(const HttpRequest& request);
    void Send(int fd, const Reply& reply, bool chunked);
    // Waits for a moment of platform time; false when the server stops first.
    bool WaitPlatformUntil(uint64_t ms);

    WebOptions m_options;
    CheckInService m_checkIns;
    std::atomic<bool> m_stop { false };
    mutable std::mutex m_dataLock;
    std::deque<WebRequestRecord> m_requests;
    std::mutex m_logLock;
    // Last, so that its sessions end before the members they use go.
    PeerSessions m_sessions;
};

} // namespace vinq::peers
