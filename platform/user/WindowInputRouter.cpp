#include "platform/user/WindowInputRouter.h"

#include "platform/display/Desktop.h"
#include "platform/base/Rect.h"
#include "platform/user/WinControls.h"
#include "platform/user/WindowManager.h"

#include <cstdlib>

using vinq::base::RectOffset;
using vinq::display::Desktop;
using vinq::display::InputEvent;
using vinq::user::ActivateWindowByClick;
using vinq::user::UserLock;
using vinq::user::WakeQueues;
using vinq::user::WindowInputRouter;
using vinq::user::WindowManager;
using vinq::user::WindowRecord;

namespace {

constexpr UINT kDoubleClickMs = 500;

const UINT kDown[] = { WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN };
const UINT kUp[] = { WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP };
const UINT kDouble[] = { WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK };
const int kButtonKey[] = { VK_LBUTTON, VK_RBUTTON, VK_MBUTTON };

// Hit test over the window tree, under UserLock: the deepest visible, enabled window at
// the point, skipping colour-key pixels of layered windows. A disabled top-level (the owner
// of a modal box) takes the hit and refuses it.
WindowRecord* HitWindowLocked(POINT screen)
{
    WindowManager& wm = WindowManager::Get();
    Desktop& desktop = Desktop::Get();
    auto transparent = [&](WindowRecord* w) {
        if (!w->layer || !(w->layeredFlags & LWA_COLORKEY))
            return false;
        RECT layerRect = wm.ScreenRect(w);
        return desktop.IsTransparentAt(*w->layer, POINT { screen.x - layerRect.left, screen.y - layerRect.top });
    };
    for (WindowRecord* top : wm.TopLevels()) {
        RECT r = wm.ScreenRect(top);
        if (!top->layer || !(top->style & WS_VISIBLE) || top->minimized || top->destroying || !PtInRect(&r, screen)
            || transparent(top))
            continue;
        WindowRecord* hit = top;
        for (bool deeper = true; deeper && !(hit->style & WS_DISABLED);) {
            deeper = false;
            POINT origin = wm.ClientOrigin(hit);
            RECT client = RectOffset(wm.ClientRect(hit), origin.x, origin.y);
            if (!PtInRect(&client, screen))
                break;
            for (WindowRecord* child : hit->children) {
                RECT cr = wm.ScreenRect(child);
                if (!(child->style & WS_VISIBLE) || (child->style & WS_DISABLED) || !PtInRect(&cr, screen) || transparent(child))
                    continue;
                hit = child;
                deeper = true;
                break;
            }
        }
        return hit;
    }
    return nullptr;
}

WPARAM MouseKeys()
{
    WindowManager& wm = WindowManager::Get();
    WPARAM keys = 0;
    if (wm.keyState[VK_LBUTTON] & 0x80)
        keys |= MK_LBUTTON;
    if (wm.keyState[VK_RBUTTON] & 0x80)
        keys |= MK_RBUTTON;
    if (wm.keyState[VK_MBUTTON] & 0x80)
        keys |= MK_MBUTTON;
    if (wm.keyState[VK_SHIFT] & 0x80)
        keys |= MK_SHIFT;
    if (wm.keyState[VK_CONTROL] & 0x80)
        keys |= MK_CONTROL;
    return keys;
}

bool PostInputLocked(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen)
{
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    if (!w || !w->queue || !w->queue->Alive())
        return false;
    w->queue->PostInput(MSG { hwnd, message, wParam, lParam, GetTickCount(), screen });
    return true;
}

BOOL TrackLeaveRequest(const TRACKMOUSEEVENT& request);

} // namespace

WindowInputRouter& WindowInputRouter::Get()
{
    static WindowInputRouter* router = new WindowInputRouter;
    return *router;
}

