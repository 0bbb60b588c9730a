// Drives the headless desktop from a test: input at screen or client coordinates, and a
// look at the window tree (class, control id, text, rectangle, visible, enabled); the same
// for another process of the run through the window bridge.
// Input is handed to the windows' queues on the calling thread; pump to deliver it.
#pragma once

#include "platform/user/User.h"
#include "platform/user/WindowTree.h"

#include <string>
#include <vector>

namespace vinq::user {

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

    // Another process of the run, reached through a window it published, at its own screen
    // (it must allow input from the run's processes): the mouse moved to a point and clicked
    // there, and its windows as Tree() sees them, with the list views' rows. FALSE or empty
    // when it cannot be reached.
    static bool ClickIn(HWND published, POINT screen, int button = 0);
    static std::vector<WindowInfo> TreeOf(HWND published);
};

} // namespace vinq::user
