#include "peers/common/PeerSessions.h"

#include <sys/socket.h>
#include <unistd.h>

namespace vinq::peers {

PeerSessions::PeerSessions(std::function<void(PeerSession&)> run, std::function<void()> refused, size_t maxSessions)
    : m_run(std::move(run)), m_refused(std::move(refused)), m_maxSessions(maxSessions)
{
}

PeerSessions::~PeerSessions()
{
    Stop();
}

bool PeerSessions::Start(int port)
{
    if (m_acceptThread.joinable() || !m_listener.Listen(port))
        return false;
    m_stop = false;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void PeerSessions::Stop()
{
    m_stop = true;
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    std::lock_guard<std::mutex> lock(m_lock);
    for (Session& session : m_sessions)
        Shutdown(session.peer);
    for (Session& session : m_sessions) {
        session.thread.join();
        CloseAll(session.peer);
    }
    m_sessions.clear();
    m_listener.Close();
}

void PeerSessions::AcceptLoop()
{
    while (!m_stop) {
        Reap();
        int fd = m_listener.Accept(100);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_sessions.size() >= m_maxSessions) {
            // Told before the close, so whoever sees the close also finds the refusal told.
            if (m_refused)
                m_refused();
            ::close(fd);
            continue;
        }
        Session& session = m_sessions.emplace_back();
        session.peer.id = ++m_nextSession;
        session.peer.clientFd = fd;
        session.thread = std::thread([this, &session] {
            m_run(session.peer);
            // Ended for the client at once; the descriptors are closed when it is joined.
            Shutdown(session.peer);
            session.done = true;
        });
    }
}

void PeerSessions::Reap()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (!it->done) {
            ++it;
            continue;
        }
        it->thread.join();
        CloseAll(it->peer);
        it = m_sessions.erase(it);
    }
}

void PeerSessions::Shutdown(PeerSession& peer)
{
    ::shutdown(peer.clientFd, SHUT_RDWR);
    int other = peer.otherFd;
    if (other >= 0)
        ::shutdown(other, SHUT_RDWR);
}

void PeerSessions::CloseAll(PeerSession& peer)
{
    ::close(peer.clientFd);
    if (peer.otherFd >= 0)
        ::close(peer.otherFd);
}

} // namespace vinq::peers
