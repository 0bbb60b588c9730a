// The default window procedure.
#include "platform/base/Rect.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowFrame.h"
#include "platform/user/MenuTable.h"
#include "platform/user/ScrollBars.h"
#include "platform/user/SystemMetrics.h"
#include "platform/user/WinMenus.h"
#include "platform/user/WindowInputRouter.h"
#include "platform/user/WindowManager.h"

#include <algorithm>
#include <cstring>
#include <string>

using vinq::base::RectOffset;
using vinq::gdi::DefaultCtlColor;
using vinq::gdi::DrawWindowFrame;
using vinq::gdi::WindowFrameParts;
using vinq::user::UserLock;
using vinq::user::WindowInputRouter;
using vinq::user::WindowManager;
using vinq::user::WindowRecord;

namespace {

// WS_POPUP with WS_CHILD is an owned popup, not a child.
bool IsChildStyle(DWORD style) { return (style & WS_CHILD) && !(style & WS_POPUP); }

LRESULT HitTest(HWND hwnd, POINT screen)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowManager& wm = WindowManager::Get();
    WindowRecord* w = wm.Find(hwnd);
    if (!w)
        return HTNOWHERE;
    RECT rect = wm.ScreenRect(w);
    if (!PtInRect(&rect, screen))
        return HTNOWHERE;
    POINT origin = wm.ClientOrigin(w);
    RECT client = RectOffset(wm.ClientRect(w), origin.x, origin.y);
    if (PtInRect(&client, screen))
        return HTCLIENT;
    if ((w->style & WS_CAPTION) == WS_CAPTION && screen.y < client.top && screen.y >= rect.top + 1) {
        // The close box sits at the right end of the caption.
        if ((w->style & WS_SYSMENU) && screen.x >= client.right - 18 && screen.x < client.right)
            return HTCLOSE;
        return HTCAPTION;
    }
    return HTBORDER;
}

// The frame, caption, title and close box, from the layout of the non-client area.
void PaintFrame(HWND hwnd)
{
    WindowFrameParts parts;
    std::string title;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowManager& wm = WindowManager::Get();
        WindowRecord* w = wm.Find(hwnd);
        if (!w)
            return;
        RECT screen = wm.ScreenRect(w);
        LONG width = screen.right - screen.left, height = screen.bottom - screen.top;
        RECT insets = WindowManager::Insets(w->style, w->exStyle);
        parts.window = RECT { 0, 0, width, height };
        parts.client = RECT { insets.left, insets.top, width - insets.right, height - insets.bottom };
        parts.thickFrame = (w->style & (WS_THICKFRAME | WS_DLGFRAME)) || (w->exStyle & WS_EX_DLGMODALFRAME);
        parts.border = (w->style & WS_BORDER) != 0;
        parts.clientEdge = (w->exStyle & WS_EX_CLIENTEDGE) != 0;
        LONG frame = insets.left - (parts.clientEdge ? 2 : 0);
        if ((w->style & WS_CAPTION) == WS_CAPTION) {
            LONG captionHeight = (w->exStyle & WS_EX_TOOLWINDOW) ? 15 : 18;
            parts.caption = RECT { frame, frame, width - frame, frame + captionHeight };
            // Where HitTest finds HTCLOSE: the last 18 pixels above the client area.
            if (w->style & WS_SYSMENU)
                parts.closeBox = RECT { parts.client.right - 17, frame + 2, parts.client.right - 1, frame + captionHeight - 2 };
        }
        // The scroll bars stand inside the client edge, beside the client area.
        if (w->style & WS_VSCROLL)
            parts.client.right += GetSystemMetrics(SM_CXVSCROLL);
        if (w->style & WS_HSCROLL)
            parts.client.bottom += GetSystemMetrics(SM_CYHSCROLL);
    }
    parts.closeDisabled = !vinq::user::SystemMenuAllowsClose(hwnd);
    char text[256] = "";
    GetWindowText(hwnd, text, sizeof text);
    title = text;
    parts.title = title.c_str();
    parts.active = GetActiveWindow() == hwnd || GetForegroundWindow() == hwnd;
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    DrawWindowFrame(dc, parts);
    vinq::user::DrawScrollBars(hwnd, dc);
    ReleaseDC(hwnd, dc);
}

// The class brush: a real brush or the COLOR_x + 1 form.
bool EraseBackground(HWND hwnd, HDC hdc)
{
    HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtr(hwnd, GCLP_HBRBACKGROUND));
    if (!brush)
        return false;
    RECT client;
    GetClientRect(hwnd, &client);
    return FillRect(hdc, &client, brush) != 0;
}

