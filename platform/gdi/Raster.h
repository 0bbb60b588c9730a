// The raster engine under the blits, fills and image drawing: ternary raster operations over
// destination, source and pattern, with the monochrome conversions of Windows. A monochrome
// source turns 0 into the text colour and 1 into the background colour; a colour source
// drawn into a monochrome bitmap turns the source DC's background colour into 1 and all else into 0.
// Called by a drawing call inside its DrawScope, on the thread that uses the DC.
#pragma once

#include "platform/gdi/DeviceContext.h"

#include <memory>

namespace vinq::gdi {

struct Pattern {
    bool none { true };
    uint32_t solid { 0 };
    std::shared_ptr<vinq::display::Surface> tile;
    bool mono { false };
    uint32_t monoZero { 0 };
    uint32_t monoOne { 0 };
    // Surface coordinates of the tile's (0, 0).
    POINT origin { 0, 0 };

    uint32_t At(int x, int y) const;
};

// The pattern of brush as drawn on dc; a brush handle may also be a system colour index + 1.
Pattern MakePattern(const DeviceContext& dc, HBRUSH brush);
// The pattern of the brush selected into dc (which may be deleted already).
Pattern SelectedPattern(const DeviceContext& dc);
Pattern SolidPattern(uint32_t pixel);

struct SourceImage {
    const vinq::display::Surface* surface { nullptr };
    bool mono { false };
    // The source DC's background colour: what becomes 1 in a monochrome destination.
    uint32_t bkPixel { 0x00FFFFFFu };
    // The part of the source that maps onto the destination rectangle (source coordinates).
    RECT rect { 0, 0, 0, 0 };
};

// A rectangle from a corner and signed extents, and whether it runs backwards. A backward
// extent covers the corner pixel itself and stops short of corner + extent, as on Windows
// (a mirrored copy of a w-wide image goes to x + w - 1 with extent -w).
RECT SignedRect(POINT corner, int width, int height, bool* flipX, bool* flipY);

// Draws into dstRect (surface coordinates, may reach outside the clip) of the scope's
// target. The source rectangle is stretched onto dstRect (nearest pixel), mirrored when flip
// is set; source pixels outside the source surface leave the destination as it is.
void RasterBlit(DrawScope& dst, const RECT& dstRect, bool flipX, bool flipY, const SourceImage* src,
    const Pattern* pattern, DWORD rop);

// A copy of a surface stretched to width x height (nearest pixel).
vinq::display::Surface ScaleSurface(const vinq::display::Surface& in, int width, int height);

// rect (surface coordinates) clipped and filled with one pixel value.
void FillPixels(DrawScope& dst, const RECT& rect, uint32_t pixel);

// The system colour table (COLOR_* indices), the classic scheme at start. GetSysColor and
// SetSysColors of the windowing layer read and change it here, so drawing never calls up
// into that layer or takes its lock. Any thread; 0 for an index out of range.
void UpdateSysColor(int index, COLORREF color);
COLORREF GdiSysColor(int index);

} // namespace vinq::gdi
