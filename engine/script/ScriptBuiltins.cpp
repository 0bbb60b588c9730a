// The built-in functions of the script engine: the core ones every engine has, then the three
// groups (creation, entities and images, resources) in bit order. Every built-in takes the
// instance's operand list as its arguments and, when it has results, replaces the list with
// them; it answers SCRIPT_NEXT, SCRIPT_SUSPENDED, SCRIPT_FAILED after a call error, or
// SCRIPT_UNHANDLED for a name that is not its own. Bad script input is a call error: the
// script stops and the engine goes on.
#include "engine/script/ScriptEngine.h"

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/gfx/DrawContent.h"
#include "engine/resources/EngineUtil.h"
#include "engine/script/ScriptHost.h"
#include "platform/base/Gbk.h"

using namespace vinq::script;

namespace {

// A 时间戳 text is cut here, so that a log line never overflows.
constexpr size_t TIMESTAMP_TEXT_LIMIT = 1024;
// Sizes a script may give a canvas.
constexpr int SCRIPT_MAX_SIZE = 4096;
constexpr unsigned SCRIPT_NO_COLOUR = 0xff00ff;
constexpr int SCRIPT_RENDER_LAYER = 4;
// An entity of whichever kind.
constexpr int ANY_KIND = -1;
// 绑定实体 without words.
constexpr int LINK_STANDARD = 0x1802E;

bool Named(std::string_view name, std::initializer_list<std::string_view> names)
{
    for (std::string_view n : names)
        if (name == n)
            return true;
    return false;
}

int Int(const ScriptInstance& in, int i) { return in.GetOperand(i).ToInt(); }
double Double(const ScriptInstance& in, int i) { return in.GetOperand(i).ToDouble(); }
std::string Text(const ScriptInstance& in, int i) { return in.GetOperand(i).GetText().Str(); }

// The entry of a table of words (each with a field word) for the word; null when none.
template <typename T, size_t N>
const T* FindWord(const T (&table)[N], std::string_view word)
{
    for (const T& entry : table)
        if (entry.word == word)
            return &entry;
    return nullptr;
}

bool ValidSize(int width, int height)
{
    return width > 0 && height > 0 && width <= SCRIPT_MAX_SIZE && height <= SCRIPT_MAX_SIZE;
}

// The words of 操作实体, with the values each takes: 'i' an integer, 'd' a decimal.
struct EntityWord {
    std::string_view word;
    ScriptEntityChange change;
    std::string_view values;
};
const EntityWord kEntityWords[] = {
    { "坐标", ScriptEntityChange::MoveTo, "ii" },
    { "位移", ScriptEntityChange::MoveBy, "ii" },
    { "显示", ScriptEntityChange::Show, "" },
    { "隐藏", ScriptEntityChange::Hide, "" },
    { "半透明", ScriptEntityChange::SetOpacity, "d" },
    { "图层", ScriptEntityChange::SetLayer, "i" },
    { "图层升降", ScriptEntityChange::MoveLayerBy, "i" },
    { "角度", ScriptEntityChange::SetAngle, "d" },
    { "旋转", ScriptEntityChange::RotateBy, "d" },
    { "绕点旋转", ScriptEntityChange::RotateAround, "iid" },
    { "宽高", ScriptEntityChange::SetSize, "ii" },
    { "放缩", ScriptEntityChange::ResizeBy, "ii" },
};
constexpr std::string_view kDestroyWord = "删除";

// The words of 绑定实体 and the link flags each adds.
struct LinkWord {
    std::string_view word;
    int flags;
};
const LinkWord kLinkWords[] = {
    { "位置", 0x18002 },
    { "半透明", 0x8 },
    { "显示", 0x4 },
    { "放缩", 0x40 },
    { "刷新", 0x20 },
    { "删除", 0x1 },
    { "全部", 0x1C06F },
    { "标准", LINK_STANDARD },
    { "记忆显示", 0x1000 },
};

} // namespace

int ScriptEngine::CallBuiltin(ScriptInstance* instance)
{
    int status = CallCoreFunction(instance);
    if (status != SCRIPT_UNHANDLED)
        return status;
    struct Group {
        int bit;
        int (ScriptEngine::*call)(ScriptInstance*);
    };
    static const Group groups[] = {
        { SCRIPT_GROUP_CREATE, &ScriptEngine::CallCreateFunction },
        { SCRIPT_GROUP_ENTITY, &ScriptEngine::CallEntityFunction },
        { SCRIPT_GROUP_RESOURCE, &ScriptEngine::CallResourceFunction },
    };
    for (const Group& g : groups) {
        if (!(m_groups & g.bit))
            continue;
        status = (this->*g.call)(instance);
        if (status != SCRIPT_UNHANDLED)
            return status;
    }
    return SCRIPT_UNHANDLED;
}

