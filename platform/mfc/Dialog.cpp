#include "platform/mfc/Dialog.h"

#include "platform/mfc/WinApp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate))
    , m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName)
    , m_pParentWnd(pParentWnd)
{
}

LPCDLGTEMPLATE CDialog::FindTemplate() const
{
    if (m_lpDialogTemplate)
        return m_lpDialogTemplate;
    if (!m_lpszTemplateName)
        return nullptr;
    HINSTANCE instance = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    HRSRC found = ::FindResource(instance, m_lpszTemplateName, RT_DIALOG);
    return found ? static_cast<LPCDLGTEMPLATE>(::LockResource(::LoadResource(instance, found))) : nullptr;
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    LPCDLGTEMPLATE dialogTemplate = FindTemplate();
    if (!dialogTemplate)
        return FALSE;
    return CreateDlgIndirect(dialogTemplate, m_pParentWnd, AfxGetInstanceHandle());
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    m_lpDialogTemplate = lpDialogTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(lpDialogTemplate, m_pParentWnd, AfxGetInstanceHandle());
}

INT_PTR CDialog::DoModal()
{
    LPCDLGTEMPLATE dialogTemplate = FindTemplate();
    if (!dialogTemplate)
        return -1;
    // The owner is the top-level window of the parent, or the main window.
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND owner = parent && parent->GetSafeHwnd() ? ::GetAncestor(parent->GetSafeHwnd(), GA_ROOT) : nullptr;
    bool enableOwner = false;
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        enableOwner = true;
    }
    m_nModalResult = -1;
    m_bContinueModal = TRUE;
    bool wasActive = false;
    if (CreateDlgIndirect(dialogTemplate, CWnd::FromHandle(owner), AfxGetInstanceHandle())) {
        if (m_bContinueModal)
            RunModalLoop(MLF_SHOWONIDLE | ((GetStyle() & DS_NOIDLEMSG) ? MLF_NOIDLEMSG : 0));
        wasActive = m_hWnd && ::GetActiveWindow() == m_hWnd;
        if (m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    m_bContinueModal = FALSE;
    // The owner is enabled again before the dialog goes, so that it takes the activation.
    if (enableOwner && ::IsWindow(owner))
        ::EnableWindow(owner, TRUE);
    if (wasActive && ::IsWindow(owner))
        ::SetActiveWindow(owner);
    DestroyWindow();
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    if (m_bContinueModal)
        EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    CRect before;
    GetWindowRect(&before);
    const bool shownBefore = (GetStyle() & WS_VISIBLE) != 0;
    const LRESULT result = OnInitDialog();
    if (!::IsWindow(m_hWnd) || shownBefore)
        return result;
    // A dialog over a disabled owner (a modal one) or over none comes up centred on it, unless
    // its template places it or its own initialisation showed or moved it.
    CRect after;
    GetWindowRect(&after);
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    const DWORD style = GetStyle();
    if (!(style & (WS_VISIBLE | WS_CHILD | DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) && after.TopLeft() == before.TopLeft()
        && (!owner || !::IsWindowEnabled(owner)))
        CenterWindow();
    return result;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    return PreTranslateInput(pMsg);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->GetSafeHwnd()), TRUE);
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC) : nullptr;
    if (!control)
        Fail();
    return control;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.GetSafeHwnd())
        return;
    HWND control = pDX->PrepareCtrl(nIDC);
    if (control && !rControl.SubclassWindow(control))
        pDX->Fail();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control)
        return;
    if (pDX->m_bSaveAndValidate) {
        CWnd::FromHandle(control)->GetWindowText(value);
    } else {
        ::SetWindowText(control, value);
    }
}
