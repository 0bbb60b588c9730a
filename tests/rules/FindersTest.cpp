/*
 * Checks the functions that search a hand for the next combination above a given one. A finder
 * takes the hand's slots, its counts by point and its number of wild cards, and a record that is
 * both the threshold going in and the result coming out. Passing the same record again therefore
 * climbs through the values until 0 is returned. Fixed hands cover particular rules, and a random
 * test compares whole climbs with the readings of all subsets of a small hand.
 */
#include "CardTestUtil.h"

#include "rules/CardTable.h"

#include "tests/support/ReferenceClassifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <random>
#include <string>

using namespace cardtest;

namespace {

// One finder with the arguments the hint search gives it.
struct Finder {
    const char* name;
    int type;
    // Arguments are the table, slots, counts by point, wild count and record. Returns 1 with the
    // record overwritten, or 0 with it left as it was.
    std::function<int(const CCardTable&, const int*, const int*, int, CardCombination*)> find;
};

// Gives all finders one signature so that they can be looped over. The last number for runs is
// their length in points: 5 for straights, 3 for pair straights, 2 for triple straights. The list
// is built on first use and then shared.
const std::vector<Finder>& AllFinders()
{
    static const std::vector<Finder> finders = {
        { "single", CARDTYPE_SINGLE, [](const CCardTable& t, const int* c, const int*, int, CardCombination* r) { return t.FindSingle(c, r); } },
        { "pair", CARDTYPE_PAIR, [](const CCardTable& t, const int* c, const int* n, int w, CardCombination* r) { return t.FindPair(c, n, w, r); } },
        { "triple", CARDTYPE_TRIPLE, [](const CCardTable& t, const int* c, const int* n, int w, CardCombination* r) { return t.FindTriple(c, n, w, r); } },
        { "triple pair", CARDTYPE_TRIPLE_PAIR, [](const CCardTable& t, const int* c, const int* n, int w, CardCombination* r) { return t.FindTriplePair(c, n, w, r); } },
        { "straight", CARDTYPE_STRAIGHT, [](const CCardTable& t, const int* c, const int* n, int w, CardCombination* r) { return t.FindStraight(c, n, w, r, 5); } },
        { "pair straight", CARDTYPE_PAIR_STRAIGHT, [](const CCardTable& t, const int* c, const int* n, int w, CardCombination* r) { return t.FindPairStraight(c, n, w, r, 3); } },
        { "triple straight", CARDTYPE_TRIPLE_STRAIGHT, [](const CCardTable& t, const int* c, const int* n, int w, CardCombination* r) { return t.FindTripleStraight(c, n, w, r, 2); } },
        { "bomb", CARDTYPE_BOMB, [](const CCardTable& t, const int* c, const int* n, int w, CardCombination* r) { return t.FindBomb(c, n, w, r, 0); } },
        { "straight flush", CARDTYPE_STRAIGHT_FLUSH, [](const CCardTable& t, const int* c, const int* n, int w, CardCombination* r) { return t.FindStraightFlush(c, n, w, r, 5); } },
        { "big bomb", CARDTYPE_BIG_BOMB, [](const CCardTable& t, const int* c, const int* n, int w, CardCombination* r) { return t.FindBigBomb(c, n, w, r, 0); } },
        { "four jokers", CARDTYPE_FOUR_JOKERS, [](const CCardTable& t, const int* c, const int* n, int w, CardCombination* r) { return t.FindFourJokers(c, n, w, r); } },
    };
    return finders;
}

const Finder& FinderOf(int type)
{
    for (const Finder& f : AllFinders())
        if (f.type == type)
            return f;
    return AllFinders().front();
}

// The counts and the wild number must come from these same slots and the same table, since level
// and options decide which hearts are wild.
struct Hand {
    std::array<int, HAND_SLOTS> slots;
    int counts[16] = {};
    int wild = 0;
};

Hand Count(const CCardTable& table, const std::string& names)
{
    Hand h;
    h.slots = Slots(names);
    table.CountByPoint(h.slots.data(), h.counts, &h.wild);
    return h;
}

// The record carries over between calls: clear it to search from the bottom, or pass it back to
// get the next higher result.
int Find(const CCardTable& table, int type, const Hand& h, CardCombination* record)
{
    return FinderOf(type).find(table, h.slots.data(), h.counts, h.wild, record);
}

} // namespace

