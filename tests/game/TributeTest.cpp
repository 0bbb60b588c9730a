// The tribute step at the table: the automatic choices of the paying and returning cards, the
// requests they make, the card the server took and the report of the returns' end.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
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

// The tests set up hands by writing the sprites directly, without a deal, then call the automatic
// choices or raise the events and read the outcome from the selection, the sprites and the
// recorded requests.
class Tribute : public TableSceneTest {
protected:
    // The own row: the codes from position 1 on, in sprite order from sprite first.
    void DealOwn(const std::vector<int>& codes, int first = 0)
    {
        // Every sprite goes back to the deck first, so a shorter hand doesn't keep cards from the
        // case before it.
        for (int i = 0; i < CARD_COUNT; ++i) {
            scene->GetCard(i)->Reset();
            scene->GetCard(i)->state = CARD_IN_DECK;
        }
        for (size_t i = 0; i < codes.size(); ++i) {
            // With first at 0, the sprite number equals the index in the list of codes, which is
            // why the expected choices can be written as indexes.
            CardSprite* card = scene->GetCard(first + static_cast<int>(i));
            card->code = codes[i];
            card->owner = 0;
            card->view = 0;
            card->state = CARD_IN_HAND;
            card->position = static_cast<int>(i) + 1;
            // Positions start at 1, so the row is counted one longer than the hand: four cards
            // take positions 1 to 4 in a row of 5.
            card->rowCount = static_cast<int>(codes.size()) + 1;
            card->Update();
        }
    }
    // The selected own cards as sprite numbers.
    std::vector<int> SelectedSprites()
    {
        std::vector<int> found;
        // The search covers the whole deck and not just the own row, so a card wrongly selected
        // elsewhere would show up too.
        for (int i = 0; i < CARD_COUNT; ++i)
            if (scene->GetCard(i)->selected)
                found.push_back(i);
        return found;
    }
    // The bodies of the table messages of that code sent, with their wait flag.
    std::vector<std::vector<int32_t>> Sent(int code, int* wait = nullptr)
    {
        std::vector<std::vector<int32_t>> bodies;
        for (const auto& request : theApp.connection.TableMessages(code)) {
            const Bytes& b = request.body;
            // With several requests the flag of the last one remains, and without any the caller's
            // value stays untouched.
            if (wait)
                *wait = IntAt(b, 12);
            std::vector<int32_t> ints;
            for (int at = 20; at + 4 <= 20 + IntAt(b, 16); at += 4)
                ints.push_back(IntAt(b, at));
            bodies.push_back(ints);
        }
        return bodies;
    }
};

// Cards of the current level rank above the ace, and only the jokers above them. In the first case
// sprite 0 is an ace, sprite 1 the level heart, which is kept, and sprite 2 the level spade, which
// goes.
TEST_F(Tribute, TheAutomaticTributeIsTheHighestCardThatIsNoLevelHeart)
{
    struct Case {
        const char* what;
        int level;
        std::vector<int> hand;
        std::vector<int> chosen; // sprite numbers
    };
    // Card numbers are one below the face value: 1 is the 2, 4 the 5, 9 the 10 and 13 the ace.
    const int five = 4;
    const Case cases[] = {
        { "the level heart is kept: the level spade goes", five,
            { Card(13, SPADES), Card(five, HEARTS), Card(five, SPADES), Card(2, CLUBS) }, { 2 } },
        { "equal cards of both packs: the lower sprite number", five,
            { Card(13, SPADES), Card(five, SPADES, 1), Card(five, SPADES) }, { 1 } },
        { "a big joker above all", five, { Card(five, SPADES), BIG_JOKER, SMALL_JOKER + 54 }, { 1 } },
        { "only level hearts: nothing", five, { Card(five, HEARTS), Card(five, HEARTS, 1) }, {} },
    };
    Start();
    theApp.Table().info.nState = PAYING;
    for (const Case& c : cases) {
        theApp.Table().info.nCurrentLevel = c.level;
        DealOwn(c.hand);
        // A card is selected beforehand to show that the automatic choice replaces the old
        // selection, even when it finds nothing to choose.
        scene->GetCard(0)->selected = 1;
        scene->AutoSelectTributeCard();
        EXPECT_EQ(SelectedSprites(), c.chosen) << c.what;
    }
}

// Here ties go by position, while the tribute takes the lower sprite number: of the two equal
// cards at positions 2 and 3, the one at 3, sprite 2, is returned.
TEST_F(Tribute, TheAutomaticReturnIsTheLowestCardUpToATenTheRightmostOfEqualOnes)
{
    struct Case {
        const char* what;
        std::vector<int> hand; // positions 1.. in this order
        std::vector<int> chosen;
    };
    // The limit lies between the numbers 9 and 10: a ten may be returned, a jack may not, so the
    // last hand yields nothing.
    const Case cases[] = {
        { "the lowest", { BIG_JOKER, Card(13, SPADES), Card(6, CLUBS), Card(3, HEARTS) }, { 3 } },
        { "equal lowest cards: the rightmost", { Card(13, SPADES), Card(3, HEARTS), Card(3, SPADES, 1) }, { 2 } },
        { "a lowest 10 is returned", { BIG_JOKER, Card(11, SPADES), Card(9, CLUBS) }, { 2 } },
        { "nothing up to a ten: nothing", { BIG_JOKER, Card(13, SPADES), Card(10, CLUBS) }, {} },
    };
    Start();
    theApp.Table().info.nState = RETURNING;
    // The level is the 2s and no hand here holds one, so level cards play no part in the choices.
    theApp.Table().info.nCurrentLevel = 1;
    for (const Case& c : cases) {
        DealOwn(c.hand);
        scene->GetCard(0)->selected = 1;
        scene->AutoSelectReturnCard();
        EXPECT_EQ(SelectedSprites(), c.chosen) << c.what;
    }
    // The button takes the ten as well.
    DealOwn({ BIG_JOKER, Card(9, CLUBS) });
    scene->GetCard(1)->selected = 1;
    ImageButton* button = scene->GetButton(BUTTON_RETURN_TRIBUTE);
    // The button is shown by hand because no return phase was started; only its clickable state is
    // under test.
    button->Show();
    scene->UpdatePlayButton();
    EXPECT_EQ(button->IsClickable(), 1);
}

