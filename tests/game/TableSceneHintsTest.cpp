// The hint search against the rules' own classification, and the card lists of the own hand
// it is given: finder order, beatable sets, the plays the play button refuses, wild cards
// forbidden, and the list helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "game/CardRules.h"
#include "game/CardSprite.h"
#include "rules/CardTable.h"
#include "tests/game/HandCards.h"
#include "tests/game/RulesReading.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

// Turns a card list into a comparable set. Reading stops at the first -1 or after HAND_SLOTS
// entries, so a completely full list needs no end mark.
std::vector<int> Sorted(const int* list)
{
    std::vector<int> codes;
    for (int i = 0; i < HAND_SLOTS && list[i] != -1; ++i)
        codes.push_back(list[i]);
    std::sort(codes.begin(), codes.end());
    return codes;
}

// A combination to beat, as the rules classify the cards.
CardCombination Play(std::initializer_list<int> codes, int level)
{
    // The temporary list lives until the end of this full expression, long enough for the call
    // that reads its data.
    return StrongestReading(List(codes).data(), level);
}

class Hints : public TableSceneTest { };

// One question to FindHint and its expected answer. The cards are compared as a set because the
// order inside a hint is left open.
struct HintCase {
    const char* name;
    int level;
    std::vector<int> hand;
    // A type of 0 means leading, with nothing to beat.
    CardCombination toBeat;
    // The types a hint may have; leaving out bombs shows what happens when the cheaper answers run
    // out.
    int mask;
    // 0 makes the heart of the level an ordinary card of its own point.
    int wild;
    int type;               // 0: nothing found
    std::vector<int> cards; // as a set
};

} // namespace

