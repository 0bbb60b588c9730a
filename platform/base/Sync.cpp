#include "platform/base/Sync.h"

#include "platform/base/Clock.h"

#include <chrono>
#include <vector>

using vinq::base::HandleTable;
using vinq::base::NotifyWaiters;
using vinq::base::WaitForCondition;
using vinq::base::WaitForObjectsOr;
using vinq::base::WaitLock;
using vinq::base::Waitable;

namespace {

std::condition_variable& WaitCv()
{
    static std::condition_variable* cv = new std::condition_variable; // outlives every waiter
    return *cv;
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

void vinq::base::NotifyWaiters()
{
    {
        std::lock_guard<std::mutex> guard(WaitLock());
    }
    WaitCv().notify_all();
}

namespace {
int g_waitingThreads = 0; // under WaitLock

struct WaitingThread {
    WaitingThread() { ++g_waitingThreads; }
    ~WaitingThread() { --g_waitingThreads; }
};
} // namespace

int PlatformWaitingThreads()
{
    std::lock_guard<std::mutex> guard(WaitLock());
    return g_waitingThreads;
}

bool vinq::base::WaitForCondition(std::unique_lock<std::mutex>& lock, const std::function<bool()>& pred, DWORD timeoutMs)
{
    if (pred())
        return true;
    if (timeoutMs == 0)
        return false;
    WaitingThread waiting;
    const bool infinite = timeoutMs == INFINITE;
    const uint64_t deadline = infinite ? 0 : PlatformClock::NowMs() + timeoutMs;
    for (;;) {
        if (infinite) {
            WaitCv().wait(lock);
        } else {
            uint64_t now = PlatformClock::NowMs();
            if (now >= deadline)
                return pred();
            double real = PlatformClock::RealSecondsFor(deadline - now);
            if (real < 0)
                WaitCv().wait(lock);
            else
                WaitCv().wait_for(lock, std::chrono::duration<double>(real));
        }
        if (pred())
            return true;
    }
}

DWORD vinq::base::WaitForObjectsOr(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs,
    const std::function<bool()>& extra)
{
    if (count > MAXIMUM_WAIT_OBJECTS || (count && !handles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<Waitable>> objects;
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        auto object = HandleTable::FindAs<Waitable>(handles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }
    DWORD result = WAIT_TIMEOUT;
    auto ready = [&]() -> bool {
        if (waitAll && count) {
            bool all = true;
            for (auto& object : objects)
                all = all && object->IsSignaled();
            if (all) {
                for (auto& object : objects)
                    object->Acquire();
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
    if (!WaitForCondition(lock, ready, timeoutMs))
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
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        object->Set(true);
    }
    WaitCv().notify_all();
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
