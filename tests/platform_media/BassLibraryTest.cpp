#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/media/Bass.h"
#include "platform/media/BuiltinModules.h"
#include "tests/platform_media/WavBytes.h"

using vinq::media::SoundOutputKind;
using vinq::media::SetSoundOutput;
using vinq::media::TakeSoundRecord;
using vinq::media::CountPlaying;

namespace {

class BassLibrary : public testing::Test {
protected:
    void SetUp() override
    {
        PlatformClock::UseManual();
        SetSoundOutput(SoundOutputKind::Null);
        ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
        TakeSoundRecord();
    }
    void TearDown() override
    {
        BASS_Free();
        PlatformClock::UseReal();
    }
};

} // namespace

TEST(BuiltinModules, BassComesFromTheTableAndCanBeSwitchedOff)
{
    HMODULE module = LoadLibrary("BASS.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetProcAddress(module, "BASS_SampleGetChannel"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "BASS_SamplePlayEx"), nullptr);
    PlatformSetBassOldCallSet(TRUE);
    EXPECT_NE(GetProcAddress(module, "BASS_SamplePlayEx"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "BASS_SampleGetChannel"), nullptr);
    PlatformSetBassOldCallSet(FALSE);
    EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
    EXPECT_EQ(LoadLibrary("other.dll"), nullptr);
    PlatformEnableModule("bass.dll", FALSE);
    EXPECT_EQ(LoadLibrary("bass.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    PlatformEnableModule("bass.dll", TRUE);
}

TEST(BuiltinModules, TheRichEditLibraryLoadsWithoutCalls)
{
    HMODULE module = LoadLibrary("riched20.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_NE(module, LoadLibrary("bass.dll"));
    EXPECT_EQ(GetProcAddress(module, "BASS_Init"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
    PlatformEnableModule("RICHED20.DLL", FALSE);
    EXPECT_EQ(LoadLibrary("RICHED20.DLL"), nullptr);
    EXPECT_NE(LoadLibrary("bass.dll"), nullptr);
    PlatformEnableModule("RICHED20.DLL", TRUE);
}

TEST_F(BassLibrary, AtMostThreePlaybacksTheLongestPlayingReplaced)
{
    std::vector<uint8_t> wav = MakeWav(1000);
    HSAMPLE s = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 3, BASS_SAMPLE_OVER_POS);
    ASSERT_NE(s, 0u);
    std::vector<HCHANNEL> channels;
    for (int i = 0; i < 3; ++i) {
        channels.push_back(BASS_SampleGetChannel(s, FALSE));
        EXPECT_TRUE(BASS_ChannelPlay(channels.back(), TRUE));
        PlatformClock::Advance(10);
    }
    EXPECT_EQ(CountPlaying(s), 3);
    HCHANNEL fourth = BASS_SamplePlayEx(s, 0, -1, 50, -101, -1);
    EXPECT_NE(fourth, 0u);
    EXPECT_EQ(CountPlaying(s), 3);
    std::vector<std::string> record = TakeSoundRecord();
    ASSERT_GE(record.size(), 2u);
    EXPECT_EQ(record[record.size() - 2], "replace " + std::to_string(channels[0]));
    EXPECT_FALSE(BASS_ChannelPlay(channels[0], TRUE));
    PlatformClock::Advance(1000);
    EXPECT_EQ(CountPlaying(s), 0);
}

TEST_F(BassLibrary, WithoutReplacingAFullSampleGivesNoChannel)
{
    std::vector<uint8_t> wav = MakeWav(500);
    HSAMPLE s = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 1, 0);
    EXPECT_NE(BASS_SamplePlayEx(s, 0, -1, 50, -101, -1), 0u);
    EXPECT_EQ(BASS_SampleGetChannel(s, FALSE), 0u);
    PlatformClock::Advance(500);
    EXPECT_NE(BASS_SampleGetChannel(s, FALSE), 0u);
}

TEST_F(BassLibrary, RefusesWhatIsNoSoundAndWorksOnlyWhileInitialised)
{
    const char junk[] = "not a sound at all";
    EXPECT_EQ(BASS_SampleLoad(TRUE, junk, 0, sizeof junk, 3, 0), 0u);
    std::vector<uint8_t> wav = MakeWav(10);
    wav.resize(30);
    EXPECT_EQ(BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 3, 0), 0u);
    EXPECT_EQ(BASS_SampleLoad(FALSE, "no\\such\\file.wav", 0, 0, 3, 0), 0u);
    EXPECT_TRUE(BASS_Free());
    wav = MakeWav(10);
    EXPECT_EQ(BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 3, 0), 0u);
}
