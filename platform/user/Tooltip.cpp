// The "tooltips_class32" class: a topmost popup that shows the text of the tool under the
// pointer. Its owner relays the tools' mouse messages (TTM_RELAYEVENT); a move onto a tool
// starts the hover delay (the double-click time), after which the tip shows below the
// pointer. A press hides it until the pointer moves to another tool; leaving the tool, seen
// by a relayed move or by a look at the pointer every tenth of a second, hides it too.
#include "platform/base/Gbk.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/SystemClasses.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vinq::user {

namespace {

constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT_PTR kLeaveTimer = 2;
constexpr UINT kLeaveCheckMs = 100;
constexpr int kMargin = 4;
// The tip stands this far below the pointer, clear of the arrow cursor.
constexpr int kBelowPointer = 20;

struct Tool {
    UINT flags { 0 };
    HWND hwnd { nullptr };
    UINT_PTR id { 0 };
    RECT rect { 0, 0, 0, 0 };
    std::string text;
};

struct TooltipState {
    std::vector<Tool> tools;
    bool active { true };
    int maxWidth { -1 };
    // The tool the pointer is on (-1 none), and whether its tip shows or was pressed away.
    int current { -1 };
    bool shown { false };
    bool suppressed { false };
    POINT pointer { 0, 0 };
};

// The window the tool's rectangle is in and its rectangle on the screen.
RECT ToolScreenRect(const Tool& tool)
{
    HWND window = (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd;
    RECT r { 0, 0, 0, 0 };
    if (tool.flags & TTF_IDISHWND) {
        GetWindowRect(window, &r);
        return r;
    }
    r = tool.rect;
    POINT origin { 0, 0 };
    ClientToScreen(window, &origin);
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

int ToolAt(const TooltipState& state, POINT screen)
{
    for (size_t i = 0; i < state.tools.size(); ++i) {
        const Tool& tool = state.tools[i];
        HWND window = (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd;
        if (!IsWindowVisible(window))
            continue;
        RECT r = ToolScreenRect(tool);
        if (PtInRect(&r, screen))
            return static_cast<int>(i);
    }
    return -1;
}

int FindTool(const TooltipState& state, const TOOLINFOA* info)
{
    if (!info)
        return -1;
    for (size_t i = 0; i < state.tools.size(); ++i) {
        const Tool& tool = state.tools[i];
        if (tool.hwnd == info->hwnd && tool.id == info->uId)
            return static_cast<int>(i);
    }
    return -1;
}

void Hide(HWND tip, TooltipState* state)
{
    KillTimer(tip, kHoverTimer);
    if (state->shown) {
        state->shown = false;
        ShowWindow(tip, SW_HIDE);
    }
}

void Forget(HWND tip, TooltipState* state)
{
    Hide(tip, state);
    KillTimer(tip, kLeaveTimer);
    state->current = -1;
    state->suppressed = false;
}

RECT TextRect(HWND tip, const TooltipState& state, const std::string& text)
{
    HDC dc = GetDC(tip);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT r { 0, 0, state.maxWidth > 0 ? state.maxWidth : 10000, 0 };
    UINT format = DT_CALCRECT | DT_NOPREFIX | (state.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    DrawTextA(dc, text.c_str(), -1, &r, format);
    SelectObject(dc, old);
    ReleaseDC(tip, dc);
    return r;
}

void Show(HWND tip, TooltipState* state)
{
    if (!state->active || state->current < 0 || state->tools[static_cast<size_t>(state->current)].text.empty())
        return;
    RECT text = TextRect(tip, *state, state->tools[static_cast<size_t>(state->current)].text);
    int width = (text.right - text.left) + 2 * kMargin + 2;
    int height = (text.bottom - text.top) + 2 * kMargin + 2;
    int x = std::clamp<int>(state->pointer.x, 0, std::max(GetSystemMetrics(SM_CXSCREEN) - width, 0));
    int y = state->pointer.y + kBelowPointer;
    if (y + height > GetSystemMetrics(SM_CYSCREEN))
        y = std::max<int>(state->pointer.y - height - 2, 0);
    state->shown = true;
    SetWindowPos(tip, HWND_TOPMOST, x, y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    InvalidateRect(tip, nullptr, TRUE);
}

// The pointer is at screen on tool (or on none).
void PointerAt(HWND tip, TooltipState* state, POINT screen)
{
    state->pointer = screen;
    int tool = ToolAt(*state, screen);
    if (tool == state->current)
        return;
    Hide(tip, state);
    state->current = tool;
    state->suppressed = false;
    if (tool < 0) {
        KillTimer(tip, kLeaveTimer);
        return;
    }
    if (state->active)
        SetTimer(tip, kHoverTimer, GetDoubleClickTime(), nullptr);
    SetTimer(tip, kLeaveTimer, kLeaveCheckMs, nullptr);
}

void Relay(HWND tip, TooltipState* state, const MSG* msg)
{
    if (!msg)
        return;
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        POINT screen { GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam) };
        ClientToScreen(msg->hwnd, &screen);
        PointerAt(tip, state, screen);
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        if (state->current >= 0) {
            Hide(tip, state);
            state->suppressed = true;
        }
        break;
    default:
        break;
    }
}

void Paint(HWND tip, TooltipState* state)
{
    ControlPaint paint(tip, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    if (!paint)
        return;
    HDC dc = paint.Dc();
    const RECT& client = paint.Client();
    FillSolidRect(dc, &client, GetSysColor(COLOR_INFOBK));
    if (state->current >= 0) {
        int oldMode = SetBkMode(dc, TRANSPARENT);
        COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        RECT text { kMargin, kMargin, client.right - kMargin, client.bottom - kMargin };
        DrawTextA(dc, state->tools[static_cast<size_t>(state->current)].text.c_str(), -1, &text,
            DT_NOPREFIX | (state->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
    }
}

std::string TextOf(const TOOLINFOA* info) { return info && info->lpszText ? std::string(info->lpszText) : std::string(); }

} // namespace

LRESULT CALLBACK TooltipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* state = ControlStateFor<TooltipState>(hwnd, msg);
    if (!state)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
    switch (msg) {
    case WM_NCCREATE:
        // A tip floats over everything and never takes the activation.
        SetWindowLongPtr(hwnd, GWL_EXSTYLE, GetWindowLongPtr(hwnd, GWL_EXSTYLE) | WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
        SetWindowLongPtr(hwnd, GWL_STYLE, (GetWindowLongPtr(hwnd, GWL_STYLE) | WS_BORDER) & ~WS_VISIBLE);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT:
        Paint(hwnd, state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_TIMER:
        if (wParam == kHoverTimer) {
            KillTimer(hwnd, kHoverTimer);
            if (!state->suppressed)
                Show(hwnd, state);
        } else if (wParam == kLeaveTimer) {
            POINT cursor;
            GetCursorPos(&cursor);
            if (state->current >= 0) {
                RECT r = ToolScreenRect(state->tools[static_cast<size_t>(state->current)]);
                if (!PtInRect(&r, cursor))
                    Forget(hwnd, state);
            }
        }
        return 0;
    case TTM_ADDTOOLA:
        if (!info)
            return FALSE;
        state->tools.push_back(Tool { info->uFlags, info->hwnd, info->uId, info->rect, TextOf(info) });
        return TRUE;
    case TTM_DELTOOLA: {
        int index = FindTool(*state, info);
        if (index >= 0) {
            if (index == state->current)
                Forget(hwnd, state);
            else if (index < state->current)
                --state->current;
            state->tools.erase(state->tools.begin() + index);
        }
        return 0;
    }
    case TTM_NEWTOOLRECTA: {
        int index = FindTool(*state, info);
        if (index >= 0)
            state->tools[static_cast<size_t>(index)].rect = info->rect;
        return 0;
    }
    case TTM_UPDATETIPTEXTA: {
        int index = FindTool(*state, info);
        if (index >= 0) {
            state->tools[static_cast<size_t>(index)].text = TextOf(info);
            if (index == state->current && state->shown)
                Show(hwnd, state);
        }
        return 0;
    }
    case TTM_GETTEXTA: {
        int index = FindTool(*state, info);
        if (index >= 0 && info->lpszText) {
            const std::string& text = state->tools[static_cast<size_t>(index)].text;
            std::memcpy(info->lpszText, text.c_str(), text.size() + 1);
        }
        return 0;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(state->tools.size());
    case TTM_ACTIVATE:
        state->active = wParam != 0;
        if (!state->active)
            Hide(hwnd, state);
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        int old = state->maxWidth;
        state->maxWidth = static_cast<int>(lParam);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return state->maxWidth;
    case TTM_POP:
        Hide(hwnd, state);
        return 0;
    case TTM_RELAYEVENT:
        Relay(hwnd, state, reinterpret_cast<const MSG*>(lParam));
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace vinq::user
