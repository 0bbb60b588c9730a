/*
 * Exercises the GDI wrapper classes on live handles: temporary and attached DCs, selection,
 * drawing, ownership and image lists, plus the arithmetic of points and rectangles. The drawing
 * tests paint into a MemorySurface and read the pixels back, so they need no window. Handles made
 * by raw API calls are released by the test itself, after the wrappers have let go of them. The
 * geometry test touches no handle and runs without the MfcTest fixture.
 */
#include "MfcTestSupport.h"

#include <vector>

namespace {

// A memory DC with a 16 x 16 bitmap selected, owned by the test.
struct MemorySurface {
    CDC dc;
    CBitmap bitmap;
    CBitmap* previous { nullptr };
    MemorySurface()
    {
        CClientDC screen(nullptr);
        dc.CreateCompatibleDC(&screen);
        // Made to match the screen DC: a fresh memory DC holds a monochrome bitmap, and one
        // compatible with it would lose the colours.
        bitmap.CreateCompatibleBitmap(&screen, 16, 16);
        previous = dc.SelectObject(&bitmap);
    }
    // Members are destroyed in reverse order, the bitmap before the DC, so the bitmap must be
    // deselected first; GDI does not delete one that is still selected.
    ~MemorySurface() { dc.SelectObject(previous); }
};

TEST_F(MfcTest, TemporaryDCsAreFoundAgainUntilIdleAndNeverDeleteTheirHandle)
{
    HDC handle = CreateCompatibleDC(nullptr);
    CDC* first = CDC::FromHandle(handle);
    EXPECT_EQ(CDC::FromHandle(handle), first);
    EXPECT_EQ(first->GetSafeHdc(), handle);
    // The idle count matters: at 0 the temporary wrapper survives, at 1 it is released. The next
    // wrapper is not compared with the first pointer, since a new object may get the old address.
    theApp.OnIdle(0);
    EXPECT_EQ(CDC::FromHandle(handle), first);
    theApp.OnIdle(1);
    CDC* second = CDC::FromHandle(handle);
    EXPECT_EQ(second->GetSafeHdc(), handle);
    // Still a live DC after its temporary went: it can draw.
    EXPECT_NE(GetDeviceCaps(handle, BITSPIXEL), 0);
    EXPECT_EQ(CDC::FromHandle(nullptr), nullptr);
    // Drops the wrapper before the handle dies, so that none is left for a deleted DC.
    vinq::mfc::DeleteTempObjects();
    EXPECT_TRUE(DeleteDC(handle));

    CDC attached;
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(attached.Attach(other));
    // A DC that holds a handle refuses another Attach, even of the same handle. Detach then hands
    // ownership back, which leaves the one DeleteDC to the test.
    EXPECT_FALSE(attached.Attach(other));
    EXPECT_EQ(attached.Detach(), other);
    EXPECT_TRUE(DeleteDC(other));
}

TEST_F(MfcTest, SelectionsHandBackThePreviousObjectOfTheirKind)
{
    MemorySurface surface;
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = surface.dc.SelectObject(&red);
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->IsKindOf(RUNTIME_CLASS(CPen)));
    // Also takes the red pen out of the DC, which must happen before its destructor deletes it.
    CPen* back = surface.dc.SelectObject(old);
    EXPECT_EQ(back->m_hObject, red.m_hObject);
    CGdiObject* stock = surface.dc.SelectStockObject(NULL_BRUSH);
    EXPECT_NE(stock, nullptr);
    EXPECT_EQ(GetCurrentObject(surface.dc, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
}

TEST_F(MfcTest, DrawingCallsReachTheBitmap)
{
    MemorySurface surface;
    surface.dc.FillSolidRect(0, 0, 16, 16, RGB(10, 20, 30));
    // Right and bottom are exclusive: the frame's last column and row are 9, and the green square
    // covers 12 and 13. The first colour goes to the left and top edges, the second to the right
    // and bottom.
    surface.dc.Draw3dRect(CRect(2, 2, 10, 10), RGB(255, 0, 0), RGB(0, 0, 255));
    CBrush green(RGB(0, 255, 0));
    surface.dc.FillRect(CRect(12, 12, 14, 14), &green);
    EXPECT_EQ(surface.dc.GetPixel(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(surface.dc.GetPixel(2, 5), RGB(255, 0, 0));
    EXPECT_EQ(surface.dc.GetPixel(5, 2), RGB(255, 0, 0));
    EXPECT_EQ(surface.dc.GetPixel(9, 5), RGB(0, 0, 255));
    EXPECT_EQ(surface.dc.GetPixel(5, 9), RGB(0, 0, 255));
    EXPECT_EQ(surface.dc.GetPixel(5, 5), RGB(10, 20, 30));
    EXPECT_EQ(surface.dc.GetPixel(12, 13), RGB(0, 255, 0));
    surface.dc.SetTextColor(RGB(1, 2, 3));
    EXPECT_EQ(surface.dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_FALSE(surface.dc.IsPrinting());

    BITMAP info {};
    ASSERT_NE(surface.bitmap.GetBitmap(&info), 0);
    EXPECT_EQ(info.bmWidth, 16);
    std::vector<uint32_t> pixels(16 * 16);
    EXPECT_EQ(surface.bitmap.GetBitmapBits(static_cast<DWORD>(pixels.size() * 4), pixels.data()), pixels.size() * 4);
    // Pixels lie in memory as blue, green, red, so a little-endian read gives 0xRRGGBB: 10, 20, 30
    // becomes 0x0A141E, the reverse of a COLORREF. The mask drops the fourth byte.
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x0A141Eu);
}

TEST_F(MfcTest, GdiObjectsOwnTheirHandleAndRefuseASecond)
{
    HGDIOBJ handle;
    {
        CBrush brush;
        EXPECT_TRUE(brush.CreateSolidBrush(RGB(1, 2, 3)));
        handle = brush.m_hObject;
        EXPECT_EQ(GetObjectType(handle), static_cast<DWORD>(OBJ_BRUSH));
        // The refused call must leave the first brush and its colour as they were.
        EXPECT_FALSE(brush.CreateSolidBrush(RGB(4, 5, 6)));
        EXPECT_EQ(brush.m_hObject, handle);
        LOGBRUSH log {};
        ASSERT_NE(brush.GetObject(sizeof log, &log), 0);
        EXPECT_EQ(log.lbColor, RGB(1, 2, 3));
    }
    EXPECT_EQ(GetObjectType(handle), 0u);

    HBRUSH kept = CreateSolidBrush(RGB(7, 8, 9));
    {
        CBrush* temporary = CBrush::FromHandle(kept);
        EXPECT_EQ(temporary->m_hObject, kept);
        CBrush attached;
        attached.Attach(kept);
        // Without Detach the destructor at the end of this block would delete the brush that is
        // checked below.
        attached.Detach();
    }
    vinq::mfc::DeleteTempObjects();
    EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_BRUSH));
    DeleteObject(kept);

    CFont font;
    ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体"));
    LOGFONT log {};
    ASSERT_NE(font.GetLogFont(&log), 0);
    EXPECT_EQ(log.lfHeight, -12);
    EXPECT_STREQ(log.lfFaceName, "宋体");
}

TEST_F(MfcTest, ImageListsAddDrawAndRemoveImages)
{
    MemorySurface source;
    // The 16 pixel wide bitmap makes two 8 pixel images: a solid red one and one wholly in the
    // mask colour.
    source.dc.FillSolidRect(0, 0, 8, 16, RGB(200, 0, 0));
    source.dc.FillSolidRect(8, 0, 8, 16, RGB(255, 0, 255));
    // The bitmap leaves its DC while the list reads it, as a bitmap can be selected into one DC
    // only; it is selected again afterwards so that the destructor has something to undo.
    source.dc.SelectObject(source.previous);
    CImageList list;
    ASSERT_TRUE(list.Create(8, 16, ILC_COLOR32 | ILC_MASK, 4, 1));
    EXPECT_FALSE(list.Create(8, 16, ILC_COLOR32, 1, 1));
    // Add returns the index of the first new image, so 0 although two were added.
    EXPECT_EQ(list.Add(&source.bitmap, RGB(255, 0, 255)), 0);
    EXPECT_EQ(list.GetImageCount(), 2);
    source.previous = source.dc.SelectObject(&source.bitmap);

    MemorySurface target;
    target.dc.FillSolidRect(0, 0, 16, 16, RGB(0, 0, 90));
    EXPECT_TRUE(list.Draw(&target.dc, 0, CPoint(0, 0), ILD_TRANSPARENT));
    EXPECT_TRUE(list.Draw(&target.dc, 1, CPoint(8, 0), ILD_TRANSPARENT));
    EXPECT_EQ(target.dc.GetPixel(3, 3), RGB(200, 0, 0));
    // The masked colour lets the background through.
    EXPECT_EQ(target.dc.GetPixel(11, 3), RGB(0, 0, 90));

    HICON icon = list.ExtractIcon(0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(list.Replace(1, icon), 1);
    // The extracted icon is the caller's own; the list keeps its copy of the image.
    DestroyIcon(icon);
    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(list.GetImageCount(), 1);
    HIMAGELIST handle = list.Detach();
    EXPECT_EQ(list.GetSafeHandle(), nullptr);
    EXPECT_TRUE(ImageList_Destroy(handle));
}

TEST(Geometry, PointsFromMessagesAreSignedAndRectanglesCompute)
{
    // Both words are read as signed 16-bit values: 0xFFFB gives -5 and 0x8000 gives -32768, where
    // an unsigned reading would give 65531 and 32768.
    CPoint fromMessage(MAKELPARAM(-5, -32768));
    EXPECT_EQ(fromMessage, CPoint(-5, -32768));
    CRect rect(10, 20, 110, 70);
    EXPECT_EQ(rect.Width(), 100);
    EXPECT_EQ(rect.Size(), CSize(100, 50));
    EXPECT_EQ(rect.CenterPoint(), CPoint(60, 45));
    rect.InflateRect(1, 2);
    EXPECT_EQ(rect, CRect(9, 18, 111, 72));
    // Each side moves inwards by its own amount: 9+1, 18+2, 111-3, 72-4.
    rect.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(rect, CRect(10, 20, 108, 68));
    EXPECT_EQ(rect & CRect(100, 0, 200, 30), CRect(100, 20, 108, 30));
    EXPECT_EQ(rect | CRect(0, 0, 1, 1), CRect(0, 0, 108, 68));
    // Zero width alone makes a rectangle empty, even with a height of 4.
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    CRect flipped(10, 10, 0, 0);
    flipped.NormalizeRect();
    EXPECT_EQ(flipped, CRect(0, 0, 10, 10));
    EXPECT_EQ(rect + CPoint(1, 1), CRect(11, 21, 109, 69));
}

} // namespace