TEST_F(Hints, FindHintFollowsTheFinderOrderAndTheBeatableSets)
{
    const int level = 4; // the "5"s; the heart 5 is wild
    const CardCombination none {};
    // Point numbers are one below the printed card, so a pair of 7s here is a pair of 8s. Against
    // it the hand holds 3s, 10s and kings, and the 10s must come. In the last two cases the same
    // three cards answer a pair of 3s differently: with wild cards the heart 5 joins the 9,
    // without them it joins the other 5.
    const std::vector<HintCase> cases = {
        { "leading takes the first finder: the lowest single, the first of equals", level,
            List({ Card(9, SPADES), Card(3, CLUBS), Card(3, DIAMONDS) }), none, CARDTYPE_ALL, 1, CARDTYPE_SINGLE,
            { Card(3, CLUBS) } },
        { "without singles in the mask a pair comes first", level,
            List({ Card(9, SPADES), Card(3, CLUBS), Card(3, DIAMONDS) }), none, CARDTYPE_ALL & ~CARDTYPE_SINGLE, 1,
            CARDTYPE_PAIR, { Card(3, DIAMONDS), Card(3, CLUBS) } },
        { "a pair is beaten by the lowest higher pair", level,
            List({ Card(2, SPADES), Card(2, CLUBS), Card(9, SPADES), Card(9, HEARTS), Card(12, CLUBS), Card(12, SPADES) }),
            Play({ Card(7, SPADES), Card(7, CLUBS) }, level), CARDTYPE_ALL, 1, CARDTYPE_PAIR,
            { Card(9, SPADES), Card(9, HEARTS) } },
        { "a single is never answered by a pair, but by a bomb", level,
            List({ Card(6, SPADES), Card(6, CLUBS), Card(8, SPADES), Card(8, CLUBS), Card(8, HEARTS), Card(8, DIAMONDS) }),
            Play({ Card(13, SPADES) }, level), CARDTYPE_ALL, 1, CARDTYPE_BOMB,
            { Card(8, SPADES), Card(8, CLUBS), Card(8, HEARTS), Card(8, DIAMONDS) } },
        { "a bomb is not answered without bombs in the mask", level,
            List({ Card(8, SPADES), Card(8, CLUBS), Card(8, HEARTS), Card(8, DIAMONDS) }), Play({ Card(13, SPADES) }, level),
            CARDTYPE_ALL & ~CARDTYPE_BOMB, 1, 0, {} },
        { "a straight flush is not beaten by a bomb of four", level,
            List({ Card(8, SPADES), Card(8, CLUBS), Card(8, HEARTS), Card(8, DIAMONDS) }),
            Play({ Card(2, CLUBS), Card(3, CLUBS), Card(4, CLUBS), Card(5, CLUBS), Card(6, CLUBS) }, level), CARDTYPE_ALL, 1,
            0, {} },
        { "the only triple with a pair takes a wild card for a joker: nothing (the bomb of 9s left out)", level,
            List({ Card(9, SPADES), Card(9, CLUBS), Card(9, DIAMONDS), SMALL_JOKER, Card(level, HEARTS) }),
            Play({ Card(3, SPADES), Card(3, CLUBS), Card(3, DIAMONDS), Card(6, SPADES), Card(6, CLUBS) }, level),
            CARDTYPE_ALL & ~CARDTYPE_BOMB, 1, 0, {} },
        { "above eight aces the nine-card big bomb is passed over for the four jokers", level,
            List({ Card(7, SPADES), Card(7, CLUBS), Card(7, HEARTS), Card(7, DIAMONDS), Card(7, SPADES, 1),
                Card(7, CLUBS, 1), Card(7, HEARTS, 1), Card(7, DIAMONDS, 1), Card(level, HEARTS), SMALL_JOKER, BIG_JOKER,
                SMALL_JOKER + 54, BIG_JOKER + 54 }),
            Play({ Card(13, SPADES), Card(13, CLUBS), Card(13, HEARTS), Card(13, DIAMONDS), Card(13, SPADES, 1),
                     Card(13, CLUBS, 1), Card(13, HEARTS, 1), Card(13, DIAMONDS, 1) },
                level),
            CARDTYPE_ALL, 1, CARDTYPE_FOUR_JOKERS, { SMALL_JOKER, BIG_JOKER, SMALL_JOKER + 54, BIG_JOKER + 54 } },
        { "above seven aces the eight-card big bomb is offered", level,
            List({ Card(7, SPADES), Card(7, CLUBS), Card(7, HEARTS), Card(7, DIAMONDS), Card(7, SPADES, 1),
                Card(7, CLUBS, 1), Card(7, HEARTS, 1), Card(7, DIAMONDS, 1), Card(level, HEARTS) }),
            Play({ Card(13, SPADES), Card(13, CLUBS), Card(13, HEARTS), Card(13, DIAMONDS), Card(13, SPADES, 1),
                     Card(13, CLUBS, 1), Card(13, HEARTS, 1) },
                level),
            CARDTYPE_ALL, 1, CARDTYPE_BIG_BOMB,
            { Card(7, SPADES), Card(7, CLUBS), Card(7, HEARTS), Card(7, DIAMONDS), Card(7, SPADES, 1), Card(7, CLUBS, 1),
                Card(7, HEARTS, 1), Card(7, DIAMONDS, 1) } },
        { "with wild cards the heart 5 pairs the 9", level,
            List({ Card(level, HEARTS), Card(level, DIAMONDS), Card(8, SPADES) }),
            Play({ Card(2, SPADES), Card(2, CLUBS) }, level), CARDTYPE_ALL, 1, CARDTYPE_PAIR,
            { Card(8, SPADES), Card(level, HEARTS) } },
        { "without wild cards the heart 5 is a 5", level,
            List({ Card(level, HEARTS), Card(level, DIAMONDS), Card(8, SPADES) }),
            Play({ Card(2, SPADES), Card(2, CLUBS) }, level), CARDTYPE_ALL, 0, CARDTYPE_PAIR,
            { Card(level, DIAMONDS), Card(level, HEARTS) } },
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        theApp.Table().info.nCurrentLevel = c.level;
        // Filled with a value other than -1, so an untouched list can be told from one that was
        // written as empty.
        std::vector<int> out(HAND_SLOTS, 7);
        // A failed search must leave the last hint alone, so its type is noted first. The cases
        // share one scene, and an earlier find may still be stored there.
        const CardCombination before = scene->GetLastHint();
        const int found = scene->FindHint(c.hand.data(), out.data(), c.toBeat, c.mask, c.wild);
        // Compared with a truth value, so FindHint has to return exactly 1 for a find. Fatal,
        // because the checks below depend on which way it went.
        ASSERT_EQ(found, c.type != 0);
        if (!found) {
            EXPECT_EQ(std::count(out.begin(), out.end(), 7), HAND_SLOTS) << "the out list is left alone";
            EXPECT_EQ(scene->GetLastHint().nType, before.nType);
            continue;
        }
        std::vector<int> expected = c.cards;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Sorted(out.data()), expected);
        EXPECT_EQ(scene->GetLastHint().nType, c.type);
        // The play is stored in two places, the caller's list and the last hint, and they must
        // hold the same cards.
        EXPECT_EQ(Sorted(scene->GetLastHint().nCards), expected);
        // The rules read the hint as its type and, when following, as beating the play.
        if (c.wild) {
            // Skipped when wild cards are forbidden, since StrongestReading has no such switch and
            // could read the heart as something else.
            EXPECT_EQ(StrongestReading(out.data(), c.level).nType, c.type);
            if (c.toBeat.nType != 0) {
                EXPECT_TRUE(ReadingBeats(out.data(), c.toBeat, c.level));
            }
        }
    }
}

