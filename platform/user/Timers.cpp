// Window and thread timers, on the platform clock.
#include "platform/user/WindowManager.h"

using vinq::user::MessageQueue;
using vinq::user::QueueTimer;
using vinq::user::UserLock;
using vinq::user::WakeQueues;
using vinq::user::WindowManager;
using vinq::user::WindowRecord;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    WindowManager& wm = WindowManager::Get();
    auto queue = wm.CurrentQueue();
    QueueTimer timer;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        if (hwnd) {
            WindowRecord* w = wm.Find(hwnd);
            // A window's timers run on the window's own thread.
            if (!w || w->queue != queue) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return 0;
            }
        } else if (!queue->FindTimer(nullptr, id)) {
            id = queue->NextThreadTimerId();
        }
        timer.hwnd = hwnd;
        timer.id = id;
        // Short periods are kept as asked: the frame loop relies on 1 and 5 ms timers.
        timer.period = elapseMs < 1 ? 1 : (elapseMs > USER_TIMER_MAXIMUM ? USER_TIMER_MAXIMUM : elapseMs);
        timer.proc = proc;
        timer.startMs = PlatformClock::NowMs();
        timer.dueMs = timer.startMs + timer.period;
        queue->SetTimer(timer);
    }
    WakeQueues();
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    WindowManager& wm = WindowManager::Get();
    auto queue = wm.CurrentQueue();
    std::lock_guard<std::mutex> guard(UserLock());
    std::shared_ptr<MessageQueue> owner = queue;
    if (hwnd) {
        WindowRecord* w = wm.Find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        owner = w->queue;
    }
    return owner && owner->KillTimer(hwnd, id);
}
