/*
 * Starts real programs through the Windows process calls and checks what they receive, how they
 * end and what a refused start reports. A child gets its whole command line as one argument, which
 * shows in the names of the files that touch creates. Started children are waited for before their
 * exit code or output is used. The ShellExecute tests launch nothing, because a hook takes the
 * argument list instead. That hook and the environment belong to the whole process, so the tests
 * clear what they set.
 */
#include "platform/base/Process.h"

#include "platform/base/Paths.h"
#include "platform/base/Sync.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

TEST(CommandLine, IsTheArgumentWithoutTheProgram)
{
    char program[] = "/opt/game/vinq";
    char fields[] = "1|127.0.0.1|31181|4096|7|3|2|游戏|x";
    char* one[] = { program, fields, nullptr };
    // The count includes the program, which is left out of the command line.
    PlatformInitCommandLine(2, one);
    EXPECT_STREQ(GetCommandLine(), fields);
    char second[] = "tail";
    char* two[] = { program, fields, second, nullptr };
    // Further arguments are joined with one blank between them.
    PlatformInitCommandLine(3, two);
    EXPECT_STREQ(GetCommandLineA(), "1|127.0.0.1|31181|4096|7|3|2|游戏|x tail");
    char* none[] = { program, nullptr };
    PlatformInitCommandLine(1, none);
    EXPECT_STREQ(GetCommandLine(), "");
}

TEST(CreateProcess, PassesTheCommandLineAsOneArgumentWithoutAShell)
{
    ScratchFolder folder;
    // To a shell the blank, semicolon, bar and $(c) would all have a meaning. Passed as one
    // argument, they are simply part of one file name.
    char commandLine[] = "a b;$(c)|d.txt";
    STARTUPINFO startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = 3;
    PROCESS_INFORMATION info {};
    std::string directory = PlatformWindowsPath(folder.Path());
    // touch gets a relative name, so the file lands in the directory given here as the child's
    // working directory.
    ASSERT_TRUE(CreateProcess("C:\\usr\\bin\\touch", commandLine, nullptr, nullptr, FALSE, 0, nullptr,
        directory.c_str(), &startup, &info));
    EXPECT_GT(info.dwProcessId, 0u);
    // The wait has a limit of ten seconds, so a child that hangs fails the test and does not block
    // it.
    ASSERT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    // Starts at 1, so a call that succeeds without storing the code would be noticed.
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(CloseHandle(info.hProcess));
    EXPECT_TRUE(std::filesystem::exists(folder / "a b;$(c)|d.txt"));
}

