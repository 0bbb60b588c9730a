#include "engine/core/SoundPlayer.h"

#include "engine/resources/BassFunctions.h"
#include "engine/resources/ResourceManager.h"
#include "platform/base/CString.h"
#include "platform/base/Paths.h"
#include "platform/base/Resources.h"
#include "platform/media/SystemSound.h"

using namespace vinq::res;

namespace {

constexpr UINT kReplySize = 260;
// The older call set's arguments: from the start, the sample's own frequency, centre pan,
// the sample's own loop setting.
constexpr int kDefaultFrequency = -1;
constexpr int kCentrePan = -101;
constexpr BOOL kSampleLoop = -1;

} // namespace

SoundPlayer::~SoundPlayer()
{
    CloseMusic();
    DisableBass();
}

// The device takes the path quoted, so a space in it cannot split it into other words.
DWORD SoundPlayer::SendMci(const char* command, const char* tail)
{
    std::string text = std::string(command) + " \"" + m_musicPath + "\"" + tail;
    char reply[kReplySize] = {};
    DWORD error = mciSendString(text.c_str(), reply, kReplySize, nullptr);
    m_reply = reply;
    return error;
}

void SoundPlayer::OpenMusic(const char* name)
{
    CloseMusic();
    m_musicPath = m_soundDir + (name ? name : "");
    std::string shortPath(m_musicPath.size() + 1, '\0');
    DWORD length = GetShortPathName(m_musicPath.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
    if (length > 0 && length < shortPath.size()) {
        shortPath.resize(length);
        m_musicPath = shortPath;
    }
    MciOpen();
}

// The device's answer is not looked at: an open that failed shows as a music that never
// reports "stopped".
void SoundPlayer::MciOpen()
{
    if (m_musicOpen)
        return;
    SendMci("open");
    m_musicOpen = 1;
}

void SoundPlayer::PlayMusic()
{
    if (!m_musicOpen)
        return;
    SendMci("play");
    m_musicPlaying = 1;
    m_loop = 1;
    m_loopCountdown = m_loopCheckInterval;
}

void SoundPlayer::CloseMusic()
{
    if (!m_musicOpen)
        return;
    SendMci("close");
    m_musicPlaying = 0;
    m_musicOpen = 0;
    m_loop = 0;
}

void SoundPlayer::RewindMusic() { SendMci("seek", " to start"); }

void SoundPlayer::CheckMusicLoop()
{
    if (!m_musicPlaying || !m_loop)
        return;
    if (m_loopCountdown > 0) {
        --m_loopCountdown;
        return;
    }
    m_loopCountdown = m_loopCheckInterval;
    m_lastStatus = SendMci("status", " mode");
    if (m_reply == "stopped") {
        m_musicPlaying = 0;
        RewindMusic();
        PlayMusic();
    }
}

int SoundPlayer::SetSoundDir(const char* directory)
{
    m_soundDir = directory ? directory : "";
    return static_cast<int>(m_soundDir.size()) + 1;
}

BOOL SoundPlayer::EnableBass()
{
    if (!ResourceManager::Instance()->LoadBass())
        return FALSE;
    m_bassOn = 1;
    return TRUE;
}

void SoundPlayer::PlaySoundFile(const char* name)
{
    if (m_mute || !name)
        return;
    if (!m_bassOn) {
        sndPlaySound(name, SND_FILENAME | SND_NOSTOP | SND_ASYNC);
        return;
    }
    if (DWORD sample = FindOrLoadSample((m_soundDir + name).c_str()))
        PlaySample(sample);
}

void SoundPlayer::PlaySystemSound(int soundId, const char* kind)
{
    if (m_mute)
        return;
    if (!m_bassOn) {
        PlaySound(MAKEINTRESOURCE(soundId & 0xFFFF), PlatformModuleHandle(), SND_RESOURCE | SND_NOSTOP | SND_ASYNC);
        return;
    }
    if (DWORD sample = LoadSystemSample(soundId, kind))
        PlaySample(sample);
}

DWORD SoundPlayer::FindOrLoadSample(const char* path)
{
    if (!m_bassOn || !path)
        return 0;
    ResourceManager* resources = ResourceManager::Instance();
    DWORD sample = resources->FindSample(path);
    return sample ? sample : resources->LoadSample(path);
}

DWORD SoundPlayer::LoadSystemSample(int id, const char* kind)
{
    if (!m_bassOn)
        return 0;
    CString key;
    key.Format("系统音效%d%s%s", id, kind ? kind : "", ".sound");
    ResourceManager* resources = ResourceManager::Instance();
    DWORD sample = resources->FindSample(key);
    return sample ? sample : resources->LoadSampleResource(id, key, kind);
}

void SoundPlayer::PlaySample(DWORD sample)
{
    BassFunctions& bass = GetBassFunctions();
    if (ResourceManager::Instance()->GetFlags() & MANAGER_BASS_OLD_CALLS) {
        if (bass.SamplePlayEx)
            bass.SamplePlayEx(sample, 0, kDefaultFrequency, m_effectVolume, kCentrePan, kSampleLoop);
    } else if (bass.SampleGetChannel && bass.ChannelPlay) {
        bass.ChannelPlay(bass.SampleGetChannel(sample, 0), TRUE);
    }
}
