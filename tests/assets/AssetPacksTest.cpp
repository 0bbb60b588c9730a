// The six packs as the table scene registers them: every name the game loads is there with
// its frames and size, the packs keep the id rule together, every picture reads back through
// the engine's decoders as the manifest says, and the game's script loads and runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "AssetTestUtil.h"
#include "engine/resources/image/ImageDecoder.h"
#include "engine/resources/ResourceManager.h"
#include "engine/script/ScriptEngine.h"
#include "platform/media/Bass.h"
#include "tests/engine_script/FakeScriptHost.h"
#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/ExpectedList.h"
#include "tools/packtool/PackWriter.h"

using vinq::media::SoundOutputKind;
using vinq::media::SetSoundOutput;

using namespace vinq::res;
using namespace vinq::tools;

namespace {

// Records what the script reports; stands in for 时间戳 while the engine has no such built-in.
class RecordingScriptEngine : public ScriptEngine {
public:
    using ScriptEngine::ScriptEngine;
    void ReportError(const CString& text) override { errors.push_back(GbkToUtf8(text.Str())); }
    int CallExtension(ScriptInstance* instance) override
    {
        if (instance->GetCallName().GetText().Str() != "时间戳")
            return SCRIPT_UNHANDLED;
        stamps.push_back(instance->GetOperandCount() ? instance->GetOperand(0).GetText().Str() : "");
        instance->ClearOperands();
        return SCRIPT_NEXT;
    }
    std::vector<std::string> errors, stamps;
};

std::vector<ExpectedResource> ExpectedList()
{
    std::vector<ExpectedResource> list;
    std::string error;
    EXPECT_TRUE(ReadExpectedList(std::string(VINQ_ASSETS_PATH) + "/expected.txt", &list, &error)) << error;
    return list;
}

class ScenePacks : public ResourceManagerTest {
protected:
    // The scene's order, each loaded at once with no filter; the script engine exists first.
    void RegisterScenePacks(size_t count = std::size(kScenePacks))
    {
        for (size_t i = 0; i < count; ++i) {
            std::vector<PackEntry> entries;
            std::string error;
            ASSERT_TRUE(PackWriter::ReadDirectory(DiskFile(kScenePacks[i]), &entries, &error)) << error;
            EXPECT_EQ(rm->RegisterPack(ProgramPath(kScenePacks[i]).c_str(), 0, TRUE), static_cast<int>(entries.size()))
                << GbkToUtf8(kScenePacks[i]);
        }
    }

    FakeScriptHost host;
    RecordingScriptEngine engine { host };
};

TEST_F(ScenePacks, EveryNameTheGameLoadsIsInItsPackWithItsFramesAndSize)
{
    RegisterScenePacks();
    SetSoundOutput(SoundOutputKind::Null);
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    std::vector<ExpectedResource> list = ExpectedList();
    ASSERT_GT(list.size(), 400u);
    for (const ExpectedResource& e : list) {
        std::string what = GbkToUtf8(e.pack + " " + e.name);
        SCOPED_TRACE(what);
        ImageData decoded;
        ImageData* image = nullptr;
        if (e.pack.empty()) {
            ASSERT_TRUE(std::filesystem::exists(DiskFile(e.name)));
            if (e.kind == ".imge") {
                std::string extension = e.name.substr(e.name.rfind('.'));
                ASSERT_TRUE(ImageDecoder().DecodeFile(ProgramPath(e.name).c_str(), extension.c_str(), &decoded));
                image = &decoded;
            }
        } else {
            std::string key = e.name + e.kind;
            int id = rm->FindId(key.c_str());
            ASSERT_NE(id, 0) << "not registered";
            ResourceEntry* entry = rm->GetEntry(id);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->path, ProgramPath(e.pack)) << "registered from another pack";
            if (e.kind == ".imge") {
                image = rm->GetImage(e.name.c_str());
            } else if (e.kind == ".sound") {
                ASSERT_NE(entry->data, nullptr);
                EXPECT_NE(BASS_SampleLoad(TRUE, entry->data, 0, entry->length, 3, BASS_SAMPLE_OVER_POS), 0u)
                    << "the null output takes only PCM WAV";
            } else if (e.kind == ".script") {
                EXPECT_NE(engine.FindPrototype("初始化全局变量"), nullptr);
            } else if (e.kind == ".quad") {
                EXPECT_NE(rm->FindPalette(e.name.c_str()), nullptr);
            }
        }
        if (e.kind == ".imge") {
            ASSERT_NE(image, nullptr);
            EXPECT_GE(image->frameCount, e.frames);
            if (e.width) {
                EXPECT_EQ(image->width, e.width);
                EXPECT_EQ(image->height, e.height);
            }
        }
        FreeImageData(&decoded);
    }
    BASS_Free();
    EXPECT_TRUE(engine.errors.empty());
}

