// The engine system's builders of the ten apply kinds and its timeline commands.
#include <cstring>

#include "engine/core/ApplyKinds.h"
#include "engine/core/GameBaseSystem.h"

using namespace vinq::core;

namespace {

unsigned IntervalOr(int interval, unsigned frameInterval)
{
    return interval > 0 ? static_cast<unsigned>(interval) : frameInterval;
}

// The cancel level and the stop marker are the same for every kind; a chain id chooses the
// checked queueing.
unsigned Queue(ObjectManager& manager, const Entity* entity, const ApplyDesc& desc, ApplyStepFunction step,
    unsigned chainId, int flags)
{
    int targetId = entity ? entity->GetId() : 0;
    if (chainId != 0)
        return manager.QueueApplyDesc(targetId, desc, step, chainId, flags, 0, APPLY_LEVEL);
    return manager.QueueApply(targetId, desc, step, chainId, flags, 0, APPLY_LEVEL);
}

bool Usable(ObjectManager& manager, const Entity* entity)
{
    return entity && manager.FindEntity(entity->GetId()) == entity && entity->IsRegistered();
}

} // namespace

int GameBaseSystem::ApplyPostEvent(int interval, int code, void* data, int target)
{
    return static_cast<int>(ApplyPostEvent(interval, static_cast<unsigned>(code), data, target, 0));
}

unsigned GameBaseSystem::ApplyMoveTo(
    Entity* entity, unsigned chainId, int x, int y, int speed, int interval, unsigned code, void* data, int target)
{
    if (!entity)
        return 0;
    ApplyDesc desc;
    ObjectManager::InitApplyDesc(&desc, IntervalOr(interval, m_objectManager.GetFrameInterval()), code, data, target);
    desc.Word(WORD_TARGET_X) = x;
    desc.Word(WORD_TARGET_Y) = y;
    desc.Word(WORD_SPEED) = speed * 100;
    return Queue(m_objectManager, entity, desc, MoveStep, chainId, 0);
}

unsigned GameBaseSystem::ApplyDelay(unsigned duration, unsigned code, void* data, int target, unsigned chainId)
{
    ApplyDesc desc;
    ObjectManager::InitApplyDesc(&desc, m_objectManager.GetFrameInterval(), code, data, target);
    desc.count = duration;
    return Queue(m_objectManager, nullptr, desc, DelayStep, chainId, 0);
}

unsigned GameBaseSystem::ApplyPostEvent(int interval, unsigned code, void* data, int target, unsigned chainId)
{
    ApplyDesc desc;
    ObjectManager::InitApplyDesc(&desc, static_cast<unsigned>(interval), code, data, target);
    return Queue(m_objectManager, nullptr, desc, PostEventStep, chainId, 0);
}

unsigned GameBaseSystem::ApplyRepeatEvent(
    int interval, unsigned code, void* data, int target, unsigned count, unsigned chainId)
{
    ApplyDesc desc;
    ObjectManager::InitApplyDesc(&desc, static_cast<unsigned>(interval), code, data, target);
    desc.count = count;
    return Queue(m_objectManager, nullptr, desc, RepeatEventStep, chainId, 0);
}

unsigned GameBaseSystem::ApplyAnimate(ImageEntity* entity, int mode, int argument, int startFrame, unsigned chainId,
    unsigned code, void* data, int target)
{
    if (mode < ANIMATE_LOOPS || mode > ANIMATE_ONE_FRAME || !Usable(m_objectManager, entity))
        return 0;
    if (chainId > 0 && !m_objectManager.IsChainIdIssued(chainId))
        return 0;
    entity->SetFrame(startFrame);
    ApplyDesc desc;
    ObjectManager::InitApplyDesc(&desc, static_cast<unsigned>(entity->GetFrameDelay(startFrame)), code, data, target);
    desc.Word(WORD_ANIMATION_MODE) = mode;
    desc.Word(WORD_ANIMATION_ARGUMENT) = argument;
    // The argument enters twice, as the scene's animations were timed with it.
    if (mode == ANIMATE_LOOPS && argument != -1)
        desc.count = static_cast<unsigned>(
            argument * argument * entity->GetTotalDuration() - entity->GetDurationBetween(0, startFrame));
    return Queue(m_objectManager, entity, desc, AnimateStep, chainId, 0);
}

unsigned GameBaseSystem::ApplyDestroy(Entity* entity, unsigned chainId, int target, unsigned code, void* data)
{
    if (!entity)
        return 0;
    ApplyDesc desc;
    ObjectManager::InitApplyDesc(&desc, m_objectManager.GetFrameInterval(), code, data, target);
    return Queue(m_objectManager, entity, desc, DestroyStep, chainId, APPLY_DESTROY_TARGET);
}

