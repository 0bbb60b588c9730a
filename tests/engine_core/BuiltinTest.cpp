// The script built-ins on the real engine: scripts run by Execute on a started scene, their
// results read back from the operands they leave, the entities they touch and the engine's
// text messages.
#include <gtest/gtest.h>

#include "engine/core/CanvasEntity.h"
#include "engine/script/ScriptEngine.h"
#include "platform/base/Paths.h"
#include "tests/engine_core/TestScene.h"
#include "tests/engine_core/demo/WidgetPacks.h"

using namespace vinq::core;

namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

class Builtins : public HeadlessScene {
protected:
    void SetUp() override
    {
        HeadlessScene::SetUp();
        RegisterPpsImage(scratch, "block", 10, 8, { kRed, kGreen, kBlue, kWhite }, {});
        engine = scene.GetScriptEngine();
        ASSERT_NE(engine, nullptr);
    }
    // Loads the body as a new script and executes it; its results joined with ",".
    std::string Run(const std::string& body, const char* arguments = "")
    {
        std::string name = "b" + std::to_string(++scripts);
        ScriptValue text;
        text.AssignText(("脚本开始 " + name + "(); " + body + " 脚本结束;").c_str());
        EXPECT_EQ(engine->LoadText(text), 1) << body;
        return engine->Execute(name.c_str(), arguments).GetText().Str();
    }
    std::string LastMessage() const { return scene.textMessages.empty() ? "" : scene.textMessages.back(); }
    std::string CallError(const char* function, const char* what) const
    {
        return "<color=255>脚本<rgb=0,0,255;>b" + std::to_string(scripts) + "<rgb=255,255,255>调用函数<rgb=0,255,0>"
            + function + "<rgb=255,255,255>" + what;
    }
    CanvasEntity* Canvas(int w = 40, int h = 30)
    {
        CanvasEntity* canvas = scene.CreateNamedCanvas(3, 50, 50, w, h, 0, "");
        canvas->Commit();
        return canvas;
    }
    static std::string Id(const Entity* e) { return std::to_string(e->GetId()); }
    // Drawn images blend in at 255/256.
    static bool IsRed(uint32_t rgb) { return (rgb >> 16) >= 0xF0 && (rgb & 0xFFFF) == 0; }
    // The y of the image rectangle the entity shows.
    static int RectY(const ImageEntity* e) { return static_cast<const vinq::gfx::ImagePayload*>(e->GetContent()->payload)->srcY; }

    ScriptEngine* engine { nullptr };
    int scripts { 0 };
};

} // namespace

TEST_F(Builtins, OperateEntityMovesShowsAndCommitsOnce)
{
    CanvasEntity* c = Canvas();
    EXPECT_EQ(Run("传出 " + Id(c) + ", 坐标, 100, 200, 显示; 函数 操作实体; 传出 ok;"), "ok");
    EXPECT_EQ(c->GetX(), 100);
    EXPECT_EQ(c->GetY(), 200);
    EXPECT_TRUE(c->IsVisible());
    EXPECT_FALSE(c->IsDirty()) << "committed";
    EXPECT_TRUE(scene.textMessages.empty()) << LastMessage();
}

TEST_F(Builtins, OperateEntityErrorsKeepWhatActedAndCommitNothing)
{
    CanvasEntity* c = Canvas();
    struct Case {
        std::string words;
        const char* error;
    } cases[] = {
        { "位移, 5, 5, 坐标, 100", "参数不足!" },
        { "位移, 5, 5, 跳舞", "失败,参数不合法!" },
    };
    for (const Case& k : cases) {
        int x = c->GetX();
        EXPECT_EQ(Run("传出 " + Id(c) + ", " + k.words + "; 函数 操作实体; 传出 ok;"), "") << k.words;
        EXPECT_EQ(LastMessage(), CallError("操作实体", k.error)) << k.words;
        EXPECT_EQ(c->GetX(), x + 5) << "the words before the error acted";
        EXPECT_TRUE(c->IsDirty()) << "nothing committed";
        c->Commit();
    }
    EXPECT_EQ(Run("传出 999999, 显示; 函数 操作实体;"), "");
    EXPECT_EQ(LastMessage(), CallError("操作实体", "失败!"));
    EXPECT_EQ(Run("传出 " + Id(c) + "; 函数 操作实体;"), "");
    EXPECT_EQ(LastMessage(), CallError("操作实体", "参数不足!"));
}

