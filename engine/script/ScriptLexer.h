// The script language's character classes, the one cursor that walks script text, and the
// small readers that the loader, the expression compiler and the statement interpreter share.
// They work on single bytes of GBK text; every byte they look for except '{', '|' and '}' lies
// below 0x40 and so never occurs inside a two-byte character. Each reader answers a text value
// (type 5) on success and an empty value of type 0 on failure, plus the bytes it consumed;
// readers that fail for length write their message into the error text they are given. Pure
// functions; a cursor belongs to the one scan that made it.
#pragma once

#include "engine/script/ScriptValue.h"

#include <cstddef>
#include <string_view>

// CR, LF and space; a TAB is not a blank.
constexpr bool IsBlank(char c)
{
    return c == '\r' || c == '\n' || c == ' ';
}

namespace vinq::script {

// Walks script text a byte at a time from a position where no quote is open. For the byte it
// stands on it knows whether that byte lies inside double quotes (an opening quote counts as
// outside, its closing quote as inside) and how deep, outside quotes, it lies in parentheses
// and braces opened since the start. Every scan that must not look inside quoted text goes
// through it.
class ScriptCursor {
public:
    explicit ScriptCursor(std::string_view text, size_t position = 0)
        : m_text(text)
        , m_position(position)
    {
    }

    bool AtEnd() const { return m_position >= m_text.size(); }
    size_t Position() const { return m_position; }
    // The byte ahead bytes on; '\0' past the end.
    char Peek(size_t ahead = 0) const { return m_position + ahead < m_text.size() ? m_text[m_position + ahead] : '\0'; }
    bool OutsideQuotes() const { return !m_quoted; }
    // The byte belongs to a quoted text, either of its quotes included.
    bool InQuotedText() const { return m_quoted || Peek() == '"'; }
    int ParenDepth() const { return m_parens; }
    int BraceDepth() const { return m_braces; }

    // Steps over count bytes, taking note of every quote, parenthesis and brace among them.
    void Advance(size_t count = 1)
    {
        for (; count > 0 && !AtEnd(); --count, ++m_position) {
            char c = m_text[m_position];
            if (c == '"')
                m_quoted = !m_quoted;
            else if (m_quoted)
                continue;
            else if (c == '(')
                ++m_parens;
            else if (c == ')')
                --m_parens;
            else if (c == '{')
                ++m_braces;
            else if (c == '}')
                --m_braces;
        }
    }
    void SkipBlanks()
    {
        while (!AtEnd() && IsBlank(Peek()))
            Advance();
    }
    // Stops on the next ch outside quotes; false, at the end, when there is none.
    bool SeekOutsideQuotes(char ch)
    {
        for (; !AtEnd(); Advance())
            if (Peek() == ch && OutsideQuotes())
                return true;
        return false;
    }

private:
    std::string_view m_text;
    size_t m_position;
    bool m_quoted { false };
    int m_parens { 0 };
    int m_braces { 0 };
};

} // namespace vinq::script

// First index at or after start of ch outside double quotes, or -1.
int FindOutsideQuotes(std::string_view text, char ch, int start = 0);
// Past the next ';' outside quotes from start, or the end of the text.
size_t PastStatement(std::string_view text, size_t start);

// One token of an expression: the text and its kind (TOKEN_OPERAND, TOKEN_PLAIN, or the
// number of operands of an operator or arguments of a function).
struct ScriptToken {
    ScriptValue text;
    int kind { 0 };
};

namespace vinq::script {

constexpr int TOKEN_OPERAND = -1;
constexpr int TOKEN_PLAIN = 0;

constexpr int MAX_WORD_BYTES = 16;
constexpr int MAX_NAME_BYTES = 32;
constexpr int MAX_PREFIX_BYTES = 256;
constexpr int MAX_SUFFIX_BYTES = 1024;
constexpr int MAX_CONDITION_BYTES = 1024;

// A text value (type 5) of the bytes.
ScriptValue TextValue(std::string_view text);

} // namespace vinq::script

// End of text, space, '(', ')', ',', ';', '='.
bool IsSeparator(char c);
bool IsOperatorChar(char c);
bool IsOperatorToken(std::string_view text);
// The words that are a statement by themselves, also inside an expression.
bool IsStandaloneWord(std::string_view text);

ScriptValue ReadWord(std::string_view text, int& consumed);
ScriptValue ReadScriptName(std::string_view text, int& consumed, ScriptValue* error);
ScriptValue ReadPrefix(std::string_view text, int& consumed, ScriptValue* error);
ScriptValue ReadSuffix(std::string_view text, int& consumed, ScriptValue* error);
ScriptValue ReadCondition(std::string_view text, int& consumed, ScriptValue* error);

int CountArguments(std::string_view text);
int FindClosingParen(std::string_view text);
bool HasAssignment(std::string_view text);
bool IsUnaryContext(std::string_view text, int index);

// A token of no bytes marks text that starts no token (a lone '!' or '=').
ScriptToken NextToken(std::string_view text, int& consumed);
