// A flag one thread raises and another waits for, in real time whatever the platform clock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class Signal {
public:
    void Raise()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_raised = true;
        m_signal.notify_all();
    }
    bool Wait(int ms = 10000)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_signal.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_raised; });
    }
    void Reset()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_raised = false;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_signal;
    bool m_raised { false };
};
