// Showing, moving, sizing and stacking windows; activation, focus, capture and enabling.
#include "platform/display/Desktop.h"
#include "platform/base/Rect.h"
#include "platform/user/WindowManager.h"

#include <algorithm>

using vinq::base::HandleObject;
using vinq::base::HandleTable;
using vinq::user::ActivateNext;
using vinq::user::InvalidateLocked;
using vinq::user::PlaceInZOrderLocked;
using vinq::user::UserLock;
using vinq::user::WakeQueues;
using vinq::user::WindowManager;
using vinq::user::WindowRecord;

namespace {

bool IsTopmost(const WindowRecord* w) { return (w->exStyle & WS_EX_TOPMOST) != 0; }

// Moves w and, above it, the popups it owns.
void RaiseOwnedLocked(WindowRecord* w)
{
    auto& tops = WindowManager::Get().TopLevels();
    std::vector<WindowRecord*> owned;
    for (WindowRecord* top : tops) {
        if (top->owner == w)
            owned.push_back(top);
    }
    for (WindowRecord* popup : owned) {
        tops.erase(std::remove(tops.begin(), tops.end(), popup), tops.end());
        auto at = std::find(tops.begin(), tops.end(), w);
        // Stay in the topmost band if the popup is topmost and the owner is not.
        if (IsTopmost(popup) && !IsTopmost(w))
            at = std::find_if(tops.begin(), tops.end(), [](WindowRecord* t) { return !IsTopmost(t); });
        tops.insert(at, popup);
        RaiseOwnedLocked(popup);
    }
}

void ReorderChildLocked(WindowRecord* w, HWND insertAfter)
{
    auto& siblings = w->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        siblings.insert(siblings.begin(), w);
    } else if (insertAfter == HWND_BOTTOM) {
        siblings.push_back(w);
    } else {
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](WindowRecord* s) { return s->hwnd == insertAfter; });
        siblings.insert(it == siblings.end() ? siblings.begin() : it + 1, w);
    }
    if (w->layer)
        vinq::display::Desktop::Get().RaiseChild(*w->layer);
}

struct PosChange {
    WINDOWPOS pos {};
    bool moved { false };
    bool sized { false };
};

void SetActive(HWND hwnd, bool byClick);

} // namespace

