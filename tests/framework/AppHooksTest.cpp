/*
 * Calls the application's reply handlers and its URL opening with real windows in place, and
 * checks what comes out. Money and allowance replies turn into message boxes, chat lines or
 * amounts handed to the safe box pane. An address is launched on a worker thread through a
 * replaceable hook, and the finished job is posted to the main window. Both fixtures give the
 * application a main window and clear that pointer in teardown before destroying it.
 */
#include "framework/GameMsgDlg.h"
#include "tests/framework/BoxTestSupport.h"
#include "tests/framework/PaneTestSupport.h"

#include "platform/base/Process.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/testing/MessagePump.h"
#include "tests/support/Signal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using vinq::user::MessagePump;

namespace {

class AppHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is shared beyond this fixture, so TearDown must put the real one back.
        MessagePump::UseManualClock();
        frame = new CHookFrame;
        ASSERT_TRUE(frame->Create(nullptr, "table", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
        app.m_pMainWnd = frame;
        frame->m_pSafeBox = &safeBox;
        chat = new CLineChatView(kTestPaneTemplate);
        ASSERT_TRUE(chat->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), frame, 1));
        frame->m_pChat = chat;
        pump.Pump();
    }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        frame->DestroyWindow();
        pump.Pump();
        // Comes after the pump, so temporary objects made while the last messages ran go too.
        vinq::mfc::DeleteTempObjects();
        PlatformClock::UseReal();
    }
    // Runs the modal box that call opens: the test reads its text and presses a button.
    CString AnswerBox(const std::function<void()>& call, int button, CString* digits = nullptr)
    {
        CString text;
        // The call blocks while its modal box is open, so the answer is prepared first: the frame
        // runs this callback with the box, and the button's WM_COMMAND ends the box and lets the
        // call return. With no box, the text stays empty.
        frame->onIdle = [&](HWND box) {
            text = TextOf(::GetDlgItem(box, IDC_GAME_MSG_TEXT));
            if (digits)
                *digits = TextOf(::GetDlgItem(box, IDC_GAME_MSG_COUNTDOWN));
            ::SendMessage(box, WM_COMMAND, button, 0);
        };
        call();
        // The callback refers to locals of this function, so it must not stay set.
        frame->onIdle = nullptr;
        return text;
    }

    ScratchInstall install;
    CHookTestApp app;
    MessagePump pump;
    CHookFrame* frame { nullptr };
    CLineChatView* chat { nullptr };
    CRecordingSafeBoxPane safeBox;
};

TEST_F(AppHooksTest, TheMoneyPromptsOfferTheDifferenceAndOkHandsTheLimitToTheSafeBoxPane)
{
    // The third integer is the silver carried and the fourth the limit: 1000 - 800 is 200 short,
    // and 1500 - 1000 is 500 over.
    const Bytes tooLittle = Ints({ 0, 0, 800, 1000 }), tooMuch = Ints({ 0, 0, 1500, 1000 });
    CString digits;
    EXPECT_EQ(AnswerBox([&] { app.OnTooLittleSilver(tooLittle.data(), static_cast<int>(tooLittle.size())); }, IDOK,
                  &digits),
        "本房间最少需携带银子1000两\r\n您只携带了800两\r\n仍少了200两,是否从保险箱划银？");
    EXPECT_EQ(digits, "10");
    // OK hands over the limit of 1000, not the missing 200.
    EXPECT_EQ(safeBox.amounts, std::vector<int> { 1000 });
    AnswerBox([&] { app.OnTooLittleSilver(tooLittle.data(), static_cast<int>(tooLittle.size())); }, IDCANCEL);
    EXPECT_EQ(safeBox.amounts.size(), 1u) << "Cancel hands nothing";

    EXPECT_EQ(AnswerBox([&] { app.OnTooMuchSilver(tooMuch.data(), static_cast<int>(tooMuch.size())); }, IDOK),
        "本房间最多可携带银子1000两\r\n您携带了1500两\r\n仍超了500两,是否将银子存入保险箱？");
    EXPECT_EQ(safeBox.amounts, (std::vector<int> { 1000, 1000 }));

    // A short reply reads as zeros, never past its end.
    frame->m_pSafeBox = nullptr;
    // 12 bytes hold three integers, so the limit reads as 0 and the excess is 1500. The buffer
    // still holds 1000 behind them, which would show if the length were ignored.
    EXPECT_EQ(AnswerBox([&] { app.OnTooMuchSilver(tooMuch.data(), 12); }, IDOK),
        "本房间最多可携带银子0两\r\n您携带了1500两\r\n仍超了1500两,是否将银子存入保险箱？");
}

TEST_F(AppHooksTest, WithoutSafeBoxTransfersTheMoneyPromptsAreModelessBoxesThatEndTheClient)
{
    // With this set the same replies open modeless boxes: the handlers return at once, and the
    // test has to pump and find the box itself.
    app.m_bLookOn = 1;
    const Bytes reply = Ints({ 0, 0, 800, 1000 });
    struct Case {
        std::function<void()> call;
        const char* text;
    };
    const Case cases[] = {
        { [&] { app.OnTooLittleSilver(reply.data(), static_cast<int>(reply.size())); }, "客官您的银子不够啦，取点银子再来吧！" },
        { [&] { app.OnTooMuchSilver(reply.data(), static_cast<int>(reply.size())); }, "客官，您的银子也太多了，快去存起来吧！" },
    };
    int closes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        c.call();
        pump.Pump();
        HWND box = FindBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(TextOf(::GetDlgItem(box, IDC_GAME_MSG_TEXT)), c.text);
        EXPECT_EQ(TextOf(::GetDlgItem(box, IDC_GAME_MSG_COUNTDOWN)), "10");
        ::SendMessage(box, WM_COMMAND, IDOK, 0);
        pump.Pump();
        EXPECT_EQ(frame->m_nCloses, ++closes);
    }
    EXPECT_TRUE(safeBox.amounts.empty());
}

