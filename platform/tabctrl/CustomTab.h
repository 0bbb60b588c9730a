// The custom tab control: a row of tabs along the top of its window, each a text with an
// item data, one of them selected. A click selects a tab and tells the parent (WM_NOTIFY
// CTCN_SELCHANGE); every pointer move over the control is also handed to the parent in the
// parent's coordinates, so a parent can react to the pointer over its tab row. The control is
// the window class CUSTOMTAB_CLASS, driven by its messages; its window's thread only.
#pragma once

#include "platform/user/User.h"

#define CUSTOMTAB_CLASS "CCustomTabCtrl"

// Style bits: the tabs along the top; no scroll buttons while every tab fits.
#define CTCS_AUTOHIDEBUTTONS 0x0004
#define CTCS_TOP 0x0400

// wParam the index, lParam a const CTCITEM*: the index given to the new tab, -1 on failure.
#define CTCM_INSERTITEM (WM_USER + 1)
#define CTCM_DELETEALLITEMS (WM_USER + 2)
#define CTCM_GETITEMCOUNT (WM_USER + 3)
#define CTCM_GETCURSEL (WM_USER + 4)
// wParam the index: the previous selection, -1 for an index out of range.
#define CTCM_SETCURSEL (WM_USER + 5)
// wParam the index: its item data, 0 out of range.
#define CTCM_GETITEMDATA (WM_USER + 6)
// lParam a POINT* in client coordinates: the tab there, -1 for none.
#define CTCM_HITTEST (WM_USER + 7)
// wParam the index, lParam a RECT* that receives the tab's client rectangle: TRUE when it exists.
#define CTCM_GETITEMRECT (WM_USER + 8)

// The notification of a click that changed the selection.
#define CTCN_SELCHANGE (0U - 550U)

struct CTCITEM {
    LPCSTR pszText;
    LPARAM lParam;
};

namespace vinq::tabctrl {

// Each tab's width and the margin before the first.
constexpr int kTabWidth = 61;
constexpr int kTabMargin = 2;

// Registers the window class once; TRUE when it is registered.
BOOL RegisterCustomTabClass();

} // namespace vinq::tabctrl
