// The table view's game clock: a reset of the table stops it, so a game no longer counts as
// running once the table is gone.
#include "tests/game/app/FrameTestSupport.h"

#include "framework/GameTableView.h"

namespace {

class GameClock : public GameFrameTest {
protected:
    CTableView* View() { return frame->GetCardTableView(); }
};

TEST_F(GameClock, AResetOfTheTableStopsTheClock)
{
    View()->StartClock();
    ASSERT_TRUE(View()->IsClockRunning());
    View()->OnResetTable();
    EXPECT_FALSE(View()->IsClockRunning());
}

} // namespace
