// CGameApp, the communication thread's half: its start and stop, and the wait texts posted
// to its wait box. UI thread.
#include "framework/GameApp.h"

#include "framework/GameCommThread.h"
#include "framework/GameHelpers.h"
#include "framework/GameMessages.h"
#include "net/NetLog.h"
#include "platform/base/Handles.h"
#include "platform/base/Sync.h"

#include <cstring>

namespace {

constexpr DWORD kCommThreadStopMs = 1000;

} // namespace

BOOL CGameApp::StartCommThread()
{
    if (m_hCommThread)
        return TRUE;
    CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CGameCommThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    HANDLE handle = nullptr;
    // Our own handle stays valid after the thread has deleted its object.
    if (!thread || !::DuplicateHandle(::GetCurrentProcess(), thread->m_hThread, ::GetCurrentProcess(), &handle, 0,
            FALSE, DUPLICATE_SAME_ACCESS)) {
        if (thread) {
            ::PostThreadMessage(thread->m_nThreadID, WM_COMM_QUIT, 0, 0);
            thread->ResumeThread();
        }
        AfxMessageBox("通讯线程创建失败。", MB_ICONERROR);
        return FALSE;
    }
    m_hCommThread = handle;
    m_dwStartedCommThreadId = thread->m_nThreadID;
    thread->ResumeThread();
    return TRUE;
}

void CGameApp::StopCommThread()
{
    if (!m_hCommThread)
        return;
    HANDLE handle = m_hCommThread;
    m_hCommThread = nullptr;
    DWORD threadId = m_dwStartedCommThreadId;
    m_dwStartedCommThreadId = 0;
    ::PostThreadMessage(threadId, WM_COMM_QUIT, 0, 0);
    // A thread killed in a handler would leave its locks and records behind: one that does
    // not end in time is left to end by itself and delete its own object.
    if (::WaitForSingleObject(handle, kCommThreadStopMs) != WAIT_OBJECT_0)
        NetLogPrint("communication thread %u did not end within %u ms: left running", threadId, kCommThreadStopMs);
    ::CloseHandle(handle);
}

void CGameApp::ShowWaitText(LPCSTR lpszText, BOOL bShow)
{
    if (!m_hCommThread)
        return;
    if (!bShow) {
        ::PostThreadMessage(m_dwStartedCommThreadId, WM_COMM_WAIT_TEXT, 0, 0);
        return;
    }
    ShowWaitTextFor(lpszText, 0);
}

BOOL CGameApp::ShowWaitTextFor(LPCSTR lpszText, int nSeconds)
{
    if (!m_hCommThread || !lpszText)
        return FALSE;
    char* copy = NewTextCopy(lpszText, std::strlen(lpszText) + 2);
    if (::PostThreadMessage(m_dwStartedCommThreadId, WM_COMM_WAIT_TEXT, reinterpret_cast<WPARAM>(copy), nSeconds))
        return TRUE;
    delete[] copy;
    return FALSE;
}

BOOL CGameApp::SendWaitBoxSkin(LPCSTR lpszSkinIni)
{
    HWND hWaitBox = m_hSignAnswerWnd.load();
    char* copy = NewTextCopy(lpszSkinIni ? lpszSkinIni : "", MAX_PATH);
    // The box answers TRUE once it has taken (and freed) the copy; a send that reached no
    // box leaves it here.
    if (hWaitBox && ::SendMessage(hWaitBox, WM_FRAME_COMMAND, reinterpret_cast<WPARAM>(copy), 0))
        return TRUE;
    delete[] copy;
    return FALSE;
}
