/*
 * Tests the message boxes in their modal, modeless and link forms, on a manual clock and with a
 * main window made by the fixture. A modal call blocks the test, so its box is inspected and its
 * buttons are pressed from the main window's idle callback, which the dialog loop calls when its
 * queue is empty. The callback also moves the clock, and that makes the countdown run. Modeless
 * boxes are looked up on the desktop after pumping, and their effect is read from the main
 * window's count of closes and the recorded page launches.
 */
#include "framework/GameMsgDlg.h"
#include "tests/framework/BoxTestSupport.h"
#include "tests/framework/TestGameApp.h"

#include "platform/base/Process.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/WinControls.h"
#include "platform/user/testing/DesktopDriver.h"
#include "platform/user/testing/MessagePump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using vinq::user::DesktopDriver;
using vinq::user::MessagePump;

namespace {

// The main window: counts WM_CLOSE, and drives a modal box it owns from its idle message.
class CMainWindow : public CWnd {
public:
    std::function<void(HWND)> onIdle;
    int m_nCloses { 0 };

protected:
    afx_msg LRESULT OnEnterIdle(WPARAM wParam, LPARAM lParam)
    {
        // Menus send this message too; only for a dialog box is the second parameter the box's
        // window.
        if (wParam == MSGF_DIALOGBOX && onIdle)
            onIdle(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    // The base handler is not called, so the window outlives the close and can count further ones.
    afx_msg void OnClose() { ++m_nCloses; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMainWindow, CWnd)
    ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

RECT ClientRectOf(HWND dialog, int nID)
{
    // The rectangle is fetched in screen coordinates and both corners are mapped into the dialog,
    // so that places in boxes standing elsewhere can be compared.
    RECT rect {};
    HWND control = ::GetDlgItem(dialog, nID);
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class GameMsgDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessagePump::UseManualClock();
        // The boxes show the room name as their title.
        std::strcpy(theApp.m_szRoomName, "测试房间");
        ASSERT_TRUE(main.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
        app.m_pMainWnd = &main;
        // The hook records the command and reports success, so no page is opened during the tests.
        vinq::base::SetShellLaunchHook([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
        pump.Pump();
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture and must be gone before the fixture is.
        vinq::base::SetShellLaunchHook(nullptr);
        pump.Pump();
        app.m_pMainWnd = nullptr;
        theApp.m_szRoomName[0] = 0;
        main.DestroyWindow();
        vinq::mfc::DeleteTempObjects();
        PlatformClock::UseReal();
    }

    // Runs a modal box: the first idle looks at it, and each idle lets a second pass (at
    // most 30, so that a box that never ends fails instead of hanging).
    int RunModal(LPCSTR text, int& countdown, int style, std::function<void(HWND)> look, int extraHeight = 0,
        int singleButton = 0, int focusOk = 0)
    {
        int idles = 0;
        // The callback refers to locals of this call, so it is cleared again as soon as the box
        // has ended.
        main.onIdle = [&](HWND box) {
            if (idles++ == 0 && look)
                look(box);
            if (idles > 30) {
                ADD_FAILURE() << "the box never ended";
                ::SendMessage(box, WM_COMMAND, IDOK, 0);
                return;
            }
            // With a countdown of 3, the first idle sees the digit 3 and the third one brings the
            // box to its end.
            PlatformClock::Advance(1000);
        };
        int result = GameMessageBox(text, "", "", countdown, style, extraHeight, 0, singleButton, focusOk);
        main.onIdle = nullptr;
        return result;
    }

    CStateGameApp app;
    CMainWindow main;
    MessagePump pump;
    std::vector<std::vector<std::string>> launched;
};

TEST_F(GameMsgDlgTest, StylesChooseTheIconTheCloseAndWhatTheCountdownPresses)
{
    struct Case {
        int style;
        bool icon;
        bool cancelEnabled;
        int result;
    };
    // Where Cancel is enabled (33, 65 and 7) the finished countdown presses it; elsewhere it
    // presses OK. Of these styles only 7 shows no icon.
    const Case cases[] = {
        { 0, true, false, IDOK },
        { 16, true, false, IDOK },
        { 33, true, true, IDCANCEL },
        { 48, true, false, IDOK },
        { 65, true, true, IDCANCEL },
        { 7, false, true, IDCANCEL },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        int countdown = 3;
        bool icon = false, cancel = false, close = false;
        CString title, digits;
        int result = RunModal("测试", countdown, c.style, [&](HWND box) {
            icon = ::SendDlgItemMessage(box, IDC_GAME_MSG_ICON, STM_GETICON, 0, 0) != 0;
            cancel = ::IsWindowEnabled(::GetDlgItem(box, IDCANCEL));
            // The close entry of the system menu must be greyed exactly when Cancel is disabled.
            close = !(::GetMenuState(::GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
            title = TextOf(box);
            digits = TextOf(::GetDlgItem(box, IDC_GAME_MSG_COUNTDOWN));
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(countdown, 0);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(cancel, c.cancelEnabled);
        EXPECT_EQ(close, c.cancelEnabled);
        EXPECT_EQ(title, "测试房间");
        EXPECT_EQ(digits, "3");
    }
}

TEST_F(GameMsgDlgTest, TheCountdownDigitGoesDownEverySecond)
{
    int countdown = 5;
    std::vector<CString> seen;
    int idles = 0;
    main.onIdle = [&](HWND box) {
        seen.push_back(TextOf(::GetDlgItem(box, IDC_GAME_MSG_COUNTDOWN)));
        if (++idles == 3)
            ::SendMessage(box, WM_COMMAND, IDCANCEL, 0);
        else
            PlatformClock::Advance(1000);
    };
    EXPECT_EQ(GameMessageBox("测试", "", "", countdown, 33), IDCANCEL);
    main.onIdle = nullptr;
    EXPECT_EQ(seen, (std::vector<CString> { "5", "4", "3" }));
    // The box ended at its third look, after two seconds, and hands back the 3 seconds left of 5.
    EXPECT_EQ(countdown, 3);
}

TEST_F(GameMsgDlgTest, EnterAndSpacePressOk)
{
    for (UINT key : { VK_RETURN, VK_SPACE }) {
        int countdown = 10;
        EXPECT_EQ(RunModal("测试", countdown, 33, [&](HWND) { DesktopDriver::PressKey(key); }), IDOK);
        // Time left over proves that the key ended the box and not the countdown.
        EXPECT_GT(countdown, 0);
    }
}

TEST_F(GameMsgDlgTest, OkAndCancelTextsReplaceTheTemplatesOnlyWhenGiven)
{
    CString ok, cancel;
    int countdown = 10;
    main.onIdle = [&](HWND box) {
        ok = TextOf(::GetDlgItem(box, IDOK));
        cancel = TextOf(::GetDlgItem(box, IDCANCEL));
        ::SendMessage(box, WM_COMMAND, IDOK, 0);
    };
    GameMessageBox("测试", "好的", "", countdown, 33);
    main.onIdle = nullptr;
    EXPECT_EQ(ok, "好的");
    // The empty Cancel text leaves the template's own in place.
    EXPECT_EQ(cancel, "取消");
}

TEST_F(GameMsgDlgTest, ASingleButtonStandsAloneInTheMiddle)
{
    int countdown = 10;
    RECT ok {}, client {};
    bool cancelShown = true;
    RunModal("测试", countdown, 33, [&](HWND box) {
        ok = ClientRectOf(box, IDOK);
        ::GetClientRect(box, &client);
        cancelShown = ::IsWindowVisible(::GetDlgItem(box, IDCANCEL));
        ::SendMessage(box, WM_COMMAND, IDOK, 0);
    }, 0, 1);
    EXPECT_FALSE(cancelShown);
    // Left plus right is twice the button's middle, and the client width is twice the client's
    // middle. A difference of 1 allows for an odd width.
    EXPECT_LE(std::abs((ok.left + ok.right) - (client.right - client.left)), 1);
}

TEST_F(GameMsgDlgTest, ALongTextGrowsTheBoxByItsOverflowUnlessTheCallerGaveTheHeight)
{
    auto measure = [&](LPCSTR text, int extraHeight, RECT* box, RECT* message, RECT* ok) {
        int countdown = 10;
        RunModal(text, countdown, 33, [&](HWND hwnd) {
            ::GetWindowRect(hwnd, box);
            *message = ClientRectOf(hwnd, IDC_GAME_MSG_TEXT);
            *ok = ClientRectOf(hwnd, IDOK);
            ::SendMessage(hwnd, WM_COMMAND, IDOK, 0);
        }, extraHeight);
    };
    RECT box1 {}, text1 {}, ok1 {}, box4 {}, text4 {}, ok4 {}, boxGiven {}, textGiven {}, okGiven {};
    // The one-line box is the measure against which the other two are compared.
    measure("一行", 0, &box1, &text1, &ok1);
    measure("第一行\n第二行\n第三行\n第四行", 0, &box4, &text4, &ok4);
    measure("第一行\n第二行\n第三行\n第四行", 16, &boxGiven, &textGiven, &okGiven);

    int grown = (box4.bottom - box4.top) - (box1.bottom - box1.top);
    EXPECT_GT(grown, 0);
    // The text field grows and the OK button moves down by just as much as the box grows, while
    // the width stays.
    EXPECT_EQ((text4.bottom - text4.top) - (text1.bottom - text1.top), grown);
    EXPECT_EQ(ok4.top - ok1.top, grown);
    EXPECT_EQ(box4.right - box4.left, box1.right - box1.left);
    // The caller's height is taken as it is.
    EXPECT_EQ((boxGiven.bottom - boxGiven.top) - (box1.bottom - box1.top), 16);
    EXPECT_EQ(okGiven.top - ok1.top, 16);
}

TEST_F(GameMsgDlgTest, BothBoxesOpenCentredOnTheMainWindow)
{
    main.MoveWindow(300, 100, 700, 500);
    auto centred = [](HWND box) {
        RECT rect {};
        ::GetWindowRect(box, &rect);
        // Doubled centres avoid halves: a window at 300, 100 of 700 by 500 gives 1300 and 700,
        // with 1 allowed for rounding.
        return std::abs((rect.left + rect.right) - (300 * 2 + 700)) <= 1
            && std::abs((rect.top + rect.bottom) - (100 * 2 + 500)) <= 1;
    };
    int countdown = 10;
    bool modalCentred = false;
    RunModal("居中", countdown, 33, [&](HWND box) {
        modalCentred = centred(box);
        ::SendMessage(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(modalCentred);

    GameMessageBoxModeless("居中", "", "", 5, 65);
    pump.Pump();
    HWND box = FindBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(centred(box));
    ::DestroyWindow(box);
}

TEST_F(GameMsgDlgTest, AModelessBoxClosesTheMainWindowByEitherButtonOrItsCountdown)
{
    struct Case {
        const char* name;
        int countdown;
        int command; // 0: let the countdown run out
        uint64_t wait;
    };
    const Case cases[] = {
        { "ok", 5, IDOK, 0 },
        { "cancel", 5, IDCANCEL, 0 },
        { "countdown", 2, 0, 2000 },
        { "zero counts from ten", 0, 0, 10000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main.m_nCloses = 0;
        GameMessageBoxModeless("断线了！", "", "", c.countdown, 65);
        pump.Pump();
        HWND box = FindBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(TextOf(box), "测试房间");
        if (c.command) {
            ::SendMessage(box, WM_COMMAND, c.command, 0);
        } else {
            // Stops one second before the end, where the box must still stand and nothing may be
            // closed. The zero case gets 9 of its 10 seconds here.
            pump.AdvanceInSteps(c.wait - 1000, 1000);
            EXPECT_TRUE(::IsWindow(box));
            EXPECT_EQ(main.m_nCloses, 0);
            pump.Advance(1000);
        }
        pump.Pump();
        EXPECT_FALSE(::IsWindow(box));
        // Each way out closes the main window once, not once for the button and again for the box.
        EXPECT_EQ(main.m_nCloses, 1);
    }
    EXPECT_TRUE(launched.empty());
}

TEST_F(GameMsgDlgTest, ALinkBoxOpensItsPageOnlyThroughOk)
{
    GameMessageBoxLink("请充值", "", "", "http://127.0.0.1/pay", 0, 3, 33);
    pump.Pump();
    pump.AdvanceInSteps(3000, 1000);
    // The countdown ran out and removed the box, but the page was not opened.
    EXPECT_EQ(FindBox(), nullptr);
    EXPECT_TRUE(launched.empty());

    GameMessageBoxLink("请充值", "", "", "http://127.0.0.1/pay", 0, 3, 33);
    pump.Pump();
    HWND box = FindBox();
    ASSERT_NE(box, nullptr);
    ::SendMessage(box, WM_COMMAND, IDOK, 0);
    pump.Pump();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].back(), "http://127.0.0.1/pay");
    // One close came from the box that ran out and one from the box answered with OK.
    EXPECT_EQ(main.m_nCloses, 2);
}

} // namespace
