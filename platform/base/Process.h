// The process: its command line, starting other programs, and ending.
#pragma once

#include "platform/base/Handles.h"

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
// is empty), so the child's GetCommandLine is exactly commandLine. The show state of STARTF_USESHOWWINDOW reaches the child's
// GetStartupInfo. Environment blocks are not supported. hProcess is signalled when the child
// ends; hThread is null.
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
// What the starter asked for in STARTF_USESHOWWINDOW (dwFlags 0 when nothing).
void GetStartupInfo(LPSTARTUPINFO startupInfo);
inline void GetStartupInfoA(LPSTARTUPINFO startupInfo) { GetStartupInfo(startupInfo); }

DWORD GetCurrentProcessId();
// Flushes the logs and ends the process at once with the code (no static destruction).
void ExitProcess(UINT exitCode);
