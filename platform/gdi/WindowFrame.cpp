#include "platform/gdi/WindowFrame.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/SysColors.h"

#include <algorithm>

namespace vinq::gdi {

namespace {

constexpr int kMessageMargin = 16;
constexpr int kMessageIconLeft = 16;
constexpr int kMessageIconSize = 32;

void Fill(HDC dc, const RECT& r, int sysColor)
{
    FillSolidRect(dc, &r, GdiSysColor(sysColor));
}

// Bands of one pixel from left to right, blending from one colour to the other.
void HorizontalGradient(HDC dc, const RECT& r, COLORREF from, COLORREF to)
{
    int width = r.right - r.left;
    for (int i = 0; i < width; ++i) {
        auto mix = [&](int a, int b) { return a + (b - a) * i / (width > 1 ? width - 1 : 1); };
        RECT band { r.left + i, r.top, r.left + i + 1, r.bottom };
        FillSolidRect(dc, &band,
            RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)), mix(GetBValue(from), GetBValue(to))));
    }
}

// The cross of the close box, two pixels wide: each diagonal twice, one column apart.
void DrawCross(HDC dc, const RECT& box, int offset, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    int size = std::min(box.right - box.left, box.bottom - box.top);
    int inset = size / 4 + 1;
    int x0 = box.left + inset + offset, y0 = box.top + inset + offset;
    int n = size - 2 * inset;
    for (int dx = 0; dx < 2; ++dx) {
        MoveToEx(dc, x0 + dx, y0, nullptr);
        LineTo(dc, x0 + dx + n, y0 + n);
        MoveToEx(dc, x0 + dx + n - 1, y0, nullptr);
        LineTo(dc, x0 + dx - 1, y0 + n);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawCloseBox(HDC dc, RECT box, bool disabled)
{
    Fill(dc, box, COLOR_BTNFACE);
    RECT edge = box;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    // Greyed as disabled labels are: a highlight one pixel down and right, the shadow on it.
    if (disabled)
        DrawCross(dc, box, 1, GdiSysColor(COLOR_BTNHIGHLIGHT));
    DrawCross(dc, box, 0, GdiSysColor(disabled ? COLOR_BTNSHADOW : COLOR_BTNTEXT));
}

} // namespace

void DrawWindowFrame(HDC dc, const WindowFrameParts& p)
{
    const RECT& w = p.window;
    const RECT& c = p.client;
    // The non-client band around the client area, in the face colour.
    Fill(dc, RECT { w.left, w.top, w.right, c.top }, COLOR_BTNFACE);
    Fill(dc, RECT { w.left, c.bottom, w.right, w.bottom }, COLOR_BTNFACE);
    Fill(dc, RECT { w.left, c.top, c.left, c.bottom }, COLOR_BTNFACE);
    Fill(dc, RECT { c.right, c.top, w.right, c.bottom }, COLOR_BTNFACE);
    RECT edge = w;
    if (p.thickFrame) {
        DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    } else if (p.border) {
        HBRUSH frame = CreateSolidBrush(GdiSysColor(COLOR_WINDOWFRAME));
        FrameRect(dc, &edge, frame);
        DeleteObject(frame);
    }
    if (!IsRectEmpty(&p.caption)) {
        COLORREF from = GdiSysColor(p.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        COLORREF to = GdiSysColor(p.active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
        HorizontalGradient(dc, p.caption, from, to);
        if (p.title && *p.title) {
            HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
            HGDIOBJ oldFont = SelectObject(dc, font);
            int oldMode = SetBkMode(dc, TRANSPARENT);
            COLORREF oldColor = SetTextColor(dc, GdiSysColor(p.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
            RECT text = p.caption;
            text.left += 4;
            if (!IsRectEmpty(&p.closeBox))
                text.right = p.closeBox.left - 2;
            DrawTextA(dc, p.title, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
            SetTextColor(dc, oldColor);
            SetBkMode(dc, oldMode);
            SelectObject(dc, oldFont);
            DeleteObject(font);
        }
        if (!IsRectEmpty(&p.closeBox))
            DrawCloseBox(dc, p.closeBox, p.closeDisabled);
    }
    if (p.clientEdge) {
        RECT around = c;
        InflateRect(&around, 2, 2);
        DrawEdge(dc, &around, EDGE_SUNKEN, BF_RECT);
    }
}

void DrawButtonFace(HDC dc, const ButtonFace& b)
{
    RECT r = b.rect;
    if (b.isDefault) {
        HBRUSH frame = CreateSolidBrush(GdiSysColor(COLOR_WINDOWFRAME));
        FrameRect(dc, &r, frame);
        DeleteObject(frame);
        InflateRect(&r, -1, -1);
    }
    Fill(dc, r, COLOR_BTNFACE);
    RECT edge = r;
    DrawEdge(dc, &edge, b.pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    if (b.label && *b.label) {
        HGDIOBJ oldFont = SelectObject(dc, b.font ? b.font : GetStockObject(DEFAULT_GUI_FONT));
        int oldMode = SetBkMode(dc, TRANSPARENT);
        RECT text = r;
        if (b.pressed)
            OffsetRect(&text, 1, 1);
        UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        COLORREF oldColor;
        if (b.disabled) {
            RECT shifted = text;
            OffsetRect(&shifted, 1, 1);
            oldColor = SetTextColor(dc, GdiSysColor(COLOR_BTNHIGHLIGHT));
            DrawTextA(dc, b.label, -1, &shifted, format);
            SetTextColor(dc, GdiSysColor(COLOR_BTNSHADOW));
        } else {
            oldColor = SetTextColor(dc, GdiSysColor(COLOR_BTNTEXT));
        }
        DrawTextA(dc, b.label, -1, &text, format);
        SetTextColor(dc, oldColor);
        SetBkMode(dc, oldMode);
        SelectObject(dc, oldFont);
    }
    if (b.focused) {
        RECT focus = r;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
    }
}

RECT MessageBoxTextRect(HDC dc, const RECT& client, bool hasIcon, const char* text)
{
    RECT r { client.left + (hasIcon ? kMessageIconLeft + kMessageIconSize + kMessageMargin : kMessageMargin),
        client.top + kMessageMargin + 4, client.right - kMessageMargin, client.top + kMessageMargin + 4 };
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    DrawTextA(dc, text ? text : "", -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    return r;
}

void DrawMessageBoxFace(HDC dc, const MessageBoxFace& face)
{
    Fill(dc, face.client, COLOR_BTNFACE);
    if (face.icon)
        DrawIconEx(dc, face.client.left + kMessageIconLeft, face.client.top + kMessageMargin, face.icon, 0, 0, 0,
            nullptr, DI_NORMAL);
    if (face.text) {
        RECT r = MessageBoxTextRect(dc, face.client, face.icon != nullptr, face.text);
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        int oldMode = SetBkMode(dc, TRANSPARENT);
        COLORREF oldColor = SetTextColor(dc, GdiSysColor(COLOR_WINDOWTEXT));
        DrawTextA(dc, face.text, -1, &r, DT_WORDBREAK | DT_NOPREFIX);
        SetTextColor(dc, oldColor);
        SetBkMode(dc, oldMode);
        SelectObject(dc, oldFont);
    }
    for (const ButtonFace& button : face.buttons)
        DrawButtonFace(dc, button);
}

int DefaultCtlColor(HDC dc, int kind)
{
    bool field = kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX;
    int face = field ? COLOR_WINDOW : COLOR_BTNFACE;
    SetTextColor(dc, GdiSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GdiSysColor(face));
    return face;
}

} // namespace vinq::gdi
