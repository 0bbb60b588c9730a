#include "engine/script/ScriptLexer.h"

#include <gtest/gtest.h>

#include <string>

using namespace vinq::script;

namespace {

struct ReadCase {
    const char* text;
    const char* value; // null: the reader fails
    int consumed;
};

void ExpectRead(ScriptValue (*reader)(std::string_view, int&, ScriptValue*), const ReadCase& c)
{
    int consumed = -1;
    ScriptValue error;
    ScriptValue v = reader(c.text, consumed, &error);
    if (c.value) {
        EXPECT_EQ(v.GetType(), ScriptValue::TypeText) << c.text;
        EXPECT_EQ(v.GetText().Str(), c.value) << c.text;
    } else {
        EXPECT_EQ(v.GetType(), ScriptValue::TypeNone) << c.text;
    }
    EXPECT_EQ(consumed, c.consumed) << c.text;
}

} // namespace

TEST(ScriptLexer, ReadWordStopsWhereStatementsDo)
{
    const ReadCase cases[] = {
        { "  传出 a;", "传出", 7 },
        { "脚本结束;", "脚本结束", 9 },
        { "如果(x)", "如果", 4 },
        { "变量\r\nx", "变量", 4 },
        { "} x", "}", 1 },
        { "\r\n{;", "{", 3 },
        { ";", "", 1 },
        { "\tword x", "\tword", 6 },
        { "a,b}c d", "a,b}c", 6 },
        { "abcdefghijklmnop;", "abcdefghijklmnop", 17 },
        { "abcdefghijklmnopq;", nullptr, 0 },
        { " \r\n ", nullptr, 0 },
    };
    for (const ReadCase& c : cases) {
        int consumed = -1;
        ScriptValue v = ReadWord(c.text, consumed);
        EXPECT_EQ(v.GetType(), c.value ? ScriptValue::TypeText : ScriptValue::TypeNone) << c.text;
        if (c.value) {
            EXPECT_EQ(v.GetText().Str(), c.value) << c.text;
        }
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
}

TEST(ScriptLexer, ReadersOfNamesPrefixesSuffixesAndConditions)
{
    const ReadCase names[] = {
        { " demo(a);", "demo", 5 },
        { "(a);", "", 0 },
        { "   ", nullptr, 3 },
        { "abcdefghijklmnopqrstuvwxyzABCDEFG(", nullptr, 33 },
    };
    for (const ReadCase& c : names)
        ExpectRead(ReadScriptName, c);
    const ReadCase prefixes[] = {
        { " a b = 1;", "ab", 6 },
        { "x;rest", "x", 2 },
        { "= 5;", "", 1 },
        { "end", "end", 3 },
        { "", nullptr, 0 },
    };
    for (const ReadCase& c : prefixes)
        ExpectRead(ReadPrefix, c);
    const ReadCase suffixes[] = {
        { " hello world;", "helloworld", 13 },
        { "\"a b;c\" d;", "\"a b;c\"d", 10 },
        { "tail", "tail", 4 },
        { "\"open; x", "\"open; x", 8 },
    };
    for (const ReadCase& c : suffixes)
        ExpectRead(ReadSuffix, c);
    const ReadCase conditions[] = {
        { " (a > (b + 1)) {", "a > (b + 1)", 14 },
        { "x)", nullptr, 0 },
        { "(x", nullptr, 0 },
        { "(\")\")", "\"", 3 },
    };
    for (const ReadCase& c : conditions)
        ExpectRead(ReadCondition, c);
}

TEST(ScriptLexer, LengthLimitsWriteTheirMessages)
{
    int consumed = 0;
    ScriptValue error;
    std::string prefix = std::string(257, 'p') + "=1;";
    EXPECT_EQ(ReadPrefix(prefix, consumed, &error).GetType(), ScriptValue::TypeNone);
    EXPECT_EQ(error.GetText().Str(), "前缀超长:" + prefix);
    std::string fits = std::string(256, 'p') + "=1;";
    EXPECT_EQ(ReadPrefix(fits, consumed, &error).GetLength(), 256);
    std::string suffix = std::string(1025, 's') + ";";
    EXPECT_EQ(ReadSuffix(suffix, consumed, &error).GetType(), ScriptValue::TypeNone);
    EXPECT_EQ(error.GetText().Str(), "后缀超长:" + suffix);
    std::string condition = "(" + std::string(1025, 'c') + ")";
    EXPECT_EQ(ReadCondition(condition, consumed, &error).GetType(), ScriptValue::TypeNone);
    EXPECT_EQ(error.GetText().Str(), "条件超长:" + condition);
    std::string name = std::string(33, 'n');
    EXPECT_EQ(ReadScriptName(name, consumed, &error).GetType(), ScriptValue::TypeNone);
    EXPECT_EQ(error.GetText().Str(), "函数名超长:" + name);
}

TEST(ScriptLexer, ArgumentCountsAndAssignments)
{
    const struct {
        const char* text;
        int count;
    } counts[] = {
        { "", 0 }, { " ", 0 }, { "a", 1 }, { "a,b", 2 }, { "a,", 1 }, { "g(x,y),z", 2 }, { "\"a,b\",c", 2 }, { "a, \"\"", 2 },
    };
    for (const auto& c : counts)
        EXPECT_EQ(CountArguments(c.text), c.count) << c.text;
    EXPECT_FALSE(HasAssignment("x != y;"));
    EXPECT_TRUE(HasAssignment("x = y == 1;"));
    EXPECT_FALSE(HasAssignment("x >= 1; y = 2;"));
    EXPECT_FALSE(HasAssignment("f(\"a=b\");"));
    EXPECT_EQ(FindClosingParen("a, (b), \")\") x"), 11);
    EXPECT_EQ(FindClosingParen("a"), -1);
    EXPECT_TRUE(IsUnaryContext("a * -b", 3));
    EXPECT_TRUE(IsUnaryContext("-b", -1));
    EXPECT_FALSE(IsUnaryContext("a - b", 1));
    EXPECT_TRUE(IsUnaryContext("f(-1", 1));
}

TEST(ScriptLexer, TokensCarryTheirKinds)
{
    const struct {
        const char* text;
        const char* token;
        int kind;
        int consumed;
    } cases[] = {
        { " >= 1", ">=", 2, 3 }, { "-x", "-", 2, 1 }, { ", x", ",", 0, 1 }, { "abc + 1", "abc", -1, 4 },
        { "\"a b\"+1", "\"a b\"", -1, 5 }, { "f (a, g(b)) + 1", "f", 2, 3 }, { "h()", "h", 0, 2 },
        { "并行;", "并行", 0, 4 }, { "!x", "", 0, 0 }, { "= 1", "", 0, 0 }, { "f(a", "", 0, 1 },
    };
    for (const auto& c : cases) {
        int consumed = -1;
        ScriptToken token = NextToken(c.text, consumed);
        EXPECT_EQ(token.text.GetText().Str(), c.token) << c.text;
        EXPECT_EQ(token.kind, c.kind) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
}

// What the cursor reports for each byte of a text: whether it lies outside quotes (an opening
// quote does, its closing quote does not) and the depths before it, which quoted brackets
// never change.
TEST(ScriptCursor, QuotesAndDepthsByteByByte)
{
    const std::string text = "(a\"(}\"{b)}}";
    const char* outside = "11100011111";
    const int parens[] = { 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0 };
    const int braces[] = { 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0 };
    ScriptCursor cursor(text);
    for (size_t i = 0; i < text.size(); ++i, cursor.Advance()) {
        EXPECT_EQ(cursor.Position(), i);
        EXPECT_EQ(cursor.Peek(), text[i]);
        EXPECT_EQ(cursor.OutsideQuotes(), outside[i] == '1') << i;
        EXPECT_EQ(cursor.ParenDepth(), parens[i]) << i;
        EXPECT_EQ(cursor.BraceDepth(), braces[i]) << i;
    }
    EXPECT_TRUE(cursor.AtEnd());
    EXPECT_EQ(cursor.Peek(), '\0');
    EXPECT_EQ(cursor.BraceDepth(), -1);

    ScriptCursor seek("x\";\";y;");
    EXPECT_TRUE(seek.SeekOutsideQuotes(';'));
    EXPECT_EQ(seek.Position(), 4u);
    EXPECT_EQ(FindOutsideQuotes("a\"b\"\"", '"', 2), 3) << "the search starts outside quotes";
    EXPECT_EQ(FindOutsideQuotes("\";\"", ';'), -1);
}
