// Applies and timelines on the manual clock: queueing and its refusals, chains, Event steps,
// stop and cancel, the catch-up of both clock modes, and the walk under handlers that queue,
// cancel, destroy and clear while it runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ApplyKinds.h"
#include "tests/engine_core/ApplyTestUtil.h"

using namespace vinq::core;

TEST_F(AppliesTest, QueueingRefusesWhatItCannotRun)
{
    Entity* registered = Plain();
    Entity* loose = manager().CreateEntity(KIND_PLAIN, "loose", 0, 0, 4, 4, 0.0, 1, 1, 1.0);
    ApplyDesc desc;
    ObjectManager::InitApplyDesc(&desc, 10, 0, nullptr, 0);
    EXPECT_EQ(manager().QueueApply(registered->GetId() + 100, desc, RecordingStep, 0, 0, 0, 2), 0u) << "no entity";
    EXPECT_EQ(manager().QueueApply(loose->GetId(), desc, RecordingStep, 0, 0, 0, 2), 0u) << "not registered";
    unsigned chain = manager().NewChainId();
    EXPECT_EQ(manager().QueueApplyDesc(0, desc, RecordingStep, chain + 1, 0, 0, 2), 0u)
        << "a chain id never handed out";
    EXPECT_EQ(manager().GetQueuedApplyCount(), 0);
    EXPECT_EQ(manager().HasWork(), 0);
    EXPECT_NE(manager().QueueApplyDesc(registered->GetId(), desc, RecordingStep, chain, 0, 0, 2), 0u);
    EXPECT_EQ(manager().HasWork(), 1);
}

TEST_F(AppliesTest, TheDescriptorStartsFromTheLastClockReading)
{
    PlatformClock::Advance(500);
    EngineClock::Now();
    PlatformClock::Advance(77);
    ApplyDesc desc;
    ObjectManager::InitApplyDesc(&desc, 30, 5, this, 6);
    unsigned last = EngineClock::Last();
    EXPECT_EQ(desc.lastStepTime, last);
    EXPECT_EQ(desc.startTime, last);
    EXPECT_EQ(desc.count, 0u);
    EXPECT_EQ(desc.Word(1), -100);
    EXPECT_EQ(desc.Word(2), -100);
    for (int word = 3; word <= APPLY_PARAMETER_WORDS; ++word)
        EXPECT_EQ(desc.Word(word), 0) << word;
    EXPECT_EQ(desc.completion.code, 5u);
    EXPECT_EQ(desc.completion.target, 6);
}

TEST_F(AppliesTest, AChainOfThreeRunsOneAfterAnother)
{
    unsigned chain = scene.NewChainId();
    Record(1, 2, chain);
    Record(2, 1, chain);
    Record(3, 1, chain);
    RunFor(100);
    // Each follower steps one interval after the step that ended its predecessor.
    EXPECT_EQ(Steps(), (Log { "1@10", "1@20", "2@30", "3@40" }));
    EXPECT_EQ(receiver->Codes(), (std::vector<unsigned> { 1001, 1002, 1003 }));
}

TEST_F(AppliesTest, AScopeWaitsForItsPlayAndANeverPlayedOneKeepsItsApplies)
{
    unsigned played = scene.BeginEvent();
    Record(1, 1);
    scene.EndEvent();
    scene.BeginEvent();
    Record(2, 1);
    scene.EndEvent();
    RunFor(50);
    EXPECT_EQ(Steps(), Log {});
    scene.PlayEvent(played);
    RunFor(50);
    EXPECT_EQ(Steps(), Log { "1@60" }) << "one interval after the run that played it";
    EXPECT_EQ(manager().GetActiveApplies().size(), 1u) << "the unplayed one waits";
    EXPECT_TRUE(manager().GetActiveApplies().front().paused);
}

