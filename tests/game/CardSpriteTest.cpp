// The card sprite's drawing and placing rule read back from its entity, as tables of cases
// over the started scene, and its press rule while it moves.
#include <gtest/gtest.h>

#include "engine/core/CanvasEntity.h"
#include "engine/core/EngineEvents.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "engine/gfx/DrawContent.h"
#include "game/CardRules.h"
#include "game/CardSprite.h"
#include "game/SeatPanel.h"
#include "rules/CardCode.h"
#include "rules/CardTable.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;

namespace {

// The tint these tests expect on a card that is neither blocked, marked nor drag-selected. Tints
// are COLORREF values with red in the low byte, so 0x0000FF is red and 0xFF0000 is blue in the
// checks further down.
constexpr COLORREF NO_TINT = 0xFF00FF;

// The cast is unchecked and the content pointer is followed without a null test, so call this only
// for an entity that already has image content; the tests run the card's Update first.
const vinq::gfx::ImagePayload* Payload(const ImageEntity* e)
{
    return static_cast<const vinq::gfx::ImagePayload*>(e->GetContent()->payload);
}

// Code of a card by suit (0..3) and point (1..13) in the first pack.
constexpr int Code(int suit, int point) { return suit * 13 + point - 1; }

// Where and how an entity is drawn, with z as its layer. Read and the case table fill it by brace
// initialisation, so changing the field order silently changes the meaning of every expected row.
struct Placed {
    int x, y, z, w, h;
    double angle;
};

class Sprites : public TableSceneTest {
protected:
    void SetUp() override
    {
        TableSceneTest::SetUp();
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 100 + chair, "玩家");
    }
    // Some tests set the level in theCardTable, which is not part of the scene; without this reset
    // the wild card of one test would carry over into the next.
    void TearDown() override
    {
        theCardTable.SetCurrentLevel(0);
        TableSceneTest::TearDown();
    }
    // Prepares scene card i from a clean state but does not draw it. Reset runs first, so a test
    // sets selected, marked or dragSelected after this call and then calls Update. The default
    // code 0 is a real card; the face-down cases pass -1.
    CardSprite* Card(int i, int state, int view, int position, int rowCount, int code = 0)
    {
        CardSprite* card = scene->GetCard(i);
        card->Reset();
        card->state = state;
        card->owner = view; // the own chair is 0, so chair and view coincide
        card->view = view;
        card->position = position;
        card->rowCount = rowCount;
        card->code = code;
        return card;
    }
    // Reads the drawn entity, not the sprite's own fields. The two can differ: a selected card is
    // drawn higher while its stored y stays put.
    static Placed Read(const CardSprite* card)
    {
        const ImageEntity* e = card->GetImage();
        return Placed { e->GetX(), e->GetY(), e->GetLayer(), e->GetWidth(), e->GetHeight(), e->GetAngle() };
    }
    int Image(const char* name) { return scene->GetImageFrame(name, 0).resourceId; }
    // The source row of a frame inside its image, which tells two faces of the same resource apart
    // where the resource id cannot.
    int FrameY(const char* name, int frame) { return scene->GetImageFrame(name, frame).y; }
};

} // namespace

