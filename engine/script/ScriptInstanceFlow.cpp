// The statements of ScriptInstance that steer execution: blocks, branches, loops and jumps.
// They work on byte positions in the flat text: a branch not taken is skipped by scanning
// for braces, a loop restarts at a remembered position, a label is a local holding one.
#include "engine/script/ScriptInstance.h"

#include "engine/script/ScriptDefs.h"
#include "engine/script/ScriptLexer.h"

using namespace vinq::script;

namespace {

// The length of the loop marker at i; 0 when none starts there.
size_t LoopMarkerAt(std::string_view text, size_t i)
{
    for (ScriptWord marker : { ScriptWord::WhileStart, ScriptWord::ForStart }) {
        std::string_view word = ScriptWordText(marker);
        if (text.compare(i, word.size(), word) == 0)
            return word.size();
    }
    return 0;
}

// Walks the text from `from`, outside quotes, and hands every "}" to onClose with the depth
// of blocks opened since `from` that it stands in; onClose answers true to end the walk.
// Loops have no "{" of their own in the flat text: their start markers open them instead.
template <class OnClose>
bool ScanClosers(std::string_view text, size_t from, OnClose onClose)
{
    int loops = 0;
    for (ScriptCursor cursor(text, from); !cursor.AtEnd(); cursor.Advance()) {
        if (!cursor.OutsideQuotes())
            continue;
        if (size_t marker = LoopMarkerAt(text, cursor.Position())) {
            ++loops;
            cursor.Advance(marker - 1);
        } else if (cursor.Peek() == '}' && onClose(cursor.Position(), cursor.BraceDepth() + loops)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool ScriptInstance::PushBlock(unsigned entry)
{
    if (m_depth >= MAX_BLOCKS) {
        m_errorText.AssignText("段落嵌套过多!");
        return false;
    }
    m_blocks[m_depth++] = entry;
    return true;
}

bool ScriptInstance::SkipBlock(bool leaveEnclosing)
{
    std::string_view text = GetText();
    return ScanClosers(text, m_position, [&](size_t i, int depth) {
        if (depth != (leaveEnclosing ? 0 : 1))
            return false;
        int semicolon = FindOutsideQuotes(text, ';', static_cast<int>(i + 1));
        m_position = semicolon < 0 ? static_cast<unsigned>(text.size()) : static_cast<unsigned>(semicolon + 1);
        return true;
    });
}

bool ScriptInstance::ConditionHolds()
{
    return GetValue(ReadPrefixHere()).ToBool() != 0;
}

int ScriptInstance::DoBlockOpen()
{
    if (!PushBlock(0))
        return SCRIPT_FAILED;
    SkipPastStatement();
    return SCRIPT_NEXT;
}

int ScriptInstance::DoBlockClose()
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
    PushOperand(done);
    --m_depth;
    return SCRIPT_NEXT;
}

int ScriptInstance::DoIf()
{
    if (ConditionHolds())
        return SCRIPT_NEXT;
    if (!SkipBlock(false)) {
        Fail("条件句括号匹配错误!%s", Rest());
        return SCRIPT_FAILED;
    }
    return SCRIPT_NEXT;
}

int ScriptInstance::DoElse()
{
    if (m_operands.empty()) {
        Fail("Else语法错误，缺乏前置条件%s", Rest());
        return SCRIPT_FAILED;
    }
    if (PopOperand().ToBool() == 0)
        return SCRIPT_NEXT;
    if (!SkipBlock(false)) {
        Fail("条件句Else括号匹配错误!%s", Rest());
        return SCRIPT_FAILED;
    }
    return SCRIPT_NEXT;
}

int ScriptInstance::DoWhileStart()
{
    return PushBlock(m_position) ? SCRIPT_NEXT : SCRIPT_FAILED;
}

int ScriptInstance::LeaveLoop(LPCSTR message)
{
    if (ConditionHolds())
        return SCRIPT_NEXT;
    if (!SkipBlock(true)) {
        Fail(message, Rest());
        return SCRIPT_FAILED;
    }
    if (m_depth > 0)
        --m_depth;
    return SCRIPT_NEXT;
}

int ScriptInstance::DoWhile()
{
    return LeaveLoop("While条件句括号匹配错误!%s");
}

int ScriptInstance::DoForStart()
{
    if (!PushBlock(m_position))
        return SCRIPT_FAILED;
    std::string_view marker = ScriptWordText(ScriptWord::ForBegin);
    size_t begin = GetText().find(marker, m_position);
    if (begin == std::string_view::npos) {
        m_errorText.AssignText("循环语句缺少%ForBeGin%!");
        return SCRIPT_FAILED;
    }
    m_position = static_cast<unsigned>(begin + marker.size());
    return SCRIPT_NEXT;
}

int ScriptInstance::DoForBegin()
{
    return SCRIPT_NEXT;
}

int ScriptInstance::DoForTest()
{
    return LeaveLoop("条件句括号匹配错误!%s");
}

int ScriptInstance::DoBreak()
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

int ScriptInstance::DoLabel()
{
    ScriptValue name = ReadPrefixHere();
    SetVariable(name.GetText().Str(), ScriptValue::FromUnsigned(m_position));
    return SCRIPT_NEXT;
}

int ScriptInstance::DoGoto()
{
    ScriptValue name = ReadPrefixHere();
    auto it = m_locals.find(name.GetText().Str());
    if (it != m_locals.end()) {
        m_depth = 0;
        m_position = static_cast<unsigned>(it->second.ToInt());
    }
    return SCRIPT_NEXT;
}

int ScriptInstance::DoMatch()
{
    ScriptValue value = GetValue(ReadPrefixHere());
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
