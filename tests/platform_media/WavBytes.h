// A PCM WAV of the given length: mono at 8000 Hz, 8 bits (8 bytes a millisecond) or 16 bits
// (16 bytes a millisecond).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

inline std::vector<uint8_t> MakeWav(uint32_t ms, int bits = 8)
{
    uint32_t bytesPerSample = static_cast<uint32_t>(bits / 8);
    uint32_t data = ms * 8 * bytesPerSample;
    std::vector<uint8_t> b(44 + data, bits == 8 ? 0x80 : 0x00);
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
    put32(28, 8000 * bytesPerSample);
    b[32] = static_cast<uint8_t>(bytesPerSample);
    b[34] = static_cast<uint8_t>(bits);
    std::memcpy(b.data() + 36, "data", 4);
    put32(40, data);
    return b;
}
