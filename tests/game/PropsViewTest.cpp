// The props bar: its slots and the placeholder of wide screens, the buttons that toggle the
// buy dialogs and open the shop, the hover tips, and the purchase answer (notification
// 220612) routed to it: the dialog that bought stops waiting and shows the outcome, a success
// updates the seat record and the player list.
#include "tests/game/CardTestSupport.h"

#include "game/PropsDrawing.h"
#include "game/PropsView.h"
#include "game/PropsRecommendDialog.h"
#include "platform/base/Gbk.h"
#include "platform/display/Desktop.h"
#include "platform/skin/zvSkin.h"
#include "platform/user/MessageBox.h"
#include "platform/user/testing/DesktopDriver.h"

#include <cstring>
#include <string>
#include <vector>

using vinq::user::DesktopDriver;

namespace {

using Outcome = CFakeCardConnection::Outcome;

// The props bar as the frame's fourth pane would hold it: 400 x 60 at (0, 400) of the frame.
class PropsViewTest : public CardTableFixture {
protected:
    // A fatal failure in here makes the test framework skip the test body, so the tests can use
    // props without checking it.
    void SetUp() override
    {
        CardTableFixture::SetUp();
        // The skin's pictures of the bar and the tip.
        zvSkinLoad(PropsSkinFile("skin.ini"), 1);
        props = new CPropsView;
        ASSERT_TRUE(props->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 400, 400, 460), frame, 4));
        // The test creates the bar itself, without a document or a create context, so it also
        // makes the initial update call itself.
        props->OnInitialUpdate();
        props->LoadSkin();
        props->UpdateWindow();
        pump.Pump();
    }
    void TearDown() override
    {
        // The hook is cleared before the table is taken down, so a message box raised during that
        // teardown can't reach a hook a test left behind.
        vinq::user::SetMessageBoxHook(nullptr);
        CardTableFixture::TearDown();
        // The skin is unloaded after the base teardown, not in the reverse order of SetUp, so its
        // pictures stay loaded while the table's windows go.
        zvSkinUnload();
    }
    // The point comes by value, so the conversion changes only this copy. It need not lie inside
    // the bar: the tests pass (200, 80), below the 60 pixels of its height, to get a spot outside.
    CPoint ScreenOf(CPoint client) const
    {
        props->ClientToScreen(&client);
        return client;
    }
    // SendMessage returns after the handler has run, so a test can check the result at once. No
    // mouse or button window takes part, so this says nothing about whether the button is enabled.
    void Click(int id) { props->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED)); }
    // A dialog may have no window yet, or have had it destroyed by a test. The handle is therefore
    // tested before IsWindowVisible, and a missing window counts as not visible.
    static bool Visible(CWnd& popup) { return popup.GetSafeHwnd() && popup.IsWindowVisible(); }
    // An answer of the server, as its bytes travel.
    static Bytes Answer(int userId, int chair, int propsId, int source, int success, const char* text, int score = 0,
        const char* levelName = "", int level = 0)
    {
        // The record is zeroed, so fields and text tails that are not set below travel as zero
        // bytes.
        PropsPurchaseRecord record {};
        record.nUserId = userId;
        record.nChairNo = chair;
        record.nPropsId = propsId;
        record.nSource = source;
        record.bSuccess = success;
        GbkCopyField(record.szResult, sizeof record.szResult, text);
        record.nScore = score;
        GbkCopyField(record.szLevelName, sizeof record.szLevelName, levelName);
        record.nLevel = level;
        // The result is exactly sizeof record bytes long. The test of the whole record relies on
        // this when it cuts off one byte.
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        return Bytes(bytes, bytes + sizeof record);
    }
    // Starts a purchase of the dialog that waits for its answer (no protection password).
    void StartWaiting(CPropsPurchaseDlg& dialog)
    {
        // Both replies have to be in place before OnBuyProps runs.
        app.connection.AnswerFor(200043) = { Outcome::Reply, 60000, {} };
        app.connection.AnswerFor(200040) = { Outcome::Reply, 10, Ints({ kOwnUser, 99999, 0, 0, 0, 0, 0, 0 }) };
        // The real clock runs only during the buy call. With the manual clock back, time moves
        // only when a test advances it, so the wait can't run out between two checks.
        PlatformClock::UseReal();
        dialog.OnBuyProps();
        vinq::user::MessagePump::UseManualClock();
        // An assertion that fails here leaves only this helper; the calling test is marked as
        // failed but goes on.
        ASSERT_TRUE(dialog.IsWaiting());
    }
    CPropsView* props { nullptr };
};

