/*
 * Runs small scripts through a RecordingEngine on a FakeScriptHost and checks their results,
 * messages, records and order of resuming. A test typically loads script text, then calls Execute,
 * which gives a value, or Start, which gives a status. Scripts that wait or run in parallel go on
 * when the test calls host.Advance or host.Pump. Engine and host live for one test, so globals,
 * records and messages add up within a test and begin empty in the next.
 */
#include "FakeScriptHost.h"

#include "engine/resources/ResourceManager.h"
#include "tests/engine_script/RecordingEngine.h"
#include "tests/support/ResourceBoxFails.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

testing::Environment* const resourceBox = testing::AddGlobalTestEnvironment(new ResourceBoxFails);

namespace {

// GoogleTest builds a new fixture for each test, so Run's script names start again at t1. Expected
// messages that name t1, t2 or t3 depend on the number of Run calls before them.
class ScriptRunTest : public testing::Test {
protected:
    // Gives the number of scripts found in the text, or -1 when the text is malformed.
    int Load(const std::string& source)
    {
        ScriptValue text;
        text.AssignText(source.c_str());
        return engine.LoadText(text);
    }
    // Loads the body as a new script with the parameters and executes it with the arguments.
    std::string Run(const std::string& body, const char* arguments = "", const char* parameters = "")
    {
        std::string name = "t";
        // Each call needs a new name because the engine keeps the first script loaded under a
        // name; a fixed one would run the first body again.
        name += std::to_string(++m_scripts);
        std::string source = "脚本开始 ";
        source += name;
        source += "(";
        source += parameters;
        source += "); ";
        source += body;
        source += " 脚本结束;";
        // A fatal assertion needs a function returning void, so after a failed load Execute still
        // runs.
        EXPECT_EQ(Load(source), 1) << body;
        ScriptValue result = engine.Execute(name.c_str(), arguments);
        return result.GetText().Str();
    }

    // Declared before the engine, which is built from it, so that it is destroyed after the
    // engine.
    FakeScriptHost host;
    RecordingEngine engine { host };

private:
    int m_scripts { 0 };
};

struct RunCase {
    const char* body;
    const char* result;
};

} // namespace

TEST_F(ScriptRunTest, ValuesAndOperations)
{
    // A leading type statement changes the same operator: 12 + 3 is 15 plainly but 123 after 字符,
    // and 1.9 + 2 after 整数 is 1 + 2 = 3. With no type statement, 2.9 > 2.1 compares 2 with 2 and
    // is FALSE. A bare 传出 empties the operands.
    const RunCase cases[] = {
        { "x = 12 + 3; 传出 x;", "15" },
        { "字符; x = 12 + 3; 传出 x;", "123" },
        { "x = ab + 1; 传出 x;", "ab1" },
        { "x = 1.5 + 1; 传出 x;", "2.500000" },
        { "x = 3 <= 5; 传出 x;", "FALSE" },
        { "x = 5 <= 5; 传出 x;", "TRUE" },
        { "字符; x = 10 > 9; 传出 x;", "TRUE" },
        { "x = 2.9 > 2.1; 传出 x;", "FALSE" },
        { "x = 2 < 10; 传出 x;", "TRUE" },
        { "字符; x = 2 < 10; 传出 x;", "FALSE" },
        { "x = 10 >= 10; 传出 x;", "TRUE" },
        { "小数; x = 7 % 3; 传出 x;", "1" },
        { "小数; x = 1 + 2; 传出 x;", "3.000000" },
        { "整数; x = 1.9 + 2; 传出 x;", "3" },
        { "句柄; x = 5 - 7; 传出 x;", "-2" },
        { "默认类型; x = 7 / 2; 传出 x;", "3" },
        { "x = 7 / 0; 传出 x;", "0" },
        { "x = 7 % 0; 传出 x;", "0" },
        { "x = 2147483647 + 1; 传出 x;", "-2147483648" },
        { "x = \"hello world\" - wor; 传出 x;", "wor" },
        { "x = hello - xyz; 传出 x;", "hello" },
        { "x = ab * cd; 传出 x;", "abcd" },
        { "x = 6 & 3; 传出 x;", "2" },
        { "x = 6 | 3; 传出 x;", "7" },
        { "x = 1 && 0; 传出 x;", "FALSE" },
        { "x = 1 || 0; 传出 x;", "TRUE" },
        { "x = 3 * -2; 传出 x;", "-2" },
        { "x = -3 + 10; 传出 x;", "7" },
        { "x = 1 != 2; 传出 x;", "TRUE" },
        { "变量 s = \"a b\"; 传出 s;", "\"a b\"" },
        { "s = \"a b\"; 传出 s;", "a b" },
        { "变量 s = hello world; 传出 s;", "helloworld" },
        { "变量 x; 传出 1; 传出 x;", "传出1" },
        { "传出 , a;", ",a" },
        { "传出 5; 传出;", "" },
        { "传出 1, \"a,b\", 2;", "1,a,b,2" },
        { "传出 7,8; 传入 a, b; 传出 b, a;", "8,7" },
        { "解释器 0.9; 传出 1;", "1" },
        { "跳出; 传出 7;", "7" },
    };
    for (const RunCase& c : cases)
        EXPECT_EQ(Run(c.body), c.result) << c.body;
    EXPECT_TRUE(host.messages.empty()) << host.LastMessage();
}

