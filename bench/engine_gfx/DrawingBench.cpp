// The figures of the engine's drawing that matter for the player: a typical table frame,
// full (side by side with a plain memcpy of the bytes it writes) and after one card moved;
// a line of Chinese text, side by side with FreeType rendering the same glyphs and with
// blending them ready-rendered; and each blit loop family per pixel.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/Compare.h"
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

using vinq::bench::Compare;
using vinq::bench::Goal;

// Goal: at most 3 times the copy of the bytes the frame writes.
void BM_TableFullRedraw(benchmark::State& state)
{
    Table t(true);
    size_t n = size_t(TableFrame::kWidth) * TableFrame::kHeight;
    std::vector<uint32_t> src(n, 0xFF102030), dst(n);
    Compare(
        state, Goal::Time, 3.0, 10,
        [&] {
            t.renderer.InvalidateAll();
            benchmark::DoNotOptimize(t.renderer.Compose(t.now += 16, CDC::FromHandle(t.dc)));
        },
        [&] {
            std::memcpy(dst.data(), src.data(), n * 4);
            benchmark::ClobberMemory();
        },
        "reference: memcpy of the frame's bytes");
}
BENCHMARK(BM_TableFullRedraw)->Unit(benchmark::kMillisecond);

// Goal: at most 0.3 ms.
void BM_TableOneCardMoved(benchmark::State& state)
{
    Table t(false);
    int dy = -20;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        t.frame->MoveCard(5, dy);
        dy = -dy;
        benchmark::DoNotOptimize(t.renderer.Compose(t.now += 16, CDC::FromHandle(t.dc)));
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    vinq::bench::ReportGoal(state, "frame_ms", ms / static_cast<double>(state.iterations()), Goal::Time, 0.3);
}
BENCHMARK(BM_TableOneCardMoved)->Unit(benchmark::kMillisecond);

const char kLine[] = "掼蛋比赛第一局开始请各位玩家准备出牌谢谢";
const char32_t kLineCodes[] = U"掼蛋比赛第一局开始请各位玩家准备出牌谢谢";
constexpr int kLineSize = 16;
constexpr int kLineChars = 20;
constexpr int kLineW = 400, kLineH = 32;
constexpr COLORREF kLineColour = RGB(255, 255, 255);

// The text renderer's blend of one coverage byte g into a 32-bit pixel.
inline void BlendInk(uint8_t* d, uint32_t g, COLORREF colour)
{
    uint32_t r = GetRValue(colour), gr = GetGValue(colour), b = GetBValue(colour);
    if (d[3]) {
        d[0] = static_cast<uint8_t>((b * g + d[0] * (255 - g)) >> 8);
        d[1] = static_cast<uint8_t>((gr * g + d[1] * (255 - g)) >> 8);
        d[2] = static_cast<uint8_t>((r * g + d[2] * (255 - g)) >> 8);
        d[3] = static_cast<uint8_t>(std::max<uint32_t>(d[3], g));
    } else {
        d[0] = static_cast<uint8_t>(b);
        d[1] = static_cast<uint8_t>(gr);
        d[2] = static_cast<uint8_t>(r);
        d[3] = static_cast<uint8_t>(g);
    }
}

// A coverage bitmap laid over the buffer with its top-left at (x, y), cut to the buffer once.
void BlendBitmap(uint32_t* buffer, int x, int y, const uint8_t* coverage, int w, int h, int pitch)
{
    int i0 = std::max(0, -y), i1 = std::min(h, kLineH - y);
    int j0 = std::max(0, -x), j1 = std::min(w, kLineW - x);
    for (int i = i0; i < i1; ++i) {
        const uint8_t* c = coverage + i * pitch;
        uint8_t* row = reinterpret_cast<uint8_t*>(buffer + (y + i) * kLineW + x);
        for (int j = j0; j < j1; ++j)
            if (uint32_t g = c[j])
                BlendInk(row + j * 4, g, kLineColour);
    }
}

// FreeType straight on the face that the GDI gives "宋体", found the same way, at 16 pixels.
struct DirectFace {
    FT_Library library { nullptr };
    FT_Face face { nullptr };
    // Each glyph rendered once: its coverage, size and place in its 16-pixel cell.
    struct Rendered {
        std::vector<uint8_t> coverage;
        int width { 0 }, rows { 0 }, left { 0 }, top { 0 };
    };
    std::vector<Rendered> line;