int ScriptEngine::CallCoreFunction(ScriptInstance* instance)
{
    const std::string& name = instance->m_callName.GetText().Str();
    int count = instance->GetOperandCount();
    if (Named(name, { "等待", "WAIT" })) {
        if (count < 1)
            return ReportCallError(instance, SCRIPT_ERR_ARGS);
        // A negative time would wait about 49 days as an unsigned interval.
        int ms = Int(*instance, 0);
        m_host.ApplyPostEvent(ms < 0 ? 0 : ms, EVENT_SCRIPT_RESUME, instance, m_controlId);
        return SCRIPT_SUSPENDED;
    }
    if (Named(name, { "红黄绿", "颜色", "RGB" })) {
        if (count < 3)
            return ReportCallError(instance, SCRIPT_ERR_ARGS);
        unsigned colour = (Int(*instance, 0) & 0xff) | (Int(*instance, 1) & 0xff) << 8 | (Int(*instance, 2) & 0xff) << 16;
        instance->ClearOperands();
        instance->PushResult(ScriptValue::FromUnsigned(colour));
        return SCRIPT_NEXT;
    }
    if (Named(name, { "触发脚本", "RUNSCRIPT" }))
        return RunScriptBuiltin(instance);
    if (name == "获取当前屏幕大小") {
        instance->ClearOperands();
        instance->PushResult(ScriptValue::FromInt(m_host.GetScreenWidth()));
        instance->PushResult(ScriptValue::FromInt(m_host.GetScreenHeight()));
        return SCRIPT_NEXT;
    }
    if (name == "时间戳") {
        if (count < 1)
            return ReportCallError(instance, SCRIPT_ERR_ARGS);
        std::string text = Text(*instance, 0);
        text.resize(GbkCutLength(text, TIMESTAMP_TEXT_LIMIT));
        // Script text is never a format.
        WriteGameLog("%u:%s", m_host.GetEngineTime(), text.c_str());
        return SCRIPT_NEXT;
    }
    if (name == "播放音效") {
        if (count < 1)
            return ReportCallError(instance, SCRIPT_ERR_ARGS);
        m_host.PlaySoundFile(Text(*instance, 0).c_str());
        return SCRIPT_NEXT;
    }
    return SCRIPT_UNHANDLED;
}

// The started script runs on this stack, so it counts as one serial level deeper than its
// starter; it has no caller, and its results are dropped.
int ScriptEngine::RunScriptBuiltin(ScriptInstance* instance)
{
    int count = instance->GetOperandCount();
    if (count < 1)
        return ReportCallError(instance, SCRIPT_ERR_ARGS);
    std::string name = Text(*instance, 0);
    std::string arguments;
    for (int i = 1; i < count; ++i) {
        arguments += Text(*instance, i);
        if (i + 1 < count)
            arguments += ",";
    }
    auto prototype = m_prototypes.find(name);
    if (prototype != m_prototypes.end() && instance->m_callDepth >= SCRIPT_MAX_CALL_DEPTH)
        return ReportCallError(&prototype->second, SCRIPT_ERR_INTERRUPTED);
    if (ScriptInstance* clone = StartClone(name.c_str(), arguments.c_str())) {
        clone->m_callDepth = instance->m_callDepth + 1;
        Run(clone);
    }
    return SCRIPT_NEXT;
}