TEST(Finders, SetsWithWildCardsRiseInValue)
{
    RulesAt table(1);
    Hand h = Count(table, "5D 5C 5S 8D 8C 2H 2H'");
    CardCombination r {};
    ASSERT_EQ(Find(table, CARDTYPE_PAIR, h, &r), 1);
    EXPECT_EQ(r.nValue, 4);
    EXPECT_TRUE(SameCards(RecordCards(r), Codes("5D 5C")));
    // Cleared because the set finders take the old value as threshold even when it belongs to
    // another type. The fives are worth 4 again, so without this the triple would be missed.
    r = {};
    ASSERT_EQ(Find(table, CARDTYPE_TRIPLE, h, &r), 1);
    EXPECT_TRUE(SameCards(RecordCards(r), Codes("5D 5C 5S")));
    r = {};
    // Bombs rise by size first, then by value. Three fives with one wild give 4, two eights with
    // both wilds give 7, and three fives with both wilds make five cards, 10004. The eights can't
    // reach five cards, so the climb ends there.
    ASSERT_EQ(Find(table, CARDTYPE_BOMB, h, &r), 1);
    EXPECT_EQ(r.nValue, 4);
    EXPECT_EQ(r.nMask, BEATMASK_BOMB);
    EXPECT_TRUE(SameCards(RecordCards(r), Codes("5D 5C 5S 2H")));
    ASSERT_EQ(Find(table, CARDTYPE_BOMB, h, &r), 1);
    EXPECT_EQ(r.nValue, 7);
    EXPECT_TRUE(SameCards(RecordCards(r), Codes("8D 8C 2H 2H'")));
    ASSERT_EQ(Find(table, CARDTYPE_BOMB, h, &r), 1);
    EXPECT_EQ(r.nValue, 10004);
    EXPECT_EQ(r.nCount, 5);
    EXPECT_EQ(Find(table, CARDTYPE_BOMB, h, &r), 0);
}

TEST(Finders, TakeCardsSortsWhatItTookNaturalFirst)
{
    RulesAt table(1);
    auto hand = Slots("5S' 2H 5D 9C 5C");
    std::array<int, HAND_SLOTS> out;
    out.fill(-1);
    // This card is here before the call. Its code is 11, higher than that of the 5 of diamonds, so
    // it would move if the sort took in the whole array.
    out[0] = Code("KD");
    table.TakeCards(out.data(), hand.data(), 4, 4, -1);
    EXPECT_EQ(out[0], Code("KD"));
    // Just the four new cards are put in code order: 3, 16, 26 and 96. The wild 2 of hearts made
    // up for the missing fourth five.
    std::vector<int> taken(out.begin() + 1, out.begin() + 5);
    EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end()));
    EXPECT_TRUE(SameCards(taken, Codes("5S' 2H 5D 5C")));
    EXPECT_EQ(hand[3], Code("9C"));
    // Taken cards are cleared in the hand where they stood, and the 9 keeps its slot.
    EXPECT_EQ(std::count(hand.begin(), hand.end(), -1), HAND_SLOTS - 1);
    // Asked for more than the hand holds: what was found stays, unsorted.
    auto short_ = Slots("7S 7D");
    out.fill(-1);
    // Three sevens are asked for and two exist. They stay in hand order, 44 before 5, which shows
    // that the sort is skipped.
    table.TakeCards(out.data(), short_.data(), 6, 3, -1);
    EXPECT_EQ(out[0], Code("7S"));
    EXPECT_EQ(out[1], Code("7D"));
    EXPECT_EQ(out[2], -1);
}

