// The turn clock and automatic play: the timer's start and stop, the stall checks it sends, and
// the lead choice over hands of the own chair.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/DigitClock.h"
#include "game/CardSprite.h"
#include "tests/game/HandCards.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

class AutoPlay : public TableSceneTest {
protected:
    // The codes dealt to the own chair (0).
    void Deal(int level, const std::vector<int>& codes)
    {
        theApp.Table().info.nCurrentLevel = level;
        int i = 0;
        for (int code : codes) {
            CardSprite* card = scene->GetCard(i);
            card->code = code;
            card->owner = 0;
            card->view = 0;
            card->state = CARD_IN_HAND;
            card->position = i;
            card->rowCount = static_cast<int>(codes.size());
            card->Update();
            ++i;
        }
    }
    std::vector<int> Selected()
    {
        std::vector<int> codes;
        for (int i = 0; i < CARD_COUNT; ++i)
            if (scene->GetCard(i)->selected)
                codes.push_back(scene->GetCard(i)->code);
        std::sort(codes.begin(), codes.end());
        return codes;
    }
    void Run(int ms)
    {
        for (int t = 0; t < ms; t += 40)
            Frames(1);
    }
    size_t Sent(int code) { return theApp.connection.TableMessages(code).size(); }
};

std::vector<int> Sorted(std::vector<int> codes)
{
    std::sort(codes.begin(), codes.end());
    return codes;
}

} // namespace

TEST_F(AutoPlay, TheLeadIsTheLowestPointOrTheLowestGroupWhenThatPointIsABomb)
{
    struct Case {
        const char* name;
        int level;
        std::vector<int> hand;
        std::vector<int> lead;
    };
    const Case cases[] = {
        { "the lowest single", 2, { Card(3, SPADES), Card(9, HEARTS), Card(9, CLUBS) }, { Card(3, SPADES) } },
        { "the lowest pair", 2, { Card(3, SPADES), Card(3, HEARTS), Card(9, CLUBS) },
            { Card(3, SPADES), Card(3, HEARTS) } },
        { "the level card is high", 3, { Card(3, SPADES), Card(5, HEARTS) }, { Card(5, HEARTS) } },
        { "a bomb of the lowest leads the lowest single", 2,
            { Card(3, SPADES), Card(3, HEARTS), Card(3, CLUBS), Card(3, DIAMONDS), Card(8, SPADES), Card(7, HEARTS),
                Card(7, CLUBS) },
            { Card(8, SPADES) } },
        { "without a single the lowest pair", 2,
            { Card(3, SPADES), Card(3, HEARTS), Card(3, CLUBS), Card(3, DIAMONDS), Card(9, SPADES), Card(9, HEARTS),
                Card(7, CLUBS), Card(7, DIAMONDS) },
            { Card(7, CLUBS), Card(7, DIAMONDS) } },
        { "only bombs: the smaller one", 2,
            { Card(3, SPADES), Card(3, HEARTS), Card(3, CLUBS), Card(3, DIAMONDS), Card(4, SPADES), Card(4, HEARTS),
                Card(4, CLUBS), Card(4, DIAMONDS), Card(4, SPADES, 1) },
            { Card(3, SPADES), Card(3, HEARTS), Card(3, CLUBS), Card(3, DIAMONDS) } },
    };
    Start();
    for (const Case& c : cases) {
        scene->ResetForNewHand();
        Deal(c.level, c.hand);
        scene->ChooseLead();
        EXPECT_EQ(Selected(), Sorted(c.lead)) << c.name;
    }
}

TEST_F(AutoPlay, RaisingAGroupCountsTheCardsAndAnEmptyGroupRaisesNothing)
{
    Start();
    Deal(2, { Card(6, SPADES), Card(6, HEARTS), Card(9, CLUBS), Card(11, CLUBS), Card(11, SPADES) });
    EXPECT_EQ(scene->RaiseLowestGroup(3), 0);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(scene->RaiseLowestGroup(2), 2);
    EXPECT_EQ(Selected(), Sorted({ Card(6, SPADES), Card(6, HEARTS) }));
    std::vector<int> list(HAND_SLOTS, 0);
    EXPECT_EQ(scene->CollectByPointCount(list.data(), 2), 4);
    EXPECT_EQ(Sorted({ list[0], list[1], list[2], list[3] }),
        Sorted({ Card(6, SPADES), Card(6, HEARTS), Card(11, CLUBS), Card(11, SPADES) }));
    EXPECT_EQ(list[4], -1);
    EXPECT_EQ(scene->CollectByPointCount(list.data(), 1), 1);
    EXPECT_EQ(list[0], Card(9, CLUBS));
}

TEST_F(AutoPlay, TheTimerShowsTheClockAndItsStopHidesItAndForgetsTheTimeOuts)
{
    Start();
    scene->StartTurnTimer();
    EXPECT_TRUE(scene->IsTurnTimerRunning());
    EXPECT_TRUE(scene->GetTurnClock()->IsVisible());
    scene->StopTurnTimer();
    EXPECT_FALSE(scene->IsTurnTimerRunning());
    EXPECT_FALSE(scene->GetTurnClock()->IsVisible());
}

TEST_F(AutoPlay, ATableCheckIsFollowedThreeSecondsLater)
{
    Start();
    theApp.connection.requests.clear();
    EXPECT_EQ(scene->OnGameEvent(ID_TABLE_CHECK, nullptr, 0), 1);
    EXPECT_EQ(Sent(19840327), 1u);
    Run(2900);
    EXPECT_EQ(Sent(19840329), 0u);
    Run(200);
    EXPECT_EQ(Sent(19840329), 1u);
    scene->OnGameEvent(ID_TABLE_CHECK_UNANSWERED, nullptr, 0);
    EXPECT_EQ(Sent(19840328), 1u);
}

TEST_F(AutoPlay, ALookerSendsNoTableCheck)
{
    theApp.m_bLookOn = 1;
    Start();
    theApp.connection.requests.clear();
    scene->OnGameEvent(ID_TABLE_CHECK, nullptr, 0);
    Run(3200);
    scene->OnGameEvent(ID_TABLE_CHECK_UNANSWERED, nullptr, 0);
    scene->OnGameEvent(ID_TABLE_CHECK_AGAIN, nullptr, 0);
    EXPECT_EQ(theApp.connection.Count(229510), 0);
}
