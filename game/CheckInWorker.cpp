/*
 * Runs the sign-in requests away from the UI thread. CreateSoapThread has to succeed before Queue
 * accepts a request; the thread takes requests in order, RunRequest turns each into a record, and
 * the record's pointer is posted to the hidden window, whose procedure hands it to the sink. The
 * queue, its lock and the stop event sit in a Shared block that the worker and the thread each
 * hold through a shared_ptr, so a thread that outlasts Stop still finds them. After Stop the
 * worker can be started again.
 */
#include "game/CheckInWorker.h"

#include <deque>
#include <exception>
#include <new>
#include <utility>

#include "net/HttpPost.h"
#include "net/NetLog.h"
#include "platform/base/Sync.h"
#include "platform/base/Thread.h"

namespace {

constexpr char kReplyWindowClass[] = "VinqCheckInReply";
constexpr DWORD kPollMs = 1000;

struct QueuedRequest {
    int code { 0 };
    CString url;
};

bool RegisterReplyClass(WNDPROC procedure)
{
    WNDCLASSA existing {};
    // The class outlives the window, so a worker started again finds it here; registering the same
    // name twice would fail.
    if (GetClassInfo(nullptr, kReplyWindowClass, &existing))
        return true;
    WNDCLASSA wc {};
    wc.lpfnWndProc = procedure;
    wc.lpszClassName = kReplyWindowClass;
    return RegisterClass(&wc) != 0;
}

// The request's reply text, parsed as its code says; an unparsed record when anything fails.
std::unique_ptr<CheckInReply> RunRequest(const QueuedRequest& request)
{
    auto reply = std::make_unique<CheckInReply>();
    reply->code = request.code;
    try {
        CString text;
        // An empty address skips the network and hands the parser an empty text.
        if (!request.url.IsEmpty()) {
            CHttpPost post;
            text = post.Post(request.url);
        }
        if (request.code == CHECKIN_QUERY)
            CheckInState::ParseQueryReply(text, reply.get());
        else
            CheckInState::ParseSignReply(text, reply.get());
    } catch (...) {
        // An exception must not leave the thread function. The record may be half filled by now,
        // so it is replaced whole, and its code is set again to tell the sink which request
        // failed.
        NetLogPrint("SoapThread");
        *reply = CheckInReply();
        reply->code = request.code;
    }
    return reply;
}

} // namespace

