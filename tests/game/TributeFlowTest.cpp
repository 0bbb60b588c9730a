// A whole tribute step as the table's messages drive it: the step's start after the deal, the
// payments, the announcement and the cards' flights, the returns and the step's end, checked as
// the messages sent, the states, the chat lines and where the cards end; and the resist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ApplyKinds.h"
#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "game/CardSprite.h"
#include "rules/TableBase.h"
#include "tests/game/CardRecorders.h"
#include "tests/game/HandCards.h"
#include "tests/game/TrickTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;
using trick::Push;

namespace {

// The running flag goes along with the phase flag. The states checked later keep the same shape:
// 0x20000001 during the returns and 0x101 from the last return on, with the low bit set in both.
constexpr int PAYING = TABLE_STATE_RUNNING | TABLE_STATE_TRIBUTE;

// Each test writes the hand's records straight into the table info, then drives the scene with
// server messages through Push or with events through OnGameEvent, and lets time pass with Run.
// Results are read from the sprites, the recorded requests and the recorded chat lines, so no
// server is needed.
class TributeFlow : public trick::TrickSceneTest {
protected:
    void SetUp() override
    {
        trick::TrickSceneTest::SetUp();
        frame = new CRecordingCardFrame;
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use frame and chat
        // without checking them again.
        ASSERT_TRUE(frame->Create(nullptr, "table", WS_POPUP, CRect(0, 0, 800, 600)));
        theApp.m_pMainWnd = frame;
        // The chat is created as a child window of the frame, so destroying the frame window in
        // TearDown destroys the chat's window too.
        chat = new CRecordingChatView(calls);
        ASSERT_TRUE(chat->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), frame, 1));
        frame->m_pChat = chat;
        // The names are part of the expected chat lines, so changing one means changing the
        // strings in the tests as well.
        const char* names[4] = { "东家", "南家", "西家", "北家" };
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 100 + chair, names[chair]);
    }
    void TearDown() override
    {
        // The scene is taken down while the main window still exists. The application's pointer is
        // then cleared before the frame is destroyed, so it doesn't point at a dead window.
        trick::TrickSceneTest::TearDown();
        theApp.m_pMainWnd = nullptr;
        frame->DestroyWindow();
    }
    // The tribute records of the hand: chairs 1 and 3 pay chairs 0 and 2.
    void SetTributes(int card1, int card3, int resist1 = 0, int resist3 = 0)
    {
        StartInfo& info = theApp.Table().info;
        info.nState = PAYING;
        info.nCurrentLevel = 1;
        info.nStartChair = 1;
        // The three times differ on purpose: a clock showing 12, 15 or 25 tells which phase
        // started it, the payments, the returns or the first lead.
        info.nFirstThrowTime = 25;
        info.nThrowTime = 15;
        info.nTributeTime = 12;
        // The second number is the receiving chair and the third the card paid, -1 when there is
        // none. A resisting payer also names a big joker; chair 3 gets the other pack's copy, 54
        // codes higher, so that the two records don't claim the same card.
        info.tributes[1] = TributeRecord { 1, 0, card1, resist1, resist1 ? BIG_JOKER : -1, -1 };
        info.tributes[3] = TributeRecord { 1, 2, card3, resist3, resist3 ? BIG_JOKER + 54 : -1, -1 };
    }
    // The announcement as the server sends it.
    trick::Bytes Announcement(int first)
    {
        // Four records of 24 bytes fill the first 96 bytes, and the chair that leads first follows
        // as one int, which makes 100.
        trick::Bytes body(100, 0);
        std::memcpy(body.data(), theApp.Table().info.tributes, 96);
        trick::PutInt(body, 96, first);
        return body;
    }
    std::vector<std::vector<int32_t>> Sent(int code)
    {
        std::vector<std::vector<int32_t>> bodies;
        for (const auto& request : theApp.connection.TableMessages(code)) {
            std::vector<int32_t> ints;
            // The payload length stands at offset 16 and the payload begins at 20. A length of 16
            // gives the four ints at 20, 24, 28 and 32; a rest shorter than an int is left out.
            for (int at = 20; at + 4 <= 20 + trick::IntAt(request.body, 16); at += 4)
                ints.push_back(trick::IntAt(request.body, at));
            bodies.push_back(ints);
        }
        return bodies;
    }
    // The step of the fade running on the entity, in hundredths; 0 without one.
    int FadeOf(const Entity* entity)
    {
        // The first fade found for the entity decides. A result of 0 can't be told from a fade
        // whose step is 0, so the tests compare with the exact step they expect.
        for (const Apply& apply : manager().GetActiveApplies())
            if (apply.step == FadeStep && apply.targetId == entity->GetId())
                return apply.parameters.Word(4);
        return 0;
    }
    // Frames over the time, every event through the router.
    void Run(int ms)
    {
        // Time moves in whole frames of 40 ms and is rounded up: Run(2300) makes 58 frames, which
        // is 2320 ms. Keep this in mind when choosing times close to a limit.
        for (int t = 0; t < ms; t += 40) {
            // The clock moves first so that the frame sees the new time. Events are dispatched
            // last, so one raised by the frame or by an apply is handled in the same round.
            PlatformClock::Advance(40);
            scene->FrameDue();
            manager().RunApplies();
            scene->DispatchEvents();
        }
    }

    CallLog calls;
    CRecordingCardFrame* frame { nullptr };
    CRecordingChatView* chat { nullptr };
};

} // namespace