TEST_F(ScriptRunTest, FailingStatementsReportTheirMessage)
{
    // The case whose message names t1 must stay first, since Run numbers scripts in call order.
    const RunCase cases[] = {
        { "传出 1; 传入 a, b;", "t1:GetParamValue错误,传入参数不足!" },
        { "传出 1,2; 传入 a,, b;", "传入：接受参数名不能为空!" },
        { "解释器 1.5;", "脚本版本号过高,请换用更高级的脚本解释器!" },
        { "匹配完毕;", "脚本调用了一个无法识别的符号:匹配完毕!" },
        { "传出 1,2; 运算 ^;", "无法匹配的运算操作符^!" },
        { "}", "右括号匹配错误!少了一个左括号,大哥!" },
        { "传出 , a; 传入 e; 匹配 e; 匹配完毕;", "匹配语句不能匹配空." },
        { "匹配 x; 标记 1;", "匹配错误，没有正确的结束语." },
    };
    for (const RunCase& c : cases) {
        host.messages.clear();
        std::string result = Run(c.body);
        EXPECT_EQ(result, "13000") << c.body;
        ASSERT_EQ(host.messages.size(), 1u) << c.body;
        EXPECT_EQ(host.messages[0], c.result) << c.body;
    }
    host.messages.clear();
    EXPECT_EQ(Run("传出 1; 运算 +;"), "13000");
    ASSERT_EQ(host.messages.size(), 1u);
    // rfind from position 0 matches only at the start, so the rest of the message is left open.
    EXPECT_EQ(host.messages[0].rfind("运算传入参数不能小于2,+;", 0), 0u);
}

TEST_F(ScriptRunTest, HeaderParametersNeedArguments)
{
    // Blanks around arguments are dropped and the surplus third one is ignored: a is 1 and b is 2.
    EXPECT_EQ(Run("传出 b, a;", "1, 2 ,3", "a, b"), "2,1");
    EXPECT_EQ(Run("传出 a;", "", "a"), "13000");
    EXPECT_EQ(host.LastMessage(), "t2:GetParamValue错误,传入参数不足!");
}

