#include "framework/NotifyWnd.h"

#include "framework/GameDrawing.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowFrame.h"

#include <utility>

namespace {

// Each runs once per program, for whichever window first reaches its point.
bool g_bSinkTwoThirdsPending = true;
bool g_bRiseHalfPending = true;
bool g_bSinkHalfPending = true;

bool TakeOnce(bool& pending) { return std::exchange(pending, false); }

} // namespace

int CNotifyWnd::s_nOpen = 0;

void CNotifyWnd::RearmOneShotHooks()
{
    g_bSinkTwoThirdsPending = g_bRiseHalfPending = g_bSinkHalfPending = true;
}

IMPLEMENT_DYNAMIC(CNotifyWnd, CDialog)

BEGIN_MESSAGE_MAP(CNotifyWnd, CDialog)
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CNotifyWnd::CNotifyWnd()
{
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &m_base, 0);
    m_nLeft = m_base.right - 10 * s_nOpen - 250;
}

BOOL CNotifyWnd::Create(UINT nIDTemplate, CWnd* pFront)
{
    m_rect = CRect(m_nLeft, m_base.bottom, m_nLeft + m_nWidth, m_base.bottom);
    m_gradient.SetDirection(2);
    m_gradient.SetPegs(3, m_crStart, m_crStart, m_crEnd);
    if (!CDialog::Create(nIDTemplate, CWnd::FromHandle(::GetDesktopWindow())))
        return FALSE;
    if (pFront && ::IsWindow(pFront->GetSafeHwnd()))
        pFront->SetForegroundWindow();
    SetTimer(kStepTimer, kStepMs, nullptr);
    ++s_nOpen;
    return TRUE;
}

void CNotifyWnd::StartSinking()
{
    KillTimer(kHoldTimer);
    SetTimer(kStepTimer, kStepMs, nullptr);
    m_bRising = FALSE;
}

void CNotifyWnd::MoveAndShow()
{
    SetWindowPos(nullptr, m_rect.left, m_rect.top, m_rect.Width(), m_base.bottom - m_rect.top,
        SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNOACTIVATE);
}

void CNotifyWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kHoldTimer) {
        KillTimer(kHoldTimer);
        SetTimer(kStepTimer, kStepMs, nullptr);
        m_bRising = FALSE;
        return;
    }
    if (nIDEvent != kStepTimer)
        return;
    if (m_bRising) {
        int top = m_rect.top - kStep;
        if (top <= m_base.bottom - m_nHeight) {
            KillTimer(kStepTimer);
            SetTimer(kHoldTimer, static_cast<UINT>(m_nHoldMs), nullptr);
            OnRiseDone();
            return;
        }
        m_rect.top = top;
        if (m_base.bottom - top >= m_nHeight / 2 && TakeOnce(g_bRiseHalfPending))
            OnRiseHalf();
        MoveAndShow();
        return;
    }
    m_rect.top += kStep;
    if (m_rect.top >= m_base.bottom) {
        KillTimer(kStepTimer);
        DestroyWindow();
        return;
    }
    int visible = m_base.bottom - m_rect.top;
    if (visible <= 2 * m_nHeight / 3 && TakeOnce(g_bSinkTwoThirdsPending))
        OnSinkTwoThirds();
    if (visible <= m_nHeight / 2 && TakeOnce(g_bSinkHalfPending))
        OnSinkHalf();
    MoveAndShow();
}

void CNotifyWnd::FillBackground(CDC* pDC)
{
    m_gradient.Fill(pDC, 0, 0, m_nWidth, m_base.bottom - m_rect.top, 0, -1, 0);
}

BOOL CNotifyWnd::OnEraseBkgnd(CDC* pDC)
{
    FillBackground(pDC);
    return TRUE;
}

void CNotifyWnd::OnPaint()
{
    CPaintDC dc(this);
    FillBackground(&dc);
}

HBRUSH CNotifyWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // Texts stand on the background.
    return StaticOnBackground(pDC, pWnd);
}

void CNotifyWnd::PostNcDestroy()
{
    --s_nOpen;
    delete this;
}
