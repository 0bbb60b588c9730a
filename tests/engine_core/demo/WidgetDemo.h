// The engine's widgets in one scene, for a person to look at (the widget tests' PNGs and
// scripts/xvfb-screenshot OUT.png engine_core_widgets): the four states of an image button,
// an engine message box with "确定" and "取消", a digit clock showing 1205 and a countdown
// that changes its strip at 10, the "/showsystem" panel, the frame-time overlay with the
// invalidated rectangles outlined, the demo script's canvas and the failing script's error
// box.
#pragma once

#include "engine/core/DigitClock.h"
#include "engine/core/GameBaseSystem.h"
#include "engine/core/ImageButton.h"
#include "tests/engine_core/demo/WidgetPacks.h"

namespace widgets {

constexpr int kSceneWidth = kBackgroundWidth;
constexpr int kSceneHeight = kBackgroundHeight;
constexpr POINT kButtonCentres[4] = { { 60, 30 }, { 140, 30 }, { 220, 30 }, { 300, 30 } };
constexpr POINT kClockAt { 480, 30 };
constexpr POINT kCountdownAt { 640, 30 };
constexpr POINT kQuestionAt { 560, 120 };
constexpr POINT kPanelAt { 700, 315 };
constexpr int kCountdownStart = 12;
// Untargeted: one second of the countdown.
constexpr unsigned kCountdownTick = 1001;

} // namespace widgets

class WidgetScene : public GameBaseSystem {
public:
    void OnLoadResources() override;
    void OnCreateScene() override;
    int OnGameEvent(unsigned code, void* data, int target) override;

    // The packs' folder, set before the start; the scene needs it.
    std::string folder;
    widgets::Files files;
    ImageButton* buttons[4] {};
    DigitClock* clock { nullptr };
    DigitClock* countdown { nullptr };
    CanvasEntity* messageBox { nullptr };
};