unsigned GameBaseSystem::ApplyShowHide(
    Entity* entity, int show, unsigned chainId, int interval, unsigned code, void* data, int destroyAtEnd)
{
    if (!entity)
        return 0;
    ApplyDesc desc;
    ObjectManager::InitApplyDesc(&desc, IntervalOr(interval, m_objectManager.GetFrameInterval()), code, data, 0);
    desc.Word(WORD_SHOW) = show;
    return Queue(m_objectManager, entity, desc, ShowHideStep, chainId, destroyAtEnd ? APPLY_DESTROY_TARGET : 0);
}

unsigned GameBaseSystem::ApplyFade(Entity* entity, double step, double targetOpacity, unsigned chainId, int interval,
    unsigned code, void* data, int destroyAtEnd, int target)
{
    if (!entity)
        return 0;
    ApplyDesc desc;
    unsigned stepInterval = interval == 0 ? m_objectManager.GetFrameInterval() : static_cast<unsigned>(interval);
    ObjectManager::InitApplyDesc(&desc, stepInterval, code, data, target);
    desc.Word(WORD_FADE_STEP) = static_cast<int>(step * 100);
    desc.Word(WORD_FADE_TARGET) = static_cast<int>(targetOpacity * 100);
    return Queue(m_objectManager, entity, desc, FadeStep, chainId, destroyAtEnd ? APPLY_DESTROY_TARGET : 0);
}

unsigned GameBaseSystem::ApplyResize(Entity* entity, int startWidth, int startHeight, int targetWidth, int targetHeight,
    int widthStep, int heightStep, unsigned chainId, int interval, unsigned code, void* data, int target)
{
    if (!Usable(m_objectManager, entity))
        return 0;
    if (chainId > 0 && !m_objectManager.IsChainIdIssued(chainId))
        return 0;
    entity->SetSize(startWidth, startHeight);
    entity->Commit();
    ApplyDesc desc;
    unsigned stepInterval = interval == 0 ? m_objectManager.GetFrameInterval() : static_cast<unsigned>(interval);
    ObjectManager::InitApplyDesc(&desc, stepInterval, code, data, target);
    desc.Word(WORD_TARGET_WIDTH) = targetWidth;
    desc.Word(WORD_TARGET_HEIGHT) = targetHeight;
    desc.Word(WORD_WIDTH_STEP) = widthStep;
    desc.Word(WORD_HEIGHT_STEP) = heightStep;
    return Queue(m_objectManager, entity, desc, ResizeStep, chainId, 0);
}

unsigned GameBaseSystem::ApplyPlaySound(const char* fileName, unsigned chainId, unsigned code, void* data, int target)
{
    if (!fileName || std::strlen(fileName) > SOUND_NAME_LIMIT)
        return 0;
    ApplyDesc desc;
    ObjectManager::InitApplyDesc(&desc, m_objectManager.GetFrameInterval(), code, data, target);
    desc.soundName = fileName;
    return Queue(m_objectManager, nullptr, desc, PlaySoundStep, chainId, 0);
}

unsigned GameBaseSystem::BeginEvent()
{
    unsigned id = NewEvent();
    m_objectManager.QueueCommand(ApplyCommand { .code = COMMAND_BEGIN, .eventId = id });
    return id;
}

unsigned GameBaseSystem::EventThen()
{
    m_objectManager.QueueCommand(ApplyCommand { .code = COMMAND_THEN });
    return TIMELINE_DONE;
}

unsigned GameBaseSystem::EndEvent()
{
    m_objectManager.QueueCommand(ApplyCommand { .code = COMMAND_END });
    return TIMELINE_DONE;
}

void GameBaseSystem::PlayEvent(unsigned eventId)
{
    m_objectManager.QueueCommand(ApplyCommand { .code = COMMAND_PLAY, .eventId = eventId });
}

void GameBaseSystem::CancelApply(unsigned applyId, unsigned level, int mode)
{
    m_objectManager.QueueCommand(
        ApplyCommand { .code = COMMAND_CANCEL_APPLY, .eventId = applyId, .mode = mode, .level = level });
}

void GameBaseSystem::CancelEntityApplies(int entityId, unsigned level, int mode)
{
    m_objectManager.QueueCommand(
        ApplyCommand { .code = COMMAND_CANCEL_ENTITY, .mode = mode, .level = level, .targetId = entityId });
}

unsigned GameBaseSystem::StopApply(unsigned applyId, int stopMarker)
{
    m_objectManager.QueueCommand(ApplyCommand { .code = COMMAND_STOP, .eventId = applyId, .stopMarker = stopMarker });
    return TIMELINE_DONE;
}
