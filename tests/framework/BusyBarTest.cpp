#include "framework/BusyBar.h"

#include "platform/mfc/TempObjects.h"
#include "platform/user/testing/MessagePump.h"

#include <gtest/gtest.h>

using vinq::user::MessagePump;

namespace {

CBusyBar::BlockColors Grey(std::array<int, 6> levels)
{
    CBusyBar::BlockColors blocks {};
    for (int i = 0; i < 6; ++i)
        blocks[i] = RGB(levels[i], levels[i], levels[i]);
    return blocks;
}

TEST(BusyBar, BlocksShadeFromTheBrightBlockTowardsTheBackground)
{
    struct Case {
        const char* name;
        COLORREF bright;
        COLORREF background;
        CBusyBar::BlockColors blocks;
    };
    const Case cases[] = {
        { "default colours", RGB(46, 70, 26), RGB(115, 148, 66),
            { RGB(115, 148, 65), RGB(92, 122, 52), RGB(69, 96, 39), RGB(46, 70, 26), RGB(69, 96, 39),
                RGB(92, 122, 52) } },
        { "equal colours", RGB(10, 20, 30), RGB(10, 20, 30), { RGB(10, 20, 30), RGB(10, 20, 30), RGB(10, 20, 30),
                                                                 RGB(10, 20, 30), RGB(10, 20, 30), RGB(10, 20, 30) } },
        { "black over white", RGB(0, 0, 0), RGB(255, 255, 255), Grey({ 255, 170, 85, 0, 85, 170 }) },
        // A bright colour above the background steps down and stops at it.
        { "white over black", RGB(255, 255, 255), RGB(0, 0, 0), Grey({ 0, 85, 170, 255, 170, 85 }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CBusyBar::ComputeBlockColors(c.bright, c.background), c.blocks);
    }
}

TEST(BusyBar, ThePatternMovesOneBlockPerPeriod)
{
    MessagePump::UseManualClock();
    MessagePump pump;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 40, nullptr, nullptr));
    CBusyBar bar;
    ASSERT_TRUE(bar.Create("", WS_CHILD | WS_VISIBLE, CRect(5, 5, 245, 20), &parent, 1008));
    bar.SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
    bar.Start(200);
    pump.Pump();

    pump.Advance(199);
    EXPECT_EQ(bar.GetBlockColors(), Grey({ 255, 170, 85, 0, 85, 170 }));
    pump.Advance(1);
    EXPECT_EQ(bar.GetBlockColors(), Grey({ 170, 255, 170, 85, 0, 85 }));
    pump.Advance(200);
    EXPECT_EQ(bar.GetBlockColors(), Grey({ 85, 170, 255, 170, 85, 0 }));

    bar.Stop();
    pump.Advance(1000);
    EXPECT_EQ(bar.GetBlockColors(), Grey({ 85, 170, 255, 170, 85, 0 }));

    bar.DestroyWindow();
    parent.DestroyWindow();
    vinq::mfc::DeleteTempObjects();
    PlatformClock::UseReal();
}

} // namespace