TEST_F(Builtins, DeleteEndsTheWordsAndTheScriptGoesOn)
{
    CanvasEntity* c = Canvas();
    int id = c->GetId();
    EXPECT_EQ(Run("传出 " + std::to_string(id) + ", 删除, 坐标, 1; 函数 操作实体; 传出 ok;"), "ok");
    EXPECT_EQ(manager().FindEntity(id), nullptr);
}

TEST_F(Builtins, ReadEntityLeavesOneOperandPerValueInOrder)
{
    CanvasEntity* parent = Canvas(40, 30);
    CanvasEntity* child = Canvas(10, 10);
    scene.LinkChild(parent, child, 0x1802E);
    parent->SetOpacity(0.5);
    std::string id = Id(parent);
    struct Case {
        std::string words;
        std::string result;
    } cases[] = {
        { "坐标, 宽度", "50,50,40" },
        { "左边, 右边, 上边, 下边, 高度", "30,70,35,65,30" },
        { "儿子, 0, 类型", Id(child) + ",4096" },
        { "显示, 半透明, 图层, 角度, 老爸", "FALSE,0.500000,1,0.000000,0" },
    };
    for (const Case& k : cases)
        EXPECT_EQ(Run("传出 " + id + ", " + k.words + "; 函数 读取实体;"), k.result) << k.words;
    EXPECT_EQ(Run("传出 " + Id(child) + ", 老爸; 函数 读取实体;"), id);
    EXPECT_EQ(Run("传出 " + id + ", 宽度, 高度; 函数 读取实体; 运算 +;"), "70") << "two operands";

    struct Error {
        std::string words;
        const char* error;
    } errors[] = {
        { "儿子, -1", "失败!" },
        { "儿子, 1", "失败!" },
        { "坐标, 儿子", "参数不足!" },
        { "坐标, 颜色", "失败,参数不合法!" },
    };
    for (const Error& k : errors) {
        EXPECT_EQ(Run("传出 " + id + ", " + k.words + "; 函数 读取实体;"), "") << k.words;
        EXPECT_EQ(LastMessage(), CallError("读取实体", k.error)) << k.words;
    }
}

TEST_F(Builtins, LinkWordsCombineTheirFlags)
{
    CanvasEntity* parent = Canvas();
    CanvasEntity* child = Canvas(10, 10);
    struct Case {
        const char* words;
        int flags;
    } cases[] = {
        { "", 0x1802E },
        { ", 位置, 删除", 0x18003 },
        { ", 位置, 标准", 0x1802E },
        { ", 全部, 删除, 半透明", 0x1C06F },
        { ", 记忆显示", 0x1000 },
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Run("传出 " + Id(parent) + ", " + Id(child) + k.words + "; 函数 绑定实体; 传出 ok;"), "ok") << k.words;
        ASSERT_EQ(parent->GetChildCount(), 1) << k.words;
        EXPECT_EQ(parent->GetLink(0)->flags, k.flags) << k.words;
    }
    EXPECT_EQ(Run("传出 " + Id(parent) + ", 999999; 函数 绑定实体;"), "");
    EXPECT_EQ(LastMessage(), CallError("绑定实体", "失败!"));
    EXPECT_EQ(Run("传出 " + Id(parent) + ", " + Id(child) + "; 函数 解除绑定; 传出 ok;"), "ok");
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(Run("传出 0, " + Id(child) + "; 函数 解除绑定;"), "");
    EXPECT_EQ(LastMessage(), CallError("解除绑定", "失败!"));
}

TEST_F(Builtins, ImageWordsOnAnImageEntityAndTheirErrors)
{
    std::string id = Run("传出 block; 函数 创建图片;");
    ImageEntity* image = manager().FindImageEntity(std::stoi(id));
    ASSERT_NE(image, nullptr);
    Run("传出 " + id + ", 切帧, 2; 函数 操作图片;");
    EXPECT_EQ(image->GetFrame(), 2);
    Run("传出 " + id + ", 切帧, 3; 函数 操作图片;");
    EXPECT_EQ(image->GetFrame(), 1) << "modulo four";
    Run("传出 " + id + ", 切帧; 函数 操作图片;");
    EXPECT_EQ(image->GetFrame(), 2) << "one on";
    Run("传出 " + id + ", 跳帧; 函数 操作图片;");
    EXPECT_EQ(image->GetFrame(), 1);
    Run("传出 " + id + ", 跳帧, 3; 函数 操作图片;");
    EXPECT_EQ(image->GetFrame(), 3);
    Run("传出 " + id + ", 背景色, 255; 函数 操作图片;");
    EXPECT_EQ(image->GetTint(), 255u);
    EXPECT_TRUE(scene.textMessages.empty()) << LastMessage();

    EXPECT_EQ(Run("传出 " + id + ", 载入; 函数 操作图片;"), "");
    EXPECT_EQ(LastMessage(), CallError("操作图片", "参数不足!"));
    CanvasEntity* c = Canvas();
    EXPECT_EQ(Run("传出 " + Id(c) + ", 切帧; 函数 操作图片;"), "");
    EXPECT_EQ(LastMessage(), CallError("操作图片", "失败!"));
    EXPECT_EQ(Run("传出 " + id + ", 旋转, 5; 函数 操作图片;"), "");
    EXPECT_EQ(LastMessage(), "<color=255>脚本<rgb=0,0,255;>b" + std::to_string(scripts)
            + "<rgb=255,255,255>调用了一个不支持的函数<rgb=0,255,0>操作图片");
}

