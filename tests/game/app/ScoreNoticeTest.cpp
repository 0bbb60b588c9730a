// The table scene's score notices to the advert pane: each moment of the table that changes the
// scores or the seats hands the pane the snapshot's scores and asks it for a new list, except
// where the result panel or a hand in play keeps the list as it is.
#include "tests/game/app/FrameTestSupport.h"

#include "game/AdvertView2.h"
#include "game/CardTableData.h"
#include "game/ResultPanel.h"
#include "game/TableScene.h"
#include "rules/TableBase.h"

#include <cstring>
#include <functional>

namespace {

// The fixture puts the real table scene and the real advert pane side by side and looks at what
// passes between them. A scene call posts a notice to the pane. A test either takes the notices
// from the queue and counts them, or lets the pane handle them and reads its rebuilt list.
// Counting works only while nothing pumps messages between the scene call and the count.
class ScoreNotice : public GameFrameTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the pane and the scene are then looked up through
        // the frame and the application.
        GameFrameTest::SetUp();
        InitialUpdate();
        pane = frame->GetScoreView();
        ASSERT_NE(pane, nullptr);
        scene = dynamic_cast<TableScene*>(theApp.GetTableScene());
        ASSERT_NE(scene, nullptr);
        // The view starts the engine, and with it the scene, on entering the game.
        frame->GetCardTableView()->SendMessage(WM_PANE_ENTER_GAME);
        pump.Pump();
    }
    StartInfo& Info() { return theApp.GetTableData().GetSnapshot()->info; }
    HandResult& Result() { return *theApp.GetTableData().GetResultData(); }
    // The score notices waiting for the pane, taken out of its queue.
    int TakeNotices()
    {
        // The filter names a single window and a single message, so other queued messages stay.
        // PM_REMOVE takes each notice without dispatching it: the pane does not react, and the
        // next count starts from zero.
        int n = 0;
        MSG msg;
        while (::PeekMessage(&msg, pane->m_hWnd, WM_PANE_ENTER_GAME, WM_PANE_ENTER_GAME, PM_REMOVE))
            ++n;
        return n;
    }
    // The list the pane builds from the scores it holds.
    std::vector<CString> Column(int column)
    {
        // SendMessage runs the pane's handler before it returns, so the rows read below are
        // already the new ones.
        pane->SendMessage(WM_PANE_ENTER_GAME);
        std::vector<CString> cells;
        for (int row = 0; row < pane->GetRowCount(); ++row)
            cells.push_back(pane->GetScoreList().GetItemText(row, column));
        return cells;
    }

    CAdvertView2* pane { nullptr };
    TableScene* scene { nullptr };
};

} // namespace

TEST_F(ScoreNotice, EachCallerHandsThePaneTheScoresUnlessItsMomentKeepsTheList)
{
    const int last[4] = { -5, 0, 12, -7 };
    const int total[4] = { 100, -20, 3, 0 };
    struct Case {
        const char* what;
        std::function<void()> before;
        std::function<void()> act;
        int notices;
    };
    PlayerRecord sitting = theApp.m_seats[1];
    // Showing the result posts a notice of its own, as the second case expects. It is drained
    // here, so the count after act holds only what act posted.
    const auto showResult = [&] {
        Result().nPlaces[0] = 1;
        Result().nPlaces[1] = 3;
        Result().nPlaces[2] = 2;
        Result().nPlaces[3] = 4;
        Result().bMayLeave = 1;
        scene->ShowHandResult();
        TakeNotices();
    };
    const auto tableRequestRoom = [] { theApp.m_room.nConfig |= ROOM_CONFIG_TABLE_REQUEST; };
    const auto looker = [] { theApp.m_bLookOn = 1; };
    const auto handInPlay = [&] { Info().nState = TABLE_STATE_RUNNING | TABLE_STATE_PLAY; };
    // The expected count is 0 where the list must stay. The request room gives 2: one notice from
    // the continue and one more from the levels' reset that follows it. In the looker's case the
    // flag is set only after the result is up, so it governs the continue alone.
    const Case cases[] = {
        { "a hand's start", nullptr, [&] { scene->OnHandStart(); }, 1 },
        { "a hand's result", nullptr, [&] { scene->ShowHandResult(); }, 1 },
        { "the continue after the result", showResult, [&] { scene->ContinueAfterResult(); }, 1 },
        { "the continue in a room asking for new tables, once more after the levels' reset",
            [&] { tableRequestRoom(); showResult(); }, [&] { scene->ContinueAfterResult(); }, 2 },
        { "a looker's continue", [&] { showResult(); looker(); }, [&] { scene->ContinueAfterResult(); }, 0 },
        { "a player sitting down", nullptr, [&] { scene->OnPlayerSitDown(&sitting); }, 1 },
        { "a player sitting down while the result shows", showResult, [&] { scene->OnPlayerSitDown(&sitting); },
            0 },
        { "a player leaving", nullptr, [&] { scene->OnPlayerLeave(&sitting); }, 1 },
        { "a player leaving while the result shows", showResult, [&] { scene->OnPlayerLeave(&sitting); }, 0 },
        { "the levels' reset", nullptr, [&] { scene->OnLevelsReset(); }, 1 },
        { "the levels' reset while a hand is played", handInPlay, [&] { scene->OnLevelsReset(); }, 0 },
    };
    // All cases share one scene, so each pass first undoes what an earlier case may have left: the
    // looker flag, the room's request bit, the playing state and an open result panel.
    for (const Case& c : cases) {
        theApp.m_bLookOn = 0;
        theApp.m_room.nConfig &= ~ROOM_CONFIG_TABLE_REQUEST;
        Info().nState = 0;
        if (ResultPanel* panel = scene->GetResultPanel())
            panel->Hide();
        std::memcpy(Info().nLastScores, last, sizeof last);
        std::memcpy(Info().nTotalScores, total, sizeof total);
        for (int chair = 0; chair < 4; ++chair)
            Result().round.nScoreChanges[chair] = 0;
        // Work still queued from the reset runs now, and any notice left after it is dropped
        // before the case begins.
        pump.Pump();
        TakeNotices();
        // Calling an empty std::function throws, so the cases with nullptr skip this step.
        if (c.before)
            c.before();
        c.act();
        EXPECT_EQ(TakeNotices(), c.notices) << c.what;
    }
}

// The snapshot holds the totals from before the hand, and the result holds the hand's changes.
// Both the result and the continue notify the pane, yet each change may enter the total once only:
// chair 1 goes from -20 to -50, not to -80.
TEST_F(ScoreNotice, TheContinueHandsThePaneTheScoresOfTheHandJustOver)
{
    const int total[4] = { 100, -20, 3, 0 };
    std::memcpy(Info().nTotalScores, total, sizeof total);
    const int changes[4] = { 30, -30, 30, -30 };
    for (int chair = 0; chair < 4; ++chair) {
        Result().round.nScoreChanges[chair] = changes[chair];
        Result().nPlaces[chair] = chair + 1;
    }
    Result().bMayLeave = 1;
    scene->ShowHandResult();
    scene->ContinueAfterResult();
    pump.Pump();
    // A score that is not negative carries a leading space in place of the sign. For chair 2 the
    // change 30 reads " 30", and its total 3 + 30 reads " 33".
    EXPECT_EQ(Column(1), (std::vector<CString> { " 30", "-30", " 30", "-30" }));
    EXPECT_EQ(Column(2), (std::vector<CString> { " 130", "-50", " 33", "-30" }));
}