void vinq::user::PlaceInZOrderLocked(WindowRecord* w, HWND insertAfter)
{
    auto& tops = WindowManager::Get().TopLevels();
    tops.erase(std::remove(tops.begin(), tops.end(), w), tops.end());
    if (insertAfter == HWND_TOPMOST)
        w->exStyle |= WS_EX_TOPMOST;
    else if (insertAfter == HWND_NOTOPMOST)
        w->exStyle &= ~WS_EX_TOPMOST;
    auto bandStart = IsTopmost(w) ? tops.begin()
                                  : std::find_if(tops.begin(), tops.end(), [](WindowRecord* t) { return !IsTopmost(t); });
    auto bandEnd = IsTopmost(w) ? std::find_if(tops.begin(), tops.end(), [](WindowRecord* t) { return !IsTopmost(t); })
                                : tops.end();
    auto at = bandStart;
    if (insertAfter == HWND_BOTTOM) {
        at = bandEnd;
    } else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
        auto it = std::find_if(tops.begin(), tops.end(), [&](WindowRecord* t) { return t->hwnd == insertAfter; });
        if (it != tops.end())
            at = std::clamp(it + 1, bandStart, bandEnd);
    }
    tops.insert(at, w);
    RaiseOwnedLocked(w);
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WindowManager& wm = WindowManager::Get();
    PosChange change;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = wm.Find(hwnd);
        if (!w || w == wm.Desktop()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        RECT r = w->rect;
        if (flags & SWP_NOMOVE) {
            x = r.left;
            y = r.top;
        }
        if (flags & SWP_NOSIZE) {
            cx = r.right - r.left;
            cy = r.bottom - r.top;
        }
        change.pos = WINDOWPOS { hwnd, insertAfter, x, y, std::max(cx, 0), std::max(cy, 0), flags };
    }
    if (!(flags & SWP_NOSENDCHANGING))
        SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&change.pos));
    bool activate = false;
    bool changed = false;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = wm.Find(hwnd);
        if (!w)
            return FALSE;
        WINDOWPOS& p = change.pos;
        p.cx = std::max(p.cx, 0);
        p.cy = std::max(p.cy, 0);
        RECT before = w->rect;
        RECT after { p.x, p.y, p.x + p.cx, p.y + p.cy };
        change.moved = before.left != after.left || before.top != after.top;
        change.sized = (before.right - before.left) != p.cx || (before.bottom - before.top) != p.cy;
        bool wasVisible = wm.IsVisible(w);
        if (change.moved || change.sized) {
            if (w->parent && wasVisible)
                InvalidateLocked(w->parent, &before, true, true);
            w->rect = after;
            if (!w->minimized && !w->maximized)
                w->normalRect = after;
        }
        if (flags & SWP_SHOWWINDOW)
            w->style |= WS_VISIBLE;
        if (flags & SWP_HIDEWINDOW)
            w->style &= ~WS_VISIBLE;
        bool visible = wm.IsVisible(w);
        if (!(flags & SWP_NOZORDER)) {
            if (w->parent)
                ReorderChildLocked(w, p.hwndInsertAfter);
            else if (w->layer)
                PlaceInZOrderLocked(w, p.hwndInsertAfter);
        }
        if (visible && (change.sized || change.moved || !wasVisible || !(flags & SWP_NOZORDER)) && !(flags & SWP_NOREDRAW))
            InvalidateLocked(w, nullptr, true, true);
        if (!visible && wasVisible && w->parent)
            InvalidateLocked(w->parent, &w->rect, true, true);
        if (!change.moved)
            p.flags |= SWP_NOMOVE;
        if (!change.sized)
            p.flags |= SWP_NOSIZE;
        changed = change.moved || change.sized || visible != wasVisible || !(flags & SWP_NOZORDER);
        wm.SyncLayer(w);
        wm.Restack();
        activate = !(flags & SWP_NOACTIVATE) && visible && WindowManager::IsTopLevel(w) && w->layer
            && !(w->style & WS_DISABLED) && wm.active != hwnd;
        if (!visible && wm.active == hwnd)
            wm.active = nullptr;
    }
    WakeQueues();
    if (changed)
        SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&change.pos));
    if (activate)
        SetActive(hwnd, false);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {

struct DeferredPositions : public HandleObject {
    std::vector<WINDOWPOS> positions;
};

} // namespace

HDWP BeginDeferWindowPos(int count)
{
    auto info = std::make_shared<DeferredPositions>();
    info->positions.reserve(static_cast<size_t>(std::max(count, 0)));
    return IdToHandle<HDWP>(HandleTable::Add(info));
}

HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    auto deferred = HandleTable::FindAs<DeferredPositions>(info);
    if (!deferred || !IsWindow(hwnd))
        return nullptr;
    deferred->positions.push_back(WINDOWPOS { hwnd, insertAfter, x, y, cx, cy, flags });
    return info;
}

