// The process: its command line, starting other programs, and ending.
#pragma once

#include "platform/base/Handles.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#define STARTF_USESHOWWINDOW 0x00000001u

struct STARTUPINFO {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
typedef STARTUPINFO STARTUPINFOA;
typedef STARTUPINFO* LPSTARTUPINFO;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// Called first thing in main: the command line is what the starter passed as the one
// argument (argv[1]; several arguments are joined with blanks), without the program name.
void PlatformInitCommandLine(int argc, char** argv);
LPSTR GetCommandLine();
inline LPSTR GetCommandLineA() { return GetCommandLine(); }

// Starts the program applicationName (Windows form; when null, the command line's first
// token) directly, never through a shell, with commandLine as its one argument (none when it
// is empty), so the child's GetCommandLine is exactly commandLine. The show state of
// STARTF_USESHOWWINDOW reaches the child's GetStartupInfo. An environment block
// ("NAME=value\0...\0\0", see vinq::base::EnvironmentBlock) replaces the child's environment,
// as on Windows; without one the child inherits this process's. hProcess is signalled when the
// child ends; hThread is null.
BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
    LPCSTR currentDirectory, LPSTARTUPINFO startupInfo, LPPROCESS_INFORMATION processInformation);
inline BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
    LPCSTR currentDirectory, LPSTARTUPINFO startupInfo, LPPROCESS_INFORMATION processInformation)
{
    return CreateProcess(applicationName, commandLine, processAttributes, threadAttributes, inheritHandles,
        creationFlags, environment, currentDirectory, startupInfo, processInformation);
}
// STILL_ACTIVE while the child runs; 128 + the signal when a signal ended it.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Ends the child at once (SIGKILL; its exit code then reads 128 + 9, not the code asked for);
// FALSE with ERROR_ACCESS_DENIED when it has already ended.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// What the starter asked for in STARTF_USESHOWWINDOW (dwFlags 0 when nothing).
void GetStartupInfo(LPSTARTUPINFO startupInfo);
inline void GetStartupInfoA(LPSTARTUPINFO startupInfo) { GetStartupInfo(startupInfo); }

DWORD GetCurrentProcessId();
// The web page an "open" of a file names, in the user's browser: only an absolute http or https
// address (vinq::base::IsWebAddress) is opened, through xdg-open started without a shell with
// the address as its one argument. "Explorer.exe" with "/select,<path>" of an existing local
// file opens the folder that holds it the same way. Anything else is refused and traced
// (without the address). Above 32 when the program was started, else SE_ERR_ACCESSDENIED
// (refused) or SE_ERR_NOASSOC (nothing could be started).
HINSTANCE ShellExecute(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCmd);
inline HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
    INT showCmd)
{
    return ShellExecute(hwnd, operation, file, parameters, directory, showCmd);
}
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31
// Flushes the logs and ends the process at once with the code (no static destruction).
void ExitProcess(UINT exitCode);

namespace vinq::base {

// An environment block as CreateProcess takes it, made from this process's environment and
// changed variable by variable. Names compare exactly, as the host's do.
class EnvironmentBlock {
public:
    static EnvironmentBlock OfThisProcess();

    void Set(std::string_view name, std::string_view value);
    void Remove(std::string_view name);
    // The value, or nullptr when the block has no such variable.
    const char* Find(std::string_view name) const;
    // "NAME=value\0...\0\0", valid until the next change.
    LPVOID Data();

private:
    std::vector<std::string> m_variables;
    std::string m_block;
};

// An absolute http:// or https:// address (the scheme in any case) with a host, without
// control characters, blanks or quotes: what a browser may be handed as one argument.
bool IsWebAddress(std::string_view address);

// Tests see the program and arguments ShellExecute would start (argv[0] the program), and
// answer whether it started; an empty hook starts programs again.
using ShellLaunchHook = std::function<bool(const std::vector<std::string>& argv)>;
void SetShellLaunchHook(ShellLaunchHook hook);

} // namespace vinq::base
