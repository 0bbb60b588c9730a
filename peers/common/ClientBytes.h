// The bytes a client has sent that no reader has taken yet, filled within one time limit for
// the whole request. One session's thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vinq::peers {

class ClientBytes {
public:
    // waitMs: real milliseconds from now for everything the reader needs.
    ClientBytes(int fd, int waitMs);

    const uint8_t* Data() const { return m_bytes.data(); }
    size_t Size() const { return m_bytes.size(); }
    std::string_view Text() const { return { reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size() }; }
    // False when nothing more came in time (then TimedOut) or the client closed.
    bool Fill();
    bool TimedOut() const { return m_timedOut; }
    void Consume(size_t n);

private:
    int m_fd;
    std::chrono::steady_clock::time_point m_deadline;
    std::vector<uint8_t> m_bytes;
    bool m_timedOut { false };
};

} // namespace vinq::peers
