// Getting, peeking, posting, sending and dispatching messages.
#include "platform/user/WindowManager.h"

#include <algorithm>
#include <map>

using vinq::base::NotifyWaiters;
using vinq::base::WaitForObjectsOr;
using vinq::user::CallProcedure;
using vinq::user::ClassKey;
using vinq::user::IsLocalWindow;
using vinq::user::MessagePassesRange;
using vinq::user::MessageQueue;
using vinq::user::NextPaintWindow;
using vinq::user::ProcessIncomingSends;
using vinq::user::QueueHasPaint;
using vinq::user::RemotePost;
using vinq::user::RemoteSend;
using vinq::user::SendMessageCore;
using vinq::user::SentMessage;
using vinq::user::UserLock;
using vinq::user::ValidateLocked;
using vinq::user::WaitForSentReply;
using vinq::user::WakeQueues;
using vinq::user::WindowManager;
using vinq::user::WindowRecord;

namespace {

const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

uint64_t NowMs() { return PlatformClock::NowMs(); }

DWORD QueueStatusLocked(const MessageQueue& queue)
{
    DWORD status = queue.Status();
    if (QueueHasPaint(queue, nullptr))
        status |= QS_PAINT;
    if (queue.NextTimerDue(nullptr, 0, 0) <= NowMs())
        status |= QS_TIMER;
    return status;
}

// One retrieval in Windows' order: posted, quit, input, paint, timer. Sent messages were
// handled before this is called.
bool PeekLocked(MessageQueue& queue, MSG* msg, HWND filter, UINT first, UINT last, bool remove)
{
    queue.TakeArrived();
    if (queue.TakePosted(msg, filter, first, last, remove) || queue.TakeQuit(msg, first, last, remove)
        || queue.TakeInput(msg, filter, first, last, remove)) {
        if (remove) {
            queue.lastMessageTime = msg->time;
            queue.lastMessagePos = msg->pt;
        }
        return true;
    }
    WindowManager& wm = WindowManager::Get();
    const uint64_t now = NowMs();
    if (MessagePassesRange(WM_PAINT, first, last)) {
        if (HWND hwnd = NextPaintWindow(queue, filter)) {
            *msg = MSG {};
            msg->hwnd = hwnd;
            msg->message = WM_PAINT;
            msg->time = static_cast<DWORD>(now);
            msg->pt = wm.cursor;
            return true;
        }
    }
    if (queue.TakeTimer(msg, filter, first, last, remove, now)) {
        msg->time = static_cast<DWORD>(now);
        msg->pt = wm.cursor;
        return true;
    }
    return false;
}

// Sleeps until the queue may have something new: a post, a send, a paint, or the next timer.
void WaitForQueue(const std::shared_ptr<MessageQueue>& queue, uint64_t generation, uint64_t timerDue, DWORD timeoutMs)
{
    uint64_t now = NowMs();
    DWORD wait = timeoutMs;
    if (timerDue != UINT64_MAX) {
        uint64_t untilTimer = timerDue > now ? timerDue - now : 0;
        if (wait == INFINITE || untilTimer < wait)
            wait = static_cast<DWORD>(std::min<uint64_t>(untilTimer, INFINITE - 1));
    }
    WaitForObjectsOr(0, nullptr, FALSE, wait, [&] {
        std::lock_guard<std::mutex> guard(UserLock());
        return queue->HasIncoming() || queue->Generation() != generation
            || (timerDue != UINT64_MAX && NowMs() >= timerDue);
    });
}

bool PostToQueue(const std::shared_ptr<MessageQueue>& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg { hwnd, message, wParam, lParam, GetTickCount(), WindowManager::Get().cursor };
    return queue && queue->Post(msg);
}

void FinishSent(const std::shared_ptr<SentMessage>& message, LRESULT result)
{
    {
        std::lock_guard<std::mutex> guard(UserLock());
        if (!message->done) {
            message->result = result;
            message->done = true;
        }
    }
    WakeQueues();
}

} // namespace

