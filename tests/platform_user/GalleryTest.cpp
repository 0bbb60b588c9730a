#include "DialogTestSupport.h"

#include "platform/base/Settings.h"
#include "platform/display/Desktop.h"
#include "tests/platform_user/gallery/ControlGallery.h"

#include <filesystem>
#include <string>

using vinq::display::Desktop;

namespace {

COLORREF PixelAt(POINT screen)
{
    vinq::display::Surface shot = Desktop::Get().Snapshot();
    uint32_t pixel = shot.Row(screen.y)[screen.x];
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

void SaveScreenshot(const char* name)
{
    std::filesystem::path folder
        = std::filesystem::path(vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp")) / "platform_user";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(Desktop::Get().SaveScreenshotPng((folder / name).string().c_str()));
}

// Pixels of a rectangle in "宋体" 9 dialog units: 6 x 12 to 4 x 8.
RECT Pixels(int x, int y, int cx, int cy)
{
    return RECT { MulDiv(x, 6, 4), MulDiv(y, 12, 8), MulDiv(x, 6, 4) + MulDiv(cx, 6, 4), MulDiv(y, 12, 8) + MulDiv(cy, 12, 8) };
}

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

TEST_F(DialogTest, TheGalleryShowsEveryControlWhereItsTemplatePutsIt)
{
    ControlGallery gallery;
    ASSERT_TRUE(gallery.Open());
    HWND dialog = gallery.Dialog();
    gallery.DropCombo();
    gallery.RestOnButton();
    pump.Advance(GetDoubleClickTime());
    EXPECT_TRUE(Same(ChildRect(GetDlgItem(dialog, 806)), Pixels(88, 26, 100, 12)));
    EXPECT_TRUE(Same(ChildRect(GetDlgItem(dialog, 807)), Pixels(88, 42, 100, 40)));
    EXPECT_TRUE(Same(ChildRect(GetDlgItem(dialog, 809)), Pixels(8, 88, 180, 44)));
    EXPECT_TRUE(Same(ChildRect(GetDlgItem(dialog, IDOK)), Pixels(188, 140, 50, 14)));
    // The combo box is as tall as its field; its list is below it.
    RECT combo = ChildRect(GetDlgItem(dialog, 808));
    RECT expected = Pixels(196, 8, 96, 80);
    EXPECT_EQ(combo.left, expected.left);
    EXPECT_EQ(combo.top, expected.top);
    EXPECT_EQ(combo.right, expected.right);
    EXPECT_EQ(combo.bottom - combo.top, 20);
    // The focus is in the edit with its first two characters chosen; OK is the default.
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 806));
    DWORD from = 0, to = 0;
    SendDlgItemMessage(dialog, 806, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 4u);
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    EXPECT_EQ(GetWindowLongPtr(GetDlgItem(dialog, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    // The list shows the chosen item lit, three items down from its top.
    HWND list = FindWindow(WC_COMBOLBOX, nullptr);
    ASSERT_TRUE(IsWindowVisible(list));
    RECT r;
    GetWindowRect(list, &r);
    int row = ControlGallery::kListChoice - ControlGallery::kListTop;
    EXPECT_EQ(PixelAt(POINT { r.right - 22, r.top + 1 + row * 16 + 8 }), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(PixelAt(POINT { r.right - 22, r.top + 1 + (row + 1) * 16 + 8 }), GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(IsWindowVisible(gallery.Tip()));
    SaveScreenshot("gallery-dialog.png");

    bool looked = false;
    UINT chosen = gallery.ShowMenu([&] {
        looked = true;
        HWND sub = gallery.SubmenuWindow();
        ASSERT_NE(sub, nullptr);
        // The submenu's first item is lit; the one below it is not.
        RECT client;
        GetClientRect(sub, &client);
        POINT lit { client.right - 4, 10 };
        POINT plain { client.right - 4, 19 + 10 };
        ClientToScreen(sub, &lit);
        ClientToScreen(sub, &plain);
        EXPECT_EQ(PixelAt(lit), GetSysColor(COLOR_HIGHLIGHT));
        EXPECT_EQ(PixelAt(plain), GetSysColor(COLOR_MENU));
        SaveScreenshot("gallery-menu.png");
        PostMessage(GetFocus() ? GetFocus() : dialog, WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessage(GetFocus() ? GetFocus() : dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    EXPECT_TRUE(looked);
    EXPECT_EQ(chosen, 0u);
}

} // namespace
