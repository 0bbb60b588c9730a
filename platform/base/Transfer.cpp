/*
 * Binds TransferAll to read, write, send and getrandom, and reports success only when the full
 * size went through; a size of 0 succeeds without a system call. ReadToEnd instead repeats chunks
 * until one comes back short.
 */
#include "platform/base/Transfer.h"

#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vinq::base {

namespace {

template <class Bytes>
bool AppendToEnd(int fd, Bytes* bytes)
{
    char chunk[16384];
    for (;;) {
        TransferResult got = TransferAll(chunk, sizeof chunk, [fd](char* p, size_t n) { return ::read(fd, p, n); });
        // Appended before the failure check, so the bytes read ahead of an error are kept. With
        // 40000 bytes left the rounds add 16384, 16384 and 7232, and the short one ends the loop;
        // exactly 16384 take a second round that adds none.
        bytes->insert(bytes->end(), chunk, chunk + got.bytes);
        if (got.failed)
            return false;
        if (got.bytes < sizeof chunk)
            return true;
    }
}

} // namespace

bool ReadAll(int fd, void* data, size_t size)
{
    return TransferAll(static_cast<uint8_t*>(data), size, [fd](uint8_t* p, size_t n) { return ::read(fd, p, n); }).bytes
        == size;
}

bool WriteAll(int fd, const void* data, size_t size)
{
    return TransferAll(static_cast<const uint8_t*>(data), size,
               [fd](const uint8_t* p, size_t n) { return ::write(fd, p, n); })
               .bytes
        == size;
}

bool SendAll(int fd, const void* data, size_t size)
{
    return TransferAll(static_cast<const uint8_t*>(data), size,
               [fd](const uint8_t* p, size_t n) { return ::send(fd, p, n, MSG_NOSIGNAL); })
               .bytes
        == size;
}

bool ReadToEnd(int fd, std::vector<uint8_t>* bytes) { return AppendToEnd(fd, bytes); }

bool ReadToEnd(int fd, std::string* bytes) { return AppendToEnd(fd, bytes); }

bool FillRandom(void* data, size_t size)
{
    return TransferAll(static_cast<uint8_t*>(data), size, [](uint8_t* p, size_t n) { return getrandom(p, n, 0); }).bytes
        == size;
}

void UniqueFd::Reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Takes ownership of fd, which must not be the descriptor already held, as that was just
    // closed.
    m_fd = fd;
}

bool UniqueFd::Close()
{
    // Released first, so the destructor does not close the number again even if close fails. An
    // empty owner counts as success.
    int fd = Release();
    return fd < 0 || ::close(fd) == 0;
}

} // namespace vinq::base
