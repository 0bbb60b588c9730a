// The message box: a modal window with the buttons of its style, run in a nested loop that
// keeps the thread's timers and messages flowing. Tests replace it with a hook that answers
// (and records) each box instead.
#pragma once

#include "platform/user/WinUser.h"

#include <functional>
#include <vector>

namespace vinq::user {

using MessageBoxHook = std::function<int(HWND owner, LPCSTR text, LPCSTR caption, UINT type)>;
// Installs hook for every thread (an empty hook brings the real box back).
void SetMessageBoxHook(MessageBoxHook hook);

// The buttons of a style, left to right, as IDOK... results.
std::vector<int> MessageBoxButtons(UINT type);
// Where a box's button is, in the box's client coordinates; false when it has none such.
bool MessageBoxButtonRect(HWND box, int id, RECT* rect);
// The class of the box windows (FindWindow finds an open box by it).
extern const char* const kMessageBoxClass;

} // namespace vinq::user