TEST_F(ScriptRunTest, GlobalsAreSharedButHiddenFromResults)
{
    ASSERT_EQ(Load("脚本开始 def(); 全局变量 g = 5; 脚本结束;"), 1);
    // def declares g when it executes, so this comes before the runs that match on g. Executing
    // def again reports the repeated definition.
    EXPECT_EQ(engine.Execute("def", "").GetText().Str(), "");
    // Output gives the plain text g, while 匹配 reads the global's value 5. Once a script assigns g
    // = 1 itself, output and match both see 1.
    EXPECT_EQ(Run("传出 g;"), "g");
    EXPECT_EQ(Run("匹配 g; 标记 5; 传出 five; 返回; 匹配完毕; 传出 none;"), "five");
    EXPECT_EQ(Run("g = 1; 传出 g;"), "1");
    EXPECT_EQ(Run("g = 1; 匹配 g; 标记 5; 传出 five; 返回; 标记 1; 传出 one; 返回; 匹配完毕;"), "one");
    EXPECT_EQ(engine.Execute("def", "").GetText().Str(), "13000");
    EXPECT_EQ(host.LastMessage(), "脚本def全局变量g重复定义!");
}

TEST_F(ScriptRunTest, BranchesRunTheRightBlocks)
{
    const char* ifElse = "如果 (x) { r = A; } 否则 { r = B; } 传出 r;";
    EXPECT_EQ(Run(ifElse, "1", "x"), "A");
    EXPECT_EQ(Run(ifElse, "0", "x"), "B");
    // 或者 tests its own condition whatever the first block did, so with 1,1 both blocks run: 0 + 1
    // + 10 = 11.
    const char* orElse = "r = 0; 如果 (a) { r = r + 1; } 或者 (b) { r = r + 10; } 传出 r;";
    EXPECT_EQ(Run(orElse, "1,1", "a, b"), "11");
    EXPECT_EQ(Run(orElse, "0,1", "a, b"), "10");
    const char* chain = "如果 (a) { r = A; } 否则 如果 (b) { r = B; } 否则 { r = C; } 传出 r;";
    EXPECT_EQ(Run(chain, "0,1", "a, b"), "B");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(Run(chain, "1,0", "a, b"), "13000");
    EXPECT_EQ(host.LastMessage().rfind("Else语法错误，缺乏前置条件", 0), 0u);
}

TEST_F(ScriptRunTest, LoopsNestAndSkip)
{
    // Statements after an inner loop must be skipped with their block, so n = 100 under 如果 (0)
    // never runs. The order of labels counts: with x = 1, label 10 is taken when it stands before
    // label 1.
    const RunCase cases[] = {
        { "n = 0; 从 (i = 0; i < 3; i = i + 1) { n = n + 1; } 传出 i, n;", "3,3" },
        { "i = 0; 如果 (1) { 当 (i < 3) { i = i + 1; } } 传出 i;", "3" },
        { "n = 0; 从 (i = 0; i < 3; i = i + 1) { j = 0; 当 (j < 2) { n = n + 1; j = j + 1; } } 传出 n;", "6" },
        { "n = 0; 如果 (0) { 当 (n < 3) { n = n + 1; } n = 100; } 传出 n;", "0" },
        { "如果 (1) { n = 1; } 否则 { 从 (i = 0; i < 3; i = i + 1) { n = n + 1; } n = 50; } 传出 n;", "1" },
        { "i = 0; 当 (1) { i = i + 1; 如果 (i == 3) { 跳出; } } 传出 i;", "3" },
        { "i = 0; 当 (1) { i = i + 1; 如果 (i == 2) { 跳出; } 如果 (0) { i = 100; } } 传出 i;", "2" },
        { "n = 0; 从 (i = 0; i < 5; i = i + 1) { 当 (1) { 跳出; } n = n + 1; } 传出 n;", "5" },
        { "n = 0; 标记 top; n = n + 1; 如果 (n < 3) { 跳转 top; } 传出 n;", "3" },
        { "n = 0; 跳转 end; n = 1; 标记 end; 传出 n;", "1" },
        { "匹配 x; 标记 1; 传出 one; 返回; 标记 10; 传出 ten; 返回; 匹配完毕; 传出 none;", "one" },
        { "匹配 x; 标记 10; 传出 ten; 返回; 标记 1; 传出 one; 返回; 匹配完毕; 传出 none;", "ten" },
        { "匹配 x; 标记 2; 传出 two; 返回; 匹配完毕; 传出 none;", "none" },
    };
    for (const RunCase& c : cases)
        EXPECT_EQ(Run(c.body, "1", "x"), c.result) << c.body;
    EXPECT_TRUE(host.messages.empty()) << host.LastMessage();
}

