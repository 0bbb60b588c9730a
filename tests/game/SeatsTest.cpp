// The table and the people at it: the partner's mirrored selection, a hand shown to the table,
// players sitting down and leaving, a move to another table and a new random table.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/CanvasEntity.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "engine/core/SoundPlayer.h"
#include "game/CardSprite.h"
#include "rules/TableBase.h"
#include "game/SeatPanel.h"
#include "platform/media/SystemSound.h"
#include "tests/game/CardRecorders.h"
#include "tests/game/HandCards.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

// Puts cards straight into the sprites, without a deal, and builds the selection records that the
// partner's client would send. Raised then reads back which cards of a chair stand up.
class Seats : public TableSceneTest {
protected:
    // Sprites from first on go to the chair in hand with the codes, in sprite order.
    void GiveCards(int chair, int first, const std::vector<int>& codes)
    {
        for (size_t i = 0; i < codes.size(); ++i) {
            // The fields are written directly, and sprites given earlier keep their values unless
            // they are overwritten. Positions start at 0 and rowCount equals the number of cards,
            // with no empty slot added.
            CardSprite* card = scene->GetCard(first + static_cast<int>(i));
            card->owner = chair;
            // The view counts seats from the own chair. The added 4 keeps the difference from
            // going negative: from chair 3, chair 1 is (1 + 4 - 3) % 4 = 2.
            card->view = (chair + 4 - theApp.GetChairNo()) % 4;
            card->state = CARD_IN_HAND;
            card->code = codes[i];
            card->position = static_cast<int>(i);
            card->rowCount = static_cast<int>(codes.size());
            card->Update();
        }
    }
    // The bare selection record of 19840344.
    static Bytes Selection(int chair, const std::vector<int>& codes, int count = -1)
    {
        // 140 bytes are the chair, the count and 33 codes of four bytes: 8 + 4 * 33. Unused places
        // hold -1, and count can be given separately to claim more codes than the list has.
        Bytes body(140, 0);
        PutInt(body, 0, chair);
        PutInt(body, 4, count < 0 ? static_cast<int>(codes.size()) : count);
        for (int i = 0; i < 33; ++i)
            PutInt(body, 8 + 4 * i, i < static_cast<int>(codes.size()) ? codes[i] : -1);
        return body;
    }
    std::vector<int> Raised(int chair)
    {
        std::vector<int> codes;
        // Goes by sprite number and not by place in the row, so expected lists must be written in
        // sprite order.
        for (int i = 0; i < CARD_COUNT; ++i) {
            const CardSprite* card = scene->GetCard(i);
            if (card->owner == chair && card->state == CARD_IN_HAND && card->selected)
                codes.push_back(card->code);
        }
        return codes;
    }
};

TEST_F(Seats, TheActivePartnersSelectionRaisesExactlyItsCards)
{
    Start();
    const int partner = 2;
    // The record is followed only while the table data names its sender as the active chair.
    theApp.GetTableData().SetActiveChair(partner);
    const int pair = Card(7, HEARTS);
    // Card(7, HEARTS) lies at sprites 1 and 5 with the same code, and at 3 as the other pack's
    // copy, 54 higher. A record naming it once must raise sprite 1 and leave 5 down.
    GiveCards(partner, 0, { Card(2, SPADES), pair, Card(9, CLUBS), pair + 54, Card(13, DIAMONDS), pair });
    GiveCards(1, 10, { Card(9, CLUBS) });
    // Sprite 4 is up beforehand and missing from the record, so it has to come down: the record
    // replaces the old selection and doesn't add to it.
    scene->GetCard(4)->selected = 1;
    Bytes body = Selection(partner, { pair, Card(9, CLUBS) });
    scene->MirrorPartnerSelection(body.data(), static_cast<int>(body.size()));
    // The walk keeps sprite order: the first 7 of hearts, then the 9 behind it.
    EXPECT_EQ(Raised(partner), (std::vector<int> { pair, Card(9, CLUBS) }));
    EXPECT_EQ(scene->GetCard(1)->selected, 1);
    EXPECT_EQ(scene->GetCard(5)->selected, 0);
    EXPECT_EQ(scene->GetCard(4)->selected, 0) << "what was raised before is lowered";
    EXPECT_EQ(scene->GetCard(10)->selected, 0) << "another chair's cards stay";

    // Both packs' sevens, each once.
    body = Selection(partner, { pair, pair + 54, pair });
    scene->MirrorPartnerSelection(body.data(), static_cast<int>(body.size()));
    // Each listed code uses up one sprite: the three codes take sprites 1, 3 and 5, the repeated
    // one finding its second copy.
    EXPECT_EQ(Raised(partner), (std::vector<int> { pair, pair + 54, pair }));
}

