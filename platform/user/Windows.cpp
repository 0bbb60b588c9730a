// Window classes, creating and destroying windows, the default procedure, window data,
// texts and the window tree.
#include "platform/display/Desktop.h"
#include "platform/base/Rect.h"
#include "platform/user/Hooks.h"
#include "platform/user/MenuTable.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/WindowManager.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

using vinq::user::ActivateNext;
using vinq::user::ClassKey;
using vinq::user::InvalidateLocked;
using vinq::user::NextWindowId;
using vinq::user::PlaceInZOrderLocked;
using vinq::user::RemoteFindWindow;
using vinq::user::RemoteIsWindow;
using vinq::user::RemoteWindowProcessId;
using vinq::user::UserLock;
using vinq::user::WakeQueues;
using vinq::user::WindowClass;
using vinq::user::WindowManager;
using vinq::user::WindowRecord;

#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L

namespace {

ATOM AddClass(const WNDCLASSEXA& wc)
{
    if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !*wc.lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> guard(UserLock());
    WindowManager& wm = WindowManager::Get();
    std::string key = ClassKey(wc.lpszClassName);
    if (wm.Classes().count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->atom = wm.NextAtom();
    cls->name = wc.lpszClassName;
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    cls->classExtra = std::max(wc.cbClsExtra, 0);
    cls->windowExtra = std::max(wc.cbWndExtra, 0);
    cls->instance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->smallIcon = wc.hIconSm;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName))
        cls->menuName = wc.lpszMenuName;
    wm.Classes().emplace(key, cls);
    return cls->atom;
}

WNDCLASSEXA ExFromPlain(const WNDCLASSA& wc)
{
    WNDCLASSEXA ex {};
    ex.cbSize = sizeof(ex);
    ex.style = wc.style;
    ex.lpfnWndProc = wc.lpfnWndProc;
    ex.cbClsExtra = wc.cbClsExtra;
    ex.cbWndExtra = wc.cbWndExtra;
    ex.hInstance = wc.hInstance;
    ex.hIcon = wc.hIcon;
    ex.hCursor = wc.hCursor;
    ex.hbrBackground = wc.hbrBackground;
    ex.lpszMenuName = wc.lpszMenuName;
    ex.lpszClassName = wc.lpszClassName;
    return ex;
}

// Sends WM_DESTROY down the tree, then WM_NCDESTROY back up, and takes each window away
// after its WM_NCDESTROY.
void DestroyTree(HWND hwnd)
{
    std::vector<HWND> children;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = WindowManager::Get().Find(hwnd);
        if (!w)
            return;
        w->destroying = true;
        w->style &= ~WS_VISIBLE;
        if (w->queue)
            w->queue->KillWindowTimers(hwnd);
    }
    if (GetCapture() == hwnd)
        ReleaseCapture();
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    {
        std::lock_guard<std::mutex> guard(UserLock());
        if (WindowRecord* w = WindowManager::Get().Find(hwnd)) {
            for (WindowRecord* child : w->children)
                children.push_back(child->hwnd);
        }
    }
    for (HWND child : children)
        DestroyTree(child);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    vinq::user::ForgetSystemMenu(hwnd);
    std::lock_guard<std::mutex> guard(UserLock());
    WindowManager& wm = WindowManager::Get();
    if (wm.Find(hwnd)) {
        wm.Remove(hwnd);
        wm.Restack();
    }
}

// One of the window's rectangles, read under the lock; a bad handle sets the error.
BOOL CopyWindowRect(HWND hwnd, LPRECT rect, RECT (WindowManager::*which)(const WindowRecord*) const)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowManager& wm = WindowManager::Get();
    WindowRecord* w = wm.Find(hwnd);
    if (!w || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = (wm.*which)(w);
    return TRUE;
}

// point moved by the client origin of hwnd: sign 1 to the screen, -1 back.
BOOL MoveByClientOrigin(HWND hwnd, LPPOINT point, int sign)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    if (!w || !point)
        return FALSE;
    POINT origin = WindowManager::Get().ClientOrigin(w);
    point->x += sign * origin.x;
    point->y += sign * origin.y;
    return TRUE;
}

} // namespace

ATOM RegisterClassEx(const WNDCLASSEXA* wc)
{
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return AddClass(*wc);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) { return RegisterClassEx(wc); }

ATOM RegisterClass(const WNDCLASSA* wc)
{
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return AddClass(ExFromPlain(*wc));
}

ATOM RegisterClassA(const WNDCLASSA* wc) { return RegisterClass(wc); }

