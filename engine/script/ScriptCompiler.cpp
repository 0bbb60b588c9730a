// The expression compiler: an operator-precedence conversion to postfix order, then code
// generation into flat statements that park intermediate results in 缓存0 to 缓存4.
#include "engine/script/ScriptEngine.h"

using namespace vinq::script;

namespace {

bool IsComparison(std::string_view t)
{
    return t == ">" || t == "<" || t == "==" || t == ">=" || t == "<=" || t == "!=";
}

int Level(std::string_view t)
{
    if (t == ";" || t.empty())
        return 0;
    if (t == ",")
        return 1;
    if (t == "&&" || t == "||")
        return 2;
    if (t == "&" || t == "|")
        return 3;
    if (IsComparison(t))
        return 4;
    if (t == "+" || t == "-")
        return 5;
    if (t == "*" || t == "/" || t == "%")
        return 10;
    return 15;
}

} // namespace

void ScriptEngine::AddStatement(std::string& out, std::string_view statement)
{
    out += "       ";
    out += statement;
    out += ";\r\n";
}

void ScriptEngine::AddStatement(std::string& out, ScriptWord word, std::string_view operand)
{
    AddStatement(out, std::string(ScriptWordText(word)) + " " + std::string(operand));
}

void ScriptEngine::ResetCompiler()
{
    m_operatorCount = 0;
    m_postfixCount = 0;
    m_pendingCount = 0;
    m_compileOverflow = false;
}

bool ScriptEngine::ShouldPopOperator(std::string_view top, std::string_view incoming)
{
    if (top == "(")
        return false;
    int level = Level(top);
    // The incoming token pops every operator whose level is at least its own.
    int incomingLevel = Level(incoming);
    if (incomingLevel == 0)
        return true;
    return level >= incomingLevel;
}

bool ScriptEngine::EmitPostfix(const ScriptValue& token, int kind)
{
    if (m_postfixCount >= POSTFIX_SIZE) {
        m_compileOverflow = true;
        return false;
    }
    m_postfix[m_postfixCount].text = token;
    m_postfix[m_postfixCount].kind = kind;
    ++m_postfixCount;
    return true;
}

bool ScriptEngine::PushOperator(const ScriptValue& token, int kind)
{
    std::string_view t = token.GetText().Str();
    if (t == ")") {
        while (m_operatorCount > 0 && m_operatorStack[m_operatorCount - 1].text.GetText().Str() != "(") {
            --m_operatorCount;
            if (!EmitPostfix(m_operatorStack[m_operatorCount].text, m_operatorStack[m_operatorCount].kind))
                return false;
        }
        if (m_operatorCount == 0)
            ReportError("运算格式括号不匹配!");
        else
            --m_operatorCount;
        return true;
    }
    if (t != "(") {
        while (m_operatorCount > 0 && ShouldPopOperator(m_operatorStack[m_operatorCount - 1].text.GetText().Str(), t)) {
            --m_operatorCount;
            if (!EmitPostfix(m_operatorStack[m_operatorCount].text, m_operatorStack[m_operatorCount].kind))
                return false;
        }
        if (t == ",")
            return true;
    }
    if (m_operatorCount >= OPERATOR_STACK_SIZE) {
        m_compileOverflow = true;
        return false;
    }
    m_operatorStack[m_operatorCount].text = token;
    m_operatorStack[m_operatorCount].kind = kind;
    ++m_operatorCount;
    return true;
}

ScriptValue ScriptEngine::NewTemporary() const
{
    for (std::string_view name : SCRIPT_TEMPORARIES) {
        bool taken = false;
        for (int i = 0; i < m_pendingCount && !taken; ++i)
            taken = m_pending[i].GetText().Str() == name;
        if (!taken)
            return TextValue(name);
    }
    return ScriptValue();
}

bool ScriptEngine::GenerateCode(std::string& out)
{
    for (int i = 0; i < m_postfixCount; ++i) {
        const ScriptToken& token = m_postfix[i];
        std::string_view t = token.text.GetText().Str();
        if (token.kind == TOKEN_OPERAND) {
            if (m_pendingCount >= PENDING_SIZE)
                return false;
            m_pending[m_pendingCount++] = token.text;
            continue;
        }
        if (token.kind == TOKEN_PLAIN) {
            if (IsStandaloneWord(t))
                AddStatement(out, t);
            else
                AddStatement(out, ScriptWord::Call, t);
            continue;
        }
        int k = token.kind;
        if (m_pendingCount < k)
            return false;
        std::string items;
        for (int j = m_pendingCount - k; j < m_pendingCount; ++j) {
            if (j > m_pendingCount - k)
                items += ',';
            items += m_pending[j].GetText().Str();
        }
        AddStatement(out, ScriptWord::GiveResults, items);
        m_pendingCount -= k;
        ScriptValue temporary = NewTemporary();
        // A sixth temporary would compute nothing useful.
        if (temporary.GetType() == ScriptValue::TypeNone)
            return false;
        AddStatement(out, IsOperatorToken(t) ? ScriptWord::Calculate : ScriptWord::Call, t);
        if (i == m_postfixCount - 1 && m_pendingCount == 0)
            continue;
        AddStatement(out, ScriptWord::TakeArgs, temporary.GetText().Str());
        m_pending[m_pendingCount++] = temporary;
    }
    if (m_pendingCount > 0) {
        std::string items;
        for (int j = 0; j < m_pendingCount; ++j) {
            if (j > 0)
                items += ',';
            items += m_pending[j].GetText().Str();
        }
        AddStatement(out, ScriptWord::GiveResults, items);
    }
    return true;
}

ScriptValue ScriptEngine::CompileExpression(std::string_view text)
{
    ResetCompiler();
    bool ok = true;
    size_t pos = 0;
    while (ok && pos < text.size()) {
        int consumed = 0;
        ScriptToken token = NextToken(text.substr(pos), consumed);
        std::string_view t = token.text.GetText().Str();
        if (t.empty()) {
            // Blanks at the end are no token; anything else that starts no token is an error.
            ok = pos + static_cast<size_t>(consumed) >= text.size();
            break;
        }
        size_t tokenEnd = pos + static_cast<size_t>(consumed);
        bool delimiter = t == "(" || t == ")" || t == ";" || t == ",";
        if ((token.kind == 2 && IsOperatorToken(t)) || (token.kind == TOKEN_PLAIN && IsStandaloneWord(t))) {
            // A unary minus is 0 minus its operand, at the level of two-operand minus.
            if (t == "-" && IsUnaryContext(text, static_cast<int>(tokenEnd) - 2))
                ok = EmitPostfix(TextValue("0"), TOKEN_OPERAND);
            ok = ok && PushOperator(token.text, token.kind);
        } else if (delimiter) {
            ok = PushOperator(token.text, TOKEN_PLAIN);
        } else if (token.kind == TOKEN_OPERAND) {
            ok = EmitPostfix(token.text, TOKEN_OPERAND);
        } else {
            ok = PushOperator(token.text, token.kind) && PushOperator(TextValue("("), TOKEN_PLAIN);
        }
        pos = tokenEnd;
    }
    std::string out;
    if (!ok || m_compileOverflow || !GenerateCode(out)) {
        std::string_view shown = text.substr(0, text.find_last_not_of(';') + 1);
        CString message;
        message.Format(SCRIPT_COMPILE_FAILED_TEXT, std::string(shown).c_str());
        ReportError(message);
        return ScriptValue();
    }
    return TextValue(out);
}
