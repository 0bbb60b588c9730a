// The engine system as the script engine's host: the engine's place among the engine
// objects, its text messages and its events.
#include <cstring>
#include <memory>

#include "engine/core/EngineMemory.h"
#include "engine/core/GameBaseSystem.h"
#include "engine/core/ScriptEngineObject.h"
#include "engine/script/ScriptDefs.h"
#include "engine/script/ScriptEngine.h"

using namespace vinq::core;

void GameBaseSystem::CreateScriptEngine()
{
    // The engine's constructor takes its place through AddScriptEngine and registers with
    // the resource manager; the object of that place owns it from here on.
    auto engine = std::make_unique<ScriptEngine>(*this);
    ControlRecord* record = m_objectManager.FindControl(engine->GetControlId());
    if (auto* object = record ? dynamic_cast<ScriptEngineObject*>(record->owner) : nullptr)
        object->Adopt(std::move(engine));
}

int GameBaseSystem::AddScriptEngine(ScriptEngine*) { return m_objectManager.AddOwnedObject(new ScriptEngineObject())->id; }

void GameBaseSystem::PostTextMessage(const CString& text)
{
    size_t length = static_cast<size_t>(text.GetLength());
    auto* copy = static_cast<char*>(NewEngineBlock(length + 1));
    std::memcpy(copy, text.Str().data(), length);
    copy[length] = '\0';
    m_objectManager.PostEvent(vinq::script::EVENT_TEXT_MESSAGE, copy);
}

int GameBaseSystem::PostEventTo(int target, int code, void* data)
{
    return m_objectManager.PostEventTo(target, static_cast<unsigned>(code), data, 1);
}

