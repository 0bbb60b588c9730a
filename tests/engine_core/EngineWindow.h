// The engine in a window for the tests: the demonstration's host view in a top-level window
// that is the application's main window, on the manual clock and the message pump.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/EngineClock.h"
#include "platform/mfc/Mfc.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/testing/DesktopDriver.h"
#include "platform/user/testing/MessagePump.h"
#include "tests/engine_core/TestScene.h"

extern CWinApp theApp;

// A top-level window at kOrigin of kWidth x kHeight, the main window, with the view filling
// it; the scene is attached by the test.
class EngineWindowTest : public testing::Test {
protected:
    static constexpr int kWidth = demo::kSceneWidth;
    static constexpr int kHeight = demo::kSceneHeight;
    static constexpr POINT kOrigin { 100, 80 };

    void SetUp() override
    {
        vinq::user::MessagePump::UseManualClock();
        EngineClock::ResetForTesting();
        ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, kOrigin.x, kOrigin.y, kWidth,
            kHeight, nullptr, nullptr));
        theApp.m_pMainWnd = &main;
        view = new CDemoTableView();
        ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT { 0, 0, kWidth, kHeight }, &main, 1));
        pump.Pump();
    }
    void TearDown() override
    {
        theApp.m_pMainWnd = nullptr;
        if (main.m_hWnd)
            main.DestroyWindow();
        pump.Pump();
        vinq::mfc::DeleteTempObjects();
        while (ResourceManager::Instance()->Release() > 0) { }
        EngineClock::ResetForTesting();
        PlatformClock::UseReal();
    }
    // Attaches the scene and sends the enter-game message.
    void Start()
    {
        ASSERT_EQ(view->AttachSystem(&scene), 1);
        view->SendMessage(vinq::core::PANE_ENTER_GAME_MESSAGE);
    }
    POINT Screen(int x, int y) const { return POINT { kOrigin.x + x, kOrigin.y + y }; }

    // Outlives the window, whose end shuts it down.
    TestScene scene;
    CWnd main;
    CDemoTableView* view { nullptr };
    vinq::user::MessagePump pump;
    ScratchFolder scratch;
};
