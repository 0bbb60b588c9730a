/*
 * Turns test actions into input events for the headless desktop and answers questions about its
 * window tree. Local mouse, wheel, key and text calls each fill an InputEvent and hand it to the
 * one shared Desktop; nothing here pumps messages, so a test must do that before it checks a
 * result. Calls that take a published window go through the bridge instead and can fail.
 */
#include "platform/user/testing/DesktopDriver.h"

#include "platform/display/Desktop.h"
#include "platform/user/Bridge.h"

namespace vinq::user {

using vinq::display::Desktop;
using vinq::display::InputEvent;

namespace {

void Mouse(InputEvent::Kind kind, POINT screen, int button)
{
    InputEvent e;
    e.kind = kind;
    e.x = screen.x;
    e.y = screen.y;
    e.button = button;
    Desktop::Get().Inject(e);
}

} // namespace

void DesktopDriver::MoveTo(POINT screen) { Mouse(InputEvent::Kind::MouseMove, screen, 0); }

void DesktopDriver::Press(POINT screen, int button) { Mouse(InputEvent::Kind::ButtonDown, screen, button); }

void DesktopDriver::Release(POINT screen, int button) { Mouse(InputEvent::Kind::ButtonUp, screen, button); }

void DesktopDriver::Click(POINT screen, int button)
{
    Press(screen, button);
    Release(screen, button);
}

void DesktopDriver::ClickClient(HWND hwnd, POINT client, int button)
{
    // The point is a by-value copy, so converting it in place leaves the caller's point unchanged.
    ClientToScreen(hwnd, &client);
    Click(client, button);
}

void DesktopDriver::Wheel(int delta)
{
    InputEvent e;
    e.kind = InputEvent::Kind::Wheel;
    e.wheelDelta = delta;
    POINT at;
    // A wheel event carries a position too, so it takes the cursor's current one; call MoveTo
    // first to aim it.
    GetCursorPos(&at);
    e.x = at.x;
    e.y = at.y;
    Desktop::Get().Inject(e);
}

void DesktopDriver::Key(UINT vk, bool down, bool repeat)
{
    InputEvent e;
    e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.vk = vk;
    e.repeat = repeat;
    Desktop::Get().Inject(e);
}

void DesktopDriver::PressKey(UINT vk)
{
    Key(vk, true);
    Key(vk, false);
}

void DesktopDriver::Type(const std::string& utf8)
{
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = utf8;
    Desktop::Get().Inject(e);
}

std::vector<WindowInfo> DesktopDriver::Tree() { return DescribeWindows(false); }

HWND DesktopDriver::FindByText(const std::string& text)
{
    for (const auto& info : Tree()) {
        if (info.text == text)
            return info.hwnd;
    }
    return nullptr;
}

HWND DesktopDriver::FindById(HWND parent, int id)
{
    // Depth first: a child's whole subtree is searched before its next sibling, and parent itself
    // is not tested.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == id)
            return child;
        if (HWND deeper = FindById(child, id))
            return deeper;
    }
    return nullptr;
}

bool DesktopDriver::ClickIn(HWND published, POINT screen, int button)
{
    // The && chain keeps the order move, down, up and stops at the first post that fails.
    return PostRemoteMouse(published, InputEvent::Kind::MouseMove, screen, 0)
        && PostRemoteMouse(published, InputEvent::Kind::ButtonDown, screen, button)
        && PostRemoteMouse(published, InputEvent::Kind::ButtonUp, screen, button);
}

std::vector<WindowInfo> DesktopDriver::TreeOf(HWND published)
{
    std::string text;
    std::vector<WindowInfo> windows;
    if (!ReadRemoteWindows(published, &text) || !ParseWindowTree(text, &windows))
        return {};
    return windows;
}

} // namespace vinq::user