TEST_F(Tribute, AReturnGoesOnlyWithOneSelectedCardInTheReturnPhase)
{
    Start();
    theApp.Table().info.nCurrentLevel = 1;
    DealOwn({ Card(13, SPADES), Card(3, HEARTS), Card(4, CLUBS) });
    struct Case {
        const char* what;
        int state;
        int lookOn;
        std::vector<int> selected;
        bool sent;
    };
    const Case cases[] = {
        { "nothing selected", RETURNING, 0, {}, false },
        { "two selected", RETURNING, 0, { 1, 2 }, false },
        { "the paying phase", PAYING, 0, { 1 }, false },
        { "a looker", RETURNING, 1, { 1 }, false },
        { "one card in the return phase", RETURNING, 0, { 1 }, true },
    };
    for (const Case& c : cases) {
        // Requests of earlier cases would otherwise count for this one.
        theApp.connection.requests.clear();
        theApp.Table().info.nState = c.state;
        theApp.m_bLookOn = c.lookOn;
        // All three sprites are written in each case, so a selection from the case before doesn't
        // carry over.
        for (int i = 0; i < 3; ++i)
            scene->GetCard(i)->selected = std::count(c.selected.begin(), c.selected.end(), i) > 0;
        scene->OnGameEvent(ID_RETURN_TRIBUTE, nullptr, 0);
        int wait = 0;
        const auto sent = Sent(19840340, &wait);
        EXPECT_EQ(!sent.empty(), c.sent) << c.what;
        if (c.sent) {
            // The payload is the own chair, the card, 0 and -1. The chair that gets the card isn't
            // named by the client.
            EXPECT_EQ(sent[0], (std::vector<int32_t> { 0, Card(3, HEARTS), 0, -1 }));
            EXPECT_EQ(wait, 1);
        }
    }
}

TEST_F(Tribute, APaidCardLiesBeforeItsPayerWithThePayMarker)
{
    // Seen from chair 2, chair 1 sits at view 3: (1 - 2 + 4) % 4. The marker is looked up by view,
    // while the payment names the chair.
    theApp.m_nChairNo = 2;
    Start();
    for (int i = 0; i < 3; ++i) {
        CardSprite* card = scene->GetCard(10 + i);
        card->owner = 1;
        card->view = 3;
        card->state = CARD_IN_HAND;
        card->code = -1;
        card->position = i;
    }
    scene->OnTributePaid(1, BIG_JOKER);
    // None of the three hidden cards has the paid code, so the first in the row, sprite 10, is
    // turned into the big joker.
    CardSprite* paid = scene->GetCard(10);
    EXPECT_EQ(paid->code, BIG_JOKER);
    EXPECT_EQ(paid->state, CARD_PLAYED);
    // The paid card leaves the hand's row and lies alone, as position 0 in a row of 1.
    EXPECT_EQ(paid->position, 0);
    EXPECT_EQ(paid->rowCount, 1);
    ImageEntity* marker = scene->GetTributeMarker(3);
    EXPECT_TRUE(marker->IsVisible());
    EXPECT_EQ(marker->GetFrame(), 0);
    // The start of its flight takes the marker away; anything else handed in stays.
    EXPECT_EQ(scene->OnGameEvent(ID_TRIBUTE_FLIGHT_START, marker, 0), 0);
    EXPECT_FALSE(marker->IsVisible());
    scene->GetTributeMarker(0)->Show();
    // The wait marker is no tribute marker, so the handler must leave the visible one at view 0
    // alone.
    scene->OnGameEvent(ID_TRIBUTE_FLIGHT_START, scene->GetWaitMarker(), 0);
    EXPECT_TRUE(scene->GetTributeMarker(0)->IsVisible());
    // A chair or card outside the table moves nothing.
    scene->OnTributePaid(7, BIG_JOKER);
    // The chair is valid this time and only the code is out of range. Sprite 11 is checked because
    // it is the next hidden card a payment by chair 1 would take.
    scene->OnTributePaid(1, 300);
    EXPECT_EQ(scene->GetCard(11)->state, CARD_IN_HAND);
}

// One event sends four messages, each with a single chair number. The step is then marked done,
// and that keeps a repeated event from sending them again.
TEST_F(Tribute, TheEndOfTheReturnsIsReportedForEveryChairOnce)
{
    Start();
    scene->OnGameEvent(ID_RETURNED_CARDS_DONE, nullptr, 0);
    EXPECT_EQ(Sent(19840343), (std::vector<std::vector<int32_t>> { { 0 }, { 1 }, { 2 }, { 3 } }));
    EXPECT_TRUE(scene->IsTributeStepDone());
    scene->OnGameEvent(ID_RETURNED_CARDS_DONE, nullptr, 0);
    EXPECT_EQ(Sent(19840343).size(), 4u);
}

} // namespace
