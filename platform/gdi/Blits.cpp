// BitBlt, StretchBlt, PatBlt and the rectangle fills.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Raster.h"

#include <memory>

using namespace vinq::gdi;

namespace {

// Shared body of BitBlt, StretchBlt and PatBlt. Both scopes are opened without locking, because
// the two surface locks have to be taken together further down. A null srcDc means the operation
// uses only the pattern and the destination.
BOOL Blit(HDC dest, int x, int y, int width, int height, HDC srcDc, int srcX, int srcY, int srcWidth, int srcHeight,
    DWORD rop)
{
    DrawScope dst(dest, false);
    // A valid DC without a surface, such as a memory DC that still holds its stock bitmap, counts
    // as success with nothing drawn; only a bad handle fails.
    if (!dst)
        return FindDC(dest) ? TRUE : FALSE;
    DeviceContext& dc = dst.DC();
    Pattern pattern = SelectedPattern(dc);
    bool flipX = false, flipY = false;
    RECT dstRect = SignedRect(dc.ToSurface(x, y), width, height, &flipX, &flipY);

    std::unique_ptr<DrawScope> srcScope;
    SourceImage image;
    if (srcDc) {
        srcScope = std::make_unique<DrawScope>(srcDc, false);
        if (!*srcScope)
            return FindDC(srcDc) ? TRUE : FALSE;
        bool srcFlipX = false, srcFlipY = false;
        image.surface = &srcScope->Target();
        image.mono = srcScope->TargetIsMono();
        image.bkPixel = srcScope->DC().Pixel(srcScope->DC().state.bkColor);
        image.rect = SignedRect(srcScope->DC().ToSurface(srcX, srcY), srcWidth, srcHeight, &srcFlipX, &srcFlipY);
        // Negative sizes mirror the picture, and two mirrorings cancel: width -50 with srcWidth
        // -50 draws it the right way round.
        flipX = flipX != srcFlipX;
        flipY = flipY != srcFlipY;
    }
    // Both surfaces' locks at once, so two threads blitting between two windows both ways
    // cannot deadlock; one lock when both DCs draw on the same surface.
    std::mutex* a = dst.SurfaceLock();
    std::mutex* b = srcScope ? srcScope->SurfaceLock() : nullptr;
    // Declared after both scopes, so they are released before the scopes' destructors run. That
    // keeps the change listener, which may take the desktop's lock, outside the surface locks.
    std::unique_lock<std::mutex> lockA, lockB;
    if (a && b && a != b) {
        std::lock(*a, *b);
        lockA = std::unique_lock<std::mutex>(*a, std::adopt_lock);
        lockB = std::unique_lock<std::mutex>(*b, std::adopt_lock);
    } else if (a || b) {
        // One side may have no lock at all, as a plain memory DC does.
        lockA = std::unique_lock<std::mutex>(a ? *a : *b);
    }
    RasterBlit(dst, dstRect, flipX, flipY, srcDc ? &image : nullptr, &pattern, rop);
    return TRUE;
}

// Fills with the brush given, not the one selected in the DC. The scope takes the single surface
// lock itself, and unlike Blit a DC without a surface is a failure here.
BOOL PatternFill(HDC hdc, LPCRECT rect, HBRUSH brush, DWORD rop)
{
    DrawScope dst(hdc);
    if (!dst || !rect)
        return FALSE;
    Pattern pattern = MakePattern(dst.DC(), brush);
    RasterBlit(dst, dst.DC().ToSurface(*rect), false, false, nullptr, &pattern, rop);
    return TRUE;
}

} // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop)
{
    return Blit(dest, x, y, width, height, src, srcX, srcY, width, height, rop);
}

// Every stretch mode draws the nearest source pixel; HALFTONE is accepted as such.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
    int srcHeight, DWORD rop)
{
    return Blit(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    // With no source DC the four source numbers are never read.
    return Blit(hdc, x, y, width, height, nullptr, 0, 0, 0, 0, rop);
}

int FillRect(HDC hdc, LPCRECT rect, HBRUSH brush) { return PatternFill(hdc, rect, brush, PATCOPY); }

int FrameRect(HDC hdc, LPCRECT rect, HBRUSH brush)
{
    if (!rect || IsRectEmpty(rect))
        return FALSE;
    const RECT& r = *rect;
    // Each side is one unit thick and lies inside the rectangle, as right and bottom are
    // exclusive: for 0,0,10,5 the bottom side is row 4 and the right side column 9. The corners
    // are painted twice, which PATCOPY allows but an inverting operation would not.
    RECT sides[4] = { { r.left, r.top, r.right, r.top + 1 }, { r.left, r.bottom - 1, r.right, r.bottom },
        { r.left, r.top, r.left + 1, r.bottom }, { r.right - 1, r.top, r.right, r.bottom } };
    for (const RECT& side : sides)
        if (!PatternFill(hdc, &side, brush, PATCOPY))
            return FALSE;
    return TRUE;
}

BOOL InvertRect(HDC hdc, LPCRECT rect)
{
    DrawScope dst(hdc);
    if (!dst || !rect)
        return FALSE;
    // DSTINVERT depends on the destination alone, so neither source nor pattern is passed; a
    // second call restores the pixels.
    RasterBlit(dst, dst.DC().ToSurface(*rect), false, false, nullptr, nullptr, DSTINVERT);
    return TRUE;
}

void FillSolidRect(HDC hdc, LPCRECT rect, COLORREF color)
{
    // The colour stays set as the DC's background afterwards; the opaque text call without
    // characters fills the rectangle with it.
    SetBkColor(hdc, color);
    ExtTextOutA(hdc, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void Draw3dRect(HDC hdc, LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (!rect)
        return;
    const RECT& r = *rect;
    // One scope for all four edges, so the surface is locked once and the change is reported once.
    DrawScope dst(hdc);
    if (!dst)
        return;
    DeviceContext& dc = dst.DC();
    uint32_t light = dc.Pixel(topLeft);
    uint32_t dark = dc.Pixel(bottomRight);
    // The light edges stop one pixel short, leaving the top right and bottom left corners to the
    // dark colour: in 0,0,10,10 these are pixels 9,0 and 0,9.
    FillPixels(dst, dc.ToSurface(RECT { r.left, r.top, r.right - 1, r.top + 1 }), light);
    FillPixels(dst, dc.ToSurface(RECT { r.left, r.top, r.left + 1, r.bottom - 1 }), light);
    FillPixels(dst, dc.ToSurface(RECT { r.right - 1, r.top, r.right, r.bottom }), dark);
    FillPixels(dst, dc.ToSurface(RECT { r.left, r.bottom - 1, r.right, r.bottom }), dark);
}