TEST_F(Hints, TheRefusedHintIsWhatTheRulesWouldOffer)
{
    // The premises of the two refusals: the rules' finders do offer these.
    const int level = 4;
    // Three 10s, a joker and the wild card: a triple with a pair exists only if the wild card
    // stands in for a second joker.
    const std::vector<int> mixed = List({ Card(9, SPADES), Card(9, CLUBS), Card(9, DIAMONDS), SMALL_JOKER, Card(level, HEARTS) });
    const CardCombination triplePair = RulesOffer(mixed.data(),
        Play({ Card(3, SPADES), Card(3, CLUBS), Card(3, DIAMONDS), Card(6, SPADES), Card(6, CLUBS) }, level), level,
        CARDTYPE_TRIPLE_PAIR);
    // FindHint returns nothing for this hand. Were the rules' finder to stop offering it, that
    // case would still pass but no longer prove a refusal, so this test holds the premise.
    ASSERT_EQ(triplePair.nType, CARDTYPE_TRIPLE_PAIR);
    // A triple with a pair is five cards, so only the first five entries are looked at.
    EXPECT_TRUE(std::count(triplePair.nCards, triplePair.nCards + 5, SMALL_JOKER));

    // Eight 8s and the wild card. Against eight aces, the ninth card is what makes the bomb large
    // enough, and that is the one FindHint passes over in favour of the four jokers.
    const std::vector<int> nine = List({ Card(7, SPADES), Card(7, CLUBS), Card(7, HEARTS), Card(7, DIAMONDS),
        Card(7, SPADES, 1), Card(7, CLUBS, 1), Card(7, HEARTS, 1), Card(7, DIAMONDS, 1), Card(level, HEARTS) });
    const CardCombination bigBomb = RulesOffer(nine.data(),
        Play({ Card(13, SPADES), Card(13, CLUBS), Card(13, HEARTS), Card(13, DIAMONDS), Card(13, SPADES, 1),
                 Card(13, CLUBS, 1), Card(13, HEARTS, 1), Card(13, DIAMONDS, 1) },
            level),
        level, CARDTYPE_BIG_BOMB);
    ASSERT_EQ(bigBomb.nType, CARDTYPE_BIG_BOMB);
    // The count shows that the wild card was used, as the hand has only eight natural 8s.
    EXPECT_EQ(bigBomb.nCount, 9);
}

