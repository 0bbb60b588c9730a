#include "platform/mfc/FormView.h"

#include "platform/mfc/WinApp.h"

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
    ON_WM_CREATE()
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

BOOL CFormView::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    HINSTANCE instance = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    HRSRC found = ::FindResource(instance, m_lpszTemplateName, RT_DIALOG);
    auto dialogTemplate = found ? static_cast<LPCDLGTEMPLATE>(::LockResource(::LoadResource(instance, found))) : nullptr;
    if (!dialogTemplate) {
        PostNcDestroy();
        return FALSE;
    }
    m_pCreateContext = pContext;
    BOOL made = CreateDlgIndirect(dialogTemplate, pParentWnd, instance);
    m_pCreateContext = nullptr;
    if (!made)
        return FALSE;
    // The view's border is the sunken client edge, as for every view; the template has none.
    ModifyStyle(WS_BORDER | WS_CAPTION | WS_DLGFRAME, 0);
    if (dwStyle & WS_BORDER)
        ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    SetDlgCtrlID(static_cast<int>(nID));
    CRect templateRect;
    GetClientRect(&templateRect);
    SetScrollSizes(MM_TEXT, templateRect.Size());
    ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
        SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

int CFormView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // A dialog's creation carries no context of its own: the frame's is handed on here.
    CREATESTRUCT cs = *lpCreateStruct;
    cs.lpCreateParams = m_pCreateContext;
    return CScrollView::OnCreate(&cs);
}

LRESULT CFormView::HandleInitDialog(WPARAM, LPARAM) { return FALSE; }

void CFormView::OnInitialUpdate()
{
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg)
{
    if (CScrollView::PreTranslateMessage(pMsg))
        return TRUE;
    return PreTranslateInput(pMsg);
}

void CFormView::OnDraw(CDC*) { }
