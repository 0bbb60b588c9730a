// The fixture of the apply tests: a started scene on the manual clock in engine clock mode 2,
// a recording step function, a control that records the completion events it receives, and
// runs of RunApplies every 5 ms as the game's frame timer makes them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Apply.h"
#include "tests/engine_core/TestScene.h"

class AppliesTest : public HeadlessScene {
protected:
    using Log = std::vector<std::string>;

    void SetUp() override
    {
        HeadlessScene::SetUp();
        EngineClock::SetMode(vinq::core::CLOCK_PERFORMANCE_COUNTER);
        Mark();
        current = this;
        receiver = AddControlObject(manager(), new RecordingControl());
        target = Plain();
    }
    void TearDown() override
    {
        current = nullptr;
        HeadlessScene::TearDown();
    }

    // A registered entity (hidden, as the facade makes them).
    Entity* Plain(int x = 0, int y = 0)
    {
        Entity* entity = scene.CreatePlainEntity(3, "plain");
        entity->SetSize(10, 10);
        entity->MoveTo(x, y);
        entity->Commit();
        return entity;
    }
    // Times in the log count from here; the next run reads this time.
    void Mark() { origin = EngineClock::Now(); }
    // A run, then 5 ms, for ms.
    void RunFor(unsigned ms)
    {
        for (unsigned t = 0; t < ms; t += 5) {
            manager().RunApplies();
            PlatformClock::Advance(5);
        }
    }
    // The parameters of RecordingStep: finished on its steps-th step, completing with code
    // 1000 + tag (or the code given) to the receiver.
    ApplyDesc Desc(int tag, int steps, unsigned interval = 10, void* data = nullptr, unsigned code = 0)
    {
        ApplyDesc desc;
        ObjectManager::InitApplyDesc(
            &desc, interval, code ? code : 1000 + static_cast<unsigned>(tag), data, receiver->GetControlId());
        desc.Word(1) = tag;
        desc.Word(2) = steps;
        return desc;
    }
    // Such an apply on the entity (the fixture's target when none is given).
    unsigned Record(int tag, int steps, unsigned chain = 0, unsigned interval = 10, void* data = nullptr,
        Entity* entity = nullptr, unsigned code = 0)
    {
        ApplyDesc desc = Desc(tag, steps, interval, data, code);
        int id = (entity ? entity : target)->GetId();
        return chain ? manager().QueueApplyDesc(id, desc, RecordingStep, chain, 0, 0, 2)
                     : manager().QueueApply(id, desc, RecordingStep, 0, 0, 0, 2);
    }
    // One on the target that owns a block of its own, with the flags.
    void RecordOwning(int tag, int steps, int flags)
    {
        ApplyDesc desc = Desc(tag, steps);
        desc.data = vinq::core::NewEngineBlock(16);
        desc.ownsData = 1;
        manager().QueueApply(target->GetId(), desc, RecordingStep, 0, flags, 0, 2);
    }
    // The steps taken since the last call, as "tag@ms".
    Log Steps()
    {
        Log steps;
        steps.swap(log);
        return steps;
    }
    std::string At(int tag, unsigned now) const { return std::to_string(tag) + "@" + std::to_string(now - origin); }

    static int RecordingStep(Entity*, ApplyDesc* p, ObjectManager*, unsigned now)
    {
        current->log.push_back(current->At(p->Word(1), now));
        if (current->onStep)
            current->onStep(p->Word(1));
        return ++p->Word(3) >= p->Word(2);
    }

    static inline AppliesTest* current = nullptr;
    unsigned origin { 0 };
    Log log;
    std::function<void(int tag)> onStep;
    RecordingControl* receiver { nullptr };
    Entity* target { nullptr };
};
