// The framework's message boxes as the tests find them on the desktop: every visible window
// with the countdown control, and a control's text.
#pragma once

#include "framework/GameMsgDlg.h"
#include "platform/user/testing/DesktopDriver.h"

#include <string>
#include <vector>

inline std::vector<HWND> VisibleGameBoxes()
{
    std::vector<HWND> boxes;
    for (const auto& info : vinq::user::DesktopDriver::Tree())
        if (::GetDlgItem(info.hwnd, IDC_GAME_MSG_COUNTDOWN) && ::IsWindowVisible(info.hwnd))
            boxes.push_back(info.hwnd);
    return boxes;
}

inline std::string ControlText(HWND dialog, int nID)
{
    char text[512] = {};
    ::GetWindowText(::GetDlgItem(dialog, nID), text, sizeof text);
    return text;
}
