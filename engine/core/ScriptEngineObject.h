// The script engine's place among the engine objects: an object of the manager's list that
// owns the ScriptEngine and whose control record receives the engine's events, which it
// hands to ScriptEngine::OnEvent. Events 131 and 132 carry pointers to the engine's running
// instances, so before the engine goes (with its control, or at shut-down) every queued
// event aimed at its control is dropped. UI thread only.
#pragma once

#include <memory>

#include "engine/core/EngineObject.h"

class ScriptEngine;

class ScriptEngineObject : public EngineObject {
public:
    ScriptEngineObject() = default;
    ~ScriptEngineObject() override;

    // The engine is this object's from now on.
    void Adopt(std::unique_ptr<ScriptEngine> engine);
    ScriptEngine* GetEngine() const { return m_engine.get(); }

    // {code, data} to the engine; its answer 0 for 131 and 132 keeps the instance from being
    // freed as event data. Without an engine the event is consumed.
    int OnEvent(EventRecord* event) override;

private:
    std::unique_ptr<ScriptEngine> m_engine;
};
