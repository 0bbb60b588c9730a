// The own hand's searches on the UI thread, against the frame interval of 5 ms: the hint
// search from an empty threshold through every finder, and the bomb arrangement's search over
// fixed 27-card hands, the worst ones (many bombs, two wild cards) among them, with the median
// and the worst hand's time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "game/TableScene.h"
#include "tests/game/HandCards.h"

using namespace vinq::game::cards;

namespace {

struct Hand {
    const char* name;
    int level;
    std::vector<int> cards;
};

std::vector<Hand> Hands()
{
    std::vector<Hand> hands;
    {
        // Six bombs in a row of points, both wild hearts and a joker: every point is a bomb,
        // every suit a run of straight flushes, and the wild cards widen each.
        Hand h { "six bombs, two wild", 1, {} };
        h.cards = Quads({ 2, 3, 4, 5, 6, 7 });
        h.cards.insert(h.cards.end(), { Card(1, HEARTS), Card(1, HEARTS, 1), BIG_JOKER });
        hands.push_back(h);
    }
    {
        Hand h { "five bombs, two wild, four jokers", 1, {} };
        h.cards = Quads({ 3, 5, 7, 9, 11 });
        h.cards.insert(h.cards.end(),
            { Card(1, HEARTS), Card(1, HEARTS, 1), SMALL_JOKER, BIG_JOKER, SMALL_JOKER + 54, BIG_JOKER + 54, Card(13, SPADES) });
        hands.push_back(h);
    }
    {
        // Two suits' runs in both packs: straight flushes everywhere, bombs nowhere without wilds.
        Hand h { "runs in two suits, two wild", 1, {} };
        for (int point = 2; point <= 13; ++point)
            h.cards.push_back(Card(point, SPADES));
        for (int point = 2; point <= 13; ++point)
            h.cards.push_back(Card(point, CLUBS));
        h.cards.insert(h.cards.end(), { Card(1, HEARTS), Card(1, HEARTS, 1), BIG_JOKER });
        hands.push_back(h);
    }
    {
        Hand h { "one bomb, no wild", 5, {} };
        h.cards = Quads({ 9 });
        for (int point = 1; point <= 13; ++point)
            if (point != 9 && point != 5)
                h.cards.insert(h.cards.end(), { Card(point, SPADES), Card(point, DIAMONDS) });
        h.cards.insert(h.cards.end(), { SMALL_JOKER });
        hands.push_back(h);
    }
    {
        Hand h { "a spread hand, one wild", 8, {} };
        for (int point = 1; point <= 13; ++point)
            h.cards.insert(h.cards.end(), { Card(point, SPADES), Card(point, CLUBS) });
        h.cards.push_back(Card(8, HEARTS));
        hands.push_back(h);
    }
    return hands;
}

// Never destroyed: it outlives every benchmark and needs the application until the end.
TableScene& Scene()
{
    static TableScene* scene = new TableScene;
    return *scene;
}

double SearchBombsOnce(const Hand& hand)
{
    TableScene& scene = Scene();
    scene.GetTableBlock()->info.nCurrentLevel = hand.level;
    const std::vector<int> cards = List(hand.cards);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(SearchBombsFromEmpty(scene, cards));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_SearchBombs(benchmark::State& state)
{
    const Hand hand = Hands()[state.range(0)];
    state.SetLabel(hand.name);
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchBombsOnce(hand));
}
BENCHMARK(BM_SearchBombs)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// One pass over the set: the median and the worst hand, in ms and in frames of 5 ms.
void BM_SearchBombsSet(benchmark::State& state)
{
    const std::vector<Hand> hands = Hands();
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (const Hand& hand : hands)
            times.push_back(SearchBombsOnce(hand));
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["worst_ms"] = times.back();
    state.counters["worst_frames"] = times.back() / 5.0;
}
BENCHMARK(BM_SearchBombsSet)->Unit(benchmark::kMillisecond);

// Every finder once, each alone in the mask, from an empty threshold.
void BM_FindHintEveryFinder(benchmark::State& state)
{
    const Hand hand = Hands()[1];
    TableScene& scene = Scene();
    scene.GetTableBlock()->info.nCurrentLevel = hand.level;
    const std::vector<int> cards = List(hand.cards);
    int out[HAND_SLOTS];
    const CardCombination toBeat {};
    for (auto _ : state)
        for (int type : { CARDTYPE_SINGLE, CARDTYPE_PAIR, CARDTYPE_TRIPLE, CARDTYPE_TRIPLE_PAIR, CARDTYPE_STRAIGHT,
                 CARDTYPE_PAIR_STRAIGHT, CARDTYPE_TRIPLE_STRAIGHT, CARDTYPE_BOMB, CARDTYPE_STRAIGHT_FLUSH,
                 CARDTYPE_BIG_BOMB, CARDTYPE_FOUR_JOKERS })
            benchmark::DoNotOptimize(scene.FindHint(cards.data(), out, toBeat, type, 1));
}
BENCHMARK(BM_FindHintEveryFinder)->Unit(benchmark::kMicrosecond);

} // namespace
