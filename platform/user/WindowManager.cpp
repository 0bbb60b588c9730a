#include "platform/user/WindowManager.h"

#include "platform/base/Rect.h"
#include "platform/display/Desktop.h"
#include "platform/user/WindowInputRouter.h"

#include <algorithm>

using vinq::base::AddThreadCreateHook;
using vinq::base::AddThreadExitHook;
using vinq::base::CurrentThreadRecord;
using vinq::base::FindThreadRecord;
using vinq::base::RectIntersection;
using vinq::base::RectOffset;
using vinq::base::ThreadRecord;
using vinq::base::kThreadSlotMessageQueue;
using vinq::display::DisplayLayer;
using vinq::user::BridgeWindowGone;
using vinq::user::ClassKey;
using vinq::user::MessageQueue;
using vinq::user::NextWindowId;
using vinq::user::SentMessage;
using vinq::user::UserLock;
using vinq::user::WakeQueues;
using vinq::user::WindowClass;
using vinq::user::WindowInputRouter;
using vinq::user::WindowManager;
using vinq::user::WindowRecord;

namespace {

void AttachQueueHook(ThreadRecord& record) { WindowManager::Get().AttachQueue(record); }

// A thread that ends takes its windows with it; messages sent to it are answered with 0 so
// their senders stop waiting, and later posts fail.
void EndQueueHook(ThreadRecord& record)
{
    std::vector<std::shared_ptr<SentMessage>> dropped;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        auto queue = std::static_pointer_cast<MessageQueue>(record.slots[kThreadSlotMessageQueue]);
        if (!queue)
            return;
        queue->MarkDead();
        dropped = queue->DropIncoming();
        WindowManager& wm = WindowManager::Get();
        // By handle: removing a parent frees its children, which may come later in the list.
        std::vector<HWND> windows;
        for (WindowRecord* w : wm.WindowsOf(queue.get()))
            windows.push_back(w->hwnd);
        for (HWND hwnd : windows) {
            if (wm.Find(hwnd))
                wm.Remove(hwnd);
        }
        wm.Restack();
        record.slots[kThreadSlotMessageQueue].reset();
        for (auto& message : dropped)
            message->done = true;
    }
    WakeQueues();
}

// The windowing layer's start-up, once per process before main (this file is in every
// program that has windows): each thread gets its message queue as it is created and loses
// it when it ends, and the desktop's input goes to the window input router.
void StartWindowingLayer()
{
    AddThreadCreateHook(&AttachQueueHook);
    AddThreadExitHook(&EndQueueHook);
    vinq::display::Desktop::Get().SetInputSink(&WindowInputRouter::Get());
}

const bool g_started = (StartWindowingLayer(), true);

} // namespace

std::mutex& vinq::user::UserLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::string vinq::user::ClassKey(const char* name)
{
    std::string key = name ? name : "";
    for (size_t i = 0; i < key.size(); i += GbkCharLength(key, i))
        key[i] = AsciiToLower(key[i]);
    return key;
}

WindowManager& WindowManager::Get()
{
    static WindowManager* manager = new WindowManager;
    (void)g_started;
    return *manager;
}

WindowRecord* WindowManager::Find(HWND hwnd) const
{
    auto it = m_windows.find(HandleToId(hwnd));
    return it == m_windows.end() ? nullptr : it->second.get();
}

std::shared_ptr<WindowClass> WindowManager::LookupClass(const char* name) const
{
    if (!name)
        return nullptr;
    if (IS_INTRESOURCE(name)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        for (const auto& entry : m_classes) {
            if (entry.second->atom == atom)
                return entry.second;
        }
        return nullptr;
    }
    auto it = m_classes.find(ClassKey(name));
    return it == m_classes.end() ? nullptr : it->second;
}

WindowRecord* WindowManager::Add(std::unique_ptr<WindowRecord> window)
{
    WindowRecord* w = window.get();
    m_windows.emplace(HandleToId(w->hwnd), std::move(window));
    return w;
}

