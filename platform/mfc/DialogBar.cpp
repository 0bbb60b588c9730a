#include "platform/mfc/DialogBar.h"

#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CDialogBar, CWnd)

BEGIN_MESSAGE_MAP(CDialogBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CDialogBar::CDialogBar() = default;

CDialogBar::~CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID)
{
    HINSTANCE instance = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    HRSRC found = ::FindResource(instance, lpszTemplateName, RT_DIALOG);
    auto dialogTemplate = found ? static_cast<LPCDLGTEMPLATE>(::LockResource(::LoadResource(instance, found))) : nullptr;
    if (!dialogTemplate || !CreateDlgIndirect(dialogTemplate, pParentWnd, instance))
        return FALSE;
    m_dwStyle = nStyle;
    SetDlgCtrlID(static_cast<int>(nID));
    CRect rect;
    GetWindowRect(&rect);
    m_sizeDefault = rect.Size();
    if (m_dwStyle & CBRS_TOOLTIPS)
        AddToolTips();
    ShowWindow(SW_SHOWNOACTIVATE);
    if (auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd))
        frame->RecalcLayout();
    return TRUE;
}

void CDialogBar::AddToolTips()
{
    m_toolTip = std::make_unique<CToolTipCtrl>();
    if (!m_toolTip->Create(this, TTS_ALWAYSTIP))
        return;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char prompt[256];
        int id = ::GetDlgCtrlID(child);
        if (id <= 0 || !::LoadString(AfxGetResourceHandle(), static_cast<UINT>(id), prompt, sizeof prompt))
            continue;
        const char* tip = std::strchr(prompt, '\n');
        if (!tip || !tip[1])
            continue;
        CString text(tip + 1);
        int end = text.Find('\n');
        if (end >= 0)
            text = text.Left(end);
        m_toolTip->AddTool(CWnd::FromHandle(child), text);
    }
    m_toolTip->Activate(TRUE);
}

BOOL CDialogBar::PreTranslateMessage(MSG* pMsg)
{
    if (m_toolTip && m_toolTip->GetSafeHwnd() && pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST)
        m_toolTip->RelayEvent(pMsg);
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    return PreTranslateInput(pMsg);
}

LRESULT CDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // What the bar's controls tell it and it does not take itself goes to its frame.
    if (message == WM_COMMAND || message == WM_NOTIFY) {
        LRESULT result = 0;
        if (OnWndMsg(message, wParam, lParam, &result))
            return result;
        HWND owner = ::GetParent(m_hWnd);
        return owner ? ::SendMessage(owner, message, wParam, lParam) : 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CDialogBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    RECT r = layout->rect;
    if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
        r.top = r.bottom - m_sizeDefault.cy;
        layout->rect.bottom = r.top;
    } else {
        r.bottom = r.top + m_sizeDefault.cy;
        layout->rect.top = r.bottom;
    }
    layout->sizeTotal.cy += m_sizeDefault.cy;
    AfxRepositionWindow(layout, m_hWnd, &r);
    return 0;
}
