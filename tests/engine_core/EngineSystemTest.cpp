// The engine system in its window: the life cycle's hooks, the start-up, the surfaces and the
// choice of the surface a frame is presented from.
#include <gtest/gtest.h>

#include "engine/core/ScriptEngineObject.h"
#include "engine/resources/TextRenderer.h"
#include "engine/script/ScriptEngine.h"
#include "platform/media/SystemSound.h"
#include "tests/engine_core/EngineWindow.h"

using namespace vinq::core;

namespace {

using Calls = std::vector<std::string>;

class EngineSystem : public EngineWindowTest {
protected:
    static COLORREF PenColour(CDC* dc)
    {
        LOGPEN pen {};
        ::GetObject(::GetCurrentObject(dc->GetSafeHdc(), OBJ_PEN), sizeof pen, &pen);
        return pen.lopnColor;
    }
    // Something to compose.
    void Dirty() { scene.GetRenderer()->Invalidate(0, 0, 10, 10); }
};

} // namespace

TEST_F(EngineSystem, ASceneThatCannotStartIsKeptButNeverStarted)
{
    scene.canStart = 0;
    EXPECT_EQ(view->AttachSystem(&scene), 0);
    EXPECT_EQ(view->GetSystem(), &scene);
    view->SendMessage(WM_PANE_ENTER_GAME);
    pump.Advance(100);
    EXPECT_EQ(scene.calls, (Calls { "CanStart" }));
    EXPECT_EQ(scene.GetManager(), nullptr);
    EXPECT_FALSE(view->IsStarted());
}

TEST_F(EngineSystem, HooksRunInTheOrderOfTheLifeCycle)
{
    Start();
    EXPECT_EQ(scene.calls, (Calls { "CanStart", "InitScreenConfig", "ConfigureScreen", "OnPrepareResources",
                               "OnLoadResources", "OnCreateScene", "OnSceneStarted" }));
    scene.calls.clear();
    view->MoveWindow(0, 0, kWidth - 20, kHeight - 10);
    EXPECT_EQ(scene.calls, (Calls { "OnResize", "OnLayout" }));
    EXPECT_EQ(scene.GetDeviceWidth(), kWidth - 20);
    EXPECT_EQ(scene.GetLogicalHeight(), kHeight - 10);
    scene.calls.clear();
    main->DestroyWindow();
    EXPECT_EQ(scene.calls, (Calls { "OnShutdown" }));
    EXPECT_EQ(scene.GetObjectManager().GetObjectCount(), 0);
    EXPECT_EQ(scene.GetObjectManager().GetControlCount(), 0);
}

// A scene started again later (or an effect played after the end) never reaches the sample
// library the shut-down let go of.
TEST_F(EngineSystem, AfterTheShutDownEffectsGoToTheSystemCalls)
{
    Start();
    SoundPlayer& sounds = scene.GetObjectManager().GetSoundPlayer();
    ASSERT_TRUE(sounds.EnableBass());
    vinq::media::TakeSystemSoundRecord();
    scene.SystemShutdown();
    view->AttachSystem(nullptr);
    sounds.PlaySystemSound(12, "sound");
    EXPECT_EQ(vinq::media::TakeSystemSoundRecord().size(), 1u);
}

// The view's end would shut the system down again: it is let go first.
TEST_F(EngineSystem, TheShutDownStopsTheTimersOfTheMainFramesTableView)
{
    Start();
    ASSERT_EQ(GameBaseSystem::GetHostView(), view);
    vinq::user::DesktopDriver::MoveTo(Screen(10, 10));
    scene.SystemShutdown();
    view->AttachSystem(nullptr);
    scene.calls.clear();
    pump.AdvanceInSteps(300, 1);
    EXPECT_EQ(scene.calls, Calls {}) << "no frame, input tick or timer hook";
    theApp.m_pMainWnd = view;
    EXPECT_EQ(GameBaseSystem::GetHostView(), nullptr) << "a main window that is not the game's frame";
}

