// Blits of a whole 1280x800 frame and of card-sized bitmaps, and a line of Chinese text, each
// beside a memcpy of the same bytes for reference.
#include "platform/gdi/Gdi.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// A memory device context with a bitmap selected into it for its whole life; it owns both and
// frees them together.
class Memory {
public:
    Memory(int width, int height)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        m_old = SelectObject(dc, bitmap);
    }
    ~Memory()
    {
        // The original bitmap goes back first, since a bitmap must not be deleted while it is
        // selected into a context.
        SelectObject(dc, m_old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;

private:
    HGDIOBJ m_old;
};

void BM_MemcpyFrame(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    // Four bytes a pixel: 4,096,000 for the 1280x800 frame and 27,264 for a 71x96 card.
    std::vector<uint32_t> a(static_cast<size_t>(w * h)), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        // Makes the compiler assume the target is read, so the copy cannot be dropped as useless.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 4);
}

void BM_BitBltSrcCopy(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Memory src(w, h), dst(w, h);
    for (auto _ : state)
        BitBlt(dst.dc, 0, 0, w, h, src.dc, 0, 0, SRCCOPY);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 4);
}

void BM_StretchBlt(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    // The source has half the size each way, rounded down. A 71x96 target is stretched from 35x48,
    // so its width does not scale by exactly two.
    Memory src(w / 2, h / 2), dst(w, h);
    for (auto _ : state)
        StretchBlt(dst.dc, 0, 0, w, h, src.dc, 0, 0, w / 2, h / 2, SRCCOPY);
    // Counts the bytes written to the target, about four times what is read from the source.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 4);
}

void BM_TextOutChineseLine(benchmark::State& state)
{
    Memory dst(400, 40);
    // A negative height asks for 16-pixel characters rather than a 16-pixel line cell.
    HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, PROOF_QUALITY, VARIABLE_PITCH, "宋体");
    HGDIOBJ old = SelectObject(dst.dc, font);
    SetBkMode(dst.dc, TRANSPARENT);
    // TextOutA takes its length in bytes, not characters: at two bytes each, these 16 characters
    // make 32, without the terminator.
    const char line[] = "掼蛋游戏开始了请各位玩家准备出牌";
    for (auto _ : state)
        TextOutA(dst.dc, 0, 0, line, static_cast<int>(sizeof line - 1));
    // The font must leave the context before it is deleted.
    SelectObject(dst.dc, old);
    DeleteObject(font);
}

// 1280x800 is the desktop; 71x96 a card.
BENCHMARK(BM_MemcpyFrame)->Args({ 1280, 800 })->Args({ 71, 96 });
BENCHMARK(BM_BitBltSrcCopy)->Args({ 1280, 800 })->Args({ 71, 96 });
BENCHMARK(BM_StretchBlt)->Args({ 1280, 800 })->Args({ 71, 96 });
BENCHMARK(BM_TextOutChineseLine);

} // namespace
