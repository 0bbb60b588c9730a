#include "platform/winsock/SocketTable.h"

#include "platform/base/Clock.h"
#include "platform/base/Sync.h"
#include "platform/base/Thread.h"
#include "platform/base/Transfer.h"
#include "platform/user/WinUser.h"
#include "platform/winsock/WsaErrors.h"

#include <cerrno>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <thread>

namespace vinq::winsock {

using vinq::base::AddShutdownHook;
using vinq::base::QueueWatch;
using vinq::base::UniqueFd;

namespace {

using SteadyClock = std::chrono::steady_clock;

// A closed descriptor's number stays taken this long, so that a notification still queued
// for it cannot be taken for a new socket's.
const auto kReuseDelay = std::chrono::seconds(2);
const size_t kMaxHeldBack = 256;

struct Registration {
    HWND hwnd { nullptr };
    UINT msg { 0 };
    long events { 0 };
    bool connected { false };
    bool readArmed { true };
    bool writeArmed { false };
    bool acceptArmed { false };
    bool connectPending { false };
    bool closeSent { false };
    bool failed { false };
};

// The registered sockets whose windows belong to one thread, in an epoll set of their own (a
// window of another process counts as thread 0's). The poller watches the set through its
// own epoll, except while the thread waits on its queue and watches it itself: the readiness
// then wakes the thread that takes the notification, with no hand-off from the poller.
struct ThreadSet {
    DWORD thread { 0 };
    UniqueFd epoll;
    int sockets { 0 };
    bool watched { false };
    bool listed { true }; // still in the table; false once its last socket has left
};

struct Entry {
    bool connecting { false };
    bool connected { false };
    DWORD startTick { 0 };
    DWORD connectTick { 0 };
    bool hasRegistration { false };
    // The set of the registered window's thread; the socket is in its epoll when inEpoll.
    std::shared_ptr<ThreadSet> set;
    bool inEpoll { false };
    Registration reg;
};

// The poller's epoll tells its wake-up and the sets apart by their data.
const uint64_t kWakeKey = 0;
const uint64_t kSetKey = uint64_t(1) << 32;

struct State {
    std::mutex lock;
    std::map<int, Entry> entries;
    std::map<DWORD, std::shared_ptr<ThreadSet>> sets;
    std::deque<std::pair<int, SteadyClock::time_point>> heldBack;
    int epoll { -1 };
    int wake { -1 };
    int placeholder { -1 };
    std::thread poller;
    bool stopping { false };
};

State& GetState()
{
    static State* state = new State;
    return *state;
}

uint32_t Interest(const Entry& entry)
{
    const Registration& r = entry.reg;
    if (!entry.hasRegistration || r.failed || r.closeSent)
        return 0;
    uint32_t mask = 0;
    if (r.connected && r.readArmed && (r.events & (FD_READ | FD_CLOSE)))
        mask |= EPOLLIN | EPOLLRDHUP;
    if (r.acceptArmed && (r.events & FD_ACCEPT))
        mask |= EPOLLIN;
    if (r.connectPending || (r.connected && r.writeArmed && (r.events & FD_WRITE)))
        mask |= EPOLLOUT;
    return mask;
}

// Re-enables the descriptor in its set for what it now waits for (one-shot: every readiness
// is seen once, then this decides again).
void Rearm(int fd, Entry& entry)
{
    uint32_t mask = Interest(entry);
    if (!mask || !entry.set)
        return;
    epoll_event event {};
    event.events = mask | EPOLLONESHOT;
    event.data.fd = fd;
    if (entry.inEpoll) {
        epoll_ctl(entry.set->epoll.Get(), EPOLL_CTL_MOD, fd, &event);
    } else if (epoll_ctl(entry.set->epoll.Get(), EPOLL_CTL_ADD, fd, &event) == 0) {
        entry.inEpoll = true;
    }
}

void Unwatch(Entry& entry, int fd)
{
    if (entry.inEpoll)
        epoll_ctl(entry.set->epoll.Get(), EPOLL_CTL_DEL, fd, nullptr);
    entry.inEpoll = false;
}

// Whether the poller watches the set: level-triggered, so a set left readable is seen again.
void PollSet(State& state, ThreadSet& set, bool on)
{
    epoll_event event {};
    event.events = on ? uint32_t(EPOLLIN) : 0u;
    event.data.u64 = kSetKey | set.thread;
    epoll_ctl(state.epoll, EPOLL_CTL_MOD, set.epoll.Get(), &event);
}

// The set of the thread that owns hwnd, made on first use.
std::shared_ptr<ThreadSet> SetFor(State& state, HWND hwnd)
{
    DWORD thread = GetWindowThreadProcessId(hwnd, nullptr);
    std::shared_ptr<ThreadSet>& set = state.sets[thread];
    if (!set) {
        auto made = std::make_shared<ThreadSet>();
        made->thread = thread;
        made->epoll = UniqueFd(epoll_create1(EPOLL_CLOEXEC));
        epoll_event event {};
        event.events = EPOLLIN;
        event.data.u64 = kSetKey | thread;
        if (!made->epoll || epoll_ctl(state.epoll, EPOLL_CTL_ADD, made->epoll.Get(), &event) != 0) {
            state.sets.erase(thread);
            return nullptr;
        }
        set = std::move(made);
    }
    ++set->sockets;
    return set;
}

// Takes the socket out of its set; a set left empty leaves the table (a watch may still
// hold it).
void LeaveSet(State& state, int fd, Entry& entry)
{
    if (!entry.set)
        return;
    Unwatch(entry, fd);
    ThreadSet& set = *entry.set;
    if (--set.sockets == 0 && set.listed) {
        epoll_ctl(state.epoll, EPOLL_CTL_DEL, set.epoll.Get(), nullptr);
        set.listed = false;
        state.sets.erase(set.thread);
    }
    entry.set.reset();
}

void Post(const Registration& r, int fd, int event, int error)
{
    PostMessage(r.hwnd, r.msg, static_cast<WPARAM>(fd), static_cast<LPARAM>(WSAMAKESELECTREPLY(event, error)));
}

void MarkConnected(Entry& entry)
{
    entry.connecting = false;
    if (entry.hasRegistration)
        entry.reg.connected = true;
    if (!entry.connected) {
        entry.connected = true;
        entry.connectTick = GetTickCount();
    }
}

void HandleReady(int fd, Entry& entry, uint32_t ready)
{
    Registration& r = entry.reg;
    if (r.failed || r.closeSent)
        return;
    if (r.connectPending) {
        if (!(ready & (EPOLLOUT | EPOLLERR | EPOLLHUP)))
            return;
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        r.connectPending = false;
        if (error == ECONNRESET || error == EPIPE) {
            // Made, then reset before we looked: the reset was the pending error.
            MarkConnected(entry);
            if (r.events & FD_CONNECT)
                Post(r, fd, FD_CONNECT, 0);
            r.closeSent = true;
            if (r.events & FD_CLOSE)
                Post(r, fd, FD_CLOSE, WSAECONNRESET);
            return;
        }
        if (error == 0) {
            MarkConnected(entry);
            r.writeArmed = true;
        } else {
            entry.connecting = false;
            r.failed = true;
        }
        if (r.events & FD_CONNECT)
            Post(r, fd, FD_CONNECT, WsaErrorFromErrno(error));
        if (error)
            return;
    }
    if ((ready & (EPOLLOUT | EPOLLERR | EPOLLHUP)) && r.writeArmed && (r.events & FD_WRITE)) {
        r.writeArmed = false;
        Post(r, fd, FD_WRITE, 0);
    }
    if (!(ready & (EPOLLIN | EPOLLRDHUP | EPOLLERR | EPOLLHUP)))
        return;
    if (r.acceptArmed && (r.events & FD_ACCEPT)) {
        r.acceptArmed = false;
        Post(r, fd, FD_ACCEPT, 0);
        return;
    }
    if (!r.readArmed || !r.connected)
        return;
    char probe;
    ssize_t got = ::recv(fd, &probe, size_t(1), MSG_PEEK | MSG_DONTWAIT);
    if (got > 0) {
        r.readArmed = false;
        if (r.events & FD_READ)
            Post(r, fd, FD_READ, 0);
        return;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    // The peer is gone: gracefully (0) or with an error. Nothing follows FD_CLOSE.
    int error = got == 0 ? 0 : WsaErrorFromErrno(errno);
    // A connection that reports "not connected" was reset; its error was taken elsewhere.
    if (error == WSAENOTCONN)
        error = WSAECONNRESET;
    r.readArmed = false;
    r.closeSent = true;
    if (r.events & FD_CLOSE)
        Post(r, fd, FD_CLOSE, error);
}

// Turns what is ready in one set into notifications; the lock is held.
void Drain(State& state, ThreadSet& set)
{
    epoll_event events[64];
    int count = epoll_wait(set.epoll.Get(), events, 64, 0);
    for (int i = 0; i < count; ++i) {
        int fd = events[i].data.fd;
        auto found = state.entries.find(fd);
        if (found == state.entries.end() || !found->second.hasRegistration)
            continue;
        HandleReady(fd, found->second, events[i].events);
        Rearm(fd, found->second);
    }
}

void PollerMain(State* state)
{
    epoll_event events[64];
    for (;;) {
        int count = epoll_wait(state->epoll, events, 64, -1);
        if (count < 0 && errno == EINTR)
            continue;
        std::lock_guard<std::mutex> lock(state->lock);
        if (state->stopping || count < 0)
            return;
        for (int i = 0; i < count; ++i) {
            if (events[i].data.u64 == kWakeKey)
                continue;
            auto found = state->sets.find(static_cast<DWORD>(events[i].data.u64 & ~kSetKey));
            // A set its thread watches now was taken by that thread.
            if (found != state->sets.end() && !found->second->watched)
                Drain(*state, *found->second);
        }
    }
}

// A thread's own watch of its set over one wait on its queue; the poller leaves the set alone
// meanwhile.
class ThreadWatch : public QueueWatch {
public:
    explicit ThreadWatch(std::shared_ptr<ThreadSet> set) : m_set(std::move(set)) { }
    ~ThreadWatch() override
    {
        State& state = GetState();
        std::lock_guard<std::mutex> lock(state.lock);
        m_set->watched = false;
        if (m_set->listed)
            PollSet(state, *m_set, true);
    }
    int Descriptor() const override { return m_set->epoll.Get(); }
    void OnReady() override
    {
        State& state = GetState();
        std::lock_guard<std::mutex> lock(state.lock);
        // Drained even while stopping: a readable set left alone would end every sleep at once.
        if (m_set->listed)
            Drain(state, *m_set);
    }

private:
    std::shared_ptr<ThreadSet> m_set;
};

std::shared_ptr<QueueWatch> WatchOfCurrentThread()
{
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    auto found = state.sets.find(GetCurrentThreadId());
    if (state.stopping || found == state.sets.end() || found->second->watched)
        return nullptr;
    found->second->watched = true;
    PollSet(state, *found->second, false);
    return std::make_shared<ThreadWatch>(found->second);
}

void StopPoller()
{
    SocketTable::Instance().Stop();
}

// Starts the poller on first use; the lock is held.
bool EnsurePoller(State& state)
{
    if (state.epoll >= 0)
        return true;
    if (state.stopping)
        return false;
    state.epoll = epoll_create1(EPOLL_CLOEXEC);
    state.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state.epoll < 0 || state.wake < 0)
        return false;
    epoll_event event {};
    event.events = EPOLLIN;
    event.data.u64 = kWakeKey;
    epoll_ctl(state.epoll, EPOLL_CTL_ADD, state.wake, &event);
    state.poller = std::thread(PollerMain, &state);
    AddShutdownHook(StopPoller);
    vinq::base::SetQueueWatchSource(WatchOfCurrentThread);
    return true;
}

void ReleaseHeldBack(State& state, bool all)
{
    auto now = SteadyClock::now();
    while (!state.heldBack.empty()
        && (all || state.heldBack.size() > kMaxHeldBack || now - state.heldBack.front().second >= kReuseDelay)) {
        ::close(state.heldBack.front().first);
        state.heldBack.pop_front();
    }
}

} // namespace

SocketTable& SocketTable::Instance()
{
    static SocketTable table;
    return table;
}

void SocketTable::OnConnectStarted(SOCKET s)
{
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    Entry& entry = state.entries[static_cast<int>(s)];
    entry.connecting = true;
    entry.connected = false;
    entry.startTick = GetTickCount();
    if (entry.hasRegistration && !entry.reg.failed) {
        entry.reg.connectPending = true;
        Rearm(static_cast<int>(s), entry);
    }
}

bool SocketTable::OnConnectFailed(SOCKET s, int error)
{
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    auto found = state.entries.find(static_cast<int>(s));
    if (found == state.entries.end())
        return false;
    found->second.connected = false;
    Entry& entry = found->second;
    entry.connecting = false;
    if (!entry.hasRegistration)
        return false;
    // As on Windows, a registered socket learns the outcome from FD_CONNECT only.
    entry.reg.connectPending = false;
    entry.reg.failed = true;
    Unwatch(entry, found->first);
    if (entry.reg.events & FD_CONNECT)
        Post(entry.reg, found->first, FD_CONNECT, WsaErrorFromErrno(error));
    return true;
}

void SocketTable::OnConnected(SOCKET s)
{
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    MarkConnected(state.entries[static_cast<int>(s)]);
}

bool SocketTable::ConnectSeconds(SOCKET s, DWORD* seconds)
{
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    auto found = state.entries.find(static_cast<int>(s));
    if (found == state.entries.end())
        return false;
    const Entry& entry = found->second;
    // A connect finished outside our sight counts from when it was started.
    DWORD since;
    if (entry.connected)
        since = entry.connectTick;
    else if (entry.connecting)
        since = entry.startTick;
    else
        return false;
    *seconds = (GetTickCount() - since) / 1000;
    return true;
}

int SocketTable::AsyncSelect(SOCKET s, HWND hwnd, UINT msg, long events)
{
    int fd = static_cast<int>(s);
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        errno = ENOTSOCK;
        return SOCKET_ERROR;
    }
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    if (!EnsurePoller(state)) {
        errno = ENOBUFS;
        return SOCKET_ERROR;
    }
    Entry& entry = state.entries[fd];
    LeaveSet(state, fd, entry);
    entry.hasRegistration = events != 0;
    entry.reg = Registration {};
    if (!entry.hasRegistration)
        return 0;
    entry.set = SetFor(state, hwnd);
    if (!entry.set) {
        entry.hasRegistration = false;
        errno = ENOBUFS;
        return SOCKET_ERROR;
    }
    Registration& r = entry.reg;
    r.hwnd = hwnd;
    r.msg = msg;
    r.events = events;
    sockaddr_in peer {};
    socklen_t length = sizeof peer;
    int accepting = 0;
    socklen_t optionLength = sizeof accepting;
    ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &optionLength);
    if (accepting) {
        r.acceptArmed = true;
    } else if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0) {
        MarkConnected(entry);
        r.writeArmed = true;
    } else if (entry.connecting) {
        r.connectPending = true;
    }
    Rearm(fd, entry);
    return 0;
}

