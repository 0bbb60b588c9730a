#include "UserTestSupport.h"

#include <vector>

using vinq::user::RecordingWindow;

namespace {

std::vector<WPARAM> TimerIds(const RecordingWindow& window)
{
    std::vector<WPARAM> ids;
    for (const auto& m : window.Messages({ WM_TIMER }))
        ids.push_back(m.wParam);
    return ids;
}

TEST_F(UserTest, TimerIdZeroIsValidAndReturnsNonzero)
{
    RecordingWindow window;
    EXPECT_NE(SetTimer(window.Hwnd(), 0, 20, nullptr), 0u);
    EXPECT_EQ(SetTimer(window.Hwnd(), 1005, 20, nullptr), 1005u);
    pump.Advance(20);
    EXPECT_EQ(TimerIds(window), (std::vector<WPARAM> { 0, 1005 }));
}

TEST_F(UserTest, SettingTheSameTimerAgainReplacesIt)
{
    RecordingWindow window;
    SetTimer(window.Hwnd(), 3, 100, nullptr);
    pump.Advance(60);
    SetTimer(window.Hwnd(), 3, 100, nullptr);
    pump.Advance(60);
    EXPECT_TRUE(TimerIds(window).empty());
    pump.Advance(40);
    EXPECT_EQ(TimerIds(window).size(), 1u);
}

TEST_F(UserTest, MissedPeriodsGiveOneDeliveryThenTheNextBoundary)
{
    RecordingWindow window;
    SetTimer(window.Hwnd(), 1, 10, nullptr);
    // Blocked for 95 ms: one WM_TIMER, no burst.
    pump.Advance(95);
    EXPECT_EQ(TimerIds(window).size(), 1u);
    pump.Advance(4);
    EXPECT_EQ(TimerIds(window).size(), 1u);
    pump.Advance(1);
    EXPECT_EQ(TimerIds(window).size(), 2u);
}

TEST_F(UserTest, ShortPeriodsAreHonouredAsGiven)
{
    RecordingWindow window;
    SetTimer(window.Hwnd(), 1, 1, nullptr);
    SetTimer(window.Hwnd(), 5, 5, nullptr);
    pump.AdvanceInSteps(10, 1);
    auto ids = TimerIds(window);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 1u), 10);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 5u), 2);
}

TEST_F(UserTest, DueTimersComeInDueTimeThenIdOrder)
{
    RecordingWindow window;
    SetTimer(window.Hwnd(), 9, 30, nullptr);
    SetTimer(window.Hwnd(), 2, 30, nullptr);
    SetTimer(window.Hwnd(), 4, 20, nullptr);
    pump.Advance(30);
    EXPECT_EQ(TimerIds(window), (std::vector<WPARAM> { 4, 2, 9 }));
}

TEST_F(UserTest, KillTimerAndDestroyWindowStopTimers)
{
    RecordingWindow window;
    SetTimer(window.Hwnd(), 1, 10, nullptr);
    EXPECT_TRUE(KillTimer(window.Hwnd(), 1));
    EXPECT_FALSE(KillTimer(window.Hwnd(), 1));
    pump.Advance(50);
    EXPECT_TRUE(TimerIds(window).empty());

    HWND other = CreateWindowEx(0, RecordingWindow::ClassName(), "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    SetTimer(other, 1, 10, nullptr);
    DestroyWindow(other);
    EXPECT_EQ(pump.Advance(50), 0);
}

TEST_F(UserTest, ThreadTimersGetIdsOfTheirOwn)
{
    static int calls = 0;
    struct Proc {
        static void CALLBACK Tick(HWND hwnd, UINT msg, UINT_PTR, DWORD)
        {
            EXPECT_EQ(hwnd, nullptr);
            EXPECT_EQ(msg, static_cast<UINT>(WM_TIMER));
            ++calls;
        }
    };
    calls = 0;
    UINT_PTR a = SetTimer(nullptr, 0, 10, &Proc::Tick);
    UINT_PTR b = SetTimer(nullptr, 0, 10, &Proc::Tick);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    pump.Advance(10);
    EXPECT_EQ(calls, 2);
    KillTimer(nullptr, a);
    KillTimer(nullptr, b);
}

TEST_F(UserTest, GetMessageSleepsUntilTheNextTimer)
{
    RecordingWindow window;
    uint64_t start = PlatformClock::NowMs();
    SetTimer(window.Hwnd(), 1, 250, nullptr);
    MSG msg;
    BOOL got;
    {
        ClockDriver clock(10, std::chrono::microseconds(100));
        got = GetMessage(&msg, nullptr, WM_TIMER, WM_TIMER);
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_GE(PlatformClock::NowMs() - start, 250u);
    KillTimer(window.Hwnd(), 1);
}

} // namespace