TEST_F(EngineSystem, AResizeBeforeTheStartResizesWithoutALayout)
{
    ASSERT_EQ(view->AttachSystem(&scene), 1);
    view->InitEngineScreen();
    scene.calls.clear();
    view->MoveWindow(0, 0, 200, 100);
    EXPECT_EQ(scene.calls, (Calls { "OnResize" }));
    EXPECT_EQ(scene.GetDeviceWidth(), 200);
}

TEST_F(EngineSystem, StartUpMakesTheRouterTheScriptEngineAndTheDefaults)
{
    int references = ResourceManager::Instance()->AddRef() - 1;
    ResourceManager::Instance()->Release();
    scene.InitScreenConfig();
    EXPECT_EQ(scene.SystemStart(), references + 1);
    ObjectManager& manager = scene.GetObjectManager();
    EXPECT_EQ(scene.GetManager(), &manager);
    EXPECT_EQ(scene.GetFrameInterval(), 30u);
    EXPECT_EQ(manager.GetFrameInterval(), 30u);
    EXPECT_EQ(scene.GetEdgeScrollStep(), 5);

    InputRouter* router = scene.GetInputRouter();
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->GetControlRecord()->id, manager.GetInputControlId());
    EXPECT_EQ(router->GetControlRecord()->owner, router);
    EXPECT_EQ(router->GetHoverDelay(), 1500);
    EXPECT_EQ(router->GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(manager.GetInputState(), scene.GetPointerState());

    ScriptEngine* engine = scene.GetScriptEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(static_cast<ScriptEngine*>(ResourceManager::Instance()->GetScriptEngine()), engine);
    ControlRecord* record = manager.FindControl(engine->GetControlId());
    ASSERT_NE(record, nullptr);
    auto* holder = dynamic_cast<ScriptEngineObject*>(record->owner);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetEngine(), engine);
    EXPECT_EQ(engine->GetGroups(), 7);

    TextStyle style;
    scene.GetTextRenderer()->GetStyle(&style);
    EXPECT_STREQ(style.face, "宋体");
    EXPECT_EQ(style.size, 20);
    EXPECT_EQ(style.weight, 400);
    EXPECT_EQ(style.italic, 0);
    EXPECT_EQ(style.underline, 0);
    EXPECT_EQ(style.wrap, 1);
    scene.SystemShutdown();
}

TEST_F(EngineSystem, TheSystemsOwnTextsAreWrittenOnlyWhileEngineLoggingIsOn)
{
    const std::string start = "GameBase系统初始化开始...";
    const std::string screen = "GameBase图形引擎初始化完毕...!";
    const std::string end = "GameBase系统清理完毕...!";
    int starts = GameLogCount(start), screens = GameLogCount(screen), ends = GameLogCount(end);
    Start();
    main->DestroyWindow();
    EXPECT_EQ(GameLogCount(start), starts);
    EXPECT_EQ(GameLogCount(screen), screens);
    EXPECT_EQ(GameLogCount(end), ends);

    TestScene logged;
    logged.SetEngineLogging(1);
    logged.InitScreenConfig();
    logged.SystemStart();
    CDC* dc = CDC::FromHandle(::GetDC(nullptr));
    logged.InitScreen(dc, 40, 30);
    logged.SystemShutdown();
    ::ReleaseDC(nullptr, dc->GetSafeHdc());
    EXPECT_EQ(GameLogCount(start), starts + 1);
    EXPECT_EQ(GameLogCount(screen), screens + 1);
    EXPECT_EQ(GameLogCount(end), ends + 1);
}