int ScriptEngine::CallCreateFunction(ScriptInstance* instance)
{
    const std::string& name = instance->m_callName.GetText().Str();
    int count = instance->GetOperandCount();
    int id = 0;
    if (name == "创建平面") {
        if (count < 2)
            return ReportCallError(instance, SCRIPT_ERR_ARGS);
        int width = Int(*instance, 0);
        int height = Int(*instance, 1);
        if (!ValidSize(width, height))
            return ReportCallError(instance, SCRIPT_ERR_BAD_ARGS);
        unsigned colour = count >= 3 ? static_cast<unsigned>(Int(*instance, 2)) : SCRIPT_NO_COLOUR;
        int layer = count >= 4 ? Int(*instance, 3) : SCRIPT_RENDER_LAYER;
        id = m_host.CreateScriptCanvas(layer, width, height, colour);
    } else if (name == "创建图片") {
        if (count < 1)
            return ReportCallError(instance, SCRIPT_ERR_ARGS);
        int frame = count >= 2 ? Int(*instance, 1) : 0;
        int layer = count >= 3 ? Int(*instance, 2) : SCRIPT_RENDER_LAYER;
        id = m_host.CreateScriptImage(layer, Text(*instance, 0).c_str(), frame);
    } else {
        return SCRIPT_UNHANDLED;
    }
    if (!id)
        return ReportCallError(instance, SCRIPT_ERR_FAILED);
    instance->ClearOperands();
    instance->PushResult(ScriptValue::FromUnsigned(static_cast<unsigned>(id)));
    return SCRIPT_NEXT;
}

int ScriptEngine::CallResourceFunction(ScriptInstance* instance)
{
    const std::string& name = instance->m_callName.GetText().Str();
    int count = instance->GetOperandCount();
    if (name == "设置资源目录") {
        if (count < 1)
            return ReportCallError(instance, SCRIPT_ERR_ARGS);
        m_host.SetResourceFolder(Text(*instance, 0).c_str());
        return SCRIPT_NEXT;
    }
    if (name == "动态加载") {
        if (count < 1)
            return ReportCallError(instance, SCRIPT_ERR_ARGS);
        for (int i = 0; i < count; ++i)
            if (!m_host.LoadScriptImage(Text(*instance, i).c_str()))
                return ReportCallError(instance, SCRIPT_ERR_FAILED);
        return SCRIPT_NEXT;
    }
    return SCRIPT_UNHANDLED;
}

int ScriptEngine::CallEntityFunction(ScriptInstance* instance)
{
    const std::string& name = instance->m_callName.GetText().Str();
    struct Function {
        std::string_view word;
        int (ScriptEngine::*call)(ScriptInstance*);
    };
    static const Function functions[] = {
        { "操作实体", &ScriptEngine::ChangeEntityBuiltin },
        { "读取实体", &ScriptEngine::ReadEntityBuiltin },
        { "绑定实体", &ScriptEngine::LinkEntityBuiltin },
        { "解除绑定", &ScriptEngine::UnlinkEntityBuiltin },
        { "贴图", &ScriptEngine::DrawImageBuiltin },
        { "操作图片", &ScriptEngine::ChangeImageBuiltin },
        { "操作平面", &ScriptEngine::ChangeCanvasBuiltin },
    };
    const Function* found = FindWord(functions, name);
    return found ? (this->*found->call)(instance) : SCRIPT_UNHANDLED;
}

// Whether the instance has at least needed operands and operand 0 names an entity of the
// kind (or ANY_KIND); false after reporting call error 1 or 10.
bool ScriptEngine::EntityOperands(ScriptInstance* instance, int needed, int kind, ScriptEntityInfo* info)
{
    if (instance->GetOperandCount() < needed) {
        ReportCallError(instance, SCRIPT_ERR_ARGS);
        return false;
    }
    if (m_host.GetEntityInfo(Int(*instance, 0), info) && (kind < 0 || info->kind == kind))
        return true;
    ReportCallError(instance, SCRIPT_ERR_FAILED);
    return false;
}

int ScriptEngine::ChangeEntityBuiltin(ScriptInstance* instance)
{
    ScriptEntityInfo info;
    if (!EntityOperands(instance, 2, ANY_KIND, &info))
        return SCRIPT_FAILED;
    int count = instance->GetOperandCount();
    int id = Int(*instance, 0);
    for (int i = 1; i < count;) {
        std::string word = Text(*instance, i++);
        if (word == kDestroyWord) {
            m_host.DestroyEntity(id);
            return SCRIPT_NEXT;
        }
        const EntityWord* found = FindWord(kEntityWords, word);
        if (!found)
            return ReportCallError(instance, SCRIPT_ERR_BAD_ARGS);
        if (count - i < static_cast<int>(found->values.size()))
            return ReportCallError(instance, SCRIPT_ERR_ARGS);
        int ints[2] {};
        int n = 0;
        double value = 0;
        for (char kind : found->values) {
            if (kind == 'i')
                ints[n++] = Int(*instance, i++);
            else
                value = Double(*instance, i++);
        }
        m_host.ChangeEntity(id, found->change, ints[0], ints[1], value);
    }
    m_host.ChangeEntity(id, ScriptEntityChange::Commit, 0, 0, 0);
    return SCRIPT_NEXT;
}

