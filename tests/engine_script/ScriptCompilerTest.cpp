#include "FakeScriptHost.h"
#include "ScriptTestUtil.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class ScriptCompilerTest : public testing::Test {
protected:
    std::string Compile(const char* expression)
    {
        ScriptValue code = engine.CompileExpression(expression);
        failed = code.GetType() == ScriptValue::TypeNone;
        return Flatten(code.GetText().Str());
    }
    std::string Rewrite(const char* source)
    {
        std::string text = source;
        ScriptEngine::StripComments(text);
        ScriptValue flat = engine.Preprocess(text);
        failed = flat.GetType() == ScriptValue::TypeNone;
        return Flatten(flat.GetText().Str());
    }

    FakeScriptHost host;
    ScriptEngine engine { host };
    bool failed { false };
};

struct Case {
    const char* source;
    const char* flat;
};

} // namespace

TEST_F(ScriptCompilerTest, ExpressionsBecomeFlatStatements)
{
    const Case cases[] = {
        { "a + b * c;", "传出 b,c; / 运算 *; / 传入 缓存0; / 传出 a,缓存0; / 运算 +;" },
        { "f(x, y + 1);", "传出 y,1; / 运算 +; / 传入 缓存0; / 传出 x,缓存0; / 函数 f;" },
        { "a > 1 && b;", "传出 a,1; / 运算 >; / 传入 缓存0; / 传出 缓存0,b; / 运算 &&;" },
        { "x;", "传出 x;" },
        { "1, 2;", "传出 1,2;" },
        { "-x;", "传出 0,x; / 运算 -;" },
        { "a / f(x);", "传出 x; / 函数 f; / 传入 缓存0; / 传出 a,缓存0; / 运算 /;" },
        { "a % f(x);", "传出 x; / 函数 f; / 传入 缓存0; / 传出 a,缓存0; / 运算 %;" },
        { "a - b - c;", "传出 a,b; / 运算 -; / 传入 缓存0; / 传出 缓存0,c; / 运算 -;" },
        { "a - -b;", "传出 a,0; / 运算 -; / 传入 缓存0; / 传出 缓存0,b; / 运算 -;" },
        { "a * -b;", "传出 a,0; / 运算 *; / 传入 缓存0; / 传出 缓存0,b; / 运算 -;" },
        { "(a + b) * c;", "传出 a,b; / 运算 +; / 传入 缓存0; / 传出 缓存0,c; / 运算 *;" },
        { "a <= b || c != d;", "传出 a,b; / 运算 <=; / 传入 缓存0; / 传出 c,d; / 运算 !=; / 传入 缓存1; / 传出 缓存0,缓存1; / 运算 ||;" },
        { "g(f(x), \"a,b\");", "传出 x; / 函数 f; / 传入 缓存0; / 传出 缓存0,\"a,b\"; / 函数 g;" },
        { "f();", "函数 f;" },
        { "并行;", "并行;" },
        { "a + (b;", "传出 a,b;" },
        { "(a*b)+((c*d)+((e*f)+((g*h)+(i*j))));",
            "传出 a,b; / 运算 *; / 传入 缓存0; / 传出 c,d; / 运算 *; / 传入 缓存1; / 传出 e,f; / 运算 *; / 传入 缓存2; / "
            "传出 g,h; / 运算 *; / 传入 缓存3; / 传出 i,j; / 运算 *; / 传入 缓存4; / 传出 缓存3,缓存4; / 运算 +; / 传入 缓存3; / "
            "传出 缓存2,缓存3; / 运算 +; / 传入 缓存2; / 传出 缓存1,缓存2; / 运算 +; / 传入 缓存1; / 传出 缓存0,缓存1; / 运算 +;" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Compile(c.source), c.flat) << c.source;
        EXPECT_FALSE(failed) << c.source;
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(ScriptCompilerTest, ExpressionsThatCannotCompileAreReported)
{
    const char* cases[] = {
        "f() + 1;",  // a call without arguments leaves nothing for "+"
        "+ 1;",
        "!;",
        "a = b;",
        "f(x;",
        "(a*b)+((c*d)+((e*f)+((g*h)+((i*j)+(k*l)))));", // a sixth temporary
    };
    for (const char* source : cases) {
        host.messages.clear();
        EXPECT_EQ(Compile(source), "") << source;
        EXPECT_TRUE(failed) << source;
        ASSERT_EQ(host.messages.size(), 1u) << source;
        EXPECT_EQ(host.messages[0].rfind("表达式编译失败:", 0), 0u) << source;
    }
}

TEST_F(ScriptCompilerTest, UnmatchedCloseParenIsReportedAndCompilationGoesOn)
{
    EXPECT_EQ(Compile("a);"), "传出 a;");
    EXPECT_FALSE(failed);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "运算格式括号不匹配!");
}

TEST_F(ScriptCompilerTest, WorkAreasRefuseWhatDoesNotFit)
{
    std::string deep(50, '(');
    deep += "a;";
    Compile(deep.c_str());
    EXPECT_TRUE(failed);
    std::string wide;
    for (int i = 0; i < 70; ++i)
        wide += "1,";
    wide += "1;";
    Compile(wide.c_str());
    EXPECT_TRUE(failed);
}

TEST_F(ScriptCompilerTest, RandomBytesNeitherOverrunNorHang)
{
    std::mt19937 random(20261221);
    const char alphabet[] = "ab1 ,;()\"+-*/%&|=<>!\r\n\x80\xb5";
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        int length = static_cast<int>(random() % 120);
        for (int i = 0; i < length; ++i)
            text += random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % (sizeof alphabet - 1)];
        text += ';';
        engine.CompileExpression(text);
        size_t pos = 0;
        while (pos < text.size()) {
            int consumed = 0;
            ScriptToken token = NextToken(std::string_view(text).substr(pos), consumed);
            ASSERT_GE(consumed, 0);
            if (token.text.GetLength() == 0)
                break;
            ASSERT_GT(consumed, 0);
            pos += static_cast<size_t>(consumed);
        }
        ASSERT_LE(pos, text.size());
    }
}

