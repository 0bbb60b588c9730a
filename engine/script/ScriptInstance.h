// One script: a prototype kept by the engine under its name, or a running copy made from it
// for a start, an execution or a call. It executes its flat statement text one statement at a
// time (Step) and passes every value through its operand list. Clones share the prototype's
// text. UI thread only.
#pragma once

#include "engine/script/ScriptDefs.h"
#include "engine/script/ScriptValue.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vinq::script {

using ScriptVariables = std::map<std::string, ScriptValue, std::less<>>;

} // namespace vinq::script

class ScriptInstance {
public:
    static constexpr int MAX_BLOCKS = 12;

    ScriptInstance() = default;

    int PushOperand(const ScriptValue& value);
    int PushResult(const ScriptValue& value) { return PushOperand(value); }
    ScriptValue PopOperand();
    ScriptValue GetOperand(int index) const;
    int GetOperandCount() const { return static_cast<int>(m_operands.size()); }
    void ClearOperands() { m_operands.clear(); }
    // Every operand's text in order, joined with ",".
    ScriptValue JoinOperands() const;
    // Appends the comma-separated pieces of the text as text values; the new count.
    int SetArguments(std::string_view text);

    bool SetSource(const ScriptValue& flatText);
    bool ParseHeader();
    void Reset();

    int Step();

    int SetVariable(std::string_view name, const ScriptValue& value);
    // The local, else the global, else the name itself.
    ScriptValue GetValue(const ScriptValue& name) const;
    int PushItemValue(std::string_view item);
    bool BindArgument(int index, std::string_view name);
    void ClearLocals() { m_locals.clear(); }

    ScriptValue GetName() const { return m_name; }
    ScriptValue GetErrorText() const { return m_errorText; }
    ScriptValue GetCallName() const { return m_callName; }
    int GetId() const { return m_id; }
    int GetStatus() const { return m_status; }
    double GetVersion() const { return m_version; }
    int GetParameterCount() const { return m_parameterCount; }
    std::string_view GetText() const;

private:
    friend class ScriptEngine;

    // Statements that move values.
    int DoLocal();
    int DoGlobal();
    int DoTakeArgs();
    int DoGiveResults();
    int DoCall();
    int DoCalculate();
    int DoInterpreterVersion();
    int DoScriptStart();
    int DoScriptEnd();
    // Statements that steer the flow.
    int DoBlockOpen();
    int DoBlockClose();
    int DoIf();
    int DoElse();
    int DoWhileStart();
    int DoWhile();
    int DoForStart();
    int DoForBegin();
    int DoForTest();
    int DoBreak();
    int DoGoto();
    int DoLabel();
    int DoMatch();

    // The statement of a word; SCRIPT_UNHANDLED for a word that none runs.
    int RunStatement(vinq::script::ScriptWord word);
    int SetTypeMode(int mode);

    std::string_view Rest() const;
    ScriptValue ReadPrefixHere();
    void SkipPastStatement();
    // Binds the names of a 传入 list or a header's parameter list, starting at position.
    int BindNameList();
    bool PushBlock(unsigned entry);
    // Skips the block that follows (the "}" closing the first "{"), or leaves the block the
    // position stands in; false when the text ends first.
    bool SkipBlock(bool leaveEnclosing);
    int LeaveLoop(LPCSTR message);
    bool ConditionHolds();
    void Fail(LPCSTR format, std::string_view argument);

    int m_parallelCount { 0 };
    BYTE m_parameterCount { 0 };
    std::shared_ptr<const ScriptValue> m_source;
    ScriptInstance* m_caller { nullptr };
    ScriptValue m_name;
    ScriptValue m_errorText;
    double m_version { 0.0 };
    unsigned m_position { 0 };
    int m_status { 0 };
    int m_id { 0 };
    int m_waitedForId { 0 };
    int m_typeMode { 0 };
    unsigned m_blocks[MAX_BLOCKS] { };
    BYTE m_depth { 0 };
    ScriptValue m_callName;
    std::vector<ScriptValue> m_operands;
    vinq::script::ScriptVariables m_locals;
    vinq::script::ScriptVariables* m_globals { nullptr };
    // Serial callers above this instance; bounds the nesting of ScriptEngine::Run.
    int m_callDepth { 0 };
};
