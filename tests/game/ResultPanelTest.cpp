// The end of a hand on the table: the summary in the chat and the places on the seats, the
// result panel's rows, buttons and countdown, the automatic continue, the member bonus
// flights and every hand turned face up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CanvasEntity.h"
#include "engine/core/ControlRecord.h"
#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "engine/gfx/DrawContent.h"
#include "framework/GameRecords.h"
#include "game/CardSprite.h"
#include "game/ResultPanel.h"
#include "game/SeatPanel.h"
#include "tests/game/CardRecorders.h"
#include "tests/game/HandCards.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

// Answers 0 for an entity without content, so 0 can stand for "no picture". The cast is unchecked:
// pass only entities whose content is an image.
int ImageId(const Entity* entity)
{
    const DrawContent* content = entity->GetContent();
    return content ? static_cast<const vinq::gfx::ImagePayload*>(content->payload)->id : 0;
}

// Show() and Run() work as a pair: Show() notes the clock in shownAt, and Run() stores each
// continue as the milliseconds passed since then. The recording chat lets a test read the summary
// line by line.
class HandSummary : public TableSceneTest {
protected:
    void SetUp() override
    {
        TableSceneTest::SetUp();
        // Frame and chat are made before a test calls Start(). Neither is deleted here: TearDown
        // destroys the frame's window, and the chat, being its child window, goes with it.
        frame = new CRecordingCardFrame;
        ASSERT_TRUE(frame->Create(nullptr, "table", WS_POPUP, CRect(0, 0, 800, 600)));
        theApp.m_pMainWnd = frame;
        chat = new CRecordingChatView(calls);
        ASSERT_TRUE(chat->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), frame, 1));
        frame->m_pChat = chat;
        const char* names[4] = { "东家", "南家", "西家", "北家" };
        // The names matter: the head line in the chat is compared with the name of the chair in
        // place 1.
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 100 + chair, names[chair]);
    }
    void TearDown() override
    {
        // The scene is taken down while the main window still stands. The pointer is cleared
        // before the window goes, so theApp never points to a destroyed window.
        TableSceneTest::TearDown();
        theApp.m_pMainWnd = nullptr;
        frame->DestroyWindow();
    }
    ::HandResult& Result() { return *theApp.GetTableData().GetResultData(); }
    // Takes the places in chair order and writes them unchecked, so a test can also give a double
    // place or one off the table.
    void Places(int p0, int p1, int p2, int p3)
    {
        const int places[4] = { p0, p1, p2, p3 };
        for (int chair = 0; chair < 4; ++chair)
            Result().nPlaces[chair] = places[chair];
    }
    // Steps the clock in frames, running the router for every event but the continue, which
    // is only counted.
    void Run(int ms)
    {
        // Time moves in whole frames of 40 ms, rounded up: Run(5300) makes 133 steps and advances
        // 5320 ms.
        for (int t = 0; t < ms; t += 40) {
            PlatformClock::Advance(40);
            scene->FrameDue();
            manager().RunApplies();
            // Code 0 means the queue is empty. An event queued by a handler is popped in the same
            // step, before the clock moves again.
            for (EventRecord e = manager().PopEvent(); e.code != 0; e = manager().PopEvent()) {
                if (e.code == ID_CONTINUE_AFTER_RESULT)
                    continues.push_back(static_cast<DWORD>(PlatformClock::NowMs() - shownAt));
                else
                    scene->OnGameEvent(e.code, e.data, e.target);
            }
        }
    }
    void Show()
    {
        // Emptied so that lines[0] is the first line of this result, even when a test shows
        // several in a row.
        chat->lines.clear();
        shownAt = PlatformClock::NowMs();
        scene->ShowHandResult();
    }
    ResultPanel* Panel() { return scene->GetResultPanel(); }

    CallLog calls;
    CRecordingCardFrame* frame { nullptr };
    CRecordingChatView* chat { nullptr };
    std::vector<DWORD> continues;
    uint64_t shownAt { 0 };
};

} // namespace

