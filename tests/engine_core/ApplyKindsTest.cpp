// The ten apply kinds through the system's builders: one table of what each shows step by
// step on the 5 ms runs of clock mode 2, the delay's timing, the builders' refusals, the
// sound kind, the data of repeated events, and the script wait on the real engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ApplyKinds.h"
#include "engine/core/ScriptEngineObject.h"
#include "engine/script/ScriptDefs.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptInstance.h"
#include "tests/engine_script/RecordingEngine.h"
#include "platform/media/SystemSound.h"
#include "tests/engine_core/ApplyTestUtil.h"
#include "tests/platform_media/NullSystemSound.h"

using namespace vinq::core;

namespace {

constexpr unsigned kDone = 900;

class ApplyKinds : public AppliesTest {
protected:
    // A shown image of four 8 x 8 frames with the delays (none: no delay table).
    ImageEntity* FourFrames(const std::vector<uint32_t>& delays)
    {
        static int images = 0;
        std::string name = "frames" + std::to_string(++images);
        int id = RegisterPpsImage(
            scratch, name, 8, 8, { demo::kRed, demo::kBlue, demo::kYellow, demo::kFeltPixel }, delays);
        ImageEntity* image = scene.CreateImage(3, 40, 40, ImageRef { id, 0, 0, 8, 8 });
        scene.ShowEntity(image, 1);
        return image;
    }
    std::string Position(int id)
    {
        Entity* e = manager().FindEntity(id);
        return e ? std::to_string(e->GetX()) + "," + std::to_string(e->GetY()) : "gone";
    }
    std::string Opacity(int id)
    {
        Entity* e = manager().FindEntity(id);
        if (!e)
            return "gone";
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", e->GetOpacity());
        return text;
    }
    std::string Size(int id)
    {
        Entity* e = manager().FindEntity(id);
        return e ? std::to_string(e->GetWidth()) + "x" + std::to_string(e->GetHeight()) : "gone";
    }
    std::string Frame(int id)
    {
        ImageEntity* e = manager().FindImageEntity(id);
        return e ? std::to_string(e->GetFrame()) : "gone";
    }
    int Deliveries() const
    {
        int n = 0;
        for (const EventRecord& e : receiver->events)
            n += e.code == kDone;
        return n;
    }
    // Each change of what the probe shows, as "state@ms", with " done" once no apply is left;
    // until then or for at most ms.
    Log Watch(const std::function<std::string()>& probe, unsigned ms = 3000)
    {
        Log changes;
        std::string last = probe();
        for (unsigned t = 0; t < ms; t += 5) {
            manager().RunApplies();
            std::string now = probe() + (manager().HasWork() ? "" : " done");
            if (now != last)
                changes.push_back(now + "@" + std::to_string(EngineClock::Last() - origin));
            last = now;
            if (!manager().HasWork())
                break;
            PlatformClock::Advance(5);
        }
        return changes;
    }
    int Receiver() const { return receiver->GetControlId(); }
};

} // namespace

