#include "platform/user/ScrollBars.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowFrame.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/WindowManager.h"

#include <algorithm>

namespace vinq::user {

namespace {

constexpr int kArrow = 16;
constexpr int kMinThumb = 8;

// A bar as the mouse and the painter see it: along is the scrolling direction.
struct BarLayout {
    RECT rect { 0, 0, 0, 0 };
    bool vertical { true };
    ScrollState state;
    // Positions along the bar, in window coordinates.
    int start { 0 };
    int end { 0 };
    int trackStart { 0 };
    int trackEnd { 0 };
    int thumbStart { 0 };
    int thumbEnd { 0 };
    bool scrollable { false };

    int MaxPos() const { return state.max - std::max(static_cast<int>(state.page) - 1, 0); }
};

RECT BarRectLocked(const WindowRecord* w, int bar)
{
    DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (!(w->style & flag))
        return RECT { 0, 0, 0, 0 };
    RECT screen = WindowManager::Get().ScreenRect(w);
    LONG width = screen.right - screen.left, height = screen.bottom - screen.top;
    RECT insets = WindowManager::Insets(w->style, w->exStyle);
    RECT client { insets.left, insets.top, width - insets.right, height - insets.bottom };
    if (client.right < client.left || client.bottom < client.top)
        return RECT { 0, 0, 0, 0 };
    if (bar == SB_VERT)
        return RECT { client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom };
    return RECT { client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL) };
}

bool LayoutOf(HWND hwnd, int bar, BarLayout* layout)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    if (!w || (bar != SB_VERT && bar != SB_HORZ))
        return false;
    layout->rect = BarRectLocked(w, bar);
    if (IsRectEmpty(&layout->rect))
        return false;
    layout->vertical = bar == SB_VERT;
    layout->state = w->scroll[bar];
    const RECT& r = layout->rect;
    layout->start = layout->vertical ? r.top : r.left;
    layout->end = layout->vertical ? r.bottom : r.right;
    int arrow = std::min(kArrow, (layout->end - layout->start) / 2);
    layout->trackStart = layout->start + arrow;
    layout->trackEnd = layout->end - arrow;
    const ScrollState& s = layout->state;
    layout->scrollable = layout->MaxPos() > s.min;
    int track = layout->trackEnd - layout->trackStart;
    if (!layout->scrollable || track < kMinThumb) {
        layout->thumbStart = layout->thumbEnd = layout->trackStart;
        return true;
    }
    int range = s.max - s.min + 1;
    int thumb = s.page ? std::max(kMinThumb, static_cast<int>(static_cast<int64_t>(track) * s.page / range))
                       : std::min(kArrow, track);
    thumb = std::min(thumb, track);
    int pos = s.tracking ? s.trackPos : s.pos;
    layout->thumbStart
        = layout->trackStart + static_cast<int>(static_cast<int64_t>(track - thumb) * (pos - s.min) / (layout->MaxPos() - s.min));
    layout->thumbEnd = layout->thumbStart + thumb;
    return true;
}

RECT Span(const BarLayout& layout, int from, int to)
{
    const RECT& r = layout.rect;
    return layout.vertical ? RECT { r.left, from, r.right, to } : RECT { from, r.top, to, r.bottom };
}

POINT WindowOrigin(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT { r.left, r.top };
}

void DrawBar(HDC dc, const BarLayout& layout)
{
    vinq::gdi::ButtonFace arrow;
    arrow.disabled = !layout.scrollable;
    COLORREF glyph = GetSysColor(layout.scrollable ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    arrow.rect = Span(layout, layout.start, layout.trackStart);
    vinq::gdi::DrawButtonFace(dc, arrow);
    DrawArrowGlyph(dc, arrow.rect, layout.vertical ? 0 : 2, glyph);
    arrow.rect = Span(layout, layout.trackEnd, layout.end);
    vinq::gdi::DrawButtonFace(dc, arrow);
    DrawArrowGlyph(dc, arrow.rect, layout.vertical ? 1 : 3, glyph);
    RECT track = Span(layout, layout.trackStart, layout.trackEnd);
    FillSolidRect(dc, &track, GetSysColor(COLOR_SCROLLBAR));
    if (layout.thumbEnd > layout.thumbStart) {
        vinq::gdi::ButtonFace thumb;
        thumb.rect = Span(layout, layout.thumbStart, layout.thumbEnd);
        vinq::gdi::DrawButtonFace(dc, thumb);
    }
}

void Redraw(HWND hwnd)
{
    if (!IsWindowVisible(hwnd))
        return;
    HDC dc = GetWindowDC(hwnd);
    if (dc) {
        DrawScrollBars(hwnd, dc);
        ReleaseDC(hwnd, dc);
    }
}

void Send(HWND hwnd, bool vertical, int code, int pos)
{
    SendMessage(hwnd, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), 0);
}