void WindowInputRouter::OnInput(const InputEvent& event)
{
    switch (event.kind) {
    case InputEvent::Kind::MouseMove:
        MouseMove(POINT { event.x, event.y });
        break;
    case InputEvent::Kind::ButtonDown:
        Button(event, true);
        break;
    case InputEvent::Kind::ButtonUp:
        Button(event, false);
        break;
    case InputEvent::Kind::Wheel:
        Wheel(event);
        break;
    case InputEvent::Kind::KeyDown:
        Key(event, true);
        break;
    case InputEvent::Kind::KeyUp:
        Key(event, false);
        break;
    case InputEvent::Kind::Text:
        Text(event);
        break;
    case InputEvent::Kind::Close:
        CloseFront();
        break;
    }
    WakeQueues();
}

void WindowInputRouter::CloseFront()
{
    HWND front = nullptr;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        for (WindowRecord* top : WindowManager::Get().TopLevels()) {
            if ((top->style & WS_VISIBLE) && !top->destroying) {
                front = top->hwnd;
                break;
            }
        }
    }
    if (front)
        PostMessage(front, WM_CLOSE, 0, 0);
}

HWND WindowInputRouter::MouseTarget(POINT screen, LRESULT* hit)
{
    HWND target;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowManager& wm = WindowManager::Get();
        if (wm.capture) {
            *hit = HTCLIENT;
            return wm.capture;
        }
        WindowRecord* w = HitWindowLocked(screen);
        target = w ? w->hwnd : nullptr;
    }
    *hit = target ? SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) : HTNOWHERE;
    // A child that is see-through to the mouse (a static without SS_NOTIFY, a group box)
    // hands the point to its parent.
    while (target && *hit == HTTRANSPARENT) {
        DWORD style = static_cast<DWORD>(GetWindowLongPtr(target, GWL_STYLE));
        HWND parent = (style & WS_CHILD) ? GetParent(target) : nullptr;
        target = parent;
        *hit = target ? SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) : HTNOWHERE;
    }
    return target;
}

void WindowInputRouter::PostMouse(HWND hwnd, UINT message, POINT screen, WPARAM extra)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowManager& wm = WindowManager::Get();
    WindowRecord* w = wm.Find(hwnd);
    if (!w)
        return;
    POINT origin = wm.ClientOrigin(w);
    LPARAM lParam = MAKELPARAM(static_cast<SHORT>(screen.x - origin.x), static_cast<SHORT>(screen.y - origin.y));
    PostInputLocked(hwnd, message, MouseKeys() | extra, lParam, screen);
}

void WindowInputRouter::TrackLeave(HWND now)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowManager& wm = WindowManager::Get();
    if (wm.hover == now)
        return;
    if (WindowRecord* old = wm.Find(wm.hover); old && old->trackLeave) {
        old->trackLeave = false;
        PostInputLocked(old->hwnd, WM_MOUSELEAVE, 0, 0, wm.cursor);
    }
    wm.hover = now;
}

void WindowInputRouter::MouseMove(POINT screen)
{
    HWND moving;
    POINT grab;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_last = screen;
        moving = m_moving;
        grab = m_moveGrab;
    }
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowManager::Get().cursor = screen;
    }
    if (moving) {
        SetWindowPos(moving, nullptr, screen.x - grab.x, screen.y - grab.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    LRESULT hit;
    HWND target = MouseTarget(screen, &hit);
    bool client = hit == HTCLIENT;
    TrackLeave(client ? target : nullptr);
    if (!target)
        return;
    if (GetCapture() != target)
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, WM_MOUSEMOVE));
    if (client)
        PostMouse(target, WM_MOUSEMOVE, screen);
}

void WindowInputRouter::BeginCaptionDrag(HWND hwnd, POINT screen)
{
    HWND top = GetAncestor(hwnd, GA_ROOT);
    RECT r;
    if (!top || !GetWindowRect(top, &r))
        return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_moving = top;
        m_moveGrab = POINT { screen.x - r.left, screen.y - r.top };
    }
    SendMessage(top, WM_ENTERSIZEMOVE, 0, 0);
}

