// The own selection: clearing it, the mirror the partner watches (19840344), finding a
// chair's sprite, the rows of the seats, and the card gestures of the router.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "engine/core/InputRouter.h"
#include "engine/core/ObjectManager.h"
#include "game/CardRules.h"
#include "game/CardSprite.h"
#include "game/SeatPanel.h"
#include "platform/media/SystemSound.h"
#include "rules/CardTable.h"
#include "rules/TableBase.h"
#include "tests/game/CardRecorders.h"
#include "tests/game/HandCards.h"
#include "tests/game/RulesReading.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

// The number under which the own selection goes out; the tests pick it from the connection's
// requests.
constexpr int kSelectionMessage = 19840344;
// Bytes that stand in front of the bare record in a table message. SelectionRecords cuts them off.
constexpr int kTableMessageHead = 20;

// Starts a table with four seated players at level 4 and reads results from two records: the
// messages on the connection and the system sounds. Both are emptied in SetUp, so a test sees what
// it caused itself.
class Selection : public TableSceneTest {
protected:
    void SetUp() override
    {
        TableSceneTest::SetUp();
        // The seats have to be filled before Start, which opens the scene with them.
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 100 + chair, "玩家");
        Start();
        // Effects go to the system calls, which keep a record.
        manager().GetSoundPlayer().DisableBass();
        vinq::media::TakeSystemSoundRecord();
        theApp.Table().info.nCurrentLevel = 4;
        // The level is kept both in the table's info and in the shared card table. The two must
        // agree, so a test that changes one changes the other.
        theCardTable.SetCurrentLevel(4);
        theApp.connection.requests.clear();
    }
    void TearDown() override
    {
        // theCardTable doesn't belong to the fixture and outlives it, so its level is put back for
        // the tests that follow.
        theCardTable.SetCurrentLevel(0);
        TableSceneTest::TearDown();
    }
    // The bare records of 19840344 sent so far.
    std::vector<Bytes> SelectionRecords() const
    {
        std::vector<Bytes> records;
        // The slice starts at byte 20, so a body must be at least that long.
        for (const auto& request : theApp.connection.TableMessages(kSelectionMessage))
            records.emplace_back(request.body.begin() + kTableMessageHead, request.body.end());
        return records;
    }
    // The codes of the chair's selected cards in hand, in sprite order.
    std::vector<int> Raised(int chair = 0) const
    {
        std::vector<int> codes;
        for (int i = 0; i < CARD_COUNT; ++i) {
            const CardSprite* card = scene->GetCard(i);
            if (card->owner == chair && card->state == CARD_IN_HAND && card->selected)
                codes.push_back(card->code);
        }
        return codes;
    }
    int HitSounds()
    {
        // Taking the record empties it, so the result counts the hits since the last call. A test
        // may also call this just to discard earlier sounds.
        int n = 0;
        for (const std::string& line : vinq::media::TakeSystemSoundRecord())
            n += line.find("[Snd_HitCard]") != std::string::npos;
        return n;
    }
    void SetFinished(int chair, int finished)
    {
        // Whether a player is out of the hand is set through the visibility of his finish badge;
        // no other field is touched for it.
        ImageEntity* badge = scene->GetSeatPanel(chair)->GetFinishBadge();
        if (finished)
            badge->Show();
        else
            badge->Hide();
    }
    // The own turn in a hand being played.
    void OwnTurn()
    {
        theApp.Table().info.nState = static_cast<int>(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
        theApp.Table().info.nTurnChair = 0;
    }
};

// The 140-byte record: chair, count, the codes, and 0xFF in every byte after them.
void ExpectRecord(const Bytes& record, int chair, const std::vector<int>& codes)
{
    // Stops here on a wrong size, since the reads below go up to byte 139. With two codes the 0xFF
    // filling starts at 8 + 4 * 2 = 16, and as an int it reads -1.
    ASSERT_EQ(record.size(), 140u);
    EXPECT_EQ(IntAt(record, 0), chair);
    EXPECT_EQ(IntAt(record, 4), static_cast<int>(codes.size()));
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(IntAt(record, 8 + 4 * i), codes[i]) << "card " << i;
    for (size_t at = 8 + 4 * codes.size(); at < record.size(); ++at)
        EXPECT_EQ(record[at], 0xFF) << "byte " << at;
}

} // namespace

