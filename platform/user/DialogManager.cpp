// The dialog manager: the keys a dialog's controls leave to it (WM_GETDLGCODE), and the
// order of its items for Tab and the arrows.
#include "platform/user/ControlSupport.h"

#include <vector>

namespace vinq::user {

namespace {

std::vector<HWND> Items(HWND dialog)
{
    std::vector<HWND> items;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        items.push_back(child);
    return items;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

// By the item's own style: a dialog not shown yet still has its order.
bool CanTakeFocus(HWND item) { return (StyleOf(item) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// The dialog's own item that holds control (a combo box for its edit field).
HWND ItemOf(HWND dialog, HWND control)
{
    while (control && GetParent(control) != dialog)
        control = GetParent(control);
    return control;
}

// The next (step 1) or previous (-1) of items after from that pick accepts, wrapping round.
template <typename Pick>
HWND Step(const std::vector<HWND>& items, HWND from, int step, Pick pick)
{
    int count = static_cast<int>(items.size());
    if (!count)
        return nullptr;
    int at = -1;
    for (int i = 0; i < count; ++i) {
        if (items[static_cast<size_t>(i)] == from)
            at = i;
    }
    for (int n = 1; n <= count; ++n) {
        int index = at < 0 ? (step > 0 ? n - 1 : count - n) : ((at + step * n) % count + count) % count;
        HWND candidate = items[static_cast<size_t>(index)];
        if (pick(candidate))
            return candidate;
    }
    return nullptr;
}

void PressDefault(HWND dialog, HWND focus, LRESULT code)
{
    int id;
    if (code & DLGC_DEFPUSHBUTTON) {
        id = GetDlgCtrlID(ItemOf(dialog, focus));
    } else {
        LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
        id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    }
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button))
        return;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

} // namespace

} // namespace vinq::user

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> items = vinq::user::Items(dialog);
    HWND from = control ? vinq::user::ItemOf(dialog, control) : nullptr;
    HWND next = vinq::user::Step(items, from, previous ? -1 : 1, [](HWND item) {
        return (vinq::user::StyleOf(item) & WS_TABSTOP) && vinq::user::CanTakeFocus(item);
    });
    return next ? next : from;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> items = vinq::user::Items(dialog);
    HWND from = vinq::user::ItemOf(dialog, control);
    if (!from)
        return nullptr;
    // The group: from its WS_GROUP item up to the next one.
    size_t at = 0;
    while (at < items.size() && items[at] != from)
        ++at;
    size_t first = at;
    while (first > 0 && !(vinq::user::StyleOf(items[first]) & WS_GROUP))
        --first;
    size_t last = at + 1;
    while (last < items.size() && !(vinq::user::StyleOf(items[last]) & WS_GROUP))
        ++last;
    std::vector<HWND> group(items.begin() + static_cast<long>(first), items.begin() + static_cast<long>(last));
    HWND next = vinq::user::Step(group, from, previous ? -1 : 1, vinq::user::CanTakeFocus);
    return next ? next : from;
}

BOOL IsDialogMessage(HWND dialog, LPMSG msg)
{
    if (!dialog || !msg || !msg->hwnd || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    if (msg->message == WM_KEYDOWN) {
        LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        if (!(code & DLGC_WANTMESSAGE)) {
            bool shift = GetKeyState(VK_SHIFT) < 0;
            switch (msg->wParam) {
            case VK_TAB:
                if (code & DLGC_WANTTAB)
                    break;
                if (HWND next = GetNextDlgTabItem(dialog, msg->hwnd == dialog ? nullptr : msg->hwnd, shift))
                    vinq::user::FocusDialogItem(next);
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
                if ((code & DLGC_WANTARROWS) || msg->hwnd == dialog)
                    break;
                if (HWND next = GetNextDlgGroupItem(dialog, msg->hwnd, msg->wParam == VK_LEFT || msg->wParam == VK_UP))
                    vinq::user::FocusDialogItem(next);
                return TRUE;
            case VK_RETURN:
                vinq::user::PressDefault(dialog, msg->hwnd, code);
                return TRUE;
            case VK_ESCAPE:
                // IDCANCEL, whatever control 2 is.
                SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
                return TRUE;
            default:
                break;
            }
        }
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
