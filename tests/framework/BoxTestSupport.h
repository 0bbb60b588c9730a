// Finding and reading the framework's message boxes on the desktop, for the tests that open
// them.
#pragma once

#include "framework/GameMsgDlg.h"
#include "platform/base/CString.h"
#include "platform/user/testing/DesktopDriver.h"

#include <string>

inline CString TextOf(HWND hwnd)
{
    char text[512] = {};
    ::GetWindowText(hwnd, text, sizeof text);
    return text;
}

// The open message box (modal or not), or null.
inline HWND FindBox()
{
    for (const auto& info : vinq::user::DesktopDriver::Tree())
        if (::GetDlgItem(info.hwnd, IDC_GAME_MSG_COUNTDOWN) && ::IsWindowVisible(info.hwnd))
            return info.hwnd;
    return nullptr;
}

// The open box's text, or empty.
inline std::string BoxText()
{
    HWND box = FindBox();
    return box ? std::string(TextOf(::GetDlgItem(box, IDC_GAME_MSG_TEXT))) : std::string();
}
