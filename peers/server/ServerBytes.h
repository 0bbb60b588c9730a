// Little-endian ints at byte offsets of the bodies the stand-in server reads and writes. The
// caller has checked the body's length. Any thread.
#pragma once

#include "net/Crc32.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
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

// "1A2B3C4D": the CRC-32 of a record, for the log lines the clients' own are held against.
inline std::string CrcText(const BYTE* data, size_t length)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", vinq::net::Crc32Of(data, length));
    return text;
}

} // namespace vinq::peers