TEST_F(Seats, ASelectionThatIsNotTheActivePartnersOrDoesNotFitChangesNothing)
{
    Start();
    theApp.GetTableData().SetActiveChair(2);
    GiveCards(2, 0, { Card(2, SPADES), Card(3, SPADES) });
    GiveCards(1, 10, { Card(2, SPADES) });
    // Chair 3 holds hidden cards, code -1, so a record that lists -1 must not be matched against
    // them.
    GiveCards(3, 20, { -1, -1 });
    struct Case {
        const char* what;
        Bytes body;
    };
    // This record is valid for chair 2. It serves below with one byte cut off and once more,
    // whole, when the turn is another chair's.
    Bytes full = Selection(2, { Card(2, SPADES) });
    const Case cases[] = {
        { "an opponent's record", Selection(1, { Card(2, SPADES) }) },
        { "the other opponent's, whose cards are hidden", Selection(3, { -1 }) },
        { "a chair outside the table", Selection(6, { Card(2, SPADES) }) },
        { "a record cut short", Bytes(full.begin(), full.begin() + 139) },
    };
    for (const Case& c : cases) {
        scene->MirrorPartnerSelection(c.body.data(), static_cast<int>(c.body.size()));
        for (int chair = 1; chair < 4; ++chair)
            EXPECT_TRUE(Raised(chair).empty()) << c.what << " " << chair;
    }
    // Not his turn: nothing either.
    theApp.GetTableData().SetActiveChair(1);
    scene->MirrorPartnerSelection(full.data(), static_cast<int>(full.size()));
    EXPECT_TRUE(Raised(2).empty());
    // Codes outside the packs match no card, hidden ones included; a count beyond the list is cut.
    theApp.GetTableData().SetActiveChair(2);
    GiveCards(2, 0, { -1, Card(3, SPADES) });
    // The count claims 1000 while the list has 33 places. The 200 matches nothing, and the card
    // listed behind it stays down as well although the hand holds it, so one unmatched code stops
    // those after it. The -1 filling must not raise the hidden sprite 0.
    Bytes odd = Selection(2, { 200, Card(3, SPADES) }, 1000);
    scene->MirrorPartnerSelection(odd.data(), static_cast<int>(odd.size()));
    EXPECT_TRUE(Raised(2).empty());
}

// The show-cards record of 229580: the chair at 4, the codes from 12.
Bytes Shown(int chair, const std::vector<int>& codes)
{
    // A head of 12 bytes comes before the codes. The chair is written at 4 and the other head
    // bytes stay zero.
    Bytes body(12 + 4 * codes.size(), 0);
    PutInt(body, 4, chair);
    for (size_t i = 0; i < codes.size(); ++i)
        PutInt(body, 12 + 4 * i, codes[i]);
    return body;
}

bool Played(const std::string& name)
{
    // Taking the record also empties it, so a second call sees just the sounds made since. Two
    // names can't be looked up one after the other.
    for (const std::string& line : vinq::media::TakeSystemSoundRecord())
        if (line.find("[" + name + "]") != std::string::npos)
            return true;
    return false;
}

