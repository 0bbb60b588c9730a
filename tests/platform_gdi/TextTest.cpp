#include "Canvas.h"

#include "platform/gdi/FontEngine.h"

#include <gtest/gtest.h>

#include <cstring>

using vinq::gdi::FontEngine;

namespace {

HFONT Song(int height, int weight = FW_NORMAL)
{
    return CreateFontA(-height, 0, 0, 0, weight, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        PROOF_QUALITY, VARIABLE_PITCH, "宋体");
}

class SelectedFont {
public:
    SelectedFont(HDC dc, HFONT font) : m_dc(dc), m_font(font), m_old(SelectObject(dc, font)) { }
    ~SelectedFont()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_font);
    }

private:
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_old;
};

// The bounding box of pixels that are not 0 in a 32-bit canvas.
RECT InkBox(const Canvas& c, int width, int height)
{
    RECT box { width, height, 0, 0 };
    std::vector<uint32_t> p = c.Pixels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (p[static_cast<size_t>(y * width + x)]) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

struct FaceCase {
    const char* windowsName;
    const char* family;
};

const FaceCase kFaces[] = {
    { "宋体", "WenQuanYi Zen Hei Sharp" },
    { "system", "WenQuanYi Zen Hei Sharp" },
    { "System", "WenQuanYi Zen Hei Sharp" },
    { "微软雅黑", "WenQuanYi Zen Hei Sharp" },
    { "楷体_GB2312", "WenQuanYi Zen Hei Sharp" },
    { "Arial", "DejaVu Sans" },
    { "TAHOMA", "DejaVu Sans" },
};

class FaceMapping : public ::testing::TestWithParam<FaceCase> { };

TEST_P(FaceMapping, WindowsNamesReachInstalledFaces)
{
    LOGFONTA lf {};
    lf.lfHeight = -12;
    std::strcpy(lf.lfFaceName, GetParam().windowsName);
    EXPECT_EQ(FontEngine::Instance().Resolve(lf)->Family(), GetParam().family);
}

INSTANTIATE_TEST_SUITE_P(Names, FaceMapping, ::testing::ValuesIn(kFaces));

TEST(Text, CellExtentsOfSongTwelve)
{
    Canvas c(40, 40);
    SelectedFont font(c.dc, Song(12));
    SIZE size {};
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc, "游", 2, &size));
    EXPECT_EQ(size.cx, 12);
    EXPECT_EQ(size.cy, 12);
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc, "a", 1, &size));
    EXPECT_EQ(size.cx, 6);
    EXPECT_EQ(size.cy, 12);
    const WCHAR wide[] = { 0x6E38, 'a', 0 };
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc, wide, 2, &size));
    EXPECT_EQ(size.cx, 18);
    TEXTMETRICA tm {};
    ASSERT_TRUE(GetTextMetricsA(c.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 12);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, 12);
}

// The CJK font has no bold cut of its own: a bold "宋体" is drawn thicker, in the same cells.
TEST(Text, BoldSongPutsMoreInkInTheSameCells)
{
    auto inkOf = [](int weight, SIZE* size) {
        Canvas c(60, 16);
        SelectedFont font(c.dc, Song(12, weight));
        SetBkMode(c.dc, TRANSPARENT);
        SetTextColor(c.dc, RGB(255, 255, 255));
        GetTextExtentPoint32A(c.dc, "详细信息", 8, size);
        TextOutA(c.dc, 0, 0, "详细信息", 8);
        int ink = 0;
        for (uint32_t pixel : c.Pixels())
            ink += pixel != 0;
        return ink;
    };
    SIZE normalSize {}, boldSize {};
    int normal = inkOf(FW_NORMAL, &normalSize);
    int bold = inkOf(FW_BOLD, &boldSize);
    EXPECT_GT(bold, normal + normal / 4);
    EXPECT_EQ(boldSize.cx, normalSize.cx);
    EXPECT_EQ(boldSize.cy, normalSize.cy);
}

TEST(Text, ExtTextOutAdvancesCountAStrayLeadByteAsOneCharacter)
{
    Canvas c(120, 20);
    SelectedFont font(c.dc, Song(12));
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(255, 255, 255));
    // 0x81 before a blank is no two-byte character: four characters, four advances.
    const char text[] = "a\x81 W";
    const INT dx[] = { 20, 20, 20, 20 };
    ASSERT_TRUE(ExtTextOutA(c.dc, 0, 0, 0, nullptr, text, 4, dx));
    std::vector<uint32_t> p = c.Pixels();
    int left = 120;
    int right = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 50; x < 120; ++x)
            if (p[static_cast<size_t>(y * 120 + x)]) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
    EXPECT_GE(left, 60);
    EXPECT_LE(right, 72);
}

TEST(Text, GlyphCoverageStaysInsideItsCell)
{
    for (int size : { 12, 16, 24 }) {
        Canvas c(3 * size, 3 * size);
        SelectedFont font(c.dc, Song(size));
        SetBkMode(c.dc, TRANSPARENT);
        SetTextColor(c.dc, RGB(255, 255, 255));
        ASSERT_TRUE(TextOutA(c.dc, 0, 0, "游", 2));
        RECT ink = InkBox(c, 3 * size, 3 * size);
        EXPECT_FALSE(IsRectEmpty(&ink)) << size;
        EXPECT_GE(ink.left, 0);
        EXPECT_LE(ink.right, size) << size;
        EXPECT_LE(ink.bottom, size) << size;
    }
}

