// The trick on the UI thread, against the frame interval of 5 ms: the hint button pressed
// through every combination of a 27-card hand that beats a low single, the own turn's start
// (its search for anything that beats the last play), and one play broadcast handled (the
// sprites moved, the rows refreshed, the own row arranged).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/game/BenchTable.h"
#include "game/CardSprite.h"
#include "game/CardTableData.h"
#include "game/Chairs.h"
#include "game/TableMessageCodes.h"
#include "tests/game/HandCards.h"

using namespace vinq::bench::game;
using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

// 27 cards: pairs, triples, two bombs, a straight flush run and the jokers.
std::vector<int> Hand27()
{
    std::vector<int> hand = Quads({ 9, 12 });
    for (int point = 2; point <= 7; ++point)
        hand.push_back(Card(point, SPADES));
    hand.insert(hand.end(), { Card(3, CLUBS), Card(3, DIAMONDS), Card(5, CLUBS), Card(5, DIAMONDS), Card(5, HEARTS),
                                Card(10, CLUBS), Card(10, HEARTS), Card(13, CLUBS), Card(13, DIAMONDS), SMALL_JOKER,
                                BIG_JOKER, Card(1, DIAMONDS), Card(11, CLUBS) });
    return hand;
}

// The own chair 0 holds the hand, the other seats nine hidden cards each; chair 3 has just
// played a single 2 and the turn is the own chair's.
void DealTable(TableScene& scene, const std::vector<int>& hand)
{
    theApp.m_nChairNo = 0;
    CCardTableData& data = theApp.GetTableData();
    data.SetState(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
    TableSnapshot* table = data.GetSnapshot();
    table->info.nCurrentLevel = 8;
    for (int i = 0; i < CARD_COUNT; ++i) {
        CardSprite* card = scene.GetCard(i);
        card->Reset();
        card->state = CARD_IN_DECK;
        card->position = i;
    }
    int next = 0;
    for (size_t i = 0; i < hand.size(); ++i) {
        CardSprite* card = scene.GetCard(next++);
        card->owner = 0;
        card->view = 0;
        card->state = CARD_IN_HAND;
        card->code = hand[i];
        card->position = static_cast<int>(i);
    }
    for (int chair = 1; chair < 4; ++chair)
        for (int i = 0; i < 9; ++i) {
            CardSprite* card = scene.GetCard(next++);
            card->owner = chair;
            card->view = ChairToView(chair);
            card->state = CARD_IN_HAND;
            card->position = i;
        }
    for (int chair = 0; chair < 4; ++chair)
        scene.RefreshHandRow(chair);
    scene.ArrangeHand(1);
    table->nLastPlayChair = 3;
    table->lastPlay = CardCombination {};
    table->lastPlay.nType = CARDTYPE_SINGLE;
    table->lastPlay.nMask = CARDTYPE_SINGLE;
    table->lastPlay.nValue = 1;
    table->lastPlay.nCount = 1;
    std::fill(std::begin(table->lastPlay.nCards), std::end(table->lastPlay.nCards), -1);
    table->lastPlay.nCards[0] = Card(1, SPADES);
    data.SetActiveChair(0);
}

void HintCycle(benchmark::State& state)
{
    StartedTable table;
    DealTable(table.scene, Hand27());
    int presses = 0;
    for (auto _ : state) {
        table.scene.StartOwnTurn();
        // Press until the first hint comes round again.
        table.scene.HintNext();
        const CardCombination first = table.scene.GetLastHint();
        presses = 1;
        for (;;) {
            table.scene.HintNext();
            ++presses;
            const CardCombination& now = table.scene.GetLastHint();
            if ((now.nType == first.nType && now.nValue == first.nValue && now.nCount == first.nCount) || presses > 200)
                break;
        }
    }
    state.counters["presses"] = presses;
}
BENCHMARK(HintCycle)->Unit(benchmark::kMillisecond);

void OwnTurnStart(benchmark::State& state)
{
    StartedTable table;
    DealTable(table.scene, Hand27());
    for (auto _ : state) {
        table.scene.StartOwnTurn();
        table.scene.EndOwnTurn();
    }
}
BENCHMARK(OwnTurnStart)->Unit(benchmark::kMicrosecond);

// The own pair of 13s played: the broadcast as the server sends it (256 bytes).
void CardsPlayed(benchmark::State& state)
{
    StartedTable table;
    const std::vector<int> hand = Hand27();
    std::vector<uint8_t> record(256, 0);
    const int32_t chair = 0, next = 3, seconds = 20;
    std::memcpy(record.data() + PLAY_CHAIR, &chair, 4);
    std::memcpy(record.data() + PLAY_NEXT_CHAIR, &next, 4);
    std::memcpy(record.data() + PLAY_SECONDS, &seconds, 4);
    CardCombination pair {};
    pair.nType = CARDTYPE_PAIR;
    pair.nMask = CARDTYPE_PAIR;
    pair.nValue = 13;
    pair.nCount = 2;
    std::fill(std::begin(pair.nCards), std::end(pair.nCards), -1);
    pair.nCards[0] = Card(13, CLUBS);
    pair.nCards[1] = Card(13, DIAMONDS);
    std::memcpy(record.data() + PLAY_COMBINATION, &pair, record.size() - PLAY_COMBINATION);
    for (auto _ : state) {
        state.PauseTiming();
        DealTable(table.scene, hand);
        state.ResumeTiming();
        table.scene.OnCardsPlayed(record.data(), static_cast<int>(record.size()));
    }
}
BENCHMARK(CardsPlayed)->Unit(benchmark::kMicrosecond);

} // namespace
