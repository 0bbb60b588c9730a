// One client connection of the stand-in server: its own thread drives a frame peer, checks the
// greeting, reads requests, and writes what the table thread queued (replies, pushes, raw
// bytes), one whole message at a time, so the pieces of two messages never interleave. A
// client that stops reading blocks only this thread.
//
// Threads: the queueing calls and Close run on any thread; everything else on the
// connection's own thread, which reports to the sink from there.
#pragma once

#include "peers/common/FramePeer.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vinq::peers {

// Why a connection ended.
enum class ConnectionEnd {
    ClientClosed,
    WrongGreeting,
    NoGreeting,
    FrameError,
    Dropped, // closed on purpose by the server
};

const char* ConnectionEndText(ConnectionEnd end);

class IConnectionSink {
public:
    virtual ~IConnectionSink() = default;
    virtual void OnConnectionGreeted(int connectionId) = 0;
    virtual void OnConnectionRequest(int connectionId, FramePeerMessage message) = 0;
    virtual void OnConnectionEnded(int connectionId, ConnectionEnd end) = 0;
};

class ServerConnection {
public:
    // greeting: the bytes the client must send first, its NUL included.
    ServerConnection(int id, int fd, const FramePeerCodec& codec, std::string greeting, int greetingWaitMs,
        IConnectionSink& sink);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    int Id() const { return m_id; }
    void Start();
    void Reply(int messageNo, int code, std::vector<BYTE> data, int pieceSize);
    void Push(int code, std::vector<BYTE> data, int pieceSize);
    void SendRaw(std::vector<BYTE> bytes);
    // Closes the socket after what was queued before (the end is reported as Dropped).
    void Close();
    // Ends the thread at once, even one blocked on a client that does not read.
    void Stop();

private:
    struct Outgoing {
        enum class Kind { Reply, Push, Raw, Close } kind;
        int messageNo;
        int code;
        std::vector<BYTE> data;
        int pieceSize;
    };

    void Queue(Outgoing item);
    void Wake();
    void Run();
    // False once the connection must end (with *end set).
    bool ReadGreeting(ConnectionEnd* end);
    bool ReadRequests(ConnectionEnd* end);
    bool WriteQueued(ConnectionEnd* end);

    const int m_id;
    const std::string m_greeting;
    const int m_greetingWaitMs;
    IConnectionSink& m_sink;
    CFramePeer m_peer;
    // A second descriptor of the same socket: shutting it down wakes the thread wherever it
    // waits, without racing the peer's own close.
    int m_controlFd { -1 };
    int m_wakeFd { -1 };
    // The connection's thread only.
    bool m_greeted { false };
    std::mutex m_lock;
    std::deque<Outgoing> m_outbox;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

} // namespace vinq::peers