// Two threads (or processes) sending to each other do not deadlock: each handles the
// other's send while it waits.
bool vinq::user::WaitForSentReply(const std::shared_ptr<MessageQueue>& queue, const std::shared_ptr<SentMessage>& message,
    DWORD timeoutMs, LRESULT* result)
{
    const bool infinite = timeoutMs == INFINITE;
    const uint64_t deadline = infinite ? 0 : NowMs() + timeoutMs;
    for (;;) {
        ProcessIncomingSends(queue);
        {
            std::lock_guard<std::mutex> guard(UserLock());
            if (message->done) {
                if (result)
                    *result = message->result;
                return true;
            }
        }
        DWORD wait = INFINITE;
        if (!infinite) {
            uint64_t now = NowMs();
            if (now >= deadline) {
                SetLastError(ERROR_TIMEOUT);
                return false;
            }
            wait = static_cast<DWORD>(std::min<uint64_t>(deadline - now, INFINITE - 1));
        }
        WaitForObjectsOr(0, nullptr, FALSE, wait, [&] {
            std::lock_guard<std::mutex> guard(UserLock());
            return message->done || queue->HasIncoming();
        });
    }
}

bool vinq::user::WindowPassesFilter(HWND target, HWND filter)
{
    if (!filter)
        return true;
    if (filter == kThreadMessagesOnly)
        return target == nullptr;
    if (target == filter)
        return true;
    WindowManager& wm = WindowManager::Get();
    for (WindowRecord* w = wm.Find(target); w && !WindowManager::IsTopLevel(w);) {
        w = w->parent;
        if (w && w->hwnd == filter)
            return true;
    }
    return false;
}

void vinq::user::WakeQueues() { NotifyWaiters(); }

bool vinq::user::IsLocalWindow(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(UserLock());
    return WindowManager::Get().Find(hwnd) != nullptr;
}

LRESULT vinq::user::CallProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = nullptr;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = WindowManager::Get().Find(hwnd);
        if (!w)
            return 0;
        proc = w->proc;
    }
    return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProc(hwnd, message, wParam, lParam);
}

bool vinq::user::ProcessIncomingSends(const std::shared_ptr<MessageQueue>& queue)
{
    bool any = false;
    for (;;) {
        std::shared_ptr<SentMessage> message;
        {
            std::lock_guard<std::mutex> guard(UserLock());
            message = queue->TakeIncoming();
            if (!message)
                break;
            queue->Handling().push_back(message);
        }
        LPARAM lParam = message->message == WM_COPYDATA ? reinterpret_cast<LPARAM>(&message->copyData) : message->lParam;
        LRESULT result = CallProcedure(message->hwnd, message->message, message->wParam, lParam);
        {
            std::lock_guard<std::mutex> guard(UserLock());
            queue->Handling().pop_back();
        }
        FinishSent(message, result);
        any = true;
    }
    return any;
}

bool vinq::user::SendMessageCore(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, LRESULT* result)
{
    auto queue = WindowManager::Get().CurrentQueue();
    auto sent = std::make_shared<SentMessage>();
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = WindowManager::Get().Find(hwnd);
        if (!w) {
            sent.reset();
        } else if (w->queue && w->queue != queue) {
            if (!w->queue->Alive()) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return false;
            }
            sent->hwnd = hwnd;
            sent->message = message;
            sent->wParam = wParam;
            sent->lParam = lParam;
            sent->sender = queue;
            if (message == WM_COPYDATA && lParam) {
                const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
                const auto* bytes = static_cast<const uint8_t*>(data->lpData);
                sent->copyBytes.assign(bytes, bytes + (bytes ? data->cbData : 0));
                sent->copyData.dwData = data->dwData;
                sent->copyData.cbData = static_cast<DWORD>(sent->copyBytes.size());
                sent->copyData.lpData = sent->copyBytes.empty() ? nullptr : sent->copyBytes.data();
            }
            w->queue->Send(sent);
            w->queue->Touch();
        } else {
            sent.reset();
        }
    }
    if (!sent && !IsLocalWindow(hwnd)) {
        if (RemoteSend(hwnd, message, wParam, lParam, timeoutMs, result))
            return true;
        SetLastError(GetLastError() == ERROR_TIMEOUT ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (!sent) {
        LRESULT r = CallProcedure(hwnd, message, wParam, lParam);
        if (result)
            *result = r;
        return true;
    }
    WakeQueues();
    return WaitForSentReply(queue, sent, timeoutMs, result);
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (!msg)
        return -1;
    auto queue = WindowManager::Get().CurrentQueue();
    for (;;) {
        ProcessIncomingSends(queue);
        uint64_t generation;
        uint64_t timerDue;
        {
            std::lock_guard<std::mutex> guard(UserLock());
            if (PeekLocked(*queue, msg, hwnd, filterMin, filterMax, true))
                return msg->message != WM_QUIT;
            generation = queue->Generation();
            timerDue = queue->NextTimerDue(hwnd, filterMin, filterMax);
        }
        WaitForQueue(queue, generation, timerDue, INFINITE);
    }
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) { return GetMessage(msg, hwnd, filterMin, filterMax); }

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg)
        return FALSE;
    auto queue = WindowManager::Get().CurrentQueue();
    ProcessIncomingSends(queue);
    std::lock_guard<std::mutex> guard(UserLock());
    return PeekLocked(*queue, msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0);
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    return PeekMessage(msg, hwnd, filterMin, filterMax, removeFlags);
}