TEST_F(Selection, TheSelectionGoesToThePartnerOnlyOnTheOwnTurnWhenHeWatches)
{
    DealTo(*scene, 0, { Card(9, SPADES), Card(3, HEARTS), Card(13, CLUBS), Card(3, CLUBS) });
    scene->GetCard(1)->selected = 1;
    scene->GetCard(2)->selected = 1;
    scene->GetCard(3)->code = -1; // a hidden face is never sent
    scene->GetCard(3)->selected = 1;
    struct Case {
        const char* name;
        // A record goes out when a hand is in play (0x101), the turn is the own one and the player
        // is no looker. Beyond that, either the room option is on, or the partner is out while the
        // own player is not. With both out and no option nothing is sent.
        int state, turnChair, lookOn, roomOption, ownOut, partnerOut, sent;
    } cases[] = {
        { "partner out, own turn", 0x101, 0, 0, 0, 0, 1, 1 },
        { "room option, own turn", 0x101, 0, 0, 1, 0, 0, 1 },
        { "room option even once the own player is out", 0x101, 0, 0, 1, 1, 1, 1 },
        { "nobody out, no option", 0x101, 0, 0, 0, 0, 0, 0 },
        { "both out", 0x101, 0, 0, 0, 1, 1, 0 },
        { "another chair's turn", 0x101, 1, 0, 1, 0, 1, 0 },
        { "no hand in play", 0x1, 0, 0, 1, 0, 1, 0 },
        { "the tribute step", 0x10000001, 0, 0, 1, 0, 1, 0 },
        { "a looker", 0x101, 0, 1, 1, 0, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theApp.Table().info.nState = c.state;
        theApp.Table().info.nTurnChair = c.turnChair;
        theApp.m_bLookOn = c.lookOn;
        theApp.m_room.nOptions = c.roomOption;
        // Both badges are set in each pass, shown or hidden, so that nothing carries over from the
        // case before.
        SetFinished(0, c.ownOut);
        SetFinished(2, c.partnerOut);
        // Emptied just before the call, so the number of records belongs to this case alone.
        theApp.connection.requests.clear();
        scene->SendSelection();
        const std::vector<Bytes> records = SelectionRecords();
        ASSERT_EQ(records.size(), static_cast<size_t>(c.sent));
        if (c.sent)
            ExpectRecord(records[0], 0, { Card(3, HEARTS), Card(13, CLUBS) });
    }
}

TEST_F(Selection, ClearingLowersTheRowThePlayerActsOnAndTellsAWatchingPartner)
{
    DealTo(*scene, 0, { Card(9, SPADES), Card(3, HEARTS) });
    // The partner's two cards take the sprites from 10 on, clear of the own ones.
    DealTo(*scene, 2, { Card(5, SPADES), Card(6, HEARTS) }, 10);
    for (int i : { 0, 1, 10, 11 })
        scene->GetCard(i)->selected = 1;
    scene->GetCard(0)->marked = 1;
    scene->GetCard(0)->dragging = 1;

    scene->ClearSelection();
    EXPECT_TRUE(Raised(0).empty());
    EXPECT_EQ(scene->GetCard(0)->marked, 0);
    EXPECT_EQ(scene->GetCard(0)->dragging, 0);
    EXPECT_EQ(Raised(2).size(), 2u) << "the partner's row stays while the own player plays";
    EXPECT_TRUE(SelectionRecords().empty()) << "nobody watches";

    // Out of the hand, the player acts on the partner's row; the empty selection is his.
    scene->GetCard(0)->selected = 1;
    // Now both are out, and the raised own card must stay up while the partner's row goes down.
    SetFinished(0, 1);
    SetFinished(2, 1);
    scene->ClearSelection();
    EXPECT_TRUE(Raised(2).empty());
    EXPECT_EQ(Raised(0).size(), 1u);
    std::vector<Bytes> records = SelectionRecords();
    ASSERT_EQ(records.size(), 1u);
    // The record carries chair 0, the sender, although the lowered cards were chair 2's.
    // SendSelection is silent when both are out and the option is off, so clearing has its own
    // condition for telling the partner.
    ExpectRecord(records[0], 0, {});

    SetFinished(0, 0);
    SetFinished(2, 0);
    // Nobody is out any more; the room option alone is enough for the empty record to be sent.
    theApp.m_room.nOptions = 1;
    theApp.connection.requests.clear();
    scene->ClearSelection();
    records = SelectionRecords();
    ASSERT_EQ(records.size(), 1u) << "the room shows every selection";
    ExpectRecord(records[0], 0, {});
}

TEST_F(Selection, FindSpriteTakesTheCodeInAnyStateThenTheFirstCardInHand)
{
    DealTo(*scene, 1, { Card(9, SPADES), Card(3, HEARTS) }, 20);
    // A played card with a code nobody holds in hand, to tell a search through every state from
    // one limited to the hand.
    scene->GetCard(40)->owner = 1;
    scene->GetCard(40)->code = Card(7, CLUBS);
    scene->GetCard(40)->state = CARD_PLAYED;
    EXPECT_EQ(scene->FindSprite(1, Card(3, HEARTS)), scene->GetCard(21));
    EXPECT_EQ(scene->FindSprite(1, Card(7, CLUBS)), scene->GetCard(40)) << "a played card too";
    // A result that isn't null need not have the code asked for: the fallback is the chair's first
    // card in hand. A caller that needs the exact card has to compare the code. Chair 3, which
    // holds nothing, gives null.
    EXPECT_EQ(scene->FindSprite(1, Card(1, CLUBS)), scene->GetCard(20)) << "unknown: the first card in hand";
    EXPECT_EQ(scene->FindSprite(1, -1), scene->GetCard(20));
    EXPECT_EQ(scene->FindSprite(3, Card(1, CLUBS)), nullptr);
}

TEST_F(Selection, TheLevelHeartIsTheHeartOfTheLevelsPoint)
{
    // Levels and the numbers given to Card use the same scale, so level 4 matches Card(4, HEARTS),
    // from either pack. Jokers, the hidden -1 and codes outside the packs answer false.
    theApp.Table().info.nCurrentLevel = 4;
    EXPECT_TRUE(scene->IsLevelHeart(Card(4, HEARTS)));
    EXPECT_TRUE(scene->IsLevelHeart(Card(4, HEARTS, 1)));
    EXPECT_FALSE(scene->IsLevelHeart(Card(4, SPADES)));
    EXPECT_FALSE(scene->IsLevelHeart(Card(5, HEARTS)));
    EXPECT_FALSE(scene->IsLevelHeart(SMALL_JOKER));
    EXPECT_FALSE(scene->IsLevelHeart(-1));
    EXPECT_FALSE(scene->IsLevelHeart(200));
}

TEST_F(Selection, RowsAreNumberedByLevelAndCounted)
{
    theApp.Table().info.nCurrentLevel = 4;
    DealTo(*scene, 1, { Card(13, SPADES), Card(4, CLUBS), Card(2, HEARTS), BIG_JOKER }, 30);
    for (int i = 30; i < 34; ++i)
        scene->GetCard(i)->position = 7;
    DealTo(*scene, 0, { Card(9, SPADES), Card(3, HEARTS), Card(5, CLUBS) });
    scene->GetCard(0)->position = 5;

    theApp.Table().info.nState = 0;
    scene->RefreshHandRow(1);
    std::map<int, int> byPosition;
    for (int i = 30; i < 34; ++i) {
        EXPECT_EQ(scene->GetCard(i)->rowCount, 4);
        byPosition[scene->GetCard(i)->position] = scene->GetCard(i)->code;
    }
    // At level 4 the level card ranks above Card(13) and below the joker, so the order from
    // position 0 is 2, 13, 4, joker.
    EXPECT_EQ(byPosition, (std::map<int, int> { { 0, Card(2, HEARTS) }, { 1, Card(13, SPADES) }, { 2, Card(4, CLUBS) }, { 3, BIG_JOKER } }));
    EXPECT_EQ(scene->GetSeatCounter(1)->GetValue(), 4u);
    // The seat counter is filled without a running game, but the number behind the name waits for
    // the running state.
    EXPECT_EQ(scene->GetSeatPanel(1)->GetNameNumber(), 0) << "no game running";

    theApp.Table().info.nState = static_cast<int>(TABLE_STATE_RUNNING);
    // The own row behaves differently: its positions belong to the player's arrangement and are
    // kept. Its width allows for the empty slot, so three cards give a rowCount of 4, while both
    // counters show 3.
    scene->RefreshHandRow(0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(scene->GetCard(i)->rowCount, 4) << "one slot more than cards";
    EXPECT_EQ(scene->GetCard(0)->position, 5) << "the own positions stay";
    EXPECT_EQ(scene->GetSeatCounter(0)->GetValue(), 3u);
    EXPECT_EQ(scene->GetSeatPanel(0)->GetNameNumber(), 3);
}

namespace {

// The own row of the gesture tests, arranged by point: positions 1 to n.
class Gestures : public Selection {
protected:
    void SetUp() override
    {
        Selection::SetUp();
        // Presses on cards do nothing until this is switched on.
        scene->SetCardsClickable(1);
    }
    std::vector<CardSprite*> Row(const std::vector<int>& codes)
    {
        std::vector<CardSprite*> dealt = DealTo(*scene, 0, codes);
        // Arranging changes the positions and not the sprites, so the returned list keeps the
        // order of the codes passed in. A test can thus name a card by its index there.
        scene->ArrangeHand(1);
        return dealt;
    }
    // Enters at the scene's router and skips the queue, so a pointer state on the test's stack can
    // be passed without being freed. The answer tells the engine whether it may free the data: 1
    // for pointer states, 0 for cards.
    int Send(unsigned code, void* data) { return scene->OnGameEvent(code, data, 0); }
    InputState Pointer(const CardSprite* over, int dx, unsigned flags = vinq::core::POINTER_RIGHT_HELD)
    {
        // With no card the hovered id is 0. The position x, y is left for the test to set, since
        // the right drag works from dx.
        InputState state;
        state.hoveredEntityId = over ? over->GetEntityId() : 0;
        state.flags = flags;
        state.dx = dx;
        return state;
    }
    // The codes from left to right, with -2 standing for the empty slot.
    std::vector<int> Positions() { return RowOf(*scene); }
    // The last play of another chair, as the rules read it.
    void Follow(int chair, const std::vector<int>& codes)
    {
        theApp.Table().nLastPlayChair = chair;
        // The play is read at the table's current level, so the level must be set before Follow is
        // called.
        theApp.Table().lastPlay = StrongestReading(List(codes).data(), theApp.Table().info.nCurrentLevel);
        // Type 0 would be a play the rules can't read, and following it would test nothing.
        ASSERT_NE(theApp.Table().lastPlay.nType, 0);
    }
};

} // namespace

TEST_F(Gestures, ARightClickMarksAndASecondOneUnmarks)
{
    std::vector<CardSprite*> row = Row({ Card(9, SPADES), Card(3, HEARTS), Card(13, CLUBS) });
    CardSprite* card = row[1];
    // A raised neighbour, there to show that marking and selecting exclude each other.
    row[2]->selected = 1;
    EXPECT_EQ(Send(ID_CARD_RIGHT_PRESS, card), 0);
    EXPECT_EQ(card->marked, 1);
    EXPECT_EQ(row[2]->selected, 0) << "marking clears the selection";
    // The release after a fresh mark must not undo it. The mark goes with the second press and
    // release.
    EXPECT_EQ(Send(ID_CARD_RIGHT_RELEASE, card), 0);
    EXPECT_EQ(card->marked, 1) << "the press took the mark";

    Send(ID_CARD_RIGHT_PRESS, card);
    Send(ID_CARD_RIGHT_RELEASE, card);
    EXPECT_EQ(card->marked, 0);

    // A card whose face is hidden is never marked; a looker marks nothing.
    row[0]->code = -1;
    Send(ID_CARD_RIGHT_PRESS, row[0]);
    EXPECT_EQ(row[0]->marked, 0);
    theApp.m_bLookOn = 1;
    Send(ID_CARD_RIGHT_PRESS, row[2]);
    EXPECT_EQ(row[2]->marked, 0);
}

TEST_F(Gestures, ALeftPressChoosesOneCardOnlyInATributeStep)
{
    std::vector<CardSprite*> row = Row({ Card(13, SPADES), Card(12, HEARTS), Card(11, CLUBS) });
    // In both tribute states a press on a second card lowers the first, so at most one is up. The
    // play state further down lifts that limit.
    for (int state : { 0x10000001, 0x20000001 }) {
        SCOPED_TRACE(state);
        theApp.Table().info.nState = state;
        Send(ID_CARD_LEFT_PRESS, row[0]);
        Send(ID_CARD_LEFT_PRESS, row[1]);
        EXPECT_EQ(Raised(), (std::vector<int> { Card(12, HEARTS) }));
        Send(ID_CARD_LEFT_PRESS, row[1]);
        EXPECT_TRUE(Raised().empty()) << "a second press lowers it";
    }
    theApp.Table().info.nState = 0x101;
    Send(ID_CARD_LEFT_PRESS, row[0]);
    Send(ID_CARD_LEFT_PRESS, row[1]);
    EXPECT_EQ(Raised().size(), 2u) << "in play any number";
    // Nothing while the cards are not clickable.
    scene->SetCardsClickable(0);
    Send(ID_CARD_LEFT_PRESS, row[2]);
    EXPECT_EQ(row[2]->selected, 0);
}

TEST_F(Gestures, RightDraggingToTheLeftEndGroupsTheMarkedCardsAndElsewhereUngroups)
{
    // The number in Card is one below the face: Card(13) is the A and Card(6) the 7.
    const std::vector<int> codes = { Card(13, SPADES), Card(12, HEARTS), Card(11, CLUBS), Card(10, DIAMONDS),
        Card(9, SPADES), Card(8, HEARTS), Card(7, CLUBS), Card(6, DIAMONDS) };
    std::vector<CardSprite*> row = Row(codes);
    // Arranged by point: A at 1 down to 7 at 8. Mark the 10 and the 9.
    CardSprite* held = row[4];
    Send(ID_CARD_RIGHT_PRESS, row[3]);
    Send(ID_CARD_RIGHT_RELEASE, row[3]);
    // The second card is pressed and not released, which makes it the one held while the drags
    // below arrive. The card marked before moves along with it.
    Send(ID_CARD_RIGHT_PRESS, held);

    InputState still = Pointer(held, 0);
    EXPECT_EQ(Send(ID_CARD_RIGHT_DRAG, &still), 1);
    EXPECT_EQ(held->dragging, 0) << "no movement, no drag";
    InputState leftHeld = Pointer(held, -300, vinq::core::POINTER_LEFT_HELD);
    Send(ID_CARD_RIGHT_DRAG, &leftHeld);
    EXPECT_EQ(held->dragging, 0) << "only with the right button held";

    const int entityX = held->GetImage()->GetX();
    // The block ends up left of everything, so it is placed in front of the empty slot, and cards
    // on that side count as grouped. Here that is codes[3], codes[4], then -2, then the rest.
    InputState left = Pointer(held, -300);
    EXPECT_EQ(Send(ID_CARD_RIGHT_DRAG, &left), 1);
    EXPECT_EQ(Positions(), (std::vector<int> { codes[3], codes[4], -2, codes[0], codes[1], codes[2], codes[5], codes[6], codes[7] }));
    EXPECT_EQ(row[3]->grouped, 1);
    EXPECT_EQ(held->grouped, 1);
    EXPECT_EQ(row[0]->grouped, 0);
    EXPECT_EQ(held->dragging, 1);
    EXPECT_EQ(held->x, entityX - 300) << "the held card follows the pointer";
    // The other marked card keeps 15 pixels to the left of the held one, in row order, and doesn't
    // stay at its old place.
    EXPECT_EQ(row[3]->x, held->x - 15);
    EXPECT_EQ(held->GetImage()->GetY(), held->y - 18) << "lifted while dragged";

    // Moving right, the block's width counts: dropped a little left of the Q's right
    // neighbour, it lands between the Q and the 9, and is no group any more.
    const int target = row[2]->x - 5;
    // A pointer state carries a movement and no destination, so the distance from the held card's
    // present x to the target is sent.
    InputState back = Pointer(held, target - held->x);
    Send(ID_CARD_RIGHT_DRAG, &back);
    // Between codes[2] and codes[5] the pair is back in its old place. The empty slot is at the
    // far left again, and with nothing in front of it both cards lose their grouping.
    EXPECT_EQ(Positions(), (std::vector<int> { -2, codes[0], codes[1], codes[2], codes[3], codes[4], codes[5], codes[6], codes[7] }));
    EXPECT_EQ(held->grouped, 0);
    EXPECT_EQ(row[3]->grouped, 0);

    // Far right: after the 7.
    InputState right = Pointer(held, 400);
    Send(ID_CARD_RIGHT_DRAG, &right);
    EXPECT_EQ(Positions(), (std::vector<int> { -2, codes[0], codes[1], codes[2], codes[5], codes[6], codes[7], codes[3], codes[4] }));

    // The release ends the drag: the cards drop into their places, unmarked.
    EXPECT_EQ(Send(ID_CARD_RIGHT_RELEASE, held), 0);
    EXPECT_EQ(held->dragging, 0);
    EXPECT_EQ(held->marked, 0);
    EXPECT_EQ(row[3]->marked, 0);
    EXPECT_EQ(scene->GetDragAnchor(), -1);
    int x, y;
    // PlaceOwnCard gives the card's resting place for its current position. The image must be
    // there, without the lift of 18 pixels.
    held->PlaceOwnCard(&x, &y);
    EXPECT_EQ(held->GetImage()->GetX(), x);
    EXPECT_EQ(held->GetImage()->GetY(), y);
}

TEST_F(Gestures, ALeftDragFromTheAnchorSelectsARangeThatTheNextPressRaisesOrLowers)
{
    std::vector<CardSprite*> row = Row({ Card(13, SPADES), Card(12, HEARTS), Card(11, CLUBS), Card(10, DIAMONDS),
        Card(9, SPADES), Card(8, HEARTS) });
    // Positions 1..6; press the Q (position 2), which also sets the anchor.
    CardSprite* first = row[1];
    EXPECT_EQ(Send(ID_CARD_LEFT_PRESS, first), 0);
    // The anchor arrives as an event of its own and stores the card's position, 2, as the start of
    // the range.
    EXPECT_EQ(Send(ID_DRAG_ANCHOR, first), 0);
    EXPECT_EQ(scene->GetDragAnchor(), 2);
    EXPECT_EQ(first->selected, 1);
    EXPECT_EQ(HitSounds(), 1);

    // Over the 10's uncovered left strip.
    const Entity* ten = row[3]->GetImage();
    // No card is hovered: the drag finds the card under the pointer from x and y. Four pixels in
    // from the left edge is the part its right neighbour doesn't cover.
    InputState pointer = Pointer(nullptr, 0, vinq::core::POINTER_LEFT_HELD);
    pointer.x = ten->GetLeft() + 4;
    pointer.y = ten->GetY();
    EXPECT_EQ(Send(ID_CARD_LEFT_DRAG, &pointer), 1);
    EXPECT_EQ(row[3]->dragSelected, 0) << "too soon after the click";
    // A drag soon after the press counts as part of the click, so the clock is moved on before the
    // same pointer is sent again.
    PlatformClock::Advance(501);
    Send(ID_CARD_LEFT_DRAG, &pointer);
    std::vector<int> dragged;
    for (const CardSprite* card : row)
        dragged.push_back(card->dragSelected);
    // The range runs from the anchor's position 2 to position 4, both ends included, which are the
    // indices 1 to 3.
    EXPECT_EQ(dragged, (std::vector<int> { 0, 1, 1, 1, 0, 0 }));

    // One of them is raised already: the press raises them all.
    Send(ID_CARD_LEFT_PRESS, row[2]);
    EXPECT_EQ(Raised(), (std::vector<int> { Card(12, HEARTS), Card(11, CLUBS), Card(10, DIAMONDS) }));
    EXPECT_EQ(row[2]->dragSelected, 0);
    EXPECT_EQ(HitSounds(), 1);

    // All of them raised: the press lowers them all.
    Send(ID_DRAG_ANCHOR, row[1]);
    PlatformClock::Advance(501);
    Send(ID_CARD_LEFT_DRAG, &pointer);
    Send(ID_CARD_LEFT_PRESS, row[1]);
    EXPECT_TRUE(Raised().empty());
    EXPECT_EQ(HitSounds(), 1);

    // A drag that touches no own card changes nothing.
    Send(ID_DRAG_ANCHOR, row[1]);
    PlatformClock::Advance(501);
    InputState away = Pointer(nullptr, 0, vinq::core::POINTER_LEFT_HELD);
    // Away from the row, so the drag meets no card and no range may form, not even the anchor's
    // own card.
    away.x = 5;
    away.y = 5;
    Send(ID_CARD_LEFT_DRAG, &away);
    for (const CardSprite* card : row)
        EXPECT_EQ(card->dragSelected, 0);
}

TEST_F(Gestures, AClickCompletesAPairFromTheOnlyHintThatFitsIt)
{
    const int nine = Card(8, SPADES), otherNine = Card(8, CLUBS);
    // Against a pair of Card(3), the two Card(8) are the one pair that fits. Card(2) is held twice
    // but is too low, and Card(10) is held three times.
    const std::vector<int> hand = { Card(2, SPADES), Card(2, HEARTS), nine, otherNine, Card(10, SPADES), Card(10, HEARTS),
        Card(10, CLUBS), Card(13, DIAMONDS), Card(6, CLUBS) };
    struct Case {
        const char* name;
        int lastChair;
        std::vector<int> lastPlay;
        // Card(4, HEARTS) is the level heart at the fixture's level 4. As a wild card it could
        // join other cards to a pair, so the click is left alone.
        std::vector<int> wild; // added to the hand
        int clicked;
        std::vector<int> raised;
    } cases[] = {
        { "a 9 held twice completes the 9s that beat the 4s", 1, { Card(3, SPADES, 1), Card(3, HEARTS, 1) }, {}, nine,
            { nine, otherNine } },
        { "a J held three times is not completed", 1, { Card(3, SPADES, 1), Card(3, HEARTS, 1) }, {}, Card(10, SPADES),
            { Card(10, SPADES) } },
        { "the 3s do not beat the 4s", 1, { Card(3, SPADES, 1), Card(3, HEARTS, 1) }, {}, Card(2, SPADES), { Card(2, SPADES) } },
        { "following a straight", 3,
            { Card(5, SPADES, 1), Card(6, HEARTS, 1), Card(7, CLUBS, 1), Card(8, SPADES, 1), Card(9, CLUBS, 1) }, {}, nine,
            { nine } },
        { "the own play", 0, { Card(3, SPADES, 1), Card(3, HEARTS, 1) }, {}, nine, { nine } },
        { "leading", -1, {}, {}, nine, { nine } },
        { "a wild card in the hand", 1, { Card(3, SPADES, 1), Card(3, HEARTS, 1) }, { Card(4, HEARTS) }, nine, { nine } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> codes = hand;
        codes.insert(codes.end(), c.wild.begin(), c.wild.end());
        // Without this the sprites of a longer hand would remain in the next case, which uses the
        // same ones again.
        for (int i = 0; i < CARD_COUNT; ++i)
            scene->GetCard(i)->Reset();
        std::vector<CardSprite*> row = Row(codes);
        // -1 means that nobody has played yet. There is no play to read, so Follow and its check
        // are passed over.
        if (c.lastChair == -1)
            theApp.Table().nLastPlayChair = -1;
        else
            Follow(c.lastChair, c.lastPlay);
        // The result is used without a check, so the clicked code must be in the hand.
        CardSprite* clicked = *std::find_if(row.begin(), row.end(), [&](const CardSprite* s) { return s->code == c.clicked; });
        Send(ID_CARD_LEFT_PRESS, clicked);
        std::vector<int> raised = Raised();
        // Raised gives sprite order and the table lists its codes as written, so both are sorted
        // before they are compared.
        std::sort(raised.begin(), raised.end());
        std::vector<int> expected = c.raised;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(raised, expected);
        scene->ClearSelection();
        // A right press may come without a pointer state, and again with one over nothing. No
        // answer is checked here; the two calls simply have to pass.
        scene->OnGameEvent(ID_RIGHT_PRESS, nullptr, 0);
        InputState nowhere;
        scene->OnGameEvent(ID_RIGHT_PRESS, &nowhere, 0);
        HitSounds();
    }
}

TEST_F(Gestures, LoweringACardNeverCompletes)
{
    const int nine = Card(8, SPADES), otherNine = Card(8, CLUBS);
    std::vector<CardSprite*> row = Row({ Card(2, SPADES), nine, otherNine, Card(13, DIAMONDS) });
    Follow(1, { Card(3, SPADES, 1), Card(3, HEARTS, 1) });
    Send(ID_CARD_LEFT_PRESS, row[1]);
    // The click on the first has raised its partner too; the rest of the test depends on that.
    ASSERT_EQ(Raised(), (std::vector<int> { nine, otherNine }));
    // Lowering leaves the other card alone in the selection. The hint still fits it, but
    // completing now would put the card just lowered straight back up.
    Send(ID_CARD_LEFT_PRESS, row[2]);
    EXPECT_EQ(Raised(), (std::vector<int> { nine }));
    EXPECT_FALSE(scene->GetButton(BUTTON_PLAY)->IsClickable()) << "a single 9 does not beat the pair";
}

TEST_F(Gestures, TheHitSoundPlaysOnlyWhenTheRaisedCountChanges)
{
    std::vector<CardSprite*> row = Row({ Card(13, SPADES), Card(12, HEARTS), Card(11, CLUBS) });
    Send(ID_CARD_LEFT_PRESS, row[0]);
    EXPECT_EQ(HitSounds(), 1);
    // Runs the click's follow-up again with one card still up. The sound depends on the count and
    // not on the call.
    scene->ApplyClickSelection();
    EXPECT_EQ(HitSounds(), 0) << "the same count again";
    Send(ID_CARD_LEFT_PRESS, row[1]);
    EXPECT_EQ(HitSounds(), 1);
    // A right press on the table lowers everything; the next single raise sounds again.
    InputState nowhere;
    EXPECT_EQ(Send(ID_RIGHT_PRESS, &nowhere), 1);
    EXPECT_TRUE(Raised().empty());
    Send(ID_CARD_LEFT_PRESS, row[2]);
    EXPECT_EQ(HitSounds(), 1);
}

TEST_F(Gestures, ARightPressOverAControlOrByALookerChangesNothingButIsConsumed)
{
    std::vector<CardSprite*> row = Row({ Card(13, SPADES), Card(12, HEARTS) });
    row[0]->selected = 1;
    InputState overButton;
    // The pointer is over a button, so the press belongs to that control and the selection stays.
    // The answer is still 1, because the engine has to free the pointer state whether or not it
    // was used.
    overButton.hoveredControlId = scene->GetButton(BUTTON_PLAY)->GetControlId();
    EXPECT_EQ(Send(ID_RIGHT_PRESS, &overButton), 1);
    EXPECT_EQ(row[0]->selected, 1);
    theApp.m_bLookOn = 1;
    InputState nowhere;
    EXPECT_EQ(Send(ID_RIGHT_PRESS, &nowhere), 1) << "a looker's pointer copy is freed too";
    EXPECT_EQ(row[0]->selected, 1);
}

TEST_F(Gestures, ThePointAndMarkEventsOfACard)
{
    std::vector<CardSprite*> row = Row({ Card(13, SPADES), Card(13, HEARTS), Card(12, CLUBS), Card(13, CLUBS, 1) });
    // An unselected card raises every card of its point.
    EXPECT_EQ(Send(ID_CARD_CLICK_SELECTION, row[0]), 0);
    EXPECT_EQ(Raised(), (std::vector<int> { Card(13, SPADES), Card(13, HEARTS), Card(13, CLUBS, 1) }));

    // Marking by event needs an anchor and no right drag.
    EXPECT_EQ(Send(ID_CARD_TOGGLE_MARK, row[2]), 0);
    EXPECT_EQ(row[2]->marked, 0) << "no anchor yet";
    Send(ID_DRAG_ANCHOR, row[2]);
    Send(ID_CARD_TOGGLE_MARK, row[2]);
    EXPECT_EQ(row[2]->marked, 1);
    // Called at the handler itself, which answers 1 here. The router answers 0 for a card whatever
    // its handler says.
    EXPECT_EQ(scene->OnAnimationEvent(ID_CARD_UNMARK, row[2], 0), 1);
    EXPECT_EQ(row[2]->marked, 0);

    EXPECT_EQ(Send(ID_CARD_TOGGLE_SELECTED, row[2]), 0);
    EXPECT_EQ(row[2]->selected, 1);
    // Disabled first, so that the enabling event has something to change.
    row[2]->SetEnabled(0);
    scene->OnAnimationEvent(ID_CARD_ENABLE, row[2], 0);
    EXPECT_EQ(row[2]->GetControlRecord()->enabled, 1);
}

TEST_F(Gestures, ACardAsDataIsNeverFreedWhateverItsHandlerAnswers)
{
    std::vector<CardSprite*> row = Row({ Card(13, SPADES), Card(12, HEARTS) });
    // Gives the mark toggle the anchor it needs, so its handler runs in full.
    Send(ID_DRAG_ANCHOR, row[0]);
    struct Row {
        unsigned id;
        int handler; // what the id's handler answers
    } rows[] = {
        { ID_CARD_LEFT_PRESS, 0 }, { ID_CARD_RIGHT_PRESS, 0 }, { ID_CARD_RIGHT_RELEASE, 0 },
        { ID_CARD_CLICK_SELECTION, 0 }, { ID_DRAG_ANCHOR, 0 }, { ID_CARD_NOTHING, 0 }, { ID_CARD_TOGGLE_MARK, 0 },
        { ID_CARD_UNMARK, 1 }, { ID_CARD_ENABLE, 1 }, { ID_CARD_TOGGLE_SELECTED, 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        // The ids fall into three ranges, and the same borders choose the handler here: table
        // events from ID_FIRST_TABLE_EVENT up, animation events between that and
        // ID_LAST_BUTTON_EVENT, and button events below.
        const int handler = r.id >= ID_FIRST_TABLE_EVENT ? scene->OnTableEvent(r.id, row[1], 0)
            : r.id > ID_LAST_BUTTON_EVENT                ? scene->OnAnimationEvent(r.id, row[1], 0)
                                                         : scene->OnButtonEvent(r.id, row[1], 0);
        EXPECT_EQ(handler, r.handler);
        // For ID_CARD_UNMARK and ID_CARD_ENABLE the handler says 1 and the router must still say
        // 0. A 1 would let the queue free the sprite, which the scene goes on using.
        EXPECT_EQ(scene->OnGameEvent(r.id, row[1], 0), 0);
        // Through the engine's queue: a freed card would be a fault the sanitizer reports.
        scene->PostEvent(r.id, row[1], 0, 0);
        scene->DispatchEvents();
        // Reading the sprite after the dispatch touches its memory, so one that had been freed
        // would be noticed here.
        EXPECT_EQ(row[1]->code, Card(12, HEARTS));
    }
}

TEST_F(Gestures, GroupingTwoSelectedCardsPutsThemAfterTheThreeGroupedOnes)
{
    const std::vector<int> codes = { Card(13, SPADES), Card(12, HEARTS), Card(11, CLUBS), Card(10, DIAMONDS),
        Card(9, SPADES), Card(8, HEARTS), Card(7, CLUBS) };
    std::vector<CardSprite*> row = Row(codes);
    scene->GetButton(BUTTON_SUIT_SORT)->Show();
    // Group the 10, the 8 and the Q first, then the A and the 9.
    for (int i : { 4, 6, 2 })
        row[i]->selected = 1;
    EXPECT_EQ(scene->OnButtonEvent(ID_ARRANGE_START, nullptr, 0), 1);
    EXPECT_EQ(Positions(), (std::vector<int> { codes[2], codes[4], codes[6], -2, codes[0], codes[1], codes[3], codes[5] }));
    row[0]->selected = 1;
    row[5]->selected = 1;
    scene->GroupSelected();
    // The second group follows the first and isn't merged into it, so 13 and 8 stand behind 11, 9,
    // 7 even though 13 is the highest. One empty slot still divides groups from the rest.
    EXPECT_EQ(Positions(), (std::vector<int> { codes[2], codes[4], codes[6], codes[0], codes[5], -2, codes[1], codes[3] }));
    EXPECT_TRUE(Raised().empty()) << "the grouped cards are lowered";
    for (int i : { 0, 2, 4, 5, 6 })
        EXPECT_EQ(row[i]->grouped, 1);
    EXPECT_TRUE(scene->GetButton(BUTTON_ARRANGE_END)->IsVisible());
    EXPECT_FALSE(scene->GetButton(BUTTON_ARRANGE_START)->IsVisible());

    // The empty slot is the own row's n + 1.
    theApp.Table().info.nState = static_cast<int>(TABLE_STATE_RUNNING);
    scene->RefreshHandRow(0);
    EXPECT_EQ(row[0]->rowCount, 8);
}

TEST_F(Gestures, TheBombSortGroupsTheBombsAndASecondPressReturnsToTheSortType)
{
    // Level 2: the two bombs beat the one straight flush of hearts 5 to 9.
    theApp.Table().info.nCurrentLevel = 1;
    theCardTable.SetCurrentLevel(1);
    const std::vector<int> fives = Quads({ 4 });
    const std::vector<int> nines = Quads({ 8 });
    std::vector<int> codes = fives;
    codes.insert(codes.end(), nines.begin(), nines.end());
    // The three hearts close the gap between the hearts of the two bombs. A straight flush is
    // possible, but it would take a card out of each bomb.
    codes.insert(codes.end(), { Card(5, HEARTS), Card(6, HEARTS), Card(7, HEARTS), Card(13, SPADES) });
    std::vector<CardSprite*> row = Row(codes);
    // Kept to compare with after the second press, which must restore exactly this row.
    const std::vector<int> byPoint = Positions();
    row[11]->selected = 1;

    EXPECT_EQ(scene->OnButtonEvent(ID_BOMB_SORT, nullptr, 0), 1);
    EXPECT_EQ(scene->GetBombSortMode(), 2);
    EXPECT_TRUE(Raised().empty()) << "the selection is cleared first";
    std::vector<int> grouped = Positions();
    // Twelve cards and the empty slot.
    ASSERT_EQ(grouped.size(), 13u);
    std::vector<int> block(grouped.begin(), grouped.begin() + 8);
    // The order inside the bombs' block is left open, so both sides are sorted and just the
    // membership of the first eight places is compared.
    std::sort(block.begin(), block.end());
    std::vector<int> bombs = codes;
    bombs.resize(8);
    std::sort(bombs.begin(), bombs.end());
    EXPECT_EQ(block, bombs);
    EXPECT_EQ(grouped[8], -2);
    EXPECT_EQ(row[8]->grouped, 0) << "the heart 6 stays outside";

    // Pressing again works as a way back: the mode returns to 0, the row to its order by point,
    // and no card stays grouped.
    scene->OnButtonEvent(ID_BOMB_SORT, nullptr, 0);
    EXPECT_EQ(scene->GetBombSortMode(), 0);
    EXPECT_EQ(Positions(), byPoint);
    for (const CardSprite* card : row)
        EXPECT_EQ(card->grouped, 0);

    // The sort toggle and "理牌结束" end the bomb arrangement too.
    scene->ToggleBombSort();
    scene->ToggleSortType();
    EXPECT_EQ(scene->GetBombSortMode(), 0);
    scene->ToggleBombSort();
    scene->EndArranging();
    EXPECT_EQ(scene->GetBombSortMode(), 0);
}
