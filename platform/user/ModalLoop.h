// Modal loops: a nested message loop that dispatches every message of its thread (posted
// socket events, timers and their procs, paints, sends from other threads, thread messages)
// until it is ended, with its owner disabled meanwhile. Loops nest; a WM_QUIT seen inside
// ends the loop and is posted again for the loop outside. One thread runs its own loops.
#pragma once

#include "platform/user/WinUser.h"

#include <functional>

namespace vinq::user {

class ModalLoop {
public:
    // owner (its top-level) is disabled while the loop runs and enabled again after; modal,
    // when given, ends the loop if it is destroyed.
    ModalLoop(HWND owner, HWND modal);
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;

    // Runs until End; returns End's result, or -1 when a WM_QUIT or the modal window's end
    // stopped it.
    int Run();
    void End(int result);
    bool Running() const { return m_running && !m_ended; }

    // The innermost loop of this thread whose modal window is modal, or null.
    static ModalLoop* ForWindow(HWND modal);

    // Called once each time the queue runs dry (a dialog's WM_ENTERIDLE).
    void SetIdleHandler(std::function<void()> idle) { m_idle = std::move(idle); }
    // Sees every message after the thread's filter, before it is dispatched (a dialog's
    // IsDialogMessage); true consumes it.
    void SetDialogFilter(std::function<bool(MSG&)> filter) { m_dialogFilter = std::move(filter); }

private:
    HWND m_owner { nullptr };
    HWND m_modal { nullptr };
    bool m_ownerWasEnabled { false };
    bool m_running { false };
    bool m_ended { false };
    int m_result { -1 };
    ModalLoop* m_outer { nullptr };
    std::function<void()> m_idle;
    std::function<bool(MSG&)> m_dialogFilter;
};

// Every queued message a loop of ours retrieves passes this thread's filter first (the
// framework's pre-translation chain and its thread-message handlers); true consumes it.
void SetThreadMessageFilter(std::function<bool(MSG&)> filter);
// One step of a loop of ours: the filter, then dialogFilter when given, then TranslateMessage
// and DispatchMessage.
void PumpMessage(MSG& msg, const std::function<bool(MSG&)>* dialogFilter = nullptr);

} // namespace vinq::user
