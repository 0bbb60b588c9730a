/*
 * Divides a window into a grid of up to 16 by 16 panes with bars between them that the user can
 * drag. CreateStatic comes first and sizes the row and column tables, CreateView then fills the
 * cells, and RecalcLayout places the panes. Layout derives current sizes from the ideal ones;
 * painting and hit testing read the current sizes. A drag moves only an inverted bar, and an
 * accepted release stores new ideal sizes and lays out again. The hit codes must keep their order:
 * column bars lowest, then row bars, then crossings.
 */
#include "platform/mfc/SplitterWnd.h"

#include "platform/mfc/Document.h"
#include "platform/mfc/View.h"

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

namespace vinq::mfc {
namespace {

// The extra room a pane that does not fit leaves to its neighbour: the two border pixels
// of the bar that goes with it.
const int kBarBorders = 2;

LPCSTR SplitterClass()
{
    // The static makes the class register once, on first use. Adding 1 to the colour index is how
    // Windows tells a system colour from a brush handle.
    static const LPCSTR name = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
        reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    return name;
}

} // namespace
} // namespace vinq::mfc

using vinq::mfc::kBarBorders;
using vinq::mfc::SplitterClass;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    // A second call on a live window is refused. The limit of 16 comes from the pane ids, which
    // hold the column as a remainder of 16.
    if (m_hWnd || !pParentWnd || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16)
        return FALSE;
    m_nRows = m_nMaxRows = nRows;
    m_nCols = m_nMaxCols = nCols;
    // The tables are filled before the window is created, so handlers that run during creation
    // find an entry for every row and column.
    m_pRowInfo.assign(static_cast<size_t>(nRows), CRowColInfo {});
    m_pColInfo.assign(static_cast<size_t>(nCols), CRowColInfo {});
    return CreateEx(0, SplitterClass(), nullptr, dwStyle | WS_CHILD, 0, 0, 0, 0, pParentWnd->m_hWnd,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), nullptr);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || GetPane(row, col))
        return FALSE;
    // A column has one width and a row one height, so the pane created last decides. Panes 100 and
    // then 120 wide in the same column leave it an ideal width of 120.
    m_pColInfo[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
    m_pRowInfo[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
    CCreateContext fromActivePane;
    bool sendInitialUpdate = false;
    // Without a context the new pane takes over the document and template of the active view, if
    // there is one. Only in this case is WM_INITIALUPDATE sent from here.
    if (!pContext) {
        auto* old = dynamic_cast<CView*>(GetActivePane());
        if (old) {
            fromActivePane.m_pLastView = old;
            fromActivePane.m_pCurrentDoc = old->GetDocument();
            if (fromActivePane.m_pCurrentDoc)
                fromActivePane.m_pNewDocTemplate = fromActivePane.m_pCurrentDoc->GetDocTemplate();
        }
        pContext = &fromActivePane;
        sendInitialUpdate = true;
    }
    // The result is null for a null class or one that cannot be created dynamically. An object
    // that is not a window is deleted below, as nothing else owns it yet.
    CObject* object = pViewClass ? pViewClass->CreateObject() : nullptr;
    auto* pane = dynamic_cast<CWnd*>(object);
    if (!pane) {
        delete object;
        return FALSE;
    }
    // Panes have no border of their own: the splitter's bars stand between them. A pane
    // that fails to be created has deleted itself.
    if (!pane->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW & ~WS_BORDER, CRect(CPoint(0, 0), sizeInit), this,
            static_cast<UINT>(IdFromRowCol(row, col)), pContext))
        return FALSE;
    if (sendInitialUpdate)
        pane->SendMessage(WM_INITIALUPDATE);
    return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const { GetInfo(m_pRowInfo, row, cyCur, cyMin); }

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) { SetInfo(m_pRowInfo, row, cyIdeal, cyMin); }

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const { GetInfo(m_pColInfo, col, cxCur, cxMin); }

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) { SetInfo(m_pColInfo, col, cxIdeal, cxMin); }

void CSplitterWnd::GetInfo(const std::vector<CRowColInfo>& info, int index, int& cur, int& min)
{
    // A bad index throws std::out_of_range; a negative one becomes a huge unsigned value and is
    // caught as well.
    const CRowColInfo& cell = info.at(static_cast<size_t>(index));
    cur = cell.nCurSize;
    min = cell.nMinSize;
}

