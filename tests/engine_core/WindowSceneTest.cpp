// The demonstration scene in its window on the headless desktop: a drag by injected input,
// then the desktop's pixels and a PNG of it below the test scratch root
// (engine-core-window.png) for a person to look at whenever the drawing changes; and the
// frame loop once on the scaled clock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/base/Settings.h"
#include "engine/script/ScriptEngine.h"
#include "platform/display/Desktop.h"
#include "tests/engine_core/EngineWindow.h"

using namespace vinq::core;
using vinq::display::Desktop;
using vinq::user::DesktopDriver;

namespace {

class WindowScene : public EngineWindowTest {
protected:
    static uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFFu; }
    // An opaque pixel of an element laid over what is there: the blend weighs it 255/256.
    static uint32_t Over(uint32_t pixel)
    {
        uint32_t out = 0;
        for (int shift : { 0, 8, 16 })
            out |= ((((pixel >> shift) & 0xFFu) * 255) >> 8) << shift;
        return out;
    }
    static uint32_t FromColorref(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
    uint32_t At(const vinq::display::Surface& shot, POINT p) const
    {
        POINT s = Screen(p.x, p.y);
        return shot.pixels[static_cast<size_t>(s.y) * shot.width + s.x] & 0xFFFFFFu;
    }
    void Frames(int ms) { pump.AdvanceInSteps(ms, 1); }
};

constexpr POINT kDragTarget { 250, 200 };

} // namespace

TEST_F(WindowScene, TheSceneShowsAndTheDraggedButtonStaysWhereTheDragLeftIt)
{
    demo::Packs packs = WriteScenePacks(scratch);
    scene.packs = &packs;
    Start();
    ASSERT_NE(scene.button, nullptr);
    EXPECT_EQ(scene.GetScriptEngine()->GetLoadedCount(), 1) << "the script pack loads after the start";
    Frames(40);
    POINT start = demo::kButtonStart;
    DesktopDriver::MoveTo(Screen(start.x, start.y));
    Frames(5);
    DesktopDriver::Press(Screen(start.x, start.y));
    Frames(5);
    for (int k = 1; k <= 8; ++k) {
        DesktopDriver::MoveTo(
            Screen(start.x + (kDragTarget.x - start.x) * k / 8, start.y + (kDragTarget.y - start.y) * k / 8));
        Frames(10);
    }
    DesktopDriver::Release(Screen(kDragTarget.x, kDragTarget.y));
    Frames(60);
    EXPECT_EQ(scene.button->GetX(), kDragTarget.x);
    EXPECT_EQ(scene.button->GetY(), kDragTarget.y);

    vinq::display::Surface shot = Desktop::Get().Snapshot();
    EXPECT_EQ(At(shot, POINT { 5, 5 }), Rgb(demo::kFeltPixel)) << "the background";
    EXPECT_EQ(At(shot, demo::kImageCentres[0]), Over(Rgb(demo::kRed)));
    EXPECT_EQ(At(shot, demo::kImageCentres[1]), Over(Rgb(demo::kBlue)));
    EXPECT_EQ(At(shot, demo::kImageCentres[2]), Over(Rgb(demo::kYellow)));
    EXPECT_EQ(At(shot, POINT { demo::kCaptionCentre.x - 66, demo::kCaptionCentre.y + 12 }), Over(FromColorref(demo::kPlate)));
    int textPixels = 0;
    for (int y = demo::kCaptionCentre.y - 12; y < demo::kCaptionCentre.y + 12; ++y)
        for (int x = demo::kCaptionCentre.x - 68; x < demo::kCaptionCentre.x + 68; ++x) {
            uint32_t p = At(shot, POINT { x, y });
            textPixels += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 150;
        }
    EXPECT_GT(textPixels, 100) << "the canvas's yellow text";
    EXPECT_EQ(At(shot, kDragTarget), Over(Rgb(demo::kButtonFrames[1]))) << "the button where it was left";
    EXPECT_EQ(At(shot, start), Rgb(demo::kFeltPixel)) << "and no longer where it was";
    std::string out = vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp") + "/engine-core-window.png";
    EXPECT_TRUE(Desktop::Get().SaveScreenshotPng(out.c_str()));
}

TEST_F(WindowScene, TheFrameLoopRunsOnTheScaledClock)
{
    PlatformClock::UseScaled(20.0, PlatformClock::EpochMs());
    ASSERT_EQ(view->AttachSystem(&scene), 1);
    EngineClock::SetMode(CLOCK_PERFORMANCE_COUNTER);
    view->SendMessage(WM_PANE_ENTER_GAME);
    scene.PostEvent(500, nullptr, 0, 0);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (scene.Count("OnBeforeFrame") < 10 && std::chrono::steady_clock::now() < until) {
        pump.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(scene.Count("OnBeforeFrame"), 10);
    EXPECT_EQ(scene.gameEvents, std::vector<unsigned> { 500 });
    EXPECT_GE(EngineClock::Last(), 9u * 30u) << "at most one frame per 30 ms of engine time";
}