TEST(Finders, JokersTakeNoWildExceptInTheTriplePair)
{
    RulesAt table(1);
    Hand h = Count(table, "SJ 2H 9D");
    CardCombination r {};
    EXPECT_EQ(Find(table, CARDTYPE_PAIR, h, &r), 1);
    EXPECT_TRUE(SameCards(RecordCards(r), Codes("9D 2H")));
    // The nine with the wild was the last pair. A joker with the wild would be worth more, but
    // isn't one.
    EXPECT_EQ(Find(table, CARDTYPE_PAIR, h, &r), 0);
    Hand t = Count(table, "5D 5C 5S SJ 2H");
    r = {};
    // Inside a triple with a pair the joker and the wild do count as the pair, and the value still
    // comes from the fives.
    ASSERT_EQ(Find(table, CARDTYPE_TRIPLE_PAIR, t, &r), 1);
    EXPECT_EQ(r.nValue, 40000);
    EXPECT_TRUE(SameCards(RecordCards(r), Codes("5D 5C 5S SJ 2H")));
    Hand j = Count(table, "SJ SJ' 2H 6D 6C");
    r = {};
    // The first result is the sixes with the wild over two small jokers. The second turns it
    // round: the small jokers with the wild form the triple, 41 * 10000 = 410000.
    ASSERT_EQ(Find(table, CARDTYPE_TRIPLE_PAIR, j, &r), 1);
    ASSERT_EQ(Find(table, CARDTYPE_TRIPLE_PAIR, j, &r), 1);
    EXPECT_EQ(r.nValue, 410000);
    Hand f = Count(table, "SJ SJ' BJ 2H");
    r = {};
    // A wild card can't stand in for the missing big joker.
    EXPECT_EQ(Find(table, CARDTYPE_FOUR_JOKERS, f, &r), 0);
    Hand four = Count(table, "BJ' SJ BJ SJ' 3D");
    ASSERT_EQ(Find(table, CARDTYPE_FOUR_JOKERS, four, &r), 1);
    // The order is small jokers before big ones, first pack before second, however they lay in the
    // hand.
    EXPECT_EQ(RecordCards(r), Codes("SJ SJ' BJ BJ'"));
    EXPECT_EQ(Find(table, CARDTYPE_FOUR_JOKERS, four, &r), 0);
}

TEST(Finders, StraightsStartLowAtTheAceOnlyFromNothing)
{
    // Level 7 is the eights, so none of the cards in these three hands is a level card.
    RulesAt table(7);
    Hand h = Count(table, "AD 2C 3H 4S 5D 6C");
    CardCombination r {};
    // From an empty record the search includes the run that starts at the ace, worth 100. The next
    // call gives 2 to 6 at 101, and no 7 is there for a third.
    ASSERT_EQ(Find(table, CARDTYPE_STRAIGHT, h, &r), 1);
    EXPECT_EQ(r.nValue, 100);
    EXPECT_EQ(RecordCards(r), Codes("AD 2C 3H 4S 5D"));
    ASSERT_EQ(Find(table, CARDTYPE_STRAIGHT, h, &r), 1);
    EXPECT_EQ(r.nValue, 101);
    EXPECT_EQ(Find(table, CARDTYPE_STRAIGHT, h, &r), 0);

    Hand p = Count(table, "3D 3C AD AC 2D 2C");
    r = {};
    ASSERT_EQ(Find(table, CARDTYPE_PAIR_STRAIGHT, p, &r), 1);
    EXPECT_EQ(r.nValue, 3000);
    // The cards come out in run order with the ace leading, neither in hand order nor by code.
    EXPECT_EQ(RecordCards(r), Codes("AD AC 2D 2C 3D 3C"));

    Hand t = Count(table, "AD AC AS 2D 2C 2S");
    r = {};
    ASSERT_EQ(Find(table, CARDTYPE_TRIPLE_STRAIGHT, t, &r), 1);
    EXPECT_EQ(r.nValue, 1000);
    EXPECT_EQ(Find(table, CARDTYPE_TRIPLE_STRAIGHT, t, &r), 0);
    // A search that finds nothing must leave the earlier result in the record.
    EXPECT_EQ(r.nValue, 1000);
}

TEST(Finders, StraightFlushSkipsJokersAndTakesWildHeartsInAnySuit)
{
    RulesAt table(1);
    Hand h = Count(table, "SJ 3S 4S BJ 5S 6S 2H");
    CardCombination r {};
    // The wild heart counts as a spade. It first serves as the 2 for a run worth 101, then as the
    // 7 for one worth 102.
    ASSERT_EQ(Find(table, CARDTYPE_STRAIGHT_FLUSH, h, &r), 1);
    EXPECT_EQ(r.nValue, 101);
    EXPECT_EQ(r.nMask, BEATMASK_STRAIGHT_FLUSH);
    EXPECT_TRUE(SameCards(RecordCards(r), Codes("2H 3S 4S 5S 6S")));
    ASSERT_EQ(Find(table, CARDTYPE_STRAIGHT_FLUSH, h, &r), 1);
    EXPECT_EQ(r.nValue, 102);
    EXPECT_EQ(Find(table, CARDTYPE_STRAIGHT_FLUSH, h, &r), 0);
    // A later suit's A-low run replaces an earlier one's.
    Hand two = Count(table, "AD 3D 4D 5D 2H AC 3C 4C 5C");
    r = {};
    ASSERT_EQ(Find(table, CARDTYPE_STRAIGHT_FLUSH, two, &r), 1);
    EXPECT_EQ(r.nValue, 100);
    EXPECT_TRUE(SameCards(RecordCards(r), Codes("AC 2H 3C 4C 5C")));
}

TEST(Finders, ThresholdOfAnotherTypeCountsAsNothingForRuns)
{
    RulesAt table(1);
    Hand h = Count(table, "9D 9C 9H 9S 3D 4C 5S 6D 7C");
    CardCombination pair {};
    pair.nType = CARDTYPE_PAIR;
    // 500 lies above the straight's 102 and the bomb's 8. Both are still found, so for these two
    // types a threshold from another type must be ignored.
    pair.nValue = 500;
    CardCombination r = pair;
    ASSERT_EQ(Find(table, CARDTYPE_STRAIGHT, h, &r), 1);
    EXPECT_EQ(r.nValue, 102);
    r = pair;
    ASSERT_EQ(Find(table, CARDTYPE_BOMB, h, &r), 1);
    EXPECT_EQ(r.nValue, 8);
    // The sets take the record's value whatever its type.
    r = pair;
    // The four nines hold a triple worth 8, but 8 is not above 8, although the record says pair.
    r.nValue = 8;
    EXPECT_EQ(Find(table, CARDTYPE_TRIPLE, h, &r), 0);
}

namespace {

// A small hand drawn around a few neighbouring points, so that sets, runs and bombs occur.
std::vector<int> SmallHand(std::mt19937& rng, int level, int size)
{
    int low = std::uniform_int_distribution<int>(1, 12)(rng);
    int span = std::uniform_int_distribution<int>(2, 6)(rng);
    bool oneSuit = rng() % 3 == 0;
    int suit = rng() % 4;
    std::vector<int> pool;
    for (int code = 0; code < 108; ++code) {
        int point = CardPoint(code);
        bool near = (point >= low && point < low + span) || (low == 1 && point == 13);
        bool joker = point >= 14 && rng() % 4 == 0;
        bool wild = CardPoint(code) == level && CardSuit(code) == 2 && rng() % 2 == 0;
        if (wild || joker || (near && (!oneSuit || CardSuit(code) == suit || rng() % 4 == 0)))
            pool.push_back(code);
    }
    // Shuffling must come before the cut, or the hand would keep just the lowest codes of the
    // pool.
    std::shuffle(pool.begin(), pool.end(), rng);
    if (static_cast<int>(pool.size()) > size)
        pool.resize(size);
    return pool;
}

// Every reading of every subset of the hand, by type.
std::map<int, std::set<int>> AllSubsetReadings(const std::vector<RefCard>& hand, int level)
{
    std::map<int, std::set<int>> all;
    int n = static_cast<int>(hand.size());
    for (int mask = 1; mask < (1 << n); ++mask) {
        std::vector<RefCard> subset;
        for (int i = 0; i < n; ++i)
            if (mask & (1 << i))
                subset.push_back(hand[i]);
        for (const auto& [type, values] : RefReadings(subset, level))
            all[type].insert(values.begin(), values.end());
    }
    return all;
}

int LowestAbove(const std::map<int, std::set<int>>& readings, int type, int threshold)
{
    auto it = readings.find(type);
    if (it == readings.end())
        return -1;
    // Strictly above: with the values 4, 7 and 10004, a threshold of 4 gives 7.
    auto v = it->second.upper_bound(threshold);
    return v == it->second.end() ? -1 : *v;
}

} // namespace

