// The game's main frame: the table's width for the screen, the right column's rows and its
// fixed bars, the lowest height, the entry into the game passed on to the panes, and the
// commands.
#include "tests/game/app/FrameTestSupport.h"

#include "framework/AdvertView.h"
#include "framework/GameChatView.h"
#include "framework/GamePlayerView.h"
#include "game/GameSetDlg.h"
#include "game/OperateView2.h"
#include "game/PlayerView.h"
#include "platform/base/Process.h"
#include "platform/user/testing/DesktopDriver.h"
#include "rules/TableRecords.h"

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using vinq::user::DesktopDriver;

namespace {

// The rows fit one formula: 1024 * 13 / 18 gives 739, made even 738, and 40 more is 778. At 1280
// the same steps give 924 and 964. The two rows for 800 differ only in the small flag: 576 + 40 =
// 616 without it, 16 more with it, 632.
TEST(TableWidth, IsThirteenEighteenthsOfTheScreenMadeEvenAndWiderOnASmallScreen)
{
    const struct {
        int screenWidth;
        BOOL small;
        int width;
    } cases[] = { { 1024, FALSE, 778 }, { 800, TRUE, 632 }, { 1280, FALSE, 964 }, { 800, FALSE, 616 } };
    for (const auto& c : cases)
        EXPECT_EQ(CMainFrame::TableWidthFor(c.screenWidth, c.small), c.width) << c.screenWidth;
}

// Every WM_PANE_ENTER_GAME the subclassed panes receive, in order, with its wParam.
struct EnterRecord {
    HWND hwnd;
    // Taken from g_broadcasting at the moment of arrival, so it tells sent from posted only while
    // the test raises that flag around the broadcast alone.
    bool sent;
    std::string address;
};
// Global because a window procedure has no object to write to. It outlives a test, so a test that
// uses it clears it first.
std::vector<EnterRecord> g_entered;
// Set while the frame passes the entry on: what arrives then was sent, later posted.
bool g_broadcasting = false;
// The procedure each subclassed window had before, needed both to pass messages on and to undo the
// subclassing.
std::map<HWND, WNDPROC> g_procs;

LRESULT CALLBACK RecordEnter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The text is copied before the message goes on, because the pane's own handler may free the
    // string behind wParam. A zero wParam is kept as an empty address.
    if (message == WM_PANE_ENTER_GAME)
        g_entered.push_back({ hwnd, g_broadcasting, wParam ? reinterpret_cast<const char*>(wParam) : "" });
    // All messages still reach the old procedure, so the panes behave as usual while they are
    // recorded.
    return ::CallWindowProc(g_procs[hwnd], hwnd, message, wParam, lParam);
}

// Call it once for a window. A second call would store RecordEnter as its own predecessor, and the
// next message would recurse without end.
void Subclass(HWND hwnd)
{
    g_procs[hwnd] = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordEnter)));
}

class MainFrame : public GameFrameTest { };

TEST_F(MainFrame, TheTableIsOnTheLeftAndFiveRowsOnTheRight)
{
    ASSERT_NE(frame->GetCardTableView(), nullptr);
    EXPECT_EQ(frame->GetTableView(), frame->GetCardTableView());
    EXPECT_NE(frame->GetChatView(), nullptr);
    EXPECT_NE(frame->GetPlayerView(), nullptr);
    EXPECT_NE(frame->GetAdvertView(), nullptr);
    EXPECT_NE(frame->GetOperateView(), nullptr);
    EXPECT_NE(frame->GetPropsView(), nullptr);
    EXPECT_EQ(frame->GetMenuOwner(), &frame->GetDialogBar());
    EXPECT_TRUE(::IsWindow(frame->GetDialogBar().m_hWnd));
    EXPECT_EQ(frame->GetCardTableView()->GetSystem(), theApp.GetTableScene()) << "the scene is attached";

    int width = 0, minimum = 0;
    frame->GetOuterSplitter().GetColumnInfo(0, width, minimum);
    // FALSE asks for the width without the small screen's extra, whatever screen the test desktop
    // has.
    EXPECT_EQ(width, CMainFrame::TableWidthFor(::GetSystemMetrics(SM_CXSCREEN), FALSE));
    CPaneSplitterWnd& column = frame->GetPaneSplitter();
    // Heights of rows 0 to 3 from the top. The fifth row is not compared.
    const int heights[] = { PANE_HEIGHT_OPERATE, PANE_HEIGHT_ADVERT, PANE_HEIGHT_PLAYERS, PANE_HEIGHT_PROPS };
    for (int row = 0; row < 4; ++row) {
        int height = 0;
        column.GetRowInfo(row, height, minimum);
        EXPECT_EQ(height, heights[row]) << row;
    }
    // The bar under the first row starts where that row ends, so its position equals the
    // operations bar's height.
    EXPECT_EQ(column.GetLockedBarY(), PANE_HEIGHT_OPERATE);
}

