/*
 * Makes the demo's pack files, builds the scene from them and opens the window that runs it.
 * WritePacks has to succeed and DemoScene::packs has to point at its result before OpenSceneWindow
 * enters the game, because the scene's load and create steps do nothing without packs. Images go
 * from PpsImageBytes into a pack and come back through GetImageFrame, so the names used in
 * WritePacks, OnCreateScene and PlayTimeline must agree. PlayTimeline is a separate call, made
 * once the packs are loaded.
 */
#include "tests/engine_core/demo/EngineDemo.h"

#include "engine/gfx/Renderer.h"
#include "engine/resources/ImageData.h"
#include "engine/resources/PpsDecoder.h"
#include "engine/core/ApplyKinds.h"
#include "engine/core/InputRouter.h"
#include "framework/GameMessages.h"
#include "tools/packtool/PackWriter.h"
#include "tools/packtool/PpsWriter.h"

namespace demo {

// Delays, when given, need an entry for each frame, since they are read by the frame's index. An
// empty list leaves out IMAGE_FRAMES and stores a delay of 0.
std::vector<uint8_t> PpsImageBytes(
    int width, int height, const std::vector<uint32_t>& frameColours, const std::vector<uint32_t>& delays)
{
    vinq::tools::PpsSource source;
    source.width = static_cast<uint16_t>(width);
    source.height = static_cast<uint16_t>(height);
    source.flags = vinq::res::IMAGE_ALPHA | (delays.empty() ? 0 : vinq::res::IMAGE_FRAMES);
    for (size_t k = 0; k < frameColours.size(); ++k) {
        vinq::tools::PpsFrameSource frame;
        frame.frameFlags = vinq::res::PPS_FRAME_ALPHA;
        frame.delay = delays.empty() ? 0 : delays[k];
        frame.pixels.resize(static_cast<size_t>(width) * height * 4);
        // The colour is written from its low byte up: 0xFFE02020 is stored as 20 20 E0 FF, that is
        // blue, green, red, alpha.
        for (size_t i = 0; i < frame.pixels.size(); ++i)
            frame.pixels[i] = static_cast<uint8_t>(frameColours[k] >> (8 * (i % 4)));
        source.frames.push_back(std::move(frame));
    }
    return vinq::tools::EncodePps(source, vinq::res::PPS_RAW);
}

namespace {

bool AddImage(vinq::tools::PackWriter& writer, const std::string& name, int width, int height,
    const std::vector<uint32_t>& frames, std::string* error, const std::vector<uint32_t>& delays = {})
{
    return writer.Add(vinq::tools::PackItem { name, ".pps", PpsImageBytes(width, height, frames, delays) }, error);
}

} // namespace

bool WritePacks(const std::string& folder, Packs* packs, std::string* error)
{
    // The paths are set before anything is written, so they are filled in even when the result is
    // false.
    packs->images = folder + "/scene.zvr";
    packs->scripts = folder + "/scripts.zvr";
    vinq::tools::PackWriter images;
    const std::vector<uint32_t> button(std::begin(kButtonFrames), std::end(kButtonFrames));
    // The chain stops at the first step that fails, so no later step can replace its error, and
    // the pack is written only after each image went in.
    bool ok = AddImage(images, "背景", kSceneWidth, kSceneHeight, { kFeltPixel }, error)
        && AddImage(images, "红块", 30, 30, { kRed }, error) && AddImage(images, "蓝块", 30, 30, { kBlue }, error)
        && AddImage(images, "黄块", 20, 40, { kYellow }, error)
        && AddImage(images, "按钮", kButtonWidth, kButtonHeight, button, error)
        && AddImage(images, "转灯", 24, 24, button, error,
            std::vector<uint32_t>(std::begin(kLampDelays), std::end(kLampDelays)))
        && images.Write(packs->images, error);
    if (!ok)
        return false;
    const std::string text = "脚本开始 空(); 脚本结束;";
    vinq::tools::PackWriter scripts;
    return scripts.Add(vinq::tools::PackItem { "测试脚本", ".zvs", std::vector<uint8_t>(text.begin(), text.end()) },
               error)
        && scripts.Write(packs->scripts, error);
}

// The scene is attached before the enter message, which needs it. SendMessage returns only when
// the view has handled the message, so the caller can go on with the scene at once.
bool OpenSceneWindow(const char* title, int x, int y, int width, int height, GameBaseSystem* scene,
    CTestPaneFrame** frame, CDemoTableView** view)
{
    // The adjusted rectangle grows outwards from (0, 0), so its left and top can be negative and
    // the window's size is right - left by bottom - top.
    RECT outer { 0, 0, width, height };
    ::AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CLIENTEDGE);
    *frame = new CTestPaneFrame();
    if (!(*frame)->Create(nullptr, title, WS_OVERLAPPEDWINDOW,
            CRect(x, y, x + outer.right - outer.left, y + outer.bottom - outer.top)))
        return false;
    AfxGetApp()->m_pMainWnd = *frame;
    *view = new CDemoTableView();
    CRect client;
    (*frame)->GetClientRect(&client);
    // The pane id is what lets RecalcLayout find the view and stretch it over the frame's client
    // area.
    if (!(*view)->Create(nullptr, "", AFX_WS_DEFAULT_VIEW, client, *frame, AFX_IDW_PANE_FIRST))
        return false;
    (*frame)->m_pTable = *view;
    (*frame)->ShowWindow(SW_SHOW);
    (*frame)->RecalcLayout();
    (*view)->AttachSystem(scene);
    (*view)->SendMessage(WM_PANE_ENTER_GAME);
    return true;
}

} // namespace demo

