#include "platform/base/Sync.h"

#include "platform/base/Clock.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <vector>

using vinq::base::HandleTable;
using vinq::base::NotifyWaiters;
using vinq::base::WaitForCondition;
using vinq::base::WaitForObjectsOr;
using vinq::base::WaitList;
using vinq::base::WaitLock;
using vinq::base::Waitable;
using vinq::base::Waiter;
using vinq::base::Wakeups;

// One blocked thread: it sleeps on its own condition variable until a list it is on wakes it.
// Shared, so a waker may still notify it after the lock is gone, when the wait may be over.
struct vinq::base::Waiter : std::enable_shared_from_this<Waiter> {
    std::condition_variable cv;
    bool woken { false }; // under WaitLock
};

namespace {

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
    for (const auto& waiter : m_waiters)
        waiter->cv.notify_one();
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

// The one wait under all others: on the given lists, and on the clock's when it has a
// time-out, until pred() holds or the time-out has passed.
bool WaitListed(std::unique_lock<std::mutex>& lock, const std::function<bool()>& pred, DWORD timeoutMs,
    WaitLists& lists)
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
    Listed listed(waiter, lists);
    auto woken = [&] { return waiter.woken; };
    for (;;) {
        if (infinite) {
            waiter.cv.wait(lock, woken);
        } else {
            uint64_t now = PlatformClock::NowMs();
            if (now >= deadline)
                return pred();
            // A manual clock has no real time-out: its Advance wakes the wait.
            double real = PlatformClock::RealSecondsFor(deadline - now);
            if (real < 0)
                waiter.cv.wait(lock, woken);
            else
                waiter.cv.wait_for(lock, std::chrono::duration<double>(real), woken);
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
    return WaitListed(lock, pred, timeoutMs, lists);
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
    std::unique_lock<std::mutex> lock(WaitLock());
    if (!WaitListed(lock, ready, timeoutMs, lists))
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
