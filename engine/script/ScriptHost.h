// What the script engine needs of the engine that hosts it: a place in the engine's object
// list with a control record of its own, the text messages on screen, and the event queue
// with its timed posts. The engine core implements it; events it delivers to the script
// engine's control come back through ScriptEngine::OnEvent. UI thread only.
#pragma once

#include "platform/base/CString.h"

class ScriptEngine;

namespace vinq::script {

class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    // Adds the engine to the object list and gives it a control record that it owns; the
    // answer is that record's control id.
    virtual int AddScriptEngine(ScriptEngine* engine) = 0;
    // Queues event 88 with a copy of the marked-up text; the host shows it and frees it.
    virtual void PostTextMessage(const CString& text) = 0;
    // Queues the event {code, data, target}; the data stays the caller's.
    virtual int PostEventTo(int target, int code, void* data) = 0;
    // An apply that posts the event to the target after interval ms; the apply's id, or 0.
    virtual int ApplyPostEvent(int interval, int code, void* data, int target) = 0;
    // The logical screen the scripts place things on.
    virtual int GetScreenWidth() const = 0;
    virtual int GetScreenHeight() const = 0;
};

} // namespace vinq::script
