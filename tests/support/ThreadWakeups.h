// What the kernel tells of one thread of this process: whether it sleeps, and how often it has
// given up the processor of its own accord, which each wake-up from a wait adds one to. The
// wait tests and the wake-up benchmark count with it.
#pragma once

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

class ThreadWakeups {
public:
    // Of the calling thread.
    ThreadWakeups() : m_tid(static_cast<long>(syscall(SYS_gettid))) { }

    // Voluntary context switches so far.
    long Count() const
    {
        std::string value = Field("voluntary_ctxt_switches:");
        return value.empty() ? -1 : std::stol(value);
    }

    bool IsAsleep() const { return Field("State:").rfind("S", 0) == 0; }

    // Spins (up to limit of real time) until the thread sleeps: one that has just blocked may
    // not have left the processor yet.
    bool WaitAsleep(std::chrono::milliseconds limit = std::chrono::seconds(10)) const
    {
        auto until = std::chrono::steady_clock::now() + limit;
        while (!IsAsleep()) {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    std::string Field(const char* name) const
    {
        std::ifstream status("/proc/self/task/" + std::to_string(m_tid) + "/status");
        std::string line;
        const std::string key(name);
        while (std::getline(status, line))
            if (line.rfind(key, 0) == 0)
                return line.substr(line.find_first_not_of(" \t", key.size()));
        return {};
    }

    long m_tid;
};
