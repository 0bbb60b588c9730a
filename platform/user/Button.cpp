// The "Button" class: push buttons (the layer's button face), check boxes, group boxes and
// owner-drawn buttons (WM_DRAWITEM to the parent). BN_CLICKED comes on a release inside
// the button (or Space); the class has CS_DBLCLKS, and a second click is BN_DOUBLECLICKED
// for owner-drawn and BS_NOTIFY buttons and a plain press for the others.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowFrame.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/SystemClasses.h"

#include <string>

namespace vinq::user {

namespace {

struct ButtonState {
    HFONT font { nullptr };
    UINT check { BST_UNCHECKED };
    // Drawn pressed: the mouse holds it inside, or Space is down.
    bool pushed { false };
    bool mouseDown { false };
    bool spaceDown { false };
};

constexpr int kCheckBoxSize = 13;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

bool NotifiesDoubleClicks(DWORD style)
{
    DWORD type = style & BS_TYPEMASK;
    return type == BS_OWNERDRAW || (style & BS_NOTIFY) || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsCheckType(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

std::string TextOf(HWND hwnd)
{
    char text[512] = "";
    DefWindowProc(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

void SetPushed(HWND hwnd, ButtonState* state, bool pushed)
{
    if (state->pushed == pushed)
        return;
    state->pushed = pushed;
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Click(HWND hwnd, ButtonState* state)
{
    DWORD type = TypeOf(hwnd);
    if (type == BS_AUTOCHECKBOX)
        state->check = state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    else if (type == BS_AUTO3STATE)
        state->check = (state->check + 1) % 3;
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyParent(hwnd, BN_CLICKED);
}

void PaintOwnerDrawn(HWND hwnd, HDC dc, const RECT& client, const ButtonState& state)
{
    FillBackground(dc, client, AskColours(hwnd, dc, WM_CTLCOLORBTN));
    DRAWITEMSTRUCT item {};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (state.pushed ? ODS_SELECTED : 0) | (GetFocus() == hwnd ? ODS_FOCUS : 0)
        | (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    item.hwndItem = hwnd;
    item.hDC = dc;
    item.rcItem = client;
    if (HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

void PaintCheckBox(HWND hwnd, HDC dc, const RECT& client, const ButtonState& state, const std::string& text)
{
    FillBackground(dc, client, AskColours(hwnd, dc, WM_CTLCOLORSTATIC));
    bool enabled = IsWindowEnabled(hwnd);
    int top = (client.top + client.bottom - kCheckBoxSize) / 2;
    RECT box { client.left, top, client.left + kCheckBoxSize, top + kCheckBoxSize };
    RECT inner = box;
    DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillSolidRect(dc, &inner, GetSysColor(state.pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
    if (state.check == BST_CHECKED)
        DrawCheckGlyph(dc, box.left + 3, box.top + 5, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    else if (state.check == BST_INDETERMINATE)
        DrawCheckGlyph(dc, box.left + 3, box.top + 5, GetSysColor(COLOR_BTNSHADOW));
    RECT label { box.right + 4, client.top, client.right, client.bottom };
    if (!enabled)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    UINT format = (StyleOf(hwnd) & BS_MULTILINE) ? DT_WORDBREAK | DT_VCENTER : DT_SINGLELINE | DT_VCENTER;
    DrawTextA(dc, text.c_str(), -1, &label, format);
    SetBkMode(dc, oldMode);
    if (GetFocus() == hwnd && !text.empty()) {
        RECT measured = label;
        DrawTextA(dc, text.c_str(), -1, &measured, format | DT_CALCRECT);
        int height = measured.bottom - measured.top;
        RECT focus { label.left - 1, (client.top + client.bottom - height) / 2 - 1, measured.right + 1,
            (client.top + client.bottom + height) / 2 + 1 };
        DrawFocusRect(dc, &focus);
    }
}

void PaintGroupBox(HWND hwnd, HDC dc, const RECT& client, const std::string& text)
{
    HBRUSH brush = AskColours(hwnd, dc, WM_CTLCOLORSTATIC);
    SIZE extent { 0, 0 };
    GetTextExtentPoint32A(dc, text.empty() ? " " : text.c_str(), text.empty() ? 1 : static_cast<int>(text.size()), &extent);
    RECT frame { client.left, client.top + extent.cy / 2, client.right, client.bottom };
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (text.empty())
        return;
    // The title stands on the frame's top line, on the parent's background.
    RECT title { client.left + 8, client.top, client.left + 8 + extent.cx + 4, client.top + extent.cy };
    FillBackground(dc, title, brush);
    if (!IsWindowEnabled(hwnd))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT label { title.left + 2, title.top, title.right, title.bottom };
    DrawTextA(dc, text.c_str(), -1, &label, DT_SINGLELINE | DT_LEFT | DT_TOP);
    SetBkMode(dc, oldMode);
}

void Paint(HWND hwnd, ButtonState* state)
{
    ControlPaint paint(hwnd, state->font);
    if (!paint)
        return;
    HDC dc = paint.Dc();
    const RECT& client = paint.Client();
    std::string text = TextOf(hwnd);
    DWORD type = TypeOf(hwnd);
    if (type == BS_OWNERDRAW) {
        PaintOwnerDrawn(hwnd, dc, client, *state);
    } else if (IsCheckType(type)) {
        PaintCheckBox(hwnd, dc, client, *state, text);
    } else if (type == BS_GROUPBOX) {
        PaintGroupBox(hwnd, dc, client, text);
    } else {
        // Push buttons keep the layer's face; the parent is asked as Windows asks it.
        AskColours(hwnd, dc, WM_CTLCOLORBTN);
        vinq::gdi::ButtonFace face;
        face.rect = client;
        face.label = text.c_str();
        face.pressed = state->pushed;
        face.isDefault = type == BS_DEFPUSHBUTTON;
        face.focused = GetFocus() == hwnd;
        face.disabled = !IsWindowEnabled(hwnd);
        face.font = FontOrSystem(state->font);
        vinq::gdi::DrawButtonFace(dc, face);
    }
}

LRESULT DialogCode(HWND hwnd)
{
    switch (TypeOf(hwnd)) {
    case BS_PUSHBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

// A push button taking or losing the focus moves the dialog's default look.
void FocusChanged(HWND hwnd, HWND newFocus)
{
    HWND dialog = DialogOf(hwnd);
    if (dialog && (SendMessage(hwnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        UpdateDefaultButtonLook(dialog, newFocus);
}

} // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* state = ControlStateFor<ButtonState>(hwnd, msg);
    LRESULT result;
    if (!state)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (FontAndTextMessage(hwnd, msg, wParam, lParam, &state->font, &result))
        return result;
    switch (msg) {
    case WM_PAINT:
        Paint(hwnd, state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST:
        if (TypeOf(hwnd) == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
        return DialogCode(hwnd);
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (NotifiesDoubleClicks(StyleOf(hwnd))) {
            NotifyParent(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (TypeOf(hwnd) == BS_GROUPBOX)
            return 0;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        SetCapture(hwnd);
        state->mouseDown = true;
        SetPushed(hwnd, state, true);
        return 0;
    case WM_MOUSEMOVE:
        if (state->mouseDown) {
            RECT client;
            GetClientRect(hwnd, &client);
            POINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
            SetPushed(hwnd, state, PtInRect(&client, at) != FALSE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->mouseDown) {
            bool inside = state->pushed;
            state->mouseDown = false;
            SetPushed(hwnd, state, false);
            ReleaseCapture();
            if (inside)
                Click(hwnd, state);
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (state->mouseDown && reinterpret_cast<HWND>(lParam) != hwnd) {
            state->mouseDown = false;
            SetPushed(hwnd, state, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !state->mouseDown && TypeOf(hwnd) != BS_GROUPBOX) {
            state->spaceDown = true;
            SetPushed(hwnd, state, true);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
        if (wParam == VK_SPACE && state->spaceDown) {
            state->spaceDown = false;
            SetPushed(hwnd, state, false);
            Click(hwnd, state);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETFOCUS:
        InvalidateRect(hwnd, nullptr, FALSE);
        FocusChanged(hwnd, hwnd);
        if (StyleOf(hwnd) & BS_NOTIFY)
            NotifyParent(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state->spaceDown = false;
        if (!state->mouseDown)
            SetPushed(hwnd, state, false);
        InvalidateRect(hwnd, nullptr, FALSE);
        FocusChanged(hwnd, reinterpret_cast<HWND>(wParam));
        if (StyleOf(hwnd) & BS_NOTIFY)
            NotifyParent(hwnd, BN_KILLFOCUS);
        return 0;
    case BM_GETCHECK:
        return IsCheckType(TypeOf(hwnd)) ? state->check : BST_UNCHECKED;
    case BM_SETCHECK:
        if (IsCheckType(TypeOf(hwnd)) && wParam <= BST_INDETERMINATE && state->check != wParam) {
            state->check = static_cast<UINT>(wParam);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case BM_GETSTATE:
        return (IsCheckType(TypeOf(hwnd)) ? state->check : 0) | (state->pushed ? BST_PUSHED : 0)
            | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(hwnd, state, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        // Only the button's kind changes; the other style bits stay.
        DWORD style = StyleOf(hwnd);
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case BM_CLICK:
        if (IsWindowEnabled(hwnd))
            Click(hwnd, state);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace vinq::user
