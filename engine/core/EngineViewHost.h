// The engine half of the view that hosts one GameBaseSystem: it attaches the system, starts
// the engine when the game has been entered, runs the frame loop from the view's timers
// (mode 1: a 1 ms WM_TIMER; every other clock mode: a 5 ms timer procedure), keeps the mean
// frame time, follows the pointer in and out of the view on a 100 ms hover timer, and turns
// resizes, paints and the cursor request into the system's calls. The view derives from it
// beside its window class and calls it from its message handlers; it answers the view's size
// as its base keeps it. A frame tick entered while another tick of the same view runs (a
// modal loop opened from a handler) only composes and presents. UI thread only.
#pragma once

#include "platform/mfc/Wnd.h"

class GameBaseSystem;

namespace vinq::core {

constexpr int FRAME_TIME_SLOTS = 100;
// The frame timer always has id 0.
constexpr UINT_PTR FRAME_TIMER_ID = 0;
constexpr UINT MODE_1_FRAME_PERIOD = 1;
constexpr UINT FRAME_PROC_PERIOD = 5;
constexpr UINT HOVER_PERIOD = 100;

class EngineViewHost {
public:
    // Keeps the system; 0 when it refuses to start (CanStart), which keeps the pointer but
    // starts nothing. Otherwise the system's screen configuration and start-up.
    int AttachSystem(GameBaseSystem* system);
    GameBaseSystem* GetSystem() const { return m_system; }
    // The enter-game message: the screen once, the frame and hover timers, the scene.
    LRESULT StartEngine(WPARAM wParam, LPARAM lParam);
    void InitEngineScreen();
    void KillEngineTimers();
    // Keeps the frame time in the ring and answers the mean of all its slots.
    int AverageFrameTime(int frameTime);
    // The frame tick of the timer procedure.
    void OnEngineTick();
    static void CALLBACK TimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

    int IsStarted() const { return m_started; }
    UINT_PTR GetHoverTimerId() const { return m_hoverTimerId; }
    int IsPointerInside() const { return m_pointerInside; }

protected:
    explicit EngineViewHost(CWnd& view);
    virtual ~EngineViewHost() = default;
    EngineViewHost(const EngineViewHost&) = delete;
    EngineViewHost& operator=(const EngineViewHost&) = delete;

    // The engine halves of the view's handlers.
    // WM_SETCURSOR: the router's cursor; answers 0.
    BOOL ApplyEngineCursor();
    // WM_TIMER: the frame tick, the hover tick, or the scene's timer hook.
    void RouteEngineTimer(UINT_PTR id);
    // WM_SIZE, after the view's own handling.
    void ResizeEngine(int width, int height);
    // WM_DESTROY, before the view's own handling.
    void ShutdownEngine();
    // OnDraw.
    void DrawEngine(CDC* dc);
    // The system for mouse and key input: only once its screen is ready.
    GameBaseSystem* InputSystem() const;
    // Key messages aimed at one of the view's children reach the view too; true for any key
    // message (the view then lets it be dispatched as it is).
    BOOL ForwardChildKey(const MSG* msg);

    // The view's size as its base keeps it.
    virtual SIZE GetEngineViewSize() const = 0;

private:
    void FrameTick();
    void HoverTick();
    // Steps 4 on of a frame: compose, present, the mean frame time.
    void RunFrame();
    // A nested tick: only what the screen needs.
    void ComposeOnly();
    POINT WindowOrigin() const;

    CWnd& m_view;
    GameBaseSystem* m_system { nullptr };
    int m_attached { 0 };
    int m_frameTimes[FRAME_TIME_SLOTS] {};
    int m_ringPosition { 0 };
    int m_pointerInside { 0 };
    UINT_PTR m_frameTimerId { FRAME_TIMER_ID };
    UINT_PTR m_hoverTimerId { 0 };
    int m_started { 0 };
    int m_tickDepth { 0 };
};

} // namespace vinq::core
