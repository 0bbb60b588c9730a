#include "UserTestSupport.h"

#include "platform/display/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/testing/DesktopDriver.h"

#include <algorithm>
#include <vector>

using vinq::display::Desktop;
using vinq::display::InputEvent;
using vinq::display::Surface;
using vinq::user::DesktopDriver;
using vinq::user::RecordingWindow;
using vinq::user::WindowInfo;

namespace {

void Inject(InputEvent::Kind kind, int x, int y, int button = InputEvent::Left)
{
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.button = button;
    Desktop::Get().Inject(e);
}

void Click(int x, int y, int button = InputEvent::Left)
{
    Inject(InputEvent::Kind::ButtonDown, x, y, button);
    Inject(InputEvent::Kind::ButtonUp, x, y, button);
}

void Key(UINT vk, bool down, bool repeat = false)
{
    InputEvent e;
    e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.vk = vk;
    e.scanCode = 0x1C;
    e.repeat = repeat;
    Desktop::Get().Inject(e);
}

// Fills part of a window's client area, as its painting would.
void PaintLayerForTest(HWND hwnd, RECT rect, COLORREF color)
{
    HDC dc = GetDC(hwnd);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, dc);
}

std::vector<UINT> MouseSequence(const RecordingWindow& window)
{
    std::vector<UINT> seq;
    for (const auto& m : window.Messages()) {
        if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) || m.message == WM_MOUSELEAVE)
            seq.push_back(m.message);
    }
    return seq;
}

class InputTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // Park the pointer where no window of a test is.
        Inject(InputEvent::Kind::MouseMove, 1200, 700);
        pump.Pump();
    }
};

TEST_F(InputTest, PressAtANewPlaceComesAfterAMoveThereWithClientCoordinates)
{
    RecordingWindow frame(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 300, 300 });
    RecordingWindow child(WS_CHILD | WS_VISIBLE, frame.Hwnd(), RECT { 10, 10, 60, 60 });
    pump.Pump();
    child.Clear();
    Click(120, 130);
    pump.Pump();
    EXPECT_EQ(MouseSequence(child), (std::vector<UINT> { WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP }));
    auto down = child.Messages({ WM_LBUTTONDOWN });
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(down[0].lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(down[0].lParam), 20);
    EXPECT_EQ(down[0].wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_GE(child.Count(WM_SETCURSOR), 1);
    EXPECT_EQ(GetActiveWindow(), frame.Hwnd());
}

TEST_F(InputTest, DisabledChildrenPassClicksToTheirParentAndDisabledFramesRefuse)
{
    RecordingWindow frame(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 300, 300 });
    RecordingWindow child(WS_CHILD | WS_VISIBLE | WS_DISABLED, frame.Hwnd(), RECT { 10, 10, 60, 60 });
    pump.Pump();
    frame.Clear();
    Click(120, 130);
    pump.Pump();
    EXPECT_EQ(frame.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(child.Count(WM_LBUTTONDOWN), 0);
    EnableWindow(frame.Hwnd(), FALSE);
    frame.Clear();
    Click(250, 250);
    pump.Pump();
    EXPECT_EQ(frame.Count(WM_LBUTTONDOWN), 0);
}

TEST_F(InputTest, CaptureTakesEveryMouseMessageEvenOutside)
{
    RecordingWindow a(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 200, 200 });
    RecordingWindow b(WS_POPUP | WS_VISIBLE, nullptr, RECT { 300, 100, 400, 200 });
    SetCapture(a.Hwnd());
    a.Clear();
    Click(350, 150);
    pump.Pump();
    EXPECT_EQ(b.Count(WM_LBUTTONDOWN), 0);
    auto down = a.Messages({ WM_LBUTTONDOWN });
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(down[0].lParam), 250);
    SetCapture(b.Hwnd());
    EXPECT_EQ(a.Count(WM_CAPTURECHANGED), 1);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem)
{
    RecordingWindow plain(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 200, 200 });
    RecordingWindow button(WS_POPUP | WS_VISIBLE, nullptr, RECT { 300, 100, 400, 200 }, 0, 0, CS_DBLCLKS);
    Click(150, 150);
    PlatformClock::Advance(100);
    Click(150, 150);
    Click(350, 150);
    PlatformClock::Advance(100);
    Click(350, 150);
    PlatformClock::Advance(600);
    Click(350, 150);
    pump.Pump();
    EXPECT_EQ(plain.Count(WM_LBUTTONDOWN), 2);
    EXPECT_EQ(plain.Count(WM_LBUTTONDBLCLK), 0);
    EXPECT_EQ(button.Count(WM_LBUTTONDOWN), 2);
    EXPECT_EQ(button.Count(WM_LBUTTONDBLCLK), 1);
}