TEST_F(ScriptRunTest, TwelveBlocksNestAndAThirteenthFails)
{
    // nested(2) gives "{ { 传出 1; } } ", with the inner lambdas repeating each brace depth times.
    auto nested = [](int depth) {
        return std::string() + [&] { std::string s; for (int i = 0; i < depth; ++i) s += "{ "; return s; }() + "传出 1; " +
            [&] { std::string s; for (int i = 0; i < depth; ++i) s += "} "; return s; }();
    };
    EXPECT_EQ(Run(nested(12)), "TRUE");
    EXPECT_EQ(Run(nested(13)), "13000");
    EXPECT_EQ(host.LastMessage(), "段落嵌套过多!");
}

TEST_F(ScriptRunTest, SerialChainResumesInnermostFirst)
{
    // The wait in C suspends all three scripts. On resuming, C gives 1 + 1 = 2, B doubles it to 4
    // and A receives 4.
    ASSERT_EQ(Load("脚本开始 A(); r = B(1); 记录(a, r); 脚本结束;"
                   "脚本开始 B(v); r = C(v); r = r * 2; 记录(b, r); 传出 r; 脚本结束;"
                   "脚本开始 C(v); 等待(10); r = v + 1; 记录(c, r); 传出 r; 脚本结束;"),
        3);
    EXPECT_EQ(engine.Start("A", ""), SCRIPT_SUSPENDED);
    EXPECT_EQ(engine.GetRunningCount(), 3);
    host.Advance(9);
    EXPECT_TRUE(engine.records.empty());
    host.Advance(1);
    // A record is the operand count, a colon and the operands joined by commas.
    EXPECT_EQ(engine.records, (std::vector<std::string> { "2:c,2", "2:b,4", "2:a,4" }));
    EXPECT_EQ(engine.GetRunningCount(), 0);
    EXPECT_TRUE(host.messages.empty()) << host.LastMessage();
}

TEST_F(ScriptRunTest, ResultsComeBackAsTextPieces)
{
    // Results reach the caller split at commas, so the quoted a,b becomes two pieces and 记录 sees
    // four. An empty result leaves no operand at all, and nothing of the earlier four.
    ASSERT_EQ(Load("脚本开始 F(); 传出 1, \"a,b\", 2; 脚本结束;"
                   "脚本开始 E(); 传出 \"\"; 脚本结束;"
                   "脚本开始 A(); F(); 记录(); E(); 记录(); 脚本结束;"),
        3);
    EXPECT_EQ(engine.Start("A", ""), SCRIPT_DONE);
    EXPECT_EQ(engine.records, (std::vector<std::string> { "4:1,a,b,2", "0:" }));
}

TEST_F(ScriptRunTest, ParallelCallRunsLaterAndDropsItsResults)
{
    // 并行 puts off the call of B, so A ends first. Its record is empty: neither its own 9 nor the x
    // from B is among the operands.
    ASSERT_EQ(Load("脚本开始 B(v); 记录(b, v); 传出 x; 脚本结束;"
                   "脚本开始 A(); 传出 9; 并行; B(1); 记录(); 脚本结束;"),
        2);
    EXPECT_EQ(engine.Start("A", ""), SCRIPT_DONE);
    EXPECT_EQ(engine.records, (std::vector<std::string> { "0:" }));
    EXPECT_EQ(engine.GetRunningCount(), 1);
    host.Pump();
    EXPECT_EQ(engine.records, (std::vector<std::string> { "0:", "2:b,1" }));
    EXPECT_EQ(engine.GetRunningCount(), 0);
}

