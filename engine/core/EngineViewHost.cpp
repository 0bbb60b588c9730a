#include "engine/core/EngineViewHost.h"

#include "engine/core/EngineClock.h"
#include "engine/core/GameBaseSystem.h"
#include "engine/resources/ResourceManager.h"

namespace vinq::core {

namespace {

// Counts the ticks of one view that are running, for the nested-tick guard.
class TickScope {
public:
    explicit TickScope(int& depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~TickScope() { --m_depth; }
    TickScope(const TickScope&) = delete;
    TickScope& operator=(const TickScope&) = delete;

private:
    int& m_depth;
};

} // namespace

EngineViewHost::EngineViewHost(CWnd& view)
    : m_view(view)
{
}

int EngineViewHost::AttachSystem(GameBaseSystem* system)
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

POINT EngineViewHost::WindowOrigin() const
{
    RECT rect {};
    m_view.GetWindowRect(&rect);
    return POINT { rect.left, rect.top };
}

// A system that refused to start is never started, whatever the frame says; and once the
// engine runs, a second enter-game message would build the scene again and start a second
// hover timer: it is ignored.
LRESULT EngineViewHost::StartEngine(WPARAM, LPARAM)
{
    if (!m_system || !m_attached)
        return 0;
    if (m_started) {
        m_system->Log("引擎已经启动，忽略重复的进入游戏消息");
        return 0;
    }
    InitEngineScreen();
    if (EngineClock::Mode() == CLOCK_TICK_COUNT)
        m_view.SetTimer(m_frameTimerId, MODE_1_FRAME_PERIOD, nullptr);
    else
        m_view.SetTimer(m_frameTimerId, FRAME_PROC_PERIOD, TimerProc);
    m_hoverTimerId = static_cast<UINT_PTR>(ResourceManager::Instance()->NewId());
    m_view.SetTimer(m_hoverTimerId, HOVER_PERIOD, nullptr);
    m_system->OnCreateScene();
    m_system->OnSceneStarted();
    m_started = 1;
    return 0;
}

void EngineViewHost::InitEngineScreen()
{
    if (m_started || !m_system)
        return;
    CDC* dc = m_view.GetWindowDC();
    SIZE size = GetEngineViewSize();
    m_system->InitScreen(dc, size.cx, size.cy);
    POINT origin = WindowOrigin();
    m_system->SetViewOrigin(origin.x, origin.y);
    m_system->OnPrepareResources();
    m_system->OnLoadResources();
    m_view.ReleaseDC(dc);
}

void EngineViewHost::KillEngineTimers()
{
    m_view.KillTimer(m_frameTimerId);
    m_view.KillTimer(m_hoverTimerId);
}

int EngineViewHost::AverageFrameTime(int frameTime)
{
    m_frameTimes[m_ringPosition] = frameTime;
    m_ringPosition = (m_ringPosition + 1) % FRAME_TIME_SLOTS;
    int sum = 0;
    for (int slot : m_frameTimes)
        sum += slot;
    return sum / FRAME_TIME_SLOTS;
}

void CALLBACK EngineViewHost::TimerProc(HWND hwnd, UINT, UINT_PTR, DWORD)
{
    if (auto* host = dynamic_cast<EngineViewHost*>(CWnd::FromHandlePermanent(hwnd)))
        host->OnEngineTick();
}

void EngineViewHost::RunFrame()
{
    unsigned t0 = EngineClock::Now();
    m_system->OnBeforeFrame();
    m_system->RenderFrame();
    m_system->OnAfterFrame();
    RECT rect = m_system->GetDeviceRect();
    m_view.InvalidateRect(&rect, FALSE);
    m_system->SetAverageFrameTime(AverageFrameTime(static_cast<int>(EngineClock::Now() - t0)));
}

// A modal loop opened from an engine handler runs ticks of this view inside the outer one;
// dispatching or stepping there would run the scene's code in the middle of the outer
// walk, so a nested tick only keeps the screen up to date.
void EngineViewHost::ComposeOnly()
{
    if (!m_system->FrameDue())
        return;
    m_system->RenderFrame();
    RECT rect = m_system->GetDeviceRect();
    m_view.InvalidateRect(&rect, FALSE);
}

// Events first, then the gate.
void EngineViewHost::FrameTick()
{
    if (m_tickDepth > 0) {
        ComposeOnly();
        return;
    }
    TickScope scope(m_tickDepth);
    m_system->DispatchEvents();
    if (!m_system->FrameDue())
        return;
    RunFrame();
}

void EngineViewHost::OnEngineTick()
{
    if (m_system && m_started)
        FrameTick();
}

void EngineViewHost::HoverTick()
{
    POINT cursor {};
    ::GetCursorPos(&cursor);
    RECT rect {};
    m_view.GetWindowRect(&rect);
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

void EngineViewHost::RouteEngineTimer(UINT_PTR id)
{
    if (!m_system)
        return;
    if (m_started && id == m_frameTimerId)
        FrameTick();
    else if (m_started && id == m_hoverTimerId)
        HoverTick();
    else
        m_system->OnTimer(id);
}

BOOL EngineViewHost::ApplyEngineCursor()
{
    if (m_system)
        if (InputRouter* router = m_system->GetInputRouter())
            router->ApplyCursor();
    return FALSE;
}

void EngineViewHost::ResizeEngine(int width, int height)
{
    if (!m_system || !m_system->IsScreenReady())
        return;
    CDC* dc = m_view.GetDC();
    m_system->OnResize(dc, width, height);
    POINT origin = WindowOrigin();
    m_system->SetViewOrigin(origin.x, origin.y);
    if (m_started)
        m_system->OnLayout();
    m_view.ReleaseDC(dc);
}

void EngineViewHost::ShutdownEngine()
{
    if (m_system)
        m_system->SystemShutdown();
}

void EngineViewHost::DrawEngine(CDC* dc)
{
    if (m_system)
        m_system->BlitToWindow(dc);
}

GameBaseSystem* EngineViewHost::InputSystem() const
{
    return m_system && m_system->IsScreenReady() ? m_system : nullptr;
}

// A key aimed at the view itself is dispatched to it anyway; sending it as well would count
// it twice. Only its children's keys are handed to the view this way.
BOOL EngineViewHost::ForwardChildKey(const MSG* msg)
{
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return FALSE;
    if (msg->hwnd != m_view.m_hWnd && ::IsChild(m_view.m_hWnd, msg->hwnd))
        m_view.SendMessage(msg->message, msg->wParam, msg->lParam);
    return TRUE;
}

} // namespace vinq::core
