#include "engine/gfx/Blitters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/gfx/BlitGeometry.h"
#include "engine/gfx/DrawContent.h"
#include "engine/resources/EngineUtil.h"

using namespace vinq::gfx;
using namespace vinq::res;

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kColour = 0x00FFFFFFu;

// (s x w + d x (255 - w)) >> 8 on blue, green and red; alpha comes out 0.
inline uint32_t Mix(uint32_t s, uint32_t d, uint32_t w)
{
    uint32_t iw = 255 - w;
    uint32_t rb = (((s & 0xFF00FFu) * w + (d & 0xFF00FFu) * iw) >> 8) & 0xFF00FFu;
    uint32_t g = (((s & 0xFF00u) * w + (d & 0xFF00u) * iw) >> 8) & 0xFF00u;
    return rb | g;
}

// The integer part of alpha x 255; values no int can hold count as 0.
int AlphaT(double alpha)
{
    double v = alpha * 255.0;
    if (!(v > -2147483648.0 && v < 2147483647.0))
        return 0;
    return static_cast<int>(v);
}

// A COLORREF-ordered tint (red low) as a pixel (blue low).
uint32_t TintPixel(uint32_t tint) { return ((tint & 0xFFu) << 16) | (tint & 0xFF00u) | ((tint >> 16) & 0xFFu); }

// Pixel rules: each lays one source pixel s (alpha in the top byte) over a destination d.
struct RgbaFull {
    // Every case is computed and one is picked, so that a row's loop needs no branches.
    void operator()(uint32_t& d, uint32_t s) const
    {
        uint32_t a = s >> 24;
        uint32_t da = d >> 24;
        uint32_t blended = Mix(s, d, a) | (std::max(a, da) << 24);
        uint32_t laid = da ? blended : s;
        d = a ? laid : d;
    }
};
struct RgbaFrac {
    uint32_t t;
    void operator()(uint32_t& d, uint32_t s) const
    {
        uint32_t a = s >> 24;
        if (!a)
            return;
        uint32_t w = (a * t) >> 8;
        uint32_t da = d >> 24;
        d = da ? Mix(s, d, w) | (std::max(w, da) << 24) : (s & kColour) | (w << 24);
    }
};
struct TintFull {
    uint32_t tint;
    uint32_t minA;
    void operator()(uint32_t& d, uint32_t s) const
    {
        uint32_t a = s >> 24;
        if (a >= minA)
            d = Mix(s, tint, a) | kOpaque;
    }
};
struct TintFrac {
    uint32_t tint;
    uint32_t minA;
    uint32_t t;
    void operator()(uint32_t& d, uint32_t s) const
    {
        uint32_t a = s >> 24;
        if (a >= minA)
            d = Mix(s, tint, (a * t) >> 8) | kOpaque;
    }
};
struct RgbCopy {
    void operator()(uint32_t& d, uint32_t s) const
    {
        if (s >> 24)
            d = s;
    }
};
struct RgbFrac {
    uint32_t over; // the tint pixel, or unused when blending over the destination
    uint32_t t;
    bool tinted;
    void operator()(uint32_t& d, uint32_t s) const
    {
        if (s >> 24)
            d = Mix(s, tinted ? over : d, t) | kOpaque;
    }
};
struct Invert {
    void operator()(uint32_t& d, uint32_t s) const
    {
        if (s >> 24)
            d = (~d & kColour) | kOpaque;
    }
};
template <class Rule>
struct Masked {
    Rule inner;
    void operator()(uint32_t& d, uint32_t s) const
    {
        if ((d >> 24) == 255)
            inner(d, s);
    }
};

