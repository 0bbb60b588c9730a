// The GDI objects behind HBITMAP, HBRUSH, HPEN, HFONT, HRGN and HPALETTE. They live in the
// platform's handle table; a DC holds shared pointers to what is selected into it, so a
// deleted object stays usable until it is deselected. Stock objects are never freed.
// Objects may be shared between threads; a bitmap's pixels are drawn only under its DC's
// DrawScope, by the thread that uses that DC.
#pragma once

#include "platform/base/Handles.h"
#include "platform/display/Surface.h"
#include "platform/gdi/GdiTypes.h"

#include <memory>
#include <vector>

namespace vinq::gdi {

class FontFace;

class GdiObject : public vinq::base::HandleObject {
public:
    virtual DWORD Type() const = 0;
    bool stock { false };
};

// A bitmap keeps its pixels in a 32-bit surface. A monochrome bitmap holds only black and
// white there. A DIB section whose layout is not the surface's (bottom-up rows, 24 bits) keeps
// the caller's bits apart and is synchronised around every drawing call.
class GdiBitmap : public GdiObject {
public:
    DWORD Type() const override { return OBJ_BITMAP; }
    int Width() const { return surface.width; }
    int Height() const { return surface.height; }
    bool IsMono() const { return bitsPixel == 1; }
    int WidthBytes() const;
    bool HasMirror() const { return !mirror.empty(); }
    // The DIB bits into the surface, and back.
    void PullMirror();
    void PushMirror();
    // Forces every pixel of r to black or white (after drawing into a monochrome bitmap).
    void QuantizeMono(const RECT& r);
    void* DibBits() { return HasMirror() ? static_cast<void*>(mirror.data()) : static_cast<void*>(surface.pixels.data()); }

    vinq::display::Surface surface;
    int bitsPixel { 32 };
    bool isDib { false };
    bool dibBottomUp { false };
    int dibBitCount { 32 };
    std::vector<uint8_t> mirror;
};

class GdiBrush : public GdiObject {
public:
    DWORD Type() const override { return OBJ_BRUSH; }
    UINT style { BS_SOLID };
    COLORREF color { 0 };
    // A system colour's brush draws in that colour as it is when drawing (-1: none).
    int sysColor { -1 };
    // A pattern brush's own copy of its bitmap.
    std::shared_ptr<vinq::display::Surface> pattern;
    bool patternMono { false };
};

class GdiPen : public GdiObject {
public:
    DWORD Type() const override { return OBJ_PEN; }
    UINT style { PS_SOLID };
    int width { 1 };
    COLORREF color { 0 };
};

class GdiFont : public GdiObject {
public:
    DWORD Type() const override { return OBJ_FONT; }
    LOGFONTA logFont {};
    const FontFace* face { nullptr };
};

// Regions are rectangles: the system only clips to rectangles.
class GdiRegion : public GdiObject {
public:
    DWORD Type() const override { return OBJ_REGION; }
    RECT rect { 0, 0, 0, 0 };
};

class GdiPalette : public GdiObject {
public:
    DWORD Type() const override { return OBJ_PAL; }
    std::vector<PALETTEENTRY> entries;
};

template <typename T>
std::shared_ptr<T> FindGdiObject(const void* handle)
{
    return vinq::base::HandleTable::FindAs<T>(handle);
}

// Adds a new object to the handle table and returns its handle.
template <typename H>
H AddGdiObject(std::shared_ptr<GdiObject> object)
{
    return IdToHandle<H>(vinq::base::HandleTable::Add(std::move(object)));
}

// The 32-bit pixel of a COLORREF (alpha 0). A palette index takes the entry of palette, or
// black without one; PALETTERGB is plain RGB here.
uint32_t ColorToPixel(COLORREF color, const GdiPalette* palette = nullptr);
inline COLORREF PixelToColor(uint32_t pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// Brightness 0..255 of a pixel.
inline int PixelLuma(uint32_t p)
{
    return static_cast<int>(((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
}
// src over dst by alpha 0..255 (colour channels only; the result's alpha is 0).
inline uint32_t BlendPixel(uint32_t dst, uint32_t src, uint32_t alpha)
{
    uint32_t rb = ((src & 0xFF00FFu) * alpha + (dst & 0xFF00FFu) * (255 - alpha)) / 255;
    uint32_t g = ((src & 0xFF00u) * alpha + (dst & 0xFF00u) * (255 - alpha)) / 255;
    return (rb & 0xFF00FFu) | (g & 0xFF00u);
}

// A new bitmap of the given size (zero-filled), not yet in the handle table.
std::shared_ptr<GdiBitmap> MakeBitmap(int width, int height, int bitsPixel);

} // namespace vinq::gdi
