// Byte helpers shared by the network tests.
#pragma once

#include "net/NetBuffer.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Appends the value in the machine's own byte order; on a little-endian machine 1 becomes 01 00 00
// 00.
inline void PutInt(Bytes& out, int32_t value)
{
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    out.insert(out.end(), raw, raw + 4);
}

inline void PutBytes(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// memcpy allows any alignment, so p may point anywhere in a frame, but four bytes must be readable
// there.
inline int32_t GetInt(const uint8_t* p)
{
    int32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

inline Bytes FromHex(const std::string& hex)
{
    Bytes out;
    // Takes two digits at a time and drops an odd last one: "0A1" gives the single byte 10.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

inline Bytes BufferBytes(const CNetBuffer& buffer)
{
    // An empty buffer is answered without calling GetAt.
    if (buffer.GetLength() == 0)
        return {};
    return Bytes(buffer.GetAt(0), buffer.GetAt(0) + buffer.GetLength());
}

inline void SetBuffer(CNetBuffer& buffer, const Bytes& bytes)
{
    buffer.Clear();
    if (!bytes.empty())
        buffer.Append(bytes.data(), static_cast<unsigned>(bytes.size()));
}

// Repeatable test data: each byte is 7 more than the one before, modulo 256. With seed 1 it begins
// 1, 8, 15, and index 37 wraps from 260 to 4.
inline Bytes Pattern(size_t n, uint8_t seed = 1)
{
    Bytes out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(seed + i * 7);
    return out;
}
