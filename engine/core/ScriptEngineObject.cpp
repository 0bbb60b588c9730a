#include "engine/core/ScriptEngineObject.h"

#include "engine/core/ControlRecord.h"
#include "engine/core/ObjectManager.h"
#include "engine/script/ScriptEngine.h"

ScriptEngineObject::~ScriptEngineObject()
{
    if (m_engine && m_manager)
        m_manager->RemoveQueuedEventsFor(m_engine->GetControlId());
}

void ScriptEngineObject::Adopt(std::unique_ptr<ScriptEngine> engine) { m_engine = std::move(engine); }

int ScriptEngineObject::OnEvent(EventRecord* event)
{
    if (!m_engine || !event)
        return 1;
    return m_engine->OnEvent(static_cast<int>(event->code), event->data);
}
