#include "framework/GameDrawing.h"

#include "tests/framework/Surface32.h"
#include "tests/framework/TestGameApp.h"

#include <gtest/gtest.h>

namespace {

COLORREF Pattern(int x, int y) { return RGB(40 * x, 60 * y, 200); }

} // namespace

TEST(Drawing, TiledNeighboursJoinWithoutASeamAnchoredAtTheOrigin)
{
    Surface32 tile(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            tile.DC()->SetPixel(x, y, Pattern(x, y));
    HBITMAP bitmap = tile.Release();

    Surface32 pieces(40, 20), whole(40, 20);
    TileBitmap(pieces.DC(), CRect(3, 4, 17, 15), bitmap, 0);
    TileBitmap(pieces.DC(), CRect(17, 4, 36, 15), bitmap, 0);
    TileBitmap(whole.DC(), CRect(3, 4, 36, 15), bitmap, 0);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(pieces.At(x, y), whole.At(x, y)) << x << "," << y;
            bool inside = x >= 3 && x < 36 && y >= 4 && y < 15;
            ASSERT_EQ(whole.At(x, y), inside ? Pattern(x % 5, y % 3) : RGB(255, 255, 255)) << x << "," << y;
        }
    }
    Surface32 plain(10, 10);
    TileBitmap(plain.DC(), CRect(2, 2, 6, 6), nullptr, RGB(9, 8, 7));
    EXPECT_EQ(plain.At(2, 2), RGB(9, 8, 7)) << "no bitmap: the colour";
    EXPECT_EQ(plain.At(6, 6), RGB(255, 255, 255));
    DeleteObject(bitmap);
}

TEST(Drawing, AMaskedBitmapLeavesItsTransparentPixels)
{
    const COLORREF key = RGB(255, 0, 255);
    // Source pixels at (1, 1): red, key, green, key / key, blue, white, black.
    const COLORREF source[2][4] = { { RGB(255, 0, 0), key, RGB(0, 255, 0), key },
        { key, RGB(0, 0, 255), RGB(255, 255, 255), RGB(0, 0, 0) } };
    Surface32 src(6, 4, RGB(1, 1, 1));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            src.DC()->SetPixel(1 + x, 1 + y, source[y][x]);
    const COLORREF background = RGB(10, 100, 200);
    Surface32 dest(8, 4, background);
    dest.DC()->SetBkColor(RGB(1, 2, 3));
    dest.DC()->SetTextColor(RGB(4, 5, 6));
    DrawMaskedBitmap(dest.DC(), 2, 1, 4, 2, src.DC(), 1, 1, key);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dest.At(2 + x, 1 + y), source[y][x] == key ? background : source[y][x]) << x << "," << y;
    EXPECT_EQ(dest.At(1, 1), background);
    EXPECT_EQ(dest.At(6, 2), background);
    EXPECT_EQ(dest.DC()->GetBkColor(), RGB(1, 2, 3)) << "the DC's colours are put back";
    EXPECT_EQ(dest.DC()->GetTextColor(), RGB(4, 5, 6));
}

TEST(Drawing, AHorizontalLineAndTextSize)
{
    Surface32 surface(10, 5);
    DrawHLine(surface.DC(), RGB(200, 0, 0), 2, 7, 3);
    EXPECT_EQ(surface.At(1, 3), RGB(255, 255, 255));
    EXPECT_EQ(surface.At(2, 3), RGB(200, 0, 0));
    EXPECT_EQ(surface.At(6, 3), RGB(200, 0, 0));
    EXPECT_EQ(surface.At(4, 2), RGB(255, 255, 255));

    CFont font;
    font.CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ before = GetCurrentObject(*surface.DC(), OBJ_FONT);
    CSize size = GetTextSize(surface.DC(), &font, "牌局");
    EXPECT_GT(size.cx, 20);
    EXPECT_GT(size.cy, 20);
    EXPECT_EQ(GetCurrentObject(*surface.DC(), OBJ_FONT), before);
}

TEST(Drawing, LengthsScaleWithTheScreensPixelsPerInch)
{
    HDC screen = GetDC(nullptr);
    int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(ScaleByDpiX(100), 100 * dpiX / 96);
    EXPECT_EQ(ScaleByDpiY(-24), -24 * dpiY / 96);
}
