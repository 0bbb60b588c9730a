// The windowing layer's state: window classes, the window tree, the thread queues, focus,
// capture and activation. Everything here is guarded by UserLock(); window procedures are
// always called with the lock released.
// Lock order: WaitLock() may be held when UserLock() is taken (queue predicates of waits);
// never wait, set an event or notify waiters while holding UserLock().
#pragma once

#include "platform/base/Base.h"
#include "platform/display/DisplayLayer.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/WinUser.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vinq::user {

std::mutex& UserLock();

struct WindowClass {
    ATOM atom { 0 };
    std::string name;
    UINT style { 0 };
    WNDPROC proc { nullptr };
    int classExtra { 0 };
    int windowExtra { 0 };
    HINSTANCE instance { nullptr };
    HICON icon { nullptr };
    HICON smallIcon { nullptr };
    HCURSOR cursor { nullptr };
    HBRUSH background { nullptr };
    std::string menuName;
    // The class's procedure is built in (desktop, message box); it lives for the whole run.
    bool system { false };
};

// One of a window's own scroll bars (WS_HSCROLL, WS_VSCROLL) and its thumb drag.
struct ScrollState {
    int min { 0 };
    int max { 0 };
    UINT page { 0 };
    int pos { 0 };
    int trackPos { 0 };
    bool tracking { false };
    // Where in the thumb the drag took it, in pixels along the bar.
    int grab { 0 };
};

struct WindowRecord {
    HWND hwnd { nullptr };
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc { nullptr };
    DWORD style { 0 };
    DWORD exStyle { 0 };
    std::shared_ptr<MessageQueue> queue;
    WindowRecord* parent { nullptr };
    WindowRecord* owner { nullptr };
    // Children in z order, topmost first.
    std::vector<WindowRecord*> children;
    // Window rectangle: in the parent's client coordinates for a child, screen for others.
    RECT rect { 0, 0, 0, 0 };
    std::string text;
    HINSTANCE instance { nullptr };
    LONG_PTR userData { 0 };
    LONG_PTR controlId { 0 };
    HMENU menu { nullptr };
    std::vector<uint8_t> extra;

    // Update state, in client coordinates.
    bool hasUpdate { false };
    RECT update { 0, 0, 0, 0 };
    bool erase { false };

    bool created { false };
    bool destroying { false };
    bool minimized { false };
    bool maximized { false };
    RECT normalRect { 0, 0, 0, 0 };
    bool trackLeave { false };

    // By SB_HORZ and SB_VERT.
    ScrollState scroll[2];

    DWORD layeredFlags { 0 };
    COLORREF layeredKey { 0 };
    BYTE layeredAlpha { 255 };
    // Top-levels and layered children own a layer; other children draw into their
    // top-level's.
    std::shared_ptr<vinq::display::DisplayLayer> layer;
};

class WindowManager {
public:
    static WindowManager& Get();

    WindowRecord* Find(HWND hwnd) const;
    WindowRecord* FindClass(const char* name) const;
    std::shared_ptr<WindowClass> LookupClass(const char* name) const;
    std::unordered_map<std::string, std::shared_ptr<WindowClass>>& Classes() { return m_classes; }
    ATOM NextAtom() { return ++m_lastAtom; }

    WindowRecord* Add(std::unique_ptr<WindowRecord> window);
    std::unique_ptr<WindowRecord> Remove(HWND hwnd);
    std::vector<WindowRecord*> WindowsOf(const MessageQueue* queue) const;
    const std::unordered_map<uint32_t, std::unique_ptr<WindowRecord>>& All() const { return m_windows; }

    // Top-levels (and owned popups), topmost first.
    std::vector<WindowRecord*>& TopLevels() { return m_topLevels; }
    WindowRecord* Desktop();

