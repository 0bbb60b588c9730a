// A PCM WAV of the given length (8-bit mono at 8000 Hz: 8 bytes a millisecond).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

inline std::vector<uint8_t> MakeWav(uint32_t ms)
{
    uint32_t data = ms * 8;
    std::vector<uint8_t> b(44 + data, 0x80);
    std::memset(b.data(), 0, 44);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::memcpy(b.data(), "RIFF", 4);
    put32(4, 36 + data);
    std::memcpy(b.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    b[20] = 1;
    b[22] = 1;
    put32(24, 8000);
    put32(28, 8000);
    b[32] = 1;
    b[34] = 8;
    std::memcpy(b.data() + 36, "data", 4);
    put32(40, data);
    return b;
}
