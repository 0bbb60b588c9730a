// The card table's worst frame for the engine's objects: every card sprite moves with its
// two linked children and is committed, then the renderer composes the dirty rectangles.
// The card count is the argument, so that a walk of the link tree or of the registry that
// grows faster than the cards shows in the complexity figure.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/ObjectManager.h"
#include "engine/gfx/Renderer.h"
#include "engine/resources/ResourceManager.h"
#include "tests/engine_core/ScreenView.h"
#include "tests/engine_gfx/GfxTestUtil.h"

using namespace vinq::core;
using namespace vinq::gfx;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kCardW = 71;
constexpr int kCardH = 96;

struct Table {
    std::unique_ptr<ObjectManager> manager;
    std::vector<Entity*> cards;
    unsigned now { 1000 };

    explicit Table(int count)
    {
        ResourceManager::Instance()->AddRef();
        manager = std::make_unique<ObjectManager>();
        SetUpScreenView(manager->GetRenderer(), kWidth, kHeight);
        int image = RegisterSolidImage("bench-card", kCardW, kCardH, 0xFFFAFAF0, vinq::res::IMAGE_ALPHA);
        for (int i = 0; i < count; ++i) {
            int x = 40 + (i % 36) * 33, y = 90 + (i / 36) * 110;
            Entity* card = MakeImage(image, x, y, kCardW, kCardH, 100 + i);
            Entity* shadow = MakeImage(image, x + 3, y + 3, kCardW, kCardH, 99);
            Entity* mark = MakeImage(image, x, y - 40, 12, 12, 200 + i);
            card->LinkChild(shadow, LINK_MOVE | LINK_COMMIT | LINK_DESTROY);
            card->LinkChild(mark, LINK_MOVE | LINK_COMMIT | LINK_DESTROY);
            cards.push_back(card);
        }
        manager->GetRenderer()->ComposeCanvas(now);
    }
    ~Table()
    {
        manager->ClearAll();
        manager.reset();
        ResourceManager::Instance()->Release();
    }
    Entity* MakeImage(int image, int x, int y, int w, int h, int z)
    {
        auto* e = static_cast<ImageEntity*>(manager->CreateEntity(CONTENT_IMAGE, "card", x, y, w, h, 0.0, z, 1, 1.0));
        e->SetImageContent(image, 0, 0, kCardW, kCardH, NO_TINT);
        e->Register(manager->GetRenderer(), 4);
        return e;
    }
    // Every card one step up or down, with its children, committed.
    void MoveAll(int dy)
    {
        for (Entity* card : cards) {
            card->MoveBy(0, dy);
            card->Commit();
        }
    }
};

// Arguments: the card count, and 1 to compose each frame (else the dirty records the commits
// left are only consumed).
void BM_CardFrame(benchmark::State& state)
{
    int count = static_cast<int>(state.range(0));
    bool compose = state.range(1) != 0;
    Table t(count);
    int dy = 1;
    for (auto _ : state) {
        t.MoveAll(dy);
        dy = -dy;
        if (compose)
            benchmark::DoNotOptimize(t.manager->GetRenderer()->ComposeCanvas(t.now += 16));
        else
            t.manager->GetRenderer()->GetLayer(4).ClearDirtyRecords();
    }
    state.counters["committed/frame"] = count * 3;
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetComplexityN(count);
}
BENCHMARK(BM_CardFrame)->ArgsProduct({ { 27, 54, 108, 216 }, { 0 } })->Complexity()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardFrame)->ArgsProduct({ { 27, 108, 216 }, { 1 } })->Complexity()->Unit(benchmark::kMillisecond);

} // namespace
