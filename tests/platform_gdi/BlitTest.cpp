#include "Canvas.h"

#include <gtest/gtest.h>

namespace {

struct RopCase {
    const char* name;
    DWORD rop;
    uint32_t expected;
};

// D = 0xC3A50F, S = 0x55AAF0, P = 0x3C5A96, each result worked out from the operation's name.
const RopCase kRops[] = {
    { "SRCCOPY", SRCCOPY, 0x55AAF0 },
    { "SRCAND", SRCAND, 0x41A000 },
    { "SRCPAINT", SRCPAINT, 0xD7AFFF },
    { "SRCINVERT", SRCINVERT, 0x960FFF },
    { "SRCERASE", SRCERASE, 0x140AF0 },
    { "NOTSRCCOPY", NOTSRCCOPY, 0xAA550F },
    { "MERGECOPY", MERGECOPY, 0x140A90 },
    { "PATCOPY", PATCOPY, 0x3C5A96 },
    { "PATINVERT", PATINVERT, 0xFFFF99 },
    { "DSTINVERT", DSTINVERT, 0x3C5AF0 },
    { "WHITENESS", WHITENESS, 0xFFFFFF },
    { "BLACKNESS", BLACKNESS, 0x000000 },
    { "DSPDxax", 0x00E20746, 0x960F9F },
};

class RasterOp : public ::testing::TestWithParam<RopCase> { };

TEST_P(RasterOp, CombinesDestinationSourceAndPattern)
{
    Canvas dst(3, 2), src(3, 2);
    dst.Fill(0xC3A50F);
    src.Fill(0x55AAF0);
    HBRUSH brush = CreateSolidBrush(RGB(0x3C, 0x5A, 0x96));
    HGDIOBJ old = SelectObject(dst.dc, brush);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 3, 2, src.dc, 0, 0, GetParam().rop));
    for (uint32_t p : dst.Pixels())
        EXPECT_EQ(p, GetParam().expected) << GetParam().name;
    SelectObject(dst.dc, old);
    DeleteObject(brush);
}

INSTANTIATE_TEST_SUITE_P(Codes, RasterOp, ::testing::ValuesIn(kRops),
    [](const ::testing::TestParamInfo<RopCase>& info) { return std::string(info.param.name); });

TEST(MonoConversion, MonoSourceTakesTextAndBackgroundColours)
{
    // Rows of 8 pixels, word-aligned: 1 0 1 0 0 0 0 1.
    const uint8_t bits[2] = { 0xA1, 0x00 };
    HBITMAP mono = CreateBitmap(8, 1, 1, 1, bits);
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, mono);
    Canvas dst(8, 1);
    SetTextColor(dst.dc, RGB(255, 0, 0));
    SetBkColor(dst.dc, RGB(0, 0, 255));
    BitBlt(dst.dc, 0, 0, 8, 1, src, 0, 0, SRCCOPY);
    const uint32_t red = 0xFF0000, blue = 0x0000FF;
    EXPECT_EQ(dst.Pixels(), (std::vector<uint32_t> { blue, red, blue, red, red, red, red, blue }));
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(mono);
}

TEST(MonoConversion, ColourSourceMakesBackgroundColourWhite)
{
    Canvas src(4, 1);
    std::vector<uint32_t> pixels = { 0x808000, 0x123456, 0x808000, 0xFFFFFF };
    SetBitmapBits(src.bitmap, 16, pixels.data());
    SetBkColor(src.dc, RGB(0x80, 0x80, 0x00));
    Canvas mask(4, 1, 1);
    BitBlt(mask.dc, 0, 0, 4, 1, src.dc, 0, 0, SRCCOPY);
    uint8_t bits[2] = { 0, 0 };
    ASSERT_EQ(GetBitmapBits(mask.bitmap, 2, bits), 2);
    EXPECT_EQ(bits[0] & 0xF0, 0xA0);
}

