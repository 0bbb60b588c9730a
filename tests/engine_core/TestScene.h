// The engine core's test scene: a GameBaseSystem that records every hook it is given, in
// order, and answers as the test tells it; with packs set it builds a small scene from them
// (a background, three images, a canvas with Chinese text and a button image whose control
// follows the pointer while it is dragged). The packs are written by the pack tool's writer
// into a scratch folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/EngineClock.h"
#include "engine/core/GameBaseSystem.h"
#include "engine/gfx/Renderer.h"
#include "tests/engine_core/CoreTestUtil.h"
#include "tools/packtool/PackWriter.h"

namespace scene {

constexpr COLORREF kFelt = RGB(20, 90, 40);
constexpr uint32_t kFeltPixel = 0xFF145A28;
constexpr uint32_t kRed = 0xFFE02020;
constexpr uint32_t kBlue = 0xFF2040E0;
constexpr uint32_t kYellow = 0xFFF0D020;
constexpr uint32_t kButtonFrames[4] = { 0xFF808080, 0xFFA0A0A0, 0xFF606060, 0xFF404040 };
constexpr int kBackgroundWidth = 320;
constexpr int kBackgroundHeight = 240;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 24;
constexpr POINT kButtonStart { 60, 180 };
// The system code a control entry names so that the engine itself drags the control.
constexpr int kDragCode = 83;

// The image pack (背景, 红块, 蓝块, 黄块, and the four frames of 按钮) and the pack with the
// script file 测试脚本 holding the one empty script 空; the packs' paths.
struct Packs {
    std::string images;
    std::string scripts;
};

inline void AddPps(vinq::tools::PackWriter& writer, const std::string& name, int width, int height,
    const std::vector<uint32_t>& frames)
{
    vinq::tools::PackItem item;
    item.name = name;
    item.fileExtension = ".pps";
    item.bytes = PpsImageBytes(width, height, frames, {});
    std::string error;
    EXPECT_TRUE(writer.Add(item, &error)) << error;
}

inline Packs WritePacks(const ScratchFolder& scratch)
{
    Packs packs { scratch / "scene.zvr", scratch / "scripts.zvr" };
    std::string error;
    vinq::tools::PackWriter images;
    AddPps(images, "背景", kBackgroundWidth, kBackgroundHeight, { kFeltPixel });
    AddPps(images, "红块", 30, 30, { kRed });
    AddPps(images, "蓝块", 30, 30, { kBlue });
    AddPps(images, "黄块", 20, 40, { kYellow });
    AddPps(images, "按钮", kButtonWidth, kButtonHeight,
        { kButtonFrames[0], kButtonFrames[1], kButtonFrames[2], kButtonFrames[3] });
    EXPECT_TRUE(images.Write(packs.images, &error)) << error;

    vinq::tools::PackWriter scripts;
    vinq::tools::PackItem script;
    script.name = "测试脚本";
    script.fileExtension = ".zvs";
    const std::string text = "脚本开始 空(); 脚本结束;";
    script.bytes.assign(text.begin(), text.end());
    EXPECT_TRUE(scripts.Add(script, &error)) << error;
    EXPECT_TRUE(scripts.Write(packs.scripts, &error)) << error;
    return packs;
}

} // namespace scene

class TestScene : public GameBaseSystem {
public:
    // The hooks the scene was given, in order.
    std::vector<std::string> calls;
    int canStart { 1 };
    // Answers OnGameEvent (1 when not set); records the code either way.
    std::function<int(unsigned code, void* data)> onGameEvent;
    std::vector<unsigned> gameEvents;
    std::function<void()> onBeforeFrame;
    // With packs, OnLoadResources loads them and OnCreateScene builds the scene.
    const scene::Packs* packs { nullptr };

    ImageEntity* images[3] {};
    ImageEntity* button { nullptr };
    CanvasEntity* caption { nullptr };
    ControlRecord* buttonControl { nullptr };

