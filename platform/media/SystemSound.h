// The system's own sound calls: PlaySound and sndPlaySound for short sounds, and the MCI
// string commands for one music at a time. They play on an output of their own (the one
// SetSoundOutput or VINQ_AUDIO chooses, SoundOutput.h), opened at the first call, and read
// WAV headers with the sample library's reader. A test reads what was asked of them from
// their record. Any thread; the calls keep their state under one lock.
#pragma once

#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_NOSTOP 0x0010
#define SND_FILENAME 0x00020000
#define SND_RESOURCE 0x00040004

// One sound plays at a time; a new one stops it, unless SND_NOSTOP asks to play nothing
// (FALSE) while it lasts. A null sound stops the one that plays. The sound is a file name
// (SND_FILENAME, or no source flag), the name or id of a resource of type "sound" of the
// program (SND_RESOURCE), or a WAV in memory (SND_MEMORY), whose length its RIFF header
// gives. A sound that cannot be found or played is silent and answers FALSE; without
// SND_NODEFAULT it leaves a trace line where Windows would beep. Every sound plays
// asynchronously: the system always asks for SND_ASYNC, and without it the call returns at
// once too.
BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags);
inline BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags) { return PlaySound(sound, module, flags); }
BOOL sndPlaySound(LPCSTR sound, UINT flags);
inline BOOL sndPlaySoundA(LPCSTR sound, UINT flags) { return sndPlaySound(sound, flags); }

typedef DWORD MCIERROR;

#define MCIERR_UNRECOGNIZED_KEYWORD 259
#define MCIERR_UNRECOGNIZED_COMMAND 261
#define MCIERR_INVALID_DEVICE_NAME 263
#define MCIERR_DEVICE_OPEN 265
#define MCIERR_MISSING_STRING_ARGUMENT 269
#define MCIERR_MISSING_PARAMETER 273
#define MCIERR_FILE_NOT_FOUND 275
#define MCIERR_INVALID_FILE 296

// The commands "open <file>", "play <file>", "close <file>", "seek <file> to start" and
// "status <file> mode" (reply "playing" or "stopped"), the file being the device's name, in
// double quotes when it holds spaces. Nothing else is understood. A music plays once from
// its start; "seek" stops it there.
MCIERROR mciSendString(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback);
inline MCIERROR mciSendStringA(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback)
{
    return mciSendString(command, returnString, returnLength, callback);
}

// What the calls were asked to do, in order, for tests: one line per call,
// "<call> <source> [<sound>] 0x<flags> -> <outcome>" for the sound calls (source file,
// resource or memory; outcome played, busy, missing, unplayable or stopped) and
// "mci <command> [<file>]<rest> -> <error>[ <reply>]" for MCI.
namespace vinq::media {
std::vector<std::string> TakeSystemSoundRecord();
}
// Stops the sound and every music, closes the devices and the output; the next call opens
// the output chosen then (tests).
void PlatformResetSystemSound();
