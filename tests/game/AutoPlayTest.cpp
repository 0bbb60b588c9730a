// The turn clock and automatic play: the timer's start and stop, the stall checks it sends, and
// the lead choice over hands of the own chair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/ControlRecord.h"
#include "engine/core/DigitClock.h"
#include "engine/core/EngineEvents.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "framework/GameTableView.h"
#include "game/CardSprite.h"
#include "game/SeatPanel.h"
#include "rules/TableBase.h"
#include "tests/game/HandCards.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

class AutoPlay : public TableSceneTest {
protected:
    // The codes dealt to the own chair (0) at the level.
    void Deal(int level, const std::vector<int>& codes)
    {
        theApp.Table().info.nCurrentLevel = level;
        DealTo(*scene, 0, codes);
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

TEST_F(AutoPlay, ARestoreIntoAHandInPlayStartsTheClockAndOffersAutomaticPlay)
{
    theApp.Table().info.nState = static_cast<int>(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
    theApp.Table().info.nCurrentLevel = 5;
    Start();
    scene->GetButton(BUTTON_AUTO_PLAY)->SetEnabled(0);
    scene->RestoreTable();
    EXPECT_TRUE(scene->IsTurnTimerRunning());
    EXPECT_TRUE(scene->GetTurnClock()->IsVisible());
    EXPECT_TRUE(scene->GetButton(BUTTON_AUTO_PLAY)->IsVisible());
    EXPECT_TRUE(scene->GetButton(BUTTON_AUTO_PLAY)->GetControlRecord()->enabled);
    EXPECT_TRUE(scene->GetButton(BUTTON_PICK_BOMBS)->IsVisible());
}

namespace {

class TurnClock : public AutoPlay {
protected:
    // The own chair's turn to lead with a small hand, the clock at the seconds.
    void OwnTurn(int seconds, int turnTime)
    {
        theApp.Table().info.nState = static_cast<int>(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
        theApp.Table().info.nFirstThrowTime = turnTime;
        theApp.Table().info.nCheckSeconds = 3;
        theApp.Table().info.nWaitSeconds = 90;
        *scene->GetLastPlay() = -1;
        scene->StartTurnTimer();
        scene->SetTurn(0, seconds, 0);
        scene->StartOwnTurn();
    }
    void Tick(int n)
    {
        for (int i = 0; i < n; ++i)
            scene->OnTimer(scene->GetTurnTimerId());
    }
    size_t Plays() { return Sent(19840338); }
};

} // namespace

TEST_F(TurnClock, WithTheSwitchATwentySecondTurnIsPlayedAtEighteen)
{
    Start();
    Deal(2, { Card(3, SPADES), Card(9, HEARTS), Card(12, CLUBS) });
    OwnTurn(20, 20);
    scene->ToggleSilentAutoPlay();
    theApp.connection.requests.clear();
    Tick(1);
    EXPECT_EQ(Plays(), 0u);
    Tick(1);
    EXPECT_EQ(Plays(), 1u);
    EXPECT_EQ(Sent(19840334), 0u) << "the hidden switch tells the server nothing";
}

TEST_F(TurnClock, WithTheSwitchASevenSecondTurnIsPlayedOnlyWhenItRunsOut)
{
    Start();
    Deal(2, { Card(3, SPADES), Card(9, HEARTS), Card(12, CLUBS) });
    OwnTurn(7, 7);
    scene->ToggleSilentAutoPlay();
    theApp.connection.requests.clear();
    Tick(6);
    EXPECT_EQ(Plays(), 0u);
    Tick(1);
    EXPECT_EQ(Plays(), 1u);
}

TEST_F(TurnClock, TheSecondOwnTimeOutSwitchesAutomaticPlayOnOnceAndAfterThatOnlyPlays)
{
    Start();
    Deal(2, { Card(3, SPADES), Card(9, HEARTS), Card(12, CLUBS) });
    theApp.connection.requests.clear();
    for (int turn = 1; turn <= 3; ++turn) {
        OwnTurn(3, 30);
        Tick(3);
        EXPECT_EQ(Plays(), static_cast<size_t>(turn)) << "every run-out plays the turn";
        EXPECT_EQ(scene->GetOwnTimeouts(), turn);
        EXPECT_EQ(scene->IsAutoPlayOn(), turn >= 2 ? 1 : 0);
    }
    const auto switches = theApp.connection.TableMessages(19840334);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].body[20 + 4], 1);
    EXPECT_TRUE(scene->GetAutoPlayMarker()->IsVisible());
}

TEST_F(TurnClock, WithTheMarkerShownTheSecondTimeOutOnlyPlays)
{
    Start();
    Deal(2, { Card(3, SPADES), Card(9, HEARTS), Card(12, CLUBS) });
    OwnTurn(3, 30);
    scene->OnGameEvent(ID_AUTO_PLAY, nullptr, 0);
    ASSERT_TRUE(scene->GetAutoPlayMarker()->IsVisible());
    theApp.connection.requests.clear();
    for (int turn = 1; turn <= 2; ++turn) {
        OwnTurn(3, 30);
        Tick(3);
    }
    EXPECT_EQ(Plays(), 2u);
    EXPECT_EQ(Sent(19840334), 0u);
    EXPECT_EQ(scene->IsAutoPlayOn(), 1);
}

TEST_F(TurnClock, AClockStandingAtZeroSendsOneTableCheckAndTheFollowUpThreeSecondsLater)
{
    Start();
    OwnTurn(1, 30);
    *scene->GetLastPlay() = 2;
    scene->GetButton(BUTTON_PLAY)->Hide();
    Tick(1);
    theApp.connection.requests.clear();
    Tick(2);
    EXPECT_EQ(Sent(19840327), 0u);
    Tick(1);
    EXPECT_EQ(Sent(19840327), 1u) << "at the stall delay";
    Run(2900);
    EXPECT_EQ(Sent(19840328), 0u);
    Run(200);
    EXPECT_EQ(Sent(19840328), 1u);
    Tick(10);
    EXPECT_EQ(Sent(19840327), 1u) << "once";
}

TEST_F(TurnClock, OfflineCountdownsTickOnlyOnTheScenesOwnTimer)
{
    Start();
    scene->GetSeatPanel(1)->ShowOffline(90);
    const DigitClock* countdown = scene->GetSeatPanel(1)->GetOfflineIndicator()->GetCountdown();
    scene->OnTimer(GAME_CLOCK_TIMER);
    scene->OnTimer(scene->GetTurnTimerId() + 1);
    EXPECT_EQ(countdown->GetValue(), 90u);
    scene->OnTimer(scene->GetTurnTimerId());
    EXPECT_EQ(countdown->GetValue(), 89u);
}

TEST_F(TurnClock, ALookersClockCountsButSendsNothing)
{
    theApp.m_bLookOn = 1;
    Start();
    Deal(2, { Card(3, SPADES) });
    OwnTurn(3, 30);
    scene->ToggleSilentAutoPlay();
    theApp.connection.requests.clear();
    Tick(2);
    EXPECT_EQ(scene->GetTurnClock()->GetValue(), 1u);
    Tick(8);
    EXPECT_EQ(scene->GetTurnClock()->GetValue(), 0u);
    EXPECT_EQ(theApp.connection.Count(229510), 0);
}

TEST_F(TurnClock, TwentyOneSwitchesTellTheServerTwentyTimesAndNoneOutsideAHand)
{
    Start();
    Deal(2, { Card(3, SPADES) });
    theApp.connection.requests.clear();
    scene->ToggleAutoPlay();
    EXPECT_EQ(scene->IsAutoPlayOn(), 0) << "no hand in play";
    EXPECT_EQ(Sent(19840334), 0u);
    theApp.Table().info.nState = static_cast<int>(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
    for (int i = 0; i < 21; ++i)
        scene->OnGameEvent(ID_AUTO_PLAY, nullptr, 0);
    EXPECT_EQ(Sent(19840334), 20u);
    EXPECT_EQ(scene->IsAutoPlayOn(), 1);
    EXPECT_TRUE(scene->GetAutoPlayMarker()->IsVisible());
}

TEST_F(TurnClock, APressOnTheTableWhileTheMarkerShowsSwitchesAutomaticPlayOff)
{
    Start();
    theApp.Table().info.nState = static_cast<int>(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
    scene->ToggleAutoPlay();
    InputState onButton {};
    onButton.hoveredControlId = scene->GetButton(BUTTON_AUTO_PLAY)->GetControlId();
    scene->OnGameEvent(ID_LEFT_PRESS, &onButton, 0);
    EXPECT_EQ(scene->IsAutoPlayOn(), 1) << "the button handles its own press";
    InputState onTable {};
    scene->OnGameEvent(ID_LEFT_PRESS, &onTable, 0);
    EXPECT_EQ(scene->IsAutoPlayOn(), 0);
    EXPECT_FALSE(scene->GetAutoPlayMarker()->IsVisible());
    EXPECT_EQ(scene->GetOwnTimeouts(), 0);
}

TEST_F(TurnClock, FollowingThePartnerWithAChoiceThatKeepsCardsPasses)
{
    Start();
    Deal(2, { Card(5, SPADES), Card(9, HEARTS) });
    OwnTurn(3, 30);
    *scene->GetLastPlay() = 2;
    CardCombination& last = theApp.Table().lastPlay;
    last = CardCombination {};
    last.nType = CARDTYPE_SINGLE;
    last.nCount = 1;
    last.nValue = 4;
    last.nCards[0] = Card(4, SPADES);
    scene->StartOwnTurn();
    theApp.connection.requests.clear();
    scene->PlayOwnTurnAutomatically();
    EXPECT_EQ(Sent(19840339), 1u);
    EXPECT_EQ(Plays(), 0u);
    *scene->GetLastPlay() = 1;
    scene->StartOwnTurn();
    theApp.connection.requests.clear();
    scene->PlayOwnTurnAutomatically();
    EXPECT_EQ(Plays(), 1u) << "an opponent's play is beaten";
}

TEST_F(TurnClock, TheServersRequestActsForTheChairInItsRecord)
{
    Start();
    theApp.connection.requests.clear();
    *scene->GetLastPlay() = -1;
    uint8_t message[24] {};
    const int32_t head[] = { 0, 0, 19840331, 0, 4, 3 };
    std::memcpy(message, head, sizeof head);
    scene->OnTableMessage(message, sizeof message);
    const auto leads = theApp.connection.TableMessages(19840338);
    ASSERT_EQ(leads.size(), 1u);
    EXPECT_EQ(leads[0].body[20 + 12], 3);
    const int32_t offTable[] = { 0, 0, 19840331, 0, 4, 9 };
    std::memcpy(message, offTable, sizeof offTable);
    scene->OnTableMessage(message, sizeof message);
    EXPECT_EQ(Sent(19840338), 1u) << "a chair off the table is dropped";
}
