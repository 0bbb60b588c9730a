// The start countdowns on the manual clock, by room configuration and ready set, and the turn
// seat: where the turn clock goes and whose played cards the turn passes hide.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "framework/GameRecords.h"
#include "game/CardSprite.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"
#include "tests/game/TrickTestSupport.h"

using namespace vinq::game;
using namespace trick;

namespace {

// Both flags have to be set: the cases below run with either one alone and expect no countdown.
constexpr int kSeatingRoom = ROOM_CONFIG_RANDOM_TABLE | ROOM_CONFIG_TABLE_CHANGE;

class Countdowns : public TrickSceneTest {
protected:
    // Seats users 100 to 103 on chairs 0 to 3, starts the scene and arms the countdowns. The
    // room's configuration goes in first because starting and arming depend on it. The requests
    // sent up to here are dropped, so a test counts just those it causes itself.
    void StartIn(int config)
    {
        theApp.m_room.nConfig = config;
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 100 + chair, "玩家");
        StartWithSound();
        scene->ArmStartCountdowns();
        theApp.connection.requests.clear();
    }
    // Seats and ready marks without the countdown the marks start, then the countdown.
    void Arrange(int seated, int ready)
    {
        // Ends what an earlier arrangement left running, so that the countdown checked afterwards
        // comes from the call at the end.
        scene->StopReadyCountdown();
        for (int chair = 0; chair < 4; ++chair) {
            // Bit n stands for chair n in both masks: seated 0x7 fills chairs 0 to 2 and empties
            // chair 3, and ready 0xB (binary 1011) leaves chair 2 not ready.
            if (seated & (1 << chair))
                theApp.Seat(chair, 100 + chair, "玩家");
            else
                theApp.m_seats[chair] = PlayerRecord {};
            scene->SetReadyMark(chair, (ready >> chair) & 1);
        }
        scene->StartReadyCountdown();
    }
    // A repeat's first step comes one frame after it was queued.
    void Seconds(int n) { Frames(n * 25 + 1); }
    // Picks the expiry reports out of the recorded requests in the order they were sent. The kind
    // is the int at byte 16 of the body, and requests with another code are skipped, so an empty
    // result means that no countdown was reported as run out.
    std::vector<int> ExpiredKinds() const
    {
        std::vector<int> kinds;
        for (const auto& request : theApp.connection.requests)
            if (request.code == 229590)
                kinds.push_back(IntAt(request.body, 16));
        return kinds;
    }
    // The marker's place depends on whether the change-table button shows, so the point is asked
    // for at the moment of the check and not kept from earlier.
    POINT MarkerPoint(int chair)
    {
        return scene->GetSeatPanel(chair)->GetMarkerPoint(scene->GetButton(BUTTON_CHANGE_TABLE)->IsVisible());
    }
};

} // namespace