TEST_F(Builtins, DrawImageTakesItsOptionalArgumentsByCountAndTheFramesOwnSize)
{
    struct Case {
        const char* args;
        POINT red;
        POINT empty;
    } cases[] = {
        { "block", { 9, 7 }, { 10, 8 } },
        { "block, 0, 20", { 0, 0 }, { 10, 8 } },
        { "block, 0, 20, 15", { 20, 15 }, { 19, 14 } },
        { "block, 0, 20, 15, 4, 4", { 23, 18 }, { 24, 19 } },
    };
    for (const Case& k : cases) {
        CanvasEntity* c = Canvas(40, 30);
        ASSERT_EQ(Run("传出 " + Id(c) + ", " + k.args + "; 函数 贴图; 传出 ok;"), "ok") << k.args;
        const auto* b = c->GetBuffer();
        auto at = [&](POINT p) { return b->pixels[p.y * b->width + p.x] & 0xFFFFFFu; };
        EXPECT_TRUE(IsRed(at(k.red))) << k.args;
        EXPECT_FALSE(IsRed(at(k.empty))) << k.args;
    }
}

TEST_F(Builtins, CanvasWordsDrawWithoutCommitting)
{
    CanvasEntity* c = Canvas(40, 30);
    EXPECT_EQ(Run("传出 " + Id(c) + ", 底色, 255, 边界色, 16711680, 宽高, 20, 10; 函数 操作平面; 传出 ok;"), "ok");
    EXPECT_EQ(c->GetBuffer()->width, 20);
    EXPECT_EQ(c->GetBuffer()->pixels[0] & 0xFFFFFFu, 0x0000FFu) << "the border, blue";
    EXPECT_EQ(c->GetBuffer()->pixels[21] & 0xFFFFFFu, 0xFF0000u) << "the fill, red";
    struct Error {
        const char* words;
        const char* error;
    } errors[] = {
        { "宽高, 0, 10", "失败,参数不合法!" },
        { "宽高, 10, 4097", "失败,参数不合法!" },
        { "文字, 1, 2", "参数不足!" },
        { "画圈, 1", "失败,参数不合法!" },
    };
    for (const Error& k : errors) {
        EXPECT_EQ(Run("传出 " + Id(c) + ", " + k.words + "; 函数 操作平面;"), "") << k.words;
        EXPECT_EQ(LastMessage(), CallError("操作平面", k.error)) << k.words;
    }
}

TEST_F(Builtins, CreationDefaultsAndSizeLimits)
{
    std::string id = Run("传出 100, 50; 函数 创建平面;");
    auto* c = static_cast<CanvasEntity*>(manager().FindEntity(std::stoi(id)));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetKind(), 4096);
    EXPECT_EQ(c->GetRenderLayer(), 4);
    EXPECT_EQ(c->GetWidth(), 100);
    EXPECT_EQ(c->GetHeight(), 50);
    EXPECT_EQ(c->GetX(), -100000);
    EXPECT_FALSE(c->IsVisible());
    EXPECT_EQ(c->GetBuffer()->backColour, 0xff00ffu);
    std::string black = Run("传出 100, 50, 0, 2; 函数 创建平面;");
    auto* b = static_cast<CanvasEntity*>(manager().FindEntity(std::stoi(black)));
    EXPECT_EQ(b->GetRenderLayer(), 2);
    EXPECT_EQ(b->GetBuffer()->backColour, 0u);

    std::string image = Run("传出 block, 3; 函数 创建图片;");
    ImageEntity* i = manager().FindImageEntity(std::stoi(image));
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(RectY(i), 3 * 8) << "frame 3";
    EXPECT_EQ(i->GetRenderLayer(), 4);
    std::string layered = Run("传出 block, 0, 1; 函数 创建图片;");
    EXPECT_EQ(manager().FindEntity(std::stoi(layered))->GetRenderLayer(), 1);

    int entities = manager().GetEntityCount();
    for (const char* sizes : { "0, 50", "100, -1", "4097, 10", "10, 5000" }) {
        EXPECT_EQ(Run(std::string("传出 ") + sizes + "; 函数 创建平面;"), "") << sizes;
        EXPECT_EQ(LastMessage(), CallError("创建平面", "失败,参数不合法!")) << sizes;
    }
    EXPECT_EQ(Run("传出 10, 10, 0, 9; 函数 创建平面;"), "");
    EXPECT_EQ(LastMessage(), CallError("创建平面", "失败!")) << "no such render layer";
    EXPECT_EQ(Run("传出 10; 函数 创建平面;"), "");
    EXPECT_EQ(LastMessage(), CallError("创建平面", "参数不足!"));
    EXPECT_EQ(manager().GetEntityCount(), entities);
}

