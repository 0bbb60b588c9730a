/*
 * Builds Windows-style threads on detached std::thread objects and keeps a ThreadRecord for each
 * thread that uses the platform. CreateThread makes the record, runs the create hooks, publishes a
 * ThreadObject in the HandleTable and then starts the thread; the new thread waits while
 * suspended, runs the start routine, ends its record and finally marks the object as ended. A
 * thread from elsewhere gets its record in CurrentThreadRecord and loses it through a thread_local
 * guard. Registry has its own lock for records and hooks, while the state of a ThreadObject is
 * guarded by WaitLock.
 */
#include "platform/base/Thread.h"

#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

using vinq::base::CurrentThreadRecord;
using vinq::base::HandleTable;
using vinq::base::NotifyWaiters;
using vinq::base::RunShutdownHooks;
using vinq::base::ThreadRecord;
using vinq::base::WaitForCondition;
using vinq::base::WaitLock;
using vinq::base::Waitable;

namespace {

struct Registry {
    std::mutex lock;
    // Ids of threads whose record has not ended; EndRecord removes the entry, though a
    // ThreadObject or t_record may keep the record itself alive longer.
    std::unordered_map<DWORD, std::shared_ptr<ThreadRecord>> live;
    std::vector<void (*)(ThreadRecord&)> createHooks;
    std::vector<void (*)(ThreadRecord&)> exitHooks;
    std::vector<void (*)()> shutdownHooks;
    bool shutdownDone { false };
    bool atexitRegistered { false };
    DWORD nextId { 0x100 };
};

Registry& TheRegistry()
{
    // Allocated once and never deleted, so threads and exit handlers that run during static
    // destruction still find a valid registry.
    static Registry* registry = new Registry;
    return *registry;
}

// The waitable side of a thread. The handle table and the running thread share it, so the thread
// can still store its result after the handle was closed.
class ThreadObject : public Waitable {
public:
    explicit ThreadObject(std::shared_ptr<ThreadRecord> record) : m_record(std::move(record)) { }
    bool IsSignaled() const override { return m_ended; }
    DWORD Id() const { return m_record ? m_record->id : 0; }

    std::shared_ptr<ThreadRecord> m_record;
    bool m_ended { false };           // under WaitLock
    DWORD m_exitCode { STILL_ACTIVE }; // under WaitLock
    bool m_suspended { false };       // under WaitLock
};

std::shared_ptr<ThreadRecord> NewRecord()
{
    auto record = std::make_shared<ThreadRecord>();
    std::vector<void (*)(ThreadRecord&)> hooks;
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> guard(r.lock);
        record->id = r.nextId++;
        r.live.emplace(record->id, record);
        // The hooks are copied and run after the lock is released, because a hook that calls
        // FindThreadRecord or adds another hook would otherwise lock the same mutex twice. A hook
        // added after this copy does not see this record.
        hooks = r.createHooks;
    }
    for (auto hook : hooks)
        hook(*record);
    return record;
}

void EndRecord(ThreadRecord& record)
{
    std::vector<void (*)(ThreadRecord&)> hooks;
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> guard(r.lock);
        // The id goes first, so by the time the exit hooks run FindThreadRecord no longer returns
        // this record, while the slots are still there for the hooks to clean up.
        r.live.erase(record.id);
        hooks = r.exitHooks;
    }
    for (auto hook : hooks)
        hook(record);
}

// Set by CreateThread's thread body before the start routine runs, or by CurrentThreadRecord on
// first use.
thread_local std::shared_ptr<ThreadRecord> t_record;

// Ends the record of a thread the platform did not create when that thread exits.
struct ForeignThreadGuard {
    ~ForeignThreadGuard()
    {
        if (t_record)
            EndRecord(*t_record);
    }
};

void RunShutdownHooksAtExit() { RunShutdownHooks(); }

} // namespace

vinq::base::ThreadRecord& vinq::base::CurrentThreadRecord()
{
    if (!t_record) {
        t_record = NewRecord();
        // Constructed only on this path, so a CreateThread thread with its record set does not end
        // it twice. It is built after t_record and thus destroyed before it, which leaves the
        // record valid in the guard's destructor.
        static thread_local ForeignThreadGuard guard;
        (void)guard;
    }
    return *t_record;
}

std::shared_ptr<vinq::base::ThreadRecord> vinq::base::FindThreadRecord(DWORD id)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.live.find(id);
    return it == r.live.end() ? nullptr : it->second;
}

void vinq::base::AddThreadCreateHook(void (*hook)(ThreadRecord&))
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.createHooks.push_back(hook);
}