// Sources, addressed from the origin of the (cut or resampled) source rectangle.
struct Fetch32 {
    const uint32_t* base;
    int stride;
    bool operator()(int x, int y, uint32_t& s) const
    {
        s = base[static_cast<size_t>(y) * stride + x];
        return true;
    }
    uint32_t operator()(int x, int y) const { return base[static_cast<size_t>(y) * stride + x]; }
};
struct FetchPal8 {
    const uint8_t* base;
    int stride;
    const uint32_t* colours;
    uint32_t key;
    bool operator()(int x, int y, uint32_t& s) const
    {
        uint8_t index = base[static_cast<size_t>(y) * stride + x];
        if (index == key)
            return false;
        s = colours[index] | kOpaque;
        return true;
    }
    uint32_t operator()(int x, int y) const { return colours[base[static_cast<size_t>(y) * stride + x]] | kOpaque; }
};
struct FetchPalAlpha {
    const uint8_t* base;
    int stride;
    const uint32_t* colours;
    uint32_t key;
    bool operator()(int x, int y, uint32_t& s) const
    {
        const uint8_t* p = base + (static_cast<size_t>(y) * stride + x) * 2;
        if (p[0] == key)
            return false;
        s = colours[p[0]] | (uint32_t(p[1]) << 24);
        return true;
    }
    uint32_t operator()(int x, int y) const
    {
        const uint8_t* p = base + (static_cast<size_t>(y) * stride + x) * 2;
        return colours[p[0]] | (uint32_t(p[1]) << 24);
    }
};

RECT CutToCanvas(const Canvas* dst, const RECT& clip)
{
    RECT area = DrawableArea(*dst);
    return RECT { std::max(clip.left, area.left), std::max(clip.top, area.top), std::min(clip.right, area.right),
        std::min(clip.bottom, area.bottom) };
}

// 32-bit sources: each row walks source and destination side by side. Also built for AVX2,
// picked at load time where the processor has it: the rules' multiplications vectorise. Not
// under ThreadSanitizer, whose runtime is not up yet when the loader runs the picking function.
#if defined(__SANITIZE_THREAD__)
#define VINQ_AVX2_CLONES
#else
#define VINQ_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
template <class Rule>
VINQ_AVX2_CLONES void RunUnrotated(Canvas* dst, int ox, int oy, int w, int h, RECT clip, const Fetch32& fetch, const Rule& rule)
{
    clip = CutToCanvas(dst, clip);
    long long left = std::max<long long>(ox, clip.left), right = std::min<long long>(1LL * ox + w, clip.right);
    long long top = std::max<long long>(oy, clip.top), bottom = std::min<long long>(1LL * oy + h, clip.bottom);
    if (right <= left)
        return;
    size_t count = static_cast<size_t>(right - left);
    for (long long y = top; y < bottom; ++y) {
        uint32_t* __restrict d = dst->pixels + static_cast<size_t>(y) * dst->width + left;
        const uint32_t* __restrict src = fetch.base + static_cast<size_t>(y - oy) * fetch.stride + (left - ox);
        for (size_t x = 0; x < count; ++x)
            rule(d[x], src[x]);
    }
}

template <class Fetch, class Rule>
void RunUnrotated(Canvas* dst, int ox, int oy, int w, int h, RECT clip, const Fetch& fetch, const Rule& rule)
{
    clip = CutToCanvas(dst, clip);
    long long left = std::max<long long>(ox, clip.left), right = std::min<long long>(1LL * ox + w, clip.right);
    long long top = std::max<long long>(oy, clip.top), bottom = std::min<long long>(1LL * oy + h, clip.bottom);
    for (long long y = top; y < bottom; ++y) {
        uint32_t* row = dst->pixels + static_cast<size_t>(y) * dst->width;
        int sy = static_cast<int>(y - oy);
        for (long long x = left; x < right; ++x) {
            uint32_t s;
            if (fetch(static_cast<int>(x - ox), sy, s))
                rule(row[x], s);
        }
    }
}

struct RotationSquare {
    int radius;
    long long iBegin, iEnd, jBegin, jEnd;
};

RotationSquare SquareIn(const Canvas* dst, int ox, int oy, int w, int h, const RECT& clip)
{
    RECT c = CutToCanvas(dst, clip);
    int r = BoundingRadius(w, h);
    return RotationSquare { r, std::max<long long>(0, 1LL * c.top - oy), std::min<long long>(2LL * r, 1LL * c.bottom - oy),
        std::max<long long>(0, 1LL * c.left - ox), std::min<long long>(2LL * r, 1LL * c.right - ox) };
}

