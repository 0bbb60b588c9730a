// Events, waits, critical sections and interlocked operations.
//
// Every waitable object keeps its state under one process-wide wait lock; a thread that
// changes what a waiter may be waiting for calls NotifyWaiters() afterwards. Time-outs run on
// the platform clock, so a manual clock wakes a waiter exactly when a test advances past its
// deadline. Any thread may call these.
#pragma once

#include "platform/base/Handles.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace vinq::base {

// A kernel object a thread can wait for. IsSignaled and Acquire run under WaitLock().
class Waitable : public HandleObject {
public:
    virtual bool IsSignaled() const = 0;
    // Taking the object when a wait is satisfied by it (an auto-reset event resets).
    virtual void Acquire() { }
};

std::mutex& WaitLock();
void NotifyWaiters();
// Waits, holding lock (which must hold WaitLock()) between checks, until pred() is true or
// timeoutMs of platform time have passed. INFINITE waits for ever. Returns pred()'s last value.
bool WaitForCondition(std::unique_lock<std::mutex>& lock, const std::function<bool()>& pred, DWORD timeoutMs);
// WaitForMultipleObjects with an extra condition evaluated under WaitLock() after the
// handles: WAIT_OBJECT_0 + count when it holds. The message queue builds
// MsgWaitForMultipleObjects and GetMessage on it.
DWORD WaitForObjectsOr(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs,
    const std::function<bool()>& extra);

} // namespace vinq::base

// The number of threads blocked in a wait right now: tests on the manual clock advance it only
// once the waiter they drive is blocked.
int PlatformWaitingThreads();

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
BOOL PulseEvent(HANDLE event);
DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs);

// Recursive on the owning thread, like Windows'.
struct CRITICAL_SECTION {
    void* impl { nullptr };
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

namespace vinq::base {

// RAII holder of a critical section.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CRITICAL_SECTION& section) : m_section(section) { EnterCriticalSection(&m_section); }
    ~CriticalSectionLock() { LeaveCriticalSection(&m_section); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CRITICAL_SECTION& m_section;
};

} // namespace vinq::base

LONG InterlockedIncrement(volatile LONG* value);
LONG InterlockedDecrement(volatile LONG* value);
LONG InterlockedExchange(volatile LONG* target, LONG value);
LONG InterlockedExchangeAdd(volatile LONG* target, LONG value);
LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand);
