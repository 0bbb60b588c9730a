// The table scene's figures that matter for the player: the start-up to the first composed
// frame with all six packs (register, load, create the scene, compose; the goal is under a
// second), the composed table of 108 cards at 1280x800, whole and after one card moved, side
// by side with a memcpy of the bytes a frame writes, the frame with four speech bubbles and the
// phrase panel or with a double tribute's two cards in flight, and the resident memory after
// start-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/game/BenchTable.h"
#include "bench/support/Compare.h"
#include "engine/core/ImageEntity.h"
#include "engine/resources/ResourceManager.h"
#include "game/CardApp.h"
#include "game/CardSprite.h"
#include "game/TableScene.h"
#include "game/TableView.h"
#include "platform/base/Paths.h"
#include "platform/mfc/CDC.h"
#include "tests/support/BuiltAssets.h"
#include "tests/support/ScratchFolder.h"

using namespace vinq::bench;
using namespace vinq::bench::game;
using vinq::game::CARD_HEIGHT;
using vinq::game::CARD_WIDTH;

// The folder before the application object.
const ScratchFolder& programFolder = ProgramFolder();

CBenchCardApp theApp;

namespace {

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void StartUpToFirstFrame(benchmark::State& state)
{
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        StartedTable table;
        table.scene.RedrawAll();
        benchmark::DoNotOptimize(table.Compose());
        const double seconds = SecondsOf(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        state.counters["resident_KiB"] = static_cast<double>(ResidentKiB());
    }
    ReportGoal(state, "worst_s", worst, Goal::Time, 1.0, "register, load, create, compose");
}
BENCHMARK(StartUpToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The whole frame composed, beside a memcpy of the bytes it writes.
void CompareFrameWithCopy(benchmark::State& state, StartedTable& table, const char* label)
{
    std::vector<uint32_t> from(static_cast<size_t>(kWidth) * kHeight, 0x204020), to(from.size());
    Compare(
        state, Goal::None, 0, 4,
        [&] {
            table.scene.RedrawAll();
            benchmark::DoNotOptimize(table.Compose());
        },
        [&] {
            memcpy(to.data(), from.data(), to.size() * 4);
            benchmark::ClobberMemory();
        },
        label);
}

void ComposedTable(benchmark::State& state)
{
    StartedTable table;
    CompareFrameWithCopy(state, table, "the whole 1280x800 frame with 108 cards, beside a memcpy of its bytes");
}
BENCHMARK(ComposedTable);

void ComposedTableOneCardMoved(benchmark::State& state)
{
    StartedTable table;
    table.scene.RedrawAll();
    table.Compose();
    CardSprite* card = table.scene.GetCard(0);
    std::vector<uint32_t> from(static_cast<size_t>(CARD_WIDTH) * CARD_HEIGHT * 2, 0x204020), to(from.size());
    int step = 0;
    Compare(
        state, Goal::None, 0, 4,
        [&] {
            card->GetImage()->MoveTo(kWidth / 2 + 27 + (++step & 1) * 4, kHeight / 2 - 8);
            card->GetImage()->Commit();
            benchmark::DoNotOptimize(table.Compose());
        },
        [&] {
            memcpy(to.data(), from.data(), to.size() * 4);
            benchmark::ClobberMemory();
        },
        "one card moved, beside a memcpy of two card rectangles");
}
BENCHMARK(ComposedTableOneCardMoved);

void ComposedTableWithBubblesAndPhrasePanel(benchmark::State& state)
{
    theApp.m_room.nGameId = GAME_VARIANT_WH;
    for (int chair = 0; chair < 4; ++chair) {
        theApp.m_seats[chair].nUserId = 100 + chair;
        theApp.m_seats[chair].nChairNo = chair;
    }
    {
        StartedTable table;
        RECT bubbles[TABLE_BUBBLE_COUNT];
        for (int d = 0; d < TABLE_BUBBLE_COUNT; ++d)
            bubbles[d] = CTableView::BubbleRectFor(d, kWidth, kHeight);
        table.scene.PlaceChatBubbles(bubbles);
        const RECT panel = CTableView::QuickPhraseRectFor(kWidth, kHeight);
        table.scene.PlaceQuickPhrasePanel(panel.left, panel.top, panel.right, panel.bottom);
        for (int chair = 0; chair < 4; ++chair) {
            std::vector<uint8_t> line(36, 0);
            const int32_t userId = 100 + chair, kind = 8;
            memcpy(&line[0], &userId, 4);
            memcpy(&line[8], &kind, 4);
            const std::string text = table.scene.GetQuickPhrases()[chair];
            line.insert(line.end(), text.begin(), text.end());
            table.scene.OnChatMessage(line.data(), static_cast<int>(line.size()));
        }
        table.scene.OnGameEvent(vinq::game::ID_VOICE, nullptr, 0);
        CompareFrameWithCopy(state, table,
            "the whole frame with four speech bubbles and the open phrase panel, beside a memcpy of its bytes");
    }
    theApp.m_room = RoomRecord {};
    for (PlayerRecord& seat : theApp.m_seats)
        seat = PlayerRecord {};
}
BENCHMARK(ComposedTableWithBubblesAndPhrasePanel);

void ComposedTableDuringADoubleTributesFlights(benchmark::State& state)
{
    StartedTable table;
    TableScene& scene = table.scene;
    StartInfo& info = theApp.GetTableData().GetSnapshot()->info;
    info.nCurrentLevel = 1;
    info.tributes[1] = TributeRecord { 1, 0, 53, 0, -1, -1 };
    info.tributes[3] = TributeRecord { 1, 2, 107, 0, -1, -1 };
    for (int i = 0; i < CARD_COUNT; ++i) {
        CardSprite* card = scene.GetCard(i);
        card->owner = i % 4;
        card->view = card->owner;
        card->state = vinq::game::CARD_IN_HAND;
        card->code = i;
        card->position = i / 4;
        card->rowCount = 27;
        card->Update();
    }
    std::vector<uint8_t> announcement(100, 0);
    memcpy(announcement.data(), info.tributes, 96);
    scene.OnTributeAnnounced(announcement.data(), static_cast<int>(announcement.size()));
    // The two cards half way, half faded, as the flights draw them; each frame moves them on.
    unsigned now = 0;
    for (int card : { 53, 107 })
        scene.GetCard(card)->GetImage()->SetOpacity(0.5);
    std::vector<uint32_t> from(static_cast<size_t>(kWidth) * kHeight, 0x204020), to(from.size());
    Compare(
        state, Goal::None, 0, 4,
        [&] {
            scene.GetCard(53)->GetImage()->MoveTo(kWidth / 2 + (now & 64), kHeight / 2);
            scene.GetCard(53)->GetImage()->Commit();
            scene.GetCard(107)->GetImage()->MoveTo(kWidth / 2 - (now & 64), kHeight / 3);
            scene.GetCard(107)->GetImage()->Commit();
            now += 30;
            scene.RedrawAll();
            benchmark::DoNotOptimize(table.Compose());
        },
        [&] {
            memcpy(to.data(), from.data(), to.size() * 4);
            benchmark::ClobberMemory();
        },
        "the whole frame with two fading tribute cards in flight, beside a memcpy of its bytes");
    info = StartInfo {};
}
BENCHMARK(ComposedTableDuringADoubleTributesFlights);

} // namespace
