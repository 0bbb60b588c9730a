// Classification speed and the cost of a full hint search over a dealt hand.
#include "bench/support/Compare.h"
#include "rules/CardTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

#include <time.h>

namespace {

// <chrono> does not build under the GBK execution charset.
double NowUs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds and nanoseconds both become microseconds: 2 s and 500,000 ns give 2,000,500.
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

typedef std::array<int, HAND_SLOTS> Slots;

Slots ToSlots(const std::vector<int>& codes)
{
    Slots s;
    // -1 marks an empty slot. The copy below does not check its length, so callers must not pass
    // more than HAND_SLOTS codes.
    s.fill(-1);
    std::copy(codes.begin(), codes.end(), s.begin());
    return s;
}

struct Selection {
    Slots cards;
    int level;
    bool wildOn;
};

// A fixed corpus of what a player selects: 1 to 10 cards of a dealt hand, half of them any
// cards of it and half neighbours in point order (sets and runs), a third with the level's
// wild hearts among them, and a third under rules without wild cards.
std::vector<Selection> MixedSelections(int count)
{
    // A fixed seed repeats the same corpus on every run. Any added or removed draw changes all
    // selections after it.
    std::mt19937 rng(7);
    std::vector<Selection> out;
    for (int i = 0; i < count; ++i) {
        int level = 1 + static_cast<int>(rng() % 13);
        // Two packs of 54: codes 0 to 53 are the first and 54 to 107 the second.
        std::vector<int> deck(108);
        for (int c = 0; c < 108; ++c)
            deck[c] = c;
        std::shuffle(deck.begin(), deck.end(), rng);
        std::vector<int> hand(deck.begin(), deck.begin() + 27);
        std::vector<int> picked;
        if (i % 3 == 0) {
            // The limit is drawn anew at each test. Pack 0 always passes, pack 1 passes half the
            // time and pack 2 never, so one or two wild cards are picked.
            for (int pack = 0; pack < 1 + static_cast<int>(rng() % 2); ++pack) {
                // Suit 2 begins at 26, so level 5 gives code 30 in the first pack and 84 in the
                // second.
                int wild = 26 + level - 1 + 54 * pack;
                picked.push_back(wild);
                // The wild card may or may not have been dealt; taking it out of the hand keeps
                // the same code from being picked twice.
                hand.erase(std::remove(hand.begin(), hand.end(), wild), hand.end());
            }
        }
        if (i % 2 == 0) {
            std::sort(hand.begin(), hand.end(), [](int a, int b) { return CardPoint(a) < CardPoint(b); });
            // After the sort, a random starting place makes the first cards neighbours in point
            // order, running on from the highest to the lowest at the end.
            std::rotate(hand.begin(), hand.begin() + rng() % hand.size(), hand.end());
        }
        int n = 1 + static_cast<int>(rng() % 10);
        // Wild cards already picked count towards n. With two of them and n = 1 nothing is added
        // and the selection keeps both.
        for (size_t k = 0; static_cast<int>(picked.size()) < n && k < hand.size(); ++k)
            picked.push_back(hand[k]);
        // Mixes the order again, so the classifier gets no help from sorted input or from wild
        // cards at the front.
        std::shuffle(picked.begin(), picked.end(), rng);
        out.push_back({ ToSlots(picked), level, i % 3 != 1 });
    }
    return out;
}

// Classification as a click asks it: every type, then the strongest reading.
void BM_ClassifyMixed(benchmark::State& state)
{
    std::vector<Selection> selections = MixedSelections(4096);
    std::vector<std::unique_ptr<CCardTable>> tables;
    // All 26 tables are built before the clock starts, 13 levels without wild cards and then 13
    // with them. Level 5 with wild cards is at 13 + 5 - 1 = 17, the index the loop computes.
    for (int wild = 0; wild < 2; ++wild) {
        for (int level = 1; level <= 13; ++level) {
            tables.push_back(std::make_unique<CCardTable>(-1, -1, 1, 4, wild ? OPTION_WILD_CARDS : 0, 0, 3));
            tables.back()->SetCurrentLevel(level);
        }
    }
    size_t i = 0;
    double start = NowUs();
    for (auto _ : state) {
        const Selection& s = selections[i];
        // Starts over at the end of the corpus, with a comparison instead of a division in the
        // timed loop.
        i = i + 1 == selections.size() ? 0 : i + 1;
        const CCardTable& table = *tables[(s.wildOn ? 13 : 0) + s.level - 1];
        CombinationList list {};
        benchmark::DoNotOptimize(table.FindCombinations(s.cards.data(), &list, CARDTYPE_ALL));
        table.KeepStrongest(&list);
        benchmark::DoNotOptimize(list);
    }
    // Iterations per microsecond are millions per second: 10,000,000 in 2,000,000 us give 5, the
    // goal's figure.
    double millions = static_cast<double>(state.iterations()) / (NowUs() - start);
    state.SetItemsProcessed(state.iterations());
    vinq::bench::ReportGoal(state, "M_per_s", millions, vinq::bench::Goal::Speed, 5.0,
        "selections classified per second, in millions");
}
BENCHMARK(BM_ClassifyMixed);

struct FixedHand {
    std::vector<int> cards;
    int level;
};

int CodeOf(int suit, int point, int pack)
{
    // Points run from 1 to 13, so a pack's suits fill 0 to 51 and leave 52 and 53 for the jokers.
    // Suit 2, point 9, second pack is 26 + 8 + 54 = 88.
    return suit * 13 + point - 1 + 54 * pack;
}

// Random deals and the heavy cases: four-card bombs everywhere, both wild hearts, the jokers.
std::vector<FixedHand> HintHands()
{
    std::vector<FixedHand> hands;
    std::mt19937 rng(11);
    // These deals take places 0 to 11; the two built hands follow as 12 and 13.
    for (int i = 0; i < 12; ++i) {
        std::vector<int> deck(108);
        for (int c = 0; c < 108; ++c)
            deck[c] = c;
        std::shuffle(deck.begin(), deck.end(), rng);
        hands.push_back({ std::vector<int>(deck.begin(), deck.begin() + 27), 1 + static_cast<int>(rng() % 13) });
    }
    std::vector<int> bombs;
    // Suits 0 and 1 from both packs and suit 3 from the first make five cards a point, so the 25
    // are full after point 6 and point 7 adds nothing.
    for (int point = 2; point <= 7; ++point)
        for (int suit : { 0, 1, 3 })
            for (int pack = 0; pack < 2 && bombs.size() < 25; ++pack)
                if (bombs.size() < 25 && !(suit == 3 && pack == 1))
                    bombs.push_back(CodeOf(suit, point, pack));
    // Suit 2, point 1 of both packs: the wild hearts at level 1, which bring the hand to 27.
    bombs.push_back(CodeOf(2, 1, 0));
    bombs.push_back(CodeOf(2, 1, 1));
    hands.push_back({ bombs, 1 });
    std::vector<int> runs;
    for (int point = 1; point <= 13 && runs.size() < 23; ++point)
        for (int suit : { 0, 3 })
            runs.push_back(CodeOf(suit, point, point % 2));
    // Two cards a point stop at 24 after point 12. Cutting to 21 leaves pairs of 1 to 10 and one
    // card of 11, with room for the six below.
    runs.resize(21);
    // The four jokers, then both wild hearts of level 9. None of them can repeat a card above,
    // which come from suits 0 and 3 only.
    for (int code : { 52, 53, 106, 107, CodeOf(2, 9, 0), CodeOf(2, 9, 1) })
        runs.push_back(code);
    hands.push_back({ runs, 9 });
    return hands;
}

// Every finder from nothing, each chained to its end: what a full hint pass asks.
int HintSearch(const CCardTable& table, const Slots& cards)
{
    int counts[16] = {};
    int wild = 0;
    // Must come first: all finders but FindSingle work from these counts and the number of wild
    // cards.
    table.CountByPoint(cards.data(), counts, &wild);
    int found = 0;
    auto chain = [&](auto find) {
        // The record is both the result and the place to go on from. It starts cleared for each
        // finder and must be left alone between calls, or the search would not advance.
        CardCombination record {};
        while (find(&record))
            ++found;
    };
    const int* c = cards.data();
    chain([&](CardCombination* r) { return table.FindSingle(c, r); });
    chain([&](CardCombination* r) { return table.FindPair(c, counts, wild, r); });
    chain([&](CardCombination* r) { return table.FindTriple(c, counts, wild, r); });
    chain([&](CardCombination* r) { return table.FindTriplePair(c, counts, wild, r); });
    chain([&](CardCombination* r) { return table.FindStraight(c, counts, wild, r, 5); });
    chain([&](CardCombination* r) { return table.FindPairStraight(c, counts, wild, r, 3); });
    chain([&](CardCombination* r) { return table.FindTripleStraight(c, counts, wild, r, 2); });
    chain([&](CardCombination* r) { return table.FindBomb(c, counts, wild, r, 0); });
    chain([&](CardCombination* r) { return table.FindStraightFlush(c, counts, wild, r, 5); });
    chain([&](CardCombination* r) { return table.FindBigBomb(c, counts, wild, r, 0); });
    chain([&](CardCombination* r) { return table.FindFourJokers(c, counts, wild, r); });
    return found;
}

void BM_HintSearch(benchmark::State& state)
{
    FixedHand hand = HintHands()[state.range(0)];
    CCardTable table(-1, -1, 1, 4, 1, 0, 3);
    table.SetCurrentLevel(hand.level);
    Slots cards = ToSlots(hand.cards);
    for (auto _ : state)
        benchmark::DoNotOptimize(HintSearch(table, cards));
    // One more search after the timing, to report how many combinations the hand holds.
    state.counters["found"] = HintSearch(table, cards);
}
// The range includes 13, so it covers the 14 hands exactly; it has to change along with HintHands,
// as the index is not checked.
BENCHMARK(BM_HintSearch)->DenseRange(0, 13);

// The median and the worst hand of the set, each hand timed over many passes.
void BM_HintSearchSummary(benchmark::State& state)
{
    std::vector<FixedHand> hands = HintHands();
    std::vector<double> perHand(hands.size());
    for (auto _ : state) {
        for (size_t h = 0; h < hands.size(); ++h) {
            CCardTable table(-1, -1, 1, 4, 1, 0, 3);
            table.SetCurrentLevel(hands[h].level);
            Slots cards = ToSlots(hands[h].cards);
            // Many passes between two clock readings make the cost of reading the clock
            // negligible.
            const int passes = 200;
            double start = NowUs();
            for (int p = 0; p < passes; ++p)
                benchmark::DoNotOptimize(HintSearch(table, cards));
            // Each iteration overwrites the last, so the counters describe the final one.
            perHand[h] = (NowUs() - start) / passes;
        }
    }
    // Sorting a copy keeps perHand in hand order, which worst_hand needs.
    std::vector<double> sorted = perHand;
    std::sort(sorted.begin(), sorted.end());
    // With 14 hands this is index 7, the upper of the two middle values.
    state.counters["median_us"] = sorted[sorted.size() / 2];
    state.counters["worst_us"] = sorted.back();
    // The same number as the argument of BM_HintSearch, so the worst hand can be run there alone.
    state.counters["worst_hand"] = static_cast<double>(std::max_element(perHand.begin(), perHand.end()) - perHand.begin());
}
// One iteration is already 14 x 200 = 2800 searches, so the count is fixed at a few.
BENCHMARK(BM_HintSearchSummary)->Iterations(3);

} // namespace