TEST_F(Seats, ALookerLetSeeTheHandSeesItFaceUpSortedAndTheSeeCardsButtonGoes)
{
    theApp.m_bLookOn = 1;
    Start();
    // Without BASS the sounds go to the system calls, whose record Played searches.
    scene->GetObjectManager().GetSoundPlayer().DisableBass();
    theApp.Table().info.nCurrentLevel = 1;
    GiveCards(0, 0, { -1, -1, -1, -1 });
    ImageButton* seeCards = scene->GetButton(BUTTON_SEE_CARDS);
    seeCards->Show();
    Bytes body = Shown(0, { BIG_JOKER, Card(5, CLUBS), Card(13, SPADES), Card(3, HEARTS) });

    // The looker hasn't been allowed to see the hand yet, so the record changes neither the cards
    // nor the button. The same bytes are accepted after SetLookOnShown.
    scene->RevealHand(body.data(), static_cast<int>(body.size()));
    EXPECT_EQ(scene->GetCard(0)->code, -1) << "refused: the looker sees nothing";
    EXPECT_TRUE(seeCards->IsVisible());

    theApp.GetTableData().SetLookOnShown(TRUE);
    // Drops the sounds made up to here, so that the one found below comes from the reveal.
    vinq::media::TakeSystemSoundRecord();
    scene->RevealHand(body.data(), static_cast<int>(body.size()));
    // The watched seat is the own row: arranged by point behind its empty slot.
    const int expected[4][2] = { { BIG_JOKER, 1 }, { Card(5, CLUBS), 3 }, { Card(13, SPADES), 2 }, { Card(3, HEARTS), 4 } };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(scene->GetCard(i)->code, expected[i][0]) << i;
        EXPECT_EQ(scene->GetCard(i)->position, expected[i][1]) << i;
    }
    EXPECT_FALSE(seeCards->IsVisible());
    EXPECT_TRUE(Played("Snd_ShowCard"));
}

TEST_F(Seats, APlayerShownThePartnersHandHidesHisCounterAndReadsOnlyWhatTheBodyHolds)
{
    Start();
    SeatPanel* partner = scene->GetSeatPanel(2);
    partner->SetPartnerCountFlag(1);
    GiveCards(2, 0, { -1, -1, -1 });
    Bytes body = Shown(2, { Card(4, CLUBS), 500, Card(9, SPADES), Card(10, SPADES) });
    // Cut inside the third code: two codes are whole.
    scene->RevealHand(body.data(), 12 + 4 * 2 + 2);
    EXPECT_EQ(scene->GetCard(0)->code, Card(4, CLUBS));
    EXPECT_EQ(scene->GetCard(1)->code, -1) << "a code outside the packs stays hidden";
    EXPECT_EQ(scene->GetCard(2)->code, -1) << "past the body nothing is read";
    EXPECT_EQ(partner->GetPartnerCountFlag(), 0);
    // A chair outside the table or a record without its head: nothing.
    for (const Bytes& bad : { Shown(5, { Card(4, CLUBS) }), Bytes(11, 0) })
        scene->RevealHand(bad.data(), static_cast<int>(bad.size()));
    EXPECT_EQ(scene->GetCard(0)->code, Card(4, CLUBS));
}

TEST_F(Seats, ALeaveResetsTheLevelsAndInATableRequestRoomHidesTheLevelPanel)
{
    for (int requestRoom = 0; requestRoom < 2; ++requestRoom) {
        theApp.Clear();
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 100 + chair, "玩家");
        theApp.m_room.nConfig = requestRoom ? ROOM_CONFIG_TABLE_REQUEST : 0;
        // Each pass needs a scene of its own, started after the room's setting and the seats are
        // in place.
        scene = std::make_unique<TableScene>();
        Start();
        StartInfo& info = theApp.Table().info;
        for (int chair = 0; chair < 4; ++chair)
            info.nLevels[chair] = 5 + chair;
        info.nCurrentLevel = 7;
        scene->SetReady(3);
        scene->GetSeatPanel(2)->GetPlaceImage()->SetFrame(2);
        scene->ShowEntity(scene->GetLevelPanel(), 1);
        scene->OnPlayerLeave(theApp.GetSeat(3));
        for (int chair = 0; chair < 4; ++chair)
            EXPECT_EQ(info.nLevels[chair], 1) << chair;
        EXPECT_EQ(info.nCurrentLevel, 1);
        EXPECT_EQ(theApp.GetSeat(3)->szName[0], '\0');
        EXPECT_STREQ(scene->GetSeatPanel(3)->GetName(), "");
        EXPECT_EQ(scene->IsReady(3), 0);
        EXPECT_EQ(scene->GetSeatPanel(2)->GetPlaceImage()->GetFrame(), 0);
        // Both sides are compared as truths: the panel must be hidden in the request room and must
        // stay visible in the other.
        EXPECT_EQ(scene->GetLevelPanel()->IsVisible() == 0, requestRoom == 1) << requestRoom;
        scene->SystemShutdown();
    }
    // The loop has shut its last scene down itself, so the fixture's flag is taken back to match.
    started = false;
}

