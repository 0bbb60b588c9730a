/*
 * Runs the communication thread, which passes socket pushes on to a registered window and shows a
 * wait box, first started bare and then through the app's own start and stop calls. The fixture
 * starts the thread, waits until it has published its box window, and then speaks to it by posted
 * thread messages alone. The test's thread pumps its own messages until the expected effect shows
 * or the wait gives up. Tear-down posts the quit message, waits for the thread to end and checks
 * that both published values are cleared.
 */
#include "framework/GameCommThread.h"
#include "framework/GameHelpers.h"
#include "framework/GameMessages.h"
#include "tests/framework/TestGameApp.h"

#include "platform/base/Handles.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/testing/MessagePump.h"
#include "platform/user/testing/RecordingWindow.h"

#include <gtest/gtest.h>

using vinq::user::MessagePump;
using vinq::user::RecordingWindow;

namespace {

// A push as the socket worker makes it: both records and the data new'd.
void PostPush(DWORD thread, int code)
{
    // Both records and the data pass to whoever takes the message, so nothing is freed here.
    auto* message = new NetMessage;
    message->header.nCode = code;
    message->nDataLen = 4;
    message->pData = new BYTE[4] { 1, 2, 3, 4 };
    ASSERT_TRUE(::PostThreadMessage(thread, WM_GAME_SOCKET_EVENT, reinterpret_cast<WPARAM>(new NetRoute),
        reinterpret_cast<LPARAM>(message)));
}

CString TextOf(HWND hwnd)
{
    char text[256] = {};
    ::GetWindowText(hwnd, text, sizeof text);
    return text;
}

class GameCommThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessagePump::UseManualClock();
        // An MFC thread object deletes itself and closes its handle when the thread ends. Started
        // suspended, it cannot end before the handle is duplicated, and tear-down waits on the
        // duplicate.
        CWinThread* started = AfxBeginThread(RUNTIME_CLASS(CGameCommThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        ASSERT_NE(started, nullptr);
        ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), started->m_hThread, ::GetCurrentProcess(), &thread, 0,
            FALSE, DUPLICATE_SAME_ACCESS));
        started->ResumeThread();
        // The thread's id is read only after the box has appeared, as before that the thread may
        // not have published it.
        ASSERT_TRUE(pump.PumpUntil([] { return theApp.m_hSignAnswerWnd.load() != nullptr; }));
        threadId = theApp.m_dwCommThreadId;
        waitBox = theApp.m_hSignAnswerWnd;
    }
    void TearDown() override
    {
        // After a set-up that failed early, the id or the handle is still empty, and that step is
        // skipped.
        if (threadId)
            ::PostThreadMessage(threadId, WM_COMM_QUIT, 0, 0);
        if (thread) {
            EXPECT_EQ(::WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
            ::CloseHandle(thread);
        }
        EXPECT_EQ(theApp.m_dwCommThreadId.load(), 0u);
        EXPECT_EQ(theApp.m_hSignAnswerWnd.load(), nullptr);
        EXPECT_FALSE(::IsWindow(waitBox));
        pump.Pump();
        vinq::mfc::DeleteTempObjects();
        PlatformClock::UseReal();
    }

    MessagePump pump;
    HANDLE thread { nullptr };
    DWORD threadId { 0 };
    HWND waitBox { nullptr };
};

TEST_F(GameCommThreadTest, PushesReachOnlyARegisteredFrameThatStillExists)
{
    auto frame = std::make_unique<RecordingWindow>();
    // The frame is the last owner of a push: it frees the route, the message's data and the
    // message itself.
    frame->SetHandler([](HWND, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) -> LRESULT {
        if (message == WM_GAME_SOCKET_EVENT) {
            delete reinterpret_cast<NetRoute*>(wParam);
            auto* pushed = reinterpret_cast<NetMessage*>(lParam);
            FreeNetMessage(pushed);
            delete pushed;
            *handled = true;
        }
        return 0;
    });
    // Thread messages are taken in the order they were posted, so push 1 meets no registered frame
    // and only push 2 may arrive.
    PostPush(threadId, 1);
    ::PostThreadMessage(threadId, WM_COMM_SET_FRAME, reinterpret_cast<WPARAM>(frame->Hwnd()), 0);
    PostPush(threadId, 2);
    ASSERT_TRUE(pump.PumpUntil([&] { return frame->Count(WM_GAME_SOCKET_EVENT) == 1; }));
    auto got = frame->Messages({ WM_GAME_SOCKET_EVENT });
    ASSERT_EQ(got.size(), 1u);

    // With the frame gone the pushes are freed (the sanitizer build sees a leak otherwise).
    frame.reset();
    // Tear-down posts the quit behind this push, so the thread handles it first, while the
    // registered handle names a destroyed window.
    PostPush(threadId, 3);
}

