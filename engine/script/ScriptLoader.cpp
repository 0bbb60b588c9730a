// Loading of script files: the file is cut into scripts, comments go, and every script is
// rewritten into the flat statements that ScriptInstance executes, one per line.
#include "engine/script/ScriptEngine.h"

#include <algorithm>
#include <cstring>

using namespace vinq::script;

namespace {

constexpr std::string_view LINE_END = "\r\n";

// A reader failed: its own message, or the statement when it has none.
CString ReaderMessage(const ScriptValue& error, std::string_view statement)
{
    if (error.GetLength() > 0)
        return error.GetText();
    CString message;
    message.Format(SCRIPT_COMPILE_FAILED_TEXT, std::string(statement.substr(0, statement.find(';'))).c_str());
    return message;
}

std::string WithSemicolon(std::string_view text)
{
    std::string s(text);
    if (s.empty() || s.back() != ';')
        s += ';';
    return s;
}

} // namespace

int ScriptEngine::LoadText(const ScriptValue& text)
{
    // The file is a C text: a NUL byte ends it.
    std::string_view file(text.GetText().GetString());
    size_t position = 0;
    int count = 0;
    for (ScriptValue piece = NextScriptText(file, position); piece.GetType() != ScriptValue::TypeNone;
         piece = NextScriptText(file, position)) {
        ++count;
        std::string script = piece.GetText().Str();
        StripComments(script);
        ScriptValue flat = Preprocess(script);
        if (flat.GetType() == ScriptValue::TypeNone)
            return -1;
        ScriptInstance prototype;
        prototype.m_globals = &m_globals;
        if (!prototype.SetSource(flat)) {
            ReportError(prototype.m_errorText.GetText());
            return -1;
        }
        // The first script of a name wins; a later one is read and dropped.
        const std::string& name = prototype.m_name.GetText().Str();
        if (m_prototypes.find(name) == m_prototypes.end())
            m_prototypes.emplace(name, std::move(prototype));
    }
    return count;
}

int ScriptEngine::LoadText(const char* text, DWORD length)
{
    ScriptValue value;
    value.AssignString(CString(std::string_view(text, strnlen(text, length))));
    value.SetType(ScriptValue::TypeText, 0);
    return LoadText(value);
}

ScriptValue ScriptEngine::NextScriptText(std::string_view text, size_t& position)
{
    if (position > text.size())
        return ScriptValue();
    size_t start = text.find(ScriptWordText(ScriptWord::ScriptStart), position);
    size_t end = text.find(ScriptWordText(ScriptWord::ScriptEnd), position);
    if (start == std::string_view::npos || end == std::string_view::npos)
        return ScriptValue();
    size_t semicolon = text.find(';', end);
    if (semicolon == std::string_view::npos)
        return ScriptValue();
    position = semicolon + 1;
    // An end standing before the start gives an empty piece.
    if (semicolon < start)
        return TextValue("");
    return TextValue(text.substr(start, semicolon + 1 - start));
}

void ScriptEngine::StripComments(std::string& text)
{
    for (size_t at = text.find("//"); at != std::string::npos; at = text.find("//", at)) {
        size_t lineEnd = text.find('\n', at);
        text.erase(at, lineEnd == std::string::npos ? std::string::npos : lineEnd + 1 - at);
    }
}

