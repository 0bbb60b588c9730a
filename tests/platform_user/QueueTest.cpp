/*
 * Tests a thread's message queue: the order in which messages are retrieved, posting, sending
 * between threads, filtered peeks, quitting, waiting and queue status. Single-threaded tests empty
 * the queue, fill it in a known way and look at what comes out. The others start a worker, often a
 * WindowThread that owns a window and pumps, and use events, atomics and joins to fix the order of
 * steps between the threads. Timeouts run on PlatformClock, so a thread blocked in a timed wait
 * needs a ClockDriver to move time on.
 */
#include "UserTestSupport.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using vinq::user::RecordingWindow;

namespace {

enum class Kind { Posted, Paint, Timer };

// queued is the order in which the test creates the work, expected the order in which the window
// must see it.
struct OrderCase {
    std::vector<Kind> queued;
    std::vector<UINT> expected;
};

class RetrievalOrder : public UserTest, public ::testing::WithParamInterface<OrderCase> { };

TEST_P(RetrievalOrder, FollowsWindowsOrderWhateverTheQueuingOrder)
{
    RecordingWindow window(WS_POPUP | WS_VISIBLE);
    // Creating a visible window leaves messages of its own, such as its first WM_PAINT, which
    // would otherwise show up in the result.
    DrainQueue();
    window.Clear();
    for (Kind kind : GetParam().queued) {
        switch (kind) {
        case Kind::Posted:
            ASSERT_TRUE(PostMessage(window.Hwnd(), WM_USER + 1, 0, 0));
            break;
        case Kind::Paint:
            InvalidateRect(window.Hwnd(), nullptr, FALSE);
            break;
        case Kind::Timer:
            // A repeated Timer entry sets the same id again, so it replaces the timer instead of
            // adding a second one.
            SetTimer(window.Hwnd(), 7, 10, nullptr);
            PlatformClock::Advance(10);
            break;
        }
    }
    pump.Pump();
    std::vector<UINT> seen;
    for (const auto& m : window.Messages({ WM_USER + 1, WM_PAINT, WM_TIMER }))
        seen.push_back(m.message);
    EXPECT_EQ(seen, GetParam().expected);
    KillTimer(window.Hwnd(), 7);
}

INSTANTIATE_TEST_SUITE_P(Cases, RetrievalOrder,
    ::testing::Values(OrderCase { { Kind::Timer, Kind::Paint, Kind::Posted }, { WM_USER + 1, WM_PAINT, WM_TIMER } },
        OrderCase { { Kind::Paint, Kind::Timer, Kind::Posted, Kind::Posted }, { WM_USER + 1, WM_USER + 1, WM_PAINT, WM_TIMER } },
        // Paint and timer coalesce: one WM_PAINT per window, one WM_TIMER per timer.
        OrderCase { { Kind::Paint, Kind::Paint, Kind::Timer, Kind::Timer }, { WM_PAINT, WM_TIMER } },
        OrderCase { { Kind::Posted, Kind::Timer }, { WM_USER + 1, WM_TIMER } }));

TEST_F(UserTest, SentMessagesAreHandledBeforePostedOnes)
{
    RecordingWindow window(WS_POPUP);
    DrainQueue();
    window.Clear();
    ASSERT_TRUE(PostMessage(window.Hwnd(), WM_USER + 1, 0, 0));
    HWND hwnd = window.Hwnd();
    TestThread sender([hwnd] { SendMessage(hwnd, WM_USER + 2, 0, 0); });
    // Waits until the other thread's send has arrived but does not handle it, so both a posted and
    // a sent message are pending when PeekMessage is called.
    ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_SENDMESSAGE), WAIT_OBJECT_0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    // PeekMessage ran the window procedure for the sent message while fetching the posted one. The
    // posted message was never dispatched, so the window saw only WM_USER + 2.
    auto seen = window.Messages({ WM_USER + 1, WM_USER + 2 });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_USER + 2));
    sender.Join();
}

