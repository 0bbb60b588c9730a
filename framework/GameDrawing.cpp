#include "framework/GameDrawing.h"

#include "platform/mfc/GdiObject.h"
#include "platform/mfc/Wnd.h"

#include <algorithm>
#include <cstring>

void DrawHLine(CDC* pDC, COLORREF color, int x1, int x2, int y)
{
    CPen pen(PS_SOLID, 1, color);
    CPen* previous = pDC->SelectObject(&pen);
    pDC->MoveTo(x1, y);
    pDC->LineTo(x2, y);
    pDC->SelectObject(previous);
}

void DrawMaskedBitmap(CDC* pDC, int x, int y, int width, int height, CDC* pSrcDC, int srcX, int srcY,
    COLORREF transparent)
{
    CDC maskDC, imageDC;
    CBitmap mask, image;
    if (!maskDC.CreateCompatibleDC(pDC) || !imageDC.CreateCompatibleDC(pDC)
        || !mask.CreateBitmap(width, height, 1, 1, nullptr) || !image.CreateCompatibleBitmap(pDC, width, height))
        return;
    CBitmap* oldMask = maskDC.SelectObject(&mask);
    CBitmap* oldImage = imageDC.SelectObject(&image);
    // The mask: 1 where the source has the transparent colour.
    COLORREF oldSrcBk = pSrcDC->SetBkColor(transparent);
    maskDC.BitBlt(0, 0, width, height, pSrcDC, srcX, srcY, SRCCOPY);
    pSrcDC->SetBkColor(oldSrcBk);
    // The image with its transparent pixels black (the source AND NOT the mask).
    imageDC.BitBlt(0, 0, width, height, pSrcDC, srcX, srcY, SRCCOPY);
    imageDC.SetBkColor(RGB(255, 255, 255));
    imageDC.SetTextColor(RGB(0, 0, 0));
    imageDC.BitBlt(0, 0, width, height, &maskDC, 0, 0, 0x00220326);
    // The destination keeps its pixels where the mask is 1, then takes the image.
    COLORREF oldBk = pDC->SetBkColor(RGB(255, 255, 255));
    COLORREF oldText = pDC->SetTextColor(RGB(0, 0, 0));
    pDC->BitBlt(x, y, width, height, &maskDC, 0, 0, SRCAND);
    pDC->BitBlt(x, y, width, height, &imageDC, 0, 0, SRCPAINT);
    pDC->SetBkColor(oldBk);
    pDC->SetTextColor(oldText);
    maskDC.SelectObject(oldMask);
    imageDC.SelectObject(oldImage);
}

void TileBitmap(CDC* pDC, const CRect& rect, HBITMAP bitmap, COLORREF color)
{
    BITMAP info {};
    if (!bitmap || !::GetObject(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) {
        pDC->FillSolidRect(&rect, color);
        return;
    }
    CDC memory;
    if (!memory.CreateCompatibleDC(pDC))
        return;
    HGDIOBJ previous = memory.SelectObject(bitmap);
    const int bw = info.bmWidth, bh = info.bmHeight;
    int srcY = ((rect.top % bh) + bh) % bh;
    for (int y = rect.top; y < rect.bottom; srcY = 0) {
        int h = std::min(bh - srcY, static_cast<int>(rect.bottom) - y);
        int srcX = ((rect.left % bw) + bw) % bw;
        for (int x = rect.left; x < rect.right; srcX = 0) {
            int w = std::min(bw - srcX, static_cast<int>(rect.right) - x);
            pDC->BitBlt(x, y, w, h, &memory, srcX, srcY, SRCCOPY);
            x += w;
        }
        y += h;
    }
    memory.SelectObject(previous);
}

CSize GetTextSize(CDC* pDC, CFont* pFont, LPCSTR text)
{
    CFont* previous = pDC->SelectObject(pFont);
    CSize size = pDC->GetTextExtent(text, static_cast<int>(std::strlen(text)));
    pDC->SelectObject(previous);
    return size;
}

namespace {

int ScreenPixelsPerInch(int index)
{
    HDC screen = ::GetDC(nullptr);
    int dpi = ::GetDeviceCaps(screen, index);
    ::ReleaseDC(nullptr, screen);
    return dpi;
}

} // namespace

int ScaleByDpiX(int length)
{
    static const int dpi = ScreenPixelsPerInch(LOGPIXELSX);
    return length * dpi / 96;
}

int ScaleByDpiY(int length)
{
    static const int dpi = ScreenPixelsPerInch(LOGPIXELSY);
    return length * dpi / 96;
}

HBRUSH StaticOnBackground(CDC* pDC, CWnd* pStatic)
{
    LRESULT brush = 0;
    if (pStatic && pStatic->SendChildNotifyLastMsg(&brush) && brush)
        return reinterpret_cast<HBRUSH>(brush);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}