    DirectFace()
    {
        FT_Init_FreeType(&library);
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("WenQuanYi Zen Hei Sharp"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        int index = 0;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face);
        }
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        if (!face)
            return;
        FT_Set_Pixel_Sizes(face, 0, kLineSize);
        for (int i = 0; i < kLineChars; ++i) {
            Rendered r;
            if (Render(kLineCodes[i])) {
                const FT_Bitmap& bm = face->glyph->bitmap;
                r.width = static_cast<int>(bm.width);
                r.rows = static_cast<int>(bm.rows);
                r.left = face->glyph->bitmap_left;
                r.top = static_cast<int>(face->size->metrics.ascender >> 6) - face->glyph->bitmap_top;
                for (int y = 0; y < r.rows; ++y)
                    r.coverage.insert(r.coverage.end(), bm.buffer + y * bm.pitch, bm.buffer + y * bm.pitch + r.width);
            }
            line.push_back(std::move(r));
        }
    }
    ~DirectFace()
    {
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    bool Render(char32_t code)
    {
        return face && FT_Load_Char(face, code, FT_LOAD_DEFAULT) == 0
            && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
    }
};

// Our text renderer drawing the line, beside the FreeType face the references use.
struct TextLine {
    DirectFace direct;
    TextRenderer text;
    TextStyle style;
    std::vector<uint32_t> ours = std::vector<uint32_t>(kLineW * kLineH);
    std::vector<uint32_t> theirs = std::vector<uint32_t>(kLineW * kLineH);

    TextLine()
    {
        text.Init();
        std::strcpy(style.face, "宋体");
        style.size = kLineSize;
        style.colour = kLineColour;
        style.weight = 400;
    }
    // False, with the benchmark skipped, when there is no face to compare with.
    bool Ready(benchmark::State& state)
    {
        if (!direct.face)
            state.SkipWithError("the CJK face the GDI uses was not found");
        return direct.face != nullptr;
    }
    void Draw()
    {
        text.SetStyle(style);
        text.DrawText(ours.data(), kLineW, kLineH, 0, 0, kLine);
        benchmark::ClobberMemory();
    }
};

// Goal: at most 2 times blending the ready-rendered glyphs directly.
void BM_TextLineAgainstCachedGlyphs(benchmark::State& state)
{
    TextLine line;
    if (!line.Ready(state))
        return;
    Compare(
        state, Goal::Time, 2.0, 50, [&] { line.Draw(); },
        [&] {
            for (int i = 0; i < kLineChars; ++i) {
                const DirectFace::Rendered& r = line.direct.line[i];
                BlendBitmap(line.theirs.data(), i * kLineSize + r.left, r.top, r.coverage.data(), r.width, r.rows, r.width);
            }
            benchmark::ClobberMemory();
        },
        "reference: blending the glyphs rendered once by FreeType");
}
BENCHMARK(BM_TextLineAgainstCachedGlyphs)->Unit(benchmark::kMicrosecond);

void BM_TextLineAgainstFreeType(benchmark::State& state)
{
    TextLine line;
    if (!line.Ready(state))
        return;
    int ascent = static_cast<int>(line.direct.face->size->metrics.ascender >> 6);
    Compare(
        state, Goal::None, 0.0, 50, [&] { line.Draw(); },
        [&] {
            for (int i = 0; i < kLineChars; ++i) {
                if (!line.direct.Render(kLineCodes[i]))
                    continue;
                FT_GlyphSlot slot = line.direct.face->glyph;
                BlendBitmap(line.theirs.data(), i * kLineSize + slot->bitmap_left, ascent - slot->bitmap_top,
                    slot->bitmap.buffer, static_cast<int>(slot->bitmap.width), static_cast<int>(slot->bitmap.rows),
                    slot->bitmap.pitch);
            }
            benchmark::ClobberMemory();
        },
        "reference: FreeType rendering and blending each glyph");
}
BENCHMARK(BM_TextLineAgainstFreeType)->Unit(benchmark::kMicrosecond);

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