// Nearest-neighbour rotation over the 2R x 2R square at (ox, oy); 10 fractional bits.
template <class Fetch, class Rule>
void RunRotated(Canvas* dst, int ox, int oy, int w, int h, double angle, const RECT& clip, const Fetch& fetch,
    const Rule& rule)
{
    RotationSquare q = SquareIn(dst, ox, oy, w, h, clip);
    double rad = DegreesToRadians(angle);
    long long c = static_cast<long long>(std::cos(rad) * 1024), s = static_cast<long long>(std::sin(rad) * 1024);
    int hw = (w + 1) / 2, hh = (h + 1) / 2;
    for (long long i = q.iBegin; i < q.iEnd; ++i) {
        uint32_t* row = dst->pixels + static_cast<size_t>(oy + i) * dst->width + ox;
        long long v = q.radius - i;
        for (long long j = q.jBegin; j < q.jEnd; ++j) {
            long long u = j - q.radius;
            long long sx = ((u * c + v * s) >> 10) + hw;
            long long sy = hh - ((v * c - u * s) >> 10);
            if (sx < 0 || sx >= w || sy < 0 || sy >= h)
                continue;
            uint32_t px;
            if (fetch(static_cast<int>(sx), static_cast<int>(sy), px))
                rule(row[j], px);
        }
    }
}

// Bilinear rotation; 16 fractional bits, two channels at a time.
template <class Sample>
void RunRotatedSmooth(Canvas* dst, int ox, int oy, int w, int h, double angle, const RECT& clip, double alpha,
    const Sample& sample)
{
    RotationSquare q = SquareIn(dst, ox, oy, w, h, clip);
    double rad = DegreesToRadians(angle);
    long long c = static_cast<long long>(std::cos(rad) * 65536), s = static_cast<long long>(std::sin(rad) * 65536);
    long long cx = (1LL * w + 1) << 15, cy = (1LL * h + 1) << 15;
    uint32_t t = static_cast<uint8_t>(AlphaT(alpha));
    for (long long i = q.iBegin; i < q.iEnd; ++i) {
        uint32_t* row = dst->pixels + static_cast<size_t>(oy + i) * dst->width + ox;
        long long v = q.radius - i;
        for (long long j = q.jBegin; j < q.jEnd; ++j) {
            long long u = j - q.radius;
            long long X = u * c + v * s + cx;
            long long Y = cy + u * s - v * c;
            if (X < 0 || Y < 0)
                continue;
            int xi = static_cast<int>(X >> 16), yi = static_cast<int>(Y >> 16);
            if (xi >= w || yi >= h)
                continue;
            uint32_t px;
            if (X < 0x10000 || Y < 0x10000 || xi == w - 1 || yi == h - 1) {
                px = sample(xi, yi);
            } else {
                uint32_t fx = (X >> 8) & 0xFF, fy = (Y >> 8) & 0xFF, g = (fx * fy) >> 8;
                uint32_t w00 = 256 - fx - fy + g, w10 = fx - g, w01 = fy - g, w11 = g;
                uint32_t p00 = sample(xi, yi), p10 = sample(xi + 1, yi), p01 = sample(xi, yi + 1),
                         p11 = sample(xi + 1, yi + 1);
                uint32_t rb = (((p00 & 0xFF00FFu) * w00 + (p10 & 0xFF00FFu) * w10 + (p01 & 0xFF00FFu) * w01
                                   + (p11 & 0xFF00FFu) * w11)
                                  >> 8)
                    & 0xFF00FFu;
                uint32_t ga = ((((p00 >> 8) & 0xFF00FFu) * w00 + ((p10 >> 8) & 0xFF00FFu) * w10
                                   + ((p01 >> 8) & 0xFF00FFu) * w01 + ((p11 >> 8) & 0xFF00FFu) * w11)
                                  >> 8)
                    & 0xFF00FFu;
                px = rb | (ga << 8);
            }
            uint32_t b = (t * (px >> 24)) >> 8;
            uint32_t& d = row[j];
            d = (d >> 24) ? Mix(px, d, b) | (std::max(b, 255 - b) << 24) : (px & kColour) | (b << 24);
        }
    }
}

