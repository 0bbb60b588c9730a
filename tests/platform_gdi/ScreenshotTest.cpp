#include "platform/display/Desktop.h"
#include "platform/display/SurfacePng.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/user/User.h"
#include "platform/user/testing/MessagePump.h"
#include "platform/user/testing/RecordingWindow.h"
#include "tests/support/PaintedLayer.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

using vinq::display::Desktop;
using vinq::display::ReadSurfacePng;
using vinq::display::Surface;
using vinq::gdi::ColorToPixel;
using vinq::user::MessagePump;
using vinq::user::RecordingWindow;

namespace {

// A top-level layer of the headless desktop painted through a DC on its surface, as a
// window's WM_PAINT draws, then the desktop saved as a PNG and read back.
TEST(Screenshot, PaintedLayerShowsInTheDesktopPng)
{
    Desktop& desktop = Desktop::Get();
    auto layer = PaintedLayer(desktop, POINT { 40, 30 }, 200, 100, "一二三");

    ScratchFolder scratch;
    std::string path = scratch / "gdi-desktop.png";
    ASSERT_TRUE(desktop.SaveScreenshotPng(path.c_str()));
    Surface shot;
    ASSERT_TRUE(ReadSurfacePng(path.c_str(), &shot));
    ASSERT_EQ(shot.width, desktop.Width());
    auto at = [&](int x, int y) { return shot.Row(y)[x] & 0xFFFFFFu; };
    EXPECT_EQ(at(40 + 5, 30 + 5), 0x006400u); // the felt
    EXPECT_EQ(at(40 + 10, 30 + 10), 0x000000u); // the rectangle's black outline
    EXPECT_EQ(at(40 + 30, 30 + 40), 0xFFFFFFu); // its white inside
    EXPECT_EQ(at(5, 5), Desktop::kBackgroundPixel & 0xFFFFFFu);
    int ink = 0;
    for (int y = 30 + 40; y < 30 + 52; ++y)
        for (int x = 40 + 80; x < 40 + 116; ++x)
            ink += at(x, y) == 0xFFFF00u;
    EXPECT_GT(ink, 30);
    desktop.Restack({});
}

// A real window of the headless desktop: its class brush erases, its WM_PAINT draws shapes
// and text through BeginPaint's DC, and the desktop's PNG shows it.
TEST(Screenshot, WindowPaintsShapesAndTextThroughBeginPaint)
{
    MessagePump::UseManualClock();
    MessagePump pump;
    RecordingWindow window(WS_POPUP | WS_VISIBLE, nullptr, RECT { 300, 200, 500, 300 });
    SetClassLongPtr(window.Hwnd(), GCLP_HBRBACKGROUND, static_cast<LONG_PTR>(COLOR_BTNFACE + 1));
    window.SetHandler([](HWND hwnd, UINT message, WPARAM, LPARAM, bool* handled) -> LRESULT {
        if (message != WM_PAINT)
            return 0;
        *handled = true;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
        HGDIOBJ oldBrush = SelectObject(dc, red);
        Ellipse(dc, 10, 10, 50, 50);
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 160));
        TextOutA(dc, 60, 20, "掼蛋", 4);
        SelectObject(dc, oldBrush);
        DeleteObject(red);
        EndPaint(hwnd, &ps);
        return 0;
    });
    InvalidateRect(window.Hwnd(), nullptr, TRUE);
    pump.Pump();

    ScratchFolder scratch;
    std::string path = scratch / "gdi-window.png";
    ASSERT_TRUE(Desktop::Get().SaveScreenshotPng(path.c_str()));
    Surface shot;
    ASSERT_TRUE(ReadSurfacePng(path.c_str(), &shot));
    auto at = [&](int x, int y) { return shot.Row(y)[x] & 0xFFFFFFu; };
    EXPECT_EQ(at(300 + 190, 200 + 90), ColorToPixel(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(at(300 + 30, 200 + 30), 0xC80000u);
    int ink = 0;
    for (int y = 220; y < 232; ++y)
        for (int x = 360; x < 384; ++x)
            ink += at(x, y) == 0x0000A0u;
    EXPECT_GT(ink, 20);
    PlatformClock::UseReal();
}

// A captioned window: WM_NCPAINT draws its frame, caption, title and close box where the
// windowing layer lays them out.
TEST(Screenshot, FramedWindowShowsItsCaption)
{
    MessagePump::UseManualClock();
    MessagePump pump;
    RecordingWindow window(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, nullptr, RECT { 100, 100, 400, 300 },
        WS_EX_DLGMODALFRAME);
    SetWindowTextA(window.Hwnd(), "掼蛋大厅");
    SetActiveWindow(window.Hwnd());
    InvalidateRect(window.Hwnd(), nullptr, TRUE);
    pump.Pump();
    Surface shot = Desktop::Get().Snapshot();
    auto at = [&](int x, int y) { return shot.Row(y)[x] & 0xFFFFFFu; };
    RECT client;
    GetClientRect(window.Hwnd(), &client);
    POINT origin { 0, 0 };
    ClientToScreen(window.Hwnd(), &origin);
    // The caption band above the client area starts in the active caption colour.
    EXPECT_EQ(at(origin.x, origin.y - 2), ColorToPixel(GetSysColor(COLOR_ACTIVECAPTION)));
    // The close box, in the face colour, at the caption's right end.
    EXPECT_EQ(at(origin.x + client.right - 9, origin.y - 16), ColorToPixel(GetSysColor(COLOR_BTNFACE)));
    int title = 0;
    for (int y = origin.y - 18; y < origin.y; ++y)
        for (int x = origin.x; x < origin.x + 100; ++x)
            title += at(x, y) == ColorToPixel(GetSysColor(COLOR_CAPTIONTEXT));
    EXPECT_GT(title, 30);
    PlatformClock::UseReal();
}

} // namespace
