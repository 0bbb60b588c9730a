#include "platform/user/MessageQueue.h"

#include <algorithm>

namespace vinq::user {

bool MessagePassesRange(UINT message, UINT first, UINT last)
{
    if (first == 0 && last == 0)
        return true;
    return message >= first && message <= last;
}

bool MessageQueue::Post(const MSG& msg)
{
    if (!m_alive)
        return false;
    m_posted.push_back(msg);
    m_arrived |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    ++m_generation;
    return true;
}

void MessageQueue::PostInput(const MSG& msg)
{
    m_input.push_back(msg);
    if (msg.message == WM_MOUSEMOVE)
        m_arrived |= QS_MOUSEMOVE;
    else if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
        m_arrived |= QS_MOUSEBUTTON;
    else
        m_arrived |= QS_KEY;
    ++m_generation;
}

void MessageQueue::PostQuit(int exitCode)
{
    m_quit = true;
    m_quitCode = exitCode;
    m_arrived |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    ++m_generation;
}

std::shared_ptr<SentMessage> MessageQueue::TakeIncoming()
{
    if (m_incoming.empty())
        return nullptr;
    auto message = std::move(m_incoming.front());
    m_incoming.pop_front();
    return message;
}

std::vector<std::shared_ptr<SentMessage>> MessageQueue::DropIncoming()
{
    std::vector<std::shared_ptr<SentMessage>> dropped(m_incoming.begin(), m_incoming.end());
    m_incoming.clear();
    return dropped;
}

namespace {

bool TakeFrom(std::deque<MSG>& queue, MSG* out, HWND filter, UINT first, UINT last, bool remove)
{
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!MessagePassesRange(it->message, first, last) || !WindowPassesFilter(it->hwnd, filter))
            continue;
        *out = *it;
        if (remove)
            queue.erase(it);
        return true;
    }
    return false;
}

} // namespace

bool MessageQueue::TakePosted(MSG* out, HWND filter, UINT first, UINT last, bool remove)
{
    return TakeFrom(m_posted, out, filter, first, last, remove);
}

bool MessageQueue::TakeQuit(MSG* out, UINT first, UINT last, bool remove)
{
    if (!m_quit || !MessagePassesRange(WM_QUIT, first, last))
        return false;
    *out = MSG {};
    out->message = WM_QUIT;
    out->wParam = static_cast<WPARAM>(m_quitCode);
    if (remove)
        m_quit = false;
    return true;
}

bool MessageQueue::TakeInput(MSG* out, HWND filter, UINT first, UINT last, bool remove)
{
    return TakeFrom(m_input, out, filter, first, last, remove);
}

bool MessageQueue::TakeTimer(MSG* out, HWND filter, UINT first, UINT last, bool remove, uint64_t now)
{
    if (!MessagePassesRange(WM_TIMER, first, last))
        return false;
    QueueTimer* best = nullptr;
    for (auto& timer : m_timers) {
        if (timer.dueMs > now || !WindowPassesFilter(timer.hwnd, filter))
            continue;
        if (!best || timer.dueMs < best->dueMs || (timer.dueMs == best->dueMs && timer.id < best->id))
            best = &timer;
    }
    if (!best)
        return false;
    *out = MSG {};
    out->hwnd = best->hwnd;
    out->message = WM_TIMER;
    out->wParam = best->id;
    out->lParam = reinterpret_cast<LPARAM>(best->proc);
    if (remove) {
        // Missed periods fold into this one delivery; the next is due at the next boundary.
        uint64_t periods = (now - best->startMs) / best->period + 1;
        best->dueMs = best->startMs + periods * best->period;
    }
    return true;
}

void MessageQueue::ForgetWindow(HWND hwnd)
{
    auto gone = [hwnd](const MSG& msg) { return msg.hwnd == hwnd; };
    m_posted.erase(std::remove_if(m_posted.begin(), m_posted.end(), gone), m_posted.end());
    m_input.erase(std::remove_if(m_input.begin(), m_input.end(), gone), m_input.end());
    KillWindowTimers(hwnd);
}

QueueTimer* MessageQueue::FindTimer(HWND hwnd, UINT_PTR id)
{
    for (auto& timer : m_timers) {
        if (timer.hwnd == hwnd && timer.id == id)
            return &timer;
    }
    return nullptr;
}

void MessageQueue::SetTimer(const QueueTimer& timer)
{
    if (QueueTimer* existing = FindTimer(timer.hwnd, timer.id))
        *existing = timer;
    else
        m_timers.push_back(timer);
    ++m_generation;
}

bool MessageQueue::KillTimer(HWND hwnd, UINT_PTR id)
{
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
        [&](const QueueTimer& timer) { return timer.hwnd == hwnd && timer.id == id; });
    if (it == m_timers.end())
        return false;
    m_timers.erase(it);
    ++m_generation;
    return true;
}

void MessageQueue::KillWindowTimers(HWND hwnd)
{
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                       [hwnd](const QueueTimer& timer) { return timer.hwnd == hwnd; }),
        m_timers.end());
}

bool MessageQueue::TimerProcValid(HWND hwnd, UINT_PTR id, TIMERPROC proc) const
{
    for (const auto& timer : m_timers) {
        if (timer.hwnd == hwnd && timer.id == id)
            return timer.proc == proc;
    }
    return false;
}

uint64_t MessageQueue::NextTimerDue(HWND filter, UINT first, UINT last) const
{
    uint64_t next = UINT64_MAX;
    if (!MessagePassesRange(WM_TIMER, first, last))
        return next;
    for (const auto& timer : m_timers) {
        if (WindowPassesFilter(timer.hwnd, filter))
            next = std::min(next, timer.dueMs);
    }
    return next;
}

DWORD MessageQueue::Status() const
{
    DWORD status = 0;
    if (!m_incoming.empty())
        status |= QS_SENDMESSAGE;
    if (!m_posted.empty() || m_quit)
        status |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    for (const auto& msg : m_input) {
        if (msg.message == WM_MOUSEMOVE)
            status |= QS_MOUSEMOVE;
        else if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            status |= QS_MOUSEBUTTON;
        else
            status |= QS_KEY;
    }
    return status;
}

} // namespace vinq::user