BOOL UnregisterClass(LPCSTR className, HINSTANCE)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowManager& wm = WindowManager::Get();
    auto cls = wm.LookupClass(className);
    if (!cls || cls->system) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    for (const auto& entry : wm.All()) {
        if (entry.second->cls == cls) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    }
    wm.Classes().erase(ClassKey(cls->name.c_str()));
    return TRUE;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) { return UnregisterClass(className, instance); }

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASSA* wc)
{
    vinq::user::EnsureSystemClasses();
    std::lock_guard<std::mutex> guard(UserLock());
    auto cls = WindowManager::Get().LookupClass(className);
    if (!cls || !wc) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *wc = WNDCLASSA {};
    wc->style = cls->style;
    wc->lpfnWndProc = cls->proc;
    wc->cbClsExtra = cls->classExtra;
    wc->cbWndExtra = cls->windowExtra;
    wc->hInstance = cls->instance;
    wc->hIcon = cls->icon;
    wc->hCursor = cls->cursor;
    wc->hbrBackground = cls->background;
    wc->lpszClassName = cls->name.c_str();
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR name, int size)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    if (!w || !name || size <= 0)
        return 0;
    std::string cls = w->cls ? w->cls->name : "#32769";
    int n = std::min<int>(static_cast<int>(cls.size()), size - 1);
    std::memcpy(name, cls.data(), static_cast<size_t>(n));
    name[n] = 0;
    return n;
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    if (!w || !w->cls)
        return 0;
    switch (index) {
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(w->cls->cursor);
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(w->cls->background);
    case GCL_STYLE:
        return w->cls->style;
    default:
        return 0;
    }
}

ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    if (!w || !w->cls)
        return 0;
    ULONG_PTR old = 0;
    switch (index) {
    case GCLP_HCURSOR:
        old = reinterpret_cast<ULONG_PTR>(w->cls->cursor);
        w->cls->cursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCLP_HBRBACKGROUND:
        old = reinterpret_cast<ULONG_PTR>(w->cls->background);
        w->cls->background = reinterpret_cast<HBRUSH>(value);
        break;
    case GCL_STYLE:
        old = w->cls->style;
        w->cls->style = static_cast<UINT>(value);
        break;
    default:
        break;
    }
    return old;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    vinq::user::EnsureSystemClasses();
    WindowManager& wm = WindowManager::Get();
    auto queue = wm.CurrentQueue();
    const DWORD requestedStyle = style;
    HWND hwnd;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        auto cls = wm.LookupClass(className);
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        const bool messageOnly = parent == HWND_MESSAGE;
        WindowRecord* parentWindow = messageOnly ? nullptr : wm.Find(parent);
        if ((style & WS_CHILD) && !parentWindow) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (parentWindow == wm.Desktop())
            parentWindow = nullptr;
        auto window = std::make_unique<WindowRecord>();
        window->hwnd = IdToHandle<HWND>(NextWindowId());
        window->cls = cls;
        window->proc = cls->proc;
        window->style = style & ~WS_VISIBLE;
        window->exStyle = exStyle;
        window->queue = queue;
        window->instance = instance;
        window->text = windowName ? windowName : "";
        window->extra.assign(static_cast<size_t>(cls->windowExtra), 0);
        RECT work = vinq::display::Desktop::Get().WorkArea();
        if (x == CW_USEDEFAULT) {
            x = 0;
            y = 0;
        }
        if (width == CW_USEDEFAULT) {
            width = (work.right - work.left) * 3 / 4;
            height = (work.bottom - work.top) * 3 / 4;
        }
        window->rect = RECT { x, y, x + std::max(width, 0), y + std::max(height, 0) };
        // WS_POPUP with WS_CHILD is an owned popup in screen coordinates (the face picker).
        if ((style & WS_CHILD) && !(style & WS_POPUP) && parentWindow) {
            window->parent = parentWindow;
            window->controlId = reinterpret_cast<LONG_PTR>(menu);
            if (exStyle & WS_EX_LAYERED)
                window->layer = vinq::display::Desktop::Get().CreateLayer();
        } else {
            if (!(style & WS_POPUP))
                window->style &= ~WS_CHILD;
            window->owner = parentWindow ? wm.TopLevelOf(parentWindow) : nullptr;
            window->menu = menu;
            if (!messageOnly)
                window->layer = vinq::display::Desktop::Get().CreateLayer();
        }
        window->normalRect = window->rect;
        WindowRecord* w = wm.Add(std::move(window));
        if (w->parent)
            w->parent->children.push_back(w);
        else if (w->layer)
            PlaceInZOrderLocked(w, HWND_TOP);
        wm.SyncLayer(w);
        hwnd = w->hwnd;
    }

    CREATESTRUCTA cs {};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.style = static_cast<LONG>(requestedStyle);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    CBT_CREATEWNDA hooked { &cs, HWND_TOP };
    if (vinq::user::RunCbtHooks(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&hooked))) {
        DestroyTree(hwnd);
        return nullptr;
    }
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyTree(hwnd);
        return nullptr;
    }
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd))
        return nullptr;
    RECT client;
    GetClientRect(hwnd, &client);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    RECT rect;
    GetWindowRect(hwnd, &rect);
    POINT origin { 0, 0 };
    ClientToScreen(hwnd, &origin);
    const bool isChild = (requestedStyle & WS_CHILD) && !(requestedStyle & WS_POPUP);
    if (HWND p = GetParent(hwnd); p && isChild)
        ScreenToClient(p, &origin);
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (isChild && !(exStyle & WS_EX_NOPARENTNOTIFY) && parent)
        SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(reinterpret_cast<uintptr_t>(menu))),
            reinterpret_cast<LPARAM>(hwnd));
    {
        std::lock_guard<std::mutex> guard(UserLock());
        if (WindowRecord* w = wm.Find(hwnd))
            w->created = true;
    }
    if (requestedStyle & WS_VISIBLE)
        ShowWindow(hwnd, (requestedStyle & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowEx(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height, HWND parent,
    HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND hwnd)
{
    WindowManager& wm = WindowManager::Get();
    auto queue = wm.CurrentQueue();
    std::vector<HWND> owned;
    bool wasActive;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = wm.Find(hwnd);
        if (!w || w == wm.Desktop()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // Only the thread that made a window may destroy it.
        if (w->queue != queue) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (w->destroying)
            return TRUE;
        for (WindowRecord* top : wm.TopLevels()) {
            if (top->owner == w)
                owned.push_back(top->hwnd);
        }
        wasActive = wm.active == hwnd;
    }
    for (HWND popup : owned)
        DestroyWindow(popup);
    HWND focus = GetFocus();
    if (focus && (focus == hwnd || IsChild(hwnd, focus)))
        SetFocus(nullptr);
    DestroyTree(hwnd);
    if (wasActive)
        ActivateNext();
    return TRUE;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA:
        return w->userData;
    case GWL_STYLE:
        return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->exStyle);
    case GWLP_ID:
        return w->controlId;
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->hwnd : (w->owner ? w->owner->hwnd : nullptr));
    default:
        break;
    }
    if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR value;
        std::memcpy(&value, w->extra.data() + index, sizeof(value));
        return value;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    WindowManager& wm = WindowManager::Get();
    LONG_PTR old = 0;
    bool visibilityChanged = false;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = wm.Find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        switch (index) {
        case GWLP_WNDPROC:
            old = reinterpret_cast<LONG_PTR>(w->proc);
            w->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        case GWLP_USERDATA:
            old = w->userData;
            w->userData = value;
            return old;
        case GWLP_ID:
            old = w->controlId;
            w->controlId = value;
            return old;
        case GWLP_HINSTANCE:
            old = reinterpret_cast<LONG_PTR>(w->instance);
            w->instance = reinterpret_cast<HINSTANCE>(value);
            return old;
        case GWL_STYLE: {
            old = static_cast<LONG>(w->style);
            DWORD style = static_cast<DWORD>(value);
            visibilityChanged = ((style ^ w->style) & WS_VISIBLE) != 0;
            // The child bit stays as the window was made: the tree does not change here.
            w->style = (style & ~WS_CHILD) | (w->style & WS_CHILD);
            break;
        }
        case GWL_EXSTYLE: {
            old = static_cast<LONG>(w->exStyle);
            w->exStyle = static_cast<DWORD>(value);
            bool layered = (w->exStyle & WS_EX_LAYERED) != 0;
            if (!WindowManager::IsTopLevel(w) && layered != (w->layer != nullptr)) {
                if (layered) {
                    w->layer = vinq::display::Desktop::Get().CreateLayer();
                } else {
                    vinq::display::Desktop::Get().DetachLayer(*w->layer);
                    w->layer.reset();
                }
                InvalidateLocked(w, nullptr, true, true);
            }
            break;
        }
        default:
            if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
                std::memcpy(&old, w->extra.data() + index, sizeof(old));
                std::memcpy(w->extra.data() + index, &value, sizeof(value));
                return old;
            }
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        wm.SyncLayer(w);
        if (visibilityChanged)
            InvalidateLocked(w, nullptr, true, true);
    }
    WakeQueues();
    return old;
}