void CSplitterWnd::SetInfo(std::vector<CRowColInfo>& info, int index, int ideal, int min)
{
    // Only the wishes are stored. The panes stay where they are until the next RecalcLayout.
    CRowColInfo& cell = info.at(static_cast<size_t>(index));
    cell.nIdealSize = ideal;
    cell.nMinSize = min;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const { return GetDlgItem(IdFromRowCol(row, col)); }

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const
{
    // Only direct children count, so a control inside a pane is not itself a pane.
    if (!pWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd)
        return FALSE;
    // An id 18 above the first pane id gives row 18 / 16 = 1 and column 18 % 16 = 2. The outputs
    // are written only when the window is a pane.
    int id = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
    int row = id / 16, col = id % 16;
    if (id < 0 || row >= m_nRows || col >= m_nCols)
        return FALSE;
    if (pRow)
        *pRow = row;
    if (pCol)
        *pCol = col;
    return TRUE;
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol)
{
    CWnd* pane = nullptr;
    if (CFrameWnd* frame = GetParentFrame())
        pane = frame->GetActiveView();
    // Focus is consulted only if the frame has no active view. An active view outside this
    // splitter therefore gives null, even when a pane has the focus.
    if (!pane)
        pane = GetFocus();
    return IsChildPane(pane, pRow, pCol) ? pane : nullptr;
}

void CSplitterWnd::GetInsideRect(CRect& rect) const
{
    GetClientRect(&rect);
    rect.InflateRect(-m_cxBorder, -m_cyBorder);
}

// Shares nSize among the cells from first to last. With size 300, bar 7 and a first ideal of 100,
// the first cell gets 100, the bar 7 and the last cell 193. Current sizes are worked out afresh
// from the ideals each time, so a pane squeezed by a small window regains its size when the window
// grows.
void CSplitterWnd::LayoutRowCol(std::vector<CRowColInfo>& info, int nSize, int nSizeSplitter)
{
    if (info.empty())
        return;
    int left = std::max(nSize, 0);
    for (size_t i = 0; i + 1 < info.size(); ++i) {
        // An ideal below the minimum is lost for good here: the cell stays hidden until a new
        // ideal size is set.
        if (info[i].nIdealSize < info[i].nMinSize)
            info[i].nIdealSize = 0;
        info[i].nCurSize = info[i].nIdealSize;
    }
    // The last cell's ideal size is ignored. This value exceeds any room left, so the cell is cut
    // down to exactly the remainder.
    info.back().nCurSize = INT_MAX;
    for (size_t i = 0; i < info.size(); ++i) {
        CRowColInfo& cell = info[i];
        if (left == 0) {
            cell.nCurSize = 0;
            continue;
        }
        // A cell that cannot have its minimum is hidden and its room goes to the one before. With
        // size 120, bar 7, a first ideal of 100 and a second minimum of 20, 13 remain, so the
        // first cell becomes 100 + 13 + 2 = 115. The first cell has no neighbour before it and is
        // shrunk instead.
        if (left < cell.nMinSize && i != 0) {
            cell.nCurSize = 0;
            info[i - 1].nCurSize += left + kBarBorders;
            left = 0;
        } else if (cell.nCurSize == 0) {
            // Too small to be seen: stays hidden.
        } else if (cell.nCurSize > left) {
            cell.nCurSize = left;
            left = 0;
        } else {
            left -= cell.nCurSize;
        }
        if (i + 1 == info.size())
            continue;
        // A hidden cell still pays for its bar, which is how the user can drag it open again.
        if (left > nSizeSplitter) {
            left -= nSizeSplitter;
        } else {
            // No room for the bar after it: the cell takes what is left, less the bar.
            cell.nCurSize += left;
            // With size 300, bar 7 and an ideal of 298, the cell grows to 300 and then gives back
            // 5. The bar starts at 295 and its last two pixels fall outside.
            if (cell.nCurSize > nSizeSplitter - kBarBorders)
                cell.nCurSize -= nSizeSplitter - kBarBorders;
            left = 0;
        }
    }
}

void CSplitterWnd::LayoutPanes(int nInflate)
{
    CRect client;
    GetClientRect(&client);
    client.InflateRect(-m_cxBorder, -m_cyBorder);
    CRect inside;
    GetInsideRect(inside);
    // Both tables must be up to date before the loop below, which reads a width and a height for
    // every pane.
    LayoutRowCol(m_pColInfo, inside.Width(), m_cxSplitterGap);
    LayoutRowCol(m_pRowInfo, inside.Height(), m_cySplitterGap);
    AFX_SIZEPARENTPARAMS layout {};
    // The moves are collected and applied together, so the panes do not shift one after another on
    // screen. The count is only a starting size for the batch.
    layout.hDWP = ::BeginDeferWindowPos((m_nMaxCols + 1) * (m_nMaxRows + 1) + 1);
    int x = client.left;
    for (int col = 0; col < m_nCols; ++col) {
        int cx = m_pColInfo[static_cast<size_t>(col)].nCurSize;
        int y = client.top;
        for (int row = 0; row < m_nRows; ++row) {
            int cy = m_pRowInfo[static_cast<size_t>(row)].nCurSize;
            if (CWnd* pane = GetPane(row, col)) {
                CRect cell(x, y, x + cx, y + cy);
                // A pane's own edge (or a nested splitter's border) reaches into the gap.
                if ((pane->GetExStyle() & WS_EX_CLIENTEDGE) || pane->IsKindOf(RUNTIME_CLASS(CSplitterWnd)))
                    cell.InflateRect(nInflate, nInflate);
                AfxRepositionWindow(&layout, pane->m_hWnd, &cell);
            }
            y += cy + m_cySplitterGap;
        }
        x += cx + m_cxSplitterGap;
    }
    if (layout.hDWP)
        ::EndDeferWindowPos(layout.hDWP);
    // With no device context this only invalidates the bars; OnPaint draws them later.
    DrawAllSplitBars(nullptr, inside.right, inside.bottom);
}

// The border pixels that client edges have on our desktop.
void CSplitterWnd::RecalcLayout() { LayoutPanes(2); }

int CSplitterWnd::ColumnLeft(int col) const
{
    // With a border of 2, a gap of 7 and a first column of 100, column 1 starts at 2 + 100 + 7 =
    // 109.
    int x = m_cxBorder;
    for (int c = 0; c < col; ++c)
        x += m_pColInfo[static_cast<size_t>(c)].nCurSize + m_cxSplitterGap;
    return x;
}

int CSplitterWnd::RowTop(int row) const
{
    int y = m_cyBorder;
    for (int r = 0; r < row; ++r)
        y += m_pRowInfo[static_cast<size_t>(r)].nCurSize + m_cySplitterGap;
    return y;
}

void CSplitterWnd::DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside)
{
    CRect client;
    GetClientRect(&client);
    CRect rect = client;
    rect.left += m_cxBorder;
    for (int col = 0; col + 1 < m_nCols; ++col) {
        // These steps match ColumnLeft only while the gap equals the bar plus two border shares,
        // so the three values must change together.
        rect.left += m_pColInfo[static_cast<size_t>(col)].nCurSize + m_cxBorderShare;
        rect.right = rect.left + m_cxSplitter;
        if (rect.left > cxInside)
            break;
        OnDrawSplitter(pDC, splitBar, rect);
        rect.left = rect.right + m_cxBorderShare;
    }
    rect = client;
    rect.top += m_cyBorder;
    for (int row = 0; row + 1 < m_nRows; ++row) {
        rect.top += m_pRowInfo[static_cast<size_t>(row)].nCurSize + m_cyBorderShare;
        rect.bottom = rect.top + m_cySplitter;
        if (rect.top > cyInside)
            break;
        OnDrawSplitter(pDC, splitBar, rect);
        rect.top = rect.bottom + m_cyBorderShare;
    }
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rectArg)
{
    if (!pDC) {
        // Children are left out, so the panes are not repainted along with the bars.
        RedrawWindow(&rectArg, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    CRect rect = rectArg;
    switch (nType) {
    case splitBorder:
        pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        rect.InflateRect(-1, -1);
        pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_WINDOWFRAME), ::GetSysColor(COLOR_BTNFACE));
        // Returns before the fill, which would otherwise paint over everything inside the border.
        return;
    case splitBox:
        pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOWFRAME));
        rect.InflateRect(-1, -1);
        pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        rect.InflateRect(-1, -1);
        break;
    case splitBar:
    case splitIntersection:
        break;
    }
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}

