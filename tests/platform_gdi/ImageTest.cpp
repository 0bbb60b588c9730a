#include "Canvas.h"

#include "platform/base/Resources.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/Raster.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using vinq::gdi::ColorToPixel;
using vinq::gdi::GdiSysColor;

namespace {

void Put16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(x & 0xFF);
    v.push_back((x >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// A packed DIB of 2 x 2 pixels: 8 bits with a palette, or 24 bits; rows bottom-up.
std::vector<uint8_t> PackedDib(int bitCount)
{
    std::vector<uint8_t> v;
    Put32(v, 40);
    Put32(v, 2);
    Put32(v, 2);
    Put16(v, 1);
    Put16(v, static_cast<uint32_t>(bitCount));
    for (int i = 0; i < 6; ++i)
        Put32(v, 0);
    if (bitCount == 8) {
        v[32] = 2; // two colours used
        Put32(v, 0x00FF0000); // red
        Put32(v, 0x000000FF); // blue
        const uint8_t rows[] = { 0, 1, 0, 0, 1, 0, 0, 0 }; // bottom: red blue; top: blue red
        v.insert(v.end(), rows, rows + sizeof rows);
    } else {
        const uint8_t rows[] = { 0, 0, 255, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0 };
        v.insert(v.end(), rows, rows + sizeof rows);
    }
    return v;
}

std::vector<uint8_t> BmpFile(const std::vector<uint8_t>& dib, uint32_t offBits)
{
    std::vector<uint8_t> v = { 'B', 'M' };
    Put32(v, static_cast<uint32_t>(14 + dib.size()));
    Put32(v, 0);
    Put32(v, offBits);
    v.insert(v.end(), dib.begin(), dib.end());
    return v;
}

std::vector<uint32_t> BitmapPixels(HBITMAP bitmap, int count)
{
    std::vector<uint32_t> p(static_cast<size_t>(count));
    GetBitmapBits(bitmap, count * 4, p.data());
    for (uint32_t& x : p)
        x &= 0xFFFFFF;
    return p;
}

// Writes bytes to a file of the scratch folder and returns its disk path.
std::string ScratchFile(const ScratchFolder& scratch, const char* name, const std::vector<uint8_t>& bytes)
{
    scratch.Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return scratch / name;
}

TEST(LoadImage, BmpFilesOfEightAndTwentyFourBits)
{
    ScratchFolder scratch;
    for (int bits : { 8, 24 }) {
        std::vector<uint8_t> dib = PackedDib(bits);
        std::string path = ScratchFile(scratch, "gdi-load.bmp", BmpFile(dib, bits == 8 ? 14 + 40 + 8 : 14 + 40));
        HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        ASSERT_TRUE(bitmap) << bits;
        BITMAP bm {};
        GetObjectA(bitmap, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, 2);
        EXPECT_EQ(bm.bmBitsPixel, 32);
        EXPECT_EQ(BitmapPixels(bitmap, 4), (std::vector<uint32_t> { 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF })) << bits;
        DeleteObject(bitmap);
    }
    EXPECT_EQ(LoadImageA(nullptr, "no\\such.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    std::vector<uint8_t> truncated = BmpFile(PackedDib(24), 54);
    truncated.resize(truncated.size() - 4);
    std::string bad = ScratchFile(scratch, "gdi-short.bmp", truncated);
    EXPECT_EQ(LoadImageA(nullptr, bad.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST(LoadImage, BitmapResourceHoldsAPackedDib)
{
    std::vector<uint8_t> dib = PackedDib(24);
    PlatformRegisterResource(RT_BITMAP, MAKEINTRESOURCE(229), dib.data(), dib.size());
    HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCE(229));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(BitmapPixels(bitmap, 4), (std::vector<uint32_t> { 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF }));
    DeleteObject(bitmap);
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCE(230)), nullptr);
}

// An .ico file of one 2 x 2 entry at 24 bits: the top-left pixel transparent, the rest red.
std::vector<uint8_t> IcoFile()
{
    std::vector<uint8_t> entry;
    Put32(entry, 40);
    Put32(entry, 2);
    Put32(entry, 4); // colour and mask
    Put16(entry, 1);
    Put16(entry, 24);
    for (int i = 0; i < 6; ++i)
        Put32(entry, 0);
    for (int row = 0; row < 2; ++row) {
        const uint8_t pixels[8] = { 0, 0, 255, 0, 0, 255, 0, 0 };
        entry.insert(entry.end(), pixels, pixels + 8);
    }
    const uint8_t mask[8] = { 0x00, 0, 0, 0, 0x80, 0, 0, 0 }; // bottom row first
    entry.insert(entry.end(), mask, mask + 8);
    std::vector<uint8_t> v;
    Put16(v, 0);
    Put16(v, 1);
    Put16(v, 1);
    v.push_back(2);
    v.push_back(2);
    v.push_back(0);
    v.push_back(0);
    Put16(v, 1);
    Put16(v, 24);
    Put32(v, static_cast<uint32_t>(entry.size()));
    Put32(v, 22);
    v.insert(v.end(), entry.begin(), entry.end());
    return v;
}

TEST(LoadImage, IconFileAtItsOwnSize)
{
    ScratchFolder scratch;
    std::string path = ScratchFile(scratch, "gdi-skin.ico", IcoFile());
    HICON icon = static_cast<HICON>(
        LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_TRUE(icon);
    Canvas c(2, 2);
    c.Fill(0x0000FF);
    DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(c.Pixels(), (std::vector<uint32_t> { 0x0000FF, 0xFF0000, 0xFF0000, 0xFF0000 }));
    DestroyIcon(icon);
    std::vector<uint8_t> broken = IcoFile();
    broken.resize(40);
    std::string bad = ScratchFile(scratch, "gdi-bad.ico", broken);
    EXPECT_EQ(LoadImageA(nullptr, bad.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
}

// An icon of 4 x 4: opaque green with a transparent left column.
HICON GreenIcon()
{
    Canvas color(4, 4);
    color.Fill(0x00FF00);
    const uint8_t maskBits[8] = { 0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0 };
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, maskBits);
    ICONINFO info { TRUE, 0, 0, mask, color.bitmap };
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    return icon;
}

TEST(Icons, DrawLeavesTheMaskedPixelsAndReportsHotspotAtTheCentre)
{
    HICON icon = GreenIcon();
    ASSERT_TRUE(icon);
    Canvas c(4, 4);
    c.Fill(0x333333);
    ASSERT_TRUE(DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(c.At(0, 2), 0x333333u);
    EXPECT_EQ(c.At(1, 2), 0x00FF00u);
    ICONINFO info {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_EQ(info.xHotspot, 2u);
    EXPECT_EQ(info.yHotspot, 2u);
    BITMAP bm {};
    GetObjectA(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 4);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    // Disabled: the shape only, embossed; nothing of the green is left.
    Canvas d(6, 6);
    DrawStateA(d.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0, 0, 0, DST_ICON | DSS_DISABLED);
    for (uint32_t p : d.Pixels())
        EXPECT_NE(p, 0x00FF00u);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
}

TEST(Icons, StandardIconsAreSharedAndThirtyTwoSquare)
{
    HICON error = LoadIconA(nullptr, IDI_ERROR);
    ASSERT_TRUE(error);
    EXPECT_EQ(LoadIconA(nullptr, IDI_ERROR), error);
    for (LPCSTR id : { IDI_INFORMATION, IDI_QUESTION, IDI_WARNING }) {
        HICON icon = LoadIconA(nullptr, id);
        ASSERT_TRUE(icon);
        ICONINFO info {};
        GetIconInfo(icon, &info);
        EXPECT_EQ(info.xHotspot, 16u);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCE(151)), nullptr);
}

TEST(ImageLists, AddMaskedSlicesAndDrawsTransparently)
{
    HIMAGELIST list = ImageList_Create(2, 1, ILC_COLOR24 | ILC_MASK, 4, 1);
    Canvas strip(6, 1);
    // Teal, COLORREF 0x808000, is the pixel 0x008080.
    std::vector<uint32_t> pixels = { 0x008080, 0x0000FF, 0x00FF00, 0x008080, 0xFFFFFF, 0x008080 };
    SetBitmapBits(strip.bitmap, 24, pixels.data());
    EXPECT_EQ(ImageList_AddMasked(list, strip.bitmap, RGB(0x00, 0x80, 0x80)), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    // The key colour turned black in the source bitmap.
    EXPECT_EQ(strip.At(0, 0), 0u);

    Canvas scene(2, 1);
    scene.Fill(0x444444);
    ASSERT_TRUE(ImageList_Draw(list, 1, scene.dc, 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(scene.Pixels(), (std::vector<uint32_t> { 0x00FF00, 0x444444 }));
    ASSERT_TRUE(ImageList_Draw(list, 0, scene.dc, 0, 0, ILD_NORMAL));
    EXPECT_EQ(scene.Pixels(), (std::vector<uint32_t> { 0x00FF00, 0x0000FF }));

    EXPECT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    EXPECT_FALSE(ImageList_Draw(list, 2, scene.dc, 0, 0, ILD_NORMAL));
    EXPECT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_TRUE(ImageList_Destroy(list));
}

TEST(ImageLists, IconsAreScaledToTheListAndComeBackAsIcons)
{
    HIMAGELIST big = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 1);
    HIMAGELIST small = ImageList_Create(2, 2, ILC_COLOR32 | ILC_MASK, 1, 1);
    HICON icon = GreenIcon();
    EXPECT_EQ(ImageList_AddIcon(big, icon), 0);
    EXPECT_EQ(ImageList_AddIcon(small, icon), 0);
    Canvas c(2, 2);
    c.Fill(0x222222);
    ImageList_Draw(small, 0, c.dc, 0, 0, ILD_NORMAL);
    EXPECT_EQ(c.Pixels(), (std::vector<uint32_t> { 0x222222, 0x00FF00, 0x222222, 0x00FF00 }));
    HICON back = ImageList_GetIcon(big, 0, ILD_NORMAL);
    ASSERT_TRUE(back);
    ICONINFO info {};
    GetIconInfo(back, &info);
    EXPECT_EQ(info.xHotspot, 2u);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(ImageList_ReplaceIcon(big, 0, icon), 0);
    EXPECT_EQ(ImageList_GetImageCount(big), 1);
    DestroyIcon(back);
    DestroyIcon(icon);
    ImageList_Destroy(big);
    ImageList_Destroy(small);
}

TEST(Shapes, LinesLeaveOutTheirEndPoint)
{
    Canvas c(5, 3);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(39, 254, 45));
    HGDIOBJ old = SelectObject(c.dc, pen);
    MoveToEx(c.dc, 0, 1, nullptr);
    LineTo(c.dc, 4, 1);
    EXPECT_EQ(c.At(3, 1), 0x27FE2Du);
    EXPECT_EQ(c.At(4, 1), 0u);
    POINT at {};
    GetCurrentPositionEx(c.dc, &at);
    EXPECT_EQ(at.x, 4);
    SelectObject(c.dc, old);
    DeleteObject(pen);

    HPEN dots = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
    old = SelectObject(c.dc, dots);
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 5, 0);
    EXPECT_EQ(c.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(c.At(1, 0), 0u);
    EXPECT_EQ(c.At(2, 0), 0xFFFFFFu);
    SelectObject(c.dc, old);
    DeleteObject(dots);
}

TEST(Shapes, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    Canvas c(4, 4);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldBrush = SelectObject(c.dc, blue);
    HGDIOBJ oldPen = SelectObject(c.dc, GetStockObject(WHITE_PEN));
    Rectangle(c.dc, 0, 0, 4, 4);
    EXPECT_EQ(c.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(c.At(3, 3), 0xFFFFFFu);
    EXPECT_EQ(c.At(1, 2), 0x0000FFu);
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    RECT focus { 0, 0, 4, 4 };
    DrawFocusRect(c.dc, &focus);
    DrawFocusRect(c.dc, &focus);
    EXPECT_EQ(c.At(0, 0), 0xFFFFFFu);
    SelectObject(c.dc, oldBrush);
    SelectObject(c.dc, oldPen);
    DeleteObject(blue);
}

TEST(Shapes, EtchedEdgeUsesShadowThenHighlight)
{
    Canvas c(4, 4);
    RECT r { 0, 0, 4, 4 };
    DrawEdge(c.dc, &r, EDGE_ETCHED, BF_TOP);
    EXPECT_EQ(c.At(1, 0), ColorToPixel(GdiSysColor(16)));
    EXPECT_EQ(c.At(1, 1), ColorToPixel(GdiSysColor(20)));
    EXPECT_EQ(c.At(1, 2), 0u);
}

} // namespace
