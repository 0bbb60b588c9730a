// The message queue of one thread: messages sent to its windows by other threads, posted
// messages, input, and the timers whose WM_TIMER it synthesises. WM_PAINT is synthesised from
// the update state of the thread's windows (kept in WindowManager).
// Every member is guarded by UserLock(); the owner thread and any poster touch it.
#pragma once

#include "platform/user/WinUser.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace vinq::user {

class MessageQueue;

// A message sent from another thread (or process) and waiting to be handled by the owner.
struct SentMessage {
    HWND hwnd { nullptr };
    UINT message { 0 };
    WPARAM wParam { 0 };
    LPARAM lParam { 0 };
    LRESULT result { 0 };
    bool done { false };
    // The queue of the sending thread, so that its own incoming sends wake its wait.
    std::shared_ptr<MessageQueue> sender;
    // A WM_COPYDATA payload belongs to the message: the sender may give up waiting before
    // the receiver reads it.
    COPYDATASTRUCT copyData {};
    std::vector<uint8_t> copyBytes;
    // A message for another process that could not be delivered.
    bool failed { false };
};

struct QueueTimer {
    HWND hwnd { nullptr };
    UINT_PTR id { 0 };
    UINT period { 0 };
    TIMERPROC proc { nullptr };
    uint64_t startMs { 0 };
    uint64_t dueMs { 0 };
};

class MessageQueue {
public:
    explicit MessageQueue(DWORD threadId) : m_threadId(threadId) { }

    DWORD ThreadId() const { return m_threadId; }
    bool Alive() const { return m_alive; }
    void MarkDead() { m_alive = false; }

    // Posting and sending (callers hold UserLock and call NotifyWaiters after releasing it).
    bool Post(const MSG& msg);
    void PostInput(const MSG& msg);
    void PostQuit(int exitCode);
    void Send(std::shared_ptr<SentMessage> message)
    {
        m_incoming.push_back(std::move(message));
        m_arrived |= QS_SENDMESSAGE;
    }
    std::shared_ptr<SentMessage> TakeIncoming();
    bool HasIncoming() const { return !m_incoming.empty(); }
    // Messages still waiting for this thread when it ends are answered with 0.
    std::vector<std::shared_ptr<SentMessage>> DropIncoming();

    // Posted, quit and input retrieval in Windows' order; paint and timers are the caller's.
    bool TakePosted(MSG* out, HWND filter, UINT first, UINT last, bool remove);
    bool TakeQuit(MSG* out, UINT first, UINT last, bool remove);
    bool TakeInput(MSG* out, HWND filter, UINT first, UINT last, bool remove);
    bool TakeTimer(MSG* out, HWND filter, UINT first, UINT last, bool remove, uint64_t now);
    // Removes the posted messages of a destroyed window.
    void ForgetWindow(HWND hwnd);

    // Timers of this thread's windows (or thread timers, hwnd null).
    QueueTimer* FindTimer(HWND hwnd, UINT_PTR id);
    void SetTimer(const QueueTimer& timer);
    bool KillTimer(HWND hwnd, UINT_PTR id);
    void KillWindowTimers(HWND hwnd);
    bool TimerProcValid(HWND hwnd, UINT_PTR id, TIMERPROC proc) const;
    // The earliest due time of a timer that passes the filter, or UINT64_MAX.
    uint64_t NextTimerDue(HWND filter, UINT first, UINT last) const;
    UINT_PTR NextThreadTimerId() { return ++m_lastThreadTimerId; }

    DWORD Status() const;
    // The kinds of messages that arrived since the last look (GetQueueStatus's low word);
    // taking them starts a new count.
    DWORD TakeArrived()
    {
        DWORD arrived = m_arrived;
        m_arrived = 0;
        return arrived;
    }
    uint64_t Generation() const { return m_generation; }
    void Touch() { ++m_generation; }

    // Sent messages this thread is handling now, innermost last (InSendMessage, ReplyMessage).
    std::vector<std::shared_ptr<SentMessage>>& Handling() { return m_handling; }

    // The last retrieved message's time and position.
    DWORD lastMessageTime { 0 };
    POINT lastMessagePos { 0, 0 };

private:
    DWORD m_threadId { 0 };
    bool m_alive { true };
    std::deque<std::shared_ptr<SentMessage>> m_incoming;
    std::deque<MSG> m_posted;
    std::deque<MSG> m_input;
    bool m_quit { false };
    int m_quitCode { 0 };
    std::vector<QueueTimer> m_timers;
    UINT_PTR m_lastThreadTimerId { 0x7FFF0000 };
    uint64_t m_generation { 0 };
    DWORD m_arrived { 0 };
    std::vector<std::shared_ptr<SentMessage>> m_handling;
};

// GetMessage/PeekMessage filters. A window filter also takes the window's descendants;
// (HWND)-1 takes thread messages only. Defined with the window tree, under UserLock().
bool MessagePassesRange(UINT message, UINT first, UINT last);
bool WindowPassesFilter(HWND target, HWND filter);

} // namespace vinq::user
