// The object manager's control registry: records, binding, deletion, the top control of
// render layer 4 and the capture. Every failure writes its text to the game log.
#include "engine/core/ObjectManager.h"

#include "engine/gfx/Renderer.h"
#include "engine/resources/EngineUtil.h"

using namespace vinq::core;

namespace {

void Log(const char* text) { WriteGameLog("%s", text); }

} // namespace

ControlRecord* ObjectManager::NewControlRecord()
{
    int id = NewControlId();
    ControlRecord& record = m_controls.try_emplace(id).first->second;
    record.id = id;
    return &record;
}

ControlRecord* ObjectManager::FindControl(int id)
{
    auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : &found->second;
}

void ObjectManager::TakeEntityFromOtherRecord(Entity* entity, const ControlRecord* taker)
{
    ControlRecord* other = FindControl(entity->GetBoundControlId());
    // Binding a record to the entity it already has is no conflict.
    if (!other || other == taker)
        return;
    Log("控件申请冲突，申请绑定实体已被其他控件绑定!");
    Log("强制解除原有绑定，可能造成逻辑错误，care!");
    other->entityId = 0;
    other->entity = nullptr;
}

void ObjectManager::MakeMouseActiveForStates(ControlRecord* record)
{
    if (!record->IsMouseActive() && record->HasStates())
        record->entity->SetMouseActive(1);
}

int ObjectManager::BindControl(ControlRecord* record, Entity* entity, int flags)
{
    if (!record) {
        Log("控件绑定失败，控件不存在");
        return 0;
    }
    if (!entity) {
        Log("控件绑定失败，指定实体不能为空");
        return 0;
    }
    record->entityId = entity->GetId();
    record->entity = entity;
    TakeEntityFromOtherRecord(entity, record);
    entity->SetBoundControlId(record->id);
    MakeMouseActiveForStates(record);
    record->flags = flags;
    return 1;
}

ControlRecord* ObjectManager::RequestControl(int entityId, int flags)
{
    Entity* entity = FindEntity(entityId);
    if (!entity) {
        Log("控件申请失败，未能获取指定实体");
        return nullptr;
    }
    TakeEntityFromOtherRecord(entity, nullptr);
    int id = NewControlId();
    ControlRecord& record = m_controls.try_emplace(id).first->second;
    record.id = id;
    entity->SetBoundControlId(id);
    record.flags = flags;
    record.entityId = entityId;
    record.entity = entity;
    MakeMouseActiveForStates(&record);
    return &record;
}

int ObjectManager::UnbindControl(ControlRecord* record)
{
    if (!record) {
        Log("控件解除失败，控件不存在");
        return 0;
    }
    if (record->entityId) {
        Entity* entity = FindEntity(record->entityId);
        if (!entity) {
            Log("控件解除失败，未能获取指定实体");
            return 0;
        }
        entity->SetBoundControlId(0);
        entity->SetMouseActive(0);
    }
    record->entityId = 0;
    record->entity = nullptr;
    record->flags = 0;
    return 1;
}

int ObjectManager::AddChildControl(int parentId, int childId)
{
    ControlRecord* parent = FindControl(parentId);
    if (!parent) {
        Log("控件添加错误：父控件不存在");
        return 0;
    }
    ControlRecord* child = FindControl(childId);
    if (!child) {
        Log("控件添加错误：子控件不存在");
        return 0;
    }
    return AddChildControlOf(parent, child);
}

int ObjectManager::AddChildControlOf(ControlRecord* parent, ControlRecord* child)
{
    if (!parent || !child)
        return 0;
    child->parentId = parent->id;
    return CHILD_CONTROL_ADDED;
}

int ObjectManager::DeleteControl(int id)
{
    ControlRecord* record = FindControl(id);
    if (!record) {
        Log("控件删除错误：目标控件不存在");
        return 0;
    }
    if ((record->flags & CONTROL_DELETES_ENTITY) && record->entity && record->entity->GetBoundControlId() == id)
        DestroyEntity(record->entityId);
    if (ControlRecord* left = FindControl(id))
        DeleteControlRecord(left);
    return 1;
}

int ObjectManager::DeleteControlRecord(ControlRecord* record)
{
    if (!record)
        return 0;
    int id = record->id;
    if (record->entity) {
        record->entity->SetMouseActive(0);
        record->entity->SetBoundControlId(0);
        record->entity = nullptr;
    }
    // Taken from the record first, so that an owner that deletes its own control on the way
    // out finds nothing left to delete.
    EngineObject* owner = record->owner;
    record->owner = nullptr;
    if (owner)
        RemoveObject(owner);
    m_controls.erase(id);
    return 1;
}

void ObjectManager::DeleteAllControls()
{
    while (!m_controls.empty())
        DeleteControl(m_controls.begin()->first);
}

void ObjectManager::ActivateControl(int id)
{
    ControlRecord* record = FindControl(id);
    if (!record || !record->entity || record->entity->GetRenderLayer() != TOP_CONTROL_LAYER)
        return;
    if (int top = GetTopControlId())
        PostEventTo(top, EVENT_LEFT_TOP_CONTROL, nullptr, 0);
    m_renderer->PushTopElement(record->entity->GetElementId());
    record->SendToOwner(EVENT_BECAME_TOP_CONTROL, nullptr);
}

void ObjectManager::DeactivateControl(int id)
{
    ControlRecord* record = FindControl(id);
    if (!record || !record->entity || record->entity->GetRenderLayer() != TOP_CONTROL_LAYER)
        return;
    m_renderer->RemoveTopElement(record->entity->GetElementId());
    record->SendToOwner(EVENT_LEFT_TOP_CONTROL, nullptr);
    if (int top = GetTopControlId())
        PostEventTo(top, EVENT_BECAME_TOP_CONTROL, nullptr, 0);
}

int ObjectManager::GetTopControlId()
{
    uint32_t owner = m_renderer->GetTopElement();
    Entity* entity = owner ? FindEntity(static_cast<int>(owner)) : nullptr;
    return entity ? entity->GetBoundControlId() : 0;
}

int ObjectManager::SetCapture(int id)
{
    int previous = m_captureId;
    m_captureId = id;
    return previous;
}
