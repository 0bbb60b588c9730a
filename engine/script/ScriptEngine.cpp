#include "engine/script/ScriptEngine.h"

#include "engine/resources/ResourceManager.h"
#include "engine/script/ScriptHost.h"

#include <algorithm>

using namespace vinq::script;

ScriptEngine::ScriptEngine(ScriptHost& host)
    : m_host(host)
{
    m_controlId = m_host.AddScriptEngine(this);
    ResourceManager::Instance()->SetScriptEngine(this);
    EnableCreateFunctions();
    EnableEntityFunctions();
    EnableResourceFunctions();
}

ScriptEngine::~ScriptEngine()
{
    // The resource manager outlives every engine; it must not hand files to a dead one.
    ResourceManager* resources = ResourceManager::Instance();
    if (resources->GetScriptEngine() == this)
        resources->SetScriptEngine(nullptr);
}

const ScriptInstance* ScriptEngine::FindPrototype(std::string_view name) const
{
    auto it = m_prototypes.find(name);
    return it == m_prototypes.end() ? nullptr : &it->second;
}

ScriptInstance* ScriptEngine::Clone(const ScriptInstance& prototype)
{
    auto clone = std::make_unique<ScriptInstance>(prototype);
    clone->m_id = NewInstanceId();
    m_running.push_back(std::move(clone));
    return m_running.back().get();
}

void ScriptEngine::Free(ScriptInstance* instance)
{
    auto it = std::find_if(m_running.begin(), m_running.end(),
        [instance](const std::unique_ptr<ScriptInstance>& p) { return p.get() == instance; });
    if (it != m_running.end())
        m_running.erase(it);
}

void ScriptEngine::ReportError(const CString& text)
{
    // A failed call has already shown its own message; an empty box tells nothing.
    if (text.IsEmpty())
        return;
    m_host.PostTextMessage(text);
}

int ScriptEngine::ReportCallError(ScriptInstance* instance, int code)
{
    CString text;
    const std::string& name = instance->m_name.GetText().Str();
    const std::string& call = instance->m_callName.GetText().Str();
    switch (code) {
    case SCRIPT_ERR_ARGS:
        text.Format("<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用函数<rgb=0,255,0>%s<rgb=255,255,255>参数不足!",
            name.c_str(), call.c_str());
        break;
    case SCRIPT_ERR_FAILED:
        text.Format("<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用函数<rgb=0,255,0>%s<rgb=255,255,255>失败!",
            name.c_str(), call.c_str());
        break;
    case SCRIPT_ERR_BAD_ARGS:
        text.Format("<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用函数<rgb=0,255,0>%s<rgb=255,255,255>失败,参数不合法!",
            name.c_str(), call.c_str());
        break;
    case SCRIPT_ERR_INTERRUPTED:
        text.Format("<color=255>调用脚本<rgb=0,0,255;>%s<rgb=255,255,255>失败,串行调用被打断!", name.c_str());
        break;
    default:
        break;
    }
    ReportError(text);
    return SCRIPT_FAILED;
}

int ScriptEngine::Run(ScriptInstance* instance)
{
    for (;;) {
        int status = instance->RunSteps();
        if (status == SCRIPT_FAILED) {
            ReportError(instance->m_errorText.GetText());
            return SCRIPT_FAILED;
        }
        if (status == SCRIPT_CALL) {
            status = CallFunction(instance);
            if (status == SCRIPT_SUSPENDED || status == SCRIPT_HALTED)
                return status;
            if (status == SCRIPT_FAILED) {
                ReportError(instance->m_errorText.GetText());
                return SCRIPT_FAILED;
            }
            continue;
        }
        if (status != SCRIPT_DONE)
            continue;
        // The instance goes away here: keep what the caller needs first.
        ScriptInstance* caller = instance->m_caller;
        int id = instance->m_id;
        if (caller)
            caller->SetArguments(instance->JoinOperands().GetText().Str());
        Free(instance);
        if (caller && caller->m_waitedForId != 0 && caller->m_waitedForId == id) {
            caller->m_waitedForId = 0;
            Run(caller);
        }
        return SCRIPT_DONE;
    }
}

