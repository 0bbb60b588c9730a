/*
 * Starts host programs for the Windows process calls and tracks how they end. CreateProcess builds
 * the arguments and the environment, spawns the child and puts a ProcessObject behind a handle; a
 * detached thread per child records the end there and wakes the waiters. That state is guarded by
 * WaitLock, which the exit-code and terminate calls take as well. ShellExecute passes on just web
 * addresses and the request to show a file in its folder, either to xdg-open or to an installed
 * hook. EnvironmentBlock builds the kind of block that CreateProcess reads.
 */
#include "platform/base/Process.h"

#include "platform/base/CRuntime.h"
#include "platform/base/FatalExit.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/base/Settings.h"
#include "platform/base/Sync.h"
#include "platform/base/Trace.h"

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <mutex>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using vinq::base::HandleTable;
using vinq::base::WaitLock;
using vinq::base::Waitable;

extern char** environ;

namespace {

std::mutex& CommandLineMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& CommandLineText()
{
    static std::string* text = new std::string; // handed out as LPSTR for the whole run
    return *text;
}

// The state of one child as something to wait for: not signaled while it runs, and signaled for
// good once SetExited has been called.
class ProcessObject : public Waitable {
public:
    explicit ProcessObject(pid_t pid) : m_pid(pid) { }
    bool IsSignaled() const override { return m_exited; }
    // All under WaitLock().
    void SetExited(DWORD code)
    {
        m_exitCode = code;
        m_exited = true;
    }
    DWORD ExitCode() const { return m_exited ? m_exitCode : STILL_ACTIVE; }
    // The child is not reaped before it is marked ended, so its pid still names it here.
    bool Kill() const { return !m_exited && kill(m_pid, SIGKILL) == 0; }

private:
    pid_t m_pid;
    bool m_exited { false };
    DWORD m_exitCode { 0 };
};

// Signals the child's handle when it has one once the child has ended, and only then reaps
// it, so it leaves no zombie and its pid cannot be reused while the handle may still kill it.
void WatchChild(pid_t pid, std::shared_ptr<ProcessObject> process)
{
    // The thread holds its own reference, so the object outlives the closing of its handle. With a
    // null process there is nobody to tell and the thread just reaps the child.
    std::thread([pid, process] {
        if (process) {
            siginfo_t info {};
            // WNOWAIT reports the end but leaves the child unreaped, so its pid stays taken until
            // waitpid below. An interrupted wait starts again.
            while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
            }
            // A normal exit gives its status and a death by signal gives 128 plus the signal
            // number, so SIGKILL (9) is reported as 137.
            DWORD code = info.si_code == CLD_EXITED ? static_cast<DWORD>(info.si_status)
                                                    : 128u + static_cast<DWORD>(info.si_status);
            // Declared ahead of the lock and therefore destroyed after it, when WaitLock is free
            // again.
            vinq::base::Wakeups wakeups;
            std::lock_guard<std::mutex> lock(WaitLock());
            process->SetExited(code);
            process->Waiters().WakeAll(wakeups);
        }
        int status = 0;
        // The pid may be reused from here on. Kill no longer uses it, because m_exited is already
        // set.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// The variables of a block: "NAME=value" texts, each ended by a NUL, the block by an empty one.
std::vector<std::string> BlockVariables(const char* block)
{
    std::vector<std::string> variables;
    // Steps over a text and its NUL, so "A=1\0B=2\0\0" gives two variables. The block must end in
    // an empty text, as nothing else stops the loop.
    for (const char* entry = block; *entry; entry += std::strlen(entry) + 1)
        variables.emplace_back(entry);
    return variables;
}

std::vector<std::string> ThisProcessVariables()
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry)
        variables.emplace_back(*entry);
    return variables;
}

// The '=' has to follow the name at once, so "PATH" does not match "PATHX=1". Case counts here.
bool NamesVariable(const std::string& variable, std::string_view name)
{
    return variable.size() > name.size() && variable.compare(0, name.size(), name) == 0 && variable[name.size()] == '=';
}

std::mutex& ShellHookMutex()
{
    static std::mutex mutex;
    return mutex;
}

vinq::base::ShellLaunchHook& ShellHook()
{
    static vinq::base::ShellLaunchHook* hook = new vinq::base::ShellLaunchHook;
    return *hook;
}

// Starts a program of the host found on PATH, without a shell, and reaps it when it ends.
bool SpawnHostProgram(const std::vector<std::string>& args)
{
    // Holds pointers into args, which must stay unchanged until the spawn. The cast only fits the
    // parameter type, as posix_spawnp does not write to the texts.
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    WatchChild(pid, nullptr);
    return true;
}

// Without an application name Windows runs the command line's first token: a quoted text, or
// everything up to the first blank (blanks and quotes are never GBK trail bytes).
std::string ProgramOf(LPCSTR commandLine)
{
    if (!commandLine)
        return std::string();
    std::string_view text(commandLine);
    if (!text.empty() && text.front() == '"') {
        size_t end = text.find('"', 1);
        // The count is end - 1 because the text starts after the opening quote. Without a closing
        // quote the whole rest is the program.
        return std::string(text.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
    }
    // A command line that starts with a blank gives an empty token, which CreateProcess refuses.
    return std::string(text.substr(0, text.find_first_of(" \t")));
}

}

// Leaves out the program name and joins the other arguments with single blanks, as they are:
// "app", "-w", "a.ini" gives "-w a.ini".
void PlatformInitCommandLine(int argc, char** argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        text += argv[i];
    }
    std::lock_guard<std::mutex> lock(CommandLineMutex());
    CommandLineText() = std::move(text);
}

