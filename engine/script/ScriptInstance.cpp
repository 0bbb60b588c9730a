#include "engine/script/ScriptInstance.h"

#include "engine/script/ScriptDefs.h"
#include "engine/script/ScriptLexer.h"

using namespace vinq::script;

namespace {

std::string_view ViewOf(const ScriptValue& value)
{
    return value.GetText().Str();
}

} // namespace

int ScriptInstance::PushOperand(const ScriptValue& value)
{
    m_operands.push_back(value);
    return GetOperandCount();
}

ScriptValue ScriptInstance::PopOperand()
{
    if (m_operands.empty())
        return ScriptValue();
    ScriptValue last = std::move(m_operands.back());
    m_operands.pop_back();
    return last;
}

ScriptValue ScriptInstance::GetOperand(int index) const
{
    if (index < 0 || index >= GetOperandCount())
        return ScriptValue();
    return m_operands[static_cast<size_t>(index)];
}

ScriptValue ScriptInstance::JoinOperands() const
{
    std::string joined;
    for (size_t i = 0; i < m_operands.size(); ++i) {
        if (i > 0)
            joined += ',';
        joined += m_operands[i].GetText().Str();
    }
    return TextValue(joined);
}

int ScriptInstance::SetArguments(std::string_view text)
{
    if (text.empty())
        return 0;
    size_t pieceStart = 0;
    for (ScriptCursor cursor(text);; cursor.Advance()) {
        bool end = cursor.AtEnd();
        if (!end && (cursor.Peek() != ',' || !cursor.OutsideQuotes()))
            continue;
        size_t i = cursor.Position();
        // A comma at the very end adds no empty piece.
        if (end && pieceStart == text.size() && i > 0 && text[i - 1] == ',')
            break;
        std::string_view piece = text.substr(pieceStart, i - pieceStart);
        size_t first = piece.find_first_not_of(' ');
        piece = first == std::string_view::npos ? std::string_view() : piece.substr(first);
        if (!end) {
            size_t last = piece.find_last_not_of(' ');
            piece = last == std::string_view::npos ? std::string_view() : piece.substr(0, last + 1);
        }
        PushOperand(TextValue(piece));
        pieceStart = i + 1;
        if (end)
            break;
    }
    return GetOperandCount();
}

std::string_view ScriptInstance::GetText() const
{
    return m_source ? ViewOf(*m_source) : std::string_view();
}

std::string_view ScriptInstance::Rest() const
{
    std::string_view text = GetText();
    return m_position < text.size() ? text.substr(m_position) : std::string_view();
}

void ScriptInstance::Fail(LPCSTR format, std::string_view argument)
{
    CString message;
    message.Format(format, std::string(argument).c_str());
    m_errorText.AssignString(message);
}

bool ScriptInstance::SetSource(const ScriptValue& flatText)
{
    if (m_source)
        Reset();
    m_source = std::make_shared<const ScriptValue>(flatText);
    m_position = 0;
    m_version = 1.0;
    m_status = 0;
    return ParseHeader();
}

void ScriptInstance::Reset()
{
    ClearOperands();
    ClearLocals();
    m_position = 0;
    m_version = 0.0;
    m_callName.ClearType();
    m_source.reset();
}

bool ScriptInstance::ParseHeader()
{
    std::string_view text = GetText();
    std::string_view start = ScriptWordText(ScriptWord::ScriptStart);
    size_t at = text.find(start);
    if (at == std::string_view::npos) {
        m_errorText.AssignText("脚本名为空!");
        return false;
    }
    size_t afterWord = at + start.size();
    int consumed = 0;
    ScriptValue name = ReadScriptName(text.substr(afterWord), consumed, &m_errorText);
    if (name.GetType() == ScriptValue::TypeNone) {
        m_errorText.AssignText("脚本名为空!");
        return false;
    }
    m_name = name;
    size_t open = text.find('(', afterWord + static_cast<size_t>(consumed));
    if (open == std::string_view::npos)
        return false;
    size_t close = text.find(')', open);
    if (close == std::string_view::npos)
        return false;
    m_parameterCount = static_cast<BYTE>(CountArguments(text.substr(open + 1, close - open - 1)));
    return true;
}

