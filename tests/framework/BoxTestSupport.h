// Finding and reading the framework's message boxes on the desktop, for the tests that open
// them.
#pragma once

#include "framework/GameMsgDlg.h"
#include "platform/base/CString.h"
#include "platform/user/testing/DesktopDriver.h"

#include <string>
#include <vector>

inline CString TextOf(HWND hwnd)
{
    char text[512] = {};
    ::GetWindowText(hwnd, text, sizeof text);
    return text;
}

// The open message boxes (modal or not).
inline std::vector<HWND> VisibleGameBoxes()
{
    std::vector<HWND> boxes;
    for (const auto& info : vinq::user::DesktopDriver::Tree())
        if (::GetDlgItem(info.hwnd, IDC_GAME_MSG_COUNTDOWN) && ::IsWindowVisible(info.hwnd))
            boxes.push_back(info.hwnd);
    return boxes;
}

// The open message box, or null.
inline HWND FindBox()
{
    std::vector<HWND> boxes = VisibleGameBoxes();
    return boxes.empty() ? nullptr : boxes[0];
}

// The text of a box's control.
inline std::string ControlText(HWND dialog, int nID) { return std::string(TextOf(::GetDlgItem(dialog, nID))); }

// The open box's text, or empty.
inline std::string BoxText()
{
    HWND box = FindBox();
    return box ? std::string(TextOf(::GetDlgItem(box, IDC_GAME_MSG_TEXT))) : std::string();
}
