// The hint button's walk through what beats the last play, its pass when nothing does, the
// five pickers and the bomb-sort button's look at the hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "framework/GameRecords.h"
#include "game/CardSprite.h"
#include "tests/game/HandCards.h"
#include "tests/game/RulesReading.h"
#include "tests/game/TrickTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;
using namespace trick;

namespace {

// Points are numbered one below their face, so 1 is a 2, 8 a 9, 12 a king and 13 an ace. The level
// matters because its heart card is wild and would change what the pickers find.
constexpr int kLevel = 12; // the kings; no hand below holds the heart king

// Puts chair 0 on turn with a chosen hand and last play, sends the buttons' events straight to the
// scene, and reads the outcome back from the card sprites rather than from the buttons. StartWith
// runs once in a test; Prepare then sets up further hands on the same running scene.
class Pickers : public TrickSceneTest {
protected:
    // Seats and level are set before the scene starts, and the play state before Prepare begins
    // the own turn. The last play comes from chair 3 unless told otherwise; chair -1 stands for a
    // free lead.
    void StartWith(const std::vector<int>& hand, std::initializer_list<int> lastPlay, int lastChair = 3)
    {
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 100 + chair, "玩家");
        theApp.Table().info.nCurrentLevel = kLevel;
        StartWithSound();
        theApp.GetTableData().SetState(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
        Prepare(hand, lastPlay, lastChair);
    }
    // A fresh own hand and last play, and the own turn.
    void Prepare(const std::vector<int>& hand, const std::vector<int>& lastPlay, int lastChair = 3)
    {
        // All sprites go back first, so that no card or selection of the preceding case is left
        // for Selected to count.
        for (int i = 0; i < CARD_COUNT; ++i) {
            scene->GetCard(i)->Reset();
            scene->GetCard(i)->Update();
        }
        // Belongs to the reset above: with all sprites free again, the next deal can start from
        // the first one.
        nextSprite = 0;
        theApp.Table().nLastPlayChair = lastChair;
        // With chair -1 nobody has played, so the combination stays empty whatever lastPlay holds.
        // Otherwise the cards are read as their strongest combination at this level.
        theApp.Table().lastPlay = lastChair == -1 ? CardCombination {} : StrongestReading(List(lastPlay).data(), kLevel);
        Deal(0, hand);
        theApp.GetTableData().SetActiveChair(0);
        scene->StartOwnTurn();
        // Dropped last, so that the messages a test counts come from its presses and not from
        // starting the turn.
        theApp.connection.requests.clear();
    }
    // The codes of the raised own cards, sorted so that a comparison does not depend on which
    // sprite carries which card.
    std::vector<int> Selected() const
    {
        std::vector<int> codes;
        for (int i = 0; i < CARD_COUNT; ++i) {
            const CardSprite* card = scene->GetCard(i);
            // All three conditions are needed: a card of another chair, or one no longer in the
            // hand, does not count even if its selected flag is still set.
            if (card->owner == 0 && card->state == CARD_IN_HAND && card->selected)
                codes.push_back(card->code);
        }
        std::sort(codes.begin(), codes.end());
        return codes;
    }
    // Sorts the expected codes the way Selected does. In spite of the name nothing is made unique,
    // so a code listed twice would have to be selected twice.
    static std::vector<int> Set(std::vector<int> codes)
    {
        std::sort(codes.begin(), codes.end());
        return codes;
    }
    void Press(unsigned id) { scene->OnGameEvent(id, nullptr, 0); }
};

// Pairs of 3s, 7s and 9s with a single jack and a single 2: no triple and no bomb, which the
// bomb-sort test relies on.
const std::vector<int> kPairsOf379 = { Card(2, SPADES), Card(2, CLUBS), Card(6, SPADES), Card(6, CLUBS), Card(8, SPADES),
    Card(8, CLUBS), Card(10, SPADES), Card(1, DIAMONDS) };

} // namespace

