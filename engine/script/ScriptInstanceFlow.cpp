// The statements of ScriptInstance that steer execution: blocks, branches, loops and jumps.
// They work on byte positions in the flat text: a branch not taken is skipped by scanning
// for braces, a loop restarts at a remembered position, a label is a local holding one.
#include "engine/script/ScriptInstance.h"

#include "engine/script/ScriptDefs.h"
#include "engine/script/ScriptLexer.h"

namespace {

constexpr std::string_view WHILE_MARK = "%WhileStart%";
constexpr std::string_view FOR_MARK = "%ForStart%";
constexpr std::string_view FOR_BEGIN_MARK = "%ForBeGin%";

// Loops have no "{" of their own in the flat text; their start markers open them instead.
size_t OpenerAt(std::string_view text, size_t i)
{
    if (text[i] == '{')
        return 1;
    if (text.compare(i, WHILE_MARK.size(), WHILE_MARK) == 0)
        return WHILE_MARK.size();
    if (text.compare(i, FOR_MARK.size(), FOR_MARK) == 0)
        return FOR_MARK.size();
    return 0;
}

// Walks the text from `from`, outside quotes, counting the openers it passes, and hands
// every "}" to onClose with the count before it; onClose answers true to end the walk.
template <class OnClose>
bool ScanClosers(std::string_view text, size_t from, OnClose onClose)
{
    bool quoted = false;
    int counter = 0;
    for (size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (size_t opener = OpenerAt(text, i)) {
            ++counter;
            i += opener - 1;
            continue;
        }
        if (c == '}' && onClose(i, counter))
            return true;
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
    return ScanClosers(text, m_position, [&](size_t i, int& counter) {
        bool stop = leaveEnclosing ? counter == 0 : counter == 1;
        --counter;
        if (!stop)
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
    size_t begin = GetText().find(FOR_BEGIN_MARK, m_position);
    if (begin == std::string_view::npos) {
        m_errorText.AssignText("循环语句缺少%ForBeGin%!");
        return SCRIPT_FAILED;
    }
    m_position = static_cast<unsigned>(begin + FOR_BEGIN_MARK.size());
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
    ScanClosers(text, m_position, [&](size_t i, int& counter) {
        if (--counter >= 0)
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
        counter = 0;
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
    static constexpr std::string_view endWord = "匹配完毕";
    size_t end = rest.find(endWord);
    if (end == std::string_view::npos) {
        m_errorText.AssignText("匹配错误，没有正确的结束语.");
        return SCRIPT_FAILED;
    }
    end += endWord.size() + 1;
    std::string label = "标记 " + value.GetText().Str();
    size_t found = rest.find(label);
    if (found != std::string_view::npos && found < end) {
        int semicolon = FindOutsideQuotes(rest, ';', static_cast<int>(found));
        m_position += semicolon < 0 ? static_cast<unsigned>(rest.size()) : static_cast<unsigned>(semicolon + 1);
    } else {
        m_position += static_cast<unsigned>(end);
    }
    return SCRIPT_NEXT;
}
