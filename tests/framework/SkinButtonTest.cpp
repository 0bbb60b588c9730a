#include "framework/SkinButton.h"

#include "platform/base/Settings.h"
#include "platform/display/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/testing/DesktopDriver.h"
#include "platform/user/testing/MessagePump.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using vinq::display::Desktop;
using vinq::user::DesktopDriver;
using vinq::user::MessagePump;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A parent that counts the clicks of its buttons.
class ClickParent : public CWnd {
public:
    ClickParent() { CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "", WS_POPUP | WS_VISIBLE, 40, 40, 360, 120, nullptr, nullptr); }
    ~ClickParent() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    std::vector<UINT> clicks;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == BN_CLICKED)
            clicks.push_back(LOWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

// A 16 x 16 icon of one colour.
HICON SolidIcon(COLORREF colour)
{
    HBITMAP bits = CreateBitmap(16, 16, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bits);
    RECT all { 0, 0, 16, 16 };
    FillSolidRect(dc, &all, colour);
    SelectObject(dc, old);
    DeleteDC(dc);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    ICONINFO info { TRUE, 8, 8, mask, bits };
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(bits);
    DeleteObject(mask);
    return icon;
}

class SkinButtonTest : public testing::Test {
protected:
    void SetUp() override { MessagePump::UseManualClock(); }
    void TearDown() override
    {
        parent.DestroyWindow();
        pump.Pump();
        PlatformClock::UseReal();
    }
    void Make(CSkinButton& button, int index, UINT id, DWORD style = 0)
    {
        ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, CRect(10 + index * 60, 10, 58 + index * 60, 58),
            &parent, id));
        button.SetColor(SBC_BACK_HOT, RGB(200, 0, 0), FALSE);
        button.SetColor(SBC_BACK_NORMAL, RGB(0, 200, 0), FALSE);
        button.SetColor(SBC_BACK_FOCUS, RGB(0, 0, 200), FALSE);
    }
    static POINT Centre(CWnd& wnd)
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        return POINT { rect.CenterPoint().x, rect.CenterPoint().y };
    }
    // The screen's pixel at a point of the button, once everything painted.
    COLORREF PixelOf(CWnd& wnd, int x, int y)
    {
        pump.Pump();
        POINT at { x, y };
        wnd.ClientToScreen(&at);
        uint32_t pixel = Desktop::Get().Snapshot().Row(at.y)[at.x];
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }

    MessagePump pump;
    ClickParent parent;
};

TEST(SkinButtonColours, SlotsShadesAndTheirRefusals)
{
    CSkinButton button;
    EXPECT_EQ(button.GetColor(SBC_BACK_HOT), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(button.SetColor(SBC_BACK_HOT, kWhite, FALSE), SB_OK);
    EXPECT_EQ(button.SetColor(SBC_BACK_NORMAL, kWhite, FALSE), SB_OK);
    EXPECT_EQ(button.ShiftColor(SBC_BACK_HOT, -255, FALSE), SB_OK);
    EXPECT_EQ(button.GetColor(SBC_BACK_HOT), RGB(0, 0, 0)) << "the face picker's hot background";
    EXPECT_EQ(button.GetColor(SBC_BACK_NORMAL), kWhite);

    struct Case {
        COLORREF from;
        short shade;
        COLORREF to;
    };
    const Case cases[] = {
        { RGB(250, 10, 10), 20, RGB(255, 15, 15) },
        { RGB(250, 10, 10), -20, RGB(240, 0, 0) },
        { RGB(100, 100, 100), 0, RGB(100, 100, 100) },
        { RGB(0, 128, 255), 255, RGB(0, 128, 255) },
    };
    for (const Case& c : cases) {
        button.SetColor(SBC_TEXT_HOT, c.from, FALSE);
        EXPECT_EQ(button.ShiftColor(SBC_TEXT_HOT, c.shade, FALSE), SB_OK);
        EXPECT_EQ(button.GetColor(SBC_TEXT_HOT), c.to) << c.shade;
    }
    EXPECT_EQ(button.SetColor(6, kWhite, FALSE), SB_BAD_INDEX);
    EXPECT_EQ(button.ShiftColor(6, 10, FALSE), SB_BAD_INDEX);
    EXPECT_EQ(button.ShiftColor(SBC_TEXT_HOT, 256, FALSE), SB_BAD_SHADE);
    EXPECT_EQ(button.ShiftColor(SBC_TEXT_HOT, -256, FALSE), SB_BAD_SHADE);
    EXPECT_EQ(button.GetColor(SBC_TEXT_HOT), RGB(0, 128, 255)) << "a refused shade changes nothing";
    EXPECT_EQ(button.ResetColors(FALSE), SB_OK);
    EXPECT_EQ(button.GetColor(SBC_BACK_HOT), GetSysColor(COLOR_BTNFACE));
}

TEST_F(SkinButtonTest, ADoubleClickIsTwoClicks)
{
    CSkinButton button;
    Make(button, 0, 2);
    EXPECT_EQ(button.GetStyle() & 0x1F, static_cast<DWORD>(BS_OWNERDRAW));
    DesktopDriver::Click(Centre(button));
    pump.Advance(50);
    DesktopDriver::Click(Centre(button));
    pump.Pump();
    EXPECT_EQ(parent.clicks, (std::vector<UINT> { 2, 2 }));
}

TEST_F(SkinButtonTest, HoverLightsItUnlessTheButtonWasAlreadyHeld)
{
    CSkinButton button;
    Make(button, 0, 2);
    POINT outside { Centre(button).x + 200, Centre(button).y };
    DesktopDriver::MoveTo(outside);
    pump.Pump();
    EXPECT_EQ(PixelOf(button, 2, 2), RGB(0, 200, 0));
    DesktopDriver::MoveTo(Centre(button));
    pump.Pump();
    EXPECT_TRUE(button.IsHover());
    EXPECT_EQ(PixelOf(button, 2, 2), RGB(200, 0, 0));
    DesktopDriver::MoveTo(outside);
    pump.Pump();
    EXPECT_FALSE(button.IsHover()) << "leaving ends it";

    DesktopDriver::Press(outside);
    pump.Pump();
    DesktopDriver::MoveTo(Centre(button));
    pump.Pump();
    EXPECT_FALSE(button.IsHover());
    DesktopDriver::Release(Centre(button));
    pump.Pump();
}

TEST_F(SkinButtonTest, DisablingTheFocusedButtonMovesTheFocusOn)
{
    CSkinButton first, second;
    Make(first, 0, 3);
    Make(second, 1, 4);
    first.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &first);
    EXPECT_EQ(PixelOf(first, 2, 2), RGB(0, 0, 200)) << "the focus background";
    first.EnableWindow(FALSE);
    pump.Pump();
    EXPECT_EQ(CWnd::GetFocus(), &second);
}

