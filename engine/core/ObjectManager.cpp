// The object manager's construction, ids, entities, objects and event queue; the control
// registry is ObjectManagerControls.cpp.
#include "engine/core/ObjectManager.h"

#include <algorithm>

#include "engine/core/EngineClock.h"
#include "engine/core/EngineMemory.h"
#include "engine/gfx/Renderer.h"
#include "engine/resources/EngineUtil.h"
#include "engine/resources/ResourceManager.h"
#include "platform/base/Files.h"

using namespace vinq::core;
using namespace vinq::gfx;

namespace {

template <typename Kind>
Entity* EmplaceEntity(std::map<int, EntitySlot>& entities, int id)
{
    auto [slot, added] = entities.try_emplace(id, std::in_place_type<Kind>);
    return &std::get<Kind>(slot->second);
}

struct KindRow {
    int kind;
    Entity* (*emplace)(std::map<int, EntitySlot>& entities, int id);
};

const KindRow kKinds[] = {
    { KIND_PLAIN, EmplaceEntity<Entity> },
    { CONTENT_IMAGE, EmplaceEntity<ImageEntity> },
    { CONTENT_ANIMATION, EmplaceEntity<AnimationEntity> },
    { CONTENT_PIXEL_LIST, EmplaceEntity<PixelListEntity> },
    { CONTENT_RECT_LIST, EmplaceEntity<RectListEntity> },
    { CONTENT_CLONE, EmplaceEntity<CloneEntity> },
    { CONTENT_BUFFER, EmplaceEntity<CanvasEntity> },
    { CONTENT_PARTICLES, EmplaceEntity<ParticleBurstEntity> },
};

Entity* EntityOf(EntitySlot& slot)
{
    return std::visit([](auto& entity) -> Entity* { return &entity; }, slot);
}

unsigned CountedId(unsigned* counter, const char* warning)
{
    unsigned id = ++*counter;
    if (id > ID_WARNING_THRESHOLD)
        WriteGameLog("%s", warning);
    return id;
}

} // namespace

// The log's settings file is the program's own; the launcher's current directory is not.
ObjectManager::ObjectManager()
    : m_renderer(std::make_unique<Renderer>(ResourceManager::Instance()))
{
    DeleteFile(ModulePath("GameLog.ini").c_str());
}

ObjectManager::~ObjectManager()
{
    // Applies still held free their data even without a shut-down.
    ClearApplies();
    m_renderer->FreeBuffers();
    m_renderer.reset();
    m_soundPlayer.CloseMusic();
    m_soundPlayer.DisableBass();
    // Queued records are dropped with the manager; the router's own copies among their data
    // would otherwise be lost.
    for (void* copy : m_queuedInputCopies)
        FreeEngineBlock(copy);
}

void ObjectManager::ClearAll()
{
    ClearApplies();
    DeleteAllControls();
    for (auto& [id, slot] : m_entities)
        EntityOf(slot)->Destroy();
    m_entities.clear();
}

int ObjectManager::NewEntityId() { return ++m_entityIds; }
unsigned ObjectManager::NewApplyId() { return CountedId(&m_applyIds, "Apply数量超过2亿，警戒!"); }
unsigned ObjectManager::NewEventId() { return CountedId(&m_eventIds, "Event数量超过2亿，警戒!"); }
int ObjectManager::NewControlId() { return ++m_controlIds; }

void ObjectManager::SeedIdCounters(unsigned applyIds, unsigned eventIds)
{
    m_applyIds = applyIds;
    m_eventIds = eventIds;
}

Entity* ObjectManager::CreateEntity(int kind, const char* name, int x, int y, int width, int height, double angle,
    int z, int visible, double opacity)
{
    const KindRow* row = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindRow& r) { return r.kind == kind; });
    if (row == std::end(kKinds))
        return nullptr;
    int id = NewEntityId();
    Entity* entity = row->emplace(m_entities, id);
    entity->Setup(name, x, y, width, height, angle, z, visible, opacity);
    entity->SetId(id);
    return entity;
}

Entity* ObjectManager::FindEntity(int id)
{
    auto found = m_entities.find(id);
    return found == m_entities.end() ? nullptr : EntityOf(found->second);
}

