// Whole transfers over descriptors: the one loop that repeats a read, write, send or
// getrandom until every byte went through, and the owners that close a descriptor or a
// C stream when they go. Any thread; one descriptor is not meant for two threads at once.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vinq::base {

// How far a transfer got: bytes moved, and whether a call failed (errno tells why). Fewer
// bytes than asked without a failure means the other end had no more (end of file, peer gone).
struct TransferResult {
    size_t bytes { 0 };
    bool failed { false };
};

// Repeats op(data + done, left), which moves at most left bytes and returns how many (or -1
// with errno), until size bytes went through; an interrupted call is retried, a call that
// moves nothing ends the transfer short.
template <class Byte, class Op>
TransferResult TransferAll(Byte* data, size_t size, Op op)
{
    TransferResult result;
    while (result.bytes < size) {
        ssize_t n = op(data + result.bytes, size - result.bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.failed = true;
            break;
        }
        if (n == 0)
            break;
        result.bytes += static_cast<size_t>(n);
    }
    return result;
}

// True only when every byte went through.
bool ReadAll(int fd, void* data, size_t size);
bool WriteAll(int fd, const void* data, size_t size);
// A socket write that never raises SIGPIPE when the peer is gone.
bool SendAll(int fd, const void* data, size_t size);
// Appends what is left of fd up to its end; false when a read fails.
bool ReadToEnd(int fd, std::vector<uint8_t>* bytes);
bool ReadToEnd(int fd, std::string* bytes);
// Fills data from the kernel's random source; false when it cannot be read.
bool FillRandom(void* data, size_t size);

// Owns a descriptor: closed when the owner goes, unless released first.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) { }
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) { }
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    int Release()
    {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void Reset(int fd = -1);
    // Closes now; false when close reports an error (a written file's last chance to fail).
    bool Close();

private:
    int m_fd { -1 };
};

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
// Owns a C stream: closed when the owner goes.
using UniqueFile = std::unique_ptr<FILE, FileCloser>;

} // namespace vinq::base