int ScriptEngine::ReadEntityBuiltin(ScriptInstance* instance)
{
    ScriptEntityInfo info;
    if (!EntityOperands(instance, 2, ANY_KIND, &info))
        return SCRIPT_FAILED;
    int count = instance->GetOperandCount();
    std::string out;
    auto add = [&out](const std::string& value) {
        if (!out.empty())
            out += ",";
        out += value;
    };
    auto decimal = [](double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", value);
        return std::string(text);
    };
    for (int i = 1; i < count; ++i) {
        std::string word = Text(*instance, i);
        if (word == "坐标") {
            add(std::to_string(info.x));
            add(std::to_string(info.y));
        } else if (word == "左边") {
            add(std::to_string(info.left));
        } else if (word == "右边") {
            add(std::to_string(info.right));
        } else if (word == "上边") {
            add(std::to_string(info.top));
        } else if (word == "下边") {
            add(std::to_string(info.bottom));
        } else if (word == "宽度") {
            add(std::to_string(info.width));
        } else if (word == "高度") {
            add(std::to_string(info.height));
        } else if (word == "显示") {
            add(info.visible ? "TRUE" : "FALSE");
        } else if (word == "半透明") {
            add(decimal(info.opacity));
        } else if (word == "图层") {
            add(std::to_string(info.z));
        } else if (word == "角度") {
            add(decimal(info.angle));
        } else if (word == "老爸") {
            add(std::to_string(info.parentId));
        } else if (word == "类型") {
            add(std::to_string(info.kind));
        } else if (word == "儿子") {
            if (++i >= count)
                return ReportCallError(instance, SCRIPT_ERR_ARGS);
            int index = Int(*instance, i);
            int child = index < 0 ? 0 : m_host.GetEntityChild(Int(*instance, 0), index);
            if (!child)
                return ReportCallError(instance, SCRIPT_ERR_FAILED);
            add(std::to_string(child));
        } else {
            return ReportCallError(instance, SCRIPT_ERR_BAD_ARGS);
        }
    }
    instance->ClearOperands();
    instance->SetArguments(out);
    return SCRIPT_NEXT;
}

int ScriptEngine::LinkEntityBuiltin(ScriptInstance* instance)
{
    int count = instance->GetOperandCount();
    if (count < 2)
        return ReportCallError(instance, SCRIPT_ERR_ARGS);
    ScriptEntityInfo info;
    int parent = Int(*instance, 0);
    int child = Int(*instance, 1);
    if (!m_host.GetEntityInfo(parent, &info) || !m_host.GetEntityInfo(child, &info))
        return ReportCallError(instance, SCRIPT_ERR_FAILED);
    // Words that share bits combine, never add up into other bits.
    int flags = count == 2 ? LINK_STANDARD : 0;
    for (int i = 2; i < count; ++i) {
        std::string word = Text(*instance, i);
        const LinkWord* found = FindWord(kLinkWords, word);
        if (!found)
            return ReportCallError(instance, SCRIPT_ERR_BAD_ARGS);
        flags |= found->flags;
    }
    m_host.LinkEntities(parent, child, flags);
    return SCRIPT_NEXT;
}

int ScriptEngine::UnlinkEntityBuiltin(ScriptInstance* instance)
{
    int count = instance->GetOperandCount();
    if (count < 2)
        return ReportCallError(instance, SCRIPT_ERR_ARGS);
    int parent = Int(*instance, 0);
    if (parent == 0)
        return ReportCallError(instance, SCRIPT_ERR_FAILED);
    for (int i = 1; i < count; ++i)
        m_host.UnlinkEntities(parent, Int(*instance, i));
    return SCRIPT_NEXT;
}

int ScriptEngine::DrawImageBuiltin(ScriptInstance* instance)
{
    ScriptEntityInfo info;
    if (!EntityOperands(instance, 2, vinq::gfx::CONTENT_BUFFER, &info))
        return SCRIPT_FAILED;
    int count = instance->GetOperandCount();
    std::string image = Text(*instance, 1);
    int frame = count > 2 ? Int(*instance, 2) : 0;
    // x and y only as a pair, and so width and height.
    int x = count > 4 ? Int(*instance, 3) : 0;
    int y = count > 4 ? Int(*instance, 4) : 0;
    int width = 0;
    int height = 0;
    if (count > 6) {
        width = Int(*instance, 5);
        height = Int(*instance, 6);
    } else {
        // Without sizes the frame keeps its own size, not the canvas's.
        m_host.GetImageFrameSize(image.c_str(), frame, &width, &height);
    }
    m_host.DrawCanvasImage(Int(*instance, 0), x, y, image.c_str(), frame, width, height);
    return SCRIPT_NEXT;
}