void WindowInputRouter::Button(const InputEvent& event, bool down)
{
    int button = event.button >= 0 && event.button <= 2 ? event.button : 0;
    POINT screen { event.x, event.y };
    POINT last;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        last = m_last;
    }
    // A press somewhere new is always announced by a move there first.
    if (last.x != screen.x || last.y != screen.y)
        MouseMove(screen);
    {
        std::lock_guard<std::mutex> guard(UserLock());
        BYTE& state = WindowManager::Get().keyState[kButtonKey[button]];
        state = down ? static_cast<BYTE>((state ^ 0x01) | 0x80) : static_cast<BYTE>(state & 0x01);
    }
    HWND moving;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        moving = m_moving;
        if (!down && button == InputEvent::Left)
            m_moving = nullptr;
    }
    if (moving) {
        if (!down && button == InputEvent::Left)
            SendMessage(moving, WM_EXITSIZEMOVE, 0, 0);
        return;
    }
    LRESULT hit;
    HWND target = MouseTarget(screen, &hit);
    if (!target)
        return;
    if (!IsWindowEnabled(target))
        return;
    UINT message = down ? kDown[button] : kUp[button];
    if (GetCapture() != target)
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, message));
    if (down) {
        HWND root = GetAncestor(target, GA_ROOT);
        // A child is never the active window, so a press on one always asks it (a view
        // takes the focus there, its top-level active or not).
        bool inactive = root && GetActiveWindow() != root;
        if (root && (inactive || target != root) && GetCapture() != target) {
            LRESULT answer = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root), MAKELPARAM(hit, message));
            if (inactive && (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT))
                ActivateWindowByClick(root);
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT)
                return;
        }
    }
    if (hit != HTCLIENT) {
        if (button != InputEvent::Left)
            return;
        bool closeClicked = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (down) {
                m_pressedClose = hit == HTCLOSE ? target : nullptr;
            } else {
                closeClicked = hit == HTCLOSE && m_pressedClose == target;
                m_pressedClose = nullptr;
            }
        }
        if (down && (hit == HTCAPTION || hit == HTVSCROLL || hit == HTHSCROLL))
            SendMessage(target, WM_NCLBUTTONDOWN, hit, MAKELPARAM(screen.x, screen.y));
        if (closeClicked)
            PostMessage(target, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(screen.x, screen.y));
        return;
    }
    if (down) {
        bool dbl = false;
        {
            std::lock_guard<std::mutex> guard(UserLock());
            WindowRecord* w = WindowManager::Get().Find(target);
            bool classWants = w && w->cls && (w->cls->style & CS_DBLCLKS);
            uint64_t now = PlatformClock::NowMs();
            std::lock_guard<std::mutex> own(m_lock);
            dbl = classWants && m_lastDownWindow == target && m_lastDownButton == button
                && now - m_lastDownMs <= kDoubleClickMs && std::abs(screen.x - m_lastDownAt.x) <= 2
                && std::abs(screen.y - m_lastDownAt.y) <= 2;
            // A double click ends the pair: a third press starts a new one.
            m_lastDownWindow = dbl ? nullptr : target;
            m_lastDownButton = button;
            m_lastDownMs = now;
            m_lastDownAt = screen;
        }
        PostMouse(target, dbl ? kDouble[button] : message, screen);
    } else {
        PostMouse(target, message, screen);
    }
}

void WindowInputRouter::Wheel(const InputEvent& event)
{
    HWND target = GetFocus();
    if (!target)
        target = GetActiveWindow();
    if (!target)
        return;
    std::lock_guard<std::mutex> guard(UserLock());
    WPARAM wParam = MAKEWPARAM(static_cast<WORD>(MouseKeys()), static_cast<WORD>(static_cast<SHORT>(event.wheelDelta)));
    PostInputLocked(target, WM_MOUSEWHEEL, wParam, MAKELPARAM(event.x, event.y), POINT { event.x, event.y });
}