TEST_F(AppHooksTest, AllowanceFailuresGoToTheChatAndAClaimedAmountToABox)
{
    app.forward = true;
    // A failure without a message gets a default text, one with a message shows that message, and
    // a success without data adds nothing, so these five calls give four lines.
    app.OnAllowanceConfig(FALSE, "", 1, nullptr, 0);
    app.OnAllowanceConfig(FALSE, "配置未开放", 1, nullptr, 0);
    app.OnAllowanceConfig(TRUE, "", 1, nullptr, 0);
    app.OnAllowanceClaimed(FALSE, "", 1, 0, 0);
    app.OnAllowanceClaimed(FALSE, "今天已领过", 1, 0, 0);
    EXPECT_EQ(chat->m_lines, (std::vector<std::string> {
                                 " <z=zv系统通知> <c=255>获取低保活动配置失败!\r\n",
                                 " <z=zv系统通知> <c=255>配置未开放\r\n",
                                 " <z=zv系统通知> <c=255>领取银子失败!\r\n",
                                 " <z=zv系统通知> <c=255>今天已领过\r\n",
                             }));
    CString text = AnswerBox([&] { app.OnAllowanceClaimed(TRUE, "", 1, 0, 500); }, IDOK);
    EXPECT_EQ(text, "已赠送银子500两到游戏中!");
    EXPECT_EQ(chat->m_lines.size(), 4u);
}

// The main window the URL thread reports to, keeping the jobs it is handed.
class CUrlWindow : public CWnd {
public:
    std::vector<std::string> opened;

protected:
    afx_msg LRESULT OnUrlOpened(WPARAM wParam, LPARAM)
    {
        // The posted message hands over the job in wParam, so this handler must free it, after
        // copying the address.
        std::unique_ptr<UrlOpenJob> job(reinterpret_cast<UrlOpenJob*>(wParam));
        opened.push_back(job->szUrl);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CUrlWindow, CWnd)
    ON_MESSAGE(WM_FRAME_URL_OPENED, OnUrlOpened)
END_MESSAGE_MAP()

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        app.m_pMainWnd = &window;
        // Replaces the shell launch and runs on the worker thread. It signals that the launch has
        // begun, then holds the thread until the test raises mayReturn.
        vinq::base::SetShellLaunchHook([this](const std::vector<std::string>& argv) {
            {
                // The lock ends with this block, before the wait, so the test can read launched
                // while the thread is held.
                std::lock_guard<std::mutex> lock(m_lock);
                launched.push_back(argv);
            }
            launchedSignal.Raise();
            return mayReturn.Wait();
        });
    }
    void TearDown() override
    {
        // Removed first because the hook captures this fixture.
        vinq::base::SetShellLaunchHook(nullptr);
        app.m_pMainWnd = nullptr;
        if (window.m_hWnd)
            window.DestroyWindow();
        vinq::mfc::DeleteTempObjects();
    }
    // Delivers what the thread posts until the window has its job (real time, at most 10 s).
    bool PumpUntilOpened()
    {
        for (int i = 0; i < 1000 && window.opened.empty(); ++i) {
            MSG msg;
            while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessage(&msg);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return !window.opened.empty();
    }

    ScratchInstall install;
    CHookTestApp app;
    CUrlWindow window;
    std::mutex m_lock;
    std::vector<std::vector<std::string>> launched;
    Signal launchedSignal, mayReturn;
};

TEST_F(OpenUrlTest, TheWaitBoxShowsTheAddressCutOnACharacterAndTheJobComesBackToTheMainWindow)
{
    CaughtWaitTexts waits(app);
    // 31 bytes, then a character of two: the cut at 32 bytes keeps 31.
    const std::string head = "http://web.example/abcdefghijkl";
    ASSERT_EQ(head.size(), 31u);
    const std::string url = head + "页面?x=1";
    // Raised in advance, so the hook does not hold the thread in this test.
    mayReturn.Raise();
    app.OpenUrl(url.c_str(), TRUE);
    EXPECT_EQ(waits.Take(), (std::vector<CaughtWaitTexts::Text> { { "正在打开" + head + "...", 15 } }));
    ASSERT_TRUE(PumpUntilOpened());
    // No whitelist holds the host: the address goes out unsigned.
    EXPECT_EQ(window.opened, std::vector<std::string> { url });
    std::lock_guard<std::mutex> lock(m_lock);
    EXPECT_EQ(launched, (std::vector<std::vector<std::string>> { { "xdg-open", url } }));
}

TEST_F(OpenUrlTest, AJobWhoseMainWindowIsGoneIsFreedByTheThread)
{
    app.OpenUrl("http://web.example/", FALSE);
    // The order matters: the thread is held in the hook while the window is destroyed, and only
    // then may it go on to post its job.
    ASSERT_TRUE(launchedSignal.Wait());
    window.DestroyWindow();
    mayReturn.Raise();
    // The thread's post fails and it frees the job; LeakSanitizer sees any it does not.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(window.opened.empty());
}

} // namespace
