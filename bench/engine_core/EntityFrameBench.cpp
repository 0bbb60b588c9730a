// The card table's worst frame for the engine's objects: every card sprite moves with its
// two linked children and is committed, then the renderer composes the dirty rectangles.
// The card count is the argument, so that a walk of the link tree or of the registry that
// grows faster than the cards shows in the complexity figure.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/ObjectManager.h"
#include "engine/gfx/Renderer.h"
#include "engine/resources/ResourceManager.h"

using namespace vinq::core;
using namespace vinq::gfx;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kCardW = 71;
constexpr int kCardH = 96;

int CardImage()
{
    ImageData* image = new ImageData;
    image->width = kCardW;
    image->height = kCardH;
    image->frameCount = 1;
    image->flags = vinq::res::IMAGE_ALPHA;
    image->transparent = 256;
    size_t n = size_t(kCardW) * kCardH;
    image->pixels = new uint8_t[n * 4];
    image->byteSize = static_cast<uint32_t>(n * 4);
    std::vector<uint32_t> px(n, 0xFFFAFAF0);
    std::memcpy(image->pixels, px.data(), n * 4);
    return ResourceManager::Instance()->RegisterGenerated("bench-card", vinq::res::RESOURCE_LOADED,
        vinq::res::KIND_IMAGE, vinq::res::KIND_IMAGE, image);
}

struct Table {
    std::unique_ptr<ObjectManager> manager;
    std::vector<Entity*> cards;
    unsigned now { 1000 };

    explicit Table(int count)
    {
        ResourceManager::Instance()->AddRef();
        manager = std::make_unique<ObjectManager>();
        Renderer* r = manager->GetRenderer();
        r->SetWorldSize(kWidth, kHeight);
        r->SetViewSize(kWidth, kHeight);
        r->SetCamera(kWidth / 2 + 1, kHeight / 2 + 1, 1);
        int image = CardImage();
        for (int i = 0; i < count; ++i) {
            int x = 40 + (i % 36) * 33, y = 90 + (i / 36) * 110;
            Entity* card = MakeImage(image, x, y, kCardW, kCardH, 100 + i);
            Entity* shadow = MakeImage(image, x + 3, y + 3, kCardW, kCardH, 99);
            Entity* mark = MakeImage(image, x, y - 40, 12, 12, 200 + i);
            card->LinkChild(shadow, LINK_MOVE | LINK_COMMIT | LINK_DESTROY);
            card->LinkChild(mark, LINK_MOVE | LINK_COMMIT | LINK_DESTROY);
            cards.push_back(card);
        }
        r->ComposeCanvas(now);
    }
    ~Table()
    {
        manager->ClearAll();
        manager.reset();
        ResourceManager::Instance()->Release();
    }
    Entity* MakeImage(int image, int x, int y, int w, int h, int z)
    {
        auto* e = static_cast<ImageEntity*>(manager->CreateEntity(KIND_IMAGE, "card", x, y, w, h, 0.0, z, 1, 1.0));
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

void Report(benchmark::State& state, int count)
{
    state.counters["committed/frame"] = count * 3;
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetComplexityN(count);
}

void BM_MoveAndCommit(benchmark::State& state)
{
    int count = static_cast<int>(state.range(0));
    Table t(count);
    int dy = 1;
    for (auto _ : state) {
        t.MoveAll(dy);
        dy = -dy;
        // The dirty records the commits left, consumed as a frame would.
        t.manager->GetRenderer()->GetLayer(4).ClearDirtyRecords();
    }
    Report(state, count);
}
BENCHMARK(BM_MoveAndCommit)->Arg(27)->Arg(54)->Arg(108)->Arg(216)->Complexity()->Unit(benchmark::kMicrosecond);

void BM_MoveCommitAndCompose(benchmark::State& state)
{
    int count = static_cast<int>(state.range(0));
    Table t(count);
    int dy = 1;
    for (auto _ : state) {
        t.MoveAll(dy);
        dy = -dy;
        benchmark::DoNotOptimize(t.manager->GetRenderer()->ComposeCanvas(t.now += 16));
    }
    Report(state, count);
}
BENCHMARK(BM_MoveCommitAndCompose)->Arg(27)->Arg(108)->Arg(216)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace
