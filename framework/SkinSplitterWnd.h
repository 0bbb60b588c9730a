// CSkinSplitterWnd: the client's static splitter, with thinner bars and borders than the
// base. The plain look (mode 0) has a one-pixel sunken outer border; the skinned look
// (mode 2) has none and tiles the bars with the skin's bitmaps, anchored at the window's
// origin so that neighbouring bars join without a seam. The bitmaps belong to the skin
// library. UI thread only.
#pragma once

#include "platform/mfc/SplitterWnd.h"

class CSkinSplitterWnd : public CSplitterWnd {
    DECLARE_DYNAMIC(CSkinSplitterWnd)
public:
    CSkinSplitterWnd();

    // 0 plain, 2 skinned; seen at the next paint or layout.
    void SetDrawMode(int mode) { m_nDrawMode = mode; }
    // Kept, never deleted: vertical tiles the bars between columns, horizontal those between
    // rows.
    void SetBarBitmaps(HBITMAP vertical, HBITMAP horizontal);

    void RecalcLayout() override;
    void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) override;

private:
    int m_nDrawMode { 0 };
    HBITMAP m_hVerticalBar { nullptr };
    HBITMAP m_hHorizontalBar { nullptr };
};