void CSplitterWnd::OnInvertTracker(const CRect& rect)
{
    // Inverting the same rectangle twice restores the pixels, so each call that shows the bar
    // needs one that removes it with the same rectangle.
    CDC* dc = GetDC();
    ::InvertRect(dc->m_hDC, &rect);
    ReleaseDC(dc);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    // A minimised or empty window keeps its last layout. Otherwise every pane would be laid out
    // with no room.
    if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0)
        RecalcLayout();
    CWnd::OnSize(nType, cx, cy);
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect inside;
    GetInsideRect(inside);
    DrawAllSplitBars(&dc, inside.right, inside.bottom);
    for (int row = 0; row + 1 < m_nRows; ++row) {
        for (int col = 0; col + 1 < m_nCols; ++col) {
            CRect crossing;
            // Crossings are painted after the bars, since the row bars have just been drawn across
            // the column bars.
            GetHitRect(splitterIntersection1 + row * 15 + col, crossing);
            OnDrawSplitter(&dc, splitIntersection, crossing);
        }
    }
    OnDrawSplitter(&dc, splitBorder, client);
}

int CSplitterWnd::HitTest(CPoint pt) const
{
    CRect inside;
    GetInsideRect(inside);
    if (!inside.PtInRect(pt))
        return noHit;
    // The loop stops at the bar under the point. If it runs to the last column, which has no bar
    // after it, the point is on no column bar.
    int col = 0;
    for (; col + 1 < m_nCols; ++col) {
        int left = ColumnLeft(col) + m_pColInfo[static_cast<size_t>(col)].nCurSize;
        if (pt.x >= left && pt.x < left + m_cxSplitterGap)
            break;
    }
    int row = 0;
    for (; row + 1 < m_nRows; ++row) {
        int top = RowTop(row) + m_pRowInfo[static_cast<size_t>(row)].nCurSize;
        if (pt.y >= top && pt.y < top + m_cySplitterGap)
            break;
    }
    bool onColumnBar = col + 1 < m_nCols;
    bool onRowBar = row + 1 < m_nRows;
    if (onColumnBar && onRowBar)
        return splitterIntersection1 + row * 15 + col;
    if (onColumnBar)
        return vSplitterBar1 + col;
    if (onRowBar)
        return hSplitterBar1 + row;
    return noHit;
}

