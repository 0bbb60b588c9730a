// The lines a peer logs, kept for a test: its sink goes into the peer's options, and the test
// looks for a part of a line. The sink may be called from any thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CapturedLog {
public:
    std::function<void(const std::string& line)> Sink()
    {
        auto state = m_state;
        return [state](const std::string& line) {
            std::lock_guard<std::mutex> lock(state->lock);
            state->lines.push_back(line);
        };
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        return m_state->lines;
    }
    bool Has(const std::string& part) const
    {
        for (const std::string& line : Lines()) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        m_state->lines.clear();
    }

private:
    struct State {
        std::mutex lock;
        std::vector<std::string> lines;
    };
    std::shared_ptr<State> m_state { std::make_shared<State>() };
};
