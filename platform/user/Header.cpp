// The "SysHeader32" class: a row of column titles, each as wide as its item, drawn as raised
// faces from the left edge. The list view keeps one as its child and mirrors its columns
// into it; the header itself only answers for its items and draws them.
#include "platform/gdi/Gdi.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/WinListView.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vinq::user {

namespace {

// The defaults matter when an insert leaves mask bits out: such an item has no width, left-aligned
// text and an empty title.
struct HeaderItem {
    int width { 0 };
    int format { HDF_LEFT };
    std::string text;
};

struct HeaderState {
    HFONT font { nullptr };
    std::vector<HeaderItem> items;
};

// Item i's rectangle in the header's client area; false for no such item.
bool ItemRect(const HeaderState& state, int index, RECT* rect)
{
    if (index < 0 || index >= static_cast<int>(state.items.size()))
        return false;
    // An item's left edge is the sum of the widths before it: with widths 50, 80 and 30, item 2
    // runs from 130 to 160. The bottom stays 0, as no window is at hand here; HDM_GETITEMRECT
    // fills it in.
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += state.items[i].width;
    *rect = RECT { left, 0, left + state.items[index].width, 0 };
    return true;
}

// Changes just the fields named in the mask, so one function serves both an insert, on top of the
// defaults, and a later change, on top of the old values.
void Apply(HeaderItem* item, const HDITEMA& from)
{
    // A negative width becomes 0, so the running sums in drawing and hit testing never step
    // backwards.
    if (from.mask & HDI_WIDTH)
        item->width = std::max(from.cxy, 0);
    if (from.mask & HDI_FORMAT)
        item->format = from.fmt;
    // A null text pointer with the mask bit set empties the title.
    if (from.mask & HDI_TEXT)
        item->text = from.pszText ? from.pszText : "";
}

void Paint(HWND hwnd, const HeaderState& state)
{
    ControlPaint paint(hwnd, state.font);
    if (!paint)
        return;
    HDC dc = paint.Dc();
    RECT client = paint.Client();
    // The whole client area is filled here because WM_ERASEBKGND erases nothing.
    FillSolidRect(dc, &client, GetSysColor(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    int left = 0;
    for (const HeaderItem& item : state.items) {
        RECT face { left, 0, left + item.width, client.bottom };
        // Moves on before the width test, so the next item starts in the right place whether or
        // not this one is drawn.
        left = face.right;
        if (item.width <= 0)
            continue;
        DrawEdge(dc, &face, EDGE_RAISED, BF_RECT);
        RECT text { face.left + 6, face.top, face.right - 6, face.bottom };
        // HDF_LEFT is 0 and has no bit to test, so left is what remains when neither other bit is
        // set.
        UINT align = (item.format & HDF_CENTER) ? DT_CENTER : (item.format & HDF_RIGHT) ? DT_RIGHT : DT_LEFT;
        // DT_NOPREFIX draws an ampersand in a title as it stands, and a title too long for its
        // face ends in an ellipsis.
        DrawTextA(dc, item.text.c_str(), -1, &text, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // The rest of the row is one empty face.
    if (left < client.right) {
        RECT rest { left, 0, client.right, client.bottom };
        DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT);
    }
}

} // namespace

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* state = ControlStateFor<HeaderState>(hwnd, msg);
    LRESULT result;
    if (!state)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (FontAndTextMessage(hwnd, msg, wParam, lParam, &state->font, &result))
        return result;
    // Taken before the switch, so in each case it is the count from before that message changes
    // the list.
    int count = static_cast<int>(state->items.size());
    switch (msg) {
    case WM_PAINT:
        Paint(hwnd, *state);
        return 0;
    // Says the background is done; Paint covers the full area itself, which avoids a flash between
    // the two.
    case WM_ERASEBKGND:
        return 1;
    case HDM_GETITEMCOUNT:
        return count;
    case HDM_INSERTITEMA: {
        auto* from = reinterpret_cast<const HDITEMA*>(lParam);
        if (!from)
            return -1;
        // A position past the end appends: with 3 items, 9 becomes 3. The caller gets back the
        // position really used.
        int index = std::clamp(static_cast<int>(wParam), 0, count);
        HeaderItem item;
        Apply(&item, *from);
        state->items.insert(state->items.begin() + index, std::move(item));
        InvalidateRect(hwnd, nullptr, TRUE);
        return index;
    }
    case HDM_DELETEITEM:
        // The cast to int turns a WPARAM made from -1 back into -1, which the first test then
        // refuses.
        if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= count)
            return FALSE;
        state->items.erase(state->items.begin() + static_cast<int>(wParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case HDM_GETITEMA: {
        auto* to = reinterpret_cast<HDITEMA*>(lParam);
        if (!to || static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= count)
            return FALSE;
        const HeaderItem& item = state->items[wParam];
        if (to->mask & HDI_WIDTH)
            to->cxy = item.width;
        if (to->mask & HDI_FORMAT)
            to->fmt = item.format;
        if (to->mask & HDI_TEXT)
            CopyTextOut(item.text, to->pszText, to->cchTextMax);
        return TRUE;
    }
    case HDM_SETITEMA: {
        auto* from = reinterpret_cast<const HDITEMA*>(lParam);
        if (!from || static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= count)
            return FALSE;
        Apply(&state->items[wParam], *from);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case HDM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect || !ItemRect(*state, static_cast<int>(wParam), rect))
            return FALSE;
        RECT client;
        GetClientRect(hwnd, &client);
        // ItemRect leaves the height open; an item is as tall as the header's client area.
        rect->bottom = client.bottom;
        return TRUE;
    }
    case HDM_HITTEST: {
        auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        RECT client;
        GetClientRect(hwnd, &client);
        // The miss is written first, so each early return leaves the caller's structure with a
        // defined answer.
        info->flags = HHT_NOWHERE;
        info->iItem = -1;
        if (!PtInRect(&client, info->pt))
            return -1;
        int left = 0;
        for (int i = 0; i < count; ++i) {
            int right = left + state->items[i].width;
            // The right edge belongs to the next item: with widths 50 and 80, x = 50 hits item 1.
            // An item of width 0 can't be hit.
            if (info->pt.x >= left && info->pt.x < right) {
                info->flags = HHT_ONHEADER;
                info->iItem = i;
                return i;
            }
            left = right;
        }
        return -1;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace vinq::user