void CSplitterWnd::GetHitRect(int ht, CRect& rect) const
{
    // Starts from the whole inside, so a bar keeps its full length and only the sides across it
    // are replaced.
    GetInsideRect(rect);
    int col = -1, row = -1;
    if (ht >= splitterIntersection1) {
        row = (ht - splitterIntersection1) / 15;
        col = (ht - splitterIntersection1) % 15;
    } else if (ht >= hSplitterBar1) {
        row = ht - hSplitterBar1;
    } else if (ht >= vSplitterBar1) {
        col = ht - vSplitterBar1;
    }
    if (col >= 0) {
        rect.left = ColumnLeft(col) + m_pColInfo[static_cast<size_t>(col)].nCurSize;
        rect.right = rect.left + m_cxSplitter;
    }
    if (row >= 0) {
        rect.top = RowTop(row) + m_pRowInfo[static_cast<size_t>(row)].nCurSize;
        rect.bottom = rect.top + m_cySplitter;
    }
}

void CSplitterWnd::StartTracking(int ht)
{
    if (ht == noHit)
        return;
    GetHitRect(ht, m_rectTracker);
    // The bar moves across the two cells it separates.
    GetInsideRect(m_rectLimit);
    // Crossings are tested first because their codes are also above those of the row bars. A value
    // of -1 means that the bar does not move in that direction.
    int col = ht >= splitterIntersection1 ? (ht - splitterIntersection1) % 15
        : ht < hSplitterBar1              ? ht - vSplitterBar1
                                          : -1;
    int row = ht >= splitterIntersection1 ? (ht - splitterIntersection1) / 15
        : ht >= hSplitterBar1             ? ht - hSplitterBar1
                                          : -1;
    if (col >= 0) {
        m_rectLimit.left = ColumnLeft(col);
        m_rectLimit.right = ColumnLeft(col + 1) + m_pColInfo[static_cast<size_t>(col + 1)].nCurSize;
    }
    if (row >= 0) {
        m_rectLimit.top = RowTop(row);
        m_rectLimit.bottom = RowTop(row + 1) + m_pRowInfo[static_cast<size_t>(row + 1)].nCurSize;
    }
    m_htTrack = ht;
    m_bTracking = TRUE;
    SetCapture();
    OnInvertTracker(m_rectTracker);
    SetSplitCursor(ht);
}