TEST_F(MainFrame, TheBarsUnderTheOperationsBarAndAboveTheChatAnswerNoHit)
{
    CPaneSplitterWnd& column = frame->GetPaneSplitter();
    // The middle of the gap between two neighbouring panes, which is where the splitter bar lies.
    // It stays in screen coordinates because WM_NCHITTEST expects them.
    auto gapCentre = [&](int row) {
        CRect upper, lower;
        ::GetWindowRect(column.GetPane(row, 0)->m_hWnd, &upper);
        ::GetWindowRect(column.GetPane(row + 1, 0)->m_hWnd, &lower);
        return CPoint((upper.left + upper.right) / 2, (upper.bottom + lower.top) / 2);
    };
    for (int row = 0; row < PANE_ROW_COUNT - 1; ++row) {
        const CPoint point = gapCentre(row);
        const LRESULT hit = ::SendMessage(column.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
        // Five rows have four bars, 0 to 3; the first and the last are the locked ones.
        const bool locked = row == 0 || row == PANE_ROW_COUNT - 2;
        // Compares both ways: a locked bar has to answer HTNOWHERE, and a bar in between must
        // answer something else, or it could not be dragged.
        EXPECT_EQ(hit == HTNOWHERE, locked) << row;
    }
}

TEST_F(MainFrame, TheLockedBarFollowsTheMouseOnlyBeyondFivePixels)
{
    CPaneSplitterWnd& column = frame->GetPaneSplitter();
    // The cases lie around y = 50. 45 and 55 are exactly five pixels away and still refused; 44
    // and 56 are six away and allowed. The limit itself therefore belongs to the refused range.
    const struct {
        int y;
        BOOL allowed;
    } cases[] = { { 50, FALSE }, { 45, FALSE }, { 55, FALSE }, { 44, TRUE }, { 56, TRUE }, { 300, TRUE } };
    for (const auto& c : cases) {
        ::SendMessage(column.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, c.y));
        EXPECT_EQ(column.IsMouseAllowed(), c.allowed) << c.y;
    }
}

TEST_F(MainFrame, TheFrameIsNeverLowerThan500Pixels)
{
    MINMAXINFO info {};
    // SendMessage returns after the handler has run, so a pointer to the local structure is
    // enough. It starts zeroed, so the height read back was filled in by the frame.
    frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.y, MAIN_FRAME_MIN_HEIGHT);
}

