/*
 * Combines pixels for blits and fills and writes them into the surface of a DrawScope. A brush
 * first becomes a Pattern, from a handle or from the brush selected into the DC, and RasterBlit
 * asks that Pattern for a value at a surface position where the raster operation needs one.
 * Drawing stays inside the DC's clip rectangle and the area is reported through Touch. System
 * colours sit in one table of atomics, read when a Pattern is made.
 */
#include "platform/gdi/Raster.h"

#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

using vinq::display::Surface;

namespace vinq::gdi {

namespace {

// The classic scheme, by COLOR_ index.
constexpr COLORREF kClassicSysColors[] = {
    RGB(212, 208, 200), // COLOR_SCROLLBAR
    RGB(58, 110, 165), // COLOR_BACKGROUND
    RGB(10, 36, 106), // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(212, 208, 200), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0), // COLOR_WINDOWFRAME
    RGB(0, 0, 0), // COLOR_MENUTEXT
    RGB(0, 0, 0), // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(212, 208, 200), // COLOR_ACTIVEBORDER
    RGB(212, 208, 200), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(10, 36, 106), // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0), // COLOR_BTNTEXT
    RGB(212, 208, 200), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64), // COLOR_3DDKSHADOW
    RGB(212, 208, 200), // COLOR_3DLIGHT
    RGB(0, 0, 0), // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(0, 0, 0), // 25: none
    RGB(0, 0, 128), // COLOR_HOTLIGHT
    RGB(166, 202, 240), // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192), // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 0), // 29: none
    RGB(0, 0, 0), // 30: none
};

// Bit i of code is the result for pattern bit (i & 4), source bit (i & 2), destination bit (i & 1).
inline uint32_t Rop3(unsigned code, uint32_t p, uint32_t s, uint32_t d)
{
    // ORs together one term per set bit of code, on all 32 bits of the pixels at once. For 0xCC,
    // bits 2, 3, 6 and 7 are set, exactly those with (i & 2), so the result is s whatever p and d
    // hold.
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (code & (1u << i))
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}

// Compares the results that differ only in the source bit: the shift by 2 lines up i with i + 2,
// and 0x33 keeps i = 0, 1, 4, 5. For 0xF0 that gives (0x3C ^ 0xF0) & 0x33 = 0, so no source is
// needed.
bool UsesSource(unsigned code) { return (((code >> 2) ^ code) & 0x33) != 0; }
// The same test for the pattern bit, pairing i with i + 4: 0xCC gives (0x0C ^ 0xCC) & 0x0F = 0.
bool UsesPattern(unsigned code) { return (((code >> 4) ^ code) & 0x0F) != 0; }

// C++ gives a remainder the sign of the dividend, so -2 % 8 is -2 and becomes 6 here; b must be
// positive.
inline int FloorMod(int a, int b)
{
    int m = a % b;
    return m < 0 ? m + b : m;
}

inline bool IsBlack(uint32_t p) { return (p & 0x00FFFFFFu) == 0; }

constexpr int kSysColorCount = static_cast<int>(sizeof kClassicSysColors / sizeof kClassicSysColors[0]);

// Fills the table on the first call, under the language's guarantee that a static is initialised
// once while other threads wait. Since updates also come through here, the classic colours cannot
// overwrite a colour set earlier.
std::atomic<COLORREF>* SysColorTable()
{
    static std::atomic<COLORREF> table[kSysColorCount];
    static const bool filled = [] {
        for (int i = 0; i < kSysColorCount; ++i)
            table[i] = kClassicSysColors[i];
        return true;
    }();
    (void)filled;
    return table;
}

} // namespace

void UpdateSysColor(int index, COLORREF color)
{
    if (index >= 0 && index < kSysColorCount)
        SysColorTable()[index] = color;
}

COLORREF GdiSysColor(int index)
{
    return index >= 0 && index < kSysColorCount ? SysColorTable()[index].load() : 0;
}

// Expects surface coordinates and wraps them around origin in both directions: with origin.x 3 and
// a tile 8 wide, x = 1 reads column 6. It does not look at none, so callers test that first.
uint32_t Pattern::At(int x, int y) const
{
    if (!tile)
        return solid;
    uint32_t p = tile->pixels[static_cast<size_t>(FloorMod(y - origin.y, tile->height)) * static_cast<size_t>(tile->width)
        + static_cast<size_t>(FloorMod(x - origin.x, tile->width))];
    if (mono)
        return IsBlack(p) ? monoZero : monoOne;
    return p;
}

