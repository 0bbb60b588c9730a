// Drives the headless desktop from a test: input at screen or client coordinates, and a
// look at the window tree (class, control id, text, rectangle, visible, enabled).
// Input is handed to the windows' queues on the calling thread; pump to deliver it.
#pragma once

#include "platform/user/User.h"

#include <string>
#include <vector>

namespace vinq::user {

struct WindowInfo {
    HWND hwnd { nullptr };
    std::string className;
    int controlId { 0 };
    std::string text;
    RECT rect { 0, 0, 0, 0 };
    bool visible { false };
    bool enabled { false };
    // 0 for top-level windows, 1 for their children, and so on.
    int depth { 0 };
};

class DesktopDriver {
public:
    static void MoveTo(POINT screen);
    static void Press(POINT screen, int button = 0);
    static void Release(POINT screen, int button = 0);
    static void Click(POINT screen, int button = 0);
    // The same at a point of a window's client area.
    static void ClickClient(HWND hwnd, POINT client, int button = 0);
    static void Wheel(int delta);
    static void Key(UINT vk, bool down, bool repeat = false);
    static void PressKey(UINT vk);
    // UTF-8 text; it reaches the focus window as GBK WM_CHAR bytes.
    static void Type(const std::string& utf8);

    // Every window, top-levels in z order (topmost first), each followed by its children.
    static std::vector<WindowInfo> Tree();
    // The first window in Tree() order whose text is text, or whose control id is id under
    // parent.
    static HWND FindByText(const std::string& text);
    static HWND FindById(HWND parent, int id);
};

} // namespace vinq::user