TEST_F(Countdowns, ReadyCountdownRunsOnlyInSeatingRoomsOverTheOneSeatedChairNotReady)
{
    struct Case {
        const char* name;
        int config;
        int seated;
        int ready;
        int chair; // under the countdown, -1 none
    };
    // A countdown needs four seated players with exactly one of them not ready. In the third case
    // chair 3 lacks the mark too, but nobody sits there, so no chair is chosen.
    const std::vector<Case> cases = {
        { "a seating room, chair 2 not ready", kSeatingRoom, 0xF, 0xB, 2 },
        { "the own chair not ready", kSeatingRoom, 0xF, 0xE, 0 },
        { "three ready and an empty seat", kSeatingRoom, 0x7, 0x7, -1 },
        { "two not ready", kSeatingRoom, 0xF, 0x3, -1 },
        { "all ready", kSeatingRoom, 0xF, 0xF, -1 },
        { "random tables without changing", ROOM_CONFIG_RANDOM_TABLE, 0xF, 0xB, -1 },
        { "changing without random tables", ROOM_CONFIG_TABLE_CHANGE, 0xF, 0xB, -1 },
        { "a table-request room", kSeatingRoom | ROOM_CONFIG_TABLE_REQUEST, 0xF, 0xB, -1 },
        { "an ordinary room", 0, 0xF, 0xB, -1 },
    };
    // One scene serves all the cases, so each pass sets the configuration, requests, sounds, seats
    // and marks anew.
    StartIn(kSeatingRoom);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theApp.m_room.nConfig = c.config;
        theApp.connection.requests.clear();
        // The result is dropped on purpose: the call takes away the sounds of the start and of
        // earlier cases, which would otherwise show up in this case's checks.
        PlayedSounds();
        Arrange(c.seated, c.ready);
        DigitClock* clock = scene->GetReadyClock();
        EXPECT_EQ(scene->GetReadyCountdownChair(), c.chair);
        EXPECT_EQ(clock->IsVisible(), c.chair != -1);
        if (c.chair != -1) {
            EXPECT_EQ(clock->GetValue(), 10u);
            EXPECT_EQ(clock->GetFrame()->GetX(), MarkerPoint(c.chair).x);
            EXPECT_EQ(clock->GetFrame()->GetY(), MarkerPoint(c.chair).y);
        }
        // Four of the ten seconds leave the clock at 6, one above the first number that has a
        // sound.
        Seconds(4);
        EXPECT_TRUE(PlayedSounds().empty()) << "silent above five seconds";
        // Twelve seconds have now passed in all, two more than the countdown lasts.
        Seconds(8);
        // Just the own chair's run ends in a request. Another chair's clock goes away with nothing
        // sent, and the cases without a countdown must look the same at this point.
        if (c.chair == 0) {
            EXPECT_EQ(ExpiredKinds(), std::vector<int> { kCountdownReady });
            EXPECT_TRUE(clock->IsVisible()) << "the own clock waits at 0 for the server";
            EXPECT_EQ(clock->GetValue(), 0u);
            EXPECT_EQ(PlayedSounds(), (std::vector<std::string> { "Snd_5", "Snd_4", "Snd_3", "Snd_2", "Snd_1", "Snd_0" }));
        } else {
            EXPECT_TRUE(ExpiredKinds().empty());
            EXPECT_FALSE(clock->IsVisible());
            EXPECT_EQ(scene->GetReadyCountdownChair(), -1);
        }
        // The own clock still stands at 0 here, so these seconds would show a report repeated on
        // each tick. The limit is "at most one" because the other cases send none.
        Seconds(3);
        EXPECT_LE(ExpiredKinds().size(), 1u) << "sent once";
    }
}

TEST_F(Countdowns, OwnCountdownRunsTwentySecondsThenTellsTheServerOnce)
{
    StartIn(kSeatingRoom);
    scene->StartOwnCountdown();
    DigitClock* own = scene->GetOwnClock();
    ASSERT_TRUE(own->IsVisible());
    EXPECT_EQ(own->GetValue(), 20u);
    EXPECT_EQ(own->GetFrame()->GetX(), MarkerPoint(0).x);
    // 20 - 19 leaves 1, the last value before the run ends, and nothing may be sent yet.
    Seconds(19);
    EXPECT_TRUE(ExpiredKinds().empty());
    EXPECT_EQ(own->GetValue(), 1u);
    // Goes well past 0, so a second report would be seen as well. Unlike the own chair's ready
    // clock, this one is hidden when it runs out.
    Seconds(5);
    EXPECT_EQ(ExpiredKinds(), std::vector<int> { kCountdownEntered });
    EXPECT_FALSE(own->IsVisible());

    // A second start replaces the first run: one tick a second, not two.
    theApp.connection.requests.clear();
    // With both runs alive the clock would lose two a second and show 16 after two seconds; one
    // run gives 20 - 2 = 18.
    scene->StartOwnCountdown();
    scene->StartOwnCountdown();
    Seconds(2);
    EXPECT_EQ(own->GetValue(), 18u);
}

