// Shared pieces of the dialog and control tests: templates built in the test, a dialog
// procedure that records what reaches it, and the pointer parked away from every window.
#pragma once

#include "UserTestSupport.h"

#include "platform/user/DialogTemplate.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/testing/DesktopDriver.h"
#include "tests/support/ScratchFolder.h"

#include <functional>
#include <vector>

// A dialog's record of what its controls told it, and answers of the test's own.
struct DialogLog {
    struct Command {
        int id;
        int code;
        HWND control;
        bool operator==(const Command& other) const
        {
            return id == other.id && code == other.code && control == other.control;
        }
    };
    std::vector<Command> commands;
    BOOL initResult { TRUE };
    // Sees every message first; a nonzero answer is the procedure's.
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> handler;

    static INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_INITDIALOG)
            SetWindowLongPtr(dialog, DWLP_USER, lParam);
        auto* log = reinterpret_cast<DialogLog*>(GetWindowLongPtr(dialog, DWLP_USER));
        if (!log)
            return FALSE;
        if (log->handler) {
            if (INT_PTR answer = log->handler(dialog, msg, wParam, lParam))
                return answer;
        }
        if (msg == WM_COMMAND)
            log->commands.push_back(Command { LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam) });
        return msg == WM_INITDIALOG ? log->initResult : FALSE;
    }
};

inline vinq::user::DialogItemDescription Item(
    const char* className, WORD id, DWORD style, short x, short y, short cx, short cy, const char* text = "")
{
    vinq::user::DialogItemDescription item;
    item.className = className;
    item.id = id;
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.text = text;
    return item;
}

// A "宋体" 9 dialog of the given style and size holding items.
inline std::vector<BYTE> MakeTemplate(DWORD style, short cx, short cy, std::vector<vinq::user::DialogItemDescription> items)
{
    vinq::user::DialogDescription dialog;
    dialog.style = style | DS_SETFONT;
    dialog.cx = cx;
    dialog.cy = cy;
    dialog.pointSize = 9;
    dialog.face = "宋体";
    dialog.items = std::move(items);
    return vinq::user::WriteDialogTemplate(dialog);
}

inline const DLGTEMPLATE* AsTemplate(const std::vector<BYTE>& bytes)
{
    return reinterpret_cast<const DLGTEMPLATE*>(bytes.data());
}

// A control's rectangle in its parent's client coordinates.
inline RECT ChildRect(HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline POINT CentreOnScreen(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}

class DialogTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // The pointer waits where no window of a test is, and no click pairs with an earlier one.
        vinq::user::DesktopDriver::MoveTo(POINT { 1270, 790 });
        PlatformClock::Advance(1000);
        pump.Pump();
    }
    void TearDown() override
    {
        vinq::user::SetThreadMessageFilter(nullptr);
        UserTest::TearDown();
    }
    // Every message of the thread passes dialog's dialog manager, as a dialog's loop does.
    void RouteKeysTo(HWND dialog)
    {
        vinq::user::SetThreadMessageFilter([dialog](MSG& msg) { return IsDialogMessage(dialog, &msg) != FALSE; });
    }
    // A click, followed by a pause so that the next one is no double click.
    void ClickAt(POINT screen)
    {
        vinq::user::DesktopDriver::Click(screen);
        pump.Pump();
        PlatformClock::Advance(1000);
        pump.Pump();
    }
    void Press(UINT vk)
    {
        vinq::user::DesktopDriver::PressKey(vk);
        pump.Pump();
    }
    void PressWith(UINT modifier, UINT vk)
    {
        // The key state is read as the keys are handled: the modifier is held meanwhile.
        vinq::user::DesktopDriver::Key(modifier, true);
        vinq::user::DesktopDriver::PressKey(vk);
        pump.Pump();
        vinq::user::DesktopDriver::Key(modifier, false);
        pump.Pump();
    }
};
