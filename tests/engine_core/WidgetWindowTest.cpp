// The widgets' scene in its window on the headless desktop, with the pointer resting on the
// second button: each step is saved as a PNG below the test scratch root
// (engine-core-widgets-*.png) for a person to look at whenever the drawing changes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/script/ScriptEngine.h"
#include "platform/base/Settings.h"
#include "platform/display/Desktop.h"
#include "tests/engine_core/EngineWindow.h"
#include "tests/engine_core/demo/WidgetDemo.h"

using namespace vinq::core;
using vinq::display::Desktop;
using vinq::user::DesktopDriver;

namespace {

class WidgetWindow : public EngineWindowTest {
protected:
    SIZE WindowSize() const override { return SIZE { widgets::kSceneWidth, widgets::kSceneHeight }; }
    void Shot(const char* step)
    {
        std::string out = vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp") + "/engine-core-widgets-" + step
            + ".png";
        EXPECT_TRUE(Desktop::Get().SaveScreenshotPng(out.c_str()));
    }
    // Within a few steps of the colour in each channel (images blend in at 255/256).
    bool Near(POINT p, uint32_t argb)
    {
        vinq::display::Surface shot = Desktop::Get().Snapshot();
        POINT s = Screen(p.x, p.y);
        uint32_t pixel = shot.pixels[static_cast<size_t>(s.y) * shot.width + s.x];
        for (int shift : { 0, 8, 16 })
            if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((argb >> shift) & 0xFF)) > 4)
                return false;
        return true;
    }

    WidgetScene widgetScene;
};

} // namespace

TEST_F(WidgetWindow, EveryWidgetShowsAndTheCountdownChangesItsStripAtTen)
{
    widgetScene.folder = scratch.Path();
    Start(&widgetScene);
    ASSERT_NE(widgetScene.clock, nullptr);
    POINT hovered = widgets::kButtonCentres[1];
    DesktopDriver::MoveTo(Screen(hovered.x, hovered.y));
    pump.AdvanceInSteps(500, 1);
    const uint32_t states[4] = { widgets::kNormal, widgets::kHover, widgets::kPressed, widgets::kDisabled };
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(POINT { widgets::kButtonCentres[i].x - 20, widgets::kButtonCentres[i].y + 8 }, states[i])) << i;
    EXPECT_EQ(widgetScene.clock->GetValue(), 1205u);
    EXPECT_EQ(widgetScene.GetPresentSurface(), widgetScene.GetOverlayBuffer()) << "the overlay is on";
    EXPECT_EQ(widgetScene.GetScriptEngine()->GetRunningCount(), 1) << "the failed script stays; the demo finished";
    Shot("start");

    int green = widgetScene.GetImageFrame("绿数字", 0).resourceId;
    int red = widgetScene.GetImageFrame("红数字", 0).resourceId;
    for (int ms = 0; ms < 5000 && widgetScene.countdown->GetValue() > 9; ms += 100) {
        EXPECT_EQ(widgetScene.countdown->GetCurrentStrip().resourceId, green) << widgetScene.countdown->GetValue();
        pump.AdvanceInSteps(100, 1);
    }
    ASSERT_EQ(widgetScene.countdown->GetValue(), 9u);
    EXPECT_EQ(widgetScene.countdown->GetCurrentStrip().resourceId, red);
    pump.AdvanceInSteps(100, 1);
    Shot("countdown");
}
