#include "UserTestSupport.h"

#include "platform/display/Desktop.h"
#include "platform/display/SurfacePng.h"
#include "platform/gdi/Gdi.h"
#include "tests/support/ScratchFolder.h"

#include <string>

using vinq::display::Desktop;
using vinq::display::ReadSurfacePng;
using vinq::display::Surface;
using vinq::user::RecordingWindow;

namespace {

void Fill(HWND hwnd, RECT rect, COLORREF color)
{
    HDC dc = GetDC(hwnd);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, dc);
}

uint32_t At(const Surface& s, int x, int y) { return s.Row(y)[x] & 0xFFFFFFu; }

class DesktopTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        Desktop::Get().Configure(800, 600, 30);
    }
    void TearDown() override
    {
        Desktop::Get().Configure(Desktop::kDefaultWidth, Desktop::kDefaultHeight);
        UserTest::TearDown();
    }
};

TEST_F(DesktopTest, MetricsComeFromTheVirtualScreen)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    RECT work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.bottom, 570);
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(desktop.right, 800);
}

TEST_F(DesktopTest, ComposesInZOrderClipsChildrenAndHonoursLayeredChildren)
{
    RecordingWindow back(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 200, 200 });
    RecordingWindow front(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 300, 300 });
    // A layered child pane: its magenta shows the parent, and reaches past the parent's edge.
    RecordingWindow pane(WS_CHILD | WS_VISIBLE, front.Hwnd(), RECT { 150, 0, 260, 50 }, WS_EX_LAYERED);
    SetLayeredWindowAttributes(pane.Hwnd(), RGB(255, 0, 255), 0, LWA_COLORKEY);
    pump.Pump();
    Fill(back.Hwnd(), RECT { 0, 0, 200, 200 }, RGB(255, 0, 0));
    Fill(front.Hwnd(), RECT { 0, 0, 200, 200 }, RGB(0, 0, 255));
    Fill(pane.Hwnd(), RECT { 0, 0, 25, 50 }, RGB(255, 0, 255));
    Fill(pane.Hwnd(), RECT { 25, 0, 110, 50 }, RGB(0, 255, 0));
    Surface screen = Desktop::Get().Snapshot();
    EXPECT_EQ(At(screen, 50, 50), 0xFF0000u);
    EXPECT_EQ(At(screen, 150, 150), 0x0000FFu);
    EXPECT_EQ(At(screen, 260, 120), 0x0000FFu);
    EXPECT_EQ(At(screen, 280, 120), 0x00FF00u);
    // Clipped to the parent's client area.
    EXPECT_EQ(At(screen, 310, 120), Desktop::kBackgroundPixel & 0xFFFFFFu);
    SetWindowPos(back.Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    screen = Desktop::Get().Snapshot();
    EXPECT_EQ(At(screen, 150, 150), 0xFF0000u);
}

TEST_F(DesktopTest, AlphaLayeredWindowsBlend)
{
    RecordingWindow back(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 100, 100 });
    RecordingWindow glass(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 100, 100 }, WS_EX_LAYERED);
    SetLayeredWindowAttributes(glass.Hwnd(), 0, 128, LWA_ALPHA);
    pump.Pump();
    Fill(back.Hwnd(), RECT { 0, 0, 100, 100 }, RGB(0, 0, 0));
    Fill(glass.Hwnd(), RECT { 0, 0, 100, 100 }, RGB(255, 255, 255));
    uint32_t pixel = At(Desktop::Get().Snapshot(), 50, 50);
    EXPECT_EQ(pixel, 0x808080u);
}

TEST_F(DesktopTest, ScreenshotIsAPngOfTheWholeDesktop)
{
    RecordingWindow window(WS_POPUP | WS_VISIBLE, nullptr, RECT { 10, 10, 60, 40 });
    pump.Pump();
    Fill(window.Hwnd(), RECT { 0, 0, 50, 30 }, RGB(1, 2, 3));
    ScratchFolder scratch;
    std::string path = scratch / "desktop-shot.png";
    ASSERT_TRUE(Desktop::Get().SaveScreenshotPng(path.c_str()));
    Surface read;
    ASSERT_TRUE(ReadSurfacePng(path.c_str(), &read));
    EXPECT_EQ(read.width, 800);
    EXPECT_EQ(read.height, 600);
    EXPECT_EQ(At(read, 20, 20), 0x010203u);
    EXPECT_EQ(At(read, 5, 5), Desktop::kBackgroundPixel & 0xFFFFFFu);
}

} // namespace
