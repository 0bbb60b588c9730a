/*
 * Runs the window's whole life on one thread: create the backend, hand it to the desktop, pump and
 * compose frame by frame, then remove it. Start waits until that thread reports whether a real
 * window came up, and joins it at once if not. The mutex and condition variable carry the stop
 * request and the start result between the threads.
 */
#include "platform/display/DisplayLoop.h"

#include "platform/display/Desktop.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vinq::display {

namespace {

constexpr auto kFrame = std::chrono::milliseconds(16);

class Loop {
public:
    ~Loop() { Stop(); }

    bool Start()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_thread.joinable())
            return m_real;
        m_stop = false;
        m_started = false;
        m_thread = std::thread([this] { Run(); });
        // Waiting releases the lock, which Run needs to store its result.
        m_cv.wait(lock, [this] { return m_started; });
        if (!m_real) {
            lock.unlock();
            m_thread.join();
        }
        return m_real;
    }

    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_cv.notify_all();
        // The X library ends the program from this thread when its server goes away; the
        // exit's destructors then run here, and a thread cannot wait for itself.
        if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void Run()
    {
        Desktop& desktop = Desktop::Get();
        auto backend = vinq::display::CreateDisplayBackend(desktop.Width(), desktop.Height());
        bool real = backend && backend->ShowsWindow();
        if (real)
            desktop.SetBackend(std::move(backend));
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_real = real;
            m_started = true;
        }
        m_cv.notify_all();
        if (!real)
            return;
        std::unique_lock<std::mutex> lock(m_lock);
        while (!m_stop) {
            // Unlocked during the frame, so Stop can set its flag without waiting and input
            // handlers do not run under the loop's lock.
            lock.unlock();
            bool open = desktop.PumpBackend();
            desktop.Compose();
            lock.lock();
            if (!open)
                break;
            // Paces the frames, yet Stop's notification ends the wait at once.
            m_cv.wait_for(lock, kFrame, [this] { return m_stop; });
        }
        m_real = false;
        lock.unlock();
        // The window goes with the thread that made it.
        desktop.SetBackend(nullptr);
    }

    std::mutex m_lock;
    std::condition_variable m_cv;
    std::thread m_thread;
    bool m_stop { false };
    bool m_started { false };
    bool m_real { false };
};

Loop& TheLoop()
{
    static Loop loop;
    return loop;
}

} // namespace

bool StartDisplayLoop() { return TheLoop().Start(); }

void StopDisplayLoop() { TheLoop().Stop(); }

} // namespace vinq::display
