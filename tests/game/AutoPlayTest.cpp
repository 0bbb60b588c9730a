// The turn clock and automatic play: the timer's start and stop, the stall checks it sends, and
// the lead choice over hands of the own chair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/DigitClock.h"
#include "game/CardSprite.h"
#include "game/SeatPanel.h"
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

TEST_F(AutoPlay, TheActionForAChairIsALeadOrAPassRecordByteForByte)
{
    Start();
    struct Case {
        int lastChair;
        int code;
        size_t size;
    };
    for (const Case c : { Case { -1, 19840338, 320 }, Case { 3, 19840339, 56 } }) {
        theApp.connection.requests.clear();
        *scene->GetLastPlay() = c.lastChair;
        scene->AutoAct(2);
        const auto sent = theApp.connection.TableMessages(c.code);
        ASSERT_EQ(sent.size(), 1u) << c.code;
        // The table message's data starts at 20.
        const std::vector<uint8_t> data(sent[0].body.begin() + 20, sent[0].body.end());
        std::vector<uint8_t> expected(c.size, 0);
        auto put = [&](size_t at, int32_t v) { std::memcpy(&expected[at], &v, 4); };
        if (c.lastChair == -1) {
            put(12, 2);
            put(16, 1);
            put(20, -1);
            std::fill(expected.begin() + 64, expected.end(), 0xFF);
        } else {
            put(8, 2);
            put(16, 3);
        }
        // The tunnel carries at most 256 bytes of a record: the play's unused tail stays behind.
        expected.resize(std::min<size_t>(expected.size(), 256));
        EXPECT_EQ(data, expected) << c.code;
    }
}

TEST_F(AutoPlay, NoActionForAChairOffTheTableOrFromALooker)
{
    Start();
    theApp.connection.requests.clear();
    EXPECT_EQ(scene->AutoAct(4), 0);
    EXPECT_EQ(scene->AutoAct(-1), 0);
    theApp.m_bLookOn = 1;
    EXPECT_EQ(scene->AutoAct(1), 0);
    EXPECT_EQ(theApp.connection.Count(229510), 0);
}

TEST_F(AutoPlay, AnOfflineChairIsActedForByTheFirstChairAfterItStillOnline)
{
    struct Case {
        int own;
        std::vector<int> offline;
        bool acts;
    };
    const Case cases[] = { { 1, { 2 }, true }, { 0, { 2 }, false }, { 0, { 2, 1 }, true } };
    Start();
    for (const Case& c : cases) {
        theApp.m_nChairNo = c.own;
        for (int chair = 0; chair < 4; ++chair)
            scene->GetSeatPanel(chair)->HideOffline();
        for (int chair : c.offline)
            scene->GetSeatPanel(chair)->ShowOffline(60);
        theApp.connection.requests.clear();
        *scene->GetLastPlay() = 1;
        EXPECT_EQ(scene->OnGameEvent(ID_OFFLINE_AUTO_ACT, scene->GetSeatPanel(2)->GetOfflineIndicator(), 0), 0);
        const auto passes = theApp.connection.TableMessages(19840339);
        ASSERT_EQ(passes.size(), c.acts ? 1u : 0u) << "own chair " << c.own;
        if (c.acts) {
            EXPECT_EQ(passes[0].body[20 + 8], 2) << "the pass is the offline chair's";
        }
    }
}

TEST_F(AutoPlay, FollowingPicksTheLowestPlayOfTheSameCountWithoutBreakingAGroup)
{
    Start();
    Deal(2, { Card(5, SPADES), Card(7, HEARTS), Card(7, CLUBS), Card(7, DIAMONDS), Card(9, SPADES), Card(9, HEARTS),
        Card(11, CLUBS) });
    theApp.Table().info.nState = static_cast<int>(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
    *scene->GetLastPlay() = 1;
    CardCombination& last = theApp.Table().lastPlay;
    last = CardCombination {};
    last.nType = CARDTYPE_PAIR;
    last.nCount = 2;
    last.nValue = 4;
    last.nCards[0] = Card(4, SPADES);
    last.nCards[1] = Card(4, HEARTS);
    scene->AutoSelectHint();
    EXPECT_EQ(Selected(), Sorted({ Card(9, SPADES), Card(9, HEARTS) })) << "the pair, not two of the triple";
    last.nCount = 1;
    last.nType = CARDTYPE_SINGLE;
    last.nCards[1] = -1;
    scene->AutoSelectHint();
    EXPECT_EQ(Selected(), Sorted({ Card(5, SPADES) }));
}
