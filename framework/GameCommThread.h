// The communication thread: the socket worker posts every pushed server message here, and
// it relays each to the registered frame (or frees it while there is none); it owns the wait
// box. Self-deleting; its object is used on its own thread only, others post to it.
#pragma once

#include "framework/CommWaitDlg.h"
#include "platform/mfc/WinThread.h"
#include "platform/mfc/Wnd.h"

#include <atomic>

class CGameCommThread : public CWinThread {
    DECLARE_DYNCREATE(CGameCommThread)
public:
    CGameCommThread() = default;

    BOOL InitInstance() override;
    int ExitInstance() override;

protected:
    afx_msg void OnSetFrame(WPARAM wParam, LPARAM lParam);
    afx_msg void OnQuit(WPARAM wParam, LPARAM lParam);
    // wParam a new'd NetRoute, lParam a new'd NetMessage: passed on or freed.
    afx_msg void OnSocketEvent(WPARAM wParam, LPARAM lParam);
    // wParam a new'd text or null (hide), lParam the seconds until the box hides.
    afx_msg void OnWaitText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CWnd m_wndHidden;
    HWND m_hFrameWnd { nullptr };
    CCommWaitDlg m_waitDlg;
};