TEST_F(Seats, ASitDownNamesThePanelAndATableChangeHoldsTheChangeButtonForThreeSeconds)
{
    Start();
    theApp.Seat(1, 201, "新来的");
    scene->OnPlayerSitDown(theApp.GetSeat(1));
    EXPECT_STREQ(scene->GetSeatPanel(1)->GetName(), "新来的");

    for (int chair = 0; chair < 4; ++chair)
        theApp.Seat(chair, 300 + chair, chair == 2 ? "对门" : "邻座");
    // The mark is set before the change and must still show after it, while chair 1, never marked,
    // must not gain one.
    scene->SetReadyMark(2, 1);
    ImageButton* change = scene->GetButton(BUTTON_CHANGE_TABLE);
    change->SetEnabled(1);
    scene->OnTableChanged();
    EXPECT_STREQ(scene->GetSeatPanel(2)->GetName(), "对门");
    EXPECT_TRUE(scene->GetSeatPanel(2)->GetReadyMark()->IsVisible());
    EXPECT_FALSE(scene->GetSeatPanel(1)->GetReadyMark()->IsVisible());
    EXPECT_FALSE(change->GetControlRecord()->enabled);
    // 70 frames making 2.8 s means 40 ms a frame, so three seconds end at frame 75. The checks at
    // 70 and 80 stand on either side of it.
    Frames(70);
    EXPECT_FALSE(change->GetControlRecord()->enabled) << "2.8 s";
    Frames(10);
    EXPECT_TRUE(change->GetControlRecord()->enabled) << "3.2 s";
}

TEST_F(Seats, ClearingTheTableTwiceKeepsFourSeatPanelsWithTheNewNames)
{
    Start();
    // Building panels again would add their objects to the engine's.
    const int objects = manager().GetObjectCount();
    SeatPanel* first = scene->GetSeatPanel(0);
    // The second round clears a table that was already cleared, with other names, so leftovers of
    // the first round would be seen.
    for (const char* name : { "甲", "乙" }) {
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 400 + chair, name);
        // A score and a visible counter are planted for ClearTable to wipe, while the panels
        // themselves must remain the same objects.
        theApp.Table().info.nLastScores[1] = 9;
        scene->GetSeatPanel(1)->ShowCardsLeft(5);
        scene->ClearTable();
        EXPECT_EQ(manager().GetObjectCount(), objects) << name;
        EXPECT_EQ(scene->GetSeatPanel(0), first);
        for (int chair = 0; chair < 4; ++chair)
            EXPECT_STREQ(scene->GetSeatPanel(chair)->GetName(), name) << chair;
        EXPECT_EQ(theApp.Table().info.nLastScores[1], 0);
        EXPECT_FALSE(scene->GetSeatPanel(1)->GetCardsLeftPlate()->IsVisible());
        EXPECT_EQ(theApp.Table().info.nCurrentLevel, 1);
    }
}

TEST_F(Seats, TheLevelsStayWhileAHandIsPlayed)
{
    Start();
    theApp.Table().info.nCurrentLevel = 6;
    // While a hand is played the reset is ignored and level 6 stays. The same call takes effect
    // once the state is 0.
    theApp.Table().info.nState = TABLE_STATE_RUNNING | TABLE_STATE_PLAY;
    scene->OnLevelsReset();
    EXPECT_EQ(theApp.Table().info.nCurrentLevel, 6);
    theApp.Table().info.nState = 0;
    scene->OnLevelsReset();
    EXPECT_EQ(theApp.Table().info.nCurrentLevel, 1);
}

} // namespace
