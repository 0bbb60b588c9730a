#include "engine/core/EngineObject.h"

#include "engine/core/ControlRecord.h"
#include "engine/core/ObjectManager.h"

void EngineObject::RemoveFromManager()
{
    if (m_manager && m_record)
        m_manager->DeleteControl(m_record->id);
    else if (m_manager)
        m_manager->RemoveObject(this);
}

EngineObject* EngineObject::GetInputRouter() const
{
    if (!m_manager || !m_manager->GetInputControlId())
        return nullptr;
    ControlRecord* record = m_manager->FindControl(m_manager->GetInputControlId());
    return record ? record->owner : nullptr;
}

void EngineObject::SetCursor(const char* name)
{
    EngineObject* router = GetInputRouter();
    if (router && router != this)
        router->SetCursor(name);
}

void EngineObject::SetCursorFromResource(const char* name)
{
    EngineObject* router = GetInputRouter();
    if (router && router != this)
        router->SetCursorFromResource(name);
}
