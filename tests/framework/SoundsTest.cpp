#include "framework/GameSounds.h"

#include "platform/base/Resources.h"
#include "tests/framework/ScratchInstall.h"
#include "tests/platform_media/NullSystemSound.h"

#include <gtest/gtest.h>

using Record = std::vector<std::string>;
using vinq::media::TakeSystemSoundRecord;

namespace {

constexpr int kShortSound = 64001;
constexpr int kLongSound = 64002;

} // namespace

TEST(Sounds, ResourceSoundsPlayFromTheirBytesWithTheirFlags)
{
    NullSystemSound sound;
    std::vector<uint8_t> shortWav = MakeWav(20, 16), longWav = MakeWav(400, 16);
    PlatformRegisterResource("sound", MAKEINTRESOURCE(kShortSound), shortWav.data(), shortWav.size());
    PlatformRegisterResource("sound", MAKEINTRESOURCE(kLongSound), longWav.data(), longWav.size());
    const std::string shortBytes = std::to_string(shortWav.size()) + " bytes";
    const std::string longBytes = std::to_string(longWav.size()) + " bytes";

    EXPECT_TRUE(PlayResourceSound(kLongSound));
    EXPECT_FALSE(PlayResourceSound(kShortSound)) << "not while another plays";
    EXPECT_TRUE(PlayResourceSoundEx(kShortSound, SND_ASYNC)) << "the caller's flags: it may stop the other";
    EXPECT_FALSE(PlayResourceSound(64003)) << "no such resource";
    EXPECT_EQ(TakeSystemSoundRecord(), (Record {
        "sndPlaySound memory [" + longBytes + "] 0x17 -> played",
        "sndPlaySound memory [" + shortBytes + "] 0x17 -> busy",
        "sndPlaySound memory [" + shortBytes + "] 0x7 -> played",
    }));
}

TEST(Sounds, SharedSoundsAreThePlatformsFiles)
{
    ScratchInstall install;
    NullSystemSound sound;
    std::vector<uint8_t> wav = MakeWav(30, 16);
    install.Platform().Write("share/sound/common/hit.wav", std::string(wav.begin(), wav.end()));
    EXPECT_TRUE(PlayShareSound("common", "hit.wav", SND_ASYNC | SND_NOSTOP));
    EXPECT_FALSE(PlayShareSound("common", "gone.wav", SND_ASYNC)) << "a missing file is silent";
    const std::string folder = install.PlatformRoot() + "share\\sound\\common\\";
    EXPECT_EQ(TakeSystemSoundRecord(), (Record {
        "PlaySound file [" + folder + "hit.wav] 0x20011 -> played",
        "PlaySound file [" + folder + "gone.wav] 0x20001 -> missing",
    }));
}