void DemoScene::OnLoadResources()
{
    if (!packs)
        return;
    LoadPack(packs->images.c_str(), TRUE, nullptr);
    LoadPack(packs->scripts.c_str(), TRUE, nullptr);
}

void DemoScene::OnCreateScene()
{
    if (!packs)
        return;
    // The same green as the background image: RGB(20, 90, 40) is 14 5A 28 in hex, the colour part
    // of kFeltPixel.
    GetRenderer()->SetBackgroundColour(demo::kFelt);
    SetBackgroundImage(GetImageFrame("背景", 0));
    const char* names[3] = { "红块", "蓝块", "黄块" };
    for (int i = 0; i < 3; ++i) {
        images[i] = CreateImage(3, demo::kImageCentres[i].x, demo::kImageCentres[i].y, GetImageFrame(names[i], 0));
        ShowEntity(images[i], 1);
    }
    caption = CreateCanvas(3, demo::kCaptionCentre.x, demo::kCaptionCentre.y, 140, 28, demo::kPlate);
    caption->SetFont(20, 400, "宋体");
    caption->SetTextColor(RGB(255, 220, 0));
    caption->DrawText(POINT { 4, 2 }, "牌桌测试场景");
    ShowEntity(caption, 1);
    button = CreateImage(4, demo::kButtonStart.x, demo::kButtonStart.y, GetImageFrame("按钮", 1));
    buttonControl = RequestControl(button->GetId(), 0);
    // With kDragCode in the entry the engine moves the button itself; the scene has no event
    // handler for it.
    buttonControl->SetState(vinq::core::INPUT_DRAG, demo::kDragCode, 0, nullptr);
    ShowEntity(button, 1);
}

void DemoScene::PlayTimeline()
{
    card = CreateImage(3, demo::kCardStart.x, demo::kCardStart.y, GetImageFrame("红块", 0));
    marker = CreateImage(3, demo::kMarkerAt.x, demo::kMarkerAt.y, GetImageFrame("黄块", 0));
    lamp = CreateImage(3, demo::kLampAt.x, demo::kLampAt.y, GetImageFrame("转灯", 0));
    for (Entity* entity : { static_cast<Entity*>(card), static_cast<Entity*>(marker), static_cast<Entity*>(lamp) })
        ShowEntity(entity, 1);
    // The calls up to EndEvent are collected under this id and start together with PlayEvent.
    unsigned timeline = BeginEvent();
    ApplyMoveTo(card, 0, demo::kCardEnd.x, demo::kCardEnd.y, demo::kCardSpeed, 0, 0, nullptr, 0);
    // Both fades share one chain id so that the second waits for the first; each step's sign has
    // to lead towards its target, down to 0.0 and then up to 1.0.
    unsigned fades = NewChainId();
    ApplyFade(marker, -0.1, 0.0, fades, 0, 0, nullptr, 0, 0);
    ApplyFade(marker, 0.1, 1.0, fades, 0, 0, nullptr, 0, 0);
    ApplyAnimate(lamp, vinq::core::ANIMATE_FOR_TIME, demo::kLampTime, 0, 0, 0, nullptr, 0);
    EndEvent();
    PlayEvent(timeline);
}