TEST_F(ApplyKinds, EachKindStepByStep)
{
    struct Case {
        const char* what;
        // Builds the apply; the probe of what it changes.
        std::function<std::function<std::string()>()> build;
        Log changes;
    };
    const Case cases[] = {
        { "move 0 to 100 at speed 30",
            [this] {
                Entity* e = Plain();
                EXPECT_NE(scene.ApplyMoveTo(e, 0, 100, 0, 30, 0, kDone, nullptr, Receiver()), 0u);
                return [this, id = e->GetId()] { return Position(id); };
            },
            { "30,0@30", "60,0@60", "90,0@90", "100,0@120", "100,0 done@150" } },
        { "the diagonal to (3, 4) at speed 3 rounds half away from zero",
            [this] {
                Entity* e = Plain();
                scene.ApplyMoveTo(e, 0, 3, 4, 3, -1, kDone, nullptr, Receiver());
                return [this, id = e->GetId()] { return Position(id); };
            },
            { "2,2@30", "3,4@60", "3,4 done@90" } },
        { "a flight shorter than 32 px at speed dist / 32 jumps and finishes",
            [this] {
                Entity* e = Plain();
                scene.ApplyMoveTo(e, 0, 20, 0, 20 / 32, 0, kDone, nullptr, Receiver());
                return [this, id = e->GetId()] { return Position(id); };
            },
            { "20,0@30", "20,0 done@60" } },
        { "game code's speed words: one more pixel a step, held at three",
            [this] {
                Entity* e = Plain();
                ApplyDesc desc;
                ObjectManager::InitApplyDesc(&desc, 30, kDone, nullptr, Receiver());
                desc.Word(WORD_TARGET_X) = 10;
                desc.Word(WORD_TARGET_Y) = 0;
                desc.Word(WORD_SPEED) = 100;
                desc.Word(WORD_ACCELERATION) = 100;
                desc.Word(WORD_SPEED_CAP) = 300;
                manager().QueueApply(e->GetId(), desc, MoveStep, 0, 0, 0, 2);
                return [this, id = e->GetId()] { return Position(id); };
            },
            { "1,0@30", "3,0@60", "6,0@90", "9,0@120", "10,0@150", "10,0 done@180" } },
        { "fade from 1.0 by -0.5",
            [this] {
                Entity* e = Plain();
                scene.ApplyFade(e, -0.5, 0.0, 0, 0, kDone, nullptr, 0, Receiver());
                return [this, id = e->GetId()] { return Opacity(id); };
            },
            { "0.50@30", "0.00@60", "0.00 done@90" } },
        { "fade from 1.0 by -0.5, destroyed at the end",
            [this] {
                Entity* e = Plain();
                scene.ApplyFade(e, -0.5, 0.0, 0, 0, kDone, nullptr, 1, Receiver());
                return [this, id = e->GetId()] { return Opacity(id); };
            },
            { "0.50@30", "0.00@60", "gone done@90" } },
        { "a fade may pass 1.0",
            [this] {
                Entity* e = Plain();
                scene.ApplyFade(e, 0.2, 1.3, 0, 50, kDone, nullptr, 0, Receiver());
                return [this, id = e->GetId()] { return Opacity(id); };
            },
            { "1.20@50", "1.30@100", "1.30 done@150" } },
        { "resize with a zero width step",
            [this] {
                Entity* e = Plain();
                scene.ApplyResize(e, 10, 10, 20, 30, 0, 5, 0, 0, kDone, nullptr, Receiver());
                EXPECT_EQ(Size(e->GetId()), "10x10") << "the start size at once";
                return [this, id = e->GetId()] { return Size(id); };
            },
            { "20x15@30", "20x20@60", "20x25@90", "20x30@120", "20x30 done@150" } },
        { "resize clamps at the target",
            [this] {
                Entity* e = Plain();
                scene.ApplyResize(e, 4, 4, 10, 4, 4, 0, 0, 20, kDone, nullptr, Receiver());
                return [this, id = e->GetId()] { return Size(id); };
            },
            { "8x4@20", "10x4@40", "10x4 done@60" } },
        { "show",
            [this] {
                Entity* e = Plain();
                scene.ApplyShowHide(e, 1, 0, 0, kDone, nullptr, 0);
                return [e] { return std::string(e->IsVisible() ? "shown" : "hidden"); };
            },
            { "shown done@30" } },
        { "destroy",
            [this] {
                Entity* e = Plain();
                scene.ApplyDestroy(e, 0, Receiver(), kDone, nullptr);
                return [this, id = e->GetId()] { return Position(id); };
            },
            { "gone done@30" } },
        { "post",
            [this] {
                scene.ApplyPostEvent(100, kDone, nullptr, Receiver(), 0);
                return [this] { return std::to_string(Deliveries()); };
            },
            { "1 done@100" } },
        { "repeat with count 2 delivers three times",
            [this] {
                scene.ApplyRepeatEvent(100, kDone, nullptr, Receiver(), 2, 0);
                return [this] { return std::to_string(Deliveries()); };
            },
            { "1@100", "2@200", "3 done@300" } },
        { "animate mode 3 on frame 5 of 4 shows frame 1",
            [this] {
                ImageEntity* e = FourFrames({ 100, 200, 100, 100 });
                scene.ApplyAnimate(e, ANIMATE_ONE_FRAME, 5, 2, 0, kDone, nullptr, Receiver());
                EXPECT_EQ(e->GetFrame(), 2) << "the start frame at once";
                return [this, id = e->GetId()] { return Frame(id); };
            },
            { "1 done@100" } },
        { "animate mode 1 follows the frame delays",
            [this] {
                ImageEntity* e = FourFrames({ 100, 200, 100, 100 });
                scene.ApplyAnimate(e, ANIMATE_FRAMES, 2, 0, 0, kDone, nullptr, Receiver());
                return [this, id = e->GetId()] { return Frame(id); };
            },
            { "1@100", "2 done@300" } },
        { "animate mode 1 without a delay table holds each frame for a frame interval",
            [this] {
                ImageEntity* e = FourFrames({});
                scene.ApplyAnimate(e, ANIMATE_FRAMES, 2, 0, 0, kDone, nullptr, Receiver());
                return [this, id = e->GetId()] { return Frame(id); };
            },
            { "1@100", "2 done@130" } },
        { "animate mode 2 plays by time until its time is up",
            [this] {
                ImageEntity* e = FourFrames({ 100, 200, 100, 100 });
                scene.ApplyAnimate(e, ANIMATE_FOR_TIME, 450, 0, 0, kDone, nullptr, Receiver());
                return [this, id = e->GetId()] { return Frame(id); };
            },
            { "1@200", "2@400", "3@500", "3 done@600" } },
        { "mode 0 over delays that sum to 0 keeps its frame",
            [this] {
                ImageEntity* e = FourFrames({ 0, 0, 0, 0 });
                scene.ApplyAnimate(e, ANIMATE_LOOPS, 1, 2, 0, kDone, nullptr, Receiver());
                return [this, id = e->GetId()] { return Frame(id); };
            },
            {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mark();
        std::function<std::string()> probe = c.build();
        EXPECT_EQ(Watch(probe, 1000), c.changes);
        manager().ClearApplies();
        receiver->events.clear();
    }
}

TEST_F(ApplyKinds, ModeZeroCapsItsTimeByTheArgumentTakenTwice)
{
    ImageEntity* e = FourFrames({ 100, 200, 100, 100 });
    ASSERT_NE(scene.ApplyAnimate(e, ANIMATE_LOOPS, 2, 1, 0, kDone, nullptr, Receiver()), 0u);
    manager().ActivatePending();
    EXPECT_EQ(manager().GetActiveApplies().front().parameters.count, 2u * 2u * 500u - 100u);
    EXPECT_EQ(manager().GetActiveApplies().front().parameters.interval, 200u) << "the start frame's delay";
}

TEST_F(ApplyKinds, ADelayOfASecondEndsAboutFiftyMillisecondsLaterOnTheStepGrid)
{
    struct Case {
        const char* what;
        unsigned builtBefore; // ms between the build and the first run
        unsigned completion;
    };
    const Case cases[] = {
        { "built at a run", 0, 1050 },
        { "built 100 ms before the next run: it starts from the last reading", 100, 1110 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mark();
        ASSERT_NE(scene.ApplyDelay(1000, kDone, nullptr, Receiver(), 0), 0u);
        PlatformClock::Advance(c.builtBefore);
        Log changes = Watch([this] { return std::to_string(Deliveries()); });
        EXPECT_EQ(changes, Log { "1 done@" + std::to_string(c.completion) });
        receiver->events.clear();
    }
}

TEST_F(ApplyKinds, BadRequestsGetZeroAndQueueNothing)
{
    Entity* loose = manager().CreateEntity(KIND_PLAIN, "loose", 5, 5, 4, 4, 0.0, 1, 1, 1.0);
    ImageEntity* image = FourFrames({ 100, 200, 100, 100 });
    std::string name41(41, 'a');
    unsigned never = scene.NewChainId() + 1;
    struct Case {
        const char* what;
        std::function<unsigned()> build;
    };
    const Case cases[] = {
        { "move without an entity", [&] { return scene.ApplyMoveTo(nullptr, 0, 1, 1, 1, 0, kDone, nullptr, 0); } },
        { "move of an unregistered entity",
            [&] { return scene.ApplyMoveTo(loose, 0, 1, 1, 1, 0, kDone, nullptr, 0); } },
        { "destroy without an entity", [&] { return scene.ApplyDestroy(nullptr, 0, 0, kDone, nullptr); } },
        { "fade without an entity", [&] { return scene.ApplyFade(nullptr, 0.1, 1.0, 0, 0, kDone, nullptr, 0, 0); } },
        { "show of an unregistered entity", [&] { return scene.ApplyShowHide(loose, 1, 0, 0, kDone, nullptr, 0); } },
        { "a chain id never handed out", [&] { return scene.ApplyDelay(10, kDone, nullptr, 0, never); } },
        { "an animation mode below 0", [&] { return scene.ApplyAnimate(image, -1, 1, 0, 0, kDone, nullptr, 0); } },
        { "an animation mode above 3", [&] { return scene.ApplyAnimate(image, 4, 1, 3, 0, kDone, nullptr, 0); } },
        { "an animation on a chain never handed out",
            [&] { return scene.ApplyAnimate(image, 3, 1, 3, never, kDone, nullptr, 0); } },
        { "a resize of an unregistered entity",
            [&] { return scene.ApplyResize(loose, 1, 1, 2, 2, 1, 1, 0, 0, kDone, nullptr, 0); } },
        { "a sound name over 40 bytes", [&] { return scene.ApplyPlaySound(name41.c_str(), 0, kDone, nullptr, 0); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.build(), 0u);
        EXPECT_EQ(manager().HasWork(), 0);
    }
    EXPECT_EQ(image->GetFrame(), 0) << "a refused animation shows no start frame";
    EXPECT_EQ(loose->GetWidth(), 4) << "a refused resize takes no start size";
}

TEST_F(ApplyKinds, AFortyByteSoundNameIsPlayedFromItsOwnString)
{
    NullSystemSound sound;
    std::string name40 = std::string(36, 's') + ".wav";
    ASSERT_EQ(name40.size(), 40u);
    WriteWav(scratch, name40, 20);
    manager().GetSoundPlayer().SetSoundDir((scratch.Path() + "/").c_str());
    vinq::media::TakeSystemSoundRecord();
    ASSERT_NE(scene.ApplyPlaySound(name40.c_str(), 0, kDone, nullptr, Receiver()), 0u);
    EXPECT_TRUE(vinq::media::TakeSystemSoundRecord().empty()) << "nothing at once";
    Watch([] { return std::string(); });
    std::vector<std::string> record = vinq::media::TakeSystemSoundRecord();
    ASSERT_EQ(record.size(), 1u);
    EXPECT_NE(record[0].find(name40 + "]"), std::string::npos) << record[0];
    EXPECT_EQ(receiver->Codes(), std::vector<unsigned> { kDone });
}

TEST_F(ApplyKinds, ARepeatedEventLendsItsDataAndHandsItOverOnce)
{
    int blocks = CountEngineBlocks();
    std::vector<void*> seen;
    scene.onGameEvent = [&](unsigned code, void* data) {
        if (code == kDone)
            seen.push_back(data);
        return 1;
    };
    // Targeted (delivered at once) and untargeted (through the dispatcher), each consumed.
    for (int target : { Receiver(), 0 }) {
        SCOPED_TRACE(target);
        Mark();
        void* block = NewEngineBlock(32);
        scene.ApplyRepeatEvent(50, kDone, block, target, 2, 0);
        for (int run = 0; run < 40 && manager().HasWork(); ++run) {
            manager().RunApplies();
            scene.DispatchEvents();
            PlatformClock::Advance(5);
        }
        for (const EventRecord& e : receiver->events)
            seen.push_back(e.data);
        receiver->events.clear();
        EXPECT_EQ(seen, std::vector<void*>(3, block));
        EXPECT_EQ(CountEngineBlocks(), blocks) << "freed once, by the last delivery";
        seen.clear();
    }
}

TEST_F(ApplyKinds, ARepeatedEventEndedEarlyFreesItsDataAndDropsItsQueuedDeliveries)
{
    int blocks = CountEngineBlocks();
    scene.ApplyRepeatEvent(10, kDone, NewEngineBlock(8), 0, -1, 0);
    RunFor(25);
    ASSERT_EQ(manager().GetQueuedEventCount(), 2);
    unsigned id = manager().GetActiveApplies().front().id;
    scene.CancelApply(id, 2, CANCEL_DROP_AND_FREE);
    RunFor(5);
    EXPECT_EQ(manager().GetQueuedEventCount(), 0);
    EXPECT_EQ(CountEngineBlocks(), blocks);
    scene.DispatchEvents();
    EXPECT_TRUE(scene.gameEvents.empty());

    scene.ApplyRepeatEvent(10, kDone, NewEngineBlock(8), 0, -1, 0);
    RunFor(25);
    manager().ClearApplies();
    EXPECT_EQ(CountEngineBlocks(), blocks) << "a clear ends it before its last delivery";
    scene.DispatchEvents();
    EXPECT_TRUE(scene.gameEvents.empty());
}

namespace {

class RecordingScriptScene : public TestScene {
public:
    void CreateScriptEngine() override
    {
        auto made = std::make_unique<RecordingEngine>(*this);
        engine = made.get();
        ControlRecord* record = GetObjectManager().FindControl(made->GetControlId());
        static_cast<ScriptEngineObject*>(record->owner)->Adopt(std::move(made));
    }

    RecordingEngine* engine { nullptr };
};

} // namespace

TEST(ScriptWaitOnEngine, AWaitResumesAtTheFirstDueRunAndAChainFinishesInnermostFirst)
{
    PlatformClock::UseManual();
    EngineClock::ResetForTesting();
    EngineClock::SetMode(CLOCK_PERFORMANCE_COUNTER);
    {
        RecordingScriptScene scene;
        scene.InitScreenConfig();
        scene.SystemStart();
        ObjectManager& manager = scene.GetObjectManager();
        const char* text = "脚本开始 W(); 等待(100); 记录(w); 脚本结束;"
                           "脚本开始 A(); r = B(1); 记录(a, r); 脚本结束;"
                           "脚本开始 B(v); r = C(v); r = r * 2; 记录(b, r); 传出 r; 脚本结束;"
                           "脚本开始 C(v); 等待(100); r = v + 1; 记录(c, r); 传出 r; 脚本结束;";
        ASSERT_EQ(scene.engine->LoadText(text, static_cast<DWORD>(std::strlen(text))), 4);
        manager.RunApplies();
        EXPECT_EQ(scene.engine->Start("W", ""), SCRIPT_SUSPENDED);
        manager.RunApplies();
        EXPECT_TRUE(scene.engine->records.empty()) << "not at once";
        PlatformClock::Advance(95);
        manager.RunApplies();
        EXPECT_TRUE(scene.engine->records.empty());
        EXPECT_EQ(scene.engine->Start("A", ""), SCRIPT_SUSPENDED);
        PlatformClock::Advance(5);
        manager.RunApplies();
        EXPECT_EQ(scene.engine->records, std::vector<std::string> { "1:w" }) << "at the run 100 ms after";
        PlatformClock::Advance(100);
        manager.RunApplies();
        EXPECT_EQ(scene.engine->records, (std::vector<std::string> { "1:w", "2:c,2", "2:b,4", "2:a,4" }));
        EXPECT_EQ(scene.engine->GetRunningCount(), 0);
        scene.SystemShutdown();
    }
    while (ResourceManager::Instance()->Release() > 0) { }
    EngineClock::ResetForTesting();
    PlatformClock::UseReal();
}