TEST(Text, WhiteOnBlackLeavesCoverageInTheRedByteOfADibSection)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 300;
    info.bmiHeader.biHeight = -300;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(dib && bits);
    HGDIOBJ old = SelectObject(dc, dib);
    {
        SelectedFont font(dc, Song(16));
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkColor(dc, RGB(0, 0, 0));
        TextOutA(dc, 0, 0, "中", 2);
    }
    GdiFlush();
    const uint8_t* p = static_cast<const uint8_t*>(bits);
    int covered = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) {
            const uint8_t* px = p + (y * 300 + x) * 4;
            if (px[2]) {
                ++covered;
                EXPECT_TRUE(x < 16 && y < 16);
            }
        }
    EXPECT_GT(covered, 10);
    // The CPU clears the surface and GDI draws again into the same bytes.
    std::memset(bits, 0, 300 * 300 * 4);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
}

TEST(Text, SharpFaceUsesItsBitmapStrikeAtTwelvePixels)
{
    Canvas c(24, 24);
    SelectedFont font(c.dc, Song(12));
    SetTextColor(c.dc, RGB(255, 255, 255));
    SetBkMode(c.dc, TRANSPARENT);
    TextOutA(c.dc, 0, 0, "游戏", 4);
    for (uint32_t p : c.Pixels())
        EXPECT_TRUE(p == 0 || p == 0xFFFFFF);
}

TEST(Text, OpaqueBackgroundFillsTheTextCell)
{
    Canvas c(30, 20);
    SelectedFont font(c.dc, Song(12));
    SetBkColor(c.dc, RGB(0, 0, 255));
    SetTextColor(c.dc, RGB(255, 255, 255));
    TextOutA(c.dc, 2, 3, "ab", 2);
    EXPECT_TRUE(c.At(2, 3) == 0x0000FF || c.At(2, 3) == 0xFFFFFF);
    EXPECT_EQ(c.At(1, 3), 0u);
    EXPECT_EQ(c.At(13, 14), 0x0000FFu);
    EXPECT_EQ(c.At(14, 3), 0u);
    EXPECT_EQ(c.At(2, 15), 0u);
}

TEST(DrawText, CalcRectWrapsGbkAtCharacterBoundaries)
{
    Canvas c(100, 100);
    SelectedFont font(c.dc, Song(12));
    // Ten Chinese characters in 50 pixels: four to a line.
    RECT r { 0, 0, 50, 0 };
    int height = DrawTextA(c.dc, "一二三四五六七八九十", -1, &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(height, 36);
    EXPECT_EQ(r.bottom, 36);
    EXPECT_EQ(r.right, 50);
    // Latin words break at spaces; a single line is measured to its end.
    r = RECT { 0, 0, 40, 0 };
    EXPECT_EQ(DrawTextA(c.dc, "ab cd ef", -1, &r, DT_CALCRECT | DT_WORDBREAK), 24);
    r = RECT { 0, 0, 0, 0 };
    DrawTextA(c.dc, "游戏abc", -1, &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, 24 + 18);
    EXPECT_EQ(r.bottom, 12);
}

TEST(DrawText, AlignsAndClipsToTheRectangle)
{
    Canvas c(60, 40);
    SelectedFont font(c.dc, Song(12));
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(255, 255, 255));
    RECT r { 0, 0, 60, 40 };
    DrawTextA(c.dc, "中", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RECT ink = InkBox(c, 60, 40);
    EXPECT_GE(ink.left, 24);
    EXPECT_LE(ink.right, 36);
    EXPECT_GE(ink.top, 14);
    EXPECT_LE(ink.bottom, 26);

    Canvas d(60, 40);
    SelectedFont font2(d.dc, Song(12));
    SetTextColor(d.dc, RGB(255, 255, 255));
    SetBkMode(d.dc, TRANSPARENT);
    RECT narrow { 0, 0, 6, 12 };
    DrawTextA(d.dc, "中中", -1, &narrow, DT_SINGLELINE);
    RECT clipped = InkBox(d, 60, 40);
    EXPECT_LE(clipped.right, 6);
}

TEST(DrawText, EndEllipsisAndPrefixes)
{
    Canvas c(200, 20);
    SelectedFont font(c.dc, Song(12));
    RECT r { 0, 0, 40, 12 };
    DrawTextA(c.dc, "abcdefghijkl", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(r.right, 40);
    r = RECT { 0, 0, 0, 0 };
    DrawTextA(c.dc, "&File && more", -1, &r, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(r.right, 6 * 11);
    r = RECT { 0, 0, 0, 0 };
    DrawTextA(c.dc, "&File", -1, &r, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(r.right, 6 * 5);
}

TEST(Font, LogFontComesBackFromGetObject)
{
    HFONT font = Song(14, FW_BOLD);
    LOGFONTA lf {};
    ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -14);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(lf.lfFaceName, "宋体");
    LOGFONTW lw {};
    GetObjectW(font, sizeof lw, &lw);
    EXPECT_EQ(lw.lfFaceName[0], 0x5B8B);
    EXPECT_EQ(lw.lfFaceName[1], 0x4F53);
    DeleteObject(font);

    // A positive height is the cell height.
    Canvas c(10, 10);
    SelectedFont cell(c.dc, CreateFontA(16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "宋体"));
    TEXTMETRICA tm {};
    GetTextMetricsA(c.dc, &tm);
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_GE(tm.tmInternalLeading, 0);
}

TEST(Font, StockGuiFontIsSongTwelve)
{
    Canvas c(10, 10);
    SelectObject(c.dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size {};
    GetTextExtentPoint32A(c.dc, "马上升到", 8, &size);
    EXPECT_EQ(size.cx, 48);
    EXPECT_EQ(size.cy, 12);
}

} // namespace