// The lock covers just the fetching of the pointer. Another PlatformInitCommandLine would replace
// the text behind it, so that call belongs before the first use.
LPSTR GetCommandLine()
{
    std::lock_guard<std::mutex> lock(CommandLineMutex());
    return CommandLineText().data();
}

// Both paths are mapped before anything is started, so a bad one fails without side effects. The
// security attributes, the inherit flag and the creation flags are ignored.
BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
    DWORD, LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFO startupInfo,
    LPPROCESS_INFORMATION processInformation)
{
    std::string program;
    std::string firstToken = applicationName ? std::string(applicationName) : ProgramOf(commandLine);
    if (firstToken.empty() || !PlatformMapPath(firstToken.c_str(), &program)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string directory;
    if (currentDirectory && !PlatformMapPath(currentDirectory, &directory)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    // argv[0] is the disk path and the whole command line follows as one unsplit argument. A child
    // that hands its argv to PlatformInitCommandLine therefore gets the same text back from
    // GetCommandLine.
    std::vector<char*> argv { program.data() };
    if (commandLine && *commandLine)
        argv.push_back(commandLine);
    argv.push_back(nullptr);

    // The show state travels to the child as an environment variable, which GetStartupInfo reads
    // there. This process's own value is filtered out first, so the child gets one only when the
    // caller sets STARTF_USESHOWWINDOW.
    const char* showWindow = vinq::base::SettingRowOf(vinq::base::Setting::ShowWindow).name;
    std::vector<std::string> variables;
    for (std::string& variable :
        environment ? BlockVariables(static_cast<const char*>(environment)) : ThisProcessVariables())
        if (!NamesVariable(variable, showWindow))
            variables.push_back(std::move(variable));
    if (startupInfo && (startupInfo->dwFlags & STARTF_USESHOWWINDOW))
        variables.push_back(std::string(showWindow) + "=" + std::to_string(startupInfo->wShowWindow));
    // Filled once variables is complete: a later push_back there could move the strings and leave
    // these pointers dangling.
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    // The child starts with the signals as a fresh program has them, whatever this process
    // blocked or ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : { SIGINT, SIGTERM, SIGPIPE, SIGHUP })
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without these flags posix_spawn would disregard both signal sets.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        // posix_spawn returns the error instead of setting errno. Whatever is neither a missing
        // file nor a path through something that is no folder is reported as access denied.
        SetLastError(error == ENOENT ? ERROR_FILE_NOT_FOUND : error == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    auto process = std::make_shared<ProcessObject>(pid);
    // The child may end before its handle exists. That is no problem, as the thread marks the
    // object and a later wait finds it signaled.
    WatchChild(pid, process);
    HANDLE handle = IdToHandle(HandleTable::Add(process));
    // A caller that passes no structure could not close the handle, so it is closed here while the
    // thread goes on watching. No thread handle or thread id is offered: they are null and 0.
    if (processInformation)
        *processInformation = PROCESS_INFORMATION { handle, nullptr, static_cast<DWORD>(pid), 0 };
    else
        CloseHandle(handle);
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode)
{
    std::shared_ptr<ProcessObject> process = HandleTable::FindAs<ProcessObject>(handle);
    if (!process || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The watching thread writes the code and the flag under this lock, so the two are read
    // together.
    std::lock_guard<std::mutex> lock(WaitLock());
    *exitCode = process->ExitCode();
    return TRUE;
}

// The exit code asked for is ignored; a child killed here later reports 137. The call does not
// wait for the end, so the handle may be signaled a little later.
BOOL TerminateProcess(HANDLE handle, UINT)
{
    std::shared_ptr<ProcessObject> process = HandleTable::FindAs<ProcessObject>(handle);
    if (!process) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(WaitLock());
    // Under the lock the child cannot be marked ended and reaped between Kill's check and its
    // signal. A child that has ended already is reported as access denied.
    if (process->Kill())
        return TRUE;
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

void GetStartupInfo(LPSTARTUPINFO startupInfo)
{
    if (!startupInfo)
        return;
    std::memset(startupInfo, 0, sizeof *startupInfo);
    startupInfo->cb = sizeof *startupInfo;
    // The receiving side of CreateProcess. Without the variable the flags stay 0, which tells the
    // caller to disregard wShowWindow.
    if (std::optional<std::string> show = vinq::base::ReadSetting(vinq::base::Setting::ShowWindow)) {
        startupInfo->dwFlags = STARTF_USESHOWWINDOW;
        startupInfo->wShowWindow = static_cast<WORD>(PlatformAtoi(show->c_str()));
    }
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

namespace {

// "Explorer.exe" with "/select,<path>" (the path quoted or not): the folder that holds the
// existing file, as the one argument of xdg-open. False for anything else.
bool SelectInFolderArgv(LPCSTR file, LPCSTR parameters, std::vector<std::string>* argv)
{
    constexpr std::string_view kSelect = "/select,";
    if (!file || strcasecmp(file, "Explorer.exe") != 0 || !parameters
        || strncasecmp(parameters, kSelect.data(), kSelect.size()) != 0)
        return false;
    std::string path(parameters + kSelect.size());
    // Takes off one pair of quotes around the path; a quote that is still left makes the check
    // below refuse it.
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        path = path.substr(1, path.size() - 2);
    std::string disk;
    if (path.empty() || path.find('"') != std::string::npos || !PlatformMapPath(path.c_str(), &disk))
        return false;
    std::error_code error;
    // Made absolute so that a bare file name has a parent folder too. For an existing file,
    // "/select,C:\a\b.txt" opens /a.
    std::filesystem::path absolute = std::filesystem::absolute(disk, error);
    if (error || !std::filesystem::is_regular_file(absolute, error))
        return false;
    *argv = { "xdg-open", absolute.parent_path().string() };
    return true;
}

} // namespace

HINSTANCE ShellExecute(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR, INT)
{
    const char* refusal = nullptr;
    std::vector<std::string> argv;
    // A null operation counts as open. The folder request is tried before the check for
    // parameters, which would otherwise refuse it.
    if (operation && strcasecmp(operation, "open") != 0)
        refusal = "an operation other than open";
    else if (SelectInFolderArgv(file, parameters, &argv))
        ;
    else if (parameters && *parameters)
        refusal = "a program with parameters";
    else if (!file || !vinq::base::IsWebAddress(file))
        refusal = "what is no http or https address";
    else
        argv = { "xdg-open", file };
    if (refusal) {
        PlatformTrace("ShellExecute: refused %s", refusal);
        return IdToHandle<HINSTANCE>(SE_ERR_ACCESSDENIED);
    }
    // Copied out so that the hook runs without the mutex and may itself call SetShellLaunchHook
    // without a deadlock.
    vinq::base::ShellLaunchHook hook;
    {
        std::lock_guard<std::mutex> lock(ShellHookMutex());
        hook = ShellHook();
    }
    if (!(hook ? hook(argv) : SpawnHostProgram(argv))) {
        PlatformTrace("ShellExecute: no program could be started");
        return IdToHandle<HINSTANCE>(SE_ERR_NOASSOC);
    }
    // Windows reports success of this call as a value above 32.
    return IdToHandle<HINSTANCE>(33);
}

void ExitProcess(UINT exitCode) { PlatformExit(static_cast<int>(exitCode)); }

namespace vinq::base {

EnvironmentBlock EnvironmentBlock::OfThisProcess()
{
    EnvironmentBlock block;
    block.m_variables = ThisProcessVariables();
    return block;
}

// Removing first keeps one entry per name. Neither argument may point into this block, as a result
// of Find does, because Remove can free that text before it is copied.
void EnvironmentBlock::Set(std::string_view name, std::string_view value)
{
    Remove(name);
    m_variables.push_back(std::string(name) + "=" + std::string(value));
}

void EnvironmentBlock::Remove(std::string_view name)
{
    std::erase_if(m_variables, [name](const std::string& variable) { return NamesVariable(variable, name); });
}

// For "A=1" the result points at the "1" inside the stored text, so it holds until the variables
// change. Null means not set, while an empty value gives an empty text.
const char* EnvironmentBlock::Find(std::string_view name) const
{
    for (const std::string& variable : m_variables)
        if (NamesVariable(variable, name))
            return variable.c_str() + name.size() + 1;
    return nullptr;
}

// "A=1" and "B=2" become "A=1\0B=2\0\0", the layout BlockVariables takes apart. The text is
// rebuilt on each call, which ends the use of an earlier pointer.
LPVOID EnvironmentBlock::Data()
{
    m_block.clear();
    for (const std::string& variable : m_variables) {
        m_block += variable;
        m_block += '\0';
    }
    m_block += '\0';
    return m_block.data();
}

bool IsWebAddress(std::string_view address)
{
    size_t schemeLength = 0;
    // The address must be longer than the scheme, so the byte after it exists for the check below.
    for (std::string_view scheme : { std::string_view("http://"), std::string_view("https://") })
        if (address.size() > scheme.size() && strncasecmp(address.data(), scheme.data(), scheme.size()) == 0)
            schemeLength = scheme.size();
    if (schemeLength == 0 || std::string_view("/?#").find(address[schemeLength]) != std::string_view::npos)
        return false;
    // Read as unsigned, so bytes from 0x80 up pass instead of counting as negative and below 0x20.
    for (unsigned char c : address)
        if (c < 0x20 || c == 0x7F || c == ' ' || c == '"' || c == '\'' || c == '`')
            return false;
    return true;
}

// An empty hook makes ShellExecute start programs itself again.
void SetShellLaunchHook(ShellLaunchHook hook)
{
    std::lock_guard<std::mutex> lock(ShellHookMutex());
    ShellHook() = std::move(hook);
}

} // namespace vinq::base
