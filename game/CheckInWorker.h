// The sign-in worker: the thread that takes the queued requests ({code, address}) one at a
// time, posts each address with an empty body, parses the reply into a CheckInReply and hands
// the record to the UI thread through a hidden window that the UI thread made. It polls every
// 1000 ms on its stop event. A request that fails in any way is dropped with a log line and
// reaches the UI thread as an unparsed reply.
//
// Threads: every operation here on the UI thread that started the worker. The thread shares
// only the queue, under its critical section, held for list operations alone (a request never
// runs under it), and the stop event; both live as long as either side holds them.
#pragma once

#include <functional>
#include <memory>

#include "game/CheckInState.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/user/WinUser.h"

// The worker's private message to its reply window: lParam a new'd CheckInReply, the
// receiver's once the post went through.
#define WM_CHECKIN_REPLY (WM_APP + 929)

class CheckInWorker {
public:
    using ReplySink = std::function<void(const CheckInReply& reply)>;

    // How long Stop waits for a thread that is still in its request.
    static constexpr DWORD kStopWaitMs = 3000;

    CheckInWorker() = default;
    ~CheckInWorker();
    CheckInWorker(const CheckInWorker&) = delete;
    CheckInWorker& operator=(const CheckInWorker&) = delete;

    // The reply window, the stop event (manual reset) and the thread; 1 when the worker runs.
    // Each applied reply reaches sink on this thread.
    int CreateSoapThread(ReplySink sink);
    // Appends the request under the lock and returns at once; false when no worker runs to
    // take it. An empty address fails as a request the service never answers.
    bool Queue(int code, const CString& url);
    // Sets the stop event and waits up to waitMs for the thread; a thread still in its request
    // then is left to end by its time-out. Replies not yet applied are dropped. Then idle.
    void Stop(DWORD waitMs = kStopWaitMs);
    int IsRunning() const { return m_thread != nullptr; }
    // The requests still waiting in the queue.
    int QueuedCount() const;

private:
    struct Shared;

    static DWORD SoapThread(LPVOID parameter);
    static LRESULT CALLBACK ReplyWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::shared_ptr<Shared> m_shared;
    HANDLE m_thread { nullptr };
    HWND m_window { nullptr };
    ReplySink m_sink;
};
