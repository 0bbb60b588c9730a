// The generated sounds: clips that are 16-bit PCM WAV, heard and short, each effect its own;
// the MP3 and the MIDI music open and play through SDL2_mixer on SDL's dummy driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "AssetTestUtil.h"
#include "engine/resources/EngineUtil.h"
#include "platform/media/Bass.h"
#include "tools/assetgen/Catalogue.h"
#include "tools/packtool/PackWriter.h"

using vinq::media::SoundOutputKind;
using vinq::media::SetSoundOutput;
using vinq::media::CountPlaying;

using namespace vinq::tools;

namespace {

struct WavStats {
    bool pcm16Mono { false };
    double seconds { 0 }, peak { 0 }, rms { 0 };
};

WavStats StatsOf(const uint8_t* b, size_t size)
{
    WavStats s;
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(b[at] | b[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (size < 44 || memcmp(b, "RIFF", 4) != 0 || memcmp(b + 8, "WAVE", 4) != 0)
        return s;
    uint32_t rate = 0;
    for (size_t at = 12; at + 8 <= size;) {
        uint32_t length = u32(at + 4);
        if (memcmp(b + at, "fmt ", 4) == 0) {
            s.pcm16Mono = u16(at + 8) == 1 && u16(at + 10) == 1 && u16(at + 22) == 16;
            rate = u32(at + 12);
        } else if (memcmp(b + at, "data", 4) == 0 && rate) {
            size_t samples = std::min<size_t>(length, size - at - 8) / 2;
            double sum = 0;
            for (size_t i = 0; i < samples; ++i) {
                double v = static_cast<int16_t>(u16(at + 8 + 2 * i)) / 32768.0;
                s.peak = std::max(s.peak, std::fabs(v));
                sum += v * v;
            }
            s.seconds = static_cast<double>(samples) / rate;
            s.rms = samples ? std::sqrt(sum / static_cast<double>(samples)) : 0;
        }
        at += 8 + length + (length & 1);
    }
    return s;
}

TEST(GeneratedSounds, EveryClipIsPcmWavThatIsHeardAndShort)
{
    int clips = 0;
    for (const char* pack : kScenePacks) {
        std::vector<PackEntry> entries;
        std::string error;
        ASSERT_TRUE(PackWriter::ReadDirectory(DiskFile(pack), &entries, &error)) << error;
        std::vector<uint8_t> bytes = ReadAll(DiskFile(pack));
        for (size_t i = 0; i < entries.size(); ++i) {
            const PackEntry& e = entries[i];
            if (e.extensionHash != static_cast<uint32_t>(HashRS(".wav")))
                continue;
            SCOPED_TRACE(GbkToUtf8(pack) + " entry " + std::to_string(i));
            ++clips;
            WavStats s = StatsOf(bytes.data() + e.offset, e.length);
            EXPECT_TRUE(s.pcm16Mono);
            EXPECT_GT(s.seconds, 0.03);
            EXPECT_LT(s.seconds, 5.0);
            EXPECT_GT(s.peak, 0.3);
            EXPECT_GT(s.rms, 0.01);
        }
    }
    EXPECT_EQ(clips, 30 + 4 * 57);
}

TEST(GeneratedSounds, EveryEffectSoundsDifferent)
{
    std::vector<PackEntry> entries;
    std::string error;
    ASSERT_TRUE(PackWriter::ReadDirectory(DiskFile(kMainPack), &entries, &error)) << error;
    std::vector<uint8_t> pack = ReadAll(DiskFile(kMainPack));
    std::set<std::vector<uint8_t>> sounds;
    int count = 0;
    for (const PackEntry& e : entries) {
        if (e.extensionHash != static_cast<uint32_t>(HashRS(".wav")))
            continue;
        ++count;
        sounds.insert(std::vector<uint8_t>(pack.begin() + e.offset, pack.begin() + e.offset + e.length));
    }
    EXPECT_EQ(count, 30);
    EXPECT_EQ(static_cast<int>(sounds.size()), count);
}

class SdlAudio : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The General MIDI set the build's packages install.
        setenv("SDL_SOUNDFONTS", "/usr/share/sounds/sf2/default-GM.sf2", 0);
    }
};

// The synthesiser parses the file on the audio thread once the music starts, so a broken chunk
// shows only as music that stops by itself a moment later: the chunks are checked here.
TEST(GeneratedSounds, DefaultMidiIsOneHeaderAndOneTrackThatEndsTheFile)
{
    std::vector<uint8_t> midi = ReadAll(DiskFile("sound\\Common\\default.mid"));
    auto be32 = [&](size_t at) { return uint32_t(midi[at]) << 24 | uint32_t(midi[at + 1]) << 16 | uint32_t(midi[at + 2]) << 8 | midi[at + 3]; };
    auto be16 = [&](size_t at) { return unsigned(midi[at]) << 8 | midi[at + 1]; };
    ASSERT_GE(midi.size(), 22u + 4u);
    EXPECT_EQ(std::memcmp(midi.data(), "MThd", 4), 0);
    ASSERT_EQ(be32(4), 6u) << "header length";
    EXPECT_EQ(be16(8), 0u) << "format";
    EXPECT_EQ(be16(10), 1u) << "tracks";
    EXPECT_EQ(be16(12), 480u) << "ticks per quarter note";
    ASSERT_EQ(std::memcmp(midi.data() + 14, "MTrk", 4), 0);
    EXPECT_EQ(22u + be32(18), midi.size()) << "the track runs to the end of the file";
    const uint8_t endOfTrack[] = { 0xFF, 0x2F, 0x00 };
    EXPECT_EQ(std::memcmp(midi.data() + midi.size() - 3, endOfTrack, 3), 0);
}

TEST_F(SdlAudio, BrightmoteMp3PlaysThroughTheMixerOutput)
{
    SetSoundOutput(SoundOutputKind::Sdl);
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    std::string path = ProgramPath("sound\\Common\\brightmote.mp3");
    HSAMPLE sample = BASS_SampleLoad(FALSE, path.c_str(), 0, 0, 3, BASS_SAMPLE_OVER_POS);
    ASSERT_NE(sample, 0u);
    HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    EXPECT_TRUE(BASS_ChannelPlay(channel, TRUE));
    EXPECT_EQ(CountPlaying(sample), 1);
    BASS_Free();
}

TEST_F(SdlAudio, DefaultMidiOpensAndPlaysAsMusic)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MID);
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    Mix_Music* music = Mix_LoadMUS(DiskFile("sound\\Common\\default.mid").c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(music), MUS_MID);
    EXPECT_EQ(Mix_PlayMusic(music, 1), 0) << Mix_GetError();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
}

} // namespace
