#include "tools/rescomp/ScriptLexer.h"

#include <cctype>

namespace vinq::tools {

namespace {

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

} // namespace

bool TokenizeScript(const std::string& source, std::vector<ScriptToken>* tokens, std::string* error, int* errorLine)
{
    int line = 1;
    size_t i = 0;
    auto fail = [&](const std::string& what) {
        *error = what;
        *errorLine = line;
        return false;
    };
    while (i < source.size()) {
        char c = source[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            while (i < source.size() && source[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            int start = line;
            size_t end = source.find("*/", i + 2);
            if (end == std::string::npos) {
                line = start;
                return fail("comment is not closed");
            }
            for (size_t k = i; k < end; ++k)
                line += source[k] == '\n';
            i = end + 2;
            continue;
        }
        ScriptToken token;
        token.line = line;
        if (IsNameStart(c)) {
            size_t start = i;
            while (i < source.size() && IsNameChar(source[i]))
                ++i;
            token.kind = ScriptToken::Kind::Name;
            token.text = source.substr(start, i - start);
            if (token.text == "BEGIN")
                token.kind = ScriptToken::Kind::Begin;
            else if (token.text == "END")
                token.kind = ScriptToken::Kind::End;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t start = i;
            int base = 10;
            if (c == '0' && i + 1 < source.size() && (source[i + 1] == 'x' || source[i + 1] == 'X')) {
                base = 16;
                i += 2;
            }
            uint64_t value = 0;
            size_t digits = 0;
            for (; i < source.size() && std::isxdigit(static_cast<unsigned char>(source[i])); ++i, ++digits) {
                char d = source[i];
                int v = std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : (std::tolower(d) - 'a' + 10);
                if (v >= base)
                    return fail("bad digit in number " + source.substr(start, i - start + 1));
                value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(v);
                if (value > 0xFFFFFFFFull)
                    return fail("number is too large");
            }
            if (digits == 0)
                return fail("number has no digits");
            while (i < source.size() && (source[i] == 'L' || source[i] == 'l' || source[i] == 'U' || source[i] == 'u'))
                ++i;
            if (i < source.size() && IsNameChar(source[i]))
                return fail("bad number " + source.substr(start, i - start + 1));
            token.kind = ScriptToken::Kind::Number;
            token.number = static_cast<int64_t>(value);
        } else if (c == '"') {
            ++i;
            std::string text;
            for (;;) {
                if (i >= source.size() || source[i] == '\n')
                    return fail("text is not closed");
                char t = source[i++];
                if (t == '"') {
                    // RC writes a quote inside a text as two.
                    if (i < source.size() && source[i] == '"') {
                        text += '"';
                        ++i;
                        continue;
                    }
                    break;
                }
                if (t == '\\') {
                    if (i >= source.size())
                        return fail("text is not closed");
                    char e = source[i++];
                    switch (e) {
                    case 'n':
                        text += '\n';
                        break;
                    case 'r':
                        text += '\r';
                        break;
                    case 't':
                        text += '\t';
                        break;
                    case '\\':
                        text += '\\';
                        break;
                    case '"':
                        text += '"';
                        break;
                    default:
                        return fail(std::string("unknown escape \\") + e);
                    }
                    continue;
                }
                text += t;
            }
            token.kind = ScriptToken::Kind::Text;
            token.text = text;
        } else {
            ++i;
            switch (c) {
            case ',':
                token.kind = ScriptToken::Kind::Comma;
                break;
            case '|':
                token.kind = ScriptToken::Kind::Bar;
                break;
            case '-':
                token.kind = ScriptToken::Kind::Minus;
                break;
            case '{':
                token.kind = ScriptToken::Kind::Begin;
                break;
            case '}':
                token.kind = ScriptToken::Kind::End;
                break;
            default:
                return fail(std::string("unexpected character '") + c + "'");
            }
        }
        tokens->push_back(token);
    }
    ScriptToken finish;
    finish.line = line;
    tokens->push_back(finish);
    return true;
}

} // namespace vinq::tools
