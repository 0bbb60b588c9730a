// CNotifyWnd: a borderless dialog that rises out of a bottom edge (by default the work
// area's) in 5-pixel steps, holds, and sinks again, painted with a vertical gradient; it
// deletes itself when it has sunk. Each open window stands 10 pixels left of the one opened
// before. The hooks run as the window rises and sinks; three of them only once per program.
// UI thread only.
#pragma once

#include "framework/GradientFill.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageMap.h"

class CNotifyWnd : public CDialog {
    DECLARE_DYNAMIC(CNotifyWnd)
public:
    CNotifyWnd();

    void SetStartColour(COLORREF cr) { m_crStart = cr; }
    void SetEndColour(COLORREF cr) { m_crEnd = cr; }
    void SetSize(int nWidth, int nHeight)
    {
        m_nWidth = nWidth;
        m_nHeight = nHeight;
    }
    void SetHoldSeconds(int nSeconds) { m_nHoldMs = nSeconds * 1000; }
    // Moves the edge the window rises from up by nPixels.
    void RaiseBase(int nPixels) { m_base.bottom -= nPixels; }
    void SetLeft(int nLeft) { m_nLeft = nLeft; }
    // Starts rising; pFront, when a window, gets the foreground back.
    BOOL Create(UINT nIDTemplate, CWnd* pFront);
    void StartSinking();

    // The window's rectangle on the screen as it rises and sinks; the edge it rises from.
    const CRect& GetCurrentRect() const { return m_rect; }
    int GetBase() const { return m_base.bottom; }
    BOOL IsRising() const { return m_bRising; }
    // Notification windows open now.
    static int GetOpenCount() { return s_nOpen; }

    static constexpr UINT_PTR kStepTimer = 10;
    static constexpr UINT_PTR kHoldTimer = 100;
    static constexpr UINT kStepMs = 20;
    static constexpr int kStep = 5;

    // The hooks that run once per program wait for the next window again (a test starts each
    // case as a program of its own).
    static void RearmOneShotHooks();

    virtual void OnSinkTwoThirds() { }
    virtual void OnRiseHalf() { }
    virtual void OnRiseDone() { }
    virtual void OnSinkHalf() { }

protected:
    void PostNcDestroy() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    void FillBackground(CDC* pDC);
    void MoveAndShow();

    COLORREF m_crEnd { RGB(255, 255, 255) };
    COLORREF m_crStart { RGB(255, 255, 255) };
    CRect m_rect;
    RECT m_base { 0, 0, 0, 0 };
    int m_nLeft { 0 };
    int m_nWidth { 240 };
    int m_nHeight { 120 };
    int m_nHoldMs { 3000 };
    BOOL m_bRising { TRUE };
    CGradientFill m_gradient;

private:
    static int s_nOpen;
};