void ObjectManager::DestroyEntity(int id)
{
    Entity* entity = FindEntity(id);
    if (!entity)
        return;
    CancelEntityApplies(id, DESTROY_CANCEL_LEVEL, CANCEL_SEND);
    m_renderer->RemoveTopElement(entity->GetElementId());
    while (entity->GetChildCount() > 0) {
        int count = entity->GetChildCount();
        const ChildLink first = *entity->GetLink(0);
        int childId = first.childId;
        if (first.flags & LINK_DESTROY)
            DestroyEntity(childId);
        // A child the registry does not hold leaves the list all the same.
        if (entity->GetChildCount() == count)
            entity->UnlinkChild(childId);
    }
    if (ControlRecord* record = FindControl(entity->GetBoundControlId())) {
        if (record->flags & CONTROL_DIES_WITH_ENTITY)
            DeleteControlRecord(record);
        else
            UnbindControl(record);
    }
    // The control's owner may have taken the entity with it.
    entity = FindEntity(id);
    if (!entity)
        return;
    // A queued removal of this entity (code 94, posted from a handler) would find it gone.
    std::erase_if(m_events, [&](const EventRecord& e) { return e.data == entity; });
    entity->Destroy();
    m_entities.erase(id);
}

int ObjectManager::LinkChild(Entity* parent, Entity* child, int flags)
{
    return parent ? parent->LinkChild(child, flags) : 0;
}

int ObjectManager::UnlinkChild(int parentId, int childId)
{
    Entity* parent = FindEntity(parentId);
    if (!parent) {
        WriteGameLog("%s", "去除子实体错误，父体不存在");
        return 0;
    }
    return parent->UnlinkChild(childId);
}

EngineObject* ObjectManager::AddObject(EngineObject* object)
{
    if (object)
        m_objects.emplace_back(object);
    return object;
}

ControlRecord* ObjectManager::AddOwnedObject(EngineObject* object)
{
    AddObject(object);
    object->SetManager(this);
    ControlRecord* record = NewControlRecord();
    object->SetControlRecord(record);
    record->owner = object;
    object->Init();
    return record;
}

void ObjectManager::RemoveObject(EngineObject* object)
{
    if (!object)
        return;
    auto found = std::find_if(m_objects.begin(), m_objects.end(), [&](const auto& o) { return o.get() == object; });
    if (found == m_objects.end()) {
        delete object;
        return;
    }
    object->FreeData();
    // The object may have removed others while freeing its data: find it again.
    found = std::find_if(m_objects.begin(), m_objects.end(), [&](const auto& o) { return o.get() == object; });
    if (found != m_objects.end())
        m_objects.erase(found);
}

int ObjectManager::PostEvent(unsigned code, void* data)
{
    if (code == 0)
        return 0;
    m_events.push_back(EventRecord { code, data, 0 });
    return 1;
}

int ObjectManager::PostEventTo(int target, unsigned code, void* data, int mode)
{
    if (code == 0)
        return 0;
    if (target != 0 && mode == 0)
        return DeliverNow(target, code, data);
    m_events.push_back(EventRecord { code, data, target });
    return 1;
}

int ObjectManager::SendEvent(const EventRecord* record, int mode)
{
    if (!record || record->code == 0)
        return 0;
    if (record->target != 0 && mode != 1)
        return DeliverNow(record->target, record->code, record->data, record->lentData);
    m_events.push_back(*record);
    return 1;
}

EventRecord ObjectManager::PopEvent()
{
    if (m_events.empty())
        return EventRecord {};
    EventRecord first = m_events.front();
    m_events.pop_front();
    return first;
}

void ObjectManager::RemoveQueuedEventsFor(int target)
{
    std::erase_if(m_events, [&](const EventRecord& e) { return e.target == target; });
}

void ObjectManager::FreeQueuedEvents(unsigned code)
{
    std::erase_if(m_events, [&](const EventRecord& e) {
        if (e.code != code || e.target != 0)
            return false;
        FreeEngineBlock(e.data);
        return true;
    });
}

void ObjectManager::TrackQueuedInputCopy(InputState* copy)
{
    if (copy)
        m_queuedInputCopies.insert(copy);
}

bool ObjectManager::TakeQueuedInputCopy(void* data)
{
    return data && m_queuedInputCopies.erase(data) > 0;
}

unsigned ObjectManager::Now() { return EngineClock::Now(); }

int ObjectManager::FrameGate()
{
    m_currentTime = EngineClock::Now();
    if (m_currentTime - m_lastFrameTime < m_frameInterval)
        return 0;
    m_lastFrameTime = m_currentTime;
    return 1;
}

int ObjectManager::Compose(CDC* dc) { return m_renderer->Compose(m_currentTime, dc); }

int ObjectManager::DeliverNow(int target, unsigned code, void* data, bool lentData)
{
    ControlRecord* record = FindControl(target);
    if (!record)
        return 0;
    if (record->SendToOwner(code, data) && data && !lentData)
        FreeEngineBlock(data);
    return 1;
}