Pattern SolidPattern(uint32_t pixel)
{
    Pattern p;
    p.none = false;
    p.solid = pixel;
    return p;
}

static Pattern BrushPattern(const DeviceContext& dc, const GdiBrush* brush)
{
    Pattern p;
    // The Pattern returned here still has none set, which makes RasterBlit skip an operation that
    // needs a pattern.
    if (!brush || brush->style == BS_NULL)
        return p;
    // Looked up on each call, so a brush made earlier follows later UpdateSysColor calls.
    if (brush->sysColor >= 0)
        return SolidPattern(dc.Pixel(GdiSysColor(brush->sysColor)));
    if (brush->style != BS_PATTERN || !brush->pattern)
        return SolidPattern(dc.Pixel(brush->color));
    p.none = false;
    p.tile = brush->pattern;
    p.mono = brush->patternMono;
    p.monoZero = dc.Pixel(dc.state.textColor);
    p.monoOne = dc.Pixel(dc.state.bkColor);
    // The brush origin is in device units while ToSurface takes logical ones, so the window and
    // viewport origins are undone first.
    p.origin = dc.ToSurface(dc.state.brushOrg.x + dc.state.windowOrg.x - dc.state.viewportOrg.x,
        dc.state.brushOrg.y + dc.state.windowOrg.y - dc.state.viewportOrg.y);
    return p;
}

Pattern MakePattern(const DeviceContext& dc, HBRUSH handle)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    if (value >= 1 && value <= 31)
        return SolidPattern(dc.Pixel(GdiSysColor(static_cast<int>(value - 1))));
    return BrushPattern(dc, FindGdiObject<GdiBrush>(handle).get());
}

Pattern SelectedPattern(const DeviceContext& dc) { return BrushPattern(dc, dc.state.brush.get()); }

RECT SignedRect(POINT a, int width, int height, bool* flipX, bool* flipY)
{
    *flipX = width < 0;
    *flipY = height < 0;
    RECT r { a.x, a.y, a.x + width, a.y + height };
    // From x = 9 with width -10 this gives left 0 and right 10, an ordered rectangle that includes
    // column 9; the direction survives only in flipX.
    if (width < 0)
        r = RECT { a.x + width + 1, r.top, a.x + 1, r.bottom };
    if (height < 0)
        r = RECT { r.left, a.y + height + 1, r.right, a.y + 1 };
    return r;
}

Surface ScaleSurface(const Surface& in, int width, int height)
{
    Surface out(width, height);
    if (in.width == 0 || in.height == 0)
        return out;
    // Rounds down from the left edge of each cell: 4 columns shrunk to 2 take columns 0 and 2,
    // where RasterBlit samples centres and takes 1 and 3.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.Row(y)[x] = in.Row(y * in.height / height)[x * in.width / width];
    return out;
}

void FillPixels(DrawScope& dst, const RECT& rect, uint32_t pixel)
{
    RECT clip = dst.DC().ClipRect();
    RECT r;
    if (!IntersectRect(&r, &rect, &clip))
        return;
    Surface& s = dst.Target();
    for (int y = r.top; y < r.bottom; ++y)
        std::fill(s.Row(y) + r.left, s.Row(y) + r.right, pixel);
    dst.Touch(r);
}