TEST_F(Sprites, RowsAndSeatsPlaceTheCardsForTheScreen)
{
    struct Case {
        const char* what;
        int width, height;
        int state, view, position, rowCount, code, selected, handOver;
        Placed expected;
    };
    // In the own row x equals width / 2 - rowCount * 15 / 2 + position * 15 in integer arithmetic:
    // the first of 27 is at 512 - 202 = 310, the last at 310 + 390 = 700. The layer there rises by
    // 10 per position, while for the other seats' hands it falls by 10. A tight face-down hand
    // steps by 8 instead of 15: 27 * 8 / 2 = 108, less 2 * 8 = 16. Played cards start at layer 200
    // and rise by 1.
    const Case cases[] = {
        { "own row, first of 27 at 1024", 1024, 768, CARD_IN_HAND, 0, 0, 27, 5, 0, 0, { 310, 688, 1000, 71, 96, 0 } },
        { "own row, last of 27 at 1024", 1024, 768, CARD_IN_HAND, 0, 26, 27, 5, 0, 0, { 700, 688, 1260, 71, 96, 0 } },
        { "own row, selected: drawn 18 higher", 1024, 768, CARD_IN_HAND, 0, 3, 10, 5, 1, 0, { 482, 670, 1030, 71, 96, 0 } },
        { "left seat face up", 1024, 768, CARD_IN_HAND, 1, 2, 10, 7, 0, 0, { 80, 384 + 75 - 30, 980, 71, 96, 90 } },
        { "top seat face up, selected: 18 lower", 1280, 800, CARD_IN_HAND, 2, 1, 4, 7, 1, 0, { 640 + 30 - 15, 80 + 18, 990, 71, 96, 0 } },
        { "right seat face up", 1280, 800, CARD_IN_HAND, 3, 4, 6, 7, 0, 0, { 1280 - 48 - 32, 400 + 60 - 45, 960, 71, 96, 90 } },
        { "left seat face down, tight", 1024, 768, CARD_IN_HAND, 1, 2, 27, -1, 0, 0, { 69, 384 + 108 - 16, 980, 50, 68, 90 } },
        { "played, own", 1024, 768, CARD_PLAYED, 0, 2, 5, 9, 0, 0, { 512 + 0, 768 - 195, 202, 71, 96, 0 } },
        { "played, top", 1024, 768, CARD_PLAYED, 2, 0, 4, 9, 0, 0, { 512 - 30, 190, 200, 71, 96, 0 } },
        { "played, left, in a hand", 1024, 768, CARD_PLAYED, 1, 3, 5, 9, 0, 0, { 45 + 149, 384, 203, 71, 96, 0 } },
        { "played, left, hand over", 1024, 768, CARD_PLAYED, 1, 3, 5, 9, 0, 1, { 45 + 179, 384, 203, 71, 96, 0 } },
        { "played, right, in a hand", 1024, 768, CARD_PLAYED, 3, 1, 5, 9, 0, 0, { 1024 - 149 - 60, 384, 201, 71, 96, 0 } },
        { "played, right, hand over", 1024, 768, CARD_PLAYED, 3, 1, 5, 9, 0, 1, { 1024 - 169 - 60, 384, 201, 71, 96, 0 } },
    };
    // The first pass starts the scene at 1024 by 768 and the second resizes the running one, so
    // the 1280 cases also check that placing follows a changed screen size.
    for (int size : { 0, 1 }) {
        const int width = size ? 1280 : 1024, height = size ? 800 : 768;
        if (!started)
            Start(width, height);
        else
            Resize(width, height);
        for (const Case& c : cases) {
            if (c.width != width)
                continue;
            // Set for each case, as the flag belongs to the scene and would otherwise stay on from
            // the case before; it shifts the cards played at the left and right seats.
            scene->SetHandOver(c.handOver);
            CardSprite* card = Card(10, c.state, c.view, c.position, c.rowCount, c.code);
            card->selected = c.selected;
            card->Update();
            const Placed p = Read(card);
            EXPECT_EQ(p.x, c.expected.x) << c.what;
            EXPECT_EQ(p.y, c.expected.y) << c.what;
            EXPECT_EQ(p.z, c.expected.z) << c.what;
            EXPECT_EQ(p.w, c.expected.w) << c.what;
            EXPECT_EQ(p.h, c.expected.h) << c.what;
            EXPECT_DOUBLE_EQ(p.angle, c.expected.angle) << c.what;
            EXPECT_TRUE(card->GetImage()->IsVisible()) << c.what;
            // The selected case is drawn at 670, yet its stored y must still be 768 - 80 = 688, so
            // the 18 pixel lift never accumulates in the field.
            if (c.state == CARD_IN_HAND && c.view == 0) {
                EXPECT_EQ(card->y, c.height - 80) << c.what << ": selecting keeps the stored y";
            }
        }
    }
}

TEST_F(Sprites, FacesBacksAndTheHiddenState)
{
    Start();
    CardSprite* own = Card(0, CARD_IN_HAND, 0, 0, 1, 60);
    own->Update();
    EXPECT_EQ(Payload(own->GetImage())->id, Image("牌正面"));
    // Code 60 is in the second pack: 60 - 54 = 6, so it shows the same frame as code 6.
    EXPECT_EQ(Payload(own->GetImage())->srcY, FrameY("牌正面", 6)) << "frame code mod 54";
    CardSprite* hidden = Card(1, CARD_IN_HAND, 0, 1, 2, -1);
    hidden->Update();
    EXPECT_EQ(Payload(hidden->GetImage())->id, Image("牌背面大"));
    CardSprite* small = Card(2, CARD_PLAYED, 2, 0, 1, 3);
    small->smallFace = 1;
    small->Update();
    EXPECT_EQ(Payload(small->GetImage())->id, Image("小牌正面"));
    EXPECT_EQ(Payload(small->GetImage())->srcY, FrameY("小牌正面", 3));
    CardSprite* gone = Card(3, CARD_HIDDEN, 0, 0, 0, 3);
    gone->Update();
    EXPECT_FALSE(gone->GetImage()->IsVisible());
}