// The rules of BlitRgba and its relatives, chosen once per blit. `rotated` moves the
// fractional rules to 0 <= alpha < 1, as the rotated members have them.
template <class Run>
void RgbaRules(const Run& run, double alpha, uint32_t tint, uint32_t minA, bool rotated, bool masked)
{
    auto go = [&](auto rule) {
        if (masked)
            run(Masked<decltype(rule)> { rule });
        else
            run(rule);
    };
    bool full = rotated ? (alpha >= 1.0 || alpha < 0.0) : (alpha <= 0.0 || alpha >= 1.0);
    bool tinted = tint != NO_TINT;
    uint32_t tp = TintPixel(tint);
    if (full) {
        if (tinted)
            go(TintFull { tp, minA });
        else if (alpha != 0.0)
            go(RgbaFull {});
        return;
    }
    uint32_t t = static_cast<uint32_t>(AlphaT(alpha));
    if (tinted)
        go(TintFrac { tp, minA, t });
    else
        go(RgbaFrac { t });
}

// The rules of BlitRgb: the alpha byte is only a mask.
template <class Run>
void RgbRules(const Run& run, double alpha, uint32_t tint)
{
    if (alpha >= 1.0)
        run(RgbCopy {});
    else if (alpha > 0.0)
        run(RgbFrac { TintPixel(tint), static_cast<uint32_t>(AlphaT(alpha)), tint != NO_TINT });
}

uint32_t TintThreshold(uint32_t tint) { return tint >> 24; }

std::unique_ptr<uint32_t[]> Resample32(const uint32_t* src, int stride, int srcX, int srcY, int srcW, int srcH,
    int newW, int newH)
{
    if (newW <= 0 || newH <= 0)
        return nullptr;
    // Every pixel is written below: no clearing first.
    std::unique_ptr<uint32_t[]> out(new uint32_t[static_cast<size_t>(newW) * newH]);
    long long stepX = 1LL * srcW * 1024 / newW, stepY = 1LL * srcH * 1024 / newH;
    // The source column of each target column, worked out once for all rows.
    std::vector<int> columns(static_cast<size_t>(newW));
    for (int j = 0; j < newW; ++j)
        columns[j] = static_cast<int>(std::min<long long>((stepX * j) >> 10, srcW - 1));
    for (int i = 0; i < newH; ++i) {
        long long sy = std::min<long long>((stepY * i) >> 10, srcH - 1);
        const uint32_t* row = src + static_cast<size_t>(srcY + sy) * stride + srcX;
        uint32_t* o = out.get() + static_cast<size_t>(i) * newW;
        for (int j = 0; j < newW; ++j)
            o[j] = row[columns[j]];
    }
    return out;
}

void PlainRowCopy(Canvas* dst, int ox, int oy, const uint32_t* src, int stride, int w, int h, const RECT& clip)
{
    RECT c = CutToCanvas(dst, clip);
    long long left = std::max<long long>(ox, c.left), right = std::min<long long>(1LL * ox + w, c.right);
    long long top = std::max<long long>(oy, c.top), bottom = std::min<long long>(1LL * oy + h, c.bottom);
    if (right <= left || bottom <= top)
        return;
    size_t bytes = static_cast<size_t>(right - left) * 4;
    for (long long y = top; y < bottom; ++y)
        std::memcpy(dst->pixels + static_cast<size_t>(y) * dst->width + left,
            src + static_cast<size_t>(y - oy) * stride + (left - ox), bytes);
}

} // namespace

std::unique_ptr<uint8_t[]> ScaleImage8(const uint8_t* src, int stride, int, int srcX, int srcY, int srcW, int srcH,
    int newW, int newH, int flags)
{
    if (newW <= 0 || newH <= 0 || srcW <= 0 || srcH <= 0)
        return nullptr;
    int bpp = (flags & IMAGE_ALPHA) ? 2 : 1;
    std::unique_ptr<uint8_t[]> out(new uint8_t[static_cast<size_t>(newW) * newH * bpp]());
    long long stepX = 1LL * srcW * 1024 / newW, stepY = 1LL * srcH * 1024 / newH;
    for (int i = 0; i < newH; ++i) {
        long long sy = std::min<long long>((stepY * i) >> 10, srcH - 1);
        const uint8_t* row = src + (static_cast<size_t>(srcY + sy) * stride + srcX) * bpp;
        uint8_t* o = out.get() + static_cast<size_t>(i) * newW * bpp;
        for (int j = 0; j < newW; ++j) {
            long long sx = std::min<long long>((stepX * j) >> 10, srcW - 1);
            std::memcpy(o + static_cast<size_t>(j) * bpp, row + sx * bpp, bpp);
        }
    }
    return out;
}