TEST_F(EngineSystem, TheSurfacesCarryTheirDrawingSettings)
{
    Start();
    CDC* overlay = scene.GetOverlayBuffer();
    EXPECT_EQ(overlay->GetBkMode(), TRANSPARENT);
    EXPECT_EQ(overlay->GetTextColor(), COLORREF(255));
    EXPECT_EQ(PenColour(overlay), RGB(39, 254, 45));
    CDC* device = scene.GetDeviceBuffer();
    EXPECT_EQ(device->SetStretchBltMode(HALFTONE), HALFTONE);
    POINT origin { -1, -1 };
    ::SetBrushOrgEx(device->GetSafeHdc(), 0, 0, &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    // The first compose of a new logical buffer makes it the present surface.
    EXPECT_EQ(scene.GetPresentSurface(), scene.GetLogicalBuffer());
}

TEST_F(EngineSystem, TheFrameIsPresentedFromTheSurfaceItsSizesAsk)
{
    Start();
    CDC* dc = view->GetDC();

    Dirty();
    scene.RenderFrame();
    EXPECT_EQ(scene.GetPresentSurface(), scene.GetLogicalBuffer()) << "equal sizes: the logical buffer";

    scene.SetLogicalSize(dc, kWidth / 2, kHeight / 2, 1);
    Dirty();
    scene.RenderFrame();
    EXPECT_EQ(scene.GetPresentSurface(), scene.GetDeviceBuffer()) << "sizes differ: stretched onto the device";

    unsigned composedAt = scene.GetRenderer()->GetTime();
    pump.Advance(50);
    scene.GetObjectManager().FrameGate();
    scene.RenderFrame();
    EXPECT_EQ(scene.GetPresentSurface(), scene.GetDeviceBuffer()) << "nothing to compose: unchanged";
    EXPECT_NE(scene.GetRenderer()->GetTime(), composedAt);

    main->ShowWindow(SW_HIDE);
    composedAt = scene.GetRenderer()->GetTime();
    pump.Advance(50);
    scene.GetObjectManager().FrameGate();
    Dirty();
    scene.RenderFrame();
    EXPECT_EQ(scene.GetRenderer()->GetTime(), composedAt) << "a hidden main window composes nothing";
    EXPECT_EQ(scene.GetPresentSurface(), scene.GetDeviceBuffer());
    view->ReleaseDC(dc);
}

TEST_F(EngineSystem, AHiddenMainWindowStillGetsTheLastFrameBlitted)
{
    Start();
    scene.GetRenderer()->SetBackgroundColour(RGB(200, 10, 10));
    Dirty();
    scene.RenderFrame();
    main->ShowWindow(SW_HIDE);
    CDC target;
    CDC* screen = view->GetDC();
    target.CreateCompatibleDC(screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ old = ::SelectObject(target.GetSafeHdc(), bitmap.GetSafeHandle());
    scene.BlitToWindow(&target);
    EXPECT_EQ(target.GetPixel(5, 5), RGB(200, 10, 10));
    ::SelectObject(target.GetSafeHdc(), old);
    view->ReleaseDC(screen);
}

TEST_F(EngineSystem, AWindowOfNoSizeBuildsNoBuffers)
{
    Start();
    HBITMAP bitmap = static_cast<HBITMAP>(::GetCurrentObject(scene.GetDeviceBuffer()->GetSafeHdc(), OBJ_BITMAP));
    scene.calls.clear();
    view->MoveWindow(0, 0, 0, 0);
    EXPECT_EQ(scene.calls, (Calls { "OnResize", "OnLayout" }));
    EXPECT_EQ(scene.GetDeviceWidth(), kWidth);
    EXPECT_EQ(scene.GetLogicalWidth(), kWidth);
    EXPECT_EQ(static_cast<HBITMAP>(::GetCurrentObject(scene.GetDeviceBuffer()->GetSafeHdc(), OBJ_BITMAP)), bitmap);
}

TEST_F(EngineSystem, APointerOverAWindowOfNoSizeIsNotScaled)
{
    view->MoveWindow(0, 0, 0, 0);
    ASSERT_EQ(view->AttachSystem(&scene), 1);
    scene.SetLogicalSize(nullptr, kWidth, kHeight, 1);
    view->InitEngineScreen();
    ASSERT_EQ(scene.GetDeviceWidth(), 0);
    scene.OnMouseMove(0, 30, 40);
    EXPECT_EQ(scene.GetPointerState()->x, 30);
    EXPECT_EQ(scene.GetPointerState()->y, 40);
}

TEST_F(EngineSystem, APointerIsScaledFromTheWindowToTheLogicalScreen)
{
    Start();
    CDC* dc = view->GetDC();
    scene.SetLogicalSize(dc, kWidth * 2, kHeight / 2, 1);
    view->ReleaseDC(dc);
    scene.OnMouseMove(0, 30, 40);
    EXPECT_EQ(scene.GetPointerState()->x, 60);
    EXPECT_EQ(scene.GetPointerState()->y, 20);
}
