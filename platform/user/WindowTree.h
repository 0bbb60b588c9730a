// A look at this process's windows as a person sees them on its screen: for each window its
// class, control id, text, rectangle and states, and a list view's column captions and rows.
// The look crosses processes as text, one line per window, and never with the text typed
// into an edit. Any thread; a list view answers through its own thread within a timeout, so
// a window of a thread that is not pumping shows no rows.
#pragma once

#include "platform/user/WinUser.h"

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
    // A list view's column captions, then each row: its cells split by tabs.
    std::vector<std::string> rows;
};

// Every window, top-levels in z order (topmost first), each followed by its children. The
// look for another process also has the list views' rows, and the text of no edit that
// takes typing (a read-only one shows what the program put there).
std::vector<WindowInfo> DescribeWindows(bool forOthers);

// The look as lines and back; FALSE for text that is not such lines (nothing kept then).
std::string FormatWindowTree(const std::vector<WindowInfo>& windows);
BOOL ParseWindowTree(const std::string& text, std::vector<WindowInfo>* windows);

} // namespace vinq::user
