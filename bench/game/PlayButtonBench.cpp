// The play-button rule on the UI thread, against the frame interval of 5 ms: one selection
// change of a 27-card hand, leading and following, from one card to a bomb's worth.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/resources/ResourceManager.h"
#include "framework/GameApp.h"
#include "game/CardSprite.h"
#include "game/TableScene.h"
#include "platform/mfc/CDC.h"
#include "rules/CardTable.h"
#include "rules/TableBase.h"
#include "tests/game/HandCards.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

struct Selection {
    const char* name;
    std::vector<int> cards; // the hand's first cards selected
    std::vector<int> lastPlay;
};

// 27 cards at level 1: two bombs, pairs and a run, both wild hearts and a joker.
std::vector<int> Hand()
{
    std::vector<int> hand = Quads({ 7, 9 });
    for (int point = 2; point <= 6; ++point)
        hand.insert(hand.end(), { Card(point, SPADES), Card(point, CLUBS) });
    for (int point = 10; point <= 13; ++point)
        hand.insert(hand.end(), { Card(point, DIAMONDS) });
    hand.insert(hand.end(), { Card(1, HEARTS), Card(1, HEARTS, 1), BIG_JOKER, Card(8, SPADES), Card(8, CLUBS) });
    return hand;
}

void UpdatePlayButtonOnASelectionChange(benchmark::State& state)
{
    const std::vector<Selection> selections = {
        { "leading, one card", { Card(2, SPADES) }, {} },
        { "following a pair with a pair", { Card(5, SPADES), Card(5, CLUBS) }, { Card(3, HEARTS), Card(3, DIAMONDS) } },
        { "following a single with eight cards", Quads({ 7, 9 }), { Card(13, SPADES) } },
    };
    const Selection& selection = selections[state.range(0)];
    state.SetLabel(selection.name);

    CDC* dc = CDC::FromHandle(::GetDC(nullptr));
    {
        TableScene scene;
        scene.InitScreenConfig();
        scene.ConfigureScreen();
        scene.SystemStart();
        scene.InitScreen(dc, 1280, 800);
        scene.OnPrepareResources();
        scene.OnLoadResources();
        scene.OnCreateScene();
        scene.OnSceneStarted();

        TableSnapshot* table = scene.GetTableBlock();
        table->info.nState = TABLE_STATE_RUNNING | TABLE_STATE_PLAY;
        table->info.nCurrentLevel = 1;
        table->nLastPlayChair = selection.lastPlay.empty() ? -1 : 1;
        if (!selection.lastPlay.empty()) {
            CCardTable rules(-1, -1, 1, 4, 1, 0, 3);
            rules.SetCurrentLevel(1);
            CombinationList list {};
            rules.FindCombinations(List(selection.lastPlay).data(), &list, CARDTYPE_ALL);
            rules.KeepStrongest(&list);
            table->lastPlay = list.items[0];
        }
        // The bench's application sits at no chair: its cards are those of that chair number.
        const int own = GetGameApp()->GetChairNo();
        const std::vector<int> hand = Hand();
        for (int i = 0; i < static_cast<int>(hand.size()); ++i) {
            CardSprite* card = scene.GetCard(i);
            card->code = hand[i];
            card->owner = own;
            card->state = CARD_IN_HAND;
            card->position = i + 1;
            card->selected = std::find(selection.cards.begin(), selection.cards.end(), hand[i]) != selection.cards.end();
        }
        // One card of the selection goes down and up again: two changes per iteration.
        CardSprite* toggled = scene.GetCard(static_cast<int>(std::find(hand.begin(), hand.end(), selection.cards[0]) - hand.begin()));
        double worst = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            toggled->selected = !toggled->selected;
            scene.UpdatePlayButton();
            toggled->selected = !toggled->selected;
            scene.UpdatePlayButton();
            worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / 2);
        }
        state.counters["worst_ms"] = worst;
        state.counters["worst_frames"] = worst / 5.0;
        scene.SystemShutdown();
    }
    ::ReleaseDC(nullptr, dc->GetSafeHdc());
    while (ResourceManager::Instance()->Release() > 0) { }
}
BENCHMARK(UpdatePlayButtonOnASelectionChange)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace
