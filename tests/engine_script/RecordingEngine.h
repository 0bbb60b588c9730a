// A script engine with one extension built-in, 记录, that notes its operands
// ("count:joined"), for the tests of the interpreter and of its host.
#pragma once

#include <string>
#include <vector>

#include "engine/script/ScriptDefs.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptInstance.h"

class RecordingEngine : public ScriptEngine {
public:
    using ScriptEngine::ScriptEngine;

    int CallExtension(ScriptInstance* instance) override
    {
        if (!instance->GetCallName().EqualsText("记录"))
            return SCRIPT_UNHANDLED;
        records.push_back(std::to_string(instance->GetOperandCount()) + ":" + instance->JoinOperands().GetText().Str());
        return SCRIPT_NEXT;
    }

    std::vector<std::string> records;
};
