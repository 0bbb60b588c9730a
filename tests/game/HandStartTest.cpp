// A hand's start and end on the table: the day's hand count in the program's INI, the flip
// card on the deck, the level panel and the display names of points and cards.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/CanvasEntity.h"
#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "engine/gfx/DrawContent.h"
#include "engine/resources/TextStyle.h"
#include "game/CardSprite.h"
#include "game/ResultPanel.h"
#include "rules/TableBase.h"
#include "platform/base/Clock.h"
#include "platform/base/Profile.h"
#include "tests/game/CheckInTestSupport.h"
#include "tests/game/HandCards.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

// Noon UTC in milliseconds, so the local date is still the first of July in a time zone less than
// 12 hours away.
constexpr int64_t kFirstOfJuly2015Noon = 1435752000000LL;
constexpr int64_t kDay = 24 * 3600 * 1000LL;

class HandStart : public TableSceneTest {
protected:
    // Builds the key from the local time, which follows the platform clock, so a test sets the
    // clock before it asks for the key.
    std::string TodayKey()
    {
        SYSTEMTIME today {};
        GetLocalTime(&today);
        return static_cast<LPCSTR>(TableScene::BoutCountKey(theApp.GetUserId(), today));
    }
    // The default -1 tells a missing key from a stored count.
    int Stored(const std::string& key)
    {
        return static_cast<int>(GetPrivateProfileInt("BOUTCOUNT", key.c_str(), -1, theApp.GetIniPath()));
    }
};

// Whether the canvas pixel is drawn (not the transparent key).
bool Drawn(const CanvasEntity* canvas, int x, int y)
{
    // Pixels lie row by row with the alpha in the top byte. The index is not checked, so x and y
    // must lie inside the buffer.
    const vinq::gfx::CanvasBuffer* buffer = canvas->GetBuffer();
    return (buffer->pixels[y * buffer->width + x] >> 24) != 0;
}

} // namespace

TEST(BoutCount, TheKeyIsTheUserAndTheDate)
{
    SYSTEMTIME date {};
    date.wYear = 2015;
    date.wMonth = 7;
    date.wDay = 1;
    // Month and day are padded to two digits, so 7 and 1 become 0701 and the date part keeps its
    // eight digits.
    EXPECT_STREQ(TableScene::BoutCountKey(12345, date), "12345At20150701");
}

TEST_F(HandStart, TheDayCounterCountsUpAndANewDayStartsAtOne)
{
    Start();
    PlatformClock::SetEpochMs(kFirstOfJuly2015Noon);
    const std::string first = TodayKey();
    // A null value deletes the key, so a count left in the INI by an earlier run cannot raise the
    // first result above 1.
    WritePrivateProfileString("BOUTCOUNT", first.c_str(), nullptr, theApp.GetIniPath());
    EXPECT_EQ(scene->CountHandOfDay(), 1);
    EXPECT_EQ(scene->CountHandOfDay(), 2);
    EXPECT_EQ(Stored(first), 2);
    PlatformClock::SetEpochMs(kFirstOfJuly2015Noon + kDay);
    const std::string next = TodayKey();
    // Without a new key the next day's count would go on from 2, and the checks below would say
    // nothing about a change of day.
    ASSERT_NE(next, first);
    WritePrivateProfileString("BOUTCOUNT", next.c_str(), nullptr, theApp.GetIniPath());
    EXPECT_EQ(scene->CountHandOfDay(), 1);
    EXPECT_EQ(Stored(first), 2) << "the earlier day's key stays";
}

TEST_F(HandStart, TheFlipCardLiesSmallOnTheDeckOnlyWhenTheRecordCarriesOne)
{
    // Partners sit two chairs apart, so chair 1's partner is (1 + 2) % 4 = 3, the owner expected
    // below.
    theApp.m_nChairNo = 1;
    Start();
    CardSprite* flip = scene->GetFlipCard();
    theApp.Table().info.nFirstCard = -1;
    scene->ShowFlipCard();
    EXPECT_NE(flip->state, CARD_PLAYED);
    // The two packs have the codes 0 to 107.
    theApp.Table().info.nFirstCard = 300;
    scene->ShowFlipCard();
    EXPECT_NE(flip->state, CARD_PLAYED) << "a code off the packs is no flip card";

    theApp.Table().info.nFirstCard = Card(7, HEARTS);
    scene->ShowFlipCard();
    const ImageEntity* image = flip->GetImage();
    EXPECT_TRUE(image->IsVisible());
    EXPECT_EQ(flip->code, Card(7, HEARTS));
    EXPECT_EQ(flip->owner, 3) << "the partner's chair";
    EXPECT_EQ(flip->smallFace, 1);
    EXPECT_EQ(image->GetX(), kWidth / 2 - 27);
    EXPECT_EQ(image->GetY(), kHeight / 2 - 8);
    EXPECT_EQ(image->GetWidth(), 49);
    EXPECT_EQ(image->GetHeight(), 67);
    scene->HideFlipCard();
    EXPECT_EQ(flip->state, CARD_HIDDEN);
    EXPECT_FALSE(image->IsVisible());
}

