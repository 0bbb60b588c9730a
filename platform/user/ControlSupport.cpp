/*
 * Gives controls their common groundwork: a state pointer kept in the window, painting with the
 * right font, small glyphs, text measuring, and the exchange of colours and notifications with the
 * parent. The functions keep nothing between calls and work from window handles and arguments. A
 * control typically paints through a ControlPaint object, which holds the device context for its
 * lifetime, and passes that context to the drawing helpers. Those that create a pen or select an
 * object put the old one back before returning.
 */
#include "platform/user/ControlSupport.h"

#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cstring>

namespace vinq::user {

// Offset 0 is the window's extra memory, so the window class must reserve at least a pointer's
// size there.
void SetControlState(HWND hwnd, void* state) { SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(state)); }

// True means the message is answered and result holds the value to return; false leaves result
// untouched and the caller goes on.
bool FontAndTextMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HFONT* font, LRESULT* result)
{
    switch (msg) {
    case WM_SETFONT:
        *font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        *result = 0;
        return true;
    case WM_GETFONT:
        *result = reinterpret_cast<LRESULT>(*font);
        return true;
    case WM_SETTEXT:
        *result = DefWindowProc(hwnd, msg, wParam, lParam);
        // DefWindowProc stores the text, but the control draws it, so it must be repainted.
        InvalidateRect(hwnd, nullptr, TRUE);
        return true;
    default:
        return false;
    }
}

ControlPaint::ControlPaint(HWND hwnd, HFONT font) : m_hwnd(hwnd)
{
    // Callers must test the object before drawing, as BeginPaint can fail.
    if (!BeginPaint(hwnd, &m_paint))
        return;
    GetClientRect(hwnd, &m_client);
    m_oldFont = SelectObject(m_paint.hdc, FontOrSystem(font));
}

ControlPaint::~ControlPaint()
{
    if (!m_paint.hdc)
        return;
    // The font goes back before EndPaint gives up the device context.
    SelectObject(m_paint.hdc, m_oldFont);
    EndPaint(m_hwnd, &m_paint);
}

void DrawCheckGlyph(HDC dc, int x, int y, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    // Down to the bottom third, then up to the right.
    for (int i = 0; i < 3; ++i) {
        MoveToEx(dc, x, y + i, nullptr);
        // LineTo leaves out its end point, so the mark covers x to x + 6 and, over three passes, y
        // - 2 to y + 4. The given y is the top of its left end.
        LineTo(dc, x + 2, y + 2 + i);
        LineTo(dc, x + 7, y - 3 + i);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void NotifyParent(HWND control, UINT code)
{
    HWND parent = GetParent(control);
    // SendMessage returns only after the parent has handled the code, so the parent may have
    // changed the control by then.
    if (parent)
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

HBRUSH AskColours(HWND control, HDC dc, UINT message)
{
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(control, GWL_STYLE));
    // GetParent of a popup gives its owner, so a window without WS_CHILD gets the default colours
    // instead.
    HWND parent = (style & WS_CHILD) ? GetParent(control) : nullptr;
    LRESULT brush = parent ? SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control))
                           : DefWindowProc(control, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    return reinterpret_cast<HBRUSH>(brush);
}

void FillBackground(HDC dc, const RECT& rect, HBRUSH brush)
{
    // With no brush or the hollow one, whatever is already there shows through.
    if (brush && brush != static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)))
        FillRect(dc, &rect, brush);
}

HFONT FontOrSystem(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

int LineHeight(HFONT font)
{
    // A memory device context suffices for measuring, so no window is needed.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOrSystem(font));
    TEXTMETRICA metrics {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    DeleteDC(dc);
    return metrics.tmHeight;
}

void CopyTextOut(std::string_view text, LPSTR out, int size)
{
    if (!out || size <= 0)
        return;
    // Leaves room for the terminator: "Hello" into a size of 4 becomes "Hel".
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

int TextWidth(HDC dc, std::string_view text)
{
    if (text.empty())
        return 0;
    SIZE size {};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

HWND DialogOf(HWND control)
{
    HWND parent = GetParent(control);
    if (!parent || !(GetWindowLongPtr(control, GWL_STYLE) & WS_CHILD))
        return nullptr;
    char name[16] = "";
    GetClassName(parent, name, sizeof name);
    return std::strcmp(name, WC_DIALOG) == 0 ? parent : nullptr;
}

// Gives the default look to the focused push button, or to the dialog's default button when the
// focus is elsewhere, and takes it from the others.
void UpdateDefaultButtonLook(HWND dialog, HWND newFocus)
{
    const UINT pushButton = DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON;
    bool focusIsPush = newFocus && GetParent(newFocus) == dialog
        && (SendMessage(newFocus, WM_GETDLGCODE, 0, 0) & pushButton);
    LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    int defId = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        LRESULT code = SendMessage(child, WM_GETDLGCODE, 0, 0);
        if (!(code & pushButton))
            continue;
        bool want = focusIsPush ? child == newFocus : GetDlgCtrlID(child) == defId;
        // Buttons that already look right are left alone, which saves repainting them.
        if (want != ((code & DLGC_DEFPUSHBUTTON) != 0))
            SendMessage(child, BM_SETSTYLE, want ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

// Direction 0 points up, 1 down, 2 left and any other value right.
void DrawArrowGlyph(HDC dc, const RECT& rect, int direction, COLORREF colour)
{
    // A solid triangle four pixels deep, drawn line by line.
    const int depth = 4;
    int cx = (rect.left + rect.right) / 2;
    int cy = (rect.top + rect.bottom) / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int i = 0; i < depth; ++i) {
        // Shrinks from 3 to 0, giving lines of 7, 5, 3 and 1 pixels; up and left use i to grow
        // instead. The extra 1 makes up for LineTo's missing end point.
        int half = depth - 1 - i;
        switch (direction) {
        case 0:
            MoveToEx(dc, cx - i, cy - depth / 2 + i, nullptr);
            LineTo(dc, cx + i + 1, cy - depth / 2 + i);
            break;
        case 1:
            MoveToEx(dc, cx - half, cy - depth / 2 + i, nullptr);
            LineTo(dc, cx + half + 1, cy - depth / 2 + i);
            break;
        case 2:
            MoveToEx(dc, cx - depth / 2 + i, cy - i, nullptr);
            LineTo(dc, cx - depth / 2 + i, cy + i + 1);
            break;
        default:
            MoveToEx(dc, cx - depth / 2 + i, cy - half, nullptr);
            LineTo(dc, cx - depth / 2 + i, cy + half + 1);
            break;
        }
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace vinq::user
