// The engine core's demonstration scene, shared by its tests and by a program that shows it
// in a real window (scripts/xvfb-screenshot OUT.png engine_core_demo): packs written by the
// pack tool's writer, a scene built from them (a background, three images, a canvas with
// Chinese text and a button image whose control the engine drags along with the pointer),
// and the host view in the game's main frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameBaseSystem.h"
#include "engine/core/ZVGameTableView.h"
#include "platform/mfc/Mfc.h"
#include "tests/framework/TestPanes.h"

namespace demo {

constexpr COLORREF kFelt = RGB(20, 90, 40);
constexpr uint32_t kFeltPixel = 0xFF145A28;
constexpr uint32_t kRed = 0xFFE02020;
constexpr uint32_t kBlue = 0xFF2040E0;
constexpr uint32_t kYellow = 0xFFF0D020;
constexpr uint32_t kButtonFrames[4] = { 0xFF808080, 0xFFA0A0A0, 0xFF606060, 0xFF404040 };
constexpr COLORREF kPlate = RGB(40, 40, 120);
constexpr int kSceneWidth = 320;
constexpr int kSceneHeight = 240;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 24;
constexpr POINT kButtonStart { 60, 180 };
constexpr POINT kImageCentres[3] = { { 60, 60 }, { 110, 60 }, { 160, 60 } };
constexpr POINT kCaptionCentre { 220, 120 };
// The system code a control's entry names so that the engine itself drags the control.
constexpr int kDragCode = 83;
// The timeline: a card flies across, a marker fades out and in, a lamp runs its frames.
constexpr POINT kCardStart { 20, 200 };
constexpr POINT kCardEnd { 300, 200 };
constexpr int kCardSpeed = 10;
constexpr POINT kMarkerAt { 160, 150 };
constexpr POINT kLampAt { 260, 60 };
constexpr uint32_t kLampDelays[4] = { 100, 200, 100, 100 };
constexpr int kLampTime = 2000;

// The bytes of a .pps image of frames stacked in one file: 32-bit frames of one colour each,
// with a delay table when delays are given.
std::vector<uint8_t> PpsImageBytes(
    int width, int height, const std::vector<uint32_t>& frameColours, const std::vector<uint32_t>& delays);

// The image pack (背景, 红块, 蓝块, 黄块, the four frames of 按钮 and of 转灯, which has
// delays) and the pack with the
// script file 测试脚本 holding the one empty script 空.
struct Packs {
    std::string images;
    std::string scripts;
};
// Writes both into the folder (a disk path); false with the error when one cannot be.
bool WritePacks(const std::string& folder, Packs* packs, std::string* error);

} // namespace demo

// With packs, loads them (after the start, for the script) and builds the scene.
class DemoScene : public GameBaseSystem {
public:
    void OnLoadResources() override;
    void OnCreateScene() override;
    // Makes the timeline's entities and plays it: all three in one step.
    void PlayTimeline();

    const demo::Packs* packs { nullptr };
    ImageEntity* images[3] {};
    ImageEntity* button { nullptr };
    CanvasEntity* caption { nullptr };
    ControlRecord* buttonControl { nullptr };
    ImageEntity* card { nullptr };
    ImageEntity* marker { nullptr };
    ImageEntity* lamp { nullptr };
};

// The host view with the framework's table operations, none of which the scene uses.
class CDemoTableView : public CTestTableOperations<CZVGameTableView> { };

namespace demo {

// A shown frame with the title at (x, y) whose client area is width x height, the
// application's main window, with a host view filling it that runs the scene (attached,
// the game entered); false when a window cannot be made.
bool OpenSceneWindow(const char* title, int x, int y, int width, int height, GameBaseSystem* scene,
    CTestPaneFrame** frame, CDemoTableView** view);

} // namespace demo
