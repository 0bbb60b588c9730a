/*
 * Checks how a selection of cards is read as playable combinations and which reading beats which.
 * Named cards go through FindCombinations, which lists the readings, and KeepStrongest or
 * KeepStrongestBeating then cuts the list down to one. Classification is checked by a table of
 * hands, and the beating rule by setting sample plays against one another. Hand-built records test
 * the order in which a list is worked through, without depending on classification.
 */
#include "CardTestUtil.h"

#include "rules/CardTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace cardtest;

namespace {

// The list starts zeroed, so its count begins at 0 and holds just the readings of this selection.
CombinationList Classify(const CCardTable& table, const std::string& names, int mask = CARDTYPE_ALL)
{
    CombinationList list {};
    auto slots = Slots(names);
    table.FindCombinations(slots.data(), &list, mask);
    return list;
}

CardCombination Play(int level, const std::string& names)
{
    CombinationList list = Classify(RulesAt(level), names);
    // A failure here is recorded but doesn't return, so items[0] is handed back even when there
    // was no reading.
    EXPECT_GE(list.nCount, 1) << names;
    RulesAt(level).KeepStrongest(&list);
    return list.items[0];
}

} // namespace

struct ClassifyCase {
    const char* name;
    const char* cards;
    int level;
    int options;
    // An empty list means that the selection is no play at all.
    std::vector<std::pair<int, int>> readings;   // type, value, in list order
};

class ClassifyTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyTest, ReadsTheSelection)
{
    const ClassifyCase& c = GetParam();
    CombinationList list = Classify(RulesAt(c.level, c.options), c.cards);
    // This has to stop the test on a mismatch, because the loop below indexes the expected
    // readings by the list's count.
    ASSERT_EQ(list.nCount, static_cast<int>(c.readings.size()));
    for (int i = 0; i < list.nCount; ++i) {
        const CardCombination& r = list.items[i];
        EXPECT_EQ(r.nType, c.readings[i].first) << i;
        // Sets are valued by level value: four nines give 8, and four level cards 40. A bomb adds
        // 10000 for each card past four, so six eights give 20007 and eight sevens 40006. A triple
        // with a pair is 10000 times the triple's value: fives give 40000, whatever the pair.
        EXPECT_EQ(r.nValue, c.readings[i].second) << i;
        EXPECT_EQ(r.nCount, static_cast<int>(Codes(c.cards).size()));
        // The order of the cards in a record is left open here, but the unused slots behind them
        // must be -1.
        EXPECT_TRUE(SameCards(RecordCards(r), Codes(c.cards)));
        for (int k = r.nCount; k < HAND_SLOTS; ++k)
            EXPECT_EQ(r.nCards[k], -1);
    }
}

