// The frame loop on the view's timers: the tick orders of both clock modes, the frame gate,
// the engine clock, the routing of timer ids, the hover timer, the mean frame time, the
// enter-game message, keys and nested ticks.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/user/ModalLoop.h"
#include "platform/user/testing/RecordingWindow.h"
#include "tests/engine_core/EngineWindow.h"
#include "tests/support/PlainWindow.h"

using namespace vinq::core;
using vinq::user::DesktopDriver;

namespace {

using Calls = std::vector<std::string>;

constexpr unsigned kGameCode = 500;

class FrameLoop : public EngineWindowTest {
protected:
    // The calls after the start-up's.
    Calls Ticks()
    {
        Calls calls = scene.calls;
        scene.calls.clear();
        return calls;
    }
    void Post(unsigned code) { scene.PostEvent(code, nullptr, 0, 0); }
};

} // namespace

TEST_F(FrameLoop, ModeOneDispatchesEveryMillisecondAndFramesEveryThirty)
{
    Start();
    Ticks();
    // The last frame time starts at 0: the first tick makes a frame.
    pump.Advance(1);
    EXPECT_EQ(Ticks(), (Calls { "OnBeforeFrame", "OnAfterFrame" }));
    Post(kGameCode);
    pump.Advance(1);
    EXPECT_EQ(Ticks(), (Calls { "OnGameEvent 500" })) << "events before the gate";
    pump.AdvanceInSteps(28, 1);
    EXPECT_EQ(Ticks(), Calls {}) << "29 ms after the frame";
    Post(kGameCode);
    pump.Advance(1);
    EXPECT_EQ(Ticks(), (Calls { "OnGameEvent 500", "OnBeforeFrame", "OnAfterFrame" })) << "30 ms after it";
}

TEST_F(FrameLoop, ModeTwoTicksEveryFiveMillisecondsAndItsFirstFrameComesAtThirty)
{
    ASSERT_EQ(view->AttachSystem(&scene), 1);
    EngineClock::SetMode(CLOCK_PERFORMANCE_COUNTER);
    view->SendMessage(WM_PANE_ENTER_GAME);
    Ticks();
    Post(kGameCode);
    pump.AdvanceInSteps(4, 1);
    EXPECT_EQ(Ticks(), Calls {});
    pump.Advance(1);
    EXPECT_EQ(Ticks(), (Calls { "OnGameEvent 500" })) << "the first reading is 0: no frame yet";
    EXPECT_EQ(EngineClock::Last(), 0u);
    pump.AdvanceInSteps(25, 5);
    EXPECT_EQ(Ticks(), Calls {});
    Post(kGameCode);
    pump.AdvanceInSteps(5, 5);
    EXPECT_EQ(Ticks(), (Calls { "OnGameEvent 500", "OnBeforeFrame", "OnAfterFrame" })) << "at the reading 30";
    EXPECT_EQ(EngineClock::Last(), 30u);
}

TEST_F(FrameLoop, TheGateMeasuresAnUnsignedDifferenceAcrossTheWrap)
{
    struct Step {
        uint64_t advance;
        int due;
    };
    const Step steps[] = { { 0, 1 }, { 29, 0 }, { 1, 1 }, { 29, 0 }, { 1, 1 }, { 10, 0 }, { 20, 1 } };
    for (uint64_t start : { uint64_t(1000000), uint64_t(0xFFFFFFFFu) - 35 }) {
        PlatformClock::UseManual(start);
        ObjectManager manager;
        manager.SetFrameInterval(30);
        // The last frame time starts at 0; the first tick finds it far behind.
        for (const Step& step : steps) {
            PlatformClock::Advance(step.advance);
            EXPECT_EQ(manager.FrameGate(), step.due) << "from " << start << " at " << EngineClock::Last();
            EXPECT_EQ(manager.GetCurrentTime(), EngineClock::Last());
        }
    }
}

namespace {

struct FakeReadings {
    static inline LONGLONG counter = 0;
    static inline DWORD ticks = 0;
    static LONGLONG Counter() { return counter; }
    static LONGLONG Frequency() { return 1000000; }
    static DWORD Ticks() { return ticks; }
};
const EngineClockSource kFake { FakeReadings::Counter, FakeReadings::Frequency, FakeReadings::Ticks };

} // namespace

