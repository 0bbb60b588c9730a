// One script: a prototype kept by the engine under its name, or a running copy made from it
// for a start, an execution or a call. It executes its flat statements one at a time (Step),
// each as decoded when the text was set, and passes every value through its operand list.
// Locals live in the slots the decoded program gives their names. Clones share the
// prototype's text and program. UI thread only.
#pragma once

#include "engine/script/ScriptDefs.h"
#include "engine/script/ScriptProgram.h"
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
    int PushOperand(ScriptValue&& value);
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
    // Steps until a statement answers anything but SCRIPT_NEXT; that answer.
    int RunSteps();

    int SetVariable(std::string_view name, const ScriptValue& value);
    // The local, else the global, else the name itself.
    ScriptValue GetValue(const ScriptValue& name) const;
    int PushItemValue(std::string_view item);
    bool BindArgument(int index, std::string_view name);
    void ClearLocals();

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

    // The statements, one handler per word, dispatched through a table in word order.
    using Handler = int (ScriptInstance::*)(const vinq::script::ScriptStatement&);
    static const Handler kHandlers[];

    // Statements that move values.
    int DoLocal(const vinq::script::ScriptStatement& s);
    int DoGlobal(const vinq::script::ScriptStatement& s);
    int DoTakeArgs(const vinq::script::ScriptStatement& s);
    int DoGiveResults(const vinq::script::ScriptStatement& s);
    int DoCall(const vinq::script::ScriptStatement& s);
    int DoCalculate(const vinq::script::ScriptStatement& s);
    int DoInterpreterVersion(const vinq::script::ScriptStatement& s);
    int DoScriptStart(const vinq::script::ScriptStatement& s);
    int DoScriptEnd(const vinq::script::ScriptStatement& s);
    int DoParallel(const vinq::script::ScriptStatement& s);
    // 默认类型, 整数, 句柄, 小数, 字符: the arithmetic mode of 运算.
    template <int Mode>
    int DoTypeMode(const vinq::script::ScriptStatement&)
    {
        m_typeMode = Mode;
        return SCRIPT_NEXT;
    }
    int DoUnknownWord(const vinq::script::ScriptStatement& s);
    // Statements that steer the flow.
    int DoBlockOpen(const vinq::script::ScriptStatement& s);
    int DoBlockClose(const vinq::script::ScriptStatement& s);
    int DoIf(const vinq::script::ScriptStatement& s);
    int DoElse(const vinq::script::ScriptStatement& s);
    int DoWhileStart(const vinq::script::ScriptStatement& s);
    int DoWhile(const vinq::script::ScriptStatement& s);
    int DoForStart(const vinq::script::ScriptStatement& s);
    int DoForBegin(const vinq::script::ScriptStatement& s);
    int DoForTest(const vinq::script::ScriptStatement& s);
    int DoBreak(const vinq::script::ScriptStatement& s);
    int DoGoto(const vinq::script::ScriptStatement& s);
    int DoLabel(const vinq::script::ScriptStatement& s);
    int DoMatch(const vinq::script::ScriptStatement& s);

    int StepOnce(bool together);
    // 传出 a,b; 运算 op; 传入 t; as one: the program found that none of the three can fail.
    int RunCalculation(const vinq::script::ScriptStatement& give);
    ScriptValue Calculate(int op, const ScriptValue& left, const ScriptValue& right) const;
    // The operator, the index in SCRIPT_OPERATORS, on a left value that has its type.
    static ScriptValue Operate(int op, const ScriptValue& a, const ScriptValue& right);
    const ScriptValue& ItemValue(const vinq::script::ScriptItem& item) const;
    // Runs the statement at the position: its word, then its handler.
    int Run(const vinq::script::ScriptStatement& s);

    std::string_view Rest() const;
    // Takes the message a reader of the statement wrote, as the reader would have.
    void TakeReaderError(const vinq::script::ScriptStatement& s);
    // Binds the names of a 传入 list or a header's parameter list.
    int BindNameList(const vinq::script::ScriptStatement& s);
    bool PushBlock(unsigned entry);
    // Moves to where the statement skips to; false when the text ends first.
    bool SkipBlock(const vinq::script::ScriptStatement& s);
    int LeaveLoop(const vinq::script::ScriptStatement& s, LPCSTR message);
    bool ConditionHolds(const vinq::script::ScriptStatement& s);
    void Fail(LPCSTR format, std::string_view argument);

    // The local of the name (its slot, or -1 for a name no statement reads), or null.
    const ScriptValue* FindLocal(int slot, std::string_view name) const
    {
        if (slot >= 0)
            return m_locals[static_cast<size_t>(slot)].set ? &m_locals[static_cast<size_t>(slot)].value : nullptr;
        return FindOtherLocal(name);
    }
    void SetLocal(int slot, std::string_view name, const ScriptValue& value)
    {
        if (slot < 0)
            return SetOtherLocal(name, value);
        m_locals[static_cast<size_t>(slot)].value = value;
        m_locals[static_cast<size_t>(slot)].set = true;
    }
    const ScriptValue* FindOtherLocal(std::string_view name) const;
    void SetOtherLocal(std::string_view name, const ScriptValue& value);
    int SlotOf(std::string_view name) const { return m_program ? m_program->SlotOf(name) : -1; }
    // The local, else the global, else the name itself.
    const ScriptValue& ValueOf(int slot, const ScriptValue& name) const;

    int m_parallelCount { 0 };
    BYTE m_parameterCount { 0 };
    std::shared_ptr<const ScriptValue> m_source;
    std::shared_ptr<const vinq::script::ScriptProgram> m_program;
    size_t m_textSize { 0 };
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
    struct Local {
        ScriptValue value;
        bool set { false };
    };
    std::vector<Local> m_locals;               // by slot
    vinq::script::ScriptVariables m_otherLocals; // names of no slot, set from outside
    vinq::script::ScriptVariables* m_globals { nullptr };
    // Serial callers above this instance; bounds the nesting of ScriptEngine::Run.
    int m_callDepth { 0 };
};
