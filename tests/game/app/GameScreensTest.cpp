// The entered frame as a person sees it, saved as game-frame.png under the scratch root: the
// maximised frame titled with the room, the dialog bar, the table pane on the left and, on the
// right, the operations bar, the advert pane, the player list with the four seated players,
// the props bar and the chat pane.
#include "tests/game/app/FrameTestSupport.h"

#include "framework/GamePlayerView.h"
#include "platform/base/Settings.h"
#include "platform/display/Desktop.h"

#include <filesystem>
#include <string>

namespace {

class GameScreens : public GameFrameTest { };

TEST_F(GameScreens, TheEnteredFrameShowsTheTableAndTheColumnWithTheFourPlayers)
{
    frame->BroadcastEntered();
    pump.AdvanceInSteps(500, 50);

    EXPECT_TRUE(frame->IsZoomed());
    char title[128] = {};
    ::GetWindowText(frame->m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "掼蛋初级房");
    EXPECT_TRUE(frame->GetCardTableView()->IsStarted()) << "the engine runs in the table pane";
    CSortListCtrl& list = frame->GetPlayerView()->GetList();
    ASSERT_EQ(list.GetItemCount(), 4);
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_NE(list.FindItemByData(1001 + chair), -1) << chair;

    // The table on the left, the column beside it, the bar above both.
    CRect table, column, bar;
    frame->GetCardTableView()->GetWindowRect(&table);
    frame->GetPaneSplitter().GetWindowRect(&column);
    frame->GetDialogBar().GetWindowRect(&bar);
    EXPECT_LT(table.right, column.left);
    EXPECT_LE(bar.bottom, table.top);
    EXPECT_LE(bar.bottom, column.top);

    const std::filesystem::path shot
        = std::filesystem::path(vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp")) / "game-frame.png";
    EXPECT_TRUE(vinq::display::Desktop::Get().SaveScreenshotPng(shot.string().c_str()));
}

} // namespace