int ScriptInstance::Step()
{
    if (m_position >= GetText().size()) {
        m_status = SCRIPT_DONE;
        return SCRIPT_DONE;
    }
    if (m_status == SCRIPT_DONE || m_status == SCRIPT_HALTED)
        return m_status;
    m_status = SCRIPT_NEXT;
    int consumed = 0;
    ScriptValue word = ReadWord(Rest(), consumed);
    m_position += static_cast<unsigned>(consumed);
    std::string_view w = ViewOf(word);
    if (w.empty()) {
        ++m_position;
        return SCRIPT_NEXT;
    }
    if (const ScriptWordRow* row = FindScriptWord(w)) {
        int status = RunStatement(row->word);
        if (status != SCRIPT_UNHANDLED)
            return status;
    }
    Fail("脚本调用了一个无法识别的符号:%s!", w);
    return SCRIPT_FAILED;
}

int ScriptInstance::RunStatement(ScriptWord word)
{
    switch (word) {
    case ScriptWord::Local: return DoLocal();
    case ScriptWord::Global: return DoGlobal();
    case ScriptWord::TakeArgs: return DoTakeArgs();
    case ScriptWord::GiveResults: return DoGiveResults();
    case ScriptWord::Call: return DoCall();
    case ScriptWord::Calculate: return DoCalculate();
    case ScriptWord::Interpreter: return DoInterpreterVersion();
    case ScriptWord::ScriptStart: return DoScriptStart();
    case ScriptWord::ScriptEnd: return DoScriptEnd();
    case ScriptWord::Return: return DoScriptEnd();
    case ScriptWord::Goto: return DoGoto();
    case ScriptWord::Label: return DoLabel();
    case ScriptWord::Match: return DoMatch();
    case ScriptWord::If: return DoIf();
    case ScriptWord::OrIf: return DoIf();
    case ScriptWord::Else: return DoElse();
    case ScriptWord::WhileStart: return DoWhileStart();
    case ScriptWord::While: return DoWhile();
    case ScriptWord::Break: return DoBreak();
    case ScriptWord::ForStart: return DoForStart();
    case ScriptWord::ForBegin: return DoForBegin();
    case ScriptWord::ForTest: return DoForTest();
    case ScriptWord::BlockOpen: return DoBlockOpen();
    case ScriptWord::BlockClose: return DoBlockClose();
    case ScriptWord::Parallel:
        ++m_parallelCount;
        return SCRIPT_NEXT;
    case ScriptWord::DefaultType: return SetTypeMode(SCRIPT_MODE_DEFAULT);
    case ScriptWord::IntType: return SetTypeMode(SCRIPT_MODE_INT);
    case ScriptWord::HandleType: return SetTypeMode(SCRIPT_MODE_HANDLE);
    case ScriptWord::DecimalType: return SetTypeMode(SCRIPT_MODE_DECIMAL);
    case ScriptWord::TextType: return SetTypeMode(SCRIPT_MODE_TEXT);
    // Words of the loader only: no statement of their own runs them.
    case ScriptWord::MatchEnd:
    case ScriptWord::For:
        break;
    }
    return SCRIPT_UNHANDLED;
}

int ScriptInstance::SetTypeMode(int mode)
{
    m_typeMode = mode;
    return SCRIPT_NEXT;
}

int ScriptInstance::SetVariable(std::string_view name, const ScriptValue& value)
{
    auto it = m_locals.find(name);
    if (it != m_locals.end())
        it->second = value;
    else
        m_locals.emplace(std::string(name), value);
    return 1;
}

ScriptValue ScriptInstance::GetValue(const ScriptValue& name) const
{
    std::string_view key = ViewOf(name);
    if (auto it = m_locals.find(key); it != m_locals.end())
        return it->second;
    if (m_globals)
        if (auto it = m_globals->find(key); it != m_globals->end())
            return it->second;
    return name;
}

int ScriptInstance::PushItemValue(std::string_view item)
{
    if (item.size() >= 2 && item.front() == '"' && item.back() == '"')
        return PushOperand(TextValue(item.substr(1, item.size() - 2)));
    if (auto it = m_locals.find(item); it != m_locals.end())
        return PushOperand(it->second);
    return PushOperand(TextValue(item));
}

bool ScriptInstance::BindArgument(int index, std::string_view name)
{
    if (index < GetOperandCount()) {
        SetVariable(name, m_operands[static_cast<size_t>(index)]);
        return true;
    }
    Fail("%s:GetParamValue错误,传入参数不足!", ViewOf(m_name));
    return false;
}