TEST_F(InputTest, ColourKeyPixelsOfLayeredWindowsLetClicksThrough)
{
    RecordingWindow below(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 300, 300 });
    RecordingWindow layered(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 300, 300 }, WS_EX_LAYERED);
    pump.Pump();
    SetLayeredWindowAttributes(layered.Hwnd(), RGB(255, 0, 255), 0, LWA_COLORKEY);
    PaintLayerForTest(layered.Hwnd(), RECT { 0, 0, 100, 200 }, RGB(255, 0, 255));
    PaintLayerForTest(layered.Hwnd(), RECT { 100, 0, 200, 200 }, RGB(128, 128, 128));
    Surface screen = Desktop::Get().Snapshot();
    EXPECT_EQ(screen.Row(150)[250] & 0xFFFFFFu, 0x808080u);
    EXPECT_EQ(screen.Row(150)[150] & 0xFFFFFFu, 0xFFFFFFu);
    below.Clear();
    layered.Clear();
    Click(250, 150);
    Click(150, 150);
    pump.Pump();
    EXPECT_EQ(below.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(layered.Count(WM_LBUTTONDOWN), 1);
}

TEST_F(InputTest, KeysGoToTheFocusWithRepeatAndTransitionBits)
{
    RecordingWindow frame(WS_POPUP | WS_VISIBLE);
    RecordingWindow edit(WS_CHILD | WS_VISIBLE, frame.Hwnd(), RECT { 0, 0, 50, 20 });
    SetFocus(edit.Hwnd());
    edit.Clear();
    Key('A', true);
    Key('A', true, true);
    Key('A', false);
    pump.Pump();
    auto keys = edit.Messages({ WM_KEYDOWN, WM_KEYUP, WM_CHAR });
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(LOWORD(keys[0].lParam), 1);
    EXPECT_EQ(keys[0].lParam & (1 << 30), 0);
    EXPECT_EQ(keys[1].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>('a'));
    EXPECT_EQ(keys[2].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_NE(keys[2].lParam & (1 << 30), 0);
    EXPECT_EQ(keys[4].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_NE(static_cast<uint32_t>(keys[4].lParam) & 0x80000000u, 0u);
}

TEST_F(InputTest, TextArrivesAsGbkBytesAndWheelAtTheFocus)
{
    RecordingWindow edit(WS_POPUP | WS_VISIBLE);
    SetFocus(edit.Hwnd());
    edit.Clear();
    InputEvent text;
    text.kind = InputEvent::Kind::Text;
    text.text = "a\xE4\xB8\xAD";
    Desktop::Get().Inject(text);
    InputEvent wheel;
    wheel.kind = InputEvent::Kind::Wheel;
    wheel.wheelDelta = -120;
    Desktop::Get().Inject(wheel);
    pump.Pump();
    std::vector<WPARAM> chars;
    for (const auto& m : edit.Messages({ WM_CHAR }))
        chars.push_back(m.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM> { 'a', 0xD6, 0xD0 }));
    auto wheels = edit.Messages({ WM_MOUSEWHEEL });
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_LT(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), 0);
}

TEST_F(InputTest, MouseLeaveComesOnceWhenTracked)
{
    RecordingWindow window(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 200, 200 });
    Inject(InputEvent::Kind::MouseMove, 150, 150);
    TRACKMOUSEEVENT track { sizeof(TRACKMOUSEEVENT), TME_LEAVE, window.Hwnd(), 0 };
    TrackMouseEvent(&track);
    Inject(InputEvent::Kind::MouseMove, 160, 150);
    Inject(InputEvent::Kind::MouseMove, 500, 500);
    Inject(InputEvent::Kind::MouseMove, 150, 150);
    Inject(InputEvent::Kind::MouseMove, 500, 500);
    pump.Pump();
    EXPECT_EQ(window.Count(WM_MOUSELEAVE), 1);
}

