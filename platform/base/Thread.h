// Threads. Every thread the system knows has a ThreadRecord from the moment it exists (the
// creator's CreateThread returns only after the creation hooks ran), so the message queue
// that the windowing layer attaches in its hook is there before anyone can post to the id.
// Thread ids are never reused during a run. Nothing kills a thread: a thread ends by
// returning; a join with a time-out gives up and leaves the thread to finish on its own.
// Any thread may call these; a record's slots belong to the module that fills them.
#pragma once

#include "platform/base/Sync.h"

#include <array>
#include <atomic>
#include <memory>

namespace vinq::base {

// What a module keeps per thread: the windowing layer its message queue; the slots from
// kThreadSlotFirstFree on are for modules still to come.
enum ThreadSlot { kThreadSlotMessageQueue = 0, kThreadSlotFirstFree = 1, kThreadSlotCount = 4 };

struct ThreadRecord {
    DWORD id { 0 };
    std::array<std::shared_ptr<void>, kThreadSlotCount> slots;
};

// The record of the calling thread; threads the platform did not create (the main thread,
// a library's) get one on first use.
ThreadRecord& CurrentThreadRecord();
// The record of a live thread, or null once it has ended (a post to it then fails).
std::shared_ptr<ThreadRecord> FindThreadRecord(DWORD id);
// Hooks run on every new record: at CreateThread in the creating thread, or on first use.
void AddThreadCreateHook(void (*hook)(ThreadRecord&));
// Hooks run on the thread itself when it ends, before its handle becomes signalled.
void AddThreadExitHook(void (*hook)(ThreadRecord&));

// Shut-down hooks stop the layer's own threads before static destruction. They run once,
// in reverse order of registration, from RunShutdownHooks() or at exit.
void AddShutdownHook(void (*hook)());
void RunShutdownHooks();

} // namespace vinq::base

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID parameter);
#define CREATE_SUSPENDED 0x00000004

HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
    DWORD flags, LPDWORD threadId);
uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* arg, unsigned flags,
    unsigned* threadId);
DWORD ResumeThread(HANDLE thread);
DWORD GetCurrentThreadId();
HANDLE GetCurrentThread();
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetThreadId(HANDLE thread);
BOOL SetThreadPriority(HANDLE thread, int priority);

#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_LOWEST (-2)