TEST_F(Sprites, FaceDownHandsSpreadWhenTheCounterShowsAndTheCardsAreClickable)
{
    Start();
    struct Case {
        int cardsLeft, clickable, spacing;
    };
    // The wide step of 15 needs both conditions: 9 cards left with clicking off, or 11 left with
    // clicking on, gives the tight step of 8.
    for (const Case& c : { Case { 9, 1, 15 }, Case { 9, 0, 8 }, Case { 11, 1, 8 } }) {
        scene->SetCardsClickable(c.clickable);
        scene->GetSeatPanel(1)->ShowCardsLeft(c.cardsLeft);
        CardSprite* a = Card(20, CARD_IN_HAND, 1, 0, 9, -1);
        CardSprite* b = Card(21, CARD_IN_HAND, 1, 1, 9, -1);
        a->Update();
        b->Update();
        // The left seat's row runs upwards, so position 0 has the larger y and the difference is
        // positive.
        EXPECT_EQ(Read(a).y - Read(b).y, c.spacing) << c.cardsLeft << " left, clickable " << c.clickable;
    }
}

TEST_F(Sprites, TributePhasesTurnOtherHandsDownUnlessTheRoomShowsThem)
{
    Start();
    theApp.Table().info.nState = TABLE_STATE_TRIBUTE;
    CardSprite* card = Card(30, CARD_IN_HAND, 2, 0, 1, 7);
    card->Update();
    EXPECT_EQ(Payload(card->GetImage())->id, Image("牌背面"));
    EXPECT_EQ(Read(card).w, 50);
    // The same card is only updated again, which shows that the room option is read on every
    // Update and not kept from the first one.
    theApp.SetRoomOptions(1);
    card->Update();
    EXPECT_EQ(Payload(card->GetImage())->id, Image("牌正面"));
    theApp.SetRoomOptions(0);
}

TEST_F(Sprites, TheReturnTributeBlocksCardsFromTheJackUp)
{
    Start();
    theApp.Table().info.nState = TABLE_STATE_RETURN;
    theApp.Table().info.nCurrentLevel = 5;
    scene->GetButton(BUTTON_RETURN_TRIBUTE)->Show();
    struct Case {
        int code;
        bool blocked;
    };
    // Point 9 stays free and point 10 is blocked. Code(3, 5) is 43, a low point that is blocked
    // while the current level is 5. Codes 52 and 107 (107 - 54 = 53) lie beyond the 4 * 13 suited
    // codes of a pack.
    const Case cases[] = { { Code(0, 1), false }, { Code(1, 9), false }, { Code(0, 10), true }, { Code(3, 5), true },
        { 52, true }, { 107, true } };
    int i = 40;
    for (const Case& c : cases) {
        CardSprite* card = Card(i, CARD_IN_HAND, 0, i - 40, 6, c.code);
        // Selected before Update on purpose, so that the check sees Update itself clear the
        // selection of a blocked card.
        card->selected = 1;
        card->Update();
        EXPECT_EQ(card->marked, c.blocked ? 1 : 0) << c.code;
        EXPECT_EQ(card->selected, c.blocked ? 0 : 1) << c.code << ": a blocked card cannot stay selected";
        EXPECT_EQ(card->GetImage()->GetTint(), c.blocked ? 0u : NO_TINT) << c.code;
        EXPECT_DOUBLE_EQ(card->GetImage()->GetOpacity(), c.blocked ? 0.7 : 1.0) << c.code;
        ++i;
    }
}

TEST_F(Sprites, TheTributeLeavesOnlyTheHighestCardThatIsNoWildCard)
{
    Start();
    theApp.Table().info.nState = TABLE_STATE_TRIBUTE;
    theApp.Table().info.nCurrentLevel = 5;
    // The level is held in two places. The wild mark depends on this one, as the wild mark test
    // sets no other.
    theCardTable.SetCurrentLevel(5);
    scene->GetButton(BUTTON_PAY_TRIBUTE)->Show();
    struct Case {
        int code;
        bool blocked;
    };
    // Two nines are the highest cards; the fives of hearts are the wild cards.
    const Case cases[] = { { Code(0, 9), false }, { Code(1, 9) + 54, false }, { Code(2, 4), true },
        { Code(SUIT_HEARTS, 5), true } };
    // The whole hand is set up before any card is updated, because which card is highest depends
    // on the others. Updating inside this loop would judge the first cards against an incomplete
    // hand.
    for (int i = 0; i < 4; ++i)
        Card(50 + i, CARD_IN_HAND, 0, i, 4, cases[i].code);
    for (int i = 0; i < 4; ++i) {
        CardSprite* card = scene->GetCard(50 + i);
        card->Update();
        EXPECT_EQ(card->marked, cases[i].blocked ? 1 : 0) << cases[i].code;
        EXPECT_EQ(card->GetImage()->GetTint(), cases[i].blocked ? 0u : NO_TINT) << cases[i].code;
    }
    EXPECT_EQ(scene->GetCard(53)->wildShown, 1) << "the wild card shows its mark";
    EXPECT_TRUE(scene->GetCard(53)->GetWildMark()->IsVisible());
}