// Against the pair of 5s the 3s are too low, so the presses give the 7s, then the 9s, then the 7s
// again. Each press starts from the selection the one before it left, so the order of the expected
// lists matters.
TEST_F(Pickers, HintPressesWalkUpThroughWhatBeatsTheLastPlayAndStartAgain)
{
    struct Case {
        const char* name;
        std::vector<int> hand;
        std::vector<int> lastPlay;
        std::vector<std::vector<int>> presses;
    };
    const std::vector<int> bombOf9s = { Card(8, SPADES), Card(8, HEARTS), Card(8, CLUBS), Card(8, DIAMONDS) };
    const std::vector<int> bombOf4s = { Card(3, SPADES), Card(3, HEARTS), Card(3, CLUBS), Card(3, DIAMONDS),
        Card(3, SPADES, 1) };
    // A pack has 54 codes, so adding 54 names the same joker in the second pack.
    const std::vector<int> jokers = { SMALL_JOKER, BIG_JOKER, SMALL_JOKER + 54, BIG_JOKER + 54 };
    // The hand also holds four 3s, which lose to the four 8s and so appear in no expected press.
    // The order that remains is four 9s by point, five 4s by number of cards, then the four
    // jokers.
    std::vector<int> bombHand = { Card(2, SPADES), Card(2, HEARTS), Card(2, CLUBS), Card(2, DIAMONDS) };
    for (const auto* part : { &bombOf9s, &bombOf4s, &jokers })
        bombHand.insert(bombHand.end(), part->begin(), part->end());
    const std::vector<Case> cases = {
        { "pairs of 3, 7 and 9 against a pair of 5s", kPairsOf379, { Card(4, SPADES), Card(4, CLUBS) },
            { { Card(6, SPADES), Card(6, CLUBS) }, { Card(8, SPADES), Card(8, CLUBS) },
                { Card(6, SPADES), Card(6, CLUBS) } } },
        { "bombs against a bomb of four 8s", bombHand,
            { Card(7, SPADES), Card(7, HEARTS), Card(7, CLUBS), Card(7, DIAMONDS) },
            { bombOf9s, bombOf4s, jokers, bombOf9s } },
    };
    // Starts the scene once with an empty hand; the cases then only need Prepare.
    StartWith({}, {}, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c.hand, c.lastPlay);
        for (size_t i = 0; i < c.presses.size(); ++i) {
            Press(ID_HINT);
            EXPECT_EQ(Selected(), Set(c.presses[i])) << "press " << i + 1;
        }
        // The test below finds one message of this number when the hint passes. Here something
        // beats the last play, so none may have gone out.
        EXPECT_TRUE(theApp.connection.TableMessages(19840339).empty());
    }
}

// A 3, a 10 and a queen against an ace: no single is higher and there is no bomb, so the press
// selects nothing and passes once.
TEST_F(Pickers, HintWithNothingToBeatShowsThePassHintAndPasses)
{
    StartWith({ Card(2, SPADES), Card(9, CLUBS), Card(11, SPADES) }, { Card(13, SPADES) });
    // Hidden beforehand, so that its being visible afterwards is the work of the press.
    scene->GetPassHint()->Hide();
    Frames(60);
    Press(ID_HINT);
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(scene->GetPassHint()->IsVisible());
    EXPECT_EQ(theApp.connection.TableMessages(19840339).size(), 1u);
}

// The 7s are held three times, so the pair picker leaves them alone and takes the 3s only.
// Pressing the active picker again clears it and sets the active picker to 0, while a different
// picker replaces the selection without a clearing press between.
TEST_F(Pickers, SecondPressOfAPickerClearsAndAnotherPickerSwitchesDirectly)
{
    StartWith({ Card(2, SPADES), Card(2, CLUBS), Card(6, SPADES), Card(6, CLUBS), Card(6, HEARTS), Card(10, SPADES),
                  SMALL_JOKER, BIG_JOKER },
        {}, -1);
    Press(ID_PICK_PAIRS);
    EXPECT_EQ(Selected(), Set({ Card(2, SPADES), Card(2, CLUBS) }));
    Press(ID_PICK_PAIRS);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(scene->GetActivePicker(), 0);

    Press(ID_PICK_PAIRS);
    Press(ID_PICK_TRIPLES);
    EXPECT_EQ(Selected(), Set({ Card(6, SPADES), Card(6, CLUBS), Card(6, HEARTS) }));
    Press(ID_PICK_SINGLES);
    EXPECT_EQ(Selected(), Set({ Card(10, SPADES), SMALL_JOKER, BIG_JOKER })) << "single jokers count as singles";
    EXPECT_EQ(scene->GetActivePicker(), static_cast<int>(ID_PICK_SINGLES));
    EXPECT_TRUE(scene->GetButton(BUTTON_PLAY)->IsClickable() == 0) << "the three singles are no play";
    Press(ID_PICK_PAIRS);
    EXPECT_TRUE(scene->GetButton(BUTTON_PLAY)->IsClickable()) << "a pair leads";
}

