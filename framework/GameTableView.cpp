#include "framework/GameTableView.h"

IMPLEMENT_DYNAMIC(CGameTableView, CGameFormView)

void CGameTableView::StartClock()
{
    if (m_nClockTimer)
        KillTimer(m_nClockTimer);
    m_nClockTimer = SetTimer(GAME_CLOCK_TIMER, 1000, nullptr);
}

void CGameTableView::StopClock()
{
    if (m_nClockTimer)
        KillTimer(m_nClockTimer);
    m_nClockTimer = 0;
}
