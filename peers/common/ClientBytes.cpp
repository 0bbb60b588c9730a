#include "peers/common/ClientBytes.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace vinq::peers {

ClientBytes::ClientBytes(int fd, int waitMs)
    : m_fd(fd), m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs))
{
}

bool ClientBytes::Fill()
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now())
                    .count();
    pollfd p { m_fd, POLLIN, 0 };
    int ready;
    do {
        ready = ::poll(&p, 1, left < 0 ? 0 : static_cast<int>(left));
    } while (ready < 0 && errno == EINTR);
    if (ready == 0)
        m_timedOut = true;
    if (ready <= 0)
        return false;
    uint8_t chunk[4096];
    ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
    if (got <= 0)
        return false;
    m_bytes.insert(m_bytes.end(), chunk, chunk + got);
    return true;
}

void ClientBytes::Consume(size_t n)
{
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

} // namespace vinq::peers
