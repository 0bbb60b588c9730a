#include "framework/SkinSplitterWnd.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSkinSplitterWnd, CSplitterWnd)

namespace vinq::framework {

namespace {

    // Covers rect with copies of the bitmap whose pattern is anchored at (0, 0) of the DC: the
    // first copies start inside the bitmap, at the rectangle's position modulo its size.
    void TileBitmap(CDC* pDC, HBITMAP bitmap, const CRect& rect)
    {
        BITMAP info {};
        if (!::GetObject(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
            return;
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

} // namespace

} // namespace vinq::framework

CSkinSplitterWnd::CSkinSplitterWnd()
{
    m_cxSplitter = m_cySplitter = 5;
    m_cxSplitterGap = m_cySplitterGap = 5;
    m_cxBorder = m_cyBorder = 1;
    m_cxBorderShare = m_cyBorderShare = 0;
}

void CSkinSplitterWnd::SetBarBitmaps(HBITMAP vertical, HBITMAP horizontal)
{
    m_hVerticalBar = vertical;
    m_hHorizontalBar = horizontal;
}

// Client edges and nested splitters reach one pixel into the thinner gaps.
void CSkinSplitterWnd::RecalcLayout() { LayoutPanes(1); }

void CSkinSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    if (!pDC) {
        CSplitterWnd::OnDrawSplitter(pDC, nType, rect);
        return;
    }
    if (m_nDrawMode != 2) {
        if (nType == splitBorder)
            pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        else
            CSplitterWnd::OnDrawSplitter(pDC, nType, rect);
        return;
    }
    if (nType == splitBorder)
        return;
    CSplitterWnd::OnDrawSplitter(pDC, nType, rect);
    if (nType != splitBar)
        return;
    if (HBITMAP bar = rect.Width() > rect.Height() ? m_hHorizontalBar : m_hVerticalBar)
        vinq::framework::TileBitmap(pDC, bar, rect);
}