void EndTracking(HWND hwnd, int bar, bool commit)
{
    int pos;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = WindowManager::Get().Find(hwnd);
        if (!w || !w->scroll[bar].tracking)
            return;
        w->scroll[bar].tracking = false;
        pos = w->scroll[bar].trackPos;
    }
    if (commit)
        Send(hwnd, bar == SB_VERT, SB_THUMBPOSITION, pos);
    Send(hwnd, bar == SB_VERT, SB_ENDSCROLL, 0);
    Redraw(hwnd);
}

} // namespace

RECT ScrollBarRect(HWND hwnd, int bar)
{
    BarLayout layout;
    return LayoutOf(hwnd, bar, &layout) ? layout.rect : RECT { 0, 0, 0, 0 };
}

LRESULT ScrollBarHitTest(HWND hwnd, POINT screen)
{
    POINT origin = WindowOrigin(hwnd);
    POINT at { screen.x - origin.x, screen.y - origin.y };
    for (int bar : { SB_VERT, SB_HORZ }) {
        RECT r = ScrollBarRect(hwnd, bar);
        if (PtInRect(&r, at))
            return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
    }
    return HTNOWHERE;
}

void DrawScrollBars(HWND hwnd, HDC windowDC)
{
    BarLayout vertical, horizontal;
    bool hasVertical = LayoutOf(hwnd, SB_VERT, &vertical);
    bool hasHorizontal = LayoutOf(hwnd, SB_HORZ, &horizontal);
    if (hasVertical)
        DrawBar(windowDC, vertical);
    if (hasHorizontal)
        DrawBar(windowDC, horizontal);
    if (hasVertical && hasHorizontal) {
        RECT corner { vertical.rect.left, horizontal.rect.top, vertical.rect.right, horizontal.rect.bottom };
        FillSolidRect(windowDC, &corner, GetSysColor(COLOR_BTNFACE));
    }
}

void ScrollBarPress(HWND hwnd, int bar, POINT screen)
{
    BarLayout layout;
    if (!LayoutOf(hwnd, bar, &layout) || !layout.scrollable)
        return;
    POINT origin = WindowOrigin(hwnd);
    int along = layout.vertical ? screen.y - origin.y : screen.x - origin.x;
    int code;
    if (along < layout.trackStart) {
        code = SB_LINEUP;
    } else if (along >= layout.trackEnd) {
        code = SB_LINEDOWN;
    } else if (along < layout.thumbStart) {
        code = SB_PAGEUP;
    } else if (along >= layout.thumbEnd) {
        code = SB_PAGEDOWN;
    } else {
        {
            std::lock_guard<std::mutex> guard(UserLock());
            WindowRecord* w = WindowManager::Get().Find(hwnd);
            if (!w)
                return;
            w->scroll[bar].tracking = true;
            w->scroll[bar].trackPos = w->scroll[bar].pos;
            w->scroll[bar].grab = along - layout.thumbStart;
        }
        SetCapture(hwnd);
        return;
    }
    Send(hwnd, layout.vertical, code, 0);
    Send(hwnd, layout.vertical, SB_ENDSCROLL, 0);
}

