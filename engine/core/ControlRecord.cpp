#include "engine/core/ControlRecord.h"

#include "engine/core/EngineEvents.h"
#include "engine/core/EngineMemory.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Entity.h"

using namespace vinq::core;

namespace {

bool ValidIndex(int index) { return index >= 0 && index < STATE_COUNT; }

} // namespace

ControlRecord::~ControlRecord()
{
    states.reset();
    FreeExtra();
}

void ControlRecord::AllocStates() { states = std::make_unique<StateEntry[]>(STATE_COUNT); }

// A negative index would write outside the table: only 0..29 are taken.
int ControlRecord::SetState(int index, int value, int target, void* data)
{
    if (!ValidIndex(index))
        return 0;
    if (!states)
        AllocStates();
    StateEntry& entry = states[index];
    int previous = entry.value;
    entry = StateEntry { value, data, target };
    if (!entity)
        return previous;
    if (index > 0) {
        if (!entity->IsMouseActive())
            entity->SetMouseActive(1);
    } else if (!HasStates()) {
        entity->SetMouseActive(0);
    }
    return previous;
}

int ControlRecord::SetStateOffset(int index, int offset, int target, void* data)
{
    return SetState(index, index + offset, target, data);
}

StateEntry* ControlRecord::GetState(int index) const
{
    if (!enabled || !states || !ValidIndex(index) || states[index].value == 0)
        return nullptr;
    return &states[index];
}

int ControlRecord::HasStates() const
{
    if (!states)
        return 0;
    for (int i = 0; i < STATE_COUNT; ++i)
        if (states[i].value)
            return 1;
    return 0;
}

int ControlRecord::IsMouseActive() const { return entity ? entity->IsMouseActive() : 0; }

void ControlRecord::ClearStates()
{
    states.reset();
    if (entity && entity->IsMouseActive())
        entity->SetMouseActive(0);
}

int ControlRecord::IsClickable() const { return GetState(INPUT_CLICK) != nullptr; }

void ControlRecord::SetEnabled(int on)
{
    enabled = on;
    SendToOwner(on ? EVENT_CONTROL_ENABLED : EVENT_CONTROL_DISABLED, nullptr);
}

int ControlRecord::SendToOwner(unsigned code, void* data)
{
    if (!owner)
        return 0;
    EventRecord event { code, data, 0 };
    return owner->OnEvent(&event);
}

void ControlRecord::Reset()
{
    FreeExtra();
    id = parentId = entityId = flags = 0;
    if (entity) {
        entity->SetMouseActive(0);
        entity->SetBoundControlId(0);
        entity = nullptr;
    }
}

void ControlRecord::FreeExtra()
{
    if (flags & CONTROL_OWNS_EXTRA)
        FreeEngineBlock(extra);
    extra = nullptr;
}