TEST_F(ScriptRunTest, ExecuteOfAWaitingScriptFinishesLater)
{
    ASSERT_EQ(Load("脚本开始 W(); 等待(0); 记录(w); 脚本结束;"), 1);
    // Even a wait of 0 suspends, so Execute returns before the script has ended, with an untyped
    // value.
    ScriptValue result = engine.Execute("W", "");
    EXPECT_EQ(result.GetType(), ScriptValue::TypeNone);
    EXPECT_TRUE(engine.records.empty());
    host.Pump();
    EXPECT_EQ(engine.records, (std::vector<std::string> { "1:w" }));
    EXPECT_EQ(engine.GetRunningCount(), 0);
}

TEST_F(ScriptRunTest, FailingCalleeStopsItsCallersForGood)
{
    ASSERT_EQ(Load("脚本开始 F(); 传出 1; 运算 +; 脚本结束;"
                   "脚本开始 A(); r = F(); 记录(a); 脚本结束;"),
        2);
    EXPECT_EQ(engine.Start("A", ""), SCRIPT_FAILED);
    EXPECT_TRUE(engine.records.empty());
    // Both instances stay in the count: the failed F, and A, whose call never returned.
    EXPECT_EQ(engine.GetRunningCount(), 2);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].rfind("运算传入参数不能小于2,", 0), 0u);
}

TEST_F(ScriptRunTest, UnknownNamesAreReported)
{
    // An unknown name gives the int 13000 through Execute but SCRIPT_FAILED through Start. A 函数
    // call to an unknown name ends with an empty text instead.
    ScriptValue result = engine.Execute("nope", "");
    EXPECT_EQ(result.GetText().Str(), "13000");
    EXPECT_EQ(result.GetType(), ScriptValue::TypeInt);
    EXPECT_EQ(host.LastMessage(), "<break;break;>   脚本运行错误,nope不存在!<break;break>");
    EXPECT_EQ(engine.Start("nope", ""), SCRIPT_FAILED);
    EXPECT_EQ(Run("函数 missing;").size(), 0u);
    EXPECT_EQ(host.LastMessage(), "<color=255>脚本<rgb=0,0,255;>t1<rgb=255,255,255>调用了一个不支持的函数<rgb=0,255,0>missing");
    EXPECT_EQ(host.messages.size(), 3u);
}

TEST_F(ScriptRunTest, CallThroughAVariableAndBuiltinsWin)
{
    ASSERT_EQ(Load("脚本开始 h(); 记录(h); 脚本结束;"
                   "脚本开始 等待(); 记录(never); 脚本结束;"),
        2);
    EXPECT_EQ(Run("变量 v = h; 函数 @v; 传出 1;"), "1");
    EXPECT_EQ(engine.records, (std::vector<std::string> { "1:h" }));
    // The builtin wait runs, not the loaded script of that name: the result is empty because the
    // script is suspended, and no second record follows.
    EXPECT_EQ(Run("传出 5; 函数 等待;").size(), 0u);
    host.Advance(5);
    EXPECT_EQ(engine.records.size(), 1u);
    EXPECT_EQ(host.LastMessage(), "");
}

TEST_F(ScriptRunTest, SerialCallsNestSixtyFourDeep)
{
    // R(64) makes instances for n = 64 down to 0, which is 65 at depths 0 to 64. R(65) needs one
    // more, and that call is refused.
    ASSERT_EQ(Load("脚本开始 R(n); 如果 (n > 0) { m = n - 1; R(m); } 脚本结束;"), 1);
    EXPECT_EQ(engine.Start("R", "64"), SCRIPT_DONE);
    EXPECT_EQ(engine.GetRunningCount(), 0);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(engine.Start("R", "65"), SCRIPT_FAILED);
    // The refused call leaves the 65 instances above it in the count, while a completed chain
    // leaves none.
    EXPECT_EQ(engine.GetRunningCount(), 65);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "<color=255>调用脚本<rgb=0,0,255;>R<rgb=255,255,255>失败,串行调用被打断!");
}