ScriptValue ScriptInstance::ReadPrefixHere()
{
    int consumed = 0;
    ScriptValue value = ReadPrefix(Rest(), consumed, &m_errorText);
    m_position += static_cast<unsigned>(consumed);
    if (m_position > 0 && m_position <= GetText().size() && GetText()[m_position - 1] != ';')
        SkipPastStatement();
    return value;
}

void ScriptInstance::SkipPastStatement()
{
    int semicolon = FindOutsideQuotes(GetText(), ';', static_cast<int>(m_position));
    m_position = semicolon < 0 ? static_cast<unsigned>(GetText().size()) : static_cast<unsigned>(semicolon + 1);
}

int ScriptInstance::DoLocal()
{
    int consumed = 0;
    ScriptValue name = ReadPrefix(Rest(), consumed, &m_errorText);
    m_position += static_cast<unsigned>(consumed);
    ScriptValue value = ReadSuffix(Rest(), consumed, &m_errorText);
    m_position += static_cast<unsigned>(consumed);
    SetVariable(ViewOf(name), value);
    return SCRIPT_NEXT;
}

int ScriptInstance::DoGlobal()
{
    int consumed = 0;
    ScriptValue name = ReadPrefix(Rest(), consumed, &m_errorText);
    m_position += static_cast<unsigned>(consumed);
    ScriptValue value = ReadSuffix(Rest(), consumed, &m_errorText);
    m_position += static_cast<unsigned>(consumed);
    if (!m_globals)
        return SCRIPT_NEXT;
    std::string_view key = ViewOf(name);
    if (m_globals->find(key) != m_globals->end()) {
        CString message;
        message.Format("脚本%s全局变量%s重复定义!", m_name.GetText().GetString(), std::string(key).c_str());
        m_errorText.AssignString(message);
        return SCRIPT_FAILED;
    }
    m_globals->emplace(std::string(key), value);
    return SCRIPT_NEXT;
}

int ScriptInstance::BindNameList()
{
    std::string_view text = GetText();
    size_t i = m_position;
    int commas = 0;
    bool bound = false;
    size_t run = std::string_view::npos;
    for (; i <= text.size(); ++i) {
        char c = i < text.size() ? text[i] : '\0';
        if (!IsSeparator(c)) {
            if (run == std::string_view::npos)
                run = i;
            continue;
        }
        if (run != std::string_view::npos) {
            if (!bound) {
                if (!BindArgument(commas, text.substr(run, i - run)))
                    return SCRIPT_FAILED;
                bound = true;
            }
            run = std::string_view::npos;
        }
        if (c == ',') {
            if (!bound) {
                m_errorText.AssignText("传入：接受参数名不能为空!");
                return SCRIPT_FAILED;
            }
            ++commas;
            bound = false;
        } else if (c == ';' || c == ')' || i == text.size()) {
            break;
        }
    }
    if (i < text.size() && text[i] == ';') {
        m_position = static_cast<unsigned>(i + 1);
    } else {
        size_t semicolon = i < text.size() ? text.find(';', i) : std::string_view::npos;
        m_position = static_cast<unsigned>(semicolon == std::string_view::npos ? text.size() : semicolon + 1);
    }
    return SCRIPT_NEXT;
}

int ScriptInstance::DoTakeArgs()
{
    // "传入;": the word took the ';', so there is no list to read.
    if (GetText()[m_position - 1] == ';')
        return SCRIPT_NEXT;
    return BindNameList();
}

int ScriptInstance::DoGiveResults()
{
    ClearOperands();
    std::string_view text = GetText();
    // "传出;": the word took the ';'; the list stays empty.
    if (text[m_position - 1] == ';')
        return SCRIPT_NEXT;
    bool pushed = false;
    size_t run = std::string_view::npos;
    size_t i = m_position;
    for (ScriptCursor cursor(text, i);; cursor.Advance()) {
        i = cursor.Position();
        char c = cursor.Peek();
        if (c == '"' && !cursor.AtEnd()) {
            if (run == std::string_view::npos)
                run = i;
            continue;
        }
        if (!cursor.OutsideQuotes() && !cursor.AtEnd())
            continue;
        if (!IsSeparator(c)) {
            if (run == std::string_view::npos)
                run = i;
            continue;
        }
        if (run != std::string_view::npos) {
            if (!pushed) {
                PushItemValue(text.substr(run, i - run));
                pushed = true;
            }
            run = std::string_view::npos;
        }
        if (c == ',') {
            if (!pushed)
                PushOperand(ScriptValue());
            pushed = false;
        } else if (c == ';' || cursor.AtEnd()) {
            break;
        }
    }
    m_position = static_cast<unsigned>(i < text.size() ? i + 1 : text.size());
    return SCRIPT_NEXT;
}

