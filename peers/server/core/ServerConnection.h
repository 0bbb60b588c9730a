// One client connection of the stand-in server, driven by the core's one thread: a frame peer
// that checks the greeting and reads the requests with reads that never wait, and the messages
// going out (replies, pushes, raw bytes), each framed whole and written at once as far as the
// socket takes it, the rest queued and written when the socket can take more. So the pieces of
// two messages never interleave, and a client that stops reading holds only its own queue.
//
// Threads: the core's thread only.
#pragma once

#include "peers/common/FramePeer.h"

#include <chrono>
#include <deque>
#include <string>
#include <vector>

namespace vinq::peers {

// Why a connection ended.
enum class ConnectionEnd {
    ClientClosed,
    WrongGreeting,
    NoGreeting,
    FrameError,
    NotReading, // its queue outgrew the bound
    Dropped,    // closed on purpose by the server
};

const char* ConnectionEndText(ConnectionEnd end);

class ServerConnection {
public:
    using Clock = std::chrono::steady_clock;

    // greeting: the bytes the client must send first, its NUL included.
    ServerConnection(int fd, const FramePeerCodec& codec, std::string greeting, int greetingWaitMs);
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    int Fd() const { return m_peer.Fd(); }
    bool Greeted() const { return m_greeted; }
    Clock::time_point GreetingDeadline() const { return m_greetingDeadline; }
    // Whether the socket should be watched for room to write.
    bool WantsWrite() const { return !m_outbox.empty(); }

    // Reads what has come: the greeting, then whole requests, appended to requests. False once
    // the connection must end, with *end set (requests read before still count).
    bool OnReadable(std::vector<FramePeerMessage>* requests, ConnectionEnd* end);
    // Writes what is queued; false once the connection must end.
    bool OnWritable(ConnectionEnd* end);

    // False when the connection ends by it (its queue outgrew the bound).
    bool Reply(int messageNo, int code, const std::vector<BYTE>& data, int pieceSize);
    bool Push(int code, const std::vector<BYTE>& data, int pieceSize);
    bool SendRaw(std::vector<BYTE> bytes);
    // Ends the connection once what was queued before has gone.
    void Close() { m_closing = true; }
    bool Closing() const { return m_closing; }
    // Closed and everything queued written.
    bool Drained() const { return m_closing && m_outbox.empty(); }

private:
    bool Send(std::vector<BYTE> bytes);

    CFramePeer m_peer;
    const std::string m_greeting;
    const Clock::time_point m_greetingDeadline;
    bool m_greeted { false };
    bool m_closing { false };
    int m_pushCounter { 0 };
    // Messages, or what is left of them, in order.
    std::deque<std::vector<BYTE>> m_outbox;
    size_t m_queued { 0 };
};

} // namespace vinq::peers
