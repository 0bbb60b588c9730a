#include "framework/GameFormView.h"

#include "framework/GameApp.h"
#include "platform/mfc/SplitterWnd.h"
#include "platform/skin/zvSkin.h"

IMPLEMENT_DYNAMIC(CGameFormView, CFormView)

BEGIN_MESSAGE_MAP(CGameFormView, CFormView)
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CGameFormView::ShowPane(BOOL bShow)
{
    if (!bShow)
        zvSkinPaneHidden(m_hWnd);
    ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CGameFormView::Redraw()
{
    Invalidate(TRUE);
    UpdateWindow();
}

CGameApp* CGameFormView::GetApp()
{
    return GetGameApp();
}

BOOL CGameFormView::OnSize(UINT, int cx, int cy)
{
    if (cx == 0 || cy == 0 || (cx == m_nLastWidth && cy == m_nLastHeight))
        return FALSE;
    m_nLastWidth = cx;
    m_nLastHeight = cy;
    return TRUE;
}

void CGameFormView::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    CFormView::OnWindowPosChanging(lpwndpos);
    // Only a splitter's cell has a border to hide.
    CWnd* parent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    if (!parent || !parent->IsKindOf(RUNTIME_CLASS(CSplitterWnd)))
        return;
    lpwndpos->x -= 1;
    lpwndpos->y -= 1;
    lpwndpos->cx += 2;
    lpwndpos->cy += 2;
}

BOOL CGameFormView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}
