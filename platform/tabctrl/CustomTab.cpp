#include "platform/tabctrl/CustomTab.h"

#include "platform/gdi/Gdi.h"

#include <string>
#include <vector>

namespace vinq::tabctrl {
namespace {

struct Tab {
    std::string text;
    LPARAM data;
};

struct TabState {
    std::vector<Tab> tabs;
    int selected { -1 };
    HFONT font { nullptr };
};

TabState* StateOf(HWND hwnd) { return reinterpret_cast<TabState*>(GetWindowLongPtr(hwnd, 0)); }

RECT TabRect(HWND hwnd, int index)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int left = kTabMargin + index * kTabWidth;
    return RECT { left, 0, left + kTabWidth, client.bottom };
}

int HitTest(HWND hwnd, const TabState& state, POINT point)
{
    for (int i = 0; i < static_cast<int>(state.tabs.size()); ++i) {
        RECT r = TabRect(hwnd, i);
        if (PtInRect(&r, point))
            return i;
    }
    return -1;
}

void Paint(HWND hwnd, const TabState& state)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillSolidRect(dc, &client, RGB(0xe5, 0xe5, 0xe3));
    HGDIOBJ oldFont = state.font ? SelectObject(dc, state.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < static_cast<int>(state.tabs.size()); ++i) {
        RECT r = TabRect(hwnd, i);
        bool selected = i == state.selected;
        // The selected tab stands up to the top and joins the page below it.
        RECT face { r.left, selected ? 1 : 3, r.right - 1, r.bottom };
        FillSolidRect(dc, &face, selected ? RGB(0xff, 0xff, 0xff) : RGB(0xd4, 0xd8, 0xdc));
        Draw3dRect(dc, &face, RGB(0x9a, 0xa4, 0xae), RGB(0x6a, 0x74, 0x7e));
        SetTextColor(dc, selected ? RGB(0, 0, 0) : RGB(0x40, 0x40, 0x40));
        DrawText(dc, state.tabs[i].text.c_str(), -1, &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

void NotifyParent(HWND hwnd, UINT code)
{
    NMHDR header {};
    header.hwndFrom = hwnd;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    header.code = code;
    if (HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

LRESULT CALLBACK TabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TabState* state = StateOf(hwnd);
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new TabState));
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        delete state;
        SetWindowLongPtr(hwnd, 0, 0);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    if (!state)
        return DefWindowProc(hwnd, message, wParam, lParam);
    const int count = static_cast<int>(state->tabs.size());
    const int index = static_cast<int>(wParam);
    switch (message) {
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(hwnd, *state);
        return 0;
    case WM_LBUTTONDOWN: {
        int hit = HitTest(hwnd, *state, POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
        if (hit >= 0 && hit != state->selected) {
            state->selected = hit;
            InvalidateRect(hwnd, nullptr, TRUE);
            NotifyParent(hwnd, CTCN_SELCHANGE);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (HWND parent = GetParent(hwnd)) {
            POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
            MapWindowPoints(hwnd, parent, &point, 1);
            SendMessage(parent, WM_MOUSEMOVE, wParam, MAKELPARAM(point.x, point.y));
        }
        return 0;
    case CTCM_INSERTITEM: {
        const auto* item = reinterpret_cast<const CTCITEM*>(lParam);
        if (!item || index < 0)
            return -1;
        int at = index > count ? count : index;
        state->tabs.insert(state->tabs.begin() + at, Tab { item->pszText ? item->pszText : "", item->lParam });
        if (state->selected >= at)
            ++state->selected;
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case CTCM_DELETEALLITEMS:
        state->tabs.clear();
        state->selected = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case CTCM_GETITEMCOUNT:
        return count;
    case CTCM_GETCURSEL:
        return state->selected;
    case CTCM_SETCURSEL: {
        if (index < 0 || index >= count)
            return -1;
        int previous = state->selected;
        if (index != previous) {
            state->selected = index;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return previous;
    }
    case CTCM_GETITEMDATA:
        return index >= 0 && index < count ? state->tabs[static_cast<size_t>(index)].data : 0;
    case CTCM_HITTEST:
        return lParam ? HitTest(hwnd, *state, *reinterpret_cast<const POINT*>(lParam)) : -1;
    case CTCM_GETITEMRECT:
        if (index < 0 || index >= count || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = TabRect(hwnd, index);
        return TRUE;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

BOOL RegisterCustomTabClass()
{
    static const bool registered = [] {
        WNDCLASSA wc {};
        wc.lpfnWndProc = TabProc;
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = CUSTOMTAB_CLASS;
        return RegisterClass(&wc) != 0;
    }();
    return registered;
}

} // namespace vinq::tabctrl
