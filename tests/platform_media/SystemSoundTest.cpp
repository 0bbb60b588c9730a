#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Resources.h"
#include "platform/base/Trace.h"
#include "platform/media/Bass.h"
#include "platform/media/SystemSound.h"
#include "tests/platform_media/NullSystemSound.h"
#include "tests/support/ScratchFolder.h"

using vinq::media::SetSoundOutput;
using vinq::media::SoundOutputKind;

using vinq::media::TakeSystemSoundRecord;

namespace {

using Record = std::vector<std::string>;

constexpr int kSoundResource = 4711;
constexpr int kWaveTypedResource = 4712;

class SystemSound : public testing::Test {
protected:
    std::string WriteWav(const std::string& name, uint32_t ms) { return ::WriteWav(scratch, name, ms); }
    std::string Quoted(const std::string& path) { return "\"" + path + "\""; }
    MCIERROR Mci(const std::string& command, std::string* reply = nullptr)
    {
        char buffer[260] = "unchanged";
        MCIERROR error = mciSendString(command.c_str(), buffer, sizeof buffer, nullptr);
        if (reply)
            *reply = buffer;
        return error;
    }
    std::string Mode(const std::string& device)
    {
        std::string reply;
        EXPECT_EQ(Mci("status " + Quoted(device) + " mode", &reply), 0u);
        return reply;
    }
    NullSystemSound sound;
    ScratchFolder scratch;
};

} // namespace

