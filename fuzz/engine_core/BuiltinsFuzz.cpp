// Calls the script built-ins with operand lists decoded from the input on a headless engine:
// numbers, words of the built-ins, texts and the ids of real entities (a canvas with a linked
// child, an image entity). Nothing may fault, and once the input's entities are destroyed
// the manager is back at its counts: no entity, control, object or queued event is left.
//
// Input: byte 0 picks the built-in; then operands, each a kind byte and its bytes:
//   0 an entity id (next byte picks which), 1 a 16-bit number, 2 a word, 3 a text (length
//   byte, then the bytes; commas and quotes are dropped).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/CanvasEntity.h"
#include "engine/core/GameBaseSystem.h"
#include "engine/gfx/Renderer.h"
#include "engine/resources/ResourceManager.h"
#include "engine/script/ScriptEngine.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "tests/engine_core/demo/EngineDemo.h"
#include "tests/support/ScratchFolder.h"

namespace {

const char* const kBuiltins[] = { "红黄绿", "触发脚本", "获取当前屏幕大小", "时间戳", "播放音效", "创建平面", "创建图片",
    "设置资源目录", "动态加载", "操作实体", "读取实体", "绑定实体", "解除绑定", "贴图", "操作图片", "操作平面" };
constexpr int kBuiltinCount = static_cast<int>(std::size(kBuiltins));

const char* const kWords[] = { "坐标", "位移", "显示", "隐藏", "半透明", "图层", "图层升降", "角度", "旋转", "绕点旋转",
    "宽高", "放缩", "删除", "左边", "右边", "上边", "下边", "宽度", "高度", "老爸", "类型", "儿子", "位置", "刷新", "全部",
    "标准", "记忆显示", "切帧", "跳帧", "载入", "背景色", "播放", "时间", "帧数", "轮数", "底色", "边界色", "文字", "贴图",
    "fz", "fz.pps", "<color=255>", "%s%n" };

// One started engine for the whole run, its program directory and images in a scratch folder.
struct Engine {
    Engine()
    {
        PlatformSetProgramDirectory(scratch.Path());
        PlatformClock::UseManual();
        std::vector<uint8_t> bytes = demo::PpsImageBytes(8, 6, { 0xFFFF0000, 0xFF00FF00 }, {});
        scratch.Write("fz.pps", std::string(bytes.begin(), bytes.end()));
        system.InitScreenConfig();
        system.SystemStart();
        Renderer* renderer = system.GetRenderer();
        renderer->SetWorldSize(200, 150);
        renderer->SetViewSize(200, 150);
        renderer->SetCamera(101, 76, 1);
        ResourceManager::Instance()->RegisterFile((scratch / "fz.pps").c_str(), "fz", ".imge", TRUE, FALSE);
        for (int i = 0; i < kBuiltinCount; ++i) {
            ScriptValue text;
            text.AssignText(("脚本开始 fz" + std::to_string(i) + "(); 函数 " + kBuiltins[i] + "; 脚本结束;").c_str());
            system.GetScriptEngine()->LoadText(text);
        }
        entities = manager().GetEntityCount();
        controls = manager().GetControlCount();
        objects = manager().GetObjectCount();
    }
    ~Engine()
    {
        system.SystemShutdown();
        while (ResourceManager::Instance()->Release() > 0) { }
        PlatformSetProgramDirectory("");
    }
    ObjectManager& manager() { return system.GetObjectManager(); }

    ScratchFolder scratch;
    GameBaseSystem system;
    int entities { 0 };
    int controls { 0 };
    int objects { 0 };
};

// Gone before the resource manager, which it makes on its way up.
Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

class Reader {
public:
    Reader(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool More() const { return m_at < m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at { 0 };
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine& engine = TheEngine();
    GameBaseSystem& system = engine.system;
    Reader in(data, size);
    int builtin = in.Byte() % kBuiltinCount;

    // The input's own entities; every id from the first to the last made here is destroyed
    // at the end.
    CanvasEntity* canvas = system.CreateNamedCanvas(4, 50, 50, 40, 30, 0, "");
    CanvasEntity* child = system.CreateNamedCanvas(4, 60, 60, 10, 10, 0xff00ff, "");
    system.LinkChild(canvas, child, 0x1802E);
    ImageEntity* image = system.CreateNamedImage(4, 20, 20, system.GetImageFrame("fz", 0), "", 0xff00ff);
    int ids[] = { canvas->GetId(), child->GetId(), image->GetId(), 0, 999999 };
    int first = canvas->GetId();

    std::string arguments;
    for (int operands = 0; in.More() && operands < 16; ++operands) {
        if (!arguments.empty())
            arguments += ",";
        switch (in.Byte() % 4) {
        case 0: arguments += std::to_string(ids[in.Byte() % std::size(ids)]); break;
        case 1: arguments += std::to_string(static_cast<int16_t>(in.Byte() | in.Byte() << 8)); break;
        case 2: arguments += kWords[in.Byte() % std::size(kWords)]; break;
        default:
            for (int n = in.Byte() % 64; n > 0 && in.More(); --n) {
                char c = static_cast<char>(in.Byte());
                if (c != ',' && c != '"' && c != '\0')
                    arguments += c;
            }
            break;
        }
    }
    system.GetScriptEngine()->Execute(("fz" + std::to_string(builtin)).c_str(), arguments.c_str());
    system.DispatchEvents();
    system.GetObjectManager().RunApplies();

    int last = system.CreatePlainEntity(4, "")->GetId();
    for (int id = first; id <= last; ++id)
        engine.manager().DestroyEntity(id);
    system.SetResourceFolder("");
    system.DispatchEvents();
    if (engine.manager().GetEntityCount() != engine.entities || engine.manager().GetControlCount() != engine.controls
        || engine.manager().GetObjectCount() != engine.objects || engine.manager().GetQueuedEventCount() != 0)
        std::abort();
    return 0;
}