std::unique_ptr<uint32_t[]> ScaleImage32(const uint32_t* src, int stride, int, int srcX, int srcY, int srcW,
    int srcH, int newW, int newH)
{
    if (newW <= 0 || newH <= 0)
        return nullptr;
    if (newW == srcW && newH == srcH) {
        size_t n = static_cast<size_t>(newW) * newH;
        std::unique_ptr<uint32_t[]> out(new uint32_t[n]);
        std::memcpy(out.get(), src, n * 4);
        return out;
    }
    if (srcW <= 0 || srcH <= 0)
        return std::unique_ptr<uint32_t[]>(new uint32_t[static_cast<size_t>(newW) * newH]());
    return Resample32(src, stride, srcX, srcY, srcW, srcH, newW, newH);
}

void BlitRgba(Canvas* dst, int x, int y, const uint32_t* src, int stride, int w, int h, const RECT& clip,
    double alpha, uint32_t tint)
{
    Fetch32 f { src, stride };
    RgbaRules([&](auto rule) { RunUnrotated(dst, x, y, w, h, clip, f, rule); }, alpha, tint,
        TintThreshold(tint) + 1, false, false);
}

void BlitRgbaRotated(Canvas* dst, int x, int y, const uint32_t* src, int stride, int w, int h, double angle,
    const RECT& clip, double alpha, uint32_t tint)
{
    Fetch32 f { src, stride };
    RgbaRules([&](auto rule) { RunRotated(dst, x, y, w, h, angle, clip, f, rule); }, alpha, tint, 1, true, false);
}

void BlitRgb(Canvas* dst, int x, int y, const uint32_t* src, int stride, int w, int h, const RECT& clip,
    double alpha, uint32_t tint)
{
    Fetch32 f { src, stride };
    RgbRules([&](auto rule) { RunUnrotated(dst, x, y, w, h, clip, f, rule); }, alpha, tint);
}

void BlitRgbRotated(Canvas* dst, int x, int y, const uint32_t* src, int stride, int w, int h, double angle,
    const RECT& clip, double alpha, uint32_t tint)
{
    Fetch32 f { src, stride };
    RgbRules([&](auto rule) { RunRotated(dst, x, y, w, h, angle, clip, f, rule); }, alpha, tint);
}

