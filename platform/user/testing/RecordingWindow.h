// A window that records every message it receives, for tests of this layer and of the
// modules above it. Handlers can answer chosen messages. Made and destroyed on one thread;
// the record may be read from any thread.
#pragma once

#include "platform/user/User.h"

#include <functional>
#include <mutex>
#include <vector>

namespace vinq::user {

struct RecordedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingWindow {
public:
    using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool* handled)>;

    // A top-level popup (or a child of parent) of the recording class.
    explicit RecordingWindow(DWORD style = WS_POPUP, HWND parent = nullptr, RECT rect = RECT { 0, 0, 100, 100 },
        DWORD exStyle = 0, int id = 0, UINT classStyle = 0);
    ~RecordingWindow();
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    HWND Hwnd() const { return m_hwnd; }
    // Answers messages before the default procedure; set *handled to keep it from running.
    void SetHandler(Handler handler);

    std::vector<RecordedMessage> Messages() const;
    // Only the messages whose number is one of those given, in order.
    std::vector<RecordedMessage> Messages(std::initializer_list<UINT> only) const;
    int Count(UINT message) const;
    void Clear();

    // The class name: windows of it can be found with FindWindow.
    static const char* ClassName(UINT classStyle = 0);

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static RecordingWindow* Owner(HWND hwnd);

    HWND m_hwnd { nullptr };
    mutable std::mutex m_lock;
    std::vector<RecordedMessage> m_messages;
    Handler m_handler;
};

} // namespace vinq::user
