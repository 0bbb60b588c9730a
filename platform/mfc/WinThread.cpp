#include "platform/mfc/WinThread.h"

#include "platform/mfc/TempObjects.h"
#include "platform/mfc/ThreadState.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/ModalLoop.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

using vinq::mfc::CurrentThreadState;

namespace vinq::mfc {

void InstallThreadFilter()
{
    vinq::user::SetThreadMessageFilter([](MSG& msg) { return AfxPreTranslateMessage(&msg) != FALSE; });
}

DWORD ThreadEntry(LPVOID pThread)
{
    auto* thread = static_cast<CWinThread*>(pThread);
    ThreadState& state = CurrentThreadState();
    state.thread = thread;
    InstallThreadFilter();
    UINT code;
    if (thread->m_pfnThreadProc)
        code = thread->m_pfnThreadProc(thread->m_pThreadParams);
    else if (!thread->InitInstance())
        code = static_cast<UINT>(thread->ExitInstance());
    else
        code = static_cast<UINT>(thread->Run());
    bool deleteIt = true;
    if (state.endRequested) {
        code = state.endCode;
        deleteIt = state.deleteOnEnd;
    }
    state.thread = nullptr;
    if (deleteIt)
        thread->Delete();
    vinq::user::SetThreadMessageFilter(nullptr);
    DeleteTempObjects();
    return code;
}

} // namespace vinq::mfc

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc)
    , m_pThreadParams(pParam)
{
}

CWinThread::~CWinThread()
{
    if (m_hThread)
        ::CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (m_hThread)
        return FALSE;
    // Suspended until the handle and id are stored, which the thread may read at once.
    DWORD id = 0;
    HANDLE handle = ::CreateThread(
        lpSecurityAttrs, nStackSize, &vinq::mfc::ThreadEntry, this, dwCreateFlags | CREATE_SUSPENDED, &id);
    if (!handle)
        return FALSE;
    m_hThread = handle;
    m_nThreadID = id;
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        ::ResumeThread(handle);
    return TRUE;
}

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::Run()
{
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        while (idle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = FALSE;
        }
        do {
            if (!PumpMessage()) {
                if (CurrentThreadState().endRequested)
                    return static_cast<int>(CurrentThreadState().endCode);
                DestroyRemainingWindows();
                return ExitInstance();
            }
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

void CWinThread::DestroyRemainingWindows()
{
    // The loop may end with windows still up (a quit posted while they show): they go before
    // ExitInstance, in the order of a closed main window, so that what they own is freed and
    // nothing of theirs runs after the application's parts have stopped.
    const MSG quit = m_msgCur;
    if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd))
        m_pMainWnd->DestroyWindow();
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM) -> BOOL {
            ::DestroyWindow(hwnd);
            return TRUE;
        },
        0);
    // The main window's end asks for a quit of its own; the loop has already had its quit.
    MSG again;
    while (::PeekMessage(&again, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    m_msgCur = quit;
}

BOOL CWinThread::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWinThread::PumpMessage()
{
    if (!::GetMessage(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    vinq::user::PumpMessage(m_msgCur);
    return TRUE;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount < 1)
        return TRUE;
    vinq::mfc::DeleteTempObjects();
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    // A mouse that did not move and paints change nothing an idle pass would look at.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        bool same = m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y && m_nMsgLast == pMsg->message;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return !same;
    }
    return pMsg->message != WM_PAINT;
}

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg)
{
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(pMsg->message, 0, 0);
    if (!entry)
        return FALSE;
    AFX_MSGCALL call { pMsg->message, pMsg->wParam, pMsg->lParam, 0, nullptr, 0 };
    entry->pfn(this, call);
    return TRUE;
}

CWinThread* AfxGetThread() { return CurrentThreadState().thread; }

BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    CWinThread* thread = AfxGetThread();
    if (!thread)
        return FALSE;
    if (!pMsg->hwnd && thread->DispatchThreadMessageEx(pMsg))
        return TRUE;
    CWnd* main = thread->GetMainWnd();
    if (pMsg->hwnd && CWnd::WalkPreTranslateTree(main ? main->m_hWnd : nullptr, pMsg))
        return TRUE;
    return thread->PreTranslateMessage(pMsg);
}

namespace vinq::mfc {
namespace {

CWinThread* Begin(
    CWinThread* thread, int nPriority, UINT nStackSize, DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (!thread)
        return nullptr;
    if (!thread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        thread->Delete();
        return nullptr;
    }
    thread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}

} // namespace
} // namespace vinq::mfc

using vinq::mfc::Begin;

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
    DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    return Begin(new CWinThread(pfnThreadProc, pParam), nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
    LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    CObject* object = pThreadClass ? pThreadClass->CreateObject() : nullptr;
    auto* thread = dynamic_cast<CWinThread*>(object);
    if (!thread) {
        delete object;
        return nullptr;
    }
    return Begin(thread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

void AfxEndThread(UINT nExitCode, BOOL bDelete)
{
    vinq::mfc::ThreadState& state = CurrentThreadState();
    state.endRequested = true;
    state.deleteOnEnd = bDelete != FALSE;
    state.endCode = nExitCode;
    ::PostQuitMessage(static_cast<int>(nExitCode));
}
