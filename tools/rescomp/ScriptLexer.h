// The tokens of a resource script: names, numbers, quoted texts (UTF-8, with RC's escapes),
// commas, '|', '-' and the braces that stand for BEGIN and END; // and /* */ comments are
// skipped. Every token knows its line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vinq::tools {

struct ScriptToken {
    enum class Kind { Name, Number, Text, Comma, Bar, Minus, Begin, End, Finish };
    Kind kind { Kind::Finish };
    std::string text;
    int64_t number { 0 };
    int line { 1 };
};

// false with *error ("line: what") for a text that is not closed, a stray character or a
// number that does not fit.
bool TokenizeScript(const std::string& source, std::vector<ScriptToken>* tokens, std::string* error, int* errorLine);

} // namespace vinq::tools
