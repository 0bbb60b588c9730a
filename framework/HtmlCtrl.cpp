#include "framework/HtmlCtrl.h"

IMPLEMENT_DYNAMIC(CHtmlCtrl, CFixHtmlView)

BEGIN_MESSAGE_MAP(CHtmlCtrl, CFixHtmlView)
    ON_WM_DESTROY()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

BOOL CHtmlCtrl::CreateFromStatic(UINT nID, CWnd* pParent)
{
    CWnd* placeholder = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    if (!placeholder)
        return FALSE;
    CRect rect;
    placeholder->GetWindowRect(&rect);
    pParent->ScreenToClient(&rect);
    placeholder->DestroyWindow();
    return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, pParent, nID);
}

// A plain window's, not a view's: no frame keeps this control as its active view.
void CHtmlCtrl::OnDestroy() { CWnd::OnDestroy(); }

int CHtmlCtrl::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}
