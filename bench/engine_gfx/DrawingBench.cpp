// The figures of the engine's drawing that matter for the player: a typical table frame,
// full and after one card moved, against a plain memcpy of the bytes a full frame writes;
// a line of Chinese text; and each blit loop family per pixel.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/gfx/Blitters.h"
#include "engine/gfx/Renderer.h"
#include "engine/resources/TextRenderer.h"
#include "tests/engine_gfx/TableFrame.h"
// Last: GDI's DrawState function would hide the engine's DrawState record above.
#include "platform/gdi/Gdi.h"
#include "platform/mfc/CDC.h"

using namespace vinq::gfx;
using namespace vinq::res;

namespace {

struct Table {
    HDC dc { CreateCompatibleDC(nullptr) };
    HBITMAP bitmap { CreateCompatibleBitmap(dc, TableFrame::kWidth, TableFrame::kHeight) };
    HGDIOBJ old { SelectObject(dc, bitmap) };
    Renderer renderer { ResourceManager::Instance() };
    TextRenderer text;
    std::unique_ptr<TableFrame> frame;
    unsigned now { 1000 };
    Table(bool fullFrame)
    {
        ResourceManager::Instance()->AddRef();
        renderer.InitScreen(CDC::FromHandle(dc), TableFrame::kWidth, TableFrame::kHeight);
        renderer.SetDrawToTarget(fullFrame);
        text.Init();
        frame = std::make_unique<TableFrame>(&renderer, &text);
        renderer.Compose(now, CDC::FromHandle(dc));
    }
    ~Table()
    {
        frame.reset();
        renderer.FreeBuffers();
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ResourceManager::Instance()->Release();
    }
};

void BM_TableFullRedraw(benchmark::State& state)
{
    Table t(true);
    for (auto _ : state) {
        t.renderer.InvalidateAll();
        benchmark::DoNotOptimize(t.renderer.Compose(t.now += 16, CDC::FromHandle(t.dc)));
    }
    state.SetBytesProcessed(state.iterations() * int64_t(TableFrame::kWidth) * TableFrame::kHeight * 4);
}
BENCHMARK(BM_TableFullRedraw)->Unit(benchmark::kMillisecond);

void BM_TableOneCardMoved(benchmark::State& state)
{
    Table t(false);
    int dy = -20;
    for (auto _ : state) {
        t.frame->MoveCard(5, dy);
        dy = -dy;
        benchmark::DoNotOptimize(t.renderer.Compose(t.now += 16, CDC::FromHandle(t.dc)));
    }
}
BENCHMARK(BM_TableOneCardMoved)->Unit(benchmark::kMillisecond);

// The bound for a full frame: copying the bytes it writes once.
void BM_FullFrameMemcpyBound(benchmark::State& state)
{
    size_t n = size_t(TableFrame::kWidth) * TableFrame::kHeight;
    std::vector<uint32_t> src(n, 0xFF102030), dst(n);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), n * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(n) * 4);
}
BENCHMARK(BM_FullFrameMemcpyBound)->Unit(benchmark::kMillisecond);

void BM_TextLineOfTwentyCharacters(benchmark::State& state)
{
    TextRenderer text;
    text.Init();
    TextStyle style;
    std::strcpy(style.face, "宋体");
    style.size = 16;
    style.colour = RGB(255, 255, 255);
    style.weight = 400;
    std::vector<uint32_t> buffer(400 * 32);
    for (auto _ : state) {
        text.SetStyle(style);
        text.DrawText(buffer.data(), 400, 32, 0, 0, "掼蛋比赛第一局开始请各位玩家准备出牌谢谢");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TextLineOfTwentyCharacters)->Unit(benchmark::kMicrosecond);

enum Family { Copy, Rgb, Rgba, RgbaHalf, Palette, PaletteAlpha, Scaled, Rotated, Smooth };

void BM_BlitFamily(benchmark::State& state)
{
    const int size = 256;
    Family family = static_cast<Family>(state.range(0));
    std::vector<uint32_t> rgba(size * size, 0xC0406080);
    std::vector<uint8_t> idx(size * size * 2, 3), palette(256 * 3, 90);
    ImageData image;
    image.width = image.height = size;
    image.frameCount = 1;
    image.transparent = 256;
    image.pixels = reinterpret_cast<uint8_t*>(rgba.data());
    image.flags = family == Copy ? 0 : family == Rgb ? int(IMAGE_TRANSPARENT) : int(IMAGE_ALPHA);
    if (family == Palette || family == PaletteAlpha) {
        image.pixels = idx.data();
        image.palette = palette.data();
        image.paletteCount = 256;
        image.flags = IMAGE_PALETTE | (family == PaletteAlpha ? int(IMAGE_ALPHA) : 0);
    }
    std::vector<uint32_t> pixels(512 * 512, 0xFF000000);
    Canvas canvas { pixels.data(), 512, 512, 4 };
    struct DrawState s; // "struct": GDI's DrawState function shares the name
    s.screenX = s.screenY = 256;
    s.width = s.height = family == Scaled ? 300 : size;
    s.angle = family == Rotated || family == Smooth ? 30.0 : 0.0;
    s.flags = family == Smooth ? uint32_t(DRAW_SMOOTH) : 0u;
    double alpha = family == RgbaHalf ? 0.5 : 1.0;
    for (auto _ : state) {
        BlitImage(&canvas, &s, image, 0, 0, size, size, alpha, NO_TINT);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(s.width) * s.height);
}
BENCHMARK(BM_BlitFamily)->DenseRange(Copy, Smooth)->ArgName("family");

} // namespace