ScriptValue ScriptEngine::Preprocess(std::string_view text)
{
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        std::string_view rest = text.substr(pos);
        int consumed = 0;
        ScriptValue wordValue = ReadWord(rest, consumed);
        std::string_view word = wordValue.GetText().Str();
        if (wordValue.GetType() == ScriptValue::TypeNone) {
            ScriptCursor blanks(rest);
            blanks.SkipBlanks();
            if (blanks.AtEnd())
                break;
        }
        ScriptCursor statementStart(text, pos);
        statementStart.SkipBlanks();
        size_t wordStart = statementStart.Position();
        size_t afterWord = pos + static_cast<size_t>(consumed);
        ScriptValue error;
        std::string_view result = SCRIPT_TEMPORARIES[0];

        const ScriptWordRow* row = FindScriptWord(word);
        // A loop marker in an author's text, like any word of no form of its own, starts an
        // expression statement.
        switch (row ? row->form : ScriptWordForm::Marker) {
        case ScriptWordForm::Header: {
            size_t next = PastStatement(text, wordStart);
            out += text.substr(wordStart, next - wordStart);
            out += LINE_END;
            pos = next;
            break;
        }
        case ScriptWordForm::Statement: {
            size_t next = PastStatement(text, wordStart);
            out += "       ";
            out += text.substr(wordStart, next - wordStart);
            out += LINE_END;
            pos = next;
            break;
        }
        case ScriptWordForm::Standalone:
        case ScriptWordForm::Else:
            AddStatement(out, word);
            pos = afterWord;
            break;
        case ScriptWordForm::Condition: {
            int used = 0;
            ScriptValue condition = ReadCondition(text.substr(afterWord), used, &error);
            out += CompileExpression(WithSemicolon(condition.GetText().Str())).GetText().Str();
            AddStatement(out, ScriptWord::TakeArgs, result);
            AddStatement(out, row->word, result);
            pos = afterWord + static_cast<size_t>(used);
            if (condition.GetType() == ScriptValue::TypeNone) {
                ReportError(ReaderMessage(error, rest));
                pos = PastStatement(text, afterWord);
            }
            break;
        }
        case ScriptWordForm::While: {
            int used = 0;
            ScriptValue condition = ReadCondition(text.substr(afterWord), used, &error);
            AddStatement(out, ScriptWordText(ScriptWord::WhileStart));
            out += CompileExpression(WithSemicolon(condition.GetText().Str())).GetText().Str();
            AddStatement(out, ScriptWord::TakeArgs, result);
            AddStatement(out, ScriptWord::While, result);
            if (condition.GetType() == ScriptValue::TypeNone) {
                ReportError(ReaderMessage(error, rest));
                pos = PastStatement(text, afterWord);
            } else {
                // The loop's "{" is not copied: the loop marker opens the block at run time.
                int brace = FindOutsideQuotes(text, '{', static_cast<int>(afterWord) + used);
                pos = brace < 0 ? text.size() : static_cast<size_t>(brace) + 1;
            }
            break;
        }
        case ScriptWordForm::For: {
            int used = 0;
            ScriptValue headerValue = ReadCondition(text.substr(afterWord), used, &error);
            std::string_view header = headerValue.GetText().Str();
            int first = FindOutsideQuotes(header, ';');
            size_t initEnd = first < 0 ? header.size() : static_cast<size_t>(first) + 1;
            int second = FindOutsideQuotes(header, ';', static_cast<int>(initEnd));
            size_t conditionEnd = second < 0 ? header.size() : static_cast<size_t>(second) + 1;
            std::string_view step;
            if (second >= 0) {
                // The step is cut by length from the end of the header, counting what the
                // reader consumed: blanks between the word and "(" shift it.
                long length = static_cast<long>(used) - second - 3;
                length = std::clamp(length, 0L, static_cast<long>(header.size()));
                step = header.substr(header.size() - static_cast<size_t>(length));
            }
            out += CompileAssignment(header.substr(0, initEnd)).GetText().Str();
            AddStatement(out, ScriptWordText(ScriptWord::ForStart));
            out += CompileAssignment(step).GetText().Str();
            AddStatement(out, ScriptWordText(ScriptWord::ForBegin));
            out += CompileExpression(WithSemicolon(header.substr(initEnd, conditionEnd - initEnd))).GetText().Str();
            AddStatement(out, ScriptWord::TakeArgs, result);
            AddStatement(out, ScriptWord::ForTest, result);
            if (headerValue.GetType() == ScriptValue::TypeNone) {
                ReportError(ReaderMessage(error, rest));
                pos = PastStatement(text, afterWord);
            } else {
                int brace = FindOutsideQuotes(text, '{', static_cast<int>(afterWord) + used);
                pos = brace < 0 ? text.size() : static_cast<size_t>(brace) + 1;
            }
            break;
        }
        case ScriptWordForm::Marker: {
            std::string_view statement = text.substr(pos);
            bool assignment = HasAssignment(statement);
            ScriptValue target;
            int used = 0;
            if (assignment) {
                target = ReadPrefix(statement, used, &error);
                if (target.GetType() == ScriptValue::TypeNone) {
                    ReportError(error.GetText());
                    return ScriptValue();
                }
            }
            int valueUsed = 0;
            ScriptValue value = ReadSuffix(statement.substr(static_cast<size_t>(used)), valueUsed, &error);
            if (value.GetType() == ScriptValue::TypeNone) {
                ReportError(ReaderMessage(error, statement));
                pos = PastStatement(text, pos + static_cast<size_t>(used));
                continue;
            }
            out += CompileExpression(WithSemicolon(value.GetText().Str())).GetText().Str();
            if (assignment)
                AddStatement(out, ScriptWord::TakeArgs, target.GetText().Str());
            pos += static_cast<size_t>(used + valueUsed);
            break;
        }
        }
    }
    return TextValue(out);
}

ScriptValue ScriptEngine::CompileAssignment(std::string_view part)
{
    if (FindOutsideQuotes(part, '=') < 0)
        return CompileExpression(WithSemicolon(part));
    ScriptValue error;
    int used = 0;
    ScriptValue target = ReadPrefix(part, used, &error);
    if (target.GetType() == ScriptValue::TypeNone) {
        ReportError(error.GetText());
        return ScriptValue();
    }
    int valueUsed = 0;
    ScriptValue value = ReadSuffix(part.substr(static_cast<size_t>(used)), valueUsed, &error);
    std::string out = CompileExpression(WithSemicolon(value.GetText().Str())).GetText().Str();
    AddStatement(out, ScriptWord::TakeArgs, target.GetText().Str());
    return TextValue(out);
}
