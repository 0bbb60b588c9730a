// The engine in a window for the tests: a view that hosts a GameBaseSystem through the
// engine's view host with the host view's message map, a top-level window around it that is
// the application's main window, the manual clock and the message pump.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/EngineClock.h"
#include "engine/core/EngineViewHost.h"
#include "platform/mfc/Mfc.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/testing/DesktopDriver.h"
#include "platform/user/testing/MessagePump.h"
#include "tests/engine_core/TestScene.h"

extern CWinApp theApp;

// The framework's enter-game message.
constexpr UINT kEnterGame = WM_APP + 1457;

class CEngineTestView : public CView, public vinq::core::EngineViewHost {
public:
    CEngineTestView()
        : EngineViewHost(*static_cast<CWnd*>(this))
    {
    }
    void OnDraw(CDC* pDC) override { DrawEngine(pDC); }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        return ForwardChildKey(pMsg) ? FALSE : CView::PreTranslateMessage(pMsg);
    }

protected:
    // The host view's class has no double clicks of its own.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        cs.lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
        return CView::PreCreateWindow(cs);
    }
    SIZE GetEngineViewSize() const override { return m_size; }

    afx_msg LRESULT OnEnterGame(WPARAM wParam, LPARAM lParam) { return StartEngine(wParam, lParam); }
    afx_msg BOOL OnSetCursor(CWnd*, UINT, UINT) { return ApplyEngineCursor(); }
    afx_msg void OnTimer(UINT_PTR id) { RouteEngineTimer(id); }
    afx_msg void OnMouseMove(UINT flags, CPoint point)
    {
        if (GameBaseSystem* system = InputSystem())
            system->OnMouseMove(flags, point.x, point.y);
    }
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point)
    {
        if (GameBaseSystem* system = InputSystem())
            system->OnMouseWheel(flags, delta, point.x, point.y);
        return TRUE;
    }
    afx_msg void OnKeyDown(UINT key, UINT repeatCount, UINT flags)
    {
        if (GameBaseSystem* system = InputSystem())
            system->OnKeyDown(key, repeatCount, flags);
        Default();
    }
    afx_msg void OnKeyUp(UINT key, UINT repeatCount, UINT flags)
    {
        if (GameBaseSystem* system = InputSystem())
            system->OnKeyUp(key, repeatCount, flags);
        Default();
    }
    afx_msg void OnLButtonDown(UINT flags, CPoint point)
    {
        if (GameBaseSystem* system = InputSystem())
            system->OnLButtonDown(flags, point.x, point.y);
    }
    afx_msg void OnLButtonUp(UINT flags, CPoint point)
    {
        if (GameBaseSystem* system = InputSystem())
            system->OnLButtonUp(flags, point.x, point.y);
    }
    afx_msg void OnRButtonDown(UINT flags, CPoint point)
    {
        if (GameBaseSystem* system = InputSystem())
            system->OnRButtonDown(flags, point.x, point.y);
    }
    afx_msg void OnRButtonUp(UINT flags, CPoint point)
    {
        if (GameBaseSystem* system = InputSystem())
            system->OnRButtonUp(flags, point.x, point.y);
    }
    afx_msg void OnMButtonDown(UINT flags, CPoint point)
    {
        if (GameBaseSystem* system = InputSystem())
            system->OnMButtonDown(flags, point.x, point.y);
    }
    afx_msg void OnMButtonUp(UINT flags, CPoint point)
    {
        if (GameBaseSystem* system = InputSystem())
            system->OnMButtonUp(flags, point.x, point.y);
    }
    afx_msg void OnDestroy()
    {
        ShutdownEngine();
        CView::OnDestroy();
    }
    afx_msg void OnSize(UINT type, int cx, int cy)
    {
        CView::OnSize(type, cx, cy);
        m_size = SIZE { cx, cy };
        ResizeEngine(cx, cy);
    }
    DECLARE_MESSAGE_MAP()

private:
    SIZE m_size { 0, 0 };
};

// A top-level window at kOrigin of kWidth x kHeight, the main window, with the view filling
// it; the scene is attached by the test.
class EngineWindowTest : public testing::Test {
protected:
    static constexpr int kWidth = scene::kBackgroundWidth;
    static constexpr int kHeight = scene::kBackgroundHeight;
    static constexpr POINT kOrigin { 100, 80 };

    void SetUp() override
    {
        vinq::user::MessagePump::UseManualClock();
        EngineClock::ResetForTesting();
        ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, kOrigin.x, kOrigin.y, kWidth,
            kHeight, nullptr, nullptr));
        theApp.m_pMainWnd = &main;
        view = new CEngineTestView();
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
        view->SendMessage(kEnterGame);
    }
    POINT Screen(int x, int y) const { return POINT { kOrigin.x + x, kOrigin.y + y }; }

    // Outlives the window, whose end shuts it down.
    TestScene scene;
    CWnd main;
    CEngineTestView* view { nullptr };
    vinq::user::MessagePump pump;
    ScratchFolder scratch;
};
