// The one reader of WAV headers: the sample library, PlaySound and the music devices take
// a sound's format and length from it. Pure functions over the caller's bytes; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vinq::media {

struct PcmWav {
    uint16_t channels { 0 };
    uint16_t bitsPerSample { 0 };
    uint32_t sampleRate { 0 };
    uint32_t byteRate { 0 };
    size_t dataOffset { 0 };
    // The sample bytes that are there, which a cut file may hold fewer of than it declares.
    size_t dataLength { 0 };
    uint64_t lengthMs { 0 };
};

// A RIFF WAVE of PCM samples (8 or 16 bits, one or two channels) whose format chunk comes
// before its data chunk; nullopt for anything else.
std::optional<PcmWav> ReadPcmWav(const uint8_t* bytes, size_t size);

// The bytes a RIFF file in memory says it spans (its chunk size and the 8 bytes of the
// chunk's head), at most maxSize; 0 when the bytes do not start as a RIFF file.
size_t RiffSpan(const uint8_t* bytes, size_t maxSize);

} // namespace vinq::media