void ApplyMinMax(HWND hwnd, WINDOWPOS* pos)
{
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    if (!(style & WS_THICKFRAME) && (style & (WS_POPUP | WS_CHILD)))
        return;
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    MINMAXINFO info {};
    info.ptMaxSize = POINT { work.right - work.left, work.bottom - work.top };
    info.ptMaxPosition = POINT { work.left, work.top };
    info.ptMinTrackSize = POINT { 112, 27 };
    info.ptMaxTrackSize = POINT { GetSystemMetrics(SM_CXSCREEN) + 12, GetSystemMetrics(SM_CYSCREEN) + 12 };
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (!(pos->flags & SWP_NOSIZE) && !IsIconic(hwnd)) {
        pos->cx = std::clamp<int>(pos->cx, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
        pos->cy = std::clamp<int>(pos->cy, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
    }
}

void SendSizeAndMove(HWND hwnd, const WINDOWPOS* pos)
{
    if (!(pos->flags & SWP_NOSIZE)) {
        RECT client;
        GetClientRect(hwnd, &client);
        WPARAM kind = IsIconic(hwnd) ? SIZE_MINIMIZED : (IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED);
        SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
    }
    if (!(pos->flags & SWP_NOMOVE)) {
        POINT origin { 0, 0 };
        ClientToScreen(hwnd, &origin);
        DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
        if (IsChildStyle(style) && GetParent(hwnd))
            ScreenToClient(GetParent(hwnd), &origin);
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
}

// WM_CONTEXTMENU for hwnd at a screen point ((-1, -1) from the keyboard).
void ContextMenu(HWND hwnd, LPARAM screen) { SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), screen); }

bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

LRESULT CopyText(HWND hwnd, WPARAM size, LPSTR out)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    if (!w || !out || size == 0)
        return 0;
    size_t n = std::min(w->text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(out, w->text.data(), n);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

} // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam)) ? 1 : 0;
    case WM_SETTEXT: {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = WindowManager::Get().Find(hwnd);
        if (!w)
            return FALSE;
        w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        return TRUE;
    }
    case WM_GETTEXT:
        return CopyText(hwnd, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH: {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = WindowManager::Get().Find(hwnd);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_NCHITTEST: {
        POINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        LRESULT bar = vinq::user::ScrollBarHitTest(hwnd, at);
        return bar != HTNOWHERE ? bar : HitTest(hwnd, at);
    }
    case WM_SETCURSOR: {
        // The parent decides first; then the class cursor in the client area.
        DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
        HWND parent = IsChildStyle(style) ? GetParent(hwnd) : nullptr;
        if (parent && SendMessage(parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        if (LOWORD(lParam) == HTCLIENT) {
            HCURSOR cursor = reinterpret_cast<HCURSOR>(GetClassLongPtr(hwnd, GCLP_HCURSOR));
            if (cursor) {
                SetCursor(cursor);
                return TRUE;
            }
        }
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return FALSE;
    }
    case WM_MOUSEACTIVATE: {
        DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
        HWND parent = IsChildStyle(style) ? GetParent(hwnd) : nullptr;
        if (parent) {
            LRESULT answer = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (answer)
                return answer;
        }
        return MA_ACTIVATE;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && GetActiveWindow() == hwnd) {
            HWND focus = GetFocus();
            if (!focus || (focus != hwnd && !IsChild(hwnd, focus)))
                SetFocus(hwnd);
        }
        return 0;
    case WM_NCACTIVATE:
        // The caption shows the new state at once.
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
        return TRUE;
    case WM_NCPAINT:
        PaintFrame(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // A greyed Close in the system menu refuses the close box and Alt+F4.
            if (vinq::user::SystemMenuAllowsClose(hwnd))
                SendMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_SHOWMAXIMIZED);
            return 0;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            return 0;
        case SC_MOVE: {
            POINT at;
            GetCursorPos(&at);
            WindowInputRouter::Get().BeginCaptionDrag(hwnd, at);
            return 0;
        }
        default:
            return 0;
        }
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION)
            WindowInputRouter::Get().BeginCaptionDrag(hwnd, POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
        else if (wParam == HTVSCROLL || wParam == HTHSCROLL)
            vinq::user::ScrollBarPress(
                hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ, POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        vinq::user::ScrollBarTrack(hwnd, msg, wParam, lParam);
        return 0;
    case WM_RBUTTONUP: {
        POINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        ClientToScreen(hwnd, &at);
        ContextMenu(hwnd, MAKELPARAM(at.x, at.y));
        return 0;
    }
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && KeyDown(VK_MENU))
            SendMessage(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (wParam == VK_F10 && KeyDown(VK_SHIFT))
            ContextMenu(hwnd, MAKELPARAM(-1, -1));
        return 0;
    case WM_KEYUP:
        if (wParam == VK_APPS)
            ContextMenu(hwnd, MAKELPARAM(-1, -1));
        return 0;
    case WM_CONTEXTMENU: {
        // A child's menu is its parent's to show, when the child shows none.
        DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
        HWND parent = IsChildStyle(style) ? GetParent(hwnd) : nullptr;
        if (parent)
            SendMessage(parent, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    }
    case WM_WINDOWPOSCHANGING:
        if (lParam)
            ApplyMinMax(hwnd, reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_WINDOWPOSCHANGED:
        if (lParam)
            SendSizeAndMove(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    case WM_MOUSEWHEEL: {
        DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
        HWND parent = IsChildStyle(style) ? GetParent(hwnd) : nullptr;
        return parent ? SendMessage(parent, WM_MOUSEWHEEL, wParam, lParam) : 0;
    }
    case WM_CANCELMODE:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(
            GetSysColorBrush(DefaultCtlColor(reinterpret_cast<HDC>(wParam), static_cast<int>(msg - WM_CTLCOLORMSGBOX))));
    default:
        return 0;
    }
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProc(hwnd, msg, wParam, lParam); }
