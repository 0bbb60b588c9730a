#include "engine/script/ScriptLexer.h"

#include "engine/script/ScriptDefs.h"

#include <string>

using namespace vinq::script;

namespace {

void SetError(ScriptValue* error, LPCSTR format, std::string_view text)
{
    if (!error)
        return;
    CString message;
    message.Format(format, std::string(text).c_str());
    error->AssignString(message);
}

size_t SkipBlanks(std::string_view text)
{
    ScriptCursor cursor(text);
    cursor.SkipBlanks();
    return cursor.Position();
}

char At(std::string_view text, size_t i)
{
    return i < text.size() ? text[i] : '\0';
}

} // namespace

namespace vinq::script {

ScriptValue TextValue(std::string_view text)
{
    ScriptValue v;
    v.AssignString(CString(text));
    return v;
}

} // namespace vinq::script

int FindOutsideQuotes(std::string_view text, char ch, int start)
{
    ScriptCursor cursor(text, start > 0 ? static_cast<size_t>(start) : 0);
    return cursor.SeekOutsideQuotes(ch) ? static_cast<int>(cursor.Position()) : -1;
}

size_t PastStatement(std::string_view text, size_t start)
{
    int semicolon = FindOutsideQuotes(text, ';', static_cast<int>(start));
    return semicolon < 0 ? text.size() : static_cast<size_t>(semicolon) + 1;
}

bool IsSeparator(char c)
{
    return c == '\0' || c == ' ' || c == '(' || c == ')' || c == ',' || c == ';' || c == '=';
}

bool IsOperatorChar(char c)
{
    switch (c) {
    case '!': case '%': case '&': case '*': case '+': case '-':
    case '/': case '<': case '=': case '>': case '|':
        return true;
    default:
        return false;
    }
}

bool IsOperatorToken(std::string_view text)
{
    static constexpr std::string_view operators[] = {
        "+", "-", "*", "/", "%", ">", "<", "==", ">=", "<=", "&&", "||", "&", "|", "!=",
    };
    for (std::string_view op : operators)
        if (text == op)
            return true;
    return false;
}

bool IsStandaloneWord(std::string_view text)
{
    const ScriptWordRow* row = FindScriptWord(text);
    return row && row->form == ScriptWordForm::Standalone;
}

ScriptValue ReadWord(std::string_view text, int& consumed)
{
    consumed = 0;
    size_t start = SkipBlanks(text);
    if (start >= text.size())
        return ScriptValue();
    if (text[start] == '{' || text[start] == '}') {
        consumed = static_cast<int>(start + 1);
        return TextValue(text.substr(start, 1));
    }
    size_t end = start;
    while (end < text.size()) {
        char c = text[end];
        if (c == '\0' || c == ' ' || c == ';' || c == '(' || c == '\r' || c == '\n' || c == '{')
            break;
        ++end;
    }
    if (end - start > MAX_WORD_BYTES)
        return ScriptValue();
    char stop = At(text, end);
    consumed = static_cast<int>(end + ((stop == ' ' || stop == ';') && end < text.size() ? 1 : 0));
    return TextValue(text.substr(start, end - start));
}

ScriptValue ReadScriptName(std::string_view text, int& consumed, ScriptValue* error)
{
    size_t start = SkipBlanks(text);
    consumed = static_cast<int>(start);
    if (start >= text.size())
        return ScriptValue();
    size_t end = start;
    while (end < text.size() && !IsSeparator(text[end]))
        ++end;
    consumed = static_cast<int>(end);
    if (end - start > MAX_NAME_BYTES) {
        SetError(error, "函数名超长:%s", text);
        return ScriptValue();
    }
    return TextValue(text.substr(start, end - start));
}

ScriptValue ReadPrefix(std::string_view text, int& consumed, ScriptValue* error)
{
    size_t start = SkipBlanks(text);
    consumed = static_cast<int>(start);
    if (start >= text.size())
        return ScriptValue();
    std::string value;
    size_t i = start;
    for (; i < text.size() && text[i] != '=' && text[i] != ';'; ++i)
        if (text[i] != ' ')
            value += text[i];
    consumed = static_cast<int>(i < text.size() ? i + 1 : i);
    if (value.size() > MAX_PREFIX_BYTES) {
        SetError(error, "前缀超长:%s", text);
        return ScriptValue();
    }
    return TextValue(value);
}

ScriptValue ReadSuffix(std::string_view text, int& consumed, ScriptValue* error)
{
    size_t start = SkipBlanks(text);
    consumed = static_cast<int>(start);
    if (start >= text.size())
        return ScriptValue();
    std::string value;
    ScriptCursor cursor(text, start);
    for (; !cursor.AtEnd(); cursor.Advance()) {
        char c = cursor.Peek();
        if (c == ';' && cursor.OutsideQuotes())
            break;
        // Blanks go, except inside quotes; the quotes themselves stay.
        if (c != ' ' || !cursor.OutsideQuotes())
            value += c;
    }
    size_t semicolon = text.find(';', cursor.Position());
    consumed = static_cast<int>(semicolon == std::string_view::npos ? text.size() : semicolon + 1);
    if (value.size() > MAX_SUFFIX_BYTES) {
        SetError(error, "后缀超长:%s", text);
        return ScriptValue();
    }
    return TextValue(value);
}

