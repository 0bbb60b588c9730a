// The engine in a window for the tests: the demonstration's host view in the game's main
// frame, which is the application's main window, on the manual clock and the message pump.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/EngineClock.h"
#include "framework/GameMessages.h"
#include "platform/mfc/Mfc.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/testing/DesktopDriver.h"
#include "platform/user/testing/MessagePump.h"
#include "tests/engine_core/TestScene.h"

// A frame without a border at kOrigin of kWidth x kHeight, the main window, with the view
// filling it as its table view; the scene is attached by the test.
class EngineWindowTest : public testing::Test {
protected:
    static constexpr int kWidth = demo::kSceneWidth;
    static constexpr int kHeight = demo::kSceneHeight;
    static constexpr POINT kOrigin { 100, 80 };

    void SetUp() override
    {
        vinq::user::MessagePump::UseManualClock();
        EngineClock::ResetForTesting();
        main = new CTestPaneFrame();
        SIZE size = WindowSize();
        ASSERT_TRUE(main->Create(
            nullptr, "", WS_POPUP | WS_VISIBLE, CRect(kOrigin.x, kOrigin.y, kOrigin.x + size.cx, kOrigin.y + size.cy)));
        // A frame's client edge goes with a view that brings its own.
        main->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
        mainHwnd = main->m_hWnd;
        theApp.m_pMainWnd = main;
        view = new CDemoTableView();
        ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT { 0, 0, size.cx, size.cy }, main, 1));
        main->m_pTable = view;
        pump.Pump();
    }
    void TearDown() override
    {
        theApp.m_pMainWnd = nullptr;
        if (::IsWindow(mainHwnd))
            main->DestroyWindow();
        pump.Pump();
        vinq::mfc::DeleteTempObjects();
        while (ResourceManager::Instance()->Release() > 0) { }
        EngineClock::ResetForTesting();
        PlatformClock::UseReal();
    }
    // The frame's size; a fixture of another scene gives its own.
    virtual SIZE WindowSize() const { return SIZE { kWidth, kHeight }; }
    // Attaches the scene and sends the enter-game message.
    void Start(GameBaseSystem* system = nullptr)
    {
        ASSERT_EQ(view->AttachSystem(system ? system : &scene), 1);
        view->SendMessage(WM_PANE_ENTER_GAME);
    }
    POINT Screen(int x, int y) const { return POINT { kOrigin.x + x, kOrigin.y + y }; }

    // Outlives the window, whose end shuts it down.
    TestScene scene;
    // Both free themselves with their windows.
    CTestPaneFrame* main { nullptr };
    HWND mainHwnd { nullptr };
    CDemoTableView* view { nullptr };
    vinq::user::MessagePump pump;
    ScratchFolder scratch;
};
