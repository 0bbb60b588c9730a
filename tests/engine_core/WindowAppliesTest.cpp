// Applies in the host view's real frame ticks: where each clock mode runs them, a modal loop
// opened by a completion handler in the middle of the walk, and the demonstration timeline
// with PNGs of the desktop below the test scratch root (engine-core-timeline-*.png) at 0,
// 250, 500 and 1000 ms for a person to look at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/ApplyKinds.h"
#include "platform/base/Settings.h"
#include "platform/display/Desktop.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/testing/RecordingWindow.h"
#include "tests/engine_core/ApplyTestUtil.h"
#include "tests/engine_core/EngineWindow.h"

using namespace vinq::core;
using vinq::display::Desktop;

namespace {

constexpr unsigned kTick = 800;

class WindowApplies : public EngineWindowTest {
protected:
    void StartIn(int mode)
    {
        ASSERT_EQ(view->AttachSystem(&scene), 1);
        EngineClock::SetMode(mode);
        view->SendMessage(WM_PANE_ENTER_GAME);
        pump.AdvanceInSteps(40, 1);
        scene.calls.clear();
    }
    // The scene's hooks since the last call, the ticker's deliveries among them.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        calls.swap(scene.calls);
        return calls;
    }
    static int CountOf(const std::vector<std::string>& calls, const std::string& call)
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }
};

} // namespace

TEST_F(WindowApplies, ModeOneStepsInsideFramesAndDropsWhatAFrameMissed)
{
    StartIn(CLOCK_TICK_COUNT);
    scene.ApplyRepeatEvent(10, kTick, nullptr, 0, -1, 0);
    pump.AdvanceInSteps(90, 1);
    std::vector<std::string> calls = Calls();
    EXPECT_EQ(CountOf(calls, "OnGameEvent 800"), 3) << "one step per 30 ms frame";
    auto frame = std::find(calls.begin(), calls.end(), "OnBeforeFrame");
    ASSERT_NE(frame, calls.end());
    EXPECT_EQ(std::vector<std::string>(frame, frame + 3), (std::vector<std::string> { "OnBeforeFrame", "OnAfterFrame",
        "OnGameEvent 800" })) << "stepped inside the frame, dispatched at the next tick";
}

TEST_F(WindowApplies, ModeTwoStepsOnEveryTickBeforeTheEvents)
{
    StartIn(CLOCK_PERFORMANCE_COUNTER);
    scene.ApplyRepeatEvent(10, kTick, nullptr, 0, -1, 0);
    pump.AdvanceInSteps(90, 1);
    std::vector<std::string> calls = Calls();
    EXPECT_EQ(CountOf(calls, "OnGameEvent 800"), 9);
    auto frame = std::find(calls.begin(), calls.end(), "OnBeforeFrame");
    ASSERT_NE(frame, calls.begin());
    EXPECT_EQ(*(frame - 1), "OnGameEvent 800") << "stepped and dispatched in the tick, before its frame";
}

TEST_F(WindowApplies, AModalLoopOpenedByACompletionHandlerRunsNoApplies)
{
    StartIn(CLOCK_PERFORMANCE_COUNTER);
    auto* receiver = AddControlObject(scene.GetObjectManager(), new RecordingControl());
    vinq::user::RecordingWindow box(WS_POPUP | WS_VISIBLE);
    std::vector<int> ticksInside;
    std::vector<int> xInside;
    Entity* moving = scene.CreatePlainEntity(3, "moving");
    receiver->onEvent = [&](unsigned) {
        vinq::user::ModalLoop loop(main->m_hWnd, box.Hwnd());
        int ticks = 0;
        box.SetHandler([&](HWND, UINT msg, WPARAM, LPARAM, bool*) -> LRESULT {
            if (msg == WM_TIMER) {
                ticksInside.push_back(scene.Count("OnGameEvent 800"));
                xInside.push_back(moving->GetX());
                PlatformClock::Advance(10);
                if (++ticks == 8)
                    loop.End(IDOK);
            }
            return 0;
        });
        ::SetTimer(box.Hwnd(), 1, 10, nullptr);
        PlatformClock::Advance(10);
        unsigned composed = scene.GetRenderer()->GetTime();
        loop.Run();
        ::KillTimer(box.Hwnd(), 1);
        EXPECT_GT(scene.GetRenderer()->GetTime(), composed) << "the nested ticks composed";
    };
    scene.ApplyMoveTo(moving, 0, 1000, 0, 1, 5, 0, nullptr, 0);
    scene.ApplyPostEvent(20, 1, nullptr, receiver->GetControlId(), 0);
    scene.ApplyRepeatEvent(5, kTick, nullptr, 0, -1, 0);
    pump.AdvanceInSteps(20, 1);
    ASSERT_EQ(ticksInside.size(), 8u);
    EXPECT_EQ(ticksInside.front(), ticksInside.back()) << "no delivery while the loop ran";
    EXPECT_EQ(xInside.front(), xInside.back()) << "no step while the loop ran";
    int x = moving->GetX();
    pump.AdvanceInSteps(5, 1);
    EXPECT_GT(moving->GetX(), x) << "the outer ticks step again";
}

TEST_F(WindowApplies, TheTimelineAnimatesTheSceneAndLeavesItsPictures)
{
    demo::Packs packs = WriteScenePacks(scratch);
    scene.packs = &packs;
    StartIn(CLOCK_PERFORMANCE_COUNTER);
    scene.PlayTimeline();
    struct Shot {
        unsigned at;
        int cardX;
        const char* markerOpacity;
        int lampFrame;
    };
    // The card moves 10 px per 30 ms frame. The marker fades by 0.1 a frame; its sums of
    // tenths miss 0 by a hair, so the fade out ends at 360 ms and the fade in has taken four
    // steps by 500. The lamp's frames last 100, 200, 100 and 100 ms from its first step on
    // (at 100 ms).
    const Shot shots[] = {
        { 0, 20, "1.00", 0 },
        { 250, 100, "0.20", 1 },
        { 500, 180, "0.40", 3 },
        { 1000, 300, "1.00", 3 },
    };
    std::string folder = vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp");
    pump.AdvanceInSteps(5, 1);
    unsigned start = EngineClock::Last();
    ASSERT_TRUE(scene.GetObjectManager().GetActiveApplies().size() == 4u) << "the play was taken at the first tick";
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.at);
        pump.AdvanceInSteps(shot.at - (EngineClock::Last() - start), 1);
        ASSERT_EQ(EngineClock::Last() - start, shot.at);
        EXPECT_EQ(scene.card->GetX(), shot.cardX);
        EXPECT_EQ(scene.card->GetY(), demo::kCardStart.y);
        char opacity[16];
        std::snprintf(opacity, sizeof opacity, "%.2f", scene.marker->GetOpacity());
        EXPECT_STREQ(opacity, shot.markerOpacity);
        EXPECT_EQ(scene.lamp->GetFrame(), shot.lampFrame);
        char name[64];
        std::snprintf(name, sizeof name, "/engine-core-timeline-%04u.png", shot.at);
        EXPECT_TRUE(Desktop::Get().SaveScreenshotPng((folder + name).c_str()));
    }
    vinq::display::Surface shot = Desktop::Get().Snapshot();
    POINT end = Screen(demo::kCardEnd.x, demo::kCardEnd.y);
    EXPECT_EQ((shot.pixels[static_cast<size_t>(end.y) * shot.width + end.x] >> 16) & 0xFFu, 0xDFu)
        << "the card drawn where it landed";
}