TEST(CreateProcess, ReportsTheExitCodeAndAMissingProgram)
{
    PROCESS_INFORMATION info {};
    ASSERT_TRUE(CreateProcess("\\bin\\false", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    ASSERT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 1u);
    CloseHandle(info.hProcess);

    // A program that cannot be started makes the call itself fail. It must not look like a child
    // that started and then ended with an error.
    EXPECT_FALSE(CreateProcess("\\no\\such\\program", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // With neither a program nor a command line there is nothing to run.
    EXPECT_FALSE(CreateProcess(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
}

TEST(TerminateProcess, EndsARunningChildOnlyOnce)
{
    PROCESS_INFORMATION info {};
    char commandLine[] = "60";
    ASSERT_TRUE(CreateProcess("\\bin\\sleep", commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    // The child sleeps for 60 seconds, so a wait of 50 milliseconds has to time out. This shows
    // that it is still running when it is terminated.
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 50), static_cast<DWORD>(WAIT_TIMEOUT));
    ASSERT_TRUE(TerminateProcess(info.hProcess, 1));
    ASSERT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    // A child ended by a signal reports 128 plus the signal number, here 128 + 9 = 137 for
    // SIGKILL. The 1 given to TerminateProcess does not come through.
    EXPECT_EQ(code, 128u + 9);
    EXPECT_FALSE(TerminateProcess(info.hProcess, 1)) << "an ended child is not signalled again";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(info.hProcess);
    // The handle is closed by now, so the call has no process to act on.
    EXPECT_FALSE(TerminateProcess(info.hProcess, 1));
}

TEST(CreateProcess, WithoutApplicationNameRunsTheFirstToken)
{
    ScratchFolder folder;
    std::string directory = PlatformWindowsPath(folder.Path());
    char quoted[] = "\"\\usr\\bin\\touch\" x";
    char plain[] = "\\usr\\bin\\touch";
    for (char* commandLine : { quoted, plain }) {
        PROCESS_INFORMATION info {};
        ASSERT_TRUE(CreateProcess(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(), nullptr, &info));
        ASSERT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
        CloseHandle(info.hProcess);
    }
    // The whole command line is the child's one argument, as its GetCommandLine would show.
    EXPECT_TRUE(std::filesystem::exists(folder / "\"\\usr\\bin\\touch\" x"));
    // On this disk a backslash is an ordinary character in a name, so this is a single file in the
    // folder and not a path.
    EXPECT_TRUE(std::filesystem::exists(folder / "\\usr\\bin\\touch"));
}

// The probe's environment, written to a file of the folder.
std::set<std::string> ProbeEnvironment(const ScratchFolder& folder, LPVOID environment, STARTUPINFO* startup)
{
    // The probe is a program of the host: it takes the disk path.
    std::string out = folder / "env.txt";
    // The call takes a writable string, so the path is copied into a vector and given its own
    // terminator.
    std::vector<char> commandLine(out.begin(), out.end());
    commandLine.push_back('\0');
    PROCESS_INFORMATION info {};
    std::string probe = PlatformWindowsPath(VINQ_ENV_PROBE);
    // A failed start gives an empty set, so a check for an expected variable then fails.
    if (!CreateProcess(probe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, environment, nullptr, startup, &info))
        return {};
    // The probe has to finish before its file is read, or the list could be incomplete.
    WaitForSingleObject(info.hProcess, 10000);
    CloseHandle(info.hProcess);
    std::istringstream lines(folder.Read("env.txt"));
    std::set<std::string> variables;
    // Each line becomes one entry, so a variable whose value holds a line break would come out as
    // two.
    for (std::string line; std::getline(lines, line);)
        variables.insert(line);
    return variables;
}

TEST(CreateProcess, AnEnvironmentBlockReplacesTheEnvironment)
{
    ScratchFolder folder;
    setenv("VINQ_TEST_PARENT_ONLY", "1", 1);
    vinq::base::EnvironmentBlock block = vinq::base::EnvironmentBlock::OfThisProcess();
    // The variable leaves the process but is still found in the block, which shows that the block
    // holds a copy from the moment it was taken.
    unsetenv("VINQ_TEST_PARENT_ONLY");
    ASSERT_STREQ(block.Find("VINQ_TEST_PARENT_ONLY"), "1");
    block.Set("VINQ_DISPLAY", "headless");
    // The second Set replaces the first value: the probe has to see sdl, and headless must be
    // gone.
    block.Set("VINQ_DISPLAY", "sdl");
    block.Remove("VINQ_TEST_PARENT_ONLY");
    // The value itself holds an equals sign, so only the first one in the entry may separate name
    // from value.
    block.Set("WITH_BLANKS", "a b=c");
    // This is just the beginning of VINQ_DISPLAY; a name has to match in full.
    EXPECT_EQ(block.Find("VINQ_DISP"), nullptr);

    std::set<std::string> seen = ProbeEnvironment(folder, block.Data(), nullptr);
    EXPECT_TRUE(seen.count("VINQ_DISPLAY=sdl"));
    EXPECT_FALSE(seen.count("VINQ_DISPLAY=headless"));
    EXPECT_TRUE(seen.count("WITH_BLANKS=a b=c"));
    EXPECT_FALSE(seen.count("VINQ_TEST_PARENT_ONLY=1"));

    // Only the block: what this process has and the block leaves out is not there.
    char onlyTwo[] = "A=1\0B=two words\0";
    STARTUPINFO startup {};
    startup.dwFlags = STARTF_USESHOWWINDOW;
    // The show state travels to the child as an added variable: 3 arrives as VINQ_SHOW_WINDOW=3
    // although the block does not name it.
    startup.wShowWindow = 3;
    EXPECT_EQ(ProbeEnvironment(folder, onlyTwo, &startup),
        (std::set<std::string> { "A=1", "B=two words", "VINQ_SHOW_WINDOW=3" }));
}

TEST(ShellExecute, OpensOnlyWebAddressesEachAsOneArgument)
{
    std::vector<std::vector<std::string>> launched;
    // The hook takes the place of the launch, and its return value says whether the launch worked.
    vinq::base::SetShellLaunchHook([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    const struct {
        LPCSTR operation, file, parameters;
        bool opened;
    } cases[] = {
        { "open", "http://127.0.0.1:18080/a?b=1&c=2#d", nullptr, true },
        { nullptr, "HTTPS://web.example/x;y", "", true },
        { "open", "http://a/$(reboot)|x", nullptr, true },
        { "open", "ftp://web.example/", nullptr, false },
        { "open", "file:///etc/passwd", nullptr, false },
        { "open", "-http://web.example/", nullptr, false },
        { "open", "http://", nullptr, false },
        { "open", "http:///etc", nullptr, false },
        { "open", "http://a b", nullptr, false },
        { "open", "http://a\"b", nullptr, false },
        { "open", "http://a'b", nullptr, false },
        { "open", "http://a\tb", nullptr, false },
        { "open", "http://a\nb", nullptr, false },
        { "open", "javascript:alert(1)", nullptr, false },
        { "open", "C:\\temp\\shot.jpg", nullptr, false },
        { "explore", "http://web.example/", nullptr, false },
        { nullptr, "iexplore", "http://web.example/", false },
        { "open", nullptr, nullptr, false },
    };
    for (const auto& c : cases) {
        launched.clear();
        // ShellExecute reports through its handle-typed result: values above 32 mean success, and
        // lower ones are error codes.
        INT_PTR result = static_cast<INT_PTR>(HandleToId(ShellExecute(nullptr, c.operation, c.file, c.parameters, nullptr, 1)));
        EXPECT_EQ(result > 32, c.opened) << (c.file ? c.file : "(null)");
        // The address has to reach xdg-open exactly as given, with the capitals of HTTPS
        // unchanged.
        if (c.opened)
            EXPECT_EQ(launched, (std::vector<std::vector<std::string>> { { "xdg-open", c.file } }));
        else
            EXPECT_TRUE(launched.empty()) << c.file;
    }
    // Here the address is accepted but the launch fails, which is reported as SE_ERR_NOASSOC.
    vinq::base::SetShellLaunchHook([](const std::vector<std::string>&) { return false; });
    EXPECT_EQ(HandleToId(ShellExecute(nullptr, "open", "http://web.example/", nullptr, nullptr, 1)),
        static_cast<uint32_t>(SE_ERR_NOASSOC));
    vinq::base::SetShellLaunchHook(nullptr);
}

TEST(ShellExecute, ShowsTheFolderOfAnExistingFileSelectedInExplorer)
{
    ScratchFolder folder;
    // The blank in the name shows that the path survives as one piece, with or without quotes
    // around it.
    folder.Write("temp/shot one.jpg", "jpeg");
    const std::string file = PlatformWindowsPath(folder / "temp/shot one.jpg");
    const std::string quoted = "/select,\"" + file + "\"";
    std::vector<std::vector<std::string>> launched;
    vinq::base::SetShellLaunchHook([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    // Explorer is accepted only with /select, and the path of an existing file, with nothing after
    // it. A folder, a missing file, a network path, another switch or another program launches
    // nothing.
    const struct {
        LPCSTR file;
        std::string parameters;
        bool opened;
    } cases[] = {
        { "Explorer.exe", quoted, true },
        { "explorer.exe", "/select," + file, true },
        { "Explorer.exe", "/select,\"" + PlatformWindowsPath(folder / "temp/missing.jpg") + "\"", false },
        { "Explorer.exe", "/select,\"" + PlatformWindowsPath(folder / "temp") + "\"", false },
        { "Explorer.exe", "/select,\"\\\\server\\share\\a.jpg\"", false },
        { "Explorer.exe", "/select,\"" + file + "\" -x", false },
        { "Explorer.exe", "/e," + file, false },
        { "cmd.exe", quoted, false },
    };
    for (const auto& c : cases) {
        launched.clear();
        INT_PTR result = static_cast<INT_PTR>(
            HandleToId(ShellExecute(nullptr, "open", c.file, c.parameters.c_str(), nullptr, 1)));
        EXPECT_EQ(result > 32, c.opened) << c.parameters;
        // What opens is the folder that holds the file, in its disk form; the file itself is not
        // passed on.
        if (c.opened)
            EXPECT_EQ(launched, (std::vector<std::vector<std::string>> { { "xdg-open", folder / "temp" } }));
        else
            EXPECT_TRUE(launched.empty()) << c.parameters;
    }
    vinq::base::SetShellLaunchHook(nullptr);
}

TEST(StartupInfo, CarriesTheShowStateTheStarterAsked)
{
    // Left uninitialised, so the flags checked below have to come from GetStartupInfo, also when
    // the variable is not set.
    STARTUPINFO startup;
    unsetenv("VINQ_SHOW_WINDOW");
    GetStartupInfo(&startup);
    EXPECT_EQ(startup.dwFlags, 0u);
    // This is the variable that a start with STARTF_USESHOWWINDOW adds for its child, so the value
    // makes the whole way from starter to child.
    setenv("VINQ_SHOW_WINDOW", "3", 1);
    GetStartupInfo(&startup);
    EXPECT_EQ(startup.dwFlags, STARTF_USESHOWWINDOW);
    EXPECT_EQ(startup.wShowWindow, 3);
    unsetenv("VINQ_SHOW_WINDOW");
}

TEST(Process, IdIsTheSystemsOwn) { EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid())); }

TEST(ProcessDeathTest, ExitProcessEndsWithTheCode)
{
    // ExitProcess ends the process that calls it, so it runs in a death-test child.
    EXPECT_EXIT(ExitProcess(7), testing::ExitedWithCode(7), "");
}

}
