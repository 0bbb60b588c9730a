// What a signal costs while other threads sleep on other events: an event ping-pong between
// two threads beside n idle waiters, timed, with the idle threads' wake-ups counted by the
// kernel (their voluntary context switches).
#include "bench/support/Compare.h"
#include "platform/base/Sync.h"
#include "platform/base/Thread.h"
#include "tests/support/ThreadWakeups.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class IdleWaiters {
public:
    explicit IdleWaiters(int n)
    {
        // Threads that already wait, such as the benchmark's partner, must not pass for idle ones.
        // With 1 of them and n = 64, the loop below holds until 65 are waiting.
        const int alreadyWaiting = PlatformWaitingThreads();
        // Sized before any thread starts, so each thread can fill its own slot without a lock and
        // without the vector moving.
        m_wakeups.resize(n);
        for (int i = 0; i < n; ++i)
            m_events.push_back(CreateEvent(nullptr, TRUE, FALSE, nullptr));
        // All events exist by now. Starting threads while m_events still grew would let them read
        // it during a reallocation.
        for (int i = 0; i < n; ++i) {
            m_threads.emplace_back([this, i] {
                // Made on the waiting thread itself and before the increment, so every pointer is
                // set once the constructor sees m_started reach n.
                m_wakeups[i] = std::make_unique<ThreadWakeups>();
                ++m_started;
                WaitForSingleObject(m_events[i], INFINITE);
            });
        }
        while (m_started < n)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Until every one of them is asleep in its wait.
        while (PlatformWaitingThreads() < alreadyWaiting + n)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (const auto& wakeups : m_wakeups)
            wakeups->WaitAsleep();
    }
    // The order matters: wake every thread, join it, and only then close the handle it was waiting
    // on.
    ~IdleWaiters()
    {
        for (HANDLE event : m_events)
            SetEvent(event);
        for (auto& thread : m_threads)
            thread.join();
        for (HANDLE event : m_events)
            CloseHandle(event);
    }

    // A running total, so callers take the difference of two readings.
    long Switches() const
    {
        long total = 0;
        for (const auto& wakeups : m_wakeups)
            total += wakeups->Count();
        return total;
    }

private:
    std::vector<HANDLE> m_events;
    std::vector<std::unique_ptr<ThreadWakeups>> m_wakeups;
    std::vector<std::thread> m_threads;
    std::atomic<int> m_started { 0 };
};

void EventSignalAmongIdleWaiters(benchmark::State& state)
{
    const int idleCount = static_cast<int>(state.range(0));
    // Both events reset themselves when a wait succeeds, so one SetEvent lets exactly one wait
    // through and no reset is needed.
    HANDLE ping = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE pong = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::atomic<bool> stop { false };
    std::thread partner([&] {
        for (;;) {
            WaitForSingleObject(ping, INFINITE);
            // The flag is looked at only after a wake-up, so whoever sets it must signal ping
            // afterwards.
            if (stop)
                return;
            SetEvent(pong);
        }
    });
    // The partner has to be asleep before IdleWaiters takes its starting count; otherwise it could
    // be mistaken for one of the idle threads.
    while (PlatformWaitingThreads() < 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        IdleWaiters idle(idleCount);
        long before = idle.Switches();
        auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            SetEvent(ping);
            WaitForSingleObject(pong, INFINITE);
        }
        double us = vinq::bench::SecondsOf(std::chrono::steady_clock::now() - start) * 1e6
            / static_cast<double>(state.iterations());
        // A round trip is two signals, ping and pong. After 1000 iterations, 20 stray wake-ups
        // give 20 / 2000 = 0.01, the goal's figure.
        double signals = 2.0 * static_cast<double>(state.iterations());
        state.counters["ping_pong_us"] = us;
        if (idleCount > 0) {
            vinq::bench::ReportGoal(state, "idle_wakeups_per_signal", (idle.Switches() - before) / signals,
                vinq::bench::Goal::Time, 0.01, std::to_string(idleCount) + " threads asleep on other events");
        }
    }
    stop = true;
    SetEvent(ping);
    partner.join();
    CloseHandle(ping);
    CloseHandle(pong);
}
// Real time, because this thread sleeps through half of each round trip and its CPU time would
// leave that out.
BENCHMARK(EventSignalAmongIdleWaiters)->Arg(0)->Arg(64)->UseRealTime();

} // namespace
