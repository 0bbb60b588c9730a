#include "platform/base/Process.h"

#include "platform/base/Paths.h"
#include "platform/base/Sync.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <unistd.h>

namespace {

TEST(CommandLine, IsTheArgumentWithoutTheProgram)
{
    char program[] = "/opt/game/vinq";
    char fields[] = "1|127.0.0.1|31181|4096|7|3|2|游戏|x";
    char* one[] = { program, fields, nullptr };
    PlatformInitCommandLine(2, one);
    EXPECT_STREQ(GetCommandLine(), fields);
    char second[] = "tail";
    char* two[] = { program, fields, second, nullptr };
    PlatformInitCommandLine(3, two);
    EXPECT_STREQ(GetCommandLineA(), "1|127.0.0.1|31181|4096|7|3|2|游戏|x tail");
    char* none[] = { program, nullptr };
    PlatformInitCommandLine(1, none);
    EXPECT_STREQ(GetCommandLine(), "");
}

TEST(CreateProcess, PassesTheCommandLineAsOneArgumentWithoutAShell)
{
    ScratchFolder folder;
    char commandLine[] = "a b;$(c)|d.txt";
    STARTUPINFO startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = 3;
    PROCESS_INFORMATION info {};
    std::string directory = PlatformWindowsPath(folder.Path());
    ASSERT_TRUE(CreateProcess("C:\\usr\\bin\\touch", commandLine, nullptr, nullptr, FALSE, 0, nullptr,
        directory.c_str(), &startup, &info));
    EXPECT_GT(info.dwProcessId, 0u);
    ASSERT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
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

    EXPECT_FALSE(CreateProcess("\\no\\such\\program", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(CreateProcess(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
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
    EXPECT_TRUE(std::filesystem::exists(folder / "\\usr\\bin\\touch"));
}

TEST(StartupInfo, CarriesTheShowStateTheStarterAsked)
{
    STARTUPINFO startup;
    unsetenv("VINQ_SHOW_WINDOW");
    GetStartupInfo(&startup);
    EXPECT_EQ(startup.dwFlags, 0u);
    setenv("VINQ_SHOW_WINDOW", "3", 1);
    GetStartupInfo(&startup);
    EXPECT_EQ(startup.dwFlags, STARTF_USESHOWWINDOW);
    EXPECT_EQ(startup.wShowWindow, 3);
    unsetenv("VINQ_SHOW_WINDOW");
}

TEST(Process, IdIsTheSystemsOwn) { EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid())); }

TEST(ProcessDeathTest, ExitProcessEndsWithTheCode)
{
    EXPECT_EXIT(ExitProcess(7), testing::ExitedWithCode(7), "");
}

}
