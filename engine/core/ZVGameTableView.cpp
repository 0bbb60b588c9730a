#include "engine/core/ZVGameTableView.h"

#include "engine/core/DepthScope.h"
#include "engine/core/EngineClock.h"
#include "engine/core/GameBaseSystem.h"
#include "engine/resources/ResourceManager.h"
#include "framework/GameMessages.h"
#include "platform/mfc/MessageMap.h"

using namespace vinq::core;

IMPLEMENT_DYNAMIC(CZVGameTableView, CGameTableView)

BEGIN_MESSAGE_MAP(CZVGameTableView, CGameTableView)
    ON_MESSAGE(WM_PANE_ENTER_GAME, StartEngine)
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    VINQ_MFC_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDown)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    VINQ_MFC_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDown)
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    VINQ_MFC_MOUSE(WM_MBUTTONDBLCLK, OnMButtonDown)
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_DESTROY()
    ON_WM_SIZE()
END_MESSAGE_MAP()

int CZVGameTableView::AttachSystem(GameBaseSystem* system)
{
    m_system = system;
    m_attached = 0;
    if (!system || !system->CanStart())
        return 0;
    system->InitScreenConfig();
    system->ConfigureScreen();
    system->SystemStart();
    m_attached = 1;
    return 1;
}

POINT CZVGameTableView::WindowOrigin() const
{
    RECT rect {};
    GetWindowRect(&rect);
    return POINT { rect.left, rect.top };
}

// A system that refused to start is never started, whatever the frame says; and once the
// engine runs, a second enter-game message would build the scene again and start a second
// hover timer: it is ignored.
LRESULT CZVGameTableView::StartEngine(WPARAM, LPARAM)
{
    if (!m_system || !m_attached)
        return 0;
    if (m_started) {
        m_system->Log("引擎已经启动，忽略重复的进入游戏消息");
        return 0;
    }
    InitEngineScreen();
    if (EngineClock::Mode() == CLOCK_TICK_COUNT)
        SetTimer(m_frameTimerId, MODE_1_FRAME_PERIOD, nullptr);
    else
        SetTimer(m_frameTimerId, FRAME_PROC_PERIOD, TimerProc);
    m_hoverTimerId = static_cast<UINT_PTR>(ResourceManager::Instance()->NewId());
    SetTimer(m_hoverTimerId, HOVER_PERIOD, nullptr);
    m_system->OnCreateScene();
    m_system->OnSceneStarted();
    m_started = 1;
    return 0;
}

void CZVGameTableView::InitEngineScreen()
{
    if (m_started || !m_system)
        return;
    CDC* dc = GetWindowDC();
    m_system->InitScreen(dc, GetViewWidth(), GetViewHeight());
    POINT origin = WindowOrigin();
    m_system->SetViewOrigin(origin.x, origin.y);
    m_system->OnPrepareResources();
    m_system->OnLoadResources();
    ReleaseDC(dc);
}

void CZVGameTableView::KillEngineTimers()
{
    KillTimer(m_frameTimerId);
    KillTimer(m_hoverTimerId);
}

int CZVGameTableView::AverageFrameTime(int frameTime)
{
    m_frameTimes[m_ringPosition] = frameTime;
    m_ringPosition = (m_ringPosition + 1) % FRAME_TIME_SLOTS;
    int sum = 0;
    for (int slot : m_frameTimes)
        sum += slot;
    return sum / FRAME_TIME_SLOTS;
}

void CALLBACK CZVGameTableView::TimerProc(HWND hwnd, UINT, UINT_PTR, DWORD)
{
    if (auto* view = dynamic_cast<CZVGameTableView*>(CWnd::FromHandlePermanent(hwnd)))
        view->OnEngineTick();
}

void CZVGameTableView::RunFrame()
{
    unsigned t0 = EngineClock::Now();
    m_system->OnBeforeFrame();
    if (EngineClock::Mode() == CLOCK_TICK_COUNT)
        RunApplies();
    m_system->RenderFrame();
    m_system->OnAfterFrame();
    RECT rect = m_system->GetDeviceRect();
    InvalidateRect(&rect, FALSE);
    m_system->SetAverageFrameTime(AverageFrameTime(static_cast<int>(EngineClock::Now() - t0)));
}

// A modal loop opened from an engine handler runs ticks of this view inside the outer one;
// dispatching or stepping there would run the scene's code in the middle of the outer
// walk, so a nested tick only keeps the screen up to date.
void CZVGameTableView::ComposeOnly()
{
    if (!m_system->FrameDue())
        return;
    m_system->RenderFrame();
    RECT rect = m_system->GetDeviceRect();
    InvalidateRect(&rect, FALSE);
}

// Mode 1: events, then the gate, and applies inside the frame. Every other mode: applies on
// every tick, then events, then the gate.
void CZVGameTableView::FrameTick()
{
    if (m_tickDepth > 0) {
        ComposeOnly();
        return;
    }
    DepthScope scope(m_tickDepth);
    if (EngineClock::Mode() != CLOCK_TICK_COUNT)
        RunApplies();
    m_system->DispatchEvents();
    if (!m_system->FrameDue())
        return;
    RunFrame();
}