BOOL EndDeferWindowPos(HDWP info)
{
    auto deferred = HandleTable::FindAs<DeferredPositions>(info);
    if (!deferred)
        return FALSE;
    HandleTable::Remove(HandleToId(info));
    for (const WINDOWPOS& p : deferred->positions)
        SetWindowPos(p.hwnd, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags);
    return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL ShowWindow(HWND hwnd, int cmd)
{
    WindowManager& wm = WindowManager::Get();
    bool wasVisible;
    bool wasMinimized;
    bool wasMaximized;
    bool topLevel;
    RECT normal;
    RECT work = vinq::display::Desktop::Get().WorkArea();
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = wm.Find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasVisible = (w->style & WS_VISIBLE) != 0;
        wasMinimized = w->minimized;
        wasMaximized = w->maximized;
        topLevel = WindowManager::IsTopLevel(w);
        normal = w->normalRect;
    }
    UINT noActivate = 0;
    switch (cmd) {
    case SW_HIDE:
        if (!wasVisible)
            return FALSE;
        SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        {
            HWND focus = GetFocus();
            if (focus && (focus == hwnd || IsChild(hwnd, focus)))
                SetFocus(topLevel ? nullptr : GetParent(hwnd));
        }
        if (topLevel && GetActiveWindow() == nullptr)
            ActivateNext();
        return TRUE;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
        if (!wasVisible)
            SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        {
            std::lock_guard<std::mutex> guard(UserLock());
            if (WindowRecord* w = wm.Find(hwnd)) {
                w->minimized = true;
                w->style |= WS_VISIBLE | WS_MINIMIZE;
                wm.SyncLayer(w);
            }
        }
        SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        if (GetActiveWindow() == hwnd) {
            std::lock_guard<std::mutex> guard(UserLock());
            wm.active = nullptr;
        }
        HWND focus = GetFocus();
        if (focus && (focus == hwnd || IsChild(hwnd, focus)))
            SetFocus(nullptr);
        return wasVisible;
    }
    case SW_SHOWMAXIMIZED: {
        if (!wasVisible)
            SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        {
            std::lock_guard<std::mutex> guard(UserLock());
            if (WindowRecord* w = wm.Find(hwnd)) {
                if (!w->maximized && !w->minimized)
                    w->normalRect = w->rect;
                w->maximized = true;
                w->minimized = false;
                w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            }
        }
        if (topLevel)
            SetWindowPos(hwnd, HWND_TOP, work.left, work.top, work.right - work.left, work.bottom - work.top,
                SWP_SHOWWINDOW | SWP_FRAMECHANGED);
        else
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        return wasVisible;
    }
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        noActivate = SWP_NOACTIVATE;
        [[fallthrough]];
    default: {
        if (!wasVisible)
            SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        bool restore = (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) && (wasMinimized || wasMaximized);
        if (wasMinimized && !restore && !wasMaximized)
            restore = true;
        UINT zorder = topLevel && !noActivate ? 0 : SWP_NOZORDER;
        if (!topLevel)
            noActivate = SWP_NOACTIVATE;
        if (restore) {
            bool backToMaximized = wasMinimized && wasMaximized && cmd != SW_RESTORE && cmd != SW_SHOWNORMAL;
            {
                std::lock_guard<std::mutex> guard(UserLock());
                if (WindowRecord* w = wm.Find(hwnd)) {
                    w->minimized = false;
                    w->style &= ~WS_MINIMIZE;
                    if (!backToMaximized) {
                        w->maximized = false;
                        w->style &= ~WS_MAXIMIZE;
                    }
                }
            }
            if (backToMaximized)
                SetWindowPos(hwnd, HWND_TOP, work.left, work.top, work.right - work.left, work.bottom - work.top,
                    SWP_SHOWWINDOW | noActivate | zorder);
            else
                SetWindowPos(hwnd, HWND_TOP, normal.left, normal.top, normal.right - normal.left,
                    normal.bottom - normal.top, SWP_SHOWWINDOW | noActivate | zorder);
            if (wasMinimized && !backToMaximized && !wasMaximized) {
                RECT client;
                GetClientRect(hwnd, &client);
                SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
            }
        } else {
            SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | noActivate | zorder);
        }
        return wasVisible;
    }
    }
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    WindowManager& wm = WindowManager::Get();
    bool wasDisabled;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = wm.Find(hwnd);
        if (!w)
            return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        if (wasDisabled == !enable)
            return wasDisabled;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
    }
    if (!enable) {
        HWND focus = GetFocus();
        if (focus && (focus == hwnd || IsChild(hwnd, focus)))
            SetFocus(nullptr);
        if (GetCapture() == hwnd)
            SendMessage(hwnd, WM_CANCELMODE, 0, 0);
    }
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

