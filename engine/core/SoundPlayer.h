// The engine's sound: one background music through the MCI string commands (open, play,
// loop, close) and short effects through the sample library when it is enabled, else
// through the system's PlaySound and sndPlaySound. A mute flag silences the effects, not the
// music. The music loop is tested once per event-dispatch pass and asks the device only on
// every 101st. The library itself is loaded, and its samples loaded and cached, by the
// ResourceManager. UI thread only.
#pragma once

#include <string>

#include "platform/base/WinTypes.h"

class SoundPlayer {
public:
    SoundPlayer() = default;
    // Closes the music and switches the library off.
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Music. The device is named by its path, which reaches the device quoted, spaces and all.
    // Closes an open music first.
    void OpenMusic(const char* name);
    void MciOpen();
    // Nothing without an open music.
    void PlayMusic();
    void CloseMusic();
    void RewindMusic();
    // Once per dispatch pass: restarts the music when the device reports it stopped.
    void CheckMusicLoop();

    // Effects. The directory is the prefix of every effect file and music name (with its
    // trailing separator); the answer is its length + 1.
    int SetSoundDir(const char* directory);
    void SetMute(int on) { m_mute = on; }
    BOOL EnableBass();
    // The library stays loaded.
    void DisableBass() { m_bassOn = 0; }
    // Through the library: the sample of sound directory + name. Without it: sndPlaySound of
    // the name as it is.
    void PlaySoundFile(const char* name);
    // Through the library: the program's resource of that id and kind, cached under
    // "系统音效<id><kind>.sound". Without it: PlaySound of the resource.
    void PlaySystemSound(int soundId, const char* kind);
    DWORD FindOrLoadSample(const char* path);
    DWORD LoadSystemSample(int id, const char* kind);
    // In the older call set with the effect volume, else on a new channel of the sample.
    void PlaySample(DWORD sample);

    int IsMusicOpen() const { return m_musicOpen; }
    int IsMusicPlaying() const { return m_musicPlaying; }
    const std::string& GetMusicPath() const { return m_musicPath; }

private:
    // command + " \"" + music path + "\"" + tail; the reply is kept.
    DWORD SendMci(const char* command, const char* tail = "");

    std::string m_reply;
    int m_musicOpen { 0 };
    int m_musicPlaying { 0 };
    int m_loop { 0 };
    int m_effectVolume { 50 };
    int m_loopCheckInterval { 100 };
    int m_loopCountdown { 0 };
    DWORD m_lastStatus { 0 };
    int m_mute { 0 };
    std::string m_musicPath;
    std::string m_soundDir;
    int m_bassOn { 0 };
};