void RasterBlit(DrawScope& dst, const RECT& dstRect, bool flipX, bool flipY, const SourceImage* src,
    const Pattern* pattern, DWORD rop)
{
    unsigned code = (rop >> 16) & 0xFF;
    bool useSrc = UsesSource(code);
    bool usePat = UsesPattern(code);
    if (useSrc && (!src || !src->surface))
        return;
    if (usePat && (!pattern || pattern->none))
        return;
    RECT clip = dst.DC().ClipRect();
    RECT r;
    if (!IntersectRect(&r, &dstRect, &clip))
        return;
    DeviceContext& dc = dst.DC();
    Surface& target = dst.Target();
    bool dstMono = dst.TargetIsMono();
    uint32_t textPixel = dc.Pixel(dc.state.textColor);
    uint32_t bkPixel = dc.Pixel(dc.state.bkColor);

    // A source that is the destination itself is read from a copy, so overlapping blits
    // (scrolling) see the pixels as they were.
    Surface copy;
    const Surface* source = useSrc ? src->surface : nullptr;
    if (source == &target) {
        copy = target;
        source = &copy;
    }

    // A non-empty intersection means dstRect is not empty, so dw and dh are positive and can be
    // divisors below.
    int dw = dstRect.right - dstRect.left;
    int dh = dstRect.bottom - dstRect.top;
    int sw = useSrc ? src->rect.right - src->rect.left : 0;
    int sh = useSrc ? src->rect.bottom - src->rect.top : 0;
    if (useSrc && (sw <= 0 || sh <= 0))
        return;
    // A plain copy of the same size: whole rows at a time.
    if (code == 0xCC && sw == dw && sh == dh && !flipX && !flipY && src->mono == dstMono) {
        // Source x is target x + dx. The bounds below cut the copy to the columns and rows the
        // source has: with dx = -5 and a source 16 wide, only x from 5 to 20 can be copied.
        int dx = src->rect.left - dstRect.left;
        int dy = src->rect.top - dstRect.top;
        int left = std::max<int>(r.left, -dx);
        int right = std::min<int>(r.right, source->width - dx);
        int top = std::max<int>(r.top, -dy);
        int bottom = std::min<int>(r.bottom, source->height - dy);
        // Whole rows of equally wide surfaces are one block of memory.
        if (left == 0 && dx == 0 && right == target.width && source->width == target.width && top < bottom) {
            std::memmove(target.Row(top), source->Row(top + dy), static_cast<size_t>(bottom - top) * target.width * 4);
            dst.Touch(r);
            return;
        }
        // Without left < right a negative count would turn into a huge size_t.
        for (int y = r.top; y < r.bottom && left < right; ++y) {
            int sy = y + dy;
            if (sy >= 0 && sy < source->height)
                std::memmove(target.Row(y) + left, source->Row(sy) + left + dx, static_cast<size_t>(right - left) * 4);
        }
        dst.Touch(r);
        return;
    }
    std::vector<int> columns;
    if (useSrc) {
        columns.resize(static_cast<size_t>(r.right - r.left));
        for (int x = r.left; x < r.right; ++x) {
            int i = x - dstRect.left;
            // Samples the centre of each target pixel, counted from dstRect rather than the
            // clipped r so that clipping does not shift the image. Stretching 2 columns to 4 gives
            // j = 0, 0, 1, 1; the 64-bit product avoids overflow.
            int j = static_cast<int>(((2LL * i + 1) * sw) / (2LL * dw));
            columns[static_cast<size_t>(x - r.left)] = src->rect.left + (flipX ? sw - 1 - j : j);
        }
    }

    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* out = target.Row(y);
        const uint32_t* in = nullptr;
        if (useSrc) {
            int i = y - dstRect.top;
            int j = static_cast<int>(((2LL * i + 1) * sh) / (2LL * dh));
            int sy = src->rect.top + (flipY ? sh - 1 - j : j);
            if (sy < 0 || sy >= source->height)
                continue;
            in = source->Row(sy);
        }
        for (int x = r.left; x < r.right; ++x) {
            uint32_t s = 0;
            if (useSrc) {
                int sx = columns[static_cast<size_t>(x - r.left)];
                if (sx < 0 || sx >= source->width)
                    continue;
                s = in[sx];
                if (src->mono && !dstMono)
                    s = IsBlack(s) ? textPixel : bkPixel;
                else if (!src->mono && dstMono)
                    s = (s & 0x00FFFFFFu) == src->bkPixel ? 0x00FFFFFFu : 0u;
            }
            uint32_t p = usePat ? pattern->At(x, y) : 0;
            switch (code) {
            case 0xCC:
                out[x] = s;
                break;
            case 0xF0:
                out[x] = p;
                break;
            case 0x88:
                out[x] &= s;
                break;
            case 0xEE:
                out[x] |= s;
                break;
            case 0x66:
                out[x] ^= s;
                break;
            default:
                out[x] = Rop3(code, p, s, out[x]);
            }
        }
    }
    dst.Touch(r);
}

} // namespace vinq::gdi