// A double place is split over two rows in chair order, while the seat picture keeps the place as
// given. With places 4, 1, 4, 2, chair 0 comes first and gets row 3, chair 2 gets row 4, and both
// seats show picture 4.
TEST_F(HandSummary, PlacesGiveTheSummaryThePicturesAndTheRows)
{
    struct Case {
        int places[4];
        const char* summary;
        const char* head;
        int pictures[4];
        int rows[4];
    };
    const Case cases[] = {
        { { 1, 3, 2, 4 }, "双上", "东家", { 1, 3, 2, 4 }, { 1, 3, 2, 4 } },
        { { 3, 1, 4, 2 }, "单下", "南家", { 0, 1, 4, 0 }, { 3, 1, 4, 2 } },
        { { 4, 1, 4, 2 }, "双下", "南家", { 4, 1, 4, 2 }, { 3, 1, 4, 2 } },
        { { 1, 4, 2, 4 }, "双上", "东家", { 1, 4, 2, 4 }, { 1, 3, 2, 4 } },
    };
    // One scene serves all cases, so each Show() must also replace what the last one left: chair
    // 0's picture goes from 1 to 0, then 4, then 1.
    Start();
    theApp.Table().info.nBout = 3;
    for (const Case& c : cases) {
        Places(c.places[0], c.places[1], c.places[2], c.places[3]);
        Show();
        // An assertion that stops the test, since the next two lines index into the list.
        ASSERT_GE(chat->lines.size(), 2u);
        EXPECT_EQ(chat->lines[0], std::string("【第3局】<c=16711680>") + c.summary + " <>\r\n");
        EXPECT_EQ(chat->lines[1], std::string("【头游】<c=255>") + c.head + "\r\n");
        int rows[4];
        Panel()->GetRows(rows);
        for (int chair = 0; chair < 4; ++chair) {
            EXPECT_EQ(scene->GetSeatPanel(chair)->GetPlaceImage()->GetFrame(), c.pictures[chair]) << c.summary;
            EXPECT_EQ(rows[chair], c.rows[chair]) << c.summary << " chair " << chair;
        }
    }
}

// The settlement gives the winners 1 to 5 levels; each gain has its own picture in the winner's row.
TEST_F(HandSummary, EveryLevelGainShowsItsOwnPicture)
{
    Start();
    Places(1, 3, 2, 4);
    std::vector<int> seen;
    for (int gain = 1; gain <= 5; ++gain) {
        // Chairs 0 and 2 hold places 1 and 2, so both winners get the same gain.
        Result().nLevelGains[0] = Result().nLevelGains[2] = gain;
        Show();
        const ImageEntity* levelUp = Panel()->GetLevelUp(0);
        ASSERT_TRUE(levelUp->IsVisible()) << gain;
        const int id = ImageId(levelUp);
        EXPECT_NE(id, 0) << "升" << gain << "级";
        // The id is looked up before it is added, so a count above 0 means an earlier gain already
        // used this picture.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 0) << "升" << gain << "级";
        seen.push_back(id);
    }
}

// No chair has place 1, so the line after the summary is the end of the match instead of the
// head's name. Places 7 and -1 give row 0, which means no row, and picture 0.
TEST_F(HandSummary, AResultWithoutAHeadAndWithPlacesOffTheTableDrawsNoHeadLine)
{
    Start();
    Places(2, 7, -1, 4);
    Result().bMatchEnded = 1;
    Show();
    ASSERT_EQ(chat->lines.size(), 2u);
    EXPECT_EQ(chat->lines[1], "\r\n<c=16711680>【本轮结束，重新开局打2】\r\n");
    int rows[4];
    Panel()->GetRows(rows);
    EXPECT_EQ(rows[1], 0) << "a place off the table has no row";
    EXPECT_EQ(rows[2], 0);
    EXPECT_EQ(scene->GetSeatPanel(1)->GetPlaceImage()->GetFrame(), 0);
    EXPECT_FALSE(scene->GetSeatPanel(1)->GetFinishBadge()->IsVisible());
}

