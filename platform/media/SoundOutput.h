// Where the sample library's and the system sounds' sound goes: an output device chosen from
// the table of outputs (SoundOutputs.cpp) by the VINQ_AUDIO setting, or by SetSoundOutput.
// The null output plays PCM WAV only and hears nothing (its playbacks and musics end by their
// length on the platform clock); the SDL output plays through SDL2_mixer (WAV, OGG, MP3 as
// sounds; MIDI, OGG, MP3, WAV as music). Each user keeps an output of its own and calls it
// under its own lock only, from whichever thread calls it; the table is read-only.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/media/Bass.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vinq::media {

class SoundOutput {
public:
    // Closes the device.
    virtual ~SoundOutput() = default;
    virtual const char* Name() const = 0;
    // Takes a sample's bytes (wavLengthMs: the length when they are a PCM WAV); the sound's
    // id, or 0 when this output cannot play them.
    virtual int Load(const std::vector<uint8_t>& bytes, std::optional<uint64_t> wavLengthMs) = 0;
    virtual void Unload(int sound) = 0;
    // Starts a playback of the sound; the voice it plays on, for Ended and Halt.
    virtual int Play(int sound) = 0;
    // Whether the playback on voice, started at startMs of platform time, is over.
    virtual bool Ended(int sound, int voice, uint64_t startMs) const = 0;
    virtual void Halt(int voice) = 0;

    // Music from a file (wavLengthMs: the length when it is a PCM WAV): the music's id, or 0
    // when this output cannot play it. One music plays at a time.
    virtual int OpenMusic(const std::string& diskPath, std::optional<uint64_t> wavLengthMs) = 0;
    virtual void CloseMusic(int music) = 0;
    // Starts the music from its beginning; false when it cannot.
    virtual bool PlayMusic(int music) = 0;
    // Whether the music, started at startMs of platform time, is over (played out or halted).
    virtual bool MusicEnded(int music, uint64_t startMs) const = 0;
    virtual void HaltMusic(int music) = 0;
};

// One output of the table: how to open it for a mixing frequency (null when it cannot).
struct SoundOutputRow {
    SoundOutputKind kind;
    const char* name;
    std::unique_ptr<SoundOutput> (*open)(DWORD frequency);
};

// The outputs; the first (the null output) is the default.
std::span<const SoundOutputRow> SoundOutputs();
// The row the VINQ_AUDIO setting names, else the first.
const SoundOutputRow& SoundOutputOfSetting();
const SoundOutputRow& SoundOutputOfKind(SoundOutputKind kind);
// The row SetSoundOutput chose, else the setting's: what the sample library and the system
// sounds open.
const SoundOutputRow& ChosenSoundOutput();

std::unique_ptr<SoundOutput> OpenNullSoundOutput(DWORD frequency);
std::unique_ptr<SoundOutput> OpenSdlSoundOutput(DWORD frequency);

} // namespace vinq::media