LONG GetWindowLong(HWND hwnd, int index)
{
    if (index >= 0) {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = WindowManager::Get().Find(hwnd);
        if (!w || static_cast<size_t>(index) + sizeof(LONG) > w->extra.size())
            return 0;
        LONG value;
        std::memcpy(&value, w->extra.data() + index, sizeof(value));
        return value;
    }
    return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value)
{
    if (index >= 0) {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = WindowManager::Get().Find(hwnd);
        if (!w || static_cast<size_t>(index) + sizeof(LONG) > w->extra.size())
            return 0;
        LONG old;
        std::memcpy(&old, w->extra.data() + index, sizeof(old));
        std::memcpy(w->extra.data() + index, &value, sizeof(value));
        return old;
    }
    return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProc(proc, hwnd, msg, wParam, lParam);
}

BOOL IsWindow(HWND hwnd)
{
    if (!hwnd)
        return FALSE;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        if (WindowManager::Get().Find(hwnd))
            return TRUE;
    }
    return RemoteIsWindow(hwnd);
}

BOOL IsWindowVisible(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    return w && WindowManager::Get().IsVisible(w);
}

BOOL IsIconic(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    return w && w->minimized;
}

BOOL IsZoomed(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    return w && w->maximized;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    while (w && !WindowManager::IsTopLevel(w)) {
        w = w->parent;
        if (w && w->hwnd == parent)
            return TRUE;
    }
    return FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    return CopyWindowRect(hwnd, rect, &WindowManager::ScreenRect);
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    return CopyWindowRect(hwnd, rect, &WindowManager::ClientRect);
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    return MoveByClientOrigin(hwnd, point, 1);
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    return MoveByClientOrigin(hwnd, point, -1);
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    POINT a { 0, 0 };
    POINT b { 0, 0 };
    if (from)
        ClientToScreen(from, &a);
    if (to)
        ClientToScreen(to, &b);
    LONG dx = a.x - b.x;
    LONG dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND GetParent(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    if (!w)
        return nullptr;
    if (w->parent)
        return w->parent->hwnd;
    return w->owner ? w->owner->hwnd : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowManager& wm = WindowManager::Get();
    WindowRecord* w = wm.Find(hwnd);
    if (!w)
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        return w->parent ? w->parent->hwnd : wm.Desktop()->hwnd;
    case GA_ROOT:
        return wm.TopLevelOf(w)->hwnd;
    case GA_ROOTOWNER: {
        WindowRecord* root = wm.TopLevelOf(w);
        while (root->owner)
            root = wm.TopLevelOf(root->owner);
        return root->hwnd;
    }
    default:
        return nullptr;
    }
}