BOOL WaitMessage()
{
    auto queue = WindowManager::Get().CurrentQueue();
    for (;;) {
        if (ProcessIncomingSends(queue))
            return TRUE;
        uint64_t generation;
        uint64_t timerDue;
        {
            std::lock_guard<std::mutex> guard(UserLock());
            if (QueueStatusLocked(*queue))
                return TRUE;
            generation = queue->Generation();
            timerDue = queue->NextTimerDue(nullptr, 0, 0);
        }
        WaitForQueue(queue, generation, timerDue, INFINITE);
    }
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    WindowManager& wm = WindowManager::Get();
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        bool valid;
        {
            auto queue = wm.CurrentQueue();
            std::lock_guard<std::mutex> guard(UserLock());
            // Only a proc the timer was set with is called, never one a post made up.
            valid = queue->TimerProcValid(msg->hwnd, msg->wParam, proc);
        }
        if (valid)
            proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    {
        auto queue = wm.CurrentQueue();
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = wm.Find(msg->hwnd);
        if (!w || w->queue != queue) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
    }
    LRESULT result = CallProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_PAINT) {
        // A procedure that did not paint would get WM_PAINT for ever.
        std::lock_guard<std::mutex> guard(UserLock());
        if (WindowRecord* w = wm.Find(msg->hwnd))
            ValidateLocked(w, nullptr);
    }
    return result;
}

LRESULT DispatchMessageA(const MSG* msg) { return DispatchMessage(msg); }

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!hwnd)
        return PostThreadMessage(GetCurrentThreadId(), message, wParam, lParam);
    WindowManager& wm = WindowManager::Get();
    bool posted = false;
    bool remote = false;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        if (hwnd == HWND_BROADCAST) {
            for (WindowRecord* w : wm.TopLevels())
                posted = PostToQueue(w->queue, w->hwnd, message, wParam, lParam) || posted;
        } else if (WindowRecord* w = wm.Find(hwnd)) {
            posted = PostToQueue(w->queue, hwnd, message, wParam, lParam);
        } else {
            remote = true;
        }
    }
    if (remote)
        posted = RemotePost(hwnd, message, wParam, lParam);
    if (!posted) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    WakeQueues();
    return TRUE;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) { return PostMessage(hwnd, message, wParam, lParam); }

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool posted;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        posted = PostToQueue(WindowManager::Get().QueueOf(threadId), nullptr, message, wParam, lParam);
    }
    if (!posted) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    WakeQueues();
    return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostThreadMessage(threadId, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    auto queue = WindowManager::Get().CurrentQueue();
    {
        std::lock_guard<std::mutex> guard(UserLock());
        queue->PostQuit(exitCode);
    }
    WakeQueues();
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    SendMessageCore(hwnd, message, wParam, lParam, INFINITE, &result);
    return result;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) { return SendMessage(hwnd, message, wParam, lParam); }

LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs, DWORD_PTR* result)
{
    LRESULT r = 0;
    if (!SendMessageCore(hwnd, message, wParam, lParam, timeoutMs, &r))
        return 0;
    if (result)
        *result = static_cast<DWORD_PTR>(r);
    return 1;
}

LRESULT SendMessageTimeoutA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
    DWORD_PTR* result)
{
    return SendMessageTimeout(hwnd, message, wParam, lParam, flags, timeoutMs, result);
}