TEST_F(InputTest, CaptionDragMovesTheWindowAndCloseBoxCloses)
{
    RecordingWindow box(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, nullptr, RECT { 100, 100, 300, 250 });
    HWND hwnd = box.Hwnd();
    Inject(InputEvent::Kind::ButtonDown, 150, 110);
    Inject(InputEvent::Kind::MouseMove, 180, 140);
    Inject(InputEvent::Kind::ButtonUp, 180, 140);
    pump.Pump();
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.top, 130);
    EXPECT_EQ(box.Count(WM_EXITSIZEMOVE), 1);
    RECT client;
    GetClientRect(hwnd, &client);
    POINT close { client.right - 5, -5 };
    ClientToScreen(hwnd, &close);
    Click(close.x, close.y);
    pump.Pump();
    EXPECT_FALSE(IsWindow(hwnd));
}

} // namespace

namespace {

TEST_F(InputTest, TheDriverClicksAtClientPointsAndListsTheTree)
{
    RecordingWindow frame(WS_POPUP | WS_VISIBLE, nullptr, RECT { 200, 200, 400, 400 });
    RecordingWindow button(WS_CHILD | WS_VISIBLE, frame.Hwnd(), RECT { 20, 30, 80, 60 }, 0, 1008);
    SetWindowText(button.Hwnd(), "OK");
    EXPECT_EQ(DesktopDriver::FindById(frame.Hwnd(), 1008), button.Hwnd());
    EXPECT_EQ(WindowFromPoint(POINT { 230, 240 }), button.Hwnd());
    EXPECT_EQ(WindowFromPoint(POINT { 300, 300 }), frame.Hwnd());
    EXPECT_EQ(ChildWindowFromPoint(frame.Hwnd(), POINT { 25, 35 }), button.Hwnd());
    EXPECT_EQ(ChildWindowFromPoint(frame.Hwnd(), POINT { 150, 150 }), frame.Hwnd());
    EXPECT_EQ(DesktopDriver::FindByText("OK"), button.Hwnd());
    auto tree = DesktopDriver::Tree();
    auto it = std::find_if(tree.begin(), tree.end(), [&](const WindowInfo& i) { return i.hwnd == button.Hwnd(); });
    ASSERT_NE(it, tree.end());
    EXPECT_EQ(it->depth, 1);
    EXPECT_EQ(it->controlId, 1008);
    EXPECT_EQ(it->className, RecordingWindow::ClassName());
    EXPECT_TRUE(it->visible);
    EXPECT_EQ(it->rect.left, 220);
    button.Clear();
    DesktopDriver::ClickClient(button.Hwnd(), POINT { 5, 6 });
    pump.Pump();
    auto down = button.Messages({ WM_LBUTTONDOWN });
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].lParam, MAKELPARAM(5, 6));
}

TEST_F(InputTest, APressOnAChildAsksItToActivateAlsoInAnActiveWindow)
{
    RecordingWindow frame(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 300, 300 });
    RecordingWindow left(WS_CHILD | WS_VISIBLE, frame.Hwnd(), RECT { 0, 0, 100, 200 });
    RecordingWindow right(WS_CHILD | WS_VISIBLE, frame.Hwnd(), RECT { 100, 0, 200, 200 });
    pump.Pump();
    Click(150, 150);
    pump.Pump();
    ASSERT_EQ(GetActiveWindow(), frame.Hwnd());
    ASSERT_EQ(left.Count(WM_MOUSEACTIVATE), 1);
    frame.Clear();
    Click(250, 150);
    pump.Pump();
    auto asked = right.Messages({ WM_MOUSEACTIVATE });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(asked[0].wParam), frame.Hwnd());
    EXPECT_EQ(LOWORD(asked[0].lParam), HTCLIENT);
    EXPECT_EQ(HIWORD(asked[0].lParam), WM_LBUTTONDOWN);
    // The active top-level itself is not asked again, nor activated again.
    EXPECT_EQ(frame.Count(WM_ACTIVATE), 0);
}

} // namespace
