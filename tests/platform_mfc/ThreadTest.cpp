/*
 * Runs MFC threads with and without message loops and checks what their handlers, windows,
 * destructors and exit codes do as they start and end. The threads report through a locked event
 * list and an atomic count, which a test reads after waiting for the end. Because a thread object
 * may delete itself, the fixture waits on a duplicated handle, and the thread id has to be read
 * before the message that ends the thread is posted.
 */
#include "MfcTestSupport.h"

#include "platform/user/ModalLoop.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

const UINT kHello = WM_APP + 1;
const UINT kQuit = WM_APP + 2;
const UINT kOpenModal = WM_APP + 3;
const UINT kEndModal = WM_APP + 4;
const UINT kWhoIsMain = WM_APP + 5;

std::mutex g_lock;
std::vector<std::string> g_events;
std::atomic<int> g_destroyed { 0 };
// Both are set on the worker thread to the address of a window object that is gone when a test
// reads them, so they are good for comparing only.
CWnd* g_threadMain = nullptr;
CWnd* g_seenMain = nullptr;

void Event(std::string text)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_events.push_back(std::move(text));
}

std::vector<std::string> Events()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_events;
}

// A user-interface thread as the communication thread is one: a hidden main window of its
// own, thread messages, a modal loop opened from a handler, its end by AfxEndThread.
class CWorkerThread : public CWinThread {
    DECLARE_DYNCREATE(CWorkerThread)
public:
    ~CWorkerThread() override { ++g_destroyed; }
    BOOL InitInstance() override
    {
        if (!m_hidden.CreateEx(0, AfxRegisterWndClass(0), "", 0, 0, 0, 0, 0, nullptr, nullptr))
            return FALSE;
        m_pMainWnd = &m_hidden;
        g_threadMain = &m_hidden;
        return TRUE;
    }
    int ExitInstance() override
    {
        Event("exit instance");
        return CWinThread::ExitInstance();
    }

protected:
    afx_msg void OnHello(WPARAM wParam, LPARAM) { Event("hello " + std::to_string(wParam)); }
    afx_msg void OnQuit(WPARAM, LPARAM)
    {
        m_hidden.DestroyWindow();
        // AfxEndThread does not return, and TRUE deletes this object, so the window is destroyed
        // first and nothing may follow.
        AfxEndThread(0, TRUE);
    }
    afx_msg void OnOpenModal(WPARAM, LPARAM)
    {
        ModalLoop loop(nullptr, nullptr);
        // m_loop is set only while Run is on the stack. That is how OnEndModal, called from inside
        // the nested loop, finds the loop to end; Run then returns the number given to End.
        m_loop = &loop;
        Event("modal " + std::to_string(loop.Run()));
        m_loop = nullptr;
    }
    afx_msg void OnEndModal(WPARAM wParam, LPARAM)
    {
        Event(m_loop ? "end inside the loop" : "end outside the loop");
        if (m_loop)
            m_loop->End(static_cast<int>(wParam));
    }
    afx_msg void OnWhoIsMain(WPARAM, LPARAM) { g_seenMain = AfxGetThread()->GetMainWnd(); }
    DECLARE_MESSAGE_MAP()

private:
    CWnd m_hidden;
    ModalLoop* m_loop { nullptr };
};

IMPLEMENT_DYNCREATE(CWorkerThread, CWinThread)

BEGIN_MESSAGE_MAP(CWorkerThread, CWinThread)
    ON_THREAD_MESSAGE(kHello, OnHello)
    ON_THREAD_MESSAGE(kQuit, OnQuit)
    ON_THREAD_MESSAGE(kOpenModal, OnOpenModal)
    ON_THREAD_MESSAGE(kEndModal, OnEndModal)
    ON_THREAD_MESSAGE(kWhoIsMain, OnWhoIsMain)
END_MESSAGE_MAP()

class ThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is cleared without the lock, which relies on earlier tests having waited for
        // their threads.
        g_events.clear();
        g_destroyed = 0;
        g_threadMain = g_seenMain = nullptr;
    }
    // Starts the thread and keeps a handle of it that outlives the object.
    CWinThread* Start(CRuntimeClass* threadClass)
    {
        // Suspended, the thread cannot end and delete its object before its handle has been
        // duplicated.
        CWinThread* thread = AfxBeginThread(threadClass, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        if (!thread)
            return nullptr;
        DuplicateHandle(
            GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &handle, 0, FALSE, DUPLICATE_SAME_ACCESS);
        thread->ResumeThread();
        // Once resumed, the thread may delete the object. The pointer is usable only as long as
        // the thread still waits for the message that will end it.
        return thread;
    }
    DWORD WaitForEnd()
    {
        // A thread that does not end within 10 seconds fails the test here and leaves STILL_ACTIVE
        // as the code. The handle is closed below, so this may be called once per started thread.
        EXPECT_EQ(WaitForSingleObject(handle, 10000), WAIT_OBJECT_0);
        DWORD code = STILL_ACTIVE;
        GetExitCodeThread(handle, &code);
        CloseHandle(handle);
        return code;
    }
    HANDLE handle { nullptr };
};

TEST_F(ThreadTest, AMessagePostedRightAfterTheStartReachesItsHandlerAndTheEndDeletesOnce)
{
    CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CWorkerThread));
    ASSERT_NE(thread, nullptr);
    DWORD id = thread->m_nThreadID;
    // This thread was not started suspended; its object is still there because kQuit is posted
    // only after the copy is made.
    ASSERT_TRUE(DuplicateHandle(
        GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &handle, 0, FALSE, DUPLICATE_SAME_ACCESS));
    EXPECT_TRUE(PostThreadMessage(id, kHello, 5, 0));
    EXPECT_TRUE(PostThreadMessage(id, kQuit, 0, 0));
    EXPECT_EQ(WaitForEnd(), 0u);
    // AfxEndThread skips ExitInstance and deletes the object on its thread, once.
    EXPECT_EQ(Events(), (std::vector<std::string> { "hello 5" }));
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_FALSE(PostThreadMessage(id, kHello, 6, 0));
}

TEST_F(ThreadTest, ThreadMessagesReachTheHandlersWhileAModalLoopRunsOnTheThread)
{
    CWinThread* thread = Start(RUNTIME_CLASS(CWorkerThread));
    ASSERT_NE(thread, nullptr);
    DWORD id = thread->m_nThreadID;
    // The first message keeps its handler inside Run, and the next ones are taken by that inner
    // loop: kHello logs 1, the first kEndModal passes 9 to End, and Run returns it. The second
    // kEndModal is handled by the outer loop, where m_loop is null again.
    PostThreadMessage(id, kOpenModal, 0, 0);
    PostThreadMessage(id, kHello, 1, 0);
    PostThreadMessage(id, kEndModal, 9, 0);
    PostThreadMessage(id, kEndModal, 0, 0);
    PostThreadMessage(id, kQuit, 0, 0);
    EXPECT_EQ(WaitForEnd(), 0u);
    EXPECT_EQ(
        Events(), (std::vector<std::string> { "hello 1", "end inside the loop", "modal 9", "end outside the loop" }));
}

TEST_F(ThreadTest, TheMainWindowIsThatOfTheCallingThread)
{
    CWnd appMain;
    ASSERT_TRUE(appMain.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    theApp.m_pMainWnd = &appMain;
    CWinThread* thread = Start(RUNTIME_CLASS(CWorkerThread));
    ASSERT_NE(thread, nullptr);
    DWORD id = thread->m_nThreadID;
    PostThreadMessage(id, kWhoIsMain, 0, 0);
    PostThreadMessage(id, kQuit, 0, 0);
    WaitForEnd();
    EXPECT_EQ(AfxGetMainWnd(), &appMain);
    EXPECT_EQ(AfxGetThread(), &theApp);
    ASSERT_NE(g_threadMain, nullptr);
    EXPECT_EQ(g_seenMain, g_threadMain);
    EXPECT_NE(g_seenMain, &appMain);
    // appMain is a local, so the application must forget it before it goes.
    theApp.m_pMainWnd = nullptr;
    appMain.DestroyWindow();
}

class CRefusingThread : public CWinThread {
    DECLARE_DYNCREATE(CRefusingThread)
public:
    ~CRefusingThread() override { ++g_destroyed; }
    BOOL InitInstance() override { return FALSE; }
    int ExitInstance() override
    {
        Event("exit instance");
        // The 3 becomes the thread's exit code although its loop never ran.
        return 3;
    }
};
IMPLEMENT_DYNCREATE(CRefusingThread, CWinThread)

TEST_F(ThreadTest, AFailedInitInstanceEndsTheThreadThroughExitInstance)
{
    ASSERT_NE(Start(RUNTIME_CLASS(CRefusingThread)), nullptr);
    EXPECT_EQ(WaitForEnd(), 3u);
    EXPECT_EQ(Events(), (std::vector<std::string> { "exit instance" }));
    EXPECT_EQ(g_destroyed, 1);
    // A class that is no thread makes none.
    EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CWnd)), nullptr);
}