// Runs are valued by their lowest point, with a low ace as 0. Straights add it to 100: 3 to 7
// gives 102, ten to ace 109. Three pairs add it to 3000. Two triples add it to 2000, except that
// ace-two is 1000. A wild card goes where the value is highest, so 3 4 5 6 and a wild read as 102,
// not 101. With two wilds in a pair straight, just the lowest reading is listed.
INSTANTIATE_TEST_SUITE_P(Combinations, ClassifyTest, ::testing::Values(
    ClassifyCase { "TripleOfSevensNotFives", "5D 5C 7D 7C 2H", 1, 1, { { CARDTYPE_TRIPLE_PAIR, 60000 } } },
    ClassifyCase { "HeartStraightIsAlsoAFlush", "3H 4H 5H 6H 7H", 1, 1,
        { { CARDTYPE_STRAIGHT, 102 }, { CARDTYPE_STRAIGHT_FLUSH, 102 } } },
    ClassifyCase { "TwoWildsMakeTheLowestPairStraight", "3D 3C 4D 4C 2H 2H'", 1, 1,
        { { CARDTYPE_PAIR_STRAIGHT, 3001 }, { CARDTYPE_TRIPLE_STRAIGHT, 2002 } } },
    ClassifyCase { "NineCardBombIsNoPlay", "7D 7C 7H 7S 7D' 7C' 7H' 7S' 2H", 1, 1, {} },
    ClassifyCase { "WildAndJokerAreNoPair", "2H SJ", 1, 1, {} },
    ClassifyCase { "JokerAndWildAsThePair", "5D 5C 5S SJ 2H", 1, 1, { { CARDTYPE_TRIPLE_PAIR, 40000 } } },
    ClassifyCase { "SmallJokerSingle", "SJ", 1, 1, { { CARDTYPE_SINGLE, 41 } } },
    ClassifyCase { "BigJokerSingle", "BJ'", 1, 1, { { CARDTYPE_SINGLE, 42 } } },
    ClassifyCase { "TwoJokersAreNothing", "SJ BJ", 1, 1, {} },
    ClassifyCase { "LoneWildIsALevelSingle", "2H", 1, 1, { { CARDTYPE_SINGLE, 40 } } },
    ClassifyCase { "TwoWildsArePlainLevelPair", "2H 2H'", 1, 1, { { CARDTYPE_PAIR, 40 } } },
    ClassifyCase { "WildCompletesAPair", "2H 9S", 1, 1, { { CARDTYPE_PAIR, 8 } } },
    ClassifyCase { "NoWildWithOptionOff", "2H 9S", 1, 0, {} },
    ClassifyCase { "LevelHeartsArePlainWithOptionOff", "2H 2S", 1, 0, { { CARDTYPE_PAIR, 40 } } },
    ClassifyCase { "AcesAreTheLevelAtThirteen", "AD AC'", 13, 1, { { CARDTYPE_PAIR, 40 } } },
    ClassifyCase { "WildCompletesATriple", "2H 7D 7C", 1, 1, { { CARDTYPE_TRIPLE, 6 } } },
    ClassifyCase { "FourJokers", "SJ BJ SJ' BJ'", 1, 1, { { CARDTYPE_FOUR_JOKERS, 1 } } },
    ClassifyCase { "AceTwoTripleStraight", "AD AC AS 2D 2C 2S", 5, 1, { { CARDTYPE_TRIPLE_STRAIGHT, 1000 } } },
    ClassifyCase { "AceLowPairStraight", "AD AC 2D 2C 3D 3C", 5, 1, { { CARDTYPE_PAIR_STRAIGHT, 3000 } } },
    ClassifyCase { "AceLowStraight", "AD 2C 3H 4S 5D", 7, 1, { { CARDTYPE_STRAIGHT, 100 } } },
    ClassifyCase { "AceHighStraight", "TD JC QH KS AD", 7, 1, { { CARDTYPE_STRAIGHT, 109 } } },
    ClassifyCase { "WildTakesTheTopOfAStraight", "3D 4C 5S 6D 2H", 1, 1, { { CARDTYPE_STRAIGHT, 102 } } },
    ClassifyCase { "BombOfFour", "9D 9C 9H 9S", 1, 1, { { CARDTYPE_BOMB, 8 } } },
    ClassifyCase { "BombOfFive", "3D 3C 3H 3S 3D'", 1, 1, { { CARDTYPE_BOMB, 10002 } } },
    ClassifyCase { "BombOfSix", "8D 8C 8H 8S 8D' 8C'", 1, 1, { { CARDTYPE_BIG_BOMB, 20007 } } },
    ClassifyCase { "BombOfEightWithWild", "7D 7C 7S 7D' 7C' 7H' 7S' 2H", 1, 1, { { CARDTYPE_BIG_BOMB, 40006 } } },
    ClassifyCase { "LevelBomb", "2D 2C 2S 2H", 1, 1, { { CARDTYPE_BOMB, 40 } } },
    ClassifyCase { "TwoUnrelatedCards", "3D 9C", 1, 1, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Combinations, MaskLimitsTheTypesAndAsIsTakesAnything)
{
    RulesAt table(1);
    // Under the full mask these hearts give two readings; this mask leaves the flush alone.
    CombinationList list = Classify(table, "3H 4H 5H 6H 7H", CARDTYPE_STRAIGHT_FLUSH);
    ASSERT_EQ(list.nCount, 1);
    EXPECT_EQ(list.items[0].nType, CARDTYPE_STRAIGHT_FLUSH);

    // No type fits these three cards, so the list would stay empty without the as-is bit.
    list = Classify(table, "3D 9C KS", CARDTYPE_ALL | CARDTYPE_AS_IS);
    ASSERT_EQ(list.nCount, 1);
    const CardCombination& r = list.items[0];
    EXPECT_EQ(r.nType, CARDTYPE_AS_IS);
    EXPECT_EQ(r.nMask, 578407);
    EXPECT_EQ(r.nValue, 1);
    EXPECT_EQ(r.nCount, 3);
    // Compared without sorting: the as-is record keeps the cards in slot order.
    EXPECT_EQ(RecordCards(r), Codes("3D 9C KS"));
}

TEST(Combinations, AFullListTakesNoMore)
{
    RulesAt table(1);
    CombinationList list {};
    // Setting the count is enough to make the list full. The nines are a valid pair, so the
    // refusal can come from nothing but the lack of room.
    list.nCount = COMBINATION_LIST_SIZE;
    auto slots = Slots("9D 9C");
    EXPECT_EQ(table.AddPair(slots.data(), 2, &list), 0);
    EXPECT_EQ(table.AddAsIs(slots.data(), 2, &list), 0);
    EXPECT_EQ(list.nCount, COMBINATION_LIST_SIZE);
}

// Guandan's order, written apart from the masks: a bomb beats the plain types, a straight
// flush beats bombs of 4 or 5, a bomb of 6 or more beats a straight flush, the four jokers
// beat everything; otherwise only the same type with a higher value beats.
TEST(Combinations, BeatRuleMatrix)
{
    struct Sample {
        const char* cards;
        // 0 plain types, 1 bombs of four or five, 2 straight flushes, 3 bombs of six or more, 4
        // the four jokers.
        int tier;
    };
    const Sample samples[] = {
        { "5D", 0 }, { "KD", 0 }, { "SJ", 0 }, { "5D 5C", 0 }, { "AD AS", 0 }, { "5D 5C 5S", 0 },
        { "9D 9C 9S", 0 }, { "5D 5C 5S 7D 7C", 0 }, { "KD KC KS 3D 3C", 0 }, { "AD 2C 3H 4S 5D", 0 },
        { "9D TC JH QS KD", 0 }, { "3D 3C 4D 4C 5D 5C", 0 }, { "AD AC 2D 2C 3D 3C", 0 },
        { "3D 3C 3S 4D 4C 4S", 0 }, { "AD AC AS 2D 2C 2S", 0 }, { "9D 9C 9H 9S", 1 }, { "4D 4C 4H 4S", 1 },
        { "3D 3C 3H 3S 3D'", 1 }, { "3S 4S 5S 6S 7S", 2 }, { "9D TD JD QD KD", 2 },
        { "8D 8C 8H 8S 8D' 8C'", 3 }, { "6D 6C 6H 6S 6D' 6C' 6H'", 3 }, { "SJ BJ SJ' BJ'", 4 },
    };
    // Level 2 makes the threes level cards and the 3 of hearts wild, so some samples hold a wild
    // card standing in its natural place.
    const int level = 2;
    for (const Sample& x : samples) {
        // The pairs are tried in both directions and each sample also meets itself, where the
        // equal value must not beat.
        for (const Sample& y : samples) {
            CardCombination px = Play(level, x.cards);
            CardCombination py = Play(level, y.cards);
            // Two plain types that differ never beat each other, whatever their values. Within a
            // type the value decides: four nines at 8 beat four fours at 3, but not the other way
            // round.
            bool expected = x.tier > y.tier
                || (px.nType == py.nType && static_cast<uint32_t>(px.nValue) > static_cast<uint32_t>(py.nValue));
            CombinationList list {};
            // The list is built anew for each pair, because a successful call rewrites it.
            list.items[0] = px;
            list.nCount = 1;
            EXPECT_EQ(RulesAt(level).KeepStrongestBeating(&py, &list), expected ? 1 : 0)
                << x.cards << " against " << y.cards;
        }
    }
}

TEST(Combinations, BombValues)
{
    const int level = 1;
    CardCombination nines = Play(level, "9D 9C 9H 9S");
    EXPECT_EQ(nines.nValue, 8);
    // Returns 1 if the cards beat the four nines. Twos are the level here, so their bomb is worth
    // 40 against 8, while five threes win by size with 10002. Nines from the other pack only equal
    // 8 and lose.
    auto beats = [&](const char* cards) {
        CombinationList list = Classify(RulesAt(level), cards);
        return RulesAt(level).KeepStrongestBeating(&nines, &list);
    };
    EXPECT_EQ(beats("8D 8C 8H 8S"), 0);
    EXPECT_EQ(beats("2D 2C 2S 2D'"), 1);
    EXPECT_EQ(beats("3D 3C 3H 3S 3D'"), 1);
    EXPECT_EQ(beats("3S 4S 5S 6S 7S"), 1);
    EXPECT_EQ(beats("9D' 9C' 9H' 9S'"), 0);
}

namespace {

// Builds a record without classifying anything. The cards follow from the value, 105 giving 5 to 9
// and 3001 giving 1 to 5, so a kept record whose cards came from another one shows up. They need
// not form the named type.
CardCombination Crafted(int type, int mask, int value)
{
    CardCombination c {};
    c.nType = type;
    c.nMask = mask;
    c.nValue = value;
    c.nCount = 5;
    for (int i = 0; i < HAND_SLOTS; ++i)
        c.nCards[i] = i < 5 ? value % 50 + i : -1;
    return c;
}

CombinationList ListOf(std::initializer_list<CardCombination> items)
{
    CombinationList list {};
    for (const auto& c : items)
        list.items[list.nCount++] = c;
    return list;
}

// The straight and the flush of value 103 share the same cards, so type and mask are what tell
// them apart.
const CardCombination kStraight105 = Crafted(CARDTYPE_STRAIGHT, CARDTYPE_STRAIGHT, 105);
const CardCombination kStraight103 = Crafted(CARDTYPE_STRAIGHT, CARDTYPE_STRAIGHT, 103);
const CardCombination kFlush103 = Crafted(CARDTYPE_STRAIGHT_FLUSH, BEATMASK_STRAIGHT_FLUSH, 103);
const CardCombination kBomb8 = Crafted(CARDTYPE_BOMB, BEATMASK_BOMB, 8);
const CardCombination kBomb7 = Crafted(CARDTYPE_BOMB, BEATMASK_BOMB, 7);
const CardCombination kPairStraight = Crafted(CARDTYPE_PAIR_STRAIGHT, CARDTYPE_PAIR_STRAIGHT, 3001);
const CardCombination kTripleStraight = Crafted(CARDTYPE_TRIPLE_STRAIGHT, CARDTYPE_TRIPLE_STRAIGHT, 2002);

// Compares the whole card array, so the -1 slots behind the cards must match as well.
void ExpectReading(const CardCombination& got, const CardCombination& want)
{
    EXPECT_EQ(got.nType, want.nType);
    EXPECT_EQ(got.nMask, want.nMask);
    EXPECT_EQ(got.nValue, want.nValue);
    EXPECT_EQ(0, memcmp(got.nCards, want.nCards, sizeof(got.nCards)));
}

} // namespace

TEST(Combinations, KeepStrongestKeepsTheEarliestUnlessBeaten)
{
    RulesAt table(1);
    struct Case {
        CombinationList list;
        CardCombination kept;
    };
    // The first reading is held and a later one replaces it if it beats the one held. In the third
    // case the bomb replaces the straight and then the flush replaces the bomb. In the fourth the
    // flush is already held and the bomb can't displace it. The pair straight stays because the
    // triple straight is another plain type.
    const Case cases[] = {
        { ListOf({ kPairStraight, kTripleStraight }), kPairStraight },
        { ListOf({ kStraight103, kFlush103 }), kFlush103 },
        { ListOf({ kStraight105, kBomb8, kFlush103 }), kFlush103 },
        { ListOf({ kStraight105, kFlush103, kBomb8 }), kFlush103 },
        { ListOf({ kBomb8, kBomb7 }), kBomb8 },
        { ListOf({ kStraight103, kStraight105 }), kStraight105 },
    };
    // Taken by copy, since the call shrinks the list.
    for (Case c : cases) {
        EXPECT_EQ(table.KeepStrongest(&c.list), 1);
        EXPECT_EQ(c.list.nCount, 1);
        ExpectReading(c.list.items[0], c.kept);
    }
    CombinationList empty {};
    // An empty list still reports 1 here, whereas KeepStrongestBeating reports 0 for one.
    EXPECT_EQ(table.KeepStrongest(&empty), 1);
    EXPECT_EQ(empty.nCount, 0);
}

TEST(Combinations, KeepStrongestBeatingFollowsTheLastReplacement)
{
    RulesAt table(1);
    CardCombination straight101 = Crafted(CARDTYPE_STRAIGHT, CARDTYPE_STRAIGHT, 101);
    // A zeroed record means that there is nothing to beat, so the first reading in the list is
    // accepted.
    CardCombination none {};
    struct Case {
        CardCombination last;
        CombinationList list;
        int result;
        CardCombination kept;
    };
    // The comparison starts from the last play and moves on to whatever replaced it. With 101 to
    // beat, 105 is taken first and 103 must then beat 105, which it doesn't. If later readings
    // were measured against 101 alone, the weaker straight would win. In the triple straight case
    // the pair straight is passed over, because it can't beat that type.
    const Case cases[] = {
        { straight101, ListOf({ kStraight105, kStraight103 }), 1, kStraight105 },
        { straight101, ListOf({ kStraight103, kStraight105 }), 1, kStraight105 },
        { straight101, ListOf({ kStraight103, kBomb7, kBomb8 }), 1, kBomb8 },
        { straight101, ListOf({ kFlush103, kBomb8 }), 1, kFlush103 },
        { kBomb8, ListOf({ kStraight105, kBomb7 }), 0, none },
        { kBomb8, ListOf({ kBomb8 }), 0, none },
        { Crafted(CARDTYPE_TRIPLE_STRAIGHT, CARDTYPE_TRIPLE_STRAIGHT, 2001), ListOf({ kPairStraight, kTripleStraight }),
            1, kTripleStraight },
        { none, ListOf({ kPairStraight, kTripleStraight }), 1, kPairStraight },
    };
    for (Case c : cases) {
        CombinationList before = c.list;
        EXPECT_EQ(table.KeepStrongestBeating(&c.last, &c.list), c.result);
        if (c.result) {
            EXPECT_EQ(c.list.nCount, 1);
            ExpectReading(c.list.items[0], c.kept);
        } else {
            // When nothing beats the last play the list must stay unchanged byte for byte, with
            // its count and all its readings.
            EXPECT_EQ(0, memcmp(&before, &c.list, sizeof(before)));
        }
    }
    CombinationList empty {};
    EXPECT_EQ(table.KeepStrongestBeating(&none, &empty), 0);
}

TEST(Combinations, PairStraightDoesNotBeatItsEqual)
{
    CardCombination last = Play(1, "4D 4C 5D 5C 6D 6C");
    // The run starts at the 4, point 3, hence 3003. The same run in other suits has the same value
    // and so doesn't beat it.
    EXPECT_EQ(last.nValue, 3003);
    CombinationList list = Classify(RulesAt(1), "4S 4H 5S 5H 6S 6H");
    EXPECT_EQ(RulesAt(1).KeepStrongestBeating(&last, &list), 0);
    // Level 5 is the sixes, so aces to fours are plain here. Ace-two is worth 1000 and three-four
    // 2002.
    CardCombination aceTwo = Play(5, "AD AC AS 2D 2C 2S");
    list = Classify(RulesAt(5), "3D 3C 3S 4D 4C 4S");
    EXPECT_EQ(RulesAt(5).KeepStrongestBeating(&aceTwo, &list), 1);
}
