#include "peers/server/core/ServerConnection.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vinq::peers {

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
    case ConnectionEnd::Dropped:
        return "dropped by the server";
    }
    return "";
}

ServerConnection::ServerConnection(int id, int fd, const FramePeerCodec& codec, std::string greeting,
    int greetingWaitMs, IConnectionSink& sink)
    : m_id(id)
    , m_greeting(std::move(greeting))
    , m_greetingWaitMs(greetingWaitMs)
    , m_sink(sink)
    , m_peer(codec)
{
    m_controlFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_peer.Adopt(fd);
}

ServerConnection::~ServerConnection()
{
    Stop();
    if (m_controlFd >= 0)
        ::close(m_controlFd);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void ServerConnection::Start()
{
    m_thread = std::thread([this] { Run(); });
}

void ServerConnection::Reply(int messageNo, int code, std::vector<BYTE> data, int pieceSize)
{
    Queue({ Outgoing::Kind::Reply, messageNo, code, std::move(data), pieceSize });
}

void ServerConnection::Push(int code, std::vector<BYTE> data, int pieceSize)
{
    Queue({ Outgoing::Kind::Push, 0, code, std::move(data), pieceSize });
}

void ServerConnection::SendRaw(std::vector<BYTE> bytes)
{
    Queue({ Outgoing::Kind::Raw, 0, 0, std::move(bytes), 0 });
}

void ServerConnection::Close()
{
    Queue({ Outgoing::Kind::Close, 0, 0, {}, 0 });
}

void ServerConnection::Stop()
{
    m_stop = true;
    Wake();
    if (m_controlFd >= 0)
        ::shutdown(m_controlFd, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
}

void ServerConnection::Queue(Outgoing item)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_outbox.push_back(std::move(item));
    }
    Wake();
}

void ServerConnection::Wake()
{
    uint64_t one = 1;
    if (m_wakeFd >= 0)
        [[maybe_unused]] ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

void ServerConnection::Run()
{
    using Clock = std::chrono::steady_clock;
    const auto greetingDeadline = Clock::now() + std::chrono::milliseconds(m_greetingWaitMs);
    ConnectionEnd end = ConnectionEnd::ClientClosed;
    for (;;) {
        if (m_stop) {
            end = ConnectionEnd::Dropped;
            break;
        }
        int timeout = -1;
        if (!m_greeted) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(greetingDeadline - Clock::now()).count();
            timeout = left < 0 ? 0 : static_cast<int>(left);
        }
        pollfd waits[2] = { { m_peer.Fd(), POLLIN, 0 }, { m_wakeFd, POLLIN, 0 } };
        int ready = ::poll(waits, 2, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            end = ConnectionEnd::ClientClosed;
            break;
        }
        if (ready == 0 && !m_greeted) {
            end = ConnectionEnd::NoGreeting;
            break;
        }
        if (waits[1].revents) {
            uint64_t count;
            [[maybe_unused]] ssize_t got = ::read(m_wakeFd, &count, sizeof count);
            if (!WriteQueued(&end))
                break;
        }
        if (waits[0].revents) {
            if (!m_greeted && !ReadGreeting(&end))
                break;
            // Requests that came with the greeting are read at once.
            if (m_greeted && !ReadRequests(&end))
                break;
        }
    }
    m_peer.Close();
    m_sink.OnConnectionEnded(m_id, end);
}

bool ServerConnection::ReadGreeting(ConnectionEnd* end)
{
    std::string greeting;
    if (m_peer.ReadGreeting(&greeting, 0)) {
        if (greeting != m_greeting) {
            *end = ConnectionEnd::WrongGreeting;
            return false;
        }
        m_greeted = true;
        m_sink.OnConnectionGreeted(m_id);
        return true;
    }
    if (m_peer.HasFailed()) {
        *end = ConnectionEnd::WrongGreeting;
        return false;
    }
    if (!m_peer.IsOpen()) {
        *end = ConnectionEnd::ClientClosed;
        return false;
    }
    return true;
}

bool ServerConnection::ReadRequests(ConnectionEnd* end)
{
    FramePeerMessage message;
    while (m_peer.ReadMessage(&message, 0))
        m_sink.OnConnectionRequest(m_id, std::move(message));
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

bool ServerConnection::WriteQueued(ConnectionEnd* end)
{
    std::deque<Outgoing> items;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        items.swap(m_outbox);
    }
    for (Outgoing& item : items) {
        bool sent = true;
        switch (item.kind) {
        case Outgoing::Kind::Reply:
            sent = m_peer.Reply(item.messageNo, item.code, item.data, item.pieceSize);
            break;
        case Outgoing::Kind::Push:
            sent = m_peer.Push(item.code, item.data, item.pieceSize);
            break;
        case Outgoing::Kind::Raw:
            sent = m_peer.SendRaw(item.data);
            break;
        case Outgoing::Kind::Close:
            *end = ConnectionEnd::Dropped;
            return false;
        }
        if (!sent) {
            *end = ConnectionEnd::ClientClosed;
            return false;
        }
    }
    return true;
}

} // namespace vinq::peers
