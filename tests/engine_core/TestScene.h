// The engine core's test scene: the demonstration scene recording every hook it is given,
// in order, and answering as the test tells it; and a fixture that starts it without a
// window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/EngineClock.h"
#include "engine/core/GameBaseSystem.h"
#include "engine/gfx/Renderer.h"
#include "tests/engine_core/CoreTestUtil.h"
#include "tests/engine_core/demo/EngineDemo.h"

// The test program's application object (EngineWindow.cpp).
extern CWinApp theApp;

// The demonstration packs in the scratch folder.
inline demo::Packs WriteScenePacks(const ScratchFolder& scratch)
{
    demo::Packs packs;
    std::string error;
    EXPECT_TRUE(demo::WritePacks(scratch.Path(), &packs, &error)) << error;
    return packs;
}

class TestScene : public DemoScene {
public:
    // The hooks the scene was given, in order.
    std::vector<std::string> calls;
    int canStart { 1 };
    // Answers OnGameEvent (1 when not set); records the code either way.
    std::function<int(unsigned code, void* data)> onGameEvent;
    std::vector<unsigned> gameEvents;

    int CanStart() override
    {
        Record("CanStart");
        return canStart;
    }
    void InitScreenConfig() override
    {
        Record("InitScreenConfig");
        DemoScene::InitScreenConfig();
    }
    void ConfigureScreen() override { Record("ConfigureScreen"); }
    void OnPrepareResources() override { Record("OnPrepareResources"); }
    void OnLoadResources() override
    {
        Record("OnLoadResources");
        DemoScene::OnLoadResources();
    }
    void OnCreateScene() override
    {
        Record("OnCreateScene");
        DemoScene::OnCreateScene();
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
    void OnBeforeFrame() override { Record("OnBeforeFrame"); }
    void OnBrightmote() override { Record("OnBrightmote"); }
    // The script engine's messages, as it posts them.
    void PostTextMessage(const CString& text) override
    {
        textMessages.push_back(text.Str());
        DemoScene::PostTextMessage(text);
    }
    std::vector<std::string> textMessages;
    // The texts the engine message box was asked to show.
    void ShowMessageBox(const vinq::core::MessageBoxRequest& request) override
    {
        messageBoxTexts.push_back(request.text);
        DemoScene::ShowMessageBox(request);
    }
    std::vector<std::string> messageBoxTexts;
    void OnMouseLeaveWindow() override
    {
        Record("OnMouseLeaveWindow");
        DemoScene::OnMouseLeaveWindow();
    }
    void OnMouseEnterWindow() override { Record("OnMouseEnterWindow"); }
    void OnResize(CDC* dc, int width, int height) override
    {
        Record("OnResize");
        DemoScene::OnResize(dc, width, height);
    }
    int OnAfterFrame() override
    {
        Record("OnAfterFrame");
        return DemoScene::OnAfterFrame();
    }
    void OnInputTick(UINT_PTR id) override
    {
        Record("OnInputTick");
        DemoScene::OnInputTick(id);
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
