// Codes shared by the script engine, its instances and the engine that hosts them, and the
// words of the script language. Constants only; any thread.
#pragma once

#include <string_view>

// What a statement, a call or a run answers.
constexpr int SCRIPT_DONE = 10000;
constexpr int SCRIPT_NEXT = 10500;
constexpr int SCRIPT_SUSPENDED = 11000;
constexpr int SCRIPT_CALL = 12000;
constexpr int SCRIPT_FAILED = 13000;
constexpr int SCRIPT_HALTED = 14000;
constexpr int SCRIPT_UNHANDLED = 15000;

// Arithmetic modes of 运算, set by the type words.
constexpr int SCRIPT_MODE_DEFAULT = 0;
constexpr int SCRIPT_MODE_INT = 1;
constexpr int SCRIPT_MODE_HANDLE = 2;
constexpr int SCRIPT_MODE_DECIMAL = 3;
constexpr int SCRIPT_MODE_TEXT = 4;

// Optional groups of built-in functions.
constexpr int SCRIPT_GROUP_CREATE = 1;
constexpr int SCRIPT_GROUP_ENTITY = 2;
constexpr int SCRIPT_GROUP_RESOURCE = 4;

// Call errors of ScriptEngine::ReportCallError.
constexpr int SCRIPT_ERR_ARGS = 1;
constexpr int SCRIPT_ERR_FAILED = 10;
constexpr int SCRIPT_ERR_BAD_ARGS = 20;
constexpr int SCRIPT_ERR_INTERRUPTED = 30;

// Engine events the script engine posts and receives.
constexpr int EVENT_SCRIPT_RESUME = 131;
constexpr int EVENT_SCRIPT_PARALLEL = 132;

namespace vinq::script {

// The engine event that carries a text message to the screen.
constexpr int EVENT_TEXT_MESSAGE = 88;

// Serial calls nest at most this deep; each level is a frame of ScriptEngine::Run.
constexpr int SCRIPT_MAX_CALL_DEPTH = 64;

// The temporaries compiled expressions park their intermediate results in; a condition's
// value ends in the first.
inline constexpr std::string_view SCRIPT_TEMPORARIES[] = { "缓存0", "缓存1", "缓存2", "缓存3", "缓存4" };

// Shown while loading when an expression or a statement's reader fails.
constexpr const char* SCRIPT_COMPILE_FAILED_TEXT = "表达式编译失败:%s";

// Every word of the script language, once. The loader rewrites a statement by its word's
// form, ScriptInstance::Step runs a flat statement by its word, and the expression compiler
// writes its statements with these words.
enum class ScriptWord {
    ScriptStart,
    ScriptEnd,
    Interpreter,
    TakeArgs,
    GiveResults,
    Local,
    Global,
    Call,
    Goto,
    Label,
    Calculate,
    Return,
    Match,
    MatchEnd,
    Parallel,
    DefaultType,
    IntType,
    HandleType,
    DecimalType,
    TextType,
    BlockOpen,
    BlockClose,
    Break,
    Else,
    If,
    OrIf,
    While,
    For,
    WhileStart,
    ForStart,
    ForBegin,
    ForTest,
};

// How the loader treats a statement that starts with the word.
enum class ScriptWordForm {
    Header,     // copied as it stands, on a line of its own
    Statement,  // copied whole, indented
    Standalone, // a statement of one word, also where an expression names it
    Else,       // a statement of one word; in an expression an ordinary name
    Condition,  // the word, then a condition in parentheses, compiled
    While,      // a loop over a condition in parentheses
    For,        // a loop over "(start; condition; step)"
    Marker,     // written by the loader only; in an author's text an ordinary name
};

struct ScriptWordRow {
    std::string_view text;
    ScriptWord word;
    ScriptWordForm form;
};

inline constexpr ScriptWordRow SCRIPT_WORDS[] = {
    { "脚本开始", ScriptWord::ScriptStart, ScriptWordForm::Header },
    { "脚本结束", ScriptWord::ScriptEnd, ScriptWordForm::Header },
    { "解释器", ScriptWord::Interpreter, ScriptWordForm::Statement },
    { "传入", ScriptWord::TakeArgs, ScriptWordForm::Statement },
    { "传出", ScriptWord::GiveResults, ScriptWordForm::Statement },
    { "变量", ScriptWord::Local, ScriptWordForm::Statement },
    { "全局变量", ScriptWord::Global, ScriptWordForm::Statement },
    { "函数", ScriptWord::Call, ScriptWordForm::Statement },
    { "跳转", ScriptWord::Goto, ScriptWordForm::Statement },
    { "标记", ScriptWord::Label, ScriptWordForm::Statement },
    { "运算", ScriptWord::Calculate, ScriptWordForm::Statement },
    { "返回", ScriptWord::Return, ScriptWordForm::Statement },
    { "匹配", ScriptWord::Match, ScriptWordForm::Statement },
    { "匹配完毕", ScriptWord::MatchEnd, ScriptWordForm::Standalone },
    { "并行", ScriptWord::Parallel, ScriptWordForm::Standalone },
    { "默认类型", ScriptWord::DefaultType, ScriptWordForm::Standalone },
    { "整数", ScriptWord::IntType, ScriptWordForm::Standalone },
    { "句柄", ScriptWord::HandleType, ScriptWordForm::Standalone },
    { "小数", ScriptWord::DecimalType, ScriptWordForm::Standalone },
    { "字符", ScriptWord::TextType, ScriptWordForm::Standalone },
    { "{", ScriptWord::BlockOpen, ScriptWordForm::Standalone },
    { "}", ScriptWord::BlockClose, ScriptWordForm::Standalone },
    { "跳出", ScriptWord::Break, ScriptWordForm::Standalone },
    { "否则", ScriptWord::Else, ScriptWordForm::Else },
    { "如果", ScriptWord::If, ScriptWordForm::Condition },
    { "或者", ScriptWord::OrIf, ScriptWordForm::Condition },
    { "当", ScriptWord::While, ScriptWordForm::While },
    { "从", ScriptWord::For, ScriptWordForm::For },
    { "%WhileStart%", ScriptWord::WhileStart, ScriptWordForm::Marker },
    { "%ForStart%", ScriptWord::ForStart, ScriptWordForm::Marker },
    { "%ForBeGin%", ScriptWord::ForBegin, ScriptWordForm::Marker },
    { "%ForIF%", ScriptWord::ForTest, ScriptWordForm::Marker },
};

// The row of a word, or null for any other text.
constexpr const ScriptWordRow* FindScriptWord(std::string_view text)
{
    for (const ScriptWordRow& row : SCRIPT_WORDS)
        if (row.text == text)
            return &row;
    return nullptr;
}

constexpr std::string_view ScriptWordText(ScriptWord word)
{
    for (const ScriptWordRow& row : SCRIPT_WORDS)
        if (row.word == word)
            return row.text;
    return {};
}

} // namespace vinq::script