ScriptValue ScriptEngine::RunToEnd(ScriptInstance* instance)
{
    for (;;) {
        int status = instance->RunSteps();
        if (status == SCRIPT_FAILED) {
            ReportError(instance->m_errorText.GetText());
            return ScriptValue::FromInt(SCRIPT_FAILED);
        }
        if (status == SCRIPT_CALL) {
            status = CallFunction(instance);
            if (status == SCRIPT_FAILED || status == SCRIPT_SUSPENDED || status == SCRIPT_HALTED)
                return ScriptValue();
            continue;
        }
        if (status != SCRIPT_DONE)
            continue;
        ScriptValue result = instance->JoinOperands();
        Free(instance);
        return result;
    }
}

int ScriptEngine::CallFunction(ScriptInstance* instance)
{
    int status = CallBuiltin(instance);
    if (status != SCRIPT_UNHANDLED)
        return status;
    status = CallExtension(instance);
    if (status != SCRIPT_UNHANDLED)
        return status;

    const std::string& name = instance->m_callName.GetText().Str();
    auto prototype = m_prototypes.find(name);
    if (prototype == m_prototypes.end()) {
        CString text;
        text.Format("<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用了一个不支持的函数<rgb=0,255,0>%s",
            instance->m_name.GetText().GetString(), name.c_str());
        ReportError(text);
        return SCRIPT_FAILED;
    }
    bool parallel = instance->m_parallelCount > 0;
    // Every serial level is a frame of Run (and of the resumption that unwinds the chain).
    if (!parallel && instance->m_callDepth >= SCRIPT_MAX_CALL_DEPTH)
        return ReportCallError(&prototype->second, SCRIPT_ERR_INTERRUPTED);

    ScriptInstance* clone = Clone(prototype->second);
    clone->ClearOperands();
    clone->SetArguments(instance->JoinOperands().GetText().Str());
    instance->ClearOperands();

    if (parallel) {
        --instance->m_parallelCount;
        m_host.PostEventTo(m_controlId, EVENT_SCRIPT_PARALLEL, clone);
        return SCRIPT_NEXT;
    }
    clone->m_caller = instance;
    clone->m_callDepth = instance->m_callDepth + 1;
    int cloneId = clone->m_id;
    status = Run(clone);
    if (status == SCRIPT_FAILED)
        return SCRIPT_FAILED;
    if (status == SCRIPT_SUSPENDED || status == SCRIPT_HALTED) {
        instance->m_waitedForId = cloneId;
        instance->m_status = SCRIPT_SUSPENDED;
        return SCRIPT_SUSPENDED;
    }
    return SCRIPT_NEXT;
}

int ScriptEngine::CallExtension(ScriptInstance*)
{
    return SCRIPT_UNHANDLED;
}

ScriptInstance* ScriptEngine::StartClone(LPCSTR name, LPCSTR arguments)
{
    auto prototype = m_prototypes.find(std::string_view(name ? name : ""));
    if (prototype == m_prototypes.end()) {
        CString text;
        text.Format("<break;break;>   脚本运行错误,%s不存在!<break;break>", name ? name : "");
        ReportError(text);
        return nullptr;
    }
    ScriptInstance* clone = Clone(prototype->second);
    if (arguments && *arguments) {
        clone->ClearOperands();
        clone->SetArguments(arguments);
    }
    return clone;
}

int ScriptEngine::Start(LPCSTR name, LPCSTR arguments)
{
    ScriptInstance* clone = StartClone(name, arguments);
    return clone ? Run(clone) : SCRIPT_FAILED;
}

ScriptValue ScriptEngine::Execute(LPCSTR name, LPCSTR arguments)
{
    ScriptInstance* clone = StartClone(name, arguments);
    return clone ? RunToEnd(clone) : ScriptValue::FromInt(SCRIPT_FAILED);
}

int ScriptEngine::OnEvent(int code, void* data)
{
    if (code != EVENT_SCRIPT_RESUME && code != EVENT_SCRIPT_PARALLEL)
        return 1;
    Run(static_cast<ScriptInstance*>(data));
    return 0;
}
