/*
 * Holds mouse input back from the skinned splitter so that certain bars cannot be dragged.
 * OnMouseMove decides by the pointer's y whether the mouse counts, and OnLButtonDown goes by that
 * last decision; CPaneSplitterWnd also refuses the hit test inside its locked gaps.
 */
#include "game/LockSplitterWnd.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CLockSplitterWnd, CSkinSplitterWnd)
IMPLEMENT_DYNAMIC(CPaneSplitterWnd, CLockSplitterWnd)

BEGIN_MESSAGE_MAP(CLockSplitterWnd, CSkinSplitterWnd)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CPaneSplitterWnd, CLockSplitterWnd)
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

void CLockSplitterWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    // A distance of exactly kLockBand is still locked: with the bar at 100, y from 95 to 105 is
    // held back, while 94 and 106 pass.
    m_bMouseAllowed = std::abs(point.y - m_nLockedY) > kLockBand ? 1 : 0;
    if (m_bMouseAllowed)
        CSkinSplitterWnd::OnMouseMove(nFlags, point);
    else
        Default();
}

void CLockSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The flag starts at 0, so a press before the first move is held back too.
    if (m_bMouseAllowed)
        CSkinSplitterWnd::OnLButtonDown(nFlags, point);
    else
        Default();
}

BOOL CPaneSplitterWnd::IsInGapBelow(int row, CPoint screenPoint) const
{
    const CWnd* upper = GetPane(row, 0);
    const CWnd* lower = GetPane(row + 1, 0);
    if (!upper || !lower)
        return FALSE;
    CRect upperRect, lowerRect;
    ::GetWindowRect(upper->m_hWnd, &upperRect);
    ::GetWindowRect(lower->m_hWnd, &lowerRect);
    // Across the upper pane's width, from its bottom to the lower pane's top.
    return screenPoint.x >= upperRect.left && screenPoint.x < upperRect.right && screenPoint.y >= upperRect.bottom
        && screenPoint.y < lowerRect.top;
}

BOOL CPaneSplitterWnd::IsInLockedGap(CPoint screenPoint) const
{
    // With two rows both calls test the same gap, since 2 - 2 is row 0. A single row has no gap
    // and would give the index -1, hence the first check.
    return GetRowCount() >= 2 && (IsInGapBelow(0, screenPoint) || IsInGapBelow(GetRowCount() - 2, screenPoint));
}

LRESULT CPaneSplitterWnd::OnNcHitTest(CPoint point)
{
    if (IsInLockedGap(point))
        return HTNOWHERE;
    return CLockSplitterWnd::OnNcHitTest(point);
}
