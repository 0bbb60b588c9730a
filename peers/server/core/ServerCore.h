// The core of the stand-in game server: it listens on 127.0.0.1 and serves every client
// connection (greeting, frames, the codec; ServerConnection) from one table thread, which
// waits for the sockets, runs every request handler, timer and posted task, and reads every
// time of the tables from the platform clock (a test runs it on the manual clock; a helper
// thread only watches that clock for the next timer). A connection keeps the identity its
// enter request gives, and a table knows the connections at it. Each waiting request gets
// exactly one reply, carrying its own message number; a request sent without waiting never
// gets one. Bad input from one connection ends that connection or refuses that request, with
// a log line, and touches nothing else. The log has one line per request, reply and push, with
// codes and lengths only: never a body, a key or the greeting.
//
// Threads: Handle, Answer, SetCloseHandler, Post, Run, Start and Stop on any thread; every
// other operation on the table thread (inside a handler, a timer or a posted task), or, for a
// core that is not started, on the thread that delivers to its local connections.
#pragma once

#include "net/DeploymentConfig.h"
#include "peers/common/FramePeer.h"
#include "peers/server/core/EnterRequest.h"
#include "peers/server/core/ServerConnection.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vinq::peers {

// Reply codes of the core itself.
constexpr int kReplyUnsupported = 10000; // no handler answered a waiting request
constexpr int kReplyRefused = 1010;      // the request's body was not acceptable

// Who a connection is, from its enter request.
struct ConnectionIdentity {
    int userId { 0 };
    int roomId { 0 };
    int tableNo { -1 };
    int chairNo { -1 };
    bool lookOn { false };
};

// One request as a handler sees it.
struct ServerRequest {
    int connectionId { 0 };
    int messageNo { 0 };
    bool needReply { false };
    int code { 0 };
    std::vector<BYTE> body;
    // Set by Reply, Defer, ReplyAfter, Withhold and Refuse.
    bool handled { false };
};

// A reply owed to a deferred request.
struct ReplyToken {
    int connectionId { 0 };
    int messageNo { 0 };
};

// Faulty frames a test sends to see the client's checks.
enum class FrameFault {
    BadChecksum, // a push frame whose CRC does not match
    OverLong,    // a frame length above the largest piece's
};

struct ServerCoreOptions {
    // The connection's key table (the leading 16 bytes key AES-128) and the greeting's 20
    // characters, as the deployment configuration holds them.
    std::vector<BYTE> key;
    std::string greeting;
    // Real milliseconds a new connection has to send its greeting.
    int greetingWaitMs { 10000 };
    // Where the log lines go; standard error when empty.
    std::function<void(const std::string& line)> log;

    static ServerCoreOptions FromConfig(const net::DeploymentConfig& config);
};

class ServerCore {
public:
    using RequestHandler = std::function<void(ServerCore& core, ServerRequest& request)>;
    using CloseHandler = std::function<void(ServerCore& core, int connectionId, const ConnectionIdentity* identity)>;
    using TimerId = uint64_t;

    explicit ServerCore(ServerCoreOptions options);
    ~ServerCore();
    ServerCore(const ServerCore&) = delete;
    ServerCore& operator=(const ServerCore&) = delete;

    // Listens (port 0: any free one) and starts the threads.
    bool Start(int port = 0);
    int Port() const { return m_listener.Port(); }
    // Ends every connection and thread; pending tasks and timers are dropped.
    void Stop();

    // The handler of a request code, for bodies of at least minBody bytes (a shorter one is
    // refused without it). A later call for the same code replaces it. The enter request has
    // the identity set before its handler runs.
    void Handle(int code, int minBody, RequestHandler handler);
    // A scripted answer: every request of code gets replyCode with body.
    void Answer(int code, int replyCode, std::vector<BYTE> body = {});
    void SetCloseHandler(CloseHandler handler);
    // A task for the table thread; Run waits until it has run.
    void Post(std::function<void()> task);
    void Run(const std::function<void()>& task);

    // Answers: exactly one per waiting request, nothing for one sent without waiting.
    void Reply(ServerRequest& request, int code, const std::vector<BYTE>& body = {}, int pieceSize = kMaxNetPiece);
    ReplyToken Defer(ServerRequest& request);
    void Reply(const ReplyToken& token, int code, const std::vector<BYTE>& body = {}, int pieceSize = kMaxNetPiece);
    // The reply, delayMs of platform time from now.
    void ReplyAfter(ServerRequest& request, uint64_t delayMs, int code, std::vector<BYTE> body = {});
    // A test's fault: the request is never answered.
    void Withhold(ServerRequest& request);
    // Refuses a request, with the reason in the log; a waiting one gets kReplyRefused.
    void Refuse(ServerRequest& request, const std::string& reason);