// Slots count from 1, the array from 0. A slot is 78 x 54 with a gap of 3, so its left edge is 3 +
// 81 * (n - 1): slot 3 starts at 165 and ends before 243.
TEST_F(PropsViewTest, SlotsStandEightyOnePixelsApartAndHoldTheThreeButtons)
{
    const CRect slots[] = { CRect(3, 3, 81, 57), CRect(84, 3, 162, 57), CRect(165, 3, 243, 57), CRect(246, 3, 324, 57) };
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(CPropsView::GetSlotRect(n), slots[n - 1]) << n;
    const int buttons[] = { IDC_PROPS_BUY_1, IDC_PROPS_BUY_2, IDC_PROPS_SHOP };
    for (int i = 0; i < 3; ++i) {
        CWnd* button = props->GetDlgItem(buttons[i]);
        ASSERT_NE(button, nullptr);
        CRect rect;
        button->GetWindowRect(&rect);
        // GetWindowRect gives screen coordinates, while the slots are in client coordinates of the
        // bar.
        props->ScreenToClient(&rect);
        EXPECT_EQ(rect, slots[i]) << buttons[i];
        EXPECT_TRUE(button->IsWindowVisible());
        EXPECT_TRUE(button->IsWindowEnabled());
    }
    EXPECT_TRUE(props->GetExStyle() & WS_EX_LAYERED);
}

TEST_F(PropsViewTest, AFourthFramedSlotFollowsOnScreensOf1366PixelsOrMore)
{
    auto& desktop = vinq::display::Desktop::Get();
    // The size is kept because the screen is reconfigured below; it is put back before the check,
    // so a failure can't leave the wrong width.
    const int width = desktop.Width(), height = desktop.Height();
    // The middle of the fourth slot's frame, on screen.
    const CPoint probe = ScreenOf(CPoint(CPropsView::GetSlotRect(4).left + 1, 30));
    auto pixelAt = [&](int screenWidth) {
        desktop.Configure(screenWidth, height);
        // The repaint has to happen at once, under the width just set, and the desktop has to be
        // composed after it, or the pixel read would still be that of the earlier width.
        props->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        desktop.Compose();
        return desktop.Snapshot().Row(probe.y)[probe.x];
    };
    const uint32_t narrow = pixelAt(1365);
    const uint32_t wide = pixelAt(1366);
    desktop.Configure(width, height);
    EXPECT_NE(narrow, wide) << "the placeholder frame stands in slot 4";
}

// The steps build on each other, each row giving the state after its click. In the fourth, the
// first dialog is still open from the third, so one click closes it and opens the second.
TEST_F(PropsViewTest, EachButtonTogglesItsBuyDialogAndClosesTheOther)
{
    CBuyPropsDlg& first = props->GetBuyDialog(PROPS_CLEAR_NEGATIVE);
    CBuyPropsDlg& second = props->GetBuyDialog(PROPS_LIFT_TO_30);
    const struct {
        int button;
        bool first;
        bool second;
    } steps[] = {
        { IDC_PROPS_BUY_1, true, false },
        { IDC_PROPS_BUY_1, false, false },
        { IDC_PROPS_BUY_1, true, false },
        { IDC_PROPS_BUY_2, false, true },
        { IDC_PROPS_BUY_2, false, false },
        { IDC_PROPS_BUY_2, false, true },
        { IDC_PROPS_BUY_1, true, false },
    };
    int step = 0;
    for (const auto& s : steps) {
        Click(s.button);
        EXPECT_EQ(Visible(first), s.first) << step;
        EXPECT_EQ(Visible(second), s.second) << step;
        ++step;
    }
    // A waiting purchase of the dialog that goes ends with it.
    StartWaiting(first);
    // The first dialog is still open from the last step, so this click is the one that hides it.
    // Its buy button must be enabled again for a later purchase.
    Click(IDC_PROPS_BUY_2);
    EXPECT_FALSE(first.IsWaiting());
    EXPECT_TRUE(first.GetDlgItem(IDC_BUY_PROPS_BUY)->IsWindowEnabled());
    EXPECT_TRUE(Visible(second));
}