// The own seat is chair 0 and receives, so this one run covers both the open view of the own cards
// and the hidden view of the partner's.
TEST_F(TributeFlow, ADoubleTributeRunsFromThePaymentsToTheFirstLead)
{
    StartWithSound();
    SetTributes(BIG_JOKER, Card(13, SPADES));
    std::vector<CardSprite*> own = Deal(0, { Card(2, CLUBS), Card(9, HEARTS), Card(12, DIAMONDS) });
    // A code of -1 is a card whose face this client doesn't know, as for the other seats in a real
    // hand.
    std::vector<CardSprite*> payer1 = Deal(1, { -1, -1, -1 });
    std::vector<CardSprite*> partner = Deal(2, { -1, -1, -1 });
    std::vector<CardSprite*> payer3 = Deal(3, { -1, -1, -1 });
    scene->OnLayout();

    scene->OnGameEvent(ID_DEAL_END, nullptr, 0);
    EXPECT_FALSE(scene->GetButton(BUTTON_PAY_TRIBUTE)->IsVisible()) << "the own chair receives";
    EXPECT_TRUE(scene->GetWaitTribute()->IsVisible());
    EXPECT_EQ(scene->GetTurnClock()->GetValue(), 12u);
    // Nobody in particular is on turn while tribute is paid, so the clock stands in the middle of
    // the screen and not beside a seat.
    EXPECT_EQ(scene->GetTurnClock()->GetFrame()->GetX(), scene->GetScreenWidth() / 2 - 10);

    // Each payment confirmed lies before its payer with the pay marker.
    Push(19840341, trick::Ints({ 1, BIG_JOKER }));
    Push(19840341, trick::Ints({ 3, Card(13, SPADES) }));
    // No card in the payer's row has the code of the big joker, so the first hidden sprite takes
    // the code and is laid out.
    EXPECT_EQ(payer1[0]->state, CARD_PLAYED);
    EXPECT_EQ(payer1[0]->code, BIG_JOKER);
    EXPECT_TRUE(scene->GetTributeMarker(1)->IsVisible());
    EXPECT_TRUE(scene->GetTributeMarker(3)->IsVisible());

    // Emptying the list makes the count below cover the announcement's lines alone.
    chat->lines.clear();
    Push(19840342, Announcement(1));
    ASSERT_EQ(chat->lines.size(), 2u);
    EXPECT_EQ(chat->lines[0], "【进贡】<c=0>南家 <c=255>进贡给<c=0> 东家:" + std::string(static_cast<LPCSTR>(TableScene::CardName(BIG_JOKER))) + "\r\n");
    // Searching backwards from position 0 can only match at the start, so this checks the
    // beginning of the line and leaves the card's name open.
    EXPECT_EQ(chat->lines[1].rfind("【进贡】<c=0>北家 <c=255>进贡给<c=0> 西家:", 0), 0u);
    EXPECT_FALSE(scene->GetWaitTribute()->IsVisible());
    // The announcement only notes the receiver on the card; the owner changes when the flight
    // ends.
    EXPECT_EQ(payer1[0]->tributeTarget, 0);

    // Two seconds on the table, then the flight: the markers go, the cards fade on the way.
    Run(2300);
    EXPECT_FALSE(scene->GetTributeMarker(1)->IsVisible());
    // Chair 1 pays chair 0 and chair 3 pays chair 2, both next to each other. Opposite seats get
    // the slower step of -3.
    EXPECT_EQ(FadeOf(payer1[0]->GetImage()), -5) << "neighbours";
    EXPECT_EQ(FadeOf(payer3[0]->GetImage()), -5);
    Run(3000);
    EXPECT_EQ(payer1[0]->owner, 0);
    EXPECT_EQ(payer1[0]->state, CARD_IN_HAND);
    EXPECT_EQ(payer1[0]->code, BIG_JOKER) << "the own new card shows its face";
    EXPECT_EQ(payer3[0]->owner, 2);
    EXPECT_EQ(payer3[0]->code, -1) << "the partner's new card stays hidden";
    // The fade of the flight must be undone on arrival, or the card would stay faint in its new
    // row.
    EXPECT_DOUBLE_EQ(payer3[0]->GetImage()->GetOpacity(), 1.0);
    // The step moves from payments to returns only once the cards have landed, and the clock
    // starts again with the 15 seconds.
    EXPECT_EQ(theApp.GetTableData().GetState(), 0x20000001);
    EXPECT_TRUE(scene->GetButton(BUTTON_RETURN_TRIBUTE)->IsVisible());
    EXPECT_TRUE(scene->GetWaitReturnTribute()->IsVisible());
    EXPECT_EQ(scene->GetTurnClock()->GetValue(), 15u);

    // The own return, then both returns from the server; the second names the next chair.
    own[0]->selected = 1;
    scene->OnGameEvent(ID_RETURN_TRIBUTE, nullptr, 0);
    // The request carries the own chair and the card; the last two ints go out as 0 and -1. In the
    // server's message they hold the chair that gets the card and the chair that leads, which is
    // -1 until the last return.
    EXPECT_EQ(Sent(19840340), (std::vector<std::vector<int32_t>> { { 0, Card(2, CLUBS), 0, -1 } }));
    chat->lines.clear();
    Push(19840340, trick::Ints({ 0, Card(2, CLUBS), 1, -1 }));
    EXPECT_FALSE(scene->GetButton(BUTTON_RETURN_TRIBUTE)->IsVisible());
    EXPECT_TRUE(scene->GetTributeMarker(0)->IsVisible());
    // The partner's card is hidden here: his first card in hand goes.
    Push(19840340, trick::Ints({ 2, Card(5, HEARTS), 3, 1 }));
    ASSERT_EQ(chat->lines.size(), 2u);
    EXPECT_EQ(chat->lines[0].rfind("【还贡】<c=0>东家 <c=255>还贡给<c=0> 南家:", 0), 0u);
    // The state and the active chair change with the second return, while the cards still lie on
    // the table. The clock for the lead waits for the end message further down.
    EXPECT_EQ(theApp.GetTableData().GetState(), 0x101);
    EXPECT_EQ(theApp.GetTableData().GetActiveChair(), 1);
    Run(2300);
    EXPECT_EQ(FadeOf(own[0]->GetImage()), -5);
    EXPECT_EQ(FadeOf(partner[0]->GetImage()), -5);
    Run(3000);
    EXPECT_EQ(own[0]->owner, 1);
    // The own client knew this face, so the code has to be wiped when the card enters another
    // player's hand.
    EXPECT_EQ(own[0]->code, -1) << "the returned card is hidden from the own view";
    EXPECT_EQ(scene->GetReturnedTributeCards(), 2);
    EXPECT_EQ(Sent(19840343), (std::vector<std::vector<int32_t>> { { 0 } })) << "the own returns arrived";
    EXPECT_EQ(Sent(19840345).size(), 2u);
    // 3 s later the end goes for every chair, once.
    Run(3100);
    // The count includes the one message sent when the own return arrived: 1 + 4 chairs = 5.
    EXPECT_EQ(Sent(19840343).size(), 5u);
    EXPECT_TRUE(scene->IsTributeStepDone());

    Push(19840343, {});
    EXPECT_EQ(theApp.GetTableData().GetState(), 0x101);
    EXPECT_EQ(theApp.GetTableData().GetActiveChair(), 1);
    // The server's end message starts the lead with the longer first time of 25 seconds.
    EXPECT_EQ(scene->GetTurnClock()->GetValue(), 25u);
    EXPECT_FALSE(scene->GetWaitReturnTribute()->IsVisible());
    EXPECT_EQ(Sent(19840345).size(), 3u);
}

