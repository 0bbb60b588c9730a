#include "MfcTestSupport.h"

#include "platform/user/MessageBox.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/ScratchFolder.h"

#include <string>

using vinq::user::SetMessageBoxHook;

namespace {

struct Outcome {
    DWORD code { STILL_ACTIVE };
    std::string steps;
};

Outcome RunTestApplication(const std::string& mode)
{
    ScratchFolder folder;
    std::string record = folder / "steps.txt";
    std::string program = PlatformWindowsPath(VINQ_MFC_TEST_APP);
    std::string commandLine = mode + " " + record;
    // Whatever the test's display, the program stays on a headless desktop.
    ScopedSetting headless(vinq::base::Setting::Display, "headless");
    PROCESS_INFORMATION info {};
    Outcome outcome;
    if (!CreateProcess(
            program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
        return outcome;
    if (WaitForSingleObject(info.hProcess, 30000) == WAIT_OBJECT_0)
        GetExitCodeProcess(info.hProcess, &outcome.code);
    CloseHandle(info.hProcess);
    outcome.steps = folder.Read("steps.txt");
    return outcome;
}

TEST(Application, AFailedInitInstanceStillRunsExitInstanceWhoseResultEndsTheProcess)
{
    Outcome outcome = RunTestApplication("fail");
    EXPECT_EQ(outcome.code, 7u);
    EXPECT_EQ(outcome.steps, "init\nmain destroyed\nexit 7\n");
}

TEST(Application, QuitEndsRunWithItsCode)
{
    Outcome outcome = RunTestApplication("quit");
    EXPECT_EQ(outcome.code, 5u);
    // The main window still up when the loop ends goes before ExitInstance.
    EXPECT_EQ(outcome.steps, "init\nmain destroyed\nexit 5\n");
}

TEST(Application, ClosingTheMainFrameEndsTheApplication)
{
    Outcome outcome = RunTestApplication("close");
    EXPECT_EQ(outcome.code, 0u);
    EXPECT_EQ(outcome.steps, "init\nmain destroyed\nexit 0\n");
}

TEST_F(MfcTest, MessageBoxesAreCaptionedWithTheApplicationsName)
{
    std::string caption;
    SetMessageBoxHook([&](HWND, LPCSTR, LPCSTR boxCaption, UINT) {
        caption = boxCaption;
        return IDYES;
    });
    EXPECT_EQ(AfxMessageBox("通讯线程创建失败。", MB_YESNO | MB_ICONERROR), IDYES);
    EXPECT_EQ(caption, "MfcTest");
    SetMessageBoxHook(nullptr);
    EXPECT_STREQ(AfxGetAppName(), "MfcTest");
    EXPECT_EQ(AfxGetApp(), &theApp);
    EXPECT_EQ(AfxGetInstanceHandle(), PlatformModuleHandle());
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(128), RT_STRING), AfxGetResourceHandle());
    EXPECT_TRUE(AfxOleInit());
    EXPECT_TRUE(AfxInitRichEdit());
    EXPECT_TRUE(theApp.Enable3dControls());
    WSADATA data {};
    EXPECT_TRUE(AfxSocketInit(&data));
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 0));
}

TEST_F(MfcTest, TheCommandLineGivesTheShellCommand)
{
    CCommandLineInfo info;
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileNew);
    theApp.m_lpCmdLine = const_cast<LPSTR>("/dde \"1|127.0.0.1|5\" other");
    theApp.ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_EQ(info.m_strFileName, "1|127.0.0.1|5");
    // Documents open no files: the system forces FileNew.
    EXPECT_FALSE(theApp.ProcessShellCommand(info));
    info.m_nShellCommand = CCommandLineInfo::FileNothing;
    EXPECT_TRUE(theApp.ProcessShellCommand(info));
    theApp.m_lpCmdLine = nullptr;
}

} // namespace
