#include "engine/core/Control.h"

#include <initializer_list>

#include "engine/core/ControlRecord.h"
#include "engine/core/EngineEvents.h"
#include "engine/core/Entity.h"
#include "engine/core/InputRouter.h"
#include "engine/core/ObjectManager.h"

using namespace vinq::core;

Entity* Control::BoundEntity() const { return m_record ? m_record->entity : nullptr; }

void Control::RequestButtonInput()
{
    if (!m_record)
        return;
    for (int code : std::initializer_list<int> { INPUT_ENTER, INPUT_LEAVE, INPUT_LEFT_DOWN, INPUT_LEFT_UP, INPUT_CLICK })
        m_record->SetState(code, code, m_record->id, nullptr);
}

template <typename F>
void Control::OnEntity(F f, bool retest)
{
    Entity* entity = BoundEntity();
    if (!entity)
        return;
    f(entity);
    entity->Commit();
    if (retest)
        RefreshHover();
}

void Control::Bind(Entity* entity)
{
    if (m_manager)
        m_manager->BindControl(m_record, entity, CONTROL_BOUND_TOGETHER);
}

void Control::MoveBy(int dx, int dy) { OnEntity([&](Entity* e) { e->MoveBy(dx, dy); }, true); }
void Control::MoveTo(int x, int y) { OnEntity([&](Entity* e) { e->MoveTo(x, y); }, true); }
void Control::SetLayer(int z) { OnEntity([&](Entity* e) { e->SetLayer(z); }, true); }
void Control::SetSize(int width, int height) { OnEntity([&](Entity* e) { e->SetSize(width, height); }, true); }
void Control::Scale(double sx, double sy) { OnEntity([&](Entity* e) { e->Scale(sx, sy); }, true); }
void Control::SetOpacity(double opacity) { OnEntity([&](Entity* e) { e->SetOpacity(opacity); }, false); }
void Control::SetDrawFlags(uint32_t flags) { OnEntity([&](Entity* e) { e->SetDrawFlags(flags); }, true); }
void Control::SetClipRect(const RECT& rect) { OnEntity([&](Entity* e) { e->SetClipRect(rect); }, false); }
void Control::RotateBy(double degrees) { OnEntity([&](Entity* e) { e->RotateBy(degrees); }, true); }
void Control::SetAngle(double degrees) { OnEntity([&](Entity* e) { e->SetAngle(degrees); }, true); }
void Control::RotateAround(int cx, int cy, double degrees)
{
    OnEntity([&](Entity* e) { e->RotateAround(cx, cy, degrees); }, true);
}
void Control::Show() { OnEntity([](Entity* e) { e->Show(); }, true); }
void Control::Hide() { OnEntity([](Entity* e) { e->Hide(); }, true); }

void Control::SetEnabled(int on)
{
    if (!m_record)
        return;
    m_record->SetEnabled(on);
    RefreshHover();
}

void Control::Activate()
{
    if (!BoundEntity() || !m_manager)
        return;
    m_manager->ActivateControl(GetControlId());
    m_manager->PostEvent(EVENT_RETEST_POINTER, nullptr);
}

void Control::Deactivate()
{
    if (!BoundEntity() || !m_manager)
        return;
    m_manager->DeactivateControl(GetControlId());
    m_manager->PostEvent(EVENT_RETEST_POINTER, nullptr);
}

void Control::SetCapture()
{
    if (m_record && m_manager)
        m_manager->SetCapture(m_record->id);
}

void Control::ReleaseCapture()
{
    if (m_manager)
        m_manager->SetCapture(0);
}

void Control::SetParentId(int parentId)
{
    if (m_record && m_manager)
        m_manager->AddChildControl(parentId, m_record->id);
}

void Control::SetParent(ControlRecord* parent)
{
    if (m_record && m_manager)
        m_manager->AddChildControlOf(parent, m_record);
}

void Control::SetStateImage(int index, int value, void* data)
{
    if (m_record && index >= 0 && index < STATE_COUNT)
        m_record->SetState(index, value ? value : index, m_record->id, data);
}

void Control::RefreshHover()
{
    Entity* entity = BoundEntity();
    const InputState* pointer = m_manager ? m_manager->GetInputState() : nullptr;
    if (!entity || !entity->IsMouseActive() || !pointer)
        return;
    bool hovered = entity->GetId() == pointer->hoveredEntityId;
    bool inside = entity->IsVisible() && entity->HitTest(pointer->x, pointer->y, 0);
    if (hovered != inside)
        m_manager->PostEvent(EVENT_RETEST_POINTER, nullptr);
}

int Control::GetControlId() const { return m_record ? m_record->id : 0; }
int Control::GetEntityId() const { return m_record ? m_record->entityId : 0; }

int Control::GetLayer() const
{
    Entity* entity = BoundEntity();
    return entity ? entity->GetLayer() : 0;
}

int Control::IsVisible() const
{
    Entity* entity = BoundEntity();
    return entity ? entity->IsVisible() : 0;
}

int Control::IsClickable() const { return m_record ? m_record->IsClickable() : 0; }

int Control::HitTest(int x, int y) const
{
    Entity* entity = BoundEntity();
    return entity && entity->HitTest(x, y, 1) ? 1 : 0;
}