BOOL SendNotifyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Returns at once: the message is handled on the window's thread whenever it checks.
    LRESULT ignored = 0;
    auto queue = WindowManager::Get().CurrentQueue();
    {
        std::lock_guard<std::mutex> guard(UserLock());
        WindowRecord* w = WindowManager::Get().Find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->queue && w->queue != queue) {
            if (!w->queue->Alive())
                return FALSE;
            auto sent = std::make_shared<SentMessage>();
            sent->hwnd = hwnd;
            sent->message = message;
            sent->wParam = wParam;
            sent->lParam = lParam;
            w->queue->Send(sent);
            w->queue->Touch();
            ignored = 1;
        }
    }
    if (ignored) {
        WakeQueues();
        return TRUE;
    }
    CallProcedure(hwnd, message, wParam, lParam);
    return TRUE;
}

BOOL InSendMessage()
{
    auto queue = WindowManager::Get().CurrentQueue();
    std::lock_guard<std::mutex> guard(UserLock());
    return !queue->Handling().empty();
}

DWORD InSendMessageEx(LPVOID) { return InSendMessage() ? ISMEX_SEND : ISMEX_NOSEND; }

BOOL ReplyMessage(LRESULT result)
{
    auto queue = WindowManager::Get().CurrentQueue();
    std::shared_ptr<SentMessage> message;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        if (queue->Handling().empty())
            return FALSE;
        message = queue->Handling().back();
        if (message->done)
            return FALSE;
    }
    FinishSent(message, result);
    return TRUE;
}

DWORD GetQueueStatus(UINT flags)
{
    auto queue = WindowManager::Get().CurrentQueue();
    std::lock_guard<std::mutex> guard(UserLock());
    DWORD status = QueueStatusLocked(*queue) & flags;
    // Timers and paints count as arrived while they are pending.
    DWORD arrived = (queue->TakeArrived() | (status & (QS_TIMER | QS_PAINT))) & status;
    return MAKELONG(arrived, status);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs, DWORD wakeMask)
{
    auto queue = WindowManager::Get().CurrentQueue();
    const bool infinite = timeoutMs == INFINITE;
    const uint64_t deadline = infinite ? 0 : NowMs() + timeoutMs;
    for (;;) {
        uint64_t timerDue;
        {
            std::lock_guard<std::mutex> guard(UserLock());
            timerDue = (wakeMask & QS_TIMER) ? queue->NextTimerDue(nullptr, 0, 0) : UINT64_MAX;
        }
        // The wait is cut at the next timer, whose coming due is no event of its own.
        uint64_t now = NowMs();
        uint64_t until = infinite ? UINT64_MAX : (deadline > now ? deadline - now : 0);
        if (timerDue != UINT64_MAX)
            until = std::min(until, timerDue > now ? timerDue - now : 0);
        DWORD wait = until == UINT64_MAX ? INFINITE : static_cast<DWORD>(std::min<uint64_t>(until, INFINITE - 1));
        DWORD result = WaitForObjectsOr(count, handles, waitAll, wait, [&] {
            std::lock_guard<std::mutex> guard(UserLock());
            return (QueueStatusLocked(*queue) & wakeMask) != 0;
        });
        if (result != WAIT_TIMEOUT)
            return result;
        if (!infinite && NowMs() >= deadline)
            return WAIT_TIMEOUT;
    }
}

LONG GetMessageTime()
{
    auto queue = WindowManager::Get().CurrentQueue();
    std::lock_guard<std::mutex> guard(UserLock());
    return static_cast<LONG>(queue->lastMessageTime);
}

DWORD GetMessagePos()
{
    auto queue = WindowManager::Get().CurrentQueue();
    std::lock_guard<std::mutex> guard(UserLock());
    return static_cast<DWORD>(MAKELONG(queue->lastMessagePos.x, queue->lastMessagePos.y));
}

UINT RegisterWindowMessage(LPCSTR name)
{
    if (!name || !*name)
        return 0;
    static std::map<std::string, UINT>* names = new std::map<std::string, UINT>;
    std::lock_guard<std::mutex> guard(UserLock());
    auto [it, added] = names->emplace(ClassKey(name), 0);
    if (added)
        it->second = 0xC000 + static_cast<UINT>(names->size()) - 1;
    return it->second;
}

UINT RegisterWindowMessageA(LPCSTR name) { return RegisterWindowMessage(name); }