void BlitImage(Canvas* dst, DrawState* state, ImageData image, int srcX, int srcY, int srcW, int srcH,
    double alpha, uint32_t tint)
{
    if (!dst || !dst->pixels || !state || !image.pixels)
        return;
    int imageH = image.height;
    if (image.frameCount > 1)
        imageH = static_cast<uint16_t>(image.height * image.frameCount);
    // A negative origin, an empty source or an element of no size would read outside the image.
    if (srcX < 0 || srcY < 0 || state->width <= 0 || state->height <= 0)
        return;
    int cutW = std::min(srcW, image.width - srcX);
    int cutH = std::min(srcH, imageH - srcY);
    if (cutW <= 0 || cutH <= 0)
        return;
    bool resample = state->width != srcW || state->height != srcH;
    RECT clip = (state->flags & DRAW_CLIP) ? ClipRectOfState(dst, state) : RECT { 0, 0, dst->width, dst->height };
    RECT box = BoundingRect(state);
    int radius = state->radius > 0 ? state->radius : BoundingRadius(state->width, state->height);
    int rx = state->screenX - radius, ry = state->screenY - radius;
    bool invert = (state->flags & DRAW_INVERT) && (image.flags & IMAGE_TRANSPARENT);
    bool smooth = state->flags & DRAW_SMOOTH;
    bool masked = state->flags & DRAW_MASKED;
    bool hasAlpha = image.flags & IMAGE_ALPHA;
    int w = cutW, h = cutH;
    bool elementSized = w == state->width && h == state->height;

    if (image.flags & (IMAGE_GLOBAL_PALETTE | IMAGE_PALETTE)) {
        if (!image.palette) {
            WriteGameLog("%s", "256color pic without rgbquad!");
            return;
        }
        uint32_t colours[IMAGE_PALETTE_SIZE];
        for (int i = 0; i < IMAGE_PALETTE_SIZE; ++i) {
            const uint8_t* p = image.palette + i * 3;
            colours[i] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
        int bpp = hasAlpha ? 2 : 1;
        const uint8_t* base = image.pixels + (static_cast<size_t>(srcY) * image.width + srcX) * bpp;
        int stride = image.width;
        std::unique_ptr<uint8_t[]> temp;
        if (resample) {
            temp = ScaleImage8(image.pixels, image.width, imageH, srcX, srcY, cutW, cutH, state->width,
                state->height, image.flags);
            base = temp.get();
            stride = w = state->width;
            h = state->height;
            elementSized = true;
        }
        if (invert) {
            if (hasAlpha)
                RunRotated(dst, rx, ry, w, h, state->angle, clip, FetchPalAlpha { base, stride, colours, image.transparent }, Invert {});
            else
                RunRotated(dst, rx, ry, w, h, state->angle, clip, FetchPal8 { base, stride, colours, image.transparent }, Invert {});
            return;
        }
        if (hasAlpha) {
            if (!elementSized)
                return;
            FetchPalAlpha f { base, stride, colours, image.transparent };
            if (state->angle != 0.0) {
                if (smooth)
                    RunRotatedSmooth(dst, rx, ry, w, h, state->angle, clip, alpha, f);
                else
                    RgbaRules([&](auto rule) { RunRotated(dst, rx, ry, w, h, state->angle, clip, f, rule); }, alpha,
                        tint, 1, true, false);
            } else {
                RgbaRules([&](auto rule) { RunUnrotated(dst, box.left, box.top, w, h, clip, f, rule); }, alpha, tint,
                    TintThreshold(tint), false, masked);
            }
            return;
        }
        FetchPal8 f { base, stride, colours, image.transparent };
        if (static_cast<int>(state->angle) == 0)
            RgbRules([&](auto rule) { RunUnrotated(dst, box.left, box.top, w, h, clip, f, rule); }, alpha, tint);
        else if (smooth)
            RunRotatedSmooth(dst, rx, ry, w, h, state->angle, clip, alpha, f);
        else
            RgbRules([&](auto rule) { RunRotated(dst, rx, ry, w, h, state->angle, clip, f, rule); }, alpha, tint);
        return;
    }

    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(image.pixels);
    const uint32_t* base = pixels + static_cast<size_t>(srcY) * image.width + srcX;
    int stride = image.width;
    std::unique_ptr<uint32_t[]> temp;
    if (resample) {
        temp = Resample32(pixels, image.width, srcX, srcY, cutW, cutH, state->width, state->height);
        base = temp.get();
        stride = w = state->width;
        h = state->height;
        elementSized = true;
    }
    Fetch32 f { base, stride };
    if (invert) {
        if (alpha != 0.0)
            RunRotated(dst, rx, ry, w, h, state->angle, clip, f, Invert {});
        return;
    }
    if (hasAlpha) {
        if (state->angle != 0.0) {
            if (smooth)
                RunRotatedSmooth(dst, rx, ry, w, h, state->angle, clip, alpha, f);
            else
                RgbaRules([&](auto rule) { RunRotated(dst, rx, ry, w, h, state->angle, clip, f, rule); }, alpha, tint,
                    1, true, false);
        } else if (elementSized) {
            RgbaRules([&](auto rule) { RunUnrotated(dst, box.left, box.top, w, h, clip, f, rule); }, alpha, tint,
                TintThreshold(tint) + 1, false, masked);
        }
        return;
    }
    if (static_cast<int>(state->angle) != 0) {
        if (smooth)
            RunRotatedSmooth(dst, rx, ry, w, h, state->angle, clip, alpha, f);
        else
            RgbRules([&](auto rule) { RunRotated(dst, rx, ry, w, h, state->angle, clip, f, rule); }, alpha, tint);
        return;
    }
    if ((image.flags & IMAGE_TRANSPARENT) || alpha < 1.0) {
        RgbRules([&](auto rule) { RunUnrotated(dst, box.left, box.top, w, h, clip, f, rule); }, alpha, tint);
        return;
    }
    PlainRowCopy(dst, box.left, box.top, base, stride, w, h, clip);
}
