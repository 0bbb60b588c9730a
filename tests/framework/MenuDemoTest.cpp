// The skin menu and the player list's menu on the desktop, in the flat and the classic look,
// saved as pictures under the test scratch root (framework/skin-menu-*.png).
#include "tests/framework/menudemo/MenuDemo.h"

#include "platform/base/Settings.h"
#include "platform/display/Desktop.h"
#include "tests/framework/IconMenuTestSupport.h"
#include "tests/framework/ScratchInstall.h"
#include "tests/framework/TestGameApp.h"
#include "tests/support/RecordingSkinLibrary.h"

#include "tests/framework/Screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using vinq::display::Desktop;

namespace {

class MenuDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy(std::filesystem::path(VINQ_PROGRAM_DIR) / "skins", install.Program() / "skins",
            std::filesystem::copy_options::recursive);
        skins.Load();
        ASSERT_EQ(skins.GetListedSkinCount(), 2);
        ASSERT_TRUE(window.Open(40, 40, &skins));
        window.UpdateWindow();
    }
    void TearDown() override { window.DestroyWindow(); }

    static COLORREF PixelAt(const vinq::display::Surface& shot, int x, int y)
    {
        uint32_t pixel = shot.Row(y)[x];
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
    static void Save(const char* name) { SaveFrameworkScreenshot(name); }
    // The first row of the rectangle holding the colour, and its leftmost x there; -1 without.
    static CPoint FirstOf(const vinq::display::Surface& shot, const CRect& rect, COLORREF color)
    {
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                if (PixelAt(shot, x, y) == color)
                    return CPoint(x, y);
            }
        }
        return CPoint(-1, -1);
    }
    static int CountOf(const vinq::display::Surface& shot, const CRect& rect, COLORREF color)
    {
        int count = 0;
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x)
                count += PixelAt(shot, x, y) == color;
        }
        return count;
    }

    ScratchInstall install;
    RecordingSkinLibrary library;
    CSkinManager skins;
    CMenuDemoWnd window;
};

} // namespace

TEST_F(MenuDemoTest, TheFlatLookTintsTheLitSkinAndThePlayerMenuGreysItsCall)
{
    MenuLookColors colors(kFlatMenu);
    window.Invalidate();
    window.UpdateWindow();
    bool looked = false;
    EXPECT_EQ(window.ShowSkinMenu([&] {
        looked = true;
        CRect menu = CMenuDemoWnd::OpenMenuRect();
        ASSERT_FALSE(menu.IsRectEmpty());
        EXPECT_EQ(menu.right, window.ButtonRect().right) << "right-aligned under the button";
        EXPECT_EQ(menu.top, window.ButtonRect().bottom);
        vinq::display::Surface shot = Desktop::Get().Snapshot();
        // The lit first skin: its frame in the highlight colour around the tint, and the
        // check mark of the current skin in the tint.
        CPoint frame = FirstOf(shot, menu, kHighlight);
        ASSERT_GE(frame.y, 0);
        EXPECT_EQ(PixelAt(shot, frame.x + 30, frame.y + 1), LightenColor(kHighlight, 0.7));
        EXPECT_GT(CountOf(shot, CRect(frame.x, frame.y, frame.x + 21, frame.y + 19), kMenuText), 0) << "the check";
        EXPECT_GT(CountOf(shot, menu, kFace), 0) << "the band down the picture column";
        Save("skin-menu-flat.png");
    }), 0);
    EXPECT_TRUE(looked);

    // The player list's menu: "呼叫玩家" in the disabled grey, the portrait on the first item.
    constexpr int kCallItem = 10;
    vinq::display::Surface shot = Desktop::Get().Snapshot();
    EXPECT_GT(CountOf(shot, window.PlayerItemRect(kCallItem), RGB(128, 128, 128)), 0);
    EXPECT_EQ(CountOf(shot, window.PlayerItemRect(kCallItem), kMenuText), 0);
    CRect first = window.PlayerItemRect(0);
    CRect picture(first.left + 3, first.top + 2, first.left + 19, first.top + 17);
    EXPECT_LT(CountOf(shot, picture, kFace), picture.Width() * picture.Height() / 2);
}

TEST_F(MenuDemoTest, TheClassicLookStartsTheBarOfTheCheckedSkinAfterThePictureColumn)
{
    MenuLookColors colors(kFace);
    window.Invalidate();
    window.UpdateWindow();
    EXPECT_EQ(window.ShowSkinMenu([&] {
        CRect menu = CMenuDemoWnd::OpenMenuRect();
        ASSERT_FALSE(menu.IsRectEmpty());
        vinq::display::Surface shot = Desktop::Get().Snapshot();
        CPoint bar = FirstOf(shot, menu, kHighlight);
        ASSERT_GE(bar.y, 0);
        // The glyph's first column stands 5 pixels into the item, the bar 21.
        CPoint glyph = FirstOf(shot, CRect(menu.left, bar.y, bar.x, bar.y + 19), kMenuText);
        ASSERT_GE(glyph.x, 0);
        int leftmost = glyph.x;
        for (int y = bar.y; y < bar.y + 19; ++y) {
            CPoint row = FirstOf(shot, CRect(menu.left, y, bar.x, y + 1), kMenuText);
            if (row.x >= 0)
                leftmost = std::min(leftmost, static_cast<int>(row.x));
        }
        EXPECT_EQ(bar.x - leftmost, 16);
        Save("skin-menu-classic.png");
    }), 0);
}
