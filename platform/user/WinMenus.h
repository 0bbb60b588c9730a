// Menus: menu handles and their items, menus loaded from RT_MENU resources (standard
// MENUITEMTEMPLATE bytes), the system menu of a window, and TrackPopupMenu, a modal loop
// that shows a popup menu, lets the mouse and the keyboard choose from it and its submenus,
// and keeps the thread's other windows served meanwhile. Owner-drawn items are measured
// (WM_MEASUREITEM, once per item before its menu first shows) and drawn (WM_DRAWITEM,
// hwndItem = the item's HMENU) by the owner window given to TrackPopupMenu. Menus may be
// built on any thread; a menu is shown by one thread at a time.
#pragma once

#include "platform/user/WinUser.h"

#include <functional>

#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_HELP 0x00004000L
#define MF_END 0x00000080L

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

#define SC_KEYMENU 0xF100
#define SC_NEXTWINDOW 0xF040

#define VK_APPS 0x5D
#define VK_F4 0x73
#define VK_F10 0x79

// The standard RT_MENU header and its item records (MENUITEMTEMPLATE): after the 4-byte
// header and versionOffset more bytes, each item is a WORD of flags, a WORD command id
// unless MF_POPUP, and a NUL-terminated UTF-16 text; MF_END marks the last item of a level.
struct MENUITEMTEMPLATEHEADER {
    WORD versionNumber;
    WORD offset;
};
static_assert(sizeof(MENUITEMTEMPLATEHEADER) == 4);
typedef void MENUTEMPLATE;
typedef const MENUTEMPLATE* LPCMENUTEMPLATE;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and every submenu of it.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
inline HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) { return LoadMenu(instance, name); }
HMENU LoadMenuIndirect(LPCMENUTEMPLATE menuTemplate);
inline HMENU LoadMenuIndirectA(LPCMENUTEMPLATE menuTemplate) { return LoadMenuIndirect(menuTemplate); }

// Items. newItem is a GBK text for MF_STRING, the item data for MF_OWNERDRAW; with MF_POPUP
// the id is the submenu's handle, which the menu then owns.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR newItem);
inline BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR newItem) { return AppendMenu(menu, flags, id, newItem); }
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR newItem);
inline BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR newItem)
{
    return InsertMenu(menu, position, flags, id, newItem);
}
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR newItem);
inline BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR newItem)
{
    return ModifyMenu(menu, position, flags, id, newItem);
}
// RemoveMenu leaves a submenu alive (the caller takes it); DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// The previous state (MF_GRAYED | MF_DISABLED, MF_CHECKED), or -1 (0xFFFFFFFF) without the item.
UINT EnableMenuItem(HMENU menu, UINT idEnableItem, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT idCheckItem, UINT check);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);
int GetMenuItemCount(HMENU menu);
// -1 (0xFFFFFFFF) for a popup item or none.
UINT GetMenuItemID(HMENU menu, int position);
// Flags of the item; for a popup the item count in the high byte; -1 without the item.
UINT GetMenuState(HMENU menu, UINT id, UINT flags);
int GetMenuString(HMENU menu, UINT idItem, LPSTR text, int maxCount, UINT flags);
inline int GetMenuStringA(HMENU menu, UINT idItem, LPSTR text, int maxCount, UINT flags)
{
    return GetMenuString(menu, idItem, text, maxCount, flags);
}
HMENU GetSubMenu(HMENU menu, int position);

// The window's system menu (restore, move, size, minimise, maximise, close); revert brings
// back the standard one. A greyed SC_CLOSE greys the caption's close box and refuses Alt+F4.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// Shows menu at the screen point (aligned as flags say, kept on the screen) for owner;
// TPM_RETURNCMD returns the chosen command, otherwise the command is posted to the owner as
// WM_COMMAND and the result is nonzero. A dismissed menu gives 0. The owner receives
// WM_ENTERMENULOOP and WM_EXITMENULOOP around the loop and WM_ENTERIDLE (MSGF_MENU) when
// it has nothing to do.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

namespace vinq::user {

// Tests of a menu's callers: the hook answers in place of the loop (the command, or 0 for
// a dismissed menu), for every thread, until an empty hook brings the loop back.
using TrackPopupMenuHook = std::function<UINT(HMENU menu, UINT flags, int x, int y, HWND owner)>;
void SetTrackPopupMenuHook(TrackPopupMenuHook hook);

} // namespace vinq::user
