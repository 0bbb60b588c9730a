// The output that hears nothing: a playback or a music lasts its WAV's length on the platform
// clock, so tests on the manual clock see sounds end exactly when they advance past them. Like
// the mixer, it plays one music at a time.
#include "platform/media/SoundOutput.h"

#include "platform/base/Clock.h"

#include <map>

namespace vinq::media {

namespace {

class NullSoundOutput : public SoundOutput {
public:
    const char* Name() const override { return "null"; }

    int Load(const std::vector<uint8_t>&, std::optional<uint64_t> wavLengthMs) override
    {
        if (!wavLengthMs)
            return 0;
        m_lengths[++m_lastSound] = *wavLengthMs;
        return m_lastSound;
    }
    void Unload(int sound) override { m_lengths.erase(sound); }
    int Play(int) override { return 0; }
    bool Ended(int sound, int, uint64_t startMs) const override
    {
        auto found = m_lengths.find(sound);
        return found == m_lengths.end() || PlatformClock::NowMs() - startMs >= found->second;
    }
    void Halt(int) override { }

    int OpenMusic(const std::string&, std::optional<uint64_t> wavLengthMs) override
    {
        if (!wavLengthMs)
            return 0;
        m_musics[++m_lastMusic] = Music { *wavLengthMs, false };
        return m_lastMusic;
    }
    void CloseMusic(int music) override { m_musics.erase(music); }
    bool PlayMusic(int music) override
    {
        auto found = m_musics.find(music);
        if (found == m_musics.end())
            return false;
        for (auto& [id, m] : m_musics)
            m.halted = true;
        found->second.halted = false;
        return true;
    }
    bool MusicEnded(int music, uint64_t startMs) const override
    {
        auto found = m_musics.find(music);
        return found == m_musics.end() || found->second.halted
            || PlatformClock::NowMs() - startMs >= found->second.lengthMs;
    }
    void HaltMusic(int music) override
    {
        auto found = m_musics.find(music);
        if (found != m_musics.end())
            found->second.halted = true;
    }

private:
    struct Music {
        uint64_t lengthMs { 0 };
        bool halted { false };
    };

    std::map<int, uint64_t> m_lengths;
    int m_lastSound { 0 };
    std::map<int, Music> m_musics;
    int m_lastMusic { 0 };
};

} // namespace

std::unique_ptr<SoundOutput> OpenNullSoundOutput(DWORD) { return std::make_unique<NullSoundOutput>(); }

} // namespace vinq::media