TEST_F(HandStart, TheLevelPanelDrawsTheHeartOfTheLevelWithItsBorders)
{
    Start();
    theApp.Table().info.nLevels[0] = 12;
    theApp.Table().info.nLevels[3] = 5;
    theApp.Table().info.nMultiplier = 20;
    struct Case {
        int level;
        bool column97;
    };
    // Columns 88 and 95 are drawn at both levels but column 97 just at level 4, so the right
    // border's place depends on the level shown.
    for (const Case c : { Case { 11, false }, Case { 4, true } }) {
        theApp.Table().info.nCurrentLevel = c.level;
        scene->ShowLevelPanel();
        const CanvasEntity* panel = scene->GetLevelPanel();
        EXPECT_TRUE(Drawn(panel, 10, 10)) << "本局打";
        EXPECT_TRUE(Drawn(panel, 88, 10)) << "the heart card";
        EXPECT_TRUE(Drawn(panel, 88, 28)) << "the bottom border";
        EXPECT_TRUE(Drawn(panel, 95, 10)) << "the right border";
        EXPECT_EQ(Drawn(panel, 97, 10), c.column97) << "the right border's place, level " << c.level;
    }
    EXPECT_EQ(scene->GetBaseScoreDigits()->GetValue(), 20u);
    EXPECT_TRUE(scene->GetBaseScoreDigits()->IsVisible());
    const CanvasEntity* text = scene->GetLevelText();
    EXPECT_EQ(text->GetBuffer()->textStyle.weight, 700);
    EXPECT_TRUE(Drawn(text, 0, 0)) << "the border";
}

TEST(CardNames, PointsAndCardsByTheirChatNames)
{
    // Points 1 to 13 run from "2" to "A" and 14 and 15 are the jokers. The values just outside, 0
    // and 16, give an empty string and not a null pointer.
    const std::pair<int, const char*> points[] = { { 1, "2" }, { 9, "10" }, { 10, "J" }, { 11, "Q" }, { 12, "K" },
        { 13, "A" }, { 14, "<c=255>小王" }, { 15, "<c=255>大王" }, { 0, "" }, { 16, "" } };
    for (const auto& [point, name] : points)
        EXPECT_STREQ(TableScene::PointName(point), name) << point;
    // The pack does not show in the name: the 2 of spades of the second pack is code 54 + 39 = 93
    // and is named like code 39. Hearts, diamonds and jokers carry colour 255, spades and clubs 0.
    const std::pair<int, const char*> codes[] = { { Card(9, HEARTS), "<c=255>红桃10" },
        { Card(1, SPADES, 1), "<c=0>黑桃2" }, { Card(12, CLUBS), "<c=0>梅花K" }, { Card(13, DIAMONDS), "<c=255>方块A" },
        { SMALL_JOKER, "<c=255>小王" }, { BIG_JOKER + 54, "<c=255>大王" } };
    for (const auto& [code, name] : codes)
        EXPECT_STREQ(TableScene::CardName(code), name) << code;
}

