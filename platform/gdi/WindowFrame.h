// The faces the windowing layer leaves to drawing: a window's frame and caption (for
// WM_NCPAINT), push buttons, the message box, and the default colours of the standard
// controls (WM_CTLCOLOR*). Drawn in the system colours (GdiSysColor), on the thread that
// paints the window.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <vector>

namespace vinq::gdi {

// All rectangles in the coordinates of a DC on the whole window (GetWindowDC).
struct WindowFrameParts {
    RECT window { 0, 0, 0, 0 };
    RECT client { 0, 0, 0, 0 };
    // Empty when the window has no caption or no close box.
    RECT caption { 0, 0, 0, 0 };
    RECT closeBox { 0, 0, 0, 0 };
    // GBK; may be null.
    const char* title { nullptr };
    bool active { true };
    // The close box draws greyed: the system menu's SC_CLOSE is disabled.
    bool closeDisabled { false };
    // A sizing or dialog frame (raised 3D edge) or a thin one-pixel border.
    bool thickFrame { false };
    bool border { false };
    // WS_EX_CLIENTEDGE: a sunken edge right around the client area.
    bool clientEdge { false };
};

// Paints everything of the window outside its client area.
void DrawWindowFrame(HDC dc, const WindowFrameParts& parts);

// A push button: face, 3D edge (sunken while pressed), label centred (GBK, '&' mnemonics),
// the default button framed in black, a focus rectangle, a greyed label when disabled.
struct ButtonFace {
    RECT rect { 0, 0, 0, 0 };
    const char* label { nullptr };
    bool pressed { false };
    bool isDefault { false };
    bool focused { false };
    bool disabled { false };
    // The label's font; null for the default GUI font.
    HFONT font { nullptr };
};
void DrawButtonFace(HDC dc, const ButtonFace& button);

// A message box's client area: the face colour, its icon at the top left (may be null), the
// text wrapped right of it, and its buttons.
struct MessageBoxFace {
    RECT client { 0, 0, 0, 0 };
    HICON icon { nullptr };
    const char* text { nullptr };
    std::vector<ButtonFace> buttons;
};
void DrawMessageBoxFace(HDC dc, const MessageBoxFace& face);
// The text's rectangle in a message box of this client area (for sizing the box).
RECT MessageBoxTextRect(HDC dc, const RECT& client, bool hasIcon, const char* text);

// The CTLCOLOR_* kinds of WM_CTLCOLOR* messages.
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// What DefWindowProc does for WM_CTLCOLOR*: sets the control DC's text and background
// colours and returns the system colour (COLOR_*) whose brush fills the control: the
// window colour for edits and lists, the button face for the rest.
int DefaultCtlColor(HDC dc, int kind);

} // namespace vinq::gdi
