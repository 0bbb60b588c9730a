// Dialogs: the dialog resource (RT_DIALOG) and the templates made from it, creating dialogs
// modeless and modal, the dialog procedure's defaults, dialog units, the items of a dialog
// and the dialog manager's keys (IsDialogMessage). The dialog window class is "#32770".
// A dialog, its controls and its loop belong to the thread that made them.
#pragma once

#include "platform/user/WinUser.h"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// Dialog styles (the low word of a dialog's style).
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x04L
#define DS_FIXEDSYS 0x08L
#define DS_NOFAILCREATE 0x10L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L

#define WC_DIALOG "#32770"

// Dialog messages and the answers of WM_GETDLGCODE.
#define WM_NEXTDLGCTL 0x0028
#define WM_GETDLGCODE 0x0087
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#define DC_HASDEFID 0x534B

#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// WM_ENTERIDLE's wParam: a dialog's or a menu's loop has nothing to do.
#define MSGF_DIALOGBOX 0
#define MSGF_MENU 2

// The dialog's window data (GetWindowLongPtr).
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC static_cast<int>(sizeof(LRESULT))
#define DWLP_USER static_cast<int>(2 * sizeof(LRESULT))
#define DLGWINDOWEXTRA static_cast<int>(4 * sizeof(LONG_PTR))

// The control id of a static a template leaves without one.
#define IDC_STATIC (-1)

// Our RT_DIALOG resource: Windows' two template headers, with every text (caption, font
// face, class names, item texts) as NUL-terminated GBK where Windows has UTF-16. After the
// DLGTEMPLATE come the caption and, with DS_SETFONT, a WORD point size and the face; then
// cdit items, each starting on a DWORD boundary of the template: a DLGITEMTEMPLATE, the class
// name, the text. Coordinates are dialog units. An icon static's text names its icon:
// "#151" or the icon's name.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18);
static_assert(sizeof(DLGITEMTEMPLATE) == 18);
typedef DLGTEMPLATE* LPDLGTEMPLATE;
typedef const DLGTEMPLATE* LPCDLGTEMPLATE;

// Creation. A template that names a class nobody registered fails the whole dialog (and
// the trace says which class); nothing of it is left.
HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
    LPARAM initParam);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam);
inline HWND CreateDialogIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc)
{
    return CreateDialogIndirectParam(instance, dialogTemplate, parent, proc, 0);
}
inline HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc)
{
    return CreateDialogParam(instance, templateName, parent, proc, 0);
}
// Modal: the owner is disabled, the dialog's loop runs IsDialogMessage on every message and
// keeps the thread's other windows served, until EndDialog; -1 when it could not be made.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
    LPARAM initParam);
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam);
inline INT_PTR DialogBox(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc)
{
    return DialogBoxParam(instance, templateName, parent, proc, 0);
}
// Ends a modal dialog's loop with result (the dialog is destroyed as the loop returns); a
// modeless dialog is hidden.
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
inline LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProc(dialog, msg, wParam, lParam);
}

// Dialog units: the base units of the dialog's font (GetDialogBaseUnits: of the system
// font, width in the low word), and a rectangle in them turned into pixels.
LONG GetDialogBaseUnits();
BOOL MapDialogRect(HWND dialog, LPRECT rect);

// Items.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return SendDlgItemMessage(dialog, id, msg, wParam, lParam);
}
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
// The next (or previous) visible, enabled WS_TABSTOP item after control, wrapping round;
// the first (last) one for a null control.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The same within control's group (WS_GROUP starts a group).
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// The dialog manager: Tab and Shift+Tab, the arrows in a group, Enter (the default push
// button, IDOK when there is none) and Esc (IDCANCEL) for dialog's controls, asking each
// control what it keeps with WM_GETDLGCODE. TRUE when the message was meant for the dialog
// (it is then handled, keys or not).
BOOL IsDialogMessage(HWND dialog, LPMSG msg);
inline BOOL IsDialogMessageA(HWND dialog, LPMSG msg) { return IsDialogMessage(dialog, msg); }