int ScriptInstance::DoCall()
{
    ScriptValue name = ReadPrefixHere();
    std::string_view text = ViewOf(name);
    if (!text.empty() && text.front() == '@')
        m_callName = GetValue(TextValue(text.substr(1)));
    else
        m_callName = name;
    m_status = SCRIPT_CALL;
    return SCRIPT_CALL;
}

int ScriptInstance::DoCalculate()
{
    if (GetOperandCount() < 2) {
        Fail("运算传入参数不能小于2,%s", Rest());
        return SCRIPT_FAILED;
    }
    int consumed = 0;
    ScriptValue opValue = ReadSuffix(Rest(), consumed, &m_errorText);
    m_position += static_cast<unsigned>(consumed);
    if (opValue.GetType() == ScriptValue::TypeNone)
        return SCRIPT_FAILED;
    ScriptValue left = m_operands[0];
    ScriptValue right = m_operands[1];
    static const BYTE modeTypes[] = { ScriptValue::TypeNone, ScriptValue::TypeInt, ScriptValue::TypeUnsigned,
        ScriptValue::TypeDouble, ScriptValue::TypeText };
    if (m_typeMode == SCRIPT_MODE_DEFAULT || m_typeMode < 0 || m_typeMode > SCRIPT_MODE_TEXT) {
        left.DetectType();
        right.DetectType();
    } else {
        left.SetType(modeTypes[m_typeMode], left.GetFlag());
        right.SetType(modeTypes[m_typeMode], right.GetFlag());
    }
    ClearOperands();
    std::string_view op = ViewOf(opValue);
    ScriptValue result;
    if (op == "+")
        result = ScriptValue::Add(left, right);
    else if (op == "-")
        result = ScriptValue::Subtract(left, right);
    else if (op == "*")
        result = ScriptValue::Multiply(left, right);
    else if (op == "/")
        result = ScriptValue::Divide(left, right);
    else if (op == "%")
        result = ScriptValue::FromInt(ScriptValue::SafeRemainder(left.ToInt(), right.ToInt()));
    else if (op == ">=")
        result = ScriptValue::FromBool(ScriptValue::GreaterEqual(left, right));
    else if (op == ">")
        result = ScriptValue::FromBool(left.ToInt() > right.ToInt());
    else if (op == "<")
        result = ScriptValue::FromBool(ScriptValue::Less(left, right));
    else if (op == "==" || op == "<=")
        result = ScriptValue::FromBool(ScriptValue::Equals(left, right));
    else if (op == "!=")
        result = ScriptValue::FromBool(ScriptValue::NotEquals(left, right));
    else if (op == "&&")
        result = ScriptValue::FromBool(left.ToBool() && right.ToBool());
    else if (op == "||")
        result = ScriptValue::FromBool(left.ToBool() || right.ToBool());
    else if (op == "&")
        result = ScriptValue::FromUnsigned(static_cast<unsigned>(left.ToInt()) & static_cast<unsigned>(right.ToInt()));
    else if (op == "|")
        result = ScriptValue::FromUnsigned(static_cast<unsigned>(left.ToInt()) | static_cast<unsigned>(right.ToInt()));
    else {
        Fail("无法匹配的运算操作符%s!", op);
        return SCRIPT_FAILED;
    }
    PushOperand(result);
    return SCRIPT_NEXT;
}

int ScriptInstance::DoInterpreterVersion()
{
    ScriptValue version = ReadPrefixHere();
    if (version.ToDouble() > 1.0) {
        m_errorText.AssignText("脚本版本号过高,请换用更高级的脚本解释器!");
        return SCRIPT_FAILED;
    }
    m_version = version.ToDouble();
    return SCRIPT_NEXT;
}

int ScriptInstance::DoScriptStart()
{
    int consumed = 0;
    ScriptValue name = ReadScriptName(Rest(), consumed, &m_errorText);
    if (name.GetType() == ScriptValue::TypeNone) {
        m_errorText.AssignText("脚本名为空!");
        return SCRIPT_FAILED;
    }
    m_name = name;
    m_position += static_cast<unsigned>(consumed);
    return BindNameList();
}

int ScriptInstance::DoScriptEnd()
{
    m_status = 0;
    m_position = 0;
    return SCRIPT_DONE;
}