std::unique_ptr<WindowRecord> WindowManager::Remove(HWND hwnd)
{
    auto it = m_windows.find(HandleToId(hwnd));
    if (it == m_windows.end())
        return nullptr;
    std::unique_ptr<WindowRecord> window = std::move(it->second);
    m_windows.erase(it);
    WindowRecord* w = window.get();
    for (WindowRecord* child : std::vector<WindowRecord*>(w->children)) {
        if (Find(child->hwnd))
            Remove(child->hwnd);
    }
    if (w->parent) {
        auto& siblings = w->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    }
    m_topLevels.erase(std::remove(m_topLevels.begin(), m_topLevels.end(), w), m_topLevels.end());
    for (auto& entry : m_windows) {
        if (entry.second->owner == w)
            entry.second->owner = nullptr;
    }
    if (w->queue)
        w->queue->ForgetWindow(hwnd);
    BridgeWindowGone(hwnd);
    if (w->layer)
        vinq::display::Desktop::Get().DetachLayer(*w->layer);
    if (focus == hwnd)
        focus = nullptr;
    if (active == hwnd)
        active = nullptr;
    if (capture == hwnd)
        capture = nullptr;
    if (hover == hwnd)
        hover = nullptr;
    return window;
}

std::vector<WindowRecord*> WindowManager::WindowsOf(const MessageQueue* queue) const
{
    std::vector<WindowRecord*> result;
    for (const auto& entry : m_windows) {
        if (entry.second->queue.get() == queue)
            result.push_back(entry.second.get());
    }
    return result;
}

WindowRecord* WindowManager::Desktop()
{
    if (WindowRecord* existing = Find(m_desktop))
        return existing;
    auto window = std::make_unique<WindowRecord>();
    window->hwnd = IdToHandle<HWND>(NextWindowId());
    window->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    window->rect = RECT { 0, 0, vinq::display::Desktop::Get().Width(), vinq::display::Desktop::Get().Height() };
    window->text = "";
    window->created = true;
    m_desktop = window->hwnd;
    return Add(std::move(window));
}

WindowRecord* WindowManager::TopLevelOf(WindowRecord* w) const
{
    while (w && !IsTopLevel(w))
        w = w->parent;
    return w;
}

bool WindowManager::IsVisible(const WindowRecord* w) const
{
    for (; w; w = IsTopLevel(w) ? nullptr : w->parent) {
        if (!(w->style & WS_VISIBLE))
            return false;
    }
    return true;
}

RECT WindowManager::Insets(DWORD style, DWORD exStyle)
{
    LONG frame = 0;
    if (style & WS_THICKFRAME)
        frame = 4;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = 3;
    else if (style & WS_BORDER)
        frame = 1;
    RECT insets { frame, frame, frame, frame };
    if ((style & WS_CAPTION) == WS_CAPTION)
        insets.top += (exStyle & WS_EX_TOOLWINDOW) ? 15 : 18;
    if (exStyle & WS_EX_CLIENTEDGE) {
        insets.left += 2;
        insets.top += 2;
        insets.right += 2;
        insets.bottom += 2;
    }
    if (style & WS_VSCROLL)
        insets.right += 16;
    if (style & WS_HSCROLL)
        insets.bottom += 16;
    return insets;
}

RECT WindowManager::ClientRect(const WindowRecord* w) const
{
    RECT insets = Insets(w->style, w->exStyle);
    RECT rect = ScreenRect(w);
    LONG width = (rect.right - rect.left) - insets.left - insets.right;
    LONG height = (rect.bottom - rect.top) - insets.top - insets.bottom;
    return RECT { 0, 0, std::max<LONG>(width, 0), std::max<LONG>(height, 0) };
}

RECT WindowManager::ScreenRect(const WindowRecord* w) const
{
    if (w->hwnd == m_desktop)
        return RECT { 0, 0, vinq::display::Desktop::Get().Width(), vinq::display::Desktop::Get().Height() };
    if (IsTopLevel(w))
        return w->rect;
    POINT origin = ClientOrigin(w->parent);
    return RectOffset(w->rect, origin.x, origin.y);
}

POINT WindowManager::ClientOrigin(const WindowRecord* w) const
{
    RECT screen = ScreenRect(w);
    RECT insets = Insets(w->style, w->exStyle);
    return POINT { screen.left + insets.left, screen.top + insets.top };
}