int ScriptEngine::ChangeImageBuiltin(ScriptInstance* instance)
{
    ScriptEntityInfo info;
    if (!EntityOperands(instance, 2, vinq::gfx::CONTENT_IMAGE, &info))
        return SCRIPT_FAILED;
    int count = instance->GetOperandCount();
    int id = Int(*instance, 0);
    std::string word = Text(*instance, 1);
    if (word == "切帧") {
        m_host.SetImageEntityFrame(id, m_host.GetImageEntityFrame(id) + (count > 2 ? Int(*instance, 2) : 1));
    } else if (word == "跳帧") {
        m_host.SetImageEntityFrame(id, count > 2 ? Int(*instance, 2) : 1);
    } else if (word == "载入") {
        if (count < 3)
            return ReportCallError(instance, SCRIPT_ERR_ARGS);
        m_host.LoadImageEntity(id, Text(*instance, 2).c_str(), count > 3 ? Int(*instance, 3) : 0);
    } else if (word == "背景色") {
        if (count < 3)
            return ReportCallError(instance, SCRIPT_ERR_ARGS);
        m_host.SetImageEntityTint(id, static_cast<unsigned>(Int(*instance, 2)));
    } else if (word == "播放") {
        int mode = 0;
        int value = -1;
        if (count > 3) {
            std::string unit = Text(*instance, 2);
            if (unit == "时间")
                mode = 2, value = Int(*instance, 3);
            else if (unit == "帧数")
                mode = 1, value = Int(*instance, 3);
            else if (unit == "轮数")
                value = Int(*instance, 3);
        }
        m_host.AnimateImageEntity(id, mode, value);
    } else {
        // Not a word of this function: the name is then not found at all.
        return SCRIPT_UNHANDLED;
    }
    return SCRIPT_NEXT;
}

int ScriptEngine::ChangeCanvasBuiltin(ScriptInstance* instance)
{
    ScriptEntityInfo info;
    if (!EntityOperands(instance, 1, vinq::gfx::CONTENT_BUFFER, &info))
        return SCRIPT_FAILED;
    int count = instance->GetOperandCount();
    int id = Int(*instance, 0);
    struct CanvasWord {
        std::string_view word;
        int values;
    };
    static const CanvasWord words[] = { { "宽高", 2 }, { "底色", 1 }, { "背景色", 1 }, { "边界色", 1 }, { "文字", 3 },
        { "贴图", 4 } };
    for (int i = 1; i < count;) {
        std::string word = Text(*instance, i++);
        const CanvasWord* found = FindWord(words, word);
        if (!found)
            return ReportCallError(instance, SCRIPT_ERR_BAD_ARGS);
        if (count - i < found->values)
            return ReportCallError(instance, SCRIPT_ERR_ARGS);
        if (word == "宽高") {
            int width = Int(*instance, i);
            int height = Int(*instance, i + 1);
            if (!ValidSize(width, height))
                return ReportCallError(instance, SCRIPT_ERR_BAD_ARGS);
            m_host.ChangeCanvas(id, ScriptCanvasChange::Resize, width, height);
        } else if (word == "底色") {
            m_host.ChangeCanvas(id, ScriptCanvasChange::SetBackColor, Int(*instance, i), 0);
        } else if (word == "背景色") {
            m_host.ChangeCanvas(id, ScriptCanvasChange::SetTint, Int(*instance, i), 0);
        } else if (word == "边界色") {
            m_host.ChangeCanvas(id, ScriptCanvasChange::DrawBorder, Int(*instance, i), 0);
        } else if (word == "文字") {
            m_host.DrawCanvasText(id, Int(*instance, i), Int(*instance, i + 1), Text(*instance, i + 2).c_str());
        } else {
            m_host.DrawCanvasImage(id, Int(*instance, i), Int(*instance, i + 1), Text(*instance, i + 2).c_str(),
                Int(*instance, i + 3), 0, 0);
        }
        i += found->values;
    }
    return SCRIPT_NEXT;
}
