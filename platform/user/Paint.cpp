// Update state, WM_PAINT, BeginPaint/EndPaint and the window DCs.
#include "platform/display/Desktop.h"
#include "platform/base/Rect.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/WindowManager.h"

#include <algorithm>

using vinq::base::RectEmpty;
using vinq::base::RectIntersection;
using vinq::base::RectOffset;
using vinq::base::RectUnion;
using vinq::display::Desktop;
using vinq::display::DisplayLayer;
using vinq::display::Surface;
using vinq::gdi::CreateSurfaceDC;
using vinq::gdi::LayerDCTarget;
using vinq::gdi::SurfaceDCTarget;
using vinq::user::InvalidateLocked;
using vinq::user::MessageQueue;
using vinq::user::NextPaintWindow;
using vinq::user::UserLock;
using vinq::user::ValidateLocked;
using vinq::user::WakeQueues;
using vinq::user::WindowManager;
using vinq::user::WindowPassesFilter;
using vinq::user::WindowRecord;

namespace {

bool NeedsPaint(const WindowManager& wm, const WindowRecord* w)
{
    if (!w->hasUpdate || w->destroying || !wm.IsVisible(w))
        return false;
    for (const WindowRecord* a = w; a; a = WindowManager::IsTopLevel(a) ? nullptr : a->parent) {
        if (a->minimized)
            return false;
    }
    return true;
}

HDC MakeDC(HWND hwnd, bool wholeWindow, const RECT* limit, RECT* clientUpdate)
{
    std::shared_ptr<DisplayLayer> layer;
    POINT origin { 0, 0 };
    RECT clip { 0, 0, 0, 0 };
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowManager& wm = WindowManager::Get();
        WindowRecord* w = wm.Find(hwnd);
        if (!w)
            return nullptr;
        layer = wm.DrawLayer(w, &origin, &clip, wholeWindow);
        if (!layer)
            return nullptr;
        if (limit)
            clip = RectIntersection(clip, RectOffset(*limit, origin.x, origin.y));
        if (clientUpdate)
            *clientUpdate = RectOffset(clip, -origin.x, -origin.y);
    }
    SurfaceDCTarget target = LayerDCTarget(layer, origin, clip);
    target.window = hwnd;
    return CreateSurfaceDC(target);
}

// Window and screen DCs only; memory DCs are the program's to delete.
bool IsWindowOrScreenDC(HDC hdc) { return GetObjectType(hdc) == OBJ_DC; }

void PaintTree(HWND hwnd)
{
    bool paint;
    std::vector<HWND> children;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowManager& wm = WindowManager::Get();
        WindowRecord* w = wm.Find(hwnd);
        if (!w)
            return;
        paint = NeedsPaint(wm, w);
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
            children.push_back((*it)->hwnd);
    }
    if (paint) {
        SendMessage(hwnd, WM_PAINT, 0, 0);
        std::lock_guard<std::mutex> guard(UserLock());
        if (WindowRecord* w = WindowManager::Get().Find(hwnd))
            ValidateLocked(w, nullptr);
    }
    for (HWND child : children)
        PaintTree(child);
}

} // namespace

bool vinq::user::QueueHasPaint(const MessageQueue& queue, HWND filter) { return NextPaintWindow(queue, filter) != nullptr; }

HWND vinq::user::NextPaintWindow(const MessageQueue& queue, HWND filter)
{
    const WindowManager& wm = WindowManager::Get();
    const WindowRecord* best = nullptr;
    for (const auto& entry : wm.All()) {
        const WindowRecord* w = entry.second.get();
        if (w->queue.get() != &queue || !NeedsPaint(wm, w) || !WindowPassesFilter(w->hwnd, filter))
            continue;
        // Parents paint before their children, which draw over them.
        const WindowRecord* top = w;
        for (const WindowRecord* a = w; !WindowManager::IsTopLevel(a) && a->parent;) {
            a = a->parent;
            if (a->queue.get() == &queue && NeedsPaint(wm, a))
                top = a;
        }
        if (!best || HandleToId(top->hwnd) < HandleToId(best->hwnd))
            best = top;
    }
    return best ? best->hwnd : nullptr;
}

