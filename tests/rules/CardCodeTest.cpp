/*
 * Checks the arithmetic that turns a card code from 0 to 107 into point, suit, rank, level value
 * and sort key, and the counting of a hand by point. Expected values are worked out from a list of
 * named cards whose index is the code under test. Fixed numbers then pin the limits, and a table
 * of hands covers when wild hearts are counted apart from their point.
 */
#include "CardTestUtil.h"

#include "rules/CardCode.h"
#include "rules/CardTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cardtest;

namespace {

// The two packs written out by name, in code order.
struct NamedCard {
    int rank;   // 0 for the "2" .. 12 for the A; 13 small joker, 14 big joker
    int suit;   // 0 diamonds, 1 clubs, 2 hearts, 3 spades, 4 joker
};

// The nesting order fixes the codes: a card lands at 54 * pack + 13 * suit + rank, so the ace of
// hearts is at 2 * 13 + 12 = 38 and its twin at 92. The jokers close each pack.
std::vector<NamedCard> BothPacks()
{
    std::vector<NamedCard> cards;
    for (int pack = 0; pack < 2; ++pack) {
        for (int s = 0; s < 4; ++s)
            for (int r = 0; r < 13; ++r)
                cards.push_back({ r, s });
        cards.push_back({ 13, 4 });
        cards.push_back({ 14, 4 });
    }
    return cards;
}

} // namespace

TEST(CardCode, EveryCodeAtEveryLevelMatchesItsName)
{
    std::vector<NamedCard> cards = BothPacks();
    ASSERT_EQ(cards.size(), 108u);
    for (int level = 1; level <= 13; ++level) {
        // The two tables differ in the fifth argument alone, the options, where 1 turns wild cards
        // on.
        CCardTable wildOn(-1, -1, 1, 4, 1, 0, 3);
        CCardTable wildOff(-1, -1, 1, 4, 0, 0, 3);
        wildOn.SetCurrentLevel(level);
        wildOff.SetCurrentLevel(level);
        for (int code = 0; code < 108; ++code) {
            const NamedCard& c = cards[code];
            bool joker = c.rank >= 13;
            int point = c.rank + 1;
            // The jokers are tested first. A level card rises to 40, above a plain ace at 13 and
            // below the jokers at 41 and 42.
            int value = c.rank == 13 ? 41 : c.rank == 14 ? 42 : point == level ? 40 : point;
            // Plain cards sort by rank, then suit, from 1 (2 of diamonds) to 12 * 4 + 3 + 1 = 52
            // (ace of spades). Level cards fit into 56 to 59, ahead of the jokers.
            int plainKey = c.rank == 13 ? 60 : c.rank == 14 ? 61 : c.rank * 4 + c.suit + 1;
            int levelKey = !joker && point == level ? 56 + c.suit : plainKey;
            SCOPED_TRACE("code " + std::to_string(code) + " level " + std::to_string(level));
            EXPECT_EQ(CardPoint(code), point);
            EXPECT_EQ(CardSuit(code), c.suit);
            EXPECT_EQ(CardRank(code), joker ? c.rank - 12 : point);
            EXPECT_EQ(CardLevelValue(code, level), value);
            EXPECT_EQ(CardSortKey(code), plainKey);
            EXPECT_EQ(CardLevelSortKey(code, level), levelKey);
            EXPECT_EQ(wildOn.IsWildCard(code), !joker && point == level && c.suit == 2);
            EXPECT_FALSE(wildOff.IsWildCard(code));
        }
    }
}