TEST_F(TributeFlow, TheOwnPaymentWaitsForItsReplyAndEndsTheTurn)
{
    // The chair is set before the scene starts, so that chair 1, a payer, is the own seat from the
    // beginning.
    theApp.m_nChairNo = 1;
    StartWithSound();
    SetTributes(BIG_JOKER, Card(13, SPADES));
    std::vector<CardSprite*> own = Deal(1, { BIG_JOKER, Card(4, CLUBS) });
    scene->OnGameEvent(ID_DEAL_END, nullptr, 0);
    ImageButton* pay = scene->GetButton(BUTTON_PAY_TRIBUTE);
    ASSERT_TRUE(pay->IsVisible());
    own[0]->selected = 1;
    // Setting the selection directly on the sprite tells the button nothing, so its state is
    // worked out again before the press.
    scene->UpdatePlayButton();
    scene->OnGameEvent(ID_CARD_RIGHT_PRESS, own[0], 0);
    const auto sent = theApp.connection.TableMessages(19840341);
    ASSERT_EQ(sent.size(), 1u);
    // Offset 12 of the message holds the wait flag; the payload from offset 20 is the chair and
    // then the card.
    EXPECT_EQ(trick::IntAt(sent[0].body, 12), 1) << "waiting";
    EXPECT_EQ(trick::IntAt(sent[0].body, 20), 1);
    EXPECT_EQ(trick::IntAt(sent[0].body, 24), BIG_JOKER);
    // The button goes as soon as the request is sent, without waiting for the reply, so the
    // payment can't be pressed twice.
    EXPECT_FALSE(pay->IsVisible());
}