TEST_F(ScenePacks, KeepTheIdRuleTogetherInTheScenesOrder)
{
    std::vector<std::vector<PackEntry>> packs;
    std::string error;
    for (const char* pack : kScenePacks)
        ASSERT_TRUE(PackWriter::ReadDirectory(DiskFile(pack), &packs.emplace_back(), &error)) << error;
    EXPECT_TRUE(PackWriter::CheckIdRule(packs, &error)) << error;
}

TEST_F(ScenePacks, EveryPictureReadsBackAsTheManifestSaysInEveryFormat)
{
    RegisterScenePacks();
    std::set<std::string> formats;
    for (const ManifestLine& m : ReadManifest()) {
        if (!m.frames)
            continue;
        SCOPED_TRACE(m.pack + " " + m.name);
        ImageData decoded;
        ImageData* image = &decoded;
        if (m.pack == "-") {
            std::string extension = m.kind;
            ASSERT_TRUE(ImageDecoder().DecodeFile(ProgramPath(Utf8ToGbk(m.name)).c_str(), extension.c_str(), &decoded));
        } else {
            image = rm->GetImage(Utf8ToGbk(m.name).c_str());
            ASSERT_NE(image, nullptr);
        }
        EXPECT_EQ(image->frameCount, m.frames);
        EXPECT_EQ(image->width, m.width);
        EXPECT_EQ(image->height, m.height);
        // A keyed picture keeps its colour key; the others carry alpha.
        if (m.format.rfind("BMP", 0) == 0 || m.format == "GIF" || m.format == "JPEG")
            EXPECT_FALSE(image->flags & IMAGE_ALPHA);
        else
            EXPECT_TRUE(image->flags & IMAGE_ALPHA);
        formats.insert(m.format);
        FreeImageData(&decoded);
    }
    EXPECT_EQ(formats, (std::set<std::string> { "PNG with alpha", "BMP, magenta key", "GIF", "JPEG",
                           "pps, colour and alpha", "pps, palette pal and alpha" }));
}

// A keyed picture's edges are either the key or a colour of their own: a blend of the key would
// show as a pink fringe where the window lets the key through.
TEST(KeyedPictures, HoldNoBlendOfTheKeyAtTheirEdges)
{
    int checked = 0;
    for (const ManifestLine& m : ReadManifest()) {
        if (m.pack != "-" || m.format != "BMP, magenta key")
            continue;
        SCOPED_TRACE(m.name);
        const std::vector<uint8_t> bmp = ReadAll(DiskFile(Utf8ToGbk(m.name)));
        ASSERT_GE(bmp.size(), 54u);
        auto u32 = [&](size_t at) { return uint32_t(bmp[at]) | uint32_t(bmp[at + 1]) << 8 | uint32_t(bmp[at + 2]) << 16 | uint32_t(bmp[at + 3]) << 24; };
        const uint32_t offset = u32(10), width = u32(18), height = u32(22), stride = (width * 3 + 3) & ~3u;
        ASSERT_EQ(bmp[28], 24);
        ASSERT_GE(bmp.size(), offset + size_t(stride) * height);
        int blends = 0;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* p = &bmp[offset + size_t(y) * stride + size_t(x) * 3];
                const bool key = p[0] == 255 && p[1] == 0 && p[2] == 255;
                blends += !key && p[0] >= 180 && p[2] >= 180 && p[1] <= 120;
            }
        EXPECT_EQ(blends, 0);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(ScenePacks, TheGameScriptLoadsAndInitialisesTheGlobals)
{
    RegisterScenePacks(1);
    ASSERT_NE(engine.FindPrototype("初始化全局变量"), nullptr);
    engine.Execute("初始化全局变量", "");
    EXPECT_TRUE(engine.errors.empty()) << engine.errors.front();
    EXPECT_LE(engine.stamps.size(), 1u);
    ScriptValue probe;
    // 匹配 sees the globals: the case of the global's value runs.
    probe.AssignText("脚本开始 查看();\r\n 匹配 牌副数;\r\n 标记 2; 传出 有; 返回;\r\n 匹配完毕;\r\n 传出 无;\r\n脚本结束;\r\n");
    ASSERT_EQ(engine.LoadText(probe), 1);
    EXPECT_EQ(std::string(engine.Execute("查看", "").GetText().Str()), "有");
}

} // namespace
