// Runs arbitrary bytes as a script's flat statement text: decoding, every statement's handler
// and jumps to places no statement starts at must neither fault nor hang, and running through
// RunSteps must stop where stepping one statement at a time stops, in the same state.
#include "engine/script/ScriptInstance.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int kMaxSteps = 2000;

void Begin(ScriptInstance& instance, const ScriptValue& text)
{
    instance.SetSource(text);
    instance.SetArguments("5, x ,\"q,r\",3");
}

std::string State(const ScriptInstance& instance, int status)
{
    return std::to_string(status) + "|" + instance.JoinOperands().GetText().Str() + "|"
        + instance.GetErrorText().GetText().Str() + "|" + instance.GetCallName().GetText().Str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    ScriptValue text;
    text.AssignText(bytes.c_str());

    ScriptInstance stepped;
    Begin(stepped, text);
    int status = SCRIPT_NEXT;
    int steps = 0;
    for (; steps < kMaxSteps && status == SCRIPT_NEXT; ++steps)
        status = stepped.Step();
    if (status == SCRIPT_NEXT)
        return 0;

    ScriptInstance straight;
    Begin(straight, text);
    if (State(straight, straight.RunSteps()) != State(stepped, status))
        std::abort();
    // A call answered, the run goes on.
    for (; steps < kMaxSteps && (status == SCRIPT_CALL || status == SCRIPT_NEXT); ++steps) {
        if (status == SCRIPT_CALL)
            stepped.SetArguments("7,8");
        status = stepped.Step();
    }
    return 0;
}
