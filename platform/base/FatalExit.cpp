/*
 * Funnels process termination through PlatformExit: flush hooks run, stdio buffers are flushed,
 * then the installed exit handler is called, or _exit when there is none. PlatformFatalExit raises
 * the dying flag and traces the reason before taking that path. One mutex guards both the hook
 * list and the handler, while the flag is a separate atomic.
 */
#include "platform/base/FatalExit.h"

#include "platform/base/Trace.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> g_dying { false };

std::mutex& HookMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<PlatformFlushHook>& FlushHooks()
{
    static std::vector<PlatformFlushHook> hooks;
    return hooks;
}

std::shared_ptr<const PlatformExitHandler>& ExitHandler()
{
    static std::shared_ptr<const PlatformExitHandler> handler;
    return handler;
}

}

bool PlatformIsDying() { return g_dying.load(); }

void PlatformMarkDying() { g_dying.store(true); }

void PlatformAddFlushHook(PlatformFlushHook hook)
{
    std::lock_guard<std::mutex> lock(HookMutex());
    FlushHooks().push_back(hook);
}

void PlatformRunFlushHooks()
{
    // The list is copied so that hooks run without the mutex; a hook that registers another would
    // otherwise deadlock.
    std::vector<PlatformFlushHook> hooks;
    {
        std::lock_guard<std::mutex> lock(HookMutex());
        hooks = FlushHooks();
    }
    for (PlatformFlushHook hook : hooks)
        hook();
    std::fflush(nullptr);
}

PlatformExitHandler SetPlatformExitHandler(PlatformExitHandler handler)
{
    std::shared_ptr<const PlatformExitHandler> next;
    if (handler)
        next = std::make_shared<const PlatformExitHandler>(std::move(handler));
    std::lock_guard<std::mutex> lock(HookMutex());
    std::shared_ptr<const PlatformExitHandler> previous = std::move(ExitHandler());
    ExitHandler() = std::move(next);
    return previous ? *previous : PlatformExitHandler();
}

void PlatformExit(int exitCode)
{
    PlatformRunFlushHooks();
    // Holding a shared_ptr keeps the handler alive through its call even if it is replaced
    // meanwhile.
    std::shared_ptr<const PlatformExitHandler> handler;
    {
        std::lock_guard<std::mutex> lock(HookMutex());
        handler = ExitHandler();
    }
    if (handler) {
        (*handler)(exitCode);
        return;
    }
    // _exit skips stdio flushing and atexit handlers, so the flushes must come first.
    _exit(exitCode);
}

void PlatformFatalExit(const char* reason, int exitCode)
{
    PlatformMarkDying();
    PlatformTrace("fatal: %s", reason ? reason : "");
    PlatformExit(exitCode == 0 ? 1 : exitCode);
}

void PlatformResetDying() { g_dying.store(false); }