TEST_F(SkinButtonTest, WithoutANormalIconTheHotIconShowsInEveryState)
{
    CSkinButton button;
    Make(button, 0, 2);
    ASSERT_EQ(button.SetIcons(SolidIcon(RGB(255, 255, 0)), nullptr), static_cast<DWORD>(SB_OK));
    EXPECT_EQ(PixelOf(button, 24, 24), RGB(255, 255, 0));
    DesktopDriver::MoveTo(Centre(button));
    pump.Pump();
    EXPECT_EQ(PixelOf(button, 24, 24), RGB(255, 255, 0));
    // A normal icon takes over outside hover.
    ASSERT_EQ(button.SetIcons(SolidIcon(RGB(255, 255, 0)), SolidIcon(RGB(0, 255, 255))), static_cast<DWORD>(SB_OK));
    EXPECT_EQ(PixelOf(button, 24, 24), RGB(255, 255, 0)) << "still hovering";
    DesktopDriver::MoveTo(POINT { Centre(button).x + 200, Centre(button).y });
    pump.Pump();
    EXPECT_EQ(PixelOf(button, 24, 24), RGB(0, 255, 255));
}

TEST_F(SkinButtonTest, CheckBoxModeStaysPushedWhileChecked)
{
    CSkinButton push, check;
    Make(push, 0, 3);
    Make(check, 1, 4, BS_CHECKBOX);
    push.SendMessage(BM_SETCHECK, BST_CHECKED);
    EXPECT_FALSE(push.IsChecked()) << "push mode keeps no check";
    check.SendMessage(BM_SETCHECK, BST_CHECKED);
    EXPECT_TRUE(check.IsChecked());
    EXPECT_EQ(check.SendMessage(BM_GETCHECK), 1);
    EXPECT_EQ(PixelOf(check, 2, 2), RGB(200, 0, 0)) << "checked looks pressed";
    DesktopDriver::Click(Centre(check));
    pump.Pump();
    EXPECT_FALSE(check.IsChecked()) << "a click toggles it";
    EXPECT_EQ(parent.clicks, (std::vector<UINT> { 4 }));
}

TEST_F(SkinButtonTest, TheStatesInOneWindow)
{
    CSkinButton normal, hover, pressed, checked, disabled;
    CSkinButton* buttons[] = { &normal, &hover, &pressed, &checked, &disabled };
    for (int i = 0; i < 5; ++i) {
        Make(*buttons[i], i, static_cast<UINT>(10 + i), i == 3 ? BS_CHECKBOX : 0);
        buttons[i]->SetIcons(SolidIcon(RGB(255, 200, 0)), nullptr);
    }
    pressed.SendMessage(BM_SETSTATE, TRUE);
    checked.SendMessage(BM_SETCHECK, BST_CHECKED);
    disabled.EnableWindow(FALSE);
    parent.SetFocus();
    DesktopDriver::MoveTo(Centre(hover));
    pump.Pump();
    EXPECT_EQ(PixelOf(normal, 2, 2), RGB(0, 200, 0));
    EXPECT_EQ(PixelOf(normal, 24, 24), RGB(255, 200, 0));
    EXPECT_EQ(PixelOf(normal, 36, 24), RGB(0, 200, 0)) << "the icon keeps its own size, centred";
    EXPECT_EQ(PixelOf(hover, 2, 2), RGB(200, 0, 0));
    EXPECT_EQ(PixelOf(pressed, 2, 2), RGB(200, 0, 0));
    EXPECT_EQ(PixelOf(checked, 2, 2), RGB(200, 0, 0));
    EXPECT_EQ(PixelOf(disabled, 2, 2), RGB(0, 200, 0));
    EXPECT_NE(PixelOf(disabled, 24, 24), RGB(255, 200, 0)) << "the disabled icon is embossed";
    // The pressed icon sits one pixel lower and further right.
    EXPECT_EQ(PixelOf(pressed, 16, 16), RGB(200, 0, 0));
    EXPECT_EQ(PixelOf(pressed, 17, 17), RGB(255, 200, 0));
    std::filesystem::path folder = std::filesystem::path(vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp")) / "framework";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(Desktop::Get().SaveScreenshotPng((folder / "skin-buttons.png").string().c_str()));
}

} // namespace