TEST_F(HandSummary, WithoutTheRestartFlagItCountsDownAndContinuesOnceAfterElevenSeconds)
{
    Start();
    Places(1, 3, 2, 4);
    Show();
    const Entity* canvas = Panel()->GetCanvas();
    EXPECT_TRUE(Panel()->IsVisible());
    // The canvas is placed by its centre. The clock and buttons below are measured from that
    // point, and a negative x is how a control is put out of sight.
    EXPECT_EQ(canvas->GetX(), kWidth / 2);
    EXPECT_EQ(canvas->GetY(), kHeight / 2);
    EXPECT_EQ(Panel()->GetClock()->GetFrame()->GetX(), canvas->GetX() + 110);
    EXPECT_EQ(Panel()->GetClock()->GetFrame()->GetY(), canvas->GetY() + 115);
    EXPECT_LT(Panel()->GetQuitButton()->GetImageEntity()->GetX(), 0) << "the quit button is out of sight";
    EXPECT_EQ(Panel()->GetContinueButton()->GetImageEntity()->GetX(), canvas->GetX());
    EXPECT_EQ(Panel()->GetContinueButton()->GetImageEntity()->GetY(), canvas->GetY() + 115);
    // Each second is queued after the last one ran: late frames stretch it, nothing catches up.
    Run(5300);
    // The countdown starts at 10. After 5320 ms five seconds have run and the sixth is not yet
    // due, which leaves room for the late frames.
    EXPECT_EQ(Panel()->GetCountdown(), 5);
    EXPECT_EQ(Panel()->GetClock()->GetValue(), 5u);
    Run(7700);
    EXPECT_EQ(Panel()->GetCountdown(), 0);
    // The clock now stands at 13040 ms, about two seconds past the continue, so a second one would
    // have been counted. The bounds below allow two frames of 40 ms of lateness.
    ASSERT_EQ(continues.size(), 1u);
    EXPECT_GE(continues[0], 11000u);
    EXPECT_LE(continues[0], 11080u);
}

// With bMayLeave set, the quit button takes its place 140 to the left of the continue button, and
// the clock is the part moved out of sight.
TEST_F(HandSummary, WithTheRestartFlagTheQuitButtonStandsLeftAndNothingCountsDown)
{
    Start();
    Places(1, 3, 2, 4);
    Result().bMayLeave = 1;
    Show();
    const Entity* canvas = Panel()->GetCanvas();
    EXPECT_EQ(Panel()->GetQuitButton()->GetImageEntity()->GetX(), canvas->GetX() - 140);
    EXPECT_EQ(Panel()->GetQuitButton()->GetImageEntity()->GetY(), canvas->GetY() + 115);
    EXPECT_TRUE(Panel()->GetQuitButton()->IsVisible());
    EXPECT_LT(Panel()->GetClock()->GetFrame()->GetX(), 0) << "the countdown is out of sight";
    // Well past the eleven seconds after which the other mode continues, so an untouched 10 shows
    // that no countdown was started.
    Run(13000);
    EXPECT_TRUE(continues.empty());
    EXPECT_EQ(Panel()->GetCountdown(), 10);
}