TEST_F(UserTest, PostThreadMessageRightAfterCreationIsReceived)
{
    std::atomic<UINT> received { 0 };
    std::atomic<WPARAM> value { 0 };
    TestThread worker([&] {
        MSG msg;
        if (GetMessage(&msg, nullptr, 0, 0)) {
            received = msg.message;
            value = msg.wParam;
        }
    });
    // The worker may not have reached GetMessage yet; the post must be accepted and kept for it
    // all the same.
    EXPECT_TRUE(PostThreadMessage(worker.Id(), WM_USER + 5, 42, 0));
    worker.Join();
    EXPECT_EQ(received.load(), static_cast<UINT>(WM_USER + 5));
    EXPECT_EQ(value.load(), 42u);
    // After Join the thread is gone, so its id no longer names a queue.
    EXPECT_FALSE(PostThreadMessage(worker.Id(), WM_USER + 5, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
}

TEST_F(UserTest, PostToDestroyedWindowOrEndedThreadFails)
{
    HWND gone;
    {
        RecordingWindow window;
        gone = window.Hwnd();
        // This message is still queued when the window is destroyed at the end of the block; the
        // post after that must fail.
        EXPECT_TRUE(PostMessage(gone, WM_USER, 0, 0));
    }
    EXPECT_FALSE(PostMessage(gone, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));

    HWND orphan = nullptr;
    // The worker creates the window and returns without destroying it, leaving the cleanup to the
    // end of the thread.
    TestThread worker([&] { orphan = CreateWindowEx(0, RecordingWindow::ClassName(), "", WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, nullptr, nullptr); });
    worker.Join();
    ASSERT_NE(orphan, nullptr);
    // The thread took its window with it.
    EXPECT_FALSE(IsWindow(orphan));
    EXPECT_FALSE(PostMessage(orphan, WM_USER, 0, 0));
}

TEST_F(UserTest, QuitEndsGetMessageWithItsCode)
{
    RecordingWindow window;
    PostQuitMessage(7);
    MSG msg;
    // GetMessage returns 0 for WM_QUIT, with the exit code in wParam.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 7u);
    // A WM_QUIT posted to a window ends the loop of the window's thread too.
    PostMessage(window.Hwnd(), WM_QUIT, 3, 0);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(UserTest, PeekFiltersByWindowAndRangeAndKeepsWithNoRemove)
{
    RecordingWindow a;
    RecordingWindow b;
    DrainQueue();
    PostMessage(a.Hwnd(), WM_USER + 1, 0, 0);
    PostMessage(b.Hwnd(), WM_USER + 2, 0, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 3, 0, 0);
    MSG msg;
    // PM_NOREMOVE leaves the message queued; the range peek further down finds it again and
    // removes it.
    ASSERT_TRUE(PeekMessage(&msg, b.Hwnd(), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    // A window handle of -1 selects only messages posted to the thread itself, so WM_USER + 3 is
    // returned although two window messages were posted before it.
    ASSERT_TRUE(PeekMessage(&msg, reinterpret_cast<HWND>(static_cast<intptr_t>(-1)), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 3));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER + 10, WM_USER + 20, PM_REMOVE));
    // With equal bounds the range admits a single message. It picks WM_USER + 2 ahead of the older
    // WM_USER + 1, which the unfiltered peek then returns as the last one.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b.Hwnd());
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(UserTest, DispatchCallsOnlyTheProcTheTimerWasSetWith)
{
    // A timer procedure gets no context pointer, so it can report only through statics. These
    // outlive the test, hence the reset of calls below.
    static std::atomic<int> calls { 0 };
    static std::atomic<DWORD> tick { 0 };
    struct Procs {
        static void CALLBACK Real(HWND, UINT, UINT_PTR, DWORD t)
        {
            ++calls;
            tick = t;
        }
        static void CALLBACK Forged(HWND, UINT, UINT_PTR, DWORD) { ADD_FAILURE() << "a forged proc was called"; }
    };
    calls = 0;
    RecordingWindow window;
    // A WM_TIMER with a procedure address in lParam, posted while no such timer exists.
    // Dispatching it must not call that address.
    PostMessage(window.Hwnd(), WM_TIMER, 1, reinterpret_cast<LPARAM>(&Procs::Forged));
    pump.Pump();
    SetTimer(window.Hwnd(), 1, 50, &Procs::Real);
    pump.Advance(50);
    EXPECT_EQ(calls.load(), 1);
    // The clock stands still once Advance returns, so the time given to the procedure can be
    // compared exactly.
    EXPECT_EQ(tick.load(), GetTickCount());
    KillTimer(window.Hwnd(), 1);
}

// A body run on a worker thread that owns a window and pumps until told to quit.
class WindowThread {
public:
    // Waits until the worker has stored its window handle, so Hwnd() is valid as soon as
    // construction ends. The handler runs on the worker, and whatever it captures by reference
    // must outlive this object.
    explicit WindowThread(RecordingWindow::Handler handler = nullptr)
        : m_ready(CreateEvent(nullptr, TRUE, FALSE, nullptr))
        , m_thread([this, handler] {
            RecordingWindow window;
            if (handler)
                window.SetHandler(handler);
            m_hwnd = window.Hwnd();
            SetEvent(m_ready);
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0) > 0)
                DispatchMessage(&msg);
        })
    {
        WaitForSingleObject(m_ready, INFINITE);
    }
    // Ends the worker's loop and joins it before closing the event and letting the members go,
    // since the worker uses them through this.
    ~WindowThread()
    {
        PostThreadMessage(m_thread.Id(), WM_QUIT, 0, 0);
        m_thread.Join();
        CloseHandle(m_ready);
    }
    HWND Hwnd() const { return m_hwnd; }
    DWORD ThreadId() const { return m_thread.Id(); }

private:
    HANDLE m_ready;
    HWND m_hwnd { nullptr };
    // Declared last because members are initialised in declaration order: the thread starts at
    // once and uses m_ready and m_hwnd. If it came before m_hwnd, the nullptr initialiser could
    // overwrite the handle the worker had stored.
    TestThread m_thread;
};

TEST_F(UserTest, CrossThreadSendRunsOnTheOwnerAndReturnsItsResult)
{
    std::atomic<DWORD> handledOn { 0 };
    WindowThread owner([&](HWND, UINT msg, WPARAM wp, LPARAM, bool* handled) -> LRESULT {
        if (msg != WM_USER + 1)
            return 0;
        handledOn = GetCurrentThreadId();
        *handled = true;
        return static_cast<LRESULT>(wp * 2);
    });
    // The handler doubles wParam, so 21 comes back as 42.
    EXPECT_EQ(SendMessage(owner.Hwnd(), WM_USER + 1, 21, 0), 42);
    EXPECT_EQ(handledOn.load(), owner.ThreadId());
}

TEST_F(UserTest, ThreadBlockedInSendHandlesMessagesSentBack)
{
    RecordingWindow mine;
    mine.SetHandler([](HWND, UINT msg, WPARAM, LPARAM, bool* handled) -> LRESULT {
        *handled = msg == WM_USER + 2;
        return msg == WM_USER + 2 ? 5 : 0;
    });
    HWND back = mine.Hwnd();
    WindowThread other([back](HWND, UINT msg, WPARAM, LPARAM, bool* handled) -> LRESULT {
        if (msg != WM_USER + 1)
            return 0;
        *handled = true;
        // Sends back to the thread that is itself blocked in SendMessage. That thread must serve
        // this call while it waits, or both would wait for each other forever. The inner send
        // gives 5, so the outer one returns 5 + 1 = 6.
        return SendMessage(back, WM_USER + 2, 0, 0) + 1;
    });
    EXPECT_EQ(SendMessage(other.Hwnd(), WM_USER + 1, 0, 0), 6);
}

TEST_F(UserTest, SendMessageTimeoutGivesUpOnAStuckReceiver)
{
    HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE entered = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> stuckHandled { false };
    WindowThread stuck([&](HWND, UINT msg, WPARAM, LPARAM, bool* handled) -> LRESULT {
        if (msg != WM_USER + 1)
            return 0;
        SetEvent(entered);
        WaitForSingleObject(release, INFINITE);
        stuckHandled = true;
        *handled = true;
        return 1;
    });
    PostMessage(stuck.Hwnd(), WM_USER + 1, 0, 0);
    // Makes sure the receiver is already stuck inside its handler before the timed send starts.
    WaitForSingleObject(entered, INFINITE);
    uint64_t start = PlatformClock::NowMs();
    // A marker value: a send that times out must leave it untouched.
    DWORD_PTR result = 99;
    LRESULT ok;
    DWORD error;
    {
        // The test thread is blocked in the send and cannot advance the clock itself, so the
        // driver does it for the length of this block.
        ClockDriver clock(50, std::chrono::microseconds(200));
        ok = SendMessageTimeout(stuck.Hwnd(), WM_USER + 3, 0, 0, SMTO_NORMAL, 5000, &result);
        // Read right after the send, before the driver's destructor can run and disturb the error
        // code.
        error = GetLastError();
    }
    uint64_t waited = PlatformClock::NowMs() - start;
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(result, 99u);
    EXPECT_GE(waited, 5000u);
    SetEvent(release);
    // Once free, the receiver handles what was queued; a later send succeeds.
    EXPECT_EQ(SendMessageTimeout(stuck.Hwnd(), WM_USER + 4, 0, 0, SMTO_NORMAL, 5000, &result), 1);
    // The last send could be answered only after the stuck handler had returned, so the flag must
    // be set by now.
    EXPECT_TRUE(stuckHandled.load());
    CloseHandle(release);
    CloseHandle(entered);
}

TEST_F(UserTest, SendToAWindowWhoseThreadEndsReturns)
{
    HANDLE started = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HWND hwnd = nullptr;
    TestThread worker([&] {
        hwnd = CreateWindowEx(0, RecordingWindow::ClassName(), "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        SetEvent(started);
        // Ends without ever looking at its queue.
        while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE))
            MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_SENDMESSAGE);
    });
    WaitForSingleObject(started, INFINITE);
    // The worker waits until this send shows in its queue status and then ends without handling
    // it. The sender must be released with 0 rather than wait forever.
    EXPECT_EQ(SendMessage(hwnd, WM_USER + 1, 0, 0), 0);
    worker.Join();
    CloseHandle(started);
}

