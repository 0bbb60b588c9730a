#include "platform/base/Sync.h"

#include "platform/base/Clock.h"
#include "platform/base/Transfer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

using vinq::base::HandleTable;
using vinq::base::NotifyWaiters;
using vinq::base::QueueWatch;
using vinq::base::QueueWatchSource;
using vinq::base::UniqueFd;
using vinq::base::WaitForCondition;
using vinq::base::WaitForObjectsOr;
using vinq::base::WaitList;
using vinq::base::WaitLock;
using vinq::base::Waitable;
using vinq::base::Waiter;
using vinq::base::Wakeups;

namespace {

// What wakes a thread sleeping in ppoll: an eventfd of the thread's own, kept while a waker
// may still ring it.
class Doorbell {
public:
    Doorbell() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) { }
    int Descriptor() const { return m_fd.Get(); }
    void Ring() const
    {
        const uint64_t one = 1;
        ssize_t written = ::write(m_fd.Get(), &one, sizeof one);
        (void)written;
    }
    void Clear() const
    {
        uint64_t count;
        ssize_t got = ::read(m_fd.Get(), &count, sizeof count);
        (void)got;
    }

private:
    UniqueFd m_fd;
};

// The calling thread's doorbell, or null when none could be made.
std::shared_ptr<Doorbell> ThreadDoorbell()
{
    thread_local std::shared_ptr<Doorbell> doorbell = std::make_shared<Doorbell>();
    return doorbell->Descriptor() >= 0 ? doorbell : nullptr;
}

} // namespace

// One blocked thread: it sleeps on its own condition variable, or on its doorbell while it
// watches a descriptor, until a list it is on wakes it. Shared, so a waker may still notify it
// after the lock is gone, when the wait may be over.
struct vinq::base::Waiter : std::enable_shared_from_this<Waiter> {
    std::condition_variable cv;
    std::shared_ptr<Doorbell> doorbell;
    std::thread::id thread { std::this_thread::get_id() };
    bool woken { false }; // under WaitLock
};

namespace {

std::atomic<QueueWatchSource> g_queueWatchSource { nullptr };

// The waits with a condition of their own, and the waits with a time-out; both outlive every
// waiter.
WaitList& ConditionWaiters()
{
    static WaitList* list = new WaitList;
    return *list;
}

WaitList& TimedWaiters()
{
    static WaitList* list = new WaitList;
    return *list;
}

class EventObject : public Waitable {
public:
    EventObject(bool manual, bool state) : m_manual(manual), m_state(state) { }
    bool IsSignaled() const override { return m_state; }
    void Acquire() override
    {
        if (!m_manual)
            m_state = false;
    }
    void Set(bool state) { m_state = state; }
    bool Manual() const { return m_manual; }

private:
    bool m_manual;
    bool m_state;
};

std::shared_ptr<EventObject> FindEvent(HANDLE event)
{
    auto object = HandleTable::FindAs<EventObject>(event);
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

} // namespace

std::mutex& vinq::base::WaitLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

void WaitList::Remove(Waiter* waiter)
{
    auto found = std::find(m_waiters.begin(), m_waiters.end(), waiter);
    if (found != m_waiters.end())
        m_waiters.erase(found);
}

void WaitList::WakeAll(Wakeups& wakeups)
{
    for (Waiter* waiter : m_waiters) {
        waiter->woken = true;
        wakeups.Add(*waiter);
    }
}

void Wakeups::Add(Waiter& waiter)
{
    m_waiters.push_back(waiter.shared_from_this());
}

Wakeups::~Wakeups()
{
    for (const auto& waiter : m_waiters) {
        // A thread that wakes its own wait is not asleep in it.
        if (!waiter->doorbell)
            waiter->cv.notify_one();
        else if (waiter->thread != std::this_thread::get_id())
            waiter->doorbell->Ring();
    }
}

void vinq::base::SetQueueWatchSource(QueueWatchSource source)
{
    g_queueWatchSource = source;
}

void vinq::base::NotifyWaiters()
{
    Wakeups wakeups;
    std::lock_guard<std::mutex> guard(WaitLock());
    ConditionWaiters().WakeAll(wakeups);
}

void vinq::base::NotifyClockWaiters()
{
    Wakeups wakeups;
    std::lock_guard<std::mutex> guard(WaitLock());
    ConditionWaiters().WakeAll(wakeups);
    TimedWaiters().WakeAll(wakeups);
}

namespace {

int g_waitingThreads = 0; // under WaitLock

struct WaitingThread {
    WaitingThread() { ++g_waitingThreads; }
    ~WaitingThread() { --g_waitingThreads; }
};

// The lists one wait is on: one per object, the conditions' and the clock's. On the stack:
// a wait allocates nothing.
struct WaitLists {
    void Add(WaitList& list) { lists[count++] = &list; }

