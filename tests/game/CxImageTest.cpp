/*
 * Loads small pictures from disk and checks, pixel by pixel, what drawing them leaves on a white
 * bitmap. Each test writes its file into a scratch folder, loads it by path and format, draws it
 * into a rectangle and reads single pixels back. The white ground shows where nothing was drawn. A
 * draw returns 1 when the picture was painted and 0 when there was no valid image.
 */
#include <gtest/gtest.h>

#include "game/CxImage.h"
#include "platform/base/Paths.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/WinUser.h"
#include "tests/support/BmpFile.h"
#include "tests/support/SavePng.h"
#include "tests/support/ScratchFolder.h"

namespace {

// A memory DC over a white bitmap of the given size.
class PaintedBitmap {
public:
    PaintedBitmap(int width, int height)
    {
        m_dc = CreateCompatibleDC(nullptr);
        HDC screen = GetDC(nullptr);
        // Made for the screen's DC, since a new memory DC holds a monochrome bitmap and one made
        // to match it would have no colours.
        m_bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        m_old = SelectObject(m_dc, m_bitmap);
        RECT all { 0, 0, width, height };
        FillSolidRect(m_dc, &all, RGB(255, 255, 255));
    }
    ~PaintedBitmap()
    {
        // The bitmap has to leave the DC before it is deleted, because GDI does not delete one
        // that is still selected.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC DC() const { return m_dc; }
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y) & 0xFFFFFF; }

private:
    HDC m_dc { nullptr };
    HBITMAP m_bitmap { nullptr };
    HGDIOBJ m_old { nullptr };
};

} // namespace

TEST(CxImage, ABitmapDrawsStretchedIntoItsRectangleMagentaIncluded)
{
    ScratchFolder folder;
    // Red, magenta on the top row; green, blue below.
    folder.Write("pic.bmp", Bmp24(2, 2, [](int x, int y) {
        static const COLORREF colours[2][2] = { { RGB(255, 0, 0), RGB(255, 0, 255) }, { RGB(0, 255, 0), RGB(0, 0, 255) } };
        return colours[y][x];
    }));
    CxImage image;
    ASSERT_TRUE(image.Load(PlatformWindowsPath(folder / "pic.bmp").c_str(), CXIMAGE_FORMAT_BMP));
    EXPECT_EQ(image.GetWidth(), 2u);
    EXPECT_EQ(image.GetHeight(), 2u);
    PaintedBitmap target(10, 10);
    // Two by two pixels fill four by four, so each source pixel covers a block of two by two: red
    // takes 2 to 3 both ways and magenta starts at x = 4. The right and bottom edges are
    // exclusive, which keeps 6, 6 white.
    EXPECT_EQ(image.Draw(target.DC(), RECT { 2, 2, 6, 6 }), 1);
    EXPECT_EQ(target.At(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(target.At(3, 3), RGB(255, 0, 0));
    EXPECT_EQ(target.At(5, 2), RGB(255, 0, 255));
    EXPECT_EQ(target.At(2, 5), RGB(0, 255, 0));
    EXPECT_EQ(target.At(5, 5), RGB(0, 0, 255));
    // Nothing outside the rectangle.
    EXPECT_EQ(target.At(1, 1), RGB(255, 255, 255));
    EXPECT_EQ(target.At(6, 6), RGB(255, 255, 255));
}

TEST(CxImage, APngsAlphaBlendsOverTheRectangle)
{
    ScratchFolder folder;
    // Opaque black, then half-transparent red, then fully transparent.
    ASSERT_TRUE(SavePng(folder / "pic.png", { 0xFF000000u, 0x80FF0000u, 0x00000000u }, 3, 1, true));
    CxImage image;
    ASSERT_TRUE(image.Load(PlatformWindowsPath(folder / "pic.png").c_str(), CXIMAGE_FORMAT_PNG));
    PaintedBitmap target(6, 2);
    EXPECT_EQ(image.Draw(target.DC(), RECT { 0, 0, 6, 2 }), 1);
    EXPECT_EQ(target.At(0, 0), RGB(0, 0, 0));
    // Column 3 shows the second source pixel. Its alpha 0x80 is 128 of 255, so white keeps 127
    // parts in green and blue, while red stays at 255.
    EXPECT_EQ(target.At(3, 1), RGB(255, 127, 127));
    EXPECT_EQ(target.At(5, 0), RGB(255, 255, 255));
}

TEST(CxImage, AnImageThatDidNotLoadDrawsNothing)
{
    ScratchFolder folder;
    folder.Write("broken.bmp", "BM not a bitmap");
    struct Case {
        const char* name;
        DWORD type;
    } cases[] = { { "missing.bmp", CXIMAGE_FORMAT_BMP }, { "broken.bmp", CXIMAGE_FORMAT_BMP },
        { "broken.bmp", CXIMAGE_FORMAT_UNKNOWN } };
    for (const Case& c : cases) {
        CxImage image;
        EXPECT_FALSE(image.Load(PlatformWindowsPath(folder / c.name).c_str(), c.type)) << c.name;
        EXPECT_FALSE(image.IsValid());
        PaintedBitmap target(4, 4);
        // Drawing after a failed load is allowed: it returns 0 and leaves the target as it was.
        EXPECT_EQ(image.Draw(target.DC(), RECT { 0, 0, 4, 4 }), 0);
        EXPECT_EQ(target.At(1, 1), RGB(255, 255, 255));
    }
}
