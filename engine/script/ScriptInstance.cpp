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

int ScriptInstance::PushOperand(ScriptValue&& value)
{
    m_operands.push_back(std::move(value));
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
    m_program = std::make_shared<const ScriptProgram>(GetText());
    m_textSize = GetText().size();
    m_locals.assign(static_cast<size_t>(m_program->SlotCount()), Local {});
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
    m_program.reset();
    m_textSize = 0;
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

const ScriptInstance::Handler ScriptInstance::kHandlers[] = {
    &ScriptInstance::DoScriptStart, // ScriptStart
    &ScriptInstance::DoScriptEnd, // ScriptEnd
    &ScriptInstance::DoInterpreterVersion, // Interpreter
    &ScriptInstance::DoTakeArgs, // TakeArgs
    &ScriptInstance::DoGiveResults, // GiveResults
    &ScriptInstance::DoLocal, // Local
    &ScriptInstance::DoGlobal, // Global
    &ScriptInstance::DoCall, // Call
    &ScriptInstance::DoGoto, // Goto
    &ScriptInstance::DoLabel, // Label
    &ScriptInstance::DoCalculate, // Calculate
    &ScriptInstance::DoScriptEnd, // Return
    &ScriptInstance::DoMatch, // Match
    &ScriptInstance::DoUnknownWord, // MatchEnd: a word of the loader only
    &ScriptInstance::DoParallel, // Parallel
    &ScriptInstance::DoTypeMode<SCRIPT_MODE_DEFAULT>, // DefaultType
    &ScriptInstance::DoTypeMode<SCRIPT_MODE_INT>, // IntType
    &ScriptInstance::DoTypeMode<SCRIPT_MODE_HANDLE>, // HandleType
    &ScriptInstance::DoTypeMode<SCRIPT_MODE_DECIMAL>, // DecimalType
    &ScriptInstance::DoTypeMode<SCRIPT_MODE_TEXT>, // TextType
    &ScriptInstance::DoBlockOpen, // BlockOpen
    &ScriptInstance::DoBlockClose, // BlockClose
    &ScriptInstance::DoBreak, // Break
    &ScriptInstance::DoElse, // Else
    &ScriptInstance::DoIf, // If
    &ScriptInstance::DoIf, // OrIf
    &ScriptInstance::DoWhile, // While
    &ScriptInstance::DoUnknownWord, // For: a word of the loader only
    &ScriptInstance::DoWhileStart, // WhileStart
    &ScriptInstance::DoForStart, // ForStart
    &ScriptInstance::DoForBegin, // ForBegin
    &ScriptInstance::DoForTest, // ForTest
};
inline int ScriptInstance::Run(const ScriptStatement& statement)
{
    static_assert(std::size(kHandlers) == std::size(SCRIPT_WORDS));
    m_position = statement.afterWord;
    switch (statement.start) {
    case ScriptStatement::Start::NoWord:
        ++m_position;
        return SCRIPT_NEXT;
    case ScriptStatement::Start::Unknown:
        return DoUnknownWord(statement);
    case ScriptStatement::Start::Word:
        break;
    }
    return (this->*kHandlers[static_cast<size_t>(statement.word)])(statement);
}

inline int ScriptInstance::StepOnce(bool together)
{
    if (m_position >= m_textSize) {
        m_status = SCRIPT_DONE;
        return SCRIPT_DONE;
    }
    if (m_status == SCRIPT_DONE || m_status == SCRIPT_HALTED)
        return m_status;
    m_status = SCRIPT_NEXT;
    // Where the flat text goes on after a statement, the program has it decoded; a jump to
    // anywhere else is read on the spot, the same way.
    if (const ScriptStatement* statement = m_program->At(m_position)) {
        if (together && statement->calculation)
            return RunCalculation(*statement);
        return Run(*statement);
    }
    return Run(m_program->Decode(GetText(), m_position));
}

int ScriptInstance::Step()
{
    return StepOnce(false);
}

// Between statements that answer SCRIPT_NEXT nothing else runs, so a calculation of three
// that cannot fail is carried out at once.
int ScriptInstance::RunSteps()
{
    int status;
    do
        status = StepOnce(true);
    while (status == SCRIPT_NEXT);
    return status;
}

int ScriptInstance::DoUnknownWord(const ScriptStatement& s)
{
    Fail("脚本调用了一个无法识别的符号:%s!", ViewOf(s.name));
    return SCRIPT_FAILED;
}

int ScriptInstance::DoParallel(const ScriptStatement&)
{
    ++m_parallelCount;
    return SCRIPT_NEXT;
}







void ScriptInstance::TakeReaderError(const ScriptStatement& s)
{
    if (s.readerFailed)
        m_errorText = s.readerError;
}

const ScriptValue* ScriptInstance::FindOtherLocal(std::string_view name) const
{
    auto it = m_otherLocals.find(name);
    return it == m_otherLocals.end() ? nullptr : &it->second;
}

void ScriptInstance::SetOtherLocal(std::string_view name, const ScriptValue& value)
{
    auto it = m_otherLocals.find(name);
    if (it != m_otherLocals.end())
        it->second = value;
    else
        m_otherLocals.emplace(std::string(name), value);
}

void ScriptInstance::ClearLocals()
{
    for (Local& local : m_locals)
        local = Local {};
    m_otherLocals.clear();
}

const ScriptValue& ScriptInstance::ValueOf(int slot, const ScriptValue& name) const
{
    std::string_view key = ViewOf(name);
    if (const ScriptValue* local = FindLocal(slot, key))
        return *local;
    if (m_globals)
        if (auto it = m_globals->find(key); it != m_globals->end())
            return it->second;
    return name;
}

int ScriptInstance::SetVariable(std::string_view name, const ScriptValue& value)
{
    SetLocal(SlotOf(name), name, value);
    return 1;
}

ScriptValue ScriptInstance::GetValue(const ScriptValue& name) const
{
    return ValueOf(SlotOf(ViewOf(name)), name);
}

int ScriptInstance::PushItemValue(std::string_view item)
{
    if (item.size() >= 2 && item.front() == '"' && item.back() == '"')
        return PushOperand(TextValue(item.substr(1, item.size() - 2)));
    if (const ScriptValue* local = FindLocal(SlotOf(item), item))
        return PushOperand(*local);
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

int ScriptInstance::DoLocal(const ScriptStatement& s)
{
    TakeReaderError(s);
    m_position = s.next;
    SetLocal(s.slot, ViewOf(s.name), s.value);
    return SCRIPT_NEXT;
}

int ScriptInstance::DoGlobal(const ScriptStatement& s)
{
    TakeReaderError(s);
    m_position = s.next;
    if (!m_globals)
        return SCRIPT_NEXT;
    std::string_view key = ViewOf(s.name);
    if (m_globals->find(key) != m_globals->end()) {
        CString message;
        message.Format("脚本%s全局变量%s重复定义!", m_name.GetText().GetString(), std::string(key).c_str());
        m_errorText.AssignString(message);
        return SCRIPT_FAILED;
    }
    m_globals->emplace(std::string(key), s.value);
    return SCRIPT_NEXT;
}

int ScriptInstance::BindNameList(const ScriptStatement& s)
{
    for (size_t k = 0; k < s.items.size(); ++k) {
        const ScriptItem& item = s.items[k];
        if (static_cast<int>(k) >= GetOperandCount()) {
            Fail("%s:GetParamValue错误,传入参数不足!", ViewOf(m_name));
            return SCRIPT_FAILED;
        }
        SetLocal(item.slot, item.name, m_operands[k]);
    }
    if (s.emptyName) {
        m_errorText.AssignText("传入：接受参数名不能为空!");
        return SCRIPT_FAILED;
    }
    m_position = s.next;
    return SCRIPT_NEXT;
}

int ScriptInstance::DoTakeArgs(const ScriptStatement& s)
{
    // "传入;": the word took the ';', so there is no list to read.
    if (s.listClosed)
        return SCRIPT_NEXT;
    return BindNameList(s);
}

int ScriptInstance::DoGiveResults(const ScriptStatement& s)
{
    ClearOperands();
    // "传出;": the word took the ';'; the list stays empty.
    if (s.listClosed)
        return SCRIPT_NEXT;
    for (const ScriptItem& item : s.items) {
        if (item.empty)
            PushOperand(ScriptValue());
        else
            PushOperand(ItemValue(item));
    }
    m_position = s.next;
    return SCRIPT_NEXT;
}

int ScriptInstance::DoCall(const ScriptStatement& s)
{
    TakeReaderError(s);
    m_position = s.next;
    m_callName = s.atName ? ValueOf(s.slot, s.value) : s.name;
    m_status = SCRIPT_CALL;
    return SCRIPT_CALL;
}

int ScriptInstance::DoCalculate(const ScriptStatement& s)
{
    if (GetOperandCount() < 2) {
        Fail("运算传入参数不能小于2,%s", Rest());
        return SCRIPT_FAILED;
    }
    TakeReaderError(s);
    m_position = s.next;
    if (s.value.GetType() == ScriptValue::TypeNone)
        return SCRIPT_FAILED;
    if (s.op < 0) {
        ClearOperands();
        Fail("无法匹配的运算操作符%s!", ViewOf(s.value));
        return SCRIPT_FAILED;
    }
    ScriptValue result = Calculate(s.op, m_operands[0], m_operands[1]);
    m_operands.resize(1);
    m_operands[0] = std::move(result);
    return SCRIPT_NEXT;
}

ScriptValue ScriptInstance::Calculate(int op, const ScriptValue& left, const ScriptValue& right) const
{
    // The type mode or the left value's own text decides how the left value is read; the
    // right one is only ever read as its text, number or truth.
    static const BYTE modeTypes[] = { ScriptValue::TypeNone, ScriptValue::TypeInt, ScriptValue::TypeUnsigned,
        ScriptValue::TypeDouble, ScriptValue::TypeText };
    bool detect = m_typeMode == SCRIPT_MODE_DEFAULT || m_typeMode < 0 || m_typeMode > SCRIPT_MODE_TEXT;
    BYTE type = detect ? left.DetectedType() : modeTypes[m_typeMode];
    if (left.GetType() == type)
        return Operate(op, left, right);
    ScriptValue typed = left;
    typed.SetType(type, left.GetFlag());
    return Operate(op, typed, right);
}

ScriptValue ScriptInstance::Operate(int op, const ScriptValue& a, const ScriptValue& right)
{
    switch (op) {
    case 0: return ScriptValue::Add(a, right);
    case 1: return ScriptValue::Subtract(a, right);
    case 2: return ScriptValue::Multiply(a, right);
    case 3: return ScriptValue::Divide(a, right);
    case 4: return ScriptValue::FromInt(ScriptValue::SafeRemainder(a.ToInt(), right.ToInt()));
    case 5: return ScriptValue::FromBool(ScriptValue::GreaterEqual(a, right));
    case 6: return ScriptValue::FromBool(a.ToInt() > right.ToInt());
    case 7: return ScriptValue::FromBool(ScriptValue::Less(a, right));
    case 8:
    case 9: return ScriptValue::FromBool(ScriptValue::Equals(a, right));
    case 10: return ScriptValue::FromBool(ScriptValue::NotEquals(a, right));
    case 11: return ScriptValue::FromBool(a.ToBool() && right.ToBool());
    case 12: return ScriptValue::FromBool(a.ToBool() || right.ToBool());
    case 13: return ScriptValue::FromUnsigned(static_cast<unsigned>(a.ToInt()) & static_cast<unsigned>(right.ToInt()));
    default: return ScriptValue::FromUnsigned(static_cast<unsigned>(a.ToInt()) | static_cast<unsigned>(right.ToInt()));
    }
}

const ScriptValue& ScriptInstance::ItemValue(const ScriptItem& item) const
{
    if (!item.quoted)
        if (const ScriptValue* local = FindLocal(item.slot, item.name))
            return *local;
    return item.literal;
}

int ScriptInstance::RunCalculation(const ScriptStatement& give)
{
    const ScriptStatement& calculate = *give.calculation;
    const ScriptStatement& take = *calculate.binding;
    ScriptValue result = Calculate(calculate.op, ItemValue(give.items[0]), ItemValue(give.items[1]));
    m_operands.resize(1);
    m_operands[0] = std::move(result);
    SetLocal(take.items[0].slot, take.items[0].name, m_operands[0]);
    m_position = take.next;
    return SCRIPT_NEXT;
}

int ScriptInstance::DoInterpreterVersion(const ScriptStatement& s)
{
    TakeReaderError(s);
    m_position = s.next;
    if (s.name.ToDouble() > 1.0) {
        m_errorText.AssignText("脚本版本号过高,请换用更高级的脚本解释器!");
        return SCRIPT_FAILED;
    }
    m_version = s.name.ToDouble();
    return SCRIPT_NEXT;
}

int ScriptInstance::DoScriptStart(const ScriptStatement& s)
{
    TakeReaderError(s);
    if (s.name.GetType() == ScriptValue::TypeNone) {
        m_errorText.AssignText("脚本名为空!");
        return SCRIPT_FAILED;
    }
    m_name = s.name;
    m_position = s.listFrom;
    return BindNameList(s);
}

int ScriptInstance::DoScriptEnd(const ScriptStatement&)
{
    m_status = 0;
    m_position = 0;
    return SCRIPT_DONE;
}
