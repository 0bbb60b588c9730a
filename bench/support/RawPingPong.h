// The reference of the round-trip benchmarks: raw TCP on loopback, n bytes there and n bytes
// back, both ends without delay, the far end echoing on a thread of its own.
#pragma once

#include "peers/common/FramePeer.h"
#include "platform/base/Transfer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace vinq::bench {

class RawPingPong {
public:
    explicit RawPingPong(size_t n) : m_out(n, 7), m_in(n)
    {
        m_listener.Listen();
        m_client = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(m_listener.Port()));
        ::connect(m_client, reinterpret_cast<sockaddr*>(&address), sizeof address);
        int on = 1;
        ::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        int server = m_listener.Accept(5000);
        ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        m_echo = std::thread([server, n] {
            std::vector<uint8_t> buffer(n);
            while (vinq::base::ReadAll(server, buffer.data(), n) && vinq::base::SendAll(server, buffer.data(), n)) {
            }
            ::close(server);
        });
    }
    ~RawPingPong()
    {
        ::shutdown(m_client, SHUT_RDWR);
        m_echo.join();
        ::close(m_client);
    }
    RawPingPong(const RawPingPong&) = delete;
    RawPingPong& operator=(const RawPingPong&) = delete;

    bool Once()
    {
        return vinq::base::SendAll(m_client, m_out.data(), m_out.size())
            && vinq::base::ReadAll(m_client, m_in.data(), m_in.size());
    }

private:
    peers::CFramePeerListener m_listener;
    int m_client { -1 };
    std::vector<uint8_t> m_out, m_in;
    std::thread m_echo;
};

} // namespace vinq::bench