TEST_F(HandSummary, TheQuitButtonClosesTheMainWindow)
{
    Start();
    scene->OnGameEvent(ID_LEAVE_FROM_RESULT, nullptr, 0);
    MSG msg {};
    // The message is looked for in the queue, so the close must be posted, not sent. PM_REMOVE
    // takes it out, and the window stays alive for TearDown.
    ASSERT_TRUE(::PeekMessage(&msg, frame->GetSafeHwnd(), WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

TEST_F(HandSummary, AMemberWithoutBonusGetsNoFlightAndAShortFlightStillEnds)
{
    // A screen this low puts the own seat 29 pixels from row 3: a flight below a pixel a step.
    Start(kWidth, 240);
    // Both chairs are members, so only the bonus, 30 against 0, decides which of them gets a seal.
    for (int chair : { 0, 1 })
        theApp.m_seats[chair].nFlags |= PLAYER_FLAG_MEMBER;
    Places(4, 1, 4, 2);
    Result().nMemberBonus[0] = 30;
    Result().nMemberBonus[1] = 0;
    Show();
    // The seal is found again by its entity id and held as a plain entity, and the same one is
    // read after the flight.
    const Entity* seal = manager().FindEntity(Panel()->GetBonusMarker(0)->GetEntityId());
    EXPECT_TRUE(seal->IsVisible());
    EXPECT_FALSE(Panel()->GetBonusMarker(1)->IsVisible()) << "no bonus, no seal";
    EXPECT_TRUE(Panel()->GetMemberBadge(0)->IsVisible()) << "row 1 holds the member of place 1";
    // A null drag state means that the panel does not react to dragging. It must be back once the
    // flight has ended.
    EXPECT_EQ(Panel()->GetControlRecord()->GetState(vinq::core::INPUT_DRAG), nullptr) << "no drag while it flies";
    Run(4000);
    const Entity* canvas = Panel()->GetCanvas();
    EXPECT_EQ(seal->GetX(), canvas->GetX());
    // Chair 0 shares place 4 with chair 2 and comes first, so it has row 3: 3 * 38 - 73 = 41 below
    // the centre. The seat point is 240 / 2 - 50 = 70 below it, which gives the 29 pixels.
    EXPECT_EQ(seal->GetY(), canvas->GetY() + 3 * 38 - 73);
    EXPECT_EQ(seal->GetWidth(), 32);
    EXPECT_EQ(ImageId(seal), scene->GetImageFrame("加倍32", 0).resourceId) << "210072 drew the small seal";
    EXPECT_NE(Panel()->GetControlRecord()->GetState(vinq::core::INPUT_DRAG), nullptr) << "draggable again";
}

TEST_F(HandSummary, ResultTurnsTheOtherHandsFaceUpSortedAndTreatsBadCodesAsHidden)
{
    Start();
    theApp.Table().info.nCurrentLevel = 2;
    // Three cards are laid in chair 1's hand without faces. The result has to supply the codes,
    // and the sprites take them by position.
    for (int i = 0; i < 3; ++i) {
        CardSprite* card = scene->GetCard(i);
        card->owner = 1;
        card->view = 1;
        card->state = CARD_IN_HAND;
        card->position = i;
        card->Update();
    }
    Places(1, 4, 2, 4);
    Result().nCardsLeftCount[1] = 3;
    Result().nCardsLeft[1][0] = Card(5, SPADES);
    Result().nCardsLeft[1][1] = 200;
    Result().nCardsLeft[1][2] = Card(9, HEARTS);
    // Far more than the 108 cards of the table: the count from the result must not be used as it
    // comes.
    Result().nCardsLeftCount[3] = 500;
    Show();
    // The codes came as 5, 200, 9. After sorting the 9 stands first, then the 5, and the unknown
    // code goes last but still counts in the row of 3.
    EXPECT_EQ(scene->GetCard(0)->code, Card(9, HEARTS));
    EXPECT_EQ(scene->GetCard(1)->code, Card(5, SPADES));
    EXPECT_EQ(scene->GetCard(2)->code, -1) << "a code off the packs stays face down";
    EXPECT_EQ(scene->GetCard(2)->rowCount, 3);
}

TEST_F(HandSummary, TheSeatPointsLieHalfAScreenMinusFiftyFromTheCentre)
{
    // Set before Start() so that chair 1 is the own one. It then lies at the bottom, chair 2 on
    // the left, chair 3 at the top and chair 0 on the right.
    theApp.m_nChairNo = 1;
    Start();
    const Entity* canvas = Panel()->GetCanvas();
    const int x = canvas->GetX(), y = canvas->GetY(), r = kHeight / 2 - 50;
    const POINT expected[4] = { { x + r, y }, { x, y + r }, { x - r, y }, { x, y - r } };
    for (int chair = 0; chair < 4; ++chair) {
        const POINT at = Panel()->GetSeatPoint(chair);
        EXPECT_EQ(at.x, expected[chair].x) << chair;
        EXPECT_EQ(at.y, expected[chair].y) << chair;
    }
    // Chair 4 does not exist and gets the point 0, 0 rather than a place on the table.
    const POINT none = Panel()->GetSeatPoint(4);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
}

TEST_F(HandSummary, TheResetHidesThePanelAndTheTipFollowsThePointer)
{
    Start();
    Places(1, 3, 2, 4);
    Show();
    ASSERT_TRUE(Panel()->IsVisible());
    CanvasEntity* tip = Panel()->GetMemberTip(2);
    // Result 0 keeps the engine from freeing the event's data, which here is the live tip canvas
    // itself.
    EXPECT_EQ(scene->OnGameEvent(ID_BADGE_TIP_SHOW, tip, 0), 0);
    EXPECT_TRUE(tip->IsVisible());
    EXPECT_EQ(scene->OnGameEvent(ID_BADGE_TIP_HIDE, tip, 0), 0);
    EXPECT_FALSE(tip->IsVisible());
    scene->ResetForNewHand();
    EXPECT_FALSE(Panel()->IsVisible());
    EXPECT_FALSE(Panel()->GetContinueButton()->IsVisible());
    EXPECT_EQ(Panel()->GetCountdown(), 0);
}

// The sum stops at the limit instead of wrapping. For example, -2139062426 - 335544320 =
// -2474606746 lies below INT32_MIN, so INT32_MIN is stored.
TEST_F(HandSummary, TheContinueStopsATotalScoreAtTheEndsOfItsRange)
{
    const struct {
        int total;
        int change;
        int expected;
    } cases[] = {
        { INT32_MAX - 20, 180, INT32_MAX },
        { INT32_MIN + 5, -10, INT32_MIN },
        { INT32_MIN, INT32_MIN, INT32_MIN },
        { -2139062426, -335544320, INT32_MIN },
        { 100, -40, 60 },
    };
    for (const auto& c : cases) {
        Start();
        Places(1, 3, 2, 4);
        Result().bMayLeave = 1;
        Result().round.nScoreChanges[1] = c.change;
        theApp.Table().info.nTotalScores[1] = c.total;
        Show();
        scene->OnGameEvent(ID_CONTINUE_AFTER_RESULT, nullptr, 0);
        EXPECT_EQ(theApp.Table().info.nTotalScores[1], c.expected) << c.total << " + " << c.change;
        // Only the total is limited; the change of the last hand is stored in full.
        EXPECT_EQ(theApp.Table().info.nLastScores[1], c.change);
        // Each case needs a scene of its own, so the old one is shut down and the flag cleared
        // before the next Start(). The score lives in theApp and outlasts the scene, hence the
        // reset by hand.
        scene->SystemShutdown();
        started = false;
        scene = std::make_unique<TableScene>();
        theApp.Table().info.nTotalScores[1] = 0;
    }
}

// Without bMayLeave the continue sends the start request (201160) at once. With it, no request
// goes out and the start button appears instead.
TEST_F(HandSummary, TheContinueCountsTheScoresAndStartsOrOffersTheStartButton)
{
    for (int mayLeave : { 0, 1 }) {
        Start();
        Places(1, 3, 2, 4);
        Result().bMayLeave = mayLeave;
        Result().round.nScoreChanges[0] = 40;
        Result().round.nScoreChanges[3] = -40;
        theApp.Table().info.nTotalScores[0] = 100;
        // Chair 2 is emptied but still marked ready, so the continue has something to clear.
        theApp.m_seats[2] = PlayerRecord {};
        scene->SetReady(2);
        Show();
        // Cleared after Show() so that the count covers only what the continue itself sends.
        theApp.connection.requests.clear();
        EXPECT_EQ(scene->OnGameEvent(ID_CONTINUE_AFTER_RESULT, nullptr, 0), 1);
        EXPECT_FALSE(Panel()->IsVisible());
        EXPECT_EQ(theApp.Table().info.nLastScores[0], 40);
        EXPECT_EQ(theApp.Table().info.nLastScores[3], -40);
        EXPECT_EQ(theApp.Table().info.nTotalScores[0], 140);
        EXPECT_EQ(scene->IsReady(2), 0) << "an empty seat is not ready";
        EXPECT_EQ(theApp.connection.Count(201160), mayLeave ? 0 : 1);
        EXPECT_EQ(scene->GetButton(BUTTON_START)->IsVisible(), mayLeave == 1);
        theApp.connection.requests.clear();
        // The panel is already hidden by the first continue, so this second one must not send
        // another start request.
        scene->OnGameEvent(ID_CONTINUE_AFTER_RESULT, nullptr, 0);
        EXPECT_EQ(theApp.connection.Count(201160), 0) << "the automatic continue after a press does nothing";
        scene->SystemShutdown();
        started = false;
        scene = std::make_unique<TableScene>();
        theApp.Table().info.nTotalScores[0] = 0;
    }
}