void CSplitterWnd::StopTracking(BOOL bAccept)
{
    if (!m_bTracking)
        return;
    // Cleared before the capture is released, so a nested call returns at once. The inversion that
    // follows removes the bar from the screen.
    m_bTracking = FALSE;
    OnInvertTracker(m_rectTracker);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (!bAccept)
        return;
    int ht = m_htTrack;
    if (ht >= splitterIntersection1) {
        // Both sizes are measured against the current layout, which stays unchanged until
        // RecalcLayout below.
        TrackColumnSize(m_rectTracker.left, (ht - splitterIntersection1) % 15);
        TrackRowSize(m_rectTracker.top, (ht - splitterIntersection1) / 15);
    } else if (ht >= hSplitterBar1) {
        TrackRowSize(m_rectTracker.top, ht - hSplitterBar1);
    } else {
        TrackColumnSize(m_rectTracker.left, ht - vSplitterBar1);
    }
    RecalcLayout();
}

void CSplitterWnd::TrackColumnSize(int x, int col)
{
    CRowColInfo& info = m_pColInfo[static_cast<size_t>(col)];
    // A bar dropped at 152 with the column starting at 2 gives 150. Only this column's ideal
    // changes, so later bars move along and the last column absorbs the difference. Dropping below
    // the minimum hides the column.
    info.nIdealSize = x - ColumnLeft(col);
    if (info.nIdealSize < info.nMinSize)
        info.nIdealSize = 0;
}

void CSplitterWnd::TrackRowSize(int y, int row)
{
    CRowColInfo& info = m_pRowInfo[static_cast<size_t>(row)];
    info.nIdealSize = y - RowTop(row);
    if (info.nIdealSize < info.nMinSize)
        info.nIdealSize = 0;
}

void CSplitterWnd::SetSplitCursor(int ht)
{
    LPCSTR cursor = IDC_ARROW;
    if (ht >= splitterIntersection1)
        cursor = IDC_SIZEALL;
    else if (ht >= hSplitterBar1)
        cursor = IDC_SIZENS;
    else if (ht >= vSplitterBar1)
        cursor = IDC_SIZEWE;
    ::SetCursor(::LoadCursor(nullptr, cursor));
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Over the splitter itself the mouse moves set the cursor.
    if (nHitTest == HTCLIENT && pWnd == this && !m_bTracking)
        return TRUE;
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point)
{
    // Another window may have taken the capture without a button release reaching us. The drag is
    // then dropped and the move treated as plain hovering.
    if (m_bTracking && ::GetCapture() != m_hWnd)
        StopTracking(FALSE);
    if (!m_bTracking) {
        SetSplitCursor(HitTest(point));
        return;
    }
    CPoint at = point + m_ptTrackOffset;
    // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
    // does not allow. With limits 2 and 309 and a bar 7 wide, x stays within 2 to 302.
    at.x = std::clamp<LONG>(
        at.x, m_rectLimit.left, std::max<LONG>(m_rectLimit.left, m_rectLimit.right - m_rectTracker.Width()));
    at.y = std::clamp<LONG>(
        at.y, m_rectLimit.top, std::max<LONG>(m_rectLimit.top, m_rectLimit.bottom - m_rectTracker.Height()));
    CRect moved = m_rectTracker;
    // Both flags are true at a crossing, so it moves in both directions.
    bool vertical = m_htTrack < hSplitterBar1 || m_htTrack >= splitterIntersection1;
    bool horizontal = m_htTrack >= hSplitterBar1;
    if (vertical)
        moved.OffsetRect(at.x - moved.left, 0);
    if (horizontal)
        moved.OffsetRect(0, at.y - moved.top);
    if (moved == m_rectTracker)
        return;
    // The old bar must be inverted away before the rectangle is replaced, or its trace would stay
    // on screen.
    OnInvertTracker(m_rectTracker);
    m_rectTracker = moved;
    OnInvertTracker(m_rectTracker);
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point)
{
    if (m_bTracking)
        return;
    StartTracking(HitTest(point));
    // Needs the rectangle that StartTracking has just set. A bar at 100 grabbed at 103 gives -3,
    // so moving the mouse to 120 puts the bar at 117 without a jump.
    if (m_bTracking)
        m_ptTrackOffset = CPoint(m_rectTracker.left - point.x, m_rectTracker.top - point.y);
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint) { StopTracking(TRUE); }

// Ends the drag without storing a size, so the panes stay as they were.
void CSplitterWnd::OnCancelMode() { StopTracking(FALSE); }
