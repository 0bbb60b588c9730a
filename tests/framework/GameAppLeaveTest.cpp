#include "tests/framework/ConnectionTestSupport.h"
#include "tests/framework/ScriptedConnection.h"

#include "framework/GameCommThread.h"
#include "framework/GameHelpers.h"
#include "framework/GameMessages.h"
#include "framework/GameRequests.h"
#include "net/SocketClient.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/testing/MessagePump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using vinq::user::MessagePump;

namespace {

class CResetCountingView : public CTestGameTableView {
public:
    void OnResetTable() override { ++resets; }
    int resets { 0 };
};

class CResetFrame : public CTestGameFrameWnd {
public:
    CGameTableView* GetTableView() override { return &view; }
    CResetCountingView view;
};

class CLeavingApp : public CConnectionTestApp {
public:
    CGameConnection* GetConnection() override { return &connection; }
    CScriptedConnection connection { *this };
};

TEST(GameAppLeave, StandingUpLeavesTheSeatWithoutWaitingResetsTheTableAndCloses)
{
    ScratchInstall install;
    CLeavingApp app;
    CResetFrame frame;
    app.m_pMainWnd = &frame;
    app.StandUp();
    app.m_pMainWnd = nullptr;
    ASSERT_EQ(app.connection.sent.size(), 1u);
    EXPECT_EQ(app.connection.sent[0].code, vinq::framework::kRequestLeaveSeat);
    EXPECT_FALSE(app.connection.sent[0].wait);
    EXPECT_EQ(frame.view.resets, 1);

    // Without a frame the seat is still left.
    app.StandUp();
    EXPECT_EQ(app.connection.sent.size(), 2u);
}

TEST(GameAppLeave, TheExitStopsTheCommunicationThreadAndMayRunTwice)
{
    MessagePump pump;
    ASSERT_TRUE(theApp.StartCommThread());
    theApp.ExitInstance();
    EXPECT_FALSE(theApp.IsCommThreadRunning());
    EXPECT_EQ(theApp.m_dwCommThreadId.load(), 0u);
    theApp.ExitInstance();
    EXPECT_FALSE(theApp.IsCommThreadRunning());
    // Other tests of this program share the socket windows' class.
    RegisterSocketWindowClass();
    pump.Pump();
    vinq::mfc::DeleteTempObjects();
}

// Pushes as the socket worker makes them: both records and the data new'd.
void PostPushes(DWORD thread, int count)
{
    for (int i = 0; i < count; ++i) {
        auto* message = new NetMessage;
        message->header.nCode = 211010 + i;
        message->nDataLen = 32;
        message->pData = new BYTE[32] {};
        ASSERT_TRUE(::PostThreadMessage(thread, WM_GAME_SOCKET_EVENT, reinterpret_cast<WPARAM>(new NetRoute),
            reinterpret_cast<LPARAM>(message)));
    }
}

bool HasQueuedPush(HWND hwnd)
{
    MSG msg;
    return ::PeekMessage(&msg, hwnd, WM_GAME_SOCKET_EVENT, WM_GAME_SOCKET_EVENT, PM_NOREMOVE) != FALSE;
}

// A running communication thread with a frame registered and three pushes relayed to the
// frame's queue, which the UI thread has not read.
CTestGameFrameWnd* FrameWithUnreadPushes(MessagePump& pump)
{
    auto* frame = new CTestGameFrameWnd;
    if (!frame->Create(nullptr, "table", WS_OVERLAPPEDWINDOW, CRect(0, 0, 320, 240)))
        return nullptr;
    if (!theApp.StartCommThread() || !pump.PumpUntil([] { return theApp.m_hSignAnswerWnd.load() != nullptr; }))
        return frame;
    const DWORD thread = theApp.m_dwCommThreadId;
    HWND box = theApp.m_hSignAnswerWnd;
    ::PostThreadMessage(thread, WM_COMM_SET_FRAME, reinterpret_cast<WPARAM>(frame->m_hWnd), 0);
    PostPushes(thread, 3);
    // The thread handles its queue in order: once the box shows the text, the pushes were
    // relayed. Only sent messages are handled while waiting, never the frame's posted ones.
    ::PostThreadMessage(thread, WM_COMM_WAIT_TEXT, reinterpret_cast<WPARAM>(NewTextCopy("relayed")), 0);
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!::IsWindowVisible(box) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return frame;
}

// The shut-down frees every push nobody will read: those relayed to a frame that closes while
// the communication thread stops, those left in the queue when the message loop has ended,
// and those of a main frame that goes while the thread runs, which stops the thread first.
// The sanitizer build reports them as leaks otherwise.
TEST(GameAppLeave, PushesStillQueuedWhenTheClientLeavesAreFreed)
{
    MessagePump pump;
    {
        SCOPED_TRACE("the frame closes");
        CTestGameFrameWnd* frame = FrameWithUnreadPushes(pump);
        ASSERT_NE(frame, nullptr);
        HWND hwnd = frame->m_hWnd;
        EXPECT_TRUE(HasQueuedPush(hwnd));
        // The leaving steps' order: the thread stops, then the frame goes.
        theApp.JoinCommThreadAfter([] { theApp.StopCommThread(); });
        frame->DestroyWindow();
        EXPECT_FALSE(::IsWindow(hwnd));
        EXPECT_FALSE(HasQueuedPush(nullptr));
    }
    {
        SCOPED_TRACE("the loop ended with the frame still there");
        CTestGameFrameWnd* frame = FrameWithUnreadPushes(pump);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(HasQueuedPush(frame->m_hWnd));
        theApp.JoinCommThreadAfter([] { theApp.ExitInstance(); });
        EXPECT_FALSE(HasQueuedPush(nullptr));
        frame->DestroyWindow();
        RegisterSocketWindowClass();
    }
    {
        SCOPED_TRACE("the main frame goes while the thread still relays");
        CTestGameFrameWnd* frame = FrameWithUnreadPushes(pump);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(HasQueuedPush(frame->m_hWnd));
        theApp.m_pMainWnd = frame;
        theApp.JoinCommThreadAfter([&] { frame->DestroyWindow(); });
        EXPECT_FALSE(theApp.IsCommThreadRunning());
        EXPECT_FALSE(HasQueuedPush(nullptr));
        // The main window's end asked this thread to quit.
        MSG quit;
        EXPECT_TRUE(::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    }
    pump.Pump();
    vinq::mfc::DeleteTempObjects();
}

// The communication thread's end frees what was posted to it after its quit: pushes and wait
// texts.
TEST(GameAppLeave, TheCommunicationThreadsEndFreesWhatWasPostedToItAfterItsQuit)
{
    MessagePump pump;
    // Its exit run on this thread, where the queue can be filled first.
    auto* thread = static_cast<CGameCommThread*>(RUNTIME_CLASS(CGameCommThread)->CreateObject());
    ASSERT_TRUE(thread->InitInstance());
    PostPushes(::GetCurrentThreadId(), 2);
    ASSERT_TRUE(::PostThreadMessage(::GetCurrentThreadId(), WM_COMM_WAIT_TEXT,
        reinterpret_cast<WPARAM>(NewTextCopy("after the quit")), 0));
    thread->ExitInstance();
    MSG msg;
    EXPECT_FALSE(::PeekMessage(&msg, nullptr, WM_GAME_SOCKET_EVENT, WM_GAME_SOCKET_EVENT, PM_NOREMOVE));
    EXPECT_FALSE(::PeekMessage(&msg, nullptr, WM_COMM_WAIT_TEXT, WM_COMM_WAIT_TEXT, PM_NOREMOVE));
    EXPECT_EQ(theApp.m_dwCommThreadId.load(), 0u);
    delete thread;
    pump.Pump();
    vinq::mfc::DeleteTempObjects();
}

} // namespace