HWND SetParent(HWND hwnd, HWND parent)
{
    WindowManager& wm = WindowManager::Get();
    HWND old = nullptr;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = wm.Find(hwnd);
        WindowRecord* p = parent ? wm.Find(parent) : nullptr;
        if (!w || (parent && !p) || w == wm.Desktop()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (p == wm.Desktop())
            p = nullptr;
        for (WindowRecord* a = p; a; a = a->parent) {
            if (a == w) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
        }
        old = w->parent ? w->parent->hwnd : wm.Desktop()->hwnd;
        if (w->parent) {
            InvalidateLocked(w->parent, &w->rect, true, true);
            auto& siblings = w->parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
        } else {
            auto& tops = wm.TopLevels();
            tops.erase(std::remove(tops.begin(), tops.end(), w), tops.end());
        }
        if (p && (w->style & WS_CHILD)) {
            // A child keeps its position relative to its new parent's client area.
            if (w->layer && !(w->exStyle & WS_EX_LAYERED)) {
                vinq::display::Desktop::Get().DetachLayer(*w->layer);
                w->layer.reset();
            }
            w->parent = p;
            p->children.insert(p->children.begin(), w);
        } else {
            w->parent = nullptr;
            w->style &= ~WS_CHILD;
            if (!w->layer)
                w->layer = vinq::display::Desktop::Get().CreateLayer();
            else
                vinq::display::Desktop::Get().DetachLayer(*w->layer);
            w->owner = p ? wm.TopLevelOf(p) : nullptr;
            PlaceInZOrderLocked(w, HWND_TOP);
        }
        wm.SyncLayer(w);
        wm.Restack();
        InvalidateLocked(w, nullptr, true, true);
    }
    WakeQueues();
    return old;
}