TEST_F(Hints, TheOwnHandIsCollectedFromTheRightmostCard)
{
    Start();
    theApp.Table().info.nCurrentLevel = 4;
    struct Placed {
        int code, position, selected, grouped, owner, state;
    };
    // The rows mix the flags so that each list has something to leave out. The last three are not
    // to be collected at all: another chair's card, a played card and one with an unknown face.
    const Placed placed[] = {
        { Card(3, SPADES), 2, 1, 0, 0, CARD_IN_HAND },
        { Card(9, HEARTS), 0, 0, 1, 0, CARD_IN_HAND },
        { SMALL_JOKER, 5, 1, 1, 0, CARD_IN_HAND },
        { Card(3, CLUBS), 3, 0, 0, 0, CARD_IN_HAND },
        { Card(12, CLUBS), 4, 0, 0, 1, CARD_IN_HAND }, // another chair
        { Card(11, CLUBS), 6, 0, 0, 0, CARD_PLAYED },
        { -1, 7, 0, 0, 0, CARD_IN_HAND },                // a face not known
    };
    for (int i = 0; i < static_cast<int>(std::size(placed)); ++i) {
        CardSprite* card = scene->GetCard(i);
        card->code = placed[i].code;
        card->position = placed[i].position;
        card->selected = placed[i].selected;
        card->grouped = placed[i].grouped;
        card->owner = placed[i].owner;
        card->state = placed[i].state;
    }
    int list[HAND_SLOTS];
    // Four cards remain, read by falling position 5, 3, 2, 0, and a -1 closes the list. The
    // sprites' own order, 0 to 3, would give a different result.
    ASSERT_EQ(scene->CollectHand(list), 4);
    EXPECT_EQ(std::vector<int>(list, list + 5), (std::vector<int> { SMALL_JOKER, Card(3, CLUBS), Card(3, SPADES), Card(9, HEARTS), -1 }));
    // Being grouped does not keep a selected card out: the joker is both and is listed.
    ASSERT_EQ(scene->CollectSelected(list), 2);
    EXPECT_EQ(std::vector<int>(list, list + 3), (std::vector<int> { SMALL_JOKER, Card(3, SPADES), -1 }));
    // Selection plays no part here either: the 3 of spades is selected but ungrouped, so it is
    // listed.
    ASSERT_EQ(scene->CollectUngrouped(list), 2);
    EXPECT_EQ(std::vector<int>(list, list + 3), (std::vector<int> { Card(3, CLUBS), Card(3, SPADES), -1 }));

    int counters[POINT_SLOTS];
    // Filled with 9 to show that the counters are cleared first. Point 0, which no card here has,
    // must come back as 0.
    std::fill_n(counters, POINT_SLOTS, 9);
    EXPECT_EQ(scene->CountOwnByPoint(counters), 4);
    EXPECT_EQ(counters[0], 0);
    // The two 3s share a counter while the joker has its own slot. Counter 12 stays 0, although
    // another chair holds such a card.
    EXPECT_EQ(counters[3], 2);
    EXPECT_EQ(counters[9], 1);
    EXPECT_EQ(counters[POINT_SMALL_JOKER], 1);
    EXPECT_EQ(counters[12], 0);

    // Sprite 0 belongs to the own chair and sprite 4 to chair 1, so one call shows both what is
    // cleared and what is left.
    CardSprite* marked = scene->GetCard(0);
    marked->marked = 1;
    marked->dragging = 1;
    CardSprite* other = scene->GetCard(4);
    other->marked = 1;
    scene->ClearMarks();
    EXPECT_EQ(marked->marked, 0);
    EXPECT_EQ(marked->dragging, 0);
    EXPECT_EQ(other->marked, 1) << "another chair's card keeps its mark";
}

