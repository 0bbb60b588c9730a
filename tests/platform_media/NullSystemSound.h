// The system sounds on the null output over the manual clock for one test, reset before and
// after, and the WAV files they play.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/media/Bass.h"
#include "platform/media/SystemSound.h"
#include "tests/platform_media/WavBytes.h"
#include "tests/support/ScratchFolder.h"

class NullSystemSound {
public:
    NullSystemSound()
    {
        PlatformClock::UseManual();
        vinq::media::SetSoundOutput(vinq::media::SoundOutputKind::Null);
        PlatformResetSystemSound();
        vinq::media::TakeSystemSoundRecord();
    }
    ~NullSystemSound()
    {
        PlatformResetSystemSound();
        PlatformClock::UseReal();
    }
    NullSystemSound(const NullSystemSound&) = delete;
    NullSystemSound& operator=(const NullSystemSound&) = delete;
};

// A 16-bit WAV of ms milliseconds below the folder; its path.
inline std::string WriteWav(const ScratchFolder& scratch, const std::string& name, uint32_t ms)
{
    std::vector<uint8_t> wav = MakeWav(ms, 16);
    scratch.Write(name, std::string(wav.begin(), wav.end()));
    return scratch / name;
}