TEST_F(Builtins, DynamicLoadingRegistersOnceAndAMissingFileIsACallError)
{
    // The resource folder is the test's scratch folder, reached from the program directory.
    std::vector<uint8_t> bytes = demo::PpsImageBytes(6, 6, { kGreen }, {});
    scratch.Write("dyn.pps", std::string(bytes.begin(), bytes.end()));
    std::string folder = widgets::ResourceFolderOf(scratch.Path());

    EXPECT_EQ(Run("传出 missing.pps; 函数 动态加载;"), "");
    EXPECT_EQ(LastMessage(), CallError("动态加载", "失败!"));
    int resources = ResourceManager::Instance()->GetResourceCount();
    EXPECT_EQ(Run("传出 \"" + folder + "\"; 函数 设置资源目录; 传出 dyn.pps; 函数 动态加载; 函数 动态加载; 传出 ok;"), "ok");
    EXPECT_EQ(ResourceManager::Instance()->GetResourceCount(), resources + 1);
    EXPECT_EQ(scene.GetImageFrame("dyn", 0).width, 6);
    EXPECT_EQ(Run("传出 gone.pps; 函数 动态加载; 传出 ok;"), "");
    EXPECT_EQ(ResourceManager::Instance()->GetResourceCount(), resources + 1) << "nothing stays of a failed file";
    EXPECT_EQ(Run("函数 设置资源目录;"), "");
    EXPECT_EQ(LastMessage(), CallError("设置资源目录", "参数不足!"));
    scene.SetResourceFolder("");
}

TEST_F(Builtins, TimeStampsAreWrittenAsTextWithTheEngineTime)
{
    EXPECT_EQ(Run("函数 时间戳;"), "");
    EXPECT_EQ(LastMessage(), CallError("时间戳", "参数不足!"));
    scene.textMessages.clear();
    // The log lasts the whole run of the program: only the lines written here count.
    std::string marker = "标记%s%n%d";
    const int marked = GameLogCount(":" + marker);
    Run("传出 \"" + marker + "\"; 函数 时间戳;");
    EXPECT_EQ(GameLogCount(":" + marker), 1 + marked);
    EXPECT_GE(GameLogCount(std::to_string(EngineClock::Last()) + ":" + marker), 1) << "with the engine time";
    std::string longText = "长" + std::string(1500, 'x') + "%s";
    const int cut = GameLogCount("长xxxx");
    Run("传出 " + longText + "; 函数 时间戳;");
    EXPECT_EQ(GameLogCount("长xxxx"), 1 + cut);
    EXPECT_EQ(GameLogCount(longText), 0) << "cut";
    EXPECT_TRUE(scene.textMessages.empty()) << LastMessage();
}

TEST_F(Builtins, AWaitOfNothingResumesAtTheNextApplyRunNotAtOnce)
{
    for (const char* ms : { "0", "-5" }) {
        EXPECT_EQ(Run(std::string("传出 ") + ms + "; 函数 等待; 时间戳(醒来);"), "") << ms;
        int woke = GameLogCount(":醒来");
        EXPECT_EQ(engine->GetRunningCount(), 1) << ms;
        scene.DispatchEvents();
        EXPECT_EQ(engine->GetRunningCount(), 1) << "not at once: " << ms;
        manager().RunApplies();
        scene.DispatchEvents();
        EXPECT_EQ(engine->GetRunningCount(), 0) << ms;
        EXPECT_EQ(GameLogCount(":醒来"), woke + 1) << ms;
    }
}