TEST_F(AppliesTest, TimelineStepsPlayInOrder)
{
    struct Case {
        const char* what;
        std::function<unsigned()> build;
        Log steps;
    };
    const Case cases[] = {
        { "a then right after the begin keeps the first step",
            [this] {
                unsigned e = scene.BeginEvent();
                scene.EventThen();
                Record(1, 1);
                scene.EventThen();
                Record(2, 1);
                scene.EndEvent();
                return e;
            },
            { "1@10", "2@20" } },
        { "an empty middle step is dropped",
            [this] {
                unsigned e = scene.BeginEvent();
                Record(1, 2);
                scene.EventThen();
                scene.EventThen();
                Record(2, 1);
                scene.EndEvent();
                return e;
            },
            { "1@10", "1@20", "2@30" } },
        { "a chain counts once, unchained applies one each",
            [this] {
                unsigned e = scene.BeginEvent();
                unsigned chain = scene.NewChainId();
                Record(1, 1, chain);
                Record(2, 1, chain);
                Record(3, 3);
                scene.EventThen();
                Record(4, 1);
                scene.EndEvent();
                return e;
            },
            { "1@10", "3@10", "2@20", "3@20", "3@30", "4@40" } },
        { "a nested timeline counts for its parent when its first step completes",
            [this] {
                unsigned e = scene.BeginEvent();
                Record(1, 2);
                scene.BeginEvent();
                Record(2, 1);
                scene.EventThen();
                Record(3, 4);
                scene.EndEvent();
                scene.EventThen();
                Record(4, 1);
                scene.EndEvent();
                return e;
            },
            { "1@10", "2@10", "1@20", "3@20", "3@30", "4@30", "3@40", "3@50" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mark();
        unsigned e = c.build();
        scene.PlayEvent(e);
        RunFor(100);
        EXPECT_EQ(Steps(), c.steps);
        EXPECT_EQ(manager().GetActiveApplies().size(), 0u);
    }
}

TEST_F(AppliesTest, PlayingANestedTimelineFromItsOpenParentDoesNothing)
{
    unsigned outer = scene.BeginEvent();
    unsigned inner = scene.BeginEvent();
    Record(1, 1);
    scene.EndEvent();
    scene.PlayEvent(inner);
    scene.EndEvent();
    RunFor(50);
    EXPECT_EQ(Steps(), Log {});
    scene.PlayEvent(outer);
    RunFor(50);
    EXPECT_EQ(Steps(), Log { "1@60" }) << "it plays with its parent";
}

TEST_F(AppliesTest, ThenWithNothingQueuedLeavesAnEmptyEventInTheMap)
{
    unsigned e = scene.BeginEvent();
    scene.EventThen();
    scene.EndEvent();
    manager().ActivatePending();
    EXPECT_EQ(manager().GetApplyCount(), 2) << "the first step and the unused one";
    scene.PlayEvent(e);
    RunFor(50);
    EXPECT_EQ(manager().GetApplyCount(), 2) << "nothing ever completes them";
    EXPECT_NE(manager().FindTimelineEvent(e), nullptr);
}

TEST_F(AppliesTest, AStoppedApplyWaitsUntilItsScopeIsPlayedAgain)
{
    unsigned e = scene.BeginEvent();
    unsigned id = Record(1, 5);
    scene.EndEvent();
    scene.PlayEvent(e);
    RunFor(20);
    EXPECT_EQ(scene.StopApply(id, 0), TIMELINE_DONE);
    RunFor(40);
    EXPECT_EQ(Steps(), Log { "1@10" }) << "stopped in the run that took the command";
    EXPECT_EQ(manager().GetActiveApplies().front().stopMarker, static_cast<int>(id)) << "its own id as the marker";
    scene.PlayEvent(e);
    RunFor(20);
    EXPECT_EQ(Steps(), Log { "1@70" });
}

TEST_F(AppliesTest, CancellingInAChain)
{
    // The running apply: its follower starts once it is removed.
    unsigned chain = scene.NewChainId();
    unsigned first = Record(1, 9, chain);
    Record(2, 1, chain);
    RunFor(15);
    scene.CancelApply(first, 2, CANCEL_SEND);
    RunFor(30);
    EXPECT_EQ(Steps(), (Log { "1@10", "2@25" }));
    EXPECT_EQ(receiver->Codes(), (std::vector<unsigned> { 1001, 1002 }));
    receiver->events.clear();
    // A waiting follower: its own follower starts when it is removed, beside the running one.
    chain = scene.NewChainId();
    Record(3, 3, chain);
    unsigned waiting = Record(4, 1, chain);
    Record(5, 1, chain);
    RunFor(15);
    scene.CancelApply(waiting, 2, CANCEL_SEND);
    RunFor(40);
    EXPECT_EQ(Steps(), (Log { "3@50", "3@60", "3@70", "5@70" }));
    EXPECT_EQ(receiver->Codes(), (std::vector<unsigned> { 1004, 1003, 1005 }));
}

TEST_F(AppliesTest, CancelModesDecideTheCompletionAndItsData)
{
    struct Case {
        int mode;
        std::vector<unsigned> codes;
        int blocksLeft;
    };
    const Case cases[] = { { CANCEL_SEND, { 1001 }, 0 }, { CANCEL_DROP_AND_FREE, {}, 0 }, { CANCEL_DROP, {}, 1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        int blocks = CountEngineBlocks();
        void* block = NewEngineBlock(8);
        unsigned id = Record(1, 9, 0, 10, block);
        RunFor(10);
        scene.CancelApply(id, 1, c.mode);
        RunFor(10);
        EXPECT_EQ(manager().GetActiveApplies().size(), 1u) << "a level below the apply's does nothing";
        scene.CancelApply(id + 1000, 2, c.mode);
        scene.CancelApply(id, 2, c.mode);
        manager().ActivatePending();
        EXPECT_EQ(manager().IsEntityAnimating(target->GetId()), 1) << "cancelled, not yet removed";
        RunFor(10);
        EXPECT_EQ(manager().IsEntityAnimating(target->GetId()), 0);
        EXPECT_EQ(receiver->Codes(), c.codes);
        EXPECT_EQ(CountEngineBlocks() - blocks, c.blocksLeft) << "the receiver consumes the data it gets";
        if (c.blocksLeft)
            FreeEngineBlock(block);
        Steps();
        receiver->events.clear();
    }
}

TEST_F(AppliesTest, ModeOneDropsMissedStepsAndModeTwoMakesThemUp)
{
    for (int mode : { CLOCK_TICK_COUNT, CLOCK_PERFORMANCE_COUNTER }) {
        SCOPED_TRACE(mode);
        EngineClock::SetMode(mode);
        RunFor(5);
        unsigned base = EngineClock::Last();
        Record(1, 100, 0, 30);
        RunFor(30);
        Steps();
        PlatformClock::Advance(300);
        RunFor(20);
        Log expected = mode == CLOCK_TICK_COUNT
            ? Log { At(1, base + 335) }
            : Log { At(1, base + 335), At(1, base + 340), At(1, base + 345), At(1, base + 350) };
        EXPECT_EQ(Steps(), expected);
        scene.CancelEntityApplies(target->GetId(), 2, CANCEL_DROP);
        RunFor(5);
    }
}

TEST_F(AppliesTest, AStepThatFinishesAtOnceSendsItsCompletionInTheSameRun)
{
    Record(1, 1);
    PlatformClock::Advance(10);
    manager().RunApplies();
    EXPECT_EQ(Steps(), Log { "1@10" });
    EXPECT_EQ(receiver->Codes(), std::vector<unsigned> { 1001 });
}

TEST_F(AppliesTest, AnEntityDestroyedWhileQueuedOrRunningEndsItsAppliesAsCancelled)
{
    Entity* queued = Plain();
    Entity* running = Plain();
    Record(1, 9, 0, 10, nullptr, queued);
    unsigned chain = scene.NewChainId();
    Record(2, 9, chain, 10, nullptr, running);
    Record(3, 1, chain);
    manager().DestroyEntity(queued->GetId());
    RunFor(15);
    EXPECT_EQ(Steps(), Log { "2@10" });
    manager().DestroyEntity(running->GetId());
    RunFor(30);
    EXPECT_EQ(Steps(), Log { "3@25" }) << "never stepped without its entity; the chain goes on";
    EXPECT_EQ(receiver->Codes(), (std::vector<unsigned> { 1001, 1002, 1003 }));
}

TEST_F(AppliesTest, TheWalkSurvivesHandlersThatDestroyQueueAndClear)
{
    Entity* other = Plain();
    // Before and after the finishing apply in the active list.
    Record(1, 9, 0, 10, nullptr, other);
    Record(2, 1, 0, 10, nullptr, target, 2000);
    Record(3, 9, 0, 10, nullptr, other);
    receiver->onEvent = [&](unsigned code) {
        if (code == 2000) {
            manager().DestroyEntity(other->GetId());
            Record(4, 1);
        }
    };
    RunFor(15);
    EXPECT_EQ(Steps(), (Log { "1@10", "2@10" })) << "the one after it was cancelled before its turn";
    EXPECT_EQ(receiver->Codes(), (std::vector<unsigned> { 2000, 1003 }));
    RunFor(10);
    EXPECT_EQ(Steps(), Log { "4@20" }) << "queued from the handler, active at the next run";
    EXPECT_EQ(receiver->Codes(), (std::vector<unsigned> { 2000, 1003, 1001, 1004 }));

    receiver->events.clear();
    Record(5, 9);
    Record(6, 1, 0, 10, nullptr, target, 2001);
    Record(7, 9);
    receiver->onEvent = [&](unsigned code) {
        if (code == 2001) {
            manager().ClearApplies();
            EXPECT_EQ(manager().RunApplies(), 0) << "no walk inside the walk";
        }
    };
    RunFor(10);
    EXPECT_EQ(Steps(), (Log { "5@30", "6@30" }));
    EXPECT_EQ(manager().GetActiveApplies().size(), 0u);
    EXPECT_EQ(receiver->Codes(), std::vector<unsigned> { 2001 }) << "cleared applies send nothing";
}

TEST_F(AppliesTest, AStepThatClearsTheAppliesEndsItsOwnApplyOnce)
{
    int blocks = CountEngineBlocks();
    RecordOwning(1, 1, 0);
    onStep = [&](int) { manager().ClearApplies(); };
    RunFor(20);
    EXPECT_EQ(Steps(), Log { "1@10" });
    EXPECT_EQ(CountEngineBlocks(), blocks) << "its data freed once";
    EXPECT_TRUE(receiver->events.empty()) << "ended by the clear, not by its step";
    EXPECT_EQ(manager().HasWork(), 0);
}

TEST_F(AppliesTest, ClearingEndsEveryApplyWithoutItsEventAndFreesOwnedData)
{
    int blocks = CountEngineBlocks();
    RecordOwning(1, 9, APPLY_DESTROY_TARGET);
    scene.BeginEvent();
    Record(2, 1);
    scene.EndEvent();
    manager().ClearApplies();
    EXPECT_EQ(CountEngineBlocks(), blocks);
    EXPECT_EQ(manager().HasWork(), 0);
    EXPECT_NE(manager().FindEntity(target->GetId()), nullptr) << "its target stays";
    EXPECT_TRUE(receiver->events.empty());
    EXPECT_EQ(manager().GetApplyCount(), 0) << "the scope's countdown still ran";
}

using AppliesOfAManager = CoreTest;

TEST_F(AppliesOfAManager, AManagerGoneWithoutAShutDownFreesWhatItsAppliesOwned)
{
    int blocks = CountEngineBlocks();
    ApplyDesc desc;
    ObjectManager::InitApplyDesc(&desc, 10, 0, nullptr, 0);
    desc.data = NewEngineBlock(16);
    desc.ownsData = 1;
    ASSERT_NE(manager->QueueApply(Make(5, 5, 4, 4)->GetId(), desc, PostEventStep, 0, 0, 0, 2), 0u);
    desc.data = NewEngineBlock(16);
    manager->QueueApply(0, desc, PostEventStep, 0, 0, 0, 2);
    manager->ActivatePending();
    manager.reset();
    EXPECT_EQ(CountEngineBlocks(), blocks) << "the queued one and the active one";
}
