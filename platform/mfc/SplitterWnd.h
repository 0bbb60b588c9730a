// MFC's CSplitterWnd, static splitters: a fixed grid of panes (views, or splitters nested
// through IdFromRowCol) separated by bars that the mouse drags. Pane (row, col) is the child
// with id AFX_IDW_PANE_FIRST + 16 * row + col. Every layout moves the panes in one deferred
// batch and invalidates the bars; painting draws the bars and the outer border through
// OnDrawSplitter, which derived splitters restyle. A derived class that answers
// WM_NCHITTEST with HTNOWHERE over a bar keeps that bar from being dragged. UI thread only.
#pragma once

#include "platform/mfc/FrameWnd.h"

#include <vector>

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };

    CSplitterWnd() = default;

    BOOL CreateStatic(
        CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = AFX_IDW_PANE_FIRST);
    // A pane of the class in (row, col), sizeInit its ideal width and height; without a
    // context it joins the document of the active pane and gets its WM_INITIALUPDATE at once.
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const;
    // The frame's active view (or the focus) when it is one of the panes.
    CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);

    virtual void RecalcLayout();
    // The client area without the outer border.
    virtual void GetInsideRect(CRect& rect) const;
    // A null DC invalidates the part instead of drawing it.
    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);
    virtual void OnInvertTracker(const CRect& rect);
    // Every bar, from border to border; bars that start past cxInside or cyInside are left out.
    void DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside);

protected:
    struct CRowColInfo {
        int nMinSize { 0 };
        int nIdealSize { 0 };
        int nCurSize { 0 };
    };
    // What HitTest answers: a vertical bar after column n is vSplitterBar1 + n, a horizontal
    // bar after row n hSplitterBar1 + n, their crossing splitterIntersection1 + 15 * row + col.
    enum HitTestValue { noHit = 0, vSplitterBar1 = 101, hSplitterBar1 = 201, splitterIntersection1 = 301 };

    // The sizes of one direction: columns (or rows) below their minimum vanish, the last
    // takes the rest, and a column that does not fit gives what is left to the one before.
    static void LayoutRowCol(std::vector<CRowColInfo>& info, int nSize, int nSizeSplitter);
    // The panes to their cells in one batch; panes with a client edge and nested splitters
    // are enlarged by nInflate on every side; then the bars are invalidated.
    void LayoutPanes(int nInflate);
    int HitTest(CPoint pt) const;
    // The bar (or crossing) of a hit value, in client coordinates.
    void GetHitRect(int ht, CRect& rect) const;
    virtual void StartTracking(int ht);
    virtual void StopTracking(BOOL bAccept);
    virtual void TrackRowSize(int y, int row);
    virtual void TrackColumnSize(int x, int col);
    void SetSplitCursor(int ht);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();

    int m_cxSplitter { 7 };
    int m_cySplitter { 7 };
    int m_cxBorderShare { 0 };
    int m_cyBorderShare { 0 };
    int m_cxSplitterGap { 7 };
    int m_cySplitterGap { 7 };
    int m_cxBorder { 2 };
    int m_cyBorder { 2 };

    int m_nMaxRows { 0 };
    int m_nMaxCols { 0 };
    int m_nRows { 0 };
    int m_nCols { 0 };
    std::vector<CRowColInfo> m_pColInfo;
    std::vector<CRowColInfo> m_pRowInfo;

    BOOL m_bTracking { FALSE };
    int m_htTrack { noHit };
    CRect m_rectTracker;
    CRect m_rectLimit;
    CPoint m_ptTrackOffset;

    DECLARE_MESSAGE_MAP()

private:
    static void GetInfo(const std::vector<CRowColInfo>& info, int index, int& cur, int& min);
    static void SetInfo(std::vector<CRowColInfo>& info, int index, int ideal, int min);
    // Where a column (or row) starts, in client coordinates.
    int ColumnLeft(int col) const;
    int RowTop(int row) const;
};