namespace {

void SetActive(HWND hwnd, bool byClick)
{
    WindowManager& wm = WindowManager::Get();
    HWND old;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        old = wm.active;
        if (old == hwnd)
            return;
        wm.active = hwnd;
        if (WindowRecord* w = wm.Find(hwnd)) {
            PlaceInZOrderLocked(w, HWND_TOP);
            wm.Restack();
        }
    }
    // A window of another thread hears of it when that thread next looks, without this one
    // waiting: a thread whose active window goes while the other waits for it to end would
    // otherwise wait for the waiter.
    if (old && IsWindow(old)) {
        SendNotifyMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendNotifyMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    }
    if (hwnd) {
        SendNotifyMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
        SendNotifyMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(byClick ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(hwnd) ? 1 : 0),
            reinterpret_cast<LPARAM>(old));
    }
}

} // namespace

void vinq::user::ActivateWindowByClick(HWND hwnd) { SetActive(hwnd, true); }

void vinq::user::ActivateNext()
{
    HWND next = nullptr;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowManager& wm = WindowManager::Get();
        for (WindowRecord* w : wm.TopLevels()) {
            if (w->layer && !w->destroying && wm.IsVisible(w) && !w->minimized && !(w->style & WS_DISABLED)
                && !(w->exStyle & WS_EX_TOOLWINDOW) && w->layer->Visible() && w->rect.right > w->rect.left) {
                next = w->hwnd;
                break;
            }
        }
    }
    SetActive(next, false);
}

HWND GetActiveWindow()
{
    std::lock_guard<std::mutex> guard(UserLock());
    return WindowManager::Get().active;
}

HWND SetActiveWindow(HWND hwnd)
{
    HWND old = GetActiveWindow();
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowManager& wm = WindowManager::Get();
        WindowRecord* w = wm.Find(hwnd);
        if (hwnd && (!w || !WindowManager::IsTopLevel(w)))
            return nullptr;
    }
    SetActive(hwnd, false);
    return old;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL SetForegroundWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    HWND root = GetAncestor(hwnd, GA_ROOT);
    SetActive(root, false);
    return TRUE;
}

BOOL FlashWindow(HWND hwnd, BOOL)
{
    // There is no task bar to flash; activity is visible to tests through the call.
    return IsWindow(hwnd) && GetActiveWindow() == hwnd;
}

HWND SetFocus(HWND hwnd)
{
    WindowManager& wm = WindowManager::Get();
    HWND old;
    HWND root = nullptr;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        old = wm.focus;
        if (hwnd) {
            WindowRecord* w = wm.Find(hwnd);
            if (!w || (w->style & WS_DISABLED) || w == wm.Desktop())
                return nullptr;
            for (WindowRecord* a = w; a; a = WindowManager::IsTopLevel(a) ? nullptr : a->parent) {
                if (a->minimized)
                    return nullptr;
            }
            root = wm.TopLevelOf(w)->hwnd;
        }
        if (old == hwnd)
            return old;
        wm.focus = hwnd;
    }
    if (root && GetActiveWindow() != root)
        SetActive(root, false);
    {
        std::lock_guard<std::mutex> guard(UserLock());
        // Activation may have moved the focus again; this call's window wins.
        wm.focus = hwnd;
    }
    if (old && IsWindow(old))
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd && IsWindow(hwnd) && GetFocus() == hwnd)
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus()
{
    std::lock_guard<std::mutex> guard(UserLock());
    return WindowManager::Get().focus;
}

HWND SetCapture(HWND hwnd)
{
    HWND old;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowManager& wm = WindowManager::Get();
        if (hwnd && !wm.Find(hwnd))
            return nullptr;
        old = wm.capture;
        wm.capture = hwnd;
    }
    if (old && old != hwnd)
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture()
{
    HWND old;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        old = WindowManager::Get().capture;
        WindowManager::Get().capture = nullptr;
    }
    if (old)
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    std::lock_guard<std::mutex> guard(UserLock());
    return WindowManager::Get().capture;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowManager& wm = WindowManager::Get();
    WindowRecord* w = wm.Find(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    w->layeredKey = key;
    w->layeredAlpha = alpha;
    w->layeredFlags = flags & (LWA_COLORKEY | LWA_ALPHA);
    wm.SyncLayer(w);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED))
        return FALSE;
    if (key)
        *key = w->layeredKey;
    if (alpha)
        *alpha = w->layeredAlpha;
    if (flags)
        *flags = w->layeredFlags;
    return TRUE;
}
