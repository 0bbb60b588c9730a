// The "Static" class: texts (left, centred, right, wrapped), icons (named by the window
// text, e.g. "#151", or set with STM_SETICON), bitmaps (STM_SETIMAGE), etched lines and
// frames, and owner-drawn statics. A static without SS_NOTIFY lets the mouse through to its
// parent; with it, a click is STN_CLICKED.
#include "platform/base/CRuntime.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/SystemClasses.h"

#include <string>

namespace vinq::user {

namespace {

struct StaticState {
    HFONT font { nullptr };
    HICON icon { nullptr };
    HBITMAP bitmap { nullptr };
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & SS_TYPEMASK; }

SIZE ImageSize(const StaticState& state)
{
    if (state.icon) {
        ICONINFO info {};
        if (GetIconInfo(state.icon, &info)) {
            BITMAP bm {};
            GetObject(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
            if (info.hbmColor)
                DeleteObject(info.hbmColor);
            if (info.hbmMask)
                DeleteObject(info.hbmMask);
            return SIZE { bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2 };
        }
    }
    if (state.bitmap) {
        BITMAP bm {};
        if (GetObject(state.bitmap, sizeof bm, &bm))
            return SIZE { bm.bmWidth, bm.bmHeight };
    }
    return SIZE { 0, 0 };
}

// An image static takes its image's size, unless it centres the image in its rectangle.
void FitToImage(HWND hwnd, const StaticState& state)
{
    if (StyleOf(hwnd) & SS_CENTERIMAGE)
        return;
    SIZE size = ImageSize(state);
    if (size.cx > 0 && size.cy > 0)
        SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void LoadNamedImage(HWND hwnd, StaticState* state, const CREATESTRUCTA& cs)
{
    if (!cs.lpszName || !*cs.lpszName)
        return;
    LPCSTR name = cs.lpszName[0] == '#' ? MAKEINTRESOURCE(PlatformAtoi(cs.lpszName + 1)) : cs.lpszName;
    if (TypeOf(hwnd) == SS_ICON)
        state->icon = LoadIcon(nullptr, name);
    else
        state->bitmap = LoadBitmap(nullptr, name);
    FitToImage(hwnd, *state);
}

void DrawImage(HDC dc, const RECT& client, const StaticState& state, bool centred)
{
    SIZE size = ImageSize(state);
    int x = centred ? (client.right - size.cx) / 2 : 0;
    int y = centred ? (client.bottom - size.cy) / 2 : 0;
    if (state.icon) {
        DrawIconEx(dc, x, y, state.icon, 0, 0, 0, nullptr, DI_NORMAL);
    } else if (state.bitmap) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, state.bitmap);
        BitBlt(dc, x, y, size.cx, size.cy, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
}

void DrawLabel(HWND hwnd, HDC dc, const RECT& client)
{
    char text[1024] = "";
    DefWindowProc(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    DWORD style = StyleOf(hwnd);
    DWORD type = style & SS_TYPEMASK;
    UINT format = DT_WORDBREAK | DT_EXPANDTABS;
    if (type == SS_CENTER)
        format |= DT_CENTER;
    else if (type == SS_RIGHT)
        format |= DT_RIGHT;
    else if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
        format = DT_SINGLELINE | DT_EXPANDTABS;
    if (style & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    if (!IsWindowEnabled(hwnd))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    RECT r = client;
    DrawTextA(dc, text, -1, &r, format);
}

void Paint(HWND hwnd, StaticState* state)
{
    ControlPaint paint(hwnd, state->font);
    if (!paint)
        return;
    HDC dc = paint.Dc();
    RECT client = paint.Client();
    DWORD type = TypeOf(hwnd);
    switch (type) {
    case SS_OWNERDRAW: {
        DRAWITEMSTRUCT item {};
        item.CtlType = ODT_STATIC;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
        item.hwndItem = hwnd;
        item.hDC = dc;
        item.rcItem = client;
        if (HWND parent = GetParent(hwnd))
            SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        break;
    }
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
        FillSolidRect(dc, &client,
            GetSysColor(type == SS_BLACKRECT ? COLOR_WINDOWFRAME : type == SS_GRAYRECT ? COLOR_BTNSHADOW : COLOR_WINDOW));
        break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
        HBRUSH brush = CreateSolidBrush(GetSysColor(
            type == SS_BLACKFRAME ? COLOR_WINDOWFRAME : type == SS_GRAYFRAME ? COLOR_BTNSHADOW : COLOR_WINDOW));
        FrameRect(dc, &client, brush);
        DeleteObject(brush);
        break;
    }
    case SS_ETCHEDHORZ:
    case SS_ETCHEDVERT:
    case SS_ETCHEDFRAME: {
        FillBackground(dc, client, AskColours(hwnd, dc, WM_CTLCOLORSTATIC));
        RECT edge = client;
        DrawEdge(dc, &edge, EDGE_ETCHED, type == SS_ETCHEDHORZ ? BF_TOP : type == SS_ETCHEDVERT ? BF_LEFT : BF_RECT);
        break;
    }
    case SS_ICON:
    case SS_BITMAP:
        FillBackground(dc, client, AskColours(hwnd, dc, WM_CTLCOLORSTATIC));
        DrawImage(dc, client, *state, (StyleOf(hwnd) & SS_CENTERIMAGE) != 0);
        break;
    default:
        FillBackground(dc, client, AskColours(hwnd, dc, WM_CTLCOLORSTATIC));
        DrawLabel(hwnd, dc, client);
        break;
    }
}

template <typename H>
LRESULT Replace(HWND hwnd, StaticState* state, H StaticState::*member, H handle)
{
    H old = state->*member;
    state->*member = handle;
    FitToImage(hwnd, *state);
    InvalidateRect(hwnd, nullptr, TRUE);
    return reinterpret_cast<LRESULT>(old);
}

} // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* state = ControlStateFor<StaticState>(hwnd, msg);
    LRESULT result;
    if (!state)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (FontAndTextMessage(hwnd, msg, wParam, lParam, &state->font, &result))
        return result;
    switch (msg) {
    case WM_CREATE: {
        DWORD type = TypeOf(hwnd);
        if (type == SS_ICON || type == SS_BITMAP)
            LoadNamedImage(hwnd, state, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
        return 0;
    }
    case WM_PAINT:
        Paint(hwnd, state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST:
        return (StyleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_ENABLE:
        if (StyleOf(hwnd) & SS_NOTIFY)
            NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
        if (StyleOf(hwnd) & SS_NOTIFY)
            NotifyParent(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (StyleOf(hwnd) & SS_NOTIFY)
            NotifyParent(hwnd, STN_DBLCLK);
        return 0;
    case STM_SETICON:
        return Replace(hwnd, state, &StaticState::icon, reinterpret_cast<HICON>(wParam));
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(state->icon);
    case STM_SETIMAGE:
        if (wParam == IMAGE_ICON)
            return Replace(hwnd, state, &StaticState::icon, reinterpret_cast<HICON>(lParam));
        if (wParam == IMAGE_BITMAP)
            return Replace(hwnd, state, &StaticState::bitmap, reinterpret_cast<HBITMAP>(lParam));
        return 0;
    case STM_GETIMAGE:
        return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(state->icon)
                                    : reinterpret_cast<LRESULT>(wParam == IMAGE_BITMAP ? state->bitmap : nullptr);
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace vinq::user