TEST(Finders, MatchBruteForceOnSmallHandsAndChainUpwards)
{
    // A fixed seed, so a failing round comes back on the next run.
    std::mt19937 rng(20261221);
    int found = 0;
    for (int round = 0; round < 80; ++round) {
        int level = std::uniform_int_distribution<int>(1, 13)(rng);
        // Wild cards are off in about a quarter of the rounds.
        int options = rng() % 4 == 0 ? 0 : 1;
        RulesAt table(level, options);
        std::vector<int> codes = SmallHand(rng, level, std::uniform_int_distribution<int>(4, 8)(rng));
        auto slots = Slots(codes);
        const auto original = slots;
        int counts[16] = {};
        int wild = 0;
        table.CountByPoint(slots.data(), counts, &wild);
        // The reference is told through the lowest option bit whether hearts of the level are
        // wild.
        std::vector<RefCard> ref = RefSelection(codes, level, options & 1);
        auto readings = AllSubsetReadings(ref, level);
        for (const Finder& f : AllFinders()) {
            SCOPED_TRACE(std::string(f.name) + " level " + std::to_string(level) + " options "
                + std::to_string(options) + " round " + std::to_string(round));
            CardCombination record {};
            int threshold = 0;
            // The climb normally ends at the break. The limit stops a finder whose value doesn't
            // rise from looping forever.
            for (int step = 0; step < 40; ++step) {
                CardCombination before = record;
                int ok = f.find(table, slots.data(), counts, wild, &record);
                // Finders may take cards out while they search but must put the slots back, since
                // the following steps and finders use the same hand.
                ASSERT_EQ(0, memcmp(original.data(), slots.data(), sizeof(slots)));
                // The expected value is the lowest one that any subset offers above the last
                // result, so a finder may neither skip a value nor invent one.
                int expected = LowestAbove(readings, f.type, threshold);
                if (!ok) {
                    // Giving up is right only when no subset reads higher, and the record must
                    // then be unchanged.
                    EXPECT_EQ(expected, -1);
                    EXPECT_EQ(0, memcmp(&before, &record, sizeof(record)));
                    break;
                }
                ++found;
                EXPECT_EQ(record.nType, f.type);
                EXPECT_EQ(record.nValue, expected);
                EXPECT_GT(record.nValue, threshold);
                std::vector<int> cards = RecordCards(record);
                EXPECT_EQ(record.nCount, static_cast<int>(cards.size()));
                for (int code : cards)
                    EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end());
                // Its cards read as its type; the value is one of their readings.
                if (!(f.type == CARDTYPE_BIG_BOMB && record.nCount > 8)) {
                    CombinationList list {};
                    auto sel = Slots(cards);
                    table.FindCombinations(sel.data(), &list, CARDTYPE_ALL);
                    bool typeFound = false;
                    for (int i = 0; i < list.nCount; ++i)
                        typeFound = typeFound || list.items[i].nType == f.type;
                    EXPECT_TRUE(typeFound);
                    // The reference now reads the picked cards alone. This catches a record whose
                    // value could be had from the hand but not from the cards it lists.
                    std::vector<RefCard> picked;
                    for (const RefCard& c : ref)
                        if (std::find(cards.begin(), cards.end(), c.code) != cards.end())
                            picked.push_back(c);
                    EXPECT_TRUE(RefReadings(picked, level)[f.type].count(record.nValue));
                }
                // The record goes back in unchanged as the finder's own threshold, and this copy
                // keeps the expected value in step with it.
                threshold = record.nValue;
            }
        }
    }
    // Guards against a test that passes because the hands drawn hold hardly any combinations.
    EXPECT_GT(found, 500);
}
