/*
 * Reads a WAV's format and playing time by walking its RIFF chunks, and tells how far a RIFF file
 * in memory extends. Numbers are put together byte by byte, so neither alignment nor the machine's
 * byte order matters.
 */
#include "platform/media/WavReader.h"

#include <algorithm>
#include <cstring>

namespace vinq::media {

namespace {

// The top byte is widened first, because shifting 0x80 or more by 24 would overflow an int.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint16_t kFormatPcm = 1;

} // namespace

std::optional<PcmWav> ReadPcmWav(const uint8_t* b, size_t size)
{
    if (!b || size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return std::nullopt;
    std::optional<PcmWav> format;
    size_t pos = 12;
    while (pos + 8 <= size) {
        uint32_t chunk = Le32(b + pos + 4);
        const uint8_t* body = b + pos + 8;
        size_t avail = size - pos - 8;
        if (std::memcmp(b + pos, "fmt ", 4) == 0 && chunk >= 16 && avail >= 16) {
            PcmWav w;
            uint16_t tag = Le16(body);
            w.channels = Le16(body + 2);
            w.sampleRate = Le32(body + 4);
            w.byteRate = Le32(body + 8);
            w.bitsPerSample = Le16(body + 14);
            // A byteRate of 0 is refused here because the length below divides by it.
            bool pcm = tag == kFormatPcm && w.channels >= 1 && w.channels <= 2
                && (w.bitsPerSample == 8 || w.bitsPerSample == 16) && w.byteRate > 0;
            format = pcm ? std::optional<PcmWav>(w) : std::nullopt;
        } else if (std::memcmp(b + pos, "data", 4) == 0) {
            if (!format)
                return std::nullopt;
            format->dataOffset = pos + 8;
            format->dataLength = std::min<size_t>(chunk, avail);
            // 44100 bytes at 88200 bytes a second give 500 ms; 64 bits keep the product from
            // overflowing.
            format->lengthMs = uint64_t(format->dataLength) * 1000 / format->byteRate;
            return format;
        }
        // Chunks are padded to an even length.
        pos += 8 + static_cast<size_t>(chunk) + (chunk & 1);
    }
    return std::nullopt;
}

size_t RiffSpan(const uint8_t* bytes, size_t maxSize)
{
    // The caller must provide at least 8 readable bytes.
    if (!bytes || std::memcmp(bytes, "RIFF", 4) != 0)
        return 0;
    return std::min<size_t>(size_t(Le32(bytes + 4)) + 8, maxSize);
}

} // namespace vinq::media
