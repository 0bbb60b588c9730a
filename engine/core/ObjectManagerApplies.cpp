// The object manager's applies and timelines: the queue, activation, the manager commands,
// the walk that steps the active applies, and the countdown of Event steps.
//
// Handlers reached from the walk (completion events delivered at once, a script resumed by
// one) may queue applies, cancel them, destroy entities or open a modal loop. The walk keeps
// to that: the active list is a list whose nodes stay put, only the walk erases from it
// (a finished apply is marked ended first, so that nothing reached from its finish touches it
// again), applies keep their entity by id, and a RunApplies reached from inside a walk steps
// nothing.
#include "engine/core/ObjectManager.h"

#include <algorithm>
#include <vector>

#include "engine/core/DepthScope.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EngineMemory.h"

using namespace vinq::core;

int ApplyStepDue(ApplyDesc* parameters, unsigned now)
{
    if (now < parameters->lastStepTime + parameters->interval)
        return 0;
    if (EngineClock::Mode() == CLOCK_TICK_COUNT)
        parameters->lastStepTime = now;
    else
        parameters->lastStepTime += parameters->interval;
    return 1;
}

void ObjectManager::InitApplyDesc(
    ApplyDesc* desc, unsigned interval, unsigned completionCode, void* completionData, int completionTarget)
{
    *desc = ApplyDesc {};
    desc->lastStepTime = EngineClock::Last();
    desc->startTime = EngineClock::Last();
    desc->interval = interval;
    desc->completion = EventRecord { completionCode, completionData, completionTarget };
}

unsigned ObjectManager::QueueApply(int targetId, const ApplyDesc& parameters, ApplyStepFunction step, unsigned chainId,
    int flags, int stopMarker, unsigned level)
{
    if (targetId != 0) {
        Entity* target = FindEntity(targetId);
        if (!target || !target->IsRegistered())
            return 0;
    }
    Apply apply;
    apply.id = NewApplyId();
    apply.flags = flags;
    apply.parameters = parameters;
    apply.targetId = targetId;
    apply.step = step;
    apply.chainId = chainId;
    apply.stopMarker = stopMarker;
    apply.level = level;
    unsigned id = apply.id;
    m_queuedApplies.emplace_back(std::move(apply));
    return id;
}

unsigned ObjectManager::QueueApplyDesc(int targetId, const ApplyDesc& parameters, ApplyStepFunction step,
    unsigned chainId, int flags, int stopMarker, unsigned level)
{
    if (!IsChainIdIssued(chainId))
        return 0;
    return QueueApply(targetId, parameters, step, chainId, flags, stopMarker, level);
}

void ObjectManager::QueueCommand(const ApplyCommand& command) { m_queuedApplies.emplace_back(command); }

unsigned ObjectManager::NewEvent()
{
    unsigned id = NewEventId();
    m_timelineEvents[id] = Event {};
    return id;
}

const Event* ObjectManager::FindTimelineEvent(unsigned id) const
{
    auto found = m_timelineEvents.find(id);
    return found == m_timelineEvents.end() ? nullptr : &found->second;
}

ImageEntity* ObjectManager::FindImageEntity(int id)
{
    auto found = m_entities.find(id);
    return found == m_entities.end() ? nullptr : std::get_if<ImageEntity>(&found->second);
}

Apply* ObjectManager::FindActiveApply(unsigned id)
{
    auto found = std::find_if(m_activeApplies.begin(), m_activeApplies.end(),
        [&](const Apply& a) { return !a.ended && !a.cancelled && a.id == id; });
    return found == m_activeApplies.end() ? nullptr : &*found;
}

void ObjectManager::ActivatePending()
{
    // Entries queued while these are taken wait for the next activation.
    std::deque<QueuedApply> queue;
    queue.swap(m_queuedApplies);
    for (QueuedApply& entry : queue) {
        if (Apply* apply = std::get_if<Apply>(&entry))
            ActivateApply(std::move(*apply));
        else
            RunCommand(std::get<ApplyCommand>(entry));
    }
}

void ObjectManager::ActivateApply(Apply apply)
{
    Apply* predecessor = nullptr;
    if (apply.chainId != 0) {
        auto found = std::find_if(m_activeApplies.begin(), m_activeApplies.end(), [&](const Apply& a) {
            return !a.ended && !a.cancelled && a.chainId == apply.chainId && a.successor == 0;
        });
        if (found != m_activeApplies.end()) {
            predecessor = &*found;
            predecessor->successor = apply.id;
        }
    }
    apply.scope = m_currentScope;
    if (!predecessor) {
        if (apply.chainId != 0)
            apply.flags |= APPLY_LEADS_CHAIN;
        auto scope = m_timelineEvents.find(m_currentScope);
        if (m_currentScope != 0) {
            apply.paused = true;
            if (scope != m_timelineEvents.end())
                ++scope->second.pending;
        }
    }
    if (predecessor || apply.stopMarker != 0)
        apply.paused = true;
    // The entity may have gone while the apply waited in the queue.
    if (apply.targetId != 0 && !FindEntity(apply.targetId))
        apply.cancelled = true;
    m_activeApplies.push_back(std::move(apply));
}