TEST(EngineClock, ReadsTheCounterAndFallsBackToTheTickCount)
{
    struct Reading {
        const char* what;
        LONGLONG counter;
        DWORD ticks;
        unsigned expected;
    };
    const Reading readings[] = {
        { "the first reading is 0", 5000000, 0xFFFFFF00u, 0 },
        { "the counter's milliseconds", 5002500, 0xFFFFFF03u, 2 },
        { "the counter goes on", 5300000, 0xFFFFFFF0u, 300 },
        { "backwards: the ticks since the first, across their wrap", 5100000, 0x10u, 0xFF + 0x10 },
        { "the counter again once it is ahead", 5400000, 0x20u, 400 },
    };
    EngineClock::ResetForTesting(&kFake);
    EngineClock::SetMode(CLOCK_PERFORMANCE_COUNTER);
    for (const Reading& r : readings) {
        FakeReadings::counter = r.counter;
        FakeReadings::ticks = r.ticks;
        EXPECT_EQ(EngineClock::Now(), r.expected) << r.what;
        EXPECT_EQ(EngineClock::Last(), r.expected) << r.what;
    }
    EngineClock::SetMode(CLOCK_TICK_COUNT);
    FakeReadings::ticks = 123456;
    EXPECT_EQ(EngineClock::Now(), 123456u);
    EngineClock::ResetForTesting();
}

TEST_F(FrameLoop, TimersReachTheFrameTheHoverOrTheScenesHook)
{
    ASSERT_EQ(view->AttachSystem(&scene), 1);
    view->SetTimer(77, 10, nullptr);
    pump.Advance(10);
    EXPECT_EQ(scene.Count("OnTimer 77"), 1) << "before the start too";
    view->SendMessage(WM_PANE_ENTER_GAME);
    DesktopDriver::MoveTo(Screen(5, 5));
    Ticks();
    pump.AdvanceInSteps(100, 1);
    Calls calls = Ticks();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "OnTimer 77"), 10);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "OnInputTick"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "OnBeforeFrame"), 4);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "OnTimer 0"), 0);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        return c == "OnTimer " + std::to_string(view->GetHoverTimerId());
    }),
        0);
}

TEST_F(FrameLoop, WithoutASystemEveryTimerIsIgnored)
{
    view->SetTimer(0, 1, nullptr);
    view->SetTimer(77, 10, nullptr);
    pump.AdvanceInSteps(20, 1);
    EXPECT_EQ(view->GetSystem(), nullptr);
    EXPECT_TRUE(scene.calls.empty());
}

TEST_F(FrameLoop, TheHoverTimerSeesThePointerEnterAndLeaveOnce)
{
    DesktopDriver::MoveTo(Screen(-20, -20));
    Start();
    auto inputCalls = [&] {
        Calls calls = Ticks();
        std::erase_if(calls, [](const std::string& c) { return c == "OnBeforeFrame" || c == "OnAfterFrame"; });
        return calls;
    };
    pump.AdvanceInSteps(300, 100);
    inputCalls();
    pump.AdvanceInSteps(300, 100);
    EXPECT_EQ(inputCalls(), Calls {}) << "no input tick outside the window";
    DesktopDriver::MoveTo(Screen(10, 10));
    pump.AdvanceInSteps(300, 100);
    EXPECT_EQ(inputCalls(), (Calls { "OnMouseEnterWindow", "OnInputTick", "OnInputTick", "OnInputTick" }));
    DesktopDriver::MoveTo(Screen(kWidth + 5, 10));
    pump.AdvanceInSteps(300, 100);
    EXPECT_EQ(inputCalls(), (Calls { "OnMouseLeaveWindow" }));
    EXPECT_FALSE(view->IsPointerInside());
}

TEST_F(FrameLoop, TheMeanFrameTimeDividesByAllHundredSlots)
{
    for (int i = 0; i < 9; ++i)
        view->AverageFrameTime(50);
    EXPECT_EQ(view->AverageFrameTime(50), 5);
    for (int i = 0; i < 90; ++i)
        view->AverageFrameTime(50);
    EXPECT_EQ(view->AverageFrameTime(150), 51) << "the ring's oldest slot gives way";
}

