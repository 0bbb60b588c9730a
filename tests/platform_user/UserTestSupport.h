// Shared pieces of this module's tests: the manual clock for every test, and a thread that
// runs a body with its own message queue.
#pragma once

#include "platform/user/User.h"
#include "platform/user/testing/MessagePump.h"
#include "platform/user/testing/RecordingWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

class UserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vinq::user::MessagePump::UseManualClock();
        DrainQueue();
    }
    void TearDown() override
    {
        DrainQueue();
        PlatformClock::UseReal();
    }
    // Leaves nothing of an earlier step in this thread's queue.
    static void DrainQueue()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    vinq::user::MessagePump pump;
};

// Moves the manual clock on by stepMs every pause, on a thread of its own, for as long as it
// lives: a wait on the test's thread passes its deadline however late it entered the wait.
class ClockDriver {
public:
    ClockDriver(uint64_t stepMs, std::chrono::microseconds pause)
        : m_thread([this, stepMs, pause] {
            while (!m_stop) {
                PlatformClock::Advance(stepMs);
                std::this_thread::sleep_for(pause);
            }
        })
    {
    }
    ~ClockDriver()
    {
        m_stop = true;
        m_thread.join();
    }
    ClockDriver(const ClockDriver&) = delete;
    ClockDriver& operator=(const ClockDriver&) = delete;

private:
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

// A platform thread running body; Join waits for it.
class TestThread {
public:
    explicit TestThread(std::function<void()> body) : m_body(std::move(body))
    {
        m_handle = CreateThread(nullptr, 0, &TestThread::Run, this, 0, &m_id);
    }
    ~TestThread() { Join(); }
    DWORD Id() const { return m_id; }
    void Join()
    {
        if (m_handle) {
            WaitForSingleObject(m_handle, INFINITE);
            CloseHandle(m_handle);
            m_handle = nullptr;
        }
    }

private:
    static DWORD Run(LPVOID self)
    {
        static_cast<TestThread*>(self)->m_body();
        return 0;
    }
    std::function<void()> m_body;
    HANDLE m_handle { nullptr };
    DWORD m_id { 0 };
};