    int CanStart() override
    {
        Record("CanStart");
        return canStart;
    }
    void InitScreenConfig() override
    {
        Record("InitScreenConfig");
        GameBaseSystem::InitScreenConfig();
    }
    void ConfigureScreen() override { Record("ConfigureScreen"); }
    void OnPrepareResources() override { Record("OnPrepareResources"); }
    void OnLoadResources() override
    {
        Record("OnLoadResources");
        if (packs) {
            LoadPack(packs->images.c_str(), TRUE, nullptr);
            LoadPack(packs->scripts.c_str(), TRUE, nullptr);
        }
    }
    void OnCreateScene() override
    {
        Record("OnCreateScene");
        if (packs)
            BuildScene();
    }
    void OnSceneStarted() override { Record("OnSceneStarted"); }
    void OnTimer(UINT_PTR id) override { Record("OnTimer " + std::to_string(id)); }
    int OnGameEvent(unsigned code, void* data, int) override
    {
        Record("OnGameEvent " + std::to_string(code));
        gameEvents.push_back(code);
        return onGameEvent ? onGameEvent(code, data) : 1;
    }
    void OnShutdown() override { Record("OnShutdown"); }
    void OnLayout() override { Record("OnLayout"); }
    void OnBeforeFrame() override
    {
        Record("OnBeforeFrame");
        if (onBeforeFrame)
            onBeforeFrame();
    }
    void OnMouseLeaveWindow() override
    {
        Record("OnMouseLeaveWindow");
        GameBaseSystem::OnMouseLeaveWindow();
    }
    void OnMouseEnterWindow() override { Record("OnMouseEnterWindow"); }
    void OnResize(CDC* dc, int width, int height) override
    {
        Record("OnResize");
        GameBaseSystem::OnResize(dc, width, height);
    }
    int OnAfterFrame() override
    {
        Record("OnAfterFrame");
        return GameBaseSystem::OnAfterFrame();
    }
    void OnInputTick(UINT_PTR id) override
    {
        Record("OnInputTick");
        GameBaseSystem::OnInputTick(id);
    }

    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }

private:
    void Record(const std::string& call) { calls.push_back(call); }

    void BuildScene()
    {
        GetRenderer()->SetBackgroundColour(scene::kFelt);
        SetBackgroundImage(GetImageFrame("背景", 0));
        const char* names[3] = { "红块", "蓝块", "黄块" };
        for (int i = 0; i < 3; ++i) {
            images[i] = CreateImage(3, 60 + 50 * i, 60, GetImageFrame(names[i], 0));
            ShowEntity(images[i], 1);
        }
        caption = CreateCanvas(3, 220, 120, 140, 28, RGB(40, 40, 120));
        caption->SetFont(20, 400, "宋体");
        caption->SetTextColor(RGB(255, 220, 0));
        caption->DrawText(POINT { 4, 2 }, "牌桌测试场景");
        ShowEntity(caption, 1);
        button = CreateImage(4, scene::kButtonStart.x, scene::kButtonStart.y, GetImageFrame("按钮", 1));
        buttonControl = RequestControl(button->GetId(), 0);
        buttonControl->SetState(vinq::core::INPUT_DRAG, scene::kDragCode, 0, nullptr);
        ShowEntity(button, 1);
    }
};

// A started test scene without a window: its renderer's view set up for a screen of
// kWidth x kHeight as InitScreen sets it, on the manual clock and engine clock mode 1.
class HeadlessScene : public testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;

    void SetUp() override
    {
        PlatformClock::UseManual();
        EngineClock::ResetForTesting();
        scene.InitScreenConfig();
        scene.SystemStart();
        SetUpScreenView(scene.GetRenderer(), kWidth, kHeight);
    }
    void TearDown() override
    {
        scene.SystemShutdown();
        while (ResourceManager::Instance()->Release() > 0) { }
        PlatformClock::UseReal();
    }
    ObjectManager& manager() { return scene.GetObjectManager(); }
    // A shown, mouse-active image entity of the size, with a recording control bound to it
    // that asks for the input events given (each as its own code) and answers them so.
    RecordingControl* ControlAt(
        int x, int y, int w, int h, std::initializer_list<int> inputs, int layer = 3, int answer = 1)
    {
        ImageEntity* entity = scene.CreateImage(layer, x, y, ImageRef { 0, 0, 0, w, h });
        scene.ShowEntity(entity, 1);
        auto* control = AddControlObject(manager(), new RecordingControl(nullptr, answer));
        control->Bind(entity);
        for (int input : inputs)
            control->SetStateImage(input, 0, nullptr);
        return control;
    }

    TestScene scene;
    ScratchFolder scratch;
};