bool ScrollBarTrack(HWND hwnd, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg != WM_MOUSEMOVE && msg != WM_LBUTTONUP && msg != WM_CAPTURECHANGED)
        return false;
    for (int bar : { SB_VERT, SB_HORZ }) {
        BarLayout layout;
        if (!LayoutOf(hwnd, bar, &layout) || !layout.state.tracking)
            continue;
        if (msg == WM_CAPTURECHANGED) {
            if (reinterpret_cast<HWND>(lParam) != hwnd)
                EndTracking(hwnd, bar, true);
            return false;
        }
        // The client point in window coordinates.
        POINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        POINT client { 0, 0 };
        ClientToScreen(hwnd, &client);
        POINT origin = WindowOrigin(hwnd);
        int along = layout.vertical ? at.y + client.y - origin.y : at.x + client.x - origin.x;
        int room = (layout.trackEnd - layout.trackStart) - (layout.thumbEnd - layout.thumbStart);
        int offset = std::clamp(along - layout.state.grab - layout.trackStart, 0, std::max(room, 0));
        const ScrollState& s = layout.state;
        int pos = room > 0 ? s.min + static_cast<int>((static_cast<int64_t>(offset) * (layout.MaxPos() - s.min) + room / 2) / room)
                           : s.min;
        bool moved;
        {
            std::lock_guard<std::mutex> guard(UserLock());
            WindowRecord* w = WindowManager::Get().Find(hwnd);
            if (!w)
                return true;
            moved = w->scroll[bar].trackPos != pos;
            w->scroll[bar].trackPos = pos;
        }
        if (moved) {
            Send(hwnd, layout.vertical, SB_THUMBTRACK, pos);
            Redraw(hwnd);
        }
        if (msg == WM_LBUTTONUP) {
            EndTracking(hwnd, bar, true);
            ReleaseCapture();
        }
        return true;
    }
    return false;
}

int ScrollTarget(int code, int pos, int page, int thumb)
{
    switch (code) {
    case SB_LINEUP:
        return pos - 1;
    case SB_LINEDOWN:
        return pos + 1;
    case SB_PAGEUP:
        return pos - page;
    case SB_PAGEDOWN:
        return pos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return thumb;
    default:
        return pos;
    }
}

} // namespace vinq::user

using vinq::user::UserLock;
using vinq::user::WindowManager;
using vinq::user::WindowRecord;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (!info || (bar != SB_VERT && bar != SB_HORZ))
        return 0;
    int pos;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = WindowManager::Get().Find(hwnd);
        if (!w)
            return 0;
        vinq::user::ScrollState& s = w->scroll[bar];
        if (info->fMask & SIF_RANGE) {
            s.min = info->nMin;
            s.max = std::max(info->nMin, info->nMax);
        }
        if (info->fMask & SIF_PAGE)
            s.page = std::min<UINT>(info->nPage, static_cast<UINT>(s.max - s.min + 1));
        if (info->fMask & SIF_POS)
            s.pos = info->nPos;
        int maxPos = s.max - std::max(static_cast<int>(s.page) - 1, 0);
        s.pos = std::clamp(s.pos, s.min, std::max(s.min, maxPos));
        pos = s.pos;
    }
    if (redraw)
        vinq::user::Redraw(hwnd);
    return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info)
{
    if (!info || (bar != SB_VERT && bar != SB_HORZ))
        return FALSE;
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    if (!w)
        return FALSE;
    const vinq::user::ScrollState& s = w->scroll[bar];
    if (info->fMask & SIF_RANGE) {
        info->nMin = s.min;
        info->nMax = s.max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = s.page;
    if (info->fMask & SIF_POS)
        info->nPos = s.pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = s.tracking ? s.trackPos : s.pos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    int old = GetScrollPos(hwnd, bar);
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0 };
    SetScrollInfo(hwnd, bar, &info, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar)
{
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0 };
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw)
{
    if (!IsWindow(hwnd) || (bar != SB_VERT && bar != SB_HORZ))
        return FALSE;
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0 };
    SetScrollInfo(hwnd, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos)
{
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0 };
    if (!GetScrollInfo(hwnd, bar, &info))
        return FALSE;
    if (minPos)
        *minPos = info.nMin;
    if (maxPos)
        *maxPos = info.nMax;
    return TRUE;
}