std::shared_ptr<DisplayLayer> WindowManager::DrawLayer(const WindowRecord* w, POINT* clientOrigin, RECT* clip, bool wholeWindow) const
{
    const WindowRecord* owner = w;
    while (owner && !owner->layer)
        owner = IsTopLevel(owner) ? nullptr : owner->parent;
    if (!owner)
        return nullptr;
    RECT layerScreen = ScreenRect(owner);
    POINT origin = ClientOrigin(w);
    RECT visible = RectOffset(ClientRect(w), origin.x - layerScreen.left, origin.y - layerScreen.top);
    if (wholeWindow) {
        RECT screen = ScreenRect(w);
        origin = POINT { screen.left, screen.top };
        visible = RectOffset(screen, -layerScreen.left, -layerScreen.top);
    }
    origin.x -= layerScreen.left;
    origin.y -= layerScreen.top;
    for (const WindowRecord* a = w; a != owner; a = a->parent) {
        const WindowRecord* p = a->parent;
        POINT po = ClientOrigin(p);
        RECT parentClient = RectOffset(ClientRect(p), po.x - layerScreen.left, po.y - layerScreen.top);
        visible = RectIntersection(visible, parentClient);
    }
    if (clientOrigin)
        *clientOrigin = origin;
    if (clip)
        *clip = visible;
    return owner->layer;
}

void WindowManager::SyncLayer(WindowRecord* w)
{
    vinq::display::Desktop& desktop = vinq::display::Desktop::Get();
    if (w->layer) {
        RECT screen = ScreenRect(w);
        bool child = !IsTopLevel(w);
        POINT origin { screen.left, screen.top };
        if (child) {
            WindowRecord* top = TopLevelOf(w);
            if (top && top->layer) {
                origin.x -= top->rect.left;
                origin.y -= top->rect.top;
                desktop.AttachChild(top->layer, w->layer);
                RECT clip;
                POINT unused;
                // The parent chain's visible part, in the top-level's surface.
                DrawLayer(w->parent, &unused, &clip);
                desktop.SetChildClip(*w->layer, clip);
            }
        }
        desktop.PlaceLayer(*w->layer, origin, screen.right - screen.left, screen.bottom - screen.top);
        desktop.ShowLayer(*w->layer, IsVisible(w) && !w->minimized);
        bool keyed = (w->layeredFlags & LWA_COLORKEY) != 0;
        BYTE alpha = (w->layeredFlags & LWA_ALPHA) ? w->layeredAlpha : 255;
        desktop.SetLayerKey(*w->layer, keyed, w->layeredKey, alpha);
    }
    for (WindowRecord* child : w->children)
        SyncLayer(child);
}

void WindowManager::Restack()
{
    std::vector<std::shared_ptr<DisplayLayer>> stack;
    for (WindowRecord* w : m_topLevels) {
        if (w->layer)
            stack.push_back(w->layer);
    }
    vinq::display::Desktop::Get().Restack(stack);
}

std::shared_ptr<MessageQueue> WindowManager::CurrentQueue()
{
    thread_local std::shared_ptr<MessageQueue> t_queue;
    if (t_queue)
        return t_queue;
    ThreadRecord& record = CurrentThreadRecord();
    std::lock_guard<std::mutex> guard(UserLock());
    auto& slot = record.slots[kThreadSlotMessageQueue];
    if (!slot)
        slot = std::make_shared<MessageQueue>(record.id);
    t_queue = std::static_pointer_cast<MessageQueue>(slot);
    return t_queue;
}

std::shared_ptr<MessageQueue> WindowManager::QueueOf(DWORD threadId)
{
    auto record = FindThreadRecord(threadId);
    if (!record)
        return nullptr;
    auto& slot = record->slots[kThreadSlotMessageQueue];
    if (!slot)
        slot = std::make_shared<MessageQueue>(record->id);
    return std::static_pointer_cast<MessageQueue>(slot);
}

void WindowManager::AttachQueue(ThreadRecord& record)
{
    std::lock_guard<std::mutex> guard(UserLock());
    auto& slot = record.slots[kThreadSlotMessageQueue];
    if (!slot)
        slot = std::make_shared<MessageQueue>(record.id);
}
