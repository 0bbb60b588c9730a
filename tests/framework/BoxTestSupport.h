// Finding and reading the framework's message boxes on the desktop, for the tests that open
// them.
#pragma once

#include "framework/CommWaitDlg.h"
#include "framework/GameMsgDlg.h"
#include "platform/base/CString.h"
#include "platform/display/Desktop.h"
#include "platform/user/testing/DesktopDriver.h"

#include <cstdint>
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

// The text of the wait box that shows, or empty.
inline std::string WaitBoxText()
{
    for (const auto& info : vinq::user::DesktopDriver::Tree())
        if (info.controlId == IDC_COMM_WAIT_TEXT && ::IsWindowVisible(::GetParent(info.hwnd)))
            return info.text;
    return "";
}

// The pixels of the wait box's busy bar on the desktop, row by row, empty when no box shows.
inline std::vector<uint32_t> BusyBarPixels()
{
    for (const auto& info : vinq::user::DesktopDriver::Tree()) {
        if (info.controlId != IDC_COMM_WAIT_BAR || !::IsWindowVisible(::GetParent(info.hwnd)))
            continue;
        vinq::display::Surface shot = vinq::display::Desktop::Get().Snapshot();
        std::vector<uint32_t> pixels;
        for (int y = info.rect.top; y < info.rect.bottom && y < shot.height; ++y)
            for (int x = info.rect.left; x < info.rect.right && x < shot.width; ++x)
                pixels.push_back(shot.pixels[y * shot.width + x]);
        return pixels;
    }
    return {};
}
