#include "peers/server/core/ServerConnection.h"

#include <cerrno>
#include <sys/socket.h>

namespace vinq::peers {

namespace {

// A client whose unread messages pass this is not reading them.
constexpr size_t kMaxQueuedBytes = 16 * 1024 * 1024;

} // namespace

const char* ConnectionEndText(ConnectionEnd end)
{
    switch (end) {
    case ConnectionEnd::ClientClosed:
        return "closed by the client";
    case ConnectionEnd::WrongGreeting:
        return "wrong greeting";
    case ConnectionEnd::NoGreeting:
        return "no greeting in time";
    case ConnectionEnd::FrameError:
        return "frame error";
    case ConnectionEnd::NotReading:
        return "not reading what it is sent";
    case ConnectionEnd::Dropped:
        return "dropped by the server";
    }
    return "";
}

ServerConnection::ServerConnection(int fd, const FramePeerCodec& codec, std::string greeting, int greetingWaitMs)
    : m_peer(codec)
    , m_greeting(std::move(greeting))
    , m_greetingDeadline(Clock::now() + std::chrono::milliseconds(greetingWaitMs))
{
    m_peer.Adopt(fd);
}

bool ServerConnection::OnReadable(std::vector<FramePeerMessage>* requests, ConnectionEnd* end)
{
    if (!m_greeted) {
        std::string greeting;
        if (!m_peer.ReadGreeting(&greeting, 0)) {
            if (m_peer.HasFailed() || !m_peer.IsOpen()) {
                *end = m_peer.HasFailed() ? ConnectionEnd::WrongGreeting : ConnectionEnd::ClientClosed;
                return false;
            }
            return true;
        }
        if (greeting != m_greeting) {
            *end = ConnectionEnd::WrongGreeting;
            return false;
        }
        m_greeted = true;
    }
    // Requests that came with the greeting are read at once.
    FramePeerMessage message;
    while (m_peer.ReadMessage(&message, 0))
        requests->push_back(std::move(message));
    if (m_peer.HasFailed()) {
        *end = ConnectionEnd::FrameError;
        return false;
    }
    if (!m_peer.IsOpen()) {
        *end = ConnectionEnd::ClientClosed;
        return false;
    }
    return true;
}

bool ServerConnection::OnWritable(ConnectionEnd* end)
{
    while (!m_outbox.empty()) {
        std::vector<BYTE>& front = m_outbox.front();
        ssize_t n = ::send(Fd(), front.data(), front.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n <= 0) {
            *end = ConnectionEnd::ClientClosed;
            return false;
        }
        m_queued -= static_cast<size_t>(n);
        if (static_cast<size_t>(n) == front.size())
            m_outbox.pop_front();
        else
            front.erase(front.begin(), front.begin() + n);
    }
    return true;
}

bool ServerConnection::Reply(int messageNo, int code, const std::vector<BYTE>& data, int pieceSize)
{
    return Send(CFramePeer::Joined(m_peer.BuildFrames(FRAME_REPLY, messageNo, code, data, pieceSize)));
}

bool ServerConnection::Push(int code, const std::vector<BYTE>& data, int pieceSize)
{
    return Send(CFramePeer::Joined(m_peer.BuildFrames(FRAME_MESSAGE, ++m_pushCounter, code, data, pieceSize)));
}

bool ServerConnection::SendRaw(std::vector<BYTE> bytes)
{
    return Send(std::move(bytes));
}

bool ServerConnection::Send(std::vector<BYTE> bytes)
{
    if (bytes.empty() || m_closing || !m_peer.IsOpen())
        return true;
    m_queued += bytes.size();
    m_outbox.push_back(std::move(bytes));
    if (m_outbox.size() == 1) {
        // Nothing waits ahead of it: out at once, as far as the socket takes it.
        ConnectionEnd ignored;
        OnWritable(&ignored);
    }
    return m_queued <= kMaxQueuedBytes;
}

} // namespace vinq::peers