TEST_F(Sprites, MarkedCardsAreBlueAndDragSelectedCardsRed)
{
    Start();
    CardSprite* marked = Card(60, CARD_IN_HAND, 0, 0, 2, 3);
    marked->marked = 1;
    // Both flags are set to show which wins: the marked colour, blue, takes precedence over the
    // drag colour.
    marked->dragSelected = 1;
    marked->Update();
    EXPECT_EQ(marked->GetImage()->GetTint(), 0xFF0000u);
    EXPECT_DOUBLE_EQ(marked->GetImage()->GetOpacity(), 0.7);
    CardSprite* dragged = Card(61, CARD_IN_HAND, 0, 1, 2, 3);
    dragged->dragSelected = 1;
    dragged->Update();
    EXPECT_EQ(dragged->GetImage()->GetTint(), 0x0000FFu);
    EXPECT_DOUBLE_EQ(dragged->GetImage()->GetOpacity(), 0.7);
    dragged->dragSelected = 0;
    dragged->Update();
    EXPECT_EQ(dragged->GetImage()->GetTint(), NO_TINT);
    EXPECT_DOUBLE_EQ(dragged->GetImage()->GetOpacity(), 1.0);
}

TEST_F(Sprites, TheWildMarkSitsBelowLeftOfTheCardAndFollowsIt)
{
    Start();
    theCardTable.SetCurrentLevel(2);
    CardSprite* card = Card(70, CARD_IN_HAND, 0, 0, 1, Code(SUIT_HEARTS, 2));
    card->Update();
    const Entity* image = card->GetImage();
    EXPECT_TRUE(card->GetWildMark()->IsVisible());
    EXPECT_EQ(card->GetWildMark()->GetX(), image->GetX() - 28);
    EXPECT_EQ(card->GetWildMark()->GetY(), image->GetY() + 35);
    EXPECT_EQ(card->GetWildMark()->GetLayer(), image->GetLayer() + 1);
    // Only the state changes; the code is still the wild card, so the mark must vanish because of
    // the state alone.
    card->state = CARD_IN_DECK;
    card->Update();
    EXPECT_FALSE(card->GetWildMark()->IsVisible()) << "the deck shows no mark";
}

TEST_F(Sprites, APressOnAMovingCardIsLeftForLaterAndPostsNothing)
{
    Start();
    CardSprite* card = Card(80, CARD_IN_HAND, 0, 0, 1, 3);
    card->Update();
    // Empties the queue, where code 0 means nothing is left, so that the later counts cover only
    // what the presses post.
    while (manager().PopEvent().code != 0) { }
    scene->ApplyMoveTo(card->GetImage(), 0, 10, 10, 1, 0, 0, nullptr, 0);
    // The move has to be activated before the entity counts as animating; the assertion below
    // stops the test if it does not, as the press would then prove nothing.
    manager().ActivatePending();
    ASSERT_TRUE(manager().IsEntityAnimating(card->GetEntityId()));
    EventRecord press { 4, nullptr, 0, false };
    // A result of 0 leaves the press unhandled, in contrast to the 1 returned for the card at
    // rest.
    EXPECT_EQ(card->OnEvent(&press), 0);
    EXPECT_EQ(manager().GetQueuedEventCount(), 0);

    CardSprite* still = Card(81, CARD_IN_HAND, 0, 1, 2, 4);
    EXPECT_EQ(still->OnEvent(&press), 1);
    EventRecord posted = manager().PopEvent();
    EXPECT_EQ(posted.code, EVENT_CARD_PRESSED);
    EXPECT_EQ(posted.data, still);
    still->dragSelected = 1;
    // The press is still reported as handled, though nothing is queued. The count can be 0 only
    // because the earlier event was popped above.
    EXPECT_EQ(still->OnEvent(&press), 1);
    EXPECT_EQ(manager().GetQueuedEventCount(), 0) << "a drag-selected card posts nothing";
}
