#include "peers/server/core/EnterRequest.h"

#include <cstring>

namespace vinq::peers {

namespace {

int32_t IntAt(const uint8_t* body, int offset)
{
    uint32_t value = static_cast<uint32_t>(body[offset]) | static_cast<uint32_t>(body[offset + 1]) << 8
        | static_cast<uint32_t>(body[offset + 2]) << 16 | static_cast<uint32_t>(body[offset + 3]) << 24;
    return static_cast<int32_t>(value);
}

} // namespace

bool ReadEnterRequest(const uint8_t* body, int length, EnterRequest* request)
{
    *request = EnterRequest();
    if (!body || length < kEnterInfoSize)
        return false;
    EnterRequest read;
    read.userId = IntAt(body, 0);
    read.flags = IntAt(body, 4);
    read.gameId = IntAt(body, 8);
    read.roomId = IntAt(body, 12);
    read.tableNo = IntAt(body, 16);
    read.chairNo = IntAt(body, 20);
    const char* machineId = reinterpret_cast<const char*>(body + 24);
    read.machineId.assign(machineId, strnlen(machineId, 32));
    read.lookOn = IntAt(body, 56) != 0;
    read.enterExtra = IntAt(body, 72);
    read.roomTag = IntAt(body, 88);
    if (read.userId <= 0 || read.tableNo < -1 || read.chairNo < -1 || read.chairNo >= kMaxChairs)
        return false;
    if (length >= kEnterInfoSize + kEnterBriefSize) {
        read.hasBrief = true;
        std::memcpy(read.brief.data(), body + kEnterInfoSize, kEnterBriefSize);
    }
    *request = read;
    return true;
}

} // namespace vinq::peers
