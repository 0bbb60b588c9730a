#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/media/SoundOutput.h"
#include "tests/platform_media/WavBytes.h"
#include "tests/support/ScopedSetting.h"

namespace {

using vinq::base::Setting;
using vinq::media::SoundOutputKind;

struct OutputCase {
    std::optional<std::string> setting;
    const char* chosen;
};

const OutputCase kOutputCases[] = {
    { std::nullopt, "null" },
    { "", "null" },
    { "null", "null" },
    { "sdl", "sdl" },
    { "SDL", "null" },
    { "speaker", "null" },
};

class SoundOutputChoice : public testing::TestWithParam<OutputCase> { };

TEST_P(SoundOutputChoice, TheSettingNamesTheOutputElseTheNullOne)
{
    ScopedSetting audio(Setting::Audio, GetParam().setting);
    EXPECT_STREQ(vinq::media::SoundOutputOfSetting().name, GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundOutputChoice, testing::ValuesIn(kOutputCases));

// SDL's silent driver: the mixer runs without a sound card.
class SdlSoundOutput : public testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SdlSoundOutput, PlaysAWavUntilHaltedAndRefusesWhatIsNoSound)
{
    auto output = vinq::media::SoundOutputOfKind(SoundOutputKind::Sdl).open(44100);
    ASSERT_TRUE(output);
    EXPECT_STREQ(output->Name(), "sdl");
    EXPECT_EQ(output->Load(std::vector<uint8_t>(64, 0x11), std::nullopt), 0);
    int sound = output->Load(MakeWav(5000), 5000);
    ASSERT_NE(sound, 0);
    int voice = output->Play(sound);
    ASSERT_GE(voice, 0);
    EXPECT_FALSE(output->Ended(sound, voice, 0));
    output->Halt(voice);
    EXPECT_TRUE(output->Ended(sound, voice, 0));
    output->Unload(sound);
    EXPECT_TRUE(output->Ended(sound, voice, 0));
}

} // namespace
