// RunApplies under the table's heaviest load, in clock mode 2 on the 5 ms tick: 108 card
// moves, 30 marker fades and 10 frame animations active, and 20 more applies waiting on
// chains behind card moves. Their starts are spread over the six ticks of a 30 ms step, as
// builders called between ticks spread them. Reports the applies stepped per tick, the time
// per tick and the time per stepped apply. Nothing finishes within the fixed run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/core/ApplyKinds.h"
#include "engine/core/EngineClock.h"
#include "engine/core/GameBaseSystem.h"
#include "engine/resources/ImageData.h"
#include "engine/resources/ResourceManager.h"
#include "platform/base/Clock.h"

using namespace vinq::core;

namespace {

constexpr int kMoves = 108;
constexpr int kFades = 30;
constexpr int kAnimations = 10;
constexpr int kFollowers = 20;
constexpr int kTickMs = 5;
// 2.4 s of engine time: the fades (100 steps of 30 ms) are still running at its end.
constexpr int kTicks = 480;

// Four 16 x 16 frames with delays of 100, 200, 100 and 100 ms.
int RegisterLamp()
{
    constexpr int kSide = 16;
    constexpr int kFrames = 4;
    auto* image = new ImageData;
    image->width = kSide;
    image->height = kSide;
    image->frameCount = kFrames;
    image->byteSize = kSide * kSide * kFrames * 4;
    image->pixels = new uint8_t[image->byteSize];
    std::memset(image->pixels, 0xC0, image->byteSize);
    image->delays = new int[kFrames] { 100, 200, 100, 100 };
    image->flags = vinq::res::IMAGE_FRAMES;
    image->transparent = 256;
    return ResourceManager::Instance()->RegisterGenerated(
        "bench-lamp", vinq::res::RESOURCE_LOADED, vinq::res::KIND_IMAGE, vinq::res::KIND_IMAGE, image);
}

struct Load {
    GameBaseSystem system;
    std::vector<Entity*> cards;
    std::vector<Entity*> markers;
    std::vector<ImageEntity*> lamps;

    Load()
    {
        PlatformClock::UseManual();
        EngineClock::SetMode(CLOCK_PERFORMANCE_COUNTER);
        system.InitScreenConfig();
        system.SystemStart();
        int lamp = RegisterLamp();
        for (int i = 0; i < kMoves; ++i)
            cards.push_back(Shown(system.CreateImage(3, 100 + i, 600, ImageRef { lamp, 0, 0, 16, 16 })));
        for (int i = 0; i < kFades; ++i)
            markers.push_back(Shown(system.CreateImage(4, 60 + i * 40, 100, ImageRef { lamp, 0, 0, 16, 16 })));
        for (int i = 0; i < kAnimations; ++i)
            lamps.push_back(Shown(system.CreateImage(4, 60 + i * 40, 300, ImageRef { lamp, 0, 0, 16, 16 })));
        for (int i = 0; i < kMoves + kFades + kAnimations; ++i) {
            // A sixth of them at each tick of the first step.
            if (i % 25 == 0)
                Tick();
            if (i < kMoves) {
                unsigned chain = i < kFollowers ? system.NewChainId() : 0;
                system.ApplyMoveTo(cards[i], chain, 100000, 600, 1, 0, 0, nullptr, 0);
                if (chain)
                    system.ApplyDelay(1000, 0, nullptr, 0, chain);
            } else if (i < kMoves + kFades) {
                system.ApplyFade(markers[i - kMoves], -0.01, 0.0, 0, 0, 0, nullptr, 0, 0);
            } else {
                system.ApplyAnimate(lamps[i - kMoves - kFades], ANIMATE_FOR_TIME, -1, 0, 0, 0, nullptr, 0);
            }
        }
        Tick();
    }
    ~Load()
    {
        system.SystemShutdown();
        while (ResourceManager::Instance()->Release() > 0) { }
        PlatformClock::UseReal();
    }
    template <typename T>
    T* Shown(T* entity)
    {
        system.ShowEntity(entity, 1);
        return entity;
    }
    void Tick()
    {
        system.GetObjectManager().RunApplies();
        PlatformClock::Advance(kTickMs);
    }
    // The steps taken so far, read back from what they changed.
    long long Steps()
    {
        long long steps = 0;
        for (int i = 0; i < kMoves; ++i)
            steps += cards[i]->GetX() - 100 - i;
        for (const Entity* marker : markers)
            steps += static_cast<long long>((1.0 - marker->GetOpacity()) * 100 + 0.5);
        for (const Apply& apply : system.GetObjectManager().GetActiveApplies())
            if (apply.step == AnimateStep)
                steps += apply.parameters.Word(WORD_STEPS_TAKEN);
        return steps;
    }
};

void BM_RunAppliesHeaviestLoad(benchmark::State& state)
{
    Load load;
    long long before = load.Steps();
    for (auto _ : state)
        load.Tick();
    long long stepped = load.Steps() - before;
    const ObjectManager& manager = load.system.GetObjectManager();
    state.counters["active"] = static_cast<double>(manager.GetActiveApplies().size());
    state.counters["steps_per_tick"] = static_cast<double>(stepped) / static_cast<double>(state.iterations());
    state.counters["per_step"]
        = benchmark::Counter(static_cast<double>(stepped), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunAppliesHeaviestLoad)->Unit(benchmark::kMicrosecond)->Iterations(kTicks);

} // namespace
