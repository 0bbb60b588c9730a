// The engine system's present path at the table's size: a scene of about 150 entities on a
// 1280 x 800 screen, composed (RenderFrame), blitted to its window (BlitToWindow) and put on
// the desktop (its compose), with the whole screen changed, with one entity moved and with
// every card moved; and the frame loop's idle 5 ms tick (an empty queue, the gate closed). Both must
// stay well inside the 30 ms frame interval.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/GameBaseSystem.h"
#include "engine/gfx/Renderer.h"
#include "engine/resources/ResourceManager.h"
#include "platform/base/Clock.h"
#include "platform/display/Desktop.h"
#include "platform/mfc/Mfc.h"
#include "tests/engine_gfx/GfxTestUtil.h"

using namespace vinq::core;
using namespace vinq::gfx;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kCards = 108;
constexpr int kPlates = 40;
constexpr int kCardW = 71;
constexpr int kCardH = 96;

CWinApp theApp("EngineCoreBench");

// The table: a background, 108 cards, 40 plates and panels, one canvas; in a shown main
// window of the screen's size.
struct Table {
    CWnd window;
    GameBaseSystem system;
    std::vector<Entity*> cards;
    CDC* dc { nullptr };

    Table()
    {
        PlatformClock::UseManual();
        window.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        theApp.m_pMainWnd = &window;
        system.InitScreenConfig();
        system.SystemStart();
        dc = window.GetDC();
        system.InitScreen(dc, kWidth, kHeight);
        int felt = RegisterSolidImage("bench-felt", kWidth, kHeight, 0xFF145A28);
        system.SetBackgroundImage(ImageRef { felt, 0, 0, kWidth, kHeight });
        int card = RegisterSolidImage("bench-card", kCardW, kCardH, 0xFFFAFAF0, vinq::res::IMAGE_ALPHA);
        int plate = RegisterSolidImage("bench-plate", 120, 40, 0xC0202060, vinq::res::IMAGE_ALPHA);
        for (int i = 0; i < kCards; ++i) {
            ImageEntity* e = system.CreateImage(3, 120 + (i % 36) * 28, 200 + (i / 36) * 130, ImageRef { card });
            system.ShowEntity(e, 1);
            cards.push_back(e);
        }
        for (int i = 0; i < kPlates; ++i)
            system.ShowEntity(system.CreateImage(4, 70 + (i % 10) * 120, 60 + (i / 10) * 200, ImageRef { plate }), 1);
        CanvasEntity* caption = system.CreateCanvas(4, kWidth / 2, 30, 300, 28, RGB(40, 40, 120));
        caption->DrawText(POINT { 4, 2 }, "牌桌基准场景");
        system.ShowEntity(caption, 1);
        Present();
    }
    ~Table()
    {
        window.ReleaseDC(dc);
        theApp.m_pMainWnd = nullptr;
        window.DestroyWindow();
        system.SystemShutdown();
        PlatformClock::UseReal();
    }
    void Present()
    {
        system.RenderFrame();
        system.BlitToWindow(dc);
        vinq::display::Desktop::Get().Compose();
    }
};

void BM_FullFrame(benchmark::State& state)
{
    Table t;
    for (auto _ : state) {
        t.system.GetRenderer()->InvalidateAll();
        t.Present();
    }
    state.counters["entities"] = static_cast<double>(t.system.GetObjectManager().GetEntityCount());
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

void BM_OneEntityMoved(benchmark::State& state)
{
    Table t;
    int dy = 4;
    for (auto _ : state) {
        t.system.MoveEntity(t.cards[50], t.cards[50]->GetX(), t.cards[50]->GetY() + dy);
        dy = -dy;
        t.Present();
    }
}
BENCHMARK(BM_OneEntityMoved)->Unit(benchmark::kMillisecond);

// A deal's frame: every card moved and committed, then presented. The commits' share shows
// what the render layer's walk per update costs the frame.
void BM_EveryCardMoved(benchmark::State& state)
{
    Table t;
    int dy = 4;
    for (auto _ : state) {
        for (Entity* card : t.cards)
            t.system.MoveEntity(card, card->GetX(), card->GetY() + dy);
        dy = -dy;
        t.Present();
    }
    state.counters["moved"] = kCards;
}
BENCHMARK(BM_EveryCardMoved)->Unit(benchmark::kMillisecond);

// The tick between frames: the queue drained (empty) and the gate asked (closed).
void BM_IdleTick(benchmark::State& state)
{
    Table t;
    t.system.FrameDue();
    for (auto _ : state) {
        t.system.DispatchEvents();
        benchmark::DoNotOptimize(t.system.FrameDue());
    }
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond);

} // namespace
