#include "platform/base/Base.h"

#include "tests/support/ThreadWakeups.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using vinq::base::AddThreadCreateHook;
using vinq::base::FindThreadRecord;
using vinq::base::ThreadRecord;
using vinq::base::kThreadSlotFirstFree;

namespace {

// Runs each test on a manual clock and puts the real clock back afterwards.
class ManualClock : public ::testing::Test {
protected:
    void SetUp() override { PlatformClock::UseManual(5000); }
    void TearDown() override { PlatformClock::UseReal(); }
};

// Spins (in real time, up to limit) until more than before threads are blocked in platform
// waits; before is read before the thread the test drives is started, so a waiter that was
// there already never passes for it.
[[nodiscard]] bool WaitUntilBlocked(int before, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    auto until = std::chrono::steady_clock::now() + limit;
    while (PlatformWaitingThreads() <= before) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// On the manual clock a wait has no real-time bound, and a waiter that entered its wait late
// computed a deadline the test never reaches: the clock moves on until the thread is done.
void AdvanceUntilDone(std::thread& t, const std::atomic<bool>& done)
{
    while (!done) {
        PlatformClock::Advance(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    t.join();
}

// Joins a waiter that should end by itself now; false (after making it end) when it does not
// within limit of real time.
[[nodiscard]] bool JoinWhenDone(std::thread& t, const std::atomic<bool>& done,
    std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    bool inTime = done;
    AdvanceUntilDone(t, done);
    return inTime;
}

struct ThreadRun {
    std::atomic<bool> done { false };
    std::atomic<uint64_t> wokeAt { 0 };
    std::atomic<DWORD> result { 0 };
};

} // namespace

TEST_F(ManualClock, ReadingsFollowTheTest)
{
    EXPECT_EQ(GetTickCount(), 5000u);
    PlatformClock::Advance(250);
    EXPECT_EQ(GetTickCount(), 5250u);
    EXPECT_EQ(timeGetTime(), 5250u);
    LARGE_INTEGER c, f;
    QueryPerformanceCounter(&c);
    QueryPerformanceFrequency(&f);
    EXPECT_EQ(c.QuadPart / (f.QuadPart / 1000), 5250);
    int64_t before = PlatformTime();
    PlatformClock::Advance(3000);
    EXPECT_EQ(PlatformTime() - before, 3);
}

TEST_F(ManualClock, SleepAndWaitsWakeWhenTheClockPassesTheirDeadline)
{
    HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE two[2] = { CreateEvent(nullptr, TRUE, FALSE, nullptr), never };
    struct Case {
        const char* name;
        std::function<DWORD()> wait;
        DWORD expected;
    };
    std::vector<Case> cases = {
        { "Sleep", [] { Sleep(100); return DWORD(0); }, 0 },
        { "WaitForSingleObject", [&] { return WaitForSingleObject(never, 100); }, WAIT_TIMEOUT },
        { "WaitForMultipleObjects", [&] { return WaitForMultipleObjects(2, two, FALSE, 100); }, WAIT_TIMEOUT },
        { "WaitForMultipleObjects all", [&] { return WaitForMultipleObjects(2, two, TRUE, 100); }, WAIT_TIMEOUT },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t start = PlatformClock::NowMs();
        ThreadRun run;
        int before = PlatformWaitingThreads();
        std::thread t([&] {
            run.result = c.wait();
            run.wokeAt = PlatformClock::NowMs();
            run.done = true;
        });
        if (!WaitUntilBlocked(before)) {
            AdvanceUntilDone(t, run.done);
            ADD_FAILURE() << "the waiter never blocked";
            continue;
        }
        PlatformClock::Advance(99);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(run.done);
        PlatformClock::Advance(1);
        EXPECT_TRUE(JoinWhenDone(t, run.done)) << "the waiter missed its deadline";
        EXPECT_EQ(run.result.load(), c.expected);
        EXPECT_EQ(run.wokeAt.load(), start + 100);
    }
    CloseHandle(two[0]);
    CloseHandle(never);
}

// The race behind a waiter that blocks late, forced: the waiter is held back until the test
// has looked. Another thread already waiting must not pass for it, and once the clock has
// moved past the deadline the late waiter would have had, it still ends.
TEST_F(ManualClock, AWaiterThatBlocksLateIsSeenAsNotBlockedAndStillEnds)
{
    HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    int idle = PlatformWaitingThreads();
    std::thread other([&] { WaitForSingleObject(release, INFINITE); });
    ASSERT_TRUE(WaitUntilBlocked(idle));

    std::atomic<bool> go { false };
    ThreadRun run;
    int before = PlatformWaitingThreads();
    std::thread late([&] {
        while (!go)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        run.result = WaitForSingleObject(never, 100);
        run.done = true;
    });
    EXPECT_FALSE(WaitUntilBlocked(before, std::chrono::milliseconds(50)));
    PlatformClock::Advance(100);
    go = true;
    AdvanceUntilDone(late, run.done);
    EXPECT_EQ(run.result.load(), static_cast<DWORD>(WAIT_TIMEOUT));

    SetEvent(release);
    other.join();
    CloseHandle(never);
    CloseHandle(release);
}

TEST(Events, AutoResetWakesOneWaiterAndManualResetWakesAll)
{
    for (BOOL manual : { FALSE, TRUE }) {
        SCOPED_TRACE(manual ? "manual" : "auto");
        HANDLE ev = CreateEvent(nullptr, manual, FALSE, nullptr);
        std::atomic<int> woken { 0 };
        std::vector<std::thread> waiters;
        for (int i = 0; i < 3; ++i)
            waiters.emplace_back([&] {
                if (WaitForSingleObject(ev, 300) == WAIT_OBJECT_0)
                    ++woken;
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SetEvent(ev);
        for (auto& w : waiters)
            w.join();
        EXPECT_EQ(woken.load(), manual ? 3 : 1);
        EXPECT_EQ(WaitForSingleObject(ev, 0), manual ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
        CloseHandle(ev);
    }
}

TEST(Events, LowestSignalledIndexWinsAndStaleHandlesFail)
{
    HANDLE a = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE b = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    HANDLE c = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    HANDLE all[3] = { a, b, c };
    EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_OBJECT_0 + 1);
    SetEvent(a);
    EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 0), WAIT_OBJECT_0);
    ResetEvent(a);
    EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(a));
    EXPECT_FALSE(CloseHandle(a));
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(a));
    HANDLE again = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    EXPECT_NE(again, a);
    CloseHandle(b);
    CloseHandle(c);
    CloseHandle(again);
}

TEST(Threads, HandleIsSignalledWhenTheThreadEnds)
{
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE t = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
        WaitForSingleObject(static_cast<HANDLE>(p), INFINITE);
        return 42;
    }, go, 0, &id);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_NE(FindThreadRecord(id), nullptr);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(t, 20), WAIT_TIMEOUT);
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(FindThreadRecord(id), nullptr);
    HANDLE dup = nullptr;
    EXPECT_TRUE(DuplicateHandle(GetCurrentProcess(), t, GetCurrentProcess(), &dup, 0, FALSE, DUPLICATE_SAME_ACCESS));
    CloseHandle(t);
    EXPECT_EQ(WaitForSingleObject(dup, 0), WAIT_OBJECT_0);
    CloseHandle(dup);
    CloseHandle(go);
}

