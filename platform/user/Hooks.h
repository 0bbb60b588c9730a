// The window layer's side of the thread hooks: CreateWindowEx tells them of each new window.
// Hooks live on their own thread; nothing here is locked.
#pragma once

#include "platform/user/WinUser.h"

namespace vinq::user {

// Runs the calling thread's WH_CBT hooks, newest first; 0 when there are none.
LRESULT RunCbtHooks(int code, WPARAM wParam, LPARAM lParam);
HHOOK AddCbtHook(HOOKPROC proc);
BOOL RemoveCbtHook(HHOOK hook);
// Calls the hooks installed before hook.
LRESULT CallNextCbtHook(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

} // namespace vinq::user
