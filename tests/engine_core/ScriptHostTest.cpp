// The script engine on the real engine: its place among the engine objects, its events
// through the queue, its error texts, its scripts from packs, and its end.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/script/ScriptDefs.h"
#include "engine/script/ScriptEngine.h"
#include "tests/engine_core/TestScene.h"

using namespace vinq::core;
using namespace vinq::script;

namespace {

class ScriptOnEngine : public HeadlessScene {
protected:
    ScriptEngine* engine() { return scene.GetScriptEngine(); }
    int Load(const char* text) { return engine()->LoadText(text, static_cast<DWORD>(std::strlen(text))); }
};

} // namespace

TEST_F(ScriptOnEngine, AParallelCallRunsItsCalleeAtTheNextDispatch)
{
    ASSERT_EQ(Load("脚本开始 B(); 传出 1; 脚本结束; 脚本开始 A(); 并行; B(); 脚本结束;"), 2);
    EXPECT_EQ(engine()->Start("A", ""), SCRIPT_DONE);
    EXPECT_EQ(engine()->GetRunningCount(), 1);
    ASSERT_EQ(manager().GetQueuedEventCount(), 1);
    int blocks = CountEngineBlocks();
    scene.DispatchEvents();
    EXPECT_EQ(engine()->GetRunningCount(), 0);
    EXPECT_EQ(CountEngineBlocks(), blocks) << "the instance is the engine's, never event data";
}

TEST_F(ScriptOnEngine, AnErrorTextReachesTheQueueAsATextMessage)
{
    int blocks = CountEngineBlocks();
    EXPECT_EQ(engine()->Start("无此脚本", ""), SCRIPT_FAILED);
    ASSERT_EQ(manager().GetQueuedEventCount(), 1);
    EventRecord event = manager().PopEvent();
    EXPECT_EQ(event.code, 88u);
    EXPECT_EQ(event.target, 0);
    EXPECT_STREQ(static_cast<const char*>(event.data), "<break;break;>   脚本运行错误,无此脚本不存在!<break;break>");
    scene.PostEvent(event.code, event.data, 0, 1);
    scene.DispatchEvents();
    EXPECT_EQ(CountEngineBlocks(), blocks) << "the text is freed once shown";
}

TEST_F(ScriptOnEngine, AQueuedParallelCallGoesWithTheEngine)
{
    ASSERT_EQ(Load("脚本开始 B(); 脚本结束; 脚本开始 A(); 并行; B(); 脚本结束;"), 2);
    engine()->Start("A", "");
    scene.PostEvent(500, nullptr, 0, 1);
    ASSERT_EQ(manager().GetQueuedEventCount(), 2);
    manager().DeleteControl(engine()->GetControlId());
    EXPECT_EQ(scene.GetScriptEngine(), nullptr);
    EXPECT_EQ(manager().GetQueuedEventCount(), 1) << "only the engine's own event is dropped";
    scene.DispatchEvents();
    EXPECT_EQ(scene.gameEvents, std::vector<unsigned> { 500 });
}

TEST_F(ScriptOnEngine, AWaitResumesFromTheAppliesNotFromTheDispatcher)
{
    ASSERT_EQ(Load("脚本开始 W(); 等待(10); 脚本结束;"), 1);
    EXPECT_EQ(engine()->Start("W", ""), SCRIPT_SUSPENDED);
    EXPECT_EQ(manager().GetQueuedEventCount(), 0);
    PlatformClock::Advance(100);
    scene.DispatchEvents();
    EXPECT_EQ(engine()->GetRunningCount(), 1);
    int blocks = CountEngineBlocks();
    manager().RunApplies();
    EXPECT_EQ(engine()->GetRunningCount(), 0);
    EXPECT_EQ(CountEngineBlocks(), blocks) << "the instance is never freed as event data";
}

TEST_F(ScriptOnEngine, APackWithAScriptLoadsItAfterTheStart)
{
    demo::Packs packs = WriteScenePacks(scratch);
    EXPECT_EQ(scene.LoadPack(packs.scripts.c_str(), TRUE, nullptr), 1);
    EXPECT_EQ(engine()->GetLoadedCount(), 1);
    EXPECT_NE(engine()->FindPrototype("空"), nullptr);
}

TEST(ScriptOnEngineEnd, TheShutDownLeavesTheResourceManagerWithoutAnEngine)
{
    PlatformClock::UseManual();
    {
        TestScene scene;
        scene.InitScreenConfig();
        scene.SystemStart();
        ASSERT_NE(ResourceManager::Instance()->GetScriptEngine(), nullptr);
        scene.SystemShutdown();
        EXPECT_EQ(ResourceManager::Instance()->GetScriptEngine(), nullptr);
        EXPECT_EQ(scene.GetScriptEngine(), nullptr);
    }
    while (ResourceManager::Instance()->Release() > 0) { }
    PlatformClock::UseReal();
}
