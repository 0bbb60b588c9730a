#include "net/Crc32.h"

#include <zlib.h>

static const uint32_t kPolynomial = 0x04C11DB7u;

uint32_t ReflectBits(uint32_t value, int bitCount)
{
    uint32_t result = 0;
    for (int i = 0; i < bitCount; ++i) {
        result = (result << 1) | (value & 1u);
        value >>= 1;
    }
    return result;
}

void Crc32BuildTable(uint32_t table[256])
{
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = ReflectBits(i, 8) << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000u) ? (value << 1) ^ kPolynomial : value << 1;
        table[i] = ReflectBits(value, 32);
    }
}

uint32_t Crc32Update(const uint32_t table[256], const BYTE* bytes, size_t length, uint32_t running)
{
    for (size_t i = 0; i < length; ++i)
        running = (running >> 8) ^ table[(running ^ bytes[i]) & 0xFFu];
    return running;
}

// zlib's CRC-32 is the same reflected 0x04C11DB7 and runs several bytes a step.
uint32_t vinq::net::Crc32Of(const BYTE* bytes, size_t length, uint32_t previous)
{
    if (!bytes || length == 0)
        return previous;
    return static_cast<uint32_t>(crc32_z(previous, bytes, length));
}
