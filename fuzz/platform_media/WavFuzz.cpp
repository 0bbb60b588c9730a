// The WAV reader over arbitrary bytes, as the sample library, PlaySound and the music devices
// meet them: what it finds lies inside the bytes and agrees with their header, and a sound
// in memory plays on the null output exactly when its span is a PCM WAV.
#include "platform/media/Bass.h"
#include "platform/media/SystemSound.h"
#include "platform/media/WavReader.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using vinq::media::PcmWav;
using vinq::media::ReadPcmWav;
using vinq::media::RiffSpan;

static void Require(bool condition)
{
    if (!condition)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (std::optional<PcmWav> wav = ReadPcmWav(data, size)) {
        Require(wav->dataOffset <= size && wav->dataLength <= size - wav->dataOffset);
        Require(wav->byteRate > 0 && (wav->bitsPerSample == 8 || wav->bitsPerSample == 16));
        Require(wav->channels == 1 || wav->channels == 2);
        Require(wav->lengthMs == uint64_t(wav->dataLength) * 1000 / wav->byteRate);
    }
    // SND_MEMORY trusts the RIFF header for the sound's length, as the system does: hand it
    // only bytes that hold the whole span, in a copy of exactly that size.
    if (size < 8)
        return 0;
    std::vector<uint8_t> copy(data, data + size);
    size_t span = RiffSpan(copy.data(), SIZE_MAX);
    if (span == 0 || span > size)
        return 0;
    vinq::media::SetSoundOutput(vinq::media::SoundOutputKind::Null);
    BOOL played = sndPlaySound(reinterpret_cast<const char*>(copy.data()), SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
    Require((played != FALSE) == ReadPcmWav(copy.data(), span).has_value());
    vinq::media::TakeSystemSoundRecord();
    return 0;
}