void CZVGameTableView::RunApplies()
{
    ObjectManager& manager = m_system->GetObjectManager();
    if (manager.HasWork())
        manager.RunApplies();
}

void CZVGameTableView::OnEngineTick()
{
    if (m_system && m_started)
        FrameTick();
}

void CZVGameTableView::HoverTick()
{
    POINT cursor {};
    ::GetCursorPos(&cursor);
    RECT rect {};
    GetWindowRect(&rect);
    bool inside = ::PtInRect(&rect, cursor) != FALSE;
    if (!inside && m_pointerInside) {
        m_pointerInside = 0;
        m_system->OnMouseLeaveWindow();
    } else if (inside && !m_pointerInside) {
        m_pointerInside = 1;
        m_system->OnMouseEnterWindow();
    }
    if (inside)
        m_system->OnInputTick(m_hoverTimerId);
}

void CZVGameTableView::OnTimer(UINT_PTR nIDEvent)
{
    if (!m_system)
        return;
    if (m_started && nIDEvent == m_frameTimerId)
        FrameTick();
    else if (m_started && nIDEvent == m_hoverTimerId)
        HoverTick();
    else
        m_system->OnTimer(nIDEvent);
}

BOOL CZVGameTableView::OnSetCursor(CWnd*, UINT, UINT)
{
    if (m_system)
        if (InputRouter* router = m_system->GetInputRouter())
            router->ApplyCursor();
    return FALSE;
}

void CZVGameTableView::OnSize(UINT nType, int cx, int cy)
{
    CGameTableView::OnSize(nType, cx, cy);
    m_nLastWidth = cx;
    m_nLastHeight = cy;
    if (!m_system || !m_system->IsScreenReady())
        return;
    CDC* dc = GetDC();
    m_system->OnResize(dc, cx, cy);
    POINT origin = WindowOrigin();
    m_system->SetViewOrigin(origin.x, origin.y);
    if (m_started)
        m_system->OnLayout();
    ReleaseDC(dc);
}

void CZVGameTableView::OnDestroy()
{
    if (m_system)
        m_system->SystemShutdown();
    CGameTableView::OnDestroy();
}

void CZVGameTableView::OnDraw(CDC* pDC)
{
    if (m_system)
        m_system->BlitToWindow(pDC);
}

// A key aimed at the view itself is dispatched to it anyway; sending it as well would count
// it twice. Only its children's keys are handed to the view this way.
BOOL CZVGameTableView::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return CGameTableView::PreTranslateMessage(pMsg);
    if (pMsg->hwnd != m_hWnd && ::IsChild(m_hWnd, pMsg->hwnd))
        SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
    return FALSE;
}

GameBaseSystem* CZVGameTableView::InputSystem() const
{
    return m_system && m_system->IsScreenReady() ? m_system : nullptr;
}

// A move and the buttons, each to the system's hook of its own.
void CZVGameTableView::ForwardPointer(PointerHook hook, UINT flags, CPoint point)
{
    if (GameBaseSystem* system = InputSystem())
        (system->*hook)(flags, point.x, point.y);
}

void CZVGameTableView::OnMouseMove(UINT nFlags, CPoint point)
{
    ForwardPointer(&GameBaseSystem::OnMouseMove, nFlags, point);
}

BOOL CZVGameTableView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (GameBaseSystem* system = InputSystem())
        system->OnMouseWheel(nFlags, zDelta, pt.x, pt.y);
    return TRUE;
}

void CZVGameTableView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (GameBaseSystem* system = InputSystem())
        system->OnKeyDown(nChar, nRepCnt, nFlags);
    Default();
}

void CZVGameTableView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (GameBaseSystem* system = InputSystem())
        system->OnKeyUp(nChar, nRepCnt, nFlags);
    Default();
}

void CZVGameTableView::OnLButtonDown(UINT nFlags, CPoint point)
{
    ForwardPointer(&GameBaseSystem::OnLButtonDown, nFlags, point);
}

void CZVGameTableView::OnLButtonUp(UINT nFlags, CPoint point)
{
    ForwardPointer(&GameBaseSystem::OnLButtonUp, nFlags, point);
}

void CZVGameTableView::OnRButtonDown(UINT nFlags, CPoint point)
{
    ForwardPointer(&GameBaseSystem::OnRButtonDown, nFlags, point);
}

void CZVGameTableView::OnRButtonUp(UINT nFlags, CPoint point)
{
    ForwardPointer(&GameBaseSystem::OnRButtonUp, nFlags, point);
}

void CZVGameTableView::OnMButtonDown(UINT nFlags, CPoint point)
{
    ForwardPointer(&GameBaseSystem::OnMButtonDown, nFlags, point);
}

void CZVGameTableView::OnMButtonUp(UINT nFlags, CPoint point)
{
    ForwardPointer(&GameBaseSystem::OnMButtonUp, nFlags, point);
}