TEST_F(PropsViewTest, TheTipShowsAfterARestInsideTheSlotAndGoesWhenTheMouseLeaves)
{
    PropsTipWnd& tip = props->GetTipWnd();
    const CRect slot1 = CPropsView::GetSlotRect(1);
    const CPoint inside = ScreenOf(slot1.CenterPoint());
    DesktopDriver::MoveTo(inside);
    pump.AdvanceInSteps(400, 100);
    EXPECT_FALSE(Visible(tip)) << "not yet half a second";
    // The rest now totals 700 ms, so the tip must have appeared after more than 400.
    pump.AdvanceInSteps(300, 100);
    ASSERT_TRUE(Visible(tip));
    EXPECT_EQ(std::string(tip.GetText()), "负分清零");
    EXPECT_EQ(tip.GetArrowOffset(), 26);
    CRect rect;
    tip.GetWindowRect(&rect);
    const CPoint corner = ScreenOf(slot1.TopLeft());
    // The tip is 70 x 30 and its bottom touches the top of the slot. It starts 10 pixels right of
    // the slot's left edge; the tip of slot 2 starts at the edge itself and is 86 wide.
    EXPECT_EQ(rect, CRect(corner.x + 10, corner.y - 30, corner.x + 80, corner.y));
    tip.UpdateWindow();
    SaveDesktopShot("props-bar-tip.png");
    // Moving within the slot keeps it; leaving hides it.
    DesktopDriver::MoveTo(CPoint(inside.x + 5, inside.y + 3));
    pump.AdvanceInSteps(200, 100);
    EXPECT_TRUE(Visible(tip));
    DesktopDriver::MoveTo(ScreenOf(CPoint(200, 80)));
    pump.AdvanceInSteps(200, 100);
    EXPECT_FALSE(Visible(tip));
    // Slot 2 has its own text, arrow and width.
    const CRect slot2 = CPropsView::GetSlotRect(2);
    DesktopDriver::MoveTo(ScreenOf(slot2.CenterPoint()));
    pump.AdvanceInSteps(700, 100);
    ASSERT_TRUE(Visible(tip));
    EXPECT_EQ(std::string(tip.GetText()), "积分跃龙门");
    EXPECT_EQ(tip.GetArrowOffset(), 34);
    tip.GetWindowRect(&rect);
    const CPoint corner2 = ScreenOf(slot2.TopLeft());
    EXPECT_EQ(rect, CRect(corner2.x, corner2.y - 30, corner2.x + 86, corner2.y));
    // The slot's edge counts as outside for showing.
    DesktopDriver::MoveTo(ScreenOf(CPoint(200, 80)));
    pump.AdvanceInSteps(200, 100);
    // The point is on x = 3, the slot's own left column. A plain PtInRect would count that as
    // inside, so the 700 ms that are enough elsewhere must bring no tip here.
    DesktopDriver::MoveTo(ScreenOf(CPoint(slot1.left, slot1.top + 10)));
    pump.AdvanceInSteps(700, 100);
    EXPECT_FALSE(Visible(tip));
}

TEST_F(PropsViewTest, NoTipOverTheResultDialogThatCoversTheSlot)
{
    CBuyResultDlg& result = props->GetResultDialog();
    PropsPurchaseRecord record {};
    record.nPropsId = PROPS_CLEAR_NEGATIVE;
    result.ShowBuyResult(&record, -1);
    const CPoint inside = ScreenOf(CPropsView::GetSlotRect(1).CenterPoint());
    // The dialog's corner is put 50 pixels left of and above the mouse point, so the point is well
    // inside its 378 x 186 area.
    result.MoveWindow(inside.x - 50, inside.y - 50, 378, 186);
    DesktopDriver::MoveTo(inside);
    pump.AdvanceInSteps(800, 100);
    EXPECT_FALSE(Visible(props->GetTipWnd()));
    result.ShowWindow(SW_HIDE);
    // The mouse has not moved. These 200 ms would be too short for a new rest, since 400 bring no
    // tip, so the 800 spent under the dialog must have counted.
    pump.AdvanceInSteps(200, 100);
    EXPECT_TRUE(Visible(props->GetTipWnd())) << "the rest goes on counting";
}