TEST_F(TributeFlow, ALookerWithoutLeaveSeesTheTributeCardArriveFaceDown)
{
    theApp.m_bLookOn = 1;
    StartWithSound();
    SetTributes(BIG_JOKER, Card(13, SPADES));
    Deal(0, { Card(2, CLUBS) });
    // The payer's card is known here, so the -1 at the end shows that arrival hides the face and
    // not that it was hidden all along.
    std::vector<CardSprite*> payer1 = Deal(1, { BIG_JOKER });
    Deal(2, { -1 });
    Deal(3, { Card(13, SPADES) });
    Push(19840342, Announcement(1));
    Run(5000);
    EXPECT_EQ(payer1[0]->owner, 0);
    EXPECT_EQ(payer1[0]->code, -1);
    EXPECT_FALSE(scene->GetButton(BUTTON_RETURN_TRIBUTE)->IsVisible());
    EXPECT_TRUE(Sent(19840345).empty()) << "a looker reports nothing";
}

TEST_F(TributeFlow, CardsBetweenOppositeSeatsFadeSlower)
{
    StartWithSound();
    SetTributes(BIG_JOKER, Card(13, SPADES));
    // This field holds the receiver's chair, so chairs 1 and 3 now pay each other across the
    // table.
    theApp.Table().info.tributes[1].nReserved1 = 3;
    theApp.Table().info.tributes[3].nReserved1 = 1;
    std::vector<CardSprite*> payer1 = Deal(1, { BIG_JOKER });
    Deal(3, { Card(13, SPADES) });
    Push(19840342, Announcement(0));
    Run(2100);
    EXPECT_EQ(FadeOf(payer1[0]->GetImage()), -3);
}

TEST_F(TributeFlow, AnAnnouncementNamingAChairOrCardOffTheTableMovesNothing)
{
    StartWithSound();
    SetTributes(BIG_JOKER, Card(13, SPADES));
    std::vector<CardSprite*> payer1 = Deal(1, { BIG_JOKER });
    // The three cases are a first chair of 9, a receiver of 4 where chairs end at 3, and a card of
    // 108 where two packs end at 107.
    for (int bad : { 0, 1, 2 }) {
        // The records are written afresh so that each round has exactly one wrong value.
        SetTributes(BIG_JOKER, Card(13, SPADES));
        trick::Bytes body = Announcement(bad == 0 ? 9 : 1);
        if (bad == 1)
            trick::PutInt(body, 24 * 1 + 4, 4);
        // The fault sits in chair 3's record, yet chair 1's card must stay too: one bad record
        // stops the whole announcement.
        if (bad == 2)
            trick::PutInt(body, 24 * 3 + 8, 108);
        Push(19840342, body);
        // One byte short of the full 100, the message must be dropped as well.
        Push(19840342, trick::Bytes(body.begin(), body.begin() + 99));
        EXPECT_EQ(payer1[0]->state, CARD_IN_HAND) << bad;
        EXPECT_EQ(payer1[0]->tributeTarget, -1) << bad;
    }
}