TEST_F(Countdowns, NothingOutsideSeatingRoomsOrBeforeTheyAreArmed)
{
    StartIn(ROOM_CONFIG_RANDOM_TABLE);
    // StartIn has already made this call but ignores its result; false says that the room has no
    // start countdowns.
    EXPECT_FALSE(scene->ArmStartCountdowns());
    scene->StartOwnCountdown();
    // The same seats and marks start chair 2's countdown in a seating room, so the configuration
    // alone is what prevents it here.
    Arrange(0xF, 0xB);
    EXPECT_FALSE(scene->GetOwnClock()->IsVisible());
    EXPECT_FALSE(scene->GetReadyClock()->IsVisible());
    // Longer than either countdown, the 10 seconds or the 20.
    Seconds(25);
    EXPECT_TRUE(ExpiredKinds().empty());
}

TEST_F(Countdowns, ReadyMarksStartTheCountdownOnlyBeforeTheFirstHandOrWithTheRestartFlag)
{
    StartIn(kSeatingRoom);
    // The own player, alone not ready, has 7 seconds left of his own countdown.
    scene->StartOwnCountdown();
    Seconds(13);
    ASSERT_EQ(scene->GetOwnClock()->GetValue(), 7u);
    // SetReady may start the countdown itself, which SetReadyMark does not. After chairs 1 and 2,
    // chairs 0 and 3 are both still missing, so nothing starts until chair 3 follows.
    scene->SetReady(1);
    scene->SetReady(2);
    EXPECT_FALSE(scene->GetReadyClock()->IsVisible());
    scene->SetReady(3);
    EXPECT_EQ(scene->GetReadyCountdownChair(), 0);
    EXPECT_EQ(scene->GetReadyClock()->GetValue(), 7u) << "not more than the own clock has left";
    EXPECT_FALSE(scene->GetOwnClock()->IsVisible());

    // After a hand, only when the result asks everyone to press start again.
    scene->StopReadyCountdown();
    // A hand count above 0 means the first hand has begun. The mark is then taken off and set
    // again, because it is the setting of a mark that may start the countdown.
    theApp.Table().info.nBout = 1;
    scene->ClearReady(3);
    scene->SetReady(3);
    EXPECT_FALSE(scene->GetReadyClock()->IsVisible());
    theApp.GetTableData().GetResultData()->bMayLeave = 1;
    scene->ClearReady(3);
    scene->SetReady(3);
    EXPECT_EQ(scene->GetReadyCountdownChair(), 0);
}

TEST_F(Countdowns, SceneStartInASeatingRoomStartsTheReadyCountdown)
{
    theApp.m_room.nConfig = kSeatingRoom;
    for (int chair = 0; chair < 4; ++chair)
        theApp.Seat(chair, 100 + chair, "玩家");
    // These marks start nothing, and the test arms nothing by hand, so the countdown found below
    // can come just from the scene's start, which must see that chair 0 alone is missing.
    for (int chair = 1; chair < 4; ++chair)
        scene->SetReadyMark(chair, 1);
    Start();
    EXPECT_EQ(scene->GetReadyCountdownChair(), 0);
}

namespace {

class TurnSeat : public TrickSceneTest {
protected:
    void SetUp() override
    {
        TrickSceneTest::SetUp();
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 100 + chair, "玩家");
        Start();
        // Two played cards in front of every chair.
        for (int chair = 0; chair < 4; ++chair)
            for (int i = 0; i < 2; ++i) {
                // Sprites 2c and 2c + 1 belong to chair c, so chair 3 has 6 and 7.
                // ChairsWithPlayedCards relies on this numbering.
                CardSprite* card = scene->GetCard(chair * 2 + i);
                card->owner = chair;
                card->view = ChairToView(chair);
                card->state = CARD_PLAYED;
                card->code = chair * 2 + i;
                card->Update();
            }
    }
    // Lists a chair when both its cards are still played; one hidden card is enough to drop it.
    std::vector<int> ChairsWithPlayedCards() const
    {
        std::vector<int> chairs;
        for (int chair = 0; chair < 4; ++chair)
            if (scene->GetCard(chair * 2)->state == CARD_PLAYED && scene->GetCard(chair * 2 + 1)->state == CARD_PLAYED)
                chairs.push_back(chair);
        return chairs;
    }
    POINT ClockAt() { return { scene->GetTurnClock()->GetFrame()->GetX(), scene->GetTurnClock()->GetFrame()->GetY() }; }
    // The top left corner of a centred clock frame: on a screen of 800 by 600 it would be 390,
    // 280.
    POINT Middle() { return { scene->GetScreenWidth() / 2 - 10, scene->GetScreenHeight() / 2 - 20 }; }
};

} // namespace

