// The debug overlay and "/endgame" with the scene in its window: the overlay is what the
// window gets only while one of its switches is on, with the frame time and the invalidated
// rectangles drawn over the frame; a PNG of it goes below the test scratch root
// (engine-core-overlay.png) for a person to look at.
#include <gtest/gtest.h>

#include "platform/base/Settings.h"
#include "platform/display/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "tests/engine_core/EngineWindow.h"

using namespace vinq::core;

namespace {

class WindowDebug : public EngineWindowTest {
protected:
    void StartScene()
    {
        packs = WriteScenePacks(scratch);
        scene.packs = &packs;
        Start();
        Frames(40);
    }
    void Frames(int ms) { pump.AdvanceInSteps(ms, 1); }
    void Redrawn()
    {
        scene.RedrawAll();
        Frames(40);
    }

    demo::Packs packs;
};

} // namespace

TEST_F(WindowDebug, TheOverlayIsPresentedOnlyWhileASwitchIsOn)
{
    StartScene();
    struct Case {
        const char* command;
        bool overlay;
    } cases[] = {
        { "/showfps", true },
        { "/hidefps", false },
        { "/show invalidatearea", true },
        { "/showfps", true },
        { "/hide invalidatearea", true },
        { "/hidefps", false },
    };
    EXPECT_EQ(scene.GetPresentSurface(), scene.GetLogicalBuffer());
    for (const Case& c : cases) {
        ASSERT_EQ(scene.RunDebugCommand(c.command), 1);
        Redrawn();
        EXPECT_EQ(scene.GetPresentSurface(), c.overlay ? scene.GetOverlayBuffer() : scene.GetLogicalBuffer())
            << c.command;
    }
}

TEST_F(WindowDebug, TheOverlayOutlinesTheInvalidatedRectanglesAndShowsTheFrameTime)
{
    StartScene();
    scene.RunDebugCommand("/showfps");
    scene.RunDebugCommand("/show invalidatearea");
    scene.SetAverageFrameTime(17);
    scene.GetRenderer()->Invalidate(40, 30, 120, 90);
    Frames(40);
    ASSERT_EQ(scene.GetPresentSurface(), scene.GetOverlayBuffer());
    HDC overlay = scene.GetOverlayBuffer()->GetSafeHdc();
    bool outlined = false;
    for (const RECT& r : scene.GetRenderer()->GetRectList())
        outlined |= ::GetPixel(overlay, r.left, r.top) == OVERLAY_PEN_COLOUR
            && ::GetPixel(overlay, r.right, r.bottom) == OVERLAY_PEN_COLOUR;
    EXPECT_TRUE(outlined);
    int textPixels = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 60; ++x)
            textPixels += ::GetPixel(overlay, x, y) == OVERLAY_TEXT_COLOUR;
    EXPECT_GT(textPixels, 10) << "FCT:17";
    std::string out = vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp") + "/engine-core-overlay.png";
    EXPECT_TRUE(vinq::display::Desktop::Get().SaveScreenshotPng(out.c_str()));
}

TEST_F(WindowDebug, EndGamePostsQuitToTheMainWindow)
{
    StartScene();
    MSG msg {};
    EXPECT_FALSE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    EXPECT_EQ(scene.RunDebugCommand("/endgame"), 1);
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, mainHwnd);
}
