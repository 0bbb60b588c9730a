/*
 * Keeps a separate list of CBT hooks for each thread and runs it as a chain. RunCbtHooks calls
 * just the newest hook; the older ones run when a hook passes the call on through CallNextHookEx,
 * which finds that hook's place and calls the one before it. The Windows API functions at the end
 * check their arguments where needed and forward to the list.
 */
#include "platform/user/Hooks.h"

#include "platform/base/Thread.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace vinq::user {

namespace {

struct ThreadHook {
    HHOOK id;
    HOOKPROC proc;
};

// Newest last; CallNextHookEx walks towards the front.
thread_local std::vector<ThreadHook> t_cbtHooks;

// The hooks below position count, newest first.
LRESULT CallBelow(size_t count, int code, WPARAM wParam, LPARAM lParam)
{
    return count == 0 ? 0 : t_cbtHooks[count - 1].proc(code, wParam, lParam);
}

std::vector<ThreadHook>::iterator FindHook(HHOOK hook)
{
    return std::find_if(t_cbtHooks.begin(), t_cbtHooks.end(), [hook](const ThreadHook& h) { return h.id == hook; });
}

} // namespace

LRESULT RunCbtHooks(int code, WPARAM wParam, LPARAM lParam) { return CallBelow(t_cbtHooks.size(), code, wParam, lParam); }

HHOOK AddCbtHook(HOOKPROC proc)
{
    // Ids only tell the hooks apart; they never reach another thread.
    static std::atomic<uint32_t> lastId { 0 };
    // Counting up first makes the first id 1, so 0 is not handed out at the start.
    HHOOK id = IdToHandle<HHOOK>(++lastId);
    t_cbtHooks.push_back(ThreadHook { id, proc });
    return id;
}

BOOL RemoveCbtHook(HHOOK hook)
{
    auto it = FindHook(hook);
    if (it == t_cbtHooks.end())
        return FALSE;
    t_cbtHooks.erase(it);
    return TRUE;
}

LRESULT CallNextCbtHook(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    auto it = FindHook(hook);
    // A hook at position 2 calls the one at position 1. A hook no longer in the list ends the
    // chain with 0.
    return CallBelow(it == t_cbtHooks.end() ? 0 : static_cast<size_t>(it - t_cbtHooks.begin()), code, wParam, lParam);
}

} // namespace vinq::user

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId)
{
    // A thread id of 0, which asks for a hook on every thread, fails this test too.
    if (idHook != WH_CBT || !proc || threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return vinq::user::AddCbtHook(proc);
}

BOOL UnhookWindowsHookEx(HHOOK hook) { return vinq::user::RemoveCbtHook(hook); }

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    return vinq::user::CallNextCbtHook(hook, code, wParam, lParam);
}