TEST_F(FrameLoop, ASecondEnterGameChangesNothingAndIsLogged)
{
    const std::string ignored = "引擎已经启动，忽略重复的进入游戏消息";
    Start();
    scene.SetEngineLogging(1);
    UINT_PTR hover = view->GetHoverTimerId();
    int before = GameLogCount(ignored);
    Ticks();
    view->SendMessage(WM_PANE_ENTER_GAME);
    EXPECT_EQ(Ticks(), Calls {});
    EXPECT_EQ(view->GetHoverTimerId(), hover);
    EXPECT_EQ(GameLogCount(ignored), before + 1);
    DesktopDriver::MoveTo(Screen(10, 10));
    pump.AdvanceInSteps(200, 100);
    EXPECT_EQ(scene.Count("OnInputTick"), 2);
}

TEST_F(FrameLoop, AKeyCountsOnceWhetherItIsAimedAtTheViewOrAChild)
{
    Start();
    scene.SetMouseState(INPUT_KEY_DOWN, kGameCode, 0);
    HWND child = CreatePlainWindow(view->m_hWnd);
    for (HWND focus : { view->m_hWnd, child }) {
        scene.gameEvents.clear();
        ::SetFocus(focus);
        DesktopDriver::Key('A', true);
        pump.AdvanceInSteps(2, 1);
        EXPECT_EQ(scene.gameEvents, std::vector<unsigned> { kGameCode }) << (focus == child ? "child" : "view");
        DesktopDriver::Key('A', false);
        pump.Pump();
    }
    ::DestroyWindow(child);
}

TEST_F(FrameLoop, ATickInsideAModalLoopOfAHandlerOnlyComposesAndPresents)
{
    DesktopDriver::MoveTo(Screen(-20, -20));
    Start();
    vinq::user::RecordingWindow box(WS_POPUP | WS_VISIBLE);
    unsigned composedBefore = 0;
    unsigned composedInside = 0;
    scene.onGameEvent = [&](unsigned code, void*) {
        if (code != 700)
            return 1;
        Post(701);
        scene.calls.push_back("loop");
        composedBefore = scene.GetRenderer()->GetTime();
        vinq::user::ModalLoop loop(main->m_hWnd, box.Hwnd());
        int ticks = 0;
        box.SetHandler([&](HWND, UINT msg, WPARAM, LPARAM, bool*) -> LRESULT {
            if (msg == WM_TIMER) {
                scene.GetRenderer()->Invalidate(0, 0, 5, 5);
                PlatformClock::Advance(10);
                if (++ticks == 8)
                    loop.End(IDOK);
            }
            return 0;
        });
        ::SetTimer(box.Hwnd(), 1, 10, nullptr);
        PlatformClock::Advance(10);
        loop.Run();
        ::KillTimer(box.Hwnd(), 1);
        composedInside = scene.GetRenderer()->GetTime();
        scene.calls.push_back("loop end");
        return 1;
    };
    pump.AdvanceInSteps(40, 1);
    Ticks();
    Post(700);
    pump.Advance(1);
    Calls calls = Ticks();
    auto loop = std::find(calls.begin(), calls.end(), "loop");
    auto end = std::find(calls.begin(), calls.end(), "loop end");
    ASSERT_NE(end, calls.end());
    EXPECT_EQ(Calls(loop + 1, end), Calls {}) << "no hook, no dispatch inside";
    EXPECT_GT(composedInside, composedBefore) << "the nested ticks composed";
    EXPECT_EQ(Calls(end + 1, calls.end()).front(), "OnGameEvent 701") << "the outer pass goes on";
}

// The form's dialog class makes double clicks of every button.
TEST_F(FrameLoop, EveryDoubleClickOfTheFormIsAPress)
{
    char className[16] = "";
    ::GetClassName(view->m_hWnd, className, sizeof className);
    ASSERT_STREQ(className, WC_DIALOG) << "the view is its form";
    Start();
    for (int input : { INPUT_LEFT_DOWN, INPUT_RIGHT_DOWN, INPUT_MIDDLE_DOWN })
        scene.SetMouseState(input, 600 + input, 0);
    view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    pump.Advance(1);
    EXPECT_EQ(scene.gameEvents, std::vector<unsigned> { 604 });
    scene.gameEvents.clear();
    for (int button : { 1, 2 })
        for (int click = 0; click < 2; ++click)
            DesktopDriver::Click(Screen(20, 20), button);
    pump.Advance(1);
    EXPECT_EQ(scene.gameEvents, (std::vector<unsigned> { 606, 606, 619, 619 })) << "each second press is a press";
}
