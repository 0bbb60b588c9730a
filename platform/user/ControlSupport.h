// What the standard controls share: their state object behind the first pointer of their
// window data (made at WM_NCCREATE, deleted at WM_NCDESTROY), the WM_COMMAND notifications
// to the parent, the colours asked of the parent, fonts, and the dialog that holds a
// control. Used on the control's own thread.
#pragma once

#include "platform/user/WinControls.h"

#include <string_view>

namespace vinq::user {

template <typename T>
T* ControlStateOf(HWND hwnd)
{
    return reinterpret_cast<T*>(GetWindowLongPtr(hwnd, 0));
}
void SetControlState(HWND hwnd, void* state);

// WM_COMMAND (id, code, control) sent to the control's parent.
void NotifyParent(HWND control, UINT code);
// Sends message (a WM_CTLCOLOR*) for dc to the parent (the control itself answers when it
// has none) and returns the brush; the parent has set the DC's colours and mode.
HBRUSH AskColours(HWND control, HDC dc, UINT message);
// Fills with brush unless it is null or the hollow brush: then the parent's pixels stay.
void FillBackground(HDC dc, const RECT& rect, HBRUSH brush);

// The control's font, the system font when none was set.
HFONT FontOrSystem(HFONT font);
// The height of a line of font (tmHeight).
int LineHeight(HFONT font);
// The width of GBK text in the DC's font.
int TextWidth(HDC dc, std::string_view text);

// The dialog (a window of the dialog class) that is control's parent, or null.
HWND DialogOf(HWND control);
// A push button took or lost the focus to newFocus: the default look goes to the focused
// push button, or back to the dialog's default button.
void UpdateDefaultButtonLook(HWND dialog, HWND newFocus);

// Gives a dialog's control the focus, selecting all of an edit's text as Tab does.
void FocusDialogItem(HWND control);

// The glyph of a drop-down or scroll arrow, pointing in direction (0 up, 1 down, 2 left,
// 3 right), centred in rect.
void DrawArrowGlyph(HDC dc, const RECT& rect, int direction, COLORREF colour);

} // namespace vinq::user
