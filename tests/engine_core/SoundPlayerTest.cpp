#include <gtest/gtest.h>

#include "engine/core/SoundPlayer.h"
#include "engine/resources/ResourceManager.h"
#include "platform/base/Clock.h"
#include "platform/base/Resources.h"
#include "platform/media/Bass.h"
#include "platform/media/BuiltinModules.h"
#include "platform/media/SystemSound.h"
#include "tests/platform_media/NullSystemSound.h"
#include "tests/support/ScratchFolder.h"

using vinq::media::CountPlaying;
using vinq::media::TakeSoundRecord;

using vinq::media::TakeSystemSoundRecord;

namespace {

using Record = std::vector<std::string>;

constexpr int kButtonSound = 12;

// The player on the null output over the manual clock; the sample library comes and goes
// with the resource manager's references.
class Sound : public testing::Test {
protected:
    void SetUp() override
    {
        ResourceManager::Instance()->AddRef();
        TakeSoundRecord();
        std::vector<uint8_t> wav = MakeWav(40, 16);
        PlatformRegisterResource("sound", MAKEINTRESOURCE(kButtonSound), wav.data(), wav.size());
    }
    void TearDown() override
    {
        while (ResourceManager::Instance()->Release() > 0) { }
        PlatformEnableModule("bass.dll", TRUE);
        PlatformSetBassOldCallSet(FALSE);
    }
    std::string WriteWav(const std::string& name, uint32_t ms) { return ::WriteWav(scratch, name, ms); }
    // The sound directory: the scratch folder with its trailing separator.
    std::string Dir() { return scratch.Path() + "/"; }
    NullSystemSound sound;
    ScratchFolder scratch;
};

} // namespace

TEST_F(Sound, TheMusicComesBackWithinAHundredAndOnePassesOfItsEnd)
{
    std::string music = WriteWav("tune.wav", 1000);
    SoundPlayer player;
    player.SetSoundDir(Dir().c_str());
    player.OpenMusic("tune.wav");
    player.PlayMusic();
    EXPECT_EQ(TakeSystemSoundRecord(), (Record { "mci open [" + music + "] -> 0", "mci play [" + music + "] -> 0" }));
    for (int pass = 0; pass < 101; ++pass)
        player.CheckMusicLoop();
    EXPECT_EQ(TakeSystemSoundRecord(), Record { "mci status [" + music + "] mode -> 0 playing" }) << "one query per 101 passes";
    PlatformClock::Advance(1000);
    int passes = 0;
    Record record;
    while (record.empty() && passes < 200) {
        player.CheckMusicLoop();
        ++passes;
        record = TakeSystemSoundRecord();
    }
    EXPECT_LE(passes, 101);
    EXPECT_EQ(record, (Record { "mci status [" + music + "] mode -> 0 stopped", "mci seek [" + music + "] to start -> 0",
                          "mci play [" + music + "] -> 0" }));
    EXPECT_TRUE(player.IsMusicPlaying());
}

TEST_F(Sound, ASecondMusicClosesTheFirstAndPlayingNeedsAnOpenOne)
{
    std::string first = WriteWav("a.wav", 100);
    std::string second = WriteWav("b.wav", 100);
    {
        SoundPlayer player;
        player.SetSoundDir(Dir().c_str());
        player.PlayMusic();
        player.CloseMusic();
        player.CheckMusicLoop();
        EXPECT_TRUE(TakeSystemSoundRecord().empty()) << "nothing without an open music";
        player.OpenMusic("a.wav");
        player.OpenMusic("b.wav");
        EXPECT_EQ(TakeSystemSoundRecord(), (Record { "mci open [" + first + "] -> 0", "mci close [" + first + "] -> 0",
                                               "mci open [" + second + "] -> 0" }));
    }
    EXPECT_EQ(TakeSystemSoundRecord(), Record { "mci close [" + second + "] -> 0" }) << "the destructor closes it";
}