    // Pushes: codes 1 and 2 are the client's own local events and are never sent.
    bool Push(int connectionId, int code, const std::vector<BYTE>& body, int pieceSize = kMaxNetPiece);
    // To every connection at the table but exceptConnectionId (0: none).
    void PushToTable(int roomId, int tableNo, int code, const std::vector<BYTE>& body, int exceptConnectionId = 0,
        int pieceSize = kMaxNetPiece);

    // Connections and tables.
    std::vector<int> Connections() const;
    const ConnectionIdentity* IdentityOf(int connectionId) const;
    void SetIdentity(int connectionId, const ConnectionIdentity& identity);
    std::vector<int> ConnectionsAt(int roomId, int tableNo) const;
    // The connection of a user id, or 0.
    int FindUser(int userId) const;
    // Closes a connection after what was queued for it.
    void Drop(int connectionId);
    // A test's fault: bytes or a faulty frame straight onto the connection.
    void SendRaw(int connectionId, std::vector<BYTE> bytes);
    void SendFaultyFrame(int connectionId, FrameFault fault);

    // Connections without a socket, for a harness that drives the tables on its own thread
    // while the core is not started: each request runs at once, with the tasks it posted and
    // the ends it caused; what goes out to such a connection is logged and dropped. 0 once
    // the core is started.
    int AddLocalConnection();
    void DeliverLocal(int connectionId, int code, bool needReply, std::vector<BYTE> body);
    // For such a harness: the moment of the next timer (false when none is set), and the
    // posted tasks and the timers that are due run now.
    bool NextTimer(uint64_t* atMs) const;
    void RunDueLocal();

    // Timers on the platform clock.
    TimerId After(uint64_t delayMs, std::function<void()> task);
    void Cancel(TimerId timer);

    void Log(const std::string& line);

private:
    struct Entry {
        // Null for a local connection.
        std::unique_ptr<ServerConnection> io;
        int localMessages { 0 };
        bool hasIdentity { false };
        ConnectionIdentity identity;
        // Message numbers of the waiting requests not yet answered, with when each came (the
        // steady clock's, for the answer's delay in the log).
        std::map<int, std::chrono::steady_clock::time_point> owed;
    };
    struct HandlerEntry {
        int minBody { 0 };
        RequestHandler handler;
    };
    using TableKey = std::pair<int, int>;

    void TableLoop();
    void TimerLoop();
    // Wakes the table thread out of its wait for the sockets.
    void Wake();
    void RunTasksAndTimers();
    void AcceptAll();
    void AddConnection(int fd);
    void HandleRequest(int connectionId, FramePeerMessage message);
    // Ends a connection now, or at the end of the loop's round when ending is under way.
    void End(int connectionId, ConnectionEnd end);
    void RemoveConnection(int connectionId, ConnectionEnd end);
    void LeaveTable(int connectionId, Entry& entry);
    bool SendReply(int connectionId, int messageNo, int code, const std::vector<BYTE>& body, int pieceSize);
    Entry* Find(int connectionId);
    const Entry* Find(int connectionId) const;
    // "conn 3 (uid 1001)" for the log.
    std::string Who(int connectionId) const;

    ServerCoreOptions m_options;
    FramePeerCodec m_codec;
    std::string m_greeting;
    CFramePeerListener m_listener;

    std::mutex m_handlerLock;
    std::map<int, HandlerEntry> m_handlers;
    CloseHandler m_closeHandler;

    // The table thread's tasks and timers, under m_queueLock.
    mutable std::mutex m_queueLock;
    std::vector<std::function<void()>> m_tasks;
    std::multimap<uint64_t, std::pair<TimerId, std::function<void()>>> m_timers;
    TimerId m_nextTimer { 0 };
    // The table thread waits for the sockets and this descriptor; the timer thread waits on the
    // platform clock for the next timer, and on the event for a change of them.
    int m_wakeFd { -1 };
    HANDLE m_timersChanged { nullptr };
    std::atomic<bool> m_stop { false };

    // The table thread's own.
    std::map<int, Entry> m_connections;
    std::map<TableKey, std::set<int>> m_tables;
    std::vector<std::pair<int, ConnectionEnd>> m_ending;
    int m_nextConnection { 0 };

    std::mutex m_logLock;
    std::thread m_tableThread;
    std::thread m_timerThread;
    std::atomic<std::thread::id> m_tableThreadId;
};

} // namespace vinq::peers