void vinq::base::AddThreadExitHook(void (*hook)(ThreadRecord&))
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.exitHooks.push_back(hook);
}

void vinq::base::AddShutdownHook(void (*hook)())
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.shutdownHooks.push_back(hook);
    // One exit handler is enough, as it runs the whole list; registering it again would add
    // nothing.
    if (!r.atexitRegistered) {
        r.atexitRegistered = true;
        std::atexit(RunShutdownHooksAtExit);
    }
}

void vinq::base::RunShutdownHooks()
{
    std::vector<void (*)()> hooks;
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> guard(r.lock);
        if (r.shutdownDone)
            return;
        // Set under the lock before any hook runs, so a second caller, or the exit handler after
        // an explicit call, returns at once. A hook added from now on is not run.
        r.shutdownDone = true;
        hooks = r.shutdownHooks;
    }
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
        (*it)();
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
    LPDWORD threadId)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto record = NewRecord();
    auto object = std::make_shared<ThreadObject>(record);
    // Has to be set before the thread starts, or the thread could pass its suspension check and
    // run.
    object->m_suspended = (flags & CREATE_SUSPENDED) != 0;
    uint32_t id = HandleTable::Add(object);
    // Written before the thread starts, so the start routine can already read it.
    if (threadId)
        *threadId = record->id;
    try {
        std::thread([object, record, start, parameter] {
            t_record = record;
            {
                std::unique_lock<std::mutex> lock(WaitLock());
                // A suspended thread already exists but waits here until ResumeThread clears the
                // flag.
                WaitForCondition(lock, [&] { return !object->m_suspended; }, INFINITE);
            }
            DWORD code = start(parameter);
            // Ends the record before the object is signalled: whoever waits on the handle and then
            // looks up the id gets null.
            EndRecord(*record);
            {
                // Declared before the guard, so it is destroyed after the guard has released
                // WaitLock.
                vinq::base::Wakeups wakeups;
                std::lock_guard<std::mutex> guard(WaitLock());
                // Code and flag change under one lock, so a waiter that sees the thread ended also
                // reads its final exit code.
                object->m_exitCode = code;
                object->m_ended = true;
                object->Waiters().WakeAll(wakeups);
            }
            t_record.reset();
        }).detach();
    } catch (...) {
        // Undoes the steps above in case the thread could not be started: the exit hooks run to
        // match the create hooks, and the handle is taken out of the table.
        EndRecord(*record);
        HandleTable::Remove(id);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return IdToHandle(id);
}

uintptr_t _beginthreadex(void*, unsigned, unsigned (*start)(void*), void* arg, unsigned flags, unsigned* threadId)
{
    struct Start {
        unsigned (*start)(void*);
        void* arg;
    };
    // Carries both values through the single LPVOID. The new thread copies and deletes it before
    // calling start; if CreateThread fails the lambda never ran, so it is deleted here.
    auto* s = new Start { start, arg };
    DWORD id = 0;
    HANDLE h = CreateThread(nullptr, 0,
        [](LPVOID p) -> DWORD {
            Start copy = *static_cast<Start*>(p);
            delete static_cast<Start*>(p);
            return copy.start(copy.arg);
        },
        s, flags, &id);
    if (!h) {
        delete s;
        return 0;
    }
    if (threadId)
        *threadId = id;
    return reinterpret_cast<uintptr_t>(h);
}

DWORD ResumeThread(HANDLE thread)
{
    auto object = HandleTable::FindAs<ThreadObject>(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    DWORD previous;
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        // Suspension is a flag, not a count: one call releases the thread and returns 1, a further
        // call returns 0.
        previous = object->m_suspended ? 1 : 0;
        object->m_suspended = false;
    }
    NotifyWaiters();
    return previous;
}

DWORD GetCurrentThreadId() { return CurrentThreadRecord().id; }

// The pseudo-handle of the calling thread.
HANDLE GetCurrentThread() { return IdToHandle(0xFFFFFFFEu); }

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    auto object = HandleTable::FindAs<ThreadObject>(thread);
    if (!object || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Until the thread has ended this gives STILL_ACTIVE (259), so a routine that itself returns
    // 259 looks as if it were still running.
    std::lock_guard<std::mutex> guard(WaitLock());
    *exitCode = object->m_exitCode;
    return TRUE;
}

DWORD GetThreadId(HANDLE thread)
{
    auto object = HandleTable::FindAs<ThreadObject>(thread);
    // Still answers after the thread has ended, since the object keeps the record.
    return object ? object->Id() : 0;
}

BOOL SetThreadPriority(HANDLE, int) { return TRUE; }