const UINT kLeave = WM_APP + 6;

// A window that says when it goes.
class CNamedWnd : public CWnd {
public:
    explicit CNamedWnd(std::string name) : m_name(std::move(name)) { }

protected:
    afx_msg void OnDestroy()
    {
        // This is logged only if the window goes while the object is whole; in CWnd's destructor
        // the derived map and m_name would already be gone.
        Event(m_name + " destroyed");
        CWnd::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()

private:
    std::string m_name;
};

BEGIN_MESSAGE_MAP(CNamedWnd, CWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

// A thread whose loop ends by a quit while its main window, a control in it and a popup of
// its own are still up.
class CLeavingThread : public CWinThread {
    DECLARE_DYNCREATE(CLeavingThread)
public:
    BOOL InitInstance() override
    {
        if (!m_main.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr)
            || !m_popup.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr))
            return FALSE;
        // A plain window without a CWnd: it goes with its parent m_main, not through an object of
        // its own.
        m_edit = ::CreateWindowEx(0, "EDIT", "text", WS_CHILD, 0, 0, 50, 20, m_main.m_hWnd, nullptr, nullptr, nullptr);
        m_pMainWnd = &m_main;
        return m_edit != nullptr;
    }
    int ExitInstance() override
    {
        MSG quit;
        Event(std::string(::IsWindow(m_edit) ? "the control is up" : "the control is gone")
            + (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) ? ", a quit is left" : ""));
        return CWinThread::ExitInstance();
    }

protected:
    afx_msg void OnLeave(WPARAM wParam, LPARAM) { ::PostQuitMessage(static_cast<int>(wParam)); }
    DECLARE_MESSAGE_MAP()

private:
    CNamedWnd m_main { "main" }, m_popup { "popup" };
    HWND m_edit { nullptr };
};

IMPLEMENT_DYNCREATE(CLeavingThread, CWinThread)

BEGIN_MESSAGE_MAP(CLeavingThread, CWinThread)
    ON_THREAD_MESSAGE(kLeave, OnLeave)
END_MESSAGE_MAP()

TEST_F(ThreadTest, TheWindowsStillUpWhenTheLoopEndsGoBeforeExitInstance)
{
    CWinThread* thread = Start(RUNTIME_CLASS(CLeavingThread));
    ASSERT_NE(thread, nullptr);
    PostThreadMessage(thread->m_nThreadID, kLeave, 7, 0);
    // The 7 travels from wParam through PostQuitMessage into WM_QUIT, and the base ExitInstance
    // returns it as the exit code.
    EXPECT_EQ(WaitForEnd(), 7u);
    EXPECT_EQ(Events(), (std::vector<std::string> { "main destroyed", "popup destroyed", "the control is gone" }));
}

UINT Worker(LPVOID parameter)
{
    Event(AfxGetThread() ? "has a thread object" : "no thread object");
    // The pointer leads to a local of the test, so the test must wait for this function before
    // that local goes out of scope.
    return *static_cast<UINT*>(parameter) * 2;
}

TEST_F(ThreadTest, AWorkerFunctionEndsWithItsResultAndItsObjectUnlessKept)
{
    UINT value = 21;
    CWinThread* kept = AfxBeginThread(Worker, &value, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(kept, nullptr);
    // Set while the thread is still suspended; otherwise the object could delete itself at the
    // end, and the wait, the exit code and the delete below all need it.
    kept->m_bAutoDelete = FALSE;
    kept->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(kept->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(kept->m_hThread, &code);
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(Events(), (std::vector<std::string> { "has a thread object" }));
    delete kept;
}

} // namespace
