/*
 * Creates real windows whose procedure records each message it can match to an owner, for tests to
 * inspect later. The procedure finds the owner through a process-wide map from handle to object,
 * adds the message to that object's list, then offers it to the optional handler and falls back to
 * DefWindowProc. One lock guards the map and another, in each object, guards its messages and
 * handler.
 */
#include "platform/user/testing/RecordingWindow.h"

#include <map>

namespace vinq::user {

namespace {

std::mutex& OwnersLock()
{
    static std::mutex lock;
    return lock;
}

std::map<HWND, RecordingWindow*>& Owners()
{
    static std::map<HWND, RecordingWindow*> owners;
    return owners;
}

// The window being created, until its handle is known (messages arrive during creation).
thread_local RecordingWindow* t_creating = nullptr;

} // namespace

const char* RecordingWindow::ClassName(UINT classStyle)
{
    static std::once_flag plain;
    static std::once_flag dblclks;
    auto reg = [](const char* name, UINT style) {
        WNDCLASS wc {};
        wc.style = style;
        wc.lpfnWndProc = &RecordingWindow::Proc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = name;
        RegisterClass(&wc);
    };
    // Double-click messages depend on the class style, so there are two classes, each registered
    // once on first use.
    if (classStyle & CS_DBLCLKS) {
        std::call_once(dblclks, reg, "VinqRecordingWindowDbl", CS_DBLCLKS);
        return "VinqRecordingWindowDbl";
    }
    std::call_once(plain, reg, "VinqRecordingWindow", 0u);
    return "VinqRecordingWindow";
}

RecordingWindow::RecordingWindow(DWORD style, HWND parent, RECT rect, DWORD exStyle, int id, UINT classStyle)
{
    const char* cls = ClassName(classStyle);
    t_creating = this;
    // The rectangle becomes position and size: left 10 and right 110 give a width of 100. For a
    // child window the menu argument carries the control id.
    m_hwnd = CreateWindowEx(exStyle, cls, "", style, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
        parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    t_creating = nullptr;
}

RecordingWindow::~RecordingWindow()
{
    if (IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
    // Taken only after DestroyWindow, whose messages reach Proc on this thread and need the same
    // non-recursive lock.
    std::lock_guard<std::mutex> guard(OwnersLock());
    Owners().erase(m_hwnd);
}

void RecordingWindow::SetHandler(Handler handler)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_handler = std::move(handler);
}

std::vector<RecordedMessage> RecordingWindow::Messages() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_messages;
}

std::vector<RecordedMessage> RecordingWindow::Messages(std::initializer_list<UINT> only) const
{
    std::vector<RecordedMessage> result;
    for (const auto& m : Messages()) {
        for (UINT wanted : only) {
            if (m.message == wanted) {
                result.push_back(m);
                // Stops a message from being added twice when only repeats a value.
                break;
            }
        }
    }
    return result;
}

int RecordingWindow::Count(UINT message) const
{
    int n = 0;
    for (const auto& m : Messages())
        n += m.message == message ? 1 : 0;
    return n;
}

void RecordingWindow::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_messages.clear();
}

RecordingWindow* RecordingWindow::Owner(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(OwnersLock());
    auto it = Owners().find(hwnd);
    if (it != Owners().end())
        return it->second;
    // The first message for an unknown handle ties it to the object under construction, before
    // CreateWindowEx has returned. Known handles are looked up first, so messages to other
    // recording windows meanwhile keep their own owner.
    if (t_creating) {
        Owners()[hwnd] = t_creating;
        return t_creating;
    }
    return nullptr;
}

LRESULT CALLBACK RecordingWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    RecordingWindow* self = Owner(hwnd);
    if (!self)
        return DefWindowProc(hwnd, message, wParam, lParam);
    Handler handler;
    {
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_messages.push_back(RecordedMessage { hwnd, message, wParam, lParam });
        // The handler is copied so that it runs without m_lock held; it may then call Messages,
        // Clear or SetHandler on this window without deadlock.
        handler = self->m_handler;
    }
    if (handler) {
        bool handled = false;
        LRESULT result = handler(hwnd, message, wParam, lParam, &handled);
        if (handled)
            return result;
    }
    LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
    // The last message a window gets; dropping the entry here keeps a reused handle from finding
    // the old object.
    if (message == WM_NCDESTROY) {
        std::lock_guard<std::mutex> guard(OwnersLock());
        Owners().erase(hwnd);
    }
    return result;
}

} // namespace vinq::user
