// The menus of the process: each HMENU's items, behind one lock of their own (MenuLock),
// which is never held while a window procedure runs or UserLock() is taken. The menu loop
// and the window frame read menus through the snapshots and queries below.
#pragma once

#include "platform/user/WinMenus.h"

#include <mutex>
#include <string>
#include <vector>

namespace vinq::user {

struct MenuItem {
    // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_OWNERDRAW, MF_POPUP,
    // MF_MENUBREAK, MF_MENUBARBREAK, MF_HELP, MF_DEFAULT.
    UINT flags { 0 };
    // The command; for a popup the submenu's handle.
    UINT_PTR id { 0 };
    HMENU submenu { nullptr };
    // GBK, with '&' mnemonics and an accelerator after a tab.
    std::string text;
    ULONG_PTR itemData { 0 };
    // An owner-drawn item's size, asked once (WM_MEASUREITEM) before its menu first shows.
    bool measured { false };
    UINT width { 0 };
    UINT height { 0 };

    bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
    bool IsEnabled() const { return !(flags & (MF_GRAYED | MF_DISABLED)); }
};

std::mutex& MenuLock();

// A copy of a menu's items; false for a handle that is no menu.
bool SnapshotMenu(HMENU menu, std::vector<MenuItem>* items);
// Records an owner-drawn item's measured size (by position).
void StoreMeasuredSize(HMENU menu, int position, UINT width, UINT height);

// A menu from RT_MENU bytes read no further than size; nullptr for bytes that end first.
HMENU LoadMenuBytes(const void* data, size_t size);

// The window's system menu lets it close (its SC_CLOSE is neither greyed nor disabled).
bool SystemMenuAllowsClose(HWND hwnd);
// Frees the system menu of a window that is going away.
void ForgetSystemMenu(HWND hwnd);

} // namespace vinq::user