namespace {

class Deal : public HandStart {
protected:
    // A start record: the own chair's 27 cards from code 0, the partner's from 54, bout and
    // first chair as given.
    void Record(int bout, int firstChair, int newMatch, int firstCard = -1)
    {
        StartInfo& info = theApp.Table().info;
        info.nBout = bout;
        info.nStartChair = firstChair;
        info.bNewMatch = newMatch;
        info.nFirstCard = firstCard;
        info.nCurrentLevel = 3;
        info.nFirstThrowTime = 20;
        info.nState = static_cast<int>(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
        // The own codes are 0 to 26 and the partner's 54 to 80, so the two hands share no card.
        for (int s = 0; s < 27; ++s) {
            info.nOwnCards[s] = s;
            info.nPartnerCards[s] = 54 + s;
        }
        // One own code lies off the packs, to show that such a card is still dealt but gets no
        // face.
        info.nOwnCards[5] = 999;
    }
    // The deal to its end; the codes queued on the way that no handler takes are kept.
    void RunDeal()
    {
        // The limit of 120 frames ends the loop even when a deal gets stuck. Nothing is reported
        // then, so the caller checks the step or the outcome.
        for (int i = 0; i < 120 && scene->GetDealStep() < 27; ++i)
            Frames(1);
    }
    // Counts the chair's cards whose code is known; -1 marks a card that lies face down.
    int FaceUp(int chair)
    {
        int n = 0;
        for (int i = 0; i < CARD_COUNT; ++i)
            n += scene->GetCard(i)->owner == chair && scene->GetCard(i)->code != -1;
        return n;
    }
};

} // namespace

TEST_F(Deal, AHandStartResetsTheTableSetsTheLevelAndDealsFourCardsAStep)
{
    Start();
    Record(1, 2, 1);
    // Set after Record, which writes level 3 into the same field.
    theApp.Table().info.nCurrentLevel = 40;
    scene->OnHandStart();
    EXPECT_EQ(scene->IsHandRunning(), 1);
    EXPECT_EQ(scene->IsHandOver(), 0);
    EXPECT_EQ(scene->AreCardsClickable(), 0);
    EXPECT_EQ(scene->GetCurrentLevel(), 1) << "a level off the rules is the first";
    EXPECT_FALSE(scene->GetButton(BUTTON_START)->IsVisible());
    // The first step is dealt within OnHandStart, before a frame has run: sprites 0 to 3 go to
    // chairs 0 to 3.
    EXPECT_EQ(scene->GetDealStep(), 1);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(scene->GetCard(j)->owner, j);
    RunDeal();
    ASSERT_EQ(scene->GetDealStep(), 27);
    // 27 steps of four cards deal all 108, and sprite i goes to chair i % 4.
    for (int i = 0; i < CARD_COUNT; ++i) {
        const CardSprite* card = scene->GetCard(i);
        EXPECT_EQ(card->owner, i % 4) << i;
        EXPECT_EQ(card->state, CARD_IN_HAND) << i;
    }
    EXPECT_EQ(FaceUp(0), 26) << "the own cards, one code off the packs face down";
    // The record does carry the partner's 27 codes; it is the room's option that decides whether
    // they are shown.
    EXPECT_EQ(FaceUp(2), 0) << "no partner's cards without the room option";
    EXPECT_EQ(scene->AreCardsClickable(), 1);
    EXPECT_TRUE(scene->GetButton(BUTTON_AUTO_PLAY)->IsVisible());
    EXPECT_TRUE(scene->IsTurnTimerRunning()) << "the first hand starts at once";
    EXPECT_EQ(theApp.GetTableData().GetActiveChair(), 2);
    EXPECT_EQ(scene->GetTurnClock()->GetValue(), 20u);
}

TEST_F(Deal, ALookerSeesTheWatchedSeatFaceDownAndGetsTheSeeCardsButton)
{
    theApp.m_bLookOn = 1;
    Start();
    Record(1, 0, 1);
    scene->OnHandStart();
    RunDeal();
    // The record still holds the seat's codes, so it is the looking on that keeps these cards face
    // down.
    EXPECT_EQ(FaceUp(0), 0);
    EXPECT_TRUE(scene->GetButton(BUTTON_SEE_CARDS)->IsVisible());
    EXPECT_FALSE(scene->GetButton(BUTTON_AUTO_PLAY)->IsVisible());
}

TEST_F(Deal, InAPartnerRoomTheFirstHandShowsThePartnersCards)
{
    theApp.m_room.nOptions = 1;
    Start();
    Record(1, 0, 1);
    scene->OnHandStart();
    RunDeal();
    // All 27 of the partner's codes are valid, unlike the own hand with its one bad code.
    EXPECT_EQ(FaceUp(2), 27);
    EXPECT_EQ(FaceUp(1), 0);
}

TEST_F(Deal, TheFlipCardGoesToTheFirstChairAfterCard54AndLeavesAfterCard107)
{
    Start();
    Record(1, 3, 1, Card(9, HEARTS));
    scene->OnHandStart();
    CardSprite* flip = scene->GetFlipCard();
    EXPECT_EQ(flip->smallFace, 1);
    EXPECT_EQ(flip->state, CARD_PLAYED);
    // At four cards a step, step 13 ends with card 52 and step 14 with card 56, so card 54 falls
    // into step 14.
    while (scene->GetDealStep() < 13)
        Frames(1);
    EXPECT_EQ(flip->smallFace, 1) << "still on the deck after 52 cards";
    while (scene->GetDealStep() < 14)
        Frames(1);
    EXPECT_EQ(flip->smallFace, 0);
    EXPECT_EQ(flip->owner, 3);
    EXPECT_EQ(flip->state, CARD_PLAYED);
    // Step 26 ends with 104 cards. The last step deals indexes 104 to 107, and the flip card is
    // hidden once it is through.
    while (scene->GetDealStep() < 26)
        Frames(1);
    EXPECT_EQ(flip->state, CARD_PLAYED) << "still shown after 104 cards";
    RunDeal();
    EXPECT_EQ(flip->state, CARD_HIDDEN);
}

TEST_F(Deal, ALaterHandGoesToTheTributeUnlessItIsSettled)
{
    // The value goes into the record's bNewMatch. With 1 the second hand starts its turn timer
    // straight after the deal; with 0 the timer stays off and ID_DEAL_END is queued for the
    // tribute.
    for (int settled : { 0, 1 }) {
        Start();
        Record(2, 1, settled);
        scene->OnHandStart();
        RunDeal();
        EXPECT_EQ(scene->IsTurnTimerRunning(), settled) << settled;
        bool tribute = false;
        // Steps the frames by hand, 40 of 40 ms, so that it can look at each queued event itself;
        // code 0 means the queue is empty.
        for (int i = 0; i < 40; ++i) {
            PlatformClock::Advance(40);
            scene->FrameDue();
            manager().RunApplies();
            for (EventRecord e = manager().PopEvent(); e.code != 0; e = manager().PopEvent())
                tribute |= e.code == ID_DEAL_END;
        }
        EXPECT_EQ(tribute, settled == 0) << settled;
        // The next pass calls Start() again and needs a fresh scene. The old one is shut down
        // before it is replaced, and the flag is cleared because the new scene has not been
        // started.
        scene->SystemShutdown();
        started = false;
        scene = std::make_unique<TableScene>();
    }
}

TEST_F(Deal, AHandEndCountsThePlayersHandAndShowsTheResultAfter100Ms)
{
    for (int lookingOn : { 0, 1 }) {
        theApp.m_bLookOn = lookingOn;
        Start();
        PlatformClock::SetEpochMs(kFirstOfJuly2015Noon + 5 * kDay);
        // Deletes the day's key, so that -1 afterwards proves that nothing was counted for the
        // looker.
        WritePrivateProfileString("BOUTCOUNT", TodayKey().c_str(), nullptr, theApp.GetIniPath());
        Record(1, 0, 1);
        scene->OnHandStart();
        RunDeal();
        scene->OnHandEnd();
        EXPECT_EQ(scene->IsHandRunning(), 0);
        EXPECT_EQ(scene->IsHandOver(), 1);
        EXPECT_EQ(scene->AreCardsClickable(), 0);
        EXPECT_FALSE(scene->IsTurnTimerRunning());
        EXPECT_FALSE(scene->GetButton(BUTTON_AUTO_PLAY)->IsVisible());
        EXPECT_EQ(Stored(TodayKey()), lookingOn ? -1 : 1) << "a looker's hand is not counted";
        EXPECT_FALSE(scene->GetResultPanel()->IsVisible());
        // Four frames of 40 ms make 160 ms, which is past the delay of 100 ms.
        Frames(4);
        EXPECT_TRUE(scene->GetResultPanel()->IsVisible());
        scene->SystemShutdown();
        started = false;
        scene = std::make_unique<TableScene>();
    }
}

TEST_F(Deal, AMemberAsksForItsRankAtTheHandStartALookerByHisOwnRecord)
{
    constexpr int kLooker = 2001;
    // The last two cases give the seat and the looker opposite flags, so reading the wrong record
    // would turn the expected count around.
    struct Case {
        const char* what;
        int lookingOn;
        bool seatMember, lookerMember;
        int asked;
    } cases[] = {
        { "a member playing", 0, true, false, 1 },
        { "a player who is no member", 0, false, false, 0 },
        { "a looker who is no member, watching a member", 1, true, false, 0 },
        { "a member looking on, watching no member", 1, false, true, 1 },
    };
    theApp.Seat(0, 1001, "东风");
    PlayerRecord* looker = theApp.GetLooker(0);
    *looker = PlayerRecord {};
    looker->nUserId = kLooker;
    Start();
    for (const Case& c : cases) {
        theApp.m_bLookOn = c.lookingOn;
        // The user id has to match the record meant: 2001 is the looker at chair 0 and 1001 the
        // player seated there.
        UserIdAccess::Set(theApp, c.lookingOn ? kLooker : 1001);
        theApp.m_seats[0].nFlags = c.seatMember ? PLAYER_FLAG_MEMBER : 0;
        looker->nFlags = c.lookerMember ? PLAYER_FLAG_MEMBER : 0;
        // The scene is started once for all cases, so the requests of the hand before must go, or
        // the count would add up.
        theApp.connection.requests.clear();
        Record(1, 0, 1);
        // No deal is run afterwards: the request has to go out during this call.
        scene->OnHandStart();
        EXPECT_EQ(theApp.connection.Count(220602), c.asked) << c.what;
    }
    *looker = PlayerRecord {};
    UserIdAccess::Set(theApp, 0);
}
