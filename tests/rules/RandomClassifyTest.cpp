/*
 * Checks the card table's combination finder against a separate reference classifier on 20000
 * random selections. Each round draws a level, an option and a selection, asks the table which
 * types the cards can form, and compares its type-to-value map with the reference's. One seeded
 * generator feeds all the draws, so adding or reordering a draw changes the rounds after it. A
 * closing count shows that the comparison really met each listed type.
 */
#include "CardTestUtil.h"

#include "rules/CardTable.h"

#include "tests/support/ReferenceClassifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

using namespace cardtest;

namespace {

// A selection from a dealt hand: either any cards of it, or a run of neighbours in point order
// (which makes sets and runs likely), with the level's wild hearts added now and then.
std::vector<int> DrawSelection(std::mt19937& rng, int level)
{
    std::vector<int> deck(108);
    for (int i = 0; i < 108; ++i)
        deck[i] = i;
    std::shuffle(deck.begin(), deck.end(), rng);
    std::vector<int> hand(deck.begin(), deck.begin() + 27);
    int n = std::uniform_int_distribution<int>(1, 10)(rng);
    int wilds = std::uniform_int_distribution<int>(0, 5)(rng);
    // Six equal chances become three for no wild, two for one and one for two. Wilds are added
    // before n is looked at, so n = 1 with two wilds still gives a selection of two.
    wilds = wilds <= 2 ? 0 : wilds <= 4 ? 1 : 2;
    std::vector<int> selection;
    for (int w = 0; w < wilds; ++w) {
        // Level 1 gives code 26 and level 13 gives 38; the second copy lies 54 higher.
        int code = 26 + level - 1 + 54 * w;
        selection.push_back(code);
        // Without this the same card could be picked twice.
        hand.erase(std::remove(hand.begin(), hand.end(), code), hand.end());
    }
    if (rng() % 2 == 0) {
        std::shuffle(hand.begin(), hand.end(), rng);
    } else {
        std::sort(hand.begin(), hand.end(), [](int a, int b) { return CardPoint(a) < CardPoint(b); });
        int start = std::uniform_int_distribution<int>(0, static_cast<int>(hand.size()) - 1)(rng);
        // A run that starts near the highest points goes on with the lowest ones.
        std::rotate(hand.begin(), hand.begin() + start, hand.end());
        // Sometimes one suit only, for straight flushes.
        if (rng() % 4 == 0) {
            int suit = rng() % 4;
            // The stable form keeps the point order within the suit. If the suit runs out, cards
            // of other suits fill the selection.
            std::stable_partition(hand.begin(), hand.end(), [&](int c) { return CardSuit(c) == suit; });
        }
    }
    for (int i = 0; static_cast<int>(selection.size()) < n && i < static_cast<int>(hand.size()); ++i)
        selection.push_back(hand[i]);
    std::shuffle(selection.begin(), selection.end(), rng);
    return selection;
}

} // namespace

TEST(RandomClassify, AgreesWithTheReferenceOnRandomSelections)
{
    std::mt19937 rng(1984);
    std::map<int, int> seen;
    for (int round = 0; round < 20000; ++round) {
        int level = std::uniform_int_distribution<int>(1, 13)(rng);
        int options = rng() % 3 == 0 ? 0 : 1;
        std::vector<int> selection = DrawSelection(rng, level);
        CCardTable table(-1, -1, 1, 4, options, 0, 3);
        table.SetCurrentLevel(level);
        CombinationList list {};
        auto slots = Slots(selection);
        int any = table.FindCombinations(slots.data(), &list, CARDTYPE_ALL);
        std::map<int, int> got;
        for (int i = 0; i < list.nCount; ++i) {
            const CardCombination& r = list.items[i];
            got[r.nType] = r.nValue;
            EXPECT_TRUE(SameCards(RecordCards(r), selection));
            ++seen[r.nType];
        }
        std::map<int, int> want = RefClassify(selection, level, options & 1);
        // The result is an int, so it must be exactly 1 or 0 here.
        EXPECT_EQ(any, !want.empty());
        if (got != want) {
            std::string names;
            for (int c : selection)
                names += std::to_string(c) + " ";
            ADD_FAILURE() << "selection " << names << "level " << level << " options " << options;
        }
    }
    // Every type must have been met for the comparison to mean something.
    for (int type : { CARDTYPE_SINGLE, CARDTYPE_PAIR, CARDTYPE_TRIPLE, CARDTYPE_TRIPLE_PAIR, CARDTYPE_STRAIGHT,
             CARDTYPE_PAIR_STRAIGHT, CARDTYPE_TRIPLE_STRAIGHT, CARDTYPE_BOMB, CARDTYPE_STRAIGHT_FLUSH,
             CARDTYPE_BIG_BOMB })
        EXPECT_GT(seen[type], 10) << "type " << type;
}
