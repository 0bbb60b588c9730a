// The sample-playing library that the engine loads at run time as "bass.dll": our own, built
// into the platform over a sound output (SoundOutput.h), reached only through the built-in
// module table (BuiltinModules.h). These are the functions the engine calls; the module
// offers them under the library's names in one of two call sets.
// Any thread; the library keeps its state under one lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

typedef DWORD HSAMPLE;
typedef DWORD HCHANNEL;
typedef uint64_t QWORD;

// A new playback of a sample that already plays max times replaces the one that has played
// longest.
#define BASS_SAMPLE_OVER_POS 0x20000

// The newer call set.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const void* clsid);
HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD flags);
HCHANNEL BASS_SampleGetChannel(HSAMPLE sample, BOOL onlyNew);
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
// The older call set: four-argument init, 32-bit offsets, one-call playing.
BOOL BASS_InitOld(int device, DWORD freq, DWORD flags, HWND win);
HSAMPLE BASS_SampleLoadOld(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD max, DWORD flags);
HCHANNEL BASS_SamplePlayEx(HSAMPLE sample, DWORD start, int freq, int volume, int pan, BOOL loop);
// Both sets.
BOOL BASS_Start();
BOOL BASS_Stop();
BOOL BASS_Free();
BOOL BASS_SampleFree(HSAMPLE sample);

namespace vinq::media {

// Where the library's sound goes (SoundOutput.h).
enum class SoundOutputKind { Null, Sdl };
// Opened at BASS_Init and by the first system sound (SystemSound.h): the output set here,
// else the one VINQ_AUDIO names (default null).
void SetSoundOutput(SoundOutputKind kind);

// What the library was asked to do, in order, for tests: "init4 44100", "init5 44100",
// "start", "play <sample> <channel>", "replace <channel>", "stop", "free".
std::vector<std::string> TakeSoundRecord();
// Playbacks of the sample that have not ended (by its length on the platform clock with the
// null output, by the mixer with SDL).
int CountPlaying(HSAMPLE sample);

} // namespace vinq::media