TEST_F(ScriptCompilerTest, ScriptsBecomeFlatText)
{
    const Case cases[] = {
        { "脚本开始 demo(a, b);", "脚本开始 demo(a, b);" },
        { "变量 n = 0;", "变量 n = 0;" },
        { "n = a + b * 2;", "传出 b,2; / 运算 *; / 传入 缓存0; / 传出 a,缓存0; / 运算 +; / 传入 n;" },
        { "如果 (n > 10) { n = 10; } 否则 { n = 1; }",
            "传出 n,10; / 运算 >; / 传入 缓存0; / 如果 缓存0; / {; / 传出 10; / 传入 n; / }; / 否则; / {; / 传出 1; / 传入 n; / };" },
        { "当 (n < 5) { n = n + 1; }", "%WhileStart%; / 传出 n,5; / 运算 <; / 传入 缓存0; / 当 缓存0; / 传出 n,1; / 运算 +; / 传入 n; / };" },
        { "从 (i = 0; i < 3; i = i + 1) { f(i); }",
            "传出 0; / 传入 i; / %ForStart%; / 传出 i,1; / 运算 +; / 传入 i; / %ForBeGin%; / 传出 i,3; / 运算 <; / 传入 缓存0; / "
            "%ForIF% 缓存0; / 传出 i; / 函数 f; / };" },
        { "从(i = 0; i < 3; i = i + 1) { f(i); }",
            "传出 0; / 传入 i; / %ForStart%; / 传出 i,1; / 运算 +; / 传入 i; / %ForBeGin%; / 传出 i,3; / 运算 <; / 传入 缓存0; / "
            "%ForIF% 缓存0; / 传出 i; / 函数 f; / };" },
        { "脚本结束;", "脚本结束;" },
        { "变量 s = \"a b\";", "变量 s = \"a b\";" },
        { "传出 \"x y\", 2;", "传出 \"x y\", 2;" },
        { "变量\r\nx = 1;", "变量 / x = 1;" },
        { "x = 1;变量\r\ny = 2;", "传出 1; / 传入 x; / 变量 / y = 2;" },
        { "跳出; 并行 f(x);", "跳出; / 并行; / 传出 x; / 函数 f;" },
        { "s = \"hello world\";", "传出 \"hello world\"; / 传入 s;" },
        { "s = hello world;", "传出 helloworld; / 传入 s;" },
        { "= 5;", "传出 5; / 传入 ;" },
        { "当 (x) y = 1; z = 2;", "%WhileStart%; / 传出 x; / 传入 缓存0; / 当 缓存0;" },
        { "x = 1; // the rest", "传出 1; / 传入 x;" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rewrite(c.source), c.flat) << c.source;
        EXPECT_FALSE(failed) << c.source;
    }
}

TEST_F(ScriptCompilerTest, ForHeaderStepIsCutByWhatTheReaderConsumed)
{
    // With one blank more between the word and "(", the step begins at the second ";"
    // and assigns nothing.
    EXPECT_EQ(Rewrite("从  (i = 0; i < 3; i = i + 1) { f(i); }"),
        "传出 0; / 传入 i; / %ForStart%; / 传入 ; / %ForBeGin%; / 传出 i,3; / 运算 <; / 传入 缓存0; / "
        "%ForIF% 缓存0; / 传出 i; / 函数 f; / };");
    EXPECT_NE(Rewrite("从\r\n(i = 0; i < 3; i = i + 1) { f(i); }").find("%ForStart%; / 传入 3; / %ForBeGin%"), std::string::npos);
}

TEST_F(ScriptCompilerTest, ReadersThatFailSkipTheStatement)
{
    // No parentheses: the condition cannot be read, so the statement is skipped up to its ";".
    EXPECT_EQ(Rewrite("如果 x { y = 1; } z = 2;"), "传入 缓存0; / 如果 缓存0; / }; / 传出 2; / 传入 z;");
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages[0].rfind("表达式编译失败:", 0), 0u);
    host.messages.clear();
    std::string longValue = "x = " + std::string(1100, 'v') + "; y = 1;";
    EXPECT_EQ(Rewrite(longValue.c_str()), "传出 1; / 传入 y;");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].rfind("后缀超长:", 0), 0u);
}

TEST_F(ScriptCompilerTest, LongAssignmentTargetFailsTheRewriting)
{
    std::string source = std::string(257, 't') + " = 1;";
    EXPECT_EQ(Rewrite(source.c_str()), "");
    EXPECT_TRUE(failed);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "前缀超长:" + source);
}

TEST_F(ScriptCompilerTest, StripCommentsRemovesThroughTheLineEnd)
{
    const Case cases[] = {
        { "a // one\nb", "a b" },
        { "a \"//\" b\nc", "a \"c" },
        { "a // no line end", "a " },
        { "//\n//\n", "" },
    };
    for (const Case& c : cases) {
        std::string text = c.source;
        ScriptEngine::StripComments(text);
        EXPECT_EQ(text, c.flat) << c.source;
    }
}