void ObjectManager::RunCommand(const ApplyCommand& command)
{
    switch (command.code) {
    case COMMAND_BEGIN: {
        unsigned previous = m_currentScope;
        m_currentScope = command.eventId;
        if (previous != 0) {
            auto outer = m_timelineEvents.find(previous);
            if (outer != m_timelineEvents.end())
                ++outer->second.pending;
            auto begun = m_timelineEvents.find(command.eventId);
            if (begun != m_timelineEvents.end())
                begun->second.parent = previous;
            m_outerScope = previous;
        }
        break;
    }
    case COMMAND_THEN: {
        unsigned next = NewEvent();
        unsigned step = m_currentScope;
        m_currentScope = next;
        auto current = m_timelineEvents.find(step);
        if (step == 0 || current == m_timelineEvents.end())
            break;
        if (current->second.pending == 0) {
            unsigned before = current->second.previousStep;
            if (before == 0) {
                // Nothing was queued into the first step yet: it stays the scope.
                m_currentScope = step;
                break;
            }
            // An empty middle step is dropped.
            unsigned after = current->second.nextStep;
            auto beforeStep = m_timelineEvents.find(before);
            auto afterStep = m_timelineEvents.find(after);
            if (beforeStep != m_timelineEvents.end() && afterStep != m_timelineEvents.end()) {
                beforeStep->second.nextStep = after;
                afterStep->second.previousStep = before;
            }
            m_timelineEvents.erase(current);
            step = before;
        }
        auto kept = m_timelineEvents.find(step);
        if (kept != m_timelineEvents.end())
            kept->second.nextStep = next;
        m_timelineEvents[next].previousStep = step;
        break;
    }
    case COMMAND_END: {
        m_currentScope = 0;
        unsigned outer = m_outerScope;
        if (outer != 0) {
            const Event* event = FindTimelineEvent(outer);
            m_outerScope = event ? event->parent : 0;
            m_currentScope = outer;
        }
        break;
    }
    case COMMAND_PLAY:
        PlayEvent(command.eventId);
        break;
    case COMMAND_CANCEL_APPLY:
        for (Apply& apply : m_activeApplies) {
            if (!apply.ended && !apply.cancelled && apply.id == command.eventId && apply.level <= command.level) {
                CancelOne(apply, command.mode);
                break;
            }
        }
        break;
    case COMMAND_CANCEL_ENTITY:
        for (Apply& apply : m_activeApplies) {
            if (!apply.ended && !apply.cancelled && apply.targetId == command.targetId && apply.level <= command.level)
                CancelOne(apply, command.mode);
        }
        break;
    case COMMAND_STOP:
        if (Apply* apply = FindActiveApply(command.eventId)) {
            apply->paused = true;
            apply->stopMarker = command.stopMarker != 0 ? command.stopMarker : static_cast<int>(apply->id);
        }
        break;
    default:
        break;
    }
}

void ObjectManager::CancelOne(Apply& apply, int mode)
{
    apply.cancelled = true;
    if (mode == CANCEL_SEND)
        return;
    if (mode == CANCEL_DROP_AND_FREE)
        FreeCompletionData(apply);
    apply.parameters.completion.code = 0;
}

void ObjectManager::FreeCompletionData(Apply& apply)
{
    void* data = apply.parameters.completion.data;
    if (!data)
        return;
    std::erase_if(m_events, [&](const EventRecord& e) { return e.data == data; });
    FreeEngineBlock(data);
    apply.parameters.completion.data = nullptr;
}

void ObjectManager::CancelEntityApplies(int entityId, unsigned level, int mode)
{
    for (Apply& apply : m_activeApplies) {
        if (!apply.ended && !apply.cancelled && apply.targetId == entityId && apply.level <= level)
            CancelOne(apply, mode);
    }
    for (QueuedApply& entry : m_queuedApplies) {
        Apply* apply = std::get_if<Apply>(&entry);
        if (apply && !apply->cancelled && apply->targetId == entityId && apply->level <= level)
            CancelOne(*apply, mode);
    }
}