TEST(Blit, MaskedDrawingThroughMonoMask)
{
    // The transparent-blit idiom: a mask from the key colour, then SRCAND and SRCPAINT.
    Canvas image(2, 1), mask(2, 1, 1), scene(2, 1);
    std::vector<uint32_t> pixels = { 0x00FF00, 0x808000 };
    SetBitmapBits(image.bitmap, 8, pixels.data());
    scene.Fill(0x111111);
    SetBkColor(image.dc, RGB(0x80, 0x80, 0x00));
    BitBlt(mask.dc, 0, 0, 2, 1, image.dc, 0, 0, SRCCOPY);
    SetBkColor(image.dc, RGB(0, 0, 0));
    SetTextColor(image.dc, RGB(255, 255, 255));
    BitBlt(image.dc, 0, 0, 2, 1, mask.dc, 0, 0, SRCAND);
    SetBkColor(scene.dc, RGB(255, 255, 255));
    SetTextColor(scene.dc, RGB(0, 0, 0));
    BitBlt(scene.dc, 0, 0, 2, 1, mask.dc, 0, 0, SRCAND);
    BitBlt(scene.dc, 0, 0, 2, 1, image.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(scene.Pixels(), (std::vector<uint32_t> { 0x00FF00, 0x111111 }));
}

TEST(Blit, StretchPicksNearestPixels)
{
    Canvas src(2, 2), dst(4, 4);
    std::vector<uint32_t> pixels = { 1, 2, 3, 4 };
    SetBitmapBits(src.bitmap, 16, pixels.data());
    StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(dst.Pixels(), (std::vector<uint32_t> { 1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4 }));

    // Shrinking samples the centre of each destination pixel's share of the source.
    Canvas small(2, 1);
    StretchBlt(small.dc, 0, 0, 2, 1, dst.dc, 0, 0, 4, 4, SRCCOPY);
    EXPECT_EQ(small.Pixels(), (std::vector<uint32_t> { 3, 4 }));
    // A negative width mirrors, starting at the corner pixel.
    StretchBlt(small.dc, 1, 0, -2, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(small.Pixels(), (std::vector<uint32_t> { 2, 1 }));
}

TEST(Blit, ClipsToTheClipRectangleAndBothSurfaces)
{
    Canvas dst(4, 4), src(2, 2);
    src.Fill(0xFFFFFF);
    IntersectClipRect(dst.dc, 1, 1, 4, 3);
    // Reaches past the source's right and bottom edges and the destination's clip.
    BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, SRCCOPY);
    std::vector<uint32_t> expected(16, 0);
    expected[1 * 4 + 1] = 0xFFFFFF;
    EXPECT_EQ(dst.Pixels(), expected);

    SelectClipRgn(dst.dc, nullptr);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RECT all { -10, -10, 10, 10 };
    FillRect(dst.dc, &all, white);
    EXPECT_EQ(dst.Pixels(), std::vector<uint32_t>(16, 0xFFFFFF));
}

TEST(Blit, OverlappingCopyWithinOneBitmap)
{
    Canvas c(4, 1);
    std::vector<uint32_t> pixels = { 1, 2, 3, 4 };
    SetBitmapBits(c.bitmap, 16, pixels.data());
    BitBlt(c.dc, 1, 0, 3, 1, c.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(c.Pixels(), (std::vector<uint32_t> { 1, 1, 2, 3 }));
}

TEST(Blit, WholeRowsMoveAsOneBlock)
{
    Canvas src(2, 3), dst(2, 3);
    std::vector<uint32_t> pixels = { 1, 2, 3, 4, 5, 6 };
    SetBitmapBits(src.bitmap, 24, pixels.data());
    dst.Fill(9);
    // One row down: the last source row falls off the destination, the first row stays.
    BitBlt(dst.dc, 0, 1, 2, 3, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.Pixels(), (std::vector<uint32_t> { 9, 9, 1, 2, 3, 4 }));
    // The source reaches past its top: those rows are left alone.
    BitBlt(dst.dc, 0, 0, 2, 3, src.dc, 0, -1, SRCCOPY);
    EXPECT_EQ(dst.Pixels(), (std::vector<uint32_t> { 9, 9, 1, 2, 3, 4 }));
    BitBlt(dst.dc, 0, 0, 2, 3, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.Pixels(), pixels);
}

TEST(Blit, PatternBrushFollowsBrushOrigin)
{
    const uint8_t bits[4] = { 0x80, 0, 0x40, 0 }; // 2x2: white at (0,0) and (1,1)
    HBITMAP tile = CreateBitmap(2, 2, 1, 1, bits);
    HBRUSH brush = CreatePatternBrush(tile);
    Canvas c(2, 2);
    SetTextColor(c.dc, RGB(0, 0, 0));
    SetBkColor(c.dc, RGB(255, 255, 255));
    RECT r { 0, 0, 2, 2 };
    FillRect(c.dc, &r, brush);
    EXPECT_EQ(c.Pixels(), (std::vector<uint32_t> { 0xFFFFFF, 0, 0, 0xFFFFFF }));
    SetBrushOrgEx(c.dc, 1, 0, nullptr);
    FillRect(c.dc, &r, brush);
    EXPECT_EQ(c.Pixels(), (std::vector<uint32_t> { 0, 0xFFFFFF, 0xFFFFFF, 0 }));
    DeleteObject(brush);
    DeleteObject(tile);
}

} // namespace
