#include <gtest/gtest.h>

#include <string>

#include "engine/resources/EngineUtil.h"
#include "engine/resources/ResourceManager.h"
#include "platform/base/Clock.h"
#include "platform/base/Resources.h"
#include "platform/media/Bass.h"
#include "platform/media/BuiltinModules.h"
#include "tests/platform_media/WavBytes.h"
#include "tests/support/ScratchFolder.h"

using vinq::media::SoundOutputKind;
using vinq::media::SetSoundOutput;
using vinq::media::TakeSoundRecord;

using namespace vinq::res;

namespace {

class SoundSamples : public testing::Test {
protected:
    // A WAV file of ms milliseconds in the scratch folder; its path.
    std::string WriteWav(const std::string& name, uint32_t ms)
    {
        std::vector<uint8_t> wav = MakeWav(ms);
        scratch.Write(name, std::string(wav.begin(), wav.end()));
        return scratch / name;
    }
    void SetUp() override
    {
        PlatformClock::UseManual();
        SetSoundOutput(SoundOutputKind::Null);
        TakeSoundRecord();
        rm = ResourceManager::Instance();
        rm->AddRef();
    }
    void TearDown() override
    {
        rm->Release();
        PlatformEnableModule("bass.dll", TRUE);
        PlatformSetBassOldCallSet(FALSE);
        PlatformClock::UseReal();
    }
    ResourceManager* rm { nullptr };
    ScratchFolder scratch;
};

} // namespace

TEST_F(SoundSamples, WithoutTheLibraryNothingLoads)
{
    PlatformEnableModule("bass.dll", FALSE);
    std::string wav = WriteWav("none.wav", 10);
    EXPECT_EQ(rm->LoadBass(), nullptr);
    EXPECT_EQ(rm->LoadSample(wav.c_str()), 0u);
    EXPECT_EQ(rm->FindSample(wav.c_str()), 0u);
    EXPECT_EQ(rm->GetSampleCount(), 0);
    EXPECT_EQ(rm->GetFlags() & MANAGER_BASS_LOADED, 0u);
}

TEST_F(SoundSamples, OldAndNewCallSets)
{
    for (BOOL old : { TRUE, FALSE }) {
        PlatformSetBassOldCallSet(old);
        ASSERT_NE(rm->LoadBass(), nullptr);
        EXPECT_EQ(rm->GetFlags() & MANAGER_BASS_OLD_CALLS, old ? MANAGER_BASS_OLD_CALLS : 0u);
        std::string wav = WriteWav("set.wav", 10);
        DWORD sample = rm->LoadSample(wav.c_str());
        EXPECT_NE(sample, 0u);
        EXPECT_EQ(rm->FindSample(wav.c_str()), sample);
        rm->UnloadBass();
        EXPECT_EQ(rm->FindSample(wav.c_str()), 0u);
        EXPECT_EQ(rm->GetSampleCount(), 0);
        std::vector<std::string> record = TakeSoundRecord();
        ASSERT_GE(record.size(), 2u);
        EXPECT_EQ(record[0], old ? "init4 44100" : "init5 44100");
        EXPECT_EQ(record[1], "start");
        EXPECT_EQ(record.back(), "free");
    }
}

TEST_F(SoundSamples, ExtensionRules)
{
    ASSERT_NE(rm->LoadBass(), nullptr);
    struct Case {
        const char* name;
        bool loads;
    } cases[] = { { "a.wav", true }, { "b.WAV", true }, { "c.ogg", true }, { "d.mid", false }, { "e.txt", false } };
    for (const Case& c : cases) {
        std::string path = WriteWav(c.name, 10);
        EXPECT_EQ(rm->LoadSample(path.c_str()) != 0, c.loads) << c.name;
    }
    EXPECT_EQ(rm->LoadSample((scratch / "missing.wav").c_str()), 0u);
    EXPECT_EQ(rm->GetSampleCount(), 3);
}

TEST_F(SoundSamples, SoundFallsBackToTheRegisteredResourceAndUnloadsIt)
{
    ASSERT_NE(rm->LoadBass(), nullptr);
    std::string bytes = WriteWav("deal-bytes.wav", 20);
    int id = rm->RegisterFile(bytes.c_str(), "deal", ".sound", FALSE, FALSE);
    ASSERT_NE(id, 0);
    const char* missing = "sound\\table\\deal.sound";
    DWORD sample = rm->LoadSample(missing);
    EXPECT_NE(sample, 0u);
    EXPECT_EQ(rm->FindSample(missing), sample);
    EXPECT_NE(rm->LoadSample("deal"), 0u);
    EXPECT_EQ(rm->GetSampleCount(), 2);
}

TEST_F(SoundSamples, ProgramResourceSoundsAndRelease)
{
    std::vector<uint8_t> wav = MakeWav(30);
    PlatformRegisterResource("WAVE", MAKEINTRESOURCE(29010), wav.data(), wav.size());
    EXPECT_EQ(rm->LoadSampleResource(29010, "key", "WAVE"), 0u);
    ASSERT_NE(rm->LoadBass(), nullptr);
    DWORD sample = rm->LoadSampleResource(29010, "系统音效29010WAVE.sound", "WAVE");
    EXPECT_NE(sample, 0u);
    EXPECT_EQ(rm->FindSample("系统音效29010WAVE.sound"), sample);
    EXPECT_EQ(rm->LoadSampleResource(29099, "other", "WAVE"), 0u);
    rm->AddRef();
    rm->Release();
    EXPECT_NE(rm->GetFlags() & MANAGER_BASS_LOADED, 0u);
    rm->Release();
    EXPECT_EQ(rm->GetFlags() & MANAGER_BASS_LOADED, 0u);
    rm->AddRef();
}