ScriptValue ReadCondition(std::string_view text, int& consumed, ScriptValue* error)
{
    consumed = 0;
    size_t open = text.find('(');
    if (open == std::string_view::npos)
        return ScriptValue();
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')' && --depth == 0) {
            consumed = static_cast<int>(i + 1);
            if (i - open - 1 > MAX_CONDITION_BYTES) {
                SetError(error, "条件超长:%s", text);
                return ScriptValue();
            }
            return TextValue(text.substr(open + 1, i - open - 1));
        }
    }
    return ScriptValue();
}

int CountArguments(std::string_view text)
{
    if (text.empty())
        return 0;
    int commas = 0;
    size_t lastPart = 0;
    for (ScriptCursor cursor(text); !cursor.AtEnd(); cursor.Advance()) {
        if (cursor.Peek() == ',' && cursor.OutsideQuotes() && cursor.ParenDepth() == 0) {
            ++commas;
            lastPart = cursor.Position() + 1;
        }
    }
    for (size_t i = lastPart; i < text.size(); ++i)
        if (!IsBlank(text[i]) && !IsSeparator(text[i]))
            return commas + 1;
    return commas;
}

int FindClosingParen(std::string_view text)
{
    // The text starts just inside the "(": its ")" is the first one at depth 0.
    for (ScriptCursor cursor(text); !cursor.AtEnd(); cursor.Advance())
        if (cursor.Peek() == ')' && cursor.OutsideQuotes() && cursor.ParenDepth() == 0)
            return static_cast<int>(cursor.Position());
    return -1;
}

bool HasAssignment(std::string_view text)
{
    for (ScriptCursor cursor(text); !cursor.AtEnd(); cursor.Advance()) {
        if (cursor.InQuotedText())
            continue;
        char c = cursor.Peek();
        if (c == ';')
            return false;
        if (c != '=')
            continue;
        size_t i = cursor.Position();
        char before = i > 0 ? text[i - 1] : '\0';
        if (before != '>' && before != '<' && before != '=' && before != '!' && cursor.Peek(1) != '=')
            return true;
    }
    return false;
}

bool IsUnaryContext(std::string_view text, int index)
{
    if (index >= static_cast<int>(text.size()))
        index = static_cast<int>(text.size()) - 1;
    while (index >= 0 && text[static_cast<size_t>(index)] == ' ')
        --index;
    if (index < 0)
        return true;
    char c = text[static_cast<size_t>(index)];
    return IsOperatorChar(c) || c == '(' || c == ',';
}

ScriptToken NextToken(std::string_view text, int& consumed)
{
    ScriptToken token;
    size_t i = SkipBlanks(text);
    consumed = static_cast<int>(i);
    if (i >= text.size()) {
        token.text = TextValue("");
        return token;
    }
    static constexpr std::string_view pairs[] = { "==", "&&", "||", ">=", "<=", "!=" };
    for (std::string_view pair : pairs) {
        if (text.substr(i, 2) == pair) {
            token.text = TextValue(pair);
            token.kind = 2;
            consumed = static_cast<int>(i + 2);
            return token;
        }
    }
    char c = text[i];
    if (c == '+' || c == '-' || c == '*' || c == '/' || c == '%' || c == '&' || c == '|' || c == '>' || c == '<') {
        token.text = TextValue(text.substr(i, 1));
        token.kind = 2;
        consumed = static_cast<int>(i + 1);
        return token;
    }
    if (c == ';' || c == '(' || c == ')' || c == ',') {
        token.text = TextValue(text.substr(i, 1));
        token.kind = TOKEN_PLAIN;
        consumed = static_cast<int>(i + 1);
        return token;
    }
    size_t start = i;
    ScriptCursor cursor(text, start);
    for (; !cursor.AtEnd(); cursor.Advance()) {
        if (cursor.InQuotedText())
            continue;
        char b = cursor.Peek();
        static constexpr std::string_view enders = "+-*/%()&|=><!; ,";
        if (enders.find(b) != std::string_view::npos)
            break;
    }
    i = cursor.Position();
    std::string_view name = text.substr(start, i - start);
    token.text = TextValue(name);
    consumed = static_cast<int>(i);
    if (name.empty())
        return token;
    if (IsStandaloneWord(name)) {
        token.kind = TOKEN_PLAIN;
        return token;
    }
    size_t after = i;
    while (after < text.size() && text[after] == ' ')
        ++after;
    if (At(text, after) == '(' && after < text.size()) {
        std::string_view rest = text.substr(after + 1);
        int close = FindClosingParen(rest);
        if (close < 0) {
            // A call whose ')' never comes cannot be compiled.
            token.text = TextValue("");
            return token;
        }
        token.kind = CountArguments(rest.substr(0, static_cast<size_t>(close)));
        consumed = static_cast<int>(after + 1);
        return token;
    }
    token.kind = TOKEN_OPERAND;
    consumed = static_cast<int>(after);
    return token;
}
