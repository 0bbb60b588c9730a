// The main frame's splitters. CLockSplitterWnd keeps one horizontal bar in place: the mouse
// moves and presses a bar only while the pointer is more than 5 pixels above or below the
// locked bar's y. CPaneSplitterWnd, the right column, also keeps the bars under its first row
// and above its last row from being dragged: the gaps beside them answer no hit. UI thread
// only.
#pragma once

#include "framework/SkinSplitterWnd.h"

class CLockSplitterWnd : public CSkinSplitterWnd {
    DECLARE_DYNAMIC(CLockSplitterWnd)
public:
    CLockSplitterWnd() = default;

    void SetLockedBarY(int y) { m_nLockedY = y; }
    int GetLockedBarY() const { return m_nLockedY; }
    BOOL IsMouseAllowed() const { return m_bMouseAllowed; }

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // The pointer's distance from the locked bar beyond which the bars follow the mouse.
    static constexpr int kLockBand = 5;

    BOOL m_bMouseAllowed { 0 };
    int m_nLockedY { 0 };
};

class CPaneSplitterWnd : public CLockSplitterWnd {
    DECLARE_DYNAMIC(CPaneSplitterWnd)
public:
    CPaneSplitterWnd() = default;

    // Whether the screen point lies in a gap whose bar stays: between rows 0 and 1, or between
    // the last two rows.
    BOOL IsInLockedGap(CPoint screenPoint) const;

protected:
    afx_msg LRESULT OnNcHitTest(CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // The gap between row and row + 1, in screen coordinates.
    BOOL IsInGapBelow(int row, CPoint screenPoint) const;
};