void vinq::user::InvalidateLocked(WindowRecord* w, const RECT* rect, bool erase, bool children)
{
    WindowManager& wm = WindowManager::Get();
    RECT client = wm.ClientRect(w);
    RECT area = rect ? RectIntersection(*rect, client) : client;
    if (RectEmpty(area))
        return;
    w->update = w->hasUpdate ? RectUnion(w->update, area) : area;
    w->hasUpdate = true;
    w->erase = w->erase || erase;
    if (w->queue)
        w->queue->Touch();
    if (!children)
        return;
    for (WindowRecord* child : w->children) {
        if (!(child->style & WS_VISIBLE))
            continue;
        RECT insets = WindowManager::Insets(child->style, child->exStyle);
        RECT inChild = RectOffset(RectIntersection(area, child->rect), -(child->rect.left + insets.left),
            -(child->rect.top + insets.top));
        if (!RectEmpty(inChild))
            InvalidateLocked(child, &inChild, erase, true);
    }
}

void vinq::user::ValidateLocked(WindowRecord* w, const RECT* rect)
{
    if (!w->hasUpdate)
        return;
    // The update state is one rectangle: a part validated inside it leaves it whole.
    if (rect) {
        RECT joined = RectUnion(*rect, w->update);
        if (!EqualRect(&joined, rect))
            return;
    }
    w->hasUpdate = false;
    w->erase = false;
    w->update = RECT { 0, 0, 0, 0 };
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase)
{
    bool sendErase = false;
    BOOL any;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = WindowManager::Get().Find(hwnd);
        if (!w)
            return FALSE;
        any = w->hasUpdate;
        if (rect)
            *rect = w->hasUpdate ? w->update : RECT { 0, 0, 0, 0 };
        sendErase = erase && w->hasUpdate && w->erase;
    }
    if (sendErase) {
        HDC dc = GetDC(hwnd);
        if (SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)) {
            std::lock_guard<std::mutex> guard(UserLock());
            if (WindowRecord* w = WindowManager::Get().Find(hwnd))
                w->erase = false;
        }
        ReleaseDC(hwnd, dc);
    }
    return any;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags)
{
    std::vector<HWND> targets;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowManager& wm = WindowManager::Get();
        if (!hwnd) {
            for (WindowRecord* w : wm.TopLevels())
                targets.push_back(w->hwnd);
        } else {
            WindowRecord* w = wm.Find(hwnd);
            if (!w) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            targets.push_back(hwnd);
        }
        bool children = (flags & RDW_ALLCHILDREN) || !(flags & RDW_NOCHILDREN);
        for (HWND target : targets) {
            WindowRecord* w = wm.Find(target);
            if (flags & RDW_INVALIDATE)
                InvalidateLocked(w, hwnd ? rect : nullptr, (flags & RDW_ERASE) != 0, children);
            else if (flags & RDW_VALIDATE)
                ValidateLocked(w, hwnd ? rect : nullptr);
        }
    }
    WakeQueues();
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        for (HWND target : targets)
            PaintTree(target);
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    PaintTree(hwnd);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
    if (!paint)
        return nullptr;
    *paint = PAINTSTRUCT {};
    RECT update { 0, 0, 0, 0 };
    bool erase = false;
    bool framed = false;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = WindowManager::Get().Find(hwnd);
        if (!w)
            return nullptr;
        if (w->hasUpdate) {
            update = w->update;
            erase = w->erase;
        }
        RECT insets = WindowManager::Insets(w->style, w->exStyle);
        framed = insets.left || insets.top || insets.right || insets.bottom;
        ValidateLocked(w, nullptr);
    }
    // An update that erases (a window shown, sized or invalidated whole) repaints the frame.
    if (framed && erase)
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
    RECT visible;
    HDC dc = MakeDC(hwnd, false, &update, &visible);
    if (!dc)
        return nullptr;
    paint->hdc = dc;
    paint->rcPaint = update;
    paint->fErase = TRUE;
    if (erase && !RectEmpty(visible))
        paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    else if (!erase)
        paint->fErase = FALSE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    if (IsWindowOrScreenDC(paint->hdc))
        DeleteDC(paint->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    if (!hwnd || hwnd == GetDesktopWindow()) {
        // The screen DC draws on a copy of the composed desktop, which it owns.
        auto screen = std::make_shared<Surface>(Desktop::Get().Snapshot());
        SurfaceDCTarget target;
        target.surface = screen.get();
        target.clip = RECT { 0, 0, screen->width, screen->height };
        target.owner = screen;
        target.window = GetDesktopWindow();
        return CreateSurfaceDC(target);
    }
    return MakeDC(hwnd, false, nullptr, nullptr);
}

HDC GetWindowDC(HWND hwnd)
{
    if (!hwnd || hwnd == GetDesktopWindow())
        return GetDC(nullptr);
    return MakeDC(hwnd, true, nullptr, nullptr);
}

int ReleaseDC(HWND, HDC dc)
{
    if (!IsWindowOrScreenDC(dc))
        return 0;
    DeleteDC(dc);
    return 1;
}