TEST_F(SystemSound, NoStopPlaysNothingWhileASoundLasts)
{
    std::string a = WriteWav("a.wav", 200);
    std::string b = WriteWav("b.wav", 50);
    EXPECT_TRUE(PlaySound(a.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_FALSE(PlaySound(b.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
    PlatformClock::Advance(199);
    EXPECT_FALSE(sndPlaySound(b.c_str(), SND_FILENAME | SND_ASYNC | SND_NOSTOP));
    PlatformClock::Advance(1);
    EXPECT_TRUE(sndPlaySound(b.c_str(), SND_FILENAME | SND_ASYNC | SND_NOSTOP));
    // Without SND_NOSTOP a new sound stops the one that plays.
    EXPECT_TRUE(PlaySound(a.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
    EXPECT_TRUE(PlaySound(b.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
    EXPECT_EQ(TakeSystemSoundRecord(), (Record {
        "PlaySound file [" + a + "] 0x20001 -> played",
        "PlaySound file [" + b + "] 0x20011 -> busy",
        "sndPlaySound file [" + b + "] 0x20011 -> busy",
        "sndPlaySound file [" + b + "] 0x20011 -> played",
        "PlaySound file [" + a + "] 0x20001 -> played",
        "PlaySound none [] 0x0 -> stopped",
        "PlaySound file [" + b + "] 0x20011 -> played",
    }));
}

TEST_F(SystemSound, ResourcesOfTypeSoundMemoryAndFiles)
{
    std::vector<uint8_t> wav = MakeWav(30, 16);
    PlatformRegisterResource("sound", MAKEINTRESOURCE(kSoundResource), wav.data(), wav.size());
    PlatformRegisterResource("WAVE", MAKEINTRESOURCE(kWaveTypedResource), wav.data(), wav.size());
    std::string file = WriteWav("dir/effect.wav", 30);
    struct Case {
        const char* what;
        LPCSTR sound;
        bool snd; // sndPlaySound rather than PlaySound
        DWORD flags;
        BOOL result;
        std::string line;
    } cases[] = {
        { "a resource of type sound", MAKEINTRESOURCE(kSoundResource), false, SND_RESOURCE | SND_ASYNC, TRUE,
            "PlaySound resource [#4711] 0x40005 -> played" },
        { "a resource of another type", MAKEINTRESOURCE(kWaveTypedResource), false, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT,
            FALSE, "PlaySound resource [#4712] 0x40007 -> missing" },
        { "locked bytes in memory", reinterpret_cast<LPCSTR>(wav.data()), true, SND_MEMORY | SND_ASYNC | SND_NODEFAULT,
            TRUE, "sndPlaySound memory [" + std::to_string(wav.size()) + " bytes] 0x7 -> played" },
        { "a file by its name alone", file.c_str(), true, SND_ASYNC, TRUE, "sndPlaySound file [" + file + "] 0x1 -> played" },
        { "sndPlaySound has no resources", file.c_str(), true, SND_RESOURCE | SND_ASYNC, TRUE,
            "sndPlaySound file [" + file + "] 0x40005 -> played" },
        { "a missing file", "no\\such.wav", false, SND_FILENAME | SND_ASYNC | SND_NODEFAULT, FALSE,
            "PlaySound file [no\\such.wav] 0x20003 -> missing" },
    };
    for (const Case& c : cases) {
        BOOL result = c.snd ? sndPlaySound(c.sound, c.flags) : PlaySound(c.sound, nullptr, c.flags);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(TakeSystemSoundRecord(), Record { c.line }) << c.what;
    }
}

TEST_F(SystemSound, MissingSoundsAreSilentWithATraceLineOnlyWithoutNoDefault)
{
    PlatformTraceCapture trace;
    EXPECT_FALSE(PlaySound("gone.wav", nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT));
    EXPECT_TRUE(trace.Lines().empty());
    EXPECT_FALSE(sndPlaySound("gone.wav", SND_ASYNC));
    EXPECT_EQ(trace.Lines(), Record { "sndPlaySound: no sound gone.wav" });
}

TEST_F(SystemSound, WhatTheNullOutputCannotPlayIsRefusedAndTracedOnce)
{
    scratch.Write("tune.ogg", "OggS this is no wave at all");
    std::string ogg = scratch / "tune.ogg";
    PlatformTraceCapture trace;
    EXPECT_FALSE(PlaySound(ogg.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_FALSE(PlaySound(ogg.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_EQ(trace.Lines(), Record { "PlaySound: " + ogg + " is no sound the null output plays" });
    EXPECT_EQ(TakeSystemSoundRecord(), (Record { "PlaySound file [" + ogg + "] 0x20001 -> unplayable",
                                           "PlaySound file [" + ogg + "] 0x20001 -> unplayable" }));
}

TEST_F(SystemSound, MusicPlaysOnceAndComesBackThroughSeekAndPlay)
{
    std::string music = WriteWav("my music/tune.wav", 500);
    EXPECT_EQ(Mci("open " + Quoted(music)), 0u);
    EXPECT_EQ(Mode(music), "stopped");
    EXPECT_EQ(Mci("play " + Quoted(music)), 0u);
    EXPECT_EQ(Mode(music), "playing");
    PlatformClock::Advance(500);
    EXPECT_EQ(Mode(music), "stopped");
    // Played out: "play" plays nothing until the music is back at its start.
    EXPECT_EQ(Mci("play " + Quoted(music)), 0u);
    EXPECT_EQ(Mode(music), "stopped");
    EXPECT_EQ(Mci("seek " + Quoted(music) + " to start"), 0u);
    EXPECT_EQ(Mci("play " + Quoted(music)), 0u);
    EXPECT_EQ(Mode(music), "playing");
    EXPECT_EQ(Mci("seek " + Quoted(music) + " to start"), 0u);
    EXPECT_EQ(Mode(music), "stopped");
    EXPECT_EQ(Mci("close " + Quoted(music)), 0u);
    EXPECT_EQ(Mci("status " + Quoted(music) + " mode"), unsigned(MCIERR_INVALID_DEVICE_NAME));
    Record record = TakeSystemSoundRecord();
    ASSERT_EQ(record.size(), 14u);
    EXPECT_EQ(record[0], "mci open [" + music + "] -> 0");
    EXPECT_EQ(record[3], "mci status [" + music + "] mode -> 0 playing");
    EXPECT_EQ(record[7], "mci seek [" + music + "] to start -> 0");
}

TEST_F(SystemSound, MciUnderstandsOnlyItsFiveCommands)
{
    std::string music = WriteWav("a b/tune.wav", 100);
    scratch.Write("tune.mid", "MThd not a wave");
    std::string midi = scratch / "tune.mid";
    ASSERT_EQ(Mci("open " + Quoted(music)), 0u);
    struct Case {
        std::string command;
        MCIERROR error;
    } cases[] = {
        { "open " + Quoted(music), MCIERR_DEVICE_OPEN },
        { "open " + Quoted(scratch / "none.wav"), MCIERR_FILE_NOT_FOUND },
        { "open " + Quoted(midi), MCIERR_INVALID_FILE },
        { "open", MCIERR_MISSING_PARAMETER },
        { "open \"" + music, MCIERR_MISSING_STRING_ARGUMENT },
        { "open " + music, MCIERR_UNRECOGNIZED_KEYWORD },
        { "open " + Quoted(music) + " alias tune", MCIERR_UNRECOGNIZED_KEYWORD },
        { "pause " + Quoted(music), MCIERR_UNRECOGNIZED_COMMAND },
        { "status " + Quoted(music) + " position", MCIERR_UNRECOGNIZED_KEYWORD },
        { "seek " + Quoted(music) + " to end", MCIERR_UNRECOGNIZED_KEYWORD },
        { "play " + Quoted(music) + " repeat", MCIERR_UNRECOGNIZED_KEYWORD },
        { "close tune", MCIERR_INVALID_DEVICE_NAME },
        { "  STATUS   " + Quoted(music) + "   MODE ", 0 },
    };
    for (const Case& c : cases) {
        std::string reply;
        EXPECT_EQ(Mci(c.command, &reply), c.error) << c.command;
        EXPECT_EQ(reply, c.error ? "" : "stopped") << c.command;
    }
    char small[4];
    EXPECT_EQ(mciSendString(("status " + Quoted(music) + " mode").c_str(), small, sizeof small, nullptr), 0u);
    EXPECT_STREQ(small, "sto");
}

// SDL's silent driver: the mixer runs without a sound card, at the speed of real time.
class SdlSystemSound : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SetSoundOutput(SoundOutputKind::Sdl);
        PlatformResetSystemSound();
        TakeSystemSoundRecord();
    }
    void TearDown() override
    {
        PlatformResetSystemSound();
        SetSoundOutput(SoundOutputKind::Null);
        unsetenv("SDL_AUDIODRIVER");
    }
};

TEST_F(SdlSystemSound, PlaysAWaveAsASoundAndTheTablesMidiAsMusic)
{
    std::vector<uint8_t> wav = MakeWav(5000, 16);
    EXPECT_TRUE(sndPlaySound(reinterpret_cast<LPCSTR>(wav.data()), SND_MEMORY | SND_ASYNC | SND_NODEFAULT));
    EXPECT_FALSE(sndPlaySound(reinterpret_cast<LPCSTR>(wav.data()), SND_MEMORY | SND_ASYNC | SND_NOSTOP));
    std::string midi = std::string(VINQ_PROGRAM_DIR_PATH) + "/sound/Common/default.mid";
    std::string device = "\"" + midi + "\"";
    char reply[32] = "";
    ASSERT_EQ(mciSendString(("open " + device).c_str(), nullptr, 0, nullptr), 0u);
    EXPECT_EQ(mciSendString(("play " + device).c_str(), nullptr, 0, nullptr), 0u);
    EXPECT_EQ(mciSendString(("status " + device + " mode").c_str(), reply, sizeof reply, nullptr), 0u);
    EXPECT_STREQ(reply, "playing");
    EXPECT_EQ(mciSendString(("close " + device).c_str(), nullptr, 0, nullptr), 0u);
}
