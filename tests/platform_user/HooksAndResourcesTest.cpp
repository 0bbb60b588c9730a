#include "UserTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

using vinq::user::RecordingWindow;

namespace {

std::vector<std::string> g_hookCalls;
HHOOK g_outer = nullptr;
HWND g_seen = nullptr;
LRESULT g_answer = 0;

// The newest hook: records what it sees, then asks the older one.
LRESULT CALLBACK NewerHook(int code, WPARAM wParam, LPARAM lParam)
{
    g_hookCalls.push_back("newer");
    if (code == HCBT_CREATEWND) {
        g_seen = reinterpret_cast<HWND>(wParam);
        auto* create = reinterpret_cast<CBT_CREATEWND*>(lParam);
        g_hookCalls.push_back(create->lpcs->lpszName ? create->lpcs->lpszName : "");
    }
    return CallNextHookEx(g_outer, code, wParam, lParam) | g_answer;
}

LRESULT CALLBACK OlderHook(int, WPARAM, LPARAM)
{
    g_hookCalls.push_back("older");
    return 0;
}

TEST_F(UserTest, CreationHooksSeeTheWindowBeforeItsFirstMessageAndMayRefuseIt)
{
    HHOOK older = SetWindowsHookEx(WH_CBT, OlderHook, nullptr, GetCurrentThreadId());
    HHOOK newer = SetWindowsHookEx(WH_CBT, NewerHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    g_outer = newer;
    g_hookCalls.clear();

    RecordingWindow window(WS_POPUP);
    EXPECT_EQ(g_seen, window.Hwnd());
    EXPECT_EQ(g_hookCalls, (std::vector<std::string> { "newer", "", "older" }));
    EXPECT_EQ(window.Messages().front().message, static_cast<UINT>(WM_NCCREATE));

    g_answer = 1;
    HWND refused = CreateWindowEx(0, RecordingWindow::ClassName(), "refused", WS_POPUP, 0, 0, 10, 10, nullptr,
        nullptr, nullptr, nullptr);
    EXPECT_EQ(refused, nullptr);
    EXPECT_FALSE(IsWindow(g_seen));
    g_answer = 0;

    EXPECT_TRUE(UnhookWindowsHookEx(newer));
    EXPECT_FALSE(UnhookWindowsHookEx(newer));
    EXPECT_TRUE(UnhookWindowsHookEx(older));
    EXPECT_EQ(SetWindowsHookEx(WH_CBT, OlderHook, nullptr, GetCurrentThreadId() + 1), nullptr);
}

TEST_F(UserTest, StringResourcesAreCutOnACharacterBoundary)
{
    const char text[] = "框架测试";
    PlatformRegisterResource(RT_STRING, MAKEINTRESOURCE(0x7F01), text, std::strlen(text));
    char buffer[16];
    EXPECT_EQ(LoadString(nullptr, 0x7F01, buffer, sizeof buffer), 8);
    EXPECT_STREQ(buffer, text);
    // Room for three and a half characters keeps three.
    EXPECT_EQ(LoadString(nullptr, 0x7F01, buffer, 8), 6);
    EXPECT_EQ(std::string(buffer), std::string(text, 6));
    EXPECT_EQ(LoadString(nullptr, 0x7F02, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(UserTest, OnlyTopLevelWindowsCarryAMenuHandle)
{
    RecordingWindow frame(WS_OVERLAPPEDWINDOW);
    RecordingWindow child(WS_CHILD, frame.Hwnd(), RECT { 0, 0, 10, 10 }, 0, 7);
    HMENU menu = IdToHandle<HMENU>(0x1234);
    EXPECT_TRUE(SetMenu(frame.Hwnd(), menu));
    EXPECT_EQ(GetMenu(frame.Hwnd()), menu);
    EXPECT_TRUE(SetMenu(frame.Hwnd(), nullptr));
    EXPECT_EQ(GetMenu(frame.Hwnd()), nullptr);
    EXPECT_FALSE(SetMenu(child.Hwnd(), menu));
    EXPECT_EQ(GetDlgCtrlID(child.Hwnd()), 7);
}

} // namespace
