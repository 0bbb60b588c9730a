// MFC's CToolTipCtrl: the tooltip control ("tooltips_class32") of a window, with its tools
// named by a window and an id (or by a window alone). UI thread only.
#pragma once

#include "platform/mfc/Wnd.h"
#include "platform/user/WinControls.h"

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl() = default;

    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    // A tool over lpRectTool of pWnd's client area (its whole client area when null) under
    // nIDTool; without an id, pWnd's whole window is the tool.
    BOOL AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void Activate(BOOL bActivate) { ::SendMessage(m_hWnd, TTM_ACTIVATE, bActivate, 0); }
    int SetMaxTipWidth(int iWidth) { return static_cast<int>(::SendMessage(m_hWnd, TTM_SETMAXTIPWIDTH, 0, iWidth)); }
    int GetToolCount() const { return static_cast<int>(::SendMessage(m_hWnd, TTM_GETTOOLCOUNT, 0, 0)); }
    // A mouse message of a tool's window, seen in its PreTranslateMessage.
    void RelayEvent(LPMSG lpMsg);
    void Pop() { ::SendMessage(m_hWnd, TTM_POP, 0, 0); }

private:
    static TOOLINFOA ToolInfo(CWnd* pWnd, UINT_PTR nIDTool, bool whole, LPSTR text);
};
