// Waiting on the programs of a run from a test: a condition polled every 10 ms up to a
// limit, and the count of a line's part in a log.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

inline bool WaitUntil(const std::function<bool()>& pred, int seconds = 30)
{
    for (int i = 0; i < seconds * 100; ++i) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

inline size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
