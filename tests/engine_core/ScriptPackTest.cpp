// End to end: the demo script from a test pack, run by Execute on the real engine and the
// manual clock, and the script that fails on purpose.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/CanvasEntity.h"
#include "engine/resources/ResourceManager.h"
#include "engine/script/ScriptEngine.h"
#include "platform/media/SystemSound.h"
#include "tests/engine_core/TestScene.h"
#include "tests/engine_core/demo/WidgetPacks.h"

using namespace vinq::core;

namespace {

class ScriptPacks : public HeadlessScene {
protected:
    void SetUp() override
    {
        HeadlessScene::SetUp();
        std::string error;
        ASSERT_TRUE(widgets::WriteWidgetPacks(scratch.Path(), &files, &error)) << error;
        scene.LoadPack(files.images.c_str(), TRUE, nullptr);
        scene.LoadPack(files.scripts.c_str(), TRUE, nullptr);
        scene.GetObjectManager().GetSoundPlayer().SetSoundDir((scratch.Path() + "/").c_str());
        logStart = GameLogText().size();
    }
    void TearDown() override
    {
        scene.SetResourceFolder("");
        HeadlessScene::TearDown();
    }
    // The engine's tick for ms: applies, then the queue, every 5 ms.
    void Ticks(int ms)
    {
        for (int t = 0; t < ms; t += 5) {
            manager().RunApplies();
            scene.DispatchEvents();
            PlatformClock::Advance(5);
        }
    }
    // The texts of the 时间戳 lines written since the test began, in order.
    std::vector<std::string> Stamps() const
    {
        std::vector<std::string> stamps;
        std::istringstream log(GameLogText().substr(logStart));
        for (std::string line; std::getline(log, line);) {
            // "date     time      ms:text"
            std::string entry = line.substr(line.rfind(' ') + 1);
            entry.erase(entry.find_last_not_of('\r') + 1);
            size_t colon = entry.find(':');
            if (colon != std::string::npos && colon > 0 && entry.find_first_not_of("0123456789") == colon)
                stamps.push_back(entry.substr(colon + 1));
        }
        return stamps;
    }

    widgets::Files files;
    size_t logStart { 0 };
};

} // namespace

TEST_F(ScriptPacks, TheDemoScriptBuildsMovesBindsReadsBackWaitsAndPlays)
{
    ScriptEngine* engine = scene.GetScriptEngine();
    ASSERT_NE(engine->FindPrototype("演示"), nullptr);
    int resources = ResourceManager::Instance()->GetResourceCount();
    engine->Execute("演示", widgets::ResourceFolderOf(scratch.Path()).c_str());
    EXPECT_EQ(engine->GetRunningCount(), 1) << "waiting";
    Ticks(200);
    EXPECT_EQ(engine->GetRunningCount(), 0);
    EXPECT_TRUE(scene.textMessages.empty()) << scene.textMessages.front();

    std::vector<std::string> stamps = Stamps();
    ASSERT_EQ(stamps.size(), 7u) << GameLogText().substr(logStart);
    EXPECT_EQ(stamps[0], "开始");
    EXPECT_EQ(stamps[5], "尾");
    EXPECT_EQ(stamps[6], "结束");
    auto* canvas = static_cast<CanvasEntity*>(manager().FindEntity(std::stoi(stamps[1])));
    ImageEntity* image = manager().FindImageEntity(std::stoi(stamps[2]));
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(stamps[3], std::to_string(kWidth / 4)) << "read back while bound";
    EXPECT_EQ(stamps[4], stamps[1]) << "its parent was the canvas";

    EXPECT_EQ(canvas->GetX(), kWidth / 4);
    EXPECT_EQ(canvas->GetY(), kHeight - 60);
    EXPECT_TRUE(canvas->IsVisible());
    EXPECT_EQ(canvas->GetBuffer()->width, 220);
    EXPECT_EQ(image->GetX(), 40);
    EXPECT_EQ(image->GetY(), kHeight - 40);
    EXPECT_EQ(image->GetParent(), nullptr) << "unbound";
    EXPECT_EQ(ResourceManager::Instance()->GetResourceCount(), resources + 1) << "dyn.pps";
    std::vector<std::string> sounds = vinq::media::TakeSystemSoundRecord();
    EXPECT_TRUE(ResourceManager::Instance()->FindSample((scratch.Path() + "/ding.wav").c_str()) || !sounds.empty())
        << "the sound";
}

TEST_F(ScriptPacks, TheFailingScriptShowsItsErrorInAnEngineMessageBox)
{
    int entities = manager().GetEntityCount();
    scene.GetScriptEngine()->Execute("出错演示", "");
    ASSERT_EQ(scene.textMessages.size(), 1u);
    EXPECT_EQ(scene.textMessages[0],
        "<color=255>脚本<rgb=0,0,255;>出错演示<rgb=255,255,255>调用函数<rgb=0,255,0>操作实体<rgb=255,255,255>失败!");
    scene.DispatchEvents();
    EXPECT_EQ(manager().GetEntityCount(), entities + 2) << "the box and its OK button";
    EXPECT_TRUE(Stamps().empty()) << "the script stopped";
}
