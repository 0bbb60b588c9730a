// The engine's script interpreter: keeps one prototype per loaded script name, runs scripts
// on request, lets scripts call one another and the built-in functions, suspends a script
// that waits and resumes it from the engine's event queue, and shows every error as an
// on-screen text message. It reaches the rest of the engine only through its ScriptHost.
// UI thread only; compiling uses the engine's work areas, one load at a time.
#pragma once

#include "engine/resources/IScriptEngine.h"
#include "engine/script/ScriptValue.h"
#include "engine/script/ScriptDefs.h"
#include "engine/script/ScriptInstance.h"
#include "engine/script/ScriptLexer.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace vinq::script {
class ScriptHost;
struct ScriptEntityInfo;
}

class ScriptEngine : public vinq::res::IScriptEngine {
public:
    // Takes a place in the host's object list and registers with the resource manager.
    explicit ScriptEngine(vinq::script::ScriptHost& host);
    virtual ~ScriptEngine();

    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // Events EVENT_SCRIPT_RESUME and EVENT_SCRIPT_PARALLEL run the instance in data; 0 keeps
    // the dispatcher from freeing it. Any other code answers 1.
    int OnEvent(int code, void* data);

    virtual int Run(ScriptInstance* instance);
    virtual int CallFunction(ScriptInstance* instance);
    virtual int CallExtension(ScriptInstance* instance);
    virtual void ReportError(const CString& text);
    virtual int ReportCallError(ScriptInstance* instance, int code);

    int LoadText(const ScriptValue& text);
    // The resource manager's entry: the bytes as one text value, up to a NUL byte.
    int LoadText(const char* text, DWORD length) override;
    // Runs the script to its end on the caller's stack; its results joined with ",".
    ScriptValue Execute(LPCSTR name, LPCSTR arguments);
    // Starts a script without a caller; the first Run status.
    int Start(LPCSTR name, LPCSTR arguments);

    // The core built-ins first, then the groups whose bits are set, in bit order
    // (ScriptBuiltins.cpp).
    int CallBuiltin(ScriptInstance* instance);
    int CallCoreFunction(ScriptInstance* instance);
    int CallCreateFunction(ScriptInstance* instance);
    int CallEntityFunction(ScriptInstance* instance);
    int CallResourceFunction(ScriptInstance* instance);
    void EnableCreateFunctions() { m_groups |= SCRIPT_GROUP_CREATE; }
    void EnableEntityFunctions() { m_groups |= SCRIPT_GROUP_ENTITY; }
    void EnableResourceFunctions() { m_groups |= SCRIPT_GROUP_RESOURCE; }
    int GetGroups() const { return m_groups; }

    int NewInstanceId() { return ++m_lastInstanceId; }
    int GetRunningCount() const { return static_cast<int>(m_running.size()); }
    int GetLoadedCount() const { return static_cast<int>(m_prototypes.size()); }
    int GetControlId() const { return m_controlId; }
    const ScriptInstance* FindPrototype(std::string_view name) const;

    // Loading: the file is cut into scripts, comments removed, each script rewritten into
    // flat statements.
    static ScriptValue NextScriptText(std::string_view text, size_t& position);
    static void StripComments(std::string& text);
    ScriptValue Preprocess(std::string_view text);
    ScriptValue CompileAssignment(std::string_view part);
    // The flat statements of an expression ending with ";"; an empty value of type 0 when it
    // cannot be compiled.
    ScriptValue CompileExpression(std::string_view text);

private:
    static constexpr int OPERATOR_STACK_SIZE = 40;
    static constexpr int POSTFIX_SIZE = 60;
    static constexpr int PENDING_SIZE = 60;

    // One flat statement: indented, ended with ";" and CR LF.
    static void AddStatement(std::string& out, std::string_view statement);
    // The statement "<word> <operand>".
    static void AddStatement(std::string& out, vinq::script::ScriptWord word, std::string_view operand);

    // The built-ins with more than a few lines.
    int RunScriptBuiltin(ScriptInstance* instance);
    bool EntityOperands(ScriptInstance* instance, int needed, int kind, vinq::script::ScriptEntityInfo* info);
    int ChangeEntityBuiltin(ScriptInstance* instance);
    int ReadEntityBuiltin(ScriptInstance* instance);
    int LinkEntityBuiltin(ScriptInstance* instance);
    int UnlinkEntityBuiltin(ScriptInstance* instance);
    int DrawImageBuiltin(ScriptInstance* instance);
    int ChangeImageBuiltin(ScriptInstance* instance);
    int ChangeCanvasBuiltin(ScriptInstance* instance);

    ScriptInstance* Clone(const ScriptInstance& prototype);
    void Free(ScriptInstance* instance);
    ScriptValue RunToEnd(ScriptInstance* instance);
    ScriptInstance* StartClone(LPCSTR name, LPCSTR arguments);

    void ResetCompiler();
    bool PushOperator(const ScriptValue& token, int kind);
    bool EmitPostfix(const ScriptValue& token, int kind);
    static bool ShouldPopOperator(std::string_view top, std::string_view incoming);
    ScriptValue NewTemporary() const;
    bool GenerateCode(std::string& out);

    vinq::script::ScriptHost& m_host;
    int m_controlId { 0 };
    int m_groups { 0 };
    int m_lastInstanceId { 0 };
    std::map<std::string, ScriptInstance, std::less<>> m_prototypes;
    std::list<std::unique_ptr<ScriptInstance>> m_running;
    vinq::script::ScriptVariables m_globals;

    ScriptToken m_operatorStack[OPERATOR_STACK_SIZE];
    ScriptToken m_postfix[POSTFIX_SIZE];
    ScriptValue m_pending[PENDING_SIZE];
    int m_operatorCount { 0 };
    int m_postfixCount { 0 };
    int m_pendingCount { 0 };
    bool m_compileOverflow { false };
};