    // Geometry.
    static bool IsTopLevel(const WindowRecord* w) { return !(w->style & WS_CHILD) || !w->parent; }
    WindowRecord* TopLevelOf(WindowRecord* w) const;
    bool IsVisible(const WindowRecord* w) const;
    bool IsEnabled(const WindowRecord* w) const { return !(w->style & WS_DISABLED); }
    // Non-client edges between the window rectangle and the client area.
    static RECT Insets(DWORD style, DWORD exStyle);
    RECT ClientRect(const WindowRecord* w) const;
    // Screen position of a window's rectangle and of its client origin.
    RECT ScreenRect(const WindowRecord* w) const;
    POINT ClientOrigin(const WindowRecord* w) const;
    // Where a window draws: the layer it draws into, the client origin in that layer's
    // surface, and the part of the surface its ancestors leave visible.
    std::shared_ptr<vinq::display::DisplayLayer> DrawLayer(const WindowRecord* w, POINT* clientOrigin, RECT* clip, bool wholeWindow = false) const;
    // The composed stack of top-level layers, topmost first, after any change.
    void Restack();
    void SyncLayer(WindowRecord* w);

    // The thread queues.
    std::shared_ptr<MessageQueue> CurrentQueue();
    std::shared_ptr<MessageQueue> QueueOf(DWORD threadId);
    void AttachQueue(vinq::base::ThreadRecord& record);

    HWND focus { nullptr };
    HWND active { nullptr };
    HWND capture { nullptr };
    HWND hover { nullptr };
    POINT cursor { 0, 0 };
    HCURSOR currentCursor { nullptr };
    BYTE keyState[256] {};

private:
    WindowManager() = default;
    std::unordered_map<uint32_t, std::unique_ptr<WindowRecord>> m_windows;
    std::unordered_map<std::string, std::shared_ptr<WindowClass>> m_classes;
    std::vector<WindowRecord*> m_topLevels;
    ATOM m_lastAtom { 0xC000 };
    HWND m_desktop { nullptr };
};

// Case-insensitive key of a class name (ASCII folding; GBK bytes stay as they are).
std::string ClassKey(const char* name);

// Message delivery to a window (messages.cpp).
// Calls the procedure of a window on the current thread, the lock released.
LRESULT CallProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// SendMessage's core: direct on the owner thread, queued and waited for across threads.
// Returns false on a time-out or when the window or its thread is gone.
bool SendMessageCore(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, LRESULT* result);
// Waits for a sent message's reply, handling meanwhile what other threads send to this one;
// false on the time-out.
bool WaitForSentReply(const std::shared_ptr<MessageQueue>& queue, const std::shared_ptr<SentMessage>& message,
    DWORD timeoutMs, LRESULT* result);
// Handles the messages other threads sent to this thread; true when there were any.
bool ProcessIncomingSends(const std::shared_ptr<MessageQueue>& queue);
bool IsLocalWindow(HWND hwnd);
// Wakes the threads waiting in the windowing layer (after a change, lock released).
void WakeQueues();

// Painting (paint.cpp), under UserLock.
bool QueueHasPaint(const MessageQueue& queue, HWND filter);
HWND NextPaintWindow(const MessageQueue& queue, HWND filter);
void InvalidateLocked(WindowRecord* w, const RECT* rect, bool erase, bool children);
void ValidateLocked(WindowRecord* w, const RECT* rect);

// Window placement (WindowPos.cpp). Puts a top-level at the top of its band (topmost or
// not), or after a given window; owned popups stay above their owner. Under UserLock.
void PlaceInZOrderLocked(WindowRecord* w, HWND insertAfter);
// Activates the topmost visible enabled top-level after the active one went away.
void ActivateNext();
// Activation by a mouse click (WA_CLICKACTIVE).
void ActivateWindowByClick(HWND hwnd);

// Windows of other processes, reached through the bridge (Bridge.cpp).
BOOL RemoteIsWindow(HWND hwnd);
// The id of the process that published a window while it has it; 0 otherwise.
DWORD RemoteWindowProcessId(HWND hwnd);
HWND RemoteFindWindow(LPCSTR className, LPCSTR windowName);
bool RemotePost(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
bool RemoteSend(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, LRESULT* result);
// Takes a destroyed window's publication back.
void BridgeWindowGone(HWND hwnd);

// The next window id: unique across the processes of a run (WindowIds.cpp).
uint32_t NextWindowId();

} // namespace vinq::user
