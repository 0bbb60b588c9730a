// The way out when the program cannot go on: a process-wide "dying" flag that engine timers
// and workers check, the logs flushed, and a non-zero exit code without static destruction.
// Tests replace the exit handler (or use EXPECT_EXIT with the default one).
#pragma once

#include <functional>

using PlatformFlushHook = void (*)();
using PlatformExitHandler = std::function<void(int exitCode)>;

bool PlatformIsDying();
// Raises the flag ahead of the exit, so engine timers stop while the fatal message box is up.
void PlatformMarkDying();
// Logs register their flush here; hooks run in registration order on every exit path.
void PlatformAddFlushHook(PlatformFlushHook hook);
void PlatformRunFlushHooks();
// The handler that ends the process (default: _exit). Returns the one it replaces.
PlatformExitHandler SetPlatformExitHandler(PlatformExitHandler handler);
// Sets the dying flag, traces the reason, flushes and exits with exitCode (0 becomes 1).
// Returns only when a test's handler returns.
void PlatformFatalExit(const char* reason, int exitCode = 1);
// Ends the process through the exit handler with the code as given, after the flushes.
void PlatformExit(int exitCode);
// Clears the dying flag again (tests that replaced the handler).
void PlatformResetDying();
