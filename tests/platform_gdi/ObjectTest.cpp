#include "Canvas.h"

#include "platform/display/Surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

using vinq::display::Surface;
using vinq::gdi::CreateSurfaceDC;
using vinq::gdi::GetDCSurface;
using vinq::gdi::SurfaceDCTarget;

namespace {

BITMAPINFO DibInfo(int width, int height, int bitCount)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

TEST(Objects, SelectReturnsThePreviousObjectAndStockObjectsSurviveDelete)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ first = SelectObject(dc, red);
    EXPECT_EQ(first, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, first), red);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), first);
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(GetStockObject(NULL_BRUSH), GetStockObject(HOLLOW_BRUSH));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_FALSE(DeleteObject(red));
    EXPECT_EQ(SelectObject(dc, red), nullptr);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(Objects, DeletedObjectStaysUsableWhileSelected)
{
    Canvas c(2, 1);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(c.dc, blue);
    DeleteObject(blue);
    PatBlt(c.dc, 0, 0, 2, 1, PATCOPY);
    EXPECT_EQ(c.At(1, 0), 0x0000FFu);
    SelectObject(c.dc, old);
}

TEST(Bitmaps, CompatibleBitmapIsZeroedTopDownWithExactStride)
{
    Canvas c(3, 2);
    BITMAP bm {};
    ASSERT_EQ(GetObjectA(GetCurrentObject(c.dc, OBJ_BITMAP), sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmWidthBytes, 12);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(c.Pixels(), std::vector<uint32_t>(6, 0));
    SetPixel(c.dc, 2, 1, RGB(1, 2, 3));
    uint32_t bits[6] {};
    EXPECT_EQ(GetBitmapBits(c.bitmap, sizeof bits, bits), 24);
    EXPECT_EQ(bits[5] & 0xFFFFFF, 0x010203u);
    EXPECT_EQ(GetDeviceCaps(c.dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(c.dc, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(c.dc, RASTERCAPS) & RC_PALETTE, 0);
}

TEST(Bitmaps, MonoBitmapRowsAreWordAligned)
{
    const uint8_t bits[4] = { 0xFF, 0xC0, 0x00, 0x40 }; // 10 wide: row 0 all but the last white
    HBITMAP mono = CreateBitmap(10, 2, 1, 1, bits);
    BITMAP bm {};
    GetObjectA(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidthBytes, 2);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    uint8_t back[4] {};
    EXPECT_EQ(GetBitmapBits(mono, 4, back), 4);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), (std::vector<uint8_t> { 0xFF, 0xC0, 0x00, 0x40 }));
    DeleteObject(mono);
}

TEST(Bitmaps, BottomUpDibSectionKeepsItsBitsInStep)
{
    BITMAPINFO info = DibInfo(3, 2, 24);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(dib && bits);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    SetPixel(dc, 0, 0, RGB(10, 20, 30));
    // The top row is the last one in memory; rows are 12 bytes (9 rounded up).
    const uint8_t* p = static_cast<const uint8_t*>(bits);
    EXPECT_EQ(p[12], 30);
    EXPECT_EQ(p[13], 20);
    EXPECT_EQ(p[14], 10);
    // And what the program writes there, GDI reads.
    static_cast<uint8_t*>(bits)[2] = 200;
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(200, 0, 0));
    DIBSECTION ds {};
    EXPECT_EQ(GetObjectA(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biHeight, 2);
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
}

TEST(Bitmaps, GetDIBitsGivesBottomUpRowsAtThirtyTwoAndSixteenBits)
{
    Canvas c(2, 2);
    std::vector<uint32_t> pixels = { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF };
    SetBitmapBits(c.bitmap, 16, pixels.data());
    BITMAPINFO info = DibInfo(2, 2, 32);
    uint32_t out[4] {};
    EXPECT_EQ(GetDIBits(c.dc, c.bitmap, 0, 2, out, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(out[0] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(out[3] & 0xFFFFFF, 0x00FF00u);
    info = DibInfo(2, 2, 16);
    uint16_t wide[4] {};
    GetDIBits(c.dc, c.bitmap, 0, 2, wide, &info, DIB_RGB_COLORS);
    EXPECT_EQ(wide[0], 0x001F);
    EXPECT_EQ(wide[1], 0x7FFF);
    EXPECT_EQ(wide[2], 0x7C00);
    EXPECT_EQ(wide[3], 0x03E0);
}

TEST(Bitmaps, StretchDibitsDrawsAnUprightPicture)
{
    Canvas c(2, 2);
    BITMAPINFO info = DibInfo(1, 2, 32);
    const uint32_t bits[2] = { 0x000001, 0x000002 }; // bottom row first
    StretchDIBits(c.dc, 0, 0, 2, 2, 0, 0, 1, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(c.Pixels(), (std::vector<uint32_t> { 2, 2, 1, 1 }));
}

TEST(DeviceContext, OriginsShiftDrawingAndSaveRestoreBringsThemBack)
{
    Canvas c(4, 4);
    int saved = SaveDC(c.dc);
    SetWindowOrgEx(c.dc, 1, 1, nullptr);
    SetPixel(c.dc, 1, 1, RGB(255, 255, 255));
    EXPECT_EQ(c.At(0, 0), 0xFFFFFFu);
    SetViewportOrgEx(c.dc, 2, 0, nullptr);
    SetPixel(c.dc, 1, 1, RGB(0, 0, 255));
    EXPECT_EQ(c.At(2, 0), 0x0000FFu);
    IntersectClipRect(c.dc, 1, 1, 2, 2);
    RECT box {};
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 2);
    SetPixel(c.dc, 2, 1, RGB(255, 0, 0));
    EXPECT_EQ(c.At(3, 0), 0u);
    EXPECT_TRUE(RestoreDC(c.dc, saved));
    POINT org {};
    GetWindowOrgEx(c.dc, &org);
    EXPECT_EQ(org.x, 0);
    GetClipBox(c.dc, &box);
    EXPECT_EQ(box.right, 4);
    EXPECT_FALSE(RestoreDC(c.dc, saved));
}

TEST(DeviceContext, SurfaceDcDrawsAtItsOriginInsideItsClip)
{
    Surface screen(8, 8);
    HDC dc = CreateSurfaceDC(&screen, POINT { 2, 2 }, RECT { 2, 2, 6, 6 });
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RECT all { 0, 0, 8, 8 };
    FillRect(dc, &all, white);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(screen.Row(y)[x] & 0xFFFFFF, (x >= 2 && x < 6 && y >= 2 && y < 6) ? 0xFFFFFFu : 0u);
    EXPECT_EQ(GetDCSurface(dc), &screen);
    EXPECT_EQ(SelectObject(dc, CreateCompatibleBitmap(dc, 1, 1)), nullptr);
    DeleteDC(dc);
}

TEST(DeviceContext, SurfaceDcTellsWhatChangedOutsideItsLock)
{
    Surface layer(10, 10);
    std::mutex lock;
    std::vector<RECT> changes;
    SurfaceDCTarget target;
    target.surface = &layer;
    target.origin = POINT { 1, 1 };
    target.clip = RECT { 0, 0, 10, 10 };
    target.lock = &lock;
    target.window = IdToHandle<HWND>(0x1234);
    target.drawn = [&](const RECT& r) {
        EXPECT_TRUE(lock.try_lock());
        lock.unlock();
        changes.push_back(r);
    };
    HDC dc = CreateSurfaceDC(target);
    EXPECT_EQ(WindowFromDC(dc), IdToHandle<HWND>(0x1234));
    RECT r { 0, 0, 2, 3 };
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // A blit within the same surface takes its lock once.
    BitBlt(dc, 4, 4, 2, 3, dc, 0, 0, SRCCOPY);
    ASSERT_EQ(changes.size(), 2u);
    const RECT fill { 1, 1, 3, 4 }, copy { 5, 5, 7, 8 };
    EXPECT_TRUE(EqualRect(&changes[0], &fill));
    EXPECT_TRUE(EqualRect(&changes[1], &copy));
    EXPECT_EQ(layer.Row(7)[6] & 0xFFFFFF, 0xFFFFFFu);
    DeleteDC(dc);
}

TEST(DeviceContext, FillSolidRectSetsTheBackgroundColour)
{
    Canvas c(2, 2);
    RECT r { 0, 0, 1, 1 };
    FillSolidRect(c.dc, &r, RGB(9, 8, 7));
    EXPECT_EQ(GetBkColor(c.dc), RGB(9, 8, 7));
    EXPECT_EQ(c.At(0, 0), 0x090807u);
    EXPECT_EQ(c.At(1, 1), 0u);
}

TEST(Palettes, AreAcceptedAndHarmless)
{
    Canvas c(1, 1);
    struct {
        WORD version;
        WORD count;
        PALETTEENTRY entries[2];
    } lp { 0x300, 2, { { 10, 20, 30, 0 }, { 40, 50, 60, 0 } } };
    HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
    ASSERT_TRUE(pal);
    HPALETTE old = SelectPalette(c.dc, pal, FALSE);
    EXPECT_TRUE(old);
    EXPECT_EQ(RealizePalette(c.dc), 0u);
    SetPixel(c.dc, 0, 0, PALETTEINDEX(1));
    EXPECT_EQ(c.At(0, 0), 0x28323Cu);
    SelectPalette(c.dc, old, FALSE);
    DeleteObject(pal);
}

} // namespace