TEST_F(MainFrame, EnteringReachesChatPlayersTableAdvertThenTheAdvertsPageAndTheBar)
{
    const HWND chat = frame->GetChatView()->m_hWnd, players = frame->GetPlayerView()->m_hWnd;
    const HWND table = frame->GetTableView()->m_hWnd, advert = frame->GetAdvertView()->m_hWnd;
    const HWND bar = frame->GetDialogBar().m_hWnd;
    // Drops what an earlier test may have left, since the indexes below count from the first
    // entry.
    g_entered.clear();
    for (HWND hwnd : { chat, players, table, advert, bar })
        Subclass(hwnd);

    // The flag is up only during the call. Messages the frame sends arrive inside it and are
    // marked sent; posted ones wait in the queue until the pump runs, when the flag is down again.
    g_broadcasting = true;
    frame->BroadcastEntered();
    g_broadcasting = false;
    pump.Pump();
    // The old procedures go back before the fixture takes the windows down, and the map is emptied
    // so that no handle of this frame is left for a later test.
    for (auto& [hwnd, proc] : g_procs)
        ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    g_procs.clear();

    const std::string page(theApp.GetAdvertUrl());
    // Five windows but six messages: the advert pane gets one sent with the others and a second
    // one posted with its page. The bar comes last, also posted.
    const std::vector<std::pair<HWND, bool>> order
        = { { chat, true }, { players, true }, { table, true }, { advert, true }, { advert, false }, { bar, false } };
    // Stops the test on a different count, because the loops and the fixed index 4 below read that
    // many entries.
    ASSERT_EQ(g_entered.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(g_entered[i].hwnd, order[i].first) << i;
        EXPECT_EQ(g_entered[i].sent, order[i].second) << i;
    }
    // Only the posted one to the advert pane carries its page, a copy the pane frees.
    EXPECT_EQ(g_entered[4].address, page);
    for (size_t i = 0; i < g_entered.size(); ++i) {
        // Index 4 is the posted message to the advert pane, the fifth of the six.
        if (i != 4) {
            EXPECT_EQ(g_entered[i].address, "") << i;
        }
    }
}

TEST_F(MainFrame, TheRulesCommandOpensTheGamesPageAndCloseClosesTheFrame)
{
    // The browser is started from a thread of its own: what it opened is kept under a lock.
    std::mutex lock;
    std::vector<std::string> opened;
    vinq::base::SetShellLaunchHook([&](const std::vector<std::string>& argv) {
        std::lock_guard<std::mutex> hold(lock);
        // The last argument is what the browser is asked to open; an empty command line is still
        // counted as a launch.
        opened.push_back(argv.empty() ? "" : argv.back());
        return true;
    });
    frame->SendMessage(WM_COMMAND, ID_GAME_RULES);
    // The browser thread reports back through the frame.
    auto none = [&] {
        // The hook writes from the other thread, so even the check for emptiness takes the lock.
        std::lock_guard<std::mutex> hold(lock);
        return opened.empty();
    };
    // Waits at most 200 rounds of 5 ms, about a second, and leaves as soon as something was
    // opened. Pumping in each round lets the frame handle messages meanwhile.
    for (int i = 0; i < 200 && none(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pump.Pump();
    }
    // The hook holds references to locals of this test, so it has to go before they do.
    vinq::base::SetShellLaunchHook(nullptr);
    std::lock_guard<std::mutex> hold(lock);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("rules/vinq.html"), std::string::npos) << opened[0];

    frame->SendMessage(WM_COMMAND, ID_GAME_NOTHING);
    EXPECT_TRUE(::IsWindow(frame->m_hWnd));

    // Closing goes through the frame's WM_CLOSE, its leaving steps.
    static int closes = 0;
    // Static because the replacement procedure is a lambda turned into a plain function pointer,
    // which cannot capture locals.
    static WNDPROC frameProc = nullptr;
    frameProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(frame->m_hWnd, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_CLOSE) {
                ++closes;
                // WM_CLOSE is counted and swallowed, so the frame still exists for the lines below
                // and for the fixture's end.
                return 0;
            }
            return ::CallWindowProc(frameProc, hwnd, message, wParam, lParam);
        })));
    frame->SendMessage(WM_COMMAND, ID_GAME_CLOSE);
    ::SetWindowLongPtr(frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frameProc));
    // Nothing is pumped after the command, so the frame's WM_CLOSE has to arrive before the
    // command returns.
    EXPECT_EQ(closes, 1);
}

// The settings command's dialog as the test answers it: what it showed, then OK or Cancel
// after the boxes were set as given.
struct SettingsAnswer {
    GameSettings shown {};
    bool dialectVisible { false };
    std::string caption;
};

