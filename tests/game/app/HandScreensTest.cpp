// The own hand as a person works it, in the entered frame with the build's packs, the mouse
// driven on the headless desktop: a few cards raised by clicks, a marked pair dragged to the
// left end as a group, the row sorted by suit, and the bomb arrangement. Each step is saved
// under the scratch root (hand-raised.png, hand-grouped.png, hand-by-suit.png,
// hand-bombs.png) for a person to look at whenever the layout changes.
#include "tests/game/app/FrameTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "game/CardRules.h"
#include "game/CardSprite.h"
#include "game/TableScene.h"
#include "platform/base/Settings.h"
#include "platform/display/Desktop.h"
#include "platform/user/testing/DesktopDriver.h"
#include "rules/CardTable.h"
#include "tests/game/HandCards.h"

using namespace vinq::game;
using namespace vinq::game::cards;
using vinq::user::DesktopDriver;

namespace {

constexpr int kRight = 1;

class HandScreens : public TableFrameTest {
protected:
    void Save(const char* name)
    {
        const std::filesystem::path shot = std::filesystem::path(vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp")) / name;
        EXPECT_TRUE(vinq::display::Desktop::Get().SaveScreenshotPng(shot.string().c_str())) << name;
    }
    std::vector<int> Row() { return RowOf(Scene()); }
    void TearDown() override
    {
        theCardTable.SetCurrentLevel(0);
        TableFrameTest::TearDown();
    }
};

} // namespace

TEST_F(HandScreens, RaisedGroupedBySuitAndBombs)
{
    frame->BroadcastEntered();
    pump.AdvanceInSteps(500, 50);
    TableScene& scene = Scene();
    ASSERT_TRUE(frame->GetCardTableView()->IsStarted());

    // Level 2: the heart 2s are wild. Two bombs, a straight flush of spades and both jokers.
    const int level = 1;
    scene.GetTableBlock()->info.nCurrentLevel = level;
    scene.GetTableBlock()->info.nState = 0x101;
    scene.GetTableBlock()->nLastPlayChair = -1;
    theCardTable.SetCurrentLevel(level);
    std::vector<int> hand = Quads({ 6 });
    const std::vector<int> jacks = Quads({ 10 }, 1);
    hand.insert(hand.end(), jacks.begin(), jacks.end());
    hand.insert(hand.end(), { Card(2, SPADES), Card(3, SPADES), Card(4, SPADES), Card(5, SPADES), Card(6, SPADES, 1),
                                Card(1, HEARTS), Card(13, DIAMONDS), Card(13, CLUBS), Card(12, HEARTS), Card(9, CLUBS),
                                Card(8, DIAMONDS), Card(8, HEARTS), Card(3, CLUBS), Card(2, DIAMONDS), Card(1, CLUBS),
                                SMALL_JOKER, BIG_JOKER + 54, Card(11, SPADES), Card(12, CLUBS, 1) });
    ASSERT_EQ(hand.size(), 27u);
    DealRows(hand);
    scene.ArrangeHand(1);
    // The hand is in play: the start buttons are gone, the sort buttons there.
    for (TableButton button : { BUTTON_START, BUTTON_CHANGE_TABLE })
        scene.GetButton(button)->Hide();
    for (TableButton button : { BUTTON_SUIT_SORT, BUTTON_BOMB_SORT })
        scene.GetButton(button)->Show();
    scene.UpdateArrangeButtons(1);
    pump.AdvanceInSteps(200, 20);

    // Three clicks raise three cards.
    const std::vector<int> raised = { Card(13, DIAMONDS), Card(9, CLUBS), Card(3, CLUBS) };
    for (int code : raised)
        Click(OnCard(Own(code)));
    for (int code : raised)
        EXPECT_EQ(Own(code)->selected, 1) << code;
    Save("hand-raised.png");

    // Two cards marked with the right button, then dragged to the far left: a group.
    const std::vector<int> pair = { Card(8, DIAMONDS), Card(8, HEARTS) };
    Click(OnCard(Own(pair[0])), kRight);
    Click(OnCard(Own(pair[1])), kRight);
    for (int code : pair)
        EXPECT_EQ(Own(code)->marked, 1) << code;
    POINT from = OnCard(Own(pair[1]));
    DesktopDriver::MoveTo(from);
    pump.AdvanceInSteps(40, 20);
    DesktopDriver::Press(from, kRight);
    pump.AdvanceInSteps(40, 20);
    const POINT to = Screen(20, from.y - Screen(0, 0).y);
    for (int k = 1; k <= 12; ++k) {
        DesktopDriver::MoveTo(POINT { from.x + (to.x - from.x) * k / 12, from.y });
        pump.AdvanceInSteps(40, 20);
    }
    DesktopDriver::Release(to, kRight);
    pump.AdvanceInSteps(300, 20);
    const std::vector<int> row = Row();
    ASSERT_GE(row.size(), 3u);
    std::vector<int> lead(row.begin(), row.begin() + 2);
    std::sort(lead.begin(), lead.end());
    EXPECT_EQ(lead, pair) << "the pair leads the row";
    EXPECT_EQ(row[2], -2) << "one empty slot behind the group";
    for (int code : pair) {
        EXPECT_EQ(Own(code)->grouped, 1) << code;
        EXPECT_EQ(Own(code)->marked, 0) << code;
    }
    EXPECT_TRUE(Own(raised[0])->selected == 0) << "marking lowered the raised cards";
    EXPECT_TRUE(scene.GetButton(BUTTON_ARRANGE_END)->IsVisible());
    Save("hand-grouped.png");

    // The sort toggle: by suit, groups ended.
    Click(OnButton(BUTTON_SUIT_SORT));
    EXPECT_EQ(scene.GetSortType(), 3);
    EXPECT_EQ(Own(pair[0])->grouped, 0);
    const std::vector<int> bySuit = Row();
    EXPECT_EQ(bySuit[1], BIG_JOKER + 54);
    EXPECT_EQ(bySuit[2], SMALL_JOKER);
    Save("hand-by-suit.png");

    // The bomb arrangement: three groups lead (two straight flushes, the wild heart 2 in one,
    // outweigh a second bomb), the rest by suit.
    Click(OnButton(BUTTON_BOMB_SORT));
    EXPECT_EQ(scene.GetBombSortMode(), 2);
    int grouped = 0;
    for (int i = 0; i < CARD_COUNT; ++i)
        grouped += scene.GetCard(i)->owner == 0 && scene.GetCard(i)->state == CARD_IN_HAND && scene.GetCard(i)->grouped;
    EXPECT_EQ(grouped, 14);
    EXPECT_EQ(Row().at(grouped), -2);
    Save("hand-bombs.png");
}