// A point is taken with all its cards and not cut to four: the six 6s go up whole beside the four
// 9s and the jokers, 14 cards of 16. Only the pair of 3s stays down.
TEST_F(Pickers, BombPickerTakesTheFourJokersAndEveryPointHeldFourTimesOrMore)
{
    std::vector<int> hand = { SMALL_JOKER, BIG_JOKER, SMALL_JOKER + 54, BIG_JOKER + 54, Card(2, SPADES), Card(2, CLUBS) };
    const std::vector<int> fours = Quads({ 8 });
    std::vector<int> sixes = Quads({ 5 });
    sixes.push_back(Card(5, SPADES, 1));
    sixes.push_back(Card(5, CLUBS, 1));
    hand.insert(hand.end(), fours.begin(), fours.end());
    hand.insert(hand.end(), sixes.begin(), sixes.end());
    StartWith(hand, {}, -1);
    Press(ID_PICK_BOMBS);
    std::vector<int> expected = { SMALL_JOKER, BIG_JOKER, SMALL_JOKER + 54, BIG_JOKER + 54 };
    expected.insert(expected.end(), fours.begin(), fours.end());
    expected.insert(expected.end(), sixes.begin(), sixes.end());
    EXPECT_EQ(Selected(), Set(expected));
}

// Presses 1, 3 and 5 select and presses 2 and 4 clear. The clearing press must not forget the
// place in the walk, or press 3 would show the low flush again instead of the high one; press 5
// starts over.
TEST_F(Pickers, StraightFlushPickerWalksOnAtEveryOtherPress)
{
    const std::vector<int> low = { Card(1, CLUBS), Card(2, CLUBS), Card(3, CLUBS), Card(4, CLUBS), Card(5, CLUBS) };
    const std::vector<int> high = { Card(7, SPADES), Card(8, SPADES), Card(9, SPADES), Card(10, SPADES), Card(11, SPADES) };
    std::vector<int> hand = low;
    hand.insert(hand.end(), high.begin(), high.end());
    StartWith(hand, {}, -1);
    const std::vector<std::vector<int>> presses = { low, {}, high, {}, low };
    for (size_t i = 0; i < presses.size(); ++i) {
        Press(ID_PICK_FLUSHES);
        EXPECT_EQ(Selected(), Set(presses[i])) << "press " << i + 1;
    }
}

TEST_F(Pickers, PickerPressesDropTheMarks)
{
    StartWith(kPairsOf379, {}, -1);
    // The mark is set on a 3 that belongs to a pair, a card the singles picker does not select, so
    // the press has to drop marks beyond its own choice.
    CardSprite* first = scene->FindSprite(0, kPairsOf379[0]);
    first->marked = 1;
    Press(ID_PICK_SINGLES);
    EXPECT_EQ(first->marked, 0);
}

// Asking whether the hand holds a bomb uses the picker's search, which must leave no trace in the
// selection or on the connection.
TEST_F(Pickers, BombSortButtonLooksAtTheHandWithoutTouchingTheSelection)
{
    theApp.m_room.nOptions = 1; // the own selection is shown to the partner
    StartWith(kPairsOf379, {}, -1);
    scene->UpdateBombSortButton();
    EXPECT_FALSE(scene->GetButton(BUTTON_BOMB_SORT)->IsClickable()) << "no bomb in the hand";

    std::vector<int> bomb = Quads({ 11 });
    // Adds four queens to the hand already dealt and raises the first two, so there is a selection
    // that the search could disturb.
    Deal(0, bomb, { 0, 1 });
    const std::vector<int> raised = Selected();
    ASSERT_EQ(raised.size(), 2u);
    // The deal and the raised cards may have caused requests of their own; from here on only the
    // button update can add one.
    theApp.connection.requests.clear();
    scene->UpdateBombSortButton();
    EXPECT_TRUE(scene->GetButton(BUTTON_BOMB_SORT)->IsClickable());
    EXPECT_EQ(Selected(), raised) << "the selection stays";
    EXPECT_TRUE(theApp.connection.requests.empty()) << "the partner is told nothing";
    EXPECT_EQ(scene->GetPickerMemory().nType, CARDTYPE_BOMB) << "the find stays the picker's memory";
}