// Notification 220612 as the main frame hands it over.
class PropsAnswerTest : public PropsViewTest {
protected:
    void SetUp() override
    {
        PropsViewTest::SetUp();
        // The score and level cells that the tests read belong to this pane, so it has to enter
        // the game before an answer is dispatched.
        player->SendMessage(WM_PANE_ENTER_GAME, 0, 0);
        pump.Pump();
    }
    std::string ScoreCell(int userId) { return player->Cell(userId, "积分"); }
    std::string LevelCell(int userId) { return player->Cell(userId, "级别"); }
};

TEST_F(PropsAnswerTest, AnOwnAnswerEndsTheWaitingOfTheDialogThatBoughtAndShowsTheOutcome)
{
    CBuyPropsDlg& buy = props->GetBuyDialog(PROPS_CLEAR_NEGATIVE);
    Click(IDC_PROPS_BUY_1);
    StartWaiting(buy);
    CBuyResultDlg& result = props->GetResultDialog();
    Dispatch(220612, Answer(kOwnUser, kOwnChair, PROPS_CLEAR_NEGATIVE, PROPS_SOURCE_BAR, 1, "", 0, "新手", 2));
    EXPECT_FALSE(buy.IsWaiting());
    EXPECT_FALSE(Visible(buy));
    EXPECT_TRUE(Visible(result));
    EXPECT_EQ(result.GetState(), PROPS_RESULT_SUCCESS);
    // The seat starts with a score of 0 as well, so it is the level and its name that prove the
    // update.
    EXPECT_EQ(ScoreCell(kOwnUser), "0");
    EXPECT_EQ(LevelCell(kOwnUser), "新手");
    EXPECT_EQ(app.m_seats[kOwnChair].nLevel, 2);
    EXPECT_STREQ(app.m_seats[kOwnChair].szLevelName, "新手");
}