TEST_F(Sound, AMusicPathWithASpaceReachesTheDeviceAsOneName)
{
    std::string music = WriteWav("my songs/table tune.wav", 100);
    SoundPlayer player;
    player.SetSoundDir((scratch.Path() + "/my songs/").c_str());
    player.OpenMusic("table tune.wav");
    player.PlayMusic();
    EXPECT_EQ(player.GetMusicPath(), music);
    EXPECT_EQ(TakeSystemSoundRecord(), (Record { "mci open [" + music + "] -> 0", "mci play [" + music + "] -> 0" }));
}

TEST_F(Sound, AnOpenThatFailedIsNotReportedAndNeverLoops)
{
    SoundPlayer player;
    player.OpenMusic("none.mid");
    player.PlayMusic();
    EXPECT_TRUE(player.IsMusicOpen());
    for (int pass = 0; pass < 300; ++pass)
        player.CheckMusicLoop();
    Record record = TakeSystemSoundRecord();
    ASSERT_EQ(record.size(), 4u);
    EXPECT_EQ(record[0], "mci open [none.mid] -> " + std::to_string(MCIERR_FILE_NOT_FOUND));
    EXPECT_EQ(record[2], "mci status [none.mid] mode -> " + std::to_string(MCIERR_INVALID_DEVICE_NAME));
}

TEST_F(Sound, WithoutTheLibraryEffectsGoToTheSystemCalls)
{
    PlatformEnableModule("bass.dll", FALSE);
    SoundPlayer player;
    player.SetSoundDir("sound\\Common\\");
    EXPECT_FALSE(player.EnableBass());
    player.PlaySoundFile("a.wav");
    player.PlaySystemSound(0x10000 + kButtonSound, "sound");
    EXPECT_EQ(TakeSystemSoundRecord(), (Record { "sndPlaySound file [a.wav] 0x20011 -> missing",
                                           "PlaySound resource [#12] 0x40015 -> played" }));
    player.SetMute(1);
    player.PlaySoundFile("a.wav");
    player.PlaySystemSound(kButtonSound, "sound");
    std::string music = WriteWav("m.wav", 100);
    player.SetSoundDir(Dir().c_str());
    player.OpenMusic("m.wav");
    EXPECT_EQ(TakeSystemSoundRecord(), Record { "mci open [" + music + "] -> 0" }) << "mute silences effects, not music";
}

TEST_F(Sound, EffectsThroughTheLibraryInBothCallSets)
{
    WriteWav("hit.wav", 30);
    for (bool old : { true, false }) {
        PlatformSetBassOldCallSet(old);
        SoundPlayer player;
        player.SetSoundDir(Dir().c_str());
        ASSERT_TRUE(player.EnableBass());
        EXPECT_EQ(player.FindOrLoadSample("none.wav"), 0u);
        player.PlaySoundFile("hit.wav");
        player.PlaySoundFile("hit.wav");
        player.PlaySystemSound(kButtonSound, "sound");
        DWORD sample = ResourceManager::Instance()->FindSample((Dir() + "hit.wav").c_str());
        DWORD system = ResourceManager::Instance()->FindSample("系统音效12sound.sound");
        ASSERT_NE(sample, 0u);
        ASSERT_NE(system, 0u);
        EXPECT_EQ(player.LoadSystemSample(kButtonSound, "sound"), system) << "cached under its key";
        EXPECT_EQ(CountPlaying(sample), 2);
        Record record = TakeSoundRecord();
        ASSERT_EQ(record.size(), 5u);
        EXPECT_EQ(record[0], old ? "init4 44100" : "init5 44100");
        EXPECT_EQ(record[2].substr(0, 5 + std::to_string(sample).size()), "play " + std::to_string(sample));
        EXPECT_EQ(record[4].substr(0, 5 + std::to_string(system).size()), "play " + std::to_string(system));
        EXPECT_TRUE(TakeSystemSoundRecord().empty());
        player.SetMute(1);
        player.PlaySoundFile("hit.wav");
        EXPECT_TRUE(TakeSoundRecord().empty());
        player.DisableBass();
        player.SetMute(0);
        EXPECT_EQ(player.FindOrLoadSample((Dir() + "hit.wav").c_str()), 0u);
        while (ResourceManager::Instance()->Release() > 0) { }
        ResourceManager::Instance()->AddRef();
        TakeSoundRecord();
    }
}
