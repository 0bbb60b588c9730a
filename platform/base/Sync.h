// Events, waits, critical sections and interlocked operations.
//
// Every waitable object keeps its state under one process-wide wait lock, with the list of
// the threads blocked on it: a signal wakes those only, each on its own condition variable,
// once the lock is released. A wait that also tests a condition of its own (a message queue,
// a thread held suspended) is listed for NotifyWaiters(), which whoever changes such a
// condition calls afterwards; a wait with a time-out is listed for the clock too. Time-outs
// run on the platform clock, so a manual clock wakes a waiter exactly when a test advances
// past its deadline. A wait on a message queue may also watch a descriptor (QueueWatch): its
// thread then sleeps in ppoll on that descriptor and a doorbell of its own instead of its
// condition variable. Any thread may call these.
#pragma once

#include "platform/base/Handles.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vinq::base {

// A thread's place in waits (defined with the waits).
struct Waiter;

// Wake-ups gathered under WaitLock() and handed out when this goes, after the lock's guard
// (declare it before the guard): a woken thread must not run straight into the lock its
// waker still holds.
class Wakeups {
public:
    Wakeups() = default;
    ~Wakeups();
    Wakeups(const Wakeups&) = delete;
    Wakeups& operator=(const Wakeups&) = delete;

    void Add(Waiter& waiter);

private:
    std::vector<std::shared_ptr<Waiter>> m_waiters;
};

// The threads blocked on one thing. Under WaitLock().
class WaitList {
public:
    void Add(Waiter* waiter) { m_waiters.push_back(waiter); }
    void Remove(Waiter* waiter);
    // Each listed thread will wake and look again at what it waits for.
    void WakeAll(Wakeups& wakeups);

private:
    std::vector<Waiter*> m_waiters;
};

// A kernel object a thread can wait for. IsSignaled and Acquire run under WaitLock().
class Waitable : public HandleObject {
public:
    virtual bool IsSignaled() const = 0;
    // Taking the object when a wait is satisfied by it (an auto-reset event resets).
    virtual void Acquire() { }
    // Whoever makes the object signalled wakes these, under WaitLock().
    WaitList& Waiters() { return m_waiters; }

private:
    WaitList m_waiters;
};

std::mutex& WaitLock();
// Wakes the waits that test a condition of their own; waits on objects alone sleep on.
void NotifyWaiters();
// Wakes those and every wait with a time-out: the platform clock changed.
void NotifyClockWaiters();
// Waits, holding lock (which must hold WaitLock()) between checks, until pred() is true or
// timeoutMs of platform time have passed; woken by NotifyWaiters(). INFINITE waits for ever.
// Returns pred()'s last value.
bool WaitForCondition(std::unique_lock<std::mutex>& lock, const std::function<bool()>& pred, DWORD timeoutMs);

// Something a thread waiting on its own message queue watches besides: a descriptor that turns
// readable when messages for the thread are due, so that the readiness wakes the thread that
// takes them instead of a go-between. Held for one wait, taken and dropped without WaitLock().
class QueueWatch {
public:
    virtual ~QueueWatch() = default;
    virtual int Descriptor() const = 0;
    // The descriptor is readable: post what is due. Runs on the waiting thread, unlocked.
    virtual void OnReady() = 0;
};
// The layer that owns such descriptors (the sockets' poller) names the calling thread's
// watch, or null.
using QueueWatchSource = std::shared_ptr<QueueWatch> (*)();
void SetQueueWatchSource(QueueWatchSource source);

// WaitForMultipleObjects with an extra condition evaluated under WaitLock() after the
// handles: WAIT_OBJECT_0 + count when it holds. The message queue builds
// MsgWaitForMultipleObjects and GetMessage on it, and such a wait takes the thread's
// QueueWatch.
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
