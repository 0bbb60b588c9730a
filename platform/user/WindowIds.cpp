// Window ids: unique across every process of a run, because the hall and the client pass
// them to each other as plain 32-bit numbers. Each process leases blocks of ids from a
// counter file in the bridge folder, under an exclusive lock.
#include "platform/base/Transfer.h"
#include "platform/user/BridgeFolder.h"
#include "platform/user/WindowManager.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vinq::user {

namespace {

constexpr uint32_t kFirstId = 0x00010000u;
constexpr uint32_t kLastId = 0x7FFFFFFFu;
constexpr uint32_t kBlock = 1024;

// The first id of the next block; when the folder cannot be used, ids stay process-local.
uint32_t LeaseBlock()
{
    static uint32_t local = kFirstId;
    std::string folder = BridgeFolder();
    vinq::base::UniqueFd file(
        folder.empty() ? -1 : open((folder + "/window-ids").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    int fd = file.Get();
    if (fd < 0) {
        uint32_t first = local;
        local = local > kLastId - kBlock ? kFirstId : local + kBlock;
        return first;
    }
    flock(fd, LOCK_EX);
    char text[32] = {};
    ssize_t n = pread(fd, text, sizeof(text) - 1, 0);
    unsigned long next = n > 0 ? std::strtoul(text, nullptr, 10) : 0;
    if (next < kFirstId || next > kLastId - kBlock)
        next = kFirstId;
    int len = std::snprintf(text, sizeof(text), "%lu\n", next + kBlock);
    bool saved = ftruncate(fd, 0) == 0 && pwrite(fd, text, static_cast<size_t>(len), 0) == len;
    flock(fd, LOCK_UN);
    file.Reset();
    if (!saved) {
        uint32_t first = local;
        local += kBlock;
        return first;
    }
    return static_cast<uint32_t>(next);
}

} // namespace

uint32_t NextWindowId()
{
    // Called under UserLock.
    static uint32_t next = 0;
    static uint32_t end = 0;
    if (next == end) {
        next = LeaseBlock();
        end = next + kBlock;
    }
    return next++;
}

} // namespace vinq::user