TEST_F(ScriptRunTest, LoadingKeepsTheFirstOfANameAndStopsAtMalformedText)
{
    // LoadText counts the scripts in the text and GetLoadedCount the names kept, so the second d
    // raises only the first number.
    EXPECT_EQ(Load("脚本开始 d(); 传出 1; 脚本结束; 脚本开始 d(); 传出 2; 脚本结束;"), 2);
    EXPECT_EQ(engine.Execute("d", "").GetText().Str(), "1");
    EXPECT_EQ(engine.GetLoadedCount(), 1);
    EXPECT_EQ(Load("脚本结束; 脚本开始 e(); 脚本结束;"), -1);
    EXPECT_EQ(Load("脚本开始 ; 脚本结束;"), -1);
    EXPECT_EQ(host.LastMessage(), "脚本名为空!");
    EXPECT_EQ(Load("脚本开始 f; 脚本结束;"), -1);
    // The prefix of 257 characters is too long and loading stops there, so the well-formed h after
    // it is not kept either.
    EXPECT_EQ(Load("脚本开始 g(); " + std::string(257, 'x') + " = 1; 脚本结束; 脚本开始 h(); 脚本结束;"), -1);
    EXPECT_EQ(host.LastMessage().rfind("前缀超长:", 0), 0u);
    EXPECT_EQ(engine.GetLoadedCount(), 1);
    EXPECT_EQ(Load("no scripts here"), 0);
    // The comment runs to the end of the script's text.
    EXPECT_EQ(Load("脚本开始 c(); x = 1; // no line end 脚本结束;"), 1);
    EXPECT_EQ(engine.Execute("c", "").GetText().Str(), "1");
}

// An instance keeps its statements decoded beside its text: given a new text under the same
// name it runs the new one, step by step and straight through, while a copy made before runs
// the old one.
TEST_F(ScriptRunTest, ANewTextUnderTheSameNameRunsTheNewText)
{
    ScriptValue first = engine.Preprocess("脚本开始 same(); x = 1 + 1; 传出 x; 脚本结束;");
    // Traced: 10 * 3 = 30 is over 5 and becomes 29, then the loop adds 1 until x is 32.
    ScriptValue second = engine.Preprocess(
        "脚本开始 same(); x = 10 * 3; 如果 (x > 5) { x = x - 1; } 当 (x < 32) { x = x + 1; } 传出 x; 脚本结束;");
    // Taken by value, so each run uses a copy and the caller's instance can run again from its
    // start. The bound of 1000 steps stops a script that never leaves SCRIPT_NEXT.
    auto stepped = [](ScriptInstance instance) {
        int status = SCRIPT_NEXT;
        for (int steps = 0; steps < 1000 && status == SCRIPT_NEXT; ++steps)
            status = instance.Step();
        return std::to_string(status) + ":" + instance.JoinOperands().GetText().Str();
    };
    auto straight = [](ScriptInstance instance) {
        int status = instance.RunSteps();
        return std::to_string(status) + ":" + instance.JoinOperands().GetText().Str();
    };
    ScriptInstance instance;
    ASSERT_TRUE(instance.SetSource(first));
    // Copied before the second SetSource; if the copies shared decoded statements, this one would
    // run the new text.
    ScriptInstance before = instance;
    EXPECT_EQ(stepped(instance), "10000:2");
    ASSERT_TRUE(instance.SetSource(second));
    EXPECT_EQ(instance.GetName().GetText().Str(), "same");
    EXPECT_EQ(stepped(instance), "10000:32");
    EXPECT_EQ(straight(instance), "10000:32");
    EXPECT_EQ(stepped(before), "10000:2");
    EXPECT_EQ(straight(before), "10000:2");
}

