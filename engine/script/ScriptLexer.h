// The script language's character classes and the small readers that the loader, the
// expression compiler and the statement interpreter share. They work on single bytes of GBK
// text; every byte they look for except '{', '|' and '}' lies below 0x40 and so never occurs
// inside a two-byte character. Each reader answers a text value (type 5) on success and an
// empty value of type 0 on failure, plus the bytes it consumed; readers that fail for length
// write their message into the error text they are given. Pure functions.
#pragma once

#include "engine/script/ScriptValue.h"

#include <string_view>

// One token of an expression: the text and its kind (TOKEN_OPERAND, TOKEN_PLAIN, or the
// number of operands of an operator or arguments of a function).
struct ScriptToken {
    ScriptValue text;
    int kind { 0 };
};

constexpr int TOKEN_OPERAND = -1;
constexpr int TOKEN_PLAIN = 0;

constexpr int MAX_WORD_BYTES = 16;
constexpr int MAX_NAME_BYTES = 32;
constexpr int MAX_PREFIX_BYTES = 256;
constexpr int MAX_SUFFIX_BYTES = 1024;
constexpr int MAX_CONDITION_BYTES = 1024;

// A text value (type 5) of the bytes.
ScriptValue TextValue(std::string_view text);

// CR, LF and space; a TAB is not a blank.
bool IsBlank(char c);
// End of text, space, '(', ')', ',', ';', '='.
bool IsSeparator(char c);
bool IsOperatorChar(char c);
bool IsOperatorToken(std::string_view text);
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