// Arms one notification again after the call that Windows re-enables it with; `ready` is
// what the call may have left to tell at once.
static void Reenable(SOCKET s, bool Registration::*armed, uint32_t ready)
{
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    auto found = state.entries.find(static_cast<int>(s));
    if (found == state.entries.end() || !found->second.hasRegistration || found->second.reg.*armed)
        return;
    found->second.reg.*armed = true;
    if (ready)
        HandleReady(found->first, found->second, ready);
    Rearm(found->first, found->second);
}

void SocketTable::OnReceiveCalled(SOCKET s)
{
    // Bytes (or a close) that the call left are told now, as Windows does, not by waking the
    // poller to find them.
    Reenable(s, &Registration::readArmed, EPOLLIN);
}

void SocketTable::OnSendBlocked(SOCKET s)
{
    Reenable(s, &Registration::writeArmed, 0);
}

void SocketTable::OnAcceptCalled(SOCKET s)
{
    Reenable(s, &Registration::acceptArmed, 0);
}

void SocketTable::Close(SOCKET s)
{
    int fd = static_cast<int>(s);
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    auto found = state.entries.find(fd);
    if (found != state.entries.end()) {
        LeaveSet(state, fd, found->second);
        state.entries.erase(found);
    }
    ReleaseHeldBack(state, false);
    if (state.placeholder < 0)
        state.placeholder = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // The socket is closed by the replacement; its number stays taken for a while.
    if (state.placeholder >= 0 && dup3(state.placeholder, fd, O_CLOEXEC) == fd)
        state.heldBack.emplace_back(fd, SteadyClock::now());
    else
        ::close(fd);
}

void SocketTable::Stop()
{
    State& state = GetState();
    std::thread poller;
    {
        std::lock_guard<std::mutex> lock(state.lock);
        if (state.stopping)
            return;
        state.stopping = true;
        if (state.wake >= 0) {
            uint64_t one = 1;
            ssize_t written = ::write(state.wake, &one, sizeof one);
            (void)written;
        }
        poller.swap(state.poller);
    }
    if (poller.joinable())
        poller.join();
    std::lock_guard<std::mutex> lock(state.lock);
    ReleaseHeldBack(state, true);
}

} // namespace vinq::winsock
