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

// The state a control's procedure works on for msg: made at WM_NCCREATE, deleted at
// WM_NCDESTROY; null when there is none (before the one, and from the other on), and the
// procedure then leaves msg to DefWindowProc.
template <typename T>
T* ControlStateFor(HWND hwnd, UINT msg)
{
    if (msg == WM_NCCREATE) {
        auto* state = new T;
        SetControlState(hwnd, state);
        return state;
    }
    T* state = ControlStateOf<T>(hwnd);
    if (msg == WM_NCDESTROY && state) {
        SetControlState(hwnd, nullptr);
        delete state;
        return nullptr;
    }
    return state;
}

// WM_SETFONT, WM_GETFONT and WM_SETTEXT as the simple controls answer them (a new text or
// font paints the control again); true, with *result, when msg was one of them.
bool FontAndTextMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HFONT* font, LRESULT* result);

// A control's WM_PAINT: BeginPaint, its client rectangle, and its font (or the system font)
// selected; EndPaint when it goes.
class ControlPaint {
public:
    ControlPaint(HWND hwnd, HFONT font);
    ~ControlPaint();
    ControlPaint(const ControlPaint&) = delete;
    ControlPaint& operator=(const ControlPaint&) = delete;

    explicit operator bool() const { return m_paint.hdc != nullptr; }
    HDC Dc() const { return m_paint.hdc; }
    const RECT& Client() const { return m_client; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_paint {};
    RECT m_client { 0, 0, 0, 0 };
    HGDIOBJ m_oldFont { nullptr };
};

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
// Copies at most size - 1 bytes of text and a NUL into out (nothing without room).
void CopyTextOut(std::string_view text, LPSTR out, int size);
// The width of GBK text in the DC's font.
int TextWidth(HDC dc, std::string_view text);

// The dialog (a window of the dialog class) that is control's parent, or null.
HWND DialogOf(HWND control);
// A push button took or lost the focus to newFocus: the default look goes to the focused
// push button, or back to the dialog's default button.
void UpdateDefaultButtonLook(HWND dialog, HWND newFocus);

// Gives a dialog's control the focus, selecting all of an edit's text as Tab does.
void FocusDialogItem(HWND control);

// A check mark of three-pixel strokes whose left end is at (x, y).
void DrawCheckGlyph(HDC dc, int x, int y, COLORREF colour);

// The glyph of a drop-down or scroll arrow, pointing in direction (0 up, 1 down, 2 left,
// 3 right), centred in rect.
void DrawArrowGlyph(HDC dc, const RECT& rect, int direction, COLORREF colour);

} // namespace vinq::user