TEST_F(ScriptRunTest, OtherEventsAreNotTheEngines)
{
    EXPECT_EQ(engine.OnEvent(88, nullptr), 1);
    EXPECT_EQ(engine.GetGroups(), SCRIPT_GROUP_CREATE | SCRIPT_GROUP_ENTITY | SCRIPT_GROUP_RESOURCE);
    EXPECT_EQ(engine.NewInstanceId(), 1);
}

// The engine lives in an inner scope because the checks after it matter: the manager outlives the
// engine, so a pointer it kept would dangle. LoadScript then has no engine and gives FALSE.
TEST(ScriptEngineLife, ResourceManagerForgetsADestroyedEngine)
{
    ScratchFolder scratch;
    scratch.Write("life.script", "脚本开始 life(); 传出 1; 脚本结束;");
    std::string path = scratch / "life.script";

    ResourceManager* resources = ResourceManager::Instance();
    ResourceEntry entry;
    entry.path = path;
    {
        FakeScriptHost host;
        ScriptEngine engine(host);
        EXPECT_EQ(resources->GetScriptEngine(), &engine);
        EXPECT_EQ(resources->LoadScript(&entry), TRUE);
        EXPECT_EQ(engine.GetLoadedCount(), 1);
    }
    EXPECT_EQ(resources->GetScriptEngine(), nullptr);
    EXPECT_EQ(resources->LoadScript(&entry), FALSE);
}

TEST_F(ScriptRunTest, ColoursTakeTheLowByteOfEachPart)
{
    // The first part is the lowest byte: 1 + 2 * 256 + 3 * 65536 = 197121. The low byte of 256 is
    // 0, so it adds nothing.
    struct Case {
        const char* call;
        const char* colour;
    } cases[] = {
        { "传出 255, 0, 0; 函数 红黄绿;", "255" },
        { "传出 0, 0, 255; 函数 颜色;", "16711680" },
        { "传出 256, 0, 0; 函数 RGB;", "0" },
        { "传出 1, 2, 3; 函数 RGB;", "197121" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.call), c.colour) << c.call;
    EXPECT_TRUE(host.messages.empty()) << host.LastMessage();
    EXPECT_EQ(Run("传出 1, 2; 函数 RGB;"), "");
    EXPECT_EQ(host.messages.size(), 1u) << "two parts are too few";
}

TEST_F(ScriptRunTest, ANegativeWaitWaitsNothing)
{
    ASSERT_EQ(Load("脚本开始 W(); 等待(-5); 记录(w); 脚本结束;"), 1);
    // The script still suspends once, and even an advance of 0 resumes it.
    EXPECT_EQ(engine.Start("W", ""), SCRIPT_SUSPENDED);
    EXPECT_TRUE(engine.records.empty()) << "not at once";
    host.Advance(0);
    EXPECT_EQ(engine.records, (std::vector<std::string> { "1:w" }));
}

TEST_F(ScriptRunTest, TheScreenSizeReplacesTheOperandsWithExactlyTwo)
{
    host.screenWidth = 1024;
    host.screenHeight = 768;
    EXPECT_EQ(Run("传出 7, 8, 9; 函数 获取当前屏幕大小;"), "1024,768");
}

TEST_F(ScriptRunTest, RunScriptStartsTheScriptWithTheOtherOperandsAndDropsItsResults)
{
    ASSERT_EQ(Load("脚本开始 b(x, y); 记录(b, x, y); 传出 9; 脚本结束;"), 1);
    // The first operand names the script and the others are its arguments. The 9 from b is
    // dropped, and the caller keeps b, 1, 2, which its own 记录 then records again.
    EXPECT_EQ(Run("传出 b, 1, 2; 函数 触发脚本; 函数 记录; 传出 ok;"), "ok");
    EXPECT_EQ(engine.records, (std::vector<std::string> { "3:b,1,2", "3:b,1,2" }))
        << "the started script ran first; the caller's operands stay";
    EXPECT_EQ(Run("传出 nobody; 函数 RUNSCRIPT; 传出 ok;"), "ok") << "no such script: still done";
    EXPECT_EQ(host.LastMessage(), "<break;break;>   脚本运行错误,nobody不存在!<break;break>");
    EXPECT_EQ(Run("函数 触发脚本;"), "");
    EXPECT_EQ(host.LastMessage(),
        "<color=255>脚本<rgb=0,0,255;>t3<rgb=255,255,255>调用函数<rgb=0,255,0>触发脚本<rgb=255,255,255>参数不足!");
}

