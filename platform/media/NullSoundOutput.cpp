// The output that hears nothing: a playback lasts its WAV's length on the platform clock, so
// tests on the manual clock see sounds end exactly when they advance past them.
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

private:
    std::map<int, uint64_t> m_lengths;
    int m_lastSound { 0 };
};

} // namespace

std::unique_ptr<SoundOutput> OpenNullSoundOutput(DWORD) { return std::make_unique<NullSoundOutput>(); }

} // namespace vinq::media
