// The scroll bars of a window (WS_HSCROLL, WS_VSCROLL): their place in the non-client area,
// drawing, and the mouse on them: an arrow or the track scrolls once (WM_VSCROLL /
// WM_HSCROLL to the window), the thumb is dragged with the mouse captured. Used on the
// window's thread.
#pragma once

#include "platform/user/WinControls.h"

namespace vinq::user {

// The bar's rectangle in window coordinates (a DC of GetWindowDC); empty without the bar.
RECT ScrollBarRect(HWND hwnd, int bar);
// HTVSCROLL or HTHSCROLL for a screen point on a bar, else HTNOWHERE.
LRESULT ScrollBarHitTest(HWND hwnd, POINT screen);
// Draws the window's bars (from WM_NCPAINT, or at once after a change).
void DrawScrollBars(HWND hwnd, HDC windowDC);
// A left press at a screen point on bar: scrolls, or starts dragging the thumb.
void ScrollBarPress(HWND hwnd, int bar, POINT screen);
// Mouse messages while the thumb is dragged; true when msg was one of the drag's.
bool ScrollBarTrack(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Where a WM_VSCROLL or WM_HSCROLL of code takes a view at pos showing page lines; thumb is
// the thumb's position for SB_THUMBTRACK and SB_THUMBPOSITION.
int ScrollTarget(int code, int pos, int page, int thumb);

} // namespace vinq::user