// The dialog runs its own loop inside the WM_COMMAND call, so the answer has to come from within.
// The frame's onIdle is called with the dialog, reads it, sets the boxes and presses the button;
// only then does the call return with the answer filled.
SettingsAnswer AnswerSettings(CTestMainFrame* frame, const GameSettings& set, UINT button)
{
    SettingsAnswer answer;
    frame->onIdle = [&](HWND dialog) {
        char caption[64] = {};
        ::GetWindowText(dialog, caption, sizeof caption);
        answer.caption = caption;
        auto checked = [&](int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; };
        // Read before the boxes are changed below, so this is what the dialog itself displayed.
        // The order is sound effect, music, refusal of the request, dialect.
        answer.shown = { checked(IDC_SET_SOUND_EFFECT), checked(IDC_SET_MUSIC), checked(IDC_SET_REJECT_KANPAI),
            checked(IDC_SET_FANGYAN) };
        answer.dialectVisible = ::IsWindowVisible(::GetDlgItem(dialog, IDC_SET_FANGYAN)) != FALSE;
        ::CheckDlgButton(dialog, IDC_SET_SOUND_EFFECT, set.nSoundEffect ? BST_CHECKED : BST_UNCHECKED);
        ::CheckDlgButton(dialog, IDC_SET_MUSIC, set.nMusic ? BST_CHECKED : BST_UNCHECKED);
        ::CheckDlgButton(dialog, IDC_SET_REJECT_KANPAI, set.nRejectKanPaiAsk ? BST_CHECKED : BST_UNCHECKED);
        ::CheckDlgButton(dialog, IDC_SET_FANGYAN, set.nFangYan ? BST_CHECKED : BST_UNCHECKED);
        ::SendMessage(dialog, WM_COMMAND, button, 0);
    };
    frame->SendMessage(WM_COMMAND, ID_GAME_SETTINGS);
    // The callback refers to this function's locals, so it must not stay set after the return.
    frame->onIdle = nullptr;
    return answer;
}

TEST_F(MainFrame, TheSettingsDialogShowsTheValuesAndOkStoresThem)
{
    theApp.SetSettings({ 1, 0, 0, 1 });
    // The boxes are set to the opposite of every stored value, so a Cancel that stored them would
    // show.
    SettingsAnswer answer = AnswerSettings(frame, { 0, 1, 1, 0 }, IDCANCEL);
    EXPECT_EQ(answer.caption, "设置");
    EXPECT_EQ(answer.shown.nSoundEffect, 1);
    EXPECT_EQ(answer.shown.nMusic, 0);
    EXPECT_EQ(answer.shown.nFangYan, 1);
    EXPECT_TRUE(answer.dialectVisible) << "game 1070900 has dialect voices";
    EXPECT_EQ(theApp.GetSettings().nSoundEffect, 1) << "Cancel keeps the settings";

    AnswerSettings(frame, { 0, 1, 1, 0 }, IDOK);
    EXPECT_EQ(theApp.GetSettings().nSoundEffect, 0);
    EXPECT_EQ(theApp.GetSettings().nMusic, 1);
    EXPECT_EQ(theApp.GetSettings().nRejectKanPaiAsk, 1);
    EXPECT_EQ(theApp.GetSettings().nFangYan, 0);

    // Any other game id hides the dialect box; the dialog looks at the id when it is opened.
    theApp.m_room.nGameId = 1;
    answer = AnswerSettings(frame, { 0, 0, 0, 0 }, IDOK);
    EXPECT_FALSE(answer.dialectVisible) << "no dialect voices in other games";
}

TEST_F(MainFrame, TheLastSettlementReachesThePlayerListsScores)
{
    // Chairs 0 and 2 win 10 and chairs 1 and 3 lose 10, all from 100, so the seats must end at 110
    // and 90.
    RoundResult result {};
    result.nChairCount = 4;
    for (int chair = 0; chair < 4; ++chair) {
        result.nScoresBefore[chair] = 100;
        result.nScoreChanges[chair] = chair % 2 ? -10 : 10;
    }
    // The settlement is copied as raw bytes, so the record must have exactly the buffer's size.
    static_assert(sizeof result == LAST_SETTLEMENT_SIZE);
    std::memcpy(theApp.GetLastSettlement(), &result, sizeof result);
    theApp.UpdatePlayerScores();
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_EQ(theApp.GetSeat(chair)->nScore, chair % 2 ? 90 : 110) << chair;
}

} // namespace
