// CWnd, third part: dialog items, the data exchange, modal loops and windows made from
// dialog templates.
#include "platform/mfc/Dialog.h"

#include "platform/base/Thread.h"
#include "platform/mfc/ThreadState.h"
#include "platform/user/ModalLoop.h"

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : nullptr, bPrevious));
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }

UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    HWND item = ::GetDlgItem(m_hWnd, nID);
    rString.Empty();
    if (item)
        FromHandle(item)->GetWindowText(rString);
    return rString.GetLength();
}

BOOL CWnd::IsDialogMessage(LPMSG lpMsg) { return ::IsDialogMessage(m_hWnd, lpMsg); }

BOOL CWnd::PreTranslateInput(LPMSG lpMsg)
{
    bool key = lpMsg->message >= WM_KEYFIRST && lpMsg->message <= WM_KEYLAST;
    bool mouse = lpMsg->message >= WM_MOUSEFIRST && lpMsg->message <= WM_MOUSELAST;
    if (!key && !mouse)
        return FALSE;
    return IsDialogMessage(lpMsg);
}

void CWnd::DoDataExchange(CDataExchange*) { }

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange exchange(this, bSaveAndValidate);
    DoDataExchange(&exchange);
    return !exchange.m_bFailed;
}

int CWnd::RunModalLoop(DWORD dwFlags)
{
    m_bContinueModal = TRUE;
    vinq::user::ModalLoop loop(nullptr, m_hWnd);
    bool showOnIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND parent = ::GetParent(m_hWnd);
    loop.SetIdleHandler([&] {
        if (showOnIdle) {
            showOnIdle = false;
            ShowWindow(SW_SHOWNORMAL);
            UpdateWindow();
        }
        if (!(dwFlags & MLF_NOIDLEMSG) && parent && m_bContinueModal)
            ::SendMessage(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
    });
    int result = loop.Run();
    if (result < 0 && m_bContinueModal) {
        // A WM_QUIT, or the window went away under the loop.
        m_bContinueModal = FALSE;
        return -1;
    }
    return m_nModalResult;
}

void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (!m_bContinueModal)
        return;
    m_bContinueModal = FALSE;
    if (vinq::user::ModalLoop* loop = vinq::user::ModalLoop::ForWindow(m_hWnd))
        loop->End(nResult);
}

BOOL CWnd::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    if (m_hWnd || !lpDialogTemplate)
        return FALSE;
    vinq::mfc::ThreadState& state = vinq::mfc::CurrentThreadState();
    if (!state.creationHook)
        state.creationHook = ::SetWindowsHookEx(WH_CBT, &vinq::mfc::CreationHook, nullptr, ::GetCurrentThreadId());
    state.wndInit = this;
    HWND hWnd = ::CreateDialogIndirectParam(
        hInst, lpDialogTemplate, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr, 0);
    if (state.wndInit == this) {
        // The window never came to be: nothing of it reached this object.
        state.wndInit = nullptr;
        PostNcDestroy();
        return FALSE;
    }
    return hWnd != nullptr;
}
