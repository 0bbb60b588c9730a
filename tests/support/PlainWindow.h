// A window whose procedure is DefWindowProc, for tests that need a window only as the target
// of posted messages. Its class is registered once per process.
#pragma once

#include "platform/user/WinUser.h"

// A popup, or a child of parent; null when the class or the window cannot be made.
inline HWND CreatePlainWindow(HWND parent = nullptr)
{
    static const char kClass[] = "VinqPlainTestWindow";
    static const bool registered = [] {
        WNDCLASSA wc {};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = kClass;
        return RegisterClass(&wc) != 0;
    }();
    if (!registered)
        return nullptr;
    return CreateWindowEx(0, kClass, "", parent ? WS_CHILD : WS_POPUP, 0, 0, 10, 10, parent, nullptr, nullptr,
        nullptr);
}
