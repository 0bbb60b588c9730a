#include "framework/HyperLinkCtrl.h"
#include "framework/SafeEdit.h"
#include "framework/SortListCtrl.h"

#include "platform/user/testing/DesktopDriver.h"
#include "platform/user/testing/MessagePump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vinq::user::DesktopDriver;
using vinq::user::MessagePump;

namespace {

// A parent whose children are the controls under test; it reflects their colour messages.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessagePump::UseManualClock();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr));
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        pump.Pump();
        PlatformClock::UseReal();
    }
    CWnd parent;
    MessagePump pump;
};

class SortListTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 380, 200), &parent, 1));
    }
    std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        for (int i = 0; i < list.GetHeaderCtrl()->GetItemCount(); ++i) {
            char text[32] = "";
            LVCOLUMN column {};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = text;
            column.cchTextMax = sizeof text;
            list.GetColumn(i, &column);
            titles.push_back(std::string(text) + "/" + std::to_string(column.cx));
        }
        return titles;
    }
    CSortListCtrl list;
};

TEST_F(SortListTest, ColumnsComeFromWholeTriplesOfTheText)
{
    const std::vector<std::string> five { "用户名/140", "银子/80", "级别/60", "积分/60", "旁观对象/100" };
    for (const char* text : { "用户名|140|0|银子|80|0|级别|60|0|积分|60|0|旁观对象|100|0|",
             "用户名|140|0|银子|80|0|级别|60|0|积分|60|0|旁观对象|100|0" }) {
        list.SetColumnText(text);
        list.RebuildColumns();
        EXPECT_EQ(Titles(), five) << text;
    }
    // A second rebuild replaces the columns; a broken triple at the end is left out.
    list.SetColumnText("甲|10|0|乙|20");
    list.RebuildColumns();
    EXPECT_EQ(Titles(), (std::vector<std::string> { "甲/10" }));
    EXPECT_EQ(list.FindColumn("乙"), -1);
}

TEST_F(SortListTest, FindsColumnsByTitleIgnoringCaseAndRowsByData)
{
    list.SetColumnText("Name|100|0|银子|80|0|");
    list.RebuildColumns();
    EXPECT_EQ(list.FindColumn("NAME"), 0);
    EXPECT_EQ(list.FindColumn("银子"), 1);
    EXPECT_EQ(list.FindColumn("级别"), -1);
    for (int i = 0; i < 3; ++i) {
        list.InsertItem(i, "x");
        list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
    }
    EXPECT_EQ(list.FindItemByData(102), 2);
    EXPECT_EQ(list.FindItemByData(7), -1);
}

TEST_F(SortListTest, ClearSelectionKeepsTheFocusedState)
{
    list.SetColumnText("Name|100|0|");
    list.RebuildColumns();
    for (int i = 0; i < 3; ++i)
        list.InsertItem(i, "x");
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list.ClearSelection(), 3);
    EXPECT_EQ(list.GetSelectedCount(), 0u);
    EXPECT_EQ(list.GetItemState(1, 0xFFFF), static_cast<UINT>(LVIS_FOCUSED));
    list.AddExtendedStyle(LVS_EX_GRIDLINES);
    list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT));
}

TEST_F(ControlsTest, ASafeEditAnswersItsTextOnlyForAnAllowedRead)
{
    CSafeEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 30), &parent, 2));
    ::SetWindowText(edit.GetSafeHwnd(), "12345");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(edit.GetWindowTextLength(), 5);
    char line[16] = "";
    EXPECT_EQ(edit.GetLine(0, line, sizeof line), 0);
    char read[16] = "";
    EXPECT_EQ(edit.ReadText(read, sizeof read), 5);
    EXPECT_STREQ(read, "12345");
    // The read allowed nothing after it.
    edit.GetWindowText(text);
    EXPECT_EQ(text, "");
    edit.AllowRead(TRUE);
    edit.GetWindowText(text);
    EXPECT_EQ(text, "12345");
}

class HyperLinkTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        HWND hwnd = CreateWindowEx(0, "Static", "同意", WS_CHILD | WS_VISIBLE | SS_LEFT, 20, 20, 60, 16,
            parent.GetSafeHwnd(), reinterpret_cast<HMENU>(3), nullptr, nullptr);
        ASSERT_TRUE(link.SubclassWindow(hwnd));
        link.SetColours(RGB(0, 0, 0), RGB(1, 1, 1), RGB(255, 255, 255));
        CRect rect;
        link.GetWindowRect(&rect);
        inside = rect.CenterPoint();
        outside = CPoint(rect.right + 40, rect.bottom + 40);
        DesktopDriver::MoveTo(outside);
        pump.Pump();
    }
    // The text colour the link asks for now, as its parent's reflection gives it.
    COLORREF TextColour()
    {
        HDC dc = ::GetDC(link.GetSafeHwnd());
        ::SendMessage(parent.GetSafeHwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
            reinterpret_cast<LPARAM>(link.GetSafeHwnd()));
        COLORREF colour = ::GetTextColor(dc);
        ::ReleaseDC(link.GetSafeHwnd(), dc);
        return colour;
    }
    CHyperLinkCtrl link;
    CPoint inside;
    CPoint outside;
};

TEST_F(HyperLinkTest, SubclassingMakesANotifyingLinkWithItsOwnFontCursorAndTip)
{
    EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
    EXPECT_EQ(link.GetLinkCursor(), ::LoadCursor(nullptr, IDC_HAND));
    HFONT font = reinterpret_cast<HFONT>(link.SendMessage(WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONT logFont {};
    ::GetObject(font, sizeof logFont, &logFont);
    EXPECT_EQ(logFont.lfUnderline, 0);
    link.SetUnderline(TRUE, FALSE);
    font = reinterpret_cast<HFONT>(link.SendMessage(WM_GETFONT, 0, 0));
    ::GetObject(font, sizeof logFont, &logFont);
    EXPECT_EQ(logFont.lfUnderline, 1);
    EXPECT_EQ(link.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(link.GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
    link.SetLinkCursor(nullptr);
    EXPECT_EQ(link.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(link.GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), FALSE);
}

TEST_F(HyperLinkTest, HoverColourFollowsTheMouseAndEndsWhenAnotherWindowTakesTheCapture)
{
    EXPECT_EQ(TextColour(), RGB(0, 0, 0));
    DesktopDriver::MoveTo(inside);
    pump.Pump();
    EXPECT_TRUE(link.IsOver());
    EXPECT_EQ(::GetCapture(), link.GetSafeHwnd());
    EXPECT_EQ(TextColour(), RGB(255, 255, 255));
    DesktopDriver::MoveTo(outside);
    pump.Pump();
    EXPECT_FALSE(link.IsOver());
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(TextColour(), RGB(0, 0, 0));

    DesktopDriver::MoveTo(inside);
    pump.Pump();
    ASSERT_TRUE(link.IsOver());
    parent.SetCapture();
    EXPECT_FALSE(link.IsOver());
    EXPECT_EQ(TextColour(), RGB(0, 0, 0));
    ::ReleaseCapture();
}

} // namespace