TEST_F(TurnSeat, TurnFromTwoToThreeHidesThePlaysOfOneZeroAndThree)
{
    theApp.GetTableData().SetState(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
    theApp.GetTableData().SetActiveChair(2);
    // The turn runs downwards and wraps from 0 to 3. From chair 2 the walk passes 1 and 0 and ends
    // at 3, hiding the old plays of each, while chair 2's play stays on the table.
    scene->SetTurn(3, 15, 0);
    EXPECT_EQ(ChairsWithPlayedCards(), std::vector<int> { 2 });
    EXPECT_EQ(scene->GetCard(0)->state, CARD_HIDDEN);
    EXPECT_EQ(theApp.GetTableData().GetActiveChair(), 3);
    EXPECT_EQ(scene->GetTurnClock()->GetValue(), 15u);
    const POINT seat = scene->GetSeatPanel(3)->GetClockPoint();
    EXPECT_EQ(ClockAt().x, seat.x);
    EXPECT_EQ(ClockAt().y, seat.y);
}

TEST_F(TurnSeat, TurnToTheNextChairHidesOnlyItsOwnLastPlay)
{
    theApp.GetTableData().SetState(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
    theApp.GetTableData().SetActiveChair(1);
    scene->SetTurn(0, -1, 0);
    EXPECT_EQ(ChairsWithPlayedCards(), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(scene->GetTurnClock()->GetValue(), 30u) << "-1 seconds keep the clock's value";

    // One below -1, wrapped into 0 to 3, is 2, so the walk to chair 3 covers the whole table.
    theApp.GetTableData().SetActiveChair(-1);
    scene->SetTurn(3, 20, 0);
    EXPECT_TRUE(ChairsWithPlayedCards().empty()) << "from no chair the walk goes 2, 1, 0, 3";
}

TEST_F(TurnSeat, OutsideThePlayNothingIsHidden)
{
    theApp.GetTableData().SetState(TABLE_STATE_RUNNING);
    theApp.GetTableData().SetActiveChair(2);
    // The same turn as from 2 to 3 above but without the play state: the active chair moves on and
    // the cards stay.
    scene->SetTurn(3, 15, 0);
    EXPECT_EQ(ChairsWithPlayedCards(), (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ(theApp.GetTableData().GetActiveChair(), 3);
}

TEST_F(TurnSeat, NoChairKeepsTheActiveChairAndCentresTheClock)
{
    theApp.GetTableData().SetState(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
    theApp.GetTableData().SetActiveChair(1);
    // With no chair to walk to, no play is hidden and the active chair stays 1, yet the clock
    // still takes the new seconds.
    scene->SetTurn(-1, 15, 1);
    EXPECT_EQ(theApp.GetTableData().GetActiveChair(), 1);
    EXPECT_EQ(scene->GetTurnClock()->GetValue(), 15u);
    EXPECT_EQ(ClockAt().x, Middle().x);
    EXPECT_EQ(ClockAt().y, Middle().y);
    EXPECT_EQ(ChairsWithPlayedCards().size(), 4u);

    // Without the centred flag (a record that names no next chair) the same.
    scene->SetTurn(2, 9, 0);
    scene->SetTurn(-1, 8, 0);
    EXPECT_EQ(theApp.GetTableData().GetActiveChair(), 2);
    EXPECT_EQ(ClockAt().x, Middle().x);
    EXPECT_EQ(ClockAt().y, Middle().y);

    // Centred with a chair: the clock in the middle, the turn with the chair.
    scene->SetTurn(3, 9, 1);
    EXPECT_EQ(theApp.GetTableData().GetActiveChair(), 3);
    EXPECT_EQ(ClockAt().x, Middle().x);
}