TEST(CardCode, EdgeValues)
{
    EXPECT_EQ(CardPoint(52), 14);
    EXPECT_EQ(CardPoint(106), 14);
    EXPECT_EQ(CardPoint(107), 15);
    EXPECT_EQ(CardSuit(53), 4);
    EXPECT_EQ(CardRank(52), 1);
    EXPECT_EQ(CardRank(53), 2);
    EXPECT_EQ(CardSortKey(0), 1);
    EXPECT_EQ(CardSortKey(51), 52);
    EXPECT_EQ(CardLevelSortKey(51, 13), 59);
    EXPECT_EQ(CardLevelSortKey(38, 13), 58);
    EXPECT_EQ(PointLevelValue(13, 13), 40);
    EXPECT_EQ(PointLevelValue(13, 5), 13);
    // Point 14 equals the level given here, yet the result is 41 and not 40: the joker case comes
    // before the level case.
    EXPECT_EQ(PointLevelValue(14, 14), 41);
    // Straights compare by natural point: level -1 never lifts a card.
    EXPECT_EQ(PointLevelValue(5, -1), 5);
}

TEST(CardCode, CountValidCardsSkipsEmptyAndNoCard)
{
    // Four codes lie in 0..107: 3, 0, 107 and 54. They stand among gaps, so the count can't stop
    // at the first bad slot.
    int codes[] = { 3, -1, 108, 0, 107, -1, 200, 54 };
    EXPECT_EQ(CountValidCards(codes, 8), 4);
    EXPECT_EQ(CountValidCards(codes, 0), 0);
}

struct CountCase {
    const char* name;
    std::vector<int> cards;
    int level;
    int options;
    int total;
    std::vector<std::pair<int, int>> counts;   // point, count; every other point 0
    int wild;
};

class CountByPointTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountByPointTest, CountsByPointWithWildCardsApart)
{
    const CountCase& c = GetParam();
    CCardTable table(-1, -1, 1, 4, c.options, 0, 3);
    table.SetCurrentLevel(c.level);
    auto slots = Slots(c.cards);
    int counts[16] = {};
    // No count can be -7, so the cases that expect 0 fail if CountByPoint leaves the wild count
    // unwritten.
    int wild = -7;
    EXPECT_EQ(table.CountByPoint(slots.data(), counts, &wild), c.total);
    int expected[16] = {};
    for (auto [point, n] : c.counts)
        expected[point] = n;
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ(counts[p], expected[p]) << "point " << p;
    EXPECT_EQ(wild, c.wild);
}

// The total includes the wild cards: the last case has 3 counted by point plus 1 wild, 4 in all.
// Wild hearts with no other card beside them go under their own point, and the wild count is then
// 0.
INSTANTIATE_TEST_SUITE_P(CardCode, CountByPointTest, ::testing::Values(
    CountCase { "BothWildHeartsAloneArePlainLevelCards", { WildCode(1), WildCode(1, 1) }, 1, 1, 2, { { 1, 2 } }, 0 },
    CountCase { "WildHeartAndSevenOfClubs", { WildCode(1), Code("7C") }, 1, 1, 2, { { 6, 1 } }, 1 },
    CountCase { "NoCards", {}, 1, 1, 0, {}, 0 },
    CountCase { "WildOffCountsHeartsNaturally", { WildCode(1), Code("7C") }, 1, 0, 2, { { 1, 1 }, { 6, 1 } }, 0 },
    CountCase { "JokersAndLevelCards", { Code("SJ"), Code("BJ'"), Code("5S"), WildCode(4, 1) }, 4, 1, 4,
        { { 14, 1 }, { 15, 1 }, { 4, 1 } }, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CardCode, CountByPointIgnoresCodesOutsideThePacks)
{
    CCardTable table(-1, -1, 1, 4, 1, 0, 3);
    int slots[HAND_SLOTS];
    for (int& s : slots)
        s = -1;
    // Bad codes take the first and last slots and the good card lies behind empty ones, so the
    // scan must cover the whole array without using a bad code as an index. The 9 has rank 7,
    // hence point 8.
    slots[0] = 108;
    slots[5] = Code("9D");
    slots[32] = 500;
    int counts[16] = {};
    int wild = 0;
    EXPECT_EQ(table.CountByPoint(slots, counts, &wild), 1);
    EXPECT_EQ(counts[8], 1);
}
