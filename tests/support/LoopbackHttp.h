// A small HTTP server on 127.0.0.1 for the tests and harnesses: answers each connection with
// the canned reply of the moment (or the one set for its request's path), or holds it without
// an answer, and keeps the raw request bytes. It serves one connection at a time on a thread of
// its own; any thread may change the reply or read the requests.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttp {
public:
    explicit LoopbackHttp(std::string reply) : m_reply(std::move(reply))
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(m_fd, 4);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackHttp()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }

    int Port() const { return m_port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_requests;
    }
    // The reply for the connections from now on; the requests kept so far are dropped.
    void SetReply(std::string reply)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_reply = std::move(reply);
        m_requests.clear();
    }

    // The reply for requests of this path ("/page.htm?x=1" as the request line has it).
    void SetPathReply(const std::string& path, std::string reply)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pathReplies[path] = std::move(reply);
    }

    // Requests of this path get no answer: the connection is held (and the next ones wait) until
    // the client closes it, which HangUps counts, or the server stops.
    void StallPath(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stalled.insert(path);
    }
    int HangUps() const { return m_hangUps; }

private:
    static std::string RequestPath(const std::string& request)
    {
        size_t start = request.find(' ');
        size_t end = start == std::string::npos ? std::string::npos : request.find(' ', start + 1);
        return end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
    }

    void Serve()
    {
        while (!m_stop) {
            pollfd p { m_fd, POLLIN, 0 };
            if (::poll(&p, 1, 20) <= 0)
                continue;
            int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0)
                continue;
            std::string request = ReadRequest(client);
            std::string reply;
            bool stall;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_requests.push_back(request);
                auto found = m_pathReplies.find(RequestPath(request));
                reply = found == m_pathReplies.end() ? m_reply : found->second;
                stall = m_stalled.count(RequestPath(request)) > 0;
            }
            if (stall) {
                HoldUntilHungUp(client);
                ::close(client);
                continue;
            }
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::shutdown(client, SHUT_WR);
            ::close(client);
        }
    }

    void HoldUntilHungUp(int client)
    {
        char byte;
        while (!m_stop) {
            pollfd p { client, POLLIN, 0 };
            if (::poll(&p, 1, 20) <= 0)
                continue;
            if (::recv(client, &byte, sizeof byte, 0) <= 0) {
                ++m_hangUps;
                return;
            }
        }
    }

    static std::string ReadRequest(int client)
    {
        std::string data;
        size_t need = std::string::npos;
        char chunk[4096];
        while (need == std::string::npos || data.size() < need) {
            pollfd p { client, POLLIN, 0 };
            if (::poll(&p, 1, 2000) <= 0)
                break;
            ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
            if (got <= 0)
                break;
            data.append(chunk, got);
            size_t end = data.find("\r\n\r\n");
            if (need == std::string::npos && end != std::string::npos) {
                size_t length = 0;
                size_t at = data.find("Content-Length: ");
                if (at != std::string::npos && at < end)
                    length = std::strtoul(data.c_str() + at + 16, nullptr, 10);
                need = end + 4 + length;
            }
        }
        return data;
    }

    std::string m_reply;
    std::map<std::string, std::string> m_pathReplies;
    std::set<std::string> m_stalled;
    std::atomic<int> m_hangUps { 0 };
    int m_fd { -1 };
    int m_port { 0 };
    std::atomic<bool> m_stop { false };
    std::mutex m_lock;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

// A port on loopback that refuses connections (bound, never listening).
// A client socket connected to 127.0.0.1:port, or -1.
inline int ConnectLoopback(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline int RefusingPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}