TEST_F(PropsAnswerTest, TheRoutingByUserSourceAndOutcome)
{
    auto* scene = dynamic_cast<TableScene*>(app.GetTableScene());
    ASSERT_NE(scene, nullptr);
    PropsRecommendDialog* offer = scene->GetRecommendDialog(PROPS_LIFT_TO_30);
    ASSERT_NE(offer, nullptr);
    // The last three columns are what is expected: the result dialog visible, the bought dialog
    // visible, and the score cell of the buyer's row.
    const struct {
        const char* name;
        int user;
        int chair;
        int source;
        int success;
        int propsId;
        bool result;
        bool bought;
        std::string score;
    } cases[] = {
        { "own bar failure", kOwnUser, kOwnChair, PROPS_SOURCE_BAR, 0, 2, true, false, "0" },
        { "own bar success", kOwnUser, kOwnChair, PROPS_SOURCE_BAR, 1, 2, true, false, "30" },
        { "own offer success", kOwnUser, kOwnChair, PROPS_SOURCE_RECOMMEND, 1, 2, false, true, "30" },
        { "own offer failure", kOwnUser, kOwnChair, PROPS_SOURCE_RECOMMEND, 0, 2, true, false, "0" },
        { "other's success", UserOf(3), 3, PROPS_SOURCE_BAR, 1, 2, false, false, "30" },
        { "other's failure", UserOf(3), 3, PROPS_SOURCE_RECOMMEND, 0, 2, false, false, "0" },
        { "props 3", kOwnUser, kOwnChair, PROPS_SOURCE_BAR, 1, 3, false, false, "0" },
        { "chair out of range", UserOf(3), 7, PROPS_SOURCE_BAR, 1, 2, false, false, "0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seats and list are set up anew, so a score of 30 from one case can't pass for the result
        // of the next.
        SeatTable();
        player->SendMessage(WM_PANE_ENTER_GAME, 0, 0);
        pump.Pump();
        // Both dialogs may still be open from the case before; without their windows, Visible
        // reports only what this answer opens.
        props->GetResultDialog().DestroyWindow();
        props->GetBoughtDialog(2).DestroyWindow();
        offer->ShowOffer(&props->GetResultDialog());
        // The offer waits in each case, also where the answer is not for it, to show that only an
        // own answer with its source and props 2 ends the waiting.
        StartWaiting(*offer);
        const PlayerRecord before = app.m_seats[7];
        // Failures carry the score 30 and level 5 too, so a cell that stays at 0 shows that the
        // answer's values were ignored, not that they were missing.
        Dispatch(220612, Answer(c.user, c.chair, c.propsId, c.source, c.success, "银子不够。", 30, "高手", 5));
        EXPECT_EQ(Visible(props->GetResultDialog()), c.result);
        EXPECT_EQ(Visible(props->GetBoughtDialog(2)), c.bought);
        const bool ownOffer = c.user == kOwnUser && c.source == PROPS_SOURCE_RECOMMEND && c.propsId == 2;
        EXPECT_EQ(!!offer->IsWaiting(), !ownOffer);
        EXPECT_EQ(Visible(*offer), !ownOffer);
        // The case with chair 7 names the user of chair 3, so this reads that user's row and finds
        // it unchanged.
        EXPECT_EQ(ScoreCell(c.user == kOwnUser ? kOwnUser : UserOf(3)), c.score);
        EXPECT_EQ(std::memcmp(&before, &app.m_seats[7], sizeof before), 0);
        // Where the answer was not for the offer, it is still open and waiting here, and has to be
        // reset before the next case.
        offer->HideAndStopWaiting();
    }
}

TEST_F(PropsAnswerTest, InARoomThatHidesTheTableOnlyTheOwnPurchaseChangesTheOwnRecord)
{
    app.m_room.nConfig = ROOM_CONFIG_TABLE_HIDDEN;
    Dispatch(220612, Answer(UserOf(3), 3, PROPS_LIFT_TO_30, PROPS_SOURCE_BAR, 1, "", 30, "高手", 5));
    EXPECT_EQ(app.m_seats[kOwnChair].nScore, 0) << "another buyer leaves the own record";
    EXPECT_EQ(app.m_seats[3].nScore, 0);
    EXPECT_EQ(ScoreCell(kOwnUser), "0");
    // The answer names chair 3 although the buyer is the own user, so the checks can tell which of
    // the two picks the record.
    Dispatch(220612, Answer(kOwnUser, 3, PROPS_LIFT_TO_30, PROPS_SOURCE_BAR, 1, "", 30, "高手", 5));
    EXPECT_EQ(app.m_seats[kOwnChair].nScore, 30);
    EXPECT_EQ(ScoreCell(kOwnUser), "30");
    EXPECT_EQ(app.m_seats[3].nScore, 0) << "the own chair, not the answer's";
    // A looker sees the table as it is.
    app.m_bLookOn = 1;
    // This is the same answer that changed nothing at the start of the test; only the look-on flag
    // differs.
    Dispatch(220612, Answer(UserOf(3), 3, PROPS_LIFT_TO_30, PROPS_SOURCE_BAR, 1, "", 30, "高手", 5));
    EXPECT_EQ(app.m_seats[3].nScore, 30);
    app.m_bLookOn = 0;
    app.m_room.nConfig = 0;
}

TEST_F(PropsAnswerTest, AnAnswerAfterTheWaitAndATextWithoutItsNulAreStillShown)
{
    CBuyPropsDlg& buy = props->GetBuyDialog(PROPS_CLEAR_NEGATIVE);
    Click(IDC_PROPS_BUY_1);
    StartWaiting(buy);
    // The timer message is sent directly, which ends the wait without advancing the clock.
    buy.SendMessage(WM_TIMER, PROPS_WAIT_TIMER);
    ASSERT_FALSE(buy.IsWaiting());
    Bytes body = Answer(kOwnUser, kOwnChair, PROPS_CLEAR_NEGATIVE, PROPS_SOURCE_BAR, 0, "");
    // The 256 bytes from offset 44 are filled completely, so the text has no terminator. The
    // message must stop at 255 characters and not run on into the fields behind it.
    std::memset(&body[44], 'x', 256);
    Dispatch(220612, body);
    CBuyResultDlg& result = props->GetResultDialog();
    EXPECT_TRUE(Visible(result));
    EXPECT_EQ(result.GetState(), PROPS_RESULT_FAILED);
    EXPECT_EQ(std::string(result.GetMessage()), std::string(255, 'x'));
}

} // namespace

namespace {

TEST_F(PropsAnswerTest, TheRouteTakesAWholeRecordAndIgnoresOneByteLess)
{
    Bytes body = Answer(UserOf(3), 3, PROPS_LIFT_TO_30, PROPS_SOURCE_BAR, 1, "", 30, "高手", 5);
    Dispatch(220612, Bytes(body.begin(), body.end() - 1));
    EXPECT_EQ(app.m_seats[3].nScore, 0);
    // The same bytes with the last one present are accepted, so the length alone made the route
    // drop the first answer.
    Dispatch(220612, body);
    EXPECT_EQ(app.m_seats[3].nScore, 30);
}

} // namespace
