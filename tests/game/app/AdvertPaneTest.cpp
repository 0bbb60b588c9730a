// The advert and score pane: the score list of the named seats, its refills, the two tabs
// with their timers and the pointer, and the scene's scores reaching it.
#include "tests/game/app/FrameTestSupport.h"

#include "game/AdvertView2.h"
#include "game/CardNotifyHandler.h"
#include "game/TableScene.h"
#include "platform/user/testing/DesktopDriver.h"

#include <cstring>

using vinq::user::DesktopDriver;

namespace {

class AdvertPane : public GameFrameTest {
protected:
    void SetUp() override
    {
        GameFrameTest::SetUp();
        InitialUpdate();
        pane = frame->GetScoreView();
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(pane->GetTabs().GetSafeHwnd());
        // Park the pointer away from the pane.
        DesktopDriver::MoveTo(POINT { 5, 5 });
        pump.Advance(100);
    }
    // The pointer at a point of the pane's client area.
    void PointAt(int x, int y)
    {
        POINT p { x, y };
        ::ClientToScreen(pane->m_hWnd, &p);
        DesktopDriver::MoveTo(p);
        pump.Pump();
    }
    bool ListVisible() { return pane->GetScoreList().GetSafeHwnd() && pane->GetScoreList().IsWindowVisible(); }
    bool PageVisible() { return pane->GetHtmlCtrl().GetSafeHwnd() && pane->GetHtmlCtrl().IsWindowVisible(); }
    int RowHeight()
    {
        CRect r;
        return pane->GetScoreList().GetItemRect(0, &r, LVIR_BOUNDS) ? r.Height() : 0;
    }
    CString Cell(int row, int column) { return pane->GetScoreList().GetItemText(row, column); }