void ObjectManager::PlayEvent(unsigned eventId)
{
    auto found = m_timelineEvents.find(eventId);
    if (found == m_timelineEvents.end())
        return;
    found->second.previousStep = 0;
    unsigned parent = found->second.parent;
    // A nested timeline is played with its parent.
    if (parent != 0 && parent == m_currentScope)
        return;
    for (Apply& apply : m_activeApplies) {
        if (!apply.ended && apply.scope == eventId && (apply.chainId == 0 || (apply.flags & APPLY_LEADS_CHAIN)))
            ResumeApply(apply);
    }
    std::vector<unsigned> children;
    for (const auto& [id, event] : m_timelineEvents) {
        if (event.parent == eventId)
            children.push_back(id);
    }
    for (unsigned child : children)
        PlayEvent(child);
}

void ObjectManager::ResumeApply(Apply& apply)
{
    apply.paused = false;
    if (apply.parameters.startTime == apply.parameters.lastStepTime)
        apply.parameters.startTime = m_currentTime;
    apply.parameters.lastStepTime = m_currentTime;
}

void ObjectManager::FinishApply(Apply& apply, bool send, bool destroyTarget)
{
    apply.ended = true;
    EventRecord completion = apply.parameters.completion;
    if (send && completion.code != 0)
        SendEvent(&completion, 0);
    if (apply.successor != 0) {
        if (Apply* next = FindActiveApply(apply.successor)) {
            ResumeApply(*next);
            if (apply.flags & APPLY_LEADS_CHAIN)
                next->flags |= APPLY_LEADS_CHAIN;
        }
    } else if (apply.scope != 0) {
        CompleteEventItem(apply.scope);
    }
    if (apply.parameters.ownsData) {
        FreeEngineBlock(apply.parameters.data);
        apply.parameters.data = nullptr;
    }
    if (destroyTarget && (apply.flags & APPLY_DESTROY_TARGET) && apply.targetId != 0)
        DestroyEntity(apply.targetId);
}

void ObjectManager::CompleteEventItem(unsigned eventId)
{
    while (eventId != 0) {
        auto found = m_timelineEvents.find(eventId);
        if (found == m_timelineEvents.end())
            return;
        Event& event = found->second;
        if (event.pending > 0)
            --event.pending;
        if (event.pending > 0)
            return;
        unsigned next = event.nextStep;
        unsigned parent = event.parent;
        if (next != 0)
            PlayEvent(next);
        m_timelineEvents.erase(eventId);
        eventId = parent;
    }
}

int ObjectManager::RunApplies()
{
    if (m_walkDepth > 0)
        return 0;
    m_currentTime = EngineClock::Now();
    ActivatePending();
    if (m_activeApplies.empty())
        return 0;
    DepthScope walk(m_walkDepth);
    for (auto it = m_activeApplies.begin(); it != m_activeApplies.end();) {
        Apply& apply = *it;
        if (apply.ended) {
            it = m_activeApplies.erase(it);
            continue;
        }
        Entity* target = nullptr;
        if (!apply.cancelled && apply.targetId != 0) {
            target = FindEntity(apply.targetId);
            // An apply whose entity is gone ends as if cancelled, its completion still sent.
            if (!target)
                apply.cancelled = true;
        }
        bool finished = apply.cancelled;
        if (!finished && !apply.paused && ApplyStepDue(&apply.parameters, m_currentTime))
            finished = apply.step(target, &apply.parameters, this, m_currentTime) != 0;
        // Ended by a clear that its own step reached: finished once already.
        if (apply.ended) {
            it = m_activeApplies.erase(it);
            continue;
        }
        if (!finished) {
            ++it;
            continue;
        }
        FinishApply(apply, true, true);
        it = m_activeApplies.erase(it);
    }
    // A handler may have ended applies the walk had passed.
    m_activeApplies.remove_if([](const Apply& a) { return a.ended; });
    return 1;
}

void ObjectManager::ClearApplies()
{
    ActivatePending();
    for (Apply& apply : m_activeApplies) {
        if (apply.ended)
            continue;
        // A repeating event's block is lent to its deliveries: without the last one it is
        // the apply's to free.
        if (apply.parameters.completionLent)
            FreeCompletionData(apply);
        FinishApply(apply, false, false);
    }
    // Inside a walk the walk removes what ended.
    if (m_walkDepth == 0)
        m_activeApplies.clear();
}

int ObjectManager::IsEntityAnimating(int entityId) const
{
    return std::any_of(m_activeApplies.begin(), m_activeApplies.end(),
        [&](const Apply& a) { return !a.ended && a.targetId == entityId; });
}