struct CheckInWorker::Shared {
    Shared()
    {
        InitializeCriticalSection(&lock);
        // Manual reset, because the thread tests the event in two nested loops: an automatic event
        // would be used up by the inner test, and the outer wait would go on polling.
        stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    }
    ~Shared()
    {
        if (stop)
            CloseHandle(stop);
        DeleteCriticalSection(&lock);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    // Moves the oldest request out under the lock, so that the caller can run it with the lock
    // released.
    bool Take(QueuedRequest* request)
    {
        vinq::base::CriticalSectionLock hold(lock);
        if (queue.empty())
            return false;
        *request = std::move(queue.front());
        queue.pop_front();
        return true;
    }

    CRITICAL_SECTION lock {};
    std::deque<QueuedRequest> queue;
    HANDLE stop { nullptr };
    // Written before the thread starts, read-only afterwards.
    HWND window { nullptr };
};

CheckInWorker::~CheckInWorker() { Stop(); }

int CheckInWorker::CreateSoapThread(ReplySink sink)
{
    // A worker that already runs keeps its first sink; the new one is ignored.
    if (m_thread)
        return 1;
    try {
        auto shared = std::make_shared<Shared>();
        if (!shared->stop)
            return 0;
        if (!RegisterReplyClass(ReplyWindowProc))
            return 0;
        m_window = CreateWindowEx(0, kReplyWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        if (!m_window)
            return 0;
        SetWindowLongPtr(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        shared->window = m_window;
        m_sink = std::move(sink);
        // The thread gets a shared_ptr of its own on the heap, since a plain pointer would dangle
        // once Stop gave up waiting. The thread deletes it, or the branch below when no thread was
        // made.
        auto* parameter = new std::shared_ptr<Shared>(shared);
        m_thread = CreateThread(nullptr, 0, SoapThread, parameter, 0, nullptr);
        if (!m_thread) {
            delete parameter;
            NetLogPrint("Start SoapThread Failed.");
            DestroyWindow(m_window);
            m_window = nullptr;
            return 0;
        }
        // Set last, because Queue takes a filled m_shared as the sign of a running worker.
        m_shared = std::move(shared);
        return 1;
    } catch (const std::exception&) {
        NetLogPrint("CreateSoapThread");
        return 0;
    }
}

bool CheckInWorker::Queue(int code, const CString& url)
{
    // Other codes are refused here because RunRequest would treat them as a sign-in.
    if (!m_shared || (code != CHECKIN_QUERY && code != CHECKIN_SIGN))
        return false;
    vinq::base::CriticalSectionLock hold(m_shared->lock);
    m_shared->queue.push_back(QueuedRequest { code, url });
    return true;
}

int CheckInWorker::QueuedCount() const
{
    if (!m_shared)
        return 0;
    vinq::base::CriticalSectionLock hold(m_shared->lock);
    return static_cast<int>(m_shared->queue.size());
}

void CheckInWorker::Stop(DWORD waitMs)
{
    if (m_thread) {
        // Requests still queued are not run: the thread tests the event before it takes each one.
        SetEvent(m_shared->stop);
        // A thread past the wait is left to end by itself; it keeps its share of the queue.
        WaitForSingleObject(m_thread, waitMs);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    if (m_window) {
        // A posted reply is owned by its message, so the ones not yet dispatched must be freed
        // before the window goes.
        MSG message;
        while (PeekMessage(&message, m_window, WM_CHECKIN_REPLY, WM_CHECKIN_REPLY, PM_REMOVE))
            delete reinterpret_cast<CheckInReply*>(message.lParam);
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    m_shared.reset();
    m_sink = nullptr;
}

DWORD CheckInWorker::SoapThread(LPVOID parameter)
{
    // Deletes the heap copy on every return, the one for WM_QUIT included, and with it the
    // thread's share of the block.
    const std::unique_ptr<std::shared_ptr<Shared>> owner(static_cast<std::shared_ptr<Shared>*>(parameter));
    Shared& shared = **owner;
    NetLogPrint("Start SoapThread Success.");
    // The wait is also the pause between polls, so a request queued while the thread idles may lie
    // for about a second; the stop event ends the wait at once.
    while (WaitForSingleObject(shared.stop, kPollMs) == WAIT_TIMEOUT) {
        MSG message;
        // A message uses up the round: the loop goes back to its wait, and the queue is looked at
        // in a round without one.
        if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return static_cast<DWORD>(message.wParam);
            TranslateMessage(&message);
            DispatchMessage(&message);
            continue;
        }
        QueuedRequest request;
        // Empties the queue without a pause, but looks at the event before each request so that
        // Stop need not sit through the rest.
        while (WaitForSingleObject(shared.stop, 0) == WAIT_TIMEOUT && shared.Take(&request)) {
            std::unique_ptr<CheckInReply> reply = RunRequest(request);
            // The window's once posted; a window gone at shut-down leaves it to be freed here.
            if (PostMessage(shared.window, WM_CHECKIN_REPLY, 0, reinterpret_cast<LPARAM>(reply.get())))
                reply.release();
        }
    }
    NetLogPrint("SoapThread End.");
    return 0;
}

LRESULT CALLBACK CheckInWorker::ReplyWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CHECKIN_REPLY)
        return DefWindowProc(hwnd, message, wParam, lParam);
    // Takes ownership before the checks, so the record is freed even when no sink is set.
    std::unique_ptr<CheckInReply> reply(reinterpret_cast<CheckInReply*>(lParam));
    auto* worker = reinterpret_cast<CheckInWorker*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (worker && worker->m_sink && reply)
        worker->m_sink(*reply);
    return 0;
}
