#include "DialogTestSupport.h"

using vinq::user::DesktopDriver;
using vinq::user::RecordingWindow;

namespace {

// A button with a tip over its client area; the thread's messages are relayed to the tip,
// as a control's PreTranslateMessage relays its own.
class TooltipTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        parent = std::make_unique<RecordingWindow>(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 500, 400 });
        button = CreateWindowEx(0, WC_BUTTON, "表情", WS_CHILD | WS_VISIBLE, 20, 20, 80, 24, parent->Hwnd(),
            reinterpret_cast<HMENU>(2), nullptr, nullptr);
        tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, button, nullptr, nullptr, nullptr);
        TOOLINFOA tool { sizeof(TOOLINFOA), 0, button, 1, { 0, 0, 0, 0 }, nullptr, const_cast<LPSTR>("微笑"), 0 };
        GetClientRect(button, &tool.rect);
        SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessage(tip, TTM_SETMAXTIPWIDTH, 0, 400);
        HWND relayTo = tip;
        HWND tool1 = button;
        vinq::user::SetThreadMessageFilter([relayTo, tool1](MSG& msg) {
            if (msg.hwnd == tool1)
                SendMessage(relayTo, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
            return false;
        });
    }
    void TearDown() override
    {
        vinq::user::SetThreadMessageFilter(nullptr);
        DestroyWindow(tip);
        parent.reset();
        DialogTest::TearDown();
    }
    void Hover()
    {
        DesktopDriver::MoveTo(CentreOnScreen(button));
        pump.Pump();
    }

    std::unique_ptr<RecordingWindow> parent;
    HWND button { nullptr };
    HWND tip { nullptr };
};

TEST_F(TooltipTest, ShowsAfterTheHoverDelayBelowThePointer)
{
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    Hover();
    pump.Advance(GetDoubleClickTime() - 1);
    EXPECT_FALSE(IsWindowVisible(tip));
    pump.Advance(1);
    ASSERT_TRUE(IsWindowVisible(tip));
    EXPECT_TRUE(GetWindowLongPtr(tip, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT r;
    GetWindowRect(tip, &r);
    POINT pointer = CentreOnScreen(button);
    EXPECT_EQ(r.left, pointer.x);
    EXPECT_GT(r.top, pointer.y);
    // The tip never takes the activation or the focus from its window.
    EXPECT_NE(GetActiveWindow(), tip);
    char text[16] = "";
    TOOLINFOA tool { sizeof(TOOLINFOA), 0, button, 1, { 0, 0, 0, 0 }, nullptr, text, 0 };
    SendMessage(tip, TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "微笑");
}

TEST_F(TooltipTest, HidesWhenThePointerLeavesTheTool)
{
    Hover();
    pump.Advance(GetDoubleClickTime());
    ASSERT_TRUE(IsWindowVisible(tip));
    // Onto the parent: the button sees no move, and the tip finds the pointer gone.
    DesktopDriver::MoveTo(POINT { 400, 350 });
    pump.Advance(100);
    EXPECT_FALSE(IsWindowVisible(tip));
    pump.Advance(GetDoubleClickTime());
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(TooltipTest, AClickHidesTheTipUntilThePointerComesBack)
{
    Hover();
    pump.Advance(GetDoubleClickTime());
    ASSERT_TRUE(IsWindowVisible(tip));
    DesktopDriver::Click(CentreOnScreen(button));
    pump.Pump();
    EXPECT_FALSE(IsWindowVisible(tip));
    pump.Advance(GetDoubleClickTime());
    EXPECT_FALSE(IsWindowVisible(tip));
    DesktopDriver::MoveTo(POINT { 400, 350 });
    pump.Advance(100);
    Hover();
    pump.Advance(GetDoubleClickTime());
    EXPECT_TRUE(IsWindowVisible(tip));
}

TEST_F(TooltipTest, AnInactiveTipStaysHiddenAndNewTextShowsNextTime)
{
    SendMessage(tip, TTM_ACTIVATE, FALSE, 0);
    Hover();
    pump.Advance(GetDoubleClickTime());
    EXPECT_FALSE(IsWindowVisible(tip));
    TOOLINFOA tool { sizeof(TOOLINFOA), 0, button, 1, { 0, 0, 0, 0 }, nullptr, const_cast<LPSTR>("大笑"), 0 };
    SendMessage(tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessage(tip, TTM_ACTIVATE, TRUE, 0);
    DesktopDriver::MoveTo(POINT { 400, 350 });
    pump.Advance(100);
    Hover();
    pump.Advance(GetDoubleClickTime());
    EXPECT_TRUE(IsWindowVisible(tip));
    char text[16] = "";
    tool.lpszText = text;
    SendMessage(tip, TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "大笑");
}

} // namespace
