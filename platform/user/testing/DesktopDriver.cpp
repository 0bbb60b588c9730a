#include "platform/user/testing/DesktopDriver.h"

#include "platform/display/Desktop.h"
#include "platform/user/WindowManager.h"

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

void Describe(HWND hwnd, int depth, std::vector<WindowInfo>* out)
{
    WindowInfo info;
    info.hwnd = hwnd;
    char name[256] = {};
    GetClassName(hwnd, name, sizeof(name));
    info.className = name;
    info.controlId = GetDlgCtrlID(hwnd);
    {
        // Read as stored: a window of a thread that is not pumping cannot answer WM_GETTEXT.
        std::lock_guard<std::mutex> guard(UserLock());
        if (WindowRecord* w = WindowManager::Get().Find(hwnd))
            info.text = w->text;
    }
    GetWindowRect(hwnd, &info.rect);
    info.visible = IsWindowVisible(hwnd);
    info.enabled = IsWindowEnabled(hwnd);
    info.depth = depth;
    out->push_back(info);
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        Describe(child, depth + 1, out);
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
    ClientToScreen(hwnd, &client);
    Click(client, button);
}

void DesktopDriver::Wheel(int delta)
{
    InputEvent e;
    e.kind = InputEvent::Kind::Wheel;
    e.wheelDelta = delta;
    POINT at;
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

std::vector<WindowInfo> DesktopDriver::Tree()
{
    std::vector<WindowInfo> out;
    for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top; top = GetWindow(top, GW_HWNDNEXT))
        Describe(top, 0, &out);
    return out;
}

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
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == id)
            return child;
        if (HWND deeper = FindById(child, id))
            return deeper;
    }
    return nullptr;
}

} // namespace vinq::user
