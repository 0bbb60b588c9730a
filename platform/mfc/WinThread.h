// MFC's CWinThread: a thread with a message loop (a user-interface thread, made from its
// run-time class) or a worker running a function. Its loop, and every modal loop on it,
// hands each queued message to the thread's filter first: window-less messages go to the
// thread's ON_THREAD_MESSAGE handlers, others through the PreTranslateMessage walk from the
// target window up to the thread's main window, then to the thread; TRUE swallows the
// message. The object is used on its own thread, except for PostThreadMessage and the
// handles; an auto-delete thread deletes its object on its own thread when it ends.
#pragma once

#include "platform/base/Thread.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/user/WinUser.h"

class CWnd;

typedef UINT (*AFX_THREADPROC)(LPVOID pParam);

namespace vinq::mfc {
// The start of every framework thread: its state, its filter, then the object's work.
DWORD ThreadEntry(LPVOID pThread);
// Routes the calling thread's queued messages through AfxPreTranslateMessage in every loop.
void InstallThreadFilter();
} // namespace vinq::mfc

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread() = default;
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread() override;

    // The thread starts at InitInstance (or the function); its queue exists on return.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
    operator HANDLE() const { return m_hThread; }
    BOOL SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ::PostThreadMessage(m_nThreadID, message, wParam, lParam);
    }

    // FALSE ends the thread (after ExitInstance).
    virtual BOOL InitInstance();
    // The message loop with idle time; ends at WM_QUIT by destroying the thread's windows still
    // up, then with ExitInstance's result.
    virtual int Run();
    // The thread's own turn after the window walk; TRUE swallows the message.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // One message through the filter; FALSE at WM_QUIT.
    virtual BOOL PumpMessage();
    // lCount counts the idle passes since the last message; the second frees the
    // temporary objects. TRUE asks for another pass.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // The WM_QUIT code.
    virtual int ExitInstance();
    virtual CWnd* GetMainWnd();
    // Deletes the object when m_bAutoDelete is set.
    virtual void Delete();
    // A window-less message to its ON_THREAD_MESSAGE handler; FALSE when there is none.
    BOOL DispatchThreadMessageEx(MSG* pMsg);

    CWnd* m_pMainWnd { nullptr };
    CWnd* m_pActiveWnd { nullptr };
    BOOL m_bAutoDelete { TRUE };
    HANDLE m_hThread { nullptr };
    DWORD m_nThreadID { 0 };
    // The message being pumped (the WM_QUIT at the end of Run).
    MSG m_msgCur {};

protected:
    AFX_THREADPROC m_pfnThreadProc { nullptr };
    LPVOID m_pThreadParams { nullptr };

private:
    friend DWORD vinq::mfc::ThreadEntry(LPVOID pThread);
    // The thread's windows still up when its loop ends, the main window first.
    void DestroyRemainingWindows();
    POINT m_ptCursorLast { -1, -1 };
    UINT m_nMsgLast { 0 };
};

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
    UINT nStackSize = 0, DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
    DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Ends the calling thread when its loop next looks at its queue (nothing kills a thread in
// the middle of a handler): ExitInstance does not run, and bDelete deletes an auto-delete
// object on this thread, once. A worker function ends by returning.
void AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
// The calling thread's CWinThread: the application on the main thread, null on threads
// the framework did not start.
CWinThread* AfxGetThread();
// The thread filter: thread messages, the window walk, the thread.
BOOL AfxPreTranslateMessage(MSG* pMsg);