TEST_F(UserTest, AThreadThatEndsTakesItsWindowsParentsAndChildren)
{
    // Enough of them that the thread's list names children after their parents whatever
    // order the handles hash into.
    std::vector<HWND> windows;
    TestThread worker([&] {
        for (int i = 0; i < 4; ++i) {
            HWND parent = CreateWindowEx(0, RecordingWindow::ClassName(), "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
            windows.push_back(parent);
            for (int j = 0; j < 4; ++j)
                windows.push_back(CreateWindowEx(0, RecordingWindow::ClassName(), "", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr));
        }
    });
    worker.Join();
    // The worker filled the list with 4 parents of 4 children each, 20 windows. Reading it here
    // needs no lock because Join has already ended the worker.
    for (HWND hwnd : windows)
        EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(UserTest, CopyDataAcrossThreadsIsACopyValidDuringTheCall)
{
    std::string got;
    std::atomic<ULONG_PTR> code { 0 };
    WindowThread owner([&](HWND, UINT msg, WPARAM, LPARAM lp, bool* handled) -> LRESULT {
        if (msg != WM_COPYDATA)
            return 0;
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
        // Copies the bytes while the call is running, as the receiver may not keep the pointer.
        // The length is taken from cbData, here 5, so the terminating zero is neither sent nor
        // needed.
        got.assign(static_cast<const char*>(cds->lpData), cds->cbData);
        code = cds->dwData;
        *handled = true;
        return TRUE;
    });
    char payload[] = "hello";
    COPYDATASTRUCT cds { 11, 5, payload };
    EXPECT_EQ(SendMessage(owner.Hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), TRUE);
    EXPECT_EQ(got, "hello");
    EXPECT_EQ(code.load(), 11u);
}

TEST_F(UserTest, MsgWaitWakesOnObjectsPostsAndTimeOuts)
{
    // An auto-reset event that starts signalled: the first wait succeeds and resets it, so the
    // later waits cannot be ended by it.
    HANDLE event = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    DWORD self = GetCurrentThreadId();
    TestThread poster([self] { PostThreadMessage(self, WM_USER + 9, 0, 0); });
    // Input is reported as the index after the last handle, which with one handle is WAIT_OBJECT_0
    // + 1.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    poster.Join();
    DrainQueue();
    uint64_t start = PlatformClock::NowMs();
    {
        ClockDriver clock(10, std::chrono::microseconds(200));
        EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 500, QS_ALLINPUT), WAIT_TIMEOUT);
    }
    EXPECT_GE(PlatformClock::NowMs() - start, 500u);
    CloseHandle(event);
}