TEST_F(TributeFlow, OneBigJokerOnEachPayersSideResistsForThreeSecondsEach)
{
    StartWithSound();
    SetTributes(-1, -1, 1, 1);
    // The lead goes to chair 2, different from the fixture's 1, so the check at the end proves
    // that the chair is read from the table info.
    theApp.Table().info.nStartChair = 2;
    chat->lines.clear();
    scene->OnGameEvent(ID_DEAL_END, nullptr, 0);
    ASSERT_EQ(chat->lines.size(), 2u);
    const std::string joker = static_cast<LPCSTR>(TableScene::CardName(BIG_JOKER));
    EXPECT_EQ(chat->lines[0], "<c=0>南家 <c=255>抗贡<c=0>:" + joker + "!\r\n");
    EXPECT_EQ(chat->lines[1], "<c=0>北家 <c=255>抗贡<c=0>:" + joker + "!\r\n");
    for (int view : { 1, 3 }) {
        EXPECT_TRUE(scene->GetTributeMarker(view)->IsVisible());
        // Frame 2 is the resist picture; a payment shows frame 0 of the same marker.
        EXPECT_EQ(scene->GetTributeMarker(view)->GetFrame(), 2);
    }
    EXPECT_EQ(Sent(19840345).size(), 2u);
    // The two runs last 2920 and 400 ms, so the markers are checked just before and just after the
    // three seconds.
    Run(2900);
    EXPECT_TRUE(scene->GetTributeMarker(1)->IsVisible());
    Run(400);
    EXPECT_FALSE(scene->GetTributeMarker(1)->IsVisible());
    EXPECT_FALSE(scene->GetTributeMarker(3)->IsVisible());
    EXPECT_TRUE(scene->IsTurnTimerRunning());
    EXPECT_EQ(theApp.GetTableData().GetActiveChair(), 2);
    EXPECT_EQ(scene->GetTurnClock()->GetValue(), 25u);
}

TEST_F(TributeFlow, ARestoreInATributePhaseShowsTheClockLeftAndTheButtonOnlyToWhomItConcerns)
{
    struct Case {
        const char* what;
        int state;
        int ownChair;
        int lookOn;
        unsigned clock;
        bool payShown, returnShown;
    };
    // The expected clock is the phase's full time less the 4 seconds already gone: 11 for the
    // returns and 8 for the payments.
    const Case cases[] = {
        { "returns, a receiver", TABLE_STATE_RUNNING | TABLE_STATE_RETURN, 0, 0, 15 - 4, false, true },
        { "returns, a payer", TABLE_STATE_RUNNING | TABLE_STATE_RETURN, 1, 0, 15 - 4, false, false },
        { "returns, a looker at a receiver", TABLE_STATE_RUNNING | TABLE_STATE_RETURN, 2, 1, 15 - 4, false, false },
        { "payments, a payer", PAYING, 3, 0, 12 - 4, true, false },
        { "payments, a receiver", PAYING, 2, 0, 12 - 4, false, false },
    };
    for (const Case& c : cases) {
        theApp.Clear();
        // The new scene is built before the assignment destroys the old one, so the application
        // points at the old scene until then and is switched over right afterwards.
        theApp.scene = scene.get();
        theApp.m_nChairNo = c.ownChair;
        theApp.m_bLookOn = c.lookOn;
        scene = std::make_unique<TableScene>();
        theApp.scene = scene.get();
        Start();
        SetTributes(BIG_JOKER, Card(13, SPADES));
        theApp.Table().info.nState = c.state;
        theApp.Table().info.nTurnSeconds = 4;
        // No seat acts while tribute is paid or returned.
        theApp.Table().info.nTurnChair = -1;
        scene->RestoreTable();
        EXPECT_EQ(scene->GetTurnClock()->GetValue(), c.clock) << c.what;
        EXPECT_EQ(scene->GetTurnClock()->GetFrame()->GetX(), scene->GetScreenWidth() / 2 - 10) << c.what;
        // Comparing with 0 turns the visibility into a bool, so any nonzero value counts as shown.
        EXPECT_EQ(scene->GetButton(BUTTON_PAY_TRIBUTE)->IsVisible() != 0, c.payShown) << c.what;
        EXPECT_EQ(scene->GetButton(BUTTON_RETURN_TRIBUTE)->IsVisible() != 0, c.returnShown) << c.what;
        EXPECT_TRUE((c.state & TABLE_STATE_RETURN ? scene->GetWaitReturnTribute() : scene->GetWaitTribute())->IsVisible())
            << c.what;
        scene->SystemShutdown();
    }
    // The loop has shut down every scene it started, so the inherited flag is cleared to say that
    // none is running.
    started = false;
}
