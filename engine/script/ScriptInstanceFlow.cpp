// The statements of ScriptInstance that steer execution: blocks, branches, loops and jumps.
// They work on byte positions in the flat text: a branch not taken skips to the place its
// program found by scanning for braces, a loop restarts at a remembered position, a label is
// a local holding one.
#include "engine/script/ScriptInstance.h"

#include "engine/script/ScriptDefs.h"
#include "engine/script/ScriptLexer.h"

using namespace vinq::script;

bool ScriptInstance::PushBlock(unsigned entry)
{
    if (m_depth >= MAX_BLOCKS) {
        m_errorText.AssignText("段落嵌套过多!");
        return false;
    }
    m_blocks[m_depth++] = entry;
    return true;
}

bool ScriptInstance::SkipBlock(const ScriptStatement& s)
{
    long long target = m_program->Target(s, GetText());
    if (target < 0)
        return false;
    m_position = static_cast<unsigned>(target);
    return true;
}

bool ScriptInstance::ConditionHolds(const ScriptStatement& s)
{
    TakeReaderError(s);
    m_position = s.next;
    return ValueOf(s.slot, s.name).ToBool() != 0;
}

int ScriptInstance::DoBlockOpen(const ScriptStatement& s)
{
    if (!PushBlock(0))
        return SCRIPT_FAILED;
    m_position = s.next;
    return SCRIPT_NEXT;
}

int ScriptInstance::DoBlockClose(const ScriptStatement&)
{
    if (m_depth == 0) {
        m_errorText.AssignText("右括号匹配错误!少了一个左括号,大哥!");
        return SCRIPT_FAILED;
    }
    unsigned top = m_blocks[m_depth - 1];
    if (top != 0) {
        m_position = top;
        return SCRIPT_NEXT;
    }
    ClearOperands();
    ScriptValue done;
    done.AssignText("TRUE");
    PushOperand(std::move(done));
    --m_depth;
    return SCRIPT_NEXT;
}

int ScriptInstance::DoIf(const ScriptStatement& s)
{
    if (ConditionHolds(s))
        return SCRIPT_NEXT;
    if (!SkipBlock(s)) {
        Fail("条件句括号匹配错误!%s", Rest());
        return SCRIPT_FAILED;
    }
    return SCRIPT_NEXT;
}

int ScriptInstance::DoElse(const ScriptStatement& s)
{
    if (m_operands.empty()) {
        Fail("Else语法错误，缺乏前置条件%s", Rest());
        return SCRIPT_FAILED;
    }
    if (PopOperand().ToBool() == 0)
        return SCRIPT_NEXT;
    if (!SkipBlock(s)) {
        Fail("条件句Else括号匹配错误!%s", Rest());
        return SCRIPT_FAILED;
    }
    return SCRIPT_NEXT;
}

int ScriptInstance::DoWhileStart(const ScriptStatement&)
{
    return PushBlock(m_position) ? SCRIPT_NEXT : SCRIPT_FAILED;
}

int ScriptInstance::LeaveLoop(const ScriptStatement& s, LPCSTR message)
{
    if (ConditionHolds(s))
        return SCRIPT_NEXT;
    if (!SkipBlock(s)) {
        Fail(message, Rest());
        return SCRIPT_FAILED;
    }
    if (m_depth > 0)
        --m_depth;
    return SCRIPT_NEXT;
}

int ScriptInstance::DoWhile(const ScriptStatement& s)
{
    return LeaveLoop(s, "While条件句括号匹配错误!%s");
}

int ScriptInstance::DoForBegin(const ScriptStatement&)
{
    return SCRIPT_NEXT;
}

int ScriptInstance::DoForTest(const ScriptStatement& s)
{
    return LeaveLoop(s, "条件句括号匹配错误!%s");
}

int ScriptInstance::DoForStart(const ScriptStatement& s)
{
    if (!PushBlock(m_position))
        return SCRIPT_FAILED;
    long long begin = m_program->Target(s, GetText());
    if (begin < 0) {
        m_errorText.AssignText("循环语句缺少%ForBeGin%!");
        return SCRIPT_FAILED;
    }
    m_position = static_cast<unsigned>(begin);
    return SCRIPT_NEXT;
}

int ScriptInstance::DoBreak(const ScriptStatement&)
{
    if (m_depth == 0)
        return SCRIPT_NEXT;
    std::string_view text = GetText();
    bool left = false;
    // The "}" of each block the break stands in, innermost first; a plain block is left and
    // the walk goes on, a loop's ends it after its "}".
    int blocksLeft = 0;
    ScanClosers(text, m_position, [&](size_t i, int depth) {
        if (depth + blocksLeft > 0)
            return false;
        if (m_depth == 0)
            return true;
        if (m_blocks[m_depth - 1] != 0) {
            m_position = static_cast<unsigned>(i + 1);
            --m_depth;
            left = true;
            return true;
        }
        --m_depth;
        ++blocksLeft;
        return false;
    });
    if (left)
        return SCRIPT_NEXT;
    m_position = static_cast<unsigned>(text.size());
    Fail("跳出失败!%s", Rest());
    return SCRIPT_FAILED;
}

int ScriptInstance::DoLabel(const ScriptStatement& s)
{
    TakeReaderError(s);
    m_position = s.next;
    SetLocal(s.slot, s.name.GetText().Str(), ScriptValue::FromUnsigned(m_position));
    return SCRIPT_NEXT;
}

int ScriptInstance::DoGoto(const ScriptStatement& s)
{
    TakeReaderError(s);
    m_position = s.next;
    if (const ScriptValue* label = FindLocal(s.slot, s.name.GetText().Str())) {
        m_depth = 0;
        m_position = static_cast<unsigned>(label->ToInt());
    }
    return SCRIPT_NEXT;
}

int ScriptInstance::DoMatch(const ScriptStatement& s)
{
    TakeReaderError(s);
    m_position = s.next;
    const ScriptValue& value = ValueOf(s.slot, s.name);
    if (value.GetType() == ScriptValue::TypeNone) {
        m_errorText.AssignText("匹配语句不能匹配空.");
        return SCRIPT_FAILED;
    }
    std::string_view rest = Rest();
    std::string_view endWord = ScriptWordText(ScriptWord::MatchEnd);
    size_t end = rest.find(endWord);
    if (end == std::string_view::npos) {
        m_errorText.AssignText("匹配错误，没有正确的结束语.");
        return SCRIPT_FAILED;
    }
    end += endWord.size() + 1;
    std::string label = std::string(ScriptWordText(ScriptWord::Label)) + " " + value.GetText().Str();
    size_t found = rest.find(label);
    if (found != std::string_view::npos && found < end) {
        int semicolon = FindOutsideQuotes(rest, ';', static_cast<int>(found));
        m_position += semicolon < 0 ? static_cast<unsigned>(rest.size()) : static_cast<unsigned>(semicolon + 1);
    } else {
        m_position += static_cast<unsigned>(end);
    }
    return SCRIPT_NEXT;
}
