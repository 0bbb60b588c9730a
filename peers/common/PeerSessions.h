// The accepting side of a stand-in that serves each client on a thread of its own: listens on
// 127.0.0.1, starts one session a connection (up to a bound; one more is closed unanswered),
// joins the ended ones, and on Stop shuts every session's descriptors down and joins them all.
// A session's descriptors stay open until it is joined, so a shutdown never reaches another
// socket.
//
// Threads: Start and Stop on one thread; the sessions on their own.
#pragma once

#include "peers/common/FramePeer.h"

#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace vinq::peers {

struct PeerSession {
    int id { 0 };
    int clientFd { -1 };
    // A second descriptor the session holds (a tunnel's far end), -1 when none.
    std::atomic<int> otherFd { -1 };
};

class PeerSessions {
public:
    // run serves one client; when it returns, the session's descriptors are shut down.
    // refused is told when a connection over maxSessions is closed.
    PeerSessions(std::function<void(PeerSession&)> run, std::function<void()> refused, size_t maxSessions);
    ~PeerSessions();
    PeerSessions(const PeerSessions&) = delete;
    PeerSessions& operator=(const PeerSessions&) = delete;

    // Listens (port 0: any free one) and starts accepting.
    bool Start(int port);
    int Port() const { return m_listener.Port(); }
    void Stop();

private:
    struct Session {
        PeerSession peer;
        std::thread thread;
        std::atomic<bool> done { false };
    };

    void AcceptLoop();
    // Joins the sessions that have ended.
    void Reap();
    static void Shutdown(PeerSession& peer);
    static void CloseAll(PeerSession& peer);

    std::function<void(PeerSession&)> m_run;
    std::function<void()> m_refused;
    size_t m_maxSessions;
    CFramePeerListener m_listener;
    std::atomic<bool> m_stop { false };
    std::thread m_acceptThread;
    std::mutex m_lock;
    std::list<Session> m_sessions;
    int m_nextSession { 0 };
};

} // namespace vinq::peers