HWND GetWindow(HWND hwnd, UINT cmd)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowManager& wm = WindowManager::Get();
    WindowRecord* w = wm.Find(hwnd);
    if (!w)
        return nullptr;
    if (cmd == GW_CHILD) {
        if (w == wm.Desktop())
            return wm.TopLevels().empty() ? nullptr : wm.TopLevels().front()->hwnd;
        return w->children.empty() ? nullptr : w->children.front()->hwnd;
    }
    if (cmd == GW_OWNER)
        return w->parent || !w->owner ? nullptr : w->owner->hwnd;
    const std::vector<WindowRecord*>& siblings = w->parent ? w->parent->children : wm.TopLevels();
    auto it = std::find(siblings.begin(), siblings.end(), w);
    if (it == siblings.end())
        return nullptr;
    switch (cmd) {
    case GW_HWNDFIRST:
        return siblings.front()->hwnd;
    case GW_HWNDLAST:
        return siblings.back()->hwnd;
    case GW_HWNDNEXT:
        return it + 1 == siblings.end() ? nullptr : (*(it + 1))->hwnd;
    case GW_HWNDPREV:
        return it == siblings.begin() ? nullptr : (*(it - 1))->hwnd;
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD); }

HWND GetDlgItem(HWND dialog, int id)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(dialog);
    if (!w)
        return nullptr;
    for (WindowRecord* child : w->children) {
        if (child->controlId == id)
            return child->hwnd;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    return w && w->parent ? static_cast<int>(w->controlId) : 0;
}

namespace {

std::vector<HWND> ChildrenOf(HWND parent, bool deep)
{
    std::vector<HWND> result;
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(parent);
    if (!w)
        return result;
    std::vector<WindowRecord*> pending(w->children.begin(), w->children.end());
    for (size_t i = 0; i < pending.size(); ++i) {
        result.push_back(pending[i]->hwnd);
        if (deep)
            pending.insert(pending.begin() + static_cast<long>(i) + 1, pending[i]->children.begin(),
                pending[i]->children.end());
    }
    return result;
}

} // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc)
        return FALSE;
    for (HWND child : ChildrenOf(parent, true)) {
        if (IsWindow(child) && !proc(child, lParam))
            break;
    }
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc)
        return FALSE;
    std::vector<HWND> tops;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        for (WindowRecord* w : WindowManager::Get().TopLevels())
            tops.push_back(w->hwnd);
    }
    for (HWND hwnd : tops) {
        if (IsWindow(hwnd) && !proc(hwnd, lParam))
            break;
    }
    return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc)
        return FALSE;
    std::vector<HWND> tops;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        for (WindowRecord* w : WindowManager::Get().TopLevels()) {
            if (w->queue && w->queue->ThreadId() == threadId)
                tops.push_back(w->hwnd);
        }
    }
    for (HWND hwnd : tops) {
        if (IsWindow(hwnd) && !proc(hwnd, lParam))
            break;
    }
    return TRUE;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) { return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0; }

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) { return SetWindowText(hwnd, text); }

int GetWindowText(HWND hwnd, LPSTR text, int size)
{
    if (!text || size <= 0)
        return 0;
    text[0] = 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextA(HWND hwnd, LPSTR text, int size) { return GetWindowText(hwnd, text, size); }

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int size)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (text && size > 0)
            text[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowText(item, text, size));
}

HWND FindWindow(LPCSTR className, LPCSTR windowName)
{
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowManager& wm = WindowManager::Get();
        std::string key = className && !IS_INTRESOURCE(className) ? ClassKey(className) : std::string();
        for (WindowRecord* w : wm.TopLevels()) {
            if (w->destroying || !w->cls)
                continue;
            if (className && ClassKey(w->cls->name.c_str()) != key)
                continue;
            if (windowName && w->text != windowName)
                continue;
            return w->hwnd;
        }
    }
    return RemoteFindWindow(className, windowName);
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) { return FindWindow(className, windowName); }

HWND GetDesktopWindow()
{
    std::lock_guard<std::mutex> guard(UserLock());
    return WindowManager::Get().Desktop()->hwnd;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId)
{
    {
        std::lock_guard<std::mutex> guard(UserLock());
        if (WindowRecord* w = WindowManager::Get().Find(hwnd)) {
            if (processId)
                *processId = static_cast<DWORD>(getpid());
            return w->queue ? w->queue->ThreadId() : 0;
        }
    }
    // A published window of another process: its process, but no thread of ours to name.
    DWORD pid = hwnd ? RemoteWindowProcessId(hwnd) : 0;
    if (processId)
        *processId = pid;
    return 0;
}
