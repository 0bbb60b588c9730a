#include "framework/SkinSplitterWnd.h"

#include "framework/GameDrawing.h"

IMPLEMENT_DYNAMIC(CSkinSplitterWnd, CSplitterWnd)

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
        TileBitmap(pDC, rect, bar, ::GetSysColor(COLOR_BTNFACE));
}
