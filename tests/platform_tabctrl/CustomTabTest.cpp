// The custom tab control: its tabs and selection, a click that selects and tells the parent,
// and the pointer moves it hands to its parent in the parent's coordinates.
#include <gtest/gtest.h>

#include "platform/tabctrl/CustomTab.h"
#include "platform/user/testing/DesktopDriver.h"
#include "platform/user/testing/MessagePump.h"
#include "platform/user/testing/RecordingWindow.h"

using namespace vinq::user;

namespace {

// Each test gets a fresh control with two tabs and no selection. The parent records its messages,
// so a test can check what the control told it.
class CustomTab : public testing::Test {
protected:
    void SetUp() override
    {
        // The manual clock is shared beyond this fixture, which is why TearDown puts the real one
        // back.
        MessagePump::UseManualClock();
        ASSERT_TRUE(vinq::tabctrl::RegisterCustomTabClass());
        ::ShowWindow(parent.Hwnd(), SW_SHOW);
        // The position (10, 20) is what separates the tabs' coordinates from the parent's. For a
        // child window the HMENU argument carries its id, and the click test finds 1096 again in
        // WM_NOTIFY's wParam.
        tabs = ::CreateWindowEx(0, CUSTOMTAB_CLASS, "", WS_CHILD | WS_VISIBLE | CTCS_TOP, 10, 20, 200, 21, parent.Hwnd(),
            reinterpret_cast<HMENU>(1096), nullptr, nullptr);
        ASSERT_NE(tabs, nullptr);
        Insert(0, "Zorvu", 4);
        Insert(1, "战绩榜", 5);
        pump.Pump();
        // Messages caused by the set-up are dropped, so that a test counts just its own.
        parent.Clear();
    }
    void TearDown() override
    {
        ::DestroyWindow(tabs);
        pump.Pump();
        PlatformClock::UseReal();
    }
    // Returns the index the control answers with. The item lives on the stack, which is enough
    // because SendMessage returns before it goes out of scope.
    int Insert(int index, const char* text, LPARAM data)
    {
        CTCITEM item { text, data };
        return static_cast<int>(::SendMessage(tabs, CTCM_INSERTITEM, index, reinterpret_cast<LPARAM>(&item)));
    }
    int Selected() const { return static_cast<int>(::SendMessage(tabs, CTCM_GETCURSEL, 0, 0)); }
    // DesktopDriver works in screen coordinates, while the tests think in the control's client
    // coordinates.
    POINT OnScreen(int x, int y) const
    {
        POINT p { x, y };
        ::ClientToScreen(tabs, &p);
        return p;
    }

    RecordingWindow parent { WS_POPUP, nullptr, RECT { 100, 100, 400, 300 } };
    HWND tabs { nullptr };
    MessagePump pump;
};

TEST_F(CustomTab, KeepsItsTabsWithTheirDataAndOneSelection)
{
    EXPECT_EQ(::SendMessage(tabs, CTCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(Selected(), -1);
    EXPECT_EQ(::SendMessage(tabs, CTCM_GETITEMDATA, 0, 0), 4);
    EXPECT_EQ(::SendMessage(tabs, CTCM_GETITEMDATA, 1, 0), 5);
    EXPECT_EQ(::SendMessage(tabs, CTCM_GETITEMDATA, 2, 0), 0);
    // CTCM_SETCURSEL answers with the previous selection: -1 here, then 0. Index 7 does not exist,
    // so it answers -1 and leaves the selection on 1.
    EXPECT_EQ(::SendMessage(tabs, CTCM_SETCURSEL, 0, 0), -1);
    EXPECT_EQ(::SendMessage(tabs, CTCM_SETCURSEL, 1, 0), 0);
    EXPECT_EQ(::SendMessage(tabs, CTCM_SETCURSEL, 7, 0), -1);
    EXPECT_EQ(Selected(), 1);
    // A tab put in front keeps the selection on the same tab.
    EXPECT_EQ(Insert(0, "first", 9), 0);
    // The selected tab moved from index 1 to 2, and its data 5 shows that it is still the same
    // one.
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(::SendMessage(tabs, CTCM_GETITEMDATA, 2, 0), 5);
    ::SendMessage(tabs, CTCM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(::SendMessage(tabs, CTCM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(Selected(), -1);
    EXPECT_TRUE(parent.Messages({ WM_NOTIFY }).empty()) << "only a click tells the parent";
}

TEST_F(CustomTab, TabsStandSideBySideAfterTheMargin)
{
    // The cases sit on both sides of each edge. The margin takes 0 and 1, and each tab is 61
    // pixels wide: 2 to 62, then 63 to 123. The right edge is exclusive, so 124 hits nothing.
    const struct {
        int x;
        int tab;
    } cases[] = { { 0, -1 }, { 1, -1 }, { 2, 0 }, { 62, 0 }, { 63, 1 }, { 123, 1 }, { 124, -1 } };
    for (const auto& c : cases) {
        POINT p { c.x, 5 };
        EXPECT_EQ(::SendMessage(tabs, CTCM_HITTEST, 0, reinterpret_cast<LPARAM>(&p)), c.tab) << c.x;
    }
    RECT r {};
    ASSERT_TRUE(::SendMessage(tabs, CTCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.left, 63);
    EXPECT_EQ(r.right, 124);
    EXPECT_EQ(r.bottom, 21);
}

TEST_F(CustomTab, AClickSelectsTheTabAndTellsTheParentOnce)
{
    // Both x 80 and x 90 lie in the second tab, which covers 63 to 123.
    DesktopDriver::Click(OnScreen(80, 10));
    pump.Pump();
    EXPECT_EQ(Selected(), 1);
    // Clicking the selected tab changes nothing.
    DesktopDriver::Click(OnScreen(90, 10));
    pump.Pump();
    std::vector<RecordedMessage> notes = parent.Messages({ WM_NOTIFY });
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].wParam, 1096u);
}

TEST_F(CustomTab, PointerMovesReachTheParentInItsCoordinates)
{
    DesktopDriver::MoveTo(OnScreen(63, 5));
    pump.Pump();
    std::vector<RecordedMessage> moves = parent.Messages({ WM_MOUSEMOVE });
    ASSERT_FALSE(moves.empty());
    // The control's offset is added to the client point: 63 + 10 = 73 and 5 + 20 = 25.
    EXPECT_EQ(GET_X_LPARAM(moves.back().lParam), 73);
    EXPECT_EQ(GET_Y_LPARAM(moves.back().lParam), 25);
    EXPECT_EQ(Selected(), -1) << "a move selects nothing by itself";
}

} // namespace