    std::array<WaitList*, MAXIMUM_WAIT_OBJECTS + 2> lists {};
    size_t count { 0 };
};

// A waiter on its lists for as long as it waits. Under WaitLock.
class Listed {
public:
    Listed(Waiter& waiter, const WaitLists& lists) : m_waiter(waiter), m_lists(lists)
    {
        for (size_t i = 0; i < m_lists.count; ++i)
            m_lists.lists[i]->Add(&m_waiter);
    }
    ~Listed()
    {
        for (size_t i = 0; i < m_lists.count; ++i)
            m_lists.lists[i]->Remove(&m_waiter);
    }
    Listed(const Listed&) = delete;
    Listed& operator=(const Listed&) = delete;

private:
    Waiter& m_waiter;
    const WaitLists& m_lists;
};

// Sleeps until the waiter is woken or `real` seconds have passed (below 0: no limit). A watch
// also ends the sleep when its descriptor turns readable, after it has posted what is due.
void SleepWaiter(std::unique_lock<std::mutex>& lock, Waiter& waiter, QueueWatch* watch, double real)
{
    auto woken = [&] { return waiter.woken; };
    if (!waiter.doorbell) {
        if (real < 0)
            waiter.cv.wait(lock, woken);
        else
            waiter.cv.wait_for(lock, std::chrono::duration<double>(real), woken);
        return;
    }
    if (waiter.woken)
        return;
    timespec limit {};
    if (real >= 0) {
        double whole = std::floor(real);
        limit.tv_sec = static_cast<time_t>(whole);
        limit.tv_nsec = static_cast<long>((real - whole) * 1e9);
    }
    pollfd fds[2] = { { waiter.doorbell->Descriptor(), POLLIN, 0 }, { watch->Descriptor(), POLLIN, 0 } };
    lock.unlock();
    // A ring before the sleep stays in the doorbell, so no wake is lost while unlocked.
    if (::ppoll(fds, 2, real < 0 ? nullptr : &limit, nullptr) > 0) {
        if (fds[0].revents)
            waiter.doorbell->Clear();
        if (fds[1].revents)
            watch->OnReady();
    }
    lock.lock();
}

// The one wait under all others: on the given lists, and on the clock's when it has a
// time-out, until pred() holds or the time-out has passed.
bool WaitListed(std::unique_lock<std::mutex>& lock, const std::function<bool()>& pred, DWORD timeoutMs,
    WaitLists& lists, QueueWatch* watch)
{
    if (pred())
        return true;
    if (timeoutMs == 0)
        return false;
    WaitingThread waiting;
    const bool infinite = timeoutMs == INFINITE;
    const uint64_t deadline = infinite ? 0 : PlatformClock::NowMs() + timeoutMs;
    if (!infinite)
        lists.Add(TimedWaiters());
    const std::shared_ptr<Waiter> shared = std::make_shared<Waiter>();
    Waiter& waiter = *shared;
    if (watch)
        waiter.doorbell = ThreadDoorbell();
    Listed listed(waiter, lists);
    for (;;) {
        if (infinite) {
            SleepWaiter(lock, waiter, watch, -1);
        } else {
            uint64_t now = PlatformClock::NowMs();
            if (now >= deadline)
                return pred();
            // A manual clock has no real time-out (below 0): its Advance wakes the wait.
            SleepWaiter(lock, waiter, watch, PlatformClock::RealSecondsFor(deadline - now));
        }
        waiter.woken = false;
        if (pred())
            return true;
    }
}

} // namespace

int PlatformWaitingThreads()
{
    std::lock_guard<std::mutex> guard(WaitLock());
    return g_waitingThreads;
}

bool vinq::base::WaitForCondition(std::unique_lock<std::mutex>& lock, const std::function<bool()>& pred, DWORD timeoutMs)
{
    WaitLists lists;
    lists.Add(ConditionWaiters());
    return WaitListed(lock, pred, timeoutMs, lists, nullptr);
}

DWORD vinq::base::WaitForObjectsOr(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs,
    const std::function<bool()>& extra)
{
    if (count > MAXIMUM_WAIT_OBJECTS || (count && !handles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::array<std::shared_ptr<Waitable>, MAXIMUM_WAIT_OBJECTS> objects;
    // Woken by a signal of any of the objects, and by NotifyWaiters() when the extra
    // condition may have changed.
    WaitLists lists;
    for (DWORD i = 0; i < count; ++i) {
        objects[i] = HandleTable::FindAs<Waitable>(handles[i]);
        if (!objects[i]) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        lists.Add(objects[i]->Waiters());
    }
    if (extra)
        lists.Add(ConditionWaiters());
    DWORD result = WAIT_TIMEOUT;
    auto ready = [&]() -> bool {
        if (waitAll && count) {
            bool all = true;
            for (DWORD i = 0; i < count; ++i)
                all = all && objects[i]->IsSignaled();
            if (all) {
                for (DWORD i = 0; i < count; ++i)
                    objects[i]->Acquire();
                result = WAIT_OBJECT_0;
                return true;
            }
        } else {
            // The lowest signalled index wins, so a stop event placed first beats a reply.
            for (DWORD i = 0; i < count; ++i) {
                if (objects[i]->IsSignaled()) {
                    objects[i]->Acquire();
                    result = WAIT_OBJECT_0 + i;
                    return true;
                }
            }
        }
        if (extra && extra()) {
            result = WAIT_OBJECT_0 + count;
            return true;
        }
        return false;
    };
    // Taken and dropped outside WaitLock: the watch's owner posts under locks of its own. Only
    // a thread with a doorbell can sleep on it.
    QueueWatchSource source = g_queueWatchSource;
    std::shared_ptr<QueueWatch> watch = extra && timeoutMs != 0 && source ? source() : nullptr;
    if (watch && !ThreadDoorbell())
        watch.reset();
    std::unique_lock<std::mutex> lock(WaitLock());
    if (!WaitListed(lock, ready, timeoutMs, lists, watch.get()))
        return WAIT_TIMEOUT;
    return result;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs)
{
    if (count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return WaitForObjectsOr(count, handles, waitAll, timeoutMs, nullptr);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs) { return WaitForMultipleObjects(1, &handle, FALSE, timeoutMs); }

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR)
{
    return IdToHandle(HandleTable::Add(std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE)));
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    return CreateEvent(attributes, manualReset, initialState, name);
}

BOOL SetEvent(HANDLE event)
{
    auto object = FindEvent(event);
    if (!object)
        return FALSE;
    Wakeups wakeups;
    std::lock_guard<std::mutex> guard(WaitLock());
    object->Set(true);
    object->Waiters().WakeAll(wakeups);
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    auto object = FindEvent(event);
    if (!object)
        return FALSE;
    std::lock_guard<std::mutex> guard(WaitLock());
    object->Set(false);
    return TRUE;
}

BOOL PulseEvent(HANDLE event)
{
    if (!SetEvent(event))
        return FALSE;
    return ResetEvent(event);
}

static std::recursive_mutex* SectionMutex(LPCRITICAL_SECTION section)
{
    if (!section->impl) {
        static std::mutex initLock;
        std::lock_guard<std::mutex> guard(initLock);
        if (!section->impl)
            section->impl = new std::recursive_mutex;
    }
    return static_cast<std::recursive_mutex*>(section->impl);
}

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    if (section)
        section->impl = new std::recursive_mutex;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD)
{
    InitializeCriticalSection(section);
    return TRUE;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    if (!section || !section->impl)
        return;
    delete static_cast<std::recursive_mutex*>(section->impl);
    section->impl = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { SectionMutex(section)->lock(); }
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) { return SectionMutex(section)->try_lock() ? TRUE : FALSE; }
void LeaveCriticalSection(LPCRITICAL_SECTION section) { SectionMutex(section)->unlock(); }

LONG InterlockedIncrement(volatile LONG* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedDecrement(volatile LONG* value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedExchange(volatile LONG* target, LONG value) { return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST); }
LONG InterlockedExchangeAdd(volatile LONG* target, LONG value) { return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST); }
LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand)
{
    LONG expected = comparand;
    __atomic_compare_exchange_n(target, &expected, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return expected;
}
