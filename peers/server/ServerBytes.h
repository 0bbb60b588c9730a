// Little-endian ints at byte offsets of the bodies the stand-in server reads and writes. The
// caller has checked the body's length. Any thread.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace vinq::peers {

inline void PutInt(std::vector<BYTE>& body, size_t offset, int32_t value)
{
    std::memcpy(body.data() + offset, &value, 4);
}

inline int32_t IntAt(const BYTE* data, size_t offset)
{
    int32_t value;
    std::memcpy(&value, data + offset, 4);
    return value;
}

} // namespace vinq::peers
