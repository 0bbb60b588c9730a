#include "framework/GameCommThread.h"

#include "framework/GameApp.h"
#include "framework/GameMessages.h"
#include "net/NetMessage.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Bridge.h"

#include <memory>

namespace {

void FreeSocketEvent(WPARAM wParam, LPARAM lParam)
{
    vinq::net::DeleteNetRecords(reinterpret_cast<NetRoute*>(wParam), reinterpret_cast<NetMessage*>(lParam));
}

} // namespace


IMPLEMENT_DYNCREATE(CGameCommThread, CWinThread)

BEGIN_MESSAGE_MAP(CGameCommThread, CWinThread)
    ON_THREAD_MESSAGE(WM_COMM_SET_FRAME, OnSetFrame)
    ON_THREAD_MESSAGE(WM_COMM_QUIT, OnQuit)
    ON_THREAD_MESSAGE(WM_GAME_SOCKET_EVENT, OnSocketEvent)
    ON_THREAD_MESSAGE(WM_COMM_WAIT_TEXT, OnWaitText)
END_MESSAGE_MAP()

BOOL CGameCommThread::InitInstance()
{
    if (!m_wndHidden.CreateEx(0, AfxRegisterWndClass(0), "", 0, 0, 0, 0, 0, nullptr, nullptr))
        return FALSE;
    m_pMainWnd = &m_wndHidden;
    if (!m_waitDlg.Create(IDD_COMM_WAIT, &m_wndHidden))
        return FALSE;
    // The hall answers sign requests to this box, from its own process.
    vinq::user::PublishWindow(m_waitDlg.GetSafeHwnd());
    if (CGameApp* app = GetGameApp())
        app->SetCommLink(m_nThreadID, m_waitDlg.GetSafeHwnd());
    return TRUE;
}

int CGameCommThread::ExitInstance()
{
    if (CGameApp* app = GetGameApp())
        app->SetCommLink(0, nullptr);
    if (m_waitDlg.GetSafeHwnd())
        m_waitDlg.DestroyWindow();
    if (m_wndHidden.GetSafeHwnd())
        m_wndHidden.DestroyWindow();
    m_pMainWnd = nullptr;
    // What the socket worker and the UI thread posted after the quit dies with this queue.
    vinq::net::FreeQueuedSocketEvents(nullptr);
    MSG msg;
    while (::PeekMessage(&msg, nullptr, WM_COMM_WAIT_TEXT, WM_COMM_WAIT_TEXT, PM_REMOVE))
        delete[] reinterpret_cast<char*>(msg.wParam);
    return CWinThread::ExitInstance();
}

void CGameCommThread::OnSetFrame(WPARAM wParam, LPARAM) { m_hFrameWnd = reinterpret_cast<HWND>(wParam); }

void CGameCommThread::OnQuit(WPARAM, LPARAM)
{
    ExitInstance();
    AfxEndThread(0, TRUE);
}

void CGameCommThread::OnSocketEvent(WPARAM wParam, LPARAM lParam)
{
    if (m_hFrameWnd && ::IsWindow(m_hFrameWnd) && ::PostMessage(m_hFrameWnd, WM_GAME_SOCKET_EVENT, wParam, lParam))
        return;
    FreeSocketEvent(wParam, lParam);
}

void CGameCommThread::OnWaitText(WPARAM wParam, LPARAM lParam)
{
    std::unique_ptr<char[]> text(reinterpret_cast<char*>(wParam));
    if (!m_waitDlg.GetSafeHwnd())
        return;
    if (text)
        m_waitDlg.ShowText(text.get(), static_cast<int>(lParam));
    else
        m_waitDlg.ShowWindow(SW_HIDE);
}