TEST_F(ScriptRunTest, AStartedScriptThatWaitsGoesOnByItself)
{
    ASSERT_EQ(Load("脚本开始 w(); 等待(10); 记录(w); 脚本结束;"), 1);
    // The caller does not wait for the started script, so its record comes first.
    EXPECT_EQ(Run("传出 w; 函数 触发脚本; 记录(caller);"), "caller");
    EXPECT_EQ(engine.records, (std::vector<std::string> { "1:caller" }));
    host.Advance(10);
    EXPECT_EQ(engine.records, (std::vector<std::string> { "1:caller", "1:w" }));
    EXPECT_EQ(engine.GetRunningCount(), 0);
}

TEST_F(ScriptRunTest, AScriptThatStartsItselfStopsAtTheSerialDepth)
{
    ASSERT_EQ(Load("脚本开始 S(n); m = n + 1; 记录(m); 传出 S, m; 函数 触发脚本; 记录(back); 脚本结束;"), 1);
    // Each S starts the next before recording back. The refusal at the deepest one does not spread
    // upwards, so the outermost still ends with SCRIPT_DONE.
    EXPECT_EQ(engine.Start("S", "0"), SCRIPT_DONE);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "<color=255>调用脚本<rgb=0,0,255;>S<rgb=255,255,255>失败,串行调用被打断!");
    int started = 0;
    int back = 0;
    for (const std::string& r : engine.records) {
        // Counts the number records, 1:1 up to 1:65, and leaves out 1:back, which has the same
        // prefix.
        started += r.rfind("1:", 0) == 0 && r != "1:back";
        back += r == "1:back";
    }
    EXPECT_EQ(started, vinq::script::SCRIPT_MAX_CALL_DEPTH + 1) << "depths 0 to 64";
    EXPECT_EQ(back, vinq::script::SCRIPT_MAX_CALL_DEPTH) << "the one at 64 fails, the ones below go on";
}

TEST_F(ScriptRunTest, SoundsAndResourceCallsReachTheHost)
{
    EXPECT_EQ(Run("传出 a.wav; 函数 播放音效; 传出 dir; 函数 设置资源目录; 传出 x.png, y.png; 函数 动态加载; 传出 ok;"),
        "ok");
    EXPECT_EQ(host.calls, (std::vector<std::string> { "sound a.wav", "folder dir", "load x.png", "load y.png" }));
    for (const char* name : { "播放音效", "设置资源目录", "动态加载", "时间戳", "创建图片" }) {
        EXPECT_EQ(Run(std::string("函数 ") + name + ";"), "") << name;
        EXPECT_NE(host.LastMessage().find("参数不足!"), std::string::npos) << name;
    }
}

TEST_F(ScriptRunTest, ABuiltinOfAGroupWinsOverAScriptOfItsName)
{
    ASSERT_EQ(Load("脚本开始 创建平面(); 记录(script); 脚本结束;"), 1);
    // The failure message shows that the builtin ran; the loaded script would have left a record.
    EXPECT_EQ(Run("传出 10, 10; 函数 创建平面;"), "");
    EXPECT_TRUE(engine.records.empty());
    EXPECT_EQ(host.LastMessage(), "<color=255>脚本<rgb=0,0,255;>t1<rgb=255,255,255>调用函数<rgb=0,255,0>创建平面<rgb=255,255,255>失败!")
        << "the fake host makes no entity";
}