TEST(Threads, SuspendedThreadRunsOnlyAfterResumeAndIdsAreNotReused)
{
    static std::atomic<bool> ran { false };
    ran = false;
    DWORD id1 = 0;
    HANDLE t = CreateThread(nullptr, 0, [](LPVOID) -> DWORD { ran = true; return 0; }, nullptr, CREATE_SUSPENDED, &id1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(ran);
    EXPECT_EQ(ResumeThread(t), 1u);
    EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(ran);
    unsigned id2 = 0;
    HANDLE t2 = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, [](void*) -> unsigned { return 7; }, nullptr, 0, &id2));
    EXPECT_EQ(WaitForSingleObject(t2, 5000), WAIT_OBJECT_0);
    EXPECT_NE(id1, id2);
    CloseHandle(t);
    CloseHandle(t2);
}

TEST(Threads, CreateHookRunsBeforeTheCreatorSeesTheId)
{
    static std::atomic<int> hooked { 0 };
    AddThreadCreateHook([](ThreadRecord& r) {
        r.slots[kThreadSlotFirstFree] = std::make_shared<int>(1);
        ++hooked;
    });
    DWORD id = 0;
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE t = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(p), 5000); }, go, 0, &id);
    auto record = FindThreadRecord(id);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->slots[kThreadSlotFirstFree], nullptr);
    SetEvent(go);
    WaitForSingleObject(t, 5000);
    CloseHandle(t);
    CloseHandle(go);
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    std::atomic<bool> entered { false };
    std::thread other([&] {
        EnterCriticalSection(&cs);
        entered = true;
        LeaveCriticalSection(&cs);
    });
    LeaveCriticalSection(&cs);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);
    LeaveCriticalSection(&cs);
    other.join();
    EXPECT_TRUE(entered);
    DeleteCriticalSection(&cs);

    volatile LONG n = 0;
    EXPECT_EQ(InterlockedIncrement(&n), 1);
    EXPECT_EQ(InterlockedExchange(&n, 9), 1);
    EXPECT_EQ(InterlockedCompareExchange(&n, 3, 9), 9);
    EXPECT_EQ(InterlockedDecrement(&n), 2);
}