TEST_F(Hints, ListHelpers)
{
    // These helpers are static and have no scene to ask, so CountWildInList relies on the level in
    // the shared card table. It is put back to 1 at the end, so that later tests do not inherit
    // level 4.
    theCardTable.SetCurrentLevel(4);
    std::vector<int> list = List({ Card(3, SPADES), Card(4, HEARTS), Card(3, CLUBS), Card(9, DIAMONDS) });
    EXPECT_EQ(TableScene::CountPointInList(list.data(), 3), 2);
    EXPECT_EQ(TableScene::CountPointInList(list.data(), 13), 0);
    EXPECT_EQ(TableScene::CountWildInList(list.data()), 1);
    EXPECT_EQ(TableScene::CountCards(list.data()), 4);

    // The 3 of clubs is already at index 2, so the call succeeds without touching the 3 of spades
    // at index 0, which has the same point.
    EXPECT_EQ(TableScene::ReplaceByPoint(list.data(), Card(3, CLUBS)), 1) << "already there";
    EXPECT_EQ(list[0], Card(3, SPADES));
    // The 9 of diamonds at index 3 gives way to the 9 of spades: same point, same place, only the
    // suit changes.
    EXPECT_EQ(TableScene::ReplaceByPoint(list.data(), Card(9, SPADES)), 1);
    EXPECT_EQ(list[3], Card(9, SPADES));
    // No card of that point is in the list, so the result is 0 and nothing is added.
    EXPECT_EQ(TableScene::ReplaceByPoint(list.data(), Card(13, SPADES)), 0);
    EXPECT_EQ(TableScene::CountCards(list.data()), 4);

    const std::vector<int> jokerFree = List({ Card(4, HEARTS), Card(9, DIAMONDS) });
    EXPECT_EQ(TableScene::HasJoker(jokerFree.data(), 2), 0);
    EXPECT_EQ(TableScene::HasJoker(list.data(), 4), 0);
    // The joker comes from the second deck, 54 above the first, and sits at index 1, so a count of
    // 1 does not reach it.
    const std::vector<int> withJoker = List({ Card(4, HEARTS), BIG_JOKER + 54 });
    EXPECT_EQ(TableScene::HasJoker(withJoker.data(), 2), 1);
    EXPECT_EQ(TableScene::HasJoker(withJoker.data(), 1), 0) << "only the first count";
    // The level is an argument here and not taken from the card table: the heart at point 4 is
    // wild at level 4 but not at level 5.
    EXPECT_EQ(TableScene::ContainsWildCard(withJoker.data(), 2, 4), 1);
    EXPECT_EQ(TableScene::ContainsWildCard(withJoker.data(), 2, 5), 0);
    EXPECT_EQ(TableScene::ContainsWildCard(jokerFree.data(), 2, 9), 0) << "a diamond is never wild";
    theCardTable.SetCurrentLevel(1);
}

TEST_F(Hints, SortByLevelValuePutsTheLevelCardsUnderTheJokers)
{
    // The level is read from the table's start info this time, so it is set there and not in the
    // card table.
    theApp.Table().info.nCurrentLevel = 4;
    std::vector<int> list = List({ Card(13, SPADES), Card(4, DIAMONDS), SMALL_JOKER, Card(2, CLUBS), Card(4, SPADES),
        BIG_JOKER, Card(13, DIAMONDS) });
    // Returns the number of cards sorted. The 5s rise above the aces because they are the level
    // cards, and within a point the spade comes before the diamond.
    EXPECT_EQ(scene->SortByLevelValue(list.data()), 7);
    EXPECT_EQ(list, List({ BIG_JOKER, SMALL_JOKER, Card(4, SPADES), Card(4, DIAMONDS), Card(13, SPADES),
                        Card(13, DIAMONDS), Card(2, CLUBS) }));
}
