// Automatic play in the tribute step: the turn clock pays the own tribute when it runs out and
// sends the own return at one second left, each with its automatic choice, and nothing for a
// looker, for a step that is not the own one or for a tribute already paid.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "game/CardRules.h"
#include "rules/CardTable.h"
#include "game/CardSprite.h"
#include "rules/TableBase.h"
#include "tests/game/CardRecorders.h"
#include "tests/game/HandCards.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

constexpr int PAYING = TABLE_STATE_RUNNING | TABLE_STATE_TRIBUTE;
constexpr int RETURNING = TABLE_STATE_RUNNING | TABLE_STATE_RETURN;
constexpr int PAY = 19840341;
constexpr int RETURN = 19840340;
constexpr int LEVEL = 5;
// The level heart stays; the king is the tribute; the rightmost three the return.
const std::vector<int> kHand = { Card(LEVEL, HEARTS), Card(13, SPADES), Card(3, CLUBS), Card(3, DIAMONDS) };

class TributeAutoPlay : public TableSceneTest {
protected:
    // The own hand and the tribute clock in the middle at the seconds, the table's turn at the
    // active chair.
    void Prepare(int state, int seconds, int active, int turnTime)
    {
        scene->StopTurnTimer();
        StartInfo& info = theApp.Table().info;
        info.nState = state;
        info.nCurrentLevel = LEVEL;
        theCardTable.SetCurrentLevel(LEVEL);
        info.nFirstThrowTime = turnTime;
        DealTo(*scene, 0, kHand);
        for (TableButton button : { BUTTON_PAY_TRIBUTE, BUTTON_RETURN_TRIBUTE })
            scene->GetButton(button)->Hide();
        scene->StartTurnTimer();
        scene->SetTurn(-1, seconds, 1);
        info.nTurnChair = active;
    }
    // The ints of each sent table message of the code, after its 20-byte head.
    std::vector<std::vector<int32_t>> Sent(int code, int* wait = nullptr)
    {
        std::vector<std::vector<int32_t>> bodies;
        for (const auto& request : theApp.connection.TableMessages(code)) {
            if (wait)
                *wait = IntAt(request.body, 12);
            std::vector<int32_t> ints;
            for (int at = 20; at + 4 <= 20 + IntAt(request.body, 16); at += 4)
                ints.push_back(IntAt(request.body, at));
            bodies.push_back(ints);
        }
        return bodies;
    }
};

} // namespace