TEST_F(GameCommThreadTest, TheWaitBoxShowsTextsAndTheFirstHideTimerStands)
{
    EXPECT_FALSE(::IsWindowVisible(waitBox));
    ::PostThreadMessage(threadId, WM_COMM_WAIT_TEXT, reinterpret_cast<WPARAM>(NewTextCopy("正在连接游戏服务器......")), 3);
    ASSERT_TRUE(pump.PumpUntil([&] {
        return ::IsWindowVisible(waitBox) && TextOf(::GetDlgItem(waitBox, IDC_COMM_WAIT_TEXT)) == "正在连接游戏服务器......";
    }));
    ::PostThreadMessage(threadId, WM_COMM_WAIT_TEXT, reinterpret_cast<WPARAM>(NewTextCopy("请稍等")), 0);
    ASSERT_TRUE(pump.PumpUntil([&] { return TextOf(::GetDlgItem(waitBox, IDC_COMM_WAIT_TEXT)) == "请稍等"; }));
    EXPECT_TRUE(::IsWindowVisible(waitBox));
    // The first text asked for 3 seconds and the second for 0. The second changes the text but
    // does not cancel the running timer, so 3000 ms hide the box.
    PlatformClock::Advance(3000);
    EXPECT_TRUE(pump.PumpUntil([&] { return !::IsWindowVisible(waitBox); }));

    // A null text hides the box at once.
    ::PostThreadMessage(threadId, WM_COMM_WAIT_TEXT, reinterpret_cast<WPARAM>(NewTextCopy("再来")), 0);
    ASSERT_TRUE(pump.PumpUntil([&] { return ::IsWindowVisible(waitBox) != FALSE; }));
    ::PostThreadMessage(threadId, WM_COMM_WAIT_TEXT, 0, 0);
    EXPECT_TRUE(pump.PumpUntil([&] { return !::IsWindowVisible(waitBox); }));
}

} // namespace

namespace {

TEST(GameAppCommThread, WaitTextsReachTheBoxOnlyWhileTheThreadRunsAndAStopIsSafeTwice)
{
    MessagePump pump;
    // No thread runs yet: this call must do nothing, and the next one reports the failure by its
    // result.
    theApp.ShowWaitText("无人接收", TRUE);
    EXPECT_FALSE(theApp.ShowWaitTextFor("无人接收", 3));

    ASSERT_TRUE(theApp.StartCommThread());
    EXPECT_TRUE(theApp.IsCommThreadRunning());
    ASSERT_TRUE(pump.PumpUntil([] { return theApp.m_hSignAnswerWnd.load() != nullptr; }));
    HWND box = theApp.m_hSignAnswerWnd;
    EXPECT_TRUE(theApp.ShowWaitTextFor("正在连接游戏服务器......", 0));
    ASSERT_TRUE(pump.PumpUntil([&] {
        return ::IsWindowVisible(box) && TextOf(::GetDlgItem(box, IDC_COMM_WAIT_TEXT)) == "正在连接游戏服务器......";
    }));
    theApp.ShowWaitText(nullptr, FALSE);
    EXPECT_TRUE(pump.PumpUntil([&] { return !::IsWindowVisible(box); }));

    theApp.StopCommThread();
    EXPECT_FALSE(theApp.IsCommThreadRunning());
    EXPECT_EQ(theApp.m_dwCommThreadId.load(), 0u);
    EXPECT_FALSE(::IsWindow(box));
    // The second stop finds no thread to end and must return without waiting for one.
    theApp.StopCommThread();
    EXPECT_FALSE(theApp.ShowWaitTextFor("之后", 0));
    pump.Pump();
    vinq::mfc::DeleteTempObjects();
}

} // namespace