void WindowInputRouter::Key(const InputEvent& event, bool down)
{
    UINT vk = event.vk & 0xFF;
    bool wasDown;
    bool alt;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        BYTE* keys = WindowManager::Get().keyState;
        wasDown = (keys[vk] & 0x80) != 0;
        auto set = [&](UINT key) {
            keys[key] = down ? static_cast<BYTE>((wasDown ? keys[key] : keys[key] ^ 0x01) | 0x80)
                             : static_cast<BYTE>(keys[key] & 0x01);
        };
        set(vk);
        if (vk == VK_LSHIFT || vk == VK_RSHIFT)
            set(VK_SHIFT);
        if (vk == VK_LCONTROL || vk == VK_RCONTROL)
            set(VK_CONTROL);
        if (vk == VK_LMENU || vk == VK_RMENU)
            set(VK_MENU);
        alt = (keys[VK_MENU] & 0x80) != 0;
    }
    HWND target = GetFocus();
    if (!target)
        target = GetActiveWindow();
    if (!target)
        return;
    bool system = alt || vk == VK_MENU || vk == VK_F1 + 9;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count, scan code, context (Alt), previous state, transition.
    LPARAM lParam = 1 | (static_cast<LPARAM>(event.scanCode & 0xFF) << 16);
    if (alt)
        lParam |= LPARAM(1) << 29;
    if (!down || wasDown || event.repeat)
        lParam |= LPARAM(1) << 30;
    if (!down)
        lParam |= LPARAM(1) << 31;
    std::lock_guard<std::mutex> guard(UserLock());
    PostInputLocked(target, message, vk, static_cast<LPARAM>(static_cast<uint32_t>(lParam)), WindowManager::Get().cursor);
}

void WindowInputRouter::Text(const InputEvent& event)
{
    HWND target = GetFocus();
    if (!target)
        return;
    // Typed text reaches the window as GBK bytes, lead byte first; what GBK cannot hold is
    // dropped.
    std::string gbk = Utf8ToGbk(event.text);
    std::lock_guard<std::mutex> guard(UserLock());
    for (unsigned char byte : gbk)
        PostInputLocked(target, WM_CHAR, byte, 1, WindowManager::Get().cursor);
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    if (!track || track->cbSize < sizeof(TRACKMOUSEEVENT))
        return FALSE;
    BOOL result = TrackLeaveRequest(*track);
    WakeQueues();
    return result;
}

namespace {

BOOL TrackLeaveRequest(const TRACKMOUSEEVENT& request)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowManager& wm = WindowManager::Get();
    WindowRecord* w = wm.Find(request.hwndTrack);
    if (!w)
        return FALSE;
    if (!(request.dwFlags & TME_LEAVE))
        return TRUE;
    if (request.dwFlags & TME_CANCEL) {
        w->trackLeave = false;
        return TRUE;
    }
    // Asked while the pointer is already outside: the leave comes at once.
    if (wm.hover != request.hwndTrack) {
        PostInputLocked(request.hwndTrack, WM_MOUSELEAVE, 0, 0, wm.cursor);
        return TRUE;
    }
    w->trackLeave = true;
    return TRUE;
}

} // namespace

BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT track) { return TrackMouseEvent(track); }

UINT GetDoubleClickTime() { return kDoubleClickMs; }

HWND WindowFromPoint(POINT point)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = HitWindowLocked(point);
    return w ? w->hwnd : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowManager& wm = WindowManager::Get();
    WindowRecord* p = wm.Find(parent);
    if (!p)
        return nullptr;
    RECT client = wm.ClientRect(p);
    if (!PtInRect(&client, point))
        return nullptr;
    for (WindowRecord* child : p->children) {
        if (PtInRect(&child->rect, point))
            return child->hwnd;
    }
    return parent;
}