TEST_F(TributeAutoPlay, TheClockPaysAtItsRunOutAndReturnsAtOneSecondLeftOnlyInTheOwnStep)
{
    struct Case {
        const char* what;
        int state;
        TableButton shown; // BUTTON_COUNT: neither button
        int lookOn;
        int active;
        int earlierTimeouts;
        int paidBefore;
        int silentSwitch;
        int seconds;
        int turnTime;
        int code;   // what goes, 0 nothing
        int sentAt; // the clock's value when it goes
    };
    const Case cases[] = {
        { "the own payment when the clock runs out", PAYING, BUTTON_PAY_TRIBUTE, 0, 0, 0, 0, 0, 3, 30, PAY, 0 },
        { "the payment with the turn at another chair", PAYING, BUTTON_PAY_TRIBUTE, 0, 2, 0, 0, 0, 3, 30, PAY, 0 },
        { "the second own time-out pays all the same", PAYING, BUTTON_PAY_TRIBUTE, 0, 0, 1, 0, 0, 3, 30, PAY, 0 },
        { "the silent switch pays when the clock shows the turn time less 2", PAYING, BUTTON_PAY_TRIBUTE, 0, 2, 0, 0,
            1, 14, 14, PAY, 12 },
        { "the own return at one second left", RETURNING, BUTTON_RETURN_TRIBUTE, 0, 0, 0, 0, 0, 3, 30, RETURN, 1 },
        { "the return at the run-out with the turn at another chair", RETURNING, BUTTON_RETURN_TRIBUTE, 0, 2, 0, 0, 0,
            3, 30, RETURN, 0 },
        { "a looker pays nothing", PAYING, BUTTON_PAY_TRIBUTE, 1, 0, 0, 0, 0, 3, 30, 0, 0 },
        { "a looker returns nothing", RETURNING, BUTTON_RETURN_TRIBUTE, 1, 0, 0, 0, 0, 3, 30, 0, 0 },
        { "no own payment in this step", PAYING, BUTTON_COUNT, 0, 0, 0, 0, 0, 3, 30, 0, 0 },
        { "no own return in this step", RETURNING, BUTTON_COUNT, 0, 0, 0, 0, 0, 3, 30, 0, 0 },
        { "a tribute paid already", PAYING, BUTTON_PAY_TRIBUTE, 0, 0, 0, 1, 0, 3, 30, 0, 0 },
    };
    Start();
    for (const Case& c : cases) {
        scene->ResetForNewHand();
        theApp.m_bLookOn = 0;
        Prepare(c.state, c.seconds, c.active, c.turnTime);
        for (int i = 0; i < c.earlierTimeouts; ++i) {
            scene->SetTurn(-1, 1, 1);
            scene->OnTimer(scene->GetTurnTimerId());
            scene->SetTurn(-1, c.seconds, 1);
        }
        ASSERT_EQ(scene->GetOwnTimeouts(), c.earlierTimeouts) << c.what;
        if (c.shown != BUTTON_COUNT)
            scene->GetButton(c.shown)->Show();
        if (c.paidBefore) {
            scene->GetCard(1)->selected = 1;
            scene->OnGameEvent(ID_PAY_TRIBUTE, nullptr, 0);
        }
        if (c.silentSwitch)
            scene->ToggleSilentAutoPlay();
        theApp.m_bLookOn = c.lookOn;
        theApp.connection.requests.clear();
        int sentAt = -1;
        for (int tick = 0; tick < c.seconds && sentAt < 0; ++tick) {
            scene->OnTimer(scene->GetTurnTimerId());
            if (!theApp.connection.requests.empty())
                sentAt = static_cast<int>(scene->GetTurnClock()->GetValue());
        }
        if (c.silentSwitch)
            scene->ToggleSilentAutoPlay();
        if (!c.code) {
            EXPECT_TRUE(Sent(PAY).empty() && Sent(RETURN).empty()) << c.what;
            continue;
        }
        EXPECT_EQ(sentAt, c.sentAt) << c.what;
        int wait = 0;
        const auto sent = Sent(c.code, &wait);
        ASSERT_EQ(sent.size(), 1u) << c.what;
        EXPECT_EQ(wait, 1) << c.what;
        if (c.code == PAY) {
            EXPECT_EQ(sent[0], (std::vector<int32_t> { 0, Card(13, SPADES) })) << c.what;
            EXPECT_FALSE(scene->GetButton(BUTTON_PAY_TRIBUTE)->IsVisible()) << c.what << ": the payment ends the turn";
        } else {
            EXPECT_EQ(sent[0], (std::vector<int32_t> { 0, Card(3, DIAMONDS), 0, -1 })) << c.what;
        }
        EXPECT_EQ(scene->IsAutoPlayOn(), 0) << c.what << ": no switch outside a hand in play";
    }
}

TEST_F(TributeAutoPlay, SwitchingAutomaticPlayOnInTheNextHandInPlayStillWorks)
{
    Start();
    Prepare(PAYING, 1, 0, 30);
    scene->GetButton(BUTTON_PAY_TRIBUTE)->Show();
    scene->OnTimer(scene->GetTurnTimerId());
    ASSERT_EQ(Sent(PAY).size(), 1u);
    // In play, the second own time-out of the step switches automatic play on and plays.
    theApp.Table().info.nState = TABLE_STATE_RUNNING | TABLE_STATE_PLAY;
    *scene->GetLastPlay() = -1;
    scene->SetTurn(0, 1, 0);
    scene->StartOwnTurn();
    theApp.connection.requests.clear();
    scene->OnTimer(scene->GetTurnTimerId());
    EXPECT_EQ(scene->GetOwnTimeouts(), 2);
    EXPECT_EQ(scene->IsAutoPlayOn(), 1);
    EXPECT_EQ(theApp.connection.TableMessages(19840338).size(), 1u);
}