TEST(ScaledClock, RunsFasterThanRealTime)
{
    PlatformClock::UseScaled(50.0, PlatformClock::EpochMs());
    uint64_t t0 = PlatformClock::NowMs();
    int64_t e0 = PlatformClock::EpochMs();
    auto real0 = std::chrono::steady_clock::now();
    Sleep(500); // 10 ms of real time
    auto real = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - real0).count();
    uint64_t elapsed = PlatformClock::NowMs() - t0;
    int64_t wallElapsed = PlatformClock::EpochMs() - e0;
    PlatformClock::UseReal();
    EXPECT_GE(elapsed, 500u);
    EXPECT_GE(wallElapsed, 500);
    EXPECT_LT(real, 400);
}

// A signal wakes the threads waiting on its event, alone or in a set, and no thread asleep on
// another event: the kernel counts that thread's wake-ups, and they stay where they were. On
// the manual clock its time-out passes only when the test says so.
TEST_F(ManualClock, ASignalLeavesAThreadWaitingOnAnotherEventAsleep)
{
    using std::chrono::steady_clock;
    HANDLE mine = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE other = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE spare = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::unique_ptr<ThreadWakeups> sleeper;
    std::atomic<bool> counted { false };
    ThreadRun asleep, inSet;
    const int idle = PlatformWaitingThreads();
    std::thread a([&] {
        sleeper = std::make_unique<ThreadWakeups>();
        counted = true;
        asleep.result = WaitForSingleObject(mine, 1000);
        asleep.done = true;
    });
    HANDLE set[2] = { spare, other };
    std::thread b([&] {
        inSet.result = WaitForMultipleObjects(2, set, FALSE, INFINITE);
        inSet.done = true;
    });
    auto waitFor = [](const std::atomic<bool>& flag) {
        for (auto until = steady_clock::now() + std::chrono::seconds(10); !flag && steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return flag.load();
    };
    for (auto until = steady_clock::now() + std::chrono::seconds(10);
         (PlatformWaitingThreads() < idle + 2 || !counted) && steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(counted && sleeper->WaitAsleep()) << "the waiter never went to sleep";
    const long wakeups = counted ? sleeper->Count() : 0;

    SetEvent(other);
    EXPECT_TRUE(waitFor(inSet.done)) << "a set that holds the event wakes";
    EXPECT_EQ(inSet.result.load(), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
    for (int i = 0; i < 100; ++i) {
        ResetEvent(other);
        SetEvent(other);
    }
    // Room for a thread woken by mistake to run and block again, which it would count.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (counted) {
        EXPECT_EQ(sleeper->Count(), wakeups) << "the thread on another event was woken";
    }
    EXPECT_FALSE(asleep.done);

    PlatformClock::Advance(1000);
    EXPECT_TRUE(waitFor(asleep.done)) << "the clock still reaches the sleeper";
    EXPECT_EQ(asleep.result.load(), static_cast<DWORD>(WAIT_TIMEOUT));
    // Whatever went wrong above, both threads end.
    SetEvent(mine);
    a.join();
    b.join();
    for (HANDLE event : { mine, other, spare })
        CloseHandle(event);
}

namespace {

// A descriptor a queue wait of one thread watches: a pipe that the test writes to, whose
// readiness makes the wait's condition true, as a socket's makes a message due.
struct PipeWatchState {
    int pipe[2] { -1, -1 };
    std::atomic<DWORD> watcher { 0 };
    std::atomic<DWORD> readyOn { 0 };
    std::atomic<bool> due { false };
    std::atomic<int> taken { 0 };
    std::atomic<int> held { 0 };
};
PipeWatchState* g_pipeWatch = nullptr;

class PipeWatch : public vinq::base::QueueWatch {
public:
    PipeWatch() { ++g_pipeWatch->held; }
    ~PipeWatch() override { --g_pipeWatch->held; }
    int Descriptor() const override { return g_pipeWatch->pipe[0]; }
    void OnReady() override
    {
        char byte;
        if (::read(g_pipeWatch->pipe[0], &byte, 1) == 1) {
            g_pipeWatch->readyOn = GetCurrentThreadId();
            g_pipeWatch->due = true;
            vinq::base::NotifyWaiters();
        }
    }
};

std::shared_ptr<vinq::base::QueueWatch> PipeWatchOfCurrentThread()
{
    if (GetCurrentThreadId() != g_pipeWatch->watcher)
        return nullptr;
    ++g_pipeWatch->taken;
    return std::make_shared<PipeWatch>();
}

} // namespace

// A wait with a condition of its own sleeps on its thread's watch, if it has one: the
// descriptor's readiness is handled on the waiting thread and ends the wait, and a signal or
// the clock still reach it. A wait on objects alone takes no watch.
TEST_F(ManualClock, AQueueWaitAlsoWatchesItsThreadsDescriptor)
{
    PipeWatchState state;
    ASSERT_EQ(::pipe2(state.pipe, O_CLOEXEC | O_NONBLOCK), 0);
    g_pipeWatch = &state;
    vinq::base::SetQueueWatchSource(PipeWatchOfCurrentThread);
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    auto dueNow = [&] { return state.due.load(); };
    struct Case {
        const char* name;
        std::function<DWORD()> wait;
        std::function<void()> wake;
        DWORD expected;
        int watches;
        bool byDescriptor;
    };
    std::vector<Case> cases = {
        { "the descriptor", [&] { return vinq::base::WaitForObjectsOr(0, nullptr, FALSE, INFINITE, dueNow); },
            [&] { EXPECT_EQ(::write(state.pipe[1], "x", 1), 1); }, WAIT_OBJECT_0, 1, true },
        { "a signal", [&] { return vinq::base::WaitForObjectsOr(1, &event, FALSE, INFINITE, dueNow); },
            [&] { SetEvent(event); }, WAIT_OBJECT_0, 1, false },
        { "the clock", [&] { return vinq::base::WaitForObjectsOr(0, nullptr, FALSE, 100, dueNow); },
            [&] { PlatformClock::Advance(100); }, WAIT_TIMEOUT, 1, false },
        { "objects alone", [&] { return WaitForSingleObject(event, INFINITE); }, [&] { SetEvent(event); },
            WAIT_OBJECT_0, 0, false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEvent(event);
        state.due = false;
        state.taken = 0;
        state.readyOn = 0;
        ThreadRun run;
        std::atomic<DWORD> waiterId { 0 };
        int before = PlatformWaitingThreads();
        std::thread t([&] {
            waiterId = GetCurrentThreadId();
            state.watcher = waiterId.load();
            run.result = c.wait();
            run.done = true;
        });
        if (!WaitUntilBlocked(before)) {
            c.wake();
            AdvanceUntilDone(t, run.done);
            ADD_FAILURE() << "the waiter never blocked";
            continue;
        }
        c.wake();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!run.done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(run.done) << "the wait did not end";
        if (!run.done) {
            // Ended through the descriptor, which reaches the waiter whatever else failed.
            SetEvent(event);
            EXPECT_EQ(::write(state.pipe[1], "x", 1), 1);
        }
        AdvanceUntilDone(t, run.done);
        EXPECT_EQ(run.result.load(), c.expected);
        EXPECT_EQ(state.taken.load(), c.watches);
        EXPECT_EQ(state.held.load(), 0) << "the watch outlived its wait";
        if (c.byDescriptor) {
            EXPECT_EQ(state.readyOn.load(), waiterId.load()) << "the readiness was handled off the waiting thread";
        }
    }
    vinq::base::SetQueueWatchSource(nullptr);
    g_pipeWatch = nullptr;
    CloseHandle(event);
    ::close(state.pipe[0]);
    ::close(state.pipe[1]);
}
