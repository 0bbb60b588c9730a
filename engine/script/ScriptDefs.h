// Codes shared by the script engine, its instances and the engine that hosts them.
#pragma once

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
constexpr int EVENT_TEXT_MESSAGE = 88;
constexpr int EVENT_SCRIPT_RESUME = 131;
constexpr int EVENT_SCRIPT_PARALLEL = 132;

// Serial calls nest at most this deep; each level is a frame of ScriptEngine::Run.
constexpr int SCRIPT_MAX_CALL_DEPTH = 64;

// Shown while loading when an expression or a statement's reader fails.
constexpr const char* SCRIPT_COMPILE_FAILED_TEXT = "表达式编译失败:%s";
