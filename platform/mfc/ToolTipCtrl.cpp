#include "platform/mfc/ToolTipCtrl.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    return CreateEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | dwStyle, 0, 0, 0, 0,
        pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr);
}

TOOLINFOA CToolTipCtrl::ToolInfo(CWnd* pWnd, UINT_PTR nIDTool, bool whole, LPSTR text)
{
    TOOLINFOA info {};
    info.cbSize = sizeof info;
    info.lpszText = text;
    if (whole) {
        info.uFlags = TTF_IDISHWND;
        info.hwnd = ::GetParent(pWnd->GetSafeHwnd());
        info.uId = reinterpret_cast<UINT_PTR>(pWnd->GetSafeHwnd());
    } else {
        info.hwnd = pWnd->GetSafeHwnd();
        info.uId = nIDTool;
    }
    return info;
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (!pWnd)
        return FALSE;
    TOOLINFOA info = ToolInfo(pWnd, nIDTool, !nIDTool, const_cast<LPSTR>(lpszText));
    if (nIDTool && lpRectTool)
        info.rect = *lpRectTool;
    else if (nIDTool)
        ::GetClientRect(pWnd->GetSafeHwnd(), &info.rect);
    return static_cast<BOOL>(::SendMessage(m_hWnd, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    if (!pWnd)
        return;
    TOOLINFOA info = ToolInfo(pWnd, nIDTool, !nIDTool, nullptr);
    ::SendMessage(m_hWnd, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    if (!pWnd)
        return;
    TOOLINFOA info = ToolInfo(pWnd, nIDTool, !nIDTool, const_cast<LPSTR>(lpszText));
    ::SendMessage(m_hWnd, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg)
{
    if (m_hWnd && lpMsg)
        ::SendMessage(m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg));
}