    CAdvertView2* pane { nullptr };
};

TEST_F(AdvertPane, ScoresShowWithALeadingSpaceUnlessNegative)
{
    EXPECT_STREQ(CAdvertView2::FormatScore(-5), "-5");
    EXPECT_STREQ(CAdvertView2::FormatScore(0), " 0");
    EXPECT_STREQ(CAdvertView2::FormatScore(12), " 12");
}

TEST_F(AdvertPane, ThreeNamedSeatsThenTheFourthThroughTheRefillTimer)
{
    theApp.m_seats[2] = PlayerRecord {};
    pane->SendMessage(WM_PANE_ENTER_GAME);
    pump.Pump();
    ASSERT_EQ(pane->GetRowCount(), 3);
    EXPECT_STREQ(Cell(0, 0), "东风");
    EXPECT_STREQ(Cell(1, 0), "南风");
    EXPECT_STREQ(Cell(2, 0), "北风");
    EXPECT_EQ(RowHeight(), 20);
    // Nothing changes while the seats stay as they are.
    HWND before = pane->GetScoreList().m_hWnd;
    pump.Advance(1000);
    EXPECT_EQ(pane->GetScoreList().m_hWnd, before);

    std::strcpy(theApp.m_seats[2].szName, "西风");
    theApp.m_seats[2].nUserId = 1003;
    pump.Advance(1000);
    ASSERT_EQ(pane->GetRowCount(), 4);
    EXPECT_STREQ(Cell(2, 0), "西风");
    EXPECT_EQ(RowHeight(), 35);
    // Four rows: the timer stopped, so a seat left empty now rebuilds nothing.
    theApp.m_seats[3] = PlayerRecord {};
    pump.Advance(3000);
    EXPECT_EQ(pane->GetRowCount(), 4);
}

TEST_F(AdvertPane, TheSceneCopiesTheHandsScoresIntoTheList)
{
    StartInfo& info = theApp.GetTableData().GetSnapshot()->info;
    const int last[4] = { -5, 0, 12, -7 };
    const int total[4] = { 100, -20, 3, 0 };
    std::memcpy(info.nLastScores, last, sizeof last);
    std::memcpy(info.nTotalScores, total, sizeof total);
    auto* scene = dynamic_cast<TableScene*>(theApp.GetTableScene());
    ASSERT_NE(scene, nullptr);
    scene->OnGameEvent(vinq::game::ID_SCORE_LIST, nullptr, 0);
    pump.Pump();
    ASSERT_EQ(pane->GetRowCount(), 4);
    const char* lastTexts[] = { "-5", " 0", " 12", "-7" };
    const char* totalTexts[] = { " 100", "-20", " 3", " 0" };
    for (int row = 0; row < 4; ++row) {
        EXPECT_STREQ(Cell(row, 1), lastTexts[row]) << row;
        EXPECT_STREQ(Cell(row, 2), totalTexts[row]) << row;
    }
}

TEST_F(AdvertPane, ThePointerOverTheScoreTabShowsTheListUntilFiveSecondsOutsideIt)
{
    pane->SendMessage(WM_PANE_ENTER_GAME);
    pump.Advance(50);
    EXPECT_TRUE(PageVisible());
    EXPECT_FALSE(ListVisible());

    // The tab row's edges: 63 chooses the score tab, 124 does not.
    PointAt(124, 5);
    EXPECT_EQ(pane->GetTabs().GetCurSel(), CAdvertView2::TAB_PAGE);
    PointAt(63, 5);
    EXPECT_EQ(pane->GetTabs().GetCurSel(), CAdvertView2::TAB_SCORES);
    pump.Advance(50);
    EXPECT_TRUE(ListVisible());
    EXPECT_FALSE(PageVisible());
    EXPECT_TRUE(pane->IsListShown());

    // With the pointer in the list the pane stays on the scores.
    CRect list;
    pane->GetScoreList().GetWindowRect(&list);
    DesktopDriver::MoveTo(POINT { list.left + 20, list.top + 30 });
    pump.Pump();
    EXPECT_TRUE(pane->GetScoreList().IsPointerInside());
    pump.AdvanceInSteps(12000, 50);
    EXPECT_EQ(pane->GetTabs().GetCurSel(), CAdvertView2::TAB_SCORES);

    // Out of the list: back to the page at the next five-second tick.
    DesktopDriver::MoveTo(POINT { 5, 5 });
    pump.Pump();
    EXPECT_FALSE(pane->GetScoreList().IsPointerInside());
    pump.AdvanceInSteps(5000, 50);
    EXPECT_EQ(pane->GetTabs().GetCurSel(), CAdvertView2::TAB_PAGE);
    EXPECT_TRUE(PageVisible());
    EXPECT_FALSE(ListVisible());
    EXPECT_FALSE(pane->IsListShown());
}

TEST_F(AdvertPane, AClickOnTheScoreTabAndASizeChangeKeepTheScores)
{
    pane->SendMessage(WM_PANE_ENTER_GAME);
    pump.Advance(50);
    CRect tab;
    ASSERT_TRUE(pane->GetTabs().GetItemRect(CAdvertView2::TAB_SCORES, &tab));
    DesktopDriver::ClickClient(pane->GetTabs().m_hWnd, POINT { tab.left + 5, tab.top + 5 });
    pump.Advance(50);
    ASSERT_TRUE(ListVisible());
    // Off the pane, so the return to the page is not what is tested here.
    DesktopDriver::MoveTo(POINT { 5, 5 });
    pump.Pump();

    CRect r;
    pane->GetClientRect(&r);
    pane->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.Width() - 10, r.Height()));
    // The posted enter rebuilds the list hidden; the tab timer shows it again 50 ms later.
    pump.Pump();
    EXPECT_FALSE(ListVisible());
    pump.Advance(50);
    EXPECT_EQ(pane->GetTabs().GetCurSel(), CAdvertView2::TAB_SCORES);
    EXPECT_TRUE(ListVisible());
    EXPECT_EQ(pane->GetRowCount(), 4);
    CRect tabs;
    pane->GetTabs().GetWindowRect(&tabs);
    EXPECT_EQ(tabs.Width(), r.Width() - 10);
}

} // namespace

namespace {

TEST_F(AdvertPane, ThePageComesFromTheFrameAndLaterFromTheServer)
{
    frame->BroadcastEntered();
    pump.Pump();
    EXPECT_STREQ(pane->GetPageAddress(), theApp.GetAdvertUrl());

    BYTE body[64] = {};
    std::strcpy(reinterpret_cast<char*>(body + 32), "http://127.0.0.1:1/advert2.html");
    ASSERT_NE(frame->GetNotifyHandler(), nullptr);
    frame->GetNotifyHandler()->DispatchNotification(211400, body, sizeof body);
    pump.Pump();
    EXPECT_STREQ(pane->GetPageAddress(), "http://127.0.0.1:1/advert2.html");
    // The next enter shows it again.
    pane->SendMessage(WM_PANE_ENTER_GAME);
    EXPECT_STREQ(pane->GetPageAddress(), "http://127.0.0.1:1/advert2.html");
}

} // namespace