TEST_F(UserTest, ReplyMessageReleasesTheSenderEarly)
{
    HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    WindowThread owner([&](HWND, UINT msg, WPARAM, LPARAM, bool* handled) -> LRESULT {
        if (msg != WM_USER + 1)
            return 0;
        EXPECT_TRUE(InSendMessage());
        // The sender gets 17 here and the later return value of 1 is ignored. The handler then
        // waits for an event that the sender sets only after its call returns, so without the
        // early reply both threads would hang.
        ReplyMessage(17);
        WaitForSingleObject(release, INFINITE);
        *handled = true;
        return 1;
    });
    EXPECT_EQ(SendMessage(owner.Hwnd(), WM_USER + 1, 0, 0), 17);
    EXPECT_FALSE(InSendMessage());
    SetEvent(release);
    CloseHandle(release);
}

} // namespace

namespace {

TEST_F(UserTest, QueueStatusTellsWhatIsThereAndWhatIsNew)
{
    RecordingWindow window;
    DrainQueue();
    PostMessage(window.Hwnd(), WM_USER, 0, 0);
    // The high word tells what is in the queue now, the low word what was added since the last
    // call. Calling it clears the latter, so the second query still shows the post in the high
    // word but not in the low one.
    DWORD status = GetQueueStatus(QS_ALLINPUT);
    EXPECT_EQ(HIWORD(status) & QS_POSTMESSAGE, static_cast<DWORD>(QS_POSTMESSAGE));
    EXPECT_EQ(LOWORD(status) & QS_POSTMESSAGE, static_cast<DWORD>(QS_POSTMESSAGE));
    status = GetQueueStatus(QS_ALLINPUT);
    EXPECT_EQ(HIWORD(status) & QS_POSTMESSAGE, static_cast<DWORD>(QS_POSTMESSAGE));
    EXPECT_EQ(LOWORD(status) & QS_POSTMESSAGE, 0u);
    SetTimer(window.Hwnd(), 1, 10, nullptr);
    PlatformClock::Advance(10);
    EXPECT_EQ(HIWORD(GetQueueStatus(QS_TIMER)), static_cast<DWORD>(QS_TIMER));
    DrainQueue();
    // Once drained, both words are zero: nothing is waiting and nothing counts as new.
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
    KillTimer(window.Hwnd(), 1);
}

} // namespace
