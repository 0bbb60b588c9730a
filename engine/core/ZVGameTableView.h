// CZVGameTableView: the view that hosts one GameBaseSystem. It attaches the system, starts
// the engine when the game has been entered, runs the frame loop from its timers (mode 1: a
// 1 ms WM_TIMER; every other clock mode: a 5 ms timer procedure), keeps the mean frame time,
// follows the pointer in and out of the view on a 100 ms hover timer, forwards mouse and key
// input to the system once its screen is ready and paints the finished frame. The form's
// dialog class makes double clicks: each one is the press it is. A frame tick
// entered while another tick of the same view runs (a modal loop opened from a handler) only
// composes and presents. The game's table view derives from it and gives the framework's
// table operations. UI thread only.
#pragma once

#include "framework/GameTableView.h"

class GameBaseSystem;

namespace vinq::core {

constexpr int FRAME_TIME_SLOTS = 100;
// The frame timer always has id 0.
constexpr UINT_PTR FRAME_TIMER_ID = 0;
constexpr UINT MODE_1_FRAME_PERIOD = 1;
constexpr UINT FRAME_PROC_PERIOD = 5;
constexpr UINT HOVER_PERIOD = 100;
// The view's form: an empty child form.
constexpr UINT TABLE_VIEW_FORM = 140;

} // namespace vinq::core

class CZVGameTableView : public CGameTableView {
    DECLARE_DYNAMIC(CZVGameTableView)
public:
    // Keeps the system; 0 when it refuses to start (CanStart), which keeps the pointer but
    // starts nothing. Otherwise the system's screen configuration and start-up.
    int AttachSystem(GameBaseSystem* system);
    GameBaseSystem* GetSystem() const { return m_system; }
    // Prepares the engine screen once, before the start.
    void InitEngineScreen();
    void KillEngineTimers();
    // Keeps the frame time in the ring and answers the mean of all its slots.
    int AverageFrameTime(int frameTime);
    // The frame tick of the timer procedure.
    void OnEngineTick();
    static void CALLBACK TimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);
    // Key messages are also sent to the view and then dispatched as they are.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int IsStarted() const { return m_started; }
    UINT_PTR GetHoverTimerId() const { return m_hoverTimerId; }
    int IsPointerInside() const { return m_pointerInside; }

protected:
    CZVGameTableView()
        : CGameTableView(vinq::core::TABLE_VIEW_FORM)
    {
    }

    void OnDraw(CDC* pDC) override;

    // The enter-game message: the screen once, the frame and hover timers, the scene.
    afx_msg LRESULT StartEngine(WPARAM wParam, LPARAM lParam);
    // The router's cursor; answers 0.
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    // The frame tick, the hover tick, or the scene's timer hook.
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void FrameTick();
    void HoverTick();
    // Steps 4 on of a frame: compose, present, the mean frame time.
    void RunFrame();
    void RunApplies();
    // A nested tick: only what the screen needs.
    void ComposeOnly();
    // The system for mouse and key input: only once its screen is ready.
    GameBaseSystem* InputSystem() const;
    using PointerHook = void (GameBaseSystem::*)(UINT flags, int x, int y);
    void ForwardPointer(PointerHook hook, UINT flags, CPoint point);
    POINT WindowOrigin() const;

    GameBaseSystem* m_system { nullptr };
    int m_frameTimes[vinq::core::FRAME_TIME_SLOTS] {};
    int m_ringPosition { 0 };
    int m_pointerInside { 0 };
    UINT_PTR m_frameTimerId { vinq::core::FRAME_TIMER_ID };
    UINT_PTR m_hoverTimerId { 0 };
    int m_started { 0 };
    // Whether the attached system agreed to start.
    int m_attached { 0 };
    // The frame ticks of this view that are running.
    int m_tickDepth { 0 };
};
