/*
 * Tracks the pointer with a flag: a move asks for one leave notice, and that notice or the
 * window's end clears the flag.
 */
#include "game/HoverListCtrl.h"

BEGIN_MESSAGE_MAP(HoverListCtrl, CListCtrl)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

void HoverListCtrl::OnMouseMove(UINT, CPoint)
{
    if (!m_bInside) {
        TRACKMOUSEEVENT track {};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        // Set only when the request succeeded, so a refused one is tried again on the next move.
        if (::TrackMouseEvent(&track))
            m_bInside = TRUE;
    }
    Default();
}

LRESULT HoverListCtrl::OnMouseLeave(WPARAM, LPARAM)
{
    m_bInside = FALSE;
    return Default();
}

// A list made again starts with the pointer outside.
void HoverListCtrl::PostNcDestroy()
{
    m_bInside = FALSE;
    CListCtrl::PostNcDestroy();
}
